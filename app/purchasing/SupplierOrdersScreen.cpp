/*
 * Loads the reorder suggestions, the stored orders and the suppliers in one go, shows them under
 * two tabs and carries out what is asked there. The panels work on m_state: a load replaces its
 * parts, has the panels show them, then runs the functions waiting in m_afterLoad. A creation or a
 * deletion goes to the database with copied values, and its success leads back to
 * reloadSupplierOrders. The dialog that follows a creation waits for that load, since printing
 * needs the order as read back.
 */
#include "purchasing/SupplierOrdersScreen.h"

#include "core/base/Clock.h"
#include "core/base/FreeAway.h"
#include "core/db/DatabaseThread.h"
#include "core/dialogs/ConfirmDialog.h"
#include "core/i18n/Language.h"
#include "core/i18n/Retranslate.h"
#include "core/shell/LoadPages.h"
#include "core/shell/MessageBar.h"
#include "core/shell/Router.h"
#include "core/text/Format.h"
#include "core/ui/CardList.h"
#include "core/ui/Icons.h"
#include "purchasing/OrderCreatedDialog.h"
#include "purchasing/ReorderPanel.h"
#include "purchasing/SupplierOrderListPanel.h"
#include "purchasing/SupplierOrderTicket.h"

#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>
#include <QVariantMap>

namespace purchasing {
namespace {

namespace palette = core::palette;

// Each value is both the tab's index in m_tabs and the page's index in m_tabPages, as
// currentChanged is wired straight to setCurrentIndex. The addTab calls must keep this order.
enum Tab { ToOrderTab = 0, OrdersTab = 1 };

// Everything one load reads, one after the other on the reading connection; the suggestions are
// worked out there too, so that a large catalogue does not hold the window.
struct Loaded
{
    ReorderState reorder;
    std::vector<SupplierOrder> orders;
    std::vector<SupplierSummary> suppliers;
};

} // namespace

// Carries the outcome of a creation from the database job to the window, then on through the
// reload to afterOrderCreated.
struct SupplierOrdersScreen::Created
{
    core::OperationResult result;
    std::optional<qint64> id;
    QString num;
    // Stands in for the stored order's own line count when the reload does not bring that order
    // back.
    int lineCount = 0;
};

SupplierOrdersScreen::SupplierOrdersScreen(QWidget *parent)
    : core::PageScaffold(QStringLiteral("bon_commande"), parent)
{
    setObjectName(QStringLiteral("supplierOrdersScreen"));
    setTitleKey("menu_bon_commande");
    addRefreshButton([this] { reloadSupplierOrders(); });

    m_tabs = new QTabBar;
    m_tabs->setObjectName(QStringLiteral("orderTabs"));
    m_tabs->setProperty("look", QStringLiteral("pageTabs"));
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    m_tabs->setIconSize(QSize(20, 20));
    // Added without text: showTabTitles writes both titles, as they depend on the language and on
    // the loaded orders.
    m_tabs->addTab(core::materialIcon(QStringLiteral("checklist"), palette::kPrimary, 20), {});
    m_tabs->addTab(core::materialIcon(QStringLiteral("receipt_long"), palette::kPrimary, 20), {});
    auto *strip = new QFrame;
    strip->setProperty("look", QStringLiteral("tabStrip"));
    auto *stripRow = new QHBoxLayout(strip);
    stripRow->setContentsMargins(8, 0, 8, 0);
    stripRow->addWidget(m_tabs);
    stripRow->addStretch();

    m_reorder = new ReorderPanel(m_state);
    connect(m_reorder, &ReorderPanel::windowChosen, this, [this](int days) {
        // Set before the reload, which takes its number of days from here.
        m_state.reorder.analysisDays = days;
        reloadSupplierOrders();
    });
    connect(m_reorder, &ReorderPanel::createRequested, this,
            &SupplierOrdersScreen::createOrderFromSelection);
    // The three actions go by position: print, receive, delete.
    m_orders = new SupplierOrderListPanel(
        m_state.orders, {[this](const SupplierOrder &order) { printSupplierOrder(order); },
                         [this](const SupplierOrder &order) { receiveSupplierOrder(order); },
                         [this](const SupplierOrder &order) { confirmAndDeleteOrder(order); }});
    m_orders->list()->setOnRefresh([this] { reloadSupplierOrders(); });
    m_tabPages = new QStackedWidget;
    m_tabPages->insertWidget(ToOrderTab, m_reorder);
    m_tabPages->insertWidget(OrdersTab, m_orders);
    connect(m_tabs, &QTabBar::currentChanged, m_tabPages, &QStackedWidget::setCurrentIndex);

    m_pages = new core::LoadPages(m_tabPages);

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(strip);
    column->addWidget(m_pages, 1);
    setBody(body);

    // The page is shown again too, because a load error is worded in the current language.
    core::onRetranslate(this, [this] {
        showTabTitles();
        showPage();
    });
    // Comes last: it shows a page at once, so m_pages must already exist.
    reloadSupplierOrders();
}

SupplierOrdersScreen::~SupplierOrdersScreen()
{
    // The panels point into the candidates and the orders: they go first, then the rows leave the
    // window's thread to be freed.
    delete m_pages;
    core::freeAway(std::move(m_state.reorder));
    core::freeAway(std::move(m_state.orders));
}

void SupplierOrdersScreen::reloadSupplierOrders(std::function<void()> then)
{
    // Waiting functions pile up rather than replace each other, so two reloads asked in a row lose
    // neither of theirs.
    if (then) {
        m_afterLoad.push_back(std::move(then));
    }
    m_state.loading = true;
    // The old error goes before showPage, so that a retry shows as loading and not as the last
    // failure.
    m_state.loadError.reset();
    showPage();
    // Copied here because the reading function runs away from the window's thread and must not
    // touch m_state.
    const int days = m_state.reorder.analysisDays;
    core::loadOnReader(
        this,
        [days](core::SqlRunner &db) {
            Loaded loaded;
            applyReorderData(loaded.reorder, listReorderCandidates(db, days));
            loaded.orders = listSupplierOrders(db);
            loaded.suppliers = listSuppliersWithBalance(db);
            return loaded;
        },
        [this](Loaded loaded) {
            takeReorderData(m_state.reorder, std::move(loaded.reorder));
            // The new orders take their place first and the old ones are handed over to be freed,
            // so m_state.orders is never left half moved. The list panel must then be told through
            // showOrders, as its rows have changed under it.
            core::freeAway(std::exchange(m_state.orders, std::move(loaded.orders)));
            m_state.suppliers = std::move(loaded.suppliers);
            m_state.loading = false;
            m_reorder->showLoaded();
            m_orders->showOrders();
            // The orders tab counts the pending orders, so its title follows the new rows.
            showTabTitles();
            finishLoad();
        },
        [this](const QString &error) {
            // Rows of an earlier load stay in m_state. The waiting functions run after a failure
            // as well, so they must not assume that fresh data came in.
            m_state.loadError = error;
            m_state.loading = false;
            finishLoad();
        });
}

void SupplierOrdersScreen::finishLoad()
{
    showPage();
    // The list is emptied before the first call: a function that asks for another reload adds to
    // the new m_afterLoad, not to the one being walked, and what it adds waits for that next load.
    for (const std::function<void()> &then : std::exchange(m_afterLoad, {})) {
        then();
    }
}

void SupplierOrdersScreen::showPage()
{
    m_pages->showLoad(m_state.loading, m_state.loadError);
}

void SupplierOrdersScreen::showTabTitles()
{
    m_tabs->setTabText(ToOrderTab, core::tr("cmd_onglet_a_commander"));
    // With five stored orders of which two are pending, the title ends in " (2)".
    m_tabs->setTabText(OrdersTab, core::tr("cmd_onglet_bons") + QStringLiteral(" (") +
                                      QString::number(pendingOrdersCount(m_state.orders)) +
                                      QLatin1Char(')'));
}

void SupplierOrdersScreen::createOrderFromSelection()
{
    // The selection points into the candidates, so it is turned into line values by orderLinesOf
    // before anything leaves this thread.
    const std::vector<const ReorderCandidate *> selection = m_reorder->selection();
    if (selection.empty() || m_state.creating) {
        core::showMessage(this, "cmd_err_lignes", false);
        return;
    }
    // Raised until one of the two answers below comes back, so that a second click cannot store
    // the same selection twice. Each change of it is followed by updateOrderBar.
    m_state.creating = true;
    m_reorder->updateOrderBar();
    // The order is dated at the click, not at the moment the database gets to it.
    const QString date = core::formatDateTime(core::now());
    const std::optional<qint64> supplier = m_state.orderSupplierId;
    std::vector<OrderLineValues> lines = orderLinesOf(m_state.reorder, selection);
    core::runOnDatabase(
        this,
        [date, supplier, lines = std::move(lines)](core::SqlRunner &db) {
            Created created;
            // The number is taken in the same job that stores the order, and kept in created so
            // that the dialog can name it.
            created.num = nextOrderNumber(db);
            std::tie(created.result, created.id) =
                createSupplierOrder(db, date, supplier, lines, created.num);
            created.lineCount = static_cast<int>(lines.size());
            return created;
        },
        [this](Created created) {
            m_state.creating = false;
            m_reorder->updateOrderBar();
            // No reload here: the suggestions and the selection stay as they were for another try.
            if (!created.result.ok || !created.id) {
                core::showMessage(this, created.result.key, false);
                return;
            }
            // The new order counts as on order from now on: the suggestions are read again first.
            reloadSupplierOrders([this, created] { afterOrderCreated(created); });
        },
        [this](const QString &error) {
            m_state.creating = false;
            m_reorder->updateOrderBar();
            core::showMessageText(
                this, [error]() -> QString { return core::tr("erreur_db") + error; }, false);
        });
}

void SupplierOrdersScreen::afterOrderCreated(const Created &created)
{
    // createOrderFromSelection only comes here with an id, so it can be read without a test. The
    // order may still be missing from the list if the reload failed.
    const auto found = std::find_if(m_state.orders.begin(), m_state.orders.end(),
                                    [&](const SupplierOrder &o) { return o.id == *created.id; });
    // A copy, because events go on while the dialog is open and a reload may replace
    // m_state.orders meanwhile.
    const std::optional<SupplierOrder> order =
        found == m_state.orders.end() ? std::nullopt : std::optional(*found);
    // The screen may be closed while the dialog is open; no member may be used afterwards before
    // this is tested.
    const QPointer<SupplierOrdersScreen> alive(this);
    const QString answer = OrderCreatedDialog::ask(
        this, {created.num, order ? static_cast<int>(order->lines.size()) : created.lineCount});
    if (!alive) {
        return;
    }
    // Without the order read back there are no lines to print, so the answer is passed over.
    if (answer == kAnswerPrintOrder && order) {
        printSupplierOrder(*order);
    }
    m_tabs->setCurrentIndex(OrdersTab);
}

void SupplierOrdersScreen::confirmAndDeleteOrder(const SupplierOrder &order)
{
    core::ConfirmRequest request;
    request.messageKey = QStringLiteral("cmd_confirmer_suppr");
    request.name = order.num;
    request.boldName = false;
    request.confirmIcon = false;
    const QPointer<SupplierOrdersScreen> alive(this);
    // The question comes first and alive is tested after it, as the screen can only vanish while
    // the question is open.
    if (!core::askConfirmation(this, request) || !alive) {
        return;
    }
    const qint64 id = order.id;
    core::runOnDatabase(
        this, [id](core::SqlRunner &db) { return deleteSupplierOrder(db, id); },
        [this](core::OperationResult result) {
            core::showMessage(this, result.key, result.ok);
            // A refusal changed nothing, so only its message is shown.
            if (result.ok) {
                reloadSupplierOrders();
            }
        },
        [this](const QString &error) {
            core::showMessageText(
                this, [error]() -> QString { return core::tr("erreur_db") + error; }, false);
        });
}

void SupplierOrdersScreen::receiveSupplierOrder(const SupplierOrder &order)
{
    core::navigateTo(QStringLiteral("/bon_achat"),
                     QVariantMap{{QStringLiteral("commande"), QVariant::fromValue(order.id)}});
}

void SupplierOrdersScreen::printSupplierOrder(const SupplierOrder &order)
{
    // The namespace is needed: the member of the same name hides the free function.
    purchasing::printSupplierOrder(this, order);
}

} // namespace purchasing
