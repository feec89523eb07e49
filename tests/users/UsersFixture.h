#pragma once

#include "core/dialogs/ConfirmDialog.h"
#include "core/session/Session.h"
#include "core/shell/MessageBar.h"
#include "core/ui/Theme.h"
#include "support/Fixtures.h"

#include <QLineEdit>
#include <QString>

// The blank seed's administrator (id 1) logged in, on a shop of the test's own.
class UsersFixture : public testsupport::ScreenTest
{
protected:
    void SetUp() override
    {
        core::applyAppTheme();
        ScreenTest::SetUp();
        for (const char *fragment : {"does not support raise", "does not support grabbing"}) {
            testsupport::expectQtWarning(QLatin1String(fragment));
        }
        core::session() = {1, adminName(), QStringLiteral("admin")};
    }

    void TearDown() override
    {
        testsupport::waitForWorkers();
        testsupport::waitForDatabase();
        core::hideMessage();
        core::confirmationSeam().reset();
        core::session() = {};
        ScreenTest::TearDown();
        testsupport::settle();
    }

    QString adminName()
    {
        return db()
            .queryScalar(QStringLiteral("SELECT username FROM users WHERE id = 1"))
            .value_or(QString());
    }

    // The stored password hash of an account.
    QString hashOf(qint64 id)
    {
        return db()
            .queryScalar(QStringLiteral("SELECT password FROM users WHERE id = :id"),
                         {{QStringLiteral("id"), id}})
            .value_or(QString());
    }

    // Typed as an input method does: the test keyboard knows no Arabic keys.
    static void type(QWidget *parent, const char *field, const QString &text)
    {
        auto *edit = parent->findChild<QLineEdit *>(QString::fromLatin1(field));
        ASSERT_TRUE(edit) << field;
        edit->selectAll();
        edit->insert(text);
    }

    static QString message()
    {
        return core::MessageBar::current() ? core::MessageBar::current()->text() : QString();
    }
};
