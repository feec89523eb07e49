#pragma once

#include "core/db/Database.h"

#include <QString>

#include <optional>
#include <vector>

namespace testsupport {

// The rows a test builds its shop from, written straight into the tables with bound parameters
// (no store runs, so a store under test is not its own witness). Fields left out take the value
// most tests want; name only what the test is about:
//
//     testsupport::ShopRows shop(db);
//     const qint64 pomme = shop.addProduct({.code = u"P1"_s, .nom = u"Pomme"_s, .stockMin = 5});
//     shop.addPurchase({.num = u"BA000001"_s, .lines = {{.produit = pomme, .quantite = 12}}});
//     shop.sell(pomme, 3); // stock only: a line without its voucher
//     shop.addSale({.client = ali, .versement = 50,
//                   .lines = {{.produit = pomme, .quantite = 2, .prixVente = 120}}});

struct ProductRow
{
    QString code{};
    QString nom{};
    std::optional<qint64> categorie{};
    double prixAchat = 80;
    double prixVente = 100;
    std::optional<double> prixVente2{};
    std::optional<double> prixVente3{};
    QString unite = QStringLiteral("pièce");
    QString image{};
    std::optional<qint64> stockMin{};
    QString delais{};
    int rank = 2;
};

struct ClientRow
{
    QString nom{};
    QString telephone{};
    QString adresse{};
    std::optional<qint64> rang{};
    double soldeInitial = 0;
};

struct SupplierRow
{
    QString nom{};
    QString telephone{};
    QString adresse{};
};

struct PurchaseLine
{
    qint64 produit = 0;
    double quantite = 1;
    double prixAchat = 80;
};

struct SaleLine
{
    qint64 produit = 0;
    double quantite = 1;
    double prixAchat = 80; // the cost when sold
    double prixVente = 100;
};

// Dates as the vouchers store them: "yyyy-MM-dd HH:mm:ss".
struct PurchaseRow
{
    QString num{};
    QString date = QStringLiteral("2024-03-01 10:00:00");
    std::optional<qint64> fournisseur{};
    double versement = 0;
    std::vector<PurchaseLine> lines{};
};

// A payment to a supplier made apart from a purchase; the note NULL when none.
struct SupplierPaymentRow
{
    qint64 fournisseur = 0;
    QString date = QStringLiteral("2024-03-01 10:00:00");
    double montant = 0;
    std::optional<QString> note{};
};

struct SaleRow
{
    QString num{};
    QString date = QStringLiteral("2024-03-01 10:00:00");
    qint64 client = 0; // the walk-in client
    double versement = 0;
    std::vector<SaleLine> lines{};
};

// A cash-ledger row as the money-moving operations write it (kinds and signs: see
// core::SqlRunner::recordCashMovement's callers).
struct LedgerRow
{
    QString date = QStringLiteral("2024-03-01 10:00:00");
    QString mouvement = QStringLiteral("vente");
    QString details{};
    double montant = 0;
    std::optional<qint64> user = 1; // the blank seed's administrator
};

// An account of the users table; the password is whatever text the test needs stored.
struct UserRow
{
    QString username{};
    QString password = QStringLiteral("hash");
    QString role = QStringLiteral("agent");
};

// Each add answers the new row's id.
class ShopRows
{
public:
    explicit ShopRows(core::SqlRunner &db) : m_db(db) {}

    qint64 addCategory(const QString &nom);
    qint64 addProduct(const ProductRow &product);
    qint64 addClient(const ClientRow &client);
    qint64 addSupplier(const SupplierRow &supplier);
    // The voucher and its lines.
    qint64 addPurchase(const PurchaseRow &purchase);
    qint64 addSale(const SaleRow &sale);
    qint64 addSupplierPayment(const SupplierPaymentRow &payment);
    // Stock alone: stock is computed from voucher lines only, so a line of voucher 1 (which
    // need not exist) is enough to move it.
    void buy(qint64 produit, double quantite, double prixAchat = 80);
    qint64 addLedgerRow(const LedgerRow &row);
    qint64 addUser(const UserRow &user);
    void sell(qint64 produit, double quantite, double prixAchat = 80, double prixVente = 100);

private:
    void addPurchaseLine(qint64 purchase, const PurchaseLine &line);
    void addSaleLine(qint64 sale, const SaleLine &line);

    core::SqlRunner &m_db;
};

} // namespace testsupport
