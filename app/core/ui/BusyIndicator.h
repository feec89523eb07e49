#pragma once

#include <QColor>
#include <QWidget>

class QPushButton;
class QVariantAnimation;

namespace core {

// The program's one sign that something is being waited for: a ring that turns. As a widget it
// stands on loading pages; on a button it takes the place of the button's icon while the button's
// work runs (login, saving a form). It turns only while it is shown or running, so an idle screen
// costs nothing.
class BusyIndicator final : public QWidget
{
public:
    explicit BusyIndicator(QWidget *parent = nullptr, int diameter = 40,
                           const QColor &colour = QColor());

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_colour;
    QVariantAnimation *m_turn = nullptr;
};

// Turns a ring in place of a button's icon while running; the button's own icon comes back when
// it stops. The button's text is left to its owner (a form hides it while saving).
class ButtonBusyIndicator final : public QObject
{
public:
    ButtonBusyIndicator(QPushButton *button, const QColor &colour);
    void setRunning(bool running);
    bool isRunning() const;

private:
    void draw(int angle);

    QPushButton *m_button;
    QColor m_colour;
    QIcon m_restingIcon;
    QVariantAnimation *m_turn;
};

} // namespace core
