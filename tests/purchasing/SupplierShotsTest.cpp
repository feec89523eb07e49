/*
 * Saves pictures of the suppliers list, the form for a new and an existing supplier, and the
 * statement with a payment being edited, in each language at two sizes. SetUp() signs in an
 * administrator and stores the suppliers, and the test then walks the screens over that data. The
 * checks cover the steps and the saving of files, not how the pictures look.
 */
#include "SupplierRows.h"

#include "core/session/Session.h"
#include "purchasing/SupplierFormDialog.h"
#include "purchasing/SupplierStatementDialog.h"
#include "purchasing/SuppliersScreen.h"
#include "support/Fixtures.h"

#include <QTest>

// Pictures of the suppliers screen, the supplier form and the statement, wide and narrow, into
// VELMORAN_SHOTS_DIR for a person to look at (a temporary folder otherwise, so that the walk runs
// all the same).
namespace {

using namespace Qt::StringLiterals;
using purchasingtest::buyFrom;
using purchasingtest::paySupplier;

class SupplierShots : public testsupport::ShopScreenTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_shots.isValid());
        // The base class goes first, as it prepares the shop that the rows below are added to.
        ShopScreenTest::SetUp();
        // The suppliers are the administrator's: the pictures show the administrator's menu.
        core::session().userId = 1;
        core::session().role = u"admin"_s;
        m_atlas = shop().addSupplier({.nom = u"Sarl Atlas Distribution"_s,
                                      .telephone = u"+213 555-12/34 56"_s,
                                      .adresse = u"12 rue Larbi Ben M'hidi, Oran"_s});
        // Atlas's figures: bought 48250 + 7300.5 = 55550.5, paid 20000 + 7300.5 with the purchases
        // and 15000 + 5000 apart, so 8250 is still owed.
        buyFrom(shop(), m_atlas, 48250, 20000, u"2025-02-10 10:15:00"_s, u"BA000001"_s);
        paySupplier(shop(), m_atlas, 15000, u"2025-02-20 17:40:00"_s, u"chèque 0042"_s);
        buyFrom(shop(), m_atlas, 7300.5, 7300.5, u"2025-03-01 09:00:00"_s, u"BA000007"_s);
        paySupplier(shop(), m_atlas, 5000, u"2025-03-05 12:00:00"_s);
        shop().addSupplier(
            {.nom = u"مؤسسة الهضاب"_s, .telephone = u"05.55.12.34.56"_s, .adresse = u"سطيف"_s});
        const qint64 nour = shop().addSupplier({.nom = u"Nour Emballages"_s});
        // Paid with no purchase at all, so this supplier has 350 in advance where Atlas has a
        // debt.
        paySupplier(shop(), nour, 350);
        shop().addSupplier(
            {.nom = u"Boulangerie centrale"_s, .adresse = u"Cité 200 logements\nTlemcen"_s});
    }

    void TearDown() override
    {
        ShopScreenTest::TearDown();
        // The session is shared by the whole program, so the administrator set in SetUp() must not
        // stay for the next test.
        core::clearSession();
    }

    void save(QWidget &widget, const QString &name)
    {
        EXPECT_TRUE(testsupport::saveShot(widget, m_shots.path(), name)) << name.toStdString();
    }

    testsupport::ShotsFolder m_shots;
    qint64 m_atlas = 0;
};

TEST_P(SupplierShots, ListFormAndStatementWideAndNarrow)
{
    const QString language = QString::fromLatin1(GetParam());
    for (const QSize size : {QSize(1280, 720), QSize(480, 800)}) {
        const QString suffix = language + (size.width() > 600 ? u"-wide"_s : u"-narrow"_s);
        purchasing::SuppliersScreen screen;
        testsupport::showSettled(screen, size);
        save(screen, u"suppliers-"_s + suffix);

        {
            purchasing::SupplierFormDialog form(std::nullopt, &screen);
            form.show();
            // Submitted with nothing filled in, so that the picture shows the form's banner.
            form.submitSupplierForm(); // the banner
            testsupport::waitForDatabase();
            QTest::qWait(50);
            save(form, u"supplier-new-"_s + suffix);
        }
        const auto &loaded = screen.state().suppliers;
        const auto found = std::find_if(loaded.begin(), loaded.end(),
                                        [this](const auto &s) { return s.id == m_atlas; });
        // Stops here if the supplier was not loaded, since the iterator is read next.
        ASSERT_NE(found, loaded.end());
        const purchasing::SupplierSummary atlas = *found;
        {
            purchasing::SupplierFormDialog form(atlas, &screen);
            form.show();
            QTest::qWait(50);
            save(form, u"supplier-edit-"_s + suffix);
        }
        // Declared after the screen so that it is destroyed first: a Qt parent deletes the
        // children it still has, and this one is on the stack.
        purchasing::SupplierStatementDialog statement(atlas, &screen);
        statement.show();
        testsupport::waitForDatabase();
        // The statement's lines are read from the database, so the first one can be taken only
        // after the wait above.
        statement.startEditPayment(statement.lines().front());
        QTest::qWait(50);
        save(statement, u"supplier-statement-"_s + suffix);
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, SupplierShots, testsupport::bothLanguages(),
                         testsupport::languageName);

} // namespace
