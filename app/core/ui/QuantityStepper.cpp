/*
 * Lets the user edit a positive decimal quantity by typing or with two repeating buttons. Both
 * ways end in quantityEdited: typing is forwarded from the field's textEdited, while the buttons
 * go through stepQuantity(), which parses the text, writes the new one and emits the signal
 * itself. The field's text is the only copy of the quantity.
 */
#include "core/ui/QuantityStepper.h"

#include "core/i18n/Language.h"
#include "core/text/Format.h"
#include "core/ui/FieldText.h"
#include "core/ui/Icons.h"
#include "core/ui/ScannerKeys.h"
#include "core/ui/Theme.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QToolButton>

namespace core {
namespace {

// A line edit whose label sits on its top border, like an outlined field's floating label.
class LabelledField final : public QLineEdit
{
public:
    explicit LabelledField(QWidget *parent) : QLineEdit(parent)
    {
        // The painted label is translated at each paint, but the tooltip holds text already
        // translated, so the key is applied again on a language switch.
        connect(&languageNotifier(), &LanguageNotifier::languageChanged, this,
                [this] { setLabelKey(m_labelKey); });
    }

    void setLabelKey(const QString &key)
    {
        m_labelKey = key;
        // The tooltip gives the label in full, since paintEvent() may have to shorten it.
        setToolTip(key.isEmpty() ? QString() : core::tr(key));
        update();
    }

    void setWarning(bool warning)
    {
        m_warning = warning;
        // The property serves the style sheet, while m_warning picks the label's colour in
        // paintEvent().
        setProperty("warning", warning);
        // A dynamic property reaches the style sheet only after a new polish.
        style()->unpolish(this);
        style()->polish(this);
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The field paints first, so that the label and its background lie over its border.
        QLineEdit::paintEvent(event);
        if (m_labelKey.isEmpty()) {
            return;
        }
        QPainter painter(this);
        const QFont font = sizedFont(this->font(), 9);
        painter.setFont(font);
        const QString label = core::tr(m_labelKey);
        const QFontMetrics metrics(font);
        // The label gets 6 pixels of padding but stays inside the field: at a width of 64 the box
        // is at most 52 wide, from 8 to 60, and a longer label is elided.
        const int width = std::min(metrics.horizontalAdvance(label) + 6, this->width() - 12);
        const QRect box =
            QStyle::visualRect(layoutDirection(), rect(), QRect(8, 0, width, metrics.height()));
        painter.fillRect(box.adjusted(0, 2, 0, -2), palette::kSurface);
        painter.setPen(m_warning ? palette::kWarning : palette::kMuted);
        painter.drawText(box, Qt::AlignCenter,
                         metrics.elidedText(label, Qt::ElideRight, box.width()));
    }

private:
    QString m_labelKey;
    bool m_warning = false;
};

QToolButton *stepButton(const char *icon, const char *name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setProperty("look", QStringLiteral("stepper"));
    button->setIcon(materialIcon(QLatin1String(icon), palette::kPrimary, 20));
    button->setIconSize(QSize(20, 20));
    // Without focus of their own, the buttons leave the keyboard in the field when clicked.
    button->setFocusPolicy(Qt::NoFocus);
    // A button held down goes on emitting clicked, and each one makes a further step.
    button->setAutoRepeat(true);
    return button;
}

} // namespace

QuantityStepper::QuantityStepper(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("quantityStepper"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    m_minus = stepButton("remove", "minusButton", this);
    m_plus = stepButton("add", "plusButton", this);
    auto *field = new LabelledField(this);
    m_field = field;
    m_field->setObjectName(QStringLiteral("quantityField"));
    m_field->setProperty("look", QStringLiteral("stepper"));
    m_field->setFixedWidth(64);
    m_field->setAlignment(Qt::AlignCenter);
    // The quantity keyboard: digits (Latin or Arabic-Indic, as parseAmount reads them) and one
    // decimal separator, no sign.
    m_field->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9\\x{0660}-\\x{0669}\\x{06F0}-\\x{06F9}]*[.,]?"
                                          "[0-9\\x{0660}-\\x{0669}\\x{06F0}-\\x{06F9}]*")),
        m_field));
    m_field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    guardAmountField(m_field);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_minus, 0, Qt::AlignBottom);
    layout->addWidget(m_field);
    layout->addWidget(m_plus, 0, Qt::AlignBottom);

    // textEdited fires for the user's typing only, not for a text set by code, which is why
    // stepQuantity() emits quantityEdited on its own.
    connect(m_field, &QLineEdit::textEdited, this, &QuantityStepper::quantityEdited);
    connect(m_minus, &QToolButton::clicked, this, [this] { stepQuantity(this, -1); });
    connect(m_plus, &QToolButton::clicked, this, [this] { stepQuantity(this, 1); });
}

QString QuantityStepper::text() const
{
    return m_field->text();
}

void QuantityStepper::setLabelKey(const QString &key)
{
    // The cast holds because the constructor makes m_field a LabelledField; another kind of field
    // there would break it and the one in setWarning().
    static_cast<LabelledField *>(m_field)->setLabelKey(key);
}

void QuantityStepper::setWarning(bool warning)
{
    m_warning = warning;
    static_cast<LabelledField *>(m_field)->setWarning(warning);
}

bool stepQuantity(QuantityStepper *stepper, int step)
{
    const double value = parseAmount(stepper->text()).value_or(0.0) + step;
    // From 1,5 a minus gives 0,5, and a second one is refused because it would give -0,5. Written
    // as a negation, the test also refuses a value that is not a number.
    if (!(value > 0)) {
        return false;
    }
    setFieldText(stepper->m_field, formatDecimal(value));
    // The text is read back from the field, so listeners receive what it now holds.
    Q_EMIT stepper->quantityEdited(stepper->text());
    return true;
}

} // namespace core
