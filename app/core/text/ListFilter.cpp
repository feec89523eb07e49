#include "core/text/ListFilter.h"

#include "core/text/TextInput.h"

#include <algorithm>
#include <numeric>

namespace core {

namespace {

// Ends each key in the block: typed text never holds it, so no match runs from one key into the
// next.
constexpr QChar kEnd = QChar(u'\0');

// Lowers the letters of a key in place where each is its own lower case or a Latin-1 capital
// (the codes, numbers and French words of most rows, accents included, and Arabic, which has no
// case); false at the first other letter, which only QString::toLower knows how to lower. A key
// of a long list is made this way without the two copies that joining and lowering would take.
bool lowerPlainLetters(QChar *letters, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i) {
        const char16_t c = letters[i].unicode();
        // The capitals of Latin-1 are their small letters less 0x20, but for × (0xD7); every
        // other letter below 0x100 is its own lower case.
        if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) {
            letters[i] = QChar(c + 0x20);
        } else if (c >= 0x100 && !(c >= 0x0600 && c <= 0x06FF)) {
            return false;
        }
    }
    return true;
}

// A letter as its bucket: the letters of the codes, numbers and French words of most rows, and the
// Arabic letters, each have a bucket of their own; any other letter shares one of 32 with others
// (the rows of such a bucket are checked, so sharing only costs time).
constexpr int kLetterBuckets = 256;
constexpr int kBuckets = kLetterBuckets + kLetterBuckets * kLetterBuckets;

int letterBucket(char16_t c)
{
    if (c < 0x80) {
        return c;
    }
    if (c >= 0x0600 && c < 0x0680) {
        return 0x80 + (c - 0x0600);
    }
    return static_cast<int>((static_cast<quint32>(c) * 2654435761u) >> 27);
}

// True when no other letter shares c's bucket.
bool ownBucket(char16_t c)
{
    return (c >= 0x20 && c < 0x80) || (c >= 0x0600 && c < 0x0680);
}

int pairBucket(int first, int second)
{
    return kLetterBuckets + first * kLetterBuckets + second;
}

} // namespace

void appendLowerCase(QString &block, QStringView text)
{
    const qsizetype start = block.size();
    block.append(text);
    if (!lowerPlainLetters(block.data() + start, text.size())) {
        block.truncate(start);
        block.append(text.toString().toLower());
    }
}

QString searchKey(const QStringList &fields)
{
    return fields.join(QLatin1Char(' ')).toLower();
}

// Cleaned as every field's text is stored: a code pasted from a message or sent by a scanner with a
// direction mark or a zero-width space around it finds its product.
SearchQuery::SearchQuery(const QString &typed) : m_text(cleanLineText(typed).toLower()) {}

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
    const int row = static_cast<int>(m_starts.size());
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
    addGrams(row, start);
    m_keys.append(kEnd);
    m_haveLast = false;
}

void SearchIndex::addGrams(int row, qsizetype start)
{
    if (m_buckets.empty()) {
        m_buckets.resize(kBuckets);
    }
    const auto add = [row](Bucket &bucket) {
        if (bucket.last == row) {
            return;
        }
        auto difference = static_cast<quint32>(row - bucket.last);
        while (difference >= 0x80) {
            bucket.rows.push_back(static_cast<unsigned char>(0x80 | (difference & 0x7F)));
            difference >>= 7;
        }
        bucket.rows.push_back(static_cast<unsigned char>(difference));
        bucket.last = row;
        ++bucket.count;
    };
    const QChar *letters = m_keys.constData();
    int previous = -1;
    for (qsizetype i = start; i < m_keys.size(); ++i) {
        const int letter = letterBucket(letters[i].unicode());
        add(m_buckets[static_cast<std::size_t>(letter)]);
        if (previous >= 0) {
            add(m_buckets[static_cast<std::size_t>(pairBucket(previous, letter))]);
        }
        previous = letter;
    }
}

QStringView SearchIndex::keyAt(int row) const
{
    const auto at = static_cast<std::size_t>(row);
    const qsizetype start = m_starts[at];
    const qsizetype end =
        at + 1 < m_starts.size() ? m_starts[at + 1] - 1 : m_keys.size() - 1; // before kEnd
    return QStringView(m_keys).sliced(start, end - start);
}

std::vector<int> SearchIndex::keysHolding(const QString &text) const
{
    std::vector<int> rows;
    if (m_buckets.empty() || text.contains(kEnd)) {
        return rows;
    }
    // The rarest letter or pair of the text: every key that holds the text is among its rows.
    const Bucket *rarest = nullptr;
    bool answers = false; // its rows are exactly the keys holding the text
    int previous = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int letter = letterBucket(text[i].unicode());
        const Bucket *bucket = &m_buckets[static_cast<std::size_t>(letter)];
        if (!rarest || bucket->count < rarest->count) {
            rarest = bucket;
            answers = text.size() == 1 && ownBucket(text[0].unicode());
        }
        if (previous >= 0) {
            bucket = &m_buckets[static_cast<std::size_t>(pairBucket(previous, letter))];
            if (bucket->count < rarest->count) {
                rarest = bucket;
                answers = text.size() == 2 && ownBucket(text[0].unicode()) &&
                          ownBucket(text[1].unicode());
            }
        }
        previous = letter;
    }
    // Typing on: the rows the shorter text kept, when fewer, are checked instead.
    const bool narrowing = m_haveLast && !m_lastText.isEmpty() && text.contains(m_lastText) &&
                           m_lastAppended.size() <= static_cast<std::size_t>(rarest->count);
    if (narrowing) {
        for (const int row : m_lastAppended) {
            if (keyAt(row).contains(text)) {
                rows.push_back(row);
            }
        }
        return rows;
    }
    rows.reserve(static_cast<std::size_t>(rarest->count));
    int row = -1;
    quint32 difference = 0;
    int shift = 0;
    for (const unsigned char byte : rarest->rows) {
        difference |= static_cast<quint32>(byte & 0x7F) << shift;
        if (byte & 0x80) {
            shift += 7;
            continue;
        }
        row += static_cast<int>(difference);
        difference = 0;
        shift = 0;
        if (answers || keyAt(row).contains(text)) {
            rows.push_back(row);
        }
    }
    return rows;
}

std::vector<int> SearchIndex::withoutRemoved(const std::vector<int> &appended) const
{
    if (m_removed.empty()) {
        return appended;
    }
    std::vector<int> rows;
    rows.reserve(appended.size());
    auto removed = m_removed.begin();
    for (const int row : appended) {
        while (removed != m_removed.end() && *removed < row) {
            ++removed;
        }
        if (removed != m_removed.end() && *removed == row) {
            continue;
        }
        rows.push_back(row - static_cast<int>(removed - m_removed.begin()));
    }
    return rows;
}

const std::vector<int> &SearchIndex::matching(const SearchQuery &query)
{
    const QString text = query.text();
    if (m_haveLast && text == m_lastText) {
        return m_lastRows;
    }
    if (text.isEmpty()) {
        m_lastAppended.clear();
        m_lastRows.resize(static_cast<std::size_t>(size()));
        std::iota(m_lastRows.begin(), m_lastRows.end(), 0);
    } else {
        m_lastAppended = keysHolding(text);
        m_lastRows = withoutRemoved(m_lastAppended);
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
    // The row as appended: after every row removed before it.
    int appended = row;
    auto removed = m_removed.begin();
    while (removed != m_removed.end() && *removed <= appended) {
        ++appended;
        ++removed;
    }
    m_removed.insert(removed, appended);
    m_haveLast = false;
}

} // namespace core
