#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <functional>

class QObject;

namespace core {

// Whether a typed password matches a stored bcrypt hash: the check runs on the worker pool
// (runOnWorker), which receives copies of the two texts, then done(matches) runs on the UI thread
// while context exists. A hash shorter than 7 characters answers false without a worker (on the
// UI thread too, after this returns). Never fails: any hash it cannot read is a wrong password.
void verifyPassword(QObject *context, const QString &password, const QString &storedHash,
                    std::function<void(bool)> done);

// The check itself, synchronous (what the worker runs). "$2y$" and "$2b$" hashes, written by other
// bcrypt implementations, are read as "$2a$"; anything that is not a bcrypt hash answers false.
bool checkPassword(const QString &password, const QString &storedHash);

// A new bcrypt setting ("$2a$", the cost, a fresh salt) for crypt_r; empty on failure. The salt's
// random bytes come from the system's secure source through Qt: the hashing library has no random
// source of its own on every system the program runs on.
QByteArray newBcryptSetting(int cost);

// Overwrites a secret held in memory, in a way that the compiler does not drop.
void wipeMemory(void *data, std::size_t size);

} // namespace core
