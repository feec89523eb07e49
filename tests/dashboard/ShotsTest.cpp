/*
 * Fills a small shop, opens the home screen for each role at three window widths and saves what
 * the window shows as PNG files, once per language. Apart from the folder being made and the files
 * being saved, nothing is compared.
 */
#include "DashboardFixture.h"

#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Pictures of the home screen for a person to look at, written only when VELMORAN_SHOTS_DIR names
// a folder: each role, on a wide, a middle and a narrow window.
namespace {

class DashboardShots : public DashboardFixture
{
protected:
    void SetUp() override
    {
        // An unset variable and an empty one both skip. The check comes before the base SetUp, so
        // a skipped run prepares nothing; GoogleTest still calls TearDown after a skip.
        if (qEnvironmentVariableIsEmpty("VELMORAN_SHOTS_DIR")) {
            GTEST_SKIP() << "VELMORAN_SHOTS_DIR is not set";
        }
        DashboardFixture::SetUp();
    }
};

TEST_P(DashboardShots, EachRoleAtEachWidth)
{
    const QDir dir(qEnvironmentVariable("VELMORAN_SHOTS_DIR"));
    ASSERT_TRUE(dir.mkpath(u"."_s));
    const qint64 huile = shop().addProduct({.nom = u"Huile 5 L"_s, .stockMin = 10});
    shop().addSupplier({.nom = u"Ets Amine"_s});
    const qint64 ali = shop().addClient({.nom = u"Ali Benali"_s});
    shop().addPurchase({.date = u"2025-03-07 08:00:00"_s, .lines = {{huile, 40, 1100}}});
    shop().addSale({.num = u"BV000001"_s,
                    .date = u"2025-03-07 09:00:00"_s,
                    .lines = {{huile, 2, 1100, 1250}}});
    // Sells 300 where 40 were bought: the stock ends at 40 - 2 - 300 = -262, under the minimum of
    // 10, so the pictures have a product in alert.
    shop().addSale({.num = u"BV000002"_s,
                    .date = u"2025-03-07 09:40:00"_s,
                    .client = ali,
                    .lines = {{huile, 300, 1100, 1250}}});
    for (const QString &role : {u"admin"_s, u"agent"_s, u"livreur"_s}) {
        for (const int width : {1280, 1000, 480}) {
            openHome(role, width);
            // The page's data must have arrived, and the event loop must have run a little for
            // layout and painting, before the window is grabbed.
            testsupport::waitForDatabase();
            QTest::qWait(30);
            const QString file =
                u"home-%1-%2-%3.png"_s.arg(QString::fromLatin1(GetParam()), role).arg(width);
            EXPECT_TRUE(m_root->grab().save(dir.filePath(file)));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, DashboardShots, testsupport::bothLanguages(),
                         testsupport::languageName);

} // namespace
