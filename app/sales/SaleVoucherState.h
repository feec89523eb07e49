#pragma once

#include "sales/ClientStore.h"
#include "sales/SaleStore.h"
#include "sales/SaleTab.h"
#include "vouchers/VoucherState.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace sales {

// The products the point of sale offers.
using SaleCatalogue = vouchers::VoucherCatalogue<SaleProduct>;

// What one load of the point of sale reads: the clients, the products and the stored sale on the
// reading connection, the numbers on the database thread.
struct SaleVoucherData
{
    std::vector<Client> clients;
    std::shared_ptr<const SaleCatalogue> catalogue;
    std::optional<SaleDetail> sale; // edit mode: the stored sale, none when it no longer exists
    std::vector<QString> numbers;   // new mode: the automatic numbers, in the order asked
};

// What the point of sale holds besides its widgets.
struct SaleVoucherState : vouchers::VoucherPageState
{
    std::shared_ptr<SaleTab> currentTab;
    std::optional<qint64> editSaleId; // none: new mode
    std::vector<Client> clients;
    std::shared_ptr<const SaleCatalogue> catalogue = SaleCatalogue::of({});

    bool isEdit() const { return editSaleId.has_value(); }
    const Client *selectedClient() const;
    // The selected client's price level, 1 without one.
    int clientPriceLevel() const;
    bool isWalkInSale() const { return !currentTab || currentTab->clientId == 0; }
};

// The price of a product at a client's price level.
double levelPrice(const SaleProduct &product, int level);
// The tab's total while its payment follows it, else the typed payment (unreadable or empty: 0).
double paymentValue(const SaleTab &tab);
// The stock a line may take: the product's stock plus what the stored sale already took.
double availableStock(const SaleLineDraft &line);
bool isOverStock(const SaleLineDraft &line);

// The key of the first error of a sale's form, or none: the number (none: automatic, taken at the
// save), then the lines (each line's price, then its quantity), then, for a client's sale, the
// payment.
std::optional<QString> validateSale(const std::vector<SaleLineDraft> &lines,
                                    const std::optional<QString> &number, bool isWalkIn,
                                    const QString &payment);
// validateSale of a tab as it stands (a payment that follows the total reads as the total).
std::optional<QString> validateSaleTab(const SaleTab &tab);

// Brings an open tab up to date after a load: a client no longer listed becomes the walk-in
// customer; each line takes its product's fresh row (stock, prices, name) without being
// re-priced. A line whose product left the catalogue is dropped, so that no sale stores a line
// for a missing product: answers the names of the products dropped.
QStringList refreshSaleTab(SaleTab &tab, const SaleCatalogue &catalogue,
                           const std::vector<Client> &clients);

// The open tabs that keep an automatic number, in the registry's order.
std::vector<std::weak_ptr<SaleTab>> automaticallyNumberedTabs();
// The numbers of count automatic tabs: the k-th (from 0) takes the next sale number + k. Throws
// DatabaseError.
std::vector<QString> nextSaleNumbers(core::SqlRunner &db, std::size_t count);
// Each tab takes the number asked for it, unless it is gone or its number was typed meanwhile.
void giveSaleNumbers(const std::vector<std::weak_ptr<SaleTab>> &tabs,
                     const std::vector<QString> &numbers);

// What the client owes after the sale: 0 for a walk-in sale, else the balance before it plus its
// total less what was paid.
double newBalanceAfterSale(const SaleDetail &detail);
double saleTotal(const SaleDetail &detail);
// How the sale was paid: "ticket_especes", "ticket_a_credit" or "ticket_partiel".
QString paymentWordingKey(const SaleDetail &detail);

} // namespace sales
