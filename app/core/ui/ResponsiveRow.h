#pragma once

#include <QWidget>

class QBoxLayout;
class QSpacerItem;

namespace core {

// A row of form fields that stacks on narrow windows.
//   Wide: the parts side by side, aligned to the top, each expanding part taking its share of the
//   width.
//   Narrow: the parts stacked at full width; each fixed gap becomes an empty vertical gap of 14.
//
//     auto *row = new core::ResponsiveRow(this);
//     row->addExpanding(codeField, 2);
//     row->addGap(12);
//     row->addExpanding(nameField, 5);
class ResponsiveRow final : public QWidget
{
    Q_OBJECT
public:
    explicit ResponsiveRow(QWidget *parent = nullptr);

    // A part that takes share of the width left by the others (wide form).
    void addExpanding(QWidget *part, int share = 1);
    // A part kept at its own size in a row.
    void addFixed(QWidget *part);
    // A fixed gap between two parts.
    void addGap(int width);

    bool isStacked() const { return m_stacked; }

    static constexpr int kStackedGap = 14;

private:
    struct Entry
    {
        QWidget *part = nullptr;
        QSpacerItem *gap = nullptr;
        int width = 0;
        int share = 0;
    };
    void apply(bool stacked);
    void applyEntry(const Entry &entry);

    QBoxLayout *m_layout = nullptr;
    QList<Entry> m_entries;
    bool m_stacked = false;
};

} // namespace core
