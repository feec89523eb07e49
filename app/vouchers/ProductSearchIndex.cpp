/*
 * Answers a typed text from two structures filled side by side, a hash of lower-cased codes and an
 * index of keys, in which a position means the same product. A search takes the exact codes from
 * the hash first, then fills the room left from the key index, leaving out what the hash already
 * gave.
 */
#include "vouchers/ProductSearchIndex.h"

#include <algorithm>

namespace vouchers {

void ProductSearchIndex::reserve(std::size_t count)
{
    m_code.reserve(static_cast<qsizetype>(count));
}

void ProductSearchIndex::append(const QString &code, const QString &name)
{
    // The position is the number of keys held so far, so it is taken before the key is added: 0
    // for the first product. Each code's positions therefore rise, as the binary search in search
    // needs.
    m_code[code.toLower()].push_back(m_keys.size());
    m_keys.append({QStringView(code), QStringView(name)});
}

std::vector<int> ProductSearchIndex::search(const QString &text, int limit) const
{
    std::vector<int> options;
    const core::SearchQuery query(text);
    if (query.isEmpty() || limit <= 0) {
        return options;
    }
    static const std::vector<int> none;
    const auto found = m_code.constFind(query.text());
    const std::vector<int> &exact = found == m_code.constEnd() ? none : *found;
    for (const int position : exact) {
        if (static_cast<int>(options.size()) == limit) {
            return options;
        }
        options.push_back(position);
    }
    for (const int position : m_keys.matching(query)) {
        if (static_cast<int>(options.size()) == limit) {
            break;
        }
        // The products whose code is the text came first.
        if (!std::binary_search(exact.begin(), exact.end(), position)) {
            options.push_back(position);
        }
    }
    return options;
}

std::optional<int> ProductSearchIndex::withCode(const QString &code) const
{
    const core::SearchQuery query(code);
    if (query.isEmpty()) {
        return std::nullopt;
    }
    const auto found = m_code.constFind(query.text());
    if (found == m_code.constEnd() || found->empty()) {
        return std::nullopt;
    }
    return found->front();
}

} // namespace vouchers
