/*
 * Paints list items whose text is cut before the style sees it. Painting and shownText both go
 * through elidedOption, which fills a copy of the option from the index, limits its rectangle to
 * what the view shows and shortens the text to the width left. What is drawn and what shownText
 * answers therefore agree.
 */
#include "core/ui/ElidedItemDelegate.h"

#include "core/ui/RecordCard.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QStyle>

#include <algorithm>

namespace core {

QStyleOptionViewItem ElidedItemDelegate::elidedOption(const QStyleOptionViewItem &option,
                                                      const QModelIndex &index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    if (const auto *view = qobject_cast<const QAbstractItemView *>(item.widget)) {
        // A row laid out as wide as the longest name ends at the list's own edge.
        const QRect seen = view->viewport()->rect();
        item.rect.setLeft(std::max(item.rect.left(), seen.left()));
        item.rect.setRight(std::min(item.rect.right(), seen.right()));
    }
    const QStyle *style = item.widget ? item.widget->style() : QApplication::style();
    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &item, item.widget);
    // The style keeps a margin on each side of the text inside its rectangle.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, item.widget) + 1;
    // The text must fit inside both margins: a rectangle 100 pixels wide with a margin of 3 leaves
    // 94. A rectangle narrower than its margins gives 0, not a negative width.
    item.text = elidedIsolated(item.text, item.fontMetrics, std::max(0, text.width() - 2 * margin));
    return item;
}

QString ElidedItemDelegate::shownText(const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const
{
    return elidedOption(option, index).text;
}

void ElidedItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    const QStyleOptionViewItem item = elidedOption(option, index);
    const QStyle *style = item.widget ? item.widget->style() : QApplication::style();
    // The base class's paint would fill the option from the index again and bring back the uncut
    // text.
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
}

} // namespace core
