#pragma once

#include "core/db/Database.h"

#include <QString>

#include <optional>
#include <vector>

namespace catalogue {

struct Product;

// A group of clients and the sale price they pay: level 1, 2 or 3.
struct ClientRank
{
    qint64 id = 0;
    QString nom;
    int niveauPrix = 1;
    qint64 clientCount = 0; // clients whose id_rang is this rank
};

// Every rank by level, then by name ignoring case. Throws DatabaseError.
std::vector<ClientRank> listRanks(core::SqlRunner &db);
// Whether another rank (id excluded) has this name, letter case ignored. Throws.
bool rankNameExists(core::SqlRunner &db, const QString &name, qint64 id);
// Creates (id 0) or renames and re-levels a rank. The name and level checks touch no database.
core::OperationResult saveRank(core::SqlRunner &db, qint64 id, const QString &name, int level);
// Refused while any client has the rank.
core::OperationResult deleteRank(core::SqlRunner &db, qint64 id);

// The sale price at a client's price level: level 3 takes the third price and level 2 the second
// when they are set, else the first. Level 3 never falls back to the second price.
double levelPrice(double prixVente, std::optional<double> prixVente2,
                  std::optional<double> prixVente3, int level);
double levelPrice(const Product &product, int level);

} // namespace catalogue
