#include "core/db/Database.h"
#include "core/db/Migrations.h"
#include "support/TempDatabase.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Runs the query and gathers one named column in row order, so a whole result can be compared with
// a list. Queries that build an expression need an alias, such as `AS r`, for the name to be
// found.
QStringList column(core::SqlRunner &db, const QString &sql, const QString &name)
{
    QStringList values;
    for (const core::TextRow &row : db.selectRows(sql)) {
        // A NULL is shown as the word NULL, which keeps it distinct from an empty text in the
        // comparison.
        values.append(row.value(name).value_or(u"NULL"_s));
    }
    return values;
}

TEST(DatabaseMigrationsTest, TheStepsHoldTheirStatementsInOrder)
{
    std::vector<size_t> sizes;
    for (const core::MigrationStep &step : core::kMigrations) {
        sizes.push_back(step.size());
    }
    // Seven steps, one for each version up to 7. A statement added to or dropped from a step
    // changes its size here, and a file already past that step would not run the changed
    // statement.
    EXPECT_EQ(sizes, (std::vector<size_t>{8, 5, 1, 8, 6, 2, 5}));
}

TEST(DatabaseMigrationsTest, ABlankSeedEndsWithTheWholeSchema)
{
    testsupport::TempDatabase database;
    core::SqlRunner &db = database.runner();
    EXPECT_EQ(db.queryScalar(u"PRAGMA user_version"_s), u"7"_s);
    // The filter leaves out SQLite's own tables, such as the sqlite_sequence that AUTOINCREMENT
    // brings. The list is exact, so a new table must be added here in alphabetical order.
    EXPECT_EQ(
        column(
            db,
            u"SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name"_s,
            u"name"_s),
        QStringList({u"achats"_s, u"achats_details"_s, u"balances"_s, u"categories"_s, u"clients"_s,
                     u"commandes"_s, u"commandes_details"_s, u"fournisseurs"_s, u"produits"_s,
                     u"raccourcis"_s, u"rangs"_s, u"rank_produits"_s, u"users"_s, u"ventes"_s,
                     u"ventes_details"_s, u"versements"_s, u"versements_fournisseurs"_s}));
    // The `idx_` prefix selects the indexes named by the schema and skips the automatic ones
    // SQLite makes for UNIQUE columns.
    EXPECT_EQ(
        column(
            db,
            u"SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE 'idx_%' ORDER BY name"_s,
            u"name"_s),
        QStringList({u"idx_achats_details_achat"_s, u"idx_achats_details_produit"_s,
                     u"idx_achats_fournisseur"_s, u"idx_balances_date"_s,
                     u"idx_commandes_details_commande"_s, u"idx_ventes_client"_s,
                     u"idx_ventes_details_produit"_s, u"idx_ventes_details_vente"_s,
                     u"idx_versements_client"_s, u"idx_versements_client_date"_s,
                     u"idx_versements_fournisseurs"_s}));
    // These two lookup tables are the ones the migrations fill; the tables in the loop below must
    // start empty.
    EXPECT_EQ(column(db, u"SELECT nom || ':' || niveau_prix AS r FROM rangs ORDER BY id"_s, u"r"_s),
              QStringList({u"Détail:1"_s, u"Demi-gros:2"_s, u"Gros:3"_s}));
    EXPECT_EQ(column(db, u"SELECT id || ':' || nom AS r FROM rank_produits ORDER BY id"_s, u"r"_s),
              QStringList({u"1:Nécessaire"_s, u"2:Important"_s, u"3:Complément"_s}));
    for (const char *table : {"balances", "versements_fournisseurs", "commandes",
                              "commandes_details", "raccourcis", "versements", "categories"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(db.queryScalar(u"SELECT COUNT(*) FROM "_s + QLatin1String(table)), u"0"_s);
    }
    // A product written with only its base columns gets product rank 2 and no extra prices.
    db.executeSql(u"INSERT INTO produits (code, nom) VALUES ('P1', 'Pain')"_s);
    const auto product =
        db.queryFirstRow(u"SELECT id_rank_produit, prix_vente2, prix_vente3 FROM produits"_s);
    EXPECT_EQ(product->value(u"id_rank_produit"_s), u"2"_s);
    // An extra price that was never set stays NULL, so it can be told apart from a price of 0.
    EXPECT_EQ(product->value(u"prix_vente2"_s), std::nullopt);
}

TEST(DatabaseMigrationsTest, BaseTablesKeepCodesAsTextAndNeverReuseIds)
{
    testsupport::TempDatabase database;
    core::SqlRunner &db = database.runner();
    // Every value is bound as text, so the declared type of each column decides what is kept. A
    // text column keeps "00123" and "007" whole, while a numeric one turns "12.50" into 12.5.
    db.executeSql(u"INSERT INTO produits (code, nom, prix_vente, stock_min, delais) "
                  "VALUES (:code, 'Sel', :prix, :min, :delais)"_s,
                  {{u"code"_s, u"00123"_s},
                   {u"prix"_s, u"12.50"_s},
                   {u"min"_s, u"5"_s},
                   {u"delais"_s, u"007"_s}});
    const auto product =
        db.queryFirstRow(u"SELECT code, prix_vente, stock_min, delais FROM produits"_s);
    EXPECT_EQ(product->value(u"code"_s), u"00123"_s);
    EXPECT_EQ(product->value(u"prix_vente"_s), u"12.5"_s);
    EXPECT_EQ(product->value(u"stock_min"_s), u"5"_s);
    EXPECT_EQ(product->value(u"delais"_s), u"007"_s);
    db.executeSql(u"INSERT INTO clients (nom, telephone) VALUES ('Ali', '0550123456')"_s);
    // A numeric column would have lost the leading zero of the phone number.
    EXPECT_EQ(db.queryScalar(u"SELECT telephone FROM clients"_s), u"0550123456"_s);

    for (const char *table : {"produits", "clients", "fournisseurs", "achats", "achats_details",
                              "ventes", "ventes_details", "users"}) {
        SCOPED_TRACE(table);
        const QString name = QLatin1String(table);
        // DEFAULT VALUES also requires that each column of these tables accepts NULL or has a
        // default.
        const qint64 first =
            db.executeSql(u"INSERT INTO "_s + name + u" DEFAULT VALUES"_s).lastInsertId;
        db.executeSql(u"DELETE FROM "_s + name + u" WHERE id = :id"_s, {{u"id"_s, first}});
        // The deleted row had the highest id. Without AUTOINCREMENT SQLite would hand that same id
        // out again, and old references to the deleted row would point at the new one.
        const qint64 second =
            db.executeSql(u"INSERT INTO "_s + name + u" DEFAULT VALUES"_s).lastInsertId;
        EXPECT_GT(second, first);
    }
}

TEST(DatabaseMigrationsTest, AnExistingCategoriesTablePassesTheFirstStep)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"database.db"_s);
    // The file claims version 0 but already has a `categories` table, so the first step must
    // accept it instead of failing on a duplicate, and must keep its row.
    testsupport::writeDatabaseFile(
        path, 0,
        u"CREATE TABLE categories (id INTEGER PRIMARY KEY AUTOINCREMENT, nom TEXT NOT NULL UNIQUE);"
        "INSERT INTO categories (nom) VALUES ('Boissons')"_s);
    core::DatabaseHandle handle = core::openDatabaseFile(path);
    // The runner gets only the raw pointer, so the handle has to be declared first and outlive it.
    core::SqlRunner db(handle.get());
    EXPECT_EQ(db.queryScalar(u"PRAGMA user_version"_s), u"7"_s);
    EXPECT_EQ(db.queryScalar(u"SELECT nom FROM categories"_s), u"Boissons"_s);
}

TEST(DatabaseMigrationsTest, PaymentsMoveIntoSalesAndOldPurchasesCountAsPaid)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"database.db"_s);
    // A shop left at version 4: the amount paid on a sale lived in payments linked to the sale.
    testsupport::writeDatabaseFile(path, 4, uR"(
        INSERT INTO clients (id, nom) VALUES (1, 'Ali');
        INSERT INTO ventes (id, num, `date`, id_client) VALUES
            (1, 'BV000001', '2023-05-01 10:00:00', 1),
            (2, 'BV000002', '2023-05-01 11:00:00', 0),
            (3, 'BV000003', '2023-05-02 09:00:00', 1);
        INSERT INTO ventes_details (id_vente, id_produit, prix_achat, prix_vente, quantite) VALUES
            (1, 1, 80, 100, 2), (2, 1, 8, 10, 3), (2, 2, 4, 5.5, 1), (3, 1, 80, 100, 1);
        INSERT INTO versements (id_client, id_vente, `date`, montant, note) VALUES
            (1, 1, '2023-05-01 10:00:00', 50, NULL),
            (1, 1, '2023-05-03 10:00:00', 30, 'reste'),
            (0, 2, '2023-05-01 11:00:00', 10, NULL),
            (1, NULL, '2023-05-04 10:00:00', 70, 'acompte');
        INSERT INTO achats (id, num, `date`, id_fournisseur) VALUES
            (1, 'BA000001', '2023-04-01 08:00:00', 1), (2, 'BA000002', '2023-04-02 08:00:00', 1);
        INSERT INTO achats_details (id_achat, id_produit, prix_achat, quantite) VALUES
            (1, 1, 2.5, 4), (1, 2, 3, 2);
    )"_s);
    // Opening the file runs the steps after version 4, and the rest of the test looks at what they
    // made of the rows above.
    core::DatabaseHandle handle = core::openDatabaseFile(path);
    core::SqlRunner db(handle.get());

    // Sale 1 gets 50 + 30 = 80 although its total is 200. Sale 2 belongs to client 0, so it gets
    // 10 * 3 + 5.5 * 1 = 35.5 and not the 10 that was linked.
    EXPECT_EQ(column(db, u"SELECT versement FROM ventes ORDER BY id"_s, u"versement"_s),
              QStringList({u"80"_s,   // the sum of its linked payments
                           u"35.5"_s, // walk-in: its whole total, whatever was linked
                           u"0"_s})); // nothing linked
    EXPECT_EQ(column(db, u"SELECT note FROM versements"_s, u"note"_s),
              QStringList({u"acompte"_s})); // only the payment made apart from a sale remains
    // Purchase 1 counts as fully paid: 2.5 * 4 + 3 * 2 = 16. Purchase 2 has no lines, and its
    // empty sum must end as 0, not NULL.
    EXPECT_EQ(column(db, u"SELECT versement FROM achats ORDER BY id"_s, u"versement"_s),
              QStringList({u"16"_s, u"0"_s}));
    // Amounts carried over from the old form are not entered in the cash ledger as new movements.
    EXPECT_EQ(db.queryScalar(u"SELECT COUNT(*) FROM balances"_s), u"0"_s);
}

} // namespace
