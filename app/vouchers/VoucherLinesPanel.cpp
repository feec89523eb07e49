#include "vouchers/VoucherLinesPanel.h"

#include "core/dialogs/FormDialog.h"
#include "core/i18n/Language.h"
#include "core/i18n/Retranslate.h"
#include "core/text/Format.h"
#include "core/ui/FieldText.h"
#include "core/ui/Icons.h"
#include "core/ui/QuantityStepper.h"
#include "core/ui/ScannerKeys.h"
#include "core/ui/Theme.h"
#include "core/ui/WrappedLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QToolButton>

#include <algorithm>

namespace vouchers {
namespace {

namespace palette = core::palette;

// The table's columns, in pixels; a price or an amount in the tens of millions fits its column in
// either language.
constexpr int kNumberWidth = 32;
constexpr int kPriceWidth = 140;
constexpr int kGap = 8;
constexpr int kQuantityWidth = 90;
constexpr int kAmountWidth = 140;
constexpr int kRemoveWidth = 48;

QLabel *fixedLabel(QWidget *parent, int width, Qt::Alignment alignment = Qt::AlignLeading)
{
    auto *label = new QLabel(parent);
    label->setFixedWidth(width);
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

QLabel *headerLabel(QWidget *parent, const char *key, int width,
                    Qt::Alignment alignment = Qt::AlignLeading)
{
    auto *label = new QLabel(parent);
    label->setProperty("look", QStringLiteral("columnHeader"));
    if (width > 0) {
        label->setFixedWidth(width);
    }
    label->setAlignment(alignment | Qt::AlignVCenter);
    if (key) {
        core::bindText(label, key);
    }
    return label;
}

} // namespace

// One line: its number, the product's name over the detail, the price and quantity fields, the
// amount and the remove button, laid out as a table row or as a stacked block.
class VoucherLinesPanel::LineRow final : public QWidget
{
public:
    LineRow(VoucherLinesPanel *panel, int number, bool table) : QWidget(panel), m_panel(panel)
    {
        setObjectName(QStringLiteral("lineRow"));
        m_number = fixedLabel(this, kNumberWidth);
        m_number->setProperty("look", QStringLiteral("lineNumber"));
        m_name = new core::WrappedLabel(this);
        m_name->setObjectName(QStringLiteral("lineName"));
        m_name->setProperty("look", QStringLiteral("lineName"));
        m_detail = new core::WrappedLabel(this);
        m_detail->setObjectName(QStringLiteral("lineDetail"));
        m_detail->setProperty("look", QStringLiteral("lineDetail"));
        for (QLabel *label : {m_name, m_detail}) {
            label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            core::setLanguageDirection(label);
        }
        m_price = core::priceField("priceEdit");
        m_amount = fixedLabel(this, kAmountWidth, Qt::AlignTrailing);
        m_amount->setObjectName(QStringLiteral("lineAmount"));
        m_amount->setProperty("look", QStringLiteral("lineAmount"));
        // An amount starts with digits: its place in the cell follows the language.
        core::setLanguageDirection(m_amount);
        // A label of fixed size changes its text without laying the whole card out again: a
        // keystroke in a sale of hundreds of lines redraws one amount.
        m_amount->setFixedHeight(m_amount->fontMetrics().height() * 3 / 2);
        m_remove = new QToolButton(this);
        m_remove->setObjectName(QStringLiteral("removeLineButton"));
        m_remove->setIcon(core::materialIcon(QStringLiteral("close"), palette::kDanger, 22));
        m_remove->setAutoRaise(true);
        core::bindToolTip(m_remove, "supprimer");

        auto *nameBlock = new QVBoxLayout;
        nameBlock->setSpacing(0);
        nameBlock->addWidget(m_name);
        nameBlock->addWidget(m_detail);

        if (table) {
            m_quantity = new QLineEdit(this);
            m_quantity->setObjectName(QStringLiteral("quantityEdit"));
            m_quantity->setFixedWidth(kQuantityWidth);
            m_quantity->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
            core::guardAmountField(m_quantity);
            m_price->setFixedWidth(kPriceWidth);
            auto *row = new QHBoxLayout(this);
            row->setContentsMargins(0, 4, 0, 4);
            row->setSpacing(0);
            row->addWidget(m_number);
            row->addSpacing(kGap);
            row->addLayout(nameBlock, 1);
            row->addWidget(m_price);
            row->addSpacing(kGap);
            row->addWidget(m_quantity);
            row->addSpacing(kGap);
            row->addWidget(m_amount);
            m_remove->setFixedWidth(kRemoveWidth);
            row->addWidget(m_remove);
        } else {
            m_stepper = new core::QuantityStepper(this);
            m_stepper->setLabelKey(QStringLiteral("ticket_quantite"));
            m_quantity = m_stepper->field();
            auto *first = new QHBoxLayout;
            first->setSpacing(8);
            first->addWidget(m_number);
            first->addLayout(nameBlock, 1);
            first->addWidget(m_amount);
            auto *second = new QHBoxLayout;
            second->setSpacing(8);
            second->addWidget(core::labelledField(panel->m_priceKey, m_price), 1);
            second->addWidget(m_stepper, 0, Qt::AlignBottom);
            second->addWidget(m_remove, 0, Qt::AlignBottom);
            auto *block = new QVBoxLayout(this);
            block->setContentsMargins(0, 8, 0, 8);
            block->setSpacing(6);
            block->addLayout(first);
            block->addLayout(second);
            for (const char *name : {"minusButton", "plusButton"}) {
                if (auto *button = m_stepper->findChild<QToolButton *>(QLatin1String(name))) {
                    connect(button, &QToolButton::clicked, this,
                            [this] { Q_EMIT m_panel->quantityStepped(index()); });
                }
            }
        }
        setNumber(number);

        connect(m_price, &QLineEdit::textEdited, this,
                [this](const QString &text) { Q_EMIT m_panel->priceEdited(index(), text); });
        const auto quantityEdited = [this](const QString &text) {
            Q_EMIT m_panel->quantityEdited(index(), text);
        };
        if (m_stepper) {
            // The stepper says both what is typed and what its buttons change.
            connect(m_stepper, &core::QuantityStepper::quantityEdited, this, quantityEdited);
        } else {
            connect(m_quantity, &QLineEdit::textEdited, this, quantityEdited);
        }
        connect(m_remove, &QToolButton::clicked, this,
                [this] { Q_EMIT m_panel->removeRequested(index()); });
    }

    void setNumber(int number)
    {
        // A number starts no direction of its own: it stands at the start of its cell, in the
        // language's direction, as the name beside it does.
        core::setDirectedText(m_number, QString::number(number));
        nameControls();
    }

    // The line's controls are named after its product in the current language ("Prix — Café
    // 250g", "Quantité — Café 250g", "Supprimer — Café 250g"): a screen reader says which line
    // the focus is on, where a number would sound like a price level.
    void nameControls()
    {
        const auto named = [this](const char *key) -> QString {
            return core::tr(key).replace(QStringLiteral("{produit}"), m_product);
        };
        m_price->setAccessibleName(named("ligne_prix_de"));
        m_quantity->setAccessibleName(named("ligne_quantite_de"));
        m_remove->setAccessibleName(named("ligne_supprimer_de"));
    }

    void showTexts(const VoucherLineView &view)
    {
        core::setFieldText(m_price, view.priceText);
        core::setFieldText(m_quantity, view.quantityText);
        showLook(view);
    }

    void showLook(const VoucherLineView &view)
    {
        // A Latin name in an Arabic voucher stands at the right like an Arabic one.
        core::setDirectedText(m_name, core::isolated(view.name));
        if (view.name != m_product) {
            m_product = view.name;
            nameControls();
        }
        core::setDirectedText(m_detail, view.detail);
        // At the end of its cell in the language's direction, apart from the quantity field.
        core::setDirectedText(m_amount, core::formatMoneyDisplay(view.amount));
        core::setStyleProperty(m_detail, "warning", view.warning);
        if (m_stepper) {
            m_stepper->setWarning(view.warning);
        } else {
            core::setStyleProperty(m_quantity, "warning", view.warning);
        }
    }

    QLineEdit *price() const { return m_price; }
    QLineEdit *quantity() const { return m_quantity; }

private:
    int index() const { return m_panel->rowOf(this); }

    VoucherLinesPanel *m_panel;
    QLabel *m_number = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_detail = nullptr;
    QLineEdit *m_price = nullptr;
    QLineEdit *m_quantity = nullptr;
    core::QuantityStepper *m_stepper = nullptr;
    QLabel *m_amount = nullptr;
    QToolButton *m_remove = nullptr;
    QString m_product;
};

VoucherLinesPanel::VoucherLinesPanel(const char *priceKey, QWidget *parent)
    : QFrame(parent), m_priceKey(priceKey)
{
    setObjectName(QStringLiteral("linesPanel"));
    setProperty("look", QStringLiteral("card"));

    m_empty = new core::WrappedLabel(this);
    m_empty->setObjectName(QStringLiteral("noLinesLabel"));
    m_empty->setProperty("look", QStringLiteral("help"));
    m_empty->setAlignment(Qt::AlignCenter);
    core::bindText(m_empty, "achat_aucune_ligne");

    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("linesHeader"));
    auto *header = new QHBoxLayout(m_header);
    header->setContentsMargins(0, 0, 0, 6);
    header->setSpacing(0);
    QLabel *numberHeader = headerLabel(m_header, nullptr, kNumberWidth);
    core::setDirectedText(numberHeader, QStringLiteral("#"));
    header->addWidget(numberHeader);
    header->addSpacing(kGap);
    header->addWidget(headerLabel(m_header, "achat_produit", 0), 1);
    header->addWidget(headerLabel(m_header, m_priceKey, kPriceWidth));
    header->addSpacing(kGap);
    header->addWidget(headerLabel(m_header, "achat_quantite", kQuantityWidth));
    header->addSpacing(kGap);
    header->addWidget(headerLabel(m_header, "col_montant", kAmountWidth, Qt::AlignTrailing));
    header->addSpacing(kRemoveWidth);
    m_header->setProperty("look", QStringLiteral("linesHeader"));
    m_header->setAttribute(Qt::WA_StyledBackground);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(0);
    column->addWidget(m_empty);
    column->addWidget(m_header);
    m_rowsLayout = new QVBoxLayout;
    m_rowsLayout->setSpacing(0);
    column->addLayout(m_rowsLayout);
    showEmptyText();

    // The rows' fixed texts (labels, tooltips) follow a language switch.
    core::onRetranslate(this, [this] {
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            m_rows[i]->setNumber(static_cast<int>(i) + 1);
        }
    });
}

void VoucherLinesPanel::setLines(LineCount count, LineView view)
{
    m_count = std::move(count);
    m_view = std::move(view);
    reset();
}

VoucherLinesPanel::LineRow *VoucherLinesPanel::makeRow(int row)
{
    auto *line = new LineRow(this, row + 1, m_table);
    line->showTexts(m_view(row));
    return line;
}

void VoucherLinesPanel::reset()
{
    for (LineRow *row : m_rows) {
        dropRow(row);
    }
    m_rows.clear();
    const int count = m_count ? m_count() : 0;
    m_rows.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        m_rows.push_back(makeRow(i));
        m_rowsLayout->addWidget(m_rows.back());
    }
    showEmptyText();
    Q_EMIT rowsChanged();
}

void VoucherLinesPanel::appendRow()
{
    m_rows.push_back(makeRow(rowCount()));
    m_rowsLayout->addWidget(m_rows.back());
    showEmptyText();
    Q_EMIT rowsChanged();
}

void VoucherLinesPanel::removeRow(int row)
{
    if (row < 0 || row >= rowCount()) {
        return;
    }
    dropRow(m_rows[static_cast<std::size_t>(row)]);
    m_rows.erase(m_rows.begin() + row);
    for (int i = row; i < rowCount(); ++i) {
        m_rows[static_cast<std::size_t>(i)]->setNumber(i + 1);
    }
    showEmptyText();
    Q_EMIT rowsChanged();
}

void VoucherLinesPanel::refreshRow(int row)
{
    if (row >= 0 && row < rowCount()) {
        m_rows[static_cast<std::size_t>(row)]->showLook(m_view(row));
    }
}

void VoucherLinesPanel::refreshTexts(int row)
{
    if (row >= 0 && row < rowCount()) {
        m_rows[static_cast<std::size_t>(row)]->showTexts(m_view(row));
    }
}

void VoucherLinesPanel::refreshAll()
{
    for (int i = 0; i < rowCount(); ++i) {
        refreshTexts(i);
    }
}

QLineEdit *VoucherLinesPanel::priceField(int row) const
{
    return row >= 0 && row < rowCount() ? m_rows[static_cast<std::size_t>(row)]->price() : nullptr;
}

QLineEdit *VoucherLinesPanel::quantityField(int row) const
{
    return row >= 0 && row < rowCount() ? m_rows[static_cast<std::size_t>(row)]->quantity()
                                        : nullptr;
}

QWidget *VoucherLinesPanel::rowWidget(int row) const
{
    return row >= 0 && row < rowCount() ? m_rows[static_cast<std::size_t>(row)] : nullptr;
}

int VoucherLinesPanel::rowOf(const LineRow *row) const
{
    const auto found = std::find(m_rows.begin(), m_rows.end(), row);
    return found == m_rows.end() ? -1 : static_cast<int>(found - m_rows.begin());
}

void VoucherLinesPanel::dropRow(LineRow *row)
{
    // A row may go from its own remove button's click: it is deleted once that event is over.
    m_rowsLayout->removeWidget(row);
    row->hide();
    row->deleteLater();
}

void VoucherLinesPanel::showEmptyText()
{
    m_empty->setVisible(m_rows.empty());
    m_header->setVisible(!m_rows.empty() && m_table);
}

void VoucherLinesPanel::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    const bool table = event->size().width() >= kTableWidth;
    if (table != m_table) {
        m_table = table;
        // The fields hold nothing the lines do not: the rows are made again in the other layout.
        reset();
    }
}

} // namespace vouchers
