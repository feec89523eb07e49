/*
 * Lists stored purchases through the shared history screen, giving it the texts, the routes and
 * the function that reads the rows. The constructor passes these to the base and then calls reload
 * for the first list. Printing loads the chosen purchase in full by its id, as a list row does not
 * carry its lines.
 */
#include "purchasing/PurchaseHistoryScreen.h"

#include "core/ui/Palette.h"
#include "purchasing/PurchaseStore.h"
#include "purchasing/PurchaseTicket.h"

namespace purchasing {
namespace {

vouchers::VoucherHistoryKind purchaseHistoryKind()
{
    return {QStringLiteral("historique_achat"),
            QStringLiteral("purchaseHistoryScreen"),
            "menu_historique_achat",
            "hist_achat_recherche",
            "hist_achat_aucun",
            nullptr,
            QStringLiteral("/historique_achat_detail"),
            QStringLiteral("inbox"),
            core::palette::kPrimary,
            core::palette::kPrimaryTint,
            core::Periode::mois};
}

// Both days are bound even when absent: a null value leaves that side of the period open in the
// statement. The last argument is unused, and the party name must match the column alias
// "fournisseur" in kListSql.
vouchers::VoucherRows readPurchases(core::SqlRunner &db, const std::optional<QString> &du,
                                    const std::optional<QString> &au, const QString &)
{
    // A purchase whose supplier is gone shows "-".
    return vouchers::VoucherRows::read(
        db, listPurchasesStatement(),
        {{QStringLiteral("du"), du ? QVariant(*du) : QVariant()},
         {QStringLiteral("au"), au ? QVariant(*au) : QVariant()}},
        {.party = "fournisseur", .missingParty = QStringLiteral("-")});
}

} // namespace

PurchaseHistoryScreen::PurchaseHistoryScreen(QWidget *parent)
    : vouchers::VoucherHistoryScreen(purchaseHistoryKind(), &readPurchases, parent)
{
    reload();
}

void PurchaseHistoryScreen::printVoucher(qint64 id)
{
    vouchers::printStoredVoucher<PurchaseDetail>(
        this, [id](core::SqlRunner &db) { return loadPurchaseDetail(db, id); },
        &printPurchaseTicket);
}

} // namespace purchasing
