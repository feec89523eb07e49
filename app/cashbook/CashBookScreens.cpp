/*
 * Ties the cash book's route to a factory that builds a new CashBookScreen on each call.
 */
#include "cashbook/CashBookScreens.h"

#include "cashbook/CashBookScreen.h"
#include "core/shell/Router.h"

namespace cashbook {

void registerScreens()
{
    core::registerScreen(core::RoutePage::CashBook,
                         [](const core::RouteDecision &) { return new CashBookScreen; });
}

} // namespace cashbook
