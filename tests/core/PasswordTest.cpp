/*
 * Checks passwords against bcrypt hashes by two routes: a direct call, and a worker whose answer
 * comes back later to the calling thread. One known vector is given different prefixes, and both
 * routes are run over the same table of cases. A delayed answer is caught in an optional, so that
 * "not answered yet" stays distinct from "refused"; the event loop has to run before that answer
 * can be there. The last test covers which hash is checked when an account is missing or has no
 * password.
 */
#include "core/session/Password.h"
#include "core/db/Worker.h"
#include "core/session/LoginStore.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QObject>
#include <gtest/gtest.h>

#include <crypt.h>

#include <memory>
#include <optional>

namespace {

// Published bcrypt vector: "U*U" with cost 5 and the salt "CCC...".
const QString kVector = QStringLiteral("CCCCCCCCCCCCCCCCCCCCC.E5YPO9kmyuRGyh0XouQYb4YMJKvyOeW");

// The prefix is not part of what bcrypt digests, so one salt and digest serve several variants.
// "$2a$" (4 characters), "05$" (3) and the vector (22 of salt, 31 of digest) make the 60
// characters of a whole bcrypt hash.
QString hashWith(const char *prefix)
{
    return QString::fromLatin1(prefix) + QStringLiteral("05$") + kVector;
}

// A bcrypt hash of password at the lowest cost, as the engine makes it.
QString bcryptOf(const QString &password)
{
    // crypt_data is a large structure, so it goes on the heap; make_unique also zeroes it, as
    // crypt_rn expects before its first use.
    auto data = std::make_unique<crypt_data>();
    // The temporaries from toUtf8 and newBcryptSetting live until the end of this full expression,
    // so their constData pointers stay valid during the call.
    const char *hash =
        crypt_rn(password.toUtf8().constData(), core::newBcryptSetting(4).constData(), data.get(),
                 sizeof(crypt_data));
    // The hash lies inside data, so it is copied into a QString before data is freed. crypt_rn
    // gives null when it fails, which comes out as a null string.
    return hash ? QString::fromLatin1(hash) : QString();
}

// What verifyPassword delivers on this thread once the worker is done.
std::optional<bool> verified(const QString &password, const QString &hash)
{
    QObject screen;
    std::optional<bool> answer;
    // The callback writes to a local by reference, so the wait below must come before the return.
    // An answer that never came stays nullopt, which equals neither true nor false and fails the
    // comparison in both kinds of case.
    core::verifyPassword(&screen, password, hash, [&](bool matches) { answer = matches; });
    testsupport::waitForWorkers();
    return answer;
}

struct PasswordCase
{
    const char *behaviour;
    QString password;
    QString hash;
    bool matches;
};

TEST(PasswordTest, ChecksBcryptHashesAndRefusesEverythingElse)
{
    const QString blanks =
        QStringLiteral("$2a$05$1G5xclfCx/mTxAv1tY8NfemzPYbDsDAuCY1jPYZA02CtFoV0c9sHO");
    // Adding "X" makes 73 bytes. bcrypt alone would ignore the last one and match, so the row that
    // expects false shows that checkPassword refuses a password over the limit.
    const QString longest(36, QChar(0xE9)); // "é" x 36: 72 bytes, all that bcrypt reads
    const QString longestHash = bcryptOf(longest);
    // The NUL row guards a similar trap: a C string ends at the NUL, so crypt alone would see just
    // "U*U" and accept it. The 6-character and 59-character hashes stand on the short side of the
    // two lengths that matter, 7 and 60.
    const PasswordCase cases[] = {
        {"$2a$ with the right password", QStringLiteral("U*U"), hashWith("$2a$"), true},
        {"$2a$ with a wrong password", QStringLiteral("U*V"), hashWith("$2a$"), false},
        {"$2b$ read as $2a$", QStringLiteral("U*U"), hashWith("$2b$"), true},
        {"$2b$ with a wrong password", QStringLiteral("u*u"), hashWith("$2b$"), false},
        {"$2y$ read as $2a$", QStringLiteral("U*U"), hashWith("$2y$"), true},
        {"$2y$ with a wrong password", QStringLiteral("U*U "), hashWith("$2y$"), false},
        {"blanks around a password are part of it", QStringLiteral(" a b "), blanks, true},
        {"the password without its blanks is wrong", QStringLiteral("a b"), blanks, false},
        {"empty password", QString(), hashWith("$2a$"), false},
        {"a NUL after the right password", QStringLiteral("U*U") + QChar(0) + QStringLiteral("xyz"),
         hashWith("$2a$"), false},
        {"the right password of 72 bytes", longest, longestHash, true},
        {"the right 72 bytes followed by anything", longest + QStringLiteral("X"), longestHash,
         false},
        {"empty hash", QStringLiteral("U*U"), QStringLiteral(""), false},
        {"null hash", QStringLiteral("U*U"), QString(), false},
        {"hash shorter than 7 characters", QStringLiteral("U*U"), QStringLiteral("$2a$05"), false},
        {"hash cut by one character", QStringLiteral("U*U"), hashWith("$2a$").chopped(1), false},
        {"garbage", QStringLiteral("U*U"), QStringLiteral("ceci n'est pas un hash bcrypt !"),
         false},
        {"unknown bcrypt variant", QStringLiteral("U*U"), hashWith("$2x$"), false},
        {"DES hash of the right password", QStringLiteral("U*U"), QStringLiteral("abCY/CHNnliwA"),
         false},
        {"MD5 hash of the right password", QStringLiteral("U*U"),
         QStringLiteral("$1$saltsalt$eCO9Xe85XuPs3sRCW8ErV1"), false},
    };
    for (const PasswordCase &c : cases) {
        SCOPED_TRACE(c.behaviour);
        EXPECT_EQ(core::checkPassword(c.password, c.hash), c.matches);
        EXPECT_EQ(verified(c.password, c.hash), c.matches);
    }
}

TEST(PasswordTest, AShortHashAnswersAtOnceWithoutAWorker)
{
    // The null string has 0 characters and "$2a$1" has 5, both under the 7 below which no worker
    // is started.
    for (const QString &hash : {QString(), QStringLiteral("$2a$1")}) {
        SCOPED_TRACE(hash.toStdString());
        QObject screen;
        std::optional<bool> answer;
        core::verifyPassword(&screen, QStringLiteral("U*U"), hash,
                             [&](bool matches) { answer = matches; });
        EXPECT_EQ(core::pendingWorkerJobs(), 0);
        EXPECT_EQ(answer, std::nullopt); // delivered like every answer, after the call
        // No job is pending, so running this thread's own events is enough to deliver the answer.
        QCoreApplication::processEvents();
        EXPECT_EQ(answer, false);
    }
}

TEST(PasswordTest, AScreenClosedDuringTheCheckHearsNothing)
{
    auto screen = std::make_unique<QObject>();
    bool answered = false;
    core::verifyPassword(screen.get(), QStringLiteral("U*U"), hashWith("$2a$"),
                         [&](bool) { answered = true; });
    // The screen goes after the check has started but before this thread runs its events, so an
    // answer can only arrive once its receiver is gone.
    screen.reset();
    // Without this wait the test would pass merely because no answer had had time to come.
    testsupport::waitForWorkers();
    EXPECT_FALSE(answered);
}

// A failed login costs the same whether the name exists: an unknown name is checked against a
// bcrypt hash of the stored hashes' cost, which no password opens.
TEST(PasswordTest, AnUnknownNameIsCheckedLikeAWrongPassword)
{
    const QString stored = hashWith("$2a$");
    const core::StoredLogin known{QStringLiteral("1"), QStringLiteral("admin"), stored,
                                  QStringLiteral("admin")};
    EXPECT_EQ(core::hashToCheck(known), stored);
    const core::StoredLogin withoutPassword{QStringLiteral("2"), QStringLiteral("x"), QString(),
                                            QStringLiteral("agent")};
    // No account at all, and an account whose stored hash is null, must both lead to the
    // substitute hash.
    for (const std::optional<core::StoredLogin> &account :
         {std::optional<core::StoredLogin>(), std::optional(withoutPassword)}) {
        const QString dummy = core::hashToCheck(account);
        EXPECT_TRUE(dummy.startsWith(QStringLiteral("$2b$10$")) && dummy.size() == 60)
            << dummy.toStdString();
        // Typing the substitute hash itself must not open it either.
        for (const QString &typed :
             {QString(), QStringLiteral("admin"), QStringLiteral("motdepasse1"), dummy}) {
            EXPECT_FALSE(core::checkPassword(typed, dummy)) << typed.toStdString();
        }
    }
}

} // namespace
