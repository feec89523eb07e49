#include "core/shell/Router.h"

#include "core/shell/LoginScreen.h"
#include "core/shell/PageScaffold.h"
#include "core/shell/PlaceholderPage.h"
#include "core/ui/KeyRules.h"

#include <QApplication>
#include <QHash>
#include <QStackedLayout>
#include <QWidget>

namespace core {
namespace {

QHash<int, ScreenFactory> &factories()
{
    static QHash<int, ScreenFactory> registered;
    return registered;
}

} // namespace

void registerScreen(RoutePage page, ScreenFactory factory)
{
    factories().insert(static_cast<int>(page), std::move(factory));
}

void clearScreensForTesting()
{
    factories().clear();
}

QWidget *generateRoute(const RouteSettings &settings)
{
    const RouteDecision decision = decideRoute(settings);
    QWidget *page = nullptr;
    const auto found = factories().constFind(static_cast<int>(decision.page));
    if (found != factories().constEnd()) {
        page = (*found)(decision);
    }
    if (!page) {
        switch (decision.page) {
        case RoutePage::Login:
            page = new LoginScreen;
            break;
        case RoutePage::Dashboard:
            page = new PlaceholderPage(findMenuEntry(QStringLiteral("/home")));
            break;
        default:
            page =
                new PlaceholderPage(decision.entry ? decision.entry : findMenuEntry(decision.name));
            break;
        }
    }
    page->setProperty("routeName", decision.name);
    page->setProperty("routeArgument", decision.argument);
    page->setProperty("routePage", static_cast<int>(decision.page));
    return page;
}

void Navigator::attach(QStackedLayout *pages)
{
    m_pages = pages;
}

void Navigator::replace(const QString &name, const QVariant &argument)
{
    QWidget *page = generateRoute(RouteSettings{name, argument});
    m_currentName = page->property("routeName").toString();
    if (m_pages) {
        QPointer<QWidget> previous = m_current;
        // The focus leaves the page that goes before it hides: Qt would hand it on to the next
        // control of the window, the new page's menu ("Réduire le menu"), and a screen reader
        // would speak that stop on the way into the page.
        if (QWidget *focus = QApplication::focusWidget();
            previous && previous->isAncestorOf(focus)) {
            focus->clearFocus();
        }
        m_pages->addWidget(page);
        m_pages->setCurrentWidget(page);
        if (previous) {
            m_pages->removeWidget(previous);
            previous->deleteLater();
        }
    } else if (m_current) {
        m_current->deleteLater();
    }
    m_current = page;
    // A screen opened from another is used from its page, not from the menu beside it.
    if (auto *scaffold = qobject_cast<PageScaffold *>(page); scaffold && scaffold->body()) {
        focusFirstStop(scaffold->body());
    }
    Q_EMIT routeChanged(m_currentName);
}

Navigator &navigator()
{
    static Navigator instance;
    return instance;
}

} // namespace core
