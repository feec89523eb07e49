#pragma once

#include "core/print/Ticket.h"
#include "sales/SaleStore.h"

class QWidget;

namespace sales {

// The 80 mm ticket of a stored sale, in the current language: its lines, the total, what was paid
// and, for a client, the credit before and after it; the payment's wording and the number of
// lines (not of pieces).
core::TicketModel saleTicketModel(const SaleDetail &detail);

// Prints the ticket of a stored sale; a failure is shown, never thrown, so whatever follows a
// print always runs. The point of sale, the sales history and the sale detail print through it.
void printSaleTicket(QWidget *context, const SaleDetail &detail);

} // namespace sales
