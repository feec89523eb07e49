#pragma once

#include <QString>
#include <QVariant>

#include <array>
#include <optional>

namespace core {

// One menu and route descriptor: the side menu shows it, and its roles decide who may open it.
struct MenuEntry
{
    const char *key;                   // label: tr("menu_" + key)
    const char *route;                 // "/" + key
    const char *icon;                  // Material icon name
    std::array<const char *, 3> roles; // unused slots are nullptr

    QString keyText() const { return QString::fromLatin1(key); }
    QString routeText() const { return QString::fromLatin1(route); }
    bool allows(const QString &role) const;
};

inline constexpr std::size_t kMenuEntryCount = 12;
extern const std::array<MenuEntry, kMenuEntryCount> kMenuEntries;

// The list route whose entry decides the access of a detail route; none for every other route.
std::optional<QString> detailRouteParent(const QString &route);

const MenuEntry *findMenuEntry(const QString &route);
// The icon of the entry of route, so that other screens show a screen by its menu icon; "" when
// no entry has that route.
QString menuIcon(const QString &route);
// The role the program gives a stored role text: "admin", "agent" or "livreur", read trimmed and
// lower-cased; any other text (an unknown or missing role) is "livreur", never more.
QString normalisedRole(const QString &stored);
// normalisedRole of the logged-in user's stored role.
QString currentRole();
bool canAccessRoute(const QString &accessKey);

// What a route name and its argument open.
struct RouteSettings
{
    std::optional<QString> name;
    QVariant argument;
};

enum class RoutePage {
    Login,
    Dashboard,
    PurchaseVoucher,
    SupplierOrders,
    SaleVoucher,
    SalesHistory,
    SaleDetail,
    PurchaseHistory,
    PurchaseDetail,
    CashBook,
    Suppliers,
    Clients,
    ClientRanks,
    Products,
    Users,
    Placeholder,
};

struct RouteDecision
{
    RoutePage page = RoutePage::Login;
    QString name;                     // the route name, "/" when none was given
    QVariant argument;                // as given
    std::optional<qint64> id;         // voucher id of the edit and detail routes
    std::optional<qint64> orderId;    // supplier order received into a new purchase
    const MenuEntry *entry = nullptr; // the placeholder's entry
};

// The login gate, the role check and the dispatch table, without building anything.
RouteDecision decideRoute(const RouteSettings &settings);

// An argument that is an integer (not a text that reads as one).
std::optional<qint64> integerArgument(const QVariant &argument);

} // namespace core
