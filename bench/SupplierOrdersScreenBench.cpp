// The supplier orders screen on the large shop (100,000 products; vel_bench_data makes it once):
// opening it (the candidates, orders and suppliers read and the suggestions worked out on the
// reading connection; the CPU column is what the window's own thread spends), one keystroke of the
// search over every candidate ("Tous les produits"), and one digit typed into a row's quantity
// (the row, the selection's count and its total follow).

#include "MadeCatalogue.h"
#include "ScreenBench.h"
#include "Stalls.h"
#include "purchasing/ReorderCandidateList.h"
#include "purchasing/ReorderPanel.h"
#include "purchasing/ReorderSuggestions.h"
#include "purchasing/SupplierOrderStore.h"
#include "purchasing/SupplierOrdersScreen.h"
#include "purchasing/SupplierStore.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

using benchsupport::fixTheClockAtTheEndOfTheSales;

std::unique_ptr<purchasing::SupplierOrdersScreen> openScreen()
{
    return benchsupport::openLoadedScreen<purchasing::SupplierOrdersScreen>();
}

void screenOpen(benchmark::State &state)
{
    fixTheClockAtTheEndOfTheSales();
    std::size_t candidates = 0;
    std::size_t shown = 0;
    for (auto _ : state) {
        auto screen = openScreen();
        candidates = screen->state().reorder.candidates.size();
        shown = screen->reorderPanel()->list()->rows().size();
        // Closing the screen (100,000 candidates freed) is not part of opening it.
        state.PauseTiming();
        screen.reset();
        state.ResumeTiming();
    }
    state.counters["candidates"] = static_cast<double>(candidates);
    state.counters["shown"] = static_cast<double>(shown);
}
BENCHMARK(screenOpen)->Unit(benchmark::kMillisecond)->Iterations(5);

// One keystroke of the search with every product shown, each kind on its own (see
// measureKeystrokes).
void searchKeystroke(benchmark::State &state)
{
    fixTheClockAtTheEndOfTheSales();
    auto screen = openScreen();
    screen->reorderPanel()->allProductsChip()->click();
    QCoreApplication::processEvents();
    benchsupport::measureKeystrokes(state, screen->reorderPanel()->searchField(),
                                    QStringLiteral("huil"),
                                    static_cast<benchsupport::Keystroke>(state.range(0)));
    state.counters["candidates"] = static_cast<double>(screen->state().reorder.candidates.size());
}
BENCHMARK(searchKeystroke)->Apply(benchsupport::eachKeystroke);

// The same keystrokes over a catalogue made in memory of range(0) products (the shop has 100,000):
// the tab alone, every product shown, each kind of keystroke on its own (range(1), see
// measureKeystrokes).
void searchKeystrokeAtScale(benchmark::State &state)
{
    fixTheClockAtTheEndOfTheSales();
    const int count = static_cast<int>(state.range(0));
    static std::map<int, std::vector<purchasing::ReorderCandidate>> made;
    auto &candidates = made[count];
    if (candidates.empty()) {
        int place = 0;
        for (benchsupport::MadeProduct &product : benchsupport::madeCatalogue(count)) {
            purchasing::ReorderCandidate c;
            c.id = ++place;
            c.code = std::move(product.code);
            c.nom = std::move(product.nom);
            c.rankId = 1 + place % 3;
            c.stock = place % 40;
            c.stockMin = place % 7 == 0 ? std::nullopt : std::optional<qint64>(place % 25);
            c.delais = QStringLiteral("7 jours");
            c.sold = place % 90;
            c.price = 10 + place % 500;
            candidates.push_back(std::move(c));
        }
    }
    purchasing::SupplierOrdersState orders;
    purchasing::applyReorderData(orders.reorder, candidates);
    orders.loading = false;
    purchasing::ReorderPanel panel(orders);
    panel.resize(1280, 720);
    panel.show();
    panel.showLoaded();
    panel.allProductsChip()->click();
    QCoreApplication::processEvents();
    benchsupport::measureKeystrokes(state, panel.searchField(), QStringLiteral("huil"),
                                    static_cast<benchsupport::Keystroke>(state.range(1)));
    state.counters["candidates"] = static_cast<double>(orders.reorder.candidates.size());
}
BENCHMARK(searchKeystrokeAtScale)
    ->ArgsProduct({{100000, 300000}, {0, 1, 2, 3}})
    ->ArgNames({"products", "kind"})
    ->Unit(benchmark::kMillisecond);

// A digit typed into the quantity of a row in the middle of the list, then taken back, with every
// product shown and the suggested ones ticked: the row, the count and the total are redrawn.
void quantityKeystroke(benchmark::State &state)
{
    fixTheClockAtTheEndOfTheSales();
    auto screen = openScreen();
    purchasing::ReorderPanel *panel = screen->reorderPanel();
    panel->allProductsChip()->click();
    QCoreApplication::processEvents();
    const auto &rows = panel->list()->rows();
    QLineEdit *quantity = panel->list()->editQuantity(rows[rows.size() / 2]->id);
    if (!quantity) {
        state.SkipWithError("no editor");
        return;
    }
    benchsupport::measureDigitTyped(state, quantity);
    state.counters["shown"] = static_cast<double>(rows.size());
    state.counters["ticked"] = static_cast<double>(screen->state().reorder.selectedIds.size());
    state.SetLabel("goal per keystroke <= 10 ms");
}
BENCHMARK(quantityKeystroke)->Unit(benchmark::kMillisecond);

// The window thread's longest stall at opening the screen, at the 100,000 candidates' arrival and
// at leaving it (see measureStalls).
void stalls(benchmark::State &state)
{
    fixTheClockAtTheEndOfTheSales();
    benchsupport::measureStalls<purchasing::SupplierOrdersScreen>(
        state, [] { return std::make_unique<purchasing::SupplierOrdersScreen>(); },
        [](const purchasing::SupplierOrdersScreen &screen) { return !screen.state().loading; });
}
BENCHMARK(stalls)->Apply(benchsupport::stallRuns);

// The window thread's longest stall while the open screen with its 100,000 candidates follows the
// window narrowed across the narrow limit and widened again, or the language switched and back
// (see measureChangeStalls).
void changeStalls(benchmark::State &state, const benchsupport::ChangeBackAndForth &change)
{
    fixTheClockAtTheEndOfTheSales();
    benchsupport::measureChangeStalls<purchasing::SupplierOrdersScreen>(
        state, [] { return std::make_unique<purchasing::SupplierOrdersScreen>(); },
        [](const purchasing::SupplierOrdersScreen &screen) {
            return !screen.state().loading && core::pendingDatabaseJobs() == 0;
        },
        {}, change);
}

VEL_CHANGE_STALLS(changeStalls);

// Where the opening's time goes, each part alone on one connection: 0 the candidates' statement
// stepped bare (its plan is printed first), 1 the candidates read and sorted
// (listReorderCandidates), 2 their suggestions and search keys worked out (applyReorderData), 3 the
// orders (listSupplierOrders), 4 the suppliers with their balances (listSuppliersWithBalance).
// Parts 1 to 4 run one after the other on the reading connection when the screen opens.
void openingPart(benchmark::State &state)
{
    fixTheClockAtTheEndOfTheSales();
    const core::SqlParams window{{QStringLiteral("depuis"),
                                  purchasing::reorderWindowStart(purchasing::kAnalysisWindows[0])}};
    const int days = purchasing::kAnalysisWindows[0];
    std::size_t rows = 0;
    switch (state.range(0)) {
    case 0: {
        const auto bare =
            benchsupport::bareStatement(purchasing::reorderCandidatesStatement(), window);
        benchsupport::measureStatement(state, benchsupport::bareShop().handle(), bare.sql,
                                       bare.bind);
        return;
    }
    case 1:
        benchsupport::measureList(
            state, [&] { return purchasing::listReorderCandidates(benchsupport::shop(), days); });
        return;
    case 2: {
        const auto candidates = purchasing::listReorderCandidates(benchsupport::shop(), days);
        for (auto _ : state) {
            state.PauseTiming();
            auto copy = candidates;
            state.ResumeTiming();
            purchasing::ReorderState reorder;
            purchasing::applyReorderData(reorder, std::move(copy));
            rows = reorder.candidates.size();
        }
        break;
    }
    case 3:
        benchsupport::measureList(
            state, [] { return purchasing::listSupplierOrders(benchsupport::shop()); });
        return;
    case 4:
        benchsupport::measureList(
            state, [] { return purchasing::listSuppliersWithBalance(benchsupport::shop()); });
        return;
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(openingPart)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void printCandidatesPlan()
{
    fixTheClockAtTheEndOfTheSales();
    const auto bare = benchsupport::bareStatement(
        purchasing::reorderCandidatesStatement(),
        {{QStringLiteral("depuis"),
          purchasing::reorderWindowStart(purchasing::kAnalysisWindows[0])}});
    benchsupport::printQueryPlan(benchsupport::bareShop().handle(), "the reorder candidates",
                                 bare.sql);
}

} // namespace

int main(int argc, char **argv)
{
    printCandidatesPlan();
    return benchsupport::runScreenBenchmarks(argc, argv, QStringLiteral(VEL_BENCH_DB));
}
