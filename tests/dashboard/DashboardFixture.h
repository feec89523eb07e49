#pragma once

#include "core/session/Session.h"
#include "core/shell/AppRoot.h"
#include "core/shell/MessageBar.h"
#include "core/shell/Router.h"
#include "core/ui/Theme.h"
#include "dashboard/DashboardScreen.h"
#include "dashboard/DashboardScreens.h"
#include "support/Fixtures.h"

#include <QDateTime>

#include <memory>

// The home screen in the real window, with a user of the role the test gives logged in, on
// 2025-03-07 at 10:30 by the shop's clock.
class DashboardFixture : public testsupport::ScreenTest
{
protected:
    void SetUp() override
    {
        core::applyAppTheme();
        ScreenTest::SetUp();
        dashboard::registerScreens();
    }

    void TearDown() override
    {
        testsupport::waitForDatabase();
        m_root.reset();
        core::hideMessage();
        core::session() = {};
        core::clearScreensForTesting();
        ScreenTest::TearDown();
        testsupport::settle();
    }

    // Logs role in as "karim" (id 1) and opens "/home" in a window width pixels wide; the screen
    // is still loading.
    dashboard::DashboardScreen *openHome(const QString &role, int width = 1280)
    {
        core::session() = {1, QStringLiteral("karim"), role};
        m_root = std::make_unique<core::AppRoot>();
        m_root->resize(width, 720);
        m_root->show();
        core::navigateTo(QStringLiteral("/home"));
        return home();
    }

    static dashboard::DashboardScreen *home()
    {
        return qobject_cast<dashboard::DashboardScreen *>(core::navigator().currentPage());
    }

    std::unique_ptr<core::AppRoot> m_root;
    testsupport::FixedClock m_clock{QDateTime(QDate(2025, 3, 7), QTime(10, 30), Qt::UTC)};
};
