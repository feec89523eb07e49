// Filtering a catalogue of 100,000 products in memory at each keystroke: with the search keys made
// at load time, one substring test per row; with the keys in one block (core::SearchIndex, what the
// list screens use); and building each row's key on the fly, to show what the cache saves.

#include "core/text/ListFilter.h"

#include <QRandomGenerator>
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

const std::vector<Row> &catalogue()
{
    static const std::vector<Row> rows = [] {
        const QStringList words = {
            QStringLiteral("Huile"), QStringLiteral("Savon"),     QStringLiteral("Café"),
            QStringLiteral("Lait"),  QStringLiteral("Farine"),    QStringLiteral("Sucre"),
            QStringLiteral("Thé"),   QStringLiteral("Biscuit"),   QStringLiteral("Eau"),
            QStringLiteral("Pâtes"), QStringLiteral("Semoule"),   QStringLiteral("Tomate"),
            QStringLiteral("حليب"),  QStringLiteral("زيت"),       QStringLiteral("سكر"),
            QStringLiteral("Javel"), QStringLiteral("Shampoing"), QStringLiteral("Levure"),
        };
        const QStringList categories = {
            QStringLiteral("Alimentation"), QStringLiteral("Hygiène"), QStringLiteral("Boissons"),
            QStringLiteral("Entretien"),    QStringLiteral("ألبان"),   QStringLiteral("-"),
        };
        QRandomGenerator random(42);
        std::vector<Row> made;
        made.reserve(kRows);
        for (int i = 0; i < kRows; ++i) {
            const QString nom = words[random.bounded(words.size())] + QLatin1Char(' ') +
                                words[random.bounded(words.size())] + QLatin1Char(' ') +
                                QString::number(random.bounded(1, 1000)) + QStringLiteral(" g");
            QStringList fields{QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0')), nom,
                               categories[random.bounded(categories.size())]};
            QString key = core::searchKey(fields);
            made.push_back({std::move(fields), std::move(key)});
        }
        return made;
    }();
    return rows;
}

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
