#pragma once

#include <QLayout>
#include <QList>

namespace core {

// Items side by side from the start side, wrapping onto a new line when the next one does not fit
// (mirrored in right to left). Each item keeps its own width; an item that may grow (an
// expanding horizontal policy, as a search field) takes the room left on its line, up to its
// maximum width. Items of a line are centred on the line's height. A justified layout spreads the
// items of each line across its width (the room left goes into the gaps), as a bar of controls
// does. A voucher's header card lays out its label and value pairs with it.
//
//     auto *band = new core::FlowLayout(filters, 8);
//     band->addWidget(chip);
//     band->addWidget(search);
class FlowLayout final : public QLayout
{
public:
    explicit FlowLayout(QWidget *parent = nullptr, int spacing = 8);
    ~FlowLayout() override;

    void setJustified(bool justified);
    // The room between two lines, the spacing between items unless set (the label and value pairs
    // of a voucher's header stand further apart side by side than one above the other).
    void setLineGap(int gap);

    void addItem(QLayoutItem *item) override;
    int count() const override { return static_cast<int>(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Places the items in lines of rect's width (moving them when place is true); answers the
    // height used.
    int arrange(const QRect &rect, bool place) const;

    QList<QLayoutItem *> m_items;
    bool m_justified = false;
    int m_lineGap = -1; // the spacing
};

} // namespace core
