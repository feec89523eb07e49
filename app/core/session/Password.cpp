#include "core/session/Password.h"

#include "core/db/Worker.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <crypt.h>
#if defined(Q_OS_WIN)
#include <windows.h>
#endif

#include <cstring>
#include <memory>

namespace core {
namespace {

constexpr qsizetype kShortestHash = 7;

// "$2a$", two digits of cost, "$", then 22 characters of salt and 31 of digest.
bool isBcryptHash(const QByteArray &hash)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\$2a\\$[0-9]{2}\\$[./A-Za-z0-9]{53}$"));
    return pattern.match(QString::fromLatin1(hash)).hasMatch();
}

bool sameBytes(const char *a, const QByteArray &b)
{
    const std::size_t length = std::strlen(a);
    if (length != static_cast<std::size_t>(b.size())) {
        return false;
    }
    // Compares every byte whatever the first difference, so the time says nothing of the hash.
    unsigned char difference = 0;
    for (std::size_t i = 0; i < length; ++i) {
        difference |= static_cast<unsigned char>(a[i] ^ b[static_cast<qsizetype>(i)]);
    }
    return difference == 0;
}

void wipe(QByteArray &secret)
{
    if (!secret.isEmpty()) {
        wipeMemory(secret.data(), static_cast<std::size_t>(secret.size()));
    }
}

// bcrypt's salt is 16 random bytes.
constexpr int kSaltBytes = 16;

} // namespace

QByteArray newBcryptSetting(int cost)
{
    quint32 random[kSaltBytes / sizeof(quint32)];
    QRandomGenerator::system()->fillRange(random);
    char setting[CRYPT_GENSALT_OUTPUT_SIZE] = {};
    const char *made = crypt_gensalt_rn("$2a$", static_cast<unsigned long>(cost),
                                        reinterpret_cast<const char *>(random), kSaltBytes, setting,
                                        sizeof setting);
    wipeMemory(random, sizeof random);
    return made ? QByteArray(made) : QByteArray();
}

void wipeMemory(void *data, std::size_t size)
{
#if defined(Q_OS_WIN)
    SecureZeroMemory(data, size);
#else
    explicit_bzero(data, size);
#endif
}

bool checkPassword(const QString &password, const QString &storedHash)
{
    QByteArray hash = storedHash.toLatin1();
    if (hash.startsWith("$2y$") || hash.startsWith("$2b$")) {
        hash.replace(0, 4, "$2a$");
    }
    if (!isBcryptHash(hash)) {
        return false;
    }
    QByteArray phrase = password.toUtf8();
    // The engine reads the password up to its first NUL ("abc" + NUL + "xyz" would open the
    // account whose password is "abc") and no further than its 72nd byte: a password it would cut
    // was never set, so it is a wrong one, hashed all the same.
    const bool couldBeSet = !password.contains(QChar(0)) && phrase.size() <= kLongestPasswordBytes;
    auto data = std::make_unique<crypt_data>();
    const char *computed =
        crypt_rn(phrase.constData(), hash.constData(), data.get(), sizeof(crypt_data));
    const bool matches = computed && sameBytes(computed, hash) && couldBeSet;
    wipe(phrase);
    wipeMemory(data.get(), sizeof(crypt_data));
    return matches;
}

void verifyPassword(QObject *context, const QString &password, const QString &storedHash,
                    std::function<void(bool)> done)
{
    if (storedHash.size() < kShortestHash) {
        QMetaObject::invokeMethod(
            context ? context : QCoreApplication::instance(), [done] { done(false); },
            Qt::QueuedConnection);
        return;
    }
    runOnWorker(
        context,
        [password, storedHash] {
            try {
                return checkPassword(password, storedHash);
            } catch (...) {
                return false;
            }
        },
        std::move(done));
}

} // namespace core
