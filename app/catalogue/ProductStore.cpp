/*
 * Reads, checks and writes products and categories, and keeps picture files in step with the
 * product rows. A form save runs from saveProductWithPicture through addProduct or updateProduct
 * into writeProduct, which validates before it builds any statement parameters. Refusals come back
 * as translation keys in the result, and the writing functions turn database failures into a key
 * as well, while the listing functions let them through. Stock is not a written column: it is
 * computed from voucher lines by stockExpression and passed through roundStock before use.
 */
#include "catalogue/ProductStore.h"

#include "catalogue/ProductImages.h"
#include "core/db/StoreKit.h"
#include "core/text/Format.h"
#include "core/text/TextInput.h"

#include <QHash>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

namespace catalogue {

// Built once, on the first call. stockExpression refers to the alias p, so produits must keep that
// alias here. The left join keeps products whose category is missing; their categorie is then
// null. listProducts finds its columns by the names this statement gives.
const QString &listProductsStatement()
{
    static const QString sql =
        QStringLiteral("SELECT p.*, c.nom AS categorie, ") + stockExpression +
        QStringLiteral(" AS stock FROM produits p LEFT JOIN categories c ON "
                       "c.id = p.id_categorie ORDER BY p.nom COLLATE NOCASE ASC");
    return sql;
}

namespace {

// Fetches in one row what deleteProduct decides on, plus the picture name, which could not be read
// once the row is gone. nb_bons counts voucher lines, not vouchers: a product on two lines of one
// sale counts 2.
const QString &deleteGuardSql()
{
    static const QString sql =
        QStringLiteral("SELECT p.image, ") + stockExpression +
        QStringLiteral(" AS stock, (SELECT COUNT(*) FROM achats_details WHERE id_produit = p.id) + "
                       "(SELECT COUNT(*) FROM ventes_details WHERE id_produit = p.id) AS nb_bons "
                       "FROM produits p WHERE p.id = :id");
    return sql;
}

constexpr auto kCodeExistsSql = "SELECT COUNT(*) FROM produits WHERE code = :code AND id <> :id";
constexpr auto kInsertProductSql =
    "INSERT INTO produits (code, nom, id_categorie, prix_achat, prix_vente, prix_vente2, "
    "prix_vente3, unite, image, stock_min, delais, id_rank_produit) VALUES (:code, :nom, "
    ":id_categorie, :prix_achat, :prix_vente, :prix_vente2, :prix_vente3, :unite, :image, "
    ":stock_min, :delais, :id_rank_produit)";
constexpr auto kUpdateProductSql =
    "UPDATE produits SET code = :code, nom = :nom, id_categorie = :id_categorie, prix_achat = "
    ":prix_achat, prix_vente = :prix_vente, prix_vente2 = :prix_vente2, prix_vente3 = "
    ":prix_vente3, unite = :unite, image = :image, stock_min = :stock_min, delais = :delais, "
    "id_rank_produit = :id_rank_produit WHERE id = :id";
constexpr auto kDeleteProductSql = "DELETE FROM produits WHERE id = :id";
constexpr auto kListCategoriesSql =
    "SELECT id, nom FROM categories ORDER BY nom COLLATE NOCASE ASC";
constexpr auto kCategoryExistsSql =
    "SELECT COUNT(*) FROM categories WHERE nom = :nom COLLATE NOCASE";
constexpr auto kInsertCategorySql = "INSERT INTO categories (nom) VALUES (:nom)";

// An optional price: empty after trimming is no price; otherwise it must read as an amount at or
// above zero.
bool optionalPriceValid(const QString &text)
{
    if (text.trimmed().isEmpty()) {
        return true;
    }
    const auto amount = core::parseAmount(text);
    return amount && *amount >= 0;
}

// Unreadable text gives null just as empty text does, so optionalPriceValid must have accepted the
// text first, or a mistyped price would be stored as no price. An amount of zero stays 0, which is
// distinct from null.
QVariant optionalPrice(const QString &text)
{
    if (text.trimmed().isEmpty()) {
        return QVariant();
    }
    const auto amount = core::parseAmount(text);
    return amount ? QVariant(*amount) : QVariant();
}

// Inserts when id is none, otherwise updates that row. Validation has to come first, because
// productFormToMap quietly turns an unreadable required price into 0.
core::OperationResult writeProduct(core::SqlRunner &db, std::optional<qint64> id,
                                   const ProductForm &form, const QString &image)
{
    if (const auto error = validateProductForm(form)) {
        return core::OperationResult{false, *error};
    }
    // The cleaned code is compared because the cleaned code is what gets stored. On an update the
    // product's own id is excluded, so saving it with its code unchanged is not taken for a
    // duplicate.
    if (productCodeExists(db, core::cleanLineText(form.code), id.value_or(0))) {
        return core::OperationResult::of(false, "prod_err_existe");
    }
    core::SqlParams params = productFormToMap(form, image);
    if (!id) {
        db.executeSql(core::sqlText(kInsertProductSql), params);
        return core::OperationResult::of(true, "prod_ok_ajoute");
    }
    // Added only for the update: the insert statement has no :id placeholder.
    params.insert(QStringLiteral("id"), *id);
    const core::SqlResult updated = db.executeSql(core::sqlText(kUpdateProductSql), params);
    // An unchanged save still counts its row: the statement matched it.
    if (updated.changes == 0) {
        return core::OperationResult::of(false, "prod_err_introuvable");
    }
    return core::OperationResult::of(true, "prod_ok_modifie");
}

} // namespace

// Scales to whole billionths, rounds and scales back: 2.0000000004 becomes 2000000000.4, then
// 2000000000, then 2. A tiny negative remainder rounds to -0, which compares equal to 0 and is
// therefore replaced by a plain 0.
double roundStock(double stock)
{
    const double rounded = std::round(stock * 1e9) / 1e9;
    return rounded == 0 ? 0.0 : rounded; // no "-0"
}

// Reaching the minimum already counts as low: with a minimum of 5, a stock of 5 is low and 5.5 is
// not. A product without a minimum is never low, whereas a minimum of 0 makes an empty stock low.
bool isLowStock(const Product &product)
{
    return product.stockMin && product.stock <= static_cast<double>(*product.stockMin);
}

// Stops at the first error, in the order required texts, category, prices, minimum stock, rank.
// The texts are judged after cleaning, as productFormToMap stores them, so a field that cleans to
// nothing counts as empty.
std::optional<QString> validateProductForm(const ProductForm &form)
{
    if (core::cleanLineText(form.code).isEmpty() || core::cleanLineText(form.nom).isEmpty() ||
        core::cleanLineText(form.unite).isEmpty()) {
        return QStringLiteral("prod_err_obligatoires");
    }
    if (!form.idCategorie) {
        return QStringLiteral("prod_err_categorie");
    }
    const auto prixAchat = core::parseAmount(form.prixAchat);
    const auto prixVente = core::parseAmount(form.prixVente);
    // The two required prices are tested for presence before they are dereferenced, so this order
    // of conditions matters.
    if (!prixAchat || !prixVente || *prixAchat < 0 || *prixVente < 0 ||
        !optionalPriceValid(form.prixVente2) || !optionalPriceValid(form.prixVente3)) {
        // A price too large or no number at all is named as such; any other refusal (below zero,
        // a required one empty) with the prices' own message.
        for (const QString *price :
             {&form.prixAchat, &form.prixVente, &form.prixVente2, &form.prixVente3}) {
            // The fallback key is passed in and compared with the answer, so a price without a
            // more specific refusal is skipped. With -1 as purchase price and a sale price that is
            // too large, the loop passes over the first and returns the key of the second.
            const QString key = core::amountRefusalKey(*price, "prod_err_prix");
            if (key != QLatin1String("prod_err_prix")) {
                return key;
            }
        }
        return QStringLiteral("prod_err_prix");
    }
    // An empty minimum is allowed and later stored as null. Anything else must read as a whole
    // number of at least 0, whichever digits it was typed with.
    if (!form.stockMin.trimmed().isEmpty()) {
        const auto minimum = core::readInteger(core::withLatinDigits(form.stockMin));
        if (!minimum || *minimum < 0) {
            return QStringLiteral("prod_err_stock_min");
        }
    }
    if (form.idRankProduit < 1 || form.idRankProduit > 3) {
        return QStringLiteral("prod_err_rank");
    }
    return std::nullopt;
}

// The keys must match the placeholders of the insert and update statements. It reports no errors:
// unreadable required prices become 0, and a missing category, optional price or minimum becomes
// null, so call it only with a form that validateProductForm accepted.
core::SqlParams productFormToMap(const ProductForm &form, const QString &image)
{
    const QString stockMin = form.stockMin.trimmed();
    const QString delais = core::cleanLineText(form.delais);
    const auto minimum = core::readInteger(core::withLatinDigits(stockMin));
    return core::SqlParams{
        {QStringLiteral("code"), core::cleanLineText(form.code)},
        {QStringLiteral("nom"), core::cleanLineText(form.nom)},
        {QStringLiteral("id_categorie"),
         form.idCategorie ? QVariant(*form.idCategorie) : QVariant()},
        {QStringLiteral("prix_achat"), core::parseAmount(form.prixAchat).value_or(0)},
        {QStringLiteral("prix_vente"), core::parseAmount(form.prixVente).value_or(0)},
        {QStringLiteral("prix_vente2"), optionalPrice(form.prixVente2)},
        {QStringLiteral("prix_vente3"), optionalPrice(form.prixVente3)},
        {QStringLiteral("unite"), core::cleanLineText(form.unite)},
        {QStringLiteral("image"), image},
        {QStringLiteral("stock_min"), minimum ? QVariant(*minimum) : QVariant()},
        {QStringLiteral("delais"), delais.isEmpty() ? QVariant() : QVariant(delais)},
        {QStringLiteral("id_rank_produit"), form.idRankProduit},
    };
}

std::size_t productCount(core::SqlRunner &db)
{
    return static_cast<std::size_t>(
        core::readInteger(db.queryScalar(QStringLiteral("SELECT COUNT(*) FROM produits")))
            .value_or(0));
}

// Looks up the column positions once, before the loop, so that each row is read by index. Nulls
// become plain defaults where Product has no optional field; prices 2 and 3 and the minimum stay
// none, which keeps "not set" apart from 0.
std::vector<Product> listProducts(core::SqlRunner &db)
{
    // The list reads every product at once: straight from the engine's values into products.
    core::RowReader rows(db, listProductsStatement());
    const int id = rows.column("id");
    const int code = rows.column("code");
    const int nom = rows.column("nom");
    const int idCategorie = rows.column("id_categorie");
    const int categorie = rows.column("categorie");
    const int prixAchat = rows.column("prix_achat");
    const int prixVente = rows.column("prix_vente");
    const int prixVente2 = rows.column("prix_vente2");
    const int prixVente3 = rows.column("prix_vente3");
    const int unite = rows.column("unite");
    const int image = rows.column("image");
    const int stockMin = rows.column("stock_min");
    const int delais = rows.column("delais");
    const int rank = rows.column("id_rank_produit");
    const int stock = rows.column("stock");

    // Units, delays and category names tend to repeat from row to row, so each of these columns is
    // read through its own store of shared texts, kept for the whole loop.
    core::RowReader::SharedTexts units;
    core::RowReader::SharedTexts delays;
    core::RowReader::SharedTexts categories;
    std::vector<Product> products;
    // Only a size hint: if the count differs from the rows read, the list is still complete.
    products.reserve(productCount(db));
    while (rows.next()) {
        Product p;
        p.id = rows.id(id);
        p.code = rows.text(code).value_or(QString());
        p.nom = rows.text(nom).value_or(QString());
        p.idCategorie = rows.integer(idCategorie).value_or(0);
        p.categorie = rows.sharedText(categorie, categories).value_or(QStringLiteral("-"));
        p.prixAchat = rows.number(prixAchat).value_or(0);
        p.prixVente = rows.number(prixVente).value_or(0);
        p.prixVente2 = rows.number(prixVente2);
        p.prixVente3 = rows.number(prixVente3);
        p.unite = rows.sharedText(unite, units).value_or(QString());
        p.image = rows.text(image).value_or(QString());
        p.stockMin = rows.integer(stockMin);
        p.delais = rows.sharedText(delais, delays).value_or(QString());
        const auto importance = rows.integer(rank);
        // The range is checked before narrowing to int. A null or out-of-range rank becomes 2, the
        // form's own default; any other stored number is kept, even outside 1 to 3.
        p.idRankProduit = importance && *importance >= INT_MIN && *importance <= INT_MAX
                              ? static_cast<int>(*importance)
                              : 2;
        p.stock = roundStock(rows.number(stock).value_or(0));
        products.push_back(std::move(p));
    }
    return products;
}

bool productCodeExists(core::SqlRunner &db, const QString &code, qint64 id)
{
    const auto count = db.queryScalar(core::sqlText(kCodeExistsSql),
                                      {{QStringLiteral("code"), code}, {QStringLiteral("id"), id}});
    return core::readInteger(count).value_or(0) > 0;
}

core::OperationResult addProduct(core::SqlRunner &db, const ProductForm &form, const QString &image)
{
    return core::answerDatabaseFailure("users_err_db",
                                       [&] { return writeProduct(db, std::nullopt, form, image); });
}

core::OperationResult updateProduct(core::SqlRunner &db, qint64 id, const ProductForm &form,
                                    const QString &image)
{
    return core::answerDatabaseFailure("users_err_db",
                                       [&] { return writeProduct(db, id, form, image); });
}

// Stock is tested before history, so the key tells which applies: bought 5 and sold 3 leaves 2 and
// answers "prod_err_stock", while bought 5 and sold 5 leaves 0 but two lines, and answers
// "prod_err_historique".
core::OperationResult deleteProduct(core::SqlRunner &db, qint64 id)
{
    return core::answerDatabaseFailure("users_err_db", [&] {
        const core::SqlParams params{{QStringLiteral("id"), id}};
        const auto row = db.queryFirstRow(deleteGuardSql(), params);
        if (!row) {
            return core::OperationResult::of(false, "prod_err_introuvable");
        }
        // Rounded first, so that a binary remainder from fractional quantities does not block the
        // deletion.
        if (roundStock(core::readNumber(row->value(QStringLiteral("stock"))).value_or(0)) != 0) {
            return core::OperationResult::of(false, "prod_err_stock");
        }
        // Purchases and sales that cancel out still leave their lines behind.
        if (core::readInteger(row->value(QStringLiteral("nb_bons"))).value_or(0) > 0) {
            return core::OperationResult::of(false, "prod_err_historique");
        }
        db.executeSql(core::sqlText(kDeleteProductSql), params);
        // The file goes after the row: if the delete statement fails, the product still has its
        // picture. This call cannot throw, so a file that stays behind does not turn the finished
        // deletion into a failure.
        deleteProductImage(db, row->text(QStringLiteral("image")));
        return core::OperationResult::of(true, "prod_ok_supprime");
    });
}

// Example: a product stored with a.png gets a new picture, written as b.png. If the update
// succeeds, a.png is removed; if it fails, b.png is removed and the row still names a.png. The new
// file is written before the row, so that a saved row does not name a file that could not be
// written.
core::OperationResult saveProductWithPicture(core::SqlRunner &db, std::optional<qint64> id,
                                             const QString &storedImage, const ProductForm &form,
                                             const PictureChoice &picture)
{
    QString image = picture.imageName;
    if (picture.pickedBytes) {
        try {
            image = saveProductImage(db, *picture.pickedBytes, picture.pickedExtension);
        } catch (const std::exception &) {
            return core::OperationResult::of(false, "prod_err_image");
        }
    }
    const core::OperationResult saved =
        id ? updateProduct(db, *id, form, image) : addProduct(db, form, image);
    // Compares with the name just saved, so an edit that keeps its picture deletes nothing. A
    // cleared picture has the name "", which differs from the stored one, and the old file is
    // removed. A new product has no earlier picture, hence the test on id.
    if (saved.ok && id && storedImage != image) {
        deleteProductImage(db, storedImage);
    } else if (!saved.ok && image != picture.imageName) {
        // The names differ only when a picked picture was written above, so a failed save without
        // a new picture leaves the existing file alone.
        deleteProductImage(db, image);
    }
    return saved;
}

std::vector<Category> listCategories(core::SqlRunner &db)
{
    const core::TextRows rows = db.selectRows(core::sqlText(kListCategoriesSql));
    std::vector<Category> categories;
    categories.reserve(rows.size());
    for (const core::TextRow &row : rows) {
        categories.push_back(Category{core::readId(row), row.text(QStringLiteral("nom"))});
    }
    return categories;
}

// The cleaned name is both compared and stored. The new id leaves the lambda through the captured
// variable and is handed on only when the result is ok, so the answer holds either an error key or
// an id.
NewCategory addCategory(core::SqlRunner &db, const QString &name)
{
    const QString nom = core::cleanLineText(name);
    if (nom.isEmpty()) {
        return NewCategory{QStringLiteral("cat_err_nom"), std::nullopt};
    }
    std::optional<qint64> id;
    const core::OperationResult added = core::answerDatabaseFailure("users_err_db", [&] {
        const core::SqlParams params{{QStringLiteral("nom"), nom}};
        if (core::readInteger(db.queryScalar(core::sqlText(kCategoryExistsSql), params))
                .value_or(0) > 0) {
            return core::OperationResult::of(false, "cat_err_existe");
        }
        id = db.executeSql(core::sqlText(kInsertCategorySql), params).lastInsertId;
        return core::OperationResult{true, {}};
    });
    return added.ok ? NewCategory{std::nullopt, id} : NewCategory{added.key, std::nullopt};
}

// With categories 3 and 7, a choice of 7 stays and a choice of 9 becomes none; with category 3
// alone, a choice of 9 or no choice becomes 3. An empty list gives none. The choice is settled
// before the list is moved into the result.
FormCategories settleFormCategories(std::vector<Category> categories, std::optional<qint64> chosen)
{
    const bool listed = chosen && std::any_of(categories.begin(), categories.end(),
                                              [&](const Category &c) { return c.id == *chosen; });
    if (!listed) {
        chosen =
            categories.size() == 1 ? std::optional<qint64>(categories.front().id) : std::nullopt;
    }
    return FormCategories{std::move(categories), chosen};
}

FormCategories loadFormCategories(core::SqlRunner &db, std::optional<qint64> chosen)
{
    return settleFormCategories(listCategories(db), chosen);
}

} // namespace catalogue
