/*
 * Calls the statement and payment functions of both stores through a table of function pointers,
 * so one set of checks runs on two sets of tables. The tests cover the running balance of a
 * statement, the amounts a payment refuses, and what happens once the database file is damaged.
 * Payments that only prepare a test are inserted with plain SQL, apart from the store functions
 * being checked. The last test opens a second connection, because the damage has to be met by one
 * that has not read the file before.
 */
#include "accounts/PartyAccount.h"
#include "purchasing/SupplierStore.h"
#include "sales/ClientStore.h"
#include "support/Fixtures.h"

#include "core/i18n/Language.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

// A client's account and a supplier's are kept the same way: what holds for one is checked for
// both, each through its own store's functions.
namespace {

using namespace Qt::StringLiterals;
using accounts::AccountLine;

// One kind of party, as its store reaches the account.
struct Party
{
    // Used as trace text, so a failure tells which party it concerns.
    const char *name;
    // Chooses the rows the helpers write: sales when true, purchases when false.
    bool client;
    // The last argument is the balance the account has now; the balances of the lines are worked
    // out backwards from it.
    std::vector<AccountLine> (*statement)(core::SqlRunner &, qint64, double);
    core::OperationResult (*addPayment)(core::SqlRunner &, qint64, const QString &,
                                        const QString &);
    // The id here is the payment's, while addPayment takes the party's. Both are qint64, so the
    // compiler does not notice when they are mixed up.
    core::OperationResult (*updatePayment)(core::SqlRunner &, qint64, const QString &,
                                           const QString &);
    // Joined into the SQL text, since a table name cannot be a bound parameter, so it has to stay
    // a constant written here.
    const char *paymentTable;
};

// The order matters: the refusal test uses kParties[0] as the client.
const Party kParties[] = {
    {"a client", true, sales::clientStatement, sales::addClientPayment, sales::updateClientPayment,
     "versements"},
    {"a supplier", false, purchasing::supplierStatement, purchasing::addSupplierPayment,
     purchasing::updateSupplierPayment, "versements_fournisseurs"},
};

class PartyAccountTest : public testsupport::StoreTest
{
protected:
    qint64 addParty(const Party &party, const QString &name)
    {
        return party.client ? shop().addClient({.nom = name}) : shop().addSupplier({.nom = name});
    }

    // A voucher of the party: two lines, 2 x 100 and 1.5 x 15 at the price its account counts
    // (the cost of a sale line is something else), or none.
    qint64 addVoucher(const Party &party, qint64 partyId, const QString &num, const QString &date,
                      double paid, bool withLines = true)
    {
        if (party.client) {
            testsupport::SaleRow sale{
                .num = num, .date = date, .client = partyId, .versement = paid};
            if (withLines) {
                // The costs differ from the prices, so an account that counted costs would show: 2
                // x 80 + 1.5 x 10 = 175 instead of 222.5.
                sale.lines = {{.produit = 1, .quantite = 2, .prixAchat = 80, .prixVente = 100},
                              {.produit = 2, .quantite = 1.5, .prixAchat = 10, .prixVente = 15}};
            }
            return shop().addSale(sale);
        }
        testsupport::PurchaseRow purchase{
            .num = num, .date = date, .fournisseur = partyId, .versement = paid};
        if (withLines) {
            // A purchase line has one price, its cost, and 2 x 100 + 1.5 x 15 gives 222.5 again.
            // That lets both parties share the same expected amounts.
            purchase.lines = {{.produit = 1, .quantite = 2, .prixAchat = 100},
                              {.produit = 2, .quantite = 1.5, .prixAchat = 15}};
        }
        return shop().addPurchase(purchase);
    }

    // A payment apart from the vouchers, stored without a note.
    qint64 addPayment(const Party &party, qint64 partyId, const QString &date, double amount)
    {
        // The two payment tables also differ in the name of the column that holds the party.
        const QString key = party.client ? u"id_client"_s : u"id_fournisseur"_s;
        // The note is not among the columns named, so it stays NULL, which the refusal test counts
        // on.
        return db()
            .executeSql(u"INSERT INTO "_s + QLatin1String(party.paymentTable) + u" ("_s + key +
                            u", `date`, montant) VALUES (:p, :date, :m)"_s,
                        {{u"p"_s, partyId}, {u"date"_s, date}, {u"m"_s, amount}})
            .lastInsertId;
    }

    qint64 count(const char *table)
    {
        return db()
            .queryScalar(u"SELECT COUNT(*) FROM "_s + QLatin1String(table))
            .value_or(QString())
            .toLongLong();
    }
};

TEST_F(PartyAccountTest, TheStatementListsThePartysOwnRowsEachVoucherAtItsLinesTotal)
{
    for (const Party &party : kParties) {
        SCOPED_TRACE(party.name);
        const qint64 ali = addParty(party, u"Ali"_s);
        const qint64 other = addParty(party, u"Autre"_s);
        const qint64 first = addVoucher(party, ali, u"V1"_s, u"2025-03-01 10:00:00"_s, 50);
        const qint64 empty =
            addVoucher(party, ali, u"V2"_s, u"2025-03-02 10:00:00"_s, 0, /*withLines=*/false);
        // At the same second as V2: the payment is listed first.
        const qint64 payment = addPayment(party, ali, u"2025-03-02 10:00:00"_s, 20);
        // The other party's rows are the newest, so they would head the list if the statement did
        // not keep to its own party.
        addVoucher(party, other, u"V3"_s, u"2025-03-03 10:00:00"_s, 10);
        addPayment(party, other, u"2025-03-03 11:00:00"_s, 5);

        // 2 x 100 + 1.5 x 15 = 222.5, less 50 paid on it and the payment of 20.
        const std::vector<AccountLine> lines = party.statement(db(), ali, 152.5);
        // Stops here on a wrong size, because the loop uses the same index for both arrays.
        ASSERT_EQ(lines.size(), 3U);
        // Newest first, each with the balance just after it. Going back from 152.5, undoing the
        // payment of 20 gives 172.5, the empty voucher changes nothing, and the first voucher
        // added 222.5 - 50 = 172.5 to an account that stood at 0.
        const struct
        {
            bool isVoucher;
            qint64 id;
            QString label;
            double amount;
            double paid;
            double balanceAfter;
        } expected[] = {
            {false, payment, u""_s, 20, 0, 152.5},
            {true, empty, u"V2"_s, 0, 0, 172.5}, // a voucher without lines counts for nothing
            {true, first, u"V1"_s, 222.5, 50, 172.5},
        };
        for (std::size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(lines[i].isVoucher, expected[i].isVoucher);
            EXPECT_EQ(lines[i].id, expected[i].id);
            EXPECT_EQ(lines[i].label, expected[i].label);
            EXPECT_DOUBLE_EQ(lines[i].amount, expected[i].amount);
            EXPECT_DOUBLE_EQ(lines[i].paid, expected[i].paid);
            EXPECT_DOUBLE_EQ(lines[i].balanceAfter, expected[i].balanceAfter);
        }
    }
}

TEST_F(PartyAccountTest, ARefusedAmountWritesNothing)
{
    for (const Party &party : kParties) {
        SCOPED_TRACE(party.name);
        const qint64 ali = addParty(party, u"Ali"_s);
        // This payment is the target of each refused update, so its amount and its missing note
        // must both survive.
        const qint64 payment = addPayment(party, ali, u"2025-03-02 10:00:00"_s, 200);
        // Amount and note are joined so that one comparison catches a change in either, and NULL
        // is spelt out to tell it from an empty note. The query has no WHERE because the table
        // holds a single row while this is used.
        const auto stored = [&] {
            return db()
                .queryScalar(u"SELECT montant || '|' || COALESCE(note, 'NULL') FROM "_s +
                             QLatin1String(party.paymentTable))
                .value_or(QString());
        };
        // A blank, zero or negative text gets the amount message, a text that does not read as a
        // plain number gets another, and one beyond the limit a third. 0,004 is under half a cent
        // and is refused like 0, while 0,005 is accepted further down.
        const struct
        {
            const char *amount;
            QString key;
        } refusals[] = {
            {"0", u"vers_err_montant"_s},
            {"-5", u"vers_err_montant"_s},
            {"", u"vers_err_montant"_s},
            {"  ", u"vers_err_montant"_s},
            {"abc", u"saisie_err_nombre"_s},
            {"12a", u"saisie_err_nombre"_s},
            {"NaN", u"saisie_err_nombre"_s},
            {"Infinity", u"saisie_err_nombre"_s},
            {"inf", u"saisie_err_nombre"_s},
            {"-Infinity", u"saisie_err_nombre"_s},
            {"1e999", u"saisie_err_nombre"_s},
            {"0,004", u"vers_err_montant"_s},
            {"0x10", u"saisie_err_nombre"_s},
            {"1e2", u"saisie_err_nombre"_s},
            {"1 000,5,2", u"saisie_err_nombre"_s},
            {"10 000 000 000 000", u"montant_err_trop_grand"_s},
            {"99999999999999999999999", u"montant_err_trop_grand"_s},
        };
        for (const auto &[amount, key] : refusals) {
            SCOPED_TRACE(amount);
            const QString text = QString::fromUtf8(amount);
            EXPECT_EQ(accounts::validatePaymentAmount(text), key);
            // The note "x" differs from the stored NULL, so a refused update that still wrote its
            // note would show in stored().
            EXPECT_EQ(party.addPayment(db(), ali, text, u"x"_s).key, key);
            EXPECT_EQ(party.updatePayment(db(), payment, text, u"x"_s).key, key);
            EXPECT_EQ(count(party.paymentTable), 1);
            EXPECT_EQ(stored(), u"200|NULL"_s);
            EXPECT_EQ(count("balances"), 0);
        }
        db().executeSql(u"DELETE FROM "_s + QLatin1String(party.paymentTable));
    }
    // nullopt means the amount is accepted: digits may be grouped with spaces, and the comma
    // starts the decimals.
    EXPECT_EQ(accounts::validatePaymentAmount(u"1 500,50"_s), std::nullopt);
    EXPECT_EQ(accounts::validatePaymentAmount(u"1 000,50"_s), std::nullopt);
    EXPECT_EQ(accounts::validatePaymentAmount(u"0,005"_s), std::nullopt);
    // A leading sign and the digits of an Arabic keyboard read as the amount they write.
    const qint64 ali = addParty(kParties[0], u"Ali"_s);
    // U+0667 and U+06F7 are the digit seven in the two Arabic sets of digits in Unicode. The last
    // form adds a space after the sign, and decimals.
    for (const QString &seven : {u"+7"_s, u"\u0667"_s, u"\u06F7"_s, u"+ \u0667,00"_s}) {
        SCOPED_TRACE(seven.toStdString());
        EXPECT_EQ(accounts::validatePaymentAmount(seven), std::nullopt);
        EXPECT_TRUE(kParties[0].addPayment(db(), ali, seven, QString()).ok);
        // Each turn leaves its payment in the table, so the newest row is the one to read.
        EXPECT_EQ(db().queryScalar(u"SELECT montant FROM "_s +
                                   QLatin1String(kParties[0].paymentTable) +
                                   u" ORDER BY id DESC LIMIT 1"_s),
                  u"7"_s);
    }
}

// A file whose pages of one table were overwritten, its header intact, as a failing disk leaves
// it: the first operation that meets the damage is refused with the damaged file's message, and
// from then on so is every save, even one the damage does not reach; reading goes on.
TEST_F(PartyAccountTest, ADamagedFileRefusesThePaymentAndEverySaveAfterItAndSaysSo)
{
    // Announced ahead, because a Qt warning that no test expects counts as a failure.
    testsupport::expectQtWarning(u"database disk image is malformed"_s);
    const qint64 client = shop().addClient({.nom = u"Ali"_s});
    const qint64 supplier = shop().addSupplier({.nom = u"Nour"_s});
    // The page size and the table's root page are asked for while the file is still whole.
    const qint64 pageSize = db().queryScalar(u"PRAGMA page_size"_s)->toLongLong();
    const qint64 clientsPage =
        db().queryScalar(u"SELECT rootpage FROM sqlite_master WHERE name = 'clients'"_s)
            ->toLongLong();
    // Moves the contents of the write-ahead log into the main file and empties the log. Without
    // it, a new connection could take the good page from the log and never meet the damage.
    db().executeSql(u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
    {
        // The block closes the file at its end, so the bytes are handed over before the new
        // connection opens.
        QFile file(m_database.path());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // SQLite numbers its pages from 1: with pages of 4096 bytes, page 5 starts at 4 x 4096 =
        // 16384.
        ASSERT_TRUE(file.seek((clientsPage - 1) * pageSize));
        // 0xFF is no valid type for a table page, so SQLite reports the damage when it reads this
        // one.
        ASSERT_EQ(file.write(QByteArray(pageSize, '\xFF')), pageSize);
    }
    // A connection of its own: the test's one keeps the good page in its cache.
    sqlite3 *raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(m_database.path()).constData(), &raw,
                              SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    // Declared ahead of the runner that uses the same connection, so it is destroyed after it.
    const core::DatabaseHandle handle(raw);
    core::SqlRunner damaged(raw, 1);
    // Counts the rows of three tables whose pages were left alone, so it can be asked before and
    // after the damage is met.
    const auto written = [&] {
        return damaged.queryScalar(u"SELECT (SELECT COUNT(*) FROM versements) || '|' || (SELECT "
                                   "COUNT(*) FROM versements_fournisseurs) || '|' || (SELECT "
                                   "COUNT(*) FROM balances)"_s);
    };
    EXPECT_EQ(written(), u"0|0|0"_s);

    // The payment names its client, whose page is damaged.
    EXPECT_EQ(sales::addClientPayment(damaged, client, u"100"_s, QString()).key,
              u"db_err_fichier_endommage"_s);
    // The supplier's own page is intact. This payment is refused because the one before it met the
    // damage, so the order of the two calls matters.
    EXPECT_EQ(purchasing::addSupplierPayment(damaged, supplier, u"50"_s, QString()).key,
              u"db_err_fichier_endommage"_s);
    EXPECT_EQ(written(), u"0|0|0"_s) << "reading what the damage does not reach goes on";

    // The text for the user follows the language, while message() keeps SQLite's own wording in
    // both.
    for (const char *language : {"fr", "ar"}) {
        SCOPED_TRACE(language);
        testsupport::setLanguage(QString::fromLatin1(language));
        try {
            damaged.selectRows(u"SELECT nom FROM clients"_s);
            ADD_FAILURE() << "the damaged page was read";
        } catch (const core::DatabaseError &error) {
            EXPECT_EQ(error.shownText(), core::tr("db_err_fichier_endommage"));
            EXPECT_FALSE(error.shownText().contains(u"malformed"_s));
            EXPECT_EQ(error.message(), u"database disk image is malformed"_s) << "for the log";
        }
    }
    // The loop ends in Arabic, so the language is put back.
    testsupport::setLanguage(u"fr"_s);
}

} // namespace
