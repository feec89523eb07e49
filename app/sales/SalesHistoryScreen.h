#pragma once

#include "vouchers/VoucherHistoryScreen.h"

namespace sales {

// The sales history ("/historique_vente"): the sales of a period, today's at first, found by number
// or client (a walk-in sale by the walk-in label of the interface language).
class SalesHistoryScreen final : public vouchers::VoucherHistoryScreen
{
    Q_OBJECT
public:
    explicit SalesHistoryScreen(QWidget *parent = nullptr);

    void printVoucher(qint64 id) override;
};

} // namespace sales
