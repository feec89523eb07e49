#pragma once

#include <QString>

#include <optional>

namespace core {

// Who is logged in. Plain data owned by the UI thread: operations that run on the database thread
// receive what they need of it as arguments.
struct Session
{
    std::optional<qint64> userId; // none: logged out
    QString userName;
    QString role; // as stored; read it through currentRole()
};

Session &session();
bool isLoggedIn();

} // namespace core
