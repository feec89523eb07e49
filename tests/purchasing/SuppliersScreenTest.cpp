/*
 * Exercises the suppliers screen in both languages: its cards, its search, its empty and failed
 * states, deletion and the supplier form. A test seeds the shop, opens the screen, finds a card by
 * name through rowOf and taps the card's actions, waiting for the database where the action uses
 * it. Confirmations and the form dialog are answered by callbacks set up before the tap that
 * triggers them. Rows shift as the list changes, so they are looked up again each time.
 */
#include "SupplierRows.h"

#include "core/i18n/Language.h"
#include "core/text/Format.h"
#include "core/ui/CardList.h"
#include "core/ui/Palette.h"
#include "purchasing/SupplierFormDialog.h"
#include "purchasing/SuppliersScreen.h"
#include "support/Fixtures.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using purchasing::SupplierFormDialog;
using purchasing::SuppliersScreen;
using purchasing::SupplierSummary;
using purchasingtest::buyFrom;
using purchasingtest::paySupplier;

namespace {

class SuppliersScreenTest : public testsupport::ListScreenTest<SuppliersScreen>
{
protected:
    QStringList shownNames() const
    {
        QStringList names;
        for (const SupplierSummary &supplier : m_screen->shownSuppliers()) {
            names << supplier.nom;
        }
        return names;
    }

    // The position among the shown suppliers, which is also the index supplierCard takes. The name
    // must match exactly, case included; an absent one gives -1.
    int rowOf(const char *name) const
    {
        return static_cast<int>(shownNames().indexOf(QString::fromUtf8(name)));
    }

    // Grossiste owes 1000 (purchases of 1000, 300 paid on it, and 500; a payment of 200); Nour is
    // settled by decimals; Sahel was paid 200 more than it sold.
    void addThreeSuppliers()
    {
        m_grossiste = shop().addSupplier({.nom = u"Grossiste"_s,
                                          .telephone = u"0555-12/34 56"_s,
                                          .adresse = u"Rue Larbi Ben M'hidi, Oran"_s});
        buyFrom(shop(), m_grossiste, 1000, 300);
        buyFrom(shop(), m_grossiste, 500, 0, u"2024-03-04 10:00:00"_s, u"BA000002"_s);
        paySupplier(shop(), m_grossiste, 200);
        // Written in small letters so that its place between Grossiste and Sahel depends on
        // ignoring case; by character code it would come last.
        m_nour = shop().addSupplier({.nom = u"nour"_s});
        buyFrom(shop(), m_nour, 0.1, 0, u"2024-03-01 10:00:00"_s, u"BA000003"_s);
        buyFrom(shop(), m_nour, 0.2, 0, u"2024-03-01 10:00:00"_s, u"BA000004"_s);
        paySupplier(shop(), m_nour, 0.3);
        m_sahel = shop().addSupplier({.nom = u"Sahel"_s, .adresse = u"Tlemcen"_s});
        // A payment without any purchase, so the balance is -200.
        paySupplier(shop(), m_sahel, 200);
    }

    qint64 m_grossiste = 0;
    qint64 m_nour = 0;
    qint64 m_sahel = 0;
};

TEST_P(SuppliersScreenTest, ShowsEachSupplierWithItsPurchasesAndWhatTheShopOwesIt)
{
    addThreeSuppliers();
    SuppliersScreen *screen = openScreen();
    EXPECT_TRUE(m_openedLoading) << "the loading indicator shows while the list loads";
    // Page 2 is the list, used for an empty one too; page 1 is the load error.
    EXPECT_EQ(currentPage(), 2);
    EXPECT_EQ(screen->title(), core::tr("menu_fournisseurs"));
    EXPECT_EQ(shownNames(), (QStringList{u"Grossiste"_s, u"nour"_s, u"Sahel"_s}));

    const core::RecordCard grossiste = screen->supplierCard(rowOf("Grossiste"));
    EXPECT_EQ(grossiste.leading[0].text, u"local_shipping"_s);
    EXPECT_EQ(grossiste.leading[0].fill, core::palette::kPressed);
    EXPECT_EQ(lineText(grossiste.title), u"\u2068Grossiste\u2069"_s);
    // Builds the expected text from the translated pattern, so the check holds in either language.
    // The total is what was bought, 1000 + 500, not what is still owed.
    const QString purchases = core::tr("four_nb_achats")
                                  .replace(u"{n}"_s, core::isolateNumber(u"2"_s))
                                  .replace(u"{total}"_s, core::formatMoneyDisplay(1500));
    EXPECT_EQ(lineText(grossiste.subtitle),
              QString(u"\u20660555-12/34 56\u2069  \u2022  \u2068Rue Larbi Ben M'hidi, "
                      "Oran\u2069  \u2022  "_s +
                      purchases));
    // 1500 bought - 300 paid on the purchase - 200 paid apart. The sign decides the colour across
    // the three cards: owed is danger, settled is success, overpaid is primary.
    EXPECT_EQ(lineText(grossiste.trailing), core::formatMoneyDisplay(1000));
    EXPECT_EQ(grossiste.trailing[0].colour, core::palette::kDanger);
    EXPECT_EQ(grossiste.trailing[0].toolTip, core::tr("four_solde_du"));
    // Asserted because the entries are read by index below. The order counts for the other tests
    // too, which tap 1 to edit and 2 to delete.
    ASSERT_EQ(grossiste.actions.size(), 3);
    EXPECT_EQ(grossiste.actions[0].label, core::tr("cli_historique"));
    EXPECT_EQ(grossiste.actions[0].colour, core::palette::kSuccess);
    EXPECT_EQ(grossiste.actions[1].label, core::tr("modifier"));
    EXPECT_EQ(grossiste.actions[2].label, core::tr("supprimer"));

    // Settled in cents: zero, green, never "-0,00 DA".
    const core::RecordCard nour = screen->supplierCard(rowOf("nour"));
    EXPECT_EQ(lineText(nour.trailing), core::formatMoneyDisplay(0));
    EXPECT_EQ(nour.trailing[0].colour, core::palette::kSuccess);
    const core::RecordCard sahel = screen->supplierCard(rowOf("Sahel"));
    EXPECT_EQ(lineText(sahel.trailing), core::formatMoneyDisplay(-200));
    EXPECT_EQ(sahel.trailing[0].colour, core::palette::kPrimary);
    EXPECT_EQ(lineText(sahel.subtitle),
              QString(u"\u2068Tlemcen\u2069  \u2022  "_s +
                      core::tr("four_nb_achats")
                          .replace(u"{n}"_s, core::isolateNumber(u"0"_s))
                          .replace(u"{total}"_s, core::formatMoneyDisplay(0))))
        << "no telephone: the address comes first";
}

TEST_P(SuppliersScreenTest, TheSearchLooksIntoNameTelephoneAndAddress)
{
    addThreeSuppliers();
    SuppliersScreen *screen = openScreen();
    struct Case
    {
        const char *query;
        QStringList shown;
    };
    // The query is looked for as one piece in the name, telephone and address joined by blanks; it
    // is not split into words. That is why the number of blanks inside a query matters while those
    // around it do not.
    const Case cases[] = {
        {"oran", QStringList{u"Grossiste"_s}},       // inside the address
        {"12/34", QStringList{u"Grossiste"_s}},      // the telephone as stored, separators and all
        {"123456", QStringList{}},                   // not its bare digits
        {"  NOUR ", QStringList{u"nour"_s}},         // trimmed, in any case
        {"sahel  tlemcen", QStringList{u"Sahel"_s}}, // no telephone: two blanks before the address
        {"sahel tlemcen", QStringList{}},
        {"", QStringList{u"Grossiste"_s, u"nour"_s, u"Sahel"_s}},
    };
    for (const Case &c : cases) {
        search(QString::fromUtf8(c.query));
        EXPECT_EQ(shownNames(), c.shown) << c.query;
        // The list widget must follow the filter, not just the suppliers the screen holds.
        EXPECT_EQ(screen->list()->itemCount(), c.shown.size());
    }
}

TEST_P(SuppliersScreenTest, AnEmptyShopShowsTheEmptyTextAndAFailedLoadItsReason)
{
    SuppliersScreen *screen = openScreen();
    EXPECT_EQ(currentPage(), 2);
    EXPECT_EQ(screen->list()->itemCount(), 0);

    // Renaming the table makes the next load fail while the rows are kept, and the second rename
    // at the end brings the table back.
    db().executeSql(u"ALTER TABLE fournisseurs RENAME TO fournisseurs_cache"_s);
    screen->reload();
    testsupport::waitForDatabase();
    ASSERT_EQ(currentPage(), 1);
    const QString shown = screen->findChild<QLabel *>(u"loadErrorText"_s)->text();
    // Only the translated beginning is checked; the rest of the text is left open.
    EXPECT_TRUE(shown.startsWith(core::tr("erreur_db"))) << shown.toStdString();
    db().executeSql(u"ALTER TABLE fournisseurs_cache RENAME TO fournisseurs"_s);
}

TEST_P(SuppliersScreenTest, DeletingGivesEachGuardItsMessageAndRemovesOnlyAFreeSupplier)
{
    addThreeSuppliers();
    const qint64 ghost = shop().addSupplier({.nom = u"Zora"_s});
    SuppliersScreen *screen = openScreen();
    // Deleted behind the screen's back after loading, so the card is still there to be tapped
    // although its row is gone.
    db().executeSql(u"DELETE FROM fournisseurs WHERE id = :id"_s, {{u"id"_s, ghost}});
    // Nour's purchases go: what is left of its account is settled in cents.
    db().executeSql(u"DELETE FROM achats WHERE id_fournisseur = :id"_s, {{u"id"_s, m_nour}});
    // Leaves a payment of about 5.5e-17: not zero as a double, yet zero in cents. With the
    // purchases gone as well, neither guard applies.
    db().executeSql(u"UPDATE versements_fournisseurs SET montant = 0.1 + 0.2 - 0.3 WHERE "
                    "id_fournisseur = :id"_s,
                    {{u"id"_s, m_nour}});

    QStringList asked;
    // Stands in for the confirmation box: each request is noted and accepted. The lambda keeps a
    // reference to "asked", which must live for as long as this answer is in place.
    core::confirmationSeam().answerWith([&asked](const core::ConfirmRequest &request) {
        asked << request.messageKey + u'|' + request.name;
        return true;
    });
    struct Case
    {
        const char *name;
        const char *key;
        bool ok;
        QStringList left;
    };
    const QStringList all{u"Grossiste"_s, u"nour"_s, u"Sahel"_s, u"Zora"_s};
    // The refusals come first and leave four names. After nour is deleted the vanished Zora is
    // still shown, so the card is taken out of the loaded list without reading the database again.
    const Case cases[] = {
        {"Grossiste", "four_err_achats", false, all},
        {"Sahel", "four_err_credit", false, all},
        {"Zora", "four_err_introuvable", false, all}, // no reload: the gone Zora stays until one
        {"nour", "four_ok_supprime", true, QStringList{u"Grossiste"_s, u"Sahel"_s, u"Zora"_s}},
    };
    for (const Case &c : cases) {
        screen->supplierCard(rowOf(c.name)).actions[2].onTap();
        testsupport::waitForDatabase();
        // Asserted, as the pointer is dereferenced two lines down.
        ASSERT_NE(core::MessageBar::current(), nullptr) << c.name;
        EXPECT_EQ(shownMessage(), core::tr(c.key)) << c.name;
        EXPECT_EQ(core::MessageBar::current()->isOk(), c.ok) << c.name;
        EXPECT_EQ(shownNames(), c.left) << c.name;
    }
    EXPECT_EQ(asked.first(), u"four_confirmer_suppr|Grossiste"_s);
    // Deleting nour moved Sahel from row 2 to row 1; a search text still tied to the old row would
    // find the wrong supplier or none.
    search(u"sahel"_s);
    EXPECT_EQ(shownNames(), QStringList{u"Sahel"_s}) << "the search keys followed the deletion";

    core::confirmationSeam().answerWith([](const core::ConfirmRequest &) { return false; });
    // Clears the search first, since Zora's card can only be found while it is shown.
    search(QString());
    screen->supplierCard(rowOf("Zora")).actions[2].onTap();
    testsupport::waitForDatabase();
    EXPECT_EQ(shownNames().size(), 3) << "no is no";
}

TEST_P(SuppliersScreenTest, ASavedFormIsReportedAndReloadsTheList)
{
    addThreeSuppliers();
    SuppliersScreen *screen = openScreen();
    // Set up before the click, because the click is what opens the dialog this callback fills and
    // saves.
    testsupport::whenDialogOpens<SupplierFormDialog>([](SupplierFormDialog *form) {
        form->findChild<QLineEdit *>(u"nameEdit"_s)->setText(u"Atlas"_s);
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    });
    screen->findChild<QPushButton *>(u"addSupplierButton"_s)->click();
    testsupport::waitForDatabase();
    EXPECT_EQ(shownMessage(), core::tr("four_ok_ajoute"));
    // Atlas takes the first place, which moves Sahel from row 2 to row 3, where the end of the
    // test expects it.
    EXPECT_EQ(shownNames(), (QStringList{u"Atlas"_s, u"Grossiste"_s, u"nour"_s, u"Sahel"_s}));

    // Takes the first message away, so that an empty text after cancelling means no new one
    // appeared.
    core::hideMessage();
    testsupport::whenDialogOpens<SupplierFormDialog>([](SupplierFormDialog *form) {
        form->findChild<QLineEdit *>(u"nameEdit"_s)->setText(u"Changé"_s);
        QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
    });
    screen->supplierCard(rowOf("Sahel")).actions[1].onTap();
    EXPECT_EQ(shownMessage(), QString()) << "cancelling says nothing";
    // Checked straight after the tap, with no wait for the database: a reload would still be under
    // way and would show here.
    EXPECT_FALSE(screen->isLoading()) << "and does not reload";
    // Still found under its old name, so the typed "Changé" was dropped.
    EXPECT_EQ(rowOf("Sahel"), 3);
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, SuppliersScreenTest, testsupport::bothLanguages(),
                         testsupport::languageName);

} // namespace
