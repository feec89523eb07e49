#pragma once

#include "core/db/Database.h"
#include "purchasing/PurchaseStore.h"
#include "support/TempDatabase.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace purchasingtest {

// One cash-ledger row as the tests compare it.
struct LedgerRow
{
    QString mouvement;
    QString details;
    double montant = 0;
    bool operator==(const LedgerRow &) const = default;
};

inline void PrintTo(const LedgerRow &row, std::ostream *out)
{
    *out << row.mouvement.toStdString() << " \"" << row.details.toStdString() << "\" "
         << row.montant;
}

// A fresh migrated database and the rows the purchasing tests build on.
class PurchasingTest : public testing::Test
{
protected:
    core::SqlRunner &db() { return m_database.runner(); }

    qint64 insert(const char *sql, const core::SqlParams &params)
    {
        return db().executeSql(QString::fromUtf8(sql), params).lastInsertId;
    }

    qint64 addProduct(const QString &nom, double prixAchat = 50)
    {
        return insert(
            "INSERT INTO produits (code, nom, prix_achat, prix_vente, unite) VALUES "
            "(:code, :nom, :pa, :pv, 'pièce')",
            {{QStringLiteral("code"), QString(QStringLiteral("P") + nom.left(3).toUpper())},
             {QStringLiteral("nom"), nom},
             {QStringLiteral("pa"), prixAchat},
             {QStringLiteral("pv"), prixAchat * 1.2}});
    }

    qint64 addSupplier(const QString &nom)
    {
        return insert("INSERT INTO fournisseurs (nom, telephone, adresse) VALUES (:nom, '', '')",
                      {{QStringLiteral("nom"), nom}});
    }

    // A sale of one line, dated as given.
    void sell(qint64 product, double quantity,
              const QString &date = QStringLiteral("2025-03-07 10:00:00"))
    {
        const qint64 sale = insert("INSERT INTO ventes (num, `date`, id_client, versement) VALUES "
                                   "('BV', :date, 0, 0)",
                                   {{QStringLiteral("date"), date}});
        insert("INSERT INTO ventes_details (id_vente, id_produit, prix_achat, prix_vente, "
               "quantite) VALUES (:v, :p, 1, 2, :q)",
               {{QStringLiteral("v"), sale},
                {QStringLiteral("p"), product},
                {QStringLiteral("q"), quantity}});
    }

    purchasing::PurchaseDraft draft(std::vector<purchasing::PurchaseLineValues> lines,
                                    double payment = 0, std::optional<qint64> id = std::nullopt,
                                    const QString &num = QStringLiteral("BA000001"))
    {
        if (!m_supplier) {
            m_supplier = addSupplier(QStringLiteral("Grossiste"));
        }
        return {QStringLiteral("2025-03-07 09:00:00"),
                id,
                *m_supplier,
                std::move(lines),
                num,
                payment,
                std::nullopt};
    }

    // Saves a purchase that must be accepted and answers its id.
    qint64 savedPurchase(const purchasing::PurchaseDraft &d)
    {
        const purchasing::PurchaseOutcome saved = purchasing::savePurchase(db(), d);
        EXPECT_TRUE(saved.result.ok) << saved.result.key.toStdString();
        return saved.id.value_or(0);
    }

    double stock(qint64 product)
    {
        const purchasing::StockMap stocks = purchasing::stockOf(db(), {product});
        return stocks.empty() ? 0 : stocks.front().second;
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

    // Every row of the tables a purchase or an order writes, to show that a refusal wrote nothing.
    QString snapshot()
    {
        QStringList lines;
        for (const char *table :
             {"achats", "achats_details", "balances", "commandes", "commandes_details"}) {
            for (const core::TextRow &row : db().selectRows(
                     QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(QLatin1String(table)))) {
                QStringList values;
                for (const auto &value : row.values()) {
                    values.append(value.value_or(QStringLiteral("NULL")));
                }
                lines.append(QLatin1String(table) + QLatin1Char(':') + values.join(u'|'));
            }
        }
        return lines.join(u'\n');
    }

    QString scalar(const QString &sql) { return db().queryScalar(sql).value_or(QString()); }

private:
    testsupport::TempDatabase m_database;
    std::optional<qint64> m_supplier;
};

} // namespace purchasingtest
