#pragma once

#include "core/db/Database.h"

#include <QTemporaryDir>

#include <optional>

namespace testsupport {

// A fresh database file in a temporary folder, made from the real blank seed and brought up to
// date by the real opening (every migration step). runner() works on it directly from the test's
// thread, and the shared database points at it, so screens that load through runOnDatabase read
// the same file. Everything goes away with it.
class TempDatabase
{
public:
    TempDatabase();
    ~TempDatabase();
    TempDatabase(const TempDatabase &) = delete;
    TempDatabase &operator=(const TempDatabase &) = delete;

    core::SqlRunner &runner() { return *m_runner; }
    QString path() const { return m_path; }

private:
    QTemporaryDir m_folder;
    QString m_path;
    core::DatabaseHandle m_handle;
    std::optional<core::SqlRunner> m_runner;
};

// Writes a database file at path as an older program would have left it: the blank seed with the
// migration steps up to version applied and stored, then extraSql run on it (several statements
// allowed), all with the bare engine and without opening it through the program.
void writeDatabaseFile(const QString &path, int version, const QString &extraSql = {});

// The bytes of a file, to show that a failed opening left it exactly as it was.
QByteArray fileBytes(const QString &path);

// Waits until the database thread has run every job asked for and their results have been
// delivered on this thread (events are processed meanwhile).
void waitForDatabase();

} // namespace testsupport
