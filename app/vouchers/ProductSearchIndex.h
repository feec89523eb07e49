#pragma once

#include "core/text/ListFilter.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace vouchers {

// The product search of the vouchers (sale and purchase), over a list loaded once: at each
// keystroke, first every product whose code is exactly the text (ignoring case), then every other
// product whose code, a blank and its name contain it, each group in list order, at most
// kMaxOptions in all. The keys and where their letters appear are made once, when the list is
// loaded (core::SearchIndex), so that a keystroke over hundreds of thousands of products checks
// only the keys that may hold the text, and a scanner's code + Enter is answered at once.
//
//     const auto index = ProductSearchIndex::of(products);  // on the database thread
//     for (int i : index.search(field->text())) offer(products[i]);
class ProductSearchIndex
{
public:
    static constexpr int kMaxOptions = 20;

    ProductSearchIndex() = default;
    // Keys for a list of products that have a code and a nom.
    template <typename Product> static ProductSearchIndex of(const std::vector<Product> &products)
    {
        ProductSearchIndex index;
        index.reserve(products.size());
        for (const Product &product : products) {
            index.append(product.code, product.nom);
        }
        return index;
    }

    void reserve(std::size_t count);
    // The next product of the list.
    void append(const QString &code, const QString &name);
    std::size_t size() const { return static_cast<std::size_t>(m_keys.size()); }

    // The positions in the list of the options for a typed text (cleaned as core::SearchQuery
    // cleans it; empty: none). Window's thread only (the index keeps its last answer to narrow the
    // next).
    std::vector<int> search(const QString &text, int limit = kMaxOptions) const;
    // The first product whose code is exactly code (ignoring case, as the search does); none when
    // no product has that code, whatever products contain it.
    std::optional<int> withCode(const QString &code) const;

private:
    mutable core::SearchIndex m_keys;        // code, a blank, the name
    QHash<QString, std::vector<int>> m_code; // lower-cased code -> positions, in list order
};

} // namespace vouchers
