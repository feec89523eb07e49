#include "core/ui/RecordCard.h"

#include "core/i18n/Language.h"
#include "core/text/Format.h"
#include "core/ui/Icons.h"
#include "core/ui/Theme.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QStyle>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <optional>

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

// What a piece of a line, or a part of a text piece, may do when the line is short of room. A
// figure (a price, an amount, a balance, a quantity, a date) is never cut: the line moves it to a
// drawn line of its own first. Names and notes give way, down to their first word; a badge (a rank
// or a level tag) goes before any name does.
enum class Role {
    Fixed,  // an icon, a picture, an avatar: its own size, always
    Figure, // a part that holds digits outside a name
    Name,   // a part whose words are the user's (a name, a note): cut short, first word kept
    Label,  // an interface word: cut short only when nothing else gives way
    Badge,  // an outlined chip, or a filled one without a figure: left out first
};

// One piece of a line, or one part of a text piece (the parts of a line of details stand between
// separators), as the line lays it out.
struct Unit
{
    qsizetype piece = 0;
    QString text; // without its lead
    QString lead; // the separator before it, left out at the start of a drawn line
    int gap = 0;  // the room kept before it, left out at the start of a drawn line
    Role role = Role::Label;
    int width = 0;     // its text alone
    int leadWidth = 0; // its gap and its lead
    int minWidth = 0;  // the narrowest it may be cut to (a name: its first word and an ellipsis)
};

// A user's text in a part: what stands before its isolate, the words inside it, and what follows
// it (the " : " between a payment's party and its note).
struct IsolatedWords
{
    QString before;
    QString words;
    QString after;
};

std::optional<IsolatedWords> isolatedWords(const QString &text)
{
    const qsizetype open = text.indexOf(QChar(0x2068));
    if (open < 0) {
        return std::nullopt;
    }
    const qsizetype close = text.indexOf(QChar(0x2069), open);
    return IsolatedWords{text.left(open),
                         text.mid(open + 1, (close < 0 ? text.size() : close) - open - 1),
                         close < 0 ? QString() : text.mid(close + 1)};
}

Role partRole(const CardPiece &piece, const QString &text)
{
    // Made once: each row measured or drawn asks this of every part of its lines.
    static const QRegularExpression userText(QStringLiteral("\\x{2068}[^\\x{2069}]*\\x{2069}?"));
    static const QRegularExpression digit(QStringLiteral("\\d"));
    const bool digits = QString(text).remove(userText).contains(digit);
    switch (piece.kind) {
    case CardPiece::Kind::Text:
        return digits ? Role::Figure : text.contains(QChar(0x2068)) ? Role::Name : Role::Label;
    case CardPiece::Kind::Chip:
        return Role::Badge; // a tag (a rank, a level), even with a number in its words
    case CardPiece::Kind::FilledChip:
        return digits ? Role::Figure : Role::Badge; // a value on its colour (a stock)
    default:
        return Role::Fixed;
    }
}

// The part cut to width: a name keeps its beginning, in its own direction, then the ellipsis, and
// what follows it (a separator before a note); anything else is cut between its figures
// (elideKeepingNumbers).
QString cutPart(const Unit &unit, const QFontMetrics &metrics, int width)
{
    const std::optional<IsolatedWords> user = isolatedWords(unit.text);
    if (unit.role != Role::Name || !user) {
        return elideKeepingNumbers(unit.text, metrics, width);
    }
    const int around = metrics.horizontalAdvance(user->before + user->after);
    for (int room = width - around; room > 0; room -= 2) {
        const QString cut = user->before + elidedIsolated(user->words, metrics, room) + user->after;
        if (metrics.horizontalAdvance(cut) <= width) {
            return cut;
        }
    }
    return user->before + isolated(QString(QChar(0x2026))) + user->after;
}

// The narrowest a name may be cut to: its first word and the ellipsis.
int narrowestName(const QString &text, const QFontMetrics &metrics)
{
    const std::optional<IsolatedWords> user = isolatedWords(text);
    const QString first =
        user ? user->words.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty) : QString();
    if (!user || first.size() >= user->words.trimmed().size()) {
        return metrics.horizontalAdvance(text);
    }
    return std::min(
        metrics.horizontalAdvance(text),
        metrics.horizontalAdvance(user->before + isolated(first + QChar(0x2026)) + user->after));
}

// Where a text is cut: the end of the part before the cut and the start of the part after it.
struct Cut
{
    qsizetype partEnd = 0;
    qsizetype nextStart = 0;
};

// The text cut into parts wherever cutAt, asked at each position where no user's text is open,
// answers a cut: a cut never falls inside a name or a note.
template <typename CutAt> QStringList splitOutsideIsolates(const QString &text, CutAt cutAt)
{
    QStringList parts;
    qsizetype from = 0;
    int depth = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text.at(at);
        if (c >= QChar(0x2066) && c <= QChar(0x2068)) {
            ++depth;
        } else if (c == QChar(0x2069)) {
            depth = std::max(0, depth - 1);
        } else if (depth == 0) {
            if (const std::optional<Cut> cut = cutAt(at)) {
                parts.append(text.mid(from, cut->partEnd - from));
                from = cut->nextStart;
                at = from - 1;
            }
        }
    }
    parts.append(text.mid(from));
    return parts;
}

// A part of figures cut after each blank that ends a list separator ("… DA / " | "1 270 …"),
// outside isolates: where it may go on over the next drawn line.
QStringList figureChunks(const QString &text)
{
    return splitOutsideIsolates(text, [&text](qsizetype at) -> std::optional<Cut> {
        if (text.at(at).isSpace() && at > 0 && text.at(at - 1) == QLatin1Char('/') &&
            at + 1 < text.size()) {
            return Cut{at + 1, at + 1};
        }
        return std::nullopt;
    });
}

QList<Unit> lineUnits(const CardLine &line, const QFont &font)
{
    const QString separator = kRowSeparator.toString();
    QList<Unit> units;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const CardPiece &piece = line[i];
        const int gap = i > 0 && (!isTextual(line[i - 1]) || !isTextual(piece)) ? kPieceGap : 0;
        if (!isTextual(piece)) {
            const Role role = partRole(piece, piece.text);
            const int width = pieceWidth(piece, font);
            units.append({i, piece.text, {}, gap, role, width, gap, width});
            continue;
        }
        const QFontMetrics metrics(pieceFont(piece, font));
        // The parts of a line of details, split at its separators.
        const QStringList parts =
            splitOutsideIsolates(piece.text, [&](qsizetype at) -> std::optional<Cut> {
                if (QStringView(piece.text).sliced(at).startsWith(separator)) {
                    return Cut{at, at + separator.size()};
                }
                return std::nullopt;
            });
        for (qsizetype p = 0; p < parts.size(); ++p) {
            if (p == 0 && parts[p].isEmpty() && parts.size() > 1) {
                continue; // a piece that starts with a separator: its first part leads with it
            }
            Unit unit;
            unit.piece = i;
            unit.text = parts[p];
            unit.lead = p > 0 ? separator : QString();
            unit.gap = units.isEmpty() || units.last().piece != i ? gap : 0;
            unit.role = partRole(piece, unit.text);
            unit.width = metrics.horizontalAdvance(unit.text);
            unit.leadWidth = unit.gap + metrics.horizontalAdvance(unit.lead);
            unit.minWidth = unit.role == Role::Name    ? narrowestName(unit.text, metrics)
                            : unit.role == Role::Label ? 0
                                                       : unit.width;
            if (unit.role != Role::Figure) {
                units.append(unit);
                continue;
            }
            // A part of several figures ("Prix de vente : 1 290 000,00 DA / 1 270 000,00 DA")
            // may go on over the next drawn line between two of them, each figure whole.
            const QStringList chunks = figureChunks(unit.text);
            for (qsizetype c = 0; c < chunks.size(); ++c) {
                Unit chunk = unit;
                chunk.text = chunks[c];
                chunk.width = metrics.horizontalAdvance(chunk.text);
                chunk.minWidth = chunk.width;
                if (c > 0) {
                    chunk.lead.clear();
                    chunk.gap = 0;
                    chunk.leadWidth = 0;
                }
                units.append(chunk);
            }
        }
    }
    return units;
}

// A unit as drawn on one of the line's drawn lines.
struct Run
{
    qsizetype unit = 0;
    QString text;
    int width = 0; // its gap included
    int gap = 0;   // the room kept before it, where nothing is drawn
};

// The line laid out on at most maxLines drawn lines of width: whole on one when it fits; else on
// one with its badges left out and its names cut; else over several, a figure moved whole to the
// next drawn line rather than cut. whole is false when anything was cut or left out.
struct Flow
{
    QList<QList<Run>> lines;
    bool whole = true;
};

Flow flowLine(const CardLine &line, const QList<Unit> &units, const QFont &font, int width,
              int maxLines)
{
    Flow flow;
    flow.lines.append(QList<Run>());
    const auto metricsOf = [&](const Unit &unit) {
        return QFontMetrics(pieceFont(line[unit.piece], font));
    };
    const auto withLead = [](const Unit &unit, const QString &text) { return unit.lead + text; };
    const auto placeWhole = [&](qsizetype u, bool leads) {
        const Unit &unit = units[u];
        flow.lines.last().append({u, leads ? withLead(unit, unit.text) : unit.text,
                                  (leads ? unit.leadWidth : 0) + unit.width, leads ? unit.gap : 0});
    };
    const auto placeCut = [&](qsizetype u, bool leads, int room) {
        const Unit &unit = units[u];
        const int lead = leads ? unit.leadWidth : 0;
        const QFontMetrics metrics = metricsOf(unit);
        const QString text = cutPart(unit, metrics, room - lead);
        flow.lines.last().append({u, leads ? withLead(unit, text) : text,
                                  lead + std::min(room - lead, metrics.horizontalAdvance(text)),
                                  leads ? unit.gap : 0});
        flow.whole = false;
    };

    int natural = 0;
    for (qsizetype u = 0; u < units.size(); ++u) {
        natural += (u > 0 ? units[u].leadWidth : 0) + units[u].width;
    }
    // On one drawn line, what gives way gives way: badges, then names from the last.
    QList<int> target(units.size());
    QList<bool> left(units.size(), false);
    int total = natural;
    for (qsizetype u = units.size() - 1; u >= 0 && total > width; --u) {
        if (units[u].role == Role::Badge) {
            left[u] = true;
            total -= (u > 0 ? units[u].leadWidth : 0) + units[u].width;
        }
    }
    for (qsizetype u = 0; u < units.size(); ++u) {
        target[u] = units[u].width;
    }
    for (qsizetype u = units.size() - 1; u >= 0 && total > width; --u) {
        if (units[u].role == Role::Name && !left[u]) {
            const int give = std::min(total - width, units[u].width - units[u].minWidth);
            target[u] -= give;
            total -= give;
        }
    }
    if (total <= width || maxLines <= 1) {
        // On one drawn line; past its last one, the line is cut where the room ends.
        int x = 0;
        for (qsizetype u = 0; u < units.size(); ++u) {
            if (left[u]) {
                flow.whole = false;
                continue;
            }
            const bool leads = x > 0;
            const int lead = leads ? units[u].leadWidth : 0;
            const int room = width - x;
            if (lead + target[u] <= room && target[u] == units[u].width) {
                placeWhole(u, leads);
                x += lead + units[u].width;
                continue;
            }
            if (units[u].role == Role::Fixed || room - lead <= 0) {
                flow.whole = false;
                break;
            }
            placeCut(u, leads, std::min(room, lead + target[u]));
            x += flow.lines.last().last().width;
            if (target[u] == units[u].width) {
                break; // cut for want of room: what follows has none
            }
        }
        return flow;
    }

    // Over several drawn lines: each part whole where it fits, else on the next drawn line.
    int x = 0;
    for (qsizetype u = 0; u < units.size(); ++u) {
        const Unit &unit = units[u];
        const bool leads = x > 0;
        const int lead = leads ? unit.leadWidth : 0;
        if (x + lead + unit.width <= width) {
            placeWhole(u, leads);
            x += lead + unit.width;
            continue;
        }
        if (unit.role == Role::Badge) {
            flow.whole = false;
            continue;
        }
        const bool moreLines = flow.lines.size() < maxLines;
        // A name wider than a whole drawn line is cut where it stands when its first word fits.
        if (unit.role == Role::Name && unit.width > width && x + lead + unit.minWidth <= width) {
            placeCut(u, leads, width - x);
            x = width;
            continue;
        }
        if (x > 0 && moreLines) {
            flow.lines.append(QList<Run>());
            x = 0;
            if (unit.width <= width) {
                placeWhole(u, false);
                x = unit.width;
                continue;
            }
        }
        if (x > 0 || (unit.role == Role::Fixed && unit.width > width)) {
            flow.whole = false;
            break;
        }
        placeCut(u, false, width);
        x = width;
    }
    return flow;
}

int drawnLineHeight(const CardLine &line, const QFont &font)
{
    return std::max(QFontMetrics(font).height(), lineHeight(line, font));
}

// How many drawn lines the line takes at width.
int lineCount(const CardLine &line, const QFont &font, int width)
{
    if (line.isEmpty()) {
        return 0;
    }
    constexpr int kAsMany = 64;
    return static_cast<int>(
        flowLine(line, lineUnits(line, font), font, std::max(1, width), kAsMany).lines.size());
}

// A piece as it is drawn: where, and its text once cut to the room left.
struct PlacedPiece
{
    const CardPiece *piece;
    QRect rect;
    QString text;
};

struct PlacedLine
{
    QList<PlacedPiece> pieces;
    bool whole = true;
};

// The width of a text as it is drawn in a line of direction. The parts of a line measured one by
// one, and a text with isolates measured by its advance, can miss it by a pixel or two: a box
// narrower than its text would cut the text's end.
int drawnWidth(const QString &text, const QFont &font, Qt::LayoutDirection direction)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(direction);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        line.setNumColumns(static_cast<int>(text.size()));
    }
    layout.endLayout();
    return static_cast<int>(std::ceil(layout.maximumWidth()));
}

// The line in its area, on as many drawn lines as the area's height holds, from the start side;
// the parts of one piece that stand side by side on a drawn line are drawn as one text.
PlacedLine placeLine(const CardLine &line, const QRect &area, const QFont &font,
                     Qt::LayoutDirection direction)
{
    PlacedLine placed;
    if (line.isEmpty() || area.isEmpty()) {
        return placed;
    }
    const int height = line.size() == 1 && !isTextual(line.first()) ? lineHeight(line, font)
                                                                    : drawnLineHeight(line, font);
    const int maxLines = std::max(1, area.height() / std::max(1, height));
    const QList<Unit> units = lineUnits(line, font);
    const Flow flow = flowLine(line, units, font, area.width(), maxLines);
    placed.whole = flow.whole;
    const int block = static_cast<int>(flow.lines.size()) * height;
    int top = area.top() + (area.height() - block) / 2;
    for (const QList<Run> &runs : flow.lines) {
        // The runs of one piece side by side, joined into one text.
        struct Joined
        {
            qsizetype piece;
            QString text;
            int width; // its gap aside
            int gap;
        };
        QList<Joined> joined;
        for (const Run &run : runs) {
            const qsizetype piece = units[run.unit].piece;
            if (!joined.isEmpty() && joined.last().piece == piece && isTextual(line[piece])) {
                joined.last().text += run.text;
                joined.last().width += run.width;
            } else {
                joined.append({piece, run.text, run.width - run.gap, run.gap});
            }
        }
        int x = area.left();
        for (const Joined &part : joined) {
            const CardPiece &card = line[part.piece];
            const int width =
                isTextual(card)
                    ? std::max(part.width, drawnWidth(part.text, pieceFont(card, font), direction))
                    : part.width;
            const int pieceTall = pieceHeight(card, font);
            // A chip or an icon stands apart from the text beside it: its gap is kept blank.
            x += part.gap;
            const QRect rect(x, top + (height - pieceTall) / 2, width, pieceTall);
            placed.pieces.append({&card, QStyle::visualRect(direction, area, rect), part.text});
            x += width;
        }
        top += height;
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
    for (const PlacedPiece &placed : placeLine(line, area, font, direction).pieces) {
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

int cardLineCount(const CardLine &line, const QFont &font, int width)
{
    return lineCount(line, font, width);
}

int cardLineHeight(const CardLine &line, const QFont &font)
{
    return drawnLineHeight(line, font);
}

void paintCardLine(QPainter &painter, const CardLine &line, const QRect &area, const QFont &font,
                   const QColor &colour, Qt::LayoutDirection direction)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    paintLine(painter, line, area, font, colour, direction);
    painter.restore();
}

QString withEllipsis(const QString &kept)
{
    for (qsizetype at = kept.size() - 1; at >= 0; --at) {
        switch (kept.at(at).direction()) {
        case QChar::DirL:
            return kept + QChar(0x2026) + QChar(0x200E);
        case QChar::DirR:
        case QChar::DirAL:
            return kept + QChar(0x2026) + QChar(0x200F);
        default:
            break;
        }
    }
    return kept + QChar(0x2026);
}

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
    const auto shortened = [&text](qsizetype cut) -> QString {
        while (cut > 0 && (text.at(cut - 1).isSpace() || text.at(cut - 1) == QLatin1Char('/') ||
                           text.at(cut - 1) == QChar(0x2022))) {
            --cut;
        }
        return withEllipsis(text.left(cut));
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
    const QString elided = metrics.elidedText(text, Qt::ElideRight, width);
    // Qt puts its ellipsis after the letters it keeps, the direction marks it keeps behind it.
    const qsizetype ellipsis = elided.lastIndexOf(QChar(0x2026));
    const bool cut =
        ellipsis >= 0 && std::all_of(elided.begin() + ellipsis + 1, elided.end(),
                                     [](QChar c) { return c.category() == QChar::Other_Format; });
    if (!cut) {
        return isolated(elided);
    }
    return isolated(withEllipsis(elided.left(ellipsis)) + elided.mid(ellipsis + 1));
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

namespace {

// Where the parts of a card stand across a row from left to right (the start side), before the
// mirroring for right to left, and how many drawn lines each of its lines takes there.
struct CardColumns
{
    int leading = 0; // the leading part's start
    int textStart = 0;
    int textEnd = 0;
    int trailingStart = 0; // wide: the trailing part beside the text; narrow: under it
    int trailingEnd = 0;
    int end = 0; // the actions' end side
    int titleLines = 1;
    int subtitleLines = 0;
    int trailingLines = 0;
};

CardColumns cardColumns(const RecordCard &card, int left, int right, bool narrow, const QFont &font)
{
    CardColumns columns;
    columns.leading = left + (narrow ? 12 : 16);
    int start = columns.leading;
    int end = right - (narrow ? 4 : 12);
    if (!card.leading.isEmpty()) {
        start += lineWidth(card.leading, font) + leadingGap(narrow);
    }
    if (!card.indicator.isEmpty()) {
        end -= kIndicatorSize + 4;
    }
    columns.end = end;
    const qsizetype actionCount = card.actions.size();
    if (narrow && actionCount >= 2) {
        end -= kCardButtonSize + 4;
    } else if (actionCount > 0) {
        end -= static_cast<int>(actionCount) * kCardButtonSize + 4;
    } else if (!narrow && card.blankActions > 0) {
        end -= card.blankActions * kCardButtonSize + 4;
    }
    const QFont trailingFont = lineFont(font, LineRole::Trailing);
    columns.textStart = start;
    columns.textEnd = end;
    columns.trailingStart = start;
    columns.trailingEnd = end;
    if (!narrow && !card.trailing.isEmpty()) {
        // The trailing part takes the room its figures need, up to three fifths of the row; the
        // title and subtitle give way first.
        const int room = std::max(0, end - start);
        const int width = std::min(lineWidth(card.trailing, trailingFont), room * 3 / 5);
        columns.trailingStart = end - width;
        columns.textEnd = std::max(start, end - width - 16);
    }
    const int textWidth = std::max(0, columns.textEnd - columns.textStart);
    columns.titleLines =
        std::max(1, lineCount(card.title, lineFont(font, LineRole::Title), textWidth));
    columns.subtitleLines = lineCount(card.subtitle, lineFont(font, LineRole::Subtitle), textWidth);
    columns.trailingLines = lineCount(card.trailing, trailingFont,
                                      std::max(0, columns.trailingEnd - columns.trailingStart));
    return columns;
}

struct CardHeights
{
    int title = 0;
    int subtitle = 0;
    int trailing = 0;
};

CardHeights cardHeights(const RecordCard &card, const CardColumns &columns, const QFont &font)
{
    const QFont title = lineFont(font, LineRole::Title);
    const QFont subtitle = lineFont(font, LineRole::Subtitle);
    const QFont trailing = lineFont(font, LineRole::Trailing);
    return {columns.titleLines * drawnLineHeight(card.title, title),
            columns.subtitleLines * drawnLineHeight(card.subtitle, subtitle),
            columns.trailingLines * drawnLineHeight(card.trailing, trailing)};
}

} // namespace

int recordCardHeight(const RecordCard &card, int width, bool narrow, const QFont &font, bool dense)
{
    const CardColumns columns = cardColumns(card, 0, width, narrow, font);
    const CardHeights heights = cardHeights(card, columns, font);
    // The subtitle's line is kept on a row without one, so that rows stand alike.
    const int subtitle =
        std::max(heights.subtitle, QFontMetrics(lineFont(font, LineRole::Subtitle)).height());
    int text = heights.title + subtitle;
    if (narrow && heights.trailing > 0) {
        text += kTrailingGapNarrow + heights.trailing;
    } else {
        text = std::max(text, heights.trailing);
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
    const int centre = row.top() + row.height() / 2;
    const auto mirrored = [&](const QRect &rect) {
        return rect.isEmpty() ? QRect() : QStyle::visualRect(direction, row, rect);
    };
    const CardColumns columns = cardColumns(card, row.left(), row.right() + 1, narrow, font);
    const CardHeights heights = cardHeights(card, columns, font);

    if (!card.leading.isEmpty()) {
        const int width = lineWidth(card.leading, font);
        const int height = lineHeight(card.leading, font);
        geometry.leading = mirrored(QRect(columns.leading, centre - height / 2, width, height));
    }
    int end = columns.end;
    if (!card.indicator.isEmpty()) {
        geometry.indicator =
            mirrored(QRect(end + 4, centre - kIndicatorSize / 2, kIndicatorSize, kIndicatorSize));
    }
    const qsizetype actionCount = card.actions.size();
    const auto placeButton = [&](int right) {
        return mirrored(QRect(right - kCardButtonSize, centre - kCardButtonSize / 2,
                              kCardButtonSize, kCardButtonSize));
    };
    if (narrow && actionCount >= 2) {
        geometry.menuButton = placeButton(end);
    } else {
        for (qsizetype i = 0; i < actionCount; ++i) {
            const int right = end - static_cast<int>(actionCount - 1 - i) * kCardButtonSize;
            geometry.actionButtons.append(placeButton(right));
        }
    }

    const int width = std::max(0, columns.textEnd - columns.textStart);
    if (narrow) {
        int block = heights.title + heights.subtitle;
        if (heights.trailing > 0) {
            block += kTrailingGapNarrow + heights.trailing;
        }
        int y = centre - block / 2;
        geometry.title = mirrored(QRect(columns.textStart, y, width, heights.title));
        y += heights.title;
        if (heights.subtitle > 0) {
            geometry.subtitle = mirrored(QRect(columns.textStart, y, width, heights.subtitle));
            y += heights.subtitle;
        }
        if (heights.trailing > 0) {
            geometry.trailing =
                mirrored(QRect(columns.trailingStart, y + kTrailingGapNarrow,
                               columns.trailingEnd - columns.trailingStart, heights.trailing));
        }
        return geometry;
    }

    if (heights.trailing > 0) {
        geometry.trailing =
            mirrored(QRect(columns.trailingStart, centre - heights.trailing / 2,
                           columns.trailingEnd - columns.trailingStart, heights.trailing));
    }
    const int top = centre - (heights.title + heights.subtitle) / 2;
    geometry.title = mirrored(QRect(columns.textStart, top, width, heights.title));
    if (heights.subtitle > 0) {
        geometry.subtitle =
            mirrored(QRect(columns.textStart, top + heights.title, width, heights.subtitle));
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
        const PlacedLine placed = placeLine(line.line, line.area, line.font, direction);
        for (const PlacedPiece &piece : placed.pieces) {
            if (piece.rect.contains(point) && !piece.piece->toolTip.isEmpty()) {
                return piece.piece->toolTip;
            }
        }
        if (!placed.whole) {
            return cardLineText(line.line);
        }
    }
    return {};
}

} // namespace core
