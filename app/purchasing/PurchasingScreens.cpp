#include "purchasing/PurchasingScreens.h"

#include "core/shell/Router.h"

namespace purchasing {

void registerScreens() {}

} // namespace purchasing
