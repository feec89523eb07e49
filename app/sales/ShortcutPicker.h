#pragma once

#include "catalogue/ShortcutStore.h"
#include "sales/SaleProduct.h"
#include "sales/ShortcutTileGrid.h"

#include <QDialog>
#include <QHash>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QBoxLayout;

namespace core {
class CountModel;
class LoadPages;
} // namespace core

namespace sales {

// The point of sale's shortcut picker: a large dialog with one tab per category of shortcuts and a
// grid of picture tiles, each showing the product's price at the sale's client level, its stock
// and the quantity already in the sale. A click on a tile adds the product to the sale; a search
// field filters the tiles and takes a scanned barcode (Enter with exactly one match adds it).
// "Ajouter des raccourcis" opens the set-up of the shortcuts of a category.
//
// The point of sale opens it with openShortcutPicker; the picker adds through onAdd and asks
// quantityOf again each time it draws a tile, so its badges follow the sale.
class ShortcutPicker final : public QDialog
{
public:
    using AddToSale = std::function<void(const SaleProduct &)>;
    // The quantity of a product already in the sale; 0 when none.
    using QuantityInSale = std::function<double(qint64 productId)>;

    ShortcutPicker(std::vector<SaleProduct> products, int priceLevel, AddToSale onAdd,
                   QuantityInSale quantityOf, QWidget *parent = nullptr);
    ~ShortcutPicker() override;

    // Loads the shortcuts (on opening, and after a saved set-up); what is shown stays meanwhile.
    void reloadShortcuts();
    // The shortcuts, in list order, with a product for sale whose code and name hold the search.
    std::vector<int> searchShortcuts() const;
    const SaleProduct *findSaleProduct(qint64 productId) const;
    // The search field's Enter: with exactly one match, adds it and empties the field.
    void submitShortcutSearch();
    void addShortcutToSale(const SaleProduct &product);
    void openShortcutSetup();

    bool isLoading() const { return m_loading; }
    const std::optional<QString> &loadError() const { return m_loadError; }
    const std::vector<catalogue::Shortcut> &shortcuts() const { return m_shortcuts; }
    int reloadCount() const { return m_reloadCount; }
    // The last tab clicked (the tab shown is this, brought within the tabs).
    int tabIndex() const { return m_tabIndex; }
    // The products of the tiles shown now, in order.
    std::vector<qint64> shownProductIds() const;

private:
    friend class ShortcutTileGrid;
    friend class ShortcutTileDelegate;

    struct TabGroup
    {
        qint64 categoryId = 0;
        QString name;
        std::vector<int> shortcuts; // indices into m_shortcuts, in list order
    };
    // The category's name, or "Sans catégorie" for the products without one.
    static QString tabName(const TabGroup &group);

    QWidget *buildHeader();
    QWidget *buildEmptyPage();
    void showLoaded(std::vector<catalogue::Shortcut> shortcuts);
    void rebuildTabs();
    void showContent();
    void showTiles(std::vector<int> shortcuts);
    void layOutHeader(bool narrow);
    void focusSearch();
    // The price a tile shows and says: the product's at the sale's level.
    double tilePrice(const SaleProduct &product) const;

    std::vector<SaleProduct> m_products;
    int m_priceLevel = 1;
    AddToSale m_onAdd;
    QuantityInSale m_quantityOf;

    std::vector<catalogue::Shortcut> m_shortcuts;
    QHash<qint64, int> m_productOf; // a shortcut's product id -> its index in m_products
    QStringList m_searchKeys;       // per shortcut
    std::vector<TabGroup> m_groups;
    std::vector<int> m_tiles; // the shortcuts shown, indices into m_shortcuts
    bool m_loading = true;
    std::optional<QString> m_loadError;
    int m_reloadCount = 0;
    int m_tabIndex = 0;
    bool m_rebuildingTabs = false;

    QBoxLayout *m_titles = nullptr;
    QLabel *m_title = nullptr;
    QPushButton *m_addButton = nullptr;
    QToolButton *m_addIconButton = nullptr;
    QLineEdit *m_search = nullptr;
    core::LoadPages *m_pages = nullptr;
    QStackedWidget *m_shortcutPages = nullptr;
    QTabBar *m_tabs = nullptr;
    QStackedWidget *m_gridOrNone = nullptr;
    ShortcutTileGrid *m_grid = nullptr;
    core::CountModel *m_model = nullptr;
};

// Shows the picker over parent (the point of sale) until it is closed.
void openShortcutPicker(QWidget *parent, std::vector<SaleProduct> products, int priceLevel,
                        ShortcutPicker::AddToSale onAdd, ShortcutPicker::QuantityInSale quantityOf);

} // namespace sales
