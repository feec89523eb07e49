#pragma once

#include "support/Fixtures.h"

#include <QString>
#include <gtest/gtest.h>

namespace salestest {

// The clients screens in each language, on a temporary shop and a fixed clock (7 March 2025).
class SalesScreenTest : public testsupport::ShopScreenTest
{
protected:
    // A payment of the client's made apart from a sale.
    qint64 addPayment(qint64 client, const QString &date, double montant,
                      const QString &note = QString())
    {
        return db()
            .executeSql(QStringLiteral("INSERT INTO versements (id_client, `date`, montant, note) "
                                       "VALUES (:c, :date, :m, NULLIF(:note, ''))"),
                        {{QStringLiteral("c"), client},
                         {QStringLiteral("date"), date},
                         {QStringLiteral("m"), montant},
                         {QStringLiteral("note"), note}})
            .lastInsertId;
    }

    // A sale to the client of one line worth total, of which paid was paid.
    qint64 sellOnCredit(qint64 client, const QString &num, const QString &date, double total,
                        double paid)
    {
        if (!m_product) {
            m_product =
                shop().addProduct({.code = QStringLiteral("P1"), .nom = QStringLiteral("Huile")});
        }
        return shop().addSale({.num = num,
                               .date = date,
                               .client = client,
                               .versement = paid,
                               .lines = {{.produit = m_product, .prixVente = total}}});
    }

private:
    qint64 m_product = 0;
};

} // namespace salestest
