#include "core/ui/AccessNames.h"

#include "core/i18n/Language.h"
#include "core/ui/ContainerRoles.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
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
    explicit FieldIconAccessible(QToolButton *button)
        : QAccessibleWidget(button,
                            isDecoration(button) ? QAccessible::Graphic : QAccessible::PushButton)
    {}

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

QAccessibleInterface *fieldIconAccessible(const QString &className, QObject *object)
{
    if (className != QLatin1String("QLineEditIconButton")) {
        return nullptr;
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

void installAccessNames()
{
    static QPointer<QObject> installed;
    if (!qApp || installed) {
        return;
    }
    installed = new AccessNamesFilter(qApp);
    qApp->installEventFilter(installed);
    QAccessible::installFactory(fieldIconAccessible);
    installContainerRoles();
}

} // namespace core
