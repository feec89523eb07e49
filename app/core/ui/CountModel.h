#pragma once

#include <QAbstractListModel>

namespace core {

// A list model that only knows how many rows there are: the views that use it paint each row
// from the screen's own records through a delegate, so no row data is copied into the model.
class CountModel final : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : m_count;
    }
    QVariant data(const QModelIndex &, int) const override { return {}; }

    void setCount(int count)
    {
        beginResetModel();
        m_count = count;
        endResetModel();
    }

private:
    int m_count = 0;
};

} // namespace core
