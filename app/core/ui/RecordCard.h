#pragma once

#include "core/ui/RowAction.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPixmap>
#include <QRect>
#include <QString>

#include <functional>

class QFontMetrics;
class QPainter;

namespace core {

// One piece of a card line. Pieces of a line stand side by side from the start side; text pieces
// touch, the others keep a small gap around them.
struct CardPiece
{
    enum class Kind {
        Text,       // text in the line's font, or its own colour, weight and size
        Chip,       // text in an outline of the colour, corners of 6
        FilledChip, // white semi-bold text on the colour, corners of 6
        Avatar,     // a disc of the colour with the text centred in bold, white unless ink is set
        Icon,       // a Material icon in the colour
        IconBadge,  // a disc of the fill colour with a Material icon in the colour
        Picture,    // a picture scaled into a square
    };
    Kind kind = Kind::Text;
    QString text;  // the text, chip label, avatar letter or icon name
    QColor colour; // invalid: the line's own colour
    QColor fill;   // IconBadge: the disc behind the icon
    QColor ink;    // Avatar: the text's colour on a pale disc; invalid: white
    int weight = QFont::Normal;
    int pixels = 0; // 0: the line's own size; else a size as core::sizedFont takes it
    int size = 0;   // Avatar, Icon, Picture: the edge in pixels
    QPixmap picture;
    QString toolTip;
};
using CardLine = QList<CardPiece>;

// A text on one line: its line breaks show as blanks.
CardPiece cardText(const QString &text, const QColor &colour = {}, int weight = QFont::Normal,
                   int pixels = 0);
// A text the user typed (a name, a code): in a first-strong isolate (core::isolated), so that
// "'; DROP TABLE produits; --" keeps its own order in an Arabic row.
CardPiece cardUserText(const QString &text, const QColor &colour = {}, int weight = QFont::Normal,
                       int pixels = 0);
CardPiece cardChip(const QString &text, const QColor &colour, int pixels = 0);
CardPiece cardFilledChip(const QString &text, const QColor &colour, int pixels = 0);
CardPiece cardAvatar(const QString &text, const QColor &colour, int size = 40,
                     const QColor &ink = {});
CardPiece cardIcon(const QString &name, const QColor &colour, int size = 24);
CardPiece cardIconBadge(const QString &name, const QColor &colour, const QColor &fill,
                        int size = 40);
CardPiece cardPicture(const QPixmap &picture, int size = 48);
// The piece with a tooltip (shown when the mouse rests on it).
CardPiece withToolTip(CardPiece piece, const QString &toolTip);

// The kept beginning of a text cut short and the ellipsis, held to the direction of the letters
// before it by a direction mark: the ellipsis stands right after the last word kept, at the end of
// that word's own reading direction, never across the line at the end of the line's ("Condor
// CRF-T4…" inside an Arabic name on an Arabic screen, not "…Condor CRF-T4").
QString withEllipsis(const QString &kept);

// The text cut with an ellipsis at its end to fit width, never inside an amount or a number:
// "Total 1 500,00 DA" cut inside the amount gives "Total…", not "Total 1 5…". An isolated run
// (U+2066…U+2069, as amounts are shown) and a run of digits with its grouping blanks, separators
// and "DA" stay whole or go whole.
QString elideKeepingNumbers(const QString &text, const QFontMetrics &metrics, int width);

// A text the user typed (a name, a code) cut with an ellipsis at its end to fit width, in a
// first-strong isolate (core::isolated): the ellipsis stays at the end of the text's own reading
// direction, after a Latin name inside an Arabic line ("Lait UHT…", not "…Lait UHT"). Isolating the
// text first would not do: the ellipsis would be put after the isolate, in the line's direction.
QString elidedIsolated(const QString &text, const QFontMetrics &metrics, int width);

// A card line drawn outside a card (a row of its own make): how many drawn lines it takes at
// width, each of lineHeight, and the line drawn in its area as a card draws it, each figure whole,
// on as many drawn lines as the area's height holds.
int cardLineCount(const CardLine &line, const QFont &font, int width);
int cardLineHeight(const CardLine &line, const QFont &font);
void paintCardLine(QPainter &painter, const CardLine &line, const QRect &area, const QFont &font,
                   const QColor &colour, Qt::LayoutDirection direction);

// The words of a line as one text (icons and pictures left out): what a screen reader says, and
// the tooltip of a line cut short.
QString cardLineText(const CardLine &line);

// One record row of a list: built by the screen for the row being drawn, so it is cheap to make
// and always in the current language.
//   Wide window: leading, title over subtitle, then at the end side the trailing part and one icon
//   button per action (label as tooltip).
//   Narrow window: leading, then title, subtitle and trailing part stacked; at the end side nothing
//   (no action), one icon button (one action) or the row's actions menu (several).
// A line short of room never hides a figure (a price, an amount, a balance, a quantity, a date):
// a badge (an outlined chip: a rank, a level) goes first, then names and notes are cut short, each
// keeping at least its first word; a figure that still does not fit moves whole to a drawn line of
// its own, and the row grows to hold it.
// A click on the row outside the buttons runs onTap. From the keyboard, Enter runs onTap or, for a
// row without it, its main action (editAction); the menu key or Shift+F10 opens its actions.
struct RecordCard
{
    CardLine leading;
    CardLine title;
    CardLine subtitle;
    CardLine trailing;
    QList<RowAction> actions;
    std::function<void()> onTap;
    // Wide window: room for this many action buttons kept blank at the end side, so that the
    // trailing parts of rows with and without actions stand in one column.
    int blankActions = 0;
    // Drawn on the pale primary of a chosen row (the record a form below the list is editing).
    bool selected = false;
    // A Material icon at the very end side, after the actions, in the muted colour: the arrow of a
    // row that opens or folds what it holds. Part of the row: a click on it runs onTap.
    QString indicator;
};

// Where each part of a card stands in a row rectangle, mirrored for right to left.
struct CardGeometry
{
    QRect leading;
    QRect title;
    QRect subtitle;             // empty when the card has none
    QRect trailing;             // empty when the card has none
    QList<QRect> actionButtons; // one per action, in order; empty when the menu stands for them
    QRect menuButton;           // the actions menu's button (narrow, two actions or more)
    QRect indicator;            // empty when the card has none
};

CardGeometry layoutRecordCard(const RecordCard &card, const QRect &row, bool narrow,
                              Qt::LayoutDirection direction, const QFont &font);

// The height of the card in a row of width: as many drawn lines as its lines need there, and the
// subtitle's line always kept, so that rows with and without a subtitle stand alike. Dense rows
// (drop-down options) have less room around their text and no room for buttons.
int recordCardHeight(const RecordCard &card, int width, bool narrow, const QFont &font,
                     bool dense = false);

// Draws the card's content (not its background) as layoutRecordCard places it. hoveredButton is
// the index of the action button under the mouse, actions().size() for the menu button, or -1.
// selectedColour, when valid, replaces the default colour of title and subtitle.
void paintRecordCard(QPainter &painter, const RecordCard &card, const CardGeometry &geometry,
                     Qt::LayoutDirection direction, const QFont &font, int hoveredButton = -1,
                     const QColor &selectedColour = {});

// The tooltip under a point of a drawn card: an action's label, a piece's tooltip, or the whole
// text of a line cut short by the width.
QString recordCardToolTip(const RecordCard &card, const CardGeometry &geometry,
                          Qt::LayoutDirection direction, const QFont &font, const QPoint &point);

// What a click at a point of a drawn card hits.
struct CardHit
{
    enum class Kind { Row, Action, Menu } kind = Kind::Row;
    int action = -1; // the action's index for Kind::Action
};
CardHit hitRecordCard(const CardGeometry &geometry, const QPoint &point);

// The size of the round icon buttons of a row.
inline constexpr int kCardButtonSize = 40;

} // namespace core
