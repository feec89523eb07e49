#include "cashbook/CashBookScreens.h"
#include "catalogue/CatalogueScreens.h"
#include "core/session/Session.h"
#include "core/shell/AppRoot.h"
#include "core/shell/CoreScreens.h"
#include "core/shell/MessageBar.h"
#include "core/shell/Router.h"
#include "dashboard/DashboardScreens.h"
#include "purchasing/PurchasingScreens.h"
#include "sales/SalesScreens.h"
#include "support/Fixtures.h"
#include "users/UserScreens.h"

#include <QDir>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

// Every page an administrator can open, in the program's own window, with a small shop behind it.
namespace {

class RoutedPages : public testsupport::ThemedScreenTest
{
protected:
    void SetUp() override
    {
        ThemedScreenTest::SetUp();
        core::setNowForTesting(QDateTime(QDate(2025, 3, 7), QTime(9, 5), Qt::UTC));
        core::registerCoreScreens();
        catalogue::registerScreens();
        cashbook::registerScreens();
        sales::registerScreens();
        purchasing::registerScreens();
        dashboard::registerScreens();
        users::registerScreens();
        fillShop();
        core::session() = {1, u"admin"_s, u"admin"_s};
    }

    void TearDown() override
    {
        testsupport::waitForWorkers();
        testsupport::waitForDatabase();
        m_root.reset();
        core::hideMessage();
        core::session() = {};
        core::clearScreensForTesting();
        core::setNowForTesting(std::nullopt);
        ThemedScreenTest::TearDown();
        testsupport::settle();
    }

    void fillShop()
    {
        const qint64 boissons = shop().addCategory(u"Boissons"_s);
        const qint64 lait = shop().addProduct({.code = u"P001"_s,
                                               .nom = u"Lait UHT demi-écrémé 1L"_s,
                                               .categorie = boissons,
                                               .prixAchat = 650,
                                               .prixVente = 750,
                                               .prixVente2 = 720,
                                               .prixVente3 = 700,
                                               .stockMin = 20});
        const qint64 client = shop().addClient({.nom = u"Karim Benali"_s, .soldeInitial = 1500});
        const qint64 supplier = shop().addSupplier({.nom = u"Sarl El Baraka Distribution"_s});
        m_purchase =
            shop().addPurchase({.num = u"BA000001"_s,
                                .date = u"2025-03-07 08:00:00"_s,
                                .fournisseur = supplier,
                                .versement = 20000,
                                .lines = {{.produit = lait, .quantite = 48, .prixAchat = 650}}});
        m_sale = shop().addSale(
            {.num = u"BV000001"_s,
             .date = u"2025-03-07 09:00:00"_s,
             .client = client,
             .versement = 1000,
             .lines = {{.produit = lait, .quantite = 3, .prixAchat = 650, .prixVente = 750}}});
    }

    struct Route
    {
        QString name;
        QVariant argument;
    };

    std::vector<Route> routes() const
    {
        std::vector<Route> all;
        for (const core::MenuEntry &entry : core::kMenuEntries) {
            all.push_back({entry.routeText(), {}});
        }
        all.push_back({u"/historique_vente_detail"_s, m_sale});
        all.push_back({u"/historique_achat_detail"_s, m_purchase});
        all.push_back({u"/bon_vente"_s, m_sale});
        all.push_back({u"/bon_achat"_s, m_purchase});
        return all;
    }

    // Opens route in the window and lets its loads arrive.
    void open(const Route &route)
    {
        core::navigateTo(route.name, route.argument);
        testsupport::waitForDatabase();
        testsupport::waitForWorkers();
        QTest::qWait(30);
        testsupport::settle();
    }

    std::unique_ptr<core::AppRoot> m_root;
    qint64 m_sale = 0;
    qint64 m_purchase = 0;
};

// A page opened in a narrow window fits it: no part of it asks for more width than the window
// has, which would widen the window by itself and leave the narrow layout.
TEST_P(RoutedPages, EveryPageFitsANarrowWindow)
{
    constexpr int kNarrow = 480;
    m_root = std::make_unique<core::AppRoot>();
    m_root->resize(kNarrow, 800);
    m_root->show();
    for (const Route &route : routes()) {
        SCOPED_TRACE(route.name.toStdString());
        // Each page from a window of the narrow width.
        open({u"/home"_s, {}});
        m_root->resize(kNarrow, 800);
        open(route);
        EXPECT_EQ(m_root->width(), kNarrow);
        EXPECT_LE(m_root->minimumSizeHint().width(), kNarrow);
    }
}

// No figure is cut on any page at any width, the page beside the side menu included: every label
// that shows one has the room its text needs, and that room is on screen (not beyond the edge of a
// page that scrolls sideways).
TEST_P(RoutedPages, NoFigureIsCutAtAnyWidth)
{
    m_root = std::make_unique<core::AppRoot>();
    m_root->show();
    for (const int width : {1500, 1000, 700, 480}) {
        SCOPED_TRACE(width);
        m_root->resize(width, 800);
        for (const Route &route : routes()) {
            SCOPED_TRACE(route.name.toStdString());
            open(route);
            const auto labels = core::navigator().currentPage()->findChildren<QLabel *>();
            for (const QLabel *label : labels) {
                if (!label->isVisible() || label->wordWrap() ||
                    !label->text().contains(QRegularExpression(u"\\d"_s))) {
                    continue;
                }
                const int needed = label->minimumSizeHint().width();
                EXPECT_GE(label->visibleRegion().boundingRect().width() + 1, needed)
                    << label->objectName().toStdString() << " " << label->text().toStdString()
                    << ": " << label->visibleRegion().boundingRect().width() << " of " << needed;
            }
        }
    }
}

// Pictures of every page at four widths, for a person to look at; only with VELMORAN_SHOTS_DIR.
TEST_P(RoutedPages, Shots)
{
    const QString folder = qEnvironmentVariable("VELMORAN_SHOTS_DIR");
    if (folder.isEmpty()) {
        GTEST_SKIP() << "VELMORAN_SHOTS_DIR is not set";
    }
    QDir().mkpath(folder);
    m_root = std::make_unique<core::AppRoot>();
    m_root->show();
    for (const int width : {1500, 1000, 700, 480}) {
        m_root->resize(width, 800);
        for (const Route &route : routes()) {
            open(route);
            QString name = route.name.mid(1);
            if (route.argument.isValid()) {
                name += u"-"_s + route.argument.toString();
            }
            EXPECT_TRUE(testsupport::saveShot(
                *m_root, folder,
                u"page-%1-%2-%3"_s.arg(QString::fromLatin1(GetParam()), name).arg(width)));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, RoutedPages, testsupport::bothLanguages(),
                         testsupport::languageName);

} // namespace
