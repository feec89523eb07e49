/*
 * Shows the catalogue as cards and filters it in memory by search text and low stock. A load hands
 * its rows to setProducts, which replaces the list, recounts the alerts and calls filterChanged;
 * this rebuilds m_state.shown and redraws the rows. Because shown holds positions in
 * m_state.products and not products, it has to be rebuilt whenever that list changes. productCard
 * goes through it to find the product of a row. A saved form reloads the whole list, while a
 * deletion takes the one product out in place.
 */
#include "catalogue/ProductsScreen.h"

#include "catalogue/ProductFormDialog.h"
#include "catalogue/ProductImage.h"
#include "catalogue/ProductImages.h"
#include "catalogue/ProductLabel.h"
#include "catalogue/ProductStore.h"
#include "catalogue/ProductUnits.h"
#include "catalogue/RankBadge.h"
#include "core/base/FreeAway.h"
#include "core/i18n/Language.h"
#include "core/i18n/LineText.h"
#include "core/i18n/Retranslate.h"
#include "core/shell/MessageBar.h"
#include "core/text/Format.h"
#include "core/text/ListFilter.h"
#include "core/ui/CardList.h"
#include "core/ui/Icons.h"

#include <QPainter>
#include <QPushButton>

#include <algorithm>

namespace catalogue {
namespace {

namespace palette = core::palette;

// The row picture: the product's own, or the grey placeholder drawn once.
QPixmap rowPicture(const QString &imageName)
{
    const QPixmap stored = ProductImage::storedPicture(imageName);
    if (!stored.isNull()) {
        return stored;
    }
    // The lambda runs at the first call that finds no stored picture, not at program start: a
    // QPixmap can only be made once the application object exists.
    static const QPixmap placeholder = [] {
        QPixmap pixmap(96, 96);
        // A new QPixmap has undefined content, so it is cleared before anything is painted on it.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        ProductImage::paint(painter, QRectF(pixmap.rect()), QPixmap(), false);
        return pixmap;
    }();
    return placeholder;
}

} // namespace

QColor stockBadgeColour(const Product &product)
{
    // Tested before the low-stock rule, so a product at 0 or below is red whatever isLowStock says
    // of it.
    if (product.stock <= 0) {
        return palette::kDanger;
    }
    return isLowStock(product) ? palette::kWarning : palette::kSuccess;
}

QString stockBadgeText(const Product &product)
{
    return catalogue::quantityWithUnit(product.stock, product.unite);
}

QString productSubtitle(const Product &product)
{
    QString prices = core::formatMoneyDisplay(product.prixVente);
    // The second and third prices are tested separately: with both set the text holds three
    // amounts, with neither just the first.
    if (product.prixVente2) {
        prices += QStringLiteral(" / ") + core::formatMoneyDisplay(*product.prixVente2);
    }
    if (product.prixVente3) {
        prices += QStringLiteral(" / ") + core::formatMoneyDisplay(*product.prixVente3);
    }
    QStringList parts{
        core::isolated(product.categorie),
        core::labelled("prod_prix_achat", core::formatMoneyDisplay(product.prixAchat)),
        core::labelled("prod_prix_vente", prices)};
    // What counts is whether a minimum is set, not its value: a minimum of 0 is still shown.
    if (product.stockMin) {
        parts.append(core::labelled("prod_stock_min",
                                    core::isolateNumber(QString::number(*product.stockMin))));
    }
    if (!product.delais.isEmpty()) {
        parts.append(core::labelled("prod_delais", core::isolated(product.delais)));
    }
    return core::joinedLine(parts);
}

// Used both for the loader's search keys and by productMatchesFilter, so a field added here
// reaches both ways of searching.
QStringList productSearchFields(const Product &product)
{
    return {product.code, product.nom, product.categorie};
}

ProductsScreen::ProductsScreen(QWidget *parent)
    : core::ListScreen(QStringLiteral("produits"), parent)
{
    // The base class is built before m_state, so the state is handed over here in the body and not
    // through the base constructor.
    setState(m_state);
    setObjectName(QStringLiteral("productsScreen"));
    setTitleKey("menu_produits");
    setHeading(QStringLiteral("inventory_2"), "prod_titre", QStringLiteral("productsHeading"));
    addSearchField("prod_recherche");
    m_alertChip = addChip(QStringLiteral("alertChip"));
    connect(m_alertChip, &QPushButton::toggled, this, [this](bool on) {
        m_state.alertsOnly = on;
        filterChanged();
    });
    setRows(QStringLiteral("productList"), "prod_aucun",
            [this](int index) { return productCard(index); });
    setAddButton(QStringLiteral("addProductButton"), "prod_ajouter",
                 [this] { openProductForm(std::nullopt); });
    // The first function captures nothing of the screen and works from db alone; the second
    // receives its rows and is the one that changes the screen.
    setLoader<std::vector<Product>>(
        [](core::SqlRunner &db) {
            // Pictures are found while the rows are drawn only once the folder is known.
            imagesFolder(db);
            return listProducts(db);
        },
        [this](std::vector<Product> products) { setProducts(std::move(products)); },
        &productSearchFields);

    core::onRetranslate(this, [this] { updateAlertChip(); });
    // Comes last, once the loader, the row builder and the alert chip that a load relies on are in
    // place.
    reload();
}

// The list goes to freeAway here too, so that closing the screen does not wait for a long list to
// be freed.
ProductsScreen::~ProductsScreen()
{
    core::freeAway(std::move(m_state.products));
}

void ProductsScreen::setProducts(std::vector<Product> products)
{
    // The list is taken as it came: copying 100,000 products would stall the window, and so would
    // freeing the ones it replaces.
    core::freeAway(std::exchange(m_state.products, std::move(products)));
    countAlerts();
    // Until this has run, m_state.shown still holds positions in the previous list, so no row may
    // be drawn between the exchange above and this call.
    filterChanged();
}

// Answers for one product by making its search key on the spot, where filterChanged works through
// the keys kept from the load. An empty search lets every product through that passes the stock
// test.
bool ProductsScreen::productMatchesFilter(const Product &product) const
{
    if (m_state.alertsOnly && !isLowStock(product)) {
        return false;
    }
    const core::SearchQuery query(searchText());
    return query.isEmpty() || query.matches(core::searchKey(productSearchFields(product)));
}

void ProductsScreen::filterChanged()
{
    // The search keys were made with the load; a keystroke is one search through them.
    m_state.shown =
        m_state.alertsOnly ? searchMatchesKeeping(m_state.products, &isLowStock) : searchMatches();
    showRows();
}

// alertCount is stored, so this has to run after each change to m_state.products; the chip would
// otherwise show an old number.
void ProductsScreen::countAlerts()
{
    m_state.alertCount =
        static_cast<int>(std::count_if(m_state.products.begin(), m_state.products.end(),
                                       [](const Product &p) { return isLowStock(p); }));
    updateAlertChip();
}

void ProductsScreen::updateAlertChip()
{
    m_alertChip->setIcon(
        core::materialIcon(QStringLiteral("warning"),
                           m_state.alertCount == 0 ? palette::kMuted : palette::kDanger, 18));
    m_alertChip->setText(core::tr("prod_alertes") + QStringLiteral(" (") +
                         QString::number(m_state.alertCount) + QLatin1Char(')'));
}

// Returns copies, which stay valid when the loaded list is replaced.
std::vector<Product> ProductsScreen::shownProducts() const
{
    return core::rowsAt(m_state.products, m_state.shown);
}

core::RecordCard ProductsScreen::productCard(int index)
{
    core::RecordCard card;
    // An index outside the shown rows gives an empty card instead of reading past the end of
    // m_state.shown.
    if (index < 0 || index >= rowCount()) {
        return card;
    }
    // Two steps lead from row to product: with shown = {4, 7}, index 1 gives products[7].
    const Product &product =
        m_state.products[static_cast<std::size_t>(m_state.shown[static_cast<std::size_t>(index)])];
    card.leading = {core::cardPicture(rowPicture(product.image), 48)};
    card.title = {
        core::cardUserText(product.nom, {}, QFont::DemiBold),
        core::cardText(QStringLiteral("   ") + core::isolated(product.code), palette::kMuted,
                       QFont::Normal, 11),
        core::cardChip(core::tr(QStringLiteral("rank_produit_%1").arg(product.idRankProduit)),
                       RankBadge::colour(product.idRankProduit), 9)};
    card.subtitle = {core::cardText(productSubtitle(product))};
    card.trailing = {core::withToolTip(
        core::cardFilledChip(stockBadgeText(product), stockBadgeColour(product), 10),
        core::tr("prod_stock"))};
    // Each action captures its own copy of the product. A reference would dangle once a reload or
    // a deletion changes m_state.products.
    card.actions = {
        core::RowAction{QStringLiteral("print"), palette::kInkSoft, core::tr("imprimer_etiquette"),
                        [this, product] { printLabel(product); }},
        core::editAction([this, product] { openProductForm(product); }),
        core::deleteAction([this, product] { confirmAndDeleteProduct(product); }),
    };
    return card;
}

void ProductsScreen::openProductForm(const std::optional<Product> &product)
{
    auto *dialog = new ProductFormDialog(product, this);
    // open() returns at once, so the dialog outlives this method and deletes itself when it is
    // closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &ProductFormDialog::saved, this, [this](const QString &key) {
        core::showMessage(this, key, true);
        reload();
    });
    dialog->open();
}

void ProductsScreen::confirmAndDeleteProduct(const Product &product)
{
    // The functions below run after this call may have ended, so they keep the id and not the
    // reference to the product.
    const qint64 id = product.id;
    confirmAndDelete(
        "prod_confirmer_suppr", product.nom,
        [id](core::SqlRunner &db) { return deleteProduct(db, id); },
        [this, id] { removeProduct(id); });
}

void ProductsScreen::removeProduct(qint64 id)
{
    const auto found = std::find_if(m_state.products.begin(), m_state.products.end(),
                                    [id](const Product &p) { return p.id == id; });
    if (found != m_state.products.end()) {
        // The position is worked out before erase, which invalidates found. The search row at the
        // same position must go too: after removing position 2, the product from position 3 sits
        // at 2 in both lists.
        const auto at = found - m_state.products.begin();
        m_state.products.erase(found);
        removeSearchRow(static_cast<int>(at));
        countAlerts();
    }
    filterChanged();
}

void ProductsScreen::printLabel(const Product &product)
{
    printProductLabel(product, this);
}

} // namespace catalogue
