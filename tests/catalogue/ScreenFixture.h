/*
 * Gives the catalogue's screen tests a temporary database, short helpers to fill it and the
 * language to run in. The test's parameter sets the language in SetUp; TearDown waits for pending
 * database work and then goes back to French. A derived fixture that overrides either method has
 * to call this one, or it loses those steps.
 */
#pragma once

#include "StockLines.h"
#include "support/TempDatabase.h"
#include "support/TestSupport.h"

#include <QString>
#include <gtest/gtest.h>

#include <optional>

namespace cataloguetest {

// A temporary shop for the catalogue's screens, run in the language of the test's parameter.
class ScreenTest : public testing::TestWithParam<const char *>
{
protected:
    void SetUp() override
    {
        // The offscreen platform says so whenever a shown window has size limits.
        testsupport::expectQtWarning(QStringLiteral("propagateSizeHints"));
        testsupport::setLanguage(QString::fromLatin1(GetParam()));
    }
    void TearDown() override
    {
        // Comes first so that queued work ends while m_database still exists; members are
        // destroyed after TearDown.
        testsupport::waitForDatabase();
        testsupport::setLanguage(QStringLiteral("fr"));
    }

    core::SqlRunner &db() { return m_database.runner(); }

    qint64 addCategory(const QString &name)
    {
        return db()
            .executeSql(QStringLiteral("INSERT INTO categories (nom) VALUES (:nom)"),
                        {{QStringLiteral("nom"), name}})
            .lastInsertId;
    }

    // Returns the new product's id; its purchase price is 80. An empty category or stockMin is
    // bound as a null QVariant, so a missing threshold stays distinct from 0.
    qint64 addProduct(const QString &code, const QString &nom, std::optional<qint64> category,
                      std::optional<int> stockMin = std::nullopt, double prixVente = 100,
                      const QString &image = {})
    {
        return db()
            .executeSql(
                QStringLiteral(
                    "INSERT INTO produits (code, nom, id_categorie, prix_achat, prix_vente, unite, "
                    "image, stock_min, delais, id_rank_produit) VALUES (:code, :nom, :cat, 80, "
                    ":pv, 'pièce', :image, :min, '', 2)"),
                {{QStringLiteral("code"), code},
                 {QStringLiteral("nom"), nom},
                 {QStringLiteral("cat"), category ? QVariant(*category) : QVariant()},
                 {QStringLiteral("pv"), prixVente},
                 {QStringLiteral("image"), image},
                 {QStringLiteral("min"), stockMin ? QVariant(*stockMin) : QVariant()}})
            .lastInsertId;
    }

    // The 80 here and the 80 and 100 in sell match addProduct's purchase price and default selling
    // price. A product added with another prixVente is still sold at 100.
    void buy(qint64 product, double quantity) { cataloguetest::buy(db(), product, quantity, 80); }

    void sell(qint64 product, double quantity)
    {
        cataloguetest::sell(db(), product, quantity, 80, 100);
    }

    // The statement has to name its parameter :id, the one value bound here.
    std::optional<QString> storedText(const QString &sql, qint64 id)
    {
        return db().queryScalar(sql, {{QStringLiteral("id"), id}});
    }

    testsupport::TempDatabase m_database;
};

// GoogleTest puts this text in the test's name, so the parameter may hold nothing but ASCII
// letters, digits and underscores.
inline std::string languageName(const testing::TestParamInfo<const char *> &info)
{
    return info.param;
}

} // namespace cataloguetest
