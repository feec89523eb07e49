#pragma once

#include <QColor>
#include <QWidget>

class QPainter;

namespace catalogue {

// The colour of a client's price level: the accent for level 3, primary for level 2, success for
// any other level. Rank avatars and clients' rank tags share it.
QColor levelColour(int level);

// The importance chip of a product (1 "Nécessaire", 2 "Important", 3 "Complément"): its text in its
// colour inside a thin outline of the same colour.
class RankBadge final : public QWidget
{
public:
    explicit RankBadge(int importance, QWidget *parent = nullptr);

    void setImportance(int importance);
    int importance() const { return m_importance; }
    QString text() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The same drawing for list delegates; the chip sits at topLeft and is sizeFor() big.
    static QColor colour(int importance);
    static QSize sizeFor(int importance, const QFont &font);
    static void paint(QPainter &painter, const QPoint &topLeft, int importance, const QFont &font);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_importance;
};

} // namespace catalogue
