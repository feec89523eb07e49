/*
 * Checks the rules for products and categories, first those that need no database, then those that
 * show in stored rows. The validation, low stock and category choice tests call plain functions on
 * values built in a table of cases. The others use the database of the fixture: they add products
 * through the store, make stock with shop().buy() and shop().sell(), and read the result through
 * listProducts() or SQL. Stock is worked out from those lines, so a test that needs some must
 * record a purchase or a sale. Write functions answer with a key, which is what most tests
 * compare.
 */
#include "CatalogueFixture.h"

#include "catalogue/ProductStore.h"

#include <functional>

using catalogue::Product;
using catalogue::ProductForm;
using cataloguetest::CatalogueTest;

namespace {

// A form that passes validation, so that a case can spoil one field and know that this field
// caused the answer. Category 1 need not exist, since validation sees the form and no database.
ProductForm validForm()
{
    ProductForm f;
    f.code = QStringLiteral("P1");
    f.nom = QStringLiteral("Sucre");
    f.idCategorie = 1;
    f.prixAchat = QStringLiteral("80");
    f.prixVente = QStringLiteral("100");
    f.unite = QStringLiteral("kg");
    return f;
}

// One change to a valid form and the key it must lead to; no key means that the form is still
// accepted.
struct ValidationCase
{
    const char *behaviour;
    std::function<void(ProductForm &)> change;
    std::optional<const char *> key;
};

TEST(ProductFormValidation, AnswersTheFirstErrorInOrder)
{
    const auto text = [](const char *t) { return QString::fromUtf8(t); };
    // The order is required fields, category, prices, minimum stock, importance. Cases with two
    // faults prove it, because the key of the earlier one must come back. Importance runs from 1
    // to 3, so 0 and 4 are tried as the values just outside.
    const ValidationCase cases[] = {
        {"a complete form is valid", [](ProductForm &) {}, std::nullopt},
        {"a code of blanks is missing", [&](ProductForm &f) { f.code = text("  "); },
         "prod_err_obligatoires"},
        {"a missing name", [&](ProductForm &f) { f.nom.clear(); }, "prod_err_obligatoires"},
        {"a unit of blanks is missing", [&](ProductForm &f) { f.unite = text("\t "); },
         "prod_err_obligatoires"},
        {"required fields come before the category",
         [&](ProductForm &f) {
             // Both a required field and the category are missing, and the answer names the
             // required field.
             f.code.clear();
             f.idCategorie.reset();
         },
         "prod_err_obligatoires"},
        {"no category", [](ProductForm &f) { f.idCategorie.reset(); }, "prod_err_categorie"},
        {"the category comes before the prices",
         [&](ProductForm &f) {
             // The price is no number either, but the missing category is reported first.
             f.idCategorie.reset();
             f.prixAchat = text("x");
         },
         "prod_err_categorie"},
        {"an empty purchase price", [](ProductForm &f) { f.prixAchat.clear(); }, "prod_err_prix"},
        {"a purchase price that is no number", [&](ProductForm &f) { f.prixAchat = text("12a"); },
         "saisie_err_nombre"},
        {"a negative sale price", [&](ProductForm &f) { f.prixVente = text("-1"); },
         "prod_err_prix"},
        {"NaN as a price", [&](ProductForm &f) { f.prixVente = text("NaN"); }, "saisie_err_nombre"},
        {"Infinity as a price", [&](ProductForm &f) { f.prixAchat = text("Infinity"); },
         "saisie_err_nombre"},
        {"zero prices are accepted",
         [&](ProductForm &f) {
             // Zero is the lowest price accepted, and "0,00" shows that a decimal comma is read.
             f.prixAchat = text("0");
             f.prixVente = text("0,00");
         },
         std::nullopt},
        {"a grouped second price with a decimal comma",
         [&](ProductForm &f) { f.prixVente2 = text("1 200,50"); }, std::nullopt},
        {"an optional price of blanks is skipped",
         [&](ProductForm &f) { f.prixVente3 = text("  "); }, std::nullopt},
        {"a negative second price", [&](ProductForm &f) { f.prixVente2 = text("-5"); },
         "prod_err_prix"},
        {"a third price that is no number", [&](ProductForm &f) { f.prixVente3 = text("abc"); },
         "saisie_err_nombre"},
        {"Infinity as a third price", [&](ProductForm &f) { f.prixVente3 = text("-Infinity"); },
         "saisie_err_nombre"},
        {"prices and a minimum stock in an Arabic keyboard's digits",
         [&](ProductForm &f) {
             // The escapes spell +120, then 110,5 in the Persian form of the digits, then 5. A
             // leading plus sign and both digit families are accepted.
             f.prixVente = text("+\u0661\u0662\u0660");
             f.prixVente2 = text("\u06F1\u06F1\u06F0,\u06F5");
             f.stockMin = text("\u0665");
         },
         std::nullopt},
        {"the prices come before the minimum stock",
         [&](ProductForm &f) {
             // Both fields are wrong here, and the key of the price must win.
             f.prixVente2 = text("NaN");
             f.stockMin = text("-1");
         },
         "saisie_err_nombre"},
        {"a fractional minimum stock", [&](ProductForm &f) { f.stockMin = text("2.5"); },
         "prod_err_stock_min"},
        {"a negative minimum stock", [&](ProductForm &f) { f.stockMin = text("-1"); },
         "prod_err_stock_min"},
        {"a minimum stock that is no number", [&](ProductForm &f) { f.stockMin = text("dix"); },
         "prod_err_stock_min"},
        {"a minimum stock with blanks around", [&](ProductForm &f) { f.stockMin = text(" 3 "); },
         std::nullopt},
        {"the minimum stock comes before the importance",
         [&](ProductForm &f) {
             // A fraction in the minimum stock and an importance out of range: the stock is
             // reported.
             f.stockMin = text("1,5");
             f.idRankProduit = 9;
         },
         "prod_err_stock_min"},
        {"importance 0", [](ProductForm &f) { f.idRankProduit = 0; }, "prod_err_rank"},
        {"importance 4", [](ProductForm &f) { f.idRankProduit = 4; }, "prod_err_rank"},
        {"importance 3", [](ProductForm &f) { f.idRankProduit = 3; }, std::nullopt},
    };
    for (const ValidationCase &c : cases) {
        SCOPED_TRACE(c.behaviour);
        // A fresh form for each case, so that no change carries over to the next.
        ProductForm f = validForm();
        c.change(f);
        const auto key = catalogue::validateProductForm(f);
        if (c.key) {
            // ASSERT, because the next line reads the value.
            ASSERT_TRUE(key.has_value());
            EXPECT_EQ(key->toStdString(), *c.key);
        } else {
            // The streamed part is evaluated just when the check fails, that is when there is a
            // key to read.
            EXPECT_FALSE(key.has_value()) << key->toStdString();
        }
    }
}

// stock is a double because goods may be sold by fractions, while the minimum is a whole number or
// absent.
struct LowStockCase
{
    const char *behaviour;
    std::optional<qint64> minimum;
    double stock;
    bool low;
};

TEST(LowStock, ComparesStockWithTheMinimum)
{
    // The comparison includes the minimum itself: 3 against 3 is low, 3.5 is not. An absent
    // minimum is not the same as 0, so even a stock of -50 raises no alarm without one.
    const LowStockCase cases[] = {
        {"no minimum is never low", std::nullopt, -50, false},
        {"minimum 0 and stock 0 is low", 0, 0, true},
        {"stock at the minimum is low", 3, 3, true},
        {"stock just above the minimum", 3, 3.5, false},
        {"negative stock under a minimum", 0, -0.5, true},
    };
    for (const LowStockCase &c : cases) {
        SCOPED_TRACE(c.behaviour);
        Product p;
        p.stockMin = c.minimum;
        p.stock = c.stock;
        EXPECT_EQ(catalogue::isLowStock(p), c.low);
    }
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class ProductStoreTest : public CatalogueTest
{};

TEST_F(ProductStoreTest, StoresTheFormTrimmedWithNullForEmptyOptionalFields)
{
    // The blanks around the values are there to be trimmed, while fields made of blanks alone must
    // end as NULL.
    ProductForm f = form(QStringLiteral("  AB1 "), QStringLiteral(" Huile "));
    f.prixAchat = QStringLiteral("1 000,25");
    f.prixVente2 = QStringLiteral("1 200,50");
    f.prixVente3 = QStringLiteral("   ");
    f.unite = QStringLiteral(" litre ");
    f.stockMin = QStringLiteral(" ");
    f.delais = QStringLiteral("  ");
    ASSERT_EQ(catalogue::addProduct(db(), f, QString()).key, QStringLiteral("prod_ok_ajoute"));

    // typeof() lets SQLite itself name the type of a stored value, so NULL and an empty text
    // cannot be mistaken for each other.
    const auto row = db().queryFirstRow(QStringLiteral(
        "SELECT code, nom, prix_achat, prix_vente2, typeof(prix_vente3) AS t3, unite, image, "
        "typeof(image) AS timage, typeof(stock_min) AS tmin, typeof(delais) AS tdelais, "
        "id_rank_produit FROM produits"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(QStringLiteral("code")), QStringLiteral("AB1"));
    EXPECT_EQ(row->text(QStringLiteral("nom")), QStringLiteral("Huile"));
    // "1 000,25" was typed: the grouping blank is gone and the comma has become a decimal point.
    // In the same way "1 200,50" is stored as the number 1200.5.
    EXPECT_EQ(row->text(QStringLiteral("prix_achat")), QStringLiteral("1000.25"));
    EXPECT_EQ(row->text(QStringLiteral("prix_vente2")), QStringLiteral("1200.5"));
    EXPECT_EQ(row->text(QStringLiteral("t3")), QStringLiteral("null"));
    EXPECT_EQ(row->text(QStringLiteral("unite")), QStringLiteral("litre"));
    // No picture is an empty name, not NULL.
    EXPECT_EQ(row->text(QStringLiteral("timage")), QStringLiteral("text"));
    EXPECT_EQ(row->text(QStringLiteral("tmin")), QStringLiteral("null"));
    EXPECT_EQ(row->text(QStringLiteral("tdelais")), QStringLiteral("null"));
    // Nothing above sets the importance, so this is the value that the form starts with.
    EXPECT_EQ(row->text(QStringLiteral("id_rank_produit")), QStringLiteral("2"));
}

// A name pasted with direction controls would show reversed in every list: they and control
// characters are not stored, and a name made only of them is no name.
TEST_F(ProductStoreTest, StoresNamesWithoutControlAndDirectionCharacters)
{
    ProductForm f =
        form(QStringLiteral("\u202EAB\u00002"), QStringLiteral("Huile\u2066 d'olive\u2069\n"));
    f.unite = QStringLiteral("\u200Flitre");
    ASSERT_EQ(catalogue::addProduct(db(), f, QString()).key, QStringLiteral("prod_ok_ajoute"));
    const auto row = db().queryFirstRow(QStringLiteral("SELECT code, nom, unite FROM produits"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(QStringLiteral("code")), QStringLiteral("AB2"));
    EXPECT_EQ(row->text(QStringLiteral("nom")), QStringLiteral("Huile d'olive"));
    EXPECT_EQ(row->text(QStringLiteral("unite")), QStringLiteral("litre")) << "an invisible mark";

    // Compares two answers instead of naming a key: a name made of direction marks must be judged
    // exactly like an empty one.
    EXPECT_EQ(
        catalogue::validateProductForm(form(QStringLiteral("X1"), QStringLiteral("\u202D\u202C"))),
        catalogue::validateProductForm(form(QStringLiteral("X1"), QString())));
}

TEST_F(ProductStoreTest, ListsByNameIgnoringCaseWithCategoryAndDefaults)
{
    const qint64 boissons = shop().addCategory(QStringLiteral("Boissons"));
    // The three names are inserted in reverse order and differ in case. Sorting by character codes
    // would put Banane first, so the expected list proves that case is ignored.
    ProductForm cerise = form(QStringLiteral("C"), QStringLiteral("cerise"));
    cerise.idCategorie = boissons;
    cerise.prixVente3 = QStringLiteral("7,5");
    cerise.stockMin = QStringLiteral("4");
    cerise.delais = QStringLiteral("3 jours");
    cerise.idRankProduit = 1;
    addProductOk(cerise, QStringLiteral("produit_1.png"));
    addProductOk(form(QStringLiteral("B"), QStringLiteral("Banane")));
    // A row as another program or an old version may have left it.
    db().executeSql(QStringLiteral(
        "INSERT INTO produits (code, nom, id_categorie, prix_achat, prix_vente, unite, image, "
        "stock_min, delais, id_rank_produit) VALUES (NULL, 'abricot', 999, 'douze', '12.0', NULL, "
        "NULL, '2.5', NULL, 'x')"));

    const std::vector<Product> products = catalogue::listProducts(db());
    // Stops before the elements are read when the list has another length.
    ASSERT_EQ(products.size(), 3u);
    EXPECT_EQ(products[0].nom, QStringLiteral("abricot"));
    EXPECT_EQ(products[1].nom, QStringLiteral("Banane"));
    EXPECT_EQ(products[2].nom, QStringLiteral("cerise"));

    // Each bad value is replaced on its own and the row stays in the list. 'douze' becomes 0 and
    // the text '12.0' becomes 12; '2.5' is no whole number, so there is no minimum; 'x' gives
    // importance 2. The unknown category keeps its id 999 and is shown as "-".
    const Product &damaged = products[0];
    EXPECT_EQ(damaged.code, QString());
    EXPECT_EQ(damaged.idCategorie, 999);
    EXPECT_EQ(damaged.categorie, QStringLiteral("-"));
    EXPECT_EQ(damaged.prixAchat, 0);
    EXPECT_EQ(damaged.prixVente, 12);
    EXPECT_EQ(damaged.unite, QString());
    EXPECT_EQ(damaged.image, QString());
    EXPECT_FALSE(damaged.stockMin.has_value());
    EXPECT_EQ(damaged.idRankProduit, 2);
    EXPECT_EQ(damaged.stock, 0);

    const Product &full = products[2];
    EXPECT_EQ(full.idCategorie, boissons);
    EXPECT_EQ(full.categorie, QStringLiteral("Boissons"));
    EXPECT_EQ(full.prixAchat, 80);
    // A second price that was left empty stays absent and does not turn into 0.
    EXPECT_FALSE(full.prixVente2.has_value());
    EXPECT_EQ(full.prixVente3, 7.5);
    EXPECT_EQ(full.image, QStringLiteral("produit_1.png"));
    EXPECT_EQ(full.stockMin, 4);
    EXPECT_EQ(full.delais, QStringLiteral("3 jours"));
    EXPECT_EQ(full.idRankProduit, 1);
}

TEST_F(ProductStoreTest, ComputesStockFromPurchaseAndSaleLines)
{
    // The names a, b and c fix the order of the list, so the positions used below are known.
    const qint64 fractional = addProductOk(form(QStringLiteral("F"), QStringLiteral("a")));
    const qint64 negative = addProductOk(form(QStringLiteral("N"), QStringLiteral("b")));
    const qint64 untouched = addProductOk(form(QStringLiteral("U"), QStringLiteral("c")));
    shop().buy(fractional, 2.5);
    shop().buy(fractional, 1);
    shop().sell(fractional, 0.75);
    shop().buy(negative, 5);
    shop().sell(negative, 7);

    const std::vector<Product> products = catalogue::listProducts(db());
    ASSERT_EQ(products.size(), 3u);
    EXPECT_EQ(products[0].id, fractional);
    // 2.5 + 1 - 0.75 = 2.75: purchases add up, sales are taken off, and fractions are kept.
    EXPECT_DOUBLE_EQ(products[0].stock, 2.75);
    EXPECT_EQ(products[1].id, negative);
    // 5 - 7 = -2: selling more than was bought is shown as it is, not raised to zero.
    EXPECT_EQ(products[1].stock, -2);
    // A product without any purchase or sale must still be listed, with a stock of 0.
    EXPECT_EQ(products[2].id, untouched);
    EXPECT_EQ(products[2].stock, 0);
}

// Bought 0,3 and sold 0,1 + 0,2 sums to -5.55e-17 in binary: the shelf is empty, not in debt.
TEST_F(ProductStoreTest, AStockThatSumsToBinaryNoiseIsZero)
{
    const qint64 id = addProductOk(form(QStringLiteral("Z"), QStringLiteral("z")));
    shop().buy(id, 0.3);
    shop().sell(id, 0.1);
    shop().sell(id, 0.2);
    const std::vector<Product> products = catalogue::listProducts(db());
    ASSERT_EQ(products.size(), 1u);
    EXPECT_EQ(products[0].stock, 0.0);
    // -0.0 equals 0.0, so the check above would let it pass; signbit() is what tells them apart.
    EXPECT_FALSE(std::signbit(products[0].stock));
    // The delete must see the same zero as the list; with the binary remainder it would answer
    // that stock is left.
    EXPECT_EQ(catalogue::deleteProduct(db(), id).key, QStringLiteral("prod_err_historique"))
        << "no stock is left, only history";
}

TEST_F(ProductStoreTest, RefusesACodeThatAnotherProductHasExactly)
{
    const qint64 first = addProductOk(form(QStringLiteral("AB1")));
    const qint64 second = addProductOk(form(QStringLiteral("ab1")));
    EXPECT_NE(first, second) << "codes differing in letter case coexist";

    // The code is trimmed before it is compared, so blanks around it do not make it a new one.
    EXPECT_EQ(catalogue::addProduct(db(), form(QStringLiteral(" AB1 ")), {}).key,
              QStringLiteral("prod_err_existe"));
    // An update is held to the same rule as an addition.
    EXPECT_EQ(catalogue::updateProduct(db(), second, form(QStringLiteral("AB1")), {}).key,
              QStringLiteral("prod_err_existe"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM produits")), QStringLiteral("2"));
    // The search for the same code must leave out the product being saved, or no product could be
    // saved again.
    EXPECT_EQ(catalogue::updateProduct(db(), first, form(QStringLiteral("AB1 ")), {}).key,
              QStringLiteral("prod_ok_modifie"))
        << "a product keeps its own code";
}

TEST_F(ProductStoreTest, UpdatesEvenWhenNothingChangedAndReportsAVanishedProduct)
{
    ProductForm f = form(QStringLiteral("P"));
    const qint64 id = addProductOk(f);
    // Saving equal values must count as a success and not be taken for a product that has
    // vanished.
    EXPECT_EQ(catalogue::updateProduct(db(), id, f, {}).key, QStringLiteral("prod_ok_modifie"));

    f.nom = QStringLiteral("Nouveau nom");
    f.prixVente2 = QStringLiteral("90");
    ASSERT_TRUE(catalogue::updateProduct(db(), id, f, QStringLiteral("produit_2.jpg")).ok);
    // Joins three columns into one value to read them at once. A NULL in one of them would make
    // the whole result NULL and fail the check.
    EXPECT_EQ(scalar(QStringLiteral("SELECT nom || '/' || prix_vente2 || '/' || image FROM "
                                    "produits")),
              QStringLiteral("Nouveau nom/90/produit_2.jpg"));

    // The row goes while the test still holds its id, as when a product is deleted while its form
    // is open.
    db().executeSql(QStringLiteral("DELETE FROM produits"));
    EXPECT_EQ(catalogue::updateProduct(db(), id, f, {}).key,
              QStringLiteral("prod_err_introuvable"));
}

TEST_F(ProductStoreTest, ValidatesAgainWhateverTheCallerDid)
{
    ProductForm f = form(QStringLiteral("P"));
    // addProduct() is called without validating first, so the refusal has to come from the store
    // itself.
    f.prixVente = QStringLiteral("NaN");
    EXPECT_EQ(catalogue::addProduct(db(), f, {}).key, QStringLiteral("saisie_err_nombre"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM produits")), QStringLiteral("0"));
}

TEST_F(ProductStoreTest, AnswersADatabaseFailureWithItsKey)
{
    // The product is added while the table still exists, since updating and deleting need an id.
    const qint64 id = addProductOk(form(QStringLiteral("P")));
    db().executeSql(QStringLiteral("DROP TABLE produits"));
    // The three write functions turn the failure into a key. listProducts() returns a plain list
    // with no place for a key, so it throws.
    EXPECT_EQ(catalogue::addProduct(db(), form(QStringLiteral("Q")), {}).key,
              QStringLiteral("users_err_db"));
    EXPECT_EQ(catalogue::updateProduct(db(), id, form(QStringLiteral("Q")), {}).key,
              QStringLiteral("users_err_db"));
    EXPECT_EQ(catalogue::deleteProduct(db(), id).key, QStringLiteral("users_err_db"));
    EXPECT_THROW(catalogue::listProducts(db()), core::DatabaseError);
}

// Quantities for one purchase and one sale, with the key that the deletion must answer.
struct DeleteCase
{
    const char *behaviour;
    double bought; // 0: no purchase line
    double sold;   // 0: no sale line
    const char *key;
};

TEST_F(ProductStoreTest, DeletesOnlyAProductWithoutStockOrHistory)
{
    // Stock is judged before history: 5 - 7 leaves -2 and gives the stock key although there are
    // lines too. 5 - 5 leaves 0, so the lines themselves are the reason.
    const DeleteCase cases[] = {
        {"a product without lines is deleted", 0, 0, "prod_ok_supprime"},
        {"stock left refuses", 5, 0, "prod_err_stock"},
        {"negative stock refuses with the stock key", 5, 7, "prod_err_stock"},
        {"lines that cancel out still refuse", 5, 5, "prod_err_historique"},
    };
    int n = 0;
    for (const DeleteCase &c : cases) {
        SCOPED_TRACE(c.behaviour);
        // Refused products stay in the table, so each case uses a new code, D1 to D4. The check at
        // the end of the turn uses n again.
        const qint64 id = addProductOk(form(QStringLiteral("D%1").arg(++n)));
        // A zero writes no line at all, since a line counts as history whatever it adds up to.
        if (c.bought != 0) {
            shop().buy(id, c.bought);
        }
        if (c.sold != 0) {
            shop().sell(id, c.sold);
        }
        const core::OperationResult deleted = catalogue::deleteProduct(db(), id);
        EXPECT_EQ(deleted.key.toStdString(), c.key);
        // productId() is expected to be 0 once the row is gone, so this ties the reported success
        // to what happened in the table.
        EXPECT_EQ(productId(QStringLiteral("D%1").arg(n)) == 0, deleted.ok);
    }
    // An id that no product has gets its own key and is not reported as a deletion.
    EXPECT_EQ(catalogue::deleteProduct(db(), 424242).key, QStringLiteral("prod_err_introuvable"));
}

TEST_F(ProductStoreTest, CategoriesAreOneNameWhateverTheLetterCase)
{
    // The blanks around the name are trimmed, as the list further down shows.
    const catalogue::NewCategory boissons =
        catalogue::addCategory(db(), QStringLiteral(" Boissons "));
    ASSERT_FALSE(boissons.errorKey.has_value());
    // A result carries an id on success and an error key on refusal; the repeated name below
    // checks the opposite pair.
    ASSERT_TRUE(boissons.id.has_value());
    const catalogue::NewCategory epicerie =
        catalogue::addCategory(db(), QStringLiteral("épicerie"));
    ASSERT_TRUE(epicerie.id.has_value());
    catalogue::addCategory(db(), QStringLiteral("apéritifs"));

    // The same letters in another case are the same category, unlike product codes, where case
    // makes a difference.
    const catalogue::NewCategory again = catalogue::addCategory(db(), QStringLiteral("BOISSONS"));
    EXPECT_EQ(again.errorKey, QStringLiteral("cat_err_existe"));
    EXPECT_FALSE(again.id.has_value());
    EXPECT_EQ(catalogue::addCategory(db(), QStringLiteral("  ")).errorKey,
              QStringLiteral("cat_err_nom"));

    // The names were added in another order, and the capital B does not come before the small a:
    // the list is sorted without regard to case.
    const std::vector<catalogue::Category> categories = catalogue::listCategories(db());
    QStringList names;
    for (const catalogue::Category &c : categories) {
        names << c.nom;
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("apéritifs"), QStringLiteral("Boissons"),
                                  QStringLiteral("épicerie")}));
    // The id given when the category was added must be the one that the list shows.
    EXPECT_EQ(categories[1].id, *boissons.id);

    // With the table gone, a valid new name still gets an answer by key and no exception.
    db().executeSql(QStringLiteral("DROP TABLE categories"));
    EXPECT_EQ(catalogue::addCategory(db(), QStringLiteral("Neuve")).errorKey,
              QStringLiteral("users_err_db"));
}

// ids are the categories that exist, chosen is the selection before settling and settled the one
// expected after it.
struct SettleCase
{
    const char *behaviour;
    std::vector<qint64> ids;
    std::optional<qint64> chosen;
    std::optional<qint64> settled;
};

TEST(FormCategories, KeepsAListedChoiceElseTakesTheOnlyCategory)
{
    // A chosen id stays when it is listed. Otherwise a single category is taken, so {5} with 3
    // chosen gives 5, while {1, 2} with 3 chosen gives none, as neither is the obvious one. With
    // no categories, the unlisted 0 is dropped too.
    const SettleCase cases[] = {
        {"a listed choice stays", {1, 2}, 2, 2},
        {"a vanished choice with one category takes it", {5}, 3, 5},
        {"a vanished choice with two categories is none", {1, 2}, 3, std::nullopt},
        {"no choice with one category takes it", {7}, std::nullopt, 7},
        {"no category, no choice", {}, 0, std::nullopt},
    };
    for (const SettleCase &c : cases) {
        SCOPED_TRACE(c.behaviour);
        std::vector<catalogue::Category> categories;
        for (qint64 id : c.ids) {
            // The names are mere filler; settling is checked by id.
            categories.push_back({id, QStringLiteral("c%1").arg(id)});
        }
        const catalogue::FormCategories settled =
            catalogue::settleFormCategories(categories, c.chosen);
        EXPECT_EQ(settled.chosen, c.settled);
        // Settling changes the choice, not the list: as many categories come back as went in.
        EXPECT_EQ(settled.categories.size(), c.ids.size());
    }
}

} // namespace
