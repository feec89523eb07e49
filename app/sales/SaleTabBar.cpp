#include "sales/SaleTabBar.h"

#include "core/i18n/Language.h"
#include "core/i18n/Retranslate.h"
#include "core/text/Format.h"
#include "core/ui/ElidedLabel.h"
#include "core/ui/Icons.h"
#include "core/ui/RecordCard.h"
#include "core/ui/Theme.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <functional>

namespace sales {
namespace {

namespace palette = core::palette;

// One open sale: tapping it selects it; its close button asks to close it.
class TabChip final : public QFrame
{
public:
    TabChip(int position, const SaleTabBar::Chip &chip, SaleTabBar *bar) : QFrame(bar)
    {
        setObjectName(QStringLiteral("saleTabChip"));
        setProperty("look", QStringLiteral("saleTab"));
        setProperty("current", chip.current);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        const QColor ink = chip.current ? palette::kOnPrimary : palette::kInk;

        // "2. محمد Benali" in French: the number first, then the name in its own order. The chips
        // share the band: a name cut short shows its beginning then "…", in its own direction.
        auto *label = new core::ElidedLabel(this);
        label->setObjectName(QStringLiteral("tabLabel"));
        label->setProperty("look", QStringLiteral("tabLabel"));
        label->setParts(QString::number(position + 1) + QStringLiteral(". "), chip.name);
        label->setMaximumWidth(SaleTabBar::kNameWidth);
        const QString text = label->wholeText();
        m_total = new QLabel(this);
        m_total->setObjectName(QStringLiteral("tabTotal"));
        m_total->setProperty("look", QStringLiteral("tabTotal"));
        auto *close = new QToolButton(this);
        close->setObjectName(QStringLiteral("closeTabButton"));
        close->setAutoRaise(true);
        close->setIcon(core::materialIcon(QStringLiteral("close"), ink, 16));
        close->setIconSize(QSize(16, 16));
        core::onRetranslate(close, [close, text] {
            close->setToolTip(core::tr("vente_onglet_fermer"));
            close->setAccessibleName(core::tr("vente_onglet_fermer") + QLatin1Char(' ') + text);
        });
        setAccessibleName(text);
        setToolTip(text);

        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(8, 4, 2, 4);
        row->setSpacing(4);
        row->addWidget(label, 1);
        row->addWidget(m_total);
        row->addWidget(close);
        setTotal(chip.total);

        connect(close, &QToolButton::clicked, bar,
                [bar, position] { Q_EMIT bar->closeRequested(position); });
        m_select = [bar, position] { Q_EMIT bar->selectRequested(position); };
    }

    void setTotal(std::optional<double> total)
    {
        m_total->setVisible(total.has_value());
        if (total) {
            m_total->setText(core::formatMoneyDisplay(*total));
        }
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QFrame::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            m_select();
        }
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
            event->key() == Qt::Key_Enter) {
            m_select();
            return;
        }
        QFrame::keyPressEvent(event);
    }

public:
    void select() { m_select(); }

private:
    QLabel *m_total = nullptr;
    std::function<void()> m_select;
};

// An open sale as a screen reader sees it: a tab, selected when it is the sale shown, chosen with
// its press action as a click does.
class TabChipAccessible final : public QAccessibleWidget
{
public:
    explicit TabChipAccessible(TabChip *chip) : QAccessibleWidget(chip, QAccessible::PageTab) {}

    QAccessible::State state() const override
    {
        QAccessible::State shown = QAccessibleWidget::state();
        shown.selectable = true;
        shown.selected = widget()->property("current").toBool();
        return shown;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &action) override
    {
        if (action == pressAction()) {
            static_cast<TabChip *>(widget())->select();
        }
    }
};

QAccessibleInterface *tabChipAccessible(const QString &className, QObject *object)
{
    auto *chip = dynamic_cast<TabChip *>(object);
    return chip && className == QLatin1String("QFrame") ? new TabChipAccessible(chip) : nullptr;
}

} // namespace

SaleTabBar::SaleTabBar(QWidget *parent) : QFrame(parent)
{
    static const bool accessible = [] {
        QAccessible::installFactory(tabChipAccessible);
        return true;
    }();
    Q_UNUSED(accessible);
    setObjectName(QStringLiteral("saleTabBar"));
    setProperty("look", QStringLiteral("tabBand"));
    setFixedHeight(kHeight);

    auto *scroll = new QScrollArea(this);
    m_scroll = scroll;
    scroll->setObjectName(QStringLiteral("saleTabScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The chips share the band, their names cut shorter, before any of them goes out of view; the
    // few that still cannot stand in it (many sales in a narrow window) scroll into view with the
    // current sale or the keyboard's focus, never with a bar that would take the band's height.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab goes through the chips, never to the band around them.
    scroll->setFocusPolicy(Qt::NoFocus);
    m_row = new QWidget(scroll);
    m_row->setObjectName(QStringLiteral("saleTabRow"));
    m_chipsLayout = new QHBoxLayout(m_row);
    m_chipsLayout->setContentsMargins(8, 4, 8, 4);
    m_chipsLayout->setSpacing(6);
    // Beside the chips, never scrolled out of view with them.
    m_add = new QToolButton(this);
    m_add->setObjectName(QStringLiteral("addTabButton"));
    m_add->setProperty("look", QStringLiteral("filledIcon"));
    m_add->setIcon(core::materialIcon(QStringLiteral("add"), palette::kOnPrimary, 20));
    core::bindToolTip(m_add, "vente_onglet_ajouter");
    core::bindAccessibleName(m_add, "vente_onglet_ajouter");
    m_chipsLayout->addStretch(1);
    scroll->setWidget(m_row);

    auto *band = new QHBoxLayout(this);
    band->setContentsMargins(0, 0, 8, 0);
    band->setSpacing(0);
    band->addWidget(scroll, 1);
    band->addWidget(m_add);

    connect(m_add, &QToolButton::clicked, this, &SaleTabBar::addRequested);
}

void SaleTabBar::setChips(const std::vector<Chip> &chips)
{
    // The old chips go after the event that asked for the change (a chip's own click).
    for (QWidget *chip : m_chips) {
        m_chipsLayout->removeWidget(chip);
        chip->hide();
        chip->deleteLater();
    }
    m_chips.clear();
    m_current = nullptr;
    for (std::size_t i = 0; i < chips.size(); ++i) {
        auto *chip = new TabChip(static_cast<int>(i), chips[i], this);
        m_chipsLayout->insertWidget(static_cast<int>(i), chip);
        chip->installEventFilter(this);
        for (QWidget *inside : chip->findChildren<QWidget *>()) {
            inside->installEventFilter(this);
        }
        m_chips.push_back(chip);
        if (chips[i].current) {
            m_current = chip;
        }
    }
    // The current sale's chip is brought into view once the band is laid out.
    QTimer::singleShot(0, this, [this] { showCurrent(); });
}

bool SaleTabBar::eventFilter(QObject *watched, QEvent *event)
{
    // The chip the keyboard reaches (or its close button) comes into view, as the current one
    // does; after the scroll area's own scroll to the focus, which miscounts in right to left.
    if (event->type() == QEvent::FocusIn) {
        for (QWidget *chip : m_chips) {
            if (watched == chip || watched->parent() == chip) {
                QTimer::singleShot(0, chip, [this, chip] { showChip(chip); });
            }
        }
    }
    return QFrame::eventFilter(watched, event);
}

void SaleTabBar::showCurrent()
{
    if (m_current) {
        showChip(m_current);
    }
}

void SaleTabBar::showChip(QWidget *shown)
{
    // The part of the row in view, from the row's left edge, clamped so that the chip and its
    // margins are in it. In a right-to-left band the scroll bar counts from the row's right end,
    // which QScrollArea::ensureWidgetVisible does not take into account.
    constexpr int kMargin = 8;
    QScrollBar *bar = m_scroll->horizontalScrollBar();
    const int hidden = m_row->width() - m_scroll->viewport()->width();
    if (hidden <= 0) {
        return;
    }
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRect chip = shown->geometry();
    const int shownFrom = rtl ? hidden - bar->value() : bar->value();
    // A chip wider than the view shows its start.
    const int wanted =
        std::min(std::max(shownFrom, chip.right() + 1 + kMargin - m_scroll->viewport()->width()),
                 chip.left() - kMargin);
    bar->setValue(rtl ? hidden - wanted : wanted);
}

void SaleTabBar::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // A narrower band keeps the current sale's chip in view; its scroll is set once the chips are
    // laid out at the new width.
    QTimer::singleShot(0, this, [this] { showCurrent(); });
}

void SaleTabBar::setChipTotal(int position, std::optional<double> total)
{
    if (position >= 0 && position < chipCount()) {
        static_cast<TabChip *>(m_chips[static_cast<std::size_t>(position)])->setTotal(total);
    }
}

void SaleTabBar::setAddEnabled(bool enabled)
{
    m_add->setEnabled(enabled);
}

QWidget *SaleTabBar::chip(int position) const
{
    return position >= 0 && position < chipCount() ? m_chips[static_cast<std::size_t>(position)]
                                                   : nullptr;
}

} // namespace sales
