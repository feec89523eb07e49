#pragma once

#include "core/db/Database.h"
#include "purchasing/PurchaseStore.h"
#include "support/Fixtures.h"
#include "support/LedgerEntries.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace purchasingtest {

using LedgerRow = testsupport::LedgerEntry;

// A temporary shop with the shorthands the purchasing tests build on.
class PurchasingTest : public testsupport::StoreTest
{
protected:
    qint64 addProduct(const QString &nom, double prixAchat = 50)
    {
        return shop().addProduct({.code = QStringLiteral("P") + nom.left(3).toUpper(),
                                  .nom = nom,
                                  .prixAchat = prixAchat});
    }

    qint64 addSupplier(const QString &nom) { return shop().addSupplier({.nom = nom}); }

    // A sale of one line, dated as given.
    void sell(qint64 product, double quantity,
              const QString &date = QStringLiteral("2025-03-07 10:00:00"))
    {
        shop().addSale({.num = QStringLiteral("BV"),
                        .date = date,
                        .lines = {{.produit = product, .quantite = quantity}}});
    }

    // A row written by hand, for what the shop builder does not make (an id chosen, a row gone).
    void execute(const char *sql, const core::SqlParams &params = {})
    {
        db().executeSql(QString::fromUtf8(sql), params);
    }

    // A purchase as the voucher saves it, from the one supplier of these tests.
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

    std::vector<LedgerRow> ledger() { return testsupport::ledgerEntries(db()); }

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
    std::optional<qint64> m_supplier;
};

} // namespace purchasingtest
