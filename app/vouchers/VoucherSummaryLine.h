#pragma once

#include "vouchers/VoucherHistory.h"

#include <QWidget>

class QLabel;

namespace vouchers {

// The line beside a voucher history's search: "{n} bon(s)  •  Total : …  •  À crédit : …", the
// words in grey, the amounts in bold, the credit red when something is left to pay. On a narrow
// window the credit goes under the rest.
class VoucherSummaryLine final : public QWidget
{
    Q_OBJECT
public:
    explicit VoucherSummaryLine(QWidget *parent = nullptr);

    void setTotals(const VoucherTotals &totals);
    const VoucherTotals &totals() const { return m_totals; }

    // The count ("voucherCount"), the total ("voucherTotal") and the credit ("voucherCredit").
    QLabel *countLabel() const { return m_count; }
    QLabel *totalLabel() const { return m_total; }
    QLabel *creditLabel() const { return m_credit; }

private:
    void showTotals();

    VoucherTotals m_totals;
    bool m_narrow = false;
    QLabel *m_count = nullptr;
    QLabel *m_totalCaption = nullptr;
    QLabel *m_creditCaption = nullptr;
    QLabel *m_total = nullptr;
    QLabel *m_credit = nullptr;
};

} // namespace vouchers
