#include "core/db/Database.h"

#include "core/db/Statement.h"
#include "core/i18n/Language.h"

#include <QDebug>
#include <QSet>

#include <mutex>

namespace core {

DatabaseError::DatabaseError(QString message)
    : m_message(std::move(message)), m_utf8(m_message.toUtf8())
{}

namespace {

QString fillDetails(QString text, const QVariantMap &details, bool isolate)
{
    for (auto it = details.cbegin(); it != details.cend(); ++it) {
        const QString value = it.value().toString();
        text.replace(QLatin1Char('{') + it.key() + QLatin1Char('}'),
                     isolate ? isolated(value) : value);
    }
    return text;
}

} // namespace

DatabaseError DatabaseError::withKey(const char *key, const QVariantMap &details)
{
    const QString name = QString::fromUtf8(key);
    DatabaseError error(fillDetails(trIn(QStringLiteral("fr"), name), details, false));
    error.m_key = name;
    error.m_details = details;
    return error;
}

DatabaseError DatabaseError::fileFault(QString engineText, const char *key, bool damaged)
{
    DatabaseError error(std::move(engineText));
    error.m_key = QString::fromUtf8(key);
    error.m_damagedFile = damaged;
    return error;
}

QString DatabaseError::shownText() const
{
    if (m_key.isEmpty()) {
        return isArabic() ? isolated(m_message) : m_message;
    }
    return fillDetails(core::tr(m_key), m_details, isArabic());
}

namespace {

constexpr const char *kDamagedFileKey = "db_err_fichier_endommage";

// The files found damaged: once the engine has said so, any further write could spread the damage,
// so none is made until the program starts again.
struct DamagedFiles
{
    std::mutex mutex;
    QSet<QString> files;
};

DamagedFiles &damagedFiles()
{
    static DamagedFiles damaged;
    return damaged;
}

QString fileOf(sqlite3 *db)
{
    const char *file = db ? sqlite3_db_filename(db, "main") : nullptr;
    return file ? QString::fromUtf8(file) : QString();
}

void markDamaged(sqlite3 *db)
{
    const QString file = fileOf(db);
    if (file.isEmpty()) {
        return;
    }
    DamagedFiles &damaged = damagedFiles();
    std::lock_guard lock(damaged.mutex);
    damaged.files.insert(file);
}

} // namespace

namespace detail {

DatabaseError engineFailure(sqlite3 *db)
{
    const QString text = QString::fromUtf8(sqlite3_errmsg(db));
    const char *key = nullptr;
    bool damaged = false;
    switch (sqlite3_errcode(db) & 0xFF) {
    case SQLITE_CORRUPT:
        key = kDamagedFileKey;
        damaged = true;
        markDamaged(db);
        break;
    case SQLITE_NOTADB:
        // Not remembered: the engine itself writes nothing into a file it cannot read.
        key = "db_err_pas_une_base";
        damaged = true;
        break;
    case SQLITE_ERROR:
        // Every statement of the program names tables the shop file has: a missing one means a
        // file of another program, or one another tool has changed.
        if (text.startsWith(QLatin1String("no such table"))) {
            key = "db_err_table_absente";
        }
        break;
    default:
        break;
    }
    if (!key) {
        return DatabaseError(text);
    }
    // The engine's own words go to the log; the person reads the message of the fault.
    const QString logged = QStringLiteral("SQLite : ") + fileOf(db) + QStringLiteral(" : ") + text;
    if (isDamagedFile(db)) {
        qWarning().noquote() << logged;
    } else {
        qInfo().noquote() << logged;
    }
    return DatabaseError::fileFault(text, key, damaged);
}

void refuseWriteToDamagedFile(sqlite3 *db, sqlite3_stmt *statement)
{
    if (!sqlite3_stmt_readonly(statement) && isDamagedFile(db)) {
        throw DatabaseError::fileFault(
            QStringLiteral("Écriture refusée : le fichier a été trouvé endommagé."),
            kDamagedFileKey, true);
    }
}

bool isDamagedFile(sqlite3 *db)
{
    DamagedFiles &damaged = damagedFiles();
    std::lock_guard lock(damaged.mutex);
    return damaged.files.contains(fileOf(db));
}

} // namespace detail

} // namespace core
