#include "core/text/ListFilter.h"

namespace core {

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

} // namespace core
