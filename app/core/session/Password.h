#pragma once

#include <QFuture>
#include <QString>

namespace core {

// Whether a typed password matches a stored bcrypt hash. The check runs on the worker pool, which
// receives copies of the two texts and answers one bool; a hash shorter than 7 characters answers
// false at once without a worker. Never fails: any hash it cannot read is a wrong password.
QFuture<bool> verifyPassword(const QString &password, const QString &storedHash);

// The check itself, synchronous (what the worker runs). "$2y$" and "$2b$" hashes, written by other
// bcrypt implementations, are read as "$2a$"; anything that is not a bcrypt hash answers false.
bool checkPassword(const QString &password, const QString &storedHash);

} // namespace core
