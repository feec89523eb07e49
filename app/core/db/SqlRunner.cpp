/*
 * Runs SQL text against an SQLite connection and turns what comes back into typed results or
 * compact text rows. Named parameters are first turned into positional ones; the first keyword
 * then decides what the caller gets, and one shared loop prepares, binds and steps each statement
 * of the text. Engine refusals leave as DatabaseError. The counts and the new row id are read from
 * the connection itself, so they must be taken right after the run, before another statement
 * changes them. Transaction wraps such runs and rolls back unless its commit succeeded.
 */
#include "core/db/Statement.h"
#include "core/db/TextRowBlock.h"

#include <charconv>

namespace core {

namespace {

// Lets a unique_ptr own a prepared statement, so that an exception from binding, stepping or a row
// callback still finalizes it.
struct StatementFinalizer
{
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

DatabaseError engineError(sqlite3 *db)
{
    return detail::engineFailure(db);
}

// Binds one value at a 1-based index, choosing the storage class from the type the QVariant holds.
// The type matters to SQLite: the text "5" and the integer 5 may compare as different values.
void bindValue(sqlite3 *db, sqlite3_stmt *statement, int index, const QVariant &value)
{
    int rc = SQLITE_OK;
    if (value.isNull()) {
        rc = sqlite3_bind_null(statement, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
            // SQLite has no boolean storage class, so true is stored as 1 and false as 0.
            rc = sqlite3_bind_int64(statement, index, value.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::Long:
        case QMetaType::ULong:
            rc = sqlite3_bind_int64(statement, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(statement, index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            // SQLITE_TRANSIENT makes the engine copy the bytes before the call returns; the local
            // array is gone by the time the statement is stepped.
            rc = sqlite3_bind_blob64(statement, index, bytes.constData(),
                                     static_cast<sqlite3_uint64>(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        // Any other type, dates included, goes in as the text QVariant gives for it. The length is
        // in bytes, two for each UTF-16 unit: "abc" passes 6.
        default: {
            const QString text = value.toString();
            rc = sqlite3_bind_text16(statement, index, text.utf16(),
                                     static_cast<int>(text.size() * 2), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (rc != SQLITE_OK) {
        throw engineError(db);
    }
}

// Reads one column of the current row by the storage class of this very value, not by the declared
// type of the column, so the same column may give different types from row to row. NULL gives an
// invalid QVariant.
QVariant rawValue(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(
            reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
            sqlite3_column_bytes(statement, column)));
    case SQLITE_BLOB: {
        const void *data = sqlite3_column_blob(statement, column);
        return QVariant(
            QByteArray(static_cast<const char *>(data), sqlite3_column_bytes(statement, column)));
    }
    default:
        return QVariant();
    }
}

// Appends the canonical text of one value to the row being written.
void appendColumnText(TextRow::Block &block, sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER: {
        // The longest 64-bit integer, -9223372036854775808, takes 20 characters, so the conversion
        // cannot run out of room.
        char digits[24];
        const auto written =
            std::to_chars(digits, digits + sizeof digits, sqlite3_column_int64(statement, column));
        block.append(digits, static_cast<size_t>(written.ptr - digits));
        break;
    }
    case SQLITE_FLOAT: {
        char digits[64];
        block.append(digits,
                     detail::writeCanonicalReal(sqlite3_column_double(statement, column), digits));
        break;
    }
    case SQLITE_TEXT:
    // A blob is taken as text here, whereas rawValue keeps it as a byte array. The explicit length
    // keeps text that contains a zero byte whole.
    case SQLITE_BLOB:
        block.append(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
                     static_cast<size_t>(sqlite3_column_bytes(statement, column)));
        break;
    default:
        // NULL gets its own mark, which keeps it distinct from an empty text, stored with length
        // 0.
        block.appendNull();
    }
}

QStringList columnNames(sqlite3_stmt *statement)
{
    QStringList names;
    const int count = sqlite3_column_count(statement);
    names.reserve(count);
    for (int i = 0; i < count; ++i) {
        names.append(QString::fromUtf8(sqlite3_column_name(statement, i)));
    }
    return names;
}

// Runs every statement of the text in order, handing out the positional values in turn;
// onStatement(statement) is called after preparing, onRow(statement) for each row.
template <typename OnStatement, typename OnRow>
void runStatements(sqlite3 *db, const QString &sql, const QVariantList &values,
                   OnStatement &&onStatement, OnRow &&onRow)
{
    const QByteArray utf8 = sql.toUtf8();
    const char *cursor = utf8.constData();
    const char *const end = cursor + utf8.size();
    // Counts across the whole text, not per statement: with two statements of 2 and 1 parameters,
    // the first takes values 0 and 1, the second value 2.
    qsizetype nextValue = 0;
    while (cursor < end) {
        sqlite3_stmt *raw = nullptr;
        const char *tail = nullptr;
        const int prepared =
            sqlite3_prepare_v2(db, cursor, static_cast<int>(end - cursor), &raw, &tail);
        // Ownership is taken before the result is checked, so every way out of this turn of the
        // loop finalizes the statement, and the next one is prepared only after that.
        StatementPtr statement(raw);
        if (prepared != SQLITE_OK) {
            throw engineError(db);
        }
        if (!statement) {
            break; // only blanks or a comment left
        }
        // The engine compiles one statement at a time and reports where it stopped; the next turn
        // starts there. Compiling late also lets a statement use a table created by an earlier one
        // in the same text.
        cursor = tail;
        // Must come before the first step, since stepping is what writes.
        detail::refuseWriteToDamagedFile(db, raw);
        const int parameterCount = sqlite3_bind_parameter_count(raw);
        for (int index = 1; index <= parameterCount; ++index) {
            // A parameter left without a value is bound to NULL rather than refused.
            bindValue(db, raw, index,
                      nextValue < values.size() ? values.at(nextValue) : QVariant());
            ++nextValue;
        }
        onStatement(raw);
        for (;;) {
            const int stepped = sqlite3_step(raw);
            if (stepped == SQLITE_ROW) {
                onRow(raw);
            } else if (stepped == SQLITE_DONE) {
                break;
            } else {
                // The text stops at the first failure. Statements before it have already run, and
                // stay in effect unless a surrounding transaction is rolled back.
                throw engineError(db);
            }
        }
    }
}

// Selects which fields of SqlResult executeSql fills. One kind covers the whole text, even when it
// holds several statements.
enum class StatementKind { Query, Insert, Update, Execute };

// The first keyword decides: a WITH that inserts still runs as a query, and a statement that
// begins with a comment just runs.
StatementKind statementKind(const QString &sql)
{
    qsizetype start = 0;
    while (start < sql.size() && sql.at(start).isSpace()) {
        ++start;
    }
    // Eight characters are enough for the longest keyword tested, REPLACE with 7. For "  select 1"
    // the key is "SELECT 1", hence Query.
    const QString key = sql.mid(start, 8).toUpper();
    for (const char *prefix : {"SELECT", "WITH", "PRAGMA"}) {
        if (key.startsWith(QLatin1String(prefix))) {
            return StatementKind::Query;
        }
    }
    for (const char *prefix : {"INSERT", "REPLACE"}) {
        if (key.startsWith(QLatin1String(prefix))) {
            return StatementKind::Insert;
        }
    }
    for (const char *prefix : {"UPDATE", "DELETE"}) {
        if (key.startsWith(QLatin1String(prefix))) {
            return StatementKind::Update;
        }
    }
    // BEGIN, COMMIT and CREATE end here: they are run, and no count or id is reported.
    return StatementKind::Execute;
}

// Used where only the effect counts; rows such a statement may return are still stepped through,
// then dropped.
void noStatementHook(sqlite3_stmt *) {}
void noRowHook(sqlite3_stmt *) {}

} // namespace

namespace detail {

// Unlike runStatements, this does not step: the caller gets a bound statement ready for its first
// row. Text after the first statement is not looked at.
sqlite3_stmt *prepareStatement(sqlite3 *db, const QString &sql, const SqlParams &params)
{
    const auto [bound, values] = bindNamedParameters(sql, params);
    const QByteArray utf8 = bound.toUtf8();
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(db, utf8.constData(), static_cast<int>(utf8.size()), &raw, nullptr) !=
        SQLITE_OK) {
        throw engineError(db);
    }
    StatementPtr statement(raw);
    if (!statement) {
        throw DatabaseError(QStringLiteral("Aucune instruction : ") + sql);
    }
    refuseWriteToDamagedFile(db, raw);
    const int parameterCount = sqlite3_bind_parameter_count(raw);
    for (int index = 1; index <= parameterCount; ++index) {
        bindValue(db, raw, index, index <= values.size() ? values.at(index - 1) : QVariant());
    }
    // Ownership passes to the caller only here; a throw from the checks or the binding above
    // finalizes the statement.
    return statement.release();
}

} // namespace detail

SqlRunner::SqlRunner(sqlite3 *db, std::optional<qint64> userId) : m_db(db), m_userId(userId) {}

// An in-memory database has no file name, so it gives an empty text, as does a runner without a
// connection.
QString SqlRunner::databaseFile() const
{
    const char *file = m_db ? sqlite3_db_filename(m_db, "main") : nullptr;
    return file ? QString::fromUtf8(file) : QString();
}

SqlResult SqlRunner::executeSql(const QString &sql, const SqlParams &params)
{
    const auto [bound, values] = bindNamedParameters(sql, params);
    SqlResult result;
    switch (statementKind(bound)) {
    case StatementKind::Query: {
        bool haveColumns = false;
        runStatements(
            m_db, bound, values,
            [&](sqlite3_stmt *statement) {
                // The names come from the first statement that has columns, while the rows of
                // later statements are added to the same list.
                if (!haveColumns && sqlite3_column_count(statement) > 0) {
                    result.columns = columnNames(statement);
                    haveColumns = true;
                }
            },
            [&](sqlite3_stmt *statement) {
                const int count = sqlite3_column_count(statement);
                QVariantList row;
                row.reserve(count);
                for (int i = 0; i < count; ++i) {
                    row.append(rawValue(statement, i));
                }
                result.rows.push_back(std::move(row));
            });
        break;
    }
    case StatementKind::Insert: {
        runStatements(m_db, bound, values, noStatementHook, noRowHook);
        // The last row id survives a statement that inserts nothing, so the change count is tested
        // first. After an insert of row 7, an INSERT OR IGNORE that is skipped answers 0, not 7.
        const qint64 id = sqlite3_changes64(m_db) > 0 ? sqlite3_last_insert_rowid(m_db) : 0;
        result.lastInsertId = id;
        result.changes = id > 0 ? 1 : 0;
        break;
    }
    case StatementKind::Update:
        runStatements(m_db, bound, values, noStatementHook, noRowHook);
        // Covers the last statement that modified rows, and only the rows it changed directly, not
        // those touched by triggers or cascades.
        result.changes = sqlite3_changes64(m_db);
        break;
    case StatementKind::Execute:
        runStatements(m_db, bound, values, noStatementHook, noRowHook);
        break;
    }
    return result;
}

TextRows SqlRunner::selectRows(const QString &sql, const SqlParams &params)
{
    const auto [bound, values] = bindNamedParameters(sql, params);
    TextRows rows;
    // The named form is passed on, not the bound one, because executeSql does its own binding.
    if (statementKind(bound) != StatementKind::Query) {
        // Not a query: it runs, and has no rows to give.
        executeSql(sql, params);
        return rows;
    }
    // The text rows are made straight from the engine's values, in one pass, into one block.
    auto block = std::make_shared<TextRow::Block>();
    size_t rowCount = 0;
    runStatements(
        m_db, bound, values,
        [&](sqlite3_stmt *statement) {
            if (block->columns.isEmpty() && sqlite3_column_count(statement) > 0) {
                block->columns = columnNames(statement);
            }
        },
        [&](sqlite3_stmt *statement) {
            // Every row must hold exactly as many values as there are column names, since the
            // block is later walked by that count. With 3 names, a later statement giving 2 values
            // is filled up with one NULL, and one giving 4 loses its last.
            const int count = static_cast<int>(block->columns.size());
            const int available = sqlite3_column_count(statement);
            block->beginRow();
            for (int i = 0; i < count; ++i) {
                if (i < available) {
                    appendColumnText(*block, statement, i);
                } else {
                    block->appendNull();
                }
            }
            ++rowCount;
        });
    // The rows are listed once all are read, so the list is allocated once at its size.
    rows.reserve(rowCount);
    // Each row shares ownership of the block, so the text lives as long as any row taken from it.
    block->forEachRow(rowCount, [&](const char *row) { rows.emplace_back(block, row); });
    return rows;
}

std::optional<QString> SqlRunner::queryScalar(const QString &sql, const SqlParams &params)
{
    // No row and a NULL in the first column both answer none. All rows are read even though one
    // value is used, so the SQL should limit itself.
    const SqlResult result = executeSql(sql, params);
    if (result.rows.empty() || result.rows.front().isEmpty()) {
        return std::nullopt;
    }
    // Gives the text selectRows would give for the same number, so a real 2 reads "2.0" either
    // way.
    return canonicalText(result.rows.front().front());
}

std::optional<TextRow> SqlRunner::queryFirstRow(const QString &sql, const SqlParams &params)
{
    TextRows rows = selectRows(sql, params);
    if (rows.empty()) {
        return std::nullopt;
    }
    // The row that is kept holds the whole block, including the text of the rows dropped here.
    return std::move(rows.front());
}

Transaction::Transaction(SqlRunner &db) : m_db(db)
{
    // IMMEDIATE takes the write lock now, so a competing writer shows up here and not halfway
    // through the work. If this throws, the object was never built and its destructor does not
    // run.
    m_db.executeSql(QStringLiteral("BEGIN IMMEDIATE"));
}

Transaction::~Transaction()
{
    // SQLite ends the transaction by itself after some errors; autocommit is then back on and
    // there is nothing to roll back. The engine is called directly and its result ignored, because
    // a destructor must not throw.
    if (!m_done && sqlite3_get_autocommit(m_db.handle()) == 0) {
        sqlite3_exec(m_db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void Transaction::commit()
{
    m_db.executeSql(QStringLiteral("COMMIT"));
    // Reached only when COMMIT succeeded; if it throws, the destructor still rolls back.
    m_done = true;
}

} // namespace core
