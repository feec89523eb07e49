#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <vector>

namespace core {

// How every list screen searches its loaded rows: the typed text, cleaned as a one-line field is
// (cleanLineText: trimmed, without the characters that show nothing) and in lower case, must appear
// in the row's fields joined by single blanks, in lower case. A query of blanks only keeps every
// row.
bool matchesQuery(const QStringList &fields, const QString &query);

// The same rule split for long lists, so that each part runs once: a row's key when the row is
// loaded, the query at each keystroke, then one substring test per row.
//
//     const core::SearchQuery query(typed);
//     for (const Product &p : products)
//         if (query.matches(p.searchKey)) ...
QString searchKey(const QStringList &fields);

// Appends text to block in lower case, as text.toLower() would be: a long list lowers its texts
// into one block this way, without a text of its own per row where the letters are plain (codes,
// numbers, French words, Arabic).
void appendLowerCase(QString &block, QStringView text);

class SearchQuery final
{
public:
    explicit SearchQuery(const QString &typed);

    // True when nothing but blanks was typed: every row passes.
    bool isEmpty() const { return m_text.isEmpty(); }
    // key is a row's searchKey().
    bool matches(QStringView key) const;
    QString text() const { return m_text; }

private:
    QString m_text;
};

// The search keys of a whole loaded list, made with the load (off the window's thread), with the
// rows where each letter and each pair of letters appears: a keystroke reads the rows of the rarest
// letter or pair of the text and checks only those keys, instead of searching every key; typing
// on checks only the rows the previous text kept when they are fewer. The same rule as
// matchesQuery. Used on one thread at a time.
//
//     core::SearchIndex index;                       // with the load
//     for (const Product &p : products)
//         index.append({p.code, p.nom, p.categorie});
//     ...
//     for (int row : index.matching(core::SearchQuery(typed)))   // at each keystroke
class SearchIndex final
{
public:
    void append(const QStringList &fields);
    void append(std::initializer_list<QStringView> fields);
    int size() const { return static_cast<int>(m_starts.size() - m_removed.size()); }
    // The rows whose key holds the query, in ascending order; every row for an empty query.
    const std::vector<int> &matching(const SearchQuery &query);
    // The row left the list: the rows after it move up by one.
    void removeAt(int row);

private:
    // The rows whose keys hold one letter or one pair of letters (a bucket), ascending, each as
    // its difference from the one before packed in 7-bit bytes.
    struct Bucket
    {
        std::vector<unsigned char> rows;
        int last = -1;
        int count = 0;
    };

    template <typename Fields> void appendKey(const Fields &fields);
    void addGrams(int row, qsizetype start);
    QStringView keyAt(int row) const;
    // The rows (as appended, the removed ones too) whose key holds text.
    std::vector<int> keysHolding(const QString &text) const;
    // Rows as appended to rows as now, the removed ones left out.
    std::vector<int> withoutRemoved(const std::vector<int> &appended) const;

    QString m_keys;                  // each key followed by kEnd
    std::vector<qsizetype> m_starts; // where each row's key starts, as appended
    std::vector<Bucket> m_buckets;   // a letter's, then a pair's; made at the first append
    std::vector<int> m_removed;      // rows as appended that left the list, ascending
    // The last search, narrowed when the next text holds it.
    bool m_haveLast = false;
    QString m_lastText;
    std::vector<int> m_lastAppended; // its rows, as appended
    std::vector<int> m_lastRows;     // its rows, as now
};

} // namespace core
