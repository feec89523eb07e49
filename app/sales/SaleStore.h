#pragma once

#include "core/db/Database.h"
#include "sales/SaleProduct.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace sales {

// One stored line of a sale: the product as it stands today, and the line's own prices.
struct SaleDetailLine
{
    SaleProduct product;
    double pa = 0; // the purchase cost recorded with the line
    double pv = 0; // the sale price
    double quantite = 0;
};

// One stored sale with its lines, as the detail screen and the ticket show it.
struct SaleDetail
{
    qint64 id = 0;
    QString num;
    QString date;        // the stored text, "" when missing
    qint64 clientId = 0; // 0: the walk-in customer
    QString clientName;  // "" for a walk-in sale
    QString telephone;
    double versement = 0;
    std::vector<SaleDetailLine> lines; // in the order they were entered
    // What the client owed just before this sale; always 0 for a walk-in sale.
    double previousBalance = 0;
};

// One row of the sales history.
struct SaleSummary
{
    qint64 id = 0;
    QString num;
    QString date;
    QString clientName; // "" when the sale has no client row
    qint64 lineCount = 0;
    double total = 0;
    double versement = 0;
    bool isWalkIn = false;
};

// One line handed to saveSale.
struct SaleLineValues
{
    qint64 productId = 0;
    double cost = 0; // the purchase price stored with the line
    double price = 0;
    double quantity = 0;
};

// Every product with its stock and last purchase price, by name ignoring case. Throws
// DatabaseError.
std::vector<SaleProduct> productsForSale(core::SqlRunner &db);
// The statement productsForSale runs (the benchmark runs it bare beside it).
const QString &productsForSaleStatement();

// "BV" and the highest sale id plus one plus offset, at least six digits ("BV000042"), never cut.
// Throws DatabaseError.
QString nextSaleNumber(core::SqlRunner &db, qint64 offset = 0);

// The sale with its lines and the client's balance before it; none when no sale has this id.
// Throws DatabaseError.
std::optional<SaleDetail> loadSaleDetail(core::SqlRunner &db, qint64 id);

// Saves a new sale (id none) or rewrites a stored one, with its lines and the cash-ledger movement
// of what was paid, in one transaction. The values are those the point of sale's form has checked
// (validateSale); only a value that is not a finite number is refused here, with its field's key.
// Answers the result and the sale's id (none on failure).
std::pair<core::OperationResult, std::optional<qint64>>
saveSale(core::SqlRunner &db, const QString &date, std::optional<qint64> id, qint64 clientId,
         const std::vector<SaleLineValues> &lines, const QString &number, double versement);

// Deletes a sale and its lines and gives back in the ledger what was paid on it.
core::OperationResult deleteSale(core::SqlRunner &db, qint64 id);

// The sales whose day lies between the two days (each "yyyy-MM-dd" and inclusive; none leaves that
// side open), newest first. Throws DatabaseError.
std::vector<SaleSummary> listSales(core::SqlRunner &db, const std::optional<QString> &du,
                                   const std::optional<QString> &au);
// The statement listSales runs.
const QString &listSalesStatement();

} // namespace sales
