// Purchasing on the large generated shop: the purchase voucher's products, the purchase history,
// the reorder suggestions and the save of an edited 10-line purchase, each beside the same
// statements stepped bare through the sqlite3 C API on the same file, so the ratio shows in one
// run. The saves run on a copy of the shop.
#include "ShopBench.h"
#include "catalogue/ProductStore.h"
#include "core/base/Clock.h"
#include "core/db/Database.h"
#include "purchasing/PurchaseStore.h"
#include "purchasing/ReorderSuggestions.h"

#include <QString>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

namespace {

using benchsupport::bareShop;
using benchsupport::shop;

// The generated sales end on 31 December 2024: the window of the suggestions ends there, so that it
// holds a month of sales as in a shop in use.
void fixTheClockAtTheEndOfTheSales()
{
    core::setNowForTesting(QDateTime(QDate(2024, 12, 31), QTime(18, 0), Qt::UTC));
}

void measureBare(benchmark::State &state, const QString &sql, const core::SqlParams &params = {})
{
    const benchsupport::BareStatement bare = benchsupport::bareStatement(sql, params);
    benchsupport::measureStatement(state, bareShop().handle(), bare.sql, bare.bind);
}

const core::SqlParams &allDays()
{
    static const core::SqlParams params{{QStringLiteral("du"), QVariant()},
                                        {QStringLiteral("au"), QVariant()}};
    return params;
}

core::SqlParams windowOf30Days()
{
    fixTheClockAtTheEndOfTheSales();
    return {{QStringLiteral("depuis"), purchasing::reorderWindowStart(30)}};
}

void ProductsForPurchase(benchmark::State &state)
{
    benchsupport::measureList(state, [] { return purchasing::productsForPurchase(shop()); });
}

void ProductsForPurchaseBare(benchmark::State &state)
{
    measureBare(state, purchasing::productsForPurchaseStatement());
}

void ListPurchasesAll(benchmark::State &state)
{
    benchsupport::measureList(
        state, [] { return purchasing::listPurchases(shop(), std::nullopt, std::nullopt); });
}

void ListPurchasesAllBare(benchmark::State &state)
{
    measureBare(state, purchasing::listPurchasesStatement(), allDays());
}

void ListReorderCandidates30(benchmark::State &state)
{
    fixTheClockAtTheEndOfTheSales();
    benchsupport::measureList(state, [] { return purchasing::listReorderCandidates(shop(), 30); });
}

void ListReorderCandidates30Bare(benchmark::State &state)
{
    measureBare(state, purchasing::reorderCandidatesStatement(), windowOf30Days());
}

// The same statement stepped bare on the connection our layer reads through (opened, tuned and
// indexed by the program): beside the bare one, it shows whether the connection itself costs
// anything, apart from what our layer does with the rows.
void ListReorderCandidates30BareOnTheProgramsConnection(benchmark::State &state)
{
    const benchsupport::BareStatement bare =
        benchsupport::bareStatement(purchasing::reorderCandidatesStatement(), windowOf30Days());
    benchsupport::measureStatement(state, shop().handle(), bare.sql, bare.bind);
}

// One display of the suggestions tab over the whole catalogue with a search typed: what each
// keystroke costs once the candidates are loaded.
void VisibleReorderCandidates(benchmark::State &state)
{
    fixTheClockAtTheEndOfTheSales();
    purchasing::ReorderState view;
    purchasing::applyReorderData(view, purchasing::listReorderCandidates(shop(), 30));
    std::size_t count = 0;
    for (auto _ : state) {
        // From an empty field each time, as the first letter typed: the search keeps nothing of a
        // text searched before.
        state.PauseTiming();
        view.searchText.clear();
        purchasing::visibleReorderCandidates(view);
        view.searchText = QStringLiteral("a");
        state.ResumeTiming();
        count = purchasing::visibleReorderCandidates(view).size();
    }
    state.counters["rows"] = static_cast<double>(count);
}

// A purchase of exactly 10 lines, saved again as it is: the edit runs the whole transaction with
// the stock guard over its products (its payment is unchanged, so no ledger row).
purchasing::PurchaseDraft tenLinePurchase(core::SqlRunner &db)
{
    const auto id = db.queryScalar(QStringLiteral(
        "SELECT id_achat FROM achats_details GROUP BY id_achat HAVING COUNT(*) = 10 LIMIT 1"));
    const auto detail = purchasing::loadPurchaseDetail(db, id.value_or(QString()).toLongLong());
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
    core::DatabaseHandle handle = core::openDatabaseFile(benchsupport::writableShop());
    core::SqlRunner db(handle.get(), 1);
    const purchasing::PurchaseDraft draft = tenLinePurchase(db);
    for (auto _ : state) {
        const purchasing::PurchaseOutcome saved = purchasing::savePurchase(db, draft);
        if (!saved.result.ok) {
            state.SkipWithError(qPrintable(saved.result.key));
            break;
        }
    }
}

// The stock of the voucher's products, as the guard reads it before and after the change.
QString stocksOf(const purchasing::PurchaseDraft &draft)
{
    QStringList ids;
    for (const purchasing::PurchaseLineValues &line : draft.lines) {
        ids.append(QString::number(line.productId));
    }
    return QStringLiteral("SELECT p.id, ") + catalogue::stockExpression +
           QStringLiteral(" AS stock FROM produits p WHERE p.id IN (") + ids.join(u',') + u')';
}

// The same statements in the same order, prepared and stepped bare.
void SavePurchaseTenLinesBare(benchmark::State &state)
{
    const purchasing::PurchaseDraft draft = tenLinePurchase(shop());
    const benchsupport::BareShop bare(benchsupport::writableShop(), SQLITE_OPEN_READWRITE);
    const core::SqlParams byId{{QStringLiteral("id"), *draft.id}};
    const auto run = [&](const QString &sql, const core::SqlParams &params = {}) {
        const benchsupport::BareStatement statement = benchsupport::bareStatement(sql, params);
        benchsupport::stepAll(bare.handle(), statement.sql, statement.bind);
    };
    for (auto _ : state) {
        run(QStringLiteral("SELECT COUNT(*) FROM achats WHERE num = :num AND id <> :id"),
            {{QStringLiteral("num"), draft.num}, {QStringLiteral("id"), *draft.id}});
        run(QStringLiteral("BEGIN IMMEDIATE"));
        run(QStringLiteral("SELECT id_produit FROM achats_details WHERE id_achat = :id"), byId);
        run(stocksOf(draft));
        run(QStringLiteral("SELECT versement FROM achats WHERE id = :id"), byId);
        run(QStringLiteral("UPDATE achats SET num = :num, `date` = :date, id_fournisseur = :f, "
                           "versement = :ve WHERE id = :id"),
            {{QStringLiteral("num"), draft.num},
             {QStringLiteral("date"), draft.date},
             {QStringLiteral("f"), draft.supplierId},
             {QStringLiteral("ve"), draft.payment},
             {QStringLiteral("id"), *draft.id}});
        run(QStringLiteral("DELETE FROM achats_details WHERE id_achat = :id"), byId);
        for (const purchasing::PurchaseLineValues &line : draft.lines) {
            run(QStringLiteral("INSERT INTO achats_details (id_achat, id_produit, prix_achat, "
                               "quantite) VALUES (:a, :p, :prix, :q)"),
                {{QStringLiteral("a"), *draft.id},
                 {QStringLiteral("p"), line.productId},
                 {QStringLiteral("prix"), line.price},
                 {QStringLiteral("q"), line.quantity}});
        }
        run(stocksOf(draft));
        run(QStringLiteral("COMMIT"));
    }
}

void printPlans()
{
    sqlite3 *db = bareShop().handle();
    const auto plan = [db](const char *name, const QString &sql, const core::SqlParams &params) {
        benchsupport::printQueryPlan(db, name, benchsupport::bareStatement(sql, params).sql);
    };
    plan("productsForPurchase", purchasing::productsForPurchaseStatement(), {});
    plan("listPurchases", purchasing::listPurchasesStatement(), allDays());
    plan("listReorderCandidates", purchasing::reorderCandidatesStatement(), windowOf30Days());
    plan("the stock guard", stocksOf(tenLinePurchase(shop())), {});
}

} // namespace

BENCHMARK(ProductsForPurchase)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(ProductsForPurchaseBare)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(ListPurchasesAll)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(ListPurchasesAllBare)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(ListReorderCandidates30)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(ListReorderCandidates30Bare)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(ListReorderCandidates30BareOnTheProgramsConnection)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);
BENCHMARK(VisibleReorderCandidates)->Unit(benchmark::kMillisecond);
BENCHMARK(SavePurchaseTenLines)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(SavePurchaseTenLinesBare)->Unit(benchmark::kMillisecond)->Iterations(200);

int main(int argc, char **argv)
{
    return benchsupport::runWithPlans(argc, argv, &printPlans);
}
