#pragma once

#include "sales/SaleStore.h"
#include "vouchers/VoucherDetailScreen.h"

#include <optional>

namespace sales {

// One stored sale ("/historique_vente_detail"): number, date, client, total, and for a client sale
// what was paid and what is left; for an administrator also the profit and the purchase prices of
// the lines.
class SaleDetailScreen final : public vouchers::VoucherDetailScreen
{
    Q_OBJECT
public:
    explicit SaleDetailScreen(qint64 saleId, QWidget *parent = nullptr);

    const std::optional<SaleDetail> &sale() const { return m_sale; }
    void printVoucher() override;

protected:
    void showVoucher() override;
    QString voucherNumber() const override;
    std::function<vouchers::VoucherDeletion(core::SqlRunner &)> deletion() const override;

private:
    std::optional<SaleDetail> m_sale;
};

} // namespace sales
