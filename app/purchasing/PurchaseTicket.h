#pragma once

#include "core/print/Ticket.h"
#include "purchasing/PurchaseStore.h"

class QWidget;

namespace purchasing {

// The 80 mm ticket of a stored purchase, in the current language: its lines, the total, what was
// paid, what remains owed to the supplier (only when something does, negative when the payment
// went past the total) and the number of lines (not of pieces). No footer.
core::TicketModel purchaseTicketModel(const PurchaseDetail &detail);

// Prints the ticket of a stored purchase; a failure is shown, never thrown, so whatever follows a
// print always runs. The purchase voucher, the purchase history and its detail print through it.
void printPurchaseTicket(QWidget *context, const PurchaseDetail &detail);

} // namespace purchasing
