/*
 * Runs the shop generator as a separate program and checks that its output is repeatable and
 * coherent. Three files are generated and compared byte for byte, two from the same seed and one
 * from another. The first is then opened as a normal database, and a table of queries checks its
 * row counts, the links between its tables and the agreement between payments and the cash ledger.
 */
#include "core/base/AppPaths.h"
#include "core/db/Database.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Runs the generator on a small shop (a thousandth of the large one).
QByteArray generate(const QString &output, const QString &seed)
{
    // The generator starts from the blank seed among the program's assets and writes its shop to
    // `output`.
    QProcess generator;
    generator.start(QStringLiteral(VEL_SHOP_GENERATOR),
                    {core::assetPath(u"assets/base_vierge.db"_s), output, u"--seed"_s, seed,
                     u"--scale"_s, u"0.001"_s});
    // -1 waits without a time limit; the file is complete only once the process has ended.
    generator.waitForFinished(-1);
    EXPECT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();
    QFile file(output);
    // The whole file is returned, so a comparison covers the page layout as well as the rows.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(DatabaseShopGeneratorTest, MakesTheSameConsistentShopFromTheSameSeed)
{
    QTemporaryDir folder;
    const QByteArray first = generate(folder.filePath(u"a.db"_s), u"7"_s);
    // Equal bytes mean that nothing in the file may depend on the time of the run or on an
    // unordered container.
    EXPECT_EQ(generate(folder.filePath(u"b.db"_s), u"7"_s), first);
    EXPECT_NE(generate(folder.filePath(u"c.db"_s), u"8"_s), first);

    // Opened only after its bytes were read, because opening through the program may write to the
    // file.
    core::DatabaseHandle handle = core::openDatabaseFile(folder.filePath(u"a.db"_s));
    core::SqlRunner db(handle.get());
    struct Check
    {
        const char *behaviour;
        QString sql;
        QString expected;
    };
    // Each query comes down to one text. Those that look for offending rows count them and expect
    // 0. Sums of prices allow a gap of 0.001 for floating-point error. Client 0 is the walk-in one
    // and has no row in `clients`. Purchases are negative in the ledger, so their sum is added to
    // what was paid, where that of sales is subtracted. ROUND gives a real number, hence "0.0"
    // where a count gives "0". In "188/188", 12 of the 200 sales had nothing paid and so have no
    // ledger row.
    const Check checks[] = {
        {"at the last schema version", u"PRAGMA user_version"_s, u"7"_s},
        {"products", u"SELECT COUNT(*) FROM produits"_s, u"100"_s},
        {"sale lines, ten per sale",
         u"SELECT COUNT(*) || '/' || (SELECT COUNT(*) FROM ventes) FROM ventes_details"_s,
         u"2000/200"_s},
        {"purchase lines, ten per purchase",
         u"SELECT COUNT(*) || '/' || (SELECT COUNT(*) FROM achats) FROM achats_details"_s,
         u"200/20"_s},
        {"every line names a product",
         u"SELECT COUNT(*) FROM ventes_details WHERE id_produit NOT IN (SELECT id FROM produits)"_s,
         u"0"_s},
        {"every sale names a client or the walk-in one",
         u"SELECT COUNT(*) FROM ventes WHERE id_client <> 0 AND id_client NOT IN (SELECT id FROM clients)"_s,
         u"0"_s},
        {"a walk-in sale is paid in full",
         u"SELECT COUNT(*) FROM ventes v WHERE id_client = 0 AND ABS(versement - (SELECT "
         "SUM(prix_vente * quantite) FROM ventes_details WHERE id_vente = v.id)) > 0.001"_s,
         u"0"_s},
        {"nothing is paid beyond a purchase's total",
         u"SELECT COUNT(*) FROM achats a WHERE versement > (SELECT SUM(prix_achat * quantite) "
         "FROM achats_details WHERE id_achat = a.id) + 0.001"_s,
         u"0"_s},
        {"the ledger holds what was paid on sales",
         u"SELECT ROUND((SELECT SUM(montant) FROM balances WHERE mouvement = 'vente') - "
         "(SELECT SUM(versement) FROM ventes), 2)"_s,
         u"0.0"_s},
        {"and what was paid on purchases, going out",
         u"SELECT ROUND((SELECT SUM(montant) FROM balances WHERE mouvement = 'achat') + "
         "(SELECT SUM(versement) FROM achats), 2)"_s,
         u"0.0"_s},
        {"no ledger row of nothing", u"SELECT COUNT(*) FROM balances WHERE montant = 0"_s, u"0"_s},
        {"one ledger row per sale, purchase and payment that moved money, as the cash book reads",
         u"SELECT (SELECT COUNT(*) FROM ventes WHERE versement <> 0) || '/' || "
         "(SELECT COUNT(*) FROM balances WHERE mouvement = 'vente') || ' ' || "
         "(SELECT COUNT(*) FROM achats WHERE versement <> 0) || '/' || "
         "(SELECT COUNT(*) FROM balances WHERE mouvement = 'achat') || ' ' || "
         "(SELECT COUNT(*) FROM versements) || '/' || "
         "(SELECT COUNT(*) FROM balances WHERE mouvement = 'versement_client') || ' ' || "
         "(SELECT COUNT(*) FROM versements_fournisseurs) || '/' || "
         "(SELECT COUNT(*) FROM balances WHERE mouvement = 'versement_fournisseur')"_s,
         u"188/188 20/20 30/30 4/4"_s},
        {"dates in the stored form",
         u"SELECT COUNT(*) FROM ventes WHERE `date` NOT GLOB "
         "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'"_s,
         u"0"_s},
    };
    for (const Check &check : checks) {
        SCOPED_TRACE(check.behaviour);
        // A query that yields NULL, such as a sum over no rows, fails here because it does not
        // equal the expected text.
        EXPECT_EQ(db.queryScalar(check.sql), check.expected);
    }
}

} // namespace
