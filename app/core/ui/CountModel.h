#pragma once

#include <QAbstractListModel>

#include <functional>

namespace core {

// A list model that only knows how many rows there are: the views that use it paint each row
// from the screen's own records through a delegate, so no row data is copied into the model.
// What a row says to screen readers is asked for when they ask, from the same records.
class CountModel final : public QAbstractListModel
{
public:
    using RowData = std::function<QVariant(int row, int role)>;
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : m_count;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!m_rowData || !index.isValid() || index.row() >= m_count) {
            return {};
        }
        return m_rowData(index.row(), role);
    }
    void setRowData(RowData rowData) { m_rowData = std::move(rowData); }

    void setCount(int count)
    {
        beginResetModel();
        m_count = count;
        endResetModel();
    }

private:
    int m_count = 0;
    RowData m_rowData;
};

} // namespace core
