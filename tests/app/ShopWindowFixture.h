/*
 * Gives the window tests a filled database, a fixed clock, a logged-in administrator and a printer
 * that writes to a file, then puts the process back as it was. SetUp fills the shop through the
 * virtual fillShop, so a test class chooses its data by overriding it, and the fill leaves in
 * m_sale and m_purchase the ids that routes() turns into pages. A test builds m_root itself, at
 * the size it needs, before it calls open. The clock, session, screens, sale tabs and print
 * service are set outside the fixture object, so TearDown has to reset them or they would reach
 * the next test.
 */
#pragma once

#include "AllScreens.h"
#include "core/print/PrintServiceLookup.h"
#include "core/session/Session.h"
#include "core/shell/AppRoot.h"
#include "core/shell/MessageBar.h"
#include "core/shell/Router.h"
#include "purchasing/SupplierOrderStore.h"
#include "sales/SaleTab.h"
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
    // The order matters: the base prepares what shop() and db() work on, and the clock is fixed
    // before any data is written. A subclass that overrides SetUp has to call this one first.
    void SetUp() override
    {
        ThemedScreenTest::SetUp();
        // Fixed at 09:05 on the day the sample vouchers are dated, so what a page shows for today
        // does not depend on when the tests run. The small shop's sale, at 09:00, is five minutes
        // old.
        core::setNowForTesting(QDateTime(QDate(2025, 3, 7), QTime(9, 5), Qt::UTC));
        registerAllScreens();
        // Virtual dispatch reaches the subclass's data here because SetUp runs after construction;
        // from the constructor it would call this class's version.
        fillShop();
        core::session() = {1, u"admin"_s, u"admin"_s};
        // Hands over the address of a member, so TearDown has to take it back before the fixture
        // is destroyed.
        core::setPrintServiceForTesting(&m_printer);
    }

    // Background work is waited for before the window goes, so that no load is still under way for
    // a page being destroyed. The shared state is cleared next, and the base class is torn down
    // after everything that was built on it.
    void TearDown() override
    {
        testsupport::waitForWorkers();
        testsupport::waitForDatabase();
        // Destroyed here and not left to the destructor: members go in reverse order of
        // declaration, so m_printer and m_folder would otherwise go before the window.
        m_root.reset();
        core::hideMessage();
        core::session() = {};
        core::resetSaleTabs();
        core::clearScreensForTesting();
        core::setNowForTesting(std::nullopt);
        core::setPrintServiceForTesting(nullptr);
        ThemedScreenTest::TearDown();
        testsupport::settle();
    }

    // The small shop: two products, one client, one supplier, one purchase and one sale. An
    // override has to set m_sale and m_purchase, or routes() would open vouchers with the id 0.
    // Tests also lean on these exact rows: the scanner tests type P001 and P002, expect two sales
    // after saving one, and keep BV000001 when they delete the others.
    virtual void fillShop()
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
        // Partly paid, so something is owed to the supplier: 48 x 650 = 31200, less 20000 paid,
        // leaves 11200.
        m_purchase =
            shop().addPurchase({.num = u"BA000001"_s,
                                .date = u"2025-03-07 08:00:00"_s,
                                .fournisseur = supplier,
                                .versement = 20000,
                                .lines = {{.produit = lait, .quantite = 48, .prixAchat = 650}}});
        // Partly paid as well: 3 x 750 = 2250, less 1000 paid, leaves 1250 on top of the client's
        // opening balance of 1500. It takes 3 of the 48 bought, so 45 remain, above the minimum of
        // 20.
        m_sale = shop().addSale(
            {.num = u"BV000001"_s,
             .date = u"2025-03-07 09:00:00"_s,
             .client = client,
             .versement = 1000,
             .lines = {{.produit = lait, .quantite = 3, .prixAchat = 650, .prixVente = 750}}});
    }

    // A shop as real shops have it: prices and debts in the millions, trade names of 60 to 255
    // characters in both scripts, Arabic names around a Latin brand, three sales left open.
    void fillRealShop()
    {
        const qint64 electro = shop().addCategory(u"Électroménager et climatisation"_s);
        const qint64 food = shop().addCategory(u"مواد غذائية وزيوت المائدة"_s);
        const qint64 fridge = shop().addProduct({.code = u"6130001004201"_s,
                                                 .nom = u"ثلاجة Condor CRF-T42 سعة 420 لتر"_s,
                                                 .categorie = electro,
                                                 .prixAchat = 1185000,
                                                 .prixVente = 1290000,
                                                 .prixVente2 = 1270000,
                                                 .prixVente3 = 1250000,
                                                 .stockMin = 2,
                                                 .delais = u"15 jours"_s});
        const qint64 oil = shop().addProduct({.code = u"6133400100058"_s,
                                              .nom = u"زيت المائدة Elio قارورة 5 لتر"_s,
                                              .categorie = food,
                                              .prixAchat = 1150,
                                              .prixVente = 1290,
                                              .prixVente2 = 1250,
                                              .stockMin = 200});
        const qint64 cooler = shop().addProduct(
            {.code = u"CLIM-24K-INV"_s,
             .nom = u"Climatiseur Condor Split Inverter 24000 BTU – modèle mural R410A, classe "
                    u"énergétique A++, télécommande et kit de pose"_s,
             .categorie = electro,
             .prixAchat = 2350000,
             .prixVente = 2549000,
             .stockMin = 1});
        const qint64 baker =
            shop().addClient({.nom = u"Boulangerie-Pâtisserie Ben Ahmed et Fils (Bab Ezzouar)"_s,
                              .telephone = u"0550 12 34 56"_s,
                              .adresse = u"12 rue Larbi Ben M'hidi, Oran"_s,
                              .soldeInitial = 3200000});
        const qint64 nour = shop().addClient(
            {.nom = u"مؤسسة النور للتجارة العامة والتوزيع بالجملة – فرع باب الزوار"_s,
             .telephone = u"0661 98 76 54"_s,
             .soldeInitial = 350000});
        // The adjoining literals are joined before left applies, and together they run past 255
        // characters, so the name is cut to exactly 255. The layout tests use it as their longest
        // name.
        const qint64 longest = shop().addClient(
            {.nom = u"Société Nationale de Commercialisation et de Distribution des Produits "
                    u"Alimentaires, Électroménagers et d'Équipement du Foyer – Entrepôt Central "
                    u"de la Zone Industrielle de Rouiba, Lot 47, Alger – Service des "
                    u"Approvisionnements et des Grands Comptes Professionnels"_s.left(255)});
        const qint64 cevital =
            shop().addSupplier({.nom = u"SPA Cevital Agro-Industrie – dépôt de Béjaïa"_s,
                                .telephone = u"034 20 20 20"_s});
        const qint64 condor =
            shop().addSupplier({.nom = u"مؤسسة Condor Electronics – وكالة برج بوعريريج"_s});
        // 10 x 1185000 + 4 x 2350000 = 21250000, of which 7350000 is paid. The separate payment of
        // 2500000 further down brings what is left from 13900000 to 11400000.
        m_purchase = shop().addPurchase(
            {.num = u"BA000001"_s,
             .date = u"2025-03-07 07:30:00"_s,
             .fournisseur = condor,
             .versement = 7350000,
             .lines = {{.produit = fridge, .quantite = 10, .prixAchat = 1185000},
                       {.produit = cooler, .quantite = 4, .prixAchat = 2350000}}});
        shop().addPurchase({.num = u"BA000002"_s,
                            .date = u"2025-03-07 07:45:00"_s,
                            .fournisseur = cevital,
                            .versement = 145000,
                            .lines = {{.produit = oil, .quantite = 300, .prixAchat = 1150}}});
        shop().addSupplierPayment({.fournisseur = condor,
                                   .date = u"2025-03-07 08:10:00"_s,
                                   .montant = 2500000,
                                   .note = u"virement CPA n° 0042 du 05/03"_s});
        // 5 x 1290000 + 20 x 1290 = 6475800, of which 1000000 is paid, leaving 5475800. This
        // client's later payment of 1250000 lowers that to 4225800, beside the opening balance of
        // 3200000.
        m_sale = shop().addSale(
            {.num = u"BV000001"_s,
             .date = u"2025-03-07 09:00:00"_s,
             .client = baker,
             .versement = 1000000,
             .lines = {
                 {.produit = fridge, .quantite = 5, .prixAchat = 1185000, .prixVente = 1290000},
                 {.produit = oil, .quantite = 20, .prixAchat = 1150, .prixVente = 1290}}});
        shop().addSale(
            {.num = u"BV000002"_s,
             .date = u"2025-03-07 09:20:00"_s,
             .client = nour,
             .versement = 500000,
             .lines = {
                 {.produit = cooler, .quantite = 2, .prixAchat = 2350000, .prixVente = 2549000}}});
        // Neither client nor quantity is given, so both keep the defaults of the sale's structs.
        // The amount paid equals the price of one fridge.
        shop().addSale(
            {.num = u"BV000003"_s,
             .date = u"2025-03-07 09:40:00"_s,
             .versement = 1290000,
             .lines = {{.produit = fridge, .prixAchat = 1185000, .prixVente = 1290000}}});
        shop().addSale(
            {.num = u"BV000004"_s,
             .date = u"2025-03-07 10:05:00"_s,
             .client = longest,
             .versement = 290000,
             .lines = {{.produit = fridge, .prixAchat = 1185000, .prixVente = 1290000}}});
        // The client's payment goes straight into its table; the ledger row at 10:30 below repeats
        // its amount and note, so change the two together.
        db().executeSql(
            u"INSERT INTO versements (id_client, `date`, montant, note) VALUES (:c, "
            u"'2025-03-07 10:30:00', 1250000, 'chèque BDL n° 7781 remis par le fils')"_s,
            {{u"c"_s, baker}});
        // The cash movements that go with the vouchers and payments above: positive for money
        // coming in, negative for money going out. Each voucher row carries the amount paid, not
        // the total, as with -7350000 for BA000001, so a changed versement above needs the same
        // change here. The rows add up to 14155000.
        const struct
        {
            QString date;
            QString kind;
            QString details;
            double amount;
        } ledger[] = {
            {u"2025-03-07 07:00:00"_s, u"charge"_s, u"Apport : capital de la saison"_s, 20000000},
            {u"2025-03-07 07:30:00"_s, u"achat"_s, u"BA000001"_s, -7350000},
            {u"2025-03-07 07:45:00"_s, u"achat"_s, u"BA000002"_s, -145000},
            {u"2025-03-07 08:10:00"_s, u"versement_fournisseur"_s,
             u"مؤسسة Condor Electronics – وكالة برج بوعريريج : virement CPA n° 0042 du 05/03"_s,
             -2500000},
            {u"2025-03-07 09:00:00"_s, u"vente"_s, u"BV000001"_s, 1000000},
            {u"2025-03-07 09:20:00"_s, u"vente"_s, u"BV000002"_s, 500000},
            {u"2025-03-07 09:40:00"_s, u"vente"_s, u"BV000003"_s, 1290000},
            {u"2025-03-07 10:05:00"_s, u"vente"_s, u"BV000004"_s, 290000},
            {u"2025-03-07 10:30:00"_s, u"versement_client"_s,
             u"Boulangerie-Pâtisserie Ben Ahmed et Fils (Bab Ezzouar) : chèque BDL n° 7781 remis "
             u"par le fils"_s,
             1250000},
            {u"2025-03-07 11:00:00"_s, u"charge"_s,
             u"Loyer du local commercial et du dépôt de la zone industrielle – mars 2025"_s,
             -180000},
        };
        for (const auto &[date, kind, details, amount] : ledger) {
            shop().addLedgerRow(
                {.date = date, .mouvement = kind, .details = details, .montant = amount});
        }
        // The order's lines give product, quantity and price: 20 x 1185000 + 6 x 2350000 =
        // 37800000, another figure in the tens of millions for the pages to fit.
        purchasing::createSupplierOrder(db(), u"2025-03-07 11:15:00"_s, condor,
                                        {{fridge, 20, 1185000}, {cooler, 6, 2350000}},
                                        u"BC000001"_s);
        // Three sales left open at the till, each with its client and lines.
        const auto product = [](qint64 id, const QString &name, double price) {
            sales::SaleProduct offered;
            offered.id = id;
            offered.nom = name;
            offered.stock = 4;
            offered.prixVente = price;
            offered.dernierAchat = price;
            return offered;
        };
        const struct
        {
            qint64 client;
            sales::SaleProduct product;
            double quantity;
        } open[] = {{baker, product(fridge, u"ثلاجة Condor CRF-T42 سعة 420 لتر"_s, 1290000), 5},
                    {nour, product(oil, u"زيت المائدة Elio قارورة 5 لتر"_s, 1290), 40},
                    {longest,
                     product(cooler, u"Climatiseur Condor Split Inverter 24000 BTU"_s, 2549000),
                     3}};
        // Open sales live in the shared list of tabs and not in a table, which is why TearDown
        // resets the tabs. The index returned by the insertion finds the new tab, which is then
        // filled in place.
        for (const auto &sale : open) {
            const auto tab = sales::saleTabAt(sales::insertSaleTab(std::nullopt));
            tab->clientId = sale.client;
            tab->lines.push_back(
                sales::makeSaleLine(sale.product, sale.product.prixVente, sale.quantity));
        }
    }

    // One page to open: the router's name for it and its argument, left invalid when the page
    // takes none.
    struct Route
    {
        QString name;
        QVariant argument;
    };

    // The menu's pages first, then four voucher pages opened on the saved sale and purchase. The
    // ids are read at the time of the call, so call it after fillShop has run.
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
        // Navigation only starts the loads. The waits let database and worker results arrive, and
        // the short pause and settle let the page take them in, so that a test measures the
        // finished page.
        core::navigateTo(route.name, route.argument);
        testsupport::waitForDatabase();
        testsupport::waitForWorkers();
        QTest::qWait(30);
        testsupport::settle();
    }

    // The table name is joined into the SQL, as a name cannot be bound like a value, so pass a
    // literal table name. A query that yields no value counts as 0, the same as an empty table.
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
        // Replaces any window the test already had. Activation comes after show, because keyboard
        // focus takes effect only in an active window.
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
    // Declared after m_folder because its initializer asks that folder for the path; members are
    // initialized in order of declaration.
    testsupport::PdfPrintService m_printer{m_folder.filePath(u"print.pdf"_s), 72};
};

} // namespace apptest
