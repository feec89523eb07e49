// Purchasing on the large generated shop: the purchase voucher's product list, the purchase
// history, the reorder suggestions and the save of an edited 10-line purchase, each beside the same
// statements stepped bare through the sqlite3 C API on the same file, so the ratio shows in one
// run.
#include "BenchShop.h"
#include "catalogue/ProductStore.h"
#include "core/base/Clock.h"
#include "core/db/Database.h"
#include "purchasing/PurchaseStore.h"
#include "purchasing/ReorderSuggestions.h"

#include <QString>
#include <QStringList>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

core::SqlRunner &shop()
{
    static core::DatabaseHandle handle = core::openDatabaseFile(bench::benchDatabasePath());
    static core::SqlRunner runner(handle.get());
    return runner;
}

// The generated sales end on 31 December 2024: the window of the suggestions ends there, so that it
// holds a month of sales as in a shop in use.
void fixTheClockAtTheEndOfTheSales()
{
    core::setNowForTesting(QDateTime(QDate(2024, 12, 31), QTime(18, 0), Qt::UTC));
}

// The bare statement of a list, stepped at each iteration.
void measureBare(benchmark::State &state, const QString &sql, const core::SqlParams &params = {})
{
    bench::BareConnection bare;
    std::size_t count = 0;
    for (auto _ : state) {
        count = bare.run(sql, params);
    }
    state.counters["rows"] = static_cast<double>(count);
}

void ProductsForPurchase(benchmark::State &state)
{
    bench::measureList(state, "rows", [] { return purchasing::productsForPurchase(shop()); });
}

void ProductsForPurchaseBare(benchmark::State &state)
{
    measureBare(state, purchasing::productsForPurchaseStatement());
}

void ListPurchasesAll(benchmark::State &state)
{
    bench::measureList(state, "rows", [] {
        return purchasing::listPurchases(shop(), std::nullopt, std::nullopt);
    });
}

void ListPurchasesAllBare(benchmark::State &state)
{
    measureBare(state, purchasing::listPurchasesStatement(),
                {{QStringLiteral("du"), QVariant()}, {QStringLiteral("au"), QVariant()}});
}

void ListReorderCandidates30(benchmark::State &state)
{
    fixTheClockAtTheEndOfTheSales();
    bench::measureList(state, "rows", [] { return purchasing::listReorderCandidates(shop(), 30); });
}

void ListReorderCandidates30Bare(benchmark::State &state)
{
    fixTheClockAtTheEndOfTheSales();
    measureBare(state, purchasing::reorderCandidatesStatement(),
                {{QStringLiteral("depuis"), purchasing::reorderWindowStart(30)}});
}

// One display of the suggestions tab over the whole catalogue, with a search typed: what each
// keystroke costs once the candidates are loaded.
void VisibleReorderCandidates(benchmark::State &state)
{
    fixTheClockAtTheEndOfTheSales();
    purchasing::ReorderState view;
    purchasing::applyReorderData(view, purchasing::listReorderCandidates(shop(), 30));
    view.searchText = QStringLiteral("a");
    std::size_t count = 0;
    for (auto _ : state) {
        count = purchasing::visibleReorderCandidates(view).size();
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
    bench::BareConnection bare;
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
BENCHMARK(VisibleReorderCandidates)->Unit(benchmark::kMillisecond);
BENCHMARK(SavePurchaseTenLines)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(SavePurchaseTenLinesBare)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_MAIN();
