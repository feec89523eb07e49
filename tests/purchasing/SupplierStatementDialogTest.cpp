/*
 * Drives the supplier statement dialog over a seeded shop database, once per language. The fixture
 * gives one supplier a purchase and a later payment; a test then opens the dialog through
 * openDialog, which waits for the database before anything is read. Checks go through what the
 * dialog shows (balance line, rows, cards, message keys) and, for payments, through the ledger
 * entries that result. The dialog belongs to the fixture, so the pointers the tests hold are
 * borrowed.
 */
#include "SupplierRows.h"
#include "support/AccountStatementFixture.h"

#include "core/i18n/Language.h"
#include "core/text/Format.h"
#include "core/ui/CardList.h"
#include "core/ui/Palette.h"
#include "purchasing/SupplierStatementDialog.h"
#include "support/Fixtures.h"
#include "support/LedgerEntries.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using accounts::AccountLine;
using purchasing::SupplierStatementDialog;
using purchasing::SupplierSummary;
using testsupport::LedgerEntry;

namespace {

class SupplierStatementDialogTest : public testsupport::ShopScreenTest
{
protected:
    void closeWidgets() override { m_dialog.reset(); }

    // Grossiste: a purchase of 1000 of which 300 was paid, then a payment of 200 (500 owed).
    void SetUp() override
    {
        // Comes first: the lines below already write through shop().
        ShopScreenTest::SetUp();
        m_grossiste = shop().addSupplier({.nom = u"Grossiste"_s});
        purchasingtest::buyFrom(shop(), m_grossiste, 1000, 300);
        // The date is a day after the purchase's (01/03/2024 10:00), which puts the payment at row
        // 0 of the newest-first statement. Its id is kept so that a test can find this very
        // payment again once newer ones sit above it.
        m_payment = purchasingtest::paySupplier(shop(), m_grossiste, 200, u"2024-03-02 11:00:00"_s,
                                                u"chèque 12"_s);
    }

    // Replaces any dialog opened before and answers a borrowed pointer, valid until the next call
    // or closeWidgets. The wait follows show() so that the statement has been read when the caller
    // looks at it.
    SupplierStatementDialog *openDialog(const SupplierSummary &supplier)
    {
        m_dialog = std::make_unique<SupplierStatementDialog>(supplier);
        m_dialog->show();
        testsupport::waitForDatabase();
        return m_dialog.get();
    }

    // The supplier as the suppliers screen hands it over, its balance as it knew it.
    static SupplierSummary summary(qint64 id, const QString &nom, double balance)
    {
        return {.id = id, .nom = nom, .balance = balance};
    }

    QString balanceShown() const { return salestest::shownBalance(*m_dialog); }
    // One text per row, newest first, as kind, amount and the balance after it: "purchase 1000 ->
    // 700". The argument is the word used for voucher rows.
    QStringList rows() const { return salestest::statementRows(*m_dialog, u"purchase"_s); }
    void typeAndSubmit(const QString &amount, const QString &note)
    {
        salestest::typeAndSubmit(*m_dialog, amount, note);
    }

    std::unique_ptr<SupplierStatementDialog> m_dialog;
    qint64 m_grossiste = 0;
    qint64 m_payment = 0;
};

TEST_P(SupplierStatementDialogTest, AScannedCodeIsNoPayment)
{
    // The count is handed over as a callable, so it is taken afresh at each call; a query without
    // a value counts as 0.
    salestest::expectScanPaysNothing(
        *openDialog(summary(m_grossiste, u"Grossiste"_s, 500)), [this] {
            return db()
                .queryScalar(u"SELECT COUNT(*) FROM versements_fournisseurs"_s)
                .value_or(QString())
                .toInt();
        });
}

TEST_P(SupplierStatementDialogTest, ShowsPurchasesInAndPaymentsOutWithTheBalanceAfterEach)
{
    // The screen's figure is stale: the dialog reads the balance again.
    SupplierStatementDialog *dialog = openDialog(summary(m_grossiste, u"Grossiste"_s, 9999));
    EXPECT_EQ(dialog->windowTitle(), QString(core::tr("cli_historique") + u" - Grossiste"_s));
    EXPECT_EQ(balanceShown(), salestest::creditLine(500, "four_solde_du"));
    // The balances are walked back from today's: 500 after the payment, so 500 + 200 = 700 before
    // it, which is what the purchase left (1000 - 300).
    EXPECT_EQ(rows(), (QStringList{u"payment 200 -> 500"_s, u"purchase 1000 -> 700"_s}));

    const core::RecordCard payment = dialog->lineCard(0);
    EXPECT_EQ(payment.leading[0].text, u"north_east"_s);
    EXPECT_EQ(payment.leading[0].colour, core::palette::kDanger);
    EXPECT_EQ(lineText(payment.title), QString(core::tr("vente_versement") + u"  \u2022  "_s +
                                               core::formatMoneyDisplay(200)));
    // U+2066 and U+2068 open a left-to-right and a first-strong isolate, U+2069 closes either.
    // They keep the date and the free note from reordering each other in right-to-left text.
    EXPECT_EQ(lineText(payment.subtitle),
              u"\u206602/03/2024 11:00\u2069  \u2022  \u2068chèque 12\u2069"_s);
    EXPECT_EQ(payment.actions.size(), 2);
    const core::RecordCard purchase = dialog->lineCard(1);
    EXPECT_EQ(purchase.leading[0].text, u"inbox"_s);
    EXPECT_EQ(purchase.leading[0].colour, core::palette::kPrimary);
    EXPECT_EQ(lineText(purchase.title),
              QString(u"BA000001  \u2022  "_s + core::formatMoneyDisplay(1000)));
    EXPECT_EQ(lineText(purchase.subtitle),
              QString(u"\u206601/03/2024 10:00\u2069  \u2022  "_s + core::tr("vente_versement") +
                      testsupport::colon() + core::formatMoneyDisplay(300)));
    // The trailing figure is the balance after the row, not the amount of the purchase.
    EXPECT_EQ(lineText(purchase.trailing), core::formatMoneyDisplay(700));
    EXPECT_EQ(purchase.trailing[0].colour, core::palette::kDanger) << "the shop owes it";
    EXPECT_TRUE(purchase.actions.isEmpty());
}

TEST_P(SupplierStatementDialogTest, ASupplierWithoutRowsIsSettledAndSaysSo)
{
    const qint64 nour = shop().addSupplier({.nom = u"Nour"_s});
    SupplierStatementDialog *dialog = openDialog(summary(nour, u"Nour"_s, 0));
    EXPECT_EQ(dialog->rows()->itemCount(), 0);
    EXPECT_STREQ(dialog->party().emptyKey, "four_historique_vide");
    EXPECT_EQ(balanceShown(), salestest::creditLine(0, "four_solde_du"));
    // Read from the label's palette, as WindowText is the role a QLabel paints its text with.
    const auto colour =
        dialog->findChild<QLabel *>(u"balanceText"_s)->palette().color(QPalette::WindowText);
    EXPECT_EQ(colour, core::palette::kSuccess);
}

TEST_P(SupplierStatementDialogTest, APaymentTakesCashOutAndLowersWhatTheShopOwes)
{
    SupplierStatementDialog *dialog = openDialog(summary(m_grossiste, u"Grossiste"_s, 500));
    // Two kinds of refusal: 0 and -5 are numbers but no amount to pay, while NaN, Infinity and
    // 1e999 (beyond the range of a double) do not count as numbers. The store itself answers
    // vers_err_montant for all five.
    const struct
    {
        const char *typed;
        QString key;
    } refusals[] = {{"0", u"vers_err_montant"_s},
                    {"-5", u"vers_err_montant"_s},
                    {"NaN", u"saisie_err_nombre"_s},
                    {"Infinity", u"saisie_err_nombre"_s},
                    {"1e999", u"saisie_err_nombre"_s}};
    for (const auto &[typed, key] : refusals) {
        typeAndSubmit(QString::fromUtf8(typed), u"note"_s);
        EXPECT_EQ(dialog->messageKey(), key) << typed;
    }
    // Empty also because the fixture's own purchase and payment are written without ledger rows.
    EXPECT_TRUE(testsupport::ledgerEntries(db()).empty());

    // 500 - 150 leaves 350. The blanks around the note are typed on purpose: the ledger text below
    // has them trimmed.
    typeAndSubmit(u"150"_s, u" facture 7 "_s);
    EXPECT_EQ(dialog->messageKey(), u"vers_ok_ajoute"_s);
    EXPECT_EQ(balanceShown(), salestest::creditLine(350, "four_solde_du"));
    EXPECT_EQ(rows().first(), u"payment 150 -> 350"_s);

    // Raising the older payment from 200 to 250 takes 50 more out of the till.
    const auto older = std::find_if(dialog->lines().begin(), dialog->lines().end(),
                                    [this](const AccountLine &l) { return l.id == m_payment; });
    // Stops the test before the end iterator would be dereferenced in the next line.
    ASSERT_NE(older, dialog->lines().end());
    dialog->startEditPayment(*older);
    typeAndSubmit(u"250"_s, u"chèque 12"_s);
    EXPECT_EQ(dialog->messageKey(), u"vers_ok_modifie"_s);
    EXPECT_EQ(balanceShown(), salestest::creditLine(300, "four_solde_du"));

    const QString kind = u"versement_fournisseur"_s;
    // Cash going out is negative. The edit adds a row for the difference only, 200 - 250 = -50,
    // and leaves the earlier rows as they were.
    EXPECT_EQ(testsupport::ledgerEntries(db()),
              (std::vector<LedgerEntry>{
                  {kind, u"Grossiste : facture 7"_s, -150},
                  {kind, u"Grossiste : chèque 12 (modification)"_s, -50},
              }));
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, SupplierStatementDialogTest, testsupport::bothLanguages(),
                         testsupport::languageName);

} // namespace
