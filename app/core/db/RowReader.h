#pragma once

#include "core/db/Database.h"
#include "core/text/TextBlock.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>

struct sqlite3_stmt;

namespace core {

// Reads the rows of one query straight from the engine's values into a store's own structs,
// without text rows in between: a list that reads every record at once then costs little more
// than the statement itself. Each value is read as its canonical text would be (see TextRow): a
// whole number only from an integer or a text that is one, a number from an integer, a finite
// real or a text that reads as one. A column the statement does not have (-1) reads as NULL.
//
//     core::RowReader rows(db, core::sqlText(kListRanksSql));
//     const int id = rows.column("id"), nom = rows.column("nom");
//     while (rows.next()) {
//         ranks.push_back({rows.id(id), rows.text(nom).value_or(QString())});
//     }
//
// It works on the runner's connection, so it lives on the thread of the runner's operation.
class RowReader
{
public:
    // Texts shared between rows where few distinct values repeat (units, categories).
    using SharedTexts = QHash<QByteArray, QString>;

    // Prepares the statement (one statement, named parameters bound). Throws DatabaseError.
    RowReader(SqlRunner &db, const QString &sql, const SqlParams &params = {});
    ~RowReader();
    RowReader(const RowReader &) = delete;
    RowReader &operator=(const RowReader &) = delete;

    // The column's index, -1 when the statement has none of that name (the first one wins).
    int column(const char *name) const;
    // Steps to the next row: false after the last. Throws DatabaseError.
    bool next();

    std::optional<QString> text(int column) const;
    // The same text appended to block, without a text of its own: for lists of hundreds of
    // thousands of rows that keep their texts in one block. NULL appends nothing.
    TextBlock::Span appendText(int column, TextBlock &block) const;
    // The same text, each distinct value decoded once and then shared through seen.
    std::optional<QString> sharedText(int column, SharedTexts &seen) const;
    std::optional<qint64> integer(int column) const;
    std::optional<double> number(int column) const;
    // The record's id; a DatabaseError ("Identifiant illisible : x") when it is not a whole number.
    qint64 id(int column) const;

private:
    int type(int column) const;
    QString rawText(int column) const;

    struct Finalizer
    {
        void operator()(sqlite3_stmt *statement) const;
    };

    sqlite3 *m_db;
    std::unique_ptr<sqlite3_stmt, Finalizer> m_statement;
    QHash<QByteArray, int> m_columns;
};

} // namespace core
