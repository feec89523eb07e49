#pragma once

#include "vouchers/ProductSearchIndex.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace vouchers {

// The products a voucher (sale or purchase) offers, loaded once per load of its screen, with their
// search keys and where each id stands. Made on the database thread and shared, never copied.
template <typename Product> struct VoucherCatalogue
{
    std::vector<Product> products;
    ProductSearchIndex search;
    QHash<qint64, int> byId;

    static std::shared_ptr<const VoucherCatalogue> of(std::vector<Product> list)
    {
        auto catalogue = std::make_shared<VoucherCatalogue>();
        catalogue->search = ProductSearchIndex::of(list);
        catalogue->byId.reserve(static_cast<qsizetype>(list.size()));
        for (std::size_t i = 0; i < list.size(); ++i) {
            catalogue->byId.insert(list[i].id, static_cast<int>(i));
        }
        catalogue->products = std::move(list);
        return catalogue;
    }

    const Product *find(qint64 id) const
    {
        const auto found = byId.constFind(id);
        return found == byId.constEnd() ? nullptr : &products[static_cast<std::size_t>(*found)];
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
