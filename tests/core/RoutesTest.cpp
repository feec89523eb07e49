/*
 * Checks where a requested route leads, given the role in the session, the route's name and its
 * argument. decideRoute turns these into a decision (page, ids, name), and generateRoute goes on
 * to a widget, made by the factory registered for the page or, failing that, a placeholder. Both
 * the session and the screen registry are global: the session has to be set before a route is
 * asked for, and both are cleared so that no test inherits them. When logged in, a refused or
 * unknown route ends on the dashboard; when logged out, on the login page.
 */
#include "core/session/Session.h"
#include "core/shell/RouteTable.h"
#include "core/shell/Router.h"

#include <QVariantMap>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

using core::RoutePage;

namespace {

// One row of the table: who asks, for what, and the decision expected. The two ids default to
// empty, so a row that leaves them out requires that the decision carry none.
struct RouteCase
{
    const char *behaviour;
    std::optional<QString> role; // none: logged out
    std::optional<QString> name;
    QVariant argument;
    RoutePage page;
    std::optional<qint64> id = std::nullopt;
    std::optional<qint64> orderId = std::nullopt;
};

class RoutesTest : public testing::Test
{
protected:
    void TearDown() override { core::session() = {}; }

    // Clears the session first, so nothing of the previous row's user remains. No role leaves it
    // logged out, whereas an empty string is still a role: that user is logged in and counts as a
    // livreur.
    static void logInAs(const std::optional<QString> &role)
    {
        core::session() = {};
        if (role) {
            core::session().userId = 1;
            core::session().role = *role;
        }
    }
};

QString admin()
{
    return QStringLiteral("admin");
}
QString agent()
{
    return QStringLiteral("agent");
}
QString livreur()
{
    return QStringLiteral("livreur");
}
QString route(const char *name)
{
    return QString::fromLatin1(name);
}

TEST_F(RoutesTest, DecidesEveryRouteAsTheRoleTableSays)
{
    // A map with "commande" names an order to receive, so 3 must come out as orderId while id
    // stays empty; a plain number is the voucher's own id.
    QVariantMap order;
    order.insert(QStringLiteral("commande"), 3);
    // A missing id matters differently by page: a voucher opens as a new one, but a detail page
    // has nothing to show and gives way to the dashboard. The text "7" is not converted, so it too
    // opens a new voucher. A refusal drops the id: an agent asking for purchase 12 gets the
    // dashboard with an empty id.
    const RouteCase cases[] = {
        {"logged out, any route is the login screen",
         std::nullopt,
         route("/users"),
         {},
         RoutePage::Login},
        {"logged out, unknown route", std::nullopt, route("/nowhere"), {}, RoutePage::Login},
        {"logged out, no name", std::nullopt, std::nullopt, {}, RoutePage::Login},
        {"no name behaves as /", admin(), std::nullopt, {}, RoutePage::Dashboard},
        {"/home for a livreur", livreur(), route("/home"), {}, RoutePage::Dashboard},
        {"admin opens the products", admin(), route("/produits"), {}, RoutePage::Products},
        {"role with capitals and blanks is admin",
         QStringLiteral("  ADMIN "),
         route("/users"),
         {},
         RoutePage::Users},
        {"unknown role counts as livreur",
         QStringLiteral("gerant"),
         route("/clients"),
         {},
         RoutePage::Dashboard},
        {"empty role counts as livreur", QString(), route("/bon_vente"), {}, RoutePage::Dashboard},
        {"agent may not open the products", agent(), route("/produits"), {}, RoutePage::Dashboard},
        {"agent may not open the cash book", agent(), route("/balance"), {}, RoutePage::Dashboard},
        {"agent opens the clients", agent(), route("/clients"), {}, RoutePage::Clients},
        {"agent opens the point of sale", agent(), route("/bon_vente"), {}, RoutePage::SaleVoucher},
        {"agent opens a sale's detail through the history's entry", agent(),
         route("/historique_vente_detail"), 12, RoutePage::SaleDetail, 12},
        {"agent may not open a purchase's detail", agent(), route("/historique_achat_detail"), 12,
         RoutePage::Dashboard},
        {"unknown route when logged in", admin(), route("/inconnue"), {}, RoutePage::Dashboard},
        {"route names are case-sensitive", admin(), route("/Produits"), {}, RoutePage::Dashboard},
        {"purchase voucher edits a purchase", admin(), route("/bon_achat"), 5,
         RoutePage::PurchaseVoucher, 5},
        {"purchase voucher receives an order", admin(), route("/bon_achat"), order,
         RoutePage::PurchaseVoucher, std::nullopt, 3},
        {"purchase voucher without argument is new",
         admin(),
         route("/bon_achat"),
         {},
         RoutePage::PurchaseVoucher},
        {"a text argument is no voucher id", admin(), route("/bon_vente"), QStringLiteral("7"),
         RoutePage::SaleVoucher},
        {"point of sale edits a sale", admin(), route("/bon_vente"), 9, RoutePage::SaleVoucher, 9},
        {"purchase detail for admin", admin(), route("/historique_achat_detail"), 4,
         RoutePage::PurchaseDetail, 4},
        {"detail route without an id",
         admin(),
         route("/historique_vente_detail"),
         {},
         RoutePage::Dashboard},
        {"livreur sent home from the sales history",
         livreur(),
         route("/historique_vente"),
         {},
         RoutePage::Dashboard},
    };
    for (const RouteCase &c : cases) {
        SCOPED_TRACE(c.behaviour);
        // decideRoute takes no role as an argument, it finds it in the session, so the login must
        // come first.
        logInAs(c.role);
        const core::RouteDecision decision = core::decideRoute({c.name, c.argument});
        EXPECT_EQ(decision.page, c.page);
        EXPECT_EQ(decision.id, c.id);
        EXPECT_EQ(decision.orderId, c.orderId);
        // The decision keeps the name that was asked for even when the page differs: "/users"
        // while logged out gives the login page, still named "/users". Only a missing name is
        // replaced, by "/".
        EXPECT_EQ(decision.name, c.name.value_or(QStringLiteral("/")));
    }
}

TEST_F(RoutesTest, AdminReachesEveryMenuRouteAndOthersOnlyTheirs)
{
    for (const core::MenuEntry &entry : core::kMenuEntries) {
        for (const QString &role : {admin(), agent(), livreur()}) {
            SCOPED_TRACE(QString(entry.routeText() + QLatin1Char(' ') + role).toStdString());
            logInAs(role);
            // The dashboard is also where a refused route ends, so landing there normally means
            // that the role was turned away.
            const bool dashboard =
                core::decideRoute({entry.routeText(), {}}).page == RoutePage::Dashboard;
            const bool home = entry.routeText() == QLatin1String("/home");
            // For /home the dashboard is the right page, not a refusal, so the left side is forced
            // to true and the entry must allow all three roles. For other entries, the role must
            // be allowed exactly when the page is not the dashboard.
            EXPECT_EQ(!dashboard || home, entry.allows(role));
        }
    }
}

TEST_F(RoutesTest, ARouteWithoutItsScreenShowsThePlaceholderAndKeepsItsSettings)
{
    // Starts from an empty registry, so that no factory registered earlier can answer for the
    // suppliers page.
    core::clearScreensForTesting();
    logInAs(admin());
    // generateRoute returns a bare pointer, and the test takes ownership of the widget.
    std::unique_ptr<QWidget> page(core::generateRoute({route("/fournisseurs"), 2}));
    EXPECT_EQ(page->objectName(), QStringLiteral("placeholderPage"));
    // The placeholder carries the route's name and argument as dynamic properties, which is how
    // they can be read back from a plain QWidget.
    EXPECT_EQ(page->property("routeName").toString(), QStringLiteral("/fournisseurs"));
    EXPECT_EQ(page->property("routeArgument").toInt(), 2);

    // The same route must now use this factory. The widget it makes has no parent, so it belongs
    // to whoever receives it.
    core::registerScreen(RoutePage::Suppliers, [](const core::RouteDecision &) {
        auto *screen = new QWidget;
        screen->setObjectName(QStringLiteral("suppliersScreen"));
        return screen;
    });
    // The new page is built before reset deletes the placeholder.
    page.reset(core::generateRoute({route("/fournisseurs"), {}}));
    EXPECT_EQ(page->objectName(), QStringLiteral("suppliersScreen"));
    // TearDown only clears the session, so the factory has to be removed here or it would stay for
    // later tests.
    core::clearScreensForTesting();
}

} // namespace
