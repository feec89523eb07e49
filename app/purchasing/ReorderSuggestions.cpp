#include "purchasing/ReorderSuggestions.h"

#include "catalogue/ProductStore.h"
#include "core/base/Clock.h"
#include "core/base/FreeAway.h"
#include "core/db/StoreKit.h"
#include "core/text/Format.h"
#include "core/text/ListFilter.h"
#include "purchasing/SupplierOrderStore.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <numeric>

namespace purchasing {

namespace {

// Sales since the first day of the window and quantities on pending orders are summed once per
// product before they meet the products, instead of once per product over every line: the window
// reads only its own sales (through the sales' date) and the pending orders only their own lines.
// A sale counts from :depuis on; dates are stored as "yyyy-MM-dd HH:mm:ss", so comparing the whole
// text with the day is comparing its first ten characters, and the comparison can use the date.
const QString &statement()
{
    static const QString sql =
        QStringLiteral(
            "WITH vendu AS (SELECT vd.id_produit, SUM(vd.quantite) AS q FROM ventes v CROSS "
            "JOIN ventes_details vd ON vd.id_vente = v.id WHERE v.`date` >= :depuis "
            "GROUP BY vd.id_produit), "
            "en_commande AS (SELECT cd.id_produit, SUM(cd.quantite) AS q FROM commandes c "
            "JOIN commandes_details cd ON cd.id_commande = c.id WHERE c.etat = 'en_attente' "
            "GROUP BY cd.id_produit) "
            "SELECT p.id, p.code, p.nom, p.unite, p.stock_min, p.delais, p.id_rank_produit, ") +
        catalogue::stockExpression +
        QStringLiteral(" AS stock, COALESCE((SELECT ad5.prix_achat FROM achats_details ad5 "
                       "JOIN achats a5 ON a5.id = ad5.id_achat WHERE ad5.id_produit = p.id "
                       "ORDER BY a5.`date` DESC, ad5.id DESC LIMIT 1), p.prix_achat) AS prix, "
                       "COALESCE(vendu.q, 0) AS vendu, COALESCE(en_commande.q, 0) AS en_commande "
                       "FROM produits p LEFT JOIN vendu ON vendu.id_produit = p.id "
                       "LEFT JOIN en_commande ON en_commande.id_produit = p.id");
    return sql;
}

// A candidate's place in the list order, small so that sorting a large catalogue moves and compares
// little: its rank, its shortfall below the minimum, and its lower-cased name, whose first four
// letters are also packed into one number, the first in the high bits, so that most names are told
// apart without reading them (a name shorter than four letters is followed by zeros, which orders
// it before the longer names it begins, as comparing the names does).
struct SortKey
{
    qint64 rank = 0;
    double need = 0;
    quint64 prefix = 0;
    QStringView name;
};

SortKey sortKey(const ReorderCandidate &c, QStringView loweredName)
{
    quint64 prefix = 0;
    for (qsizetype i = 0; i < 4; ++i) {
        prefix = (prefix << 16) | (i < loweredName.size() ? loweredName[i].unicode() : 0);
    }
    return {c.rankId, static_cast<double>(c.stockMin.value_or(0)) - c.stock, prefix, loweredName};
}

int compareKeys(const SortKey &x, const SortKey &y)
{
    if (x.rank != y.rank) {
        return x.rank < y.rank ? -1 : 1;
    }
    if (x.need != y.need) {
        return x.need > y.need ? -1 : 1;
    }
    if (x.prefix != y.prefix) {
        return x.prefix < y.prefix ? -1 : 1;
    }
    return x.name.compare(y.name, Qt::CaseSensitive);
}

std::optional<qint64> times(qint64 n, qint64 factor)
{
    qint64 product = 0;
    if (__builtin_mul_overflow(n, factor, &product)) {
        return std::nullopt;
    }
    return product;
}

} // namespace

QString reorderWindowStart(int analysisDays)
{
    const QDateTime first =
        core::subtractDuration(core::now(), std::chrono::days(analysisDays - 1));
    return core::formatDateTime(first).left(10);
}

const QString &reorderCandidatesStatement()
{
    return statement();
}

std::vector<ReorderCandidate> listReorderCandidates(core::SqlRunner &db, int analysisDays)
{
    core::RowReader rows(db, statement(),
                         {{QStringLiteral("depuis"), reorderWindowStart(analysisDays)}});
    const int id = rows.column("id");
    const int code = rows.column("code");
    const int nom = rows.column("nom");
    const int unite = rows.column("unite");
    const int rank = rows.column("id_rank_produit");
    const int stock = rows.column("stock");
    const int stockMin = rows.column("stock_min");
    const int delais = rows.column("delais");
    const int sold = rows.column("vendu");
    const int onOrder = rows.column("en_commande");
    const int price = rows.column("prix");
    core::RowReader::SharedTexts units;
    core::RowReader::SharedTexts delays;
    std::vector<ReorderCandidate> candidates;
    candidates.reserve(catalogue::productCount(db));
    while (rows.next()) {
        ReorderCandidate c;
        c.id = rows.id(id);
        c.code = rows.text(code).value_or(QString());
        c.nom = rows.text(nom).value_or(QString());
        c.unite = rows.sharedText(unite, units).value_or(QString());
        c.rankId = rows.integer(rank).value_or(2);
        c.stock = catalogue::roundStock(rows.number(stock).value_or(0));
        c.stockMin = rows.integer(stockMin);
        c.delais = rows.sharedText(delais, delays).value_or(QString());
        c.sold = rows.number(sold).value_or(0);
        c.onOrder = rows.number(onOrder).value_or(0);
        c.price = rows.number(price).value_or(0);
        c.analysisDays = analysisDays;
        candidates.push_back(std::move(c));
    }

    // Every name lower-cased into one block, then the keys, sorted with the candidates' places
    // (the place decides between candidates that compare equal, so the order is always the same).
    QString names;
    names.reserve(std::accumulate(
        candidates.begin(), candidates.end(), qsizetype{0},
        [](qsizetype sum, const ReorderCandidate &c) { return sum + c.nom.size(); }));
    std::vector<qsizetype> nameStarts;
    nameStarts.reserve(candidates.size() + 1);
    for (const ReorderCandidate &c : candidates) {
        nameStarts.push_back(names.size());
        core::appendLowerCase(names, c.nom);
    }
    nameStarts.push_back(names.size());
    std::vector<std::pair<SortKey, std::size_t>> keys;
    keys.reserve(candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const QStringView name =
            QStringView(names).sliced(nameStarts[i], nameStarts[i + 1] - nameStarts[i]);
        keys.emplace_back(sortKey(candidates[i], name), i);
    }
    std::sort(keys.begin(), keys.end(), [](const auto &x, const auto &y) {
        const int compared = compareKeys(x.first, y.first);
        return compared != 0 ? compared < 0 : x.second < y.second;
    });
    std::vector<std::size_t> order(candidates.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        order[i] = keys[i].second;
    }
    // The candidates go to their places along the cycles of order, without a second list of a
    // whole catalogue to fill: order[i] is where the one that goes at i stands now.
    std::vector<char> placed(candidates.size(), 0);
    for (std::size_t start = 0; start < candidates.size(); ++start) {
        if (placed[start]) {
            continue;
        }
        ReorderCandidate held = std::move(candidates[start]);
        std::size_t at = start;
        while (true) {
            placed[at] = 1;
            const std::size_t from = order[at];
            if (from == start) {
                candidates[at] = std::move(held);
                break;
            }
            candidates[at] = std::move(candidates[from]);
            at = from;
        }
    }
    return candidates;
}

qint64 suggestedQuantity(double stockMin, double sold, int analysisDays, qint64 delayDays,
                         double stock, double onOrder)
{
    double x = sold / analysisDays;
    x *= static_cast<double>(delayDays);
    x += stockMin;
    x -= stock;
    x -= onOrder;
    if (!(x > 0)) { // NaN too
        return 0;
    }
    const double whole = std::ceil(x);
    // 2^63 is exactly a double; every double below it converts without overflow.
    if (whole >= 9223372036854775808.0) {
        return std::numeric_limits<qint64>::max();
    }
    return static_cast<qint64>(whole);
}

std::optional<qint64> parseDeliveryDelay(const QString &text)
{
    const QString t = text.trimmed().toLower();
    const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    const auto first = std::find_if(t.begin(), t.end(), isDigit);
    if (first == t.end()) {
        return std::nullopt;
    }
    qint64 n = 0;
    for (auto it = first; it != t.end() && isDigit(*it); ++it) {
        // A number too long for a whole number counts as no number at all.
        if (__builtin_mul_overflow(n, 10, &n) ||
            __builtin_add_overflow(n, it->unicode() - u'0', &n)) {
            return std::nullopt;
        }
    }
    const auto mentions = [&](std::initializer_list<const char16_t *> words) {
        return std::any_of(words.begin(), words.end(),
                           [&](const char16_t *word) { return t.contains(QStringView(word)); });
    };
    // Weeks are looked for before months, in the whole text. Arabic writes the plurals of week
    // and month differently from the singulars: «أسابيع» beside «أسبوع», «شهور» beside «شهر»
    // («أشهر» holds «شهر»).
    if (mentions({u"sem", u"أسبوع", u"اسبوع", u"أسابيع", u"اسابيع"})) {
        return times(n, 7);
    }
    if (mentions({u"mois", u"شهر", u"شهور"})) {
        return times(n, 30);
    }
    return n;
}

qint64 deliveryDelayDays(const ReorderCandidate &candidate)
{
    return parseDeliveryDelay(candidate.delais).value_or(kDefaultDeliveryDays);
}

bool candidateUsesDefaultDelay(const ReorderCandidate &candidate)
{
    return !parseDeliveryDelay(candidate.delais);
}

qint64 candidateSuggestion(const ReorderCandidate &candidate)
{
    return suggestedQuantity(static_cast<double>(candidate.stockMin.value_or(0)), candidate.sold,
                             candidate.analysisDays, deliveryDelayDays(candidate), candidate.stock,
                             candidate.onOrder);
}

bool candidateIsLowStock(const ReorderCandidate &candidate)
{
    return candidate.stockMin && candidate.stock <= static_cast<double>(*candidate.stockMin);
}

double candidateDailySales(const ReorderCandidate &candidate)
{
    return candidate.sold / candidate.analysisDays;
}

int compareReorderCandidates(const ReorderCandidate &x, const ReorderCandidate &y)
{
    const QString xName = x.nom.toLower();
    const QString yName = y.nom.toLower();
    return compareKeys(sortKey(x, xName), sortKey(y, yName));
}

namespace {

// A candidate's entry in ReorderState::listing: its rank when 1 to 3 (0 for any other, never
// shown), with kToOrder when it is suggested or low on stock.
constexpr quint8 kRankBits = 3;
constexpr quint8 kToOrder = 4;

quint8 listedAs(const ReorderCandidate &c, qint64 suggestion)
{
    const quint8 rank = c.rankId >= 1 && c.rankId <= 3 ? static_cast<quint8>(c.rankId) : 0;
    return rank | (suggestion >= 1 || candidateIsLowStock(c) ? kToOrder : 0);
}

} // namespace

void applyReorderData(ReorderState &state, std::vector<ReorderCandidate> candidates)
{
    state.candidates = std::move(candidates);
    const std::size_t count = state.candidates.size();
    state.quantityTexts.clear();
    state.selectedIds.clear();
    state.listing.clear();
    state.search = {};
    state.quantities.assign(count, 0);
    state.ticks.assign(count, 0);
    state.prices.clear();
    state.places.clear();
    state.listing.reserve(count);
    state.prices.reserve(count);
    state.places.reserve(static_cast<qsizetype>(count));
    for (std::size_t i = 0; i < count; ++i) {
        const ReorderCandidate &c = state.candidates[i];
        const qint64 suggestion = candidateSuggestion(c);
        state.listing.push_back(listedAs(c, suggestion));
        state.prices.push_back(c.price);
        state.search.append({c.code, c.nom});
        state.places.insert(c.id, static_cast<qsizetype>(i));
        state.quantityTexts.insert(
            c.id,
            suggestion < 1 ? QString() : core::formatDecimal(static_cast<double>(suggestion)));
        if (suggestion > 0) {
            state.selectedIds.insert(c.id);
            state.quantities[i] = static_cast<double>(suggestion);
            state.ticks[i] = 1;
        }
    }
}

void takeReorderData(ReorderState &state, ReorderState &&loaded)
{
    // The load before leaves with loaded, to be freed off the window's thread.
    std::swap(state.candidates, loaded.candidates);
    std::swap(state.quantityTexts, loaded.quantityTexts);
    std::swap(state.selectedIds, loaded.selectedIds);
    std::swap(state.listing, loaded.listing);
    std::swap(state.search, loaded.search);
    std::swap(state.quantities, loaded.quantities);
    std::swap(state.ticks, loaded.ticks);
    std::swap(state.prices, loaded.prices);
    std::swap(state.places, loaded.places);
    core::freeAway(std::move(loaded));
}

namespace {

// The place of a candidate that points into state.candidates; none for any other.
std::optional<std::size_t> placeOf(const ReorderState &state, const ReorderCandidate *c)
{
    if (state.candidates.empty() || c < state.candidates.data() ||
        c >= state.candidates.data() + state.candidates.size()) {
        return std::nullopt;
    }
    const auto place = static_cast<std::size_t>(c - state.candidates.data());
    if (place >= state.quantities.size() || place >= state.ticks.size() ||
        place >= state.prices.size()) {
        return std::nullopt;
    }
    return place;
}

std::optional<std::size_t> placeOf(const ReorderState &state, qint64 productId)
{
    const auto found = state.places.constFind(productId);
    if (found == state.places.constEnd()) {
        return std::nullopt;
    }
    return placeOf(state, &state.candidates[static_cast<std::size_t>(*found)]);
}

double quantityAt(const ReorderState &state, const ReorderCandidate *c)
{
    const std::optional<std::size_t> place = placeOf(state, c);
    return place ? state.quantities[*place] : orderQuantityOf(state, c->id);
}

} // namespace

std::vector<const ReorderCandidate *> visibleReorderCandidates(const ReorderState &state)
{
    Q_ASSERT(state.listing.size() == state.candidates.size() &&
             static_cast<std::size_t>(state.search.size()) == state.candidates.size());
    const std::size_t count = std::min({state.candidates.size(), state.listing.size(),
                                        static_cast<std::size_t>(state.search.size())});
    // Which listing entries are shown, looked up once rather than per product: a rank in the
    // filter, and to order unless every product is asked for.
    std::array<bool, (kRankBits | kToOrder) + 1> shown{};
    for (quint8 entry = 0; entry < shown.size(); ++entry) {
        const quint8 rank = entry & kRankBits;
        shown[entry] = rank != 0 && state.rankFilter.contains(rank) &&
                       (state.allProducts || (entry & kToOrder) != 0);
    }
    // The rows whose key holds the search, from the index rather than from every key.
    const std::vector<int> &matching = state.search.matching(core::SearchQuery(state.searchText));
    std::vector<const ReorderCandidate *> visible;
    visible.reserve(matching.size());
    for (const int row : matching) {
        const auto i = static_cast<std::size_t>(row);
        if (i >= count) {
            break;
        }
        if (shown[state.listing[i] & (kRankBits | kToOrder)]) {
            visible.push_back(&state.candidates[i]);
        }
    }
    return visible;
}

double orderQuantityOf(const ReorderState &state, qint64 productId)
{
    if (const std::optional<std::size_t> place = placeOf(state, productId)) {
        return state.quantities[*place];
    }
    const auto found = state.quantityTexts.constFind(productId);
    if (found == state.quantityTexts.constEnd()) {
        return 0;
    }
    return core::parseAmount(*found).value_or(0);
}

std::vector<const ReorderCandidate *> selectedReorderCandidates(const ReorderState &state)
{
    return selectedAmong(state, visibleReorderCandidates(state));
}

namespace {

// The quantity a visible candidate adds to the selection: 0 unless it is ticked.
double selectedQuantity(const ReorderState &state, const ReorderCandidate *c)
{
    const std::optional<std::size_t> place = placeOf(state, c);
    if (place) {
        return state.ticks[*place] != 0 ? state.quantities[*place] : 0;
    }
    return state.selectedIds.contains(c->id) ? orderQuantityOf(state, c->id) : 0;
}

} // namespace

std::vector<const ReorderCandidate *>
selectedAmong(const ReorderState &state, const std::vector<const ReorderCandidate *> &visible)
{
    std::vector<const ReorderCandidate *> selected;
    for (const ReorderCandidate *c : visible) {
        if (selectedQuantity(state, c) > 0) {
            selected.push_back(c);
        }
    }
    return selected;
}

SelectionSummary summariseSelection(const ReorderState &state,
                                    const std::vector<const ReorderCandidate *> &visible)
{
    SelectionSummary summary;
    for (const ReorderCandidate *c : visible) {
        // From the arrays beside the candidates, which a large catalogue reads far faster than
        // the candidates themselves.
        const std::optional<std::size_t> place = placeOf(state, c);
        const double quantity = place ? (state.ticks[*place] != 0 ? state.quantities[*place] : 0)
                                      : selectedQuantity(state, c);
        if (quantity > 0) {
            ++summary.count;
            summary.total += quantity * (place ? state.prices[*place] : c->price);
        }
    }
    return summary;
}

double selectionEstimatedTotal(const ReorderState &state)
{
    return estimatedTotalOf(state, selectedReorderCandidates(state));
}

double estimatedTotalOf(const ReorderState &state,
                        const std::vector<const ReorderCandidate *> &selection)
{
    double total = 0;
    for (const ReorderCandidate *c : selection) {
        total += quantityAt(state, c) * c->price;
    }
    return total;
}

std::vector<OrderLineValues> selectedOrderLines(const ReorderState &state)
{
    return orderLinesOf(state, selectedReorderCandidates(state));
}

std::vector<OrderLineValues> orderLinesOf(const ReorderState &state,
                                          const std::vector<const ReorderCandidate *> &selection)
{
    std::vector<OrderLineValues> lines;
    lines.reserve(selection.size());
    for (const ReorderCandidate *c : selection) {
        lines.push_back({c->id, quantityAt(state, c), c->price});
    }
    return lines;
}

void toggleReorderCandidate(ReorderState &state, qint64 productId, bool ticked)
{
    if (ticked) {
        state.selectedIds.insert(productId);
    } else {
        state.selectedIds.remove(productId);
    }
    if (const std::optional<std::size_t> place = placeOf(state, productId)) {
        state.ticks[*place] = ticked ? 1 : 0;
    }
}

void onOrderQuantityChanged(ReorderState &state, qint64 productId, const QString &text)
{
    state.quantityTexts.insert(productId, text);
    const double quantity = core::parseAmount(text).value_or(0);
    const std::optional<std::size_t> place = placeOf(state, productId);
    if (place) {
        state.quantities[*place] = quantity;
    }
    if (quantity > 0) {
        state.selectedIds.insert(productId);
        if (place) {
            state.ticks[*place] = 1;
        }
    }
}

void toggleRankFilter(ReorderState &state, qint64 rank, bool on)
{
    if (on) {
        state.rankFilter.insert(rank);
    } else {
        state.rankFilter.remove(rank);
    }
}

} // namespace purchasing
