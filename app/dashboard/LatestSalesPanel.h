#pragma once

#include "dashboard/DashboardStore.h"

#include <QFrame>

#include <vector>

class QLabel;
class QTableWidget;

namespace dashboard {

// The card of the five latest sales on the home screen: its heading with "Tout voir" (the sales
// history), then the sales newest first, each row opening that sale's detail; or a grey line when
// the shop has sold nothing yet.
class LatestSalesPanel final : public QFrame
{
    Q_OBJECT
public:
    explicit LatestSalesPanel(QWidget *parent = nullptr);

    void setSales(const std::vector<LatestSale> &sales);
    QTableWidget *table() const { return m_table; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void fillTable();
    void openSale(int row);

    std::vector<LatestSale> m_sales;
    QTableWidget *m_table = nullptr;
    QLabel *m_empty = nullptr;
    QWidget *m_divider = nullptr;
};

} // namespace dashboard
