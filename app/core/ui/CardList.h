#pragma once

#include "core/ui/RecordCard.h"

#include <QMargins>
#include <QWidget>

#include <functional>

class QAction;
class QFontMetrics;
class QHelpEvent;
class QListView;
class QPainter;

namespace core {

class CountModel;

// The body of every list screen: the rows read as one white card with rounded ends and thin
// dividers, or, without rows, one card holding the empty text. Rows are drawn on demand (only
// the visible ones are built), so a list of 100,000 rows scrolls as smoothly as one of ten.
//
//     auto *list = new core::CardList(this);
//     list->setEmptyTextKey("prod_aucun");
//     list->setItemBuilder([this](int i) { return productCard(m_shown[i]); });
//     list->setOnRefresh([this] { reloadProducts(); });
//     list->setItemCount(m_shown.size()); // again after each filter or reload
class CardList final : public QWidget
{
    Q_OBJECT
public:
    using ItemBuilder = std::function<RecordCard(int index)>;

    explicit CardList(QWidget *parent = nullptr);

    void setItemBuilder(ItemBuilder builder);
    // Redraws every row; the scroll position is kept as far as the new count allows.
    void setItemCount(int count);
    int itemCount() const { return m_count; }
    // The translation key of the text shown when there is no row.
    void setEmptyTextKey(const QString &key);
    // Room around the rows, inside the scrolling area (for example room at the end so that a
    // floating button hides no row).
    void setPadding(const QMargins &padding);
    QMargins padding() const { return m_padding; }
    // F5 and the refresh action (context menu) run it; without it they are disabled.
    void setOnRefresh(std::function<void()> refresh);
    QAction *refreshAction() const { return m_refreshAction; }
    void refresh();
    // Redraws the visible rows after their content changed without a change of count.
    void updateRows();

    bool isNarrow() const { return m_narrow; }
    QListView *view() const;

private:
    friend class CardListView;
    friend class CardListDelegate;
    RecordCard buildCard(int index) const;
    void relayout();

    CountModel *m_model = nullptr;
    class CardListView *m_view = nullptr;
    ItemBuilder m_builder;
    int m_count = 0;
    QString m_emptyKey;
    QMargins m_padding{16, 12, 16, 12};
    std::function<void()> m_refresh;
    QAction *m_refreshAction = nullptr;
    bool m_narrow = false;
};

// How row index of count rows joins the others into one card: rounded top corners on the first
// row, rounded bottom corners on the last, a divider at the top of every row but the first.
struct CardCorners
{
    bool roundTop = false;
    bool roundBottom = false;
    bool divider = false;
    bool operator==(const CardCorners &) const = default;
};
CardCorners cardCorners(int index, int count);

inline constexpr int kCardRadius = 12;

// The white card of one row (index of count, as cardCorners joins them), with a one-pixel border
// standing for a light elevation; on the hover or selection colour when asked. Lists that draw rows
// of their own kind (a row with a field) stand in the same card as the record rows.
void paintCardRow(QPainter &painter, const QRect &rect, const CardCorners &corners, bool hovered,
                  bool selected = false);
// The card of a list without rows: text centred and wrapped at the top of area. Answers its height.
int paintEmptyCard(QPainter &painter, const QRect &area, const QFontMetrics &metrics,
                   const QString &text);
// Answers a tooltip asked over a list's rows (viewport): the row's text at the pointer, or, where
// the point has none, the tip hidden and the event ignored. The event is always handled.
bool answerRowToolTip(QWidget *viewport, QHelpEvent *help, const QString &text);

} // namespace core
