#pragma once

#include "core/base/Clock.h"
#include "core/db/Database.h"
#include "support/Fixtures.h"
#include "support/LedgerEntries.h"

#include <QDateTime>
#include <QString>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace salestest {

using LedgerRow = testsupport::LedgerEntry;

// A temporary shop on a fixed clock, with the shorthands the sales and clients tests build on.
class SalesTest : public testsupport::StoreTest
{
protected:
    SalesTest() { core::setNowForTesting(QDateTime(QDate(2025, 3, 7), QTime(9, 5), Qt::UTC)); }
    ~SalesTest() override { core::setNowForTesting(std::nullopt); }

    qint64 addClient(const QString &nom, double soldeInitial = 0,
                     std::optional<qint64> rang = std::nullopt)
    {
        return shop().addClient({.nom = nom,
                                 .telephone = QStringLiteral("0550 12 34 56"),
                                 .adresse = QStringLiteral("Oran"),
                                 .rang = rang,
                                 .soldeInitial = soldeInitial});
    }

    // A stored sale of one line worth total, numbered after its date.
    qint64 addSaleRow(const QString &date, qint64 client, double total, double versement,
                      qint64 product = 1)
    {
        return shop().addSale(
            {.num = QStringLiteral("BV-") + date,
             .date = date,
             .client = client,
             .versement = versement,
             .lines = {{.produit = product, .prixAchat = 1, .prixVente = total}}});
    }

    // A client payment made apart from a sale, as the payment screens store it.
    qint64 addPayment(qint64 client, const QString &date, double montant)
    {
        return db()
            .executeSql(QStringLiteral("INSERT INTO versements (id_client, `date`, montant) "
                                       "VALUES (:c, :date, :m)"),
                        {{QStringLiteral("c"), client},
                         {QStringLiteral("date"), date},
                         {QStringLiteral("m"), montant}})
            .lastInsertId;
    }

    qint64 count(const char *table)
    {
        return db()
            .queryScalar(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromUtf8(table))
            .value_or(QString())
            .toLongLong();
    }

    std::vector<LedgerRow> ledger() { return testsupport::ledgerEntries(db()); }

    // The counts that a refused or failed operation must leave as they were.
    std::vector<qint64> writtenCounts()
    {
        return {count("ventes"), count("ventes_details"), count("balances"), count("versements"),
                count("clients")};
    }
};

} // namespace salestest
