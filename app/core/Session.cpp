/*
 * Holds the single login state, created logged out on first use.
 */
#include "core/Session.h"

namespace core {

Session &session()
{
    static Session current;
    return current;
}

bool isLoggedIn()
{
    return session().userId.has_value();
}

} // namespace core
