#pragma once

#include "core/print/Ticket.h"
#include "purchasing/SupplierOrderStore.h"

class QWidget;

namespace purchasing {

// The 80 mm ticket of a supplier order, in the current language: its lines at their expected
// prices under "Total estimé", the supplier when it has one (no party box otherwise) and the
// number of lines.
core::TicketModel supplierOrderTicketModel(const SupplierOrder &order);

// Prints it; a failure is shown, never thrown.
void printSupplierOrder(QWidget *context, const SupplierOrder &order);

} // namespace purchasing
