/*
 * Builds sale drafts and manages the list of open ones held in core's session. Nothing is cached
 * here: each lookup reads the session's list again, by position or by pointer identity. Inserting
 * or removing a tab changes only the list, so the caller must select a tab afterwards; here the
 * session's current index is written in takeCurrentSaleTab alone.
 */
#include "sales/SaleTab.h"

#include "core/base/Clock.h"
#include "core/text/Format.h"

#include <algorithm>

namespace sales {
namespace {

core::OpenSaleTabs &registry()
{
    return core::openSaleTabs();
}

int count()
{
    return static_cast<int>(registry().tabs.size());
}

} // namespace

SaleLineDraft makeSaleLine(const SaleProduct &product, double price, double quantity,
                           std::optional<double> cost, double savedQuantity)
{
    return {{core::formatDecimal(price), core::formatDecimal(quantity)},
            product,
            cost.value_or(product.dernierAchat),
            savedQuantity};
}

std::shared_ptr<SaleTab> makeSaleTab()
{
    auto tab = std::make_shared<SaleTab>();
    tab->date = core::now();
    return tab;
}

double tabTotal(const SaleTab &tab)
{
    return vouchers::voucherLinesTotal(tab.lines);
}

int saleTabCount()
{
    return count();
}

std::shared_ptr<SaleTab> saleTabAt(int position)
{
    if (position < 0 || position >= count()) {
        return nullptr;
    }
    // Only the point of sale puts drafts into the registry, and they are all sale tabs.
    return std::static_pointer_cast<SaleTab>(registry().tabs[static_cast<std::size_t>(position)]);
}

std::optional<int> saleTabPosition(const SaleTab *tab)
{
    const auto &tabs = registry().tabs;
    const auto found = std::find_if(tabs.begin(), tabs.end(),
                                    [tab](const auto &draft) { return draft.get() == tab; });
    if (found == tabs.end()) {
        return std::nullopt;
    }
    return static_cast<int>(found - tabs.begin());
}

std::shared_ptr<SaleTab> takeCurrentSaleTab()
{
    if (registry().tabs.empty()) {
        registry().tabs.push_back(makeSaleTab());
    }
    // An empty list was filled above, so count() - 1 is at least 0: std::clamp needs an upper
    // bound that is not below the lower one. With 3 tabs, an index of 5 becomes 2.
    registry().currentIndex = std::clamp(registry().currentIndex, 0, count() - 1);
    return saleTabAt(registry().currentIndex);
}

int insertSaleTab(std::optional<int> index)
{
    // The upper bound is count(), not count() - 1: inserting at the end appends.
    const int position = std::clamp(index.value_or(count()), 0, count());
    registry().tabs.insert(registry().tabs.begin() + position, makeSaleTab());
    return position;
}

std::optional<SaleTabClosing> removeSaleTab(const SaleTab *tab, bool openNew)
{
    const std::optional<int> position = saleTabPosition(tab);
    if (!position) {
        return std::nullopt;
    }
    registry().tabs.erase(registry().tabs.begin() + *position);
    SaleTabClosing closing{*position, std::nullopt};
    if (!openNew && count() > 0) {
        // count() is already the number left after the erase: closing position 2 of three tabs
        // gives 1, the new last one; closing position 0 gives 0, where the next tab now stands.
        closing.select = std::clamp(*position, 0, count() - 1);
    }
    return closing;
}

} // namespace sales
