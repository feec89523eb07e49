/*
 * Holds the fixed table of menu routes with their roles, and works out from it which page a route
 * request leads to. decideRoute is the centre: it tests the login, then the role of the session's
 * user through canAccessRoute, and then matches the route name against the pages. No widget is
 * created and no state is changed. The session's role is read afresh at each check, so a changed
 * role counts from the next decision.
 */
#include "core/shell/RouteTable.h"

#include "core/session/Session.h"

#include <QVariantMap>

namespace core {

// clang-format off
extern const std::array<MenuEntry, kMenuEntryCount> kMenuEntries = {{
    {"home",             "/home",             "dashboard",              {"admin", "agent", "livreur"}},
    {"produits",         "/produits",         "inventory_2",            {"admin", nullptr, nullptr}},
    {"clients",          "/clients",          "people",                 {"admin", "agent", nullptr}},
    {"rank",             "/rank",             "military_tech",          {"admin", nullptr, nullptr}},
    {"fournisseurs",     "/fournisseurs",     "local_shipping",         {"admin", nullptr, nullptr}},
    {"bon_commande",     "/bon_commande",     "assignment",             {"admin", nullptr, nullptr}},
    {"bon_achat",        "/bon_achat",        "move_to_inbox",          {"admin", nullptr, nullptr}},
    {"historique_achat", "/historique_achat", "inventory",              {"admin", nullptr, nullptr}},
    {"bon_vente",        "/bon_vente",        "add_shopping_cart",      {"admin", "agent", nullptr}},
    {"historique_vente", "/historique_vente", "receipt_long",           {"admin", "agent", nullptr}},
    {"balance",          "/balance",          "account_balance_wallet", {"admin", nullptr, nullptr}},
    {"users",            "/users",            "manage_accounts",        {"admin", nullptr, nullptr}},
}};
// clang-format on

bool MenuEntry::allows(const QString &role) const
{
    // The comparison is exact and case-sensitive, so the role must come in the form normalisedRole
    // gives: "Admin" would match no slot.
    for (const char *allowed : roles) {
        if (allowed && role == QLatin1String(allowed)) {
            return true;
        }
    }
    return false;
}

std::optional<QString> detailRouteParent(const QString &route)
{
    // Detail routes have no row in kMenuEntries, so without this mapping canAccessRoute would
    // refuse them to everyone.
    if (route == QLatin1String("/historique_achat_detail")) {
        return QStringLiteral("/historique_achat");
    }
    if (route == QLatin1String("/historique_vente_detail")) {
        return QStringLiteral("/historique_vente");
    }
    return std::nullopt;
}

// The result points into the static table, so it stays valid for the whole run and must not be
// deleted. "/" and the detail routes give nullptr.
const MenuEntry *findMenuEntry(const QString &route)
{
    for (const MenuEntry &entry : kMenuEntries) {
        if (route == QLatin1String(entry.route)) {
            return &entry;
        }
    }
    return nullptr;
}

QString menuIcon(const QString &route)
{
    const MenuEntry *entry = findMenuEntry(route);
    return entry ? QString::fromLatin1(entry->icon) : QString();
}

QString normalisedRole(const QString &stored)
{
    const QString role = stored.trimmed().toLower();
    // " Admin " arrives here as "admin". "livreur" needs no test of its own, since the fallback
    // gives it.
    if (role == QLatin1String("admin") || role == QLatin1String("agent")) {
        return role;
    }
    return QStringLiteral("livreur");
}

QString currentRole()
{
    return normalisedRole(session().role);
}

bool canAccessRoute(const QString &accessKey)
{
    const MenuEntry *entry = findMenuEntry(accessKey);
    // A route without an entry is refused to every role.
    return entry && entry->allows(currentRole());
}

std::optional<qint64> integerArgument(const QVariant &argument)
{
    // The stored type decides, not whether the value converts: the text "12" and an empty argument
    // both give nullopt. The accepted types all fit in a qint64.
    switch (argument.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return argument.toLongLong();
    default:
        return std::nullopt;
    }
}

RouteDecision decideRoute(const RouteSettings &settings)
{
    RouteDecision decision;
    decision.name = settings.name.value_or(QStringLiteral("/"));
    decision.argument = settings.argument;
    const QString &name = decision.name;
    const QString accessKey = detailRouteParent(name).value_or(name);

    if (!isLoggedIn()) {
        decision.page = RoutePage::Login;
        return decision;
    }
    // A refused route opens the dashboard without an error, and decision.name keeps what was
    // asked: a "livreur" asking for "/balance" gets Dashboard under the name "/balance".
    if (name == QLatin1String("/") || name == QLatin1String("/home") ||
        !canAccessRoute(accessKey)) {
        decision.page = RoutePage::Dashboard;
        return decision;
    }

    const std::optional<qint64> id = integerArgument(settings.argument);
    struct Simple
    {
        const char *route;
        RoutePage page;
    };
    // These pages get no id; an integer argument given to one of them stays in decision.argument.
    static constexpr Simple kSimpleRoutes[] = {
        {"/bon_commande", RoutePage::SupplierOrders},
        {"/historique_vente", RoutePage::SalesHistory},
        {"/historique_achat", RoutePage::PurchaseHistory},
        {"/balance", RoutePage::CashBook},
        {"/fournisseurs", RoutePage::Suppliers},
        {"/clients", RoutePage::Clients},
        {"/rank", RoutePage::ClientRanks},
        {"/produits", RoutePage::Products},
        {"/users", RoutePage::Users},
    };

    // An argument of 17 sets id to 17; a map with "commande" = 5 sets orderId to 5 and leaves id
    // empty. With neither, the page opens with both empty.
    if (name == QLatin1String("/bon_achat")) {
        decision.page = RoutePage::PurchaseVoucher;
        decision.id = id;
        if (settings.argument.typeId() == QMetaType::QVariantMap) {
            decision.orderId =
                integerArgument(settings.argument.toMap().value(QStringLiteral("commande")));
        }
        return decision;
    }
    if (name == QLatin1String("/bon_vente")) {
        decision.page = RoutePage::SaleVoucher;
        decision.id = id;
        return decision;
    }
    if (name == QLatin1String("/historique_vente_detail") && id) {
        decision.page = RoutePage::SaleDetail;
        decision.id = id;
        return decision;
    }
    if (name == QLatin1String("/historique_achat_detail") && id) {
        decision.page = RoutePage::PurchaseDetail;
        decision.id = id;
        return decision;
    }
    for (const Simple &route : kSimpleRoutes) {
        if (name == QLatin1String(route.route)) {
            decision.page = route.page;
            return decision;
        }
    }
    // A detail route without a voucher id has no entry of its own: it shows the dashboard.
    decision.entry = findMenuEntry(name);
    // Each route now in kMenuEntries is matched above, so Placeholder results for an entry added
    // to the table without a case in this function.
    decision.page = decision.entry ? RoutePage::Placeholder : RoutePage::Dashboard;
    return decision;
}

} // namespace core
