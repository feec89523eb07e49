#include "sales/SalesHistoryScreen.h"

#include "core/ui/Palette.h"
#include "sales/SaleStore.h"
#include "sales/SaleTicket.h"

namespace sales {
namespace {

VoucherHistoryKind salesHistoryKind()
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

VoucherRows readSales(core::SqlRunner &db, const std::optional<QString> &du,
                      const std::optional<QString> &au, const QString &walkIn)
{
    return VoucherRows::read(db, listSalesStatement(),
                             {{QStringLiteral("du"), du ? QVariant(*du) : QVariant()},
                              {QStringLiteral("au"), au ? QVariant(*au) : QVariant()}},
                             {.party = "client", .walkInClient = "id_client"}, walkIn);
}

} // namespace

SalesHistoryScreen::SalesHistoryScreen(QWidget *parent)
    : VoucherHistoryScreen(salesHistoryKind(), &readSales, parent)
{
    reload();
}

void SalesHistoryScreen::printVoucher(qint64 id)
{
    printStoredVoucher<SaleDetail>(
        this, [id](core::SqlRunner &db) { return loadSaleDetail(db, id); }, &printSaleTicket);
}

} // namespace sales
