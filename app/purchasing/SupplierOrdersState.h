#pragma once

#include "purchasing/ReorderSuggestions.h"
#include "purchasing/SupplierOrderStore.h"
#include "purchasing/SupplierStore.h"

#include <QString>

#include <optional>
#include <vector>

namespace purchasing {

// What the supplier orders screen holds between two loads: the suggestions tab's state, the
// suppliers offered for a new order and the one chosen, and the stored orders.
struct SupplierOrdersState
{
    bool loading = true;
    std::optional<QString> loadError; // the driver's text, shown after "erreur_db"
    ReorderState reorder;
    std::vector<SupplierSummary> suppliers;
    std::optional<qint64> orderSupplierId; // none: the order is made without a supplier
    std::vector<SupplierOrder> orders;     // newest first
    bool creating = false;                 // an order is being stored
};

} // namespace purchasing
