#pragma once

#include "core/db/Database.h"
#include "core/text/ListFilter.h"
#include "core/text/TextBlock.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <memory>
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

// Money in and money out (as a positive amount) over some movements, each rounded to cents. A
// movement under half a cent is neither.
struct CashTotals
{
    double cashInflowTotal = 0;
    double cashOutflowTotal = 0; // a positive amount
};

// Movements as the cash book lists them, in order. A whole ledger is hundreds of thousands of rows:
// their dates and details lie in blocks of text (core::TextBlock) and a movement's own texts are
// made only when it is drawn; a copy shares the rows (a list handed to another thread costs
// nothing), and adding a movement to a shared list first takes a copy of its own.
class CashMovements
{
public:
    using value_type = CashMovement;

    // An empty list, as is one moved from.
    CashMovements();
    CashMovements(const CashMovements &) = default;
    CashMovements(CashMovements &&other) noexcept;
    CashMovements &operator=(const CashMovements &) = default;
    CashMovements &operator=(CashMovements &&other) noexcept;
    ~CashMovements() = default;

    int size() const { return m_rows->count; }
    bool empty() const { return m_rows->count == 0; }
    // The movement at index (0 <= index < size()).
    CashMovement operator[](int index) const;
    void push_back(const CashMovement &movement);

    // Money in and out over the movements at positions (each below size()), in one pass: a search
    // may keep a whole ledger. The totals of every movement are kept: clearing the search is a
    // keystroke too.
    CashTotals totals(const std::vector<int> &positions) const;
    CashTotals totals() const;

    // The search keys of every movement in language (see cashSearchFields), without a list of
    // texts per movement.
    core::SearchIndex searchIndex(const QString &language) const;

    // Movement after movement, each made as it is reached.
    class const_iterator
    {
    public:
        using value_type = CashMovement;
        using difference_type = std::ptrdiff_t;
        const_iterator() = default;
        const_iterator(const CashMovements *movements, int index)
            : m_movements(movements), m_index(index)
        {}
        CashMovement operator*() const { return (*m_movements)[m_index]; }
        const_iterator &operator++()
        {
            ++m_index;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++m_index;
            return before;
        }
        bool operator==(const const_iterator &other) const { return m_index == other.m_index; }

    private:
        const CashMovements *m_movements = nullptr;
        int m_index = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    friend CashMovements listCashMovements(core::SqlRunner &db, const std::optional<QString> &du,
                                           const std::optional<QString> &au);

    struct Stored
    {
        qint64 id = 0;
        core::TextBlock::Span date;
        core::TextBlock::Span details;
        double montant = 0;
        double balanceAfter = 0;
        QString kind; // shared between the rows of one kind, as user between one user's
        QString user;
    };
    struct Rows
    {
        // In chunks of a fixed room, so that a growing ledger never moves the rows it holds.
        static constexpr int kChunkRows = 1024;
        std::vector<std::vector<Stored>> chunks;
        int count = 0;
        core::TextBlock texts;
        // Money in and out over every row, as counted before rounding.
        double inflow = 0;
        double outflow = 0;
    };
    // The rows of every empty list, shared until one grows.
    static const std::shared_ptr<Rows> &noRows();
    void add(Stored row);
    Rows &own();
    const Stored &at(int index) const
    {
        return m_rows->chunks[static_cast<std::size_t>(index / Rows::kChunkRows)]
                             [static_cast<std::size_t>(index % Rows::kChunkRows)];
    }

    std::shared_ptr<Rows> m_rows;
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
CashMovements listCashMovements(core::SqlRunner &db, const std::optional<QString> &du,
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

} // namespace cashbook
