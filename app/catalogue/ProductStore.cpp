#include "catalogue/ProductStore.h"

#include "catalogue/ProductImages.h"
#include "catalogue/StoredValues.h"
#include "core/Format.h"

#include <algorithm>
#include <climits>

namespace catalogue {
namespace {

const QString &listProductsSql()
{
    static const QString sql =
        QStringLiteral("SELECT p.*, c.nom AS categorie, ") + stockExpression +
        QStringLiteral(" AS stock FROM produits p LEFT JOIN categories c ON "
                       "c.id = p.id_categorie ORDER BY p.nom COLLATE NOCASE ASC");
    return sql;
}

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

QString sql(const char *text)
{
    return QString::fromLatin1(text);
}

core::OperationResult result(bool ok, const char *key)
{
    return core::OperationResult{ok, QString::fromLatin1(key)};
}

qint64 strictId(const core::TextRow &row)
{
    const auto id = readInteger(row.value(QStringLiteral("id")));
    if (!id) {
        throw core::DatabaseError(QStringLiteral("Identifiant illisible : ") +
                                  row.text(QStringLiteral("id")));
    }
    return *id;
}

Product productFromRow(const core::TextRow &row)
{
    Product p;
    p.id = strictId(row);
    p.code = row.text(QStringLiteral("code"));
    p.nom = row.text(QStringLiteral("nom"));
    p.idCategorie = readInteger(row.value(QStringLiteral("id_categorie"))).value_or(0);
    p.categorie = row.value(QStringLiteral("categorie")).value_or(QStringLiteral("-"));
    p.prixAchat = readNumber(row.value(QStringLiteral("prix_achat"))).value_or(0);
    p.prixVente = readNumber(row.value(QStringLiteral("prix_vente"))).value_or(0);
    p.prixVente2 = readNumber(row.value(QStringLiteral("prix_vente2")));
    p.prixVente3 = readNumber(row.value(QStringLiteral("prix_vente3")));
    p.unite = row.text(QStringLiteral("unite"));
    p.image = row.text(QStringLiteral("image"));
    p.stockMin = readInteger(row.value(QStringLiteral("stock_min")));
    p.delais = row.text(QStringLiteral("delais"));
    const auto rank = readInteger(row.value(QStringLiteral("id_rank_produit")));
    p.idRankProduit = rank && *rank >= INT_MIN && *rank <= INT_MAX ? static_cast<int>(*rank) : 2;
    p.stock = readNumber(row.value(QStringLiteral("stock"))).value_or(0);
    return p;
}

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

QVariant optionalPrice(const QString &text)
{
    if (text.trimmed().isEmpty()) {
        return QVariant();
    }
    const auto amount = core::parseAmount(text);
    return amount ? QVariant(*amount) : QVariant();
}

core::OperationResult writeProduct(core::SqlRunner &db, std::optional<qint64> id,
                                   const ProductForm &form, const QString &image)
{
    if (const auto error = validateProductForm(form)) {
        return core::OperationResult{false, *error};
    }
    if (productCodeExists(db, form.code.trimmed(), id.value_or(0))) {
        return result(false, "prod_err_existe");
    }
    core::SqlParams params = productFormToMap(form, image);
    if (!id) {
        db.executeSql(sql(kInsertProductSql), params);
        return result(true, "prod_ok_ajoute");
    }
    params.insert(QStringLiteral("id"), *id);
    const core::SqlResult updated = db.executeSql(sql(kUpdateProductSql), params);
    // An unchanged save still counts its row: the statement matched it.
    if (updated.changes == 0) {
        return result(false, "prod_err_introuvable");
    }
    return result(true, "prod_ok_modifie");
}

core::OperationResult catchingDatabaseErrors(const auto &operation)
{
    try {
        return operation();
    } catch (const core::DatabaseError &) {
        return result(false, "users_err_db");
    }
}

} // namespace

bool isLowStock(const Product &product)
{
    return product.stockMin && product.stock <= static_cast<double>(*product.stockMin);
}

std::optional<QString> validateProductForm(const ProductForm &form)
{
    if (form.code.trimmed().isEmpty() || form.nom.trimmed().isEmpty() ||
        form.unite.trimmed().isEmpty()) {
        return QStringLiteral("prod_err_obligatoires");
    }
    if (!form.idCategorie) {
        return QStringLiteral("prod_err_categorie");
    }
    const auto prixAchat = core::parseAmount(form.prixAchat);
    const auto prixVente = core::parseAmount(form.prixVente);
    if (!prixAchat || !prixVente || *prixAchat < 0 || *prixVente < 0 ||
        !optionalPriceValid(form.prixVente2) || !optionalPriceValid(form.prixVente3)) {
        return QStringLiteral("prod_err_prix");
    }
    if (!form.stockMin.trimmed().isEmpty()) {
        const auto minimum = readInteger(form.stockMin);
        if (!minimum || *minimum < 0) {
            return QStringLiteral("prod_err_stock_min");
        }
    }
    if (form.idRankProduit < 1 || form.idRankProduit > 3) {
        return QStringLiteral("prod_err_rank");
    }
    return std::nullopt;
}

core::SqlParams productFormToMap(const ProductForm &form, const QString &image)
{
    const QString stockMin = form.stockMin.trimmed();
    const QString delais = form.delais.trimmed();
    const auto minimum = readInteger(stockMin);
    return core::SqlParams{
        {QStringLiteral("code"), form.code.trimmed()},
        {QStringLiteral("nom"), form.nom.trimmed()},
        {QStringLiteral("id_categorie"),
         form.idCategorie ? QVariant(*form.idCategorie) : QVariant()},
        {QStringLiteral("prix_achat"), core::parseAmount(form.prixAchat).value_or(0)},
        {QStringLiteral("prix_vente"), core::parseAmount(form.prixVente).value_or(0)},
        {QStringLiteral("prix_vente2"), optionalPrice(form.prixVente2)},
        {QStringLiteral("prix_vente3"), optionalPrice(form.prixVente3)},
        {QStringLiteral("unite"), form.unite.trimmed()},
        {QStringLiteral("image"), image},
        {QStringLiteral("stock_min"), minimum ? QVariant(*minimum) : QVariant()},
        {QStringLiteral("delais"), delais.isEmpty() ? QVariant() : QVariant(delais)},
        {QStringLiteral("id_rank_produit"), form.idRankProduit},
    };
}

std::vector<Product> listProducts(core::SqlRunner &db)
{
    const core::TextRows rows = db.selectRows(listProductsSql());
    std::vector<Product> products;
    products.reserve(rows.size());
    for (const core::TextRow &row : rows) {
        products.push_back(productFromRow(row));
    }
    return products;
}

bool productCodeExists(core::SqlRunner &db, const QString &code, qint64 id)
{
    const auto count = db.queryScalar(sql(kCodeExistsSql),
                                      {{QStringLiteral("code"), code}, {QStringLiteral("id"), id}});
    return readInteger(count).value_or(0) > 0;
}

core::OperationResult addProduct(core::SqlRunner &db, const ProductForm &form, const QString &image)
{
    return catchingDatabaseErrors([&] { return writeProduct(db, std::nullopt, form, image); });
}

core::OperationResult updateProduct(core::SqlRunner &db, qint64 id, const ProductForm &form,
                                    const QString &image)
{
    return catchingDatabaseErrors([&] { return writeProduct(db, id, form, image); });
}

core::OperationResult deleteProduct(core::SqlRunner &db, qint64 id)
{
    return catchingDatabaseErrors([&] {
        const core::SqlParams params{{QStringLiteral("id"), id}};
        const auto row = db.queryFirstRow(deleteGuardSql(), params);
        if (!row) {
            return result(false, "prod_err_introuvable");
        }
        if (readNumber(row->value(QStringLiteral("stock"))).value_or(0) != 0) {
            return result(false, "prod_err_stock");
        }
        // Purchases and sales that cancel out still leave their lines behind.
        if (readInteger(row->value(QStringLiteral("nb_bons"))).value_or(0) > 0) {
            return result(false, "prod_err_historique");
        }
        db.executeSql(sql(kDeleteProductSql), params);
        deleteProductImage(db, row->text(QStringLiteral("image")));
        return result(true, "prod_ok_supprime");
    });
}

core::OperationResult saveProductWithPicture(core::SqlRunner &db, std::optional<qint64> id,
                                             const QString &storedImage, const ProductForm &form,
                                             const PictureChoice &picture)
{
    QString image = picture.imageName;
    if (picture.pickedBytes) {
        try {
            image = saveProductImage(db, *picture.pickedBytes, picture.pickedExtension);
        } catch (const std::exception &) {
            return result(false, "prod_err_image");
        }
    }
    const core::OperationResult saved =
        id ? updateProduct(db, *id, form, image) : addProduct(db, form, image);
    if (saved.ok && id && storedImage != image) {
        deleteProductImage(db, storedImage);
    } else if (!saved.ok && image != picture.imageName) {
        deleteProductImage(db, image);
    }
    return saved;
}

std::vector<Category> listCategories(core::SqlRunner &db)
{
    const core::TextRows rows = db.selectRows(sql(kListCategoriesSql));
    std::vector<Category> categories;
    categories.reserve(rows.size());
    for (const core::TextRow &row : rows) {
        categories.push_back(Category{strictId(row), row.text(QStringLiteral("nom"))});
    }
    return categories;
}

NewCategory addCategory(core::SqlRunner &db, const QString &name)
{
    const QString nom = name.trimmed();
    if (nom.isEmpty()) {
        return NewCategory{QStringLiteral("cat_err_nom"), std::nullopt};
    }
    try {
        const core::SqlParams params{{QStringLiteral("nom"), nom}};
        if (readInteger(db.queryScalar(sql(kCategoryExistsSql), params)).value_or(0) > 0) {
            return NewCategory{QStringLiteral("cat_err_existe"), std::nullopt};
        }
        const core::SqlResult inserted = db.executeSql(sql(kInsertCategorySql), params);
        return NewCategory{std::nullopt, inserted.lastInsertId};
    } catch (const core::DatabaseError &) {
        return NewCategory{QStringLiteral("users_err_db"), std::nullopt};
    }
}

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
