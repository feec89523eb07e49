// Filtering a catalogue of 100,000 products in memory at each keystroke: with the search keys made
// at load time, one substring test per row; with the keys in one block (core::SearchIndex, what the
// list screens use); and building each row's key on the fly, to show what the cache saves. Then
// the index at 100,000 and 300,000 products: its making (with the load), each kind of keystroke on
// its own (goal 10 ms, the screen's own drawing aside), and the vouchers' product search.

#include "MadeCatalogue.h"
#include "core/text/ListFilter.h"
#include "vouchers/ProductSearchIndex.h"

#include <QString>
#include <QStringList>
#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kRows = 100000;

struct Row
{
    QStringList fields; // code, nom, catégorie
    QString key;
};

std::vector<Row> makeCatalogue(int count)
{
    std::vector<Row> made;
    made.reserve(static_cast<std::size_t>(count));
    for (benchsupport::MadeProduct &product : benchsupport::madeCatalogue(count)) {
        QStringList fields{std::move(product.code), std::move(product.nom),
                           std::move(product.categorie)};
        QString key = core::searchKey(fields);
        made.push_back({std::move(fields), std::move(key)});
    }
    return made;
}

const std::vector<Row> &catalogue()
{
    static const std::vector<Row> rows = makeCatalogue(kRows);
    return rows;
}

const std::vector<Row> &largeCatalogue(int count)
{
    static const std::vector<Row> rows = makeCatalogue(300000);
    return count == kRows ? catalogue() : rows;
}

core::SearchIndex indexOf(const std::vector<Row> &rows)
{
    core::SearchIndex index;
    for (const Row &row : rows) {
        index.append(row.fields);
    }
    return index;
}

// The index made with the load, off the window's thread: range(0) products.
void BM_IndexMaking(benchmark::State &state)
{
    const std::vector<Row> &rows = largeCatalogue(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        core::SearchIndex index = indexOf(rows);
        benchmark::DoNotOptimize(&index);
    }
}
BENCHMARK(BM_IndexMaking)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond);

// One keystroke of a kind (range(1): 0 the first letter, 1 a letter more, 2 backspace, 3 cleared)
// over range(0) products, the index brought to the text it starts from outside the time.
void BM_IndexKeystroke(benchmark::State &state)
{
    const std::vector<Row> &rows = largeCatalogue(static_cast<int>(state.range(0)));
    core::SearchIndex index = indexOf(rows);
    const QString word = QStringLiteral("huile s");
    qsizetype length = 1;
    std::size_t shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        length = length % (word.size() - 1) + 1;
        QString from;
        QString to;
        switch (state.range(1)) {
        case 0:
            to = word.left(1);
            break;
        case 1:
            from = word.left(length);
            to = word.left(length + 1);
            break;
        case 2:
            from = word.left(length + 1);
            to = word.left(length);
            break;
        default:
            from = word.left(length);
            break;
        }
        index.matching(core::SearchQuery(from));
        state.ResumeTiming();
        shown = index.matching(core::SearchQuery(to)).size();
    }
    state.counters["shown"] = static_cast<double>(shown);
    state.SetLabel("goal <= 10 ms");
}
BENCHMARK(BM_IndexKeystroke)
    ->ArgsProduct({{100000, 300000}, {0, 1, 2, 3}})
    ->ArgNames({"products", "kind"})
    ->Unit(benchmark::kMillisecond);

// The vouchers' product search (at most 20 options) over range(0) products, each text from the
// field emptied: a letter, a word, a code, and a text that no product holds.
void BM_VoucherSearch(benchmark::State &state)
{
    const std::vector<Row> &rows = largeCatalogue(static_cast<int>(state.range(0)));
    vouchers::ProductSearchIndex index;
    for (const Row &row : rows) {
        index.append(row.fields[0], row.fields[1]);
    }
    const QStringList typed = {QStringLiteral("h"), QStringLiteral("huile s"),
                               QStringLiteral("P04213"), QStringLiteral("zzzz")};
    const QString text = typed[static_cast<int>(state.range(1))];
    for (auto _ : state) {
        benchmark::DoNotOptimize(index.search(text));
        state.PauseTiming();
        index.search(QStringLiteral("\u00a7"));
        state.ResumeTiming();
    }
    state.SetLabel(text.toStdString() + ", goal <= 10 ms");
}
BENCHMARK(BM_VoucherSearch)
    ->ArgsProduct({{100000, 300000}, {0, 1, 2, 3}})
    ->ArgNames({"products", "text"})
    ->Unit(benchmark::kMillisecond);

// The texts typed one key at a time, then a barcode-like code.
const char *const kTyped[] = {"h", "hu", "hui", "huil", "huile", "huile s", "P04213"};

void BM_FilterWithCachedKeys(benchmark::State &state)
{
    const std::vector<Row> &rows = catalogue();
    const QString typed = QString::fromUtf8(kTyped[state.range(0)]);
    std::size_t shown = 0;
    for (auto _ : state) {
        const core::SearchQuery query(typed);
        std::vector<int> kept;
        for (int i = 0; i < kRows; ++i) {
            if (query.matches(rows[i].key)) {
                kept.push_back(i);
            }
        }
        shown = kept.size();
        benchmark::DoNotOptimize(kept.data());
    }
    state.SetLabel(typed.toStdString());
    state.counters["shown"] = static_cast<double>(shown);
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_FilterWithCachedKeys)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

// What the list screens do now: every key in one block made with the load; each text is searched
// from every row, as after a cleared search.
void BM_FilterWithIndex(benchmark::State &state)
{
    static core::SearchIndex index = [] {
        core::SearchIndex made;
        for (const Row &row : catalogue()) {
            made.append(row.fields);
        }
        return made;
    }();
    const QString typed = QString::fromUtf8(kTyped[state.range(0)]);
    const core::SearchQuery everything{QString()};
    const core::SearchQuery query(typed);
    std::size_t shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        index.matching(everything);
        state.ResumeTiming();
        shown = index.matching(query).size();
    }
    state.SetLabel(typed.toStdString());
    state.counters["shown"] = static_cast<double>(shown);
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_FilterWithIndex)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

void BM_FilterBuildingKeys(benchmark::State &state)
{
    const std::vector<Row> &rows = catalogue();
    const QString typed = QString::fromUtf8(kTyped[state.range(0)]);
    for (auto _ : state) {
        std::vector<int> kept;
        for (int i = 0; i < kRows; ++i) {
            if (core::matchesQuery(rows[i].fields, typed)) {
                kept.push_back(i);
            }
        }
        benchmark::DoNotOptimize(kept.data());
    }
    state.SetLabel(typed.toStdString());
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_FilterBuildingKeys)->Arg(4)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
