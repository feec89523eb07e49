#pragma once

#include <QFrame>
#include <QString>

#include <optional>
#include <vector>

class QHBoxLayout;
class QResizeEvent;
class QScrollArea;
class QToolButton;

namespace sales {

// The band of open sales above the point of sale (new mode only): one chip per open tab in the
// registry's order (its position, its client, its total once it has lines, a close button), the
// current one filled, then the button that opens another sale. The screen says what to show; the
// band says what was asked.
class SaleTabBar final : public QFrame
{
    Q_OBJECT
public:
    struct Chip
    {
        QString name;                // the client's name, or "Client de passage"
        std::optional<double> total; // none while the tab has no line
        bool current = false;
    };

    static constexpr int kHeight = 52;
    static constexpr int kNameWidth = 180;

    explicit SaleTabBar(QWidget *parent = nullptr);

    void setChips(const std::vector<Chip> &chips);
    // The total of one chip, without building the band again (each keystroke in a line).
    void setChipTotal(int position, std::optional<double> total);
    void setAddEnabled(bool enabled);

    int chipCount() const { return static_cast<int>(m_chips.size()); }
    QWidget *chip(int position) const;
    QToolButton *addButton() const { return m_add; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    void selectRequested(int position);
    void closeRequested(int position);
    void addRequested();

private:
    void showCurrent();
    // Scrolls the band so that chip stands whole in view (its start when it is wider than it).
    void showChip(QWidget *chip);

    QScrollArea *m_scroll = nullptr;
    QWidget *m_row = nullptr;
    QWidget *m_current = nullptr;
    QHBoxLayout *m_chipsLayout = nullptr;
    QToolButton *m_add = nullptr;
    std::vector<QWidget *> m_chips;
};

} // namespace sales
