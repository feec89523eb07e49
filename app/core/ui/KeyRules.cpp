#include "core/ui/KeyRules.h"

#include "core/i18n/Retranslate.h"
#include "core/ui/AccessNames.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLayout>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QSet>
#include <QWindow>

namespace core {
namespace {

class EnterPressesButton final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!isEnterPress(event)) {
            return false;
        }
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
            return false;
        }
        auto *button = qobject_cast<QAbstractButton *>(watched);
        if (!button || qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button) ||
            !button->hasFocus() || !button->isEnabled()) {
            return false;
        }
        // A held key presses once: a save pressed again would ask twice.
        if (!key->isAutoRepeat()) {
            button->click();
        }
        return true;
    }
};

// A closed drop-down or a number box changes under the wheel only while it has the keyboard:
// the pointer resting on one as the wheel scrolls a form must not choose a client's rank. The
// wheel then scrolls what is around it. Qt gives such a control the focus at the first notch of
// the wheel (its focus policy): it takes the focus from a click or Tab only.
class WheelLeavesChoices final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::Polish && type != QEvent::Wheel) || !isChoiceControl(watched)) {
            return false;
        }
        auto *control = static_cast<QWidget *>(watched);
        if (type == QEvent::Polish) {
            if (control->focusPolicy() == Qt::WheelFocus) {
                control->setFocusPolicy(Qt::StrongFocus);
            }
            return false;
        }
        if (control->hasFocus()) {
            return false;
        }
        // Ignored, it goes on to the control's parents, up to the scrolling area.
        event->ignore();
        return true;
    }

private:
    static bool isChoiceControl(const QObject *object)
    {
        return qobject_cast<const QComboBox *>(object) ||
               qobject_cast<const QAbstractSpinBox *>(object);
    }
};

void collectStops(QWidget *widget, QWidget *root, QList<QWidget *> &stops, QSet<QWidget *> &seen);

void collectLayoutStops(QLayout *layout, QWidget *root, QList<QWidget *> &stops,
                        QSet<QWidget *> &seen)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (QWidget *child = item->widget()) {
            collectStops(child, root, stops, seen);
        } else if (QLayout *inner = item->layout()) {
            collectLayoutStops(inner, root, stops, seen);
        }
    }
}

void collectStops(QWidget *widget, QWidget *root, QList<QWidget *> &stops, QSet<QWidget *> &seen)
{
    if (seen.contains(widget) || (widget != root && widget->isWindow())) {
        return;
    }
    seen.insert(widget);
    if (auto *scroll = qobject_cast<QScrollArea *>(widget); scroll && scroll->widget()) {
        collectStops(scroll->widget(), root, stops, seen);
        return;
    }
    if ((widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy() && widget != root) {
        // A control's own controls (a chip's close button) follow it.
        stops.append(widget);
    }
    if (QLayout *layout = widget->layout()) {
        collectLayoutStops(layout, root, stops, seen);
    }
    // Children placed by hand, outside any layout, after the laid-out ones; one hidden outside a
    // layout is on its way out.
    for (QObject *child : widget->children()) {
        if (child->isWidgetType() && !static_cast<QWidget *>(child)->isHidden()) {
            collectStops(static_cast<QWidget *>(child), root, stops, seen);
        }
    }
}

// The application as a screen reader sees it: its windows, pop-up dialogs and menus included
// (Qt's own application object leaves every pop-up out, so a confirmation would never be read,
// nor a row's actions found).
class ApplicationAccessible final : public QAccessibleObject
{
public:
    ApplicationAccessible() : QAccessibleObject(qApp) {}

    QWindow *window() const override { return nullptr; }
    QAccessibleInterface *parent() const override { return nullptr; }
    int childCount() const override { return static_cast<int>(windows().size()); }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child ? static_cast<int>(windows().indexOf(child->object())) : -1;
    }
    QAccessibleInterface *child(int index) const override
    {
        const QObjectList shown = windows();
        return index >= 0 && index < shown.size()
                   ? QAccessible::queryAccessibleInterface(shown[index])
                   : nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        QWidget *active = QApplication::activePopupWidget();
        if (!active) {
            active = QApplication::activeWindow();
        }
        return active ? QAccessible::queryAccessibleInterface(active) : nullptr;
    }
    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name ? QGuiApplication::applicationDisplayName() : QString();
    }
    QAccessible::Role role() const override { return QAccessible::Application; }
    QAccessible::State state() const override { return {}; }

private:
    static QObjectList windows()
    {
        QObjectList list;
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            QAccessibleInterface *root = window->accessibleRoot();
            QObject *object = root ? root->object() : nullptr;
            if (!object || window->type() == Qt::Desktop ||
                (window->type() == Qt::Popup && !qobject_cast<QDialog *>(object) &&
                 !qobject_cast<QMenu *>(object))) {
                continue;
            }
            list.append(object);
        }
        return list;
    }
};

constexpr char kChoiceGroup[] = "velChoiceGroup";

// One button of a choice group: a radio button, checked when it is the choice.
class ChoiceAccessible final : public QAccessibleWidget
{
public:
    explicit ChoiceAccessible(QAbstractButton *button)
        : QAccessibleWidget(button, QAccessible::RadioButton)
    {}

    QString text(QAccessible::Text kind) const override
    {
        const QString own = QAccessibleWidget::text(kind);
        if (kind == QAccessible::Name && own.isEmpty()) {
            return static_cast<QAbstractButton *>(widget())->text();
        }
        return own;
    }
    QAccessible::State state() const override
    {
        QAccessible::State shown = QAccessibleWidget::state();
        shown.checkable = true;
        shown.checked = static_cast<QAbstractButton *>(widget())->isChecked();
        return shown;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &action) override
    {
        if (action == pressAction() && widget()->isEnabled()) {
            static_cast<QAbstractButton *>(widget())->click();
        }
    }
};

// Decided by the container alone: a screen reader may ask for a button as soon as it is made,
// before it is checkable or joins its button group.
bool inChoiceGroup(const QAbstractButton *button)
{
    return button->parentWidget() && button->parentWidget()->property(kChoiceGroup).toBool();
}

QAccessibleInterface *accessibleOf(const QString &className, QObject *object)
{
    if (object == qApp && className == QLatin1String("QApplication")) {
        return new ApplicationAccessible;
    }
    if (!object || !object->isWidgetType()) {
        return nullptr;
    }
    auto *widget = static_cast<QWidget *>(object);
    if (className == QLatin1String("QWidget") && widget->property(kChoiceGroup).toBool()) {
        return new QAccessibleWidget(widget, QAccessible::Grouping);
    }
    auto *button = qobject_cast<QAbstractButton *>(widget);
    if (button && className == QLatin1String(button->metaObject()->className()) &&
        inChoiceGroup(button)) {
        return new ChoiceAccessible(button);
    }
    return nullptr;
}

} // namespace

void markChoiceGroup(QWidget *container, const char *nameKey)
{
    container->setProperty(kChoiceGroup, true);
    bindAccessibleName(container, nameKey);
}

void orderTabStops(QWidget *root)
{
    QList<QWidget *> stops;
    QSet<QWidget *> seen;
    collectStops(root, root, stops, seen);
    for (qsizetype i = 1; i < stops.size(); ++i) {
        QWidget::setTabOrder(stops[i - 1], stops[i]);
    }
}

void focusFirstStop(QWidget *root)
{
    for (QWidget *next = root->nextInFocusChain(); next && next != root;
         next = next->nextInFocusChain()) {
        if (root->isAncestorOf(next) && (next->focusPolicy() & Qt::TabFocus) &&
            next->isVisibleTo(root) && next->isEnabled() && !next->focusProxy()) {
            next->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void focusFirstInReadingOrder(QWidget *root)
{
    QList<QWidget *> stops;
    QSet<QWidget *> seen;
    collectStops(root, root, stops, seen);
    for (QWidget *stop : stops) {
        if (stop->isVisibleTo(root) && stop->isEnabled()) {
            stop->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

bool isEnterPress(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

void installKeyRules()
{
    static QPointer<QObject> installed;
    if (!qApp || installed) {
        return;
    }
    installed = new EnterPressesButton(qApp);
    qApp->installEventFilter(installed);
    qApp->installEventFilter(new WheelLeavesChoices(installed));
    installAccessNames();
    // Asked before the names' factory (the factory installed last is asked first): a group of
    // choices is read as one before any plain container is.
    QAccessible::installFactory(accessibleOf);
}

} // namespace core
