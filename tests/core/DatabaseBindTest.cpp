/*
 * Pins down the behaviour of the SQL layer over SQLite: rewriting named parameters, choosing how a
 * statement runs, turning results into typed values or texts, and wrapping work in transactions.
 * Most tests are tables of cases, with SCOPED_TRACE naming the failing one. They start from a
 * fresh in-memory database of three clients, so expected counts and ids are counted from there.
 * Where cases write, each builds its own database so that none sees another's rows. The last test
 * needs a database file, because it opens a second connection.
 */
#include "core/db/Database.h"

#include "support/TempDatabase.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// A small database in memory: enough for the statement layer, which knows no schema.
class MemoryDatabase
{
public:
    // Leaves rows with ids 1 to 3: a with 1, b with 2.5 and c with NULL. Expected results across
    // the tests depend on these, such as 4 for the next id. Each object has its own database,
    // since ":memory:" is private to a connection.
    MemoryDatabase()
    {
        sqlite3 *raw = nullptr;
        sqlite3_open(":memory:", &raw);
        m_handle.reset(raw);
        m_runner.emplace(raw);
        m_runner->executeSql(QStringLiteral("CREATE TABLE clients (id INTEGER PRIMARY KEY "
                                            "AUTOINCREMENT, nom TEXT, solde NUMERIC)"));
        m_runner->executeSql(QStringLiteral(
            "INSERT INTO clients (nom, solde) VALUES ('a', 1), ('b', 2.5), ('c', NULL)"));
    }
    core::SqlRunner &runner() { return *m_runner; }
    // COUNT(*) yields a row even for an empty table, so the optional can be dereferenced. The
    // result is text, hence comparisons with "3" rather than 3.
    QString count()
    {
        return *runner().queryScalar(QStringLiteral("SELECT COUNT(*) FROM clients"));
    }

private:
    // Declared before the runner so that it is destroyed after it: the runner uses this connection
    // and must not outlive it.
    core::DatabaseHandle m_handle;
    // Optional because it can be built only once the constructor has opened the connection.
    std::optional<core::SqlRunner> m_runner;
};

// One rewriting case: sql and params go in, bound and values are expected out. The values stand in
// the order of the question marks, so a repeated name appears repeatedly.
struct BindCase
{
    const char *behaviour;
    QString sql;
    core::SqlParams params;
    QString bound;
    QVariantList values;
};

TEST(DatabaseBindTest, TurnsNamedParametersIntoPositionalOnes)
{
    const QVariantMap x{{QStringLiteral("x"), 7}};
    // The rewriting scans the text once from left to right. In "SELECT ':x', :x" the quoted part
    // is copied and only the second :x becomes a question mark, giving the values {7}. In "::x"
    // the first colon has no letter after it and is copied, so ":?" remains. With :p1 the longest
    // name wins, so the value of p is not used. After an unterminated quote even :missing is plain
    // text and raises no error.
    const BindCase cases[] = {
        {"a name inside single quotes is text, the one outside binds",
         u"SELECT ':x', :x"_s,
         x,
         u"SELECT ':x', ?"_s,
         {7}},
        {"double quotes and backquotes quote too",
         u"SELECT \":x\", `:x`, :x"_s,
         x,
         u"SELECT \":x\", `:x`, ?"_s,
         {7}},
        {"a doubled quote closes and reopens",
         u"SELECT 'it''s :x', :x"_s,
         x,
         u"SELECT 'it''s :x', ?"_s,
         {7}},
        {"a colon before a blank or a digit is copied",
         u"SELECT : x, :1, :x"_s,
         x,
         u"SELECT : x, :1, ?"_s,
         {7}},
        {"in a double colon the second one starts the name",
         u"SELECT ::x"_s,
         x,
         u"SELECT :?"_s,
         {7}},
        {"a name may hold digits after its first letter",
         u"SELECT :p1"_s,
         {{u"p1"_s, 1}, {u"p"_s, 2}},
         u"SELECT ?"_s,
         {1}},
        {"a name may hold underscores",
         u"WHERE d <= :date_fin)"_s,
         {{u"date_fin"_s, u"2024-01-31"_s}},
         u"WHERE d <= ?)"_s,
         {u"2024-01-31"_s}},
        {"a name used twice binds twice", u"SELECT :x + :x"_s, x, u"SELECT ? + ?"_s, {7, 7}},
        {"keys the text does not name are ignored",
         u"SELECT :x"_s,
         {{u"x"_s, 7}, {u"unused"_s, 8}},
         u"SELECT ?"_s,
         {7}},
        {"true binds 1 and false binds 0",
         u"SELECT :t, :f"_s,
         {{u"t"_s, true}, {u"f"_s, false}},
         u"SELECT ?, ?"_s,
         {qint64(1), qint64(0)}},
        {"an unterminated quote makes the rest literal",
         u"SELECT 'abc :x, :missing"_s,
         x,
         u"SELECT 'abc :x, :missing"_s,
         {}},
        {"a colon before a letter outside ASCII starts no name",
         u"SELECT :é, :x"_s,
         x,
         u"SELECT :é, ?"_s,
         {7}},
    };
    for (const BindCase &c : cases) {
        SCOPED_TRACE(c.behaviour);
        // Works on text and values alone, so these cases need no database.
        const auto [bound, values] = core::bindNamedParameters(c.sql, c.params);
        EXPECT_EQ(bound, c.bound);
        EXPECT_EQ(values, c.values);
    }
}

TEST(DatabaseBindTest, ANullValueBindsNull)
{
    MemoryDatabase db;
    // A key that is present with an invalid QVariant binds NULL, so "NULL IS NULL" gives 1. That
    // differs from an absent key, which is an error.
    const auto row =
        db.runner().queryFirstRow(u"SELECT :v IS NULL AS absent"_s, {{u"v"_s, QVariant()}});
    EXPECT_EQ(row->value(u"absent"_s), u"1"_s);
}

TEST(DatabaseBindTest, AMissingParameterFailsBeforeAnythingRuns)
{
    struct Case
    {
        const char *behaviour;
        QString sql;
        QString message;
    };
    // The one parameter supplied is "given". In the second case :given is found and the error
    // names :id; in the third, :Given does not match because of its capital.
    const Case cases[] = {
        {"the only parameter", u"INSERT INTO clients (nom) VALUES (:nom)"_s,
         u"Paramètre manquant : :nom"_s},
        {"a later parameter, after one that is given",
         u"INSERT INTO clients (nom, solde) VALUES (:given, :id)"_s, u"Paramètre manquant : :id"_s},
        {"names are case-sensitive", u"INSERT INTO clients (nom) VALUES (:Given)"_s,
         u"Paramètre manquant : :Given"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        MemoryDatabase db;
        try {
            db.runner().executeSql(c.sql, {{u"given"_s, u"x"_s}});
            // Reached only if the statement was accepted, which would otherwise pass unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const core::DatabaseError &error) {
            EXPECT_EQ(error.message(), c.message);
        }
        // Still the three starting rows: the error came before the insert could run.
        EXPECT_EQ(db.count(), u"3"_s);
    }
}

TEST(DatabaseBindTest, TheFirstKeywordChoosesHowAStatementRuns)
{
    struct Case
    {
        const char *behaviour;
        QString sql;
        int rows;
        qint64 changes;
        qint64 lastInsertId; // -1: the new row's id, whatever it is
        QString countAfter;
    };
    const Case cases[] = {
        {"blanks and a lower-case select: a query", u"  \n select id FROM clients"_s, 3, 0, 0,
         u"3"_s},
        {"WITH: a query", u"WITH t AS (SELECT 2 AS v) SELECT v FROM t"_s, 1, 0, 0, u"3"_s},
        {"PRAGMA: a query", u"PRAGMA table_info(clients)"_s, 3, 0, 0, u"3"_s},
        {"INSERT: one change and the new id", u"INSERT INTO clients (nom) VALUES ('d')"_s, 0, 1, 4,
         u"4"_s},
        {"REPLACE INTO: one change and its id", u"REPLACE INTO clients (id, nom) VALUES (9, 'z')"_s,
         0, 1, 9, u"4"_s},
        {"an ignored insert: no change, id 0",
         u"INSERT OR IGNORE INTO clients (id, nom) VALUES (1, 'dup')"_s, 0, 0, 0, u"3"_s},
        {"UPDATE: the changed rows", u"UPDATE clients SET nom = 'x' WHERE id < 3"_s, 0, 2, 0,
         u"3"_s},
        {"DELETE: the deleted rows", u"delete FROM clients WHERE id > 1"_s, 0, 2, 0, u"1"_s},
        {"CREATE TABLE: nothing to report", u"CREATE TABLE t (a)"_s, 0, 0, 0, u"3"_s},
        {"a WITH that inserts still runs as a query",
         u"WITH v AS (SELECT 'w' AS n) INSERT INTO clients (nom) SELECT n FROM v"_s, 0, 0, 0,
         u"4"_s},
        {"a statement after a comment just runs", u"-- purge\nDELETE FROM clients"_s, 0, 0, 0,
         u"0"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        // Fresh for each case, since the expected id 4 and the counts assume that no earlier case
        // has written.
        MemoryDatabase db;
        const core::SqlResult result = db.runner().executeSql(c.sql);
        EXPECT_EQ(result.rows.size(), static_cast<size_t>(c.rows));
        EXPECT_EQ(result.changes, c.changes);
        EXPECT_EQ(result.lastInsertId, c.lastInsertId);
        EXPECT_EQ(db.count(), c.countAfter);
    }
}

TEST(DatabaseBindTest, QueryResultsKeepTheEngineValuesAndColumnNames)
{
    MemoryDatabase db;
    const core::SqlResult result = db.runner().executeSql(
        u"SELECT id, nom AS name, solde FROM clients WHERE id >= :from ORDER BY id"_s,
        {{u"from"_s, 2}});
    // An alias replaces the column's own name, so nom is reported as "name".
    EXPECT_EQ(result.columns, QStringList({u"id"_s, u"name"_s, u"solde"_s}));
    ASSERT_EQ(result.rows.size(), 2u);
    // Values keep the engine's types here: a 64-bit integer, a text and a double, not the texts
    // that selectRows gives.
    EXPECT_EQ(result.rows[0], QVariantList({qint64(2), u"b"_s, 2.5}));
    EXPECT_EQ(result.rows[1].at(2).typeId(), QMetaType::UnknownType); // NULL
}

TEST(DatabaseBindTest, TextRowsGiveTheCanonicalTextOfEachValue)
{
    struct Case
    {
        const char *behaviour;
        const char *expression;
        std::optional<QString> text;
    };
    // Reals are written with the fewest digits that read back to the same value, in plain form
    // from 1e-6 up to below 1e21 and with an exponent outside that range. Whole reals keep ".0",
    // which tells them from integers. 9007199254740993 is 2^53 + 1, which a double cannot hold, so
    // it shows that integers do not pass through one.
    const Case cases[] = {
        {"an integer", "12", u"12"_s},
        {"a negative integer", "-3", u"-3"_s},
        {"a large integer stays exact", "9007199254740993", u"9007199254740993"_s},
        {"a whole real keeps its point", "12.0", u"12.0"_s},
        {"the sum of real amounts is a real", "2.5 + 2.5", u"5.0"_s},
        {"one tenth", "0.1", u"0.1"_s},
        {"the shortest text that reads back", "0.1 + 0.2", u"0.30000000000000004"_s},
        {"a third", "1 / 3.0", u"0.3333333333333333"_s},
        {"a negative real", "-0.5", u"-0.5"_s},
        {"large reals below 1e21 in plain form", "1.2345678901234568e20",
         u"123456789012345680000.0"_s},
        {"from 1e21 in exponent form", "1e21", u"1e+21"_s},
        {"exponent form keeps the digits", "-2.5e300", u"-2.5e+300"_s},
        {"1e-6 in plain form", "0.000001", u"0.000001"_s},
        {"small reals in plain form", "0.0000025", u"0.0000025"_s},
        {"below 1e-6 in exponent form", "1.5e-7", u"1.5e-7"_s},
        {"a text unchanged", "'00123'", u"00123"_s},
        {"a text outside ASCII", "'Détail'", u"Détail"_s},
        {"an empty text stays empty, not none", "''", u""_s},
        {"NULL stays none", "NULL", std::nullopt},
    };
    MemoryDatabase db;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        // The expression is pasted into the SQL rather than bound, so SQLite decides its type: 12
        // is an integer and 12.0 a real. The leading column keeps v away from position 0, so
        // reading by name is really tested.
        const core::TextRows rows = db.runner().selectRows(
            u"SELECT 1 AS first, "_s + QString::fromUtf8(c.expression) + u" AS v"_s);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].columns(), QStringList({u"first"_s, u"v"_s}));
        EXPECT_EQ(rows[0].value(u"v"_s), c.text);
        // text() turns NULL into an empty string; value() is the one that keeps the two apart.
        EXPECT_EQ(rows[0].text(u"v"_s), c.text.value_or(QString()));
    }
}

// NUMERIC affinity converts on storage: 5.0 becomes the integer 5 and the text "12.50" becomes the
// real 12.5. The trailing ".0" of a whole real therefore does not survive in such a column, unlike
// in a computed expression.
TEST(DatabaseBindTest, WholeNumbersInANumericColumnReadBackAsIntegers)
{
    MemoryDatabase db;
    db.runner().executeSql(u"UPDATE clients SET solde = :s WHERE id = 1"_s, {{u"s"_s, 5.0}});
    db.runner().executeSql(u"UPDATE clients SET solde = :s WHERE id = 2"_s, {{u"s"_s, u"12.50"_s}});
    const core::TextRows rows =
        db.runner().selectRows(u"SELECT solde FROM clients WHERE id <= 2 ORDER BY id"_s);
    EXPECT_EQ(rows[0].value(u"solde"_s), u"5"_s);
    EXPECT_EQ(rows[1].value(u"solde"_s), u"12.5"_s);
}

TEST(DatabaseBindTest, RowsKeepEveryValueWhateverItsLengthAndPlace)
{
    // Lengths around the one-byte length mark, a text larger than a whole chunk of the row store,
    // NULLs and texts outside ASCII, over enough rows to fill many chunks.
    const auto expected = [](int row, int column) -> std::optional<QString> {
        // Counted in characters. The é takes two bytes in UTF-8, so 253, 254 and 255 characters
        // make 254, 255 and 256 bytes, on both sides of what one byte can count.
        const int lengths[] = {0, 1, 253, 254, 255, 4000, 70000};
        // NULL falls on a different column from row to row: row 0 has it in column 0, row 3 in
        // column 2.
        if ((row + column) % 5 == 0) {
            return std::nullopt;
        }
        // Stepping by 3 through seven lengths takes each column through all of them in seven rows.
        const int length = lengths[(row * 3 + column) % 7];
        QString text = QString::number(row) + u"é"_s;
        // Pads with a letter that depends on the column, so swapped columns show up, and cuts when
        // the length is shorter than the text: "7é" at length 1 is "7".
        return text.leftJustified(length, QChar(u'a' + column), true);
    };
    MemoryDatabase db;
    db.runner().executeSql(u"CREATE TABLE t (id INTEGER PRIMARY KEY, a, b, c)"_s);
    core::runInTransaction(db.runner(), [&](core::SqlRunner &tx) {
        for (int row = 0; row < 600; ++row) {
            // No value becomes an invalid QVariant, which binds NULL, while an empty text stays a
            // text. The read back must keep that difference.
            const auto param = [&](int column) {
                const std::optional<QString> value = expected(row, column);
                return value ? QVariant(*value) : QVariant();
            };
            tx.executeSql(
                u"INSERT INTO t (id, a, b, c) VALUES (:id, :a, :b, :c)"_s,
                {{u"id"_s, row}, {u"a"_s, param(0)}, {u"b"_s, param(1)}, {u"c"_s, param(2)}});
        }
    });

    // id comes last so that positions 0 to 2 match the column numbers used by expected.
    const core::TextRows rows = db.runner().selectRows(u"SELECT a, b, c, id FROM t ORDER BY id"_s);
    ASSERT_EQ(rows.size(), 600u);
    for (int row = 0; row < 600; ++row) {
        const core::TextRow &read = rows[static_cast<size_t>(row)];
        for (int column = 0; column < 3; ++column) {
            // Fatal, so that a broken row store reports its first bad cell rather than up to 1800
            // of them.
            ASSERT_EQ(read.value(column), expected(row, column)) << row << " " << column;
        }
        ASSERT_EQ(read.value(u"id"_s), QString::number(row));
    }
    // A row outlives the list it came from.
    const core::TextRow kept = rows[7];
    // Row 7 holds no NULL: its three texts have lengths 0, 1 and 253, followed by the id.
    EXPECT_EQ(kept.values(), (std::vector<std::optional<QString>>{expected(7, 0), expected(7, 1),
                                                                  expected(7, 2), u"7"_s}));
}

TEST(DatabaseBindTest, RowValuesCanBeReadWithoutMakingTexts)
{
    MemoryDatabase db;
    const auto row = db.runner().queryFirstRow(
        u"SELECT solde, nom, 'Détail' AS rang FROM clients WHERE id = 2"_s);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->utf8(u"solde"_s)->toDouble(), 2.5);
    // Compared as raw UTF-8, where é is the two bytes C3 A9.
    EXPECT_EQ(*row->utf8(u"rang"_s), QByteArrayView("D\xc3\xa9tail"));
    EXPECT_EQ(row->utf8(u"absent"_s), std::nullopt);
    EXPECT_EQ(row->value(1), u"b"_s);
    // The row has positions 0 to 2; one past the end reads as none instead of failing.
    EXPECT_EQ(row->value(3), std::nullopt);
    // Rows can also be built by hand from names and values, and must then answer as rows read from
    // the database do.
    const core::TextRow built(QStringList{u"a"_s, u"b"_s}, {u"x"_s, std::nullopt});
    EXPECT_EQ(built.value(u"a"_s), u"x"_s);
    EXPECT_EQ(built.value(u"b"_s), std::nullopt);
    EXPECT_EQ(core::TextRow().value(u"a"_s), std::nullopt);
    EXPECT_TRUE(core::TextRow().columns().isEmpty());
}

TEST(DatabaseBindTest, AMissingColumnReadsAsNone)
{
    MemoryDatabase db;
    const auto row = db.runner().queryFirstRow(u"SELECT nom FROM clients ORDER BY id"_s);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value(u"nom"_s), u"a"_s);
    // Lookup by name is case-sensitive, although SQL itself ignores case in column names.
    EXPECT_EQ(row->value(u"Nom"_s), std::nullopt);
    EXPECT_EQ(row->text(u"absent"_s), QString());
}

TEST(DatabaseBindTest, ScalarAndFirstRowTellNoRowFromAValue)
{
    struct Case
    {
        const char *behaviour;
        QString sql;
        std::optional<QString> scalar;
        bool hasRow;
    };
    // queryScalar gives none both for no row and for a NULL first column; queryFirstRow tells them
    // apart, as the second and third cases show. COUNT over no rows still returns a row, so it
    // gives "0".
    const Case cases[] = {
        {"COUNT over no rows is the text 0", u"SELECT COUNT(*) FROM clients WHERE id < 0"_s, u"0"_s,
         true},
        {"no row: none", u"SELECT nom FROM clients WHERE id < 0"_s, std::nullopt, false},
        {"a NULL first column: none", u"SELECT solde, nom FROM clients WHERE id = 3"_s,
         std::nullopt, true},
        {"the first column of the first row", u"SELECT nom, id FROM clients ORDER BY id DESC"_s,
         u"c"_s, true},
        {"a statement that is not a query has no row", u"UPDATE clients SET nom = nom"_s,
         std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        MemoryDatabase db;
        EXPECT_EQ(db.runner().queryScalar(c.sql), c.scalar);
        // Runs the statement a second time. The UPDATE case allows that because it sets nom to
        // itself.
        EXPECT_EQ(db.runner().queryFirstRow(c.sql).has_value(), c.hasRow);
    }
}

TEST(DatabaseBindTest, AnEngineFailureCarriesTheEngineText)
{
    MemoryDatabase db;
    try {
        db.runner().selectRows(u"SELECT nope()"_s);
        ADD_FAILURE() << "no error";
    } catch (const core::DatabaseError &error) {
        // SQLite's own message, with nothing added, is available both as a QString and through
        // what().
        EXPECT_EQ(error.message(), u"no such function: nope"_s);
        EXPECT_STREQ(error.what(), "no such function: nope");
    }
}

// A refusal of the caller's own kind, which must come back unwrapped.
struct StockShortage
{
    QString product;
};

TEST(DatabaseBindTest, ATransactionCommitsOrRollsBackWhole)
{
    enum class Ending { Returns, DatabaseFailure, OwnRefusal, OtherException };
    struct Case
    {
        const char *behaviour;
        Ending ending;
        QString countAfter;
    };
    const Case cases[] = {
        {"an action that returns is committed", Ending::Returns, u"5"_s},
        {"a failing statement rolls back every statement", Ending::DatabaseFailure, u"3"_s},
        {"the caller's own refusal rolls back and comes back as is", Ending::OwnRefusal, u"3"_s},
        {"any other exception rolls back and comes back as is", Ending::OtherException, u"3"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        MemoryDatabase db;
        // Two inserts succeed before the chosen ending, so a rollback has something to undo. They
        // take ids 4 and 5, and the action returns the second.
        const auto action = [&](core::SqlRunner &tx) {
            tx.executeSql(u"INSERT INTO clients (nom) VALUES ('d')"_s);
            const qint64 id =
                tx.executeSql(u"INSERT INTO clients (nom) VALUES ('e')"_s).lastInsertId;
            switch (c.ending) {
            case Ending::Returns:
                break;
            case Ending::DatabaseFailure:
                tx.executeSql(u"INSERT INTO nope VALUES (1)"_s);
                break;
            case Ending::OwnRefusal:
                throw StockShortage{u"Café"_s};
            case Ending::OtherException:
                throw std::runtime_error("autre");
            }
            return id;
        };
        try {
            // runInTransaction passes on the action's result, here id 5. The count is then 5 as
            // well, three starting rows plus two.
            EXPECT_EQ(core::runInTransaction(db.runner(), action), 5);
            // Each way out checks that it is the expected one, so a missing exception or one of
            // another type fails the case.
            EXPECT_EQ(c.ending, Ending::Returns);
        } catch (const core::DatabaseError &error) {
            EXPECT_EQ(c.ending, Ending::DatabaseFailure);
            EXPECT_EQ(error.message(), u"no such table: nope"_s);
        } catch (const StockShortage &refusal) {
            EXPECT_EQ(c.ending, Ending::OwnRefusal);
            EXPECT_EQ(refusal.product, u"Café"_s);
        } catch (const std::runtime_error &error) {
            EXPECT_EQ(c.ending, Ending::OtherException);
            EXPECT_STREQ(error.what(), "autre");
        }
        EXPECT_EQ(db.count(), c.countAfter);
        // The connection is out of the transaction either way.
        EXPECT_NO_THROW(core::runInTransaction(db.runner(), [](core::SqlRunner &) {}));
    }
}

TEST(DatabaseBindTest, ATransactionInsideATransactionIsRefused)
{
    MemoryDatabase db;
    EXPECT_THROW(core::runInTransaction(db.runner(),
                                        [](core::SqlRunner &tx) {
                                            // The inner call throws a DatabaseError, which leaves
                                            // through the outer transaction and ends it too. The
                                            // count afterwards shows that the connection still
                                            // answers.
                                            core::runInTransaction(tx, [](core::SqlRunner &) {});
                                        }),
                 core::DatabaseError);
    EXPECT_EQ(db.count(), u"3"_s);
}

// A transaction takes the write lock when it begins, not at its first write: another program
// that wanted to write meanwhile must find the database busy, so what the transaction read
// cannot change under it.
TEST(DatabaseBindTest, ATransactionHoldsTheWriteLockFromItsStart)
{
    // Has to be a file: a second connection could not reach an in-memory database.
    testsupport::TempDatabase db;
    sqlite3 *other = nullptr;
    ASSERT_EQ(
        sqlite3_open_v2(db.path().toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr),
        SQLITE_OK);
    // Starts as OK, so the BUSY expected below can come only from the attempt made inside the
    // transaction.
    int secondWriter = SQLITE_OK;
    core::runInTransaction(db.runner(), [&](core::SqlRunner &) {
        // BEGIN IMMEDIATE asks for the write lock at once. The transaction has written nothing
        // yet, so a refusal shows that the lock was taken at its start. This connection sets no
        // busy timeout, so SQLite answers without waiting.
        secondWriter = sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    });
    EXPECT_EQ(secondWriter, SQLITE_BUSY);
    sqlite3_close(other);
}

} // namespace
