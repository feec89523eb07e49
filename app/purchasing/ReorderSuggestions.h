#pragma once

#include "core/db/Database.h"
#include "core/text/ListFilter.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace purchasing {

struct OrderLineValues;

// One product of the reorder suggestions, as listReorderCandidates read it for a window of
// analysisDays days. Null or unreadable stored values give the defaults below.
struct ReorderCandidate
{
    qint64 id = 0;
    QString code;
    QString nom;
    QString unite;
    qint64 rankId = 2;              // importance: 1 first; a rank other than 1 to 3 is never shown
    double stock = 0;               // bought minus sold
    std::optional<qint64> stockMin; // none also for a stored 5.5
    QString delais;                 // the supplier's delivery delay as typed in the product form
    double sold = 0;                // sold since the first day of the window
    double onOrder = 0;             // on orders still pending
    double price = 0;               // the price of the newest purchase, else the catalogue's
    int analysisDays = 30;
};

// The windows of sales the suggestions can look at, in the order they are offered.
inline constexpr std::array<int, 3> kAnalysisWindows{30, 60, 90};
// The delay counted for a product whose delay text gives no number of days.
inline constexpr qint64 kDefaultDeliveryDays = 7;

// Every product with what its suggestion needs, by compareReorderCandidates. The window is today
// on the application clock and the analysisDays - 1 days before it. Throws DatabaseError.
std::vector<ReorderCandidate> listReorderCandidates(core::SqlRunner &db, int analysisDays);
// The one statement listReorderCandidates runs and its day parameter :depuis (for the benchmark).
const QString &reorderCandidatesStatement();
QString reorderWindowStart(int analysisDays);

// The quantity to order: stock minimum + sold / analysisDays x delay - stock - onOrder, rounded
// up; 0 when that is not above 0. Too large for a whole number, it stops at the largest one.
qint64 suggestedQuantity(double stockMin, double sold, int analysisDays, qint64 delayDays,
                         double stock, double onOrder);
// The number of days a delay text names: its first run of digits 0-9, times 7 when the text
// speaks of weeks anywhere, times 30 for months. None without digits, or when the number does not
// fit a whole number.
std::optional<qint64> parseDeliveryDelay(const QString &text);
qint64 deliveryDelayDays(const ReorderCandidate &candidate);
bool candidateUsesDefaultDelay(const ReorderCandidate &candidate);
qint64 candidateSuggestion(const ReorderCandidate &candidate);
// At or below its minimum; never without one.
bool candidateIsLowStock(const ReorderCandidate &candidate);
double candidateDailySales(const ReorderCandidate &candidate);

// Negative when x comes first: rank ascending, then the shortfall below the minimum (the minimum,
// 0 when none, minus the stock) descending, then the lower-cased name by character codes, with no
// language collation ("é" after "z").
int compareReorderCandidates(const ReorderCandidate &x, const ReorderCandidate &y);

// What the suggestions tab holds between two loads: its filters, the candidates, the quantity
// typed for each product and the ticked products.
struct ReorderState
{
    int analysisDays = kAnalysisWindows.front();
    QSet<qint64> rankFilter{1, 2, 3};
    bool allProducts = false;
    QString searchText;
    std::vector<ReorderCandidate> candidates;
    QHash<qint64, QString> quantityTexts;
    QSet<qint64> selectedIds;
    // Worked out once per load by applyReorderData, beside candidates, so that a keystroke in the
    // search neither parses every delay again nor reads every key or every candidate: each
    // candidate's rank and whether it is to order (suggested or low on stock; see listedAs), and
    // the candidates' search keys (code and name) with the rows of each letter and pair. The index
    // keeps its last search for the next keystroke, which visibleReorderCandidates narrows.
    std::vector<quint8> listing;
    mutable core::SearchIndex search;
    // Kept by applyReorderData and the changes below, beside candidates, so that the selection of
    // a large catalogue is summed again at each key without reading every typed text or every
    // candidate again: each candidate's quantity as an amount, its tick and its price, and each
    // product's place in candidates.
    std::vector<double> quantities;
    std::vector<char> ticks;
    std::vector<double> prices;
    QHash<qint64, qsizetype> places;
};

// Takes a new load: every typed quantity and tick is dropped, each product gets its suggestion as
// its quantity ("" below 1) and is ticked when the suggestion is above 0.
void applyReorderData(ReorderState &state, std::vector<ReorderCandidate> candidates);
// The same load worked out beforehand by applyReorderData on a state of its own (off the window's
// thread, since a large catalogue takes a while), taken as it is: the filters of state stay, and
// the load it held before is freed off the window's thread.
void takeReorderData(ReorderState &state, ReorderState &&loaded);
// The candidates shown, in list order: of a rank in the filter, suggested or low on stock unless
// every product is asked for, and matching the search on code and name. They point into
// state.candidates.
std::vector<const ReorderCandidate *> visibleReorderCandidates(const ReorderState &state);
// The quantity typed for the product as an amount; 0 when none or not a number.
double orderQuantityOf(const ReorderState &state, qint64 productId);
// The visible candidates, ticked, with a quantity above 0: what a new order will hold.
std::vector<const ReorderCandidate *> selectedReorderCandidates(const ReorderState &state);
// The same among candidates already found visible (pointers into state.candidates): the screen
// keeps them from one change of its filters to the next, so that a digit typed in a quantity does
// not filter the catalogue again.
std::vector<const ReorderCandidate *>
selectedAmong(const ReorderState &state, const std::vector<const ReorderCandidate *> &visible);
// How many of the visible candidates are selected, and their estimated total, in one pass.
struct SelectionSummary
{
    std::size_t count = 0;
    double total = 0;
};
SelectionSummary summariseSelection(const ReorderState &state,
                                    const std::vector<const ReorderCandidate *> &visible);
// The sum of quantity x price over the selection.
double selectionEstimatedTotal(const ReorderState &state);
double estimatedTotalOf(const ReorderState &state,
                        const std::vector<const ReorderCandidate *> &selection);
// The selection as the lines of a new supplier order, in visible order.
std::vector<OrderLineValues> selectedOrderLines(const ReorderState &state);
std::vector<OrderLineValues> orderLinesOf(const ReorderState &state,
                                          const std::vector<const ReorderCandidate *> &selection);

void toggleReorderCandidate(ReorderState &state, qint64 productId, bool ticked);
// Keeps the typed text; a quantity above 0 ticks the product, typing never unticks it.
void onOrderQuantityChanged(ReorderState &state, qint64 productId, const QString &text);
void toggleRankFilter(ReorderState &state, qint64 rank, bool on);

} // namespace purchasing
