#include "core/ui/ReaderEvents.h"

#include "core/i18n/Retranslate.h"
#include "core/ui/AccessNames.h"
#include "core/ui/ListAccessible.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

namespace core {
namespace {

constexpr int kSpokenStatusMs = 10000;

// The handler of accessibility updates in place before the gate (a test's recorder); none sends
// on to the platform's bridge.
QAccessible::UpdateHandler g_next = nullptr;

// The widget that took the keyboard and whose focus is not told yet, and the one whose focus the
// gate told ahead of Qt's own.
QPointer<QWidget> g_takingFocus;
QPointer<QWidget> g_toldAhead;

// Said, not shown: without the marks that only order a line's parts on the screen.
QString spokenText(const QString &text)
{
    static const QRegularExpression directionMarks(QStringLiteral("[\u200E\u200F\u2066-\u2069]"));
    return QString(text).remove(directionMarks);
}

// One spoken status per window, nothing to see: shown again with each text, as a screen reader says
// a notification when it shows; gone a while after, so no old news stays in its tree. Its text
// follows a language switch for as long as it stays.
class SpokenStatus final : public QWidget
{
public:
    explicit SpokenStatus(QWidget *host) : QWidget(host)
    {
        setObjectName(QStringLiteral("spokenStatus"));
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(0, 0, 0, 0);
        markAsNotification(this);
        m_expiry.setSingleShot(true);
        connect(&m_expiry, &QTimer::timeout, this, &QWidget::hide);
        onRetranslate(this, [this] {
            if (m_text) {
                setAccessibleName(spokenText(m_text()));
            }
        });
    }

    void say(std::function<QString()> text)
    {
        m_text = std::move(text);
        const QString said = spokenText(m_text());
        if (said.isEmpty()) {
            return;
        }
        hide();
        setAccessibleName(said);
        show();
        m_expiry.start(kSpokenStatusMs);
    }

private:
    std::function<QString()> m_text;
    QTimer m_expiry;
};

void gate(QAccessibleEvent *event);

void passOn(QAccessibleEvent *event)
{
    if (g_next) {
        g_next(event);
        return;
    }
    // Qt's own way to the bridge, the gate standing aside for the one event. Qt applied a table's
    // change to the table's accessible before the gate and applies it again on the way: it travels
    // as a change of data, which applies nothing.
    auto *tableChange = event->type() == QAccessible::TableModelChanged
                            ? static_cast<QAccessibleTableModelChangeEvent *>(event)
                            : nullptr;
    const auto change = tableChange ? tableChange->modelChangeType()
                                    : QAccessibleTableModelChangeEvent::DataChanged;
    if (tableChange) {
        tableChange->setModelChangeType(QAccessibleTableModelChangeEvent::DataChanged);
    }
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&gate);
    if (tableChange) {
        tableChange->setModelChangeType(change);
    }
}

QWidget *widgetOf(const QAccessibleEvent *event)
{
    return qobject_cast<QWidget *>(event->object());
}

// A field taking the keyboard is told before the first thing it tells of itself.
void tellFocusAhead(const QAccessibleEvent *event)
{
    QWidget *taking = g_takingFocus;
    QWidget *source = widgetOf(event);
    if (!taking || !source || (source != taking && !taking->isAncestorOf(source)) ||
        !taking->hasFocus()) {
        return;
    }
    g_takingFocus = nullptr;
    g_toldAhead = taking;
    QAccessibleEvent focus(taking, QAccessible::Focus);
    passOn(&focus);
}

// A list's current row, told after the list took the keyboard.
void tellCurrentRow(QWidget *widget)
{
    auto *list = dynamic_cast<LazyListAccessible *>(QAccessible::queryAccessibleInterface(widget));
    QAccessibleInterface *row = list ? list->focusChild() : nullptr;
    if (!row) {
        return;
    }
    QAccessibleEvent rowFocus(widget, QAccessible::Focus);
    rowFocus.setChild(list->indexOfChild(row));
    passOn(&rowFocus);
}

void tellFocus(QAccessibleEvent *event)
{
    QWidget *widget = widgetOf(event);
    if (widget && event->child() < 0) {
        if (widget == g_toldAhead) {
            g_toldAhead = nullptr;
            return;
        }
        // Qt tells the focus of a widget as it clears it: the widget no longer has it.
        if (!widget->hasFocus()) {
            return;
        }
    }
    if (widget && widget == g_takingFocus) {
        g_takingFocus = nullptr;
    }
    passOn(event);
    if (widget && event->child() < 0) {
        tellCurrentRow(widget);
    }
}

bool hidesItsText(const QWidget *widget)
{
    const auto *field = qobject_cast<const QLineEdit *>(widget);
    return field && field->echoMode() != QLineEdit::Normal;
}

// What a field that hides its text shows of text: a star for each character (nothing at all
// when the field shows nothing).
QString asShown(const QWidget *widget, const QString &text)
{
    return static_cast<const QLineEdit *>(widget)->echoMode() == QLineEdit::NoEcho
               ? QString()
               : QString(text.size(), QLatin1Char('*'));
}

// A field tells its caret and selection as its text is set, before it has the keyboard (a page
// being built): a reader handling the event once the field has it moves to the field silently,
// then drops its focus as already known. Only the field with the keyboard tells them.
bool holdsTheKeyboard(const QWidget *widget)
{
    const QWidget *focus = QApplication::focusWidget();
    return widget && focus &&
           (focus == widget || focus->isAncestorOf(widget) || widget->isAncestorOf(focus));
}

void passOnText(QAccessibleEvent *event)
{
    QWidget *field = widgetOf(event);
    if (!hidesItsText(field)) {
        passOn(event);
        return;
    }
    switch (event->type()) {
    case QAccessible::TextInserted: {
        const auto *inserted = static_cast<QAccessibleTextInsertEvent *>(event);
        QAccessibleTextInsertEvent shown(field, inserted->changePosition(),
                                         asShown(field, inserted->textInserted()));
        passOn(&shown);
        break;
    }
    case QAccessible::TextRemoved: {
        const auto *removed = static_cast<QAccessibleTextRemoveEvent *>(event);
        QAccessibleTextRemoveEvent shown(field, removed->changePosition(),
                                         asShown(field, removed->textRemoved()));
        passOn(&shown);
        break;
    }
    case QAccessible::TextUpdated: {
        const auto *updated = static_cast<QAccessibleTextUpdateEvent *>(event);
        QAccessibleTextUpdateEvent shown(field, updated->changePosition(),
                                         asShown(field, updated->textRemoved()),
                                         asShown(field, updated->textInserted()));
        passOn(&shown);
        break;
    }
    default:
        break;
    }
}

// The drop-down whose choice was last said, and that choice: Qt tells one change of choice twice
// (as a change of name and of value).
QPointer<QComboBox> g_toldBox;
QString g_toldChoice;

// Qt tells a drop-down's new choice as a change of its name, which a reader skips.
void sayNewChoice(QWidget *widget)
{
    auto *box = qobject_cast<QComboBox *>(widget);
    if (!box || box->isEditable() || !box->hasFocus() ||
        (box->view() && box->view()->isVisible()) || box->currentText().isEmpty() ||
        (box == g_toldBox && box->currentText() == g_toldChoice)) {
        return;
    }
    g_toldBox = box;
    g_toldChoice = box->currentText();
    sayInWindow(box->window(), g_toldChoice);
}

void gate(QAccessibleEvent *event)
{
    if (!g_next && !QAccessible::isActive()) {
        return;
    }
    switch (event->type()) {
    case QAccessible::Focus:
        tellFocus(event);
        break;
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged:
        if (holdsTheKeyboard(widgetOf(event))) {
            tellFocusAhead(event);
            passOn(event);
        }
        break;
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
        tellFocusAhead(event);
        passOnText(event);
        break;
    case QAccessible::NameChanged:
    case QAccessible::ValueChanged:
        passOn(event);
        sayNewChoice(widgetOf(event));
        break;
    default:
        passOn(event);
        break;
    }
}

// Which widget takes the keyboard, and when it leaves it. A pop-up (a field's list of
// suggestions) takes and gives back the keyboard of the field under it, which keeps it meanwhile.
class FocusWatch final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool in = event->type() == QEvent::FocusIn;
        if ((!in && event->type() != QEvent::FocusOut) || !watched->isWidgetType() ||
            static_cast<QFocusEvent *>(event)->reason() == Qt::PopupFocusReason) {
            return false;
        }
        auto *widget = static_cast<QWidget *>(watched);
        if (g_toldBox == widget) {
            g_toldBox = nullptr; // a choice left and taken again is said again
        }
        if (in) {
            g_takingFocus = widget;
            g_toldAhead = nullptr;
        } else {
            if (g_takingFocus == widget) {
                g_takingFocus = nullptr;
            }
            if (g_toldAhead == widget) {
                g_toldAhead = nullptr;
            }
        }
        return false;
    }
};

} // namespace

void installReaderEvents()
{
    const QAccessible::UpdateHandler before = QAccessible::installUpdateHandler(&gate);
    if (before != &gate) {
        g_next = before;
    }
    static QPointer<QObject> watch;
    if (qApp && !watch) {
        watch = new FocusWatch(qApp);
        qApp->installEventFilter(watch);
    }
}

void sayInWindow(QWidget *window, std::function<QString()> text)
{
    if (!window || !text) {
        return;
    }
    // SpokenStatus alone takes that name.
    auto *status = static_cast<SpokenStatus *>(
        window->findChild<QWidget *>(QStringLiteral("spokenStatus"), Qt::FindDirectChildrenOnly));
    if (!status) {
        status = new SpokenStatus(window);
    }
    status->say(std::move(text));
}

void sayInWindow(QWidget *window, const QString &text)
{
    sayInWindow(window, [text] { return text; });
}

} // namespace core
