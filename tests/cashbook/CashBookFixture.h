#pragma once

#include "cashbook/CashBookScreen.h"
#include "core/dialogs/ConfirmDialog.h"
#include "core/dialogs/DateRangeDialog.h"
#include "core/session/Session.h"
#include "core/shell/MessageBar.h"
#include "support/Fixtures.h"

#include <QDateTime>

#include <memory>

namespace cashbook::testing {

// A cash book on a temporary shop, the clock fixed at 7 March 2025 10:30 (application time) and
// the blank seed's administrator logged in, so that the rows written by the dialogs carry their
// name.
class CashBookTest : public testsupport::ThemedScreenTest
{
protected:
    void SetUp() override
    {
        ThemedScreenTest::SetUp();
        core::session().userId = 1;
        core::session().role = QStringLiteral("admin");
    }

    void TearDown() override
    {
        testsupport::waitForDatabase();
        m_screen.reset();
        core::hideMessage();
        core::confirmationSeam().reset();
        core::dateRangeSeam().reset();
        core::clearSession();
        ThemedScreenTest::TearDown();
        testsupport::settle();
    }

    static QDateTime today() { return QDateTime(QDate(2025, 3, 7), QTime(10, 30), Qt::UTC); }

    // A row written by hand at a stored date (sales and payments write theirs so).
    qint64 addRow(const QString &date, const QString &kind, const QString &details, double amount)
    {
        return shop().addLedgerRow({date, kind, details, amount});
    }

    CashBookScreen *openScreen(const QSize &size = QSize(1100, 700))
    {
        m_screen = std::make_unique<CashBookScreen>();
        m_screen->resize(size);
        m_screen->show();
        testsupport::waitForDatabase();
        return m_screen.get();
    }

    static QString message()
    {
        return core::MessageBar::current() ? core::MessageBar::current()->text() : QString();
    }

    std::unique_ptr<CashBookScreen> m_screen;

private:
    testsupport::FixedClock m_clock{today()};
};

// An amount as the screens show it: isolated, grouped with no-break spaces, "DA".
inline QString money(const char *digits)
{
    return u'\u2066' + QString::fromUtf8(digits) + QStringLiteral("\u00a0DA") + u'\u2069';
}

inline QString lineText(const core::CardLine &line)
{
    QString joined;
    for (const core::CardPiece &piece : line) {
        joined += piece.text;
    }
    return joined;
}

} // namespace cashbook::testing
