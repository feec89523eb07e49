#pragma once

#include "catalogue/Product.h"
#include "core/db/Database.h"

#include <QByteArray>
#include <QLatin1String>
#include <QString>

#include <optional>
#include <vector>

namespace catalogue {

// The one SQL fragment that computes the stock of a product row aliased "p": everything bought
// minus everything sold. Every statement that shows stock inserts it word for word, so that the
// catalogue, the vouchers, the supplier orders and the dashboard always agree.
inline constexpr QLatin1String stockExpression{
    "(COALESCE((SELECT SUM(ad.quantite) FROM achats_details ad WHERE ad.id_produit = p.id), 0)\n"
    "      - COALESCE((SELECT SUM(vd.quantite) FROM ventes_details vd WHERE vd.id_produit = p.id), "
    "0))"};

// The stock that stockExpression computed, rounded to 1e-9. Quantities such as 0,1 and 0,2 are not
// exact in binary, so bought 0,3 and sold 0,1 + 0,2 sums to -5.55e-17: that is 0, not a shortage.
// Every stock is rounded so before it is shown or compared with 0 or with a minimum.
double roundStock(double stock);

// The values of the product form exactly as typed; only validateProductForm judges them.
struct ProductForm
{
    QString code;
    QString nom;
    std::optional<qint64> idCategorie;
    QString prixAchat;
    QString prixVente;
    QString prixVente2; // "" (after trimming): price 1 applies
    QString prixVente3;
    QString unite;
    QString stockMin; // "": no minimum
    QString delais;
    int idRankProduit = 2;
};

// The translation key of the form's first error, or none.
std::optional<QString> validateProductForm(const ProductForm &form);
// The twelve named parameters of the insert and update statements, for a valid form.
core::SqlParams productFormToMap(const ProductForm &form, const QString &image);

// Every product with its category name and stock, by name ignoring case. Throws DatabaseError.
std::vector<Product> listProducts(core::SqlRunner &db);
// The one statement listProducts runs (the benchmark runs it bare beside it).
const QString &listProductsStatement();
// How many products there are: counting first is cheap beside a list that reads them all, and
// spares moving every record as the list grows. Throws DatabaseError.
std::size_t productCount(core::SqlRunner &db);
// Whether another product (id excluded; 0 for a new one) has exactly this code. Throws.
bool productCodeExists(core::SqlRunner &db, const QString &code, qint64 id = 0);

// Each validates the form again and refuses a code that another product has. image is the
// picture's file name, "" for none.
core::OperationResult addProduct(core::SqlRunner &db, const ProductForm &form,
                                 const QString &image);
core::OperationResult updateProduct(core::SqlRunner &db, qint64 id, const ProductForm &form,
                                    const QString &image);
// Refused while the product has stock or appears on any voucher line; removes its picture file.
core::OperationResult deleteProduct(core::SqlRunner &db, qint64 id);

// The picture as the product form holds it when saving.
struct PictureChoice
{
    QString imageName;                     // the name the form keeps ("" once removed)
    std::optional<QByteArray> pickedBytes; // a newly chosen picture, not yet written
    std::optional<QString> pickedExtension;
};

// The product form's save with its picture files kept in step: a picked picture is written first
// ("prod_err_image" and nothing saved when it cannot be), then the product is added (id none) or
// updated; after a successful edit the stored picture it no longer names is removed, after a
// failure the newly written file is removed. No file is left that no product names.
core::OperationResult saveProductWithPicture(core::SqlRunner &db, std::optional<qint64> id,
                                             const QString &storedImage, const ProductForm &form,
                                             const PictureChoice &picture);

// Every category by name ignoring case. Throws DatabaseError.
std::vector<Category> listCategories(core::SqlRunner &db);

struct NewCategory
{
    std::optional<QString> errorKey;
    std::optional<qint64> id; // set when errorKey is none
};
// Creates a category from a name as typed; names that differ only in letter case are the same.
NewCategory addCategory(core::SqlRunner &db, const QString &name);

// The product form's category list and its chosen category, settled against the list: the choice
// stays when the list holds it; otherwise a single category is chosen, and none in every other
// case.
struct FormCategories
{
    std::vector<Category> categories;
    std::optional<qint64> chosen;
};
FormCategories settleFormCategories(std::vector<Category> categories, std::optional<qint64> chosen);
// listCategories then settleFormCategories. Throws DatabaseError (the form shows "users_err_db").
FormCategories loadFormCategories(core::SqlRunner &db, std::optional<qint64> chosen);

} // namespace catalogue
