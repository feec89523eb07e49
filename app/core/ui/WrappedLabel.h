#pragma once

#include <QFont>
#include <QLabel>
#include <QMargins>
#include <QString>

#include <array>

namespace core {

// A label whose text wraps, which keeps the heights it answered for the last few widths while
// nothing that shapes its text changes. Nested layouts ask a wrapped label its height for the
// same width several times in one pass, and a plain label lays its whole text out again for each
// answer: a voucher's rows took most of a frame that way.
class WrappedLabel final : public QLabel
{
public:
    explicit WrappedLabel(QWidget *parent = nullptr);

    int heightForWidth(int width) const override;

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

    mutable Shape m_shape;
    mutable std::array<Answer, 4> m_answers{};
    mutable std::size_t m_next = 0;
};

} // namespace core
