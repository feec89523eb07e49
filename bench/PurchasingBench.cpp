// Purchasing on the large generated shop: the purchase voucher's product list, the purchase
// history, the reorder suggestions and the save of an edited 10-line purchase, each beside the same
// statements stepped bare through the sqlite3 C API on the same file, so the ratio shows in one
// run.
#include "catalogue/ProductStore.h"
#include "core/base/Clock.h"
#include "core/db/Database.h"
#include "purchasing/PurchaseStore.h"
#include "purchasing/ReorderSuggestions.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

namespace {

QString benchDatabasePath()
{
    const QByteArray fromEnvironment = qgetenv("VEL_BENCH_DATABASE");
    const QString path = fromEnvironment.isEmpty() ? QStringLiteral(VEL_BENCH_DATABASE)
                                                   : QString::fromLocal8Bit(fromEnvironment);
    if (!QFile::exists(path)) {
        std::fprintf(stderr,
                     "%s is missing: make it once with `cmake --build build --target "
                     "vel_bench_data`\n",
                     qPrintable(path));
        std::exit(1);
    }
    return path;
}

core::SqlRunner &shop()
{
    static core::DatabaseHandle handle = core::openDatabaseFile(benchDatabasePath());
    static core::SqlRunner runner(handle.get());
    return runner;
}

// The generated sales end on 31 December 2024: the window of the suggestions ends there, so that it
// holds a month of sales as in a shop in use.
void fixTheClockAtTheEndOfTheSales()
{
    core::setNowForTesting(QDateTime(QDate(2024, 12, 31), QTime(18, 0), Qt::UTC));
}

// A bare connection to the same file.
class Bare
{
public:
    Bare()
    {
        const QByteArray path = benchDatabasePath().toUtf8();
        sqlite3_open_v2(path.constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~Bare() { sqlite3_close(m_db); }
    Bare(const Bare &) = delete;
    Bare &operator=(const Bare &) = delete;

    // Runs a statement with named parameters (bound by our binder, which is not what is measured
    // here: it runs once per statement) and reads every value in its own type, the least any
    // reader must do. Answers the number of rows.
    std::size_t run(const QString &sql, const core::SqlParams &params = {})
    {
        const auto [positional, values] = core::bindNamedParameters(sql, params);
        const QByteArray utf8 = positional.toUtf8();
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(m_db, utf8.constData(), static_cast<int>(utf8.size()), &statement,
                               nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s\n", sqlite3_errmsg(m_db));
            std::exit(1);
        }
        for (int i = 0; i < values.size(); ++i) {
            const QVariant &value = values.at(i);
            if (value.isNull()) {
                sqlite3_bind_null(statement, i + 1);
            } else if (value.typeId() == QMetaType::Double) {
                sqlite3_bind_double(statement, i + 1, value.toDouble());
            } else if (value.typeId() == QMetaType::QString) {
                const QByteArray text = value.toString().toUtf8();
                sqlite3_bind_text(statement, i + 1, text.constData(), static_cast<int>(text.size()),
                                  SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_int64(statement, i + 1, value.toLongLong());
            }
        }
        const int columns = sqlite3_column_count(statement);
        std::size_t rows = 0;
        double sum = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int i = 0; i < columns; ++i) {
                switch (sqlite3_column_type(statement, i)) {
                case SQLITE_INTEGER:
                    sum += static_cast<double>(sqlite3_column_int64(statement, i));
                    break;
                case SQLITE_FLOAT:
                    sum += sqlite3_column_double(statement, i);
                    break;
                case SQLITE_TEXT:
                    benchmark::DoNotOptimize(sqlite3_column_text(statement, i));
                    sum += sqlite3_column_bytes(statement, i);
                    break;
                default:
                    break;
                }
            }
            ++rows;
        }
        sqlite3_finalize(statement);
        benchmark::DoNotOptimize(sum);
        return rows;
    }

private:
    sqlite3 *m_db = nullptr;
};

void ProductsForPurchase(benchmark::State &state)
{
    std::size_t count = 0;
    for (auto _ : state) {
        const std::vector<purchasing::PurchaseProduct> products =
            purchasing::productsForPurchase(shop());
        count = products.size();
        benchmark::DoNotOptimize(products.data());
    }
    state.counters["rows"] = static_cast<double>(count);
}

void ProductsForPurchaseBare(benchmark::State &state)
{
    Bare bare;
    std::size_t count = 0;
    for (auto _ : state) {
        count = bare.run(purchasing::productsForPurchaseStatement());
    }
    state.counters["rows"] = static_cast<double>(count);
}

void ListPurchasesAll(benchmark::State &state)
{
    std::size_t count = 0;
    for (auto _ : state) {
        const std::vector<purchasing::PurchaseSummary> purchases =
            purchasing::listPurchases(shop(), std::nullopt, std::nullopt);
        count = purchases.size();
        benchmark::DoNotOptimize(purchases.data());
    }
    state.counters["rows"] = static_cast<double>(count);
}

void ListPurchasesAllBare(benchmark::State &state)
{
    Bare bare;
    std::size_t count = 0;
    for (auto _ : state) {
        count = bare.run(purchasing::listPurchasesStatement(),
                         {{QStringLiteral("du"), QVariant()}, {QStringLiteral("au"), QVariant()}});
    }
    state.counters["rows"] = static_cast<double>(count);
}

void ListReorderCandidates30(benchmark::State &state)
{
    fixTheClockAtTheEndOfTheSales();
    std::size_t count = 0;
    for (auto _ : state) {
        const std::vector<purchasing::ReorderCandidate> candidates =
            purchasing::listReorderCandidates(shop(), 30);
        count = candidates.size();
        benchmark::DoNotOptimize(candidates.data());
    }
    state.counters["rows"] = static_cast<double>(count);
}

void ListReorderCandidates30Bare(benchmark::State &state)
{
    fixTheClockAtTheEndOfTheSales();
    Bare bare;
    std::size_t count = 0;
    for (auto _ : state) {
        count = bare.run(purchasing::reorderCandidatesStatement(),
                         {{QStringLiteral("depuis"), purchasing::reorderWindowStart(30)}});
    }
    state.counters["rows"] = static_cast<double>(count);
}

// A purchase of exactly 10 lines, saved again as it is: the edit runs the whole transaction with
// the stock guard over its products and leaves the shop as it was (no payment change, so no ledger
// row; only the line ids move on).
purchasing::PurchaseDraft tenLinePurchase()
{
    const auto id = shop().queryScalar(QStringLiteral(
        "SELECT id_achat FROM achats_details GROUP BY id_achat HAVING COUNT(*) = 10 LIMIT 1"));
    const auto detail = purchasing::loadPurchaseDetail(shop(), id.value_or(QString()).toLongLong());
    if (!detail) {
        std::fprintf(stderr, "no purchase of 10 lines\n");
        std::exit(1);
    }
    purchasing::PurchaseDraft draft{detail->date, detail->id,        detail->supplierId, {},
                                    detail->num,  detail->versement, std::nullopt};
    for (const purchasing::PurchaseDetailLine &line : detail->lines) {
        draft.lines.push_back({line.product.id, line.prix_achat, line.quantite});
    }
    return draft;
}

void SavePurchaseTenLines(benchmark::State &state)
{
    const purchasing::PurchaseDraft draft = tenLinePurchase();
    for (auto _ : state) {
        const purchasing::PurchaseOutcome saved = purchasing::savePurchase(shop(), draft);
        if (!saved.result.ok) {
            state.SkipWithError(qPrintable(saved.result.key));
            break;
        }
    }
}

// The same statements in the same order through the bare engine.
void SavePurchaseTenLinesBare(benchmark::State &state)
{
    const purchasing::PurchaseDraft draft = tenLinePurchase();
    QStringList ids;
    for (const purchasing::PurchaseLineValues &line : draft.lines) {
        ids.append(QString::number(line.productId));
    }
    const QString stocks = QStringLiteral("SELECT p.id, ") + catalogue::stockExpression +
                           QStringLiteral(" AS stock FROM produits p WHERE p.id IN (") +
                           ids.join(QLatin1Char(',')) + QLatin1Char(')');
    const core::SqlParams byId{{QStringLiteral("id"), *draft.id}};
    Bare bare;
    for (auto _ : state) {
        bare.run(QStringLiteral("SELECT COUNT(*) FROM achats WHERE num = :num AND id <> :id"),
                 {{QStringLiteral("num"), draft.num}, {QStringLiteral("id"), *draft.id}});
        bare.run(QStringLiteral("BEGIN IMMEDIATE"));
        bare.run(QStringLiteral("SELECT id_produit FROM achats_details WHERE id_achat = :id"),
                 byId);
        bare.run(stocks);
        bare.run(QStringLiteral("SELECT versement FROM achats WHERE id = :id"), byId);
        bare.run(QStringLiteral("UPDATE achats SET num = :num, `date` = :date, id_fournisseur = "
                                ":f, versement = :ve WHERE id = :id"),
                 {{QStringLiteral("num"), draft.num},
                  {QStringLiteral("date"), draft.date},
                  {QStringLiteral("f"), draft.supplierId},
                  {QStringLiteral("ve"), draft.payment},
                  {QStringLiteral("id"), *draft.id}});
        bare.run(QStringLiteral("DELETE FROM achats_details WHERE id_achat = :id"), byId);
        for (const purchasing::PurchaseLineValues &line : draft.lines) {
            bare.run(QStringLiteral("INSERT INTO achats_details (id_achat, id_produit, "
                                    "prix_achat, quantite) VALUES (:a, :p, :prix, :q)"),
                     {{QStringLiteral("a"), *draft.id},
                      {QStringLiteral("p"), line.productId},
                      {QStringLiteral("prix"), line.price},
                      {QStringLiteral("q"), line.quantity}});
        }
        bare.run(stocks);
        bare.run(QStringLiteral("COMMIT"));
    }
}

} // namespace

BENCHMARK(ProductsForPurchase)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(ProductsForPurchaseBare)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(ListPurchasesAll)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(ListPurchasesAllBare)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(ListReorderCandidates30)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(ListReorderCandidates30Bare)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(SavePurchaseTenLines)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(SavePurchaseTenLinesBare)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_MAIN();
