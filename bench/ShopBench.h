#pragma once

// What every benchmark on the large shop shares: the shop's file, and a statement stepped bare
// through the sqlite3 C API, reading every value in its own type (the least any reader must do), so
// that an operation of ours and its bare statement show their ratio in one run.
#include "core/db/Database.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace benchsupport {

// The generated shop; VEL_BENCH_DATABASE in the environment names another file.
inline QString shopPath()
{
    const QByteArray fromEnvironment = qgetenv("VEL_BENCH_DATABASE");
    return fromEnvironment.isEmpty() ? QStringLiteral(VEL_BENCH_DATABASE)
                                     : QString::fromLocal8Bit(fromEnvironment);
}

// A copy of the shop for the benchmarks that write, made at its first use and removed at exit, so
// that the generated shop stays as it was made.
inline const QString &writableShop()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString copy = folder.filePath(QStringLiteral("boutique.db"));
        QFile::copy(shopPath(), copy);
        QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return copy;
    }();
    return path;
}

// The shop opened for bare statements, read-only unless asked; closed at the end of the scope. It
// is opened as the program opens its connections (without the engine's own mutex, each connection
// used by one thread at a time), so that the bare side pays no lock the program does not.
class BareShop
{
public:
    explicit BareShop(const QString &path = shopPath(), int flags = SQLITE_OPEN_READONLY)
    {
        const QByteArray utf8 = path.toUtf8();
        if (sqlite3_open_v2(utf8.constData(), &m_db, flags | SQLITE_OPEN_NOMUTEX, nullptr) !=
            SQLITE_OK) {
            std::fprintf(stderr, "%s: %s\n", utf8.constData(), sqlite3_errmsg(m_db));
            std::exit(1);
        }
    }
    ~BareShop() { sqlite3_close(m_db); }
    BareShop(const BareShop &) = delete;
    BareShop &operator=(const BareShop &) = delete;
    sqlite3 *handle() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
};

// The shop opened by our layer, and bare, once per run.
inline core::SqlRunner &shop()
{
    static core::DatabaseHandle handle = core::openDatabaseFile(shopPath());
    static core::SqlRunner runner(handle.get());
    return runner;
}

inline BareShop &bareShop()
{
    static BareShop bare;
    return bare;
}

// Prepares sql (positional "?" parameters), lets bind set them, steps every row reading each value
// in its own type, and answers the number of rows.
inline std::size_t stepAll(sqlite3 *db, const QByteArray &sql,
                           const std::function<void(sqlite3_stmt *)> &bind = {})
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &statement,
                           nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    if (bind) {
        bind(statement);
    }
    const int columns = sqlite3_column_count(statement);
    std::size_t count = 0;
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
        ++count;
    }
    sqlite3_finalize(statement);
    benchmark::DoNotOptimize(sum);
    return count;
}

// A statement of ours for the bare engine: its named parameters made positional, and their values
// bound in their own types as our layer binds them.
struct BareStatement
{
    QByteArray sql;
    std::function<void(sqlite3_stmt *)> bind;
};

inline BareStatement bareStatement(const QString &sql, const core::SqlParams &params = {})
{
    auto [positional, values] = core::bindNamedParameters(sql, params);
    return {positional.toUtf8(), [values = std::move(values)](sqlite3_stmt *statement) {
                for (int i = 0; i < values.size(); ++i) {
                    const QVariant &value = values.at(i);
                    if (value.isNull()) {
                        sqlite3_bind_null(statement, i + 1);
                    } else if (value.typeId() == QMetaType::Double) {
                        sqlite3_bind_double(statement, i + 1, value.toDouble());
                    } else if (value.typeId() == QMetaType::QString) {
                        const QByteArray text = value.toString().toUtf8();
                        sqlite3_bind_text(statement, i + 1, text.constData(),
                                          static_cast<int>(text.size()), SQLITE_TRANSIENT);
                    } else {
                        sqlite3_bind_int64(statement, i + 1, value.toLongLong());
                    }
                }
            }};
}

// Times stepAll of one statement over and over.
inline void measureStatement(benchmark::State &state, sqlite3 *db, const QByteArray &sql,
                             const std::function<void(sqlite3_stmt *)> &bind = {},
                             const char *counter = "rows")
{
    std::size_t rows = 0;
    for (auto _ : state) {
        rows = stepAll(db, sql, bind);
    }
    state.counters[counter] = static_cast<double>(rows);
}

// Times read() over and over, freeing the list it answers included: a list read is freed once, by
// whoever holds it last, and that time is spent too.
template <typename Read>
void measureList(benchmark::State &state, const Read &read, const char *counter = "rows")
{
    std::size_t rows = 0;
    for (auto _ : state) {
        auto list = read();
        rows = static_cast<std::size_t>(list.size());
        benchmark::DoNotOptimize(list);
        list = {};
    }
    state.counters[counter] = static_cast<double>(rows);
}

// benchmark::Initialize, with the repetitions of every benchmark interleaved (each repetition of an
// operation and of its bare statement in turn, in a random order), so that the machine's noise
// falls on both sides of a ratio; an explicit --benchmark_enable_random_interleaving wins.
inline void initializeInterleaved(int &argc, char **&argv)
{
    static std::vector<char *> arguments;
    static char interleaved[] = "--benchmark_enable_random_interleaving=true";
    arguments.assign(argv, argv + argc);
    arguments.insert(arguments.begin() + (argc > 0 ? 1 : 0), interleaved);
    arguments.push_back(nullptr);
    argc = static_cast<int>(arguments.size()) - 1;
    argv = arguments.data();
    benchmark::Initialize(&argc, argv);
}

// Prints the engine's plan of a statement, for the statements whose bare time is the limit.
inline void printQueryPlan(sqlite3 *db, const char *name, const QByteArray &sql)
{
    const QByteArray explain = "EXPLAIN QUERY PLAN " + sql;
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, explain.constData(), static_cast<int>(explain.size()), &statement,
                           nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", name, sqlite3_errmsg(db));
        return;
    }
    std::printf("Query plan of %s:\n", name);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        std::printf("  %d %d %s\n", sqlite3_column_int(statement, 0),
                    sqlite3_column_int(statement, 1),
                    reinterpret_cast<const char *>(sqlite3_column_text(statement, 3)));
    }
    sqlite3_finalize(statement);
}

// The main of a benchmark on the shop: the plans of its statements first, then every benchmark.
inline int runWithPlans(int argc, char **argv, void (*printPlans)())
{
    initializeInterleaved(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    printPlans();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace benchsupport
