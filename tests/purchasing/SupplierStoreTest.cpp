/*
 * Checks the supplier store functions directly on a database, without widgets: listing,
 * validating, saving, deleting, the statement and the payments. Rows are seeded through the shop
 * helpers, which write no ledger rows for purchases and payments, so ledger() shows what the store
 * functions themselves wrote. Operations answer a result with a message key, and the tests compare
 * that key and then read the tables back. The case tables that save, delete or change payments run
 * in order on shared rows, so a case may depend on the one before it.
 */
#include "PurchasingFixture.h"
#include "SupplierRows.h"

#include "purchasing/SupplierStore.h"

#include <functional>

using namespace Qt::StringLiterals;
using purchasing::SupplierFormData;
using purchasing::SupplierSummary;
using purchasingtest::buyFrom;
using purchasingtest::LedgerRow;
using purchasingtest::paySupplier;
using purchasingtest::PurchasingTest;

namespace {

class SupplierStore : public PurchasingTest
{
protected:
    // Answers a pointer into the given list, so the list must outlive it; nullptr when the id is
    // missing, which callers assert on before reading.
    const SupplierSummary *listed(const std::vector<SupplierSummary> &list, qint64 id)
    {
        for (const SupplierSummary &s : list) {
            if (s.id == id) {
                return &s;
            }
        }
        return nullptr;
    }

    // The table name is joined into the SQL text because an identifier cannot be bound as a
    // parameter; the callers pass literals.
    qint64 count(const char *table)
    {
        return scalar(u"SELECT COUNT(*) FROM "_s + QLatin1String(table)).toLongLong();
    }
};

TEST_F(SupplierStore, EachSupplierIsListedWithItsPurchasesAndWhatTheShopOwesIt)
{
    // Has neither purchase nor payment and must still be listed, with zeros, rather than drop out
    // for want of matching rows.
    const qint64 idle = addSupplier(u"Sans achat"_s);
    // 1000 with 300 paid on it, 500 unpaid, then a separate payment of 200.
    const qint64 busy = addSupplier(u"Grossiste"_s);
    // Total 1000 + 500 = 1500; balance 1500 - 300 paid on the purchase - 200 paid apart = 1000.
    buyFrom(shop(), busy, 1000, 300);
    buyFrom(shop(), busy, 500, 0);
    paySupplier(shop(), busy, 200);
    // Its purchases were deleted; its payment stays.
    const qint64 overpaid = addSupplier(u"Trop payé"_s);
    paySupplier(shop(), overpaid, 200);
    // Settled by decimals: 0.1 + 0.2 bought, 0.3 paid, 5.5e-17 left in binary.
    const qint64 settled = addSupplier(u"Soldé"_s);
    buyFrom(shop(), settled, 0.1, 0);
    buyFrom(shop(), settled, 0.2, 0);
    paySupplier(shop(), settled, 0.3);
    // Written as plain SQL to get real NULLs into the text columns. This is the fifth row of the
    // list.
    execute("INSERT INTO fournisseurs (nom, telephone, adresse) VALUES (NULL, NULL, NULL)");

    struct Case
    {
        qint64 id;
        qint64 count;
        double total;
        double balance;
    };
    const std::vector<SupplierSummary> list = purchasing::listSuppliersWithBalance(db());
    ASSERT_EQ(list.size(), 5U);
    // A negative balance means that more was paid than bought: 0 - 200 = -200.
    for (const Case &c : {Case{idle, 0, 0, 0}, Case{busy, 2, 1500, 1000},
                          Case{overpaid, 0, 0, -200}, Case{settled, 2, 0.3, 0}}) {
        SCOPED_TRACE(c.id);
        const SupplierSummary *s = listed(list, c.id);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->purchaseCount, c.count);
        EXPECT_NEAR(s->purchaseTotal, c.total, 1e-9);
        // The tolerance lets the binary remainder of 0.1 + 0.2 - 0.3 pass and is still far below a
        // cent.
        EXPECT_NEAR(s->balance, c.balance, 1e-9);
        // The list and the single-supplier query must agree on the balance, since the screen shows
        // one and the dialog reads the other.
        EXPECT_NEAR(purchasing::supplierBalance(db(), c.id), c.balance, 1e-9);
    }
    EXPECT_EQ(list.front().nom, QString()) << "a row without texts reads empty texts, first";
    EXPECT_EQ(list.front().telephone, QString());
    EXPECT_EQ(purchasing::supplierBalance(db(), 999), 0) << "an unknown supplier";
}

TEST_F(SupplierStore, NamesAreListedIgnoringTheCaseOfTheirLetters)
{
    // A comparison by character code would give Ali, Amine, BRAHIM, Benali, ali: capitals before
    // small letters.
    for (const char *name : {"Benali", "ali", "BRAHIM", "Amine", "Ali"}) {
        addSupplier(QString::fromUtf8(name));
    }
    QStringList names;
    for (const SupplierSummary &s : purchasing::listSuppliersWithBalance(db())) {
        names << s.nom;
    }
    ASSERT_EQ(names.size(), 5);
    // The two names are equal once case is ignored, so either may come first; lowering the joined
    // text accepts both orders.
    EXPECT_EQ(names.mid(0, 2).join(u'|').toLower(), u"ali|ali"_s) << "ali and Ali together";
    EXPECT_EQ(names.mid(2), (QStringList{u"Amine"_s, u"Benali"_s, u"BRAHIM"_s}));
}

// A plain TEST, as validation looks at the form alone and needs no database.
TEST(SupplierFormValidation, AnswersTheFirstErrorInOrder)
{
    struct Case
    {
        const char *behaviour;
        SupplierFormData form;
        std::optional<const char *> key;
    };
    // The fields of each form are name, telephone and address. A telephone of blanks passes as no
    // telephone at all, whereas a name of blanks fails as no name. The key for a bad telephone is
    // the one the client form uses.
    const Case cases[] = {
        {"a name alone is enough", {u"Sarl Nour"_s, {}, {}}, std::nullopt},
        {"a name of blanks", {u"   "_s, u"0550123456"_s, u"Oran"_s}, "four_err_nom"},
        {"the name comes before the telephone", {{}, u"abc"_s, {}}, "four_err_nom"},
        {"plus, blanks, hyphen and slash", {u"N"_s, u"+213 555-12/34"_s, {}}, std::nullopt},
        {"points", {u"N"_s, u"05.55.12.34.56"_s, {}}, std::nullopt},
        {"a telephone of blanks is none", {u"N"_s, u"   "_s, {}}, std::nullopt},
        {"five characters are too few", {u"N"_s, u"12345"_s, {}}, "cli_err_telephone"},
        {"letters in a telephone", {u"N"_s, u"0550 ab 34 56"_s, {}}, "cli_err_telephone"},
        {"the address is free", {u"N"_s, {}, u"12, rue de l'Église\n31000 Oran"_s}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        const auto key = purchasing::validateSupplierForm(c.form);
        // An empty optional stands for a valid form, so both sides must be empty together.
        EXPECT_EQ(key, c.key ? std::optional(QString::fromUtf8(*c.key)) : std::nullopt);
    }
}

TEST_F(SupplierStore, SavingStoresTrimmedTextsAndAnswersWhatHappened)
{
    // Id 0 asks for a new supplier; any other id asks for a change to that row.
    EXPECT_EQ(purchasing::saveSupplier(db(), 0, {u"  Sarl Nour "_s, u" 0550 12 34 56 "_s, {}}).key,
              u"four_ok_ajoute"_s);
    const qint64 id = scalar(u"SELECT MAX(id) FROM fournisseurs"_s).toLongLong();
    // Relies on the table holding a single row, as there is no WHERE. In SQL, joining with ||
    // gives NULL as soon as one part is NULL, so one NULL column would spoil the whole text.
    EXPECT_EQ(scalar(u"SELECT nom || '|' || telephone || '|' || adresse FROM fournisseurs"_s),
              u"Sarl Nour|0550 12 34 56|"_s)
        << "an empty address is an empty text, not NULL";

    struct Case
    {
        const char *behaviour;
        qint64 id;
        SupplierFormData form;
        bool ok;
        const char *key;
    };
    // Run in order on the one stored row. The first case empties the telephone, because a change
    // writes the whole form and not just the filled fields; the last uses an id that no row has.
    const Case cases[] = {
        {"a change", id, {u"Nour"_s, {}, u" Oran "_s}, true, "four_ok_modifie"},
        {"a refused name writes nothing", id, {u" "_s, {}, u"Alger"_s}, false, "four_err_nom"},
        {"a refused telephone writes nothing",
         0,
         {u"Autre"_s, u"12345"_s, {}},
         false,
         "cli_err_telephone"},
        {"a supplier deleted meanwhile",
         id + 1,
         {u"Fantôme"_s, {}, {}},
         false,
         "four_err_introuvable"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        const core::OperationResult result = purchasing::saveSupplier(db(), c.id, c.form);
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(result.key, QString::fromUtf8(c.key));
    }
    EXPECT_EQ(count("fournisseurs"), 1);
    // Oran, not Alger: the refused change left the address of the accepted one in place.
    EXPECT_EQ(scalar(u"SELECT nom || '|' || telephone || '|' || adresse FROM fournisseurs"_s),
              u"Nour||Oran"_s);
}

TEST_F(SupplierStore, DeletingChecksPurchasesThenTheBalanceInCents)
{
    const qint64 paidUp = addSupplier(u"Payé"_s);
    // Paid in full, so its balance is 0 and only the purchase itself can stand in the way of
    // deleting it.
    buyFrom(shop(), paidUp, 1000, 1000);
    const qint64 owedBack = addSupplier(u"Trop payé"_s);
    paySupplier(shop(), owedBack, 200);
    const qint64 free = addSupplier(u"Libre"_s);
    // Payments that cancel out in decimals (a correction written by hand).
    const qint64 settled = addSupplier(u"Soldé"_s);
    // Added up as doubles, 0.3 - 0.1 - 0.2 leaves about -2.8e-17. A test for exactly zero would
    // refuse this supplier; rounded to cents it is settled.
    for (const double montant : {0.3, -0.1, -0.2}) {
        paySupplier(shop(), settled, montant);
    }
    const qint64 withOrder = addSupplier(u"Commandé"_s);
    // An order is not a purchase: it neither blocks the deletion nor goes away with the supplier.
    execute("INSERT INTO commandes (num, `date`, id_fournisseur) VALUES ('BC000001', "
            "'2024-03-01 10:00:00', :f)",
            {{u"f"_s, withOrder}});
    // One ledger row is planted beforehand, so that the count at the end would show a removal as
    // well as an addition.
    shop().addLedgerRow({.mouvement = u"versement_fournisseur"_s, .montant = -0.3});

    struct Case
    {
        const char *behaviour;
        qint64 id;
        bool ok;
        const char *key;
    };
    // The order matters: the last case deletes "free" again, which the third case has already
    // removed.
    const Case cases[] = {
        {"purchases come first, even fully paid", paidUp, false, "four_err_achats"},
        {"a payment with no purchase left", owedBack, false, "four_err_credit"},
        {"no purchase, no payment", free, true, "four_ok_supprime"},
        {"settled in cents, its payments go with it", settled, true, "four_ok_supprime"},
        {"its pending orders stay", withOrder, true, "four_ok_supprime"},
        {"a supplier already gone", free, false, "four_err_introuvable"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        const core::OperationResult result = purchasing::deleteSupplier(db(), c.id);
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(result.key, QString::fromUtf8(c.key));
    }
    QStringList left;
    for (const SupplierSummary &s : purchasing::listSuppliersWithBalance(db())) {
        left << s.nom;
    }
    EXPECT_EQ(left, (QStringList{u"Payé"_s, u"Trop payé"_s}));
    // Four payments went in: the 200 of the refused supplier and the three of the settled one,
    // which are deleted with it. The 1000 paid on the purchase is kept on the purchase row and
    // does not count here.
    EXPECT_EQ(count("versements_fournisseurs"), 1) << "only the refused supplier's payment";
    EXPECT_EQ(count("commandes"), 1);
    EXPECT_EQ(count("balances"), 1) << "no ledger row is written or removed";
}

// Pins the SQL word for word, so even a harmless rewording fails here. The ORDER BY numbers are
// column positions: date newest first, then the purchase flag, where 0 puts payments before
// purchases of the same second, then the highest id. A payment row carries 0 as its paid part.
TEST(SupplierStatement, TheStatementIsTheOneWrittenForSuppliers)
{
    EXPECT_EQ(accounts::accountStatementSql(purchasing::kSupplierAccount),
              u"SELECT 1 AS achat, a.id, a.`date`, a.num AS libelle, COALESCE((SELECT "
              "SUM(ad3.prix_achat * ad3.quantite) FROM achats_details ad3 WHERE ad3.id_achat = "
              "a.id), 0) AS montant, a.versement FROM achats a WHERE a.id_fournisseur = :id UNION "
              "ALL SELECT 0, vf.id, vf.`date`, COALESCE(vf.note, ''), vf.montant, 0 FROM "
              "versements_fournisseurs vf WHERE vf.id_fournisseur = :id ORDER BY 3 DESC, 1 ASC, 2 "
              "DESC"_s);
}

TEST_F(SupplierStore, TheStatementWalksTheBalanceBackFromTodays)
{
    const qint64 supplier = addSupplier(u"Grossiste"_s);
    const qint64 purchase = buyFrom(shop(), supplier, 1000, 300, u"2024-03-01 10:00:00"_s);
    // Stored at the same second as the purchase: the payment is listed first.
    const qint64 payment = paySupplier(shop(), supplier, 200, u"2024-03-01 10:00:00"_s);

    // The balance is read first and handed in, because the walk starts from it: whatever is passed
    // becomes the balance after the newest line.
    const double balance = purchasing::supplierBalance(db(), supplier);
    EXPECT_DOUBLE_EQ(balance, 500);
    const std::vector<purchasing::SupplierStatementLine> lines =
        purchasing::supplierStatement(db(), supplier, balance);
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[0].id, payment);
    EXPECT_FALSE(lines[0].isVoucher);
    EXPECT_DOUBLE_EQ(lines[0].amount, 200);
    // Undoing the payment gives 500 + 200 = 700 for the line below; undoing the purchase's unpaid
    // part, 1000 - 300, brings that to 0.
    EXPECT_DOUBLE_EQ(lines[0].balanceAfter, 500);
    EXPECT_EQ(lines[1].id, purchase);
    EXPECT_TRUE(lines[1].isVoucher);
    EXPECT_EQ(lines[1].label, u"BA000001"_s);
    EXPECT_DOUBLE_EQ(lines[1].amount, 1000);
    EXPECT_DOUBLE_EQ(lines[1].paid, 300);
    EXPECT_DOUBLE_EQ(lines[1].balanceAfter, 700);
    EXPECT_DOUBLE_EQ(lines[1].balanceAfter - (lines[1].amount - lines[1].paid), 0)
        << "no opening balance for a supplier";
}

TEST_F(SupplierStore, EachPaymentChangeWritesTheCashItTakesOrGivesBack)
{
    const qint64 supplier = addSupplier(u"Sonelgaz"_s);
    const QString kind = u"versement_fournisseur"_s;
    // Without a note the ledger text is the supplier's name alone; the second payment, with one,
    // reads "name : note" after trimming.
    ASSERT_EQ(purchasing::addSupplierPayment(db(), supplier, u"150"_s, {}).key,
              u"vers_ok_ajoute"_s);
    ASSERT_EQ(purchasing::addSupplierPayment(db(), supplier, u"200"_s, u" facture 12 "_s).key,
              u"vers_ok_ajoute"_s);
    // The highest id is the payment of 200 just added; the cases below change this one and leave
    // the 150 alone.
    const qint64 payment = scalar(u"SELECT MAX(id) FROM versements_fournisseurs"_s).toLongLong();
    EXPECT_EQ(scalar(u"SELECT note FROM versements_fournisseurs WHERE id = "_s +
                     QString::number(payment)),
              u"facture 12"_s);
    // The payment is read together with its supplier's name, which is also the start of the ledger
    // texts.
    EXPECT_EQ(purchasing::readSupplierPayment(db(), payment)->text(u"nom"_s), u"Sonelgaz"_s);

    struct Case
    {
        const char *behaviour;
        // Held as a function so that the change happens when the loop reaches it, not while the
        // table is being built.
        std::function<core::OperationResult()> change;
        const char *key;
        std::vector<LedgerRow> added;
    };
    // One payment follows its course: 200 to 250 takes out 50 more; "250,00" is the same amount,
    // so a new note alone writes no cash row; deleting gives back the current 250, not the
    // original 200; deleting again finds nothing and writes nothing.
    const Case cases[] = {
        {"raised from 200 to 250",
         [&] {
             return purchasing::updateSupplierPayment(db(), payment, u"250"_s, u" facture 12 "_s);
         },
         "vers_ok_modifie",
         {{kind, u"Sonelgaz : facture 12 (modification)"_s, -50}}},
        {"only the note changed",
         [&] { return purchasing::updateSupplierPayment(db(), payment, u"250,00"_s, u"f12"_s); },
         "vers_ok_modifie",
         {}},
        {"deleted",
         [&] { return purchasing::deleteSupplierPayment(db(), payment); },
         "vers_ok_supprime",
         {{kind, u"Sonelgaz : f12 (suppression)"_s, 250}}},
        {"a payment already gone",
         [&] { return purchasing::deleteSupplierPayment(db(), payment); },
         "users_err_db",
         {}},
    };
    std::vector<LedgerRow> expected{{kind, u"Sonelgaz"_s, -150},
                                    {kind, u"Sonelgaz : facture 12"_s, -200}};
    EXPECT_EQ(ledger(), expected);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        // The change runs inside this check, so it has to come before the ledger is compared.
        EXPECT_EQ(c.change().key, QString::fromUtf8(c.key));
        expected.insert(expected.end(), c.added.begin(), c.added.end());
        // The whole ledger is compared after each case, so a stray or altered row shows at the
        // case that caused it.
        EXPECT_EQ(ledger(), expected);
    }
    EXPECT_EQ(count("versements_fournisseurs"), 1);
    EXPECT_EQ(count("versements"), 0) << "the clients' payments are untouched";
}

TEST_F(SupplierStore, ARefusedAmountWritesNothing)
{
    const qint64 supplier = addSupplier(u"Sonelgaz"_s);
    const qint64 payment = paySupplier(shop(), supplier, 100);
    // "0,001" reads as a positive number but is less than a cent, and is refused just like zero.
    // Unreadable texts get the same key here; the dialog tells them apart.
    for (const char *amount : {"0", "-5", "", "  ", "abc", "NaN", "Infinity", "1e999", "0,001"}) {
        SCOPED_TRACE(amount);
        const QString text = QString::fromUtf8(amount);
        EXPECT_EQ(purchasing::addSupplierPayment(db(), supplier, text, {}).key,
                  u"vers_err_montant"_s);
        EXPECT_EQ(purchasing::updateSupplierPayment(db(), payment, text, u"x"_s).key,
                  u"vers_err_montant"_s);
    }
    EXPECT_EQ(count("versements_fournisseurs"), 1);
    // The seeded payment has no note, stored as NULL, and COALESCE keeps that from turning the
    // joined text into NULL. Finding 100 and NULL shows that neither the amount nor the note "x"
    // got through.
    EXPECT_EQ(scalar(u"SELECT montant || '|' || COALESCE(note, 'NULL') FROM "
                     "versements_fournisseurs"_s),
              u"100|NULL"_s);
    EXPECT_TRUE(ledger().empty());
}

} // namespace
