#pragma once

#include "core/print/Ticket.h"

#include <QString>

#include <vector>

namespace vouchers {

// What every voucher ticket (sale, purchase) prints alike: its kind, number, date, party and
// lines. The voucher's own description adds what stands under and beside the total.
struct VoucherTicketHead
{
    const char *titleKey = "";
    QString num;
    QString storedDate; // as stored, shown in the program's date form
    QString partyText;  // "" prints no party box
    std::vector<core::TicketLine> lines;
};

// The ticket of a voucher in the current language and direction: the title, "N° bon : num", the
// date, the party, the lines under the column labels and the "Total" label; no rows under or
// beside the total and no footer yet.
core::TicketModel voucherTicketModel(VoucherTicketHead head);

} // namespace vouchers
