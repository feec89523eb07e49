#include "core/ui/AccessNames.h"

#include "core/i18n/Language.h"
#include "core/ui/ContainerRoles.h"
#include "core/ui/ListAccessible.h"
#include "core/ui/ReaderEvents.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QTableView>
#include <QToolButton>

#include <algorithm>

namespace core {
namespace {

// The name a tooltip gave a button, so that the next tooltip (another language, another state)
// replaces it while a name set by the screen stays.
constexpr char kToolTipName[] = "velToolTipName";

void nameByToolTip(QAbstractButton *button)
{
    if (!button->text().isEmpty()) {
        return;
    }
    const QString name = button->accessibleName();
    if (name.isEmpty() || name == button->property(kToolTipName).toString()) {
        button->setAccessibleName(button->toolTip());
        button->setProperty(kToolTipName, button->toolTip());
    }
}

bool holdsAControl(const QWidget *content)
{
    const auto children = content->findChildren<QWidget *>();
    return std::any_of(children.begin(), children.end(), [](const QWidget *child) {
        return (child->focusPolicy() & Qt::TabFocus) && !child->isHidden();
    });
}

// A menu opens on its first item, so a screen reader says it (and the arrows go on from there).
void showFirstItem(QMenu *menu)
{
    if (menu->activeAction()) {
        return;
    }
    const auto items = menu->actions();
    const auto first = std::find_if(items.begin(), items.end(), [](const QAction *item) {
        return item->isVisible() && item->isEnabled() && !item->isSeparator();
    });
    if (first != items.end()) {
        menu->setActiveAction(*first);
    }
}

class AccessNamesFilter final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ToolTipChange) {
            if (auto *button = qobject_cast<QAbstractButton *>(watched)) {
                nameByToolTip(button);
            }
        } else if (event->type() == QEvent::Show) {
            auto *scroll = qobject_cast<QScrollArea *>(watched);
            if (scroll && scroll->widget() && holdsAControl(scroll->widget())) {
                scroll->setFocusPolicy(Qt::NoFocus);
            }
            if (auto *menu = qobject_cast<QMenu *>(watched)) {
                showFirstItem(menu);
            }
        }
        return false;
    }
};

// Qt's clear button of a field (setClearButtonEnabled) stands for this action.
constexpr char kClearAction[] = "_q_qlineeditclearaction";

// A button that a field shows inside itself (QLineEdit::addAction).
class FieldIconAccessible final : public QAccessibleWidget
{
public:
    explicit FieldIconAccessible(QToolButton *button) : QAccessibleWidget(button) {}

    // Asked each time: a screen reader may meet the button before its action has a text (one
    // bound to a key gets it after the field made the button).
    QAccessible::Role role() const override
    {
        return isDecoration(button()) ? QAccessible::Graphic : QAccessible::PushButton;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name || !widget()->accessibleName().isEmpty()) {
            return QAccessibleWidget::text(kind);
        }
        const QAction *action = button()->defaultAction();
        if (action && action->objectName() == QLatin1String(kClearAction)) {
            return core::tr("ctl_effacer");
        }
        if (action && !action->text().isEmpty()) {
            return action->iconText();
        }
        // An icon that says what the field is for: the field's own name.
        QAccessibleInterface *field =
            QAccessible::queryAccessibleInterface(widget()->parentWidget());
        return field ? field->text(QAccessible::Name) : QString();
    }
    QStringList actionNames() const override
    {
        return role() == QAccessible::PushButton ? QStringList{pressAction()} : QStringList();
    }
    void doAction(const QString &action) override
    {
        if (action == pressAction() && role() == QAccessible::PushButton && widget()->isEnabled()) {
            button()->click();
        }
    }

private:
    QToolButton *button() const { return static_cast<QToolButton *>(widget()); }
    // An icon with no text of its own that is not the clear button only shows what the field is.
    static bool isDecoration(const QToolButton *button)
    {
        const QAction *action = button->defaultAction();
        return !action ||
               (action->text().isEmpty() && action->objectName() != QLatin1String(kClearAction));
    }
};

// A drop-down list read as a screen reader expects one: named by its label (the name its screen
// gave it), its current choice read as its value, which is also its text. Qt's own combo box
// names itself by its current choice on this system, so the name changed with the choice and was
// empty with none.
class ComboAccessible final : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit ComboAccessible(QComboBox *box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface *>(this)
                                                  : QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value) {
            return box()->currentText();
        }
        const QString own = QAccessibleWidget::text(kind);
        return kind == QAccessible::Name && own.isEmpty() ? box()->currentText() : own;
    }
    QAccessible::State state() const override
    {
        QAccessible::State shown = QAccessibleWidget::state();
        shown.expandable = true;
        shown.expanded = box()->view() && box()->view()->isVisible();
        return shown;
    }
    // Its one child is the list it drops down, as Qt's own combo box has it.
    int childCount() const override { return box()->view() ? 1 : 0; }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 && box()->view() ? QAccessible::queryAccessibleInterface(box()->view())
                                           : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && box()->view() && child->object() == box()->view() ? 0 : -1;
    }
    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString &action) override
    {
        if (action != showMenuAction() && action != pressAction()) {
            return;
        }
        if (box()->view() && box()->view()->isVisible()) {
            box()->hidePopup();
        } else if (box()->isEnabled()) {
            box()->showPopup();
        }
    }

    // The current choice as read-only text, which a screen reader reads as the box's value.
    void selection(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override
    {
        return box()->currentText().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(box()->currentText().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        *startOffset = offset;
        *endOffset = offset;
        return {};
    }

private:
    QComboBox *box() const { return static_cast<QComboBox *>(widget()); }
};

constexpr char kNotification[] = "velNotification";

// Qt's own table, wrapped so that its titles stand where they are drawn. Qt makes its own while
// this factory declines, and keeps it under an id of its own; the view is then answered by the last
// one made for it, the wrapper, which deletes Qt's with itself.
QAccessibleInterface *wrappedTable(QTableView *view)
{
    static bool askingQt = false;
    if (askingQt) {
        return nullptr;
    }
    askingQt = true;
    QAccessibleInterface *qtOwn = QAccessible::queryAccessibleInterface(view);
    askingQt = false;
    return qtOwn ? tableAccessible(view, qtOwn) : nullptr;
}

QAccessibleInterface *accessibleOf(const QString &className, QObject *object)
{
    if (auto *table = qobject_cast<QTableView *>(object);
        table && className == QLatin1String(object->metaObject()->className())) {
        return wrappedTable(table);
    }
    if (object && object->property(kNotification).toBool()) {
        auto *widget = qobject_cast<QWidget *>(object);
        return widget ? new QAccessibleWidget(widget, QAccessible::Notification) : nullptr;
    }
    if (className == QLatin1String("QComboBox")) {
        auto *box = qobject_cast<QComboBox *>(object);
        return box && !box->isEditable() ? new ComboAccessible(box) : nullptr;
    }
    if (className != QLatin1String("QLineEditIconButton")) {
        // Last, what only holds controls: a widget marked above keeps its own reading.
        return containerAccessible(className, object);
    }
    auto *button = qobject_cast<QToolButton *>(object);
    return button && qobject_cast<QLineEdit *>(button->parentWidget())
               ? new FieldIconAccessible(button)
               : nullptr;
}

// Widgets whose own text is their name: Qt announces its changes itself.
bool announcesOwnName(const QWidget *widget)
{
    const auto *button = qobject_cast<const QAbstractButton *>(widget);
    return widget->isWindow() || qobject_cast<const QLabel *>(widget) ||
           (button && !button->text().isEmpty()) || qobject_cast<const QGroupBox *>(widget);
}

} // namespace

void makeTabStop(QLineEdit *field, QAction *action)
{
    for (auto *button : field->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly)) {
        if (button->defaultAction() == action) {
            button->setFocusPolicy(Qt::TabFocus);
        }
    }
}

SpokenTexts SpokenTexts::read()
{
    SpokenTexts texts;
    if (!QAccessible::isActive()) {
        return texts;
    }
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget *widget : widgets) {
        if (QAccessibleInterface *node = QAccessible::queryAccessibleInterface(widget)) {
            texts.m_spoken.append({widget, node->text(QAccessible::Name), widget->accessibleName(),
                                   node->text(QAccessible::Description)});
        }
    }
    return texts;
}

void SpokenTexts::announceChanges() const
{
    for (const Spoken &spoken : m_spoken) {
        QWidget *widget = spoken.widget;
        QAccessibleInterface *node =
            widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
        if (!node) {
            continue;
        }
        if (node->text(QAccessible::Name) != spoken.name && !announcesOwnName(widget) &&
            widget->accessibleName() == spoken.ownName) {
            QAccessibleEvent event(widget, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&event);
        }
        if (node->text(QAccessible::Description) != spoken.description) {
            QAccessibleEvent event(widget, QAccessible::DescriptionChanged);
            QAccessible::updateAccessibility(&event);
        }
    }
}

void markAsNotification(QWidget *widget)
{
    widget->setProperty(kNotification, true);
}

void installAccessNames()
{
    installReaderEvents();
    static QPointer<QObject> installed;
    if (!qApp || installed) {
        return;
    }
    installed = new AccessNamesFilter(qApp);
    qApp->installEventFilter(installed);
    QAccessible::installFactory(accessibleOf);
}

} // namespace core
