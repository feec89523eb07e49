#pragma once

#include <QStyledItemDelegate>

namespace core {

// Draws each item of a list cut with elidedIsolated: a name longer than the list shows its
// beginning then "…" in its own direction, where the style would cut a Latin name in an Arabic
// list at its start, with no ellipsis.
class ElidedItemDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The text drawn for index in option's rectangle.
    QString shownText(const QStyleOptionViewItem &option, const QModelIndex &index) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    QStyleOptionViewItem elidedOption(const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const;
};

} // namespace core
