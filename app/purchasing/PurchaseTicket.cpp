/*
 * Builds the ticket of a stored purchase and prints it. The head and the lines go through the
 * shared voucher ticket builder, then the payment rows are appended to the model it returns, so
 * their order here is their order on the ticket.
 */
#include "purchasing/PurchaseTicket.h"

#include "core/i18n/Language.h"
#include "core/i18n/LineText.h"
#include "core/print/TicketPrinting.h"
#include "core/text/Format.h"
#include "vouchers/VoucherTicket.h"

namespace purchasing {

core::TicketModel purchaseTicketModel(const PurchaseDetail &detail)
{
    // The supplier's label is printed even without a name: the purchase is always someone's.
    vouchers::VoucherTicketHead head{"menu_bon_achat",
                                     detail.num,
                                     detail.date,
                                     core::tr("achat_fournisseur") + core::labelColon() +
                                         detail.supplierName,
                                     {}};
    for (const PurchaseDetailLine &line : detail.lines) {
        head.lines.push_back({line.product.nom, line.quantite, line.prix_achat});
    }
    core::TicketModel model = vouchers::voucherTicketModel(std::move(head));
    // The remainder is taken from the total of the finished model, so both figures on the ticket
    // agree. Lines worth 500 with 300 paid leave 200; with 600 paid the result is -100, which
    // still gets its row.
    const double remaining = core::ticketTotal(model) - detail.versement;
    model.infoRows.emplace_back(core::tr("ticket_versement"),
                                core::formatTicketMoney(detail.versement));
    if (core::moneySign(remaining) != 0) {
        model.infoRows.emplace_back(core::tr("achat_reste"), core::formatTicketMoney(remaining));
    }
    model.infoRows.emplace_back(core::tr("ticket_nb_articles"),
                                QString::number(detail.lines.size()));
    return model;
}

void printPurchaseTicket(QWidget *context, const PurchaseDetail &detail)
{
    core::printVoucher(context, purchaseTicketModel(detail));
}

} // namespace purchasing
