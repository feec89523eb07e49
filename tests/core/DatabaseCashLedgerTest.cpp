/*
 * Checks how recordCashMovement fills the `balances` table: which amounts become a row, in what
 * form, and that the row shares the fate of the surrounding transaction. Both tests call it inside
 * runInTransaction on a throwaway database, then read the tables back through the same runner. The
 * first one fixes the clock before writing, and the fixture releases it afterwards.
 */
#include "core/base/Clock.h"
#include "core/db/Database.h"
#include "core/text/Format.h"
#include "support/TempDatabase.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class DatabaseCashLedgerTest : public testing::Test
{
protected:
    // The fixed time is global, so it is cleared after each test, even one stopped by a failed
    // ASSERT; otherwise later tests would still see 2024.
    void TearDown() override { core::setNowForTesting(std::nullopt); }
};

TEST_F(DatabaseCashLedgerTest, WritesOneSignedRowInCentsPerMovementAndNoneForLessThanACent)
{
    struct Case
    {
        const char *behaviour;
        double amount;
        std::optional<qint64> user;
        std::optional<QString> stored; // none: no row
    };
    // What counts is the amount in cents: 0.004 comes to 0 and is skipped, -0.005 comes to -0.01
    // and is kept. 99.9 - 3 * 33.3 leaves only a floating-point residue, while 100 - 3 * 33.3 is
    // about 0.1.
    const Case cases[] = {
        {"a zero amount writes no row", 0, 1, std::nullopt},
        {"a negative zero writes no row", -0.0, 1, std::nullopt},
        {"cash in is positive", 500, 3, u"500"_s},
        {"cash out is negative, cents kept", -12.5, 3, u"-12.5"_s},
        {"less than half a cent is no movement", 0.004, 3, std::nullopt},
        {"a legacy payment against the same one rounded is no movement", 99.9 - 3 * 33.3, 3,
         std::nullopt},
        {"half a cent is a cent", -0.005, 3, u"-0.01"_s},
        {"a difference is written in cents", 100 - 3 * 33.3, 3, u"0.1"_s},
        {"no user logged in stores none", 20, std::nullopt, u"20"_s},
    };
    core::setNowForTesting(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58), Qt::UTC));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        testsupport::TempDatabase database;
        // A second runner on the same connection, because the user id is given when a runner is
        // built.
        core::SqlRunner db(database.runner().handle(), c.user);
        core::runInTransaction(db, [&](core::SqlRunner &tx) {
            tx.recordCashMovement(u"vente"_s, u"BV000012 (modification)"_s, c.amount);
        });
        const core::TextRows rows =
            db.selectRows(u"SELECT `date`, mouvement, details, montant, id_user FROM balances"_s);
        if (!c.stored) {
            EXPECT_TRUE(rows.empty());
            continue;
        }
        ASSERT_EQ(rows.size(), 1u);
        const core::TextRow &row = rows.front();
        EXPECT_EQ(row.value(u"mouvement"_s), u"vente"_s);
        EXPECT_EQ(row.value(u"details"_s), u"BV000012 (modification)"_s);
        EXPECT_EQ(row.value(u"montant"_s), c.stored);
        // With no user the column must be NULL, which reads back as nullopt, not as 0.
        EXPECT_EQ(row.value(u"id_user"_s),
                  c.user ? std::optional(QString::number(*c.user)) : std::nullopt);
        // The moment of writing on the shop's clock, not the date of the voucher.
        EXPECT_EQ(row.value(u"date"_s), u"2024-02-29 23:59:58"_s);
    }
}

TEST_F(DatabaseCashLedgerTest, TheMovementIsUndoneWithTheChangeThatCausedIt)
{
    testsupport::TempDatabase database;
    core::SqlRunner db(database.runner().handle(), 1);
    EXPECT_THROW(core::runInTransaction(db,
                                        [](core::SqlRunner &tx) {
                                            // Two inserts succeed before the third statement names
                                            // an unknown column, so there is real work to roll
                                            // back when the error leaves runInTransaction.
                                            tx.executeSql(u"INSERT INTO ventes (num, versement) "
                                                          "VALUES ('BV000001', 300)"_s);
                                            tx.recordCashMovement(u"vente"_s, u"BV000001"_s, 300);
                                            tx.executeSql(u"INSERT INTO ventes_details (nope) "
                                                          "VALUES (1)"_s);
                                        }),
                 core::DatabaseError);
    EXPECT_EQ(db.queryScalar(u"SELECT COUNT(*) FROM ventes"_s), u"0"_s);
    EXPECT_EQ(db.queryScalar(u"SELECT COUNT(*) FROM balances"_s), u"0"_s);
}

} // namespace
