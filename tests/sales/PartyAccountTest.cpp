#include "SalesFixture.h"

#include "sales/ClientStore.h"
#include "sales/PartyAccount.h"

using salestest::LedgerRow;
using salestest::SalesTest;

namespace {

// The suppliers' accounts as the same code sees them: purchases at their purchase price, payments
// taking cash out of the till.
const sales::PartyAccount kSupplierAccount{
    .partyTable = "fournisseurs",
    .partyAlias = "f",
    .partyKey = "id_fournisseur",
    .voucherTable = "achats",
    .voucherAlias = "a",
    .voucherFlag = "achat",
    .lineTable = "achats_details",
    .lineAlias = "ad3",
    .lineVoucherKey = "id_achat",
    .linePrice = "prix_achat",
    .paymentTable = "versements_fournisseurs",
    .paymentAlias = "vf",
    .ledgerKind = "versement_fournisseur",
    .cashSign = -1,
};

TEST(PartyAccountStatement, TheClientStatementIsTheOneWrittenForIt)
{
    EXPECT_EQ(sales::accountStatementSql(sales::kClientAccount),
              QStringLiteral(
                  "SELECT 1 AS vente, v.id, v.`date`, v.num AS libelle, COALESCE((SELECT "
                  "SUM(vd2.prix_vente * vd2.quantite) FROM ventes_details vd2 WHERE vd2.id_vente = "
                  "v.id), 0) AS montant, v.versement FROM ventes v WHERE v.id_client = :id UNION "
                  "ALL SELECT 0, ve.id, ve.`date`, COALESCE(ve.note, ''), ve.montant, 0 FROM "
                  "versements ve WHERE ve.id_client = :id ORDER BY 3 DESC, 1 ASC, 2 DESC"));
}

using SupplierAccountTest = SalesTest;

TEST_F(SupplierAccountTest, TheSameCodeKeepsASupplierAccountWithTheSignsReversed)
{
    const qint64 supplier = shop().addSupplier({.nom = QStringLiteral("Sonelgaz")});
    shop().addPurchase({.num = QStringLiteral("BA000001"),
                        .fournisseur = supplier,
                        .versement = 300,
                        .lines = {{.produit = 1, .quantite = 4, .prixAchat = 250}}});
    ASSERT_EQ(
        sales::addAccountPayment(db(), kSupplierAccount, supplier, QStringLiteral("200"), QString())
            .key,
        QStringLiteral("vers_ok_ajoute"));

    const std::vector<sales::AccountLine> lines =
        sales::accountStatement(db(), kSupplierAccount, supplier, 500);
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_FALSE(lines[0].isVoucher);
    EXPECT_DOUBLE_EQ(lines[0].balanceAfter, 500);
    EXPECT_TRUE(lines[1].isVoucher);
    EXPECT_EQ(lines[1].label, QStringLiteral("BA000001"));
    EXPECT_DOUBLE_EQ(lines[1].amount, 1000);
    EXPECT_DOUBLE_EQ(lines[1].balanceAfter, 700);

    const qint64 payment = lines[0].id;
    EXPECT_EQ(sales::updateAccountPayment(db(), kSupplierAccount, payment, QStringLiteral("250"),
                                          QStringLiteral(" facture 12 "))
                  .key,
              QStringLiteral("vers_ok_modifie"));
    EXPECT_EQ(sales::deleteAccountPayment(db(), kSupplierAccount, payment).key,
              QStringLiteral("vers_ok_supprime"));
    const QString kind = QStringLiteral("versement_fournisseur");
    EXPECT_EQ(ledger(), (std::vector<LedgerRow>{
                            {kind, QStringLiteral("Sonelgaz"), -200},
                            {kind, QStringLiteral("Sonelgaz : facture 12 (modification)"), -50},
                            {kind, QStringLiteral("Sonelgaz : facture 12 (suppression)"), 250},
                        }));
    EXPECT_EQ(count("versements_fournisseurs"), 0);
    EXPECT_EQ(count("versements"), 0);
}

} // namespace
