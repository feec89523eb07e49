/*
 * Holds the purchase voucher's logic without widgets: reading what a load needs, putting it into
 * the state, totalling, checking and turning the texts into a draft. loadPurchaseVoucher gathers
 * the data and applyLoadedPurchaseData moves it into the state, where the lines stay as typed
 * text. Validation is meant to run before purchaseDraftOf, which replaces unreadable numbers by 0
 * instead of reporting them.
 */
#include "purchasing/PurchaseVoucherState.h"

#include "core/text/Format.h"
#include "core/text/TextInput.h"

#include <algorithm>

namespace purchasing {

PurchaseLineDraft makePurchaseLine(const PurchaseProduct &product, std::optional<double> price,
                                   double quantity)
{
    // Only a missing price falls back on the product's best one; an explicit price of 0 is kept.
    return {{core::formatDecimal(price.value_or(product.meilleur)), core::formatDecimal(quantity)},
            product};
}

PurchaseVoucherData loadPurchaseVoucher(core::SqlRunner &db, std::optional<qint64> purchaseId,
                                        std::optional<qint64> orderId)
{
    PurchaseVoucherData loaded;
    loaded.suppliers = listSuppliersWithBalance(db);
    loaded.catalogue = PurchaseCatalogue::of(productsForPurchase(db));
    // With both ids the purchase is read and the order ignored, the same precedence as in the
    // screen.
    if (purchaseId) {
        loaded.purchase = loadPurchaseDetail(db, *purchaseId);
    } else if (orderId) {
        loaded.order = findSupplierOrder(db, *orderId);
    }
    if (loaded.purchase) {
        loaded.number = loaded.purchase->num;
    }
    return loaded;
}

namespace {

// The supplier if it is still listed, else none.
std::optional<qint64> listedSupplier(const std::vector<SupplierSummary> &suppliers,
                                     std::optional<qint64> id)
{
    const bool listed =
        id && std::any_of(suppliers.begin(), suppliers.end(),
                          [id](const SupplierSummary &supplier) { return supplier.id == *id; });
    return listed ? id : std::nullopt;
}

void fillFromPurchase(PurchaseVoucherState &state, const PurchaseDetail &purchase)
{
    // A stored date that cannot be read leaves the date the state already had.
    state.date = core::readStoredDate(purchase.date).value_or(state.date);
    state.supplierId = purchase.supplierId;
    // The stored payment is what was really paid, so it must not follow the total when lines are
    // changed. With 300 paid on 500, adding a line of 100 leaves 300 paid.
    state.paymentAuto = false;
    state.paymentText = core::formatDecimal(purchase.versement);
    for (const PurchaseDetailLine &line : purchase.lines) {
        state.lines.push_back(makePurchaseLine(line.product, line.prix_achat, line.quantite));
    }
}

void fillFromOrder(PurchaseVoucherState &state, const SupplierOrder &order)
{
    // The payment is left alone here, so a reception keeps following the total until one is typed.
    state.orderNumber = order.num;
    state.supplierId = order.supplierId;
    for (const SupplierOrderLine &line : order.lines) {
        // A product deleted since the order was made has no line to receive.
        if (const PurchaseProduct *product = state.catalogue->find(line.productId)) {
            state.lines.push_back(makePurchaseLine(*product, line.prix_achat, line.quantite));
        }
    }
}

} // namespace

void applyLoadedPurchaseData(PurchaseVoucherState &state, PurchaseVoucherData loaded)
{
    // Suppliers and catalogue go in first: fillFromOrder looks its products up in the state's
    // catalogue, and the supplier check below reads the state's list.
    state.suppliers = std::move(loaded.suppliers);
    state.catalogue = std::move(loaded.catalogue);
    state.numberText = loaded.number;
    // Both fill functions append, so without this a second load would double the lines.
    state.lines.clear();
    if (state.isEdit()) {
        if (loaded.purchase) {
            fillFromPurchase(state, *loaded.purchase);
        }
        // Editing a purchase that is gone would store lines for nothing: the page says so.
        state.voucherMissing = !loaded.purchase;
    } else if (loaded.order) {
        fillFromOrder(state, *loaded.order);
    } else {
        // An order that is gone leaves a plain new purchase, which marks no order.
        state.orderId.reset();
    }
    // This runs after the fill, since the supplier id it checks may have just come from the
    // purchase or the order.
    state.supplierId = listedSupplier(state.suppliers, state.supplierId);
    state.loadError.reset();
    state.loading = false;
}

double purchaseLinesTotal(const PurchaseVoucherState &state)
{
    return vouchers::voucherLinesTotal(state.lines);
}

double purchasePaymentValue(const PurchaseVoucherState &state)
{
    return vouchers::voucherPayment(state.paymentAuto, state.paymentText,
                                    purchaseLinesTotal(state));
}

std::optional<QString> validatePurchase(std::optional<qint64> supplierId,
                                        const std::vector<vouchers::VoucherLineTexts> &lines,
                                        const QString &number, const QString &payment)
{
    // The number is cleaned before the test, and the first failing check ends the method, so the
    // user gets one error at a time.
    if (core::cleanLineText(number).isEmpty()) {
        return QStringLiteral("achat_err_num");
    }
    if (!supplierId) {
        return QStringLiteral("achat_err_fournisseur");
    }
    return vouchers::checkVoucherLines(lines, "achat_err_prix", payment);
}

std::optional<QString> validatePurchaseVoucher(const PurchaseVoucherState &state)
{
    // The iterator pair copies just the text part of each line, leaving the product out, because
    // the checks need only price and quantity. A payment that follows the total is passed as
    // empty.
    return validatePurchase(state.supplierId, {state.lines.begin(), state.lines.end()},
                            state.numberText, state.paymentAuto ? QString() : state.paymentText);
}

PurchaseDraft purchaseDraftOf(const PurchaseVoucherState &state)
{
    PurchaseDraft draft;
    draft.date = core::formatDateTime(state.date);
    draft.id = state.editedPurchaseId;
    // The 0 stands in for a missing supplier, which validatePurchase refuses beforehand.
    draft.supplierId = state.supplierId.value_or(0);
    for (const PurchaseLineDraft &line : state.lines) {
        draft.lines.push_back({line.product.id, core::parseAmount(line.priceText).value_or(0.0),
                               core::parseAmount(line.quantityText).value_or(0.0)});
    }
    draft.num = state.numberText;
    draft.payment = purchasePaymentValue(state);
    // Only a reception names an order; an edit leaves the field unset.
    if (state.isReception()) {
        draft.receivedOrderId = state.orderId;
    }
    return draft;
}

} // namespace purchasing
