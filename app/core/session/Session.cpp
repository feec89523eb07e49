#include "core/session/Session.h"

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

void clearSession()
{
    session() = Session{};
}

OpenSaleTabs &openSaleTabs()
{
    static OpenSaleTabs registry;
    return registry;
}

void resetSaleTabs()
{
    // Swap first so that a draft's destructor that looks at the registry sees it already empty.
    std::vector<std::shared_ptr<SaleDraft>> released;
    released.swap(openSaleTabs().tabs);
    openSaleTabs().currentIndex = 0;
}

} // namespace core
