#include "cashbook/CashBookStore.h"

#include "catalogue/StoredValues.h"
#include "core/i18n/Language.h"
#include "core/shell/RouteTable.h"
#include "core/text/Format.h"
#include "core/text/ListFilter.h"

namespace cashbook {
namespace {

// TEMP until the core's store kit lands.
inline qint64 storedId(const core::TextRow &row)
{
    const auto id = catalogue::readInteger(row.value(QStringLiteral("id")));
    if (!id) {
        throw core::DatabaseError(QStringLiteral("Identifiant illisible : ") +
                                  row.text(QStringLiteral("id")));
    }
    return *id;
}

constexpr auto kBalanceSql = "SELECT COALESCE(SUM(montant), 0) FROM balances "
                             "WHERE (:au IS NULL OR substr(`date`, 1, 10) <= :au)";
constexpr auto kListSql =
    "SELECT b.id, b.`date`, b.mouvement, b.details, b.montant, u.username FROM balances b "
    "LEFT JOIN users u ON u.id = b.id_user "
    "WHERE (:du IS NULL OR substr(b.`date`, 1, 10) >= :du) "
    "AND (:au IS NULL OR substr(b.`date`, 1, 10) <= :au) "
    "ORDER BY b.`date` DESC, b.id DESC";
constexpr auto kDeleteSql = "DELETE FROM balances WHERE id = :id AND mouvement IN (:c, :a)";

const QString kCharge = QStringLiteral("charge");
const QString kAdjustment = QStringLiteral("ajustement");

QVariant optionalText(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}

// Amounts are compared and totalled to the cent, as they are shown.
double roundedToCents(double amount)
{
    return static_cast<double>(core::toCents(amount)) / 100.0;
}

QString chargeLabel(ChargeType type)
{
    return type == ChargeType::Apport ? QStringLiteral("Apport") : QStringLiteral("Retrait");
}

// The stored word at the start of the details, as written by addCashCharge, in the interface
// language: the word alone, or followed by " : " and the note.
QString translateLeadingWord(const QString &details)
{
    static const std::pair<QLatin1String, const char *> words[] = {
        {QLatin1String("Apport"), "bal_apport"},
        {QLatin1String("Retrait"), "bal_retrait"},
    };
    for (const auto &[word, key] : words) {
        if (details == word || details.startsWith(word + QLatin1String(" : "))) {
            return core::tr(key) + details.mid(word.size());
        }
    }
    return details;
}

// The icon of a menu entry, so that a movement shows the icon of the screen that writes it.
QString menuIcon(const char *route)
{
    const core::MenuEntry *entry = core::findMenuEntry(QString::fromLatin1(route));
    Q_ASSERT(entry);
    return entry ? QString::fromLatin1(entry->icon) : QString();
}

} // namespace

double cashBalance(core::SqlRunner &db, const std::optional<QString> &au)
{
    const auto sum =
        db.queryScalar(core::sqlText(kBalanceSql), {{QStringLiteral("au"), optionalText(au)}});
    return roundedToCents(catalogue::readNumber(sum).value_or(0));
}

const QString &listCashMovementsStatement()
{
    static const QString statement = core::sqlText(kListSql);
    return statement;
}

std::vector<CashMovement> listCashMovements(core::SqlRunner &db, const std::optional<QString> &du,
                                            const std::optional<QString> &au)
{
    const core::TextRows rows =
        db.selectRows(listCashMovementsStatement(), {{QStringLiteral("du"), optionalText(du)},
                                                     {QStringLiteral("au"), optionalText(au)}});
    // The newest row carries the balance of the ledger up to the end of the period; each older
    // row the newer one's balance less the newer one's amount.
    double running = cashBalance(db, au);
    std::vector<CashMovement> movements;
    movements.reserve(rows.size());
    for (const core::TextRow &row : rows) {
        CashMovement m;
        m.id = storedId(row);
        m.date = row.text(QStringLiteral("date"));
        m.mouvement = row.text(QStringLiteral("mouvement"));
        m.details = row.text(QStringLiteral("details"));
        m.montant = catalogue::readNumber(row.value(QStringLiteral("montant"))).value_or(0);
        m.username = row.text(QStringLiteral("username"));
        m.balanceAfter = roundedToCents(running);
        running -= m.montant;
        movements.push_back(std::move(m));
    }
    return movements;
}

core::OperationResult deleteCashMovement(core::SqlRunner &db, qint64 id)
{
    try {
        const core::SqlResult deleted =
            db.executeSql(core::sqlText(kDeleteSql), {{QStringLiteral("id"), id},
                                                      {QStringLiteral("c"), kCharge},
                                                      {QStringLiteral("a"), kAdjustment}});
        return deleted.changes > 0 ? core::OperationResult::of(true, "bal_ok_supprime")
                                   : core::OperationResult::of(false, "users_err_db");
    } catch (const core::DatabaseError &) {
        return core::OperationResult::of(false, "users_err_db");
    }
}

core::OperationResult addCashCharge(core::SqlRunner &db, const QString &amountText,
                                    const QString &detailsText, ChargeType type)
{
    const std::optional<double> amount = core::parseAmount(amountText);
    if (!amount || core::moneySign(*amount) <= 0) {
        return core::OperationResult::of(false, "vers_err_montant");
    }
    if (type == ChargeType::Charge && detailsText.trimmed().isEmpty()) {
        return core::OperationResult::of(false, "bal_err_details");
    }
    const QString details = type == ChargeType::Charge
                                ? detailsText.trimmed()
                                : core::joinNote(chargeLabel(type), detailsText);
    const double signedAmount = type == ChargeType::Apport ? *amount : -*amount;
    try {
        core::runInTransaction(db, [&](core::SqlRunner &tx) {
            tx.recordCashMovement(kCharge, details, signedAmount);
        });
        return core::OperationResult::of(true, "bal_ok_charge");
    } catch (const core::DatabaseError &) {
        return core::OperationResult::of(false, "users_err_db");
    }
}

std::optional<double> countDifference(const QString &countedText, double balance)
{
    const std::optional<double> counted = core::parseAmount(countedText);
    if (!counted) {
        return std::nullopt;
    }
    return roundedToCents(*counted - balance);
}

core::OperationResult adjustCash(core::SqlRunner &db, const QString &countedText,
                                 const QString &noteText)
{
    const std::optional<double> counted = core::parseAmount(countedText);
    if (!counted || core::moneySign(*counted) < 0) {
        return core::OperationResult::of(false, "bal_err_compte");
    }
    try {
        // Read before the transaction: a movement written meanwhile is not part of the count.
        const double difference = *countDifference(countedText, cashBalance(db));
        if (difference == 0) {
            return core::OperationResult::of(true, "bal_ok_juste");
        }
        const QString note = noteText.trimmed();
        core::runInTransaction(
            db, [&](core::SqlRunner &tx) { tx.recordCashMovement(kAdjustment, note, difference); });
        return core::OperationResult::of(true, "bal_ok_ajuste");
    } catch (const core::DatabaseError &) {
        return core::OperationResult::of(false, "users_err_db");
    }
}

QString describeMovementDetails(const QString &details)
{
    static const std::pair<QLatin1String, const char *> endings[] = {
        {QLatin1String(" (modification)"), "bal_modification"},
        {QLatin1String(" (suppression)"), "bal_suppression"},
    };
    const QString text = translateLeadingWord(details);
    for (const auto &[ending, key] : endings) {
        if (text.endsWith(ending)) {
            return text.chopped(ending.size()) + QLatin1String(" (") + core::tr(key) +
                   QLatin1Char(')');
        }
    }
    return text;
}

QString movementIcon(const QString &kind)
{
    if (kind == QLatin1String("vente")) {
        return menuIcon("/bon_vente");
    }
    if (kind == QLatin1String("achat")) {
        return menuIcon("/bon_achat");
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
    return QStringLiteral("payments");
}

QString cashSearchKey(const CashMovement &movement)
{
    return core::searchKey({core::tr(QStringLiteral("mvt_") + movement.mouvement),
                            describeMovementDetails(movement.details), movement.username});
}

bool matchesCashSearch(const CashMovement &movement, const QString &query)
{
    return core::SearchQuery(query).matches(cashSearchKey(movement));
}

std::vector<std::size_t> filterCashMovements(const std::vector<QString> &keys, const QString &query)
{
    const core::SearchQuery search(query);
    std::vector<std::size_t> shown;
    shown.reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (search.matches(keys[i])) {
            shown.push_back(i);
        }
    }
    return shown;
}

double cashInflowTotal(const std::vector<CashMovement> &movements,
                       const std::vector<std::size_t> &shown)
{
    double total = 0;
    for (const std::size_t i : shown) {
        if (core::moneySign(movements[i].montant) > 0) {
            total += movements[i].montant;
        }
    }
    return roundedToCents(total);
}

double cashOutflowTotal(const std::vector<CashMovement> &movements,
                        const std::vector<std::size_t> &shown)
{
    double total = 0;
    for (const std::size_t i : shown) {
        if (core::moneySign(movements[i].montant) < 0) {
            total -= movements[i].montant;
        }
    }
    return roundedToCents(total);
}

} // namespace cashbook
