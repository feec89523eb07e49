/*
 * Fills a shop with products and two supplier orders, then saves pictures of the screen in each
 * language at two window sizes. The pictures are not compared with anything: the test fails only
 * if the data, the quantity field or a file cannot be had. Each size gets a new screen and goes
 * through the same steps: candidates, a quantity being typed, then the orders with one opened.
 */
#include "SupplierOrdersFixture.h"

#include "purchasing/SupplierOrderStore.h"

#include <QDir>
#include <QTabBar>
#include <gtest/gtest.h>

// Pictures of both tabs of the supplier orders screen, wide and narrow, for a person to look at
// (VELMORAN_SHOTS_DIR when set, else a temporary folder), the quantity editor open on a row and
// an order opened on its lines.
namespace {

using namespace Qt::StringLiterals;

class SupplierOrdersShots : public purchasingtest::SupplierOrdersTest
{
protected:
    // Leaves one order received and one pending, so that the orders tab shows both states, and
    // keeps the two ids the test needs later. Names follow the language, and one is long enough to
    // try the narrow layout.
    void fillShop()
    {
        const bool ar = arabic();
        m_sucre = addProduct({.code = u"SUC-01"_s,
                              .nom = ar ? u"سكر أبيض 1 كغ"_s : u"Sucre blanc 1 kg"_s,
                              .stockMin = 5,
                              .delais = u"2 semaines"_s,
                              .rank = 1},
                             40, 80, 30);
        const qint64 huile =
            addProduct({.code = u"HUI-5L"_s,
                        .nom = ar ? u"زيت المائدة 5 لتر"_s : u"Huile de table 5 L"_s,
                        .unite = u"litre"_s,
                        .stockMin = 12,
                        .rank = 1},
                       4, 650, 18);
        const qint64 levure =
            addProduct({.code = u"LEV"_s,
                        .nom = ar ? u"خميرة"_s : u"Levure boulangère en sachets, carton de 48"_s,
                        .unite = u"carton"_s,
                        .delais = u"3 شهور"_s},
                       2, 1200.5, 9);
        addProduct({.code = u"CAF"_s, .nom = ar ? u"قهوة"_s : u"Café moulu"_s, .rank = 3}, 50, 320);
        const qint64 atlas = shop().addSupplier({.nom = ar ? u"أطلس للتوزيع"_s : u"Sarl Atlas"_s});
        shop().addSupplier({.nom = u"Grossiste Oran"_s});
        const auto [r1, first] =
            purchasing::createSupplierOrder(db(), u"2025-03-05 09:00:00"_s, atlas,
                                            {{m_sucre, 10, 80}, {huile, 6, 650}}, u"BC000001"_s);
        const auto [r2, second] = purchasing::createSupplierOrder(
            db(), u"2025-03-06 16:20:00"_s, std::nullopt, {{levure, 2, 1200.5}}, u"BC000002"_s);
        // Checked before the ids are read, because they are optional and hold a value only when
        // the order was stored.
        ASSERT_TRUE(r1.ok && r2.ok);
        purchasing::markOrderReceived(db(), *first, 12);
        m_pending = *second;
    }

    void save(QWidget &widget, const QString &name)
    {
        // Lets the event loop run for 30 ms, so that pending layout and painting are done before
        // the widget is grabbed.
        QTest::qWait(30);
        const QString file = QDir(m_shots.path()).filePath(name + u".png"_s);
        EXPECT_TRUE(widget.grab().save(file)) << file.toStdString();
    }

    testsupport::ShotsFolder m_shots;
    qint64 m_sucre = 0;
    qint64 m_pending = 0;
};

TEST_P(SupplierOrdersShots, BothTabsWideAndNarrow)
{
    ASSERT_TRUE(m_shots.isValid());
    fillShop();
    for (const QSize size : {QSize(1280, 720), QSize(480, 800)}) {
        const QString suffix =
            QString::fromLatin1(GetParam()) + (size.width() > 600 ? u"-wide"_s : u"-narrow"_s);
        purchasing::SupplierOrdersScreen *screen = openScreen(size);
        QTest::qWait(30);
        screen->resize(size);
        save(*screen, u"supplier-orders-to-order-"_s + suffix);
        // Opens the quantity field on sucre's row; the keys go to that field, which stays open for
        // the picture.
        ASSERT_NE(list()->editQuantity(m_sucre), nullptr);
        QTest::keyClicks(list()->quantityEditor(), u"5"_s);
        save(*screen, u"supplier-orders-typing-"_s + suffix);

        screen->tabBar()->setCurrentIndex(1);
        screen->ordersPanel()->toggleOrder(m_pending);
        save(*screen, u"supplier-orders-orders-"_s + suffix);
        // Destroys this screen before the next size opens its own, so no typed quantity or open
        // order carries over.
        m_screen.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, SupplierOrdersShots, testsupport::bothLanguages(),
                         testsupport::languageName);

} // namespace
