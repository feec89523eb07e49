#pragma once

#include "vouchers/VoucherHistoryScreen.h"

namespace purchasing {

// The purchase history ("/historique_achat", administrators): the purchases of a period, this
// month's at first, found by number or supplier.
class PurchaseHistoryScreen final : public vouchers::VoucherHistoryScreen
{
    Q_OBJECT
public:
    explicit PurchaseHistoryScreen(QWidget *parent = nullptr);

    void printVoucher(qint64 id) override;
};

} // namespace purchasing
