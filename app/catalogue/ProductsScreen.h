#pragma once

#include "catalogue/Product.h"
#include "core/shell/PageScaffold.h"

#include <QColor>
#include <QString>

#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace core {
class CardList;
struct RecordCard;
} // namespace core

namespace catalogue {

// The colour of a product's stock chip: red at or below 0, orange when low on stock, else green.
QColor stockBadgeColour(const Product &product);
// The chip's text: the stock and the unit's label.
QString stockBadgeText(const Product &product);
// The row's second line: category, purchase price, the sale prices, the minimum and the delay,
// the parts that are set joined by "  •  ".
QString productSubtitle(const Product &product);
// What the search looks into: code, name and category in lower case.
QString productSearchKey(const Product &product);

// The catalogue's list screen ("/produits"): every product with its picture, prices, importance
// and computed stock; search and low-stock filter in memory; add, edit, delete and label actions.
class ProductsScreen final : public core::PageScaffold
{
    Q_OBJECT
public:
    explicit ProductsScreen(QWidget *parent = nullptr);

    // Loads the list on the database thread; the loading state shows meanwhile.
    void reloadProducts();
    // Whether a product passes the low-stock filter and the search text.
    bool productMatchesFilter(const Product &product) const;
    // Shows the product form (none: a new product); a saved form is reported and reloads the list.
    void openProductForm(const std::optional<Product> &product);
    // Asks for confirmation, deletes, reports; a deleted product leaves the loaded list.
    void confirmAndDeleteProduct(const Product &product);
    void printLabel(const Product &product);

    bool isLoading() const { return m_loading; }
    std::optional<QString> loadError() const { return m_loadError; }
    // The products that the list shows, in order.
    std::vector<Product> shownProducts() const;
    // Products of the whole loaded list that are low on stock, whatever the filters.
    int alertCount() const { return m_alertCount; }
    // The row the list shows at index, as drawn.
    core::RecordCard productCard(int index);

private:
    QWidget *buildHeader();
    QWidget *buildErrorPanel();
    void setProducts(std::vector<Product> products);
    void showState();
    void refilter();
    void removeProduct(qint64 id);
    void updateAlertChip();

    // The search key of a loaded product, made at the first search that needs it.
    const QString &searchKeyAt(std::size_t index);

    std::vector<Product> m_products;                  // as loaded, kept whole
    std::vector<std::optional<QString>> m_searchKeys; // beside them, dropped with them
    std::vector<int> m_shown;                         // indexes into m_products
    bool m_loading = true;
    std::optional<QString> m_loadError;
    bool m_alertsOnly = false;
    int m_alertCount = 0;

    QLineEdit *m_search = nullptr;
    QPushButton *m_alertChip = nullptr;
    QStackedWidget *m_states = nullptr;
    QLabel *m_errorText = nullptr;
    core::CardList *m_list = nullptr;
};

} // namespace catalogue
