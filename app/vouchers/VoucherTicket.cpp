/*
 * Fills the part of a ticket that vouchers share, with labels and direction taken from the
 * language in use at the call, so a ticket must be built again after a language switch.
 */
#include "vouchers/VoucherTicket.h"

#include "core/i18n/Language.h"
#include "core/text/Format.h"

namespace vouchers {

core::TicketModel voucherTicketModel(VoucherTicketHead head)
{
    core::TicketModel model;
    model.title = core::tr(head.titleKey);
    model.numberText = core::tr("col_num") + QStringLiteral(" : ") + head.num;
    model.dateText = core::formatStoredDate(head.storedDate);
    model.partyText = std::move(head.partyText);
    model.lines = std::move(head.lines);
    model.columnLabels = core::ticketColumnLabels();
    model.totalLabel = core::tr("achat_total");
    model.rtl = core::isArabic();
    return model;
}

} // namespace vouchers
