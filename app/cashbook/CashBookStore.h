#pragma once

#include "core/db/Database.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>
#include <vector>

namespace cashbook {

// One row of the till's ledger (table balances) as the cash book shows it. montant is positive for
// money that came into the till and negative for money that left it.
struct CashMovement
{
    qint64 id = 0;
    QString date;      // the stored date-time text
    QString mouvement; // the kind: "vente", "achat", "versement_client", "charge", ...
    QString details;   // stored in French; describeMovementDetails shows it
    double montant = 0;
    QString username;        // "" when the user is unknown or gone
    double balanceAfter = 0; // the till just after this row, rounded to cents
};

// The manual movements the cash book records: all three are stored with the kind "charge"; an
// Apport brings money in, a plain charge and a Retrait take it out.
enum class ChargeType { Charge, Apport, Retrait };

// The till up to the end of day au ("yyyy-MM-dd", every time of that day included), or over the
// whole ledger; rounded to cents, so that a settled till is exactly 0. Throws DatabaseError.
double cashBalance(core::SqlRunner &db, const std::optional<QString> &au = std::nullopt);

// The movements of the days du to au (inclusive; none leaves that side open), newest first (the
// higher id first on the same date), each with the till's balance after it. Rows before du are
// not listed but count in the balances. Throws DatabaseError.
std::vector<CashMovement> listCashMovements(core::SqlRunner &db, const std::optional<QString> &du,
                                            const std::optional<QString> &au);
// The statement listCashMovements runs (the benchmark runs it bare beside it).
const QString &listCashMovementsStatement();

// Deletes a charge or an adjustment; the rows of sales, purchases and payments belong to their
// own operations, and asking for one of them deletes nothing ("users_err_db").
core::OperationResult deleteCashMovement(core::SqlRunner &db, qint64 id);

// Records a charge, an Apport or a Retrait from the texts as typed. The details of a plain charge
// are required; the note of an Apport or a Retrait may be empty.
core::OperationResult addCashCharge(core::SqlRunner &db, const QString &amountText,
                                    const QString &detailsText, ChargeType type);

// Records the difference between the cash counted in the till and the ledger's balance, in cents;
// a till right to the cent writes nothing. On an empty ledger this enters the opening float.
core::OperationResult adjustCash(core::SqlRunner &db, const QString &countedText,
                                 const QString &noteText);

// What the cash count would record against balance, as the adjust dialog shows it while typing:
// none when the counted text is not a number.
std::optional<double> countDifference(const QString &countedText, double balance);

// The stored details as shown: "Apport" and "Retrait" at the start and the " (modification)" and
// " (suppression)" endings that the ledger writers append are put in the interface language (or
// in language, "fr" or "ar", off the window's thread).
QString describeMovementDetails(const QString &details);
QString describeMovementDetails(const QString &details, const QString &language);
// The kind of a "charge" row, read from the word its details start with: a plain charge, or money
// put into (Apport) or taken out of (Retrait) the till.
ChargeType chargeTypeOf(const QString &details);
// The Material icon of a movement kind.
QString movementIcon(const QString &kind);

// What the search looks through in a movement: its kind and details as shown in language, and its
// user. The screen makes the keys with each load, in the language of that load.
QStringList cashSearchFields(const CashMovement &movement, const QString &language);
// The same rule over one movement in the interface language (core::matchesQuery).
bool matchesCashSearch(const CashMovement &movement, const QString &query);

// Money in and money out (as a positive amount) over the movements at the given positions, each
// rounded to cents; one pass over them, since a search may keep a whole ledger. A movement under
// half a cent is neither.
struct CashTotals
{
    double cashInflowTotal = 0;
    double cashOutflowTotal = 0; // a positive amount
};
CashTotals cashTotals(const std::vector<CashMovement> &movements, const std::vector<int> &shown);
// The same over every movement.
CashTotals cashTotals(const std::vector<CashMovement> &movements);

} // namespace cashbook
