/*
 * Checks how shortcuts are listed, which products a category offers for ticking, and what saving a
 * category's shortcuts leaves in the raccourcis table. It also checks ShortcutSelection, which
 * needs no database: it turns ticks into an ordered list of product ids, the form saveShortcuts
 * takes. The database tests prepare products and shortcut rows, call the store and turn what they
 * read into short texts to compare.
 */
#include "CatalogueFixture.h"

#include "catalogue/ShortcutStore.h"

#include <QStringList>

using catalogue::ShortcutProductChoice;
using catalogue::ShortcutSelection;
using cataloguetest::CatalogueTest;

namespace {

class ShortcutStoreTest : public CatalogueTest
{
protected:
    void SetUp() override
    {
        // By name these sort as alimentation, Boissons, épicerie. Neither the order of insertion
        // nor a comparison of bytes gives that, so the list has to sort without regard to letter
        // case.
        m_boissons = shop().addCategory(QStringLiteral("Boissons"));
        m_epicerie = shop().addCategory(QStringLiteral("épicerie"));
        m_alimentation = shop().addCategory(QStringLiteral("alimentation"));
    }

    // The code is the start of the name in capitals, "CAF" for "Café", so two names that begin
    // alike would share a code. The name is remembered by id for listed().
    qint64 product(const QString &nom, std::optional<qint64> categorie,
                   const QString &image = QString())
    {
        const qint64 id = shop().addProduct(
            {.code = nom.left(3).toUpper(), .nom = nom, .categorie = categorie, .image = image});
        m_names.insert(id, nom);
        return id;
    }

    void addShortcutRow(qint64 produit, int ordre)
    {
        db().executeSql(
            QStringLiteral("INSERT INTO raccourcis (id_produit, ordre) VALUES (:p, :o)"),
            {{QStringLiteral("p"), produit}, {QStringLiteral("o"), ordre}});
    }

    // The listed shortcuts as "category/product".
    QStringList listed()
    {
        QStringList rows;
        for (const catalogue::Shortcut &s : catalogue::listShortcuts(db())) {
            // The product's name comes from m_names, so a product that product() did not make
            // would show an empty name.
            rows << s.categorie + u'/' + m_names.value(s.idProduit);
        }
        return rows;
    }

    // The shortcut rows as "product:ordre", by product name.
    QStringList stored()
    {
        QStringList rows;
        // The join leaves out a row whose product has been deleted; such rows show up only when
        // the table itself is counted.
        for (const core::TextRow &row :
             db().selectRows(QStringLiteral("SELECT p.nom, r.ordre FROM raccourcis r JOIN produits "
                                            "p ON p.id = r.id_produit ORDER BY p.nom"))) {
            rows << row.text(QStringLiteral("nom")) + u':' + row.text(QStringLiteral("ordre"));
        }
        return rows;
    }

    qint64 m_boissons = 0;
    qint64 m_epicerie = 0;
    qint64 m_alimentation = 0;
    QHash<qint64, QString> m_names;
};

TEST_F(ShortcutStoreTest, ListsByCategoryNameThenPlaceThenNameWithoutCategoryFirst)
{
    const qint64 eau = product(QStringLiteral("Eau"), m_boissons);
    const qint64 jus = product(QStringLiteral("jus"), m_boissons);
    const qint64 cafe = product(QStringLiteral("Café"), m_boissons);
    const qint64 sucre = product(QStringLiteral("Sucre"), m_epicerie);
    const qint64 pain = product(QStringLiteral("Pain"), m_alimentation);
    const qint64 sac = product(QStringLiteral("Sac"), std::nullopt);
    const qint64 gone = product(QStringLiteral("Retiré"), m_boissons);
    addShortcutRow(eau, 1);
    addShortcutRow(jus, 0);
    addShortcutRow(cafe, 1); // the same place as Eau: the name decides
    addShortcutRow(sucre, 0);
    // Pain has the highest place of all and is still listed before Boissons, because a place
    // counts only within its category.
    addShortcutRow(pain, 5);
    addShortcutRow(sac, 3);
    addShortcutRow(gone, 2);
    // Removed directly in SQL after its shortcut was added, which leaves a shortcut row pointing
    // at no product.
    db().executeSql(QStringLiteral("DELETE FROM produits WHERE id = :id"),
                    {{QStringLiteral("id"), gone}});

    // In Boissons jus comes first at place 0. Café and Eau share place 1, so the name puts Café
    // ahead although Eau's row was added first. Retiré is missing.
    EXPECT_EQ(listed(),
              (QStringList{QStringLiteral("/Sac"), QStringLiteral("alimentation/Pain"),
                           QStringLiteral("Boissons/jus"), QStringLiteral("Boissons/Café"),
                           QStringLiteral("Boissons/Eau"), QStringLiteral("épicerie/Sucre")}));
    const auto shortcuts = catalogue::listShortcuts(db());
    // A product without a category is reported with category id 0.
    EXPECT_EQ(shortcuts.front().idCategorie, 0);
    EXPECT_EQ(shortcuts[1].idCategorie, m_alimentation);
    // The deleted product's row stays in the table; it only shows nowhere.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM raccourcis")), QStringLiteral("7"));
}

TEST_F(ShortcutStoreTest, OffersTheCategorysProductsByNameSayingWhichAreShortcuts)
{
    const qint64 eau = product(QStringLiteral("eau"), m_boissons);
    product(QStringLiteral("Café"), m_boissons);
    product(QStringLiteral("Sucre"), m_epicerie);
    addShortcutRow(eau, 0);
    // This product has neither name nor code. It must still be offered, with empty texts in their
    // place, and it sorts first.
    db().executeSql(QStringLiteral("INSERT INTO produits (nom, id_categorie, prix_vente) VALUES "
                                   "(NULL, :c, 1)"),
                    {{QStringLiteral("c"), m_boissons}});

    QStringList offered;
    for (const ShortcutProductChoice &c : catalogue::productsOfCategory(db(), m_boissons)) {
        offered << QStringLiteral("%1|%2|%3").arg(c.code, c.nom, c.isShortcut ? u"x" : u"-");
    }
    // "eau" comes after "Café" by name, and Sucre is left out because it belongs to the other
    // category.
    EXPECT_EQ(offered, (QStringList{QStringLiteral("||-"), QStringLiteral("CAF|Café|-"),
                                    QStringLiteral("EAU|eau|x")}));
}

// What saving one category's set-up leaves in the table.
struct SaveCase
{
    const char *behaviour;
    QStringList saved;      // the ticked products of Boissons, in order
    QStringList afterwards; // every shortcut row, "product:ordre" by name
};

TEST_F(ShortcutStoreTest, SavingRenumbersTheCategoryAndLeavesTheOthers)
{
    // In the first case Jus, Café and Eau are given in that order and get 0, 1 and 2. The expected
    // texts look shuffled because stored() reads them back by name.
    const SaveCase cases[] = {
        {"the ticks are placed 0, 1, 2 in the order given",
         {QStringLiteral("Jus"), QStringLiteral("Café"), QStringLiteral("Eau")},
         {QStringLiteral("Café:1"), QStringLiteral("Eau:2"), QStringLiteral("Jus:0"),
          QStringLiteral("Sucre:4"), QStringLiteral("Thé:7")}},
        {"an untick removes the product's row",
         {QStringLiteral("Eau")},
         {QStringLiteral("Eau:0"), QStringLiteral("Sucre:4"), QStringLiteral("Thé:7")}},
        {"nothing ticked removes the whole category",
         {},
         {QStringLiteral("Sucre:4"), QStringLiteral("Thé:7")}},
    };
    for (const SaveCase &c : cases) {
        SCOPED_TRACE(c.behaviour);
        // Products and shortcuts are made anew for each case while the categories stay, so
        // m_boissons remains valid. The remembered names go too, since they belong to deleted
        // products.
        db().executeSql(QStringLiteral("DELETE FROM raccourcis"));
        db().executeSql(QStringLiteral("DELETE FROM produits"));
        m_names.clear();
        // The cases name their products because the ids are known only once the rows exist; this
        // leads from a name back to its id.
        QHash<QString, qint64> ids;
        for (const char *nom : {"Eau", "Café", "Jus"}) {
            ids.insert(QString::fromUtf8(nom), product(QString::fromUtf8(nom), m_boissons));
        }
        const qint64 sucre = product(QStringLiteral("Sucre"), m_epicerie);
        // A shortcut of Boissons moved to Épicerie by the product form: no longer Boissons'.
        const qint64 the = product(QStringLiteral("Thé"), m_boissons);
        addShortcutRow(ids.value(QStringLiteral("Eau")), 0);
        addShortcutRow(ids.value(QStringLiteral("Café")), 1);
        // Places 4 and 7 lie beyond what a save of three ticks hands out, so a renumbering of the
        // other category would show.
        addShortcutRow(sucre, 4);
        addShortcutRow(the, 7);
        // Thé's shortcut row keeps place 7 while its product changes category. The save has to go
        // by the product's present category, or it would delete this row along with those of
        // Boissons.
        db().executeSql(QStringLiteral("UPDATE produits SET id_categorie = :c WHERE id = :id"),
                        {{QStringLiteral("c"), m_epicerie}, {QStringLiteral("id"), the}});

        std::vector<qint64> saved;
        for (const QString &nom : c.saved) {
            // A name that is missing from ids would give 0, so the cases must spell the products
            // as they are spelt above.
            saved.push_back(ids.value(nom));
        }
        // An empty list is a valid save: it succeeds with the same key and leaves Boissons without
        // shortcuts.
        const core::OperationResult result = catalogue::saveShortcuts(db(), m_boissons, saved);
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(result.key, QStringLiteral("racc_ok_enregistre"));
        EXPECT_EQ(stored(), c.afterwards);
    }
}

TEST_F(ShortcutStoreTest, AFailedSaveChangesNothing)
{
    const qint64 eau = product(QStringLiteral("Eau"), m_boissons);
    const qint64 cafe = product(QStringLiteral("Café"), m_boissons);
    const qint64 sucre = product(QStringLiteral("Sucre"), m_epicerie);
    addShortcutRow(eau, 0);
    addShortcutRow(sucre, 1);
    // Taken before the save so that the table can be compared as a whole, places included.
    const QStringList before = stored();

    // Sucre is Épicerie's shortcut: its second row breaks the table's rule after Boissons' rows
    // were already deleted and Café written.
    const core::OperationResult result = catalogue::saveShortcuts(db(), m_boissons, {cafe, sucre});

    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.key, QStringLiteral("users_err_db"));
    // Eau is back at its place and Café is absent, so the deletion and the insertion were undone
    // together.
    EXPECT_EQ(stored(), before);
}

// The set-up's ticks in the order they are saved.
struct TickCase
{
    const char *behaviour;
    // Replayed in this order, since the order of the ticks decides where new products go.
    std::vector<std::pair<qint64, bool>> ticks; // product id, ticked
    std::vector<qint64> ids;
};

TEST(ShortcutSelection, KeepsTheShortcutsByNameThenNewTicksInTickOrder)
{
    // The category's products by name: 10 and 30 are shortcuts already.
    const std::vector<ShortcutProductChoice> choices = {
        {QStringLiteral("A"), 30, QStringLiteral("Abricot"), true},
        {QStringLiteral("B"), 20, QStringLiteral("Banane"), false},
        {QStringLiteral("C"), 10, QStringLiteral("Cerise"), true},
        {QStringLiteral("D"), 40, QStringLiteral("Datte"), false},
    };
    // The start is 30, 10 because Abricot comes before Cerise; the ids play no part. Unticking 30
    // leaves 10, and ticking it again appends it, giving 10, 30. Ticking 30 while it is already
    // ticked moves nothing.
    const TickCase cases[] = {
        {"the shortcuts as they were, in name order", {}, {30, 10}},
        {"new ticks follow in tick order", {{40, true}, {20, true}}, {30, 10, 40, 20}},
        {"an untick removes", {{30, false}}, {10}},
        {"unticked and ticked again moves to the end", {{30, false}, {30, true}}, {10, 30}},
        {"ticking a ticked product keeps its place", {{30, true}}, {30, 10}},
        {"unticking an unticked product changes nothing", {{20, false}}, {30, 10}},
    };
    for (const TickCase &c : cases) {
        SCOPED_TRACE(c.behaviour);
        // Built anew for each case, so the ticks of one case do not carry over to the next.
        ShortcutSelection selection(choices);
        for (const auto &[id, ticked] : c.ticks) {
            selection.setTicked(id, ticked);
        }
        EXPECT_EQ(selection.ids(), c.ids);
        // The emptiness check comes first because front() must not be called on an empty vector.
        EXPECT_TRUE(c.ids.empty() || selection.isTicked(c.ids.front()));
    }
}

} // namespace
