/*
 * Draws the figure cards and arranges them in a grid whose number of columns follows the panel's
 * width. setCards replaces the card widgets and resizeEvent answers a new width; both go through
 * placeCards, which rearranges the grid only when the number of columns changes. A card has no
 * child widgets: it paints its icon, label and value itself, mirrored on a right-to-left page.
 * paintCardFace draws the background that the latest sales panel shares.
 */
#include "dashboard/StatCardsPanel.h"

#include "core/i18n/Language.h"
#include "core/i18n/Retranslate.h"
#include "core/ui/Icons.h"
#include "core/ui/Palette.h"
#include "core/ui/Theme.h"

#include <QGridLayout>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QStyle>

namespace dashboard {
namespace {

namespace palette = core::palette;

constexpr int kCardHeight = 88;
constexpr int kPadding = 16;
constexpr int kSquare = 52;
constexpr int kIconSize = 28;
constexpr int kGap = 12;
constexpr int kLabelPixels = 13;
constexpr int kValuePixels = 26;
constexpr int kSmallestValuePixels = 10;

// The members are references, so they must be bound to colours that outlive the struct and not to
// temporaries.
struct ToneColours
{
    const QColor &accent;
    const QColor &background;
};

ToneColours toneColours(StatTone tone)
{
    switch (tone) {
    case StatTone::Primary:
        return {palette::kPrimary, palette::kPrimaryTint};
    case StatTone::Accent:
        return {palette::kAccent, palette::kAccentTint};
    case StatTone::Danger:
        return {palette::kDanger, palette::kDangerPale};
    case StatTone::Warning:
        return {palette::kWarning, palette::kWarningTint};
    case StatTone::Info:
        return {palette::kInfo, palette::kInfoTint};
    case StatTone::Success:
        // Success leaves the switch for the return below, so that the function ends in a value on
        // every path. Without a default label, a compiler can warn about a tone that has no case.
        break;
    }
    return {palette::kSuccess, palette::kSuccessTint};
}

// One figure: a white card with a light shadow, the icon on its tinted square, the label in grey
// over the value in bold. The value (a count or an amount) reads left to right in both languages
// and shrinks rather than being cut when the card is narrow.
class StatCardView final : public QWidget
{
public:
    explicit StatCardView(const StatCard &card, QWidget *parent = nullptr)
        : QWidget(parent), m_card(card)
    {
        setObjectName(QStringLiteral("statCard_") + card.labelKey);
        setProperty("value", card.value);
        setFixedHeight(kCardHeight);
        // 16 * 2 + 52 + 12 + 40 = 136 pixels, which leaves the text at least 40.
        setMinimumWidth(kPadding * 2 + kSquare + kGap + 40);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        core::onRetranslate(this, [this] {
            setAccessibleName(core::tr(m_card.labelKey) + QStringLiteral(" ") + m_card.value);
            // Painting translates the label each time, so a repaint is enough to show the new
            // language.
            update();
        });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        paintCardFace(painter, rect());
        painter.setRenderHint(QPainter::Antialiasing);

        const ToneColours colours = toneColours(m_card.tone);
        const Qt::LayoutDirection direction = layoutDirection();
        // The rectangle is given as for a left-to-right page and mirrored when needed: in a card
        // 300 wide the square starts at 16, or at 300 - 16 - 52 = 232 from right to left. Its top
        // is (88 - 52) / 2 = 18.
        const QRect square = QStyle::visualRect(
            direction, rect(), QRect(kPadding, (height() - kSquare) / 2, kSquare, kSquare));
        QPainterPath tint;
        tint.addRoundedRect(QRectF(square), 10, 10);
        painter.fillPath(tint, colours.background);
        const QRect icon(QPoint(0, 0), QSize(kIconSize, kIconSize));
        painter.drawPixmap(icon.translated(square.center() - icon.center()),
                           core::materialPixmap(m_card.icon, colours.accent, kIconSize));

        const int textStart = kPadding + kSquare + kGap;
        // In a card 300 wide the text starts at 80 and has 300 - 80 - 16 = 204 pixels; qMax keeps
        // the width from going negative in a card too narrow for any.
        const QRect text = QStyle::visualRect(direction, rect(),
                                              QRect(textStart, kPadding - 4,
                                                    qMax(0, width() - textStart - kPadding),
                                                    height() - 2 * (kPadding - 4)));
        // The side is settled here as a real left or right, so the left-to-right direction set
        // below for the value changes its reading order and not the side it stands on.
        const Qt::Alignment start = QStyle::visualAlignment(direction, Qt::AlignLeft);

        const QFont labelFont = core::sizedFont(font(), kLabelPixels);
        const QFontMetrics labelMetrics(labelFont);
        painter.setFont(labelFont);
        painter.setPen(palette::kMuted);
        const QRect labelRect(text.left(), text.top(), text.width(), labelMetrics.height());
        painter.drawText(
            labelRect, int(start | Qt::AlignVCenter),
            labelMetrics.elidedText(core::tr(m_card.labelKey), Qt::ElideRight, text.width()));

        // The figure reads alike in both languages; it shrinks to fit its card.
        const auto figureFont = [this](int pixels) {
            return core::sizedFont(font(), pixels, QFont::Bold, core::TextSizing::AsNamed);
        };
        int pixels = kValuePixels;
        QFont valueFont = figureFont(pixels);
        // Goes down from 26 one pixel at a time until the value fits, and stops at 10 whatever the
        // width is then.
        while (pixels > kSmallestValuePixels &&
               QFontMetrics(valueFont).horizontalAdvance(m_card.value) > text.width()) {
            valueFont = figureFont(--pixels);
        }
        painter.setFont(valueFont);
        painter.setPen(palette::kInk);
        painter.setLayoutDirection(Qt::LeftToRight);
        // QRect::bottom is the last row inside the rectangle, hence the + 1. With the text from 12
        // to 75 and a label 16 high, the label ends at 27 and the value gets the 48 rows from 28
        // to 75.
        const QRect valueRect(text.left(), labelRect.bottom() + 1, text.width(),
                              text.bottom() - labelRect.bottom());
        painter.drawText(valueRect, int(start | Qt::AlignVCenter), m_card.value);
    }

private:
    // The card's own copy, since it is read at each paint, long after the caller's vector may be
    // gone.
    StatCard m_card;
};

} // namespace

void paintCardFace(QPainter &painter, const QRect &area)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The margins leave room for the shadow, which is shifted down by up to 3: in an area 88 high
    // the face ends at 84 and the lowest shadow at 87, still inside the widget.
    const QRectF card = QRectF(area).adjusted(2, 1, -2, -4);
    for (int step = 1; step <= 3; ++step) {
        QPainterPath shadow;
        shadow.addRoundedRect(card.translated(0, step), 12, 12);
        painter.fillPath(shadow, palette::shade(8));
    }
    QPainterPath face;
    face.addRoundedRect(card, 12, 12);
    painter.fillPath(face, palette::kSurface);
    painter.restore();
}

StatCardsPanel::StatCardsPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("statCards"));
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(kStatCardSpacing);
}

void StatCardsPanel::setCards(const std::vector<StatCard> &cards)
{
    // Deleting a widget also takes it out of its layout, so the grid keeps no trace of the old
    // cards.
    for (QWidget *card : m_cards) {
        delete card;
    }
    m_cards.clear();
    for (const StatCard &card : cards) {
        m_cards.push_back(new StatCardView(card, this));
    }
    // No layout has 0 columns, so this makes placeCards run even when the width has not changed;
    // the new cards would otherwise stay out of the grid.
    m_columns = 0;
    placeCards(layoutStatCards(width()).columns);
    // Hidden when the role has no cards, so that the empty panel takes no height of its own.
    setVisible(!m_cards.empty());
}

void StatCardsPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeCards(layoutStatCards(event->size().width()).columns);
}

void StatCardsPanel::placeCards(int columns)
{
    // With the same number of columns the grid widens the cards by itself.
    if (columns == m_columns) {
        return;
    }
    m_columns = columns;
    // Each card leaves its old cell first, or the grid would hold it twice.
    for (QWidget *card : m_cards) {
        m_grid->removeWidget(card);
    }
    // Covers 3 columns, the most that layoutStatCards answers. A column no longer used must lose
    // its stretch, or it would keep an empty share of the width.
    for (int column = 0; column < 3; ++column) {
        m_grid->setColumnStretch(column, column < columns ? 1 : 0);
    }
    for (std::size_t i = 0; i < m_cards.size(); ++i) {
        const int index = static_cast<int>(i);
        // Fills row by row: the fifth card, index 4, goes to row 1, column 1 of three columns, and
        // to row 2, column 0 of two. The division needs at least one column.
        m_grid->addWidget(m_cards[i], index / columns, index % columns);
    }
}

} // namespace dashboard
