#include "core/ui/RecordCard.h"

#include "core/i18n/Language.h"
#include "core/ui/Icons.h"
#include "core/ui/Theme.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QStyle>
#include <QTextOption>

#include <algorithm>

namespace core {
namespace {

enum class LineRole { Leading, Title, Subtitle, Trailing };

constexpr int kPieceGap = 6;
constexpr int kChipPadding = 6;
constexpr int kTrailingGapNarrow = 4;
constexpr int kIndicatorSize = 24;
const QColor &kTitleColour = palette::kInk;
const QColor &kSubtitleColour = palette::kMuted;
const QColor &kMenuColour = palette::kInkSoft;

QFont lineFont(const QFont &base, LineRole role)
{
    // The title a step above the row's body text.
    constexpr int kTitlePixels = 13;
    return role == LineRole::Title ? sizedFont(base, kTitlePixels, base.weight()) : base;
}

QColor lineColour(LineRole role)
{
    return role == LineRole::Subtitle ? kSubtitleColour : kTitleColour;
}

QFont pieceFont(const CardPiece &piece, const QFont &line)
{
    const auto weight = piece.kind == CardPiece::Kind::FilledChip
                            ? QFont::DemiBold
                            : static_cast<QFont::Weight>(piece.weight);
    if (piece.pixels > 0) {
        return sizedFont(line, piece.pixels, weight);
    }
    QFont font = line;
    font.setWeight(weight);
    return font;
}

bool isTextual(const CardPiece &piece)
{
    return piece.kind == CardPiece::Kind::Text;
}

int pieceHeight(const CardPiece &piece, const QFont &line)
{
    switch (piece.kind) {
    case CardPiece::Kind::Text:
        return QFontMetrics(pieceFont(piece, line)).height();
    case CardPiece::Kind::Chip:
    case CardPiece::Kind::FilledChip:
        return QFontMetrics(pieceFont(piece, line)).height() + 4;
    default:
        return piece.size;
    }
}

int pieceWidth(const CardPiece &piece, const QFont &line)
{
    switch (piece.kind) {
    case CardPiece::Kind::Text:
        return QFontMetrics(pieceFont(piece, line)).horizontalAdvance(piece.text);
    case CardPiece::Kind::Chip:
    case CardPiece::Kind::FilledChip:
        return QFontMetrics(pieceFont(piece, line)).horizontalAdvance(piece.text) +
               2 * kChipPadding;
    default:
        return piece.size;
    }
}

int lineHeight(const CardLine &line, const QFont &font)
{
    int height = 0;
    for (const CardPiece &piece : line) {
        height = std::max(height, pieceHeight(piece, font));
    }
    return height;
}

int lineWidth(const CardLine &line, const QFont &font)
{
    int width = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (i > 0 && (!isTextual(line[i - 1]) || !isTextual(line[i]))) {
            width += kPieceGap;
        }
        width += pieceWidth(line[i], font);
    }
    return width;
}

// A piece as it is drawn: where, and its text once cut to the room left.
struct PlacedPiece
{
    const CardPiece *piece;
    QRect rect;
    QString text;
    bool cut = false;
};

// Pieces from the start side of the line; a text that does not fit is cut with an ellipsis and
// what follows it is left out.
QList<PlacedPiece> placeLine(const CardLine &line, const QRect &area, const QFont &font,
                             Qt::LayoutDirection direction)
{
    QList<PlacedPiece> placed;
    int x = area.left();
    const int end = area.right() + 1;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const CardPiece &piece = line[i];
        if (i > 0 && (!isTextual(line[i - 1]) || !isTextual(piece))) {
            x += kPieceGap;
        }
        const int room = end - x;
        if (room <= 0) {
            break;
        }
        int width = pieceWidth(piece, font);
        QString text = piece.text;
        bool cut = false;
        if (width > room) {
            if (!isTextual(piece)) {
                break;
            }
            const QFontMetrics metrics(pieceFont(piece, font));
            text = elideKeepingNumbers(piece.text, metrics, room);
            // The cut text is narrower than the room: its box is its own width, so that it starts
            // at the line's leading edge rather than in the middle of the room.
            width = std::min(room, metrics.horizontalAdvance(text));
            cut = true;
        }
        const int height = pieceHeight(piece, font);
        const QRect rect(x, area.top() + (area.height() - height) / 2, width, height);
        placed.append({&piece, QStyle::visualRect(direction, area, rect), text, cut});
        x += width;
        if (cut) {
            break;
        }
    }
    return placed;
}

void paintPiece(QPainter &painter, const PlacedPiece &placed, const QFont &line,
                const QColor &lineColour, Qt::LayoutDirection direction)
{
    const CardPiece &piece = *placed.piece;
    const QRect &rect = placed.rect;
    const QColor colour = piece.colour.isValid() ? piece.colour : lineColour;
    QTextOption option(Qt::AlignCenter);
    option.setTextDirection(direction);
    option.setWrapMode(QTextOption::NoWrap);
    const QString &text = placed.text;
    switch (piece.kind) {
    case CardPiece::Kind::Text:
        painter.setFont(pieceFont(piece, line));
        painter.setPen(colour);
        painter.drawText(rect, text, option);
        break;
    case CardPiece::Kind::Chip:
        painter.setPen(QPen(colour, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        painter.setFont(pieceFont(piece, line));
        painter.drawText(rect, text, option);
        break;
    case CardPiece::Kind::FilledChip:
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawRoundedRect(rect, 6, 6);
        painter.setPen(palette::kOnPrimary);
        painter.setFont(pieceFont(piece, line));
        painter.drawText(rect, text, option);
        break;
    case CardPiece::Kind::Avatar: {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(rect);
        // The letter or number fills its disc alike in both languages.
        painter.setFont(
            sizedFont(line, std::max(8, piece.size * 2 / 5), QFont::Bold, TextSizing::AsNamed));
        painter.setPen(piece.ink.isValid() ? piece.ink : palette::kOnPrimary);
        painter.drawText(rect, piece.text, option);
        break;
    }
    case CardPiece::Kind::Icon:
        painter.drawPixmap(rect, materialPixmap(piece.text, colour, piece.size));
        break;
    case CardPiece::Kind::IconBadge: {
        painter.setPen(Qt::NoPen);
        painter.setBrush(piece.fill);
        painter.drawEllipse(rect);
        const int icon = piece.size * 11 / 20;
        const QRect inner(rect.center() - QPoint(icon / 2, icon / 2), QSize(icon, icon));
        painter.drawPixmap(inner, materialPixmap(piece.text, colour, icon));
        break;
    }
    case CardPiece::Kind::Picture: {
        if (piece.picture.isNull()) {
            break;
        }
        // The picture fills its square (cut at the longer side), corners of 8.
        const qreal ratio = painter.device()->devicePixelRatioF();
        const QPixmap scaled = piece.picture.scaled(
            rect.size() * ratio, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        QRectF source(QPointF(), QSizeF(rect.size()) * ratio);
        source.moveCenter(QRectF(scaled.rect()).center());
        const QRectF target(rect);
        QPainterPath clip;
        clip.addRoundedRect(target, 8, 8);
        painter.save();
        painter.setClipPath(clip, Qt::IntersectClip);
        painter.drawPixmap(target, scaled, source);
        painter.restore();
        break;
    }
    }
}

void paintLine(QPainter &painter, const CardLine &line, const QRect &area, const QFont &font,
               const QColor &colour, Qt::LayoutDirection direction)
{
    if (area.isEmpty()) {
        return;
    }
    for (const PlacedPiece &placed : placeLine(line, area, font, direction)) {
        paintPiece(painter, placed, font, colour, direction);
    }
}

void paintButton(QPainter &painter, const QRect &rect, const QString &icon, const QColor &colour,
                 bool hovered)
{
    if (hovered) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette::shade(15));
        painter.drawEllipse(rect.adjusted(2, 2, -2, -2));
    }
    constexpr int iconSize = 22;
    const QRect iconRect(rect.center() - QPoint(iconSize / 2, iconSize / 2) + QPoint(1, 1),
                         QSize(iconSize, iconSize));
    painter.drawPixmap(iconRect, materialPixmap(icon, colour, iconSize));
}

int leadingGap(bool narrow)
{
    return narrow ? 12 : 16;
}

} // namespace

QString elideKeepingNumbers(const QString &text, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width) {
        return text;
    }
    const QChar ellipsis(0x2026);
    // The runs that must not be cut: isolates, then numbers with their grouping and currency.
    static const QRegularExpression unit(
        QStringLiteral("[\\x{2066}-\\x{2068}][^\\x{2069}]*\\x{2069}?|"
                       "[-+]?\\d(?:[\\d.,\\x{00A0}\\x{202F}]*\\d)?(?:[\\x{00A0} ]DA\\b)?"));
    QList<std::pair<qsizetype, qsizetype>> units;
    for (const QRegularExpressionMatch &match : unit.globalMatch(text)) {
        units.append({match.capturedStart(), match.capturedEnd()});
    }
    const auto insideUnit = [&units](qsizetype cut) {
        return std::any_of(units.begin(), units.end(),
                           [cut](const auto &run) { return run.first < cut && cut < run.second; });
    };
    // The text before a cut, without the blanks and separators that would dangle before the
    // ellipsis ("750,00 DA /…").
    const auto shortened = [&text, ellipsis](qsizetype cut) -> QString {
        while (cut > 0 && (text.at(cut - 1).isSpace() || text.at(cut - 1) == QLatin1Char('/') ||
                           text.at(cut - 1) == QChar(0x2022))) {
            --cut;
        }
        return text.left(cut) + ellipsis;
    };
    // Qt's own elision gives where to start; its measure of a text with isolates can be wider
    // than it says, so each cut is measured again until one fits.
    const QString elided = metrics.elidedText(text, Qt::ElideRight, width);
    qsizetype cut =
        std::min(text.size() - 1, elided.endsWith(ellipsis) ? elided.size() - 1 : elided.size());
    for (; cut > 0; --cut) {
        if (!insideUnit(cut) && metrics.horizontalAdvance(shortened(cut)) <= width) {
            break;
        }
    }
    return shortened(std::max<qsizetype>(cut, 0));
}

QString elidedIsolated(const QString &text, const QFontMetrics &metrics, int width)
{
    return isolated(metrics.elidedText(text, Qt::ElideRight, width));
}

CardPiece cardText(const QString &text, const QColor &colour, int weight, int pixels)
{
    CardPiece piece;
    // A card line is one line: the line breaks of a text typed over several lines (an address)
    // show as blanks instead of pushing its end under the line.
    piece.text = text;
    piece.text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (const char lineBreak : {'\n', '\r'}) {
        piece.text.replace(QLatin1Char(lineBreak), QLatin1Char(' '));
    }
    piece.colour = colour;
    piece.weight = weight;
    piece.pixels = pixels;
    return piece;
}

CardPiece cardUserText(const QString &text, const QColor &colour, int weight, int pixels)
{
    return cardText(isolated(text), colour, weight, pixels);
}

CardPiece cardChip(const QString &text, const QColor &colour, int pixels)
{
    CardPiece piece = cardText(text, colour, QFont::Normal, pixels);
    piece.kind = CardPiece::Kind::Chip;
    return piece;
}

CardPiece cardFilledChip(const QString &text, const QColor &colour, int pixels)
{
    CardPiece piece = cardText(text, colour, QFont::DemiBold, pixels);
    piece.kind = CardPiece::Kind::FilledChip;
    return piece;
}

CardPiece cardAvatar(const QString &text, const QColor &colour, int size, const QColor &ink)
{
    CardPiece piece = cardText(text, colour);
    piece.kind = CardPiece::Kind::Avatar;
    piece.size = size;
    piece.ink = ink;
    return piece;
}

CardPiece cardIcon(const QString &name, const QColor &colour, int size)
{
    CardPiece piece = cardText(name, colour);
    piece.kind = CardPiece::Kind::Icon;
    piece.size = size;
    return piece;
}

CardPiece cardIconBadge(const QString &name, const QColor &colour, const QColor &fill, int size)
{
    CardPiece piece = cardIcon(name, colour, size);
    piece.kind = CardPiece::Kind::IconBadge;
    piece.fill = fill;
    return piece;
}

CardPiece cardPicture(const QPixmap &picture, int size)
{
    CardPiece piece;
    piece.kind = CardPiece::Kind::Picture;
    piece.picture = picture;
    piece.size = size;
    return piece;
}

CardPiece withToolTip(CardPiece piece, const QString &toolTip)
{
    piece.toolTip = toolTip;
    return piece;
}

int recordCardHeight(const RecordCard &card, bool narrow, const QFont &font, bool dense)
{
    const QFont title = lineFont(font, LineRole::Title);
    const QFont subtitle = lineFont(font, LineRole::Subtitle);
    const int titleHeight = std::max(QFontMetrics(title).height(), lineHeight(card.title, title));
    const int subtitleHeight =
        std::max(QFontMetrics(subtitle).height(), lineHeight(card.subtitle, subtitle));
    int text = titleHeight + subtitleHeight;
    if (narrow && !card.trailing.isEmpty()) {
        text += kTrailingGapNarrow + lineHeight(card.trailing, lineFont(font, LineRole::Trailing));
    }
    if (dense) {
        return std::max(text, lineHeight(card.leading, font)) + 12;
    }
    const int content = std::max({text, lineHeight(card.leading, font), kCardButtonSize});
    return std::max(content + (narrow ? 16 : 20), narrow ? 56 : 64);
}

CardGeometry layoutRecordCard(const RecordCard &card, const QRect &row, bool narrow,
                              Qt::LayoutDirection direction, const QFont &font)
{
    CardGeometry geometry;
    const QFont titleFont = lineFont(font, LineRole::Title);
    const QFont subtitleFont = lineFont(font, LineRole::Subtitle);
    const QFont trailingFont = lineFont(font, LineRole::Trailing);
    const int centre = row.top() + row.height() / 2;
    const auto mirrored = [&](const QRect &rect) {
        return rect.isEmpty() ? QRect() : QStyle::visualRect(direction, row, rect);
    };

    int start = row.left() + (narrow ? 12 : 16);
    int end = row.right() + 1 - (narrow ? 4 : 12);

    if (!card.leading.isEmpty()) {
        const int width = lineWidth(card.leading, font);
        const int height = lineHeight(card.leading, font);
        geometry.leading = mirrored(QRect(start, centre - height / 2, width, height));
        start += width + leadingGap(narrow);
    }

    if (!card.indicator.isEmpty()) {
        geometry.indicator = mirrored(QRect(end - kIndicatorSize, centre - kIndicatorSize / 2,
                                            kIndicatorSize, kIndicatorSize));
        end -= kIndicatorSize + 4;
    }

    const qsizetype actionCount = card.actions.size();
    const auto placeButton = [&](int right) {
        return mirrored(QRect(right - kCardButtonSize, centre - kCardButtonSize / 2,
                              kCardButtonSize, kCardButtonSize));
    };
    if (narrow && actionCount >= 2) {
        geometry.menuButton = placeButton(end);
        end -= kCardButtonSize + 4;
    } else if (actionCount > 0) {
        for (qsizetype i = 0; i < actionCount; ++i) {
            const int right = end - static_cast<int>(actionCount - 1 - i) * kCardButtonSize;
            geometry.actionButtons.append(placeButton(right));
        }
        end -= static_cast<int>(actionCount) * kCardButtonSize + 4;
    } else if (!narrow && card.blankActions > 0) {
        end -= card.blankActions * kCardButtonSize + 4;
    }

    const int titleHeight =
        std::max(QFontMetrics(titleFont).height(), lineHeight(card.title, titleFont));
    const int subtitleHeight = card.subtitle.isEmpty()
                                   ? 0
                                   : std::max(QFontMetrics(subtitleFont).height(),
                                              lineHeight(card.subtitle, subtitleFont));
    const int trailingHeight = lineHeight(card.trailing, trailingFont);

    if (narrow) {
        const int width = std::max(0, end - start);
        int block = titleHeight + subtitleHeight;
        if (trailingHeight > 0) {
            block += kTrailingGapNarrow + trailingHeight;
        }
        int y = centre - block / 2;
        geometry.title = mirrored(QRect(start, y, width, titleHeight));
        y += titleHeight;
        if (subtitleHeight > 0) {
            geometry.subtitle = mirrored(QRect(start, y, width, subtitleHeight));
            y += subtitleHeight;
        }
        if (trailingHeight > 0) {
            geometry.trailing =
                mirrored(QRect(start, y + kTrailingGapNarrow, width, trailingHeight));
        }
        return geometry;
    }

    if (trailingHeight > 0) {
        const int width = std::min(lineWidth(card.trailing, trailingFont), (end - start) / 2);
        geometry.trailing =
            mirrored(QRect(end - width, centre - trailingHeight / 2, width, trailingHeight));
        end -= width + 16;
    }
    const int width = std::max(0, end - start);
    const int block = titleHeight + subtitleHeight;
    const int top = centre - block / 2;
    geometry.title = mirrored(QRect(start, top, width, titleHeight));
    if (subtitleHeight > 0) {
        geometry.subtitle = mirrored(QRect(start, top + titleHeight, width, subtitleHeight));
    }
    return geometry;
}

void paintRecordCard(QPainter &painter, const RecordCard &card, const CardGeometry &geometry,
                     Qt::LayoutDirection direction, const QFont &font, int hoveredButton,
                     const QColor &selectedColour)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const auto colourOf = [&](LineRole role) {
        return selectedColour.isValid() && role != LineRole::Trailing ? selectedColour
                                                                      : lineColour(role);
    };
    paintLine(painter, card.leading, geometry.leading, font, colourOf(LineRole::Leading),
              direction);
    paintLine(painter, card.title, geometry.title, lineFont(font, LineRole::Title),
              colourOf(LineRole::Title), direction);
    paintLine(painter, card.subtitle, geometry.subtitle, lineFont(font, LineRole::Subtitle),
              colourOf(LineRole::Subtitle), direction);
    // On a narrow row the trailing part stands under the subtitle at the start side; on a wide
    // row it is pushed to the end side, against the buttons.
    paintLine(painter, card.trailing, geometry.trailing, lineFont(font, LineRole::Trailing),
              colourOf(LineRole::Trailing), direction);
    for (qsizetype i = 0; i < geometry.actionButtons.size() && i < card.actions.size(); ++i) {
        const RowAction &action = card.actions[i];
        paintButton(painter, geometry.actionButtons[i], action.icon, action.colour,
                    hoveredButton == i);
    }
    if (!geometry.menuButton.isEmpty()) {
        paintButton(painter, geometry.menuButton, QStringLiteral("more_vert"), kMenuColour,
                    hoveredButton == card.actions.size());
    }
    if (!geometry.indicator.isEmpty()) {
        painter.drawPixmap(geometry.indicator,
                           materialPixmap(card.indicator, kSubtitleColour, kIndicatorSize));
    }
    painter.restore();
}

QString cardLineText(const CardLine &line)
{
    // A blank wherever the drawn line keeps a gap, so that a chip's word stands apart.
    QString whole;
    const CardPiece *previous = nullptr;
    for (const CardPiece &piece : line) {
        if (piece.kind == CardPiece::Kind::Icon || piece.kind == CardPiece::Kind::IconBadge ||
            piece.kind == CardPiece::Kind::Picture) {
            continue;
        }
        if (previous && !whole.isEmpty() && (!isTextual(*previous) || !isTextual(piece))) {
            whole += QLatin1Char(' ');
        }
        whole += piece.text;
        previous = &piece;
    }
    return whole;
}

CardHit hitRecordCard(const CardGeometry &geometry, const QPoint &point)
{
    for (qsizetype i = 0; i < geometry.actionButtons.size(); ++i) {
        if (geometry.actionButtons[i].contains(point)) {
            return {CardHit::Kind::Action, static_cast<int>(i)};
        }
    }
    if (geometry.menuButton.contains(point)) {
        return {CardHit::Kind::Menu, -1};
    }
    return {};
}

QString recordCardToolTip(const RecordCard &card, const CardGeometry &geometry,
                          Qt::LayoutDirection direction, const QFont &font, const QPoint &point)
{
    const CardHit hit = hitRecordCard(geometry, point);
    if (hit.kind == CardHit::Kind::Action && hit.action < card.actions.size()) {
        return card.actions[hit.action].label;
    }
    if (hit.kind == CardHit::Kind::Menu) {
        return core::tr("ctl_plus_options");
    }
    const struct
    {
        const CardLine &line;
        const QRect &area;
        QFont font;
    } lines[] = {
        {card.leading, geometry.leading, font},
        {card.title, geometry.title, lineFont(font, LineRole::Title)},
        {card.subtitle, geometry.subtitle, lineFont(font, LineRole::Subtitle)},
        {card.trailing, geometry.trailing, lineFont(font, LineRole::Trailing)},
    };
    for (const auto &line : lines) {
        if (!line.area.contains(point)) {
            continue;
        }
        const QList<PlacedPiece> placed = placeLine(line.line, line.area, line.font, direction);
        for (const PlacedPiece &piece : placed) {
            if (piece.rect.contains(point) && !piece.piece->toolTip.isEmpty()) {
                return piece.piece->toolTip;
            }
        }
        const bool cut = std::any_of(placed.begin(), placed.end(),
                                     [](const PlacedPiece &piece) { return piece.cut; }) ||
                         placed.size() < line.line.size();
        if (cut) {
            return cardLineText(line.line);
        }
    }
    return {};
}

} // namespace core
