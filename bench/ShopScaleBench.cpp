// The large shop at scale: every list and figure statement of the sales, clients, purchasing, cash
// book and home screens timed with the program's own indexes and statistics (its query plan printed
// first), the slow ones also on a copy of the file without those indexes and statistics (timed once
// in the same run: "without_indexes_ms" and "x_faster_with_indexes", which say what the indexes
// bring; it is not the bare statement of the other benchmarks, which runs the same statement on the
// same file); and a 10-line sale saved while a long list loads.
#include "ShopBench.h"
#include "cashbook/CashBookStore.h"
#include "catalogue/ProductStore.h"
#include "core/db/DatabaseThread.h"
#include "core/db/ShopIndexes.h"
#include "purchasing/PurchaseStore.h"
#include "purchasing/ReorderSuggestions.h"
#include "purchasing/SupplierStore.h"
#include "sales/ClientStore.h"
#include "sales/SaleStore.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

namespace {

using benchsupport::shopPath;

QTemporaryDir &scratch()
{
    static QTemporaryDir folder;
    return folder;
}

QString copyOfShop(const QString &name)
{
    const QString copy = scratch().filePath(name);
    QFile::remove(copy);
    if (!QFile::copy(shopPath(), copy)) {
        std::fprintf(stderr, "cannot copy %s\n", qUtf8Printable(shopPath()));
        std::exit(1);
    }
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return copy;
}

// The shop as the program keeps it: opened once through the program, which adds its indexes and
// statistics.
sqlite3 *tunedShop()
{
    static core::DatabaseHandle opened = core::openDatabaseFile(shopPath());
    static benchsupport::BareShop bare(shopPath());
    return bare.handle();
}

// A copy of the shop without the program's own indexes: the migrations' indexes only, no
// statistics.
sqlite3 *shopWithoutIndexes()
{
    static const QString path = [] {
        tunedShop();
        const QString copy = copyOfShop(QStringLiteral("nue.db"));
        sqlite3 *db = nullptr;
        sqlite3_open_v2(copy.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr);
        for (const char *statement : core::kShopIndexes) {
            // "CREATE INDEX IF NOT EXISTS name ON ..." -> "DROP INDEX name"
            const QByteArray text(statement);
            const QByteArray name = text.split(' ').at(5);
            const QByteArray drop = "DROP INDEX IF EXISTS " + name;
            sqlite3_exec(db, drop.constData(), nullptr, nullptr, nullptr);
        }
        sqlite3_exec(db, "DROP TABLE IF EXISTS sqlite_stat1", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return copy;
    }();
    static benchsupport::BareShop without(path);
    return without.handle();
}

QString scalar(const char *sql)
{
    core::SqlRunner runner(tunedShop());
    return runner.queryScalar(QString::fromUtf8(sql)).value_or(QString());
}

// The day of the newest sale: "today" on the generated shop.
QString lastDay()
{
    static const QString day = scalar("SELECT substr(MAX(`date`), 1, 10) FROM ventes");
    return day;
}

struct Statement
{
    const char *screen;
    const char *name;
    QString sql;
    core::SqlParams params;
    bool compare = false; // timed once on the copy without the program's indexes too
};

// The statements of the sales, clients, purchasing, cash book and home screens. Most come from
// their stores; the others are written here as those screens' stores run them.
const std::vector<Statement> &statements()
{
    static const std::vector<Statement> all = [] {
        const QString stock = catalogue::stockExpression;
        const QVariant none;
        const QString client =
            scalar("SELECT id_client FROM ventes WHERE id_client <> 0 GROUP BY id_client "
                   "ORDER BY COUNT(*) DESC LIMIT 1");
        const QString supplier = scalar("SELECT id_fournisseur FROM achats GROUP BY "
                                        "id_fournisseur ORDER BY COUNT(*) DESC LIMIT 1");
        const QString purchase = scalar("SELECT MAX(id) FROM achats");
        const QString since =
            QDate::fromString(lastDay(), Qt::ISODate).addDays(-29).toString(Qt::ISODate);
        const auto sqlOf = [](const char *text) { return QString::fromUtf8(text); };
        std::vector<Statement> list = {
            // Sales
            {"ventes", "productsForSale", sales::productsForSaleStatement(), {}, true},
            {"ventes", "nextSaleNumber", sqlOf("SELECT COALESCE(MAX(id), 0) + 1 FROM ventes"), {}},
            {"ventes",
             "saveSale: number check",
             sqlOf("SELECT COUNT(*) FROM ventes WHERE num = :num AND id <> :id"),
             {{QStringLiteral("num"), QStringLiteral("BV-ABSENT")}, {QStringLiteral("id"), 0}},
             true},
            {"ventes",
             "listSales (all)",
             sales::listSalesStatement(),
             {{QStringLiteral("du"), none}, {QStringLiteral("au"), none}},
             true},
            {"ventes",
             "listSales (one day)",
             sales::listSalesStatement(),
             {{QStringLiteral("du"), lastDay()}, {QStringLiteral("au"), lastDay()}}},
            // Clients
            {"clients", "listClients", sales::listClientsStatement(), {}, true},
            {"clients",
             "clientStatement",
             accounts::accountStatementSql(sales::kClientAccount),
             {{QStringLiteral("id"), client}},
             true},
            // Purchasing
            {"achats", "productsForPurchase", purchasing::productsForPurchaseStatement(), {}, true},
            {"achats",
             "savePurchase: number check",
             sqlOf("SELECT COUNT(*) FROM achats WHERE num = :num AND id <> :id"),
             {{QStringLiteral("num"), QStringLiteral("BA-ABSENT")}, {QStringLiteral("id"), 0}},
             true},
            {"achats",
             "loadPurchaseDetail: lines",
             QStringLiteral("SELECT ad.prix_achat, ad.quantite, p.id, p.code, p.nom, p.unite, ") +
                 stock +
                 QStringLiteral(
                     " AS stock, COALESCE((SELECT MIN(ad2.prix_achat) FROM achats_details ad2 "
                     "WHERE ad2.id_produit = p.id), p.prix_achat) AS meilleur FROM "
                     "achats_details ad JOIN produits p ON p.id = ad.id_produit WHERE "
                     "ad.id_achat = :id ORDER BY ad.id"),
             {{QStringLiteral("id"), purchase}}},
            {"achats",
             "listPurchases (all)",
             purchasing::listPurchasesStatement(),
             {{QStringLiteral("du"), none}, {QStringLiteral("au"), none}},
             true},
            {"achats",
             "listSupplierOrders",
             sqlOf("SELECT c.*, f.nom AS fournisseur FROM commandes c LEFT JOIN fournisseurs f ON "
                   "f.id = c.id_fournisseur ORDER BY c.`date` DESC, c.id DESC"),
             {}},
            {"achats",
             "listSupplierOrders: lines",
             sqlOf("SELECT cd.id_commande, cd.id_produit, cd.quantite, cd.prix_achat, p.code, "
                   "p.nom, p.unite FROM commandes_details cd LEFT JOIN produits p ON p.id = "
                   "cd.id_produit ORDER BY cd.id"),
             {}},
            {"achats",
             "reorder: candidates",
             purchasing::reorderCandidatesStatement(),
             {{QStringLiteral("depuis"), since}},
             true},
            {"achats", "listSuppliersWithBalance", purchasing::listSuppliersStatement(), {}, true},
            {"achats",
             "supplierBalance",
             purchasing::supplierBalanceStatement(),
             {{QStringLiteral("id"), supplier}},
             true},
            {"achats",
             "supplierStatement",
             accounts::accountStatementSql(purchasing::kSupplierAccount),
             {{QStringLiteral("id"), supplier}},
             true},
            // Cash book
            {"caisse",
             "cashBalance (all)",
             sqlOf("SELECT COALESCE(SUM(montant), 0) FROM balances WHERE (:au IS NULL OR "
                   "substr(`date`, 1, 10) <= :au)"),
             {{QStringLiteral("au"), none}}},
            {"caisse",
             "listCashMovements (all)",
             cashbook::listCashMovementsStatement(),
             {{QStringLiteral("du"), none}, {QStringLiteral("au"), none}}},
            {"caisse",
             "listCashMovements (one day)",
             cashbook::listCashMovementsStatement(),
             {{QStringLiteral("du"), lastDay()}, {QStringLiteral("au"), lastDay()}}},
            // Home
            {"accueil",
             "lowStockCount",
             QStringLiteral("SELECT COUNT(*) FROM produits p WHERE p.stock_min IS NOT NULL AND (") +
                 stock + QStringLiteral(") <= p.stock_min"),
             {}},
            {"accueil",
             "salesToday",
             sqlOf("SELECT COALESCE(SUM(vd.prix_vente * vd.quantite), 0) FROM ventes_details vd "
                   "JOIN ventes v ON v.id = vd.id_vente WHERE substr(v.`date`, 1, 10) = :jour"),
             {{QStringLiteral("jour"), lastDay()}},
             true},
            {"accueil",
             "purchasesToday",
             sqlOf("SELECT COALESCE(SUM(ad.prix_achat * ad.quantite), 0) FROM achats_details ad "
                   "JOIN achats a ON a.id = ad.id_achat WHERE substr(a.`date`, 1, 10) = :jour"),
             {{QStringLiteral("jour"), lastDay()}},
             true},
            {"accueil",
             "latestSales",
             sqlOf("SELECT v.id, v.num, v.`date`, v.id_client, cl.nom AS client, COALESCE((SELECT "
                   "SUM(vd2.prix_vente * vd2.quantite) FROM ventes_details vd2 WHERE vd2.id_vente "
                   "= v.id), 0) AS montant FROM ventes v LEFT JOIN clients cl ON cl.id = "
                   "v.id_client ORDER BY v.`date` DESC, v.id DESC LIMIT 5"),
             {},
             true},
        };
        return list;
    }();
    return all;
}

QByteArray positionalSql(const Statement &statement)
{
    return core::bindNamedParameters(statement.sql, statement.params).first.toUtf8();
}

std::function<void(sqlite3_stmt *)> binder(const Statement &statement)
{
    const QVariantList values = core::bindNamedParameters(statement.sql, statement.params).second;
    return [values](sqlite3_stmt *prepared) {
        for (int i = 0; i < values.size(); ++i) {
            const QVariant &value = values.at(i);
            if (value.isNull()) {
                sqlite3_bind_null(prepared, i + 1);
            } else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong) {
                sqlite3_bind_int64(prepared, i + 1, value.toLongLong());
            } else {
                sqlite3_bind_text(prepared, i + 1, value.toString().toUtf8().constData(), -1,
                                  SQLITE_TRANSIENT);
            }
        }
    };
}

double millisecondsOnce(sqlite3 *db, const Statement &statement)
{
    QElapsedTimer timer;
    timer.start();
    benchsupport::stepAll(db, positionalSql(statement), binder(statement));
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// One statement on the shop as the program keeps it; with compare, its time on the copy without the
// program's indexes (once, untimed by the loop) and the ratio beside.
void timeStatement(benchmark::State &state, const Statement *statement)
{
    if (statement->compare) {
        // Once per run, not at each repetition: a statement without the indexes can take seconds,
        // and what the indexes bring is one figure.
        static std::map<const Statement *, std::pair<double, double>> timedOnce;
        auto found = timedOnce.find(statement);
        if (found == timedOnce.end()) {
            const double without = millisecondsOnce(shopWithoutIndexes(), *statement);
            const double tuned = millisecondsOnce(tunedShop(), *statement);
            found = timedOnce.emplace(statement, std::pair(without, tuned)).first;
        }
        const auto [without, tuned] = found->second;
        state.counters["without_indexes_ms"] = without;
        state.counters["x_faster_with_indexes"] = without / std::max(tuned, 1e-3);
    }
    benchsupport::measureStatement(state, tunedShop(), positionalSql(*statement),
                                   binder(*statement));
}

void printPlans()
{
    for (const Statement &statement : statements()) {
        const QByteArray name = QByteArray(statement.screen) + " / " + statement.name;
        benchsupport::printQueryPlan(tunedShop(), name.constData(), positionalSql(statement));
    }
}

// A 10-line sale saved while a long list loads: the time from asking for the save to its result
// on the window's thread. onReader: the load runs on the reading connection (what the screens do);
// else on the database thread, ahead of the save (as every load ran before).
std::vector<sales::SaleLineValues> tenLines()
{
    std::vector<sales::SaleLineValues> lines;
    for (qint64 product = 1; product <= 10; ++product) {
        lines.push_back({product * 97, 80, 120.5, 2});
    }
    return lines;
}

template <typename Load> void saveDuringLoad(benchmark::State &state, Load load, bool onReader)
{
    static bool pointed = false;
    if (!pointed) {
        core::setDatabasePathForTesting(copyOfShop(QStringLiteral("caisse.db")));
        pointed = true;
    }
    static qint64 n = 0;
    QObject screen;
    const std::vector<sales::SaleLineValues> lines = tenLines();
    std::size_t rows = 0;
    for (auto _ : state) {
        std::atomic<bool> started{false};
        bool loaded = false;
        const auto operation = [&started, load](core::SqlRunner &db) {
            started = true;
            return load(db);
        };
        const auto done = [&](auto list) {
            rows = list.size();
            loaded = true;
        };
        if (onReader) {
            core::loadOnReader(&screen, operation, done);
        } else {
            core::runOnDatabase(&screen, operation, done);
        }
        while (!started) {
            QThread::usleep(100);
        }
        bool saved = false;
        QElapsedTimer timer;
        timer.start();
        core::runOnDatabase<bool>(
            &screen,
            [&lines](core::SqlRunner &db) {
                return sales::saveSale(db, QStringLiteral("2025-03-07 09:05:00"), std::nullopt, 17,
                                       lines, QStringLiteral("CHARGE%1").arg(++n), 500)
                    .first.ok;
            },
            [&](bool ok) {
                saved = true;
                if (!ok) {
                    state.SkipWithError("the sale was not saved");
                }
            });
        while (!saved) {
            QCoreApplication::processEvents();
            QThread::usleep(100);
        }
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        while (!loaded) {
            QCoreApplication::processEvents();
            QThread::usleep(100);
        }
    }
    state.counters["list_rows"] = static_cast<double>(rows);
    state.SetLabel(onReader ? "goal <= 50 ms" : "before: behind the load");
}

std::vector<catalogue::Product> products(core::SqlRunner &db)
{
    return catalogue::listProducts(db);
}

std::vector<sales::SaleSummary> allSales(core::SqlRunner &db)
{
    return sales::listSales(db, std::nullopt, std::nullopt);
}

// range(0): 1 on the reading connection, 0 on the database thread; range(1): 0 the products list
// (100,000 rows), 1 the sales history (200,000 rows).
void SaveWhileListLoads(benchmark::State &state)
{
    if (state.range(1) == 0) {
        saveDuringLoad(state, &products, state.range(0) == 1);
    } else {
        saveDuringLoad(state, &allSales, state.range(0) == 1);
    }
}

} // namespace

BENCHMARK(SaveWhileListLoads)
    ->ArgsProduct({{1, 0}, {0, 1}})
    ->ArgNames({"onReader", "sales"})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (!QFile::exists(shopPath())) {
        std::fprintf(stderr,
                     "%s is missing: make it once with `cmake --build build --target "
                     "vel_bench_data`\n",
                     qUtf8Printable(shopPath()));
        return 1;
    }
    benchsupport::initializeInterleaved(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    for (const Statement &statement : statements()) {
        const std::string name =
            std::string("Statement/") + statement.screen + "/" + statement.name;
        benchmark::RegisterBenchmark(name.c_str(), timeStatement, &statement)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.2);
    }
    printPlans();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    core::closeSharedDatabase();
    return 0;
}
