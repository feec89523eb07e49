/*
 * Runs the seed maker as a separate program and checks its two products: a blank version 0
 * database holding one administrator, and a text file telling the installer the account's name and
 * password. The name and password go in through files, and an empty file asks for the default name
 * or a generated password. The tests read the account file back, then prove that the stored hash
 * belongs to that password by hashing it again.
 */
#include "core/db/Database.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <crypt.h>
#include <sqlite3.h>

#include <cstring>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The full hash is passed as the setting: bcrypt reads the cost and salt from its start, so the
// right password gives back the very same string.
bool bcryptMatches(const QByteArray &password, const QByteArray &hash)
{
    // crypt_data is a large structure, so it goes on the heap; it has to be zeroed before its
    // first use by crypt_r.
    auto data = std::make_unique<crypt_data>();
    std::memset(data.get(), 0, sizeof(crypt_data));
    const char *again = crypt_r(password.constData(), hash.constData(), data.get());
    // crypt_r can return null, for instance on a malformed hash, and that counts as no match.
    return again && hash == again;
}

// A file that cannot be opened reads as empty. Splitting that gives a single line, which the check
// for at least two lines then catches.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(DatabaseSeedMakerTest, MakesTheBlankSeedWithOneAdministrator)
{
    struct Case
    {
        const char *behaviour;
        QByteArray name;
        QByteArray password; // empty: the maker generates one
        QByteArray storedName;
    };
    const Case cases[] = {
        {"the name and password of the installation", "gérant", "mot de passe sûr", "gérant"},
        {"no password given: one is generated and shown", "admin", "", "admin"},
        {"no name given: admin", "", "x", "admin"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        QTemporaryDir folder;
        // The `assets` folder does not exist yet, so the maker has to create it.
        const QString seed = folder.filePath(u"assets/base_vierge.db"_s);
        const QString account = folder.filePath(u"premier_administrateur.txt"_s);
        QFile nameFile(folder.filePath(u"name"_s));
        ASSERT_TRUE(nameFile.open(QIODevice::WriteOnly));
        nameFile.write(c.name);
        // Closing flushes the name to disk before the maker, another process, reads it.
        nameFile.close();
        QFile passwordFile(folder.filePath(u"password"_s));
        ASSERT_TRUE(passwordFile.open(QIODevice::WriteOnly));
        passwordFile.write(c.password);
        passwordFile.close();

        QProcess maker;
        maker.start(QStringLiteral(VEL_SEED_MAKER),
                    {QStringLiteral(VEL_SCHEMA_SQL), seed, nameFile.fileName(),
                     passwordFile.fileName(), account});
        // -1 waits without a time limit, since the default of 30 seconds could cut off a slow
        // machine.
        ASSERT_TRUE(maker.waitForFinished(-1));
        ASSERT_EQ(maker.exitCode(), 0) << maker.readAllStandardError().toStdString();

        const QList<QByteArray> lines = readAll(account).split('\n');
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines[0], "Nom d'utilisateur : " + c.storedName);
        QByteArray password = c.password;
        if (password.isEmpty()) {
            ASSERT_TRUE(lines[1].startsWith("Mot de passe : "));
            // 15 is the length of the "Mot de passe : " label, so what remains is the generated
            // password alone.
            password = lines[1].mid(15);
            EXPECT_EQ(password.size(), 16);
        } else {
            EXPECT_FALSE(lines[1].contains(c.password)); // never written out when given
        }
        // The file may hold a password in clear, so neither the group nor other users may read it.
        EXPECT_EQ(QFile::permissions(account) & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                  QFileDevice::Permissions());
        // No journal or temporary file may be left beside the finished seed.
        EXPECT_EQ(QDir(folder.filePath(u"assets"_s)).entryList(QDir::Files),
                  QStringList({u"base_vierge.db"_s}));

        // Read with the bare engine: opening it through the program would migrate it.
        sqlite3 *raw = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(seed).constData(), &raw, SQLITE_OPEN_READONLY,
                                  nullptr),
                  SQLITE_OK);
        // The handle takes over the raw connection and closes it at the end of the case; `db` only
        // borrows it.
        core::DatabaseHandle handle(raw);
        core::SqlRunner db(raw);
        EXPECT_EQ(db.queryScalar(u"PRAGMA user_version"_s), u"0"_s);
        EXPECT_EQ(
            db.queryScalar(u"SELECT group_concat(name, ' ') FROM (SELECT name FROM "
                           "sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                           "ORDER BY name)"_s),
            u"achats achats_details clients fournisseurs produits users ventes ventes_details"_s);
        const core::TextRows users =
            db.selectRows(u"SELECT username, password, `rank` FROM users"_s);
        ASSERT_EQ(users.size(), 1u);
        EXPECT_EQ(users[0].text(u"username"_s), QString::fromUtf8(c.storedName));
        EXPECT_EQ(users[0].text(u"rank"_s), u"admin"_s);
        const QByteArray hash = users[0].text(u"password"_s).toUtf8();
        // The prefix says bcrypt with a cost of 10; such a hash is always 60 characters long.
        EXPECT_TRUE(hash.startsWith("$2a$10$"));
        EXPECT_EQ(hash.size(), 60);
        EXPECT_TRUE(bcryptMatches(password, hash));
        // The extra letter shows that the comparison can fail, so the match above means something.
        EXPECT_FALSE(bcryptMatches(password + "x", hash));
    }
}

TEST(DatabaseSeedMakerTest, RemakingTheSeedKeepsTheGeneratedPasswordOfTheSameAccount)
{
    QTemporaryDir folder;
    const QString account = folder.filePath(u"premier_administrateur.txt"_s);
    const QString passwordFile = folder.filePath(u"password"_s);
    QFile emptyPassword(passwordFile); // empty: generate one
    ASSERT_TRUE(emptyPassword.open(QIODevice::WriteOnly));
    emptyPassword.close();
    // Runs the maker again on the same seed, password and account paths, changing only the name,
    // and returns the password line. It uses EXPECT because ASSERT cannot be used in a function
    // that returns a value.
    const auto make = [&](const QByteArray &name) {
        QFile nameFile(folder.filePath(u"name"_s));
        EXPECT_TRUE(nameFile.open(QIODevice::WriteOnly));
        nameFile.write(name);
        nameFile.close();
        QProcess maker;
        maker.start(QStringLiteral(VEL_SEED_MAKER),
                    {QStringLiteral(VEL_SCHEMA_SQL), folder.filePath(u"base_vierge.db"_s),
                     nameFile.fileName(), passwordFile, account});
        EXPECT_TRUE(maker.waitForFinished(-1));
        EXPECT_EQ(maker.exitCode(), 0);
        return readAll(account).split('\n').value(1);
    };
    const QByteArray first = make("admin");
    // The second run finds the account file of the first and must keep its password; otherwise the
    // one already noted down would stop working. The third run changes the name, so the old
    // password must not carry over.
    EXPECT_EQ(make("admin"), first);
    EXPECT_NE(make("gerant"), first) << "another account gets a password of its own";
}

} // namespace
