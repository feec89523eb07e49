/*
 * Inserts purchase and sale detail rows through a SqlRunner with named parameters, so a catalogue
 * test can raise or lower a product's stock in one call. Rows accumulate: a second call for the
 * same product adds to the first and replaces nothing.
 */
#pragma once

#include "core/db/Database.h"

namespace cataloguetest {

// Stock is computed from voucher lines alone, so a test moves it by writing lines of voucher 1.
inline void buy(core::SqlRunner &db, qint64 product, double quantity, double purchasePrice)
{
    db.executeSql(QStringLiteral("INSERT INTO achats_details (id_achat, id_produit, prix_achat, "
                                 "quantite) VALUES (1, :p, :pa, :q)"),
                  {{QStringLiteral("p"), product},
                   {QStringLiteral("pa"), purchasePrice},
                   {QStringLiteral("q"), quantity}});
}

// A sale line stores the purchase price beside the sale price, so the caller supplies both.
inline void sell(core::SqlRunner &db, qint64 product, double quantity, double purchasePrice,
                 double salePrice)
{
    db.executeSql(QStringLiteral("INSERT INTO ventes_details (id_vente, id_produit, prix_achat, "
                                 "prix_vente, quantite) VALUES (1, :p, :pa, :pv, :q)"),
                  {{QStringLiteral("p"), product},
                   {QStringLiteral("pa"), purchasePrice},
                   {QStringLiteral("pv"), salePrice},
                   {QStringLiteral("q"), quantity}});
}

} // namespace cataloguetest
