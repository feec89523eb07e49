/*
 * Builds the home page and keeps its figures in step with the database. The constructor puts the
 * content behind a LoadPages and starts the first read; reloadDashboard hands loadDashboard to the
 * database thread, and the answer comes back to showLoaded, which fills the panels, or to
 * showFailure, which shows the reason. A generation counter lets only the newest read reach the
 * screen. Whether the role sells is settled while the content is built, so the button and the
 * sales panel stay null for a role that does not.
 */
#include "dashboard/DashboardScreen.h"

#include "core/base/Clock.h"
#include "core/db/DatabaseThread.h"
#include "core/i18n/Language.h"
#include "core/i18n/Retranslate.h"
#include "core/session/Session.h"
#include "core/shell/LoadPages.h"
#include "core/shell/RouteTable.h"
#include "core/shell/Router.h"
#include "core/text/Format.h"
#include "core/ui/Icons.h"
#include "core/ui/Palette.h"
#include "core/ui/WrappedLabel.h"
#include "dashboard/LatestSalesPanel.h"
#include "dashboard/StatCardsPanel.h"

#include <QAction>
#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>

namespace dashboard {

namespace palette = core::palette;

namespace {

// Page width from which the button sits beside the title: at 768 it is beside it, at 767 under it.
constexpr int kSideBySideWidth = 768;
constexpr int kSectionGap = 20;
constexpr int kStackGap = 12;
constexpr int kSideGap = 16;

// The title and the welcome line, with the new-sale button beside them on a wide page and under
// them, at full width, on a narrow one.
class WelcomeHeader final : public QWidget
{
public:
    // The layout is installed on this widget, so what is added to it becomes this widget's child.
    // The button may be null; the title block then has the row to itself.
    WelcomeHeader(QWidget *titleBlock, QPushButton *button)
        : m_row(new QBoxLayout(QBoxLayout::LeftToRight, this)), m_button(button)
    {
        m_row->setContentsMargins(0, 0, 0, 0);
        m_row->setSpacing(kSideGap);
        m_row->addWidget(titleBlock, 1);
        if (m_button) {
            m_row->addWidget(m_button, 0, Qt::AlignVCenter);
        }
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        const bool stacked = event->size().width() < kSideBySideWidth;
        const auto direction = stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
        // The layout's own direction is the remembered state, so the layout is changed only when
        // the width crosses the threshold and not at every resize.
        if (m_button && m_row->direction() != direction) {
            m_row->setDirection(direction);
            // Stacked, the title keeps its own height and the button takes the whole width.
            m_row->setStretch(0, stacked ? 0 : 1);
            m_row->setSpacing(stacked ? kStackGap : kSideGap);
            m_row->setAlignment(m_button, stacked ? Qt::Alignment() : Qt::AlignVCenter);
        }
    }

private:
    QBoxLayout *m_row;
    QPushButton *m_button;
};

// The label reads this as rich text, so the translated phrase and the user's name are escaped
// before the bold tags are added; a name such as "A<B" would otherwise be taken for markup.
QString welcomeText()
{
    return core::withLanguageDirection(
        core::tr("home_bienvenue").toHtmlEscaped() + QStringLiteral("<b>") +
        core::session().userName.toHtmlEscaped() + QStringLiteral("</b> - ") +
        core::isolateNumber(core::formatDate(core::now())));
}

} // namespace

DashboardScreen::DashboardScreen(QWidget *parent)
    : core::PageScaffold(QStringLiteral("home"), parent)
{
    setObjectName(QStringLiteral("dashboardScreen"));
    setTitleKey("menu_home");

    addRefreshButton([this] { reloadDashboard(); });
    auto *f5 = new QAction(this);
    f5->setShortcut(QKeySequence::Refresh);
    // The key answers while the focus is on this page or on one of its children.
    f5->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(f5, &QAction::triggered, this, &DashboardScreen::reloadDashboard);
    addAction(f5);

    // Why the figures could not be read: the database's message with its own text under a light
    // red cloud, and "Réessayer".
    QPushButton *retry = core::retryButton();
    connect(retry, &QPushButton::clicked, this, &DashboardScreen::reloadDashboard);
    // buildContent runs here and sets m_welcome, m_cards and, for a role that sells, m_sales and
    // m_newSale, which the answer to a read relies on.
    m_pages = new core::LoadPages(buildContent(), {retry});
    m_pages->errorPage()->setObjectName(QStringLiteral("dashboardErrorView"));
    m_pages->putAboveError(core::iconLabel(QStringLiteral("cloud_off"), palette::kDangerEdge, 48));
    setBody(m_pages);
    // Comes last because it uses m_pages at once.
    reloadDashboard();
}

QWidget *DashboardScreen::buildContent()
{
    auto *title = new QLabel;
    title->setObjectName(QStringLiteral("dashboardTitle"));
    title->setProperty("look", QStringLiteral("heading"));
    core::bindText(title, "menu_home");
    m_welcome = new core::WrappedLabel;
    m_welcome->setObjectName(QStringLiteral("welcomeText"));
    m_welcome->setProperty("look", QStringLiteral("help"));
    m_welcome->setTextFormat(Qt::RichText);
    // The line joins a translation, the user's name and the date, so a language change rebuilds it
    // whole instead of binding it to one key.
    core::onRetranslate(m_welcome, [this] { m_welcome->setText(welcomeText()); });
    auto *titleBlock = new QWidget;
    auto *titleColumn = new QVBoxLayout(titleBlock);
    titleColumn->setContentsMargins(0, 0, 0, 0);
    titleColumn->setSpacing(4);
    titleColumn->addWidget(title);
    titleColumn->addWidget(m_welcome);

    // The role is read once for the life of the screen; the button and the sales panel hang on the
    // same answer.
    const bool sells = canSell(core::currentRole());
    if (sells) {
        m_newSale = new QPushButton;
        m_newSale->setObjectName(QStringLiteral("newSaleButton"));
        m_newSale->setProperty("look", QStringLiteral("primary"));
        m_newSale->setIcon(core::materialIcon(core::menuIcon(QStringLiteral("/bon_vente")),
                                              palette::kOnPrimary, 20));
        core::bindText(m_newSale, "home_nouveau_bon");
        connect(m_newSale, &QPushButton::clicked, this,
                [] { core::navigateTo(QStringLiteral("/bon_vente")); });
    }

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("dashboardContent"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);
    column->addWidget(new WelcomeHeader(titleBlock, m_newSale));
    column->addSpacing(kSectionGap);
    m_cards = new StatCardsPanel;
    column->addWidget(m_cards);
    if (sells) {
        column->addSpacing(kSectionGap);
        m_sales = new LatestSalesPanel;
        column->addWidget(m_sales);
    }
    // Takes the spare height of a tall window, so that the panels stay together at the top.
    column->addStretch();

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("dashboardScroll"));
    // The content follows the width of the viewport; this is what sends the header and the cards
    // the resize events by which they rearrange themselves.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    return scroll;
}

// Each call takes a new generation number, and both callbacks carry a copy of it. If read 4 is
// still running when F5 starts read 5, the answer of 4 finds m_generation at 5 and is ignored, and
// the ring stays until 5 answers. The former m_stats remains readable meanwhile.
void DashboardScreen::reloadDashboard()
{
    m_loading = true;
    m_error.reset();
    m_pages->showLoad(true, std::nullopt);
    const int generation = ++m_generation;
    // The work lambda captures nothing of the screen, so the database thread does not touch the
    // widgets.
    core::runOnDatabase<DashboardStats>(
        this, [](core::SqlRunner &db) { return loadDashboard(db); },
        [this, generation](DashboardStats stats) {
            if (generation == m_generation) {
                showLoaded(std::move(stats));
            }
        },
        [this, generation](const QString &error) {
            if (generation == m_generation) {
                showFailure(error);
            }
        });
}

void DashboardScreen::showLoaded(DashboardStats stats)
{
    m_loading = false;
    // The argument is spent by the move; from here on the panels are filled from m_stats.
    m_stats = std::move(stats);
    // The day may have changed since the screen opened.
    m_welcome->setText(welcomeText());
    m_cards->setCards(dashboard::statCards(core::currentRole(), *m_stats));
    // The sales are read for every role, but the panel exists only for one that sells.
    if (m_sales) {
        m_sales->setSales(m_stats->latestSales);
    }
    // The content is shown last, once the panels hold the new figures.
    m_pages->showLoad(false, std::nullopt);
}

// Leaves m_stats and the panels as the last good read filled them; m_error holds the reason until
// the next reload clears it.
void DashboardScreen::showFailure(const QString &error)
{
    m_loading = false;
    m_error = error;
    m_pages->showLoad(false, m_error);
}

} // namespace dashboard
