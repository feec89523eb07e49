/*
 * Gives store tests a ready product form and short ways to write products and read them back from
 * the test database. A test takes a form, changes the fields it is about, adds it through the
 * store, then looks at the row by its code or with its own SQL.
 */
#pragma once

#include "catalogue/ProductStore.h"
#include "support/Fixtures.h"

#include <QString>
#include <gtest/gtest.h>

namespace cataloguetest {

// The catalogue's store tests: a temporary shop, and products added through the store itself.
class CatalogueTest : public testsupport::StoreTest
{
protected:
    QString databasePath() const { return m_database.path(); }

    catalogue::ProductForm form(const QString &code, const QString &nom = QStringLiteral("Article"))
    {
        // The category is made on first use and kept, so several forms in one test share it and no
        // second "Divers" is added.
        if (!m_category) {
            m_category = shop().addCategory(QStringLiteral("Divers"));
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
        // The lookup trims the code: a form holding " P1 " is searched for as "P1".
        return productId(f.code.trimmed());
    }

    // Answers 0 when no product has this code.
    qint64 productId(const QString &code)
    {
        return db()
            .queryScalar(QStringLiteral("SELECT id FROM produits WHERE code = :code"),
                         {{QStringLiteral("code"), code}})
            .value_or(QStringLiteral("0"))
            .toLongLong();
    }

    std::optional<QString> scalar(const QString &sql, const core::SqlParams &params = {})
    {
        return db().queryScalar(sql, params);
    }

private:
    std::optional<qint64> m_category;
};

} // namespace cataloguetest
