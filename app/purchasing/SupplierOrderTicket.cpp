#include "purchasing/SupplierOrderTicket.h"

#include "core/i18n/Language.h"
#include "core/print/TicketPrinting.h"
#include "core/text/Format.h"

namespace purchasing {

core::TicketModel supplierOrderTicketModel(const SupplierOrder &order)
{
    core::TicketModel model;
    model.title = core::tr("menu_bon_commande");
    model.numberText = core::tr("col_num") + QStringLiteral(" : ") + order.num;
    model.dateText = core::formatStoredDate(order.date);
    if (!order.supplierName.isEmpty()) {
        model.partyText =
            core::tr("achat_fournisseur") + QStringLiteral(" : ") + order.supplierName;
    }
    for (const SupplierOrderLine &line : order.lines) {
        model.lines.push_back({line.nom, line.quantite, line.prix_achat});
    }
    model.columnLabels = core::ticketColumnLabels();
    model.totalLabel = core::tr("cmd_total_estime");
    model.infoRows = {{core::tr("ticket_nb_articles"), QString::number(order.lines.size())}};
    model.rtl = core::isArabic();
    return model;
}

void printSupplierOrder(QWidget *context, const SupplierOrder &order)
{
    core::printVoucher(context, supplierOrderTicketModel(order));
}

} // namespace purchasing
