/*
 * Walks a prepared SQLite statement row by row and converts each value according to the type
 * SQLite reports for it. The constructor prepares the statement and maps column names to indexes
 * once; callers look the indexes up, then call next before reading each row. The public value
 * readers start from type, where a missing column becomes NULL, and then choose between a direct
 * engine read and parsing the text.
 */
#include "core/db/RowReader.h"

#include "core/db/Statement.h"
#include "core/db/StoredValues.h"

#include <algorithm>
#include <cmath>

namespace core {

void RowReader::Finalizer::operator()(sqlite3_stmt *statement) const
{
    sqlite3_finalize(statement);
}

RowReader::RowReader(SqlRunner &db, const QString &sql, const SqlParams &params)
    : m_db(db.handle()), m_statement(detail::prepareStatement(db.handle(), sql, params))
{
    // Runs from the last column to the first because insert overwrites: with "id" at 0 and 3, the
    // entry ends as 0.
    for (int i = sqlite3_column_count(m_statement.get()) - 1; i >= 0; --i) {
        m_columns.insert(QByteArray(sqlite3_column_name(m_statement.get(), i)), i);
    }
}

RowReader::~RowReader() = default;

int RowReader::column(const char *name) const
{
    return m_columns.value(QByteArray(name), -1);
}

bool RowReader::next()
{
    const int stepped = sqlite3_step(m_statement.get());
    if (stepped == SQLITE_ROW) {
        return true;
    }
    if (stepped != SQLITE_DONE) {
        throw detail::engineFailure(m_db);
    }
    return false;
}

std::optional<QString> RowReader::text(int column) const
{
    switch (type(column)) {
    case SQLITE_INTEGER:
        return QString::number(sqlite3_column_int64(m_statement.get(), column));
    case SQLITE_FLOAT:
        return canonicalReal(sqlite3_column_double(m_statement.get(), column));
    case SQLITE_TEXT:
    case SQLITE_BLOB:
        return rawText(column);
    default:
        return std::nullopt;
    }
}

TextBlock::Span RowReader::appendText(int column, TextBlock &block) const
{
    if (type(column) == SQLITE_TEXT) {
        const auto *data =
            reinterpret_cast<const char *>(sqlite3_column_text(m_statement.get(), column));
        // Asked after sqlite3_column_text, so it counts the UTF-8 bytes that data points to.
        const int size = sqlite3_column_bytes(m_statement.get(), column);
        // Plain ASCII (numbers, dates, codes) needs no decoding.
        if (std::all_of(data, data + size, [](char c) { return static_cast<uchar>(c) < 0x80; })) {
            return block.append(QLatin1StringView(data, size));
        }
        return block.append(QString::fromUtf8(data, size));
    }
    return block.append(text(column).value_or(QString()));
}

std::optional<QString> RowReader::sharedText(int column, SharedTexts &seen) const
{
    if (type(column) != SQLITE_TEXT) {
        return text(column);
    }
    const auto *data =
        reinterpret_cast<const char *>(sqlite3_column_text(m_statement.get(), column));
    const int size = sqlite3_column_bytes(m_statement.get(), column);
    // The lookup key borrows SQLite's buffer, so a repeated value costs no copy.
    const auto found = seen.constFind(QByteArray::fromRawData(data, size));
    if (found != seen.constEnd()) {
        return *found;
    }
    // The stored key is a deep copy: SQLite's buffer may be gone after the next step, while seen
    // lives on.
    return *seen.insert(QByteArray(data, size), QString::fromUtf8(data, size));
}

std::optional<qint64> RowReader::integer(int column) const
{
    switch (type(column)) {
    case SQLITE_INTEGER:
        return sqlite3_column_int64(m_statement.get(), column);
    case SQLITE_TEXT:
    case SQLITE_BLOB:
        return readInteger(rawText(column));
    default:
        return std::nullopt; // a real, even 3.0, is not a whole number
    }
}

std::optional<double> RowReader::number(int column) const
{
    switch (type(column)) {
    case SQLITE_INTEGER:
        return static_cast<double>(sqlite3_column_int64(m_statement.get(), column));
    case SQLITE_FLOAT: {
        const double value = sqlite3_column_double(m_statement.get(), column);
        // An infinite real reads as NULL.
        return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
    }
    case SQLITE_TEXT:
    case SQLITE_BLOB:
        return readNumber(rawText(column));
    default:
        return std::nullopt;
    }
}

qint64 RowReader::id(int column) const
{
    if (const auto whole = integer(column)) {
        return *whole;
    }
    // Reached for NULL, for a real and for text that is not a whole number.
    return readId(text(column));
}

int RowReader::type(int column) const
{
    // A negative index must not reach SQLite; SQLITE_NULL sends the callers to their NULL branch
    // instead.
    return column < 0 ? SQLITE_NULL : sqlite3_column_type(m_statement.get(), column);
}

QString RowReader::rawText(int column) const
{
    // SQLite may convert the value to produce this text, so the type is read before this call and
    // the length after it.
    const auto *text =
        reinterpret_cast<const char *>(sqlite3_column_text(m_statement.get(), column));
    return QString::fromUtf8(text, sqlite3_column_bytes(m_statement.get(), column));
}

} // namespace core
