#pragma once

#include "StockLines.h"
#include "catalogue/ProductStore.h"
#include "support/TempDatabase.h"

#include <QString>
#include <gtest/gtest.h>

namespace cataloguetest {

// A fresh migrated database with the few rows the catalogue's tests build on.
class CatalogueTest : public testing::Test
{
protected:
    core::SqlRunner &db() { return m_database.runner(); }
    QString databasePath() const { return m_database.path(); }

    qint64 addCategoryRow(const QString &name)
    {
        return db()
            .executeSql(QStringLiteral("INSERT INTO categories (nom) VALUES (:nom)"),
                        {{QStringLiteral("nom"), name}})
            .lastInsertId;
    }

    catalogue::ProductForm form(const QString &code, const QString &nom = QStringLiteral("Article"))
    {
        if (!m_category) {
            m_category = addCategoryRow(QStringLiteral("Divers"));
        }
        catalogue::ProductForm f;
        f.code = code;
        f.nom = nom;
        f.idCategorie = m_category;
        f.prixAchat = QStringLiteral("80");
        f.prixVente = QStringLiteral("100");
        f.unite = QStringLiteral("pièce");
        return f;
    }

    // Adds a product through the store and answers its id.
    qint64 addProductOk(const catalogue::ProductForm &f, const QString &image = {})
    {
        const core::OperationResult added = catalogue::addProduct(db(), f, image);
        EXPECT_TRUE(added.ok) << added.key.toStdString();
        return productId(f.code.trimmed());
    }

    qint64 productId(const QString &code)
    {
        return db()
            .queryScalar(QStringLiteral("SELECT id FROM produits WHERE code = :code"),
                         {{QStringLiteral("code"), code}})
            .value_or(QStringLiteral("0"))
            .toLongLong();
    }

    void buy(qint64 product, double quantity) { cataloguetest::buy(db(), product, quantity, 10); }

    void sell(qint64 product, double quantity)
    {
        cataloguetest::sell(db(), product, quantity, 10, 12);
    }

    std::optional<QString> scalar(const QString &sql, const core::SqlParams &params = {})
    {
        return db().queryScalar(sql, params);
    }

private:
    testsupport::TempDatabase m_database;
    std::optional<qint64> m_category;
};

} // namespace cataloguetest
