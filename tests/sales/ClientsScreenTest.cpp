/*
 * Fills a test database with a few clients, opens the clients screen on it and compares the cards,
 * the total, the filters and the deletions with what the rows call for. Rows go in before
 * openScreen(), because the screen reads them as it loads and sees later changes only after
 * reload(). Loading and deleting finish on their own time, so waitForDatabase() comes between such
 * an action and the checks. Cards are reached by position, and rowOf() works that position out
 * from the names shown at that moment.
 */
#include "SalesScreenFixture.h"

#include "core/i18n/Language.h"
#include "core/text/Format.h"
#include "core/ui/BalanceColour.h"
#include "core/ui/CardList.h"
#include "core/ui/Palette.h"
#include "sales/ClientsScreen.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

#include <memory>

using namespace Qt::StringLiterals;
using sales::Client;
using sales::ClientsScreen;

namespace {

class ClientsScreenTest
    : public testsupport::ListScreenTest<ClientsScreen, salestest::SalesScreenTest>
{
protected:
    // The names come in the order of the filtered list, so a position in this list is also the one
    // clientCard() takes.
    QStringList shownNames() const
    {
        QStringList names;
        for (const Client &client : m_screen->shownClients()) {
            names << client.nom;
        }
        return names;
    }

    // Gives -1 when the name is not shown, because it is filtered out or deleted, so call it only
    // for a client known to be in the list.
    int rowOf(const char *name) const
    {
        return static_cast<int>(shownNames().indexOf(QString::fromUtf8(name)));
    }

    // The lookup goes by object name, so the name set in the screen and the one here have to stay
    // the same.
    QPushButton *chip() const
    {
        return m_screen->findChild<QPushButton *>(QStringLiteral("creditChip"));
    }

    // Three clients: one who owes, one settled by decimal payments, one owed by the shop.
    void addThreeClients()
    {
        // The level 3 given here is what Karim's card shows later as "Grossiste (3)" and by its
        // accent colour.
        const qint64 gros =
            db().executeSql(QStringLiteral("INSERT INTO rangs (nom, niveau_prix) VALUES "
                                           "('Grossiste', 3)"))
                .lastInsertId;
        m_karim = shop().addClient({.nom = QStringLiteral("Karim"),
                                    .telephone = QStringLiteral("0555 12 34 56"),
                                    .adresse = QStringLiteral("Oran"),
                                    .rang = gros,
                                    .soldeInitial = 1500.5});
        // 0.1 + 0.2 owed, 0.3 paid: 5.55e-17 is left in binary, which is settled.
        m_salim = shop().addClient({.nom = QStringLiteral("Salim"), .soldeInitial = 0.1 + 0.2});
        addPayment(m_salim, QStringLiteral("2024-03-01 10:00:00"), 0.3);
        // A negative opening balance is a debt of the shop. The sale of 200 in the deletion test
        // brings this -200 to exactly 0.
        m_yacine = shop().addClient({.nom = QStringLiteral("Yacine"),
                                     .adresse = QStringLiteral("Tlemcen"),
                                     .soldeInitial = -200});
    }

    // These ids are 0 until addThreeClients() has run.
    qint64 m_karim = 0;
    qint64 m_salim = 0;
    qint64 m_yacine = 0;
};

TEST_P(ClientsScreenTest, ShowsEachClientWithItsRankAndCreditAndTheTotalOwed)
{
    addThreeClients();
    ClientsScreen *screen = openScreen();
    EXPECT_TRUE(m_openedLoading) << "the loading indicator shows while the list loads";
    // Page 2 of the stack is the list, which is also shown when it has no rows; page 1 is the load
    // error.
    EXPECT_EQ(currentPage(), 2);
    EXPECT_EQ(screen->title(), core::tr("menu_clients"));
    EXPECT_EQ(shownNames(), (QStringList{u"Karim"_s, u"Salim"_s, u"Yacine"_s}));
    // Only what clients owe counts: the shop's debt to Yacine does not lower it.
    EXPECT_EQ(screen->totalText(), core::formatMoneyDisplay(1500.5));

    const core::RecordCard karim = screen->clientCard(rowOf("Karim"));
    EXPECT_EQ(lineText(karim.leading), QStringLiteral("K"));
    EXPECT_EQ(karim.leading[0].colour, core::palette::kAccent) << "level 3";
    // U+2068 and U+2069 isolate each part, so a Latin name does not upset the order of an Arabic
    // line. The telephone below opens with U+2066 instead, which forces left to right, as digits
    // have no strong direction of their own.
    EXPECT_EQ(lineText(karim.title), QStringLiteral("\u2068Karim\u2069 \u2068Grossiste (3)\u2069"));
    EXPECT_EQ(lineText(karim.subtitle),
              QStringLiteral("\u20660555 12 34 56\u2069  \u2022  \u2068Oran\u2069"));
    EXPECT_EQ(lineText(karim.trailing), core::formatMoneyDisplay(1500.5));
    EXPECT_EQ(karim.trailing[0].colour, core::palette::kDanger);
    EXPECT_EQ(karim.trailing[0].toolTip, core::tr("cli_credit"));
    // Stops the test when the count differs, since the next lines index into the list. The
    // deletion test relies on the same order and taps index 2.
    ASSERT_EQ(karim.actions.size(), 3);
    EXPECT_EQ(karim.actions[0].label, core::tr("cli_historique"));
    EXPECT_EQ(karim.actions[1].label, core::tr("modifier"));
    EXPECT_EQ(karim.actions[2].label, core::tr("supprimer"));

    // A balance settled in cents is zero: no "-0,00 DA", and the colour of zero.
    const core::RecordCard salim = screen->clientCard(rowOf("Salim"));
    EXPECT_EQ(lineText(salim.trailing), core::formatMoneyDisplay(0));
    EXPECT_EQ(salim.trailing[0].colour, core::palette::kSuccess);
    // Without a rank the title falls back to the translated text of level 1, which stands outside
    // the isolates put around stored names.
    EXPECT_EQ(lineText(salim.title), QString(u"\u2068Salim\u2069 "_s + core::tr("rang_niveau_1")));
    EXPECT_TRUE(salim.subtitle.isEmpty()) << "neither telephone nor address";

    const core::RecordCard yacine = screen->clientCard(rowOf("Yacine"));
    // A balance below zero has a colour of its own, distinct from the one for a debt and the one
    // for zero.
    EXPECT_EQ(yacine.trailing[0].colour, core::palette::kPrimary);
    EXPECT_EQ(yacine.leading[0].colour, core::palette::kSuccess) << "no rank: level 1";
}

TEST_P(ClientsScreenTest, SearchAndChipFilterTheRowsButNeverTheTotal)
{
    addThreeClients();
    ClientsScreen *screen = openScreen();
    // Taken before any filter is set, as the reference for each case: 1500.5, from Karim alone.
    const QString total = screen->totalText();

    // One state of both filters and the names it must leave. A row has to pass both: "yacine" with
    // the chip on gives nothing, because his name matches but his balance is -200.
    struct Case
    {
        const char *query;
        bool withCredit;
        QStringList shown;
    };
    const Case cases[] = {
        {"12 34", false, QStringList{u"Karim"_s}},        // inside the telephone
        {"  GROSSISTE ", false, QStringList{u"Karim"_s}}, // the rank name, trimmed and in any case
        {"tlemcen", false, QStringList{u"Yacine"_s}},     // the address
        {"salim  ", false, QStringList{u"Salim"_s}},      // no telephone: still found by name
        {"", true, QStringList{u"Karim"_s}},              // settled and owed clients are left out
        {"yacine", true, QStringList{}},
        {"", false, QStringList{u"Karim"_s, u"Salim"_s, u"Yacine"_s}},
    };
    for (const Case &c : cases) {
        // Chip and query are both set for each case, so nothing carries over from the case before.
        chip()->setChecked(c.withCredit);
        search(QString::fromUtf8(c.query));
        EXPECT_EQ(shownNames(), c.shown) << c.query << " credit only: " << c.withCredit;
        // shownNames() reads the screen's clients, so the list widget's own count is compared as
        // well.
        EXPECT_EQ(screen->list()->itemCount(), c.shown.size());
        EXPECT_EQ(screen->totalText(), total);
    }
    EXPECT_EQ(chip()->text(), core::tr("cli_avec_credit"));
}

TEST_P(ClientsScreenTest, AnEmptyShopShowsTheEmptyTextAndAFailedLoadItsReason)
{
    ClientsScreen *screen = openScreen();
    EXPECT_EQ(currentPage(), 2);
    EXPECT_EQ(screen->list()->itemCount(), 0);
    EXPECT_EQ(screen->totalText(), core::formatMoneyDisplay(0));

    // With the table renamed, the next read of the clients fails, which is what reload() then runs
    // into.
    db().executeSql(QStringLiteral("ALTER TABLE clients RENAME TO clients_cache"));
    screen->reload();
    testsupport::waitForDatabase();
    ASSERT_EQ(currentPage(), 1);
    const QString shown = screen->findChild<QLabel *>(QStringLiteral("loadErrorText"))->text();
    // Only the translated opening is compared; the detail that follows it is left free.
    EXPECT_TRUE(shown.startsWith(core::tr("erreur_db"))) << shown.toStdString();
    EXPECT_FALSE(screen->findChild<QLabel *>(QStringLiteral("totalCreditText"))->isVisible())
        << "the credit of clients that could not be read is no 0";
}

TEST_P(ClientsScreenTest, DeletingGivesEachGuardItsMessageAndRemovesOnlyAFreeClient)
{
    addThreeClients();
    // -200 + 200 sold - 0 paid = 0, so the credit guard lets Yacine through and the sales guard is
    // the one to answer.
    sellOnCredit(m_yacine, QStringLiteral("BV000001"), QStringLiteral("2024-03-01 10:00:00"), 200,
                 0); // now Yacine's balance is 0, but he has a sale
    const qint64 ghost = shop().addClient({.nom = QStringLiteral("Zora")});
    ClientsScreen *screen = openScreen();
    // Zora's row goes after the screen has loaded, so her card can still be tapped although the
    // database no longer knows her.
    db().executeSql(QStringLiteral("DELETE FROM clients WHERE id = :id"),
                    {{QStringLiteral("id"), ghost}});

    // The cases run in order on one screen, and each list of names is the state after its tap.
    // Salim comes last because he is the one whose card disappears.
    struct Case
    {
        const char *name;
        const char *key;
        bool ok;
        QStringList left;
    };
    const Case cases[] = {
        {"Karim", "cli_err_credit", false,
         QStringList{u"Karim"_s, u"Salim"_s, u"Yacine"_s, u"Zora"_s}},
        {"Yacine", "cli_err_ventes", false,
         QStringList{u"Karim"_s, u"Salim"_s, u"Yacine"_s, u"Zora"_s}},
        {"Zora", "cli_err_introuvable", false,
         QStringList{u"Karim"_s, u"Salim"_s, u"Yacine"_s, u"Zora"_s}},
        // Settled by decimal payments, without sales: deleted with its payments.
        {"Salim", "cli_ok_supprime", true, QStringList{u"Karim"_s, u"Yacine"_s, u"Zora"_s}},
    };
    for (const Case &c : cases) {
        // The answer has to be in place before the tap, which asks for confirmation.
        core::confirmationSeam().setNext(true);
        screen->clientCard(rowOf(c.name)).actions[2].onTap();
        testsupport::waitForDatabase();
        ASSERT_NE(core::MessageBar::current(), nullptr) << c.name;
        EXPECT_EQ(shownMessage(), core::tr(c.key)) << c.name;
        EXPECT_EQ(core::MessageBar::current()->isOk(), c.ok) << c.name;
        EXPECT_EQ(shownNames(), c.left) << "no reload: the gone Zora stays until one";
    }
    // With Salim gone, Yacine moves from position 2 to 1. Search keys still lined up with the old
    // rows would find the wrong client here.
    search(u"tlemcen"_s);
    EXPECT_EQ(shownNames(), QStringList{u"Yacine"_s}) << "the search keys followed the deletion";
    search(QString());
    // Salim's 0.3 was the one payment stored, so a count of 0 shows that it went with him.
    EXPECT_EQ(db().queryScalar(QStringLiteral("SELECT COUNT(*) FROM versements")),
              QStringLiteral("0"));

    core::confirmationSeam().setNext(false);
    screen->clientCard(rowOf("Karim")).actions[2].onTap();
    testsupport::waitForDatabase();
    EXPECT_EQ(shownNames().size(), 3) << "no is no";
}

// core::tr() in the expectations follows the language of the run, so the same checks serve for
// each.
INSTANTIATE_TEST_SUITE_P(BothLanguages, ClientsScreenTest, testsupport::bothLanguages(),
                         testsupport::languageName);

} // namespace
