/*
 * Shows one stored sale on the shared voucher screen, which the texts and routes in
 * saleDetailKind() adapt to sales. The constructor asks for the sale to be read from the store and
 * kept in m_sale, and the overrides work from that field, which is empty until a sale has been
 * stored in it. The total and the profit are not read from the database but added up here from the
 * lines, and the role of the current user decides whether cost and profit are displayed.
 */
#include "sales/SaleDetailScreen.h"

#include "core/i18n/Language.h"
#include "core/i18n/LineText.h"
#include "core/shell/RouteTable.h"
#include "core/text/Format.h"
#include "sales/SaleTicket.h"
#include "vouchers/VoucherHistory.h"

namespace sales {
namespace {

// The values are given by position, so their order has to follow the fields of VoucherDetailKind.
vouchers::VoucherDetailKind saleDetailKind()
{
    return {QStringLiteral("historique_vente"),
            QStringLiteral("saleDetailScreen"),
            "hist_vente_detail_titre",
            "vente_introuvable",
            "vente_confirmer_suppr",
            "vente_suppr_aide",
            QStringLiteral("/historique_vente"),
            QStringLiteral("/bon_vente")};
}

QString money(double amount)
{
    return core::formatMoneyDisplay(amount);
}

// The client, followed by the telephone kept left to right; the walk-in label for a walk-in sale.
QString clientText(const SaleDetail &sale)
{
    if (sale.clientId == 0) {
        return core::tr("vente_passage");
    }
    QStringList parts{core::isolated(sale.clientName)};
    if (!sale.telephone.isEmpty()) {
        // Its groups of digits stay on one line when the client's name wraps.
        parts << core::isolateNumber(QString(sale.telephone).replace(u' ', QChar::Nbsp));
    }
    return core::joinedLine(parts);
}

} // namespace

SaleDetailScreen::SaleDetailScreen(qint64 saleId, QWidget *parent)
    : vouchers::VoucherDetailScreen(saleDetailKind(), saleId, parent)
{
    // The reading function captures only the id, by value, and touches no member; the second
    // function alone writes m_sale. Keep database work in the first and changes to the screen in
    // the second.
    loadVoucher<SaleDetail>([saleId](core::SqlRunner &db) { return loadSaleDetail(db, saleId); },
                            [this](SaleDetail sale) { m_sale = std::move(sale); });
}

void SaleDetailScreen::printVoucher()
{
    // With no sale held, a print request does nothing.
    if (m_sale) {
        printSaleTicket(this, *m_sale);
    }
}

QString SaleDetailScreen::voucherNumber() const
{
    return m_sale ? m_sale->num : QString();
}

std::function<vouchers::VoucherDeletion(core::SqlRunner &)> SaleDetailScreen::deletion() const
{
    // The id is copied into the returned function, which therefore doesn't depend on this screen
    // when it is run.
    return [id = voucherId()](core::SqlRunner &db) {
        return vouchers::VoucherDeletion{deleteSale(db, id), {}};
    };
}

void SaleDetailScreen::showVoucher()
{
    if (!m_sale) {
        return;
    }
    const SaleDetail &sale = *m_sale;
    const bool admin = core::currentRole() == QLatin1String("admin");
    // Both sums use the prices recorded with each line, not the product's prices of today. Three
    // units sold at 250 with a cost of 200 add 750 to the total and 150 to the profit.
    double total = 0;
    double profit = 0;
    for (const SaleDetailLine &line : sale.lines) {
        total += line.pv * line.quantite;
        profit += (line.pv - line.pa) * line.quantite;
    }

    std::vector<vouchers::DetailPair> pairs{
        {.labelKey = "col_num", .value = sale.num, .objectName = QStringLiteral("numberValue")},
        {.labelKey = "col_date",
         .value = core::isolateNumber(core::formatStoredDate(sale.date)),
         .objectName = QStringLiteral("dateValue")},
        {.labelKey = "col_client",
         .value = clientText(sale),
         .objectName = QStringLiteral("clientValue"),
         .wraps = true},
        {.labelKey = "achat_total",
         .value = money(total),
         .objectName = QStringLiteral("totalValue"),
         .bold = true},
    };
    // A walk-in sale gets neither the paid nor the remaining amount.
    if (sale.clientId != 0) {
        // The remainder is held in whole cents, so the test for the danger tone compares integers
        // and no rounding residue can colour a settled sale. For display, 12550 cents become
        // 125.5.
        const qint64 remaining = vouchers::remainingCents(total, sale.versement);
        pairs.push_back({.labelKey = "vente_versement",
                         .value = money(sale.versement),
                         .objectName = QStringLiteral("paidValue")});
        pairs.push_back({.labelKey = "vente_reste",
                         .value = money(static_cast<double>(remaining) / 100.0),
                         .objectName = QStringLiteral("remainingValue"),
                         .tone = remaining > 0 ? QStringLiteral("danger") : QString()});
    }
    if (admin) {
        pairs.push_back({.labelKey = "vente_benefice",
                         .value = money(profit),
                         .objectName = QStringLiteral("profitValue"),
                         .tone = QStringLiteral("success")});
    }
    header()->setPairs(pairs);

    std::vector<vouchers::DetailColumn> columns;
    // The cost column comes first and exists only for an administrator; the lines below pass their
    // cost under the same condition, so columns and cells stay in step.
    if (admin) {
        columns.push_back({.labelKey = "prod_prix_achat", .width = 130, .muted = true});
    }
    columns.push_back({.labelKey = "prod_prix_vente", .width = 130});
    columns.push_back({.labelKey = "achat_quantite", .width = 110});
    columns.push_back({.labelKey = "col_montant", .width = 140});

    std::vector<vouchers::DetailLine> shown;
    for (const SaleDetailLine &line : sale.lines) {
        shown.push_back(vouchers::detailLine(line.product.nom, line.product.code, line.pv,
                                             line.quantite, line.product.unite,
                                             admin ? std::optional(line.pa) : std::nullopt));
    }
    lines()->setLines(std::move(columns), std::move(shown), money(total));
}

} // namespace sales
