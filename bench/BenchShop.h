#pragma once

// What the benchmarks on the large generated shop share: the file, the measure of an operation
// that loads a list, and a bare connection that steps the same statements through the sqlite3 C
// API, so that each operation stands beside its bare statement in one run.

#include "core/db/Database.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

namespace bench {

// The generated shop, or the file named by VEL_BENCH_DATABASE (a copy with other indexes, say).
inline QString benchDatabasePath()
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

// Runs load() at each iteration; dropping the list is its screen's business, later, not part of
// reading it.
template <typename Load>
void measureList(benchmark::State &state, const char *counter, const Load &load)
{
    std::size_t count = 0;
    for (auto _ : state) {
        auto rows = load();
        count = rows.size();
        benchmark::DoNotOptimize(rows.data());
        state.PauseTiming();
        rows = {};
        state.ResumeTiming();
    }
    state.counters[counter] = static_cast<double>(count);
}

// A connection of the bare engine to the same file.
class BareConnection
{
public:
    BareConnection()
    {
        const QByteArray path = benchDatabasePath().toUtf8();
        if (sqlite3_open_v2(path.constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s\n", sqlite3_errmsg(m_db));
            std::exit(1);
        }
    }
    ~BareConnection() { sqlite3_close(m_db); }
    BareConnection(const BareConnection &) = delete;
    BareConnection &operator=(const BareConnection &) = delete;

    // Prepares the statement, binds its named parameters (turned into positional ones by our
    // binder, once per statement) and steps it to its end, reading every value in its own type:
    // the least any reader must do. Answers the number of rows.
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
            bind(statement, i + 1, values.at(i));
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
    static void bind(sqlite3_stmt *statement, int index, const QVariant &value)
    {
        if (value.isNull()) {
            sqlite3_bind_null(statement, index);
        } else if (value.typeId() == QMetaType::Double) {
            sqlite3_bind_double(statement, index, value.toDouble());
        } else if (value.typeId() == QMetaType::QString) {
            const QByteArray text = value.toString().toUtf8();
            sqlite3_bind_text(statement, index, text.constData(), static_cast<int>(text.size()),
                              SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_int64(statement, index, value.toLongLong());
        }
    }

    sqlite3 *m_db = nullptr;
};

} // namespace bench
