#include "core/ui/WrappedLabel.h"

namespace core {

WrappedLabel::WrappedLabel(QWidget *parent) : QLabel(parent)
{
    setWordWrap(true);
}

WrappedLabel::Shape WrappedLabel::currentShape() const
{
    return {text(),   font(),      contentsMargins(), frameWidth(), margin(),
            indent(), alignment(), textFormat(),      wordWrap(),   layoutDirection()};
}

int WrappedLabel::heightForWidth(int width) const
{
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
    const int height = QLabel::heightForWidth(width);
    m_answers[m_next] = {width, height};
    m_next = (m_next + 1) % m_answers.size();
    return height;
}

} // namespace core
