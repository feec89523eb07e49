#include "core/db/ShopIndexes.h"

#include "core/db/Database.h"
#include "core/db/Statement.h"

#include <QDebug>

namespace core {

// Each names the statements it serves; bench/ShopScaleBench.cpp prints their plans. A changed
// definition takes a new name: "IF NOT EXISTS" keeps an index of the old name as it is.
// clang-format off
const std::vector<const char *> kShopIndexes = {
    // The duplicate-number check of every sale save ("... FROM ventes WHERE num = :num ...").
    "CREATE INDEX IF NOT EXISTS perf_ventes_num ON ventes (num)",
    // The newest sales first (the sales history, the home screen's latest five) and the sales
    // since a day (the reorder suggestions' window).
    "CREATE INDEX IF NOT EXISTS perf_ventes_date ON ventes (`date`, id)",
    // The sales of one day (the home screen's "sales today": substr(v.`date`, 1, 10) = :jour).
    "CREATE INDEX IF NOT EXISTS perf_ventes_jour ON ventes (substr(`date`, 1, 10))",
    // A client's sales: their count and what was paid on them (the clients list, the balance
    // before a sale) read from the index alone.
    "CREATE INDEX IF NOT EXISTS perf_ventes_client_versement ON ventes (id_client, versement)",
    // A sale's total read from the index alone (the sales history, the clients' credit, the
    // client statement, the latest sales, the sales of a day), and what each sale of a window sold
    // (the reorder suggestions).
    "CREATE INDEX IF NOT EXISTS perf_ventes_details_vente ON ventes_details (id_vente, prix_vente, quantite, id_produit)",
    // The same four for purchases and suppliers.
    "CREATE INDEX IF NOT EXISTS perf_achats_num ON achats (num)",
    "CREATE INDEX IF NOT EXISTS perf_achats_date ON achats (`date`, id)",
    "CREATE INDEX IF NOT EXISTS perf_achats_jour ON achats (substr(`date`, 1, 10))",
    "CREATE INDEX IF NOT EXISTS perf_achats_fournisseur_versement ON achats (id_fournisseur, versement)",
    "CREATE INDEX IF NOT EXISTS perf_achats_details_montant ON achats_details (id_achat, prix_achat, quantite)",
    // A product's best purchase price (MIN over its purchase lines) in one step.
    "CREATE INDEX IF NOT EXISTS perf_achats_details_prix ON achats_details (id_produit, prix_achat)",
    // What is on order for a product (the reorder suggestions).
    "CREATE INDEX IF NOT EXISTS perf_commandes_details_produit ON commandes_details (id_produit, quantite)",
};
// clang-format on

namespace {

// Statistics sampled from at most this many rows of each index: enough for the planner to choose
// between the indexes of a shop, and the first ANALYZE of a large file takes milliseconds.
constexpr int kAnalysisLimit = 1000;

// Once gathered, statistics are kept fresh by PRAGMA optimize (it analyses a table again when it
// has grown many times over): ANALYZE runs only on a file that never had any.
bool hasStatistics(SqlRunner &db)
{
    return db.queryScalar(
                 QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'sqlite_stat1'"))
               .value_or(QString()) != QLatin1String("0");
}

void createIndexes(SqlRunner &db)
{
    runInTransaction(db, [](SqlRunner &tx) {
        for (const char *statement : kShopIndexes) {
            tx.executeSql(sqlText(statement));
        }
    });
}

// Runs part; a DatabaseError is logged with what was being done, and the opening goes on.
template <typename Part> void bestEffort(const char *what, Part &&part)
{
    try {
        part();
    } catch (const DatabaseError &error) {
        qWarning().noquote()
            << QStringLiteral("SQLite : %1 : %2").arg(QString::fromUtf8(what), error.message());
    }
}

// A file found damaged takes no write, not even an index or statistics.
bool takesNoWrite(SqlRunner &db)
{
    return sqlite3_db_readonly(db.handle(), "main") == 1 || detail::isDamagedFile(db.handle());
}

} // namespace

void tuneDatabase(SqlRunner &db)
{
    if (takesNoWrite(db)) {
        return;
    }
    db.executeSql(QStringLiteral("PRAGMA analysis_limit = %1").arg(kAnalysisLimit));
    bestEffort("index", [&] { createIndexes(db); });
    bestEffort("ANALYZE", [&] {
        if (!hasStatistics(db)) {
            db.executeSql(QStringLiteral("ANALYZE"));
        }
    });
    bestEffort("PRAGMA optimize", [&] { db.executeSql(QStringLiteral("PRAGMA optimize")); });
}

void optimizeBeforeClosing(SqlRunner &db)
{
    if (takesNoWrite(db)) {
        return;
    }
    bestEffort("PRAGMA optimize", [&] { db.executeSql(QStringLiteral("PRAGMA optimize")); });
}

} // namespace core
