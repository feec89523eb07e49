#include "core/text/ListFilter.h"

#include <algorithm>
#include <numeric>

namespace core {

namespace {

// Ends each key in the block: typed text never holds it, so no match runs from one key into the
// next.
constexpr QChar kEnd = QChar(u'\0');

// Where text (not empty) first appears in keys from from on, or -1. The first letter is found by
// the vectorised search for one character and the rest compared there: through a block of many
// keys this runs several times faster than the general substring search.
qsizetype findIn(QStringView keys, QStringView text, qsizetype from)
{
    const QChar first = text.front();
    const QStringView rest = text.sliced(1);
    for (;;) {
        from = keys.indexOf(first, from);
        if (from < 0 || keys.sliced(from + 1).startsWith(rest)) {
            return from;
        }
        ++from;
    }
}

// Lowers the letters of a key in place where each is its own lower case or a plain Latin capital
// (the codes, numbers and French words of most rows, and Arabic, which has no case); false at the
// first other letter, which only QString::toLower knows how to lower. A key of a long list is
// made this way without the two copies that joining and lowering would take.
bool lowerPlainLetters(QChar *letters, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i) {
        const char16_t c = letters[i].unicode();
        if (c >= u'A' && c <= u'Z') {
            letters[i] = QChar(c + (u'a' - u'A'));
        } else if (c >= 0x80 && !(c >= 0x0600 && c <= 0x06FF)) {
            return false;
        }
    }
    return true;
}

} // namespace

QString searchKey(const QStringList &fields)
{
    return fields.join(QLatin1Char(' ')).toLower();
}

SearchQuery::SearchQuery(const QString &typed) : m_text(typed.trimmed().toLower()) {}

bool SearchQuery::matches(QStringView key) const
{
    // The plain search beats a Boyer-Moore matcher on keys this short.
    return m_text.isEmpty() || key.contains(m_text);
}

bool matchesQuery(const QStringList &fields, const QString &query)
{
    return SearchQuery(query).matches(searchKey(fields));
}

void SearchIndex::append(const QStringList &fields)
{
    appendKey(fields);
}

void SearchIndex::append(std::initializer_list<QStringView> fields)
{
    appendKey(fields);
}

template <typename Fields> void SearchIndex::appendKey(const Fields &fields)
{
    // searchKey(fields) written straight into the block: a list of hundreds of thousands of rows
    // then makes its keys without a text of its own per row.
    const qsizetype start = m_keys.size();
    m_starts.push_back(start);
    bool first = true;
    for (const auto &field : fields) {
        if (!first) {
            m_keys.append(QLatin1Char(' '));
        }
        first = false;
        m_keys.append(field);
    }
    if (!lowerPlainLetters(m_keys.data() + start, m_keys.size() - start)) {
        const QString key = m_keys.sliced(start).toLower();
        m_keys.truncate(start);
        m_keys.append(key);
    }
    m_keys.append(kEnd);
    m_haveLast = false;
}

QStringView SearchIndex::keyAt(int row) const
{
    const auto at = static_cast<std::size_t>(row);
    const qsizetype start = m_starts[at];
    const qsizetype end =
        at + 1 < m_starts.size() ? m_starts[at + 1] - 1 : m_keys.size() - 1; // before kEnd
    return QStringView(m_keys).sliced(start, end - start);
}

void SearchIndex::searchAll(const QString &text)
{
    m_lastRows.clear();
    if (text.contains(kEnd)) {
        return;
    }
    const QStringView keys(m_keys);
    auto row = m_starts.begin();
    qsizetype from = 0;
    for (;;) {
        const qsizetype found = findIn(keys, text, from);
        if (found < 0) {
            break;
        }
        // The key the match lies in: the last one starting at or before it, most often the one
        // searched from.
        if (row + 1 != m_starts.end() && *(row + 1) <= found) {
            row = std::upper_bound(row + 1, m_starts.end(), found) - 1;
        }
        const auto index = row - m_starts.begin();
        m_lastRows.push_back(static_cast<int>(index));
        ++row;
        if (row == m_starts.end()) {
            break;
        }
        from = *row; // the rest of this key cannot add the row again
    }
}

const std::vector<int> &SearchIndex::matching(const SearchQuery &query)
{
    const QString text = query.text();
    if (m_haveLast && text == m_lastText) {
        return m_lastRows;
    }
    if (text.isEmpty()) {
        m_lastRows.resize(m_starts.size());
        std::iota(m_lastRows.begin(), m_lastRows.end(), 0);
    } else if (m_haveLast && !m_lastText.isEmpty() && text.contains(m_lastText)) {
        // Typing on: only the rows that held the shorter text can hold this one.
        std::erase_if(m_lastRows, [&](int row) { return !keyAt(row).contains(text); });
    } else {
        searchAll(text);
    }
    m_haveLast = true;
    m_lastText = text;
    return m_lastRows;
}

void SearchIndex::removeAt(int row)
{
    if (row < 0 || row >= size()) {
        return;
    }
    const auto at = static_cast<std::size_t>(row);
    const qsizetype start = m_starts[at];
    const qsizetype length = (at + 1 < m_starts.size() ? m_starts[at + 1] : m_keys.size()) - start;
    m_keys.remove(start, length);
    m_starts.erase(m_starts.begin() + static_cast<std::ptrdiff_t>(at));
    for (std::size_t i = at; i < m_starts.size(); ++i) {
        m_starts[i] -= length;
    }
    m_haveLast = false;
}

} // namespace core
