/*
 * Lays out a stored sale as a ticket and prints it. The shared voucher model is built first from
 * the head and the lines; the payment rows, the info rows and the footer are then put on it.
 * Client id 0 marks a walk-in sale, which gets neither of the credit rows.
 */
#include "sales/SaleTicket.h"

#include "core/i18n/Language.h"
#include "core/print/TicketPrinting.h"
#include "core/text/Format.h"
#include "sales/SaleVoucherState.h"
#include "vouchers/VoucherTicket.h"

namespace sales {

core::TicketModel saleTicketModel(const SaleDetail &detail)
{
    const double total = saleTotal(detail);
    const bool walkIn = detail.clientId == 0;
    // A walk-in sale counts as paid in full: its ticket shows the total as the payment, whatever
    // versement holds.
    const double paid = walkIn ? total : detail.versement;

    vouchers::VoucherTicketHead head{"menu_bon_vente",
                                     detail.num,
                                     detail.date,
                                     walkIn ? core::tr("vente_passage") : detail.clientName,
                                     {}};
    for (const SaleDetailLine &line : detail.lines) {
        head.lines.push_back({line.product.nom, line.quantite, line.pv});
    }
    core::TicketModel model = vouchers::voucherTicketModel(std::move(head));
    if (!walkIn) {
        model.totalRows.emplace_back(core::tr("ticket_ancien_credit"),
                                     core::formatTicketMoney(detail.previousBalance));
    }
    // For a client the rows are appended in the order old credit, payment, new credit.
    model.totalRows.emplace_back(core::tr("ticket_versement"), core::formatTicketMoney(paid));
    if (!walkIn) {
        model.totalRows.emplace_back(core::tr("ticket_nouveau_credit"),
                                     core::formatTicketMoney(newBalanceAfterSale(detail)));
    }
    model.infoRows = {{core::tr("ticket_paiement"), core::tr(paymentWordingKey(detail))},
                      {core::tr("ticket_nb_articles"), QString::number(detail.lines.size())}};
    model.footer = core::tr("ticket_verifier") + QLatin1Char('\n') + core::tr("vente_merci");
    return model;
}

void printSaleTicket(QWidget *context, const SaleDetail &detail)
{
    core::printVoucher(context, saleTicketModel(detail));
}

} // namespace sales
