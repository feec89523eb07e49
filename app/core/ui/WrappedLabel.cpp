/*
 * Draws and measures a wrapping plain-text label whose lines are aligned by where their letters
 * stand, not by the blanks that end them. heightForWidth() and paintEvent() both ask
 * laysOutItself() whether to do the work here or leave it to QLabel. When they do it here, both
 * take the text from shownText(), the space from textRoom() and the lines from layOut(), so the
 * height promised to a parent layout agrees with what is painted. A change to one of these helpers
 * therefore affects measuring and painting together.
 */
#include "core/ui/WrappedLabel.h"

#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <limits>

namespace core {

// Puts a word joiner (U+2060) after a hyphen or slash that stands between two letters or digits,
// so that no line breaks there: "12/05" stays whole. The dash of "a - b" or a leading "-5" gets
// none.
QString withWholeWords(const QString &text)
{
    QString whole;
    whole.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        whole += c;
        const bool joins = c == QLatin1Char('-') || c == QChar(0x2010) || c == QLatin1Char('/');
        if (joins && i > 0 && i + 1 < text.size() && text.at(i - 1).isLetterOrNumber() &&
            text.at(i + 1).isLetterOrNumber()) {
            whole += QChar(0x2060);
        }
    }
    return whole;
}

namespace {

// The text as it is laid out: its words whole, its line breaks the layout's own.
QString shownText(const QString &text)
{
    QString shown = withWholeWords(text);
    // The pair goes first: replaced one by one, its two characters would make two line breaks,
    // with an empty line between.
    shown.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    for (const QChar lineBreak : {QLatin1Char('\n'), QLatin1Char('\r')}) {
        shown.replace(lineBreak, QChar::LineSeparator);
    }
    return shown;
}

// Where the letters of a laid-out line stand, from the left of the line: the blanks at its end
// left out, wherever the line's direction puts them.
std::pair<qreal, qreal> letterExtent(const QTextLine &line, const QString &text)
{
    const int start = line.textStart();
    int end = start + line.textLength();
    while (end > start && text.at(end - 1).isSpace()) {
        --end;
    }
    qreal left = std::numeric_limits<qreal>::max();
    qreal right = std::numeric_limits<qreal>::lowest();
    for (int at = start; at < end; ++at) {
        for (const QTextLine::Edge edge : {QTextLine::Leading, QTextLine::Trailing}) {
            // cursorToX() may move the cursor it is given, so it gets a copy and the loop keeps
            // its place. Both edges are taken because the leading edge of a right-to-left letter
            // is on its right.
            int cursor = at;
            const qreal x = line.cursorToX(&cursor, edge);
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    // A line of blanks alone never entered the loop, so the bounds still hold their extreme
    // starting values.
    if (left > right) {
        return {0, 0};
    }
    return {left, right};
}

} // namespace

WrappedLabel::WrappedLabel(QWidget *parent) : QLabel(parent)
{
    setWordWrap(true);
}

WrappedLabel::Shape WrappedLabel::currentShape() const
{
    return {text(),   font(),      contentsMargins(), frameWidth(), margin(),
            indent(), alignment(), textFormat(),      wordWrap(),   layoutDirection()};
}

// Rich, selectable, editable, empty or unwrapped text stays with QLabel.
bool WrappedLabel::laysOutItself() const
{
    if (!wordWrap() || text().isEmpty()) {
        return false;
    }
    const bool plain = textFormat() == Qt::PlainText ||
                       (textFormat() == Qt::AutoText && !Qt::mightBeRichText(text()));
    return plain && !(textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextEditable));
}

QRect WrappedLabel::textRoom(const QRect &contents) const
{
    QRect room = contents.adjusted(margin(), margin(), -margin(), -margin());
    // As the plain label indents: on the side the text is aligned to, half an x inside a frame
    // when no indent is set.
    const int indent = this->indent() < 0 && frameWidth() > 0
                           ? fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2
                           : this->indent();
    if (indent > 0) {
        // Resolves leading and trailing for the layout direction, so a default left alignment is
        // indented on the right in Arabic.
        const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
        if (align & Qt::AlignLeft) {
            room.setLeft(room.left() + indent);
        }
        if (align & Qt::AlignRight) {
            room.setRight(room.right() - indent);
        }
        if (align & Qt::AlignTop) {
            room.setTop(room.top() + indent);
        }
        if (align & Qt::AlignBottom) {
            room.setBottom(room.bottom() - indent);
        }
    }
    return room;
}

int WrappedLabel::layOut(QTextLayout &layout, int width) const
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(layoutDirection());
    // Each line is placed by hand, by where its letters stand.
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    layout.setTextOption(option);
    layout.setFont(font());
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A width of zero or less, as when margins exceed the label, still lays out at one pixel.
        line.setLineWidth(std::max(1, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return static_cast<int>(std::ceil(y));
}

int WrappedLabel::heightForWidth(int width) const
{
    // The answers hold for one shape: a new text, font or margin empties them. Within a shape, the
    // oldest answer is overwritten once the array is full.
    Shape shape = currentShape();
    if (!(shape == m_shape)) {
        m_shape = std::move(shape);
        m_answers.fill({});
        m_next = 0;
    }
    for (const Answer &answer : m_answers) {
        if (answer.width == width) {
            return answer.height;
        }
    }
    int height = 0;
    if (laysOutItself()) {
        // The height is arbitrary but large, so that what textRoom() takes from it can be added
        // back: with a margin of 2 and nothing else, the room is 4 shorter and the text's height
        // grows by 4.
        const QRect whole(0, 0, width, 1 << 20);
        const QRect room = textRoom(whole.marginsRemoved(contentsMargins()));
        QTextLayout layout(shownText(text()));
        height = layOut(layout, room.width()) + whole.height() - room.height();
    } else {
        height = QLabel::heightForWidth(width);
    }
    m_answers[m_next] = {width, height};
    m_next = (m_next + 1) % m_answers.size();
    return height;
}

void WrappedLabel::paintEvent(QPaintEvent *event)
{
    if (!laysOutItself()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    const QRect room = textRoom(contentsRect());
    // Where the lines break, then the text broken there by hand, the blanks that end its lines
    // left out: what is drawn of a line is its letters.
    const QString whole = shownText(text());
    QTextLayout breaking(whole);
    layOut(breaking, room.width());
    QString shown;
    for (int i = 0; i < breaking.lineCount(); ++i) {
        const QTextLine line = breaking.lineAt(i);
        int end = line.textStart() + line.textLength();
        while (end > line.textStart() && whole.at(end - 1).isSpace()) {
            --end;
        }
        // One separator per break, as the trimming above also removes a separator that ended the
        // line; an empty line thus survives.
        if (i > 0) {
            shown += QChar::LineSeparator;
        }
        shown += whole.mid(line.textStart(), end - line.textStart());
    }
    QTextLayout layout(shown);
    const int height = layOut(layout, room.width());
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    int top = room.top();
    if (align & Qt::AlignBottom) {
        // QRect::bottom() and right() are the last pixel inside, hence the + 1 here and below.
        top = room.bottom() + 1 - height;
    } else if (align & Qt::AlignVCenter) {
        top = room.top() + (room.height() - height) / 2;
    }
    painter.setPen(palette().color(foregroundRole()));
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const auto [left, right] = letterExtent(line, shown);
        // With a room from 10, 100 wide, and letters from 5 to 45, x is 5 on the left, 65 on the
        // right and 35 in the centre, where the letters cover 40 to 80.
        qreal x = room.left() - left;
        if (align & Qt::AlignRight) {
            x = room.right() + 1 - right;
        } else if (align & Qt::AlignHCenter) {
            x = room.left() + (room.width() - (right - left)) / 2 - left;
        }
        // The line adds its own y from layOut(), so top is the same for each.
        line.draw(&painter, QPointF(x, top));
    }
}

} // namespace core
