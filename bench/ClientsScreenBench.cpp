// The clients screens on the large shop (5,000 clients, 200,000 sales; vel_bench_data makes it
// once): the statement dialog of the busiest client opened (its two reads on the database thread,
// then its rows on the UI thread) beside the same two statements stepped bare, and one keystroke of
// the clients screen's search over the 5,000 loaded clients.

#include "ScreenBench.h"
#include "ShopBench.h"
#include "core/db/Database.h"
#include "sales/ClientStatementDialog.h"
#include "sales/ClientStore.h"
#include "sales/ClientsScreen.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <benchmark/benchmark.h>

namespace {

using benchsupport::deliverUntil;

core::SqlRunner &shop()
{
    static core::DatabaseHandle handle = core::openDatabaseFile(benchsupport::shopPath());
    static core::SqlRunner runner(handle.get());
    return runner;
}

// The client with the most sales: the longest statement a dialog shows.
const sales::Client &busiestClient()
{
    static const sales::Client client = [] {
        const qint64 id =
            shop()
                .queryScalar(QStringLiteral("SELECT id_client FROM ventes WHERE id_client <> 0 "
                                            "GROUP BY id_client ORDER BY COUNT(*) DESC LIMIT 1"))
                .value_or(QStringLiteral("1"))
                .toLongLong();
        return *sales::getClient(shop(), id);
    }();
    return client;
}

void statementOpen(benchmark::State &state)
{
    const sales::Client client = busiestClient();
    std::size_t rows = 0;
    for (auto _ : state) {
        sales::ClientStatementDialog dialog(client);
        dialog.show();
        deliverUntil([&dialog] { return !dialog.isLoading(); });
        rows = dialog.lines().size();
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(statementOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the dialog reads when it opens, through our layer: the client again, then its statement.
void statementRead(benchmark::State &state)
{
    const sales::StatementParty party = sales::clientStatementParty(busiestClient());
    std::size_t rows = 0;
    for (auto _ : state) {
        const auto fresh = party.readBalance(shop());
        rows = sales::accountStatement(shop(), *party.account, party.id, fresh->balance).size();
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(statementRead)->Unit(benchmark::kMillisecond)->UseRealTime();

// The client read again, then its statement: what the dialog asks of the database, bare.
void statementOpenBare(benchmark::State &state)
{
    static benchsupport::BareShop bare;
    const qint64 id = busiestClient().id;
    const QByteArray client =
        core::bindNamedParameters(sales::getClientStatement(), {{QStringLiteral("id"), id}})
            .first.toUtf8();
    const QByteArray statement =
        core::bindNamedParameters(sales::accountStatementSql(sales::kClientAccount),
                                  {{QStringLiteral("id"), id}})
            .first.toUtf8();
    const auto bindId = [id](sqlite3_stmt *s) {
        for (int i = 1; i <= sqlite3_bind_parameter_count(s); ++i) {
            sqlite3_bind_int64(s, i, id);
        }
    };
    std::size_t rows = 0;
    for (auto _ : state) {
        benchsupport::stepAll(bare.handle(), client, bindId);
        rows = benchsupport::stepAll(bare.handle(), statement, bindId);
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(statementOpenBare)->Unit(benchmark::kMillisecond)->UseRealTime();

// One keystroke: the search grows by one letter, then is cleared (every client shown), so each
// iteration filters the 5,000 clients twice.
void searchKeystroke(benchmark::State &state)
{
    sales::ClientsScreen screen;
    screen.resize(1280, 720);
    screen.show();
    deliverUntil([&screen] { return !screen.isLoading(); });
    if (screen.loadError()) {
        state.SkipWithError("the clients could not be read");
        return;
    }
    auto *search = screen.findChild<QLineEdit *>(QStringLiteral("searchEdit"));
    if (state.range(0) == 1) {
        screen.findChild<QPushButton *>(QStringLiteral("creditChip"))->click();
    }
    const QStringList typed = {QStringLiteral("a"), QStringLiteral("am"), QStringLiteral("ami"),
                               QStringLiteral("amin")};
    int i = 0;
    for (auto _ : state) {
        search->setText(typed[i++ % typed.size()]);
        QCoreApplication::processEvents();
        search->clear();
        QCoreApplication::processEvents();
    }
    state.counters["clients"] = static_cast<double>(screen.state().clients.size());
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(searchKeystroke)->Arg(0)->Arg(1)->ArgName("withCredit")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runScreenBenchmarks(argc, argv, benchsupport::shopPath());
}
