#pragma once

#include <QString>
#include <QStringList>

namespace core {

// How every list screen searches its loaded rows: the typed text, trimmed and in lower case, must
// appear in the row's fields joined by single blanks, in lower case. A query of blanks only keeps
// every row.
bool matchesQuery(const QStringList &fields, const QString &query);

// The same rule split for long lists, so that each part runs once: a row's key when the row is
// loaded, the query at each keystroke, then one substring test per row.
//
//     const core::SearchQuery query(typed);
//     for (const Product &p : products)
//         if (query.matches(p.searchKey)) ...
QString searchKey(const QStringList &fields);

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

} // namespace core
