#pragma once

// The bare side of the benchmarks: the large shop's file opened and statements stepped through the
// sqlite3 C API alone, reading every value in its own type (the least any reader must do), so that
// a store's operation can be set beside it in one run.

#include <QByteArray>
#include <QString>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstddef>

namespace bench {

// The large shop's file: VEL_BENCH_DATABASE from the environment, else the one the build made.
inline QString benchDatabasePath()
{
    const QByteArray fromEnvironment = qgetenv("VEL_BENCH_DATABASE");
    return fromEnvironment.isEmpty() ? QStringLiteral(VEL_BENCH_DATABASE)
                                     : QString::fromLocal8Bit(fromEnvironment);
}

// The file opened read-only; null (and the benchmark skipped with the engine's message) when it
// cannot be. The caller closes it.
inline sqlite3 *openBare(benchmark::State &state)
{
    sqlite3 *db = nullptr;
    const QByteArray path = benchDatabasePath().toUtf8();
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

// Prepares sql (positional parameters bound by bind(statement) when given), steps every row
// reading each value in its own type, and answers the number of rows.
template <typename Bind = void (*)(sqlite3_stmt *)>
std::size_t stepEveryValue(
    sqlite3 *db, const QByteArray &sql, Bind bind = [](sqlite3_stmt *) {})
{
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &statement, nullptr);
    bind(statement);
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

} // namespace bench
