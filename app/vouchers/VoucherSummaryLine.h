#pragma once

#include "vouchers/VoucherHistory.h"

#include <QWidget>

class QLabel;

namespace core {
class FlowLayout;
}

namespace vouchers {

// The line beside a voucher history's search: "{n} bon(s)  •  Total : …  •  À crédit : …", the
// words in grey, the amounts in bold, the credit red when something is left to pay. Where the
// line is given less room than it takes on one line, the credit goes under the rest.
class VoucherSummaryLine final : public QWidget
{
    Q_OBJECT
public:
    // creditKey names the total left unpaid ("hist_a_credit").
    explicit VoucherSummaryLine(const char *creditKey, QWidget *parent = nullptr);

    void setTotals(const VoucherTotals &totals);
    const VoucherTotals &totals() const { return m_totals; }

    // The count ("voucherCount"), the total ("voucherTotal") and the credit ("voucherCredit").
    QLabel *countLabel() const { return m_count; }
    QLabel *totalLabel() const { return m_total; }
    QLabel *creditLabel() const { return m_credit; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showTotals();
    // The width the whole line takes on one line.
    int oneLineWidth() const;
    void stack(bool stacked);

    VoucherTotals m_totals;
    const char *m_creditKey;
    bool m_narrow = false;
    bool m_stacked = false;
    core::FlowLayout *m_lines = nullptr;
    QWidget *m_first = nullptr;
    QWidget *m_creditPair = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_totalCaption = nullptr;
    QLabel *m_creditCaption = nullptr;
    QLabel *m_total = nullptr;
    QLabel *m_credit = nullptr;
};

} // namespace vouchers
