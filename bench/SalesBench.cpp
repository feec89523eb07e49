// The sales and clients stores on the large generated shop, each beside its statement stepped bare
// through the sqlite3 C API on the same file, so the ratio shows in one run. Saving a sale writes,
// so the saves run on a copy of the shop made once per run.
#include "ShopBench.h"
#include "core/db/Database.h"
#include "sales/ClientStore.h"
#include "sales/SaleStore.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <vector>

namespace {

using benchsupport::bareShop;
using benchsupport::shop;

// The client with the most sales: the longest statement a screen shows.
qint64 busiestClient()
{
    // The lookup runs once, on the first call, and the id is kept for the rest of the run. Later
    // calls inside a timed read therefore cost next to nothing. Sales with client 0 are left out
    // of the count, and a shop with no other sales falls back to client 1.
    static const qint64 id =
        shop()
            .queryScalar(QStringLiteral("SELECT id_client FROM ventes WHERE id_client <> 0 GROUP "
                                        "BY id_client ORDER BY COUNT(*) DESC LIMIT 1"))
            .value_or(QStringLiteral("1"))
            .toLongLong();
    return id;
}

// A statement of ours with its named parameters made positional, for the bare engine.
QByteArray positional(const QString &sql, const core::SqlParams &params)
{
    // Only the rewritten SQL is kept and the values are dropped: the caller binds them again by
    // position, or leaves them NULL.
    return core::bindNamedParameters(sql, params).first.toUtf8();
}

// Takes a plain function whose one argument is the connection, so a read that needs more arguments
// goes through a small wrapper such as allSales or busiestStatement.
template <typename List> void measure(benchmark::State &state, List (*read)(core::SqlRunner &))
{
    benchsupport::measureList(state, [read] { return read(shop()); });
}

void measureBare(benchmark::State &state, const QByteArray &sql,
                 const std::function<void(sqlite3_stmt *)> &bind = {})
{
    benchsupport::measureStatement(state, bareShop().handle(), sql, bind);
}

std::vector<sales::SaleSummary> allSales(core::SqlRunner &db)
{
    // No first or last day, the counterpart of the two NULL bounds in ListSalesBare, so both sides
    // read the same rows.
    return sales::listSales(db, std::nullopt, std::nullopt);
}

std::vector<sales::ClientStatementLine> busiestStatement(core::SqlRunner &db)
{
    return sales::clientStatement(db, busiestClient(), 0);
}

void ProductsForSale(benchmark::State &state)
{
    measure(state, &sales::productsForSale);
}

void ProductsForSaleBare(benchmark::State &state)
{
    measureBare(state, sales::productsForSaleStatement().toUtf8());
}

void ListSales(benchmark::State &state)
{
    measure(state, &allSales);
}

void ListSalesBare(benchmark::State &state)
{
    // Both day bounds are left unbound, so NULL: every sale.
    measureBare(state,
                positional(sales::listSalesStatement(), {{QStringLiteral("du"), QVariant()},
                                                         {QStringLiteral("au"), QVariant()}}));
}

void ListClients(benchmark::State &state)
{
    measure(state, &sales::listClients);
}

void ListClientsBare(benchmark::State &state)
{
    measureBare(state, sales::listClientsStatement().toUtf8());
}

void ClientStatement(benchmark::State &state)
{
    measure(state, &busiestStatement);
}

void ClientStatementBare(benchmark::State &state)
{
    // Looked up before the measurement starts, so the bare figure holds the statement alone.
    const qint64 client = busiestClient();
    measureBare(state,
                positional(accounts::accountStatementSql(sales::kClientAccount),
                           {{QStringLiteral("id"), client}}),
                [client](sqlite3_stmt *statement) {
                    // sqlite numbers parameters from 1, and the same client goes into both the
                    // first and the second place.
                    sqlite3_bind_int64(statement, 1, client);
                    sqlite3_bind_int64(statement, 2, client);
                });
}

std::vector<sales::SaleLineValues> tenLines()
{
    std::vector<sales::SaleLineValues> lines;
    for (qint64 product = 1; product <= 10; ++product) {
        // Ten different products spread over the catalogue: 97, 194 and so on up to 970.
        // SaveSaleBare writes the same products, prices and quantity, so a change here must be
        // made there too.
        lines.push_back({product * 97, 80, 120.5, 2});
    }
    return lines;
}

void SaveSale(benchmark::State &state)
{
    core::DatabaseHandle handle = core::openDatabaseFile(benchsupport::writableShop());
    // The runner borrows the connection that handle owns, so handle must be declared first to
    // outlive it.
    core::SqlRunner db(handle.get(), 1);
    const std::vector<sales::SaleLineValues> lines = tenLines();
    // Numbers stay unique across repetitions, which share the copy.
    static qint64 n = 0;
    for (auto _ : state) {
        // Each pass adds a new sale to the copy under a new number: BENCH1 to BENCH200 in a first
        // run of 200, then from BENCH201 in a repetition.
        const auto saved = sales::saveSale(db, QStringLiteral("2025-03-07 09:05:00"), std::nullopt,
                                           17, lines, QStringLiteral("BENCH%1").arg(++n), 500);
        if (!saved.first.ok) {
            state.SkipWithError("the sale was not saved");
            break;
        }
    }
}

// The same statements as one save, prepared and stepped bare.
void SaveSaleBare(benchmark::State &state)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(benchsupport::writableShop().toUtf8().constData(), &db,
                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    // Prepares, binds, steps and finalizes at each call, so the cost of preparing is counted every
    // time. Rows are read and thrown away.
    const auto run = [db](const char *sql, const std::function<void(sqlite3_stmt *)> &bind) {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        bind(statement);
        while (sqlite3_step(statement) == SQLITE_ROW) {
        }
        sqlite3_finalize(statement);
    };
    const auto none = [](sqlite3_stmt *) {};
    static qint64 n = 0;
    for (auto _ : state) {
        // A prefix of its own keeps these numbers apart from the BENCH ones that SaveSale leaves
        // in the same copy.
        const QByteArray num = "BARE" + QByteArray::number(++n);
        run("SELECT COUNT(*) FROM ventes WHERE num = ? AND id <> ?", [&](sqlite3_stmt *s) {
            // SQLITE_TRANSIENT makes sqlite copy the text at once; the date below is a literal
            // that lives as long as the program, so SQLITE_STATIC spares that copy.
            sqlite3_bind_text(s, 1, num.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(s, 2, 0);
        });
        // IMMEDIATE takes the write lock at the start, before the first insert. The twelve inserts
        // (the sale, its ledger row and ten lines) then share one commit.
        run("BEGIN IMMEDIATE", none);
        run("INSERT INTO ventes (num, `date`, id_client, versement) VALUES (?, ?, ?, ?)",
            [&](sqlite3_stmt *s) {
                sqlite3_bind_text(s, 1, num.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(s, 2, "2025-03-07 09:05:00", -1, SQLITE_STATIC);
                sqlite3_bind_int64(s, 3, 17);
                sqlite3_bind_double(s, 4, 500);
            });
        // Must be read before the next insert: the row added to balances would replace this id,
        // and the lines would be tied to the wrong sale.
        const qint64 sale = sqlite3_last_insert_rowid(db);
        run("INSERT INTO balances (`date`, mouvement, details, montant, id_user) VALUES (?, "
            "'vente', ?, ?, 1)",
            [&](sqlite3_stmt *s) {
                sqlite3_bind_text(s, 1, "2025-03-07 09:05:00", -1, SQLITE_STATIC);
                sqlite3_bind_text(s, 2, num.constData(), -1, SQLITE_TRANSIENT);
                // The same 500 as the sale's versement above.
                sqlite3_bind_double(s, 3, 500);
            });
        for (qint64 product = 1; product <= 10; ++product) {
            run("INSERT INTO ventes_details (id_vente, id_produit, prix_achat, prix_vente, "
                "quantite) VALUES (?, ?, 80, 120.5, 2)",
                [&](sqlite3_stmt *s) {
                    sqlite3_bind_int64(s, 1, sale);
                    sqlite3_bind_int64(s, 2, product * 97);
                });
        }
        run("COMMIT", none);
    }
    // sqlite refuses to close a connection that still has open statements; run has finalized each
    // of its own by now.
    sqlite3_close(db);
}

void printPlans()
{
    sqlite3 *db = bareShop().handle();
    benchsupport::printQueryPlan(db, "productsForSale", sales::productsForSaleStatement().toUtf8());
    benchsupport::printQueryPlan(
        db, "listSales",
        positional(sales::listSalesStatement(),
                   {{QStringLiteral("du"), QVariant()}, {QStringLiteral("au"), QVariant()}}));
    benchsupport::printQueryPlan(db, "listClients", sales::listClientsStatement().toUtf8());
    // The 1 only fills the named parameter: positional drops the value, and the plan is asked for
    // the SQL text alone.
    benchsupport::printQueryPlan(db, "clientStatement",
                                 positional(accounts::accountStatementSql(sales::kClientAccount),
                                            {{QStringLiteral("id"), 1}}));
    benchsupport::printQueryPlan(db, "the number check of saveSale",
                                 "SELECT COUNT(*) FROM ventes WHERE num = ? AND id <> ?");
}

} // namespace

BENCHMARK(ProductsForSale)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(ProductsForSaleBare)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(ListSales)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(ListSalesBare)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(ListClients)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(ListClientsBare)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(ClientStatement)->Unit(benchmark::kMillisecond);
BENCHMARK(ClientStatementBare)->Unit(benchmark::kMillisecond);
// A fixed count, because each pass makes the copy larger: both sides add 200 sales and 2,000 lines
// per run, whatever their speed.
BENCHMARK(SaveSale)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(SaveSaleBare)->Unit(benchmark::kMillisecond)->Iterations(200);

int main(int argc, char **argv)
{
    return benchsupport::runWithPlans(argc, argv, &printPlans);
}
