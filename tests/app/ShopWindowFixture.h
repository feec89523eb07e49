#pragma once

#include "AllScreens.h"
#include "core/print/PrintServiceLookup.h"
#include "core/session/Session.h"
#include "core/shell/AppRoot.h"
#include "core/shell/MessageBar.h"
#include "core/shell/Router.h"
#include "support/Fixtures.h"
#include "support/PrintReading.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace apptest {

using namespace Qt::StringLiterals;

// Every page an administrator can open, in the program's own window, with a small shop behind it.
class ShopWindowTest : public testsupport::ThemedScreenTest
{
protected:
    void SetUp() override
    {
        ThemedScreenTest::SetUp();
        core::setNowForTesting(QDateTime(QDate(2025, 3, 7), QTime(9, 5), Qt::UTC));
        registerAllScreens();
        fillShop();
        core::session() = {1, u"admin"_s, u"admin"_s};
        core::setPrintServiceForTesting(&m_printer);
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
        core::setPrintServiceForTesting(nullptr);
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
        // Out of stock under its minimum: a product to order.
        shop().addProduct({.code = u"P002"_s,
                           .nom = u"Sucre en morceaux 1kg"_s,
                           .categorie = boissons,
                           .prixAchat = 120,
                           .prixVente = 150,
                           .stockMin = 10});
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

    qint64 count(const char *table)
    {
        return db()
            .queryScalar(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromUtf8(table))
            .value_or(QString())
            .toLongLong();
    }

    // The program's window, shown wide and active.
    void showWindow()
    {
        m_root = std::make_unique<core::AppRoot>();
        m_root->resize(1280, 800);
        m_root->show();
        m_root->activateWindow();
    }

    std::unique_ptr<core::AppRoot> m_root;
    qint64 m_sale = 0;
    qint64 m_purchase = 0;
    // Prints go to a file, never to a dialog.
    QTemporaryDir m_folder;
    testsupport::PdfPrintService m_printer{m_folder.filePath(u"print.pdf"_s), 72};
};

} // namespace apptest
