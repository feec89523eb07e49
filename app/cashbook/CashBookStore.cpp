/*
 * Reads, writes and words the cash ledger kept in the balances table, where a positive amount is
 * money in and a negative one money out. Listing loads the rows newest first into a CashMovements,
 * then walks the balance back through them. Writers check the typed text before they open a
 * transaction, and answer with a message key. Stored details keep fixed French words, which are
 * translated only for display and search. CashMovements shares its rows between copies and splits
 * them on the first write, so its writers go through own().
 */
#include "cashbook/CashBookStore.h"

#include "core/db/RowReader.h"
#include "core/db/StoreKit.h"
#include "core/i18n/Language.h"
#include "core/i18n/LineText.h"
#include "core/shell/RouteTable.h"
#include "core/text/Format.h"
#include "core/text/ListFilter.h"
#include "core/text/TextInput.h"

#include <QHash>

#include <algorithm>
#include <iterator>
#include <utility>

namespace cashbook {
namespace {

// A null :au lifts the limit. Only the first ten characters of the date are compared, so a time
// stored after the day does not push the last day's rows out of the sum.
constexpr auto kBalanceSql = "SELECT COALESCE(SUM(montant), 0) FROM balances "
                             "WHERE (:au IS NULL OR substr(`date`, 1, 10) <= :au)";
// The balance walk in listCashMovements relies on this order, with the id settling equal dates.
// The LEFT JOIN keeps rows whose user is not found.
constexpr auto kListSql =
    "SELECT b.id, b.`date`, b.mouvement, b.details, b.montant, u.username FROM balances b "
    "LEFT JOIN users u ON u.id = b.id_user "
    "WHERE (:du IS NULL OR substr(b.`date`, 1, 10) >= :du) "
    "AND (:au IS NULL OR substr(b.`date`, 1, 10) <= :au) "
    "ORDER BY b.`date` DESC, b.id DESC";
// The kind is tested in the same statement as the id, so no earlier read is needed to protect rows
// of other kinds.
constexpr auto kDeleteSql = "DELETE FROM balances WHERE id = :id AND mouvement IN (:c, :a)";

const QString kCharge = QStringLiteral("charge");
const QString kAdjustment = QStringLiteral("ajustement");

QVariant optionalText(const std::optional<QString> &text)
{
    // An invalid QVariant is bound as NULL, which the statements take as no limit.
    return text ? QVariant(*text) : QVariant();
}

// Expects Apport or Retrait: any other type would be labelled "Retrait". addCashCharge calls it
// only when the type is not Charge.
QString chargeLabel(ChargeType type)
{
    return type == ChargeType::Apport ? QStringLiteral("Apport") : QStringLiteral("Retrait");
}

struct KindWord
{
    ChargeType type;
    QLatin1String word;
    const char *key;
};
// The words are matched against stored text, so changing one would leave existing rows
// unrecognised; the key gives the word to show.
const KindWord kKindWords[] = {
    {ChargeType::Apport, QLatin1String("Apport"), "bal_apport"},
    {ChargeType::Retrait, QLatin1String("Retrait"), "bal_retrait"},
};
const QLatin1String kStoredColon(" : ");

// The endings the ledger writers give the details of a row a change or a deletion wrote.
struct Ending
{
    QLatin1String stored;
    const char *key;
};
// The leading space belongs to the match, so it is cut off with the ending and
// describeMovementDetails puts it back.
const Ending kEndings[] = {
    {QLatin1String(" (modification)"), "bal_modification"},
    {QLatin1String(" (suppression)"), "bal_suppression"},
};

// The kind word at the start of the stored details, as written by addCashCharge: the word alone,
// or followed by " : " and the note.
const KindWord *leadingKindWord(QStringView details)
{
    // The word has to stand whole: "Retrait" and "Retrait : loyer" match, while "Retraite" does
    // not, since its next characters are not the stored colon.
    for (const KindWord &kind : kKindWords) {
        if (details.startsWith(kind.word) &&
            (details.size() == kind.word.size() ||
             details.sliced(kind.word.size()).startsWith(kStoredColon))) {
            return &kind;
        }
    }
    return nullptr;
}

// The stored word at the start of the details in language, and its colon as the language writes
// it. Runs for every row of a loaded ledger, so it builds no text for the rows it leaves alone.
QString translateLeadingWord(const QString &details, const QString &language)
{
    const KindWord *kind = leadingKindWord(details);
    if (!kind) {
        return details;
    }
    const QString word = core::trIn(language, QString::fromLatin1(kind->key));
    const QStringView rest = QStringView(details).sliced(kind->word.size());
    // For "Apport : caisse" the rest is " : caisse"; its stored colon is dropped and the
    // language's own takes its place before "caisse".
    return rest.isEmpty() ? word
                          : word + core::labelColon(language) + rest.sliced(kStoredColon.size());
}

} // namespace

// Sums the ledger up to and including the day au, or all of it without one. An empty ledger gives
// 0, and rounding removes the binary residue of adding many amounts.
double cashBalance(core::SqlRunner &db, const std::optional<QString> &au)
{
    const auto sum =
        db.queryScalar(core::sqlText(kBalanceSql), {{QStringLiteral("au"), optionalText(au)}});
    return core::roundToCents(core::readNumber(sum).value_or(0));
}

const QString &listCashMovementsStatement()
{
    static const QString statement = core::sqlText(kListSql);
    return statement;
}

CashMovements listCashMovements(core::SqlRunner &db, const std::optional<QString> &du,
                                const std::optional<QString> &au)
{
    CashMovements movements;
    // This first own() leaves the shared empty rows for a set of its own. The own() calls inside
    // add then return the same object, so the reference stays good through the loop.
    CashMovements::Rows &read = movements.own();
    {
        // The block ends the reader's life before cashBalance runs its own query on the same
        // connection.
        core::RowReader rows(
            db, listCashMovementsStatement(),
            {{QStringLiteral("du"), optionalText(du)}, {QStringLiteral("au"), optionalText(au)}});
        const int id = rows.column("id"), date = rows.column("date"),
                  kind = rows.column("mouvement"), details = rows.column("details"),
                  montant = rows.column("montant"), username = rows.column("username");
        // Few distinct kinds and users repeat over many rows.
        core::RowReader::SharedTexts seen;
        while (rows.next()) {
            CashMovements::Stored m;
            m.id = rows.id(id);
            // The text goes into the pool shared by all rows, and the row keeps only its place
            // there; it can be read back only through the same Rows.
            m.date = rows.appendText(date, read.texts);
            m.kind = rows.sharedText(kind, seen).value_or(QString());
            m.details = rows.appendText(details, read.texts);
            m.montant = rows.number(montant).value_or(0);
            m.user = rows.sharedText(username, seen).value_or(QString());
            movements.add(std::move(m));
        }
    }
    // The newest row carries the balance of the ledger up to the end of the period; each older
    // row the newer one's balance less the newer one's amount.
    double running = cashBalance(db, au);
    // With a balance of 150 and amounts +50 then -20, newest first, the rows get 150 and 100, and
    // the next older one 120. The running value itself is not rounded, so rounding does not build
    // up from row to row.
    for (std::vector<CashMovements::Stored> &chunk : read.chunks) {
        for (CashMovements::Stored &m : chunk) {
            m.balanceAfter = core::roundToCents(running);
            running -= m.montant;
        }
    }
    return movements;
}

core::OperationResult deleteCashMovement(core::SqlRunner &db, qint64 id)
{
    return core::answerDatabaseFailure("users_err_db", [&] {
        const core::SqlResult deleted =
            db.executeSql(core::sqlText(kDeleteSql), {{QStringLiteral("id"), id},
                                                      {QStringLiteral("c"), kCharge},
                                                      {QStringLiteral("a"), kAdjustment}});
        // A row of a sale, a purchase or a payment is not deleted here: "no row" as well.
        return deleted.changes > 0 ? core::OperationResult::of(true, "bal_ok_supprime")
                                   : core::OperationResult::of(false, "users_err_db");
    });
}

// Checks the amount, then the details, before touching the database. All three types are stored
// under the kind "charge"; only the sign and the leading word of the details tell them apart.
core::OperationResult addCashCharge(core::SqlRunner &db, const QString &amountText,
                                    const QString &detailsText, ChargeType type)
{
    const std::optional<double> amount = core::parseAmount(amountText);
    // The sign is taken to the cent, so an amount such as 0.004 counts as zero and is refused.
    if (!amount || core::moneySign(*amount) <= 0) {
        return {false, core::amountRefusalKey(amountText, "vers_err_montant")};
    }
    const QString typedDetails = core::cleanLineText(detailsText);
    if (type == ChargeType::Charge && typedDetails.isEmpty()) {
        return core::OperationResult::of(false, "bal_err_details");
    }
    // A charge keeps its details as typed. The others get their kind word in front, which
    // chargeTypeOf later reads back.
    const QString details =
        type == ChargeType::Charge ? typedDetails : core::joinNote(chargeLabel(type), typedDetails);
    const double cents = core::roundToCents(*amount);
    // A typed 12.50 is stored as +12.50 for an Apport and as -12.50 for a charge or a Retrait.
    const double signedAmount = type == ChargeType::Apport ? cents : -cents;
    return core::answerDatabaseFailure("users_err_db", [&] {
        core::runInTransaction(db, [&](core::SqlRunner &tx) {
            tx.recordCashMovement(kCharge, details, signedAmount);
        });
        return core::OperationResult::of(true, "bal_ok_charge");
    });
}

// A count of 130 against a balance of 120.50 gives 9.50: positive when the till holds more than
// the ledger says. Text that is no amount gives none. A negative count is not refused here but in
// adjustCash.
std::optional<double> countDifference(const QString &countedText, double balance)
{
    const std::optional<double> counted = core::parseAmount(countedText);
    if (!counted) {
        return std::nullopt;
    }
    return core::roundToCents(*counted - balance);
}

core::OperationResult adjustCash(core::SqlRunner &db, const QString &countedText,
                                 const QString &noteText)
{
    const std::optional<double> counted = core::parseAmount(countedText);
    // Below zero is refused before rounding: "-0,004" is no count ("-0" is 0).
    if (!counted || *counted < 0) {
        return {false, core::amountRefusalKey(countedText, "bal_err_compte")};
    }
    return core::answerDatabaseFailure("users_err_db", [&] {
        // Read before the transaction: a movement written meanwhile is not part of the count.
        const double difference = *countDifference(countedText, cashBalance(db));
        // The difference is rounded to cents, so the exact comparison holds. A till that agrees
        // writes no row and still counts as a success.
        if (difference == 0) {
            return core::OperationResult::of(true, "bal_ok_juste");
        }
        const QString note = core::cleanLineText(noteText);
        core::runInTransaction(
            db, [&](core::SqlRunner &tx) { tx.recordCashMovement(kAdjustment, note, difference); });
        return core::OperationResult::of(true, "bal_ok_ajuste");
    });
}

// Details without a leading kind word are a plain charge. The kind of the movement is not looked
// at, so the caller checks it first.
ChargeType chargeTypeOf(const QString &details)
{
    const KindWord *kind = leadingKindWord(details);
    return kind ? kind->type : ChargeType::Charge;
}

QString describeMovementDetails(const QString &details)
{
    return describeMovementDetails(details, core::languageNotifier().language());
}

QString describeMovementDetails(const QString &details, const QString &language)
{
    // The leading word is handled first and the ending after it, so details with both get both
    // translated.
    const QString text = translateLeadingWord(details, language);
    for (const Ending &ending : kEndings) {
        if (text.endsWith(ending.stored)) {
            // "Bon 12 (suppression)" is cut back to "Bon 12", then the translated word is added in
            // new brackets. The return means one ending at most is replaced.
            return text.chopped(ending.stored.size()) + QLatin1String(" (") +
                   core::trIn(language, QString::fromLatin1(ending.key)) + QLatin1Char(')');
        }
    }
    return text;
}

QString movementIcon(const QString &kind)
{
    if (kind == QLatin1String("vente")) {
        return core::menuIcon(QStringLiteral("/bon_vente"));
    }
    if (kind == QLatin1String("achat")) {
        return core::menuIcon(QStringLiteral("/bon_achat"));
    }
    if (kind == QLatin1String("versement_client")) {
        return QStringLiteral("south_west");
    }
    if (kind == QLatin1String("versement_fournisseur")) {
        return QStringLiteral("north_east");
    }
    if (kind == kAdjustment) {
        return QStringLiteral("calculate");
    }
    // Charges and kinds not named above share this icon.
    return QStringLiteral("payments");
}

namespace {

// A movement's kind as the interface shows it in language.
QString kindLabel(const QString &kind, const QString &language)
{
    return core::trIn(language, QStringLiteral("mvt_") + kind);
}

// Details that describeMovementDetails shows as they are stored: no kind word starts them and no
// ending of the ledger writers closes them, as for most rows of a ledger.
bool shownAsStored(QStringView details)
{
    // Has to test the same words and endings as describeMovementDetails. A rewrite added there but
    // not here would leave the search index with the stored text instead of the shown one.
    return !leadingKindWord(details) &&
           std::none_of(std::begin(kEndings), std::end(kEndings), [details](const Ending &ending) {
               return details.endsWith(ending.stored);
           });
}

} // namespace

QStringList cashSearchFields(const CashMovement &movement, const QString &language)
{
    // The same three fields, in the same order, as searchIndex builds for a row; a change to one
    // needs the same in the other.
    return {kindLabel(movement.mouvement, language),
            describeMovementDetails(movement.details, language), movement.username};
}

bool matchesCashSearch(const CashMovement &movement, const QString &query)
{
    return core::matchesQuery(cashSearchFields(movement, core::languageNotifier().language()),
                              query);
}

namespace {

// Adds amount to money in or to money out (as a positive amount) by its sign to the cent.
void count(double amount, double &inflow, double &outflow)
{
    // An amount that rounds to zero cents goes to neither side. Subtracting a negative amount
    // makes the outflow grow: -20 adds 20.
    const int sign = core::moneySign(amount);
    if (sign > 0) {
        inflow += amount;
    } else if (sign < 0) {
        outflow -= amount;
    }
}

CashTotals rounded(double inflow, double outflow)
{
    return {core::roundToCents(inflow), core::roundToCents(outflow)};
}

} // namespace

// One empty set serves every list without rows. The static pointer keeps a reference of its own,
// so a list using it sees a count above one and own() copies before writing: the shared set stays
// empty.
const std::shared_ptr<CashMovements::Rows> &CashMovements::noRows()
{
    static const auto none = std::make_shared<Rows>();
    return none;
}

CashMovements::CashMovements() : m_rows(noRows()) {}

// The source is left with the shared empty rows rather than a null pointer, so m_rows can still be
// dereferenced in a moved-from list.
CashMovements::CashMovements(CashMovements &&other) noexcept
    : m_rows(std::exchange(other.m_rows, noRows()))
{}

CashMovements &CashMovements::operator=(CashMovements &&other) noexcept
{
    m_rows = std::exchange(other.m_rows, noRows());
    return *this;
}

CashTotals CashMovements::totals() const
{
    // Both sums are kept up to date by add, so no row is visited here.
    return rounded(m_rows->inflow, m_rows->outflow);
}

CashMovement CashMovements::operator[](int index) const
{
    // The movement is put together on each call, its texts read from the pool, and returned by
    // value; changing it does not change the list.
    const Stored &row = at(index);
    return {row.id,          m_rows->texts.text(row.date),
            row.kind,        m_rows->texts.text(row.details),
            row.montant,     row.user,
            row.balanceAfter};
}

void CashMovements::push_back(const CashMovement &movement)
{
    // Taken before the texts are appended, so that they land in this list's own pool and not in
    // one shared with a copy.
    Rows &rows = own();
    add({movement.id, rows.texts.append(movement.date), rows.texts.append(movement.details),
         movement.montant, movement.balanceAfter, movement.mouvement, movement.username});
}

void CashMovements::add(Stored row)
{
    Rows &rows = own();
    count(row.montant, rows.inflow, rows.outflow);
    // A new chunk is opened only when the last is full, and its whole room is reserved at once.
    // Growing the list therefore does not move the rows already stored.
    if (rows.chunks.empty() || rows.chunks.back().size() == Rows::kChunkRows) {
        rows.chunks.emplace_back().reserve(Rows::kChunkRows);
    }
    rows.chunks.back().push_back(std::move(row));
    ++rows.count;
}

CashMovements::Rows &CashMovements::own()
{
    // The rows of a copy are shared until one of them changes.
    if (m_rows.use_count() > 1) {
        // Copies the chunks and the text pool together, so the places held by the rows still fit
        // their pool. A reference taken from own() before the list was copied may afterwards point
        // at the other copy's rows.
        m_rows = std::make_shared<Rows>(*m_rows);
    }
    return *m_rows;
}

CashTotals CashMovements::totals(const std::vector<int> &positions) const
{
    // As many positions as rows is taken to mean every row, which holds as long as no position is
    // repeated; the kept sums then answer without a walk.
    if (positions.size() == static_cast<std::size_t>(size())) {
        return totals();
    }
    double inflow = 0;
    double outflow = 0;
    for (const int i : positions) {
        count(at(i).montant, inflow, outflow);
    }
    return rounded(inflow, outflow);
}

core::SearchIndex CashMovements::searchIndex(const QString &language) const
{
    // The few kinds are named once each.
    QHash<QString, QString> kinds;
    core::SearchIndex index;
    for (const std::vector<Stored> &chunk : m_rows->chunks) {
        // Entries are appended in row order, so an entry's position in the index is the position
        // of its row.
        for (const Stored &row : chunk) {
            auto kind = kinds.constFind(row.kind);
            if (kind == kinds.constEnd()) {
                kind = kinds.insert(row.kind, kindLabel(row.kind, language));
            }
            const QStringView details = m_rows->texts.view(row.details);
            // Most details pass as a view into the pool; only those to be reworded are turned into
            // a QString.
            if (shownAsStored(details)) {
                index.append({*kind, details, row.user});
            } else {
                index.append(
                    {*kind, describeMovementDetails(details.toString(), language), row.user});
            }
        }
    }
    return index;
}

} // namespace cashbook
