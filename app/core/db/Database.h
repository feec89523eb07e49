#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

struct sqlite3;

namespace core {

// Statement parameters: the name without its colon -> the value. A null QVariant binds NULL and a
// bool binds 1 or 0.
using SqlParams = QVariantMap;

// A failure of the database: the engine's own text, or one of ours ("Paramètre manquant : :id").
class DatabaseError : public std::exception
{
public:
    explicit DatabaseError(QString message);
    // A failure that a person may read, said with a translation key; its placeholders ("{fichier}")
    // take the details (a path, the system's reason), which stay as they are in both languages.
    static DatabaseError withKey(const char *key, const QVariantMap &details = {});
    // A fault of the shop file itself (damaged, not a database, a table of the shop missing): the
    // engine's text is kept for the log and what(), the person reads tr(key). A damaged file's
    // fault says more than any operation's failure can: every data operation answers its key.
    static DatabaseError fileFault(QString engineText, const char *key, bool damaged);

    // The French text (for the log and for what()).
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }
    // The text shown to the user, in the current language: a keyed failure translated, and the
    // engine's or the system's own text isolated (isolated()) so that its punctuation stays at its
    // end inside an Arabic sentence.
    QString shownText() const;
    // The key of a damaged file's fault, "" for any other failure.
    QString damagedFileKey() const { return m_damagedFile ? m_key : QString(); }

private:
    QString m_message;
    QByteArray m_utf8;
    QString m_key;
    QVariantMap m_details;
    bool m_damagedFile = false;
};

// What a data operation answers a screen: ok and the translation key of the message to show.
struct OperationResult
{
    bool ok = false;
    QString key;

    // A result with one of the fixed keys of a store.
    static OperationResult of(bool ok, const char *key) { return {ok, QString::fromUtf8(key)}; }
};

// The text of a statement kept as a constant beside the function that runs it.
inline QString sqlText(const char *statement)
{
    return QString::fromUtf8(statement);
}

// One row of a query, columns in statement order, each value its canonical text (12 -> "12",
// 12.0 -> "12.0", 0.1 -> "0.1") or none for NULL, so an absent value differs from an empty text.
// The rows of one result share one block of UTF-8 text (a row costs no allocation of its own,
// a QString is made when a value is asked for); a row keeps that block alive.
class TextRow
{
public:
    struct Block;

    TextRow() = default;
    TextRow(QStringList columns, std::vector<std::optional<QString>> values);
    TextRow(std::shared_ptr<const Block> block, const char *row);

    // None for NULL or for a column the statement does not have.
    std::optional<QString> value(const QString &column) const;
    // "" for NULL or a missing column.
    QString text(const QString &column) const;
    const QStringList &columns() const;
    // By position, in statement order; none for NULL or past the last column.
    std::optional<QString> value(qsizetype index) const;
    // The UTF-8 text without making a QString, valid while the row lives: for parsing numbers
    // (QByteArrayView::toDouble) without an allocation per value.
    std::optional<QByteArrayView> utf8(const QString &column) const;
    std::vector<std::optional<QString>> values() const;

private:
    std::optional<QByteArrayView> utf8At(qsizetype index) const;

    std::shared_ptr<const Block> m_block;
    const char *m_row = nullptr;
};
using TextRows = std::vector<TextRow>;

// The raw result of a statement: rows hold the engine's values (qint64, double, QString,
// QByteArray or a null QVariant) and are empty for every statement that is not a query.
struct SqlResult
{
    QStringList columns;
    std::vector<QVariantList> rows;
    qint64 changes = 0;
    qint64 lastInsertId = 0;
};

// The canonical text of one engine value; none for NULL.
std::optional<QString> canonicalText(const QVariant &value);
// The shortest decimal that reads back to the same double, always with a decimal point, in
// exponent form from 1e21 upward and below 1e-6 ("12.0", "0.1", "1e+21", "1.5e-7").
QString canonicalReal(double value);

// The statement facade over one connection (or one transaction of it). It does not own the
// connection.
class SqlRunner
{
public:
    explicit SqlRunner(sqlite3 *db, std::optional<qint64> userId = std::nullopt);

    // Runs the statement, chosen by its first keyword: SELECT/WITH/PRAGMA return rows,
    // INSERT/REPLACE the new row id, UPDATE/DELETE the count of changed rows, anything else
    // just runs.
    SqlResult executeSql(const QString &sql, const SqlParams &params = {});
    TextRows selectRows(const QString &sql, const SqlParams &params = {});
    // The first column of the first row; none when there is no row or it is NULL.
    std::optional<QString> queryScalar(const QString &sql, const SqlParams &params = {});
    std::optional<TextRow> queryFirstRow(const QString &sql, const SqlParams &params = {});
    // Writes one cash-ledger row (table balances) dated now, by userId(), in cents; none when zero
    // in cents. Called inside the transaction of the change that moves the money.
    void recordCashMovement(const QString &kind, const QString &details, double amount);

    // The logged-in user, captured on the UI thread when the operation was asked for.
    std::optional<qint64> userId() const { return m_userId; }
    // The file of the main database; empty for one held in memory.
    QString databaseFile() const;
    // The engine's connection, for the data layer's own files (core/db) and the benchmarks' bare
    // statements; areas read through RowReader.
    sqlite3 *handle() const { return m_db; }

private:
    sqlite3 *m_db;
    std::optional<qint64> m_userId;
};

// Turns ":name" parameters into "?" and lists their values in order. Quoted text ('...', "...",
// `...`) is copied as is; a missing name fails with DatabaseError before anything runs.
std::pair<QString, QVariantList> bindNamedParameters(const QString &sql, const SqlParams &params);

// A write transaction begun at once ("BEGIN IMMEDIATE"); rolled back on destruction unless
// committed.
class Transaction
{
public:
    explicit Transaction(SqlRunner &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    SqlRunner &m_db;
    bool m_done = false;
};

// Runs action(db) in one transaction: commits when it returns, rolls back and rethrows the very
// same exception (a DatabaseError or the caller's own refusal type) when it throws.
template <typename Action> auto runInTransaction(SqlRunner &db, Action &&action)
{
    Transaction transaction(db);
    if constexpr (std::is_void_v<std::invoke_result_t<Action &, SqlRunner &>>) {
        action(db);
        transaction.commit();
    } else {
        auto result = action(db);
        transaction.commit();
        return result;
    }
}

// Closes an engine connection.
struct DatabaseCloser
{
    void operator()(sqlite3 *db) const;
};
using DatabaseHandle = std::unique_ptr<sqlite3, DatabaseCloser>;

// Opens an existing database file read-write: foreign keys on, then the schema brought up to date
// in one exclusive transaction (a file from a newer program is refused and left untouched).
DatabaseHandle openDatabaseFile(const QString &path);

// Makes sure databaseFile exists: when it does not, or is an empty file, its folder is created and
// it is written from localSeed when that file exists, else from shippedSeed, through a temporary
// file renamed at the end so a broken copy never takes its place. The folder and the file are
// owner-only. Returns databaseFile.
QString prepareDatabaseFile(const QString &databaseFile, const QString &localSeed,
                            const QString &shippedSeed);
// "database.db" of the application-support folder, seeded from "base_initiale.db" beside the
// executable or the shipped "assets/base_vierge.db" when missing.
QString resolveDatabasePath();

// The process's shared connection, opened lazily. It is the database thread's own: each of these
// five fails with a DatabaseError when called from any other thread, before touching it (a screen
// asks through runOnDatabase, which runs its operation there).
SqlRunner openSqlRunner(std::optional<qint64> userId = std::nullopt);
SqlResult runSql(const QString &sql, const SqlParams &params = {});
TextRows queryRows(const QString &sql, const SqlParams &params = {});
std::optional<QString> queryScalar(const QString &sql, const SqlParams &params = {});
std::optional<TextRow> queryFirstRow(const QString &sql, const SqlParams &params = {});
void closeDatabase();
// Whether the calling thread is the database thread.
bool isDatabaseThread();
// Seam: the shared connection (and the reading one) use this file (seeded when missing) instead of
// resolving one; an empty path goes back to resolving. Closes the shared connection.
void setDatabasePathForTesting(const QString &path);

namespace detail {
// The reading connection of long list loads (loadOnReader), read-only over the shared file, opened
// on first use after the shared connection; null when the file does not use the write-ahead log
// (a reader would then hold up the saves, so the loads run on the database thread as before).
// Only the reader thread uses it.
sqlite3 *readerDatabase();
void closeReaderDatabase();
// Stops what runs on the reading connection now: its statements fail with "interrupted".
// Safe from any thread.
void interruptReaderDatabase();
} // namespace detail

} // namespace core
