#pragma once

#include "core/base/Clock.h"
#include "core/dialogs/ConfirmDialog.h"
#include "core/shell/MessageBar.h"
#include "core/ui/RecordCard.h"
#include "core/ui/Theme.h"
#include "support/ShopRows.h"
#include "support/TempDatabase.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QString>
#include <gtest/gtest.h>

#include <string>

namespace testsupport {

// A temporary migrated shop that the shared database points at (see TempDatabase), and the rows
// builder over it.
class TempShop
{
protected:
    core::SqlRunner &db() { return m_database.runner(); }
    // The same shop with the blank seed's administrator (id 1) logged in, for the operations
    // that stamp or check the logged-in user.
    core::SqlRunner &admin() { return m_admin; }
    ShopRows &shop() { return m_shop; }

    TempDatabase m_database;
    ShopRows m_shop{m_database.runner()};
    core::SqlRunner m_admin{m_database.runner().handle(), 1};
};

// A store test on a temporary shop.
class StoreTest : public testing::Test, protected TempShop
{};

// A test run once per interface language ("fr", then "ar"):
//
//     class LoginTest : public testsupport::LanguageTest {};
//     INSTANTIATE_TEST_SUITE_P(Languages, LoginTest, testsupport::bothLanguages(),
//                              testsupport::languageName);
//
// A fixture that overrides SetUp or TearDown calls these first (SetUp) or last (TearDown), so its
// screens are gone before the jobs are waited for and the language goes back to French.
class LanguageTest : public testing::TestWithParam<const char *>
{
protected:
    void SetUp() override
    {
        // The offscreen platform says so whenever a shown window has size limits.
        expectQtWarning(QStringLiteral("propagateSizeHints"));
        setLanguage(QString::fromLatin1(GetParam()));
    }
    void TearDown() override
    {
        waitForWorkers();
        waitForDatabase();
        setLanguage(QStringLiteral("fr"));
    }
};

// A screen test in each language on a temporary shop of its own:
//
//     class ClientsScreenTest : public testsupport::ScreenTest {};
//     TEST_P(ClientsScreenTest, ...) { shop().addClient({.nom = u"Ali"_s}); ... }
class ScreenTest : public LanguageTest, protected TempShop
{};

// A screen test in the application's look whose screen opens modal dialogs and menus, which the
// offscreen platform can neither raise nor grab (it says so).
class ThemedScreenTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        core::applyAppTheme();
        ScreenTest::SetUp();
        for (const char *fragment : {"does not support raise", "does not support grabbing"}) {
            expectQtWarning(QLatin1String(fragment));
        }
    }
};

// A list screen or a dialog of one in each language, on a fixed clock (7 March 2025 09:05): the
// test's widgets go first at the end (closeWidgets), then the message bar and the confirmation
// seam are cleared.
class ShopScreenTest : public ThemedScreenTest
{
protected:
    void SetUp() override
    {
        ThemedScreenTest::SetUp();
        core::setNowForTesting(QDateTime(QDate(2025, 3, 7), QTime(9, 5), Qt::UTC));
    }

    void TearDown() override
    {
        waitForDatabase();
        closeWidgets();
        core::hideMessage();
        core::confirmationSeam().reset();
        core::setNowForTesting(std::nullopt);
        ThemedScreenTest::TearDown();
        settle();
    }

    // The test's widgets go before the database is waited for at the end.
    virtual void closeWidgets() {}

    bool arabic() const { return qstrcmp(GetParam(), "ar") == 0; }

    static QString lineText(const core::CardLine &line) { return core::cardLineText(line); }

    // The message bar's text, or "" when none is shown.
    static QString shownMessage()
    {
        return core::MessageBar::current() ? core::MessageBar::current()->text() : QString();
    }
};

// The parameters of every screen test: French, then Arabic.
inline auto bothLanguages()
{
    return testing::Values("fr", "ar");
}

// Names each instance by its language ("…/fr", "…/ar").
inline std::string languageName(const testing::TestParamInfo<const char *> &info)
{
    return info.param;
}

} // namespace testsupport
