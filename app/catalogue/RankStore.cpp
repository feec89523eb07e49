/*
 * Reads, saves and deletes the client ranks and picks the sale price that goes with a price level.
 * saveRank and deleteRank check their rules first and write afterwards, and they answer with a
 * message key for each outcome. levelPrice needs no database and works on the prices it is given.
 */
#include "catalogue/RankStore.h"

#include "catalogue/Product.h"
#include "core/db/StoreKit.h"
#include "core/text/TextInput.h"

#include <climits>

namespace catalogue {
namespace {

// The clients are counted in a subquery, so a rank without clients is still listed, with nb at 0.
constexpr auto kListRanksSql =
    "SELECT r.id, r.nom, r.niveau_prix, (SELECT COUNT(*) FROM clients cl WHERE cl.id_rang = r.id) "
    "AS nb FROM rangs r ORDER BY r.niveau_prix ASC, r.nom COLLATE NOCASE ASC";
// The rank's own row is left out, so rank 4 can be saved again under its present name or with
// other letter case.
constexpr auto kRankNameExistsSql =
    "SELECT COUNT(*) FROM rangs WHERE nom = :nom COLLATE NOCASE AND id <> :id";
constexpr auto kUpdateRankSql = "UPDATE rangs SET nom = :nom, niveau_prix = :niveau WHERE id = :id";
constexpr auto kInsertRankSql = "INSERT INTO rangs (nom, niveau_prix) VALUES (:nom, :niveau)";
constexpr auto kRankClientsSql = "SELECT COUNT(*) FROM clients WHERE id_rang = :id";
constexpr auto kDeleteRankSql = "DELETE FROM rangs WHERE id = :id";

ClientRank rankFromRow(const core::TextRow &row)
{
    ClientRank rank;
    rank.id = core::readId(row);
    rank.nom = row.text(QStringLiteral("nom"));
    const auto level = core::readInteger(row.value(QStringLiteral("niveau_prix")));
    // The range is tested before the cast to int. A missing or unreadable level, or one such as
    // 5000000000, becomes 1; a level that fits in an int is kept even outside 1 to 3.
    rank.niveauPrix =
        level && *level >= INT_MIN && *level <= INT_MAX ? static_cast<int>(*level) : 1;
    rank.clientCount = core::readInteger(row.value(QStringLiteral("nb"))).value_or(0);
    return rank;
}

} // namespace

std::vector<ClientRank> listRanks(core::SqlRunner &db)
{
    const core::TextRows rows = db.selectRows(core::sqlText(kListRanksSql));
    std::vector<ClientRank> ranks;
    ranks.reserve(rows.size());
    for (const core::TextRow &row : rows) {
        ranks.push_back(rankFromRow(row));
    }
    return ranks;
}

bool rankNameExists(core::SqlRunner &db, const QString &name, qint64 id)
{
    const auto count = db.queryScalar(core::sqlText(kRankNameExistsSql),
                                      {{QStringLiteral("nom"), name}, {QStringLiteral("id"), id}});
    return core::readInteger(count).value_or(0) > 0;
}

core::OperationResult saveRank(core::SqlRunner &db, qint64 id, const QString &name, int level)
{
    // The cleaned name is the one tested, compared and stored, so a name that cleaning leaves
    // empty is refused.
    const QString nom = core::cleanLineText(name);
    if (nom.isEmpty()) {
        return core::OperationResult::of(false, "rang_err_nom");
    }
    if (level < 1 || level > 3) {
        return core::OperationResult::of(false, "rang_err_niveau");
    }
    return core::answerDatabaseFailure("users_err_db", [&] {
        // Runs before either write, so a name already taken gets its own message and nothing is
        // changed.
        if (rankNameExists(db, nom, id)) {
            return core::OperationResult::of(false, "rang_err_existe");
        }
        core::SqlParams params{{QStringLiteral("nom"), nom}, {QStringLiteral("niveau"), level}};
        if (id == 0) {
            db.executeSql(core::sqlText(kInsertRankSql), params);
            return core::OperationResult::of(true, "rang_ok_ajoute");
        }
        // Added only now because the insert statement has no :id parameter.
        params.insert(QStringLiteral("id"), id);
        // No changed row means that no rank has this id, for instance because it was deleted in
        // the meantime.
        if (db.executeSql(core::sqlText(kUpdateRankSql), params).changes == 0) {
            return core::OperationResult::of(false, "rang_err_introuvable");
        }
        return core::OperationResult::of(true, "rang_ok_modifie");
    });
}

core::OperationResult deleteRank(core::SqlRunner &db, qint64 id)
{
    return core::answerDatabaseFailure("users_err_db", [&] {
        const core::SqlParams params{{QStringLiteral("id"), id}};
        // The clients are counted before the delete, so a rank in use is left untouched and no
        // client loses its rank.
        if (core::readInteger(db.queryScalar(core::sqlText(kRankClientsSql), params)).value_or(0) >
            0) {
            return core::OperationResult::of(false, "rang_err_utilise");
        }
        if (db.executeSql(core::sqlText(kDeleteRankSql), params).changes == 0) {
            return core::OperationResult::of(false, "rang_err_introuvable");
        }
        return core::OperationResult::of(true, "rang_ok_supprime");
    });
}

// With prices 10, none and 8, level 2 gives 10 and level 3 gives 8. With 10, 9 and none, level 3
// gives 10. A level other than 2 or 3 gives the first price.
double levelPrice(double prixVente, std::optional<double> prixVente2,
                  std::optional<double> prixVente3, int level)
{
    switch (level) {
    case 3:
        return prixVente3.value_or(prixVente);
    case 2:
        return prixVente2.value_or(prixVente);
    default:
        return prixVente;
    }
}

double levelPrice(const Product &product, int level)
{
    return levelPrice(product.prixVente, product.prixVente2, product.prixVente3, level);
}

} // namespace catalogue
