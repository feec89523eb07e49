/*
 * Matches typed text against a row's fields, joined by spaces and lowercased. SearchQuery
 * lowercases its side too, so the case-sensitive matcher ignores case; blank input matches every
 * row.
 */
#include "core/ListFilter.h"

namespace core {

QString searchKey(const QStringList &fields)
{
    return fields.join(QLatin1Char(' ')).toLower();
}

SearchQuery::SearchQuery(const QString &typed)
    : m_text(typed.trimmed().toLower()), m_matcher(m_text, Qt::CaseSensitive)
{
}

bool SearchQuery::matches(QStringView key) const
{
    return m_text.isEmpty() || m_matcher.indexIn(key) >= 0;
}

bool matchesQuery(const QStringList &fields, const QString &query)
{
    return SearchQuery(query).matches(searchKey(fields));
}

} // namespace core
