#include "core/db/Database.h"

#include "core/base/AppPaths.h"
#include "core/db/DataFolder.h"
#include "core/db/Migrations.h"
#include "core/db/ShopIndexes.h"
#include "core/db/Statement.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <mutex>

namespace core {

DatabaseError::DatabaseError(QString message)
    : m_message(std::move(message)), m_utf8(m_message.toUtf8())
{}

namespace {

// Text chunks of finished results, kept for the next ones: a list screen that reloads reuses
// memory that is already mapped instead of faulting fresh pages in (the large catalogue is about
// 10 MB of text). At most kKeep chunks are kept.
class ChunkPool
{
public:
    static constexpr size_t kSize = 1 << 16;
    static constexpr size_t kKeep = 512; // 32 MB

    struct Chunk
    {
        std::unique_ptr<char[]> data;
        size_t size = 0;
        size_t used = 0; // the end of its last whole row
    };

    Chunk take(size_t atLeast)
    {
        if (atLeast <= kSize) {
            std::lock_guard lock(m_mutex);
            if (!m_free.empty()) {
                Chunk chunk = std::move(m_free.back());
                m_free.pop_back();
                return chunk;
            }
        }
        const size_t size = std::max(kSize, 2 * atLeast);
        return {std::make_unique_for_overwrite<char[]>(size), size};
    }

    void give(Chunk chunk)
    {
        if (chunk.size != kSize) {
            return;
        }
        std::lock_guard lock(m_mutex);
        if (m_free.size() < kKeep) {
            m_free.push_back(std::move(chunk));
        }
    }

private:
    std::mutex m_mutex;
    std::vector<Chunk> m_free;
};

ChunkPool &chunkPool()
{
    static ChunkPool pool;
    return pool;
}

} // namespace

// The text of every row of one result, UTF-8, in chunks that never move: compact to make, and
// each QString is made only when a caller asks for it. A row is its values one after the other,
// each a length mark and then its text: kNull for NULL, a length below kLong, or kLong followed by
// the length in four bytes. A row never spans two chunks.
struct TextRow::Block
{
    static constexpr unsigned char kNull = 0xFF;
    static constexpr unsigned char kLong = 0xFE;

    Block() = default;
    Block(const Block &) = delete;
    Block &operator=(const Block &) = delete;
    ~Block()
    {
        for (auto &chunk : chunks) {
            chunkPool().give(std::move(chunk));
        }
    }

    QStringList columns;
    std::vector<ChunkPool::Chunk> chunks;
    char *row = nullptr; // start of the row being written
    char *cursor = nullptr;
    char *limit = nullptr;

    void beginRow() { row = cursor; }

    // Room for count more bytes in the row being written; a row that does not fit moves whole to
    // a fresh chunk.
    char *reserve(size_t count)
    {
        if (static_cast<size_t>(limit - cursor) >= count) {
            return cursor;
        }
        const size_t written = static_cast<size_t>(cursor - row);
        if (!chunks.empty()) {
            chunks.back().used = static_cast<size_t>(row - chunks.back().data.get());
        }
        ChunkPool::Chunk chunk = chunkPool().take(written + count);
        if (written > 0) {
            std::memcpy(chunk.data.get(), row, written);
        }
        row = chunk.data.get();
        cursor = row + written;
        limit = row + chunk.size;
        chunks.push_back(std::move(chunk));
        return cursor;
    }

    void appendNull()
    {
        *reserve(1) = static_cast<char>(kNull);
        ++cursor;
    }

    void append(const char *text, size_t length)
    {
        char *out = reserve(length + 5);
        if (length < kLong) {
            *out++ = static_cast<char>(length);
        } else {
            *out++ = static_cast<char>(kLong);
            const auto wide = static_cast<quint32>(length);
            std::memcpy(out, &wide, sizeof wide);
            out += sizeof wide;
        }
        std::memcpy(out, text, length);
        cursor = out + length;
    }

    // Calls onRow(start) for every row written, in order (rows hold columns.size() values).
    template <typename OnRow> void forEachRow(size_t rowCount, OnRow &&onRow)
    {
        if (!chunks.empty()) {
            chunks.back().used = static_cast<size_t>(cursor - chunks.back().data.get());
        }
        if (columns.isEmpty()) {
            for (size_t i = 0; i < rowCount; ++i) {
                onRow(static_cast<const char *>(row));
            }
            return;
        }
        for (const ChunkPool::Chunk &chunk : chunks) {
            const char *p = chunk.data.get();
            const char *const end = p + chunk.used;
            while (p < end) {
                onRow(p);
                for (qsizetype i = 0; i < columns.size(); ++i) {
                    const auto mark = static_cast<unsigned char>(*p++);
                    if (mark == kLong) {
                        quint32 wide = 0;
                        std::memcpy(&wide, p, sizeof wide);
                        p += sizeof wide + wide;
                    } else if (mark != kNull) {
                        p += mark;
                    }
                }
            }
        }
    }

    // The value at index of the row that starts at start; none for NULL.
    static std::optional<QByteArrayView> valueAt(const char *start, qsizetype index)
    {
        const char *p = start;
        for (qsizetype i = 0;; ++i) {
            const auto mark = static_cast<unsigned char>(*p++);
            if (mark == kNull) {
                if (i == index) {
                    return std::nullopt;
                }
                continue;
            }
            size_t length = mark;
            if (mark == kLong) {
                quint32 wide = 0;
                std::memcpy(&wide, p, sizeof wide);
                length = wide;
                p += sizeof wide;
            }
            if (i == index) {
                return QByteArrayView(p, static_cast<qsizetype>(length));
            }
            p += length;
        }
    }
};

TextRow::TextRow(QStringList columns, std::vector<std::optional<QString>> values)
{
    auto block = std::make_shared<Block>();
    block->beginRow();
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const size_t at = static_cast<size_t>(i);
        if (at < values.size() && values[at]) {
            const QByteArray text = values[at]->toUtf8();
            block->append(text.constData(), static_cast<size_t>(text.size()));
        } else {
            block->appendNull();
        }
    }
    m_row = block->row;
    block->columns = std::move(columns);
    m_block = std::move(block);
}

TextRow::TextRow(std::shared_ptr<const Block> block, const char *row)
    : m_block(std::move(block)), m_row(row)
{}

const QStringList &TextRow::columns() const
{
    static const QStringList none;
    return m_block ? m_block->columns : none;
}

std::optional<QByteArrayView> TextRow::utf8At(qsizetype index) const
{
    if (!m_block || index < 0 || index >= m_block->columns.size()) {
        return std::nullopt;
    }
    return Block::valueAt(m_row, index);
}

std::optional<QByteArrayView> TextRow::utf8(const QString &column) const
{
    return m_block ? utf8At(m_block->columns.indexOf(column)) : std::nullopt;
}

std::optional<QString> TextRow::value(qsizetype index) const
{
    const std::optional<QByteArrayView> text = utf8At(index);
    return text ? std::optional(QString::fromUtf8(*text)) : std::nullopt;
}

std::optional<QString> TextRow::value(const QString &column) const
{
    const std::optional<QByteArrayView> text = utf8(column);
    return text ? std::optional(QString::fromUtf8(*text)) : std::nullopt;
}

QString TextRow::text(const QString &column) const
{
    const std::optional<QByteArrayView> text = utf8(column);
    return text ? QString::fromUtf8(*text) : QString();
}

std::vector<std::optional<QString>> TextRow::values() const
{
    std::vector<std::optional<QString>> all;
    for (qsizetype i = 0; i < columns().size(); ++i) {
        all.push_back(value(i));
    }
    return all;
}

namespace {

// Writes the canonical text of a real into out (64 bytes are enough); returns its length.
size_t writeCanonicalReal(double value, char *out)
{
    const auto copy = [out](const char *text) {
        const size_t length = std::strlen(text);
        std::memcpy(out, text, length);
        return length;
    };
    if (std::isnan(value)) {
        return copy("NaN");
    }
    if (std::isinf(value)) {
        return copy(value > 0 ? "Infinity" : "-Infinity");
    }
    if (value == 0) {
        return copy(std::signbit(value) ? "-0.0" : "0.0");
    }
    // The shortest digits that read back to the same double, as d.ddde±x; then laid out in plain
    // decimal or exponent form.
    char scientific[40];
    const auto written = std::to_chars(scientific, scientific + sizeof scientific, std::fabs(value),
                                       std::chars_format::scientific);
    const char *const end = written.ptr;
    char digits[24];
    size_t digitCount = 0;
    const char *cursor = scientific;
    for (; cursor < end && *cursor != 'e'; ++cursor) {
        if (*cursor != '.') {
            digits[digitCount++] = *cursor;
        }
    }
    int exponent = 0;
    ++cursor; // 'e'
    if (cursor < end && *cursor == '+') {
        ++cursor;
    }
    std::from_chars(cursor, end, exponent);

    size_t n = 0;
    if (value < 0) {
        out[n++] = '-';
    }
    const double magnitude = std::fabs(value);
    if (magnitude >= 1e21 || magnitude < 1e-6) {
        out[n++] = digits[0];
        if (digitCount > 1) {
            out[n++] = '.';
            std::memcpy(out + n, digits + 1, digitCount - 1);
            n += digitCount - 1;
        }
        out[n++] = 'e';
        out[n++] = exponent >= 0 ? '+' : '-';
        n += static_cast<size_t>(
            std::to_chars(out + n, out + 64, exponent >= 0 ? exponent : -exponent).ptr - (out + n));
    } else if (exponent < 0) {
        out[n++] = '0';
        out[n++] = '.';
        for (int i = 0; i < -exponent - 1; ++i) {
            out[n++] = '0';
        }
        std::memcpy(out + n, digits, digitCount);
        n += digitCount;
    } else {
        const size_t integerDigits = static_cast<size_t>(exponent) + 1;
        if (digitCount <= integerDigits) {
            std::memcpy(out + n, digits, digitCount);
            n += digitCount;
            for (size_t i = digitCount; i < integerDigits; ++i) {
                out[n++] = '0';
            }
            out[n++] = '.';
            out[n++] = '0';
        } else {
            std::memcpy(out + n, digits, integerDigits);
            n += integerDigits;
            out[n++] = '.';
            std::memcpy(out + n, digits + integerDigits, digitCount - integerDigits);
            n += digitCount - integerDigits;
        }
    }
    return n;
}

} // namespace

QString canonicalReal(double value)
{
    char text[64];
    const size_t length = writeCanonicalReal(value, text);
    return QString::fromLatin1(text, static_cast<qsizetype>(length));
}

std::optional<QString> canonicalText(const QVariant &value)
{
    if (value.isNull()) {
        return std::nullopt;
    }
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return canonicalReal(value.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
        return QString::number(value.toULongLong());
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

namespace {

bool isNameStart(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || u == u'_';
}

bool isNamePart(QChar c)
{
    return isNameStart(c) || (c.unicode() >= u'0' && c.unicode() <= u'9');
}

} // namespace

std::pair<QString, QVariantList> bindNamedParameters(const QString &sql, const SqlParams &params)
{
    QString out;
    QVariantList values;
    qsizetype copied = 0; // sql before this index is already in out
    QChar quote;          // null outside quotes
    const qsizetype size = sql.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            // No escapes: a doubled quote closes and reopens, which copies the same text.
            if (c == quote) {
                quote = QChar();
            }
        } else if (c == u'\'' || c == u'"' || c == u'`') {
            quote = c;
        } else if (c == u':' && i + 1 < size && isNameStart(sql.at(i + 1))) {
            qsizetype end = i + 2;
            while (end < size && isNamePart(sql.at(end))) {
                ++end;
            }
            const QString name = sql.mid(i + 1, end - i - 1);
            const auto found = params.constFind(name);
            if (found == params.constEnd()) {
                throw DatabaseError(QStringLiteral("Paramètre manquant : :") + name);
            }
            const QVariant &value = found.value();
            if (value.typeId() == QMetaType::Bool) {
                values.append(QVariant(qint64(value.toBool() ? 1 : 0)));
            } else {
                values.append(value);
            }
            if (out.isEmpty()) {
                out.reserve(size);
            }
            out.append(QStringView(sql).sliced(copied, i - copied));
            out.append(u'?');
            copied = end;
            i = end - 1;
        }
    }
    if (copied == 0) {
        return {sql, values}; // nothing named: the text as it is
    }
    out.append(QStringView(sql).sliced(copied));
    return {out, values};
}

namespace {

struct StatementFinalizer
{
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

DatabaseError engineError(sqlite3 *db)
{
    return DatabaseError(QString::fromUtf8(sqlite3_errmsg(db)));
}

void bindValue(sqlite3 *db, sqlite3_stmt *statement, int index, const QVariant &value)
{
    int rc = SQLITE_OK;
    if (value.isNull()) {
        rc = sqlite3_bind_null(statement, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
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
            rc = sqlite3_bind_blob64(statement, index, bytes.constData(),
                                     static_cast<sqlite3_uint64>(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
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
        char digits[24];
        const auto written =
            std::to_chars(digits, digits + sizeof digits, sqlite3_column_int64(statement, column));
        block.append(digits, static_cast<size_t>(written.ptr - digits));
        break;
    }
    case SQLITE_FLOAT: {
        char digits[64];
        block.append(digits, writeCanonicalReal(sqlite3_column_double(statement, column), digits));
        break;
    }
    case SQLITE_TEXT:
    case SQLITE_BLOB:
        block.append(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
                     static_cast<size_t>(sqlite3_column_bytes(statement, column)));
        break;
    default:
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
    qsizetype nextValue = 0;
    while (cursor < end) {
        sqlite3_stmt *raw = nullptr;
        const char *tail = nullptr;
        const int prepared =
            sqlite3_prepare_v2(db, cursor, static_cast<int>(end - cursor), &raw, &tail);
        StatementPtr statement(raw);
        if (prepared != SQLITE_OK) {
            throw engineError(db);
        }
        if (!statement) {
            break; // only blanks or a comment left
        }
        cursor = tail;
        const int parameterCount = sqlite3_bind_parameter_count(raw);
        for (int index = 1; index <= parameterCount; ++index) {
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
                throw engineError(db);
            }
        }
    }
}

enum class StatementKind { Query, Insert, Update, Execute };

// The first keyword decides: a WITH that inserts still runs as a query, and a statement that
// begins with a comment just runs.
StatementKind statementKind(const QString &sql)
{
    qsizetype start = 0;
    while (start < sql.size() && sql.at(start).isSpace()) {
        ++start;
    }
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
    return StatementKind::Execute;
}

void noStatementHook(sqlite3_stmt *) {}
void noRowHook(sqlite3_stmt *) {}

} // namespace

namespace detail {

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
    const int parameterCount = sqlite3_bind_parameter_count(raw);
    for (int index = 1; index <= parameterCount; ++index) {
        bindValue(db, raw, index, index <= values.size() ? values.at(index - 1) : QVariant());
    }
    return statement.release();
}

} // namespace detail

SqlRunner::SqlRunner(sqlite3 *db, std::optional<qint64> userId) : m_db(db), m_userId(userId) {}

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
        const qint64 id = sqlite3_changes64(m_db) > 0 ? sqlite3_last_insert_rowid(m_db) : 0;
        result.lastInsertId = id;
        result.changes = id > 0 ? 1 : 0;
        break;
    }
    case StatementKind::Update:
        runStatements(m_db, bound, values, noStatementHook, noRowHook);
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
    block->forEachRow(rowCount, [&](const char *row) { rows.emplace_back(block, row); });
    return rows;
}

std::optional<QString> SqlRunner::queryScalar(const QString &sql, const SqlParams &params)
{
    const SqlResult result = executeSql(sql, params);
    if (result.rows.empty() || result.rows.front().isEmpty()) {
        return std::nullopt;
    }
    return canonicalText(result.rows.front().front());
}

std::optional<TextRow> SqlRunner::queryFirstRow(const QString &sql, const SqlParams &params)
{
    TextRows rows = selectRows(sql, params);
    if (rows.empty()) {
        return std::nullopt;
    }
    return std::move(rows.front());
}

Transaction::Transaction(SqlRunner &db) : m_db(db)
{
    m_db.executeSql(QStringLiteral("BEGIN IMMEDIATE"));
}

Transaction::~Transaction()
{
    if (!m_done && sqlite3_get_autocommit(m_db.handle()) == 0) {
        sqlite3_exec(m_db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void Transaction::commit()
{
    m_db.executeSql(QStringLiteral("COMMIT"));
    m_done = true;
}

void DatabaseCloser::operator()(sqlite3 *db) const
{
    sqlite3_close_v2(db);
}

namespace {

int storedVersion(SqlRunner &db)
{
    return db.queryScalar(QStringLiteral("PRAGMA user_version")).value_or(QString()).toInt();
}

DatabaseError newerDatabaseError()
{
    return DatabaseError(
        QStringLiteral("La base de données provient d'une version plus récente du programme."));
}

// Brings the schema up to date in one exclusive transaction; on any failure the transaction is
// rolled back, so the file keeps its version and content.
void upgradeDatabase(SqlRunner &db)
{
    if (storedVersion(db) == migrationCount) {
        return;
    }
    db.executeSql(QStringLiteral("BEGIN EXCLUSIVE"));
    try {
        const int version = storedVersion(db); // read again under the lock
        if (version > migrationCount) {
            throw newerDatabaseError();
        }
        if (version < migrationCount) {
            runMigrations(db, version);
            db.executeSql(QStringLiteral("PRAGMA user_version = %1").arg(migrationCount));
        }
        db.executeSql(QStringLiteral("COMMIT"));
    } catch (...) {
        if (sqlite3_get_autocommit(db.handle()) == 0) {
            sqlite3_exec(db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        }
        throw;
    }
}

void copyThroughTemporaryFile(const QString &source, const QString &destination)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        throw DatabaseError(QStringLiteral("Impossible de lire la base de départ %1 : %2")
                                .arg(source, in.errorString()));
    }
    // QSaveFile writes beside the destination and renames only once everything is written and
    // flushed to disk: an interrupted copy leaves no "database.db" behind.
    QSaveFile out(destination);
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly)) {
        throw DatabaseError(QStringLiteral("Impossible d'écrire la base de données %1 : %2")
                                .arg(destination, out.errorString()));
    }
    QByteArray chunk;
    while (!in.atEnd()) {
        chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
            throw DatabaseError(QStringLiteral("Impossible de lire la base de départ %1 : %2")
                                    .arg(source, in.errorString()));
        }
        if (out.write(chunk) != chunk.size()) {
            throw DatabaseError(QStringLiteral("Impossible d'écrire la base de données %1 : %2")
                                    .arg(destination, out.errorString()));
        }
    }
    if (!out.commit()) {
        throw DatabaseError(QStringLiteral("Impossible d'écrire la base de données %1 : %2")
                                .arg(destination, out.errorString()));
    }
    makeOwnerOnlyFile(destination);
}

// Opens a connection to an existing file with mode (read-write or read-only). One thread at a time
// uses a connection (the database thread for the shared one, the reader thread for the reading
// one), so the engine's own locking of every call is not needed.
DatabaseHandle openConnection(const QString &path, int mode)
{
    sqlite3 *raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw,
                                   mode | SQLITE_OPEN_NOMUTEX, nullptr);
    DatabaseHandle db(raw);
    if (rc != SQLITE_OK) {
        throw DatabaseError(raw ? QString::fromUtf8(sqlite3_errmsg(raw))
                                : QString::fromUtf8(sqlite3_errstr(rc)));
    }
    sqlite3_busy_timeout(raw, 5000);
    return db;
}

} // namespace

DatabaseHandle openDatabaseFile(const QString &path)
{
    DatabaseHandle db = openConnection(path, SQLITE_OPEN_READWRITE);
    SqlRunner runner(db.get());
    runner.executeSql(QStringLiteral("PRAGMA foreign_keys = ON"));
    upgradeDatabase(runner);
    tuneDatabase(runner);
    return db;
}

QString prepareDatabaseFile(const QString &databaseFile, const QString &localSeed,
                            const QString &shippedSeed)
{
    makeOwnerOnlyFolder(QFileInfo(databaseFile).absolutePath());
    const QFileInfo existing(databaseFile);
    // An empty file is what a crash of another tool leaves behind: there is nothing in it to keep,
    // so it is treated as missing and the blank shop is written over it.
    if (existing.exists() && !(existing.isFile() && existing.size() == 0)) {
        makeOwnerOnlyFile(databaseFile);
        return databaseFile;
    }
    copyThroughTemporaryFile(QFileInfo::exists(localSeed) ? localSeed : shippedSeed, databaseFile);
    return databaseFile;
}

QString resolveDatabasePath()
{
    return prepareDatabaseFile(
        defaultDatabaseFile(),
        QDir(executableFolder()).filePath(QStringLiteral("base_initiale.db")),
        assetPath(QStringLiteral("assets/base_vierge.db")));
}

namespace {

struct SharedDatabase
{
    std::mutex mutex;
    DatabaseHandle handle;
    // Whether the file of the shared connection uses the write-ahead log, so that a reading
    // connection never holds up a save.
    bool writeAheadLog = false;
    QString testingPath;
    QString path; // of the last opening

    // The reading connection of the long list loads: the reader thread's own, guarded apart so
    // that interrupting it never waits behind an opening of the shared connection.
    std::mutex readerMutex;
    DatabaseHandle reader;
};

SharedDatabase &shared()
{
    static SharedDatabase state;
    return state;
}

// Switches the file to the write-ahead log; false when the engine cannot (a folder where the log
// cannot be made), and the file is then used as before, with its rollback journal.
bool useWriteAheadLog(sqlite3 *db)
{
    try {
        SqlRunner runner(db);
        return runner.queryScalar(QStringLiteral("PRAGMA journal_mode = WAL"))
                   .value_or(QString())
                   .compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
    } catch (const DatabaseError &error) {
        qWarning().noquote() << QStringLiteral("SQLite : WAL : ") + error.message();
        return false;
    }
}

// Before the shared connection closes: statistics refreshed, and the log written into the file
// and emptied, so that the file alone holds everything once the program is closed (the engine
// removes the emptied log with the last connection). The file stays in the write-ahead mode, which
// every program that reads it understands, so that the next opening writes nothing to switch it.
void finishSharedDatabase(sqlite3 *db, bool writeAheadLog)
{
    SqlRunner runner(db);
    optimizeBeforeClosing(runner);
    if (writeAheadLog) {
        sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    }
}

sqlite3 *sharedDatabase()
{
    SharedDatabase &state = shared();
    std::lock_guard lock(state.mutex);
    if (state.handle) {
        return state.handle.get();
    }
    try {
        state.path =
            state.testingPath.isEmpty()
                ? resolveDatabasePath()
                : prepareDatabaseFile(
                      state.testingPath,
                      QDir(executableFolder()).filePath(QStringLiteral("base_initiale.db")),
                      assetPath(QStringLiteral("assets/base_vierge.db")));
        qDebug().noquote() << QStringLiteral("SQLite : ") + state.path;
        state.handle = openDatabaseFile(state.path);
        state.writeAheadLog = useWriteAheadLog(state.handle.get());
    } catch (const DatabaseError &) {
        throw;
    } catch (const std::exception &error) {
        throw DatabaseError(QString::fromLocal8Bit(error.what()));
    }
    return state.handle.get();
}

void closeSharedHandle(SharedDatabase &state)
{
    DatabaseHandle taken;
    bool writeAheadLog = false;
    {
        std::lock_guard lock(state.mutex);
        taken = std::move(state.handle);
        writeAheadLog = state.writeAheadLog;
    }
    if (taken) {
        finishSharedDatabase(taken.get(), writeAheadLog);
    }
}

void closeReaderHandle(SharedDatabase &state)
{
    DatabaseHandle taken;
    {
        std::lock_guard lock(state.readerMutex);
        taken = std::move(state.reader);
    }
}

} // namespace

SqlRunner openSqlRunner(std::optional<qint64> userId)
{
    if (!isDatabaseThread()) {
        throw DatabaseError(QStringLiteral(
            "La connexion partagée ne sert que sur le fil de la base de données (runOnDatabase)."));
    }
    return SqlRunner(sharedDatabase(), userId);
}

SqlResult runSql(const QString &sql, const SqlParams &params)
{
    return openSqlRunner().executeSql(sql, params);
}

TextRows queryRows(const QString &sql, const SqlParams &params)
{
    return openSqlRunner().selectRows(sql, params);
}

std::optional<QString> queryScalar(const QString &sql, const SqlParams &params)
{
    return openSqlRunner().queryScalar(sql, params);
}

std::optional<TextRow> queryFirstRow(const QString &sql, const SqlParams &params)
{
    return openSqlRunner().queryFirstRow(sql, params);
}

void closeDatabase()
{
    closeSharedHandle(shared());
}

void setDatabasePathForTesting(const QString &path)
{
    SharedDatabase &state = shared();
    closeReaderHandle(state);
    closeSharedHandle(state);
    std::lock_guard lock(state.mutex);
    state.testingPath = path;
}

namespace detail {

sqlite3 *readerDatabase()
{
    SharedDatabase &state = shared();
    // The shared connection opens first: it seeds and brings the file up to date, and decides
    // whether the file can be read beside the writes.
    sharedDatabase();
    QString path;
    {
        std::lock_guard lock(state.mutex);
        if (!state.writeAheadLog) {
            return nullptr;
        }
        path = state.path;
    }
    std::lock_guard lock(state.readerMutex);
    if (state.reader) {
        return state.reader.get();
    }
    state.reader = openConnection(path, SQLITE_OPEN_READONLY);
    return state.reader.get();
}

void closeReaderDatabase()
{
    closeReaderHandle(shared());
}

void interruptReaderDatabase()
{
    SharedDatabase &state = shared();
    std::lock_guard lock(state.readerMutex);
    if (state.reader) {
        sqlite3_interrupt(state.reader.get());
    }
}

} // namespace detail

} // namespace core
