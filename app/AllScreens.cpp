/*
 * Registers the screens of the whole program in one call, which has to come before the root widget
 * is built; a new area needs its registerScreens() added here.
 */
#include "AllScreens.h"

#include "cashbook/CashBookScreens.h"
#include "catalogue/CatalogueScreens.h"
#include "core/shell/CoreScreens.h"
#include "dashboard/DashboardScreens.h"
#include "purchasing/PurchasingScreens.h"
#include "sales/SalesScreens.h"
#include "users/UserScreens.h"

void registerAllScreens()
{
    core::registerCoreScreens();
    catalogue::registerScreens();
    cashbook::registerScreens();
    sales::registerScreens();
    purchasing::registerScreens();
    dashboard::registerScreens();
    users::registerScreens();
}
