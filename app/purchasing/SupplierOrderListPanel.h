#pragma once

#include "core/ui/RecordCard.h"

#include <QSet>
#include <QWidget>

#include <functional>
#include <vector>

namespace core {
class CardList;
}

namespace purchasing {

struct SupplierOrder;

// The orders tab of the supplier orders screen: one row per stored order, newest first, in one
// card; a tap on a row opens it on its lines, a second tap folds it. A row offers printing, and
// while the order is pending receiving it and deleting it.
class SupplierOrderListPanel final : public QWidget
{
    Q_OBJECT
public:
    // What the rows' actions do, given the order they stand for.
    struct Actions
    {
        std::function<void(const SupplierOrder &)> print;
        std::function<void(const SupplierOrder &)> receive;
        std::function<void(const SupplierOrder &)> remove;
    };

    SupplierOrderListPanel(const std::vector<SupplierOrder> &orders, Actions actions,
                           QWidget *parent = nullptr);

    // The orders were read again: the rows follow; opened orders that are still there stay open.
    void showOrders();
    void toggleOrder(qint64 orderId);
    bool isOpen(qint64 orderId) const { return m_open.contains(orderId); }

    core::CardList *list() const { return m_list; }
    // The row at index as drawn: an order, or a line of the open order above it.
    core::RecordCard rowCard(int index);
    // The row of an order, or -1.
    int rowOfOrder(qint64 orderId) const;

private:
    struct Row
    {
        int order = 0;
        int line = -1; // -1: the order's own row
    };
    core::RecordCard orderCard(const SupplierOrder &order);
    core::RecordCard lineCard(const SupplierOrder &order, int line) const;

    const std::vector<SupplierOrder> &m_orders;
    Actions m_actions;
    std::vector<Row> m_rows;
    QSet<qint64> m_open;
    core::CardList *m_list = nullptr;
};

} // namespace purchasing
