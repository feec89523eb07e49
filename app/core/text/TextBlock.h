#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <vector>

namespace core {

// The short texts of a long list (numbers, dates, notes of hundreds of thousands of rows) kept end
// to end in a few large blocks, each row holding only where its texts lie: reading such a list
// then makes no text per row and per field, and keeping, handing over or freeing the rows moves no
// text. A row's text is made only when the row is drawn. The blocks have a fixed room and a text
// never straddles two, so that a growing list never copies the texts it already holds.
class TextBlock final
{
public:
    // Where one text lies.
    struct Span
    {
        int block = 0;
        int start = 0;
        qsizetype length = 0;
    };

    Span append(QStringView text) { return appended(text.size(), text); }
    // Plain ASCII (numbers, dates, codes) is appended without decoding.
    Span append(QLatin1StringView text) { return appended(text.size(), text); }

    QStringView view(Span span) const
    {
        if (span.length == 0) {
            return {};
        }
        return QStringView(m_blocks[static_cast<std::size_t>(span.block)])
            .sliced(span.start, span.length);
    }
    QString text(Span span) const { return view(span).toString(); }

private:
    // Small enough to be taken from the heap like any row, large enough to be few.
    static constexpr qsizetype kRoom = 16 * 1024;

    template <typename Text> Span appended(qsizetype length, Text text)
    {
        if (length == 0) {
            return {};
        }
        if (m_blocks.empty() || m_blocks.back().size() + length > m_blocks.back().capacity()) {
            // A text longer than a block has a block of its own.
            m_blocks.emplace_back().reserve(std::max(kRoom, length));
        }
        QString &block = m_blocks.back();
        const auto start = static_cast<int>(block.size());
        block.append(text);
        return {static_cast<int>(m_blocks.size() - 1), start, length};
    }

    std::vector<QString> m_blocks;
};

} // namespace core
