#pragma once

#include "vouchers/ProductSearchIndex.h"

#include <QHash>
#include <QString>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace vouchers {

// The products a voucher (sale or purchase) offers, loaded once per load of its screen, with their
// search keys and where each id stands. Made on the database thread and shared, never copied.
template <typename Product> struct VoucherCatalogue
{
    std::vector<Product> products;
    // Window's thread only (see ProductSearchIndex::search); shared with the catalogue it
    // replaced when their products' codes and names are the same.
    std::shared_ptr<const ProductSearchIndex> search = std::make_shared<ProductSearchIndex>();
    QHash<qint64, int> byId;

    // The catalogue of list. When previous, the catalogue it replaces, holds the same products
    // with the same codes and names in the same order (a reload after a sale, which changes only
    // stocks), the new one shares their texts, search keys and places instead of making them
    // again: a reload after every sale would otherwise take apart and make again every text of
    // the catalogue, and the pages that churn leaves stay with the program. Any thread; previous
    // is only read.
    static std::shared_ptr<const VoucherCatalogue> of(std::vector<Product> list,
                                                      const VoucherCatalogue *previous = nullptr)
    {
        auto catalogue = std::make_shared<VoucherCatalogue>();
        if (previous && sameKeys(list, previous->products)) {
            for (std::size_t i = 0; i < list.size(); ++i) {
                shareTexts(list[i], previous->products[i]);
            }
            catalogue->search = previous->search;
            catalogue->byId = previous->byId;
        } else {
            catalogue->search = std::make_shared<ProductSearchIndex>(ProductSearchIndex::of(list));
            catalogue->byId.reserve(static_cast<qsizetype>(list.size()));
            for (std::size_t i = 0; i < list.size(); ++i) {
                catalogue->byId.insert(list[i].id, static_cast<int>(i));
            }
        }
        catalogue->products = std::move(list);
        return catalogue;
    }

    const Product *find(qint64 id) const
    {
        const auto found = byId.constFind(id);
        return found == byId.constEnd() ? nullptr : &products[static_cast<std::size_t>(*found)];
    }

private:
    // The same products, codes and names, in the same order: what the search keys and the places
    // are made of.
    static bool sameKeys(const std::vector<Product> &fresh, const std::vector<Product> &kept)
    {
        return fresh.size() == kept.size() &&
               std::equal(fresh.begin(), fresh.end(), kept.begin(),
                          [](const Product &a, const Product &b) {
                              return a.id == b.id && a.code == b.code && a.nom == b.nom;
                          });
    }

    // The fresh product takes the kept one's texts where they are the same.
    static void shareTexts(Product &fresh, const Product &kept)
    {
        fresh.code = kept.code;
        fresh.nom = kept.nom;
        if (fresh.unite == kept.unite) {
            fresh.unite = kept.unite;
        }
    }
};

// What a voucher screen holds besides its voucher: where its load and its save stand, and the
// message shown in its page.
struct VoucherPageState
{
    bool loading = true;
    bool saving = false;
    std::optional<QString> loadError;
    bool voucherMissing = false; // edit mode: the voucher is gone
    QString messageKey;          // the error shown in the page, "" for none
    QString messageDetail;       // what follows it: the database's text, a product's name
};

} // namespace vouchers
