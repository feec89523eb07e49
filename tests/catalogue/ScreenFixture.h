#pragma once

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
    void SetUp() override { testsupport::setLanguage(QString::fromLatin1(GetParam())); }
    void TearDown() override
    {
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

    struct NewProduct
    {
        QString code;
        QString nom;
        std::optional<qint64> category;
        std::optional<int> stockMin;
        double prixVente = 100;
        QString image;
    };
    qint64 addProduct(const NewProduct &p)
    {
        return db()
            .executeSql(
                QStringLiteral(
                    "INSERT INTO produits (code, nom, id_categorie, prix_achat, prix_vente, unite, "
                    "image, stock_min, delais, id_rank_produit) VALUES (:code, :nom, :cat, 80, "
                    ":pv, 'pièce', :image, :min, '', 2)"),
                {{QStringLiteral("code"), p.code},
                 {QStringLiteral("nom"), p.nom},
                 {QStringLiteral("cat"), p.category ? QVariant(*p.category) : QVariant()},
                 {QStringLiteral("pv"), p.prixVente},
                 {QStringLiteral("image"), p.image},
                 {QStringLiteral("min"), p.stockMin ? QVariant(*p.stockMin) : QVariant()}})
            .lastInsertId;
    }

    void buy(qint64 product, double quantity)
    {
        db().executeSql(QStringLiteral("INSERT INTO achats_details (id_achat, id_produit, "
                                       "prix_achat, quantite) VALUES (1, :p, 80, :q)"),
                        {{QStringLiteral("p"), product}, {QStringLiteral("q"), quantity}});
    }

    void sell(qint64 product, double quantity)
    {
        db().executeSql(QStringLiteral("INSERT INTO ventes_details (id_vente, id_produit, "
                                       "prix_achat, prix_vente, quantite) VALUES (1, :p, 80, 100, "
                                       ":q)"),
                        {{QStringLiteral("p"), product}, {QStringLiteral("q"), quantity}});
    }

    std::optional<QString> storedText(const QString &sql, qint64 id)
    {
        return db().queryScalar(sql, {{QStringLiteral("id"), id}});
    }

    testsupport::TempDatabase m_database;
};

inline std::string languageName(const testing::TestParamInfo<const char *> &info)
{
    return info.param;
}

} // namespace cataloguetest
