/*
 * Stores two products, a client and two sales, then opens the pages at two widths and saves six
 * pictures for each language. The checks cover only that each file is written and that the
 * administrator's detail finds its sale; the looks are left to the eye.
 */
#include "HistoryFixture.h"

// Pictures of the sales history and of a sale's detail (an administrator's and an agent's), wide
// and narrow, for a person to look at: in VELMORAN_SHOTS_DIR when it is set.
namespace {

using namespace Qt::StringLiterals;

class HistoryShots : public salestest::HistoryTest
{
protected:
    void snap(const QString &name)
    {
        // The wait keeps the event loop running, so pending layout and painting can finish before
        // the grab.
        QTest::qWait(30);
        // Language, page and width all go into the name, so no picture overwrites another.
        const QString file =
            QDir(m_shots.path())
                .filePath(u"history-%1-%2.png"_s.arg(QString::fromLatin1(GetParam()), name));
        EXPECT_TRUE(m_root->grab().save(file)) << file.toStdString();
    }
};

TEST_P(HistoryShots, HistoryAndDetailWideAndNarrow)
{
    const qint64 huile = addProduct(u"6130001"_s, arabic() ? u"زيت المائدة"_s : u"Huile de table"_s,
                                    100, u"litre"_s);
    const qint64 tomates = addProduct(u"T7"_s, arabic() ? u"طماطم"_s : u"Tomates"_s, 50, u"kg"_s);
    const qint64 karim =
        shop().addClient({.nom = u"Karim Benali"_s, .telephone = u"0555 12 34 56"_s});
    // A sale without a client, paid in full: 3 x 150 = 450.
    shop().addSale(
        {.num = u"BV000041"_s,
         .date = u"2025-03-07 08:12:00"_s,
         .versement = 450,
         .lines = {{.produit = huile, .quantite = 3, .prixAchat = 120, .prixVente = 150}}});
    // 2 x 150 + 2.5 x 80 = 500 with 300 paid, so the detail has 200 left to show.
    const qint64 sale = shop().addSale(
        {.num = u"BV000042"_s,
         .date = u"2025-03-07 09:01:00"_s,
         .client = karim,
         .versement = 300,
         .lines = {{.produit = huile, .quantite = 2, .prixAchat = 120, .prixVente = 150},
                   {.produit = tomates, .quantite = 2.5, .prixAchat = 50, .prixVente = 80}}});

    for (const int width : {1280, 480}) {
        const QString size = width > 600 ? u"wide"_s : u"narrow"_s;
        // The turn before ended as the agent, so the administrator logs in again.
        logIn(u"admin"_s);
        open(u"/historique_vente"_s, {}, width);
        snap(u"list-"_s + size);
        open(u"/historique_vente_detail"_s, QVariant::fromValue(sale), width);
        ASSERT_EQ(detail()->status(), vouchers::VoucherDetailScreen::Status::Found);
        snap(u"detail-admin-"_s + size);
        logIn(u"agent"_s);
        open(u"/historique_vente_detail"_s, QVariant::fromValue(sale), width);
        snap(u"detail-agent-"_s + size);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, HistoryShots, testsupport::bothLanguages(),
                         testsupport::languageName);

} // namespace
