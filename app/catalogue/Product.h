#pragma once

#include <QString>

#include <optional>

namespace catalogue {

// One product as the catalogue lists it, stock included. Only listProducts makes one; it is never
// changed afterwards. Null or unreadable stored texts give the defaults below.
struct Product
{
    qint64 id = 0;
    QString code;
    QString nom;
    qint64 idCategorie = 0;                  // 0: no category
    QString categorie = QStringLiteral("-"); // the category's name, "-" without one
    double prixAchat = 0;
    double prixVente = 0;             // price 1, always set
    std::optional<double> prixVente2; // none: price 1 applies
    std::optional<double> prixVente3; // none: price 1 applies (never price 2)
    QString unite;
    QString image;                  // file name in the pictures folder, "" for none
    std::optional<qint64> stockMin; // none: no minimum, never an alert
    QString delais;                 // the supplier's delivery delay as typed
    int idRankProduit = 2;          // importance: 1, 2 or 3
    double stock = 0;               // bought minus sold; may be fractional or negative
};

// A product is low on stock when it has a minimum and its stock is at or below it (a minimum of 0
// with a stock of 0 is low).
bool isLowStock(const Product &product);

struct Category
{
    qint64 id = 0;
    QString nom;
};

} // namespace catalogue
