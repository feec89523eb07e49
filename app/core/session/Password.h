#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <functional>

class QObject;

namespace core {

// bcrypt reads the first 72 bytes of a password and ignores the rest, so a longer one would let in
// anyone who types its first 72 bytes: no password longer than this, in UTF-8 bytes, is ever set,
// and none is ever let in.
inline constexpr qsizetype kLongestPasswordBytes = 72;

// Whether a typed password matches a stored bcrypt hash: the check runs on the worker pool
// (runOnWorker), which receives copies of the two texts, then done(matches) runs on the UI thread
// while context exists. A hash shorter than 7 characters answers false without a worker (on the
// UI thread too, after this returns). Never fails: any hash it cannot read is a wrong password.
void verifyPassword(QObject *context, const QString &password, const QString &storedHash,
                    std::function<void(bool)> done);

// The check itself, synchronous (what the worker runs). "$2y$" and "$2b$" hashes, written by other
// bcrypt implementations, are read as "$2a$"; anything that is not a bcrypt hash answers false, and
// so does a password that could never have been set (longer than kLongestPasswordBytes, or holding
// a NUL), after the same hashing as any wrong password, so that its answer takes as long.
bool checkPassword(const QString &password, const QString &storedHash);

// A new bcrypt setting ("$2a$", the cost, a fresh salt) for crypt_r; empty on failure. The salt's
// random bytes come from the system's secure source through Qt: the hashing library has no random
// source of its own on every system the program runs on.
QByteArray newBcryptSetting(int cost);

// Overwrites a secret held in memory, in a way that the compiler does not drop.
void wipeMemory(void *data, std::size_t size);

} // namespace core
