#include "core/ui/ResponsiveRow.h"

#include "core/ui/NarrowLayout.h"

#include <QBoxLayout>
#include <QSpacerItem>

namespace core {

ResponsiveRow::ResponsiveRow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("responsiveRow"));
    m_layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    onNarrowChanged(this, [this](bool narrow) { apply(narrow); });
}

void ResponsiveRow::addExpanding(QWidget *part, int share)
{
    m_entries.append({part, nullptr, 0, std::max(1, share)});
    m_layout->addWidget(part);
    applyEntry(m_entries.last());
}

void ResponsiveRow::addFixed(QWidget *part)
{
    m_entries.append({part, nullptr, 0, 0});
    m_layout->addWidget(part);
    applyEntry(m_entries.last());
}

void ResponsiveRow::addGap(int width)
{
    auto *gap = new QSpacerItem(0, 0);
    m_entries.append({nullptr, gap, width, 0});
    m_layout->addItem(gap);
    applyEntry(m_entries.last());
}

void ResponsiveRow::apply(bool stacked)
{
    m_stacked = stacked;
    m_layout->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    for (const Entry &entry : m_entries) {
        applyEntry(entry);
    }
    m_layout->invalidate();
}

void ResponsiveRow::applyEntry(const Entry &entry)
{
    if (entry.gap) {
        if (m_stacked) {
            entry.gap->changeSize(0, kStackedGap, QSizePolicy::Minimum, QSizePolicy::Fixed);
        } else {
            entry.gap->changeSize(entry.width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
        }
        return;
    }
    // Stacked, every part takes the full width and its own height; in a row, the parts share
    // the width and stand at the top.
    m_layout->setStretchFactor(entry.part, m_stacked ? 0 : entry.share);
    m_layout->setAlignment(entry.part, m_stacked ? Qt::Alignment() : Qt::AlignTop);
    if (entry.share > 0) {
        // The width is shared by share alone, whatever the parts' own width hints, so that 2 to 5
        // reads as 2 to 5.
        QSizePolicy policy = entry.part->sizePolicy();
        policy.setHorizontalPolicy(QSizePolicy::Ignored);
        entry.part->setSizePolicy(policy);
    }
}

} // namespace core
