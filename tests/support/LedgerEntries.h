#pragma once

#include "core/db/Database.h"

#include <QString>

#include <ostream>
#include <vector>

namespace testsupport {

// One cash-ledger row as the tests compare what an operation wrote (ShopRows::addLedgerRow writes
// one with its date and user).
struct LedgerEntry
{
    QString mouvement;
    QString details;
    double montant = 0;
    bool operator==(const LedgerEntry &) const = default;
};

inline void PrintTo(const LedgerEntry &row, std::ostream *out)
{
    *out << row.mouvement.toStdString() << " | " << row.details.toStdString() << " | "
         << row.montant;
}

// Every row of the cash ledger, in the order written.
inline std::vector<LedgerEntry> ledgerEntries(core::SqlRunner &db)
{
    std::vector<LedgerEntry> rows;
    for (const core::TextRow &row : db.selectRows(
             QStringLiteral("SELECT mouvement, details, montant FROM balances ORDER BY id"))) {
        rows.push_back({row.text(QStringLiteral("mouvement")), row.text(QStringLiteral("details")),
                        row.text(QStringLiteral("montant")).toDouble()});
    }
    return rows;
}

} // namespace testsupport
