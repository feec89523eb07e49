#pragma once

#include "support/ShopRows.h"

#include <QString>

namespace purchasingtest {

// A purchase from supplier of one line worth total at cost, of which paid was paid. Product 1
// need not exist: a supplier's figures count the lines whatever their product.
inline qint64 buyFrom(testsupport::ShopRows &shop, qint64 supplier, double total, double paid,
                      const QString &date = QStringLiteral("2024-03-01 10:00:00"),
                      const QString &num = QStringLiteral("BA000001"))
{
    return shop.addPurchase({.num = num,
                             .date = date,
                             .fournisseur = supplier,
                             .versement = paid,
                             .lines = {{.produit = 1, .prixAchat = total}}});
}

// A payment to supplier made apart from a purchase.
inline qint64 paySupplier(testsupport::ShopRows &shop, qint64 supplier, double montant,
                          const QString &date = QStringLiteral("2024-03-02 10:00:00"),
                          const std::optional<QString> &note = std::nullopt)
{
    return shop.addSupplierPayment(
        {.fournisseur = supplier, .date = date, .montant = montant, .note = note});
}

} // namespace purchasingtest
