#pragma once

#include "catalogue/Product.h"
#include "core/shell/ListScreen.h"

#include <QColor>
#include <QString>

#include <optional>
#include <vector>

class QPushButton;

namespace core {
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
// What the search looks into: code, name and category.
QStringList productSearchFields(const Product &product);

// What the products screen holds: the loaded list, kept whole, and the indexes of the products
// that the filters let through.
struct ProductsState : core::ListState
{
    std::vector<Product> products; // as loaded
    std::vector<int> shown;        // indexes into products
    bool alertsOnly = false;
    int alertCount = 0; // counted once per load, and again when a product leaves the list
};

// The catalogue's list screen ("/produits"): every product with its picture, prices, importance
// and computed stock; search and low-stock filter in memory; add, edit, delete and label actions.
class ProductsScreen final : public core::ListScreen
{
    Q_OBJECT
public:
    explicit ProductsScreen(QWidget *parent = nullptr);
    ~ProductsScreen() override;

    // Whether a product passes the low-stock filter and the search text.
    bool productMatchesFilter(const Product &product) const;
    // Shows the product form (none: a new product); a saved form is reported and reloads the list.
    void openProductForm(const std::optional<Product> &product);
    // Asks for confirmation, deletes, reports; a deleted product leaves the loaded list.
    void confirmAndDeleteProduct(const Product &product);
    void printLabel(const Product &product);

    const ProductsState &state() const { return m_state; }
    // The products that the list shows, in order.
    std::vector<Product> shownProducts() const;
    // Products of the whole loaded list that are low on stock, whatever the filters.
    int alertCount() const { return m_state.alertCount; }
    // The row the list shows at index, as drawn.
    core::RecordCard productCard(int index);

protected:
    int rowCount() const override { return static_cast<int>(m_state.shown.size()); }
    void filterChanged() override;

private:
    void setProducts(std::vector<Product> products);
    void removeProduct(qint64 id);
    void countAlerts();
    void updateAlertChip();

    ProductsState m_state;
    QPushButton *m_alertChip = nullptr;
};

} // namespace catalogue
