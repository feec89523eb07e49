#include "catalogue/ProductsScreen.h"

#include "catalogue/ProductFormDialog.h"
#include "catalogue/ProductImage.h"
#include "catalogue/ProductImages.h"
#include "catalogue/ProductLabel.h"
#include "catalogue/ProductStore.h"
#include "catalogue/ProductUnits.h"
#include "catalogue/RankBadge.h"
#include "core/db/DatabaseThread.h"
#include "core/dialogs/ConfirmDialog.h"
#include "core/i18n/Language.h"
#include "core/i18n/Retranslate.h"
#include "core/shell/MessageBar.h"
#include "core/text/Format.h"
#include "core/text/ListFilter.h"
#include "core/ui/CardList.h"
#include "core/ui/Icons.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

#include <algorithm>

namespace catalogue {
namespace {

const QColor kRed(0xDC, 0x35, 0x45);
const QColor kOrange(0xFD, 0x7E, 0x14);
const QColor kGreen(0x19, 0x87, 0x54);
const QColor kAmber(0xCC, 0x9A, 0x06);
const QColor kGrey(0x6C, 0x75, 0x7D);
const QColor kIconGrey(0x49, 0x50, 0x57);

// Row text sizes are given against a body text of 14, the list's own font.
qreal relativeSize(const QWidget *list, qreal size)
{
    return list->font().pointSizeF() * size / 14;
}

enum StatePage { LoadingPage = 0, ErrorPage = 1, ListPage = 2 };

// Room under the last row so that the floating button hides none.
constexpr int kRoomForFloatingButton = 88;
constexpr int kSearchMaxWidth = 420;

// The row picture: the product's own, or the grey placeholder drawn once.
QPixmap rowPicture(const QString &imageName)
{
    const QPixmap stored = ProductImage::storedPicture(imageName);
    if (!stored.isNull()) {
        return stored;
    }
    static const QPixmap placeholder = [] {
        QPixmap pixmap(96, 96);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        ProductImage::paint(painter, QRectF(pixmap.rect()), QPixmap(), false);
        return pixmap;
    }();
    return placeholder;
}

QString labelled(const char *key, const QString &value)
{
    return core::tr(key) + QStringLiteral(" : ") + value;
}

} // namespace

QColor stockBadgeColour(const Product &product)
{
    if (product.stock <= 0) {
        return kRed;
    }
    return isLowStock(product) ? kOrange : kGreen;
}

QString stockBadgeText(const Product &product)
{
    return core::formatDecimal(product.stock) + QLatin1Char(' ') +
           catalogue::unitLabel(product.unite);
}

QString productSubtitle(const Product &product)
{
    QString prices = core::formatMoneyDisplay(product.prixVente);
    if (product.prixVente2) {
        prices += QStringLiteral(" / ") + core::formatMoneyDisplay(*product.prixVente2);
    }
    if (product.prixVente3) {
        prices += QStringLiteral(" / ") + core::formatMoneyDisplay(*product.prixVente3);
    }
    QStringList parts{product.categorie,
                      labelled("prod_prix_achat", core::formatMoneyDisplay(product.prixAchat)),
                      labelled("prod_prix_vente", prices)};
    if (product.stockMin) {
        parts.append(
            labelled("prod_stock_min", core::isolateNumber(QString::number(*product.stockMin))));
    }
    if (!product.delais.isEmpty()) {
        parts.append(labelled("prod_delais", product.delais));
    }
    return parts.join(QStringLiteral("  \u2022  "));
}

QString productSearchKey(const Product &product)
{
    return core::searchKey({product.code, product.nom, product.categorie});
}

const QString &ProductsScreen::searchKeyAt(std::size_t index)
{
    std::optional<QString> &key = m_searchKeys[index];
    if (!key) {
        key = productSearchKey(m_products[index]);
    }
    return *key;
}

ProductsScreen::ProductsScreen(QWidget *parent)
    : core::PageScaffold(QStringLiteral("produits"), parent)
{
    setObjectName(QStringLiteral("productsScreen"));
    setTitleKey("menu_produits");

    auto *refresh = new QToolButton;
    refresh->setObjectName(QStringLiteral("refreshButton"));
    refresh->setIcon(core::materialIcon(QStringLiteral("refresh")));
    refresh->setIconSize(QSize(24, 24));
    refresh->setAutoRaise(true);
    core::bindToolTip(refresh, "ctl_actualiser");
    connect(refresh, &QToolButton::clicked, this, [this] { reloadProducts(); });
    addBarAction(refresh);

    auto *add = new QPushButton;
    add->setObjectName(QStringLiteral("addProductButton"));
    add->setProperty("look", QStringLiteral("primary"));
    add->setIcon(core::materialIcon(QStringLiteral("add"), Qt::white));
    core::bindText(add, "prod_ajouter");
    connect(add, &QPushButton::clicked, this, [this] { openProductForm(std::nullopt); });
    setFloatingButton(add);

    m_list = new core::CardList;
    m_list->setObjectName(QStringLiteral("productList"));
    m_list->setEmptyTextKey(QStringLiteral("prod_aucun"));
    QMargins padding = m_list->padding();
    padding.setBottom(kRoomForFloatingButton);
    m_list->setPadding(padding);
    m_list->setItemBuilder([this](int index) { return productCard(index); });
    m_list->setOnRefresh([this] { reloadProducts(); });

    auto *loading = new QWidget;
    auto *loadingColumn = new QVBoxLayout(loading);
    auto *spinner = new QProgressBar;
    spinner->setObjectName(QStringLiteral("loadingIndicator"));
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setMaximumWidth(160);
    loadingColumn->addStretch();
    loadingColumn->addWidget(spinner, 0, Qt::AlignCenter);
    loadingColumn->addStretch();

    m_states = new QStackedWidget;
    m_states->insertWidget(LoadingPage, loading);
    m_states->insertWidget(ErrorPage, buildErrorPanel());
    m_states->insertWidget(ListPage, m_list);

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addWidget(m_states, 1);
    setBody(body);

    core::onRetranslate(this, [this] {
        updateAlertChip();
        m_list->updateRows();
    });
    reloadProducts();
}

QWidget *ProductsScreen::buildHeader()
{
    auto *header = new QWidget;
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(16, 16, 16, 4);
    column->setSpacing(12);

    auto *heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(
        core::iconLabel(QStringLiteral("inventory_2"), QColor(0x0D, 0x6E, 0xFD), 28));
    auto *title = new QLabel;
    title->setObjectName(QStringLiteral("productsHeading"));
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    core::bindText(title, "prod_titre");
    heading->addWidget(title, 1);
    column->addLayout(heading);

    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("searchEdit"));
    m_search->setMaximumWidth(kSearchMaxWidth);
    m_search->setClearButtonEnabled(true);
    m_search->addAction(core::materialIcon(QStringLiteral("search")), QLineEdit::LeadingPosition);
    core::bindPlaceholder(m_search, "prod_recherche");
    connect(m_search, &QLineEdit::textChanged, this, [this] { refilter(); });

    m_alertChip = new QPushButton;
    m_alertChip->setObjectName(QStringLiteral("alertChip"));
    m_alertChip->setCheckable(true);
    m_alertChip->setProperty("look", QStringLiteral("chip"));
    m_alertChip->setIconSize(QSize(18, 18));
    connect(m_alertChip, &QPushButton::toggled, this, [this](bool on) {
        m_alertsOnly = on;
        refilter();
    });

    auto *filters = new QBoxLayout(QBoxLayout::LeftToRight);
    filters->setSpacing(12);
    filters->addWidget(m_search, 1);
    filters->addWidget(m_alertChip, 0, Qt::AlignVCenter);
    filters->addStretch(0);
    column->addLayout(filters);
    // On a narrow window the chip goes under the search field.
    connect(this, &core::PageScaffold::narrowChanged, header, [this, filters](bool narrow) {
        filters->setDirection(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
        filters->setAlignment(m_alertChip, narrow ? Qt::AlignLeading : Qt::AlignVCenter);
    });
    return header;
}

QWidget *ProductsScreen::buildErrorPanel()
{
    auto *panel = new QWidget;
    auto *column = new QVBoxLayout(panel);
    m_errorText = new QLabel;
    m_errorText->setObjectName(QStringLiteral("loadErrorText"));
    m_errorText->setWordWrap(true);
    m_errorText->setAlignment(Qt::AlignCenter);
    m_errorText->setTextFormat(Qt::PlainText);
    auto *retry = new QPushButton;
    retry->setObjectName(QStringLiteral("retryButton"));
    retry->setProperty("look", QStringLiteral("primary"));
    retry->setIcon(core::materialIcon(QStringLiteral("refresh"), Qt::white));
    core::bindText(retry, "reessayer");
    connect(retry, &QPushButton::clicked, this, [this] { reloadProducts(); });
    column->addStretch();
    column->addWidget(m_errorText);
    column->addWidget(retry, 0, Qt::AlignCenter);
    column->addStretch();
    core::onRetranslate(m_errorText, [this] {
        if (m_loadError) {
            m_errorText->setText(core::tr("erreur_db") + *m_loadError);
        }
    });
    return panel;
}

void ProductsScreen::reloadProducts()
{
    m_loading = true;
    m_loadError.reset();
    showState();
    core::loadOnReader<std::vector<Product>>(
        this,
        [](core::SqlRunner &db) {
            // Pictures are found while the rows are drawn only once the folder is known.
            imagesFolder(db);
            return listProducts(db);
        },
        [this](std::vector<Product> products) {
            setProducts(std::move(products));
            m_loading = false;
            showState();
        },
        [this](const QString &error) {
            m_loadError = error;
            m_loading = false;
            showState();
        });
}

void ProductsScreen::setProducts(std::vector<Product> products)
{
    // The list is taken as it came: copying 100,000 products would stall the window.
    m_products = std::move(products);
    m_searchKeys.assign(m_products.size(), std::nullopt);
    refilter();
}

void ProductsScreen::showState()
{
    if (m_loading) {
        m_states->setCurrentIndex(LoadingPage);
    } else if (m_loadError) {
        m_errorText->setText(core::tr("erreur_db") + *m_loadError);
        m_states->setCurrentIndex(ErrorPage);
    } else {
        m_states->setCurrentIndex(ListPage);
    }
}

bool ProductsScreen::productMatchesFilter(const Product &product) const
{
    if (m_alertsOnly && !isLowStock(product)) {
        return false;
    }
    const core::SearchQuery query(m_search->text());
    return query.isEmpty() || query.matches(productSearchKey(product));
}

void ProductsScreen::refilter()
{
    // The query is lowered once per redraw, each key once per loaded product.
    const core::SearchQuery query(m_search->text());
    m_shown.clear();
    for (std::size_t i = 0; i < m_products.size(); ++i) {
        if (m_alertsOnly && !isLowStock(m_products[i])) {
            continue;
        }
        if (query.isEmpty() || query.matches(searchKeyAt(i))) {
            m_shown.push_back(static_cast<int>(i));
        }
    }
    updateAlertChip();
    m_list->setItemCount(static_cast<int>(m_shown.size()));
}

void ProductsScreen::updateAlertChip()
{
    m_alertCount = static_cast<int>(std::count_if(m_products.begin(), m_products.end(),
                                                  [](const Product &p) { return isLowStock(p); }));
    m_alertChip->setIcon(
        core::materialIcon(QStringLiteral("warning"), m_alertCount == 0 ? kGrey : kRed, 18));
    m_alertChip->setText(core::tr("prod_alertes") + QStringLiteral(" (") +
                         QString::number(m_alertCount) + QLatin1Char(')'));
}

std::vector<Product> ProductsScreen::shownProducts() const
{
    std::vector<Product> shown;
    shown.reserve(m_shown.size());
    for (int index : m_shown) {
        shown.push_back(m_products[static_cast<std::size_t>(index)]);
    }
    return shown;
}

core::RecordCard ProductsScreen::productCard(int index)
{
    core::RecordCard card;
    if (index < 0 || index >= static_cast<int>(m_shown.size())) {
        return card;
    }
    const Product &product =
        m_products[static_cast<std::size_t>(m_shown[static_cast<std::size_t>(index)])];
    card.leading = {core::cardPicture(rowPicture(product.image), 48)};
    card.title = {
        core::cardText(product.nom, {}, QFont::DemiBold),
        core::cardText(QStringLiteral("   ") + product.code, kGrey, QFont::Normal,
                       relativeSize(m_list, 13)),
        core::cardChip(core::tr(QStringLiteral("rank_produit_%1").arg(product.idRankProduit)),
                       RankBadge::colour(product.idRankProduit))};
    card.subtitle = {core::cardText(productSubtitle(product))};
    card.trailing = {
        core::withToolTip(core::cardFilledChip(stockBadgeText(product), stockBadgeColour(product),
                                               relativeSize(m_list, 12)),
                          core::tr("prod_stock"))};
    card.actions = {
        core::RowAction{QStringLiteral("print"), kIconGrey, core::tr("imprimer_etiquette"),
                        [this, product] { printLabel(product); }},
        core::RowAction{QStringLiteral("edit"), kAmber, core::tr("modifier"),
                        [this, product] { openProductForm(product); }},
        core::RowAction{QStringLiteral("delete"), kRed, core::tr("supprimer"),
                        [this, product] { confirmAndDeleteProduct(product); }},
    };
    return card;
}

void ProductsScreen::openProductForm(const std::optional<Product> &product)
{
    auto *dialog = new ProductFormDialog(product, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &ProductFormDialog::saved, this, [this](const QString &key) {
        core::showMessage(this, key, true);
        reloadProducts();
    });
    dialog->open();
}

void ProductsScreen::confirmAndDeleteProduct(const Product &product)
{
    if (!core::confirmDelete(this, "prod_confirmer_suppr", product.nom)) {
        return;
    }
    const qint64 id = product.id;
    core::runOnDatabase<core::OperationResult>(
        this, [id](core::SqlRunner &db) { return deleteProduct(db, id); },
        [this, id](core::OperationResult result) {
            core::showMessage(this, result.key, result.ok);
            if (result.ok) {
                removeProduct(id);
            }
        },
        [this](const QString &) {
            core::showMessage(this, QStringLiteral("users_err_db"), false);
        });
}

void ProductsScreen::removeProduct(qint64 id)
{
    for (std::size_t i = 0; i < m_products.size(); ++i) {
        if (m_products[i].id == id) {
            m_products.erase(m_products.begin() + static_cast<std::ptrdiff_t>(i));
            m_searchKeys.erase(m_searchKeys.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    refilter();
}

void ProductsScreen::printLabel(const Product &product)
{
    printProductLabel(product, this);
}

} // namespace catalogue
