/*
 * Turns a supplier order into a printable ticket by filling the head shared by vouchers, letting
 * voucherTicketModel build the model, then replacing the parts that differ for an order.
 * printSupplierOrder sends that model to the printing code.
 */
#include "purchasing/SupplierOrderTicket.h"

#include "core/i18n/Language.h"
#include "core/print/TicketPrinting.h"
#include "vouchers/VoucherTicket.h"

namespace purchasing {

core::TicketModel supplierOrderTicketModel(const SupplierOrder &order)
{
    // An order may be for no supplier yet: it then prints no party box.
    vouchers::VoucherTicketHead head{"menu_bon_commande",
                                     order.num,
                                     order.date,
                                     order.supplierName.isEmpty()
                                         ? QString()
                                         : core::tr("achat_fournisseur") + QStringLiteral(" : ") +
                                               order.supplierName,
                                     {}};
    for (const SupplierOrderLine &line : order.lines) {
        head.lines.push_back({line.nom, line.quantite, line.prix_achat});
    }
    // head is moved from here and must not be read afterwards; the count below therefore comes
    // from the order.
    core::TicketModel model = vouchers::voucherTicketModel(std::move(head));
    // Set on the finished model, because the prices of an order are only expected ones.
    model.totalLabel = core::tr("cmd_total_estime");
    // Counts lines, not units: one line with a quantity of 5 counts as 1.
    model.infoRows = {{core::tr("ticket_nb_articles"), QString::number(order.lines.size())}};
    return model;
}

void printSupplierOrder(QWidget *context, const SupplierOrder &order)
{
    core::printVoucher(context, supplierOrderTicketModel(order));
}

} // namespace purchasing
