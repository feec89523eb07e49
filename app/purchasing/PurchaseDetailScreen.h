#pragma once

#include "purchasing/PurchaseStore.h"
#include "vouchers/VoucherDetailScreen.h"

#include <optional>

namespace purchasing {

// One stored purchase ("/historique_achat_detail", administrators): number, date, supplier, total,
// payment and, when it is not zero, what remains owed; its lines at their purchase prices. A
// deletion that would leave sold goods out of stock is refused with the product's name.
class PurchaseDetailScreen final : public vouchers::VoucherDetailScreen
{
    Q_OBJECT
public:
    explicit PurchaseDetailScreen(qint64 purchaseId, QWidget *parent = nullptr);

    const std::optional<PurchaseDetail> &purchase() const { return m_purchase; }
    void printVoucher() override;

protected:
    void showVoucher() override;
    QString voucherNumber() const override;
    std::function<vouchers::VoucherDeletion(core::SqlRunner &)> deletion() const override;

private:
    std::optional<PurchaseDetail> m_purchase;
};

} // namespace purchasing
