#pragma once

#include "core/shell/RouteTable.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class QWidget;
class QStackedLayout;

namespace core {

// Each area registers its screens by route page at start; core knows none of them.
using ScreenFactory = std::function<QWidget *(const RouteDecision &decision)>;
void registerScreen(RoutePage page, ScreenFactory factory);
void clearScreensForTesting();

// The page a route opens (never null): the registered screen, else a placeholder. The page keeps
// the route's name and argument (properties "routeName" and "routeArgument").
QWidget *generateRoute(const RouteSettings &settings);

// Every change of screen replaces the current page by route name: there is no back stack.
class Navigator final : public QObject
{
    Q_OBJECT
public:
    void attach(QStackedLayout *pages);
    void replace(const QString &name, const QVariant &argument = {});
    QString currentRouteName() const { return m_currentName; }
    QWidget *currentPage() const { return m_current; }

Q_SIGNALS:
    void routeChanged(const QString &name);

private:
    QPointer<QStackedLayout> m_pages;
    QPointer<QWidget> m_current;
    QString m_currentName;
};

Navigator &navigator();
inline void navigateTo(const QString &name, const QVariant &argument = {})
{
    navigator().replace(name, argument);
}

} // namespace core
