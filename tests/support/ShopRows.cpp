/*
 * Writes the rows of a test's shop with plain INSERT statements, one per table, whose named
 * parameters are bound from the row structs. The ids returned by the add methods link the rows, so
 * a row that others refer to is added first: a category before its products, a supplier before its
 * purchases. A voucher is inserted ahead of its lines because they need its id, and buy and sell
 * share the same line methods under the fixed voucher id 1. Nothing is computed or completed on
 * the way: no totals, no ledger rows and no stock figures are written beside the row asked for.
 */
#include "support/ShopRows.h"

namespace testsupport {
namespace {

// A missing value becomes an invalid QVariant, which Qt SQL binds as NULL. The test is on
// presence, not on the number, so an optional holding 0 is still written as 0.
QVariant orNull(const std::optional<qint64> &value)
{
    return value ? QVariant(*value) : QVariant();
}

QVariant orNull(const std::optional<double> &value)
{
    return value ? QVariant(*value) : QVariant();
}

// The names after the colons must match the keys bound in the methods below, which are written
// without the colon; rename a parameter in both places.
constexpr auto kInsertCategorySql = "INSERT INTO categories (nom) VALUES (:nom)";
constexpr auto kInsertProductSql =
    "INSERT INTO produits (code, nom, id_categorie, prix_achat, prix_vente, prix_vente2, "
    "prix_vente3, unite, image, stock_min, delais, id_rank_produit) VALUES (:code, :nom, :cat, "
    ":pa, :pv, :pv2, :pv3, :unite, :image, :min, :delais, :rank)";
constexpr auto kInsertClientSql =
    "INSERT INTO clients (nom, telephone, adresse, id_rang, solde_initial) VALUES (:nom, :tel, "
    ":adresse, :rang, :solde)";
constexpr auto kInsertSupplierSql =
    "INSERT INTO fournisseurs (nom, telephone, adresse) VALUES (:nom, :tel, :adresse)";
constexpr auto kInsertPurchaseSql = "INSERT INTO achats (num, `date`, id_fournisseur, versement) "
                                    "VALUES (:num, :date, :fournisseur, :versement)";
constexpr auto kInsertPurchaseLineSql =
    "INSERT INTO achats_details (id_achat, id_produit, prix_achat, quantite) VALUES (:achat, "
    ":produit, :pa, :q)";
constexpr auto kInsertSupplierPaymentSql =
    "INSERT INTO versements_fournisseurs (id_fournisseur, `date`, montant, note) VALUES "
    "(:fournisseur, :date, :montant, :note)";
constexpr auto kInsertSaleSql = "INSERT INTO ventes (num, `date`, id_client, versement) VALUES "
                                "(:num, :date, :client, :versement)";
constexpr auto kInsertSaleLineSql =
    "INSERT INTO ventes_details (id_vente, id_produit, prix_achat, prix_vente, quantite) VALUES "
    "(:vente, :produit, :pa, :pv, :q)";
constexpr auto kInsertLedgerSql =
    "INSERT INTO balances (`date`, mouvement, details, montant, id_user) VALUES (:date, :m, "
    ":details, :montant, :user)";
// The column `rank` is in backquotes because RANK is also an SQL function name; it is filled from
// the parameter :role.
constexpr auto kInsertUserSql =
    "INSERT INTO users (username, password, `rank`) VALUES (:username, :password, :role)";

} // namespace

qint64 ShopRows::addCategory(const QString &nom)
{
    return m_db.executeSql(core::sqlText(kInsertCategorySql), {{QStringLiteral("nom"), nom}})
        .lastInsertId;
}

// Category, second and third sale prices and minimum stock become NULL when left out, while the
// purchase and first sale prices fall back to the struct's 80 and 100. A category is given by its
// id, so it has to come from addCategory or from a row already there.
qint64 ShopRows::addProduct(const ProductRow &p)
{
    return m_db
        .executeSql(core::sqlText(kInsertProductSql),
                    {{QStringLiteral("code"), p.code},
                     {QStringLiteral("nom"), p.nom},
                     {QStringLiteral("cat"), orNull(p.categorie)},
                     {QStringLiteral("pa"), p.prixAchat},
                     {QStringLiteral("pv"), p.prixVente},
                     {QStringLiteral("pv2"), orNull(p.prixVente2)},
                     {QStringLiteral("pv3"), orNull(p.prixVente3)},
                     {QStringLiteral("unite"), p.unite},
                     {QStringLiteral("image"), p.image},
                     {QStringLiteral("min"), orNull(p.stockMin)},
                     {QStringLiteral("delais"), p.delais},
                     {QStringLiteral("rank"), p.rank}})
        .lastInsertId;
}

// A client without a rank gets NULL there, but the opening balance is written as a number, 0
// unless given.
qint64 ShopRows::addClient(const ClientRow &c)
{
    return m_db
        .executeSql(core::sqlText(kInsertClientSql), {{QStringLiteral("nom"), c.nom},
                                                      {QStringLiteral("tel"), c.telephone},
                                                      {QStringLiteral("adresse"), c.adresse},
                                                      {QStringLiteral("rang"), orNull(c.rang)},
                                                      {QStringLiteral("solde"), c.soldeInitial}})
        .lastInsertId;
}

qint64 ShopRows::addSupplier(const SupplierRow &s)
{
    return m_db
        .executeSql(core::sqlText(kInsertSupplierSql), {{QStringLiteral("nom"), s.nom},
                                                        {QStringLiteral("tel"), s.telephone},
                                                        {QStringLiteral("adresse"), s.adresse}})
        .lastInsertId;
}

// Without a supplier the voucher's column is NULL, unlike a sale, whose client is a plain id. The
// payment goes into the voucher alone; a test that needs it in the cash ledger adds that row with
// addLedgerRow.
qint64 ShopRows::addPurchase(const PurchaseRow &purchase)
{
    const qint64 id =
        m_db.executeSql(core::sqlText(kInsertPurchaseSql),
                        {{QStringLiteral("num"), purchase.num},
                         {QStringLiteral("date"), purchase.date},
                         {QStringLiteral("fournisseur"), orNull(purchase.fournisseur)},
                         {QStringLiteral("versement"), purchase.versement}})
            .lastInsertId;
    // An empty list leaves a voucher without lines, which is accepted here.
    for (const PurchaseLine &line : purchase.lines) {
        addPurchaseLine(id, line);
    }
    return id;
}

// The payment is not compared with the lines: 2 units at 120 make 240, and a versement of 50 is
// stored beside them as given.
qint64 ShopRows::addSale(const SaleRow &sale)
{
    const qint64 id = m_db.executeSql(core::sqlText(kInsertSaleSql),
                                      {{QStringLiteral("num"), sale.num},
                                       {QStringLiteral("date"), sale.date},
                                       {QStringLiteral("client"), sale.client},
                                       {QStringLiteral("versement"), sale.versement}})
                          .lastInsertId;
    for (const SaleLine &line : sale.lines) {
        addSaleLine(id, line);
    }
    return id;
}

qint64 ShopRows::addSupplierPayment(const SupplierPaymentRow &payment)
{
    return m_db
        .executeSql(core::sqlText(kInsertSupplierPaymentSql),
                    {{QStringLiteral("fournisseur"), payment.fournisseur},
                     {QStringLiteral("date"), payment.date},
                     {QStringLiteral("montant"), payment.montant},
                     {QStringLiteral("note"), payment.note ? QVariant(*payment.note) : QVariant()}})
        .lastInsertId;
}

void ShopRows::buy(qint64 produit, double quantite, double prixAchat)
{
    // If a purchase with id 1 exists, this line also counts as one of its own. The values fill
    // PurchaseLine by position, and quantity and price are both doubles, so reordering its fields
    // would swap them without a compile error.
    addPurchaseLine(1, {produit, quantite, prixAchat});
}

void ShopRows::sell(qint64 produit, double quantite, double prixAchat, double prixVente)
{
    // The voucher id 1 is here a sale's, apart from the purchase 1 that buy uses. sell(pomme, 3)
    // writes quantity 3, cost 80 and price 100, again by position.
    addSaleLine(1, {produit, quantite, prixAchat, prixVente});
}

// The voucher's id is written without a check that it exists, which buy relies on.
void ShopRows::addPurchaseLine(qint64 purchase, const PurchaseLine &line)
{
    m_db.executeSql(core::sqlText(kInsertPurchaseLineSql),
                    {{QStringLiteral("achat"), purchase},
                     {QStringLiteral("produit"), line.produit},
                     {QStringLiteral("pa"), line.prixAchat},
                     {QStringLiteral("q"), line.quantite}});
}

// Cost and price come from the line, not from the product: a product added with prixVente 150 is
// still sold at 100 unless the line says otherwise.
void ShopRows::addSaleLine(qint64 sale, const SaleLine &line)
{
    m_db.executeSql(core::sqlText(kInsertSaleLineSql), {{QStringLiteral("vente"), sale},
                                                        {QStringLiteral("produit"), line.produit},
                                                        {QStringLiteral("pa"), line.prixAchat},
                                                        {QStringLiteral("pv"), line.prixVente},
                                                        {QStringLiteral("q"), line.quantite}});
}

// The amount keeps the sign it is given, whatever the kind of movement, so the test must choose
// it. Leaving the user out means user 1; NULL takes an explicit std::nullopt.
qint64 ShopRows::addLedgerRow(const LedgerRow &row)
{
    return m_db
        .executeSql(core::sqlText(kInsertLedgerSql), {{QStringLiteral("date"), row.date},
                                                      {QStringLiteral("m"), row.mouvement},
                                                      {QStringLiteral("details"), row.details},
                                                      {QStringLiteral("montant"), row.montant},
                                                      {QStringLiteral("user"), orNull(row.user)}})
        .lastInsertId;
}

// The password is stored exactly as passed, with no hashing here, so a test that logs in must
// supply the form the login expects.
qint64 ShopRows::addUser(const UserRow &user)
{
    return m_db
        .executeSql(core::sqlText(kInsertUserSql), {{QStringLiteral("username"), user.username},
                                                    {QStringLiteral("password"), user.password},
                                                    {QStringLiteral("role"), user.role}})
        .lastInsertId;
}

} // namespace testsupport
