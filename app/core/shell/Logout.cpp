#include "core/shell/Logout.h"

#include "core/db/DatabaseThread.h"
#include "core/session/Session.h"
#include "core/shell/Router.h"

namespace core {

void logout()
{
    // The session goes first, so whatever is rebuilt meanwhile already sees no one logged in.
    clearSession();
    resetSaleTabs();
    closeSharedDatabase();
    navigateTo(QStringLiteral("/"));
}

} // namespace core
