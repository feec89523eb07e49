#pragma once

#include <QFont>
#include <QLabel>
#include <QMargins>
#include <QString>

#include <array>

class QTextLayout;

namespace core {

// The text with no line break inside a word that holds a hyphen or a digit ("CRF-T42",
// "1,5L"): a word joiner after each of its hyphens, where a line would otherwise be allowed to
// break. The joiner is drawn as nothing.
QString withWholeWords(const QString &text);

// A label whose text wraps. Plain text is laid out line by line here, each line placed by the
// extent of its letters: Qt places a line of right-to-left text by a width that counts the blanks
// at the line's end, which pushes a wrapped Latin name's first letters out of an Arabic label. A
// word is broken only when it is wider than the whole line, and never at the hyphen of a model
// code (withWholeWords). Rich text is laid out by the plain label.
// It keeps the heights it answered for the last few widths while nothing that shapes its text
// changes: nested layouts ask a wrapped label its height for the same width several times in one
// pass, and laying the whole text out again for each answer took most of a frame.
class WrappedLabel final : public QLabel
{
public:
    explicit WrappedLabel(QWidget *parent = nullptr);

    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // What the height depends on besides the width.
    struct Shape
    {
        QString text;
        QFont font;
        QMargins margins;
        int frame = 0;
        int margin = 0;
        int indent = 0;
        Qt::Alignment alignment;
        Qt::TextFormat format = Qt::AutoText;
        bool wraps = false;
        Qt::LayoutDirection direction = Qt::LeftToRight;

        bool operator==(const Shape &other) const = default;
    };
    struct Answer
    {
        int width = -1;
        int height = 0;
    };

    Shape currentShape() const;
    // Whether the text is laid out here: plain text that wraps.
    bool laysOutItself() const;
    // The room of the text inside the label's rectangle.
    QRect textRoom(const QRect &contents) const;
    // The text's lines laid out in width; answers their total height.
    int layOut(QTextLayout &layout, int width) const;

    mutable Shape m_shape;
    mutable std::array<Answer, 4> m_answers{};
    mutable std::size_t m_next = 0;
};

} // namespace core
