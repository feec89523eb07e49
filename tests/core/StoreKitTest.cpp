/*
 * Pins how stored values become integers, numbers, ids and texts, and how database failures
 * surface. The free read functions take an optional text, while RowReader steps through a query
 * and reads each column directly; the fixture runs one query both ways and demands equal answers
 * row by row. Bad ids, refused statements and missing parameters must arrive as DatabaseError with
 * an exact message, and answerDatabaseFailure turns that one exception into a failed result
 * carrying the caller's key. The last test searches the application sources as plain text.
 */
#include "core/db/StoreKit.h"
#include "support/TempDatabase.h"

#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

TEST(StoredValuesTest, ReadsWholeNumbersAndNumbersFromStoredText)
{
    struct Case
    {
        std::optional<QString> text;
        std::optional<qint64> integer;
        std::optional<double> number;
    };
    // An integer may have blanks around it and a sign, but no decimal point or exponent: "2.0"
    // gives no integer although it gives the number 2. Twenty nines are beyond a qint64, which
    // ends near 9.2e18, so the integer is empty while the double rounds to 1e20.
    const Case cases[] = {
        {u"12"_s, 12, 12.0},
        {u" -7 "_s, -7, -7.0},
        {u"+3"_s, 3, 3.0},
        {u"2.0"_s, std::nullopt, 2.0},
        {u"2.5"_s, std::nullopt, 2.5},
        {u"1e3"_s, std::nullopt, 1000.0},
        {u"inf"_s, std::nullopt, std::nullopt},
        {u"nan"_s, std::nullopt, std::nullopt},
        {u"12a"_s, std::nullopt, std::nullopt},
        {u"-"_s, std::nullopt, std::nullopt},
        {u""_s, std::nullopt, std::nullopt},
        {u"99999999999999999999"_s, std::nullopt, 1e20},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.value_or(u"NULL"_s).toStdString());
        EXPECT_EQ(core::readInteger(c.text), c.integer);
        EXPECT_EQ(core::readNumber(c.text), c.number);
    }
}

TEST(StoredValuesTest, AnUnreadableIdIsADatabaseErrorThatShowsIt)
{
    EXPECT_EQ(core::readId(std::optional<QString>(u"42"_s)), 42);
    // "4.0" is refused although readNumber would take it, as an id must be a whole number in its
    // stored text. A null id fails too, and its message then ends after the colon and space.
    for (const std::optional<QString> &id :
         {std::optional<QString>(u"4.0"_s), std::optional<QString>(u"x"_s),
          std::optional<QString>()}) {
        SCOPED_TRACE(id.value_or(u"NULL"_s).toStdString());
        try {
            core::readId(id);
            // Reached only if readId returns; an exception of another type passes the catch and
            // fails the test by itself.
            ADD_FAILURE() << "no error";
        } catch (const core::DatabaseError &error) {
            EXPECT_EQ(error.message(), u"Identifiant illisible : "_s + id.value_or(QString()));
        }
    }
}

class RowReaderTest : public testing::Test
{
protected:
    // Each test gets its own fixture and so its own database, which is why a later test can count
    // on the ids it inserts.
    core::SqlRunner &db() { return m_database.runner(); }
    testsupport::TempDatabase m_database;
};

// The reader must read every stored value as the text rows do, since stores move between them.
TEST_F(RowReaderTest, ReadsEachValueAsItsCanonicalTextWouldRead)
{
    // The blob x'3435' holds the characters "45", and 1e300 * 1e300 overflows to infinity.
    // -9007199254740993 lies one past 2^53 in size, so an integer read by way of a double would
    // come back as -9007199254740992.
    const QString values = u"SELECT 12 AS v UNION ALL SELECT 2.5 UNION ALL SELECT 3.0 UNION ALL "
                           "SELECT ' 7 ' UNION ALL SELECT '2.0' UNION ALL SELECT 'abc' UNION ALL "
                           "SELECT 1e300 * 1e300 UNION ALL SELECT NULL UNION ALL SELECT x'3435' "
                           "UNION ALL SELECT 0.1 UNION ALL SELECT -9007199254740993 UNION ALL "
                           "SELECT 'Légumes'"_s;
    const core::TextRows expected = db().selectRows(values);
    core::RowReader rows(db(), values);
    const int v = rows.column("v");
    // Kept outside the loop so that the same collection serves every row.
    core::RowReader::SharedTexts seen;
    core::TextBlock block;
    const core::TextBlock::Span first = block.append(u"x"_s);
    size_t index = 0;
    while (rows.next()) {
        // Stops before reading past the expected rows; the count after the loop catches a reader
        // that ends too early.
        ASSERT_LT(index, expected.size());
        const std::optional<QString> text = expected[index++].value(u"v"_s);
        SCOPED_TRACE(text.value_or(u"NULL"_s).toStdString());
        EXPECT_EQ(rows.text(v), text);
        EXPECT_EQ(rows.sharedText(v, seen), text);
        EXPECT_EQ(rows.integer(v), core::readInteger(text));
        EXPECT_EQ(rows.number(v), core::readNumber(text));
        // Appended to a block of texts, it reads the same, and the texts before it stay.
        EXPECT_EQ(block.text(rows.appendText(v, block)), text.value_or(QString()));
        EXPECT_EQ(block.text(first), u"x"_s);
    }
    EXPECT_EQ(index, expected.size());
}

TEST_F(RowReaderTest, BindsNamedParametersAndReadsAMissingColumnAsNull)
{
    db().executeSql(u"INSERT INTO categories (nom) VALUES ('Fruits'), ('Légumes')"_s);
    // The parameter is named without its colon: the key "nom" fills :nom.
    core::RowReader rows(db(), u"SELECT id, nom FROM categories WHERE nom = :nom"_s,
                         {{u"nom"_s, u"Légumes"_s}});
    // A missing column is -1, and reading column -1 gives null, so a caller needs no check of its
    // own for an absent column.
    EXPECT_EQ(rows.column("absente"), -1);
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.id(rows.column("id")), 2);
    EXPECT_EQ(rows.text(rows.column("nom")), u"Légumes"_s);
    EXPECT_EQ(rows.text(rows.column("absente")), std::nullopt);
    EXPECT_EQ(rows.number(-1), std::nullopt);
    EXPECT_FALSE(rows.next());
}

TEST_F(RowReaderTest, FailuresAreDatabaseErrors)
{
    struct Case
    {
        const char *behaviour;
        std::function<void()> read;
        QString message;
    };
    // The first two cases fail in the constructor alone; the third needs a step and a read, as the
    // statement itself is valid.
    const Case cases[] = {
        {"a statement the engine refuses",
         [this] { core::RowReader rows(db(), u"SELECT nope()"_s); }, u"no such function: nope"_s},
        {"a missing parameter", [this] { core::RowReader rows(db(), u"SELECT :id"_s); },
         u"Paramètre manquant : :id"_s},
        {"an unreadable id",
         [this] {
             core::RowReader rows(db(), u"SELECT 'x1' AS id"_s);
             rows.next();
             rows.id(rows.column("id"));
         },
         u"Identifiant illisible : x1"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        try {
            c.read();
            ADD_FAILURE() << "no error";
        } catch (const core::DatabaseError &error) {
            EXPECT_EQ(error.message(), c.message);
        }
    }
}

TEST(StoreKitTest, ADatabaseFailureIsAnsweredWithItsKeyAndNothingElseIsCaught)
{
    const auto answered = core::answerDatabaseFailure(
        "users_err_db", [] { return core::OperationResult::of(true, "rang_ok_ajoute"); });
    EXPECT_TRUE(answered.ok);
    EXPECT_EQ(answered.key, u"rang_ok_ajoute"_s);

    // The return type is spelled out because a body that only throws would be deduced as void.
    const auto failed = core::answerDatabaseFailure("users_err_db", []() -> core::OperationResult {
        throw core::DatabaseError(u"disk I/O error"_s);
    });
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.key, u"users_err_db"_s);

    EXPECT_THROW(core::answerDatabaseFailure("users_err_db",
                                             []() -> core::OperationResult {
                                                 throw std::runtime_error("rupture de stock");
                                             }),
                 std::runtime_error);
}

// The engine stays inside the data layer: areas read through RowReader and the runner.
TEST(StoreKitTest, OnlyTheDataLayerIncludesTheEngine)
{
    QStringList offenders;
    QDirIterator it(QStringLiteral(VEL_SOURCE_DIR "/app"), {u"*.cpp"_s, u"*.h"_s}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.contains(u"/app/core/db/"_s)) {
            continue;
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray source = file.readAll();
        // A plain byte search, so a mention inside a comment or a string counts as well.
        if (source.contains("<sqlite3.h>") || source.contains(".handle()")) {
            offenders.append(path);
        }
    }
    EXPECT_EQ(offenders, QStringList());
}

} // namespace
