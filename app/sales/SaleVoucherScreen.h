#pragma once

#include "core/shell/PageScaffold.h"
#include "core/ui/RecordCard.h"
#include "sales/SaleVoucherState.h"
#include "sales/VoucherLinesPanel.h"

#include <QDate>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QStackedWidget;

namespace sales {

class ProductSearchField;
class SaleHeaderCard;
class SaleTabBar;
class VoucherTotalsBar;

// How the point of sale asks for a new client: the client form's answer (its success key), or none
// when it was cancelled. Until the clients' screens give their form, nothing is asked.
using NewClientForm = std::function<std::optional<QString>(QWidget *parent)>;
void setNewClientForm(NewClientForm form);

// The point of sale ("/bon_vente"). Without a sale id it works on the open sale tabs, which outlive
// it; with one it edits that stored sale on a tab of its own, without the tab band. It loads the
// clients and the whole catalogue on the database thread once per load, then searches, prices and
// totals in memory: the band of open sales, the header (number, date, client), the product search,
// the lines, and the totals bar with the save button.
class SaleVoucherScreen final : public core::PageScaffold
{
    Q_OBJECT
public:
    explicit SaleVoucherScreen(std::optional<qint64> saleId = std::nullopt,
                               QWidget *parent = nullptr);

    const SaleVoucherState &state() const { return m_state; }
    SaleTab &currentTab() const { return *m_state.currentTab; }

    // The open sale tabs (new mode). Selecting, opening and closing are refused while saving.
    void selectSaleTab(int position);
    void openSaleTab(std::optional<int> index = std::nullopt);
    void closeSaleTab(const std::shared_ptr<SaleTab> &tab, bool openNew = false);
    // A chip's close button: asks first when the tab has lines.
    void confirmCloseSaleTab(const std::shared_ptr<SaleTab> &tab);
    // Gives the tabs that keep an automatic number the next numbers, in order.
    void numberOpenSaleTabs();

    // The client chosen in the drop-down: every line is priced again at its level.
    void changeSaleClient(qint64 id);
    void pickSaleDate();
    void applyPickedDate(QDate day);
    void addClientFromSale();

    // The options of the product search (positions in the loaded products).
    std::vector<int> searchSaleProducts(const QString &text,
                                        int limit = ProductSearchIndex::kMaxOptions) const;
    // One more of the product: its line's quantity + 1, else a new line at the client's price.
    void addProductToSale(const SaleProduct &product, bool refocus = true);
    void removeSaleLine(int row);
    // F6 (+1) and F7 (-1) on the last line; never to 0 or below.
    void stepLastLineQuantity(int step);
    // The quantity of the product in the current tab, 0 without a line.
    // Opens the shortcut picker over the loaded products at the client's level; what it adds goes
    // into the current tab as a scanned product would.
    void openShortcutPicker();
    double quantityInTab(qint64 productId) const;

    void saveCurrentSale();

    SaleTabBar *tabBar() const { return m_tabBar; }
    SaleHeaderCard *headerCard() const { return m_header; }
    ProductSearchField *searchField() const { return m_search; }
    VoucherLinesPanel *linesPanel() const { return m_lines; }
    VoucherTotalsBar *totalsBar() const { return m_totals; }
    QLabel *messageBanner() const { return m_banner; }
    QLabel *pageText() const { return m_pageText; }

private:
    void buildContent();
    void loadSaleVoucher();
    void applyLoadedSaleData(SaleVoucherData loaded,
                             const std::vector<std::weak_ptr<SaleTab>> &numbered);
    void fillFromStoredSale(const SaleDetail &sale);
    void showPage();
    void showTab();
    void showTabBar();
    void showHeader();
    void showTotals();
    void showSaving();
    void setMessage(const QString &key, const QString &detail = {});
    void lineEdited(int row);
    std::optional<int> currentPosition() const;
    VoucherLineView lineView(int row) const;
    core::RecordCard optionCard(int product) const;
    void afterSaleSaved(const std::shared_ptr<SaleTab> &tab, const QString &key, qint64 id,
                        double total);
    void finishAfterSale(const std::shared_ptr<SaleTab> &tab, const QString &answer, qint64 id);

    SaleVoucherState m_state;
    QStackedWidget *m_pages = nullptr;
    QLabel *m_pageText = nullptr;
    SaleTabBar *m_tabBar = nullptr;
    SaleHeaderCard *m_header = nullptr;
    ProductSearchField *m_search = nullptr;
    QLabel *m_banner = nullptr;
    VoucherLinesPanel *m_lines = nullptr;
    VoucherTotalsBar *m_totals = nullptr;
};

} // namespace sales
