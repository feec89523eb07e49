#pragma once

#include <QWidget>

#include <array>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace purchasing {

struct ReorderCandidate;
struct SupplierOrdersState;
class ReorderCandidateList;

// The to-order tab of the supplier orders screen: the filters (importance, the window of sales
// analysed, every product or only those to order, the search on code and name), the rule of the
// proposed quantity, the candidates, and the bar that makes an order of the selection (its
// supplier, its lines and estimated total, the create button). Filters, ticks and quantities work
// on the state in memory; only a change of window reads again (the screen's reload).
class ReorderPanel final : public QWidget
{
    Q_OBJECT
public:
    explicit ReorderPanel(SupplierOrdersState &state, QWidget *parent = nullptr);

    // After a load: the candidates, the suppliers and the chosen window shown again.
    void showLoaded();
    // The candidates shown again after a change of filter (the search, a chip).
    void refilter();
    // The create button follows the selection and the creating flag.
    void updateOrderBar();

    // What a new order holds now: the shown candidates ticked with a quantity above 0.
    std::vector<const ReorderCandidate *> selection() const;

    ReorderCandidateList *list() const { return m_list; }
    QLineEdit *searchField() const { return m_search; }
    QComboBox *supplierBox() const { return m_suppliers; }
    QPushButton *createButton() const { return m_create; }
    QPushButton *windowChip(int days) const;
    QPushButton *rankChip(int rank) const { return m_rankChips.at(rank - 1); }
    QPushButton *allProductsChip() const { return m_allProducts; }

Q_SIGNALS:
    // A window chip was tapped (the one chosen too): the screen reads the suggestions again.
    void windowChosen(int days);
    void createRequested();

private:
    QWidget *buildFilters();
    QWidget *buildOrderBar();
    void showSuppliers();
    void showWindow();

    SupplierOrdersState &m_state;
    std::array<QPushButton *, 3> m_rankChips{};
    std::array<QPushButton *, 3> m_windowChips{};
    QPushButton *m_allProducts = nullptr;
    QLineEdit *m_search = nullptr;
    ReorderCandidateList *m_list = nullptr;
    QComboBox *m_suppliers = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_total = nullptr;
    QPushButton *m_create = nullptr;
};

} // namespace purchasing
