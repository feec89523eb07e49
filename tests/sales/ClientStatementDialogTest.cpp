/*
 * Checks the dialog that shows one client's account and takes payments on it, once in each
 * language. The fixture stores a client, a sale and a payment before each test; openDialog() then
 * builds the dialog from the stored client and waits for its rows. Tests act through the named
 * fields and buttons or the row cards' actions, wait for the database again, and read the outcome
 * from the message, the entry and the rows. Helpers such as amount() and rows() read the dialog
 * held in m_dialog, so openDialog() has to come first.
 */
#include "SalesScreenFixture.h"
#include "support/AccountStatementFixture.h"

#include "core/i18n/Language.h"
#include "core/text/Format.h"
#include "core/ui/CardList.h"
#include "core/ui/Palette.h"
#include "sales/ClientStatementDialog.h"
#include "support/AccessCheck.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;
using accounts::AccountLine;
using sales::ClientStatementDialog;

namespace {

class ClientStatementDialogTest : public salestest::SalesScreenTest
{
protected:
    // The dialog in m_dialog has no parent that would delete it, so it is destroyed here.
    void closeWidgets() override { m_dialog.reset(); }

    // Karim: 100 owed before, a sale of 300 of which 50 was paid, then a payment of 120 (230).
    void SetUp() override
    {
        // The base fixture comes first, because the lines below already write through it. Each
        // step gives a different balance: 100 + (300 - 50) = 350 after the sale, 350 - 120 = 230
        // after the payment.
        SalesScreenTest::SetUp();
        m_karim = shop().addClient({.nom = QStringLiteral("Karim"), .soldeInitial = 100});
        sellOnCredit(m_karim, QStringLiteral("BV000001"), QStringLiteral("2024-03-01 10:00:00"),
                     300, 50);
        m_payment = addPayment(m_karim, QStringLiteral("2024-03-02 11:00:00"), 120,
                               QStringLiteral("espèces"));
    }

    // Dereferences the client it finds, so the id has to exist. The wait lets the rows load before
    // a test reads them. A second call destroys the dialog of the first; the returned pointer
    // stays owned by m_dialog.
    ClientStatementDialog *openDialog(qint64 id)
    {
        m_dialog = std::make_unique<ClientStatementDialog>(*sales::getClient(db(), id));
        m_dialog->show();
        testsupport::waitForDatabase();
        return m_dialog.get();
    }

    // The object name is a contract with the dialog: findChild() gives null once the two differ.
    QLineEdit *amount() const
    {
        return m_dialog->findChild<QLineEdit *>(QStringLiteral("amountEdit"));
    }
    QLineEdit *note() const { return m_dialog->findChild<QLineEdit *>(QStringLiteral("noteEdit")); }
    QPushButton *submit() const
    {
        return m_dialog->findChild<QPushButton *>(QStringLiteral("submitPaymentButton"));
    }
    QString balanceShown() const { return salestest::shownBalance(*m_dialog); }
    static QString creditLine(double amount) { return salestest::creditLine(amount); }
    QString message() const
    {
        return m_dialog->findChild<QLabel *>(QStringLiteral("statementMessage"))->text();
    }

    // Each row as "payment|sale amount -> balance after".
    QStringList rows() const { return salestest::statementRows(*m_dialog, u"sale"_s); }

    const AccountLine &line(int index) const { return m_dialog->lines().at(index); }

    void typeAndSubmit(const QString &amountText, const QString &noteText = QString())
    {
        salestest::typeAndSubmit(*m_dialog, amountText, noteText);
    }

    std::unique_ptr<ClientStatementDialog> m_dialog;
    qint64 m_karim = 0;
    qint64 m_payment = 0;
};

TEST_P(ClientStatementDialogTest, AScannedCodeIsNoPayment)
{
    // Counts the stored payments rather than the rows on screen, so a payment written but not
    // shown is noticed too. SetUp() has already stored one, so the count starts at 1, not 0.
    salestest::expectScanPaysNothing(*openDialog(m_karim), [this] {
        return db().queryScalar(u"SELECT COUNT(*) FROM versements"_s).value_or(QString()).toInt();
    });
}

// Rows run from newest to oldest, each balance worked back from the one above: 230 after the
// payment, 230 + 120 = 350 after the sale. The initial 100 gets no row.
TEST_P(ClientStatementDialogTest, ShowsTheBalanceAndEachRowWithTheBalanceAfterIt)
{
    ClientStatementDialog *dialog = openDialog(m_karim);
    EXPECT_FALSE(dialog->isLoading());
    EXPECT_EQ(dialog->windowTitle(), QString(core::tr("cli_historique") + u" - Karim"_s));
    EXPECT_EQ(balanceShown(), creditLine(230));
    EXPECT_EQ(rows(), (QStringList{u"payment 120 -> 230"_s, u"sale 300 -> 350"_s}));

    const core::RecordCard payment = dialog->lineCard(0);
    EXPECT_EQ(lineText(payment.title), QString(core::tr("vente_versement") + u"  \u2022  "_s +
                                               core::formatMoneyDisplay(120)));
    // U+2066 and U+2069 isolate the date as left-to-right text, and U+2068 lets the note take its
    // direction from its own first strong character, so neither is reordered within a
    // right-to-left line.
    EXPECT_EQ(lineText(payment.subtitle),
              QString::fromUtf8("\u206602/03/2024 11:00\u2069  \u2022  \u2068espèces\u2069"));
    // Other tests rely on the order of these two: action 0 edits the payment, action 1 deletes it.
    EXPECT_EQ(payment.actions.size(), 2);
    EXPECT_EQ(payment.leading[0].colour, core::palette::kSuccess);
    const core::RecordCard sale = dialog->lineCard(1);
    EXPECT_EQ(lineText(sale.title),
              QString(u"BV000001  \u2022  "_s + core::formatMoneyDisplay(300)));
    EXPECT_EQ(lineText(sale.subtitle),
              QString(u"\u206601/03/2024 10:00\u2069  \u2022  "_s + core::tr("vente_versement") +
                      testsupport::colon() + core::formatMoneyDisplay(50)));
    EXPECT_EQ(lineText(sale.trailing), core::formatMoneyDisplay(350));
    EXPECT_EQ(sale.trailing[0].colour, core::palette::kDanger);
    EXPECT_TRUE(sale.actions.isEmpty());
    EXPECT_EQ(sale.blankActions, 2) << "its balance stands under the payments' balances";
}

TEST_P(ClientStatementDialogTest, AClickOutsideClosesIt)
{
    // Declared before the dialog and so destroyed after it. The other way round, the window would
    // delete its child and the unique_ptr would delete it again.
    QWidget window;
    window.resize(1000, 700);
    window.show();
    const auto dialog =
        std::make_unique<ClientStatementDialog>(*sales::getClient(db(), m_karim), &window);
    dialog->show();
    testsupport::waitForDatabase();
    // Without this check the test would also pass for a dialog that never appeared.
    ASSERT_TRUE(dialog->isVisible());
    // Through the window system, as a real click on the page under it.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
    testsupport::settle();
    EXPECT_FALSE(dialog->isVisible());
}

// A cashier taking a payment types its amount at once: the dialog opens in the amount field, and
// Tab goes on to the note and the button before the history.
TEST_P(ClientStatementDialogTest, OpensInTheAmountFieldWhichComesFirstInTheTabOrder)
{
    ClientStatementDialog *dialog = openDialog(m_karim);
    testsupport::settle();
    EXPECT_EQ(QApplication::focusWidget(), amount())
        << testsupport::describeControl(QApplication::focusWidget()).toStdString();
    // The walk starts at the amount field, so stops[0] is that field and the next two are what Tab
    // reaches.
    const QList<QWidget *> stops = testsupport::tabWalk(amount(), dialog);
    ASSERT_GE(stops.size(), 3);
    EXPECT_EQ(stops[1], note());
    EXPECT_EQ(stops[2], submit());
}

// A negative balance is money the shop owes the client. The list stays the current page of the
// stack even with 0 rows.
TEST_P(ClientStatementDialogTest, AClientWithoutRowsShowsItsInitialBalanceAndTheEmptyText)
{
    const qint64 nadia = shop().addClient({.nom = QStringLiteral("Nadia"), .soldeInitial = -40});
    ClientStatementDialog *dialog = openDialog(nadia);
    EXPECT_EQ(dialog->rows()->itemCount(), 0);
    EXPECT_EQ(balanceShown(), creditLine(-40));
    EXPECT_EQ(dialog->findChild<QStackedWidget *>()->currentWidget(), dialog->rows());
}

TEST_P(ClientStatementDialogTest, RefusedAmountsLoseNothingAndAPaymentLowersTheBalance)
{
    ClientStatementDialog *dialog = openDialog(m_karim);
    // Text that cannot be read as a number gets one key; a number that is not above zero gets the
    // other, and so does an empty entry.
    const struct
    {
        const char *typed;
        const char *key;
    } refusals[] = {{"douze", "saisie_err_nombre"},
                    {"0", "vers_err_montant"},
                    {"-5", "vers_err_montant"},
                    {"", "vers_err_montant"}};
    for (const auto &[refused, key] : refusals) {
        typeAndSubmit(QString::fromUtf8(refused), QStringLiteral("note"));
        EXPECT_EQ(dialog->messageKey(), QLatin1String(key)) << refused;
        EXPECT_FALSE(dialog->messageOk());
        EXPECT_EQ(amount()->text(), QString::fromUtf8(refused)) << "the entry is kept";
        EXPECT_EQ(note()->text(), QStringLiteral("note"));
    }
    EXPECT_EQ(message(), core::tr("vers_err_montant"));
    EXPECT_EQ(rows().size(), 2);

    // A sale dated after now stays above the new payment.
    sellOnCredit(m_karim, QStringLiteral("BV000002"), QStringLiteral("2025-03-08 08:00:00"), 70,
                 70);
    // The space groups thousands and the comma marks decimals: 230 - 1000.5 = -770.5. The sale of
    // 70 was paid in full and leaves the balance alone, so both top rows show the same figure. It
    // was written behind the open dialog and appears once the payment is stored.
    typeAndSubmit(QStringLiteral("1 000,5"), QStringLiteral("avance"));
    EXPECT_EQ(dialog->messageKey(), QStringLiteral("vers_ok_ajoute"));
    EXPECT_TRUE(dialog->messageOk());
    EXPECT_TRUE(amount()->text().isEmpty());
    EXPECT_TRUE(note()->text().isEmpty());
    EXPECT_EQ(rows(), (QStringList{u"sale 70 -> -770.5"_s, u"payment 1000.5 -> -770.5"_s,
                                   u"payment 120 -> 230"_s, u"sale 300 -> 350"_s}));
    EXPECT_EQ(balanceShown(), creditLine(-770.5));
}

// The balance box changes far from the focus, which stays in the amount field: a screen reader
// hears a stored payment's message with the new balance, and a refusal's message alone.
TEST_P(ClientStatementDialogTest, APaymentIsSaidWithTheNewBalance)
{
    ClientStatementDialog *dialog = openDialog(m_karim);
    // Gives an empty string when the status is missing or hidden, so a silent dialog fails the
    // comparison instead of crashing the test.
    const auto said = [dialog] {
        auto *status = dialog->findChild<QWidget *>(QStringLiteral("spokenStatus"));
        return status && status->isVisible()
                   ? QAccessible::queryAccessibleInterface(status)->text(QAccessible::Name)
                   : QString();
    };
    typeAndSubmit(QStringLiteral("douze"));
    EXPECT_EQ(said(), core::tr("saisie_err_nombre"));
    typeAndSubmit(QStringLiteral("30"));
    // The balance on screen may carry invisible direction marks that the spoken text leaves out,
    // so they are removed before comparing. The new balance is 230 - 30 = 200.
    static const QRegularExpression marks(QStringLiteral("[\u200E\u200F\u2066-\u2069]"));
    EXPECT_EQ(said(), core::tr("vers_ok_ajoute") + u' ' + QString(creditLine(200)).remove(marks));
}

TEST_P(ClientStatementDialogTest, EditingAPaymentKeepsItsPlaceAndCanBeCancelled)
{
    ClientStatementDialog *dialog = openDialog(m_karim);
    auto *cancel = dialog->findChild<QToolButton *>(QStringLiteral("cancelEditButton"));
    dialog->lineCard(0).actions[0].onTap();
    EXPECT_EQ(amount()->text(), QStringLiteral("120")) << "a whole amount without decimals";
    EXPECT_EQ(note()->text(), QString::fromUtf8("espèces"));
    EXPECT_EQ(submit()->text(), core::tr("modifier"));
    EXPECT_FALSE(cancel->isHidden());
    EXPECT_TRUE(dialog->lineCard(0).selected);

    // Cancelling has to undo each sign of editing: the remembered payment, the entry, the submit
    // button's text and the cancel button itself.
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_FALSE(dialog->editedPayment().has_value());
    EXPECT_TRUE(amount()->text().isEmpty());
    EXPECT_EQ(submit()->text(), core::tr("vers_ajouter"));
    EXPECT_TRUE(cancel->isHidden());

    dialog->lineCard(0).actions[0].onTap();
    amount()->setText(QStringLiteral("70"));
    // Clicked directly, because the disabled button can be seen only between the click and the end
    // of the save.
    QTest::mouseClick(submit(), Qt::LeftButton);
    EXPECT_FALSE(submit()->isEnabled()) << "saving";
    testsupport::waitForDatabase();
    EXPECT_EQ(dialog->messageKey(), QStringLiteral("vers_ok_modifie"));
    EXPECT_FALSE(dialog->editedPayment().has_value());
    // 230 + 120 - 70 = 280. The same id and date below show that the stored payment was changed in
    // place, not deleted and added again.
    EXPECT_EQ(rows(), (QStringList{u"payment 70 -> 280"_s, u"sale 300 -> 350"_s}));
    EXPECT_EQ(line(0).id, m_payment);
    EXPECT_EQ(line(0).date, QStringLiteral("2024-03-02 11:00:00")) << "the payment keeps its date";
}

TEST_P(ClientStatementDialogTest, DeletingTheEditedPaymentClearsTheEntryButNotAnother)
{
    // The later date puts this payment in row 0 and m_payment in row 1, until the first deletion
    // moves m_payment up to row 0.
    const qint64 second = addPayment(m_karim, QStringLiteral("2024-04-01 09:00:00"), 30);
    ClientStatementDialog *dialog = openDialog(m_karim);
    ASSERT_EQ(line(0).id, second);

    // Another payment goes: the one being edited stays in the entry.
    dialog->lineCard(1).actions[0].onTap(); // edits m_payment
    amount()->setText(QStringLiteral("125"));
    dialog->lineCard(0).actions[1].onTap(); // deletes the second, no question asked
    testsupport::waitForDatabase();
    EXPECT_EQ(dialog->messageKey(), QStringLiteral("vers_ok_supprime"));
    ASSERT_TRUE(dialog->editedPayment().has_value());
    EXPECT_EQ(dialog->editedPayment()->id, m_payment);
    EXPECT_EQ(amount()->text(), QStringLiteral("125"));

    // The edited payment goes: the entry returns to adding, empty.
    dialog->lineCard(0).actions[1].onTap();
    testsupport::waitForDatabase();
    EXPECT_FALSE(dialog->editedPayment().has_value());
    EXPECT_TRUE(amount()->text().isEmpty());
    EXPECT_TRUE(note()->text().isEmpty());
    EXPECT_EQ(submit()->text(), core::tr("vers_ajouter"));
    EXPECT_EQ(rows(), (QStringList{u"sale 300 -> 350"_s}));

    // A payment already gone elsewhere: the database's refusal in red, nothing lost.
    typeAndSubmit(QStringLiteral("10"));
    // No stored payment has this id, so the update finds nothing to change. The payment of 10 has
    // just left a success message, which the refusal must replace.
    AccountLine gone;
    gone.id = 999;
    gone.amount = 5;
    dialog->startEditPayment(gone);
    typeAndSubmit(QStringLiteral("6"));
    EXPECT_EQ(dialog->messageKey(), QStringLiteral("users_err_db"));
    EXPECT_FALSE(dialog->messageOk());
    EXPECT_EQ(amount()->text(), QStringLiteral("6"));
    // Editing goes on after the refusal; if it ended here, submitting again would add a new
    // payment of 6.
    EXPECT_TRUE(dialog->editedPayment().has_value());
}

// The TEST_P bodies run only through this line. As the language varies, expected texts come from
// core::tr() instead of being written out.
INSTANTIATE_TEST_SUITE_P(BothLanguages, ClientStatementDialogTest, testsupport::bothLanguages(),
                         testsupport::languageName);

} // namespace
