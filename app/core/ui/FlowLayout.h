#pragma once

#include <QLayout>
#include <QList>

namespace core {

// Items side by side from the start side, each at its own size, going on to a further line when
// the next one no longer fits (mirrored in right to left): the label and value pairs of a voucher's
// header card.
//
//     auto *pairs = new core::FlowLayout(24, 12);
//     pairs->addWidget(numberPair);
//     pairs->addWidget(datePair);
class FlowLayout final : public QLayout
{
    Q_OBJECT
public:
    FlowLayout(int columnGap, int lineGap, QWidget *parent = nullptr);
    ~FlowLayout() override;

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
    // Places the items in rect (or only measures); answers the height used.
    int place(const QRect &rect, bool move) const;

    QList<QLayoutItem *> m_items;
    int m_columnGap;
    int m_lineGap;
};

} // namespace core
