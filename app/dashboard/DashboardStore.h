#pragma once

#include "core/db/Database.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace dashboard {

// One of the five latest sales as the home screen lists it.
struct LatestSale
{
    qint64 id = 0;
    QString num;                     // "" when null
    std::optional<QString> date;     // the stored text; core::formatStoredDate shows it
    std::optional<QString> idClient; // the stored text: "0" is the walk-in client
    std::optional<QString> client;   // the client's name; none when the client has no row
    double montant = 0;              // the value of its lines; 0 when unreadable
};

// The figures of one load of the home screen; the same for every role.
struct DashboardStats
{
    qint64 productCount = 0;
    qint64 clientCount = 0;
    qint64 supplierCount = 0;
    double salesToday = 0;               // sale lines of today's sales: price times quantity
    double purchasesToday = 0;           // purchase lines of today's purchases
    qint64 lowStockCount = 0;            // products with a minimum whose stock is at or below it
    std::vector<LatestSale> latestSales; // at most 5, newest first
};

// The eight statements, one after another; "today" is the day of core::now(). Any failure fails
// the whole load: throws DatabaseError.
DashboardStats loadDashboard(core::SqlRunner &db);
// A COUNT statement's answer; 0 when there is none or it is not an integer. Throws.
qint64 queryCount(core::SqlRunner &db, const QString &sql);

// The statements of loadDashboard in its order, each with the parameters it binds (":jour" for
// the two day sums), for the benchmark that runs them bare.
struct DashboardStatement
{
    QString sql;
    bool bindsDay = false;
};
const std::array<DashboardStatement, 7> &dashboardStatements();

// The client column of a latest sale: the name, else "Client de passage" for the walk-in client,
// else "-" (a client deleted since).
QString latestSaleClient(const LatestSale &sale);

// Whether the role sells: the new-sale button and the latest sales are shown.
bool canSell(const QString &role);

// How a figure card is coloured; the screen picks the palette's colours for it.
enum class StatTone { Primary, Accent, Danger, Warning, Info, Success };

// One figure card: its label key, its value as shown, the Material icon and its tone.
struct StatCard
{
    QString labelKey;
    QString value;
    QString icon;
    StatTone tone;
};

// The cards of a role (core::currentRole's answer), in the order shown: six for an
// administrator, clients and today's sales for an agent, none for a livreur.
std::vector<StatCard> statCards(const QString &role, const DashboardStats &stats);

// Cards flow in rows: 3 columns from 1200 logical pixels of width, 2 from 576, else 1, with 12
// pixels between cards and between rows.
inline constexpr int kThreeColumnsWidth = 1200;
inline constexpr int kTwoColumnsWidth = 576;
inline constexpr int kStatCardSpacing = 12;
struct StatCardLayout
{
    int columns = 1;
    double cardWidth = 0;
};
StatCardLayout layoutStatCards(double width);

} // namespace dashboard
