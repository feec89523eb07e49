#include "accounts/PartyAccount.h"
#include "sales/ClientStore.h"

#include <gtest/gtest.h>

namespace {

TEST(PartyAccountStatement, TheClientStatementIsTheOneWrittenForIt)
{
    EXPECT_EQ(accounts::accountStatementSql(sales::kClientAccount),
              QStringLiteral(
                  "SELECT 1 AS vente, v.id, v.`date`, v.num AS libelle, COALESCE((SELECT "
                  "SUM(vd2.prix_vente * vd2.quantite) FROM ventes_details vd2 WHERE vd2.id_vente = "
                  "v.id), 0) AS montant, v.versement FROM ventes v WHERE v.id_client = :id UNION "
                  "ALL SELECT 0, ve.id, ve.`date`, COALESCE(ve.note, ''), ve.montant, 0 FROM "
                  "versements ve WHERE ve.id_client = :id ORDER BY 3 DESC, 1 ASC, 2 DESC"));
}

} // namespace
