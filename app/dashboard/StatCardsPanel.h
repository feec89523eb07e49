#pragma once

#include "dashboard/DashboardStore.h"

#include <QWidget>

#include <vector>

class QGridLayout;
class QPainter;

namespace dashboard {

// The face every card of the home screen stands on: white, curved corners, a light shadow under
// it, inside area.
void paintCardFace(QPainter &painter, const QRect &area);

// The home screen's figure cards, flowing in rows: as many columns as layoutStatCards gives for the
// panel's width, every card as wide as the others.
class StatCardsPanel final : public QWidget
{
    Q_OBJECT
public:
    explicit StatCardsPanel(QWidget *parent = nullptr);

    void setCards(const std::vector<StatCard> &cards);
    int columns() const { return m_columns; }
    int cardCount() const { return static_cast<int>(m_cards.size()); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeCards(int columns);

    QGridLayout *m_grid = nullptr;
    std::vector<QWidget *> m_cards;
    int m_columns = 0;
};

} // namespace dashboard
