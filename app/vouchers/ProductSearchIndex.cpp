#include "vouchers/ProductSearchIndex.h"

namespace vouchers {

void ProductSearchIndex::reserve(std::size_t count)
{
    m_keys.reserve(count);
    m_codeLengths.reserve(count);
    m_code.reserve(static_cast<qsizetype>(count));
}

void ProductSearchIndex::append(const QString &code, const QString &name)
{
    const QString lowerCode = code.toLower();
    m_code[lowerCode].push_back(static_cast<int>(m_keys.size()));
    m_keys.push_back(lowerCode + QLatin1Char(' ') + name.toLower());
    m_codeLengths.push_back(lowerCode.size());
}

std::vector<int> ProductSearchIndex::search(const QString &text, int limit) const
{
    std::vector<int> options;
    const QString query = text.trimmed().toLower();
    if (query.isEmpty() || limit <= 0) {
        return options;
    }
    const auto exact = m_code.constFind(query);
    if (exact != m_code.constEnd()) {
        for (int position : *exact) {
            if (static_cast<int>(options.size()) == limit) {
                return options;
            }
            options.push_back(position);
        }
    }
    for (std::size_t i = 0; i < m_keys.size(); ++i) {
        if (static_cast<int>(options.size()) == limit) {
            break;
        }
        const QString &key = m_keys[i];
        if (!key.contains(query)) {
            continue;
        }
        // A key starts with its code: the products whose code is the query came first.
        const bool exactCode = m_codeLengths[i] == query.size() && key.startsWith(query);
        if (!exactCode) {
            options.push_back(static_cast<int>(i));
        }
    }
    return options;
}

} // namespace vouchers
