/*
 * Breaks a row of items into lines and gives each item its rectangle. One pass, arrange, serves
 * both questions Qt asks: heightForWidth runs it without moving anything and setGeometry runs it
 * to place the items, so the height promised and the height used follow the same rules. Empty
 * items, such as hidden widgets, take no room and no gap. The layout owns its items until takeAt
 * hands them out.
 */
#include "core/ui/FlowLayout.h"

#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace core {
namespace {

bool grows(const QLayoutItem *item)
{
    return item->expandingDirections().testFlag(Qt::Horizontal);
}

// The height of an item laid out at width: a label that wraps its words grows taller as it narrows.
int heightAt(const QLayoutItem *item, int width)
{
    return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
}

} // namespace

FlowLayout::FlowLayout(QWidget *parent, int spacing) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(spacing);
}

FlowLayout::~FlowLayout()
{
    // QLayout leaves its items for the subclass to delete. takeAt answers null once the list is
    // empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0)) {
        delete item;
    }
}

void FlowLayout::setJustified(bool justified)
{
    m_justified = justified;
    invalidate();
}

void FlowLayout::setLineGap(int gap)
{
    m_lineGap = gap;
    invalidate();
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
    invalidate();
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size()) {
        return nullptr;
    }
    QLayoutItem *item = m_items.takeAt(index);
    invalidate();
    return item;
}

int FlowLayout::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    return arrange(QRect(0, 0, width - margins.left() - margins.right(), 0), false) +
           margins.top() + margins.bottom();
}

// The preferred size is one line holding everything; wrapping shows only in heightForWidth.
QSize FlowLayout::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty()) {
            continue;
        }
        width += item->sizeHint().width() + (width > 0 ? spacing() : 0);
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

// Each item can have a line to itself, so the largest minimum width and height are enough, not
// their sum.
QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : m_items) {
        if (!item->isEmpty()) {
            size = size.expandedTo(item->minimumSize());
        }
    }
    const QMargins margins = contentsMargins();
    return size.grownBy(margins);
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect.marginsRemoved(contentsMargins()), true);
}

int FlowLayout::arrange(const QRect &rect, bool place) const
{
    struct Placed
    {
        QLayoutItem *item;
        int width;
    };
    const int gap = spacing();
    const int lineGap = m_lineGap >= 0 ? m_lineGap : gap;
    int y = rect.top();
    QList<Placed> line;
    int lineWidth = 0;
    const auto finishLine = [&] {
        int height = 0;
        for (const Placed &placed : line) {
            height = std::max(height, heightAt(placed.item, placed.width));
        }
        int x = rect.left();
        int extra = 0;
        if (m_justified && line.size() > 1) {
            // With 300 pixels and three items taking 240, gaps included, 60 are left and each of
            // the two gaps grows by 30.
            extra = std::max(0, rect.width() - lineWidth) / static_cast<int>(line.size() - 1);
        }
        for (const Placed &placed : line) {
            const int itemHeight = std::min(height, heightAt(placed.item, placed.width));
            const QRect box(x, y + (height - itemHeight) / 2, placed.width, itemHeight);
            if (place) {
                const QWidget *owner = parentWidget();
                const Qt::LayoutDirection direction =
                    owner ? owner->layoutDirection() : Qt::LeftToRight;
                // Boxes are worked out from left to right and mirrored within rect only here.
                placed.item->setGeometry(QStyle::visualRect(direction, rect, box));
            }
            x += placed.width + gap + extra;
        }
        y += height + lineGap;
        line.clear();
        lineWidth = 0;
    };
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty()) {
            continue;
        }
        // An item wider than the layout is narrowed to it rather than left to overflow.
        const int width = std::min(item->sizeHint().width(), rect.width());
        const int needed = line.isEmpty() ? width : lineWidth + gap + width;
        if (!line.isEmpty() && needed > rect.width()) {
            finishLine();
        }
        int taken = width;
        if (grows(item)) {
            const int room = rect.width() - (line.isEmpty() ? 0 : lineWidth + gap);
            // The wrap test above leaves room at least as large as width, and the inner max keeps
            // the upper bound from falling under the lower one, as std::clamp requires. In 300
            // pixels with 100 used and a gap of 8, a growing item may take up to 192.
            taken = std::clamp(room, width, std::max(width, item->maximumSize().width()));
        }
        lineWidth += (line.isEmpty() ? 0 : gap) + taken;
        line.append({item, taken});
    }
    if (!line.isEmpty()) {
        finishLine();
    }
    // The gap after the last line is not counted: two lines of 30 with a gap of 8 bring y to 76
    // and answer 68. Without items the result would be -8, which max turns into 0.
    return std::max(0, y - lineGap - rect.top());
}

} // namespace core
