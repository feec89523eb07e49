#pragma once

#include "purchasing/PurchaseStore.h"
#include "purchasing/SupplierOrderStore.h"
#include "purchasing/SupplierStore.h"
#include "vouchers/VoucherLine.h"
#include "vouchers/VoucherState.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace purchasing {

// One line of a purchase being typed: the product, and its price and quantity as typed.
struct PurchaseLineDraft : vouchers::VoucherLineTexts
{
    PurchaseProduct product;
};

// A line of product at price (by default its best purchase price) and quantity (by default 1).
PurchaseLineDraft makePurchaseLine(const PurchaseProduct &product,
                                   std::optional<double> price = std::nullopt, double quantity = 1);

// The products the purchase voucher offers.
using PurchaseCatalogue = vouchers::VoucherCatalogue<PurchaseProduct>;

// What one load of the purchase voucher reads: the rest on the reading connection, in this order,
// and the next purchase number on the database thread.
struct PurchaseVoucherData
{
    std::vector<SupplierSummary> suppliers;
    std::shared_ptr<const PurchaseCatalogue> catalogue;
    std::optional<PurchaseDetail> purchase; // edit mode: none when it no longer exists
    std::optional<SupplierOrder> order;     // receiving an order: none when it no longer exists
    QString number;                         // the stored purchase's, else the next purchase number
};

// What the purchase voucher holds besides its widgets. The mode is fixed when it opens: a new
// purchase, an edit (editedPurchaseId), or the reception of a supplier order (orderId).
struct PurchaseVoucherState : vouchers::VoucherPageState
{
    std::optional<qint64> editedPurchaseId;
    std::optional<qint64> orderId;
    QString orderNumber; // the order being received, "" otherwise
    QString numberText;
    QDateTime date;
    std::optional<qint64> supplierId;
    std::vector<SupplierSummary> suppliers;
    std::shared_ptr<const PurchaseCatalogue> catalogue = PurchaseCatalogue::of({});
    std::vector<PurchaseLineDraft> lines;
    QString paymentText;
    // While on, the payment is the total; the first keystroke in the payment turns it off for good.
    bool paymentAuto = true;

    bool isEdit() const { return editedPurchaseId.has_value(); }
    bool isReception() const { return orderId.has_value() && !isEdit(); }
};

// Reads what one load needs on the reading connection, in the voucher's order: the suppliers, the
// products, the stored purchase (edit, with its number) or the order (reception). The next number
// of a new purchase is not read here (nextPurchaseNumber, on the database thread). Throws
// DatabaseError.
PurchaseVoucherData loadPurchaseVoucher(core::SqlRunner &db, std::optional<qint64> purchaseId,
                                        std::optional<qint64> orderId);
// Puts a load into the state: the suppliers, the products and the number; an edit's date, supplier,
// payment and lines; a reception's order number, supplier and lines at the order's prices and
// quantities (a line whose product was deleted since is left out). A supplier that is not among
// the suppliers any more is no supplier: the voucher asks for one instead of saving a purchase
// that no supplier's balance would show.
void applyLoadedPurchaseData(PurchaseVoucherState &state, PurchaseVoucherData loaded);

double purchaseLinesTotal(const PurchaseVoucherState &state);
// The total while the payment follows it, else the typed payment (unreadable or empty: 0).
double purchasePaymentValue(const PurchaseVoucherState &state);

// The key of the first error of a purchase's form, or none: the number, the supplier, the lines
// (each line's price, then its quantity), then the payment (empty: 0).
std::optional<QString> validatePurchase(std::optional<qint64> supplierId,
                                        const std::vector<vouchers::VoucherLineTexts> &lines,
                                        const QString &number, const QString &payment);
// validatePurchase of the voucher as it stands (a payment that follows the total always passes).
std::optional<QString> validatePurchaseVoucher(const PurchaseVoucherState &state);
// The purchase as savePurchase takes it, the texts read as numbers.
PurchaseDraft purchaseDraftOf(const PurchaseVoucherState &state);

} // namespace purchasing
