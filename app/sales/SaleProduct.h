#pragma once

#include <QString>

#include <optional>

namespace sales {

// One product as the point of sale offers it: its current stock and the price it was last bought
// at, which a new line keeps as its cost. Null or unreadable stored texts give the defaults below.
struct SaleProduct
{
    qint64 id = 0;
    QString code;
    QString nom;
    QString unite;
    double stock = 0;                 // bought minus sold; may be fractional or negative
    double prixVente = 0;             // price 1, always set
    std::optional<double> prixVente2; // none: price 1 applies
    std::optional<double> prixVente3; // none: price 1 applies (never price 2)
    double dernierAchat = 0;          // the last purchase line's price, else the product's own
};

} // namespace sales
