#include "core/db/Migrations.h"

#include "core/db/Database.h"

namespace core {

// The statements are run as written, in order; a file never stays half-way because the caller
// runs them all in one transaction. Only the first CREATE and the indexes tolerate an object that
// already exists.
// clang-format off
const std::array<MigrationStep, migrationCount> kMigrations = {
    // 1: categories, the second and third sale prices, client ranks, client payments
    MigrationStep{
        "CREATE TABLE IF NOT EXISTS categories (id INTEGER PRIMARY KEY AUTOINCREMENT, nom TEXT NOT NULL UNIQUE)",
        "ALTER TABLE produits ADD COLUMN prix_vente2 NUMERIC NULL",
        "ALTER TABLE produits ADD COLUMN prix_vente3 NUMERIC NULL",
        "CREATE TABLE rangs (id INTEGER PRIMARY KEY AUTOINCREMENT, nom TEXT NOT NULL UNIQUE, niveau_prix INTEGER NOT NULL DEFAULT 1)",
        "INSERT INTO rangs (nom, niveau_prix) VALUES ('Détail', 1), ('Demi-gros', 2), ('Gros', 3)",
        "ALTER TABLE clients ADD COLUMN id_rang INTEGER NULL",
        "ALTER TABLE clients ADD COLUMN solde_initial NUMERIC NOT NULL DEFAULT 0",
        "CREATE TABLE versements (id INTEGER PRIMARY KEY AUTOINCREMENT, id_client INTEGER NOT NULL, id_vente INTEGER NULL, `date` TEXT NOT NULL, montant NUMERIC NOT NULL, note TEXT NULL)",
    },
    // 2: product ranks and supplier orders
    MigrationStep{
        "CREATE TABLE rank_produits (id INTEGER PRIMARY KEY, nom TEXT NOT NULL)",
        "INSERT INTO rank_produits (id, nom) VALUES (1, 'Nécessaire'), (2, 'Important'), (3, 'Complément')",
        "ALTER TABLE produits ADD COLUMN id_rank_produit INTEGER NOT NULL DEFAULT 2",
        "CREATE TABLE commandes (id INTEGER PRIMARY KEY AUTOINCREMENT, num TEXT NOT NULL, `date` TEXT NOT NULL, id_fournisseur INTEGER NULL, etat TEXT NOT NULL DEFAULT 'en_attente', id_achat INTEGER NULL)",
        "CREATE TABLE commandes_details (id INTEGER PRIMARY KEY AUTOINCREMENT, id_commande INTEGER NOT NULL, id_produit INTEGER NOT NULL, quantite NUMERIC NOT NULL, prix_achat NUMERIC NOT NULL)",
    },
    // 3: sale shortcut buttons
    MigrationStep{
        "CREATE TABLE raccourcis (id INTEGER PRIMARY KEY AUTOINCREMENT, id_produit INTEGER NOT NULL UNIQUE, ordre INTEGER NOT NULL DEFAULT 0)",
    },
    // 4: indexes for stock and the histories
    MigrationStep{
        "CREATE INDEX IF NOT EXISTS idx_ventes_details_produit ON ventes_details (id_produit, quantite)",
        "CREATE INDEX IF NOT EXISTS idx_achats_details_produit ON achats_details (id_produit, quantite)",
        "CREATE INDEX IF NOT EXISTS idx_ventes_details_vente ON ventes_details (id_vente)",
        "CREATE INDEX IF NOT EXISTS idx_achats_details_achat ON achats_details (id_achat)",
        "CREATE INDEX IF NOT EXISTS idx_ventes_client ON ventes (id_client)",
        "CREATE INDEX IF NOT EXISTS idx_versements_client ON versements (id_client)",
        "CREATE INDEX IF NOT EXISTS idx_versements_vente ON versements (id_vente)",
        "CREATE INDEX IF NOT EXISTS idx_commandes_details_commande ON commandes_details (id_commande)",
    },
    // 5: the amount paid on a sale moves from sale-linked client payments into the sale
    MigrationStep{
        "ALTER TABLE ventes ADD COLUMN versement NUMERIC NOT NULL DEFAULT 0",
        "UPDATE ventes SET versement = COALESCE((SELECT SUM(ve.montant) FROM versements ve WHERE ve.id_vente = ventes.id), 0)",
        "UPDATE ventes SET versement = COALESCE((SELECT SUM(vd.prix_vente * vd.quantite) FROM ventes_details vd WHERE vd.id_vente = ventes.id), 0) WHERE id_client = 0",
        "DELETE FROM versements WHERE id_vente IS NOT NULL",
        "DROP INDEX IF EXISTS idx_versements_vente",
        "CREATE INDEX IF NOT EXISTS idx_versements_client_date ON versements (id_client, `date`)",
    },
    // 6: the cash ledger, empty: earlier movements are not in it
    MigrationStep{
        "CREATE TABLE balances (id INTEGER PRIMARY KEY AUTOINCREMENT, `date` TEXT NOT NULL, mouvement TEXT NOT NULL, details TEXT NOT NULL DEFAULT '', montant NUMERIC NOT NULL, id_user INTEGER NULL)",
        "CREATE INDEX IF NOT EXISTS idx_balances_date ON balances (`date`)",
    },
    // 7: the amount paid on a purchase (existing purchases count as paid in full), supplier payments
    MigrationStep{
        "ALTER TABLE achats ADD COLUMN versement NUMERIC NOT NULL DEFAULT 0",
        "UPDATE achats SET versement = COALESCE((SELECT SUM(ad.prix_achat * ad.quantite) FROM achats_details ad WHERE ad.id_achat = achats.id), 0)",
        "CREATE TABLE versements_fournisseurs (id INTEGER PRIMARY KEY AUTOINCREMENT, id_fournisseur INTEGER NOT NULL, `date` TEXT NOT NULL, montant NUMERIC NOT NULL, note TEXT NULL)",
        "CREATE INDEX IF NOT EXISTS idx_achats_fournisseur ON achats (id_fournisseur)",
        "CREATE INDEX IF NOT EXISTS idx_versements_fournisseurs ON versements_fournisseurs (id_fournisseur, `date`)",
    },
};
// clang-format on

void runMigrations(SqlRunner &db, int startVersion)
{
    for (int step = startVersion < 0 ? 0 : startVersion; step < migrationCount; ++step) {
        for (const char *statement : kMigrations[static_cast<size_t>(step)]) {
            db.executeSql(QString::fromUtf8(statement));
        }
    }
}

} // namespace core
