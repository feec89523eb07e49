#pragma once

#include "core/base/Clock.h"
#include "core/db/Database.h"
#include "support/TempDatabase.h"

#include <QDateTime>
#include <QString>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace salestest {

// One cash-ledger row as the tests compare them.
struct LedgerRow
{
    QString mouvement;
    QString details;
    double montant = 0;
    bool operator==(const LedgerRow &) const = default;
};

inline void PrintTo(const LedgerRow &row, std::ostream *out)
{
    *out << row.mouvement.toStdString() << " | " << row.details.toStdString() << " | "
         << row.montant;
}

// A fresh migrated database, a fixed clock, and the rows the sales and clients tests build on.
class SalesTest : public testing::Test
{
protected:
    SalesTest() { core::setNowForTesting(QDateTime(QDate(2025, 3, 7), QTime(9, 5), Qt::UTC)); }
    ~SalesTest() override { core::setNowForTesting(std::nullopt); }

    core::SqlRunner &db() { return m_database.runner(); }

    qint64 insert(const char *sql, const core::SqlParams &params)
    {
        return db().executeSql(QString::fromUtf8(sql), params).lastInsertId;
    }

    qint64 addProduct(const QString &nom, double prixAchat = 80, double prixVente = 100,
                      std::optional<double> prixVente2 = std::nullopt,
                      std::optional<double> prixVente3 = std::nullopt)
    {
        return insert("INSERT INTO produits (code, nom, prix_achat, prix_vente, prix_vente2, "
                      "prix_vente3, unite) VALUES (:code, :nom, :pa, :pv, :pv2, :pv3, 'pièce')",
                      {{QStringLiteral("code"), QString(QStringLiteral("C-") + nom)},
                       {QStringLiteral("nom"), nom},
                       {QStringLiteral("pa"), prixAchat},
                       {QStringLiteral("pv"), prixVente},
                       {QStringLiteral("pv2"), prixVente2 ? QVariant(*prixVente2) : QVariant()},
                       {QStringLiteral("pv3"), prixVente3 ? QVariant(*prixVente3) : QVariant()}});
    }

    qint64 addClient(const QString &nom, double soldeInitial = 0,
                     std::optional<qint64> rang = std::nullopt)
    {
        return insert("INSERT INTO clients (nom, telephone, adresse, id_rang, solde_initial) "
                      "VALUES (:nom, '0550 12 34 56', 'Oran', :rang, :solde)",
                      {{QStringLiteral("nom"), nom},
                       {QStringLiteral("rang"), rang ? QVariant(*rang) : QVariant()},
                       {QStringLiteral("solde"), soldeInitial}});
    }

    // One purchase voucher of one line.
    qint64 addPurchase(const QString &date, qint64 product, double prixAchat, double quantite)
    {
        const qint64 id = insert("INSERT INTO achats (num, `date`, id_fournisseur, versement) "
                                 "VALUES ('BA', :date, 1, 0)",
                                 {{QStringLiteral("date"), date}});
        insert("INSERT INTO achats_details (id_achat, id_produit, prix_achat, quantite) VALUES "
               "(:a, :p, :pa, :q)",
               {{QStringLiteral("a"), id},
                {QStringLiteral("p"), product},
                {QStringLiteral("pa"), prixAchat},
                {QStringLiteral("q"), quantite}});
        return id;
    }

    // One stored sale of one line, written straight, so its date and id are the test's choice.
    qint64 addSaleRow(const QString &date, qint64 client, double total, double versement,
                      std::optional<qint64> product = std::nullopt)
    {
        const qint64 id = insert("INSERT INTO ventes (num, `date`, id_client, versement) VALUES "
                                 "('BV-' || :date, :date, :c, :ve)",
                                 {{QStringLiteral("date"), date},
                                  {QStringLiteral("c"), client},
                                  {QStringLiteral("ve"), versement}});
        insert("INSERT INTO ventes_details (id_vente, id_produit, prix_achat, prix_vente, "
               "quantite) VALUES (:v, :p, 1, :pv, 1)",
               {{QStringLiteral("v"), id},
                {QStringLiteral("p"), product.value_or(1)},
                {QStringLiteral("pv"), total}});
        return id;
    }

    qint64 addPayment(qint64 client, const QString &date, double montant)
    {
        return insert("INSERT INTO versements (id_client, `date`, montant) VALUES (:c, :date, :m)",
                      {{QStringLiteral("c"), client},
                       {QStringLiteral("date"), date},
                       {QStringLiteral("m"), montant}});
    }

    qint64 count(const char *table)
    {
        return db()
            .queryScalar(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromUtf8(table))
            .value_or(QString())
            .toLongLong();
    }

    std::vector<LedgerRow> ledger()
    {
        std::vector<LedgerRow> rows;
        for (const core::TextRow &row : db().selectRows(
                 QStringLiteral("SELECT mouvement, details, montant FROM balances ORDER BY id"))) {
            rows.push_back({row.text(QStringLiteral("mouvement")),
                            row.text(QStringLiteral("details")),
                            row.text(QStringLiteral("montant")).toDouble()});
        }
        return rows;
    }

    // The counts that a refused or failed operation must leave as they were.
    std::vector<qint64> writtenCounts()
    {
        return {count("ventes"), count("ventes_details"), count("balances"), count("versements"),
                count("clients")};
    }

private:
    testsupport::TempDatabase m_database;
};

} // namespace salestest
