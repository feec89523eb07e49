#pragma once

#include "core/session/Session.h"
#include "sales/SaleProduct.h"
#include "vouchers/VoucherLine.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace sales {

// One line of a sale being typed: the product, the cost stored with it, and the price and quantity
// exactly as typed (only the save reads them as numbers).
struct SaleLineDraft : vouchers::VoucherLineTexts
{
    SaleProduct product; // replaced by its fresh copy at each load of the point of sale
    double cost = 0;     // the purchase price stored with the line
    // The quantity the line had in the stored sale being edited (0 for a line added here): it is
    // given back to the stock when the stock is judged.
    double savedQuantity = 0;
};

// A line of product at price; the cost is the product's last purchase price unless given.
SaleLineDraft makeSaleLine(const SaleProduct &product, double price, double quantity = 1,
                           std::optional<double> cost = std::nullopt, double savedQuantity = 0);

// One sale being typed at the point of sale. Plain data: the screen's fields write into it as the
// user types, so it outlives the screen (an open tab survives a visit to another screen). The three
// automatic flags follow the system (next number, clock, total) until the user's own edit turns
// them off for good.
struct SaleTab final : core::SaleDraft
{
    QString numberText;
    bool numberAuto = true;
    QString paymentText;
    bool paymentAuto = true;
    QDateTime date;
    bool dateAuto = true;
    qint64 clientId = 0; // 0: the walk-in customer
    std::vector<SaleLineDraft> lines;
};

// A fresh tab: walk-in, no line, every flag on, dated now.
std::shared_ptr<SaleTab> makeSaleTab();
// The sum of the line amounts.
double tabTotal(const SaleTab &tab);

// The registry of open sales (core's session) seen as sale tabs.
int saleTabCount();
std::shared_ptr<SaleTab> saleTabAt(int position);
// The position of the tab in the registry, none when it is not there.
std::optional<int> saleTabPosition(const SaleTab *tab);
// The tab the point of sale shows when it opens in new mode: a fresh one in an empty registry,
// else the current one, the current index clamped into the registry first.
std::shared_ptr<SaleTab> takeCurrentSaleTab();
// Inserts a fresh tab at index clamped into 0..count (none: at the end); answers its position.
int insertSaleTab(std::optional<int> index);
// Where the current index goes once a tab is closed.
struct SaleTabClosing
{
    int position = 0; // where the closed tab stood
    // The tab to select: the one that took the closed one's place, else the new last one; none
    // when a fresh tab must take the closed one's place (asked for, or no tab left).
    std::optional<int> select;
};
// Removes the tab from the registry (found by identity); none when it was not there. A screen
// still showing it keeps its own reference until it moves on.
std::optional<SaleTabClosing> removeSaleTab(const SaleTab *tab, bool openNew);

} // namespace sales
