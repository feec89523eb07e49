/*
 * Gives the common voucher history screen what is particular to sales: its texts and colours, the
 * reading of a period's sales, and the loading and printing of one sale's ticket.
 */
#include "sales/SalesHistoryScreen.h"

#include "core/ui/Palette.h"
#include "sales/SaleStore.h"
#include "sales/SaleTicket.h"

namespace sales {
namespace {

vouchers::VoucherHistoryKind salesHistoryKind()
{
    return {QStringLiteral("historique_vente"),
            QStringLiteral("salesHistoryScreen"),
            "menu_historique_vente",
            "hist_vente_recherche",
            "hist_vente_aucun",
            "vente_passage",
            QStringLiteral("/historique_vente_detail"),
            QStringLiteral("receipt"),
            core::palette::kSuccess,
            core::palette::kSuccessTint};
}

vouchers::VoucherRows readSales(core::SqlRunner &db, const std::optional<QString> &du,
                                const std::optional<QString> &au, const QString &walkIn)
{
    // A missing bound is passed as a null value instead of being left out, so both parameters are
    // bound on each call.
    return vouchers::VoucherRows::read(db, listSalesStatement(),
                                       {{QStringLiteral("du"), du ? QVariant(*du) : QVariant()},
                                        {QStringLiteral("au"), au ? QVariant(*au) : QVariant()}},
                                       {.party = "client", .walkInClient = "id_client"}, walkIn);
}

} // namespace

SalesHistoryScreen::SalesHistoryScreen(QWidget *parent)
    : vouchers::VoucherHistoryScreen(salesHistoryKind(), &readSales, parent)
{
    // The first load starts here, after the base has received its kind and its reader.
    reload();
}

void SalesHistoryScreen::printVoucher(qint64 id)
{
    // Loading and printing are handed over as two functions; the first captures the id by value,
    // so it does not depend on this call's argument.
    vouchers::printStoredVoucher<SaleDetail>(
        this, [id](core::SqlRunner &db) { return loadSaleDetail(db, id); }, &printSaleTicket);
}

} // namespace sales
