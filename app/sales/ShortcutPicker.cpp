/*
 * Shows product shortcuts as tiles in a modal dialog, by category tab or by search, and passes
 * each product picked to the caller's callback while staying open. reloadShortcuts reads the
 * shortcuts on the database thread, showLoaded rebuilds the lookups and the tabs from them, and
 * showContent chooses the page and the tiles. A tile is a position in m_shortcuts, and m_productOf
 * leads from a shortcut's product id to a position in m_products. These positions go stale when
 * m_shortcuts is replaced, so the steps in showLoaded must keep their order.
 */
#include "sales/ShortcutPicker.h"

#include "catalogue/ProductImages.h"
#include "catalogue/ProductStore.h"
#include "catalogue/RankStore.h"
#include "catalogue/ShortcutSetupDialog.h"
#include "core/db/DatabaseThread.h"
#include "core/dialogs/ClickOutside.h"
#include "core/i18n/Language.h"
#include "core/i18n/LineText.h"
#include "core/i18n/Retranslate.h"
#include "core/shell/LoadPages.h"
#include "core/text/Format.h"
#include "core/text/ListFilter.h"
#include "core/ui/CountModel.h"
#include "core/ui/DialogScrim.h"
#include "core/ui/FieldText.h"
#include "core/ui/Icons.h"
#include "core/ui/NarrowLayout.h"
#include "core/ui/Palette.h"
#include "core/ui/Theme.h"
#include "core/ui/WrappedLabel.h"

#include <QAction>
#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>

#include <algorithm>

namespace sales {
namespace {

constexpr int kDialogInset = 24;
constexpr int kDialogMaxWidth = 1000;
constexpr int kDialogMaxHeight = 700;
constexpr int kTileKeyRole = Qt::UserRole + 1;

// The pages under the load's: no shortcut at all, or the tabs and their tiles.
enum Page {
    EmptyPage,
    GridPage,
};

} // namespace

// Builds the whole dialog, then asks for the shortcuts. The products are those given here and a
// reload does not read them again, so a shortcut to a product missing from them gets no tile.
ShortcutPicker::ShortcutPicker(std::vector<SaleProduct> products, int priceLevel, AddToSale onAdd,
                               QuantityInSale quantityOf, QWidget *parent)
    : QDialog(parent), m_products(std::move(products)), m_priceLevel(priceLevel),
      m_onAdd(std::move(onAdd)), m_quantityOf(std::move(quantityOf))
{
    setObjectName(QStringLiteral("shortcutPicker"));
    core::presentOverWindow(this);
    setModal(true);
    core::closeOnClickOutside(this);
    core::bindWindowTitle(this, "racc_titre");

    const QWidget *window = parent ? core::layoutWindow(parent) : nullptr;
    // Without a parent, or while its window has no size yet, 1280 by 720 stands in for the window.
    const QSize screen = window && !window->size().isEmpty() ? window->size() : QSize(1280, 720);
    const int inset = core::isNarrowWidth(screen.width()) ? 0 : kDialogInset;
    setMaximumSize(kDialogMaxWidth, kDialogMaxHeight);
    // A window of 1280 by 720 that is not narrow leaves 1232 by 672 inside the insets, and the
    // width is then cut to 1000. A narrow window has no inset.
    resize(std::min(screen.width() - 2 * inset, kDialogMaxWidth),
           std::min(screen.height() - 2 * inset, kDialogMaxHeight));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(10);
    column->addWidget(buildHeader());

    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("shortcutSearch"));
    m_search->addAction(core::materialIcon(QStringLiteral("search"), core::palette::kMuted),
                        QLineEdit::LeadingPosition);
    auto *clear =
        m_search->addAction(core::materialIcon(QStringLiteral("close"), core::palette::kMuted),
                            QLineEdit::TrailingPosition);
    clear->setObjectName(QStringLiteral("clearSearch"));
    clear->setVisible(false);
    core::bindText(clear, "racc_effacer_recherche");
    core::bindPlaceholder(m_search, "racc_recherche");
    core::onRetranslate(m_search,
                        [this] { m_search->setAccessibleName(core::tr("racc_recherche")); });
    core::keepEnterInField(m_search);
    // Stays hidden until showLoaded has at least one shortcut to search.
    m_search->hide();
    connect(m_search, &QLineEdit::textChanged, this, [this, clear](const QString &text) {
        clear->setVisible(!text.isEmpty());
        // The tiles follow the text at each change, without waiting for Enter.
        showContent();
    });
    connect(m_search, &QLineEdit::returnPressed, this, &ShortcutPicker::submitShortcutSearch);
    connect(clear, &QAction::triggered, this, [this] {
        core::clearField(m_search);
        focusSearch();
    });
    column->addWidget(m_search);

    m_shortcutPages = new QStackedWidget;
    m_shortcutPages->insertWidget(EmptyPage, buildEmptyPage());

    auto *gridPage = new QWidget;
    auto *gridColumn = new QVBoxLayout(gridPage);
    gridColumn->setContentsMargins(0, 0, 0, 0);
    gridColumn->setSpacing(6);
    m_tabs = new QTabBar;
    m_tabs->setObjectName(QStringLiteral("categoryTabs"));
    m_tabs->setExpanding(false);
    m_tabs->setUsesScrollButtons(true);
    m_tabs->setElideMode(Qt::ElideNone);
    m_tabs->setDocumentMode(true);
    m_tabs->setDrawBase(false);
    // Tabs and m_groups match by position. The names are set again because a group without a
    // category name shows a translated label.
    core::onRetranslate(m_tabs, [this] {
        for (std::size_t i = 0; i < m_groups.size(); ++i) {
            m_tabs->setTabText(static_cast<int>(i), tabName(m_groups[i]));
        }
    });
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        // rebuildTabs also moves the current index as it removes and adds tabs; letting those
        // changes through would overwrite the tab position the user chose.
        if (m_rebuildingTabs || index < 0) {
            return;
        }
        m_tabIndex = index;
        showContent();
    });
    gridColumn->addWidget(m_tabs);
    m_model = new core::CountModel(this);
    // A row is resolved in three steps: m_tiles gives the shortcut's position, the shortcut gives
    // the product id, and findSaleProduct gives the product.
    m_model->setRowData([this](int row, int role) -> QVariant {
        const catalogue::Shortcut &shortcut =
            m_shortcuts[static_cast<std::size_t>(m_tiles[static_cast<std::size_t>(row)])];
        const SaleProduct *product = findSaleProduct(shortcut.idProduit);
        if (!product) {
            return {};
        }
        switch (role) {
        case Qt::DisplayRole:
            return product->nom;
        // The accessible text adds the price at the picker's level, so that it can be read out
        // along with the name.
        case Qt::AccessibleTextRole:
            return QString(product->nom + QStringLiteral(", ") +
                           core::formatMoney(tilePrice(*product)));
        case kTileKeyRole:
            return QString(QStringLiteral("raccourci_") + QString::number(product->id));
        default:
            return {};
        }
    });
    m_grid = new ShortcutTileGrid(this, m_model);
    connect(m_grid, &QListView::clicked, this, [this](const QModelIndex &index) {
        const std::size_t row = static_cast<std::size_t>(index.row());
        if (row < m_tiles.size()) {
            if (const SaleProduct *product = findSaleProduct(
                    m_shortcuts[static_cast<std::size_t>(m_tiles[row])].idProduit)) {
                addShortcutToSale(*product);
            }
        }
    });
    auto *noResult = new QLabel;
    noResult->setObjectName(QStringLiteral("noResult"));
    noResult->setProperty("look", QStringLiteral("help"));
    noResult->setAlignment(Qt::AlignCenter);
    core::bindText(noResult, "racc_aucun_resultat");
    // The order counts: showContent and shownProductIds take page 0 as the grid and page 1 as the
    // message that nothing was found.
    m_gridOrNone = new QStackedWidget;
    m_gridOrNone->addWidget(m_grid);
    m_gridOrNone->addWidget(noResult);
    gridColumn->addWidget(m_gridOrNone, 1);
    m_shortcutPages->insertWidget(GridPage, gridPage);
    // Three stacks are nested: the load's state outside, then no shortcut or the grid page, then
    // tiles or no result. An inner page shows only when the outer ones let it.
    m_pages = new core::LoadPages(m_shortcutPages);
    // The picker's failure keeps the name it has always been found by.
    m_pages->errorText()->setObjectName(QStringLiteral("loadError"));
    column->addWidget(m_pages, 1);

    core::onNarrowChanged(this, [this](bool narrow) { layOutHeader(narrow); });
    // Sets the pages from the load state right away, since the database answers later.
    showContent();
    reloadShortcuts();
}

ShortcutPicker::~ShortcutPicker() = default;

QWidget *ShortcutPicker::buildHeader()
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(core::iconLabel(QStringLiteral("grid_view"), core::palette::kPrimary, 28));

    m_title = new QLabel;
    m_title->setObjectName(QStringLiteral("pickerTitle"));
    core::bindText(m_title, "racc_titre");
    auto *level = new QLabel;
    level->setObjectName(QStringLiteral("priceLevel"));
    level->setProperty("look", QStringLiteral("help"));
    core::onRetranslate(level, [this, level] {
        // The translation key is built from the level: level 2 reads "rang_niveau_2", so each
        // level in use needs its own text.
        level->setText(core::tr(QStringLiteral("rang_niveau_") + QString::number(m_priceLevel)));
    });
    m_titles = new QBoxLayout(QBoxLayout::LeftToRight);
    m_titles->setSpacing(10);
    m_titles->addWidget(m_title);
    m_titles->addWidget(level);
    row->addLayout(m_titles);
    row->addStretch();

    const QIcon addIcon =
        core::materialIcon(QStringLiteral("playlist_add"), core::palette::kPrimary);
    m_addButton = new QPushButton(addIcon, QString());
    m_addButton->setObjectName(QStringLiteral("addShortcutsButton"));
    m_addButton->setProperty("look", QStringLiteral("outlined"));
    // Push buttons in a QDialog are auto-default, so Enter could press this one and open the setup
    // while the user is searching.
    m_addButton->setAutoDefault(false);
    core::bindText(m_addButton, "racc_ajouter");
    // Same action as the button with text; layOutHeader shows one of the two according to the
    // width.
    m_addIconButton = new QToolButton;
    m_addIconButton->setObjectName(QStringLiteral("addShortcutsIconButton"));
    m_addIconButton->setIcon(addIcon);
    m_addIconButton->setAutoRaise(true);
    core::bindToolTip(m_addIconButton, "racc_ajouter");
    auto *close = new QToolButton;
    close->setObjectName(QStringLiteral("closeButton"));
    close->setIcon(core::materialIcon(QStringLiteral("close")));
    close->setAutoRaise(true);
    core::bindToolTip(close, "fermer");
    // These buttons carry only an icon, so their accessible names are set by hand, again at each
    // change of language.
    core::onRetranslate(header, [this, close] {
        m_addIconButton->setAccessibleName(core::tr("racc_ajouter"));
        close->setAccessibleName(core::tr("fermer"));
    });
    connect(m_addButton, &QPushButton::clicked, this, &ShortcutPicker::openShortcutSetup);
    connect(m_addIconButton, &QToolButton::clicked, this, &ShortcutPicker::openShortcutSetup);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    row->addWidget(m_addButton);
    row->addWidget(m_addIconButton);
    row->addWidget(close);
    return header;
}

// The page for a list without shortcuts. It has its own button to the setup, so the first
// shortcuts can be added from here.
QWidget *ShortcutPicker::buildEmptyPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("noShortcut"));
    auto *column = new QVBoxLayout(page);
    column->addStretch();
    column->addWidget(core::iconLabel(QStringLiteral("grid_view"), core::palette::kFaint, 64), 0,
                      Qt::AlignHCenter);
    auto *text = new core::WrappedLabel;
    text->setProperty("look", QStringLiteral("help"));
    text->setAlignment(Qt::AlignCenter);
    core::bindText(text, "racc_aucun");
    column->addWidget(text);
    auto *add = new QPushButton(
        core::materialIcon(QStringLiteral("playlist_add"), core::palette::kOnPrimary), QString());
    add->setObjectName(QStringLiteral("emptyAddButton"));
    add->setProperty("look", QStringLiteral("primary"));
    add->setAutoDefault(false);
    core::bindText(add, "racc_ajouter");
    connect(add, &QPushButton::clicked, this, &ShortcutPicker::openShortcutSetup);
    column->addWidget(add, 0, Qt::AlignHCenter);
    column->addStretch();
    return page;
}

// Narrow, the price level goes under the title and the icon button replaces the one with text,
// which leaves the row more width.
void ShortcutPicker::layOutHeader(bool narrow)
{
    m_titles->setDirection(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_titles->setSpacing(narrow ? 0 : 10);
    m_title->setFont(core::sizedFont(QFont(), narrow ? 18 : 20, QFont::DemiBold));
    m_addButton->setVisible(!narrow);
    m_addIconButton->setVisible(narrow);
}

// Used for the first load and again after the setup. It does not set m_loading, so tiles already
// shown stay in place until the new list arrives.
void ShortcutPicker::reloadShortcuts()
{
    core::runOnDatabase(
        this,
        [](core::SqlRunner &db) {
            // Tiles draw pictures from the folder, which is known once it has been made.
            catalogue::imagesFolder(db);
            return catalogue::listShortcuts(db);
        },
        [this](std::vector<catalogue::Shortcut> shortcuts) { showLoaded(std::move(shortcuts)); },
        [this](const QString &message) {
            // The earlier shortcuts are kept, but showContent shows the error in their place until
            // a load succeeds.
            m_loadError = message;
            m_loading = false;
            showContent();
        });
}

// Takes in a finished load. The product positions come first because the search keys need them,
// and the tabs are rebuilt before showContent reads the current one.
void ShortcutPicker::showLoaded(std::vector<catalogue::Shortcut> shortcuts)
{
    // Noted before the list is replaced: the search takes the focus only when shortcuts appear
    // where there were none, so a later reload does not move it.
    const bool hadShortcuts = !m_shortcuts.empty();
    m_shortcuts = std::move(shortcuts);
    m_loading = false;
    m_loadError.reset();
    ++m_reloadCount;

    // The point of sale's list may hold every product of the shop: it is walked once, for the
    // shortcuts' products only.
    m_productOf.clear();
    QSet<qint64> wanted;
    for (const catalogue::Shortcut &shortcut : m_shortcuts) {
        wanted.insert(shortcut.idProduit);
    }
    for (std::size_t i = 0; i < m_products.size(); ++i) {
        const qint64 id = m_products[i].id;
        // If an id occurs twice in the products, the first one counts.
        if (wanted.contains(id) && !m_productOf.contains(id)) {
            m_productOf.insert(id, static_cast<int>(i));
        }
    }
    m_searchKeys.clear();
    for (const catalogue::Shortcut &shortcut : m_shortcuts) {
        const SaleProduct *product = findSaleProduct(shortcut.idProduit);
        // A shortcut whose product is not in the list still gets an entry, because searchShortcuts
        // reads the keys by the shortcut's position.
        m_searchKeys << (product ? core::searchKey({product->code, product->nom}) : QString());
    }
    rebuildTabs();
    m_search->setVisible(!m_shortcuts.empty());
    showContent();
    if (!hadShortcuts && !m_shortcuts.empty()) {
        focusSearch();
    }
}

QString ShortcutPicker::tabName(const TabGroup &group)
{
    return group.name.isEmpty() ? core::tr("racc_sans_categorie") : group.name;
}

// Groups the shortcuts by category id, in the order the categories first appear. Categories 5, 2,
// 5 give two groups: 5 with positions 0 and 2, then 2 with position 1. The tabs are then made anew
// in that same order.
void ShortcutPicker::rebuildTabs()
{
    m_groups.clear();
    QHash<qint64, std::size_t> groupOf;
    for (std::size_t i = 0; i < m_shortcuts.size(); ++i) {
        const catalogue::Shortcut &shortcut = m_shortcuts[i];
        auto found = groupOf.constFind(shortcut.idCategorie);
        if (found == groupOf.constEnd()) {
            // The size before the push is the position the new group is about to take.
            found = groupOf.insert(shortcut.idCategorie, m_groups.size());
            m_groups.push_back({shortcut.idCategorie, shortcut.categorie, {}});
        }
        m_groups[*found].shortcuts.push_back(static_cast<int>(i));
    }
    m_rebuildingTabs = true;
    while (m_tabs->count() > 0) {
        m_tabs->removeTab(m_tabs->count() - 1);
    }
    for (const TabGroup &group : m_groups) {
        m_tabs->addTab(tabName(group));
    }
    if (!m_groups.empty()) {
        // Keeps the chosen position, not the category: with position 4 remembered and 3 groups
        // left, the last tab, 2, is selected. m_tabIndex itself stays 4, because the handler
        // ignores changes made during the rebuild.
        m_tabs->setCurrentIndex(std::clamp(m_tabIndex, 0, static_cast<int>(m_groups.size()) - 1));
    }
    m_rebuildingTabs = false;
    // Tabs added while their page is hidden do not ask the page for room again by themselves.
    m_tabs->updateGeometry();
    m_tabs->parentWidget()->layout()->invalidate();
}

// The one place that decides what is visible, so it is called after each change of load state,
// text or tab. The load state comes first, then the empty list, then a search, and the current tab
// last.
void ShortcutPicker::showContent()
{
    m_pages->showLoad(m_loading, m_loadError);
    if (m_loading || m_loadError) {
        return;
    }
    if (m_shortcuts.empty()) {
        m_shortcutPages->setCurrentIndex(EmptyPage);
        return;
    }
    m_shortcutPages->setCurrentIndex(GridPage);
    // Blanks alone do not count as a search. A real one looks through all categories, which is why
    // the tabs are hidden meanwhile.
    const bool searching = !m_search->text().trimmed().isEmpty();
    m_tabs->setVisible(!searching);
    if (searching) {
        std::vector<int> found = searchShortcuts();
        m_gridOrNone->setCurrentIndex(found.empty() ? 1 : 0);
        showTiles(std::move(found));
        return;
    }
    m_gridOrNone->setCurrentIndex(0);
    std::vector<int> tiles;
    const int tab = m_tabs->currentIndex();
    if (tab >= 0 && static_cast<std::size_t>(tab) < m_groups.size()) {
        for (const int i : m_groups[static_cast<std::size_t>(tab)].shortcuts) {
            // A shortcut without a product in the list gets no tile. If that leaves the tab
            // without tiles, the grid is simply empty; the message for no result belongs to
            // searches.
            if (findSaleProduct(m_shortcuts[static_cast<std::size_t>(i)].idProduit)) {
                tiles.push_back(i);
            }
        }
    }
    showTiles(std::move(tiles));
}

void ShortcutPicker::showTiles(std::vector<int> shortcuts)
{
    // With the same positions, a repaint is enough and keeps the scroll position. It is still
    // needed, since after a reload these positions may stand for other shortcuts.
    if (shortcuts == m_tiles && m_model->rowCount() == static_cast<int>(m_tiles.size())) {
        m_grid->viewport()->update();
        return;
    }
    m_tiles = std::move(shortcuts);
    // m_tiles must be set first, because the model's row data reads it for each row it is asked
    // about.
    m_model->setCount(static_cast<int>(m_tiles.size()));
    m_grid->scrollToTop();
}

// Answers positions in m_shortcuts, in list order and from all categories, leaving out shortcuts
// without a product.
std::vector<int> ShortcutPicker::searchShortcuts() const
{
    const core::SearchQuery query(m_search->text());
    std::vector<int> found;
    for (std::size_t i = 0; i < m_shortcuts.size(); ++i) {
        if (findSaleProduct(m_shortcuts[i].idProduit) &&
            query.matches(m_searchKeys[static_cast<qsizetype>(i)])) {
            found.push_back(static_cast<int>(i));
        }
    }
    return found;
}

// Answers null when the shortcut's product is not among those given to the picker. Otherwise the
// pointer leads into m_products and must not outlive it.
const SaleProduct *ShortcutPicker::findSaleProduct(qint64 productId) const
{
    const auto found = m_productOf.constFind(productId);
    return found == m_productOf.constEnd() ? nullptr
                                           : &m_products[static_cast<std::size_t>(*found)];
}

// Enter adds a product only when the search finds exactly one, as when a full code is typed. With
// none or several, nothing is added and the text stays to be refined.
void ShortcutPicker::submitShortcutSearch()
{
    if (m_search->text().trimmed().isEmpty()) {
        return;
    }
    const std::vector<int> found = searchShortcuts();
    if (found.size() != 1) {
        return;
    }
    // Cannot be null here: searchShortcuts keeps only shortcuts whose product is found.
    const SaleProduct *product =
        findSaleProduct(m_shortcuts[static_cast<std::size_t>(found.front())].idProduit);
    addShortcutToSale(*product);
    // Of the two ways to add, only this one empties the search; after a click on a tile it stays,
    // so several of the products found can be added in turn.
    core::clearField(m_search);
    focusSearch();
}

// Shared by a click and by Enter. The repaint comes after the callback, so that anything the tiles
// draw from the sale is read once the product is in it.
void ShortcutPicker::addShortcutToSale(const SaleProduct &product)
{
    if (m_onAdd) {
        m_onAdd(product);
    }
    m_grid->viewport()->update();
    focusSearch();
}

void ShortcutPicker::openShortcutSetup()
{
    // The list is read again only when the setup answers yes; otherwise the tiles, the tab and the
    // search are left as they are.
    if (catalogue::ShortcutSetupDialog::ask(this)) {
        reloadShortcuts();
    }
}

std::vector<qint64> ShortcutPicker::shownProductIds() const
{
    std::vector<qint64> ids;
    // m_tiles may still hold earlier tiles while another page covers the grid, so the pages are
    // checked before it is read.
    if (m_loading || m_loadError || m_shortcutPages->currentIndex() != GridPage ||
        m_gridOrNone->currentIndex() != 0) {
        return ids;
    }
    for (const int i : m_tiles) {
        ids.push_back(m_shortcuts[static_cast<std::size_t>(i)].idProduit);
    }
    return ids;
}

double ShortcutPicker::tilePrice(const SaleProduct &product) const
{
    // Same rule as the sale's own levelPrice, at the level given when the picker was opened.
    return catalogue::levelPrice(product.prixVente, product.prixVente2, product.prixVente3,
                                 m_priceLevel);
}

void ShortcutPicker::focusSearch()
{
    // isVisibleTo asks whether the field would show along with the dialog, so this also works
    // before the dialog is on screen. A hidden field is left alone.
    if (m_search->isVisibleTo(this)) {
        m_search->setFocus(Qt::OtherFocusReason);
    }
}

void openShortcutPicker(QWidget *parent, std::vector<SaleProduct> products, int priceLevel,
                        ShortcutPicker::AddToSale onAdd, ShortcutPicker::QuantityInSale quantityOf)
{
    // The QPointer turns null if the parent destroys the picker while exec is running, and
    // deleting null does nothing; a plain pointer would be deleted twice.
    const QPointer<ShortcutPicker> picker = new ShortcutPicker(
        std::move(products), priceLevel, std::move(onAdd), std::move(quantityOf), parent);
    picker->exec();
    // Closed with its window (a logout) it is gone already.
    delete picker.data();
}

} // namespace sales
