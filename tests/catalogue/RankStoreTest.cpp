/*
 * Checks how a rank's level picks a product's price, and how client ranks are listed, saved and
 * deleted in the rangs table. The price cases work on a Product in memory with no database; the
 * others run on the fixture's shop, call the store and compare result keys or the rows read back.
 * Several expectations lean on the three ranks a new shop starts with, Détail at level 1,
 * Demi-gros at 2 and Gros at 3, so changing that starting data breaks them.
 */
#include "CatalogueFixture.h"

#include "catalogue/Product.h"
#include "catalogue/RankStore.h"

using catalogue::ClientRank;
using cataloguetest::CatalogueTest;

namespace {

// Price 1 is fixed at 10 in the loop below, so an expected price of 10 means the fallback was
// taken.
struct LevelPriceCase
{
    const char *behaviour;
    // Empty means the price was never set, which must stay distinct from a price of 0.
    std::optional<double> prix2;
    std::optional<double> prix3;
    int level;
    double price;
};

TEST(LevelPrice, TakesTheLevelsPriceElseTheFirst)
{
    const LevelPriceCase cases[] = {
        {"level 1 pays price 1", 20, 30, 1, 10},
        {"level 2 pays price 2", 20, 30, 2, 20},
        {"level 3 pays price 3", 20, 30, 3, 30},
        {"level 3 without price 3 pays price 1, never price 2", 20, std::nullopt, 3, 10},
        {"level 2 without price 2 pays price 1", std::nullopt, 30, 2, 10},
        {"an unknown level pays price 1", 20, 30, 0, 10},
        {"level 4 pays price 1", 20, 30, 4, 10},
        {"a price set to 0 is a price", 0, 0, 3, 0},
    };
    for (const LevelPriceCase &c : cases) {
        SCOPED_TRACE(c.behaviour);
        catalogue::Product p;
        p.prixVente = 10;
        p.prixVente2 = c.prix2;
        p.prixVente3 = c.prix3;
        // The chosen price must come back untouched, hence an exact comparison of doubles.
        EXPECT_EQ(catalogue::levelPrice(p, c.level), c.price);
    }
}

class RankStoreTest : public CatalogueTest
{
protected:
    // Answers 0 when no rank has this name. That is also the id saveRank takes for a new rank, so
    // a misspelt name here would turn an edit into an addition.
    qint64 rankId(const QString &name)
    {
        return scalar(QStringLiteral("SELECT id FROM rangs WHERE nom = :nom"),
                      {{QStringLiteral("nom"), name}})
            .value_or(QStringLiteral("0"))
            .toLongLong();
    }

    // Gives the ranks as "name:level:clients" in the store's own order, so one comparison covers
    // both the sorting and the counts.
    QStringList rankRows()
    {
        QStringList rows;
        for (const ClientRank &r : catalogue::listRanks(db())) {
            rows << QStringLiteral("%1:%2:%3").arg(r.nom).arg(r.niveauPrix).arg(r.clientCount);
        }
        return rows;
    }
};

TEST_F(RankStoreTest, ListsByLevelThenNameWithTheirClients)
{
    ASSERT_TRUE(catalogue::saveRank(db(), 0, QStringLiteral("amis"), 2).ok);
    ASSERT_TRUE(catalogue::saveRank(db(), 0, QStringLiteral("Zèbre"), 1).ok);
    const qint64 gros = rankId(QStringLiteral("Gros"));
    // Two clients take Gros and the third has no rank, so Gros must show 2 and the third must be
    // counted nowhere.
    shop().addClient({.nom = QStringLiteral("Client"), .rang = gros});
    shop().addClient({.nom = QStringLiteral("Client"), .rang = gros});
    shop().addClient({.nom = QStringLiteral("Client")});

    // At level 2 "amis" comes before "Demi-gros", although comparing bytes would put the capital D
    // ahead of the small a.
    EXPECT_EQ(rankRows(), (QStringList{QStringLiteral("Détail:1:0"), QStringLiteral("Zèbre:1:0"),
                                       QStringLiteral("amis:2:0"), QStringLiteral("Demi-gros:2:0"),
                                       QStringLiteral("Gros:3:2")}));
}

TEST_F(RankStoreTest, ReadsAnUnreadableLevelAsLevelOne)
{
    // SQLite lets an ordinary number column hold text that it cannot convert, so such a row can
    // really exist.
    db().executeSql(QStringLiteral("UPDATE rangs SET niveau_prix = 'haut' WHERE nom = 'Gros'"));
    const std::vector<ClientRank> ranks = catalogue::listRanks(db());
    const auto gros = std::find_if(ranks.begin(), ranks.end(), [](const ClientRank &r) {
        return r.nom == QStringLiteral("Gros");
    });
    // Has to stop the test on failure, since the next line would otherwise read through the end
    // iterator.
    ASSERT_NE(gros, ranks.end());
    EXPECT_EQ(gros->niveauPrix, 1);
}

// One saveRank call on the three starting ranks and the list it must leave. For a refused save
// listAfter repeats the starting list, which shows that nothing was written.
struct SaveCase
{
    const char *behaviour;
    const char *editing; // the rank saved, nullptr for a new one
    const char *name;
    int level;
    const char *key;
    const char *listAfter; // the rank names and levels afterwards
};

// Names are compared without regard to letter case, but a rank is not compared with itself: a new
// "gros" is refused because Gros exists, while Gros itself may become "GROS".
TEST_F(RankStoreTest, SavesWithEveryGuard)
{
    const SaveCase cases[] = {
        {"a new rank is added trimmed", nullptr, "  VIP ", 3, "rang_ok_ajoute",
         "Détail:1,Demi-gros:2,Gros:3,VIP:3"},
        {"a name in another letter case exists", nullptr, "gros", 1, "rang_err_existe",
         "Détail:1,Demi-gros:2,Gros:3"},
        {"a rank may keep its own name", "Gros", "GROS", 2, "rang_ok_modifie",
         "Détail:1,Demi-gros:2,GROS:2"},
        {"renaming onto another rank is refused", "Gros", "détail", 3, "rang_err_existe",
         "Détail:1,Demi-gros:2,Gros:3"},
        {"two ranks may share a level", "Gros", "Grossiste", 1, "rang_ok_modifie",
         "Détail:1,Grossiste:1,Demi-gros:2"},
        {"a name of blanks", nullptr, "   ", 1, "rang_err_nom", "Détail:1,Demi-gros:2,Gros:3"},
        {"level 0", nullptr, "Nouveau", 0, "rang_err_niveau", "Détail:1,Demi-gros:2,Gros:3"},
        {"level 4", "Gros", "Gros", 4, "rang_err_niveau", "Détail:1,Demi-gros:2,Gros:3"},
    };
    for (const SaveCase &c : cases) {
        SCOPED_TRACE(c.behaviour);
        // The starting ranks are put back before each case, so no case sees what the one before it
        // saved. The id is looked up after that because the rows are new.
        db().executeSql(QStringLiteral("DELETE FROM rangs"));
        db().executeSql(QStringLiteral("INSERT INTO rangs (nom, niveau_prix) VALUES ('Détail', 1), "
                                       "('Demi-gros', 2), ('Gros', 3)"));
        const qint64 id = c.editing ? rankId(QString::fromUtf8(c.editing)) : 0;
        const core::OperationResult saved =
            catalogue::saveRank(db(), id, QString::fromUtf8(c.name), c.level);
        EXPECT_EQ(saved.key.toStdString(), c.key);
        QStringList names;
        for (const ClientRank &r : catalogue::listRanks(db())) {
            names << QStringLiteral("%1:%2").arg(r.nom).arg(r.niveauPrix);
        }
        EXPECT_EQ(names.join(u',').toStdString(), c.listAfter);
    }
}

TEST_F(RankStoreTest, ChecksNameAndLevelBeforeTouchingTheDatabase)
{
    // With the table gone, a query on it fails. A name or level key in the answer therefore proves
    // that check ran first; a valid name and level go on to the database and bring back
    // users_err_db.
    db().executeSql(QStringLiteral("DROP TABLE rangs"));
    EXPECT_EQ(catalogue::saveRank(db(), 0, QStringLiteral(" "), 2).key,
              QStringLiteral("rang_err_nom"));
    EXPECT_EQ(catalogue::saveRank(db(), 0, QStringLiteral("Nouveau"), 5).key,
              QStringLiteral("rang_err_niveau"));
    EXPECT_EQ(catalogue::saveRank(db(), 0, QStringLiteral("Nouveau"), 2).key,
              QStringLiteral("users_err_db"));
    EXPECT_EQ(catalogue::deleteRank(db(), 1).key, QStringLiteral("users_err_db"));
    // A list has no result key to carry the failure, so it throws where saving and deleting answer
    // with a key.
    EXPECT_THROW(catalogue::listRanks(db()), core::DatabaseError);
}

TEST_F(RankStoreTest, UpdatingOrDeletingAVanishedRankIsReported)
{
    // The id is kept from before the deletion, as a form opened earlier would hold it. Saving with
    // it must not quietly add the rank again.
    const qint64 gros = rankId(QStringLiteral("Gros"));
    ASSERT_TRUE(catalogue::deleteRank(db(), gros).ok);
    EXPECT_EQ(catalogue::saveRank(db(), gros, QStringLiteral("Gros"), 3).key,
              QStringLiteral("rang_err_introuvable"));
    EXPECT_EQ(catalogue::deleteRank(db(), gros).key, QStringLiteral("rang_err_introuvable"));
}

TEST_F(RankStoreTest, KeepsARankThatClientsHave)
{
    const qint64 gros = rankId(QStringLiteral("Gros"));
    const qint64 detail = rankId(QStringLiteral("Détail"));
    shop().addClient({.nom = QStringLiteral("Client"), .rang = gros});

    EXPECT_EQ(catalogue::deleteRank(db(), gros).key, QStringLiteral("rang_err_utilise"));
    // The refused deletion must leave the row in place under the same id.
    EXPECT_EQ(rankId(QStringLiteral("Gros")), gros);
    EXPECT_EQ(catalogue::deleteRank(db(), detail).key, QStringLiteral("rang_ok_supprime"));
    // 0 is rankId's answer for a name that is not in the table.
    EXPECT_EQ(rankId(QStringLiteral("Détail")), 0);
}

} // namespace
