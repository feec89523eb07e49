/*
 * Shows one stored purchase and supplies its printing and deletion to the shared voucher screen.
 * The constructor hands over two callbacks: one reads the purchase, the other keeps it in
 * m_purchase. The overrides for showing, printing and numbering read that member and must cope
 * with it being empty. Deletion does not use it: it works from the voucher's id.
 */
#include "purchasing/PurchaseDetailScreen.h"

#include "core/text/Format.h"
#include "purchasing/PurchaseTicket.h"
#include "vouchers/VoucherHistory.h"

namespace purchasing {
namespace {

vouchers::VoucherDetailKind purchaseDetailKind()
{
    // The values are matched by position, so their order must follow the fields of
    // VoucherDetailKind.
    return {QStringLiteral("historique_achat"),
            QStringLiteral("purchaseDetailScreen"),
            "hist_achat_detail_titre",
            "achat_introuvable",
            "achat_confirmer_suppr",
            "achat_suppr_aide",
            QStringLiteral("/historique_achat"),
            QStringLiteral("/bon_achat")};
}

} // namespace

PurchaseDetailScreen::PurchaseDetailScreen(qint64 purchaseId, QWidget *parent)
    : vouchers::VoucherDetailScreen(purchaseDetailKind(), purchaseId, parent)
{
    // The reading callback captures the id by value and not the screen; the second one alone
    // touches m_purchase.
    loadVoucher<PurchaseDetail>(
        [purchaseId](core::SqlRunner &db) { return loadPurchaseDetail(db, purchaseId); },
        [this](PurchaseDetail purchase) { m_purchase = std::move(purchase); });
}

void PurchaseDetailScreen::printVoucher()
{
    if (m_purchase) {
        printPurchaseTicket(this, *m_purchase);
    }
}

QString PurchaseDetailScreen::voucherNumber() const
{
    return m_purchase ? m_purchase->num : QString();
}

std::function<vouchers::VoucherDeletion(core::SqlRunner &)> PurchaseDetailScreen::deletion() const
{
    // The id is copied into the function, so running it needs nothing from this screen. Of the
    // outcome, the result and the name of the product that blocked the deletion are passed on.
    return [id = voucherId()](core::SqlRunner &db) {
        PurchaseOutcome outcome = deletePurchase(db, id);
        return vouchers::VoucherDeletion{outcome.result, outcome.productName};
    };
}

void PurchaseDetailScreen::showVoucher()
{
    if (!m_purchase) {
        return;
    }
    const PurchaseDetail &purchase = *m_purchase;
    // Summed from the loaded lines: 3 at 12.50 and 2 at 10 give 57.50. The same total serves the
    // header, the remaining amount and the foot of the lines.
    double total = 0;
    for (const PurchaseDetailLine &line : purchase.lines) {
        total += line.prix_achat * line.quantite;
    }
    std::vector<vouchers::DetailPair> pairs{
        {.labelKey = "col_num", .value = purchase.num, .objectName = QStringLiteral("numberValue")},
        {.labelKey = "col_date",
         .value = core::isolateNumber(core::formatStoredDate(purchase.date)),
         .objectName = QStringLiteral("dateValue")},
        {.labelKey = "achat_fournisseur",
         .value = purchase.supplierName,
         .objectName = QStringLiteral("supplierValue"),
         .wraps = true},
        {.labelKey = "achat_total",
         .value = core::formatMoneyDisplay(total),
         .objectName = QStringLiteral("totalValue"),
         .bold = true},
        {.labelKey = "vente_versement",
         .value = core::formatMoneyDisplay(purchase.versement),
         .objectName = QStringLiteral("paidValue")},
    };
    // Negative when more was paid than the voucher's total.
    const qint64 remaining = vouchers::remainingCents(total, purchase.versement);
    // Compared in whole cents, so a tiny remainder of the decimal sum does not add a pair. 12550
    // cents are shown as 125.50, and an overpayment appears as a negative amount.
    if (remaining != 0) {
        pairs.push_back({.labelKey = "achat_reste",
                         .value = core::formatMoneyDisplay(static_cast<double>(remaining) / 100.0),
                         .objectName = QStringLiteral("remainingValue"),
                         .bold = true});
    }
    header()->setPairs(pairs);

    std::vector<vouchers::DetailLine> shown;
    for (const PurchaseDetailLine &line : purchase.lines) {
        shown.push_back(vouchers::detailLine(line.product.nom, line.product.code, line.prix_achat,
                                             line.quantite, line.product.unite));
    }
    // The column headings follow the order in which detailLine received its values: price, then
    // quantity, with the amount last.
    lines()->setLines({{.labelKey = "prod_prix_achat", .width = 140},
                       {.labelKey = "achat_quantite", .width = 120},
                       {.labelKey = "col_montant", .width = 140}},
                      std::move(shown), core::formatMoneyDisplay(total));
}

} // namespace purchasing
