#pragma once

#include "sales/SaleVoucherState.h"
#include "vouchers/VoucherScreen.h"

#include <QDate>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace sales {

class SaleTabBar;

// How the point of sale asks for a new client. Until the clients' screens give their form, nothing
// is asked.
void setNewClientForm(vouchers::NewPartyForm form);

// The point of sale ("/bon_vente"). Without a sale id it works on the open sale tabs, which outlive
// it; with one it edits that stored sale on a tab of its own, without the tab band. It loads the
// clients and the whole catalogue on the database thread once per load, then searches, prices and
// totals in memory: the band of open sales above the voucher frame (header with the client, product
// search with the shortcuts beside it, lines, totals bar), F6 and F7 on the last line.
class SaleVoucherScreen final : public vouchers::VoucherScreen
{
    Q_OBJECT
public:
    explicit SaleVoucherScreen(std::optional<qint64> saleId = std::nullopt,
                               QWidget *parent = nullptr);
    ~SaleVoucherScreen() override;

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
    std::vector<int>
    searchSaleProducts(const QString &text,
                       int limit = vouchers::ProductSearchIndex::kMaxOptions) const;
    // One more of the product: its line's quantity + 1, else a new line at the client's price.
    void addProductToSale(const SaleProduct &product, bool refocus = true);
    void removeSaleLine(int row) { removeLine(row); }
    // F6 (+1) and F7 (-1) on the last line; never to 0 or below.
    void stepLastLineQuantity(int step);
    // Opens the shortcut picker over the loaded products at the client's level; what it adds goes
    // into the current tab as a scanned product would.
    void openShortcutPicker();
    // The quantity of the product in the current tab, 0 without a line.
    double quantityInTab(qint64 productId) const;

    void saveCurrentSale();

    SaleTabBar *tabBar() const { return m_tabBar; }

private:
    vouchers::VoucherPageState &pageState() override { return m_state; }
    int lineCount() const override { return static_cast<int>(currentTab().lines.size()); }
    vouchers::VoucherLineTexts &lineTexts(int row) override
    {
        return currentTab().lines[static_cast<std::size_t>(row)];
    }
    vouchers::VoucherLineView lineView(int row) const override;
    void eraseLine(int row) override;
    std::vector<int> searchProducts(const QString &text, int limit) const override
    {
        return searchSaleProducts(text, limit);
    }
    std::optional<int> productWithCode(const QString &code) const override
    {
        return m_state.catalogue ? m_state.catalogue->search->withCode(code) : std::nullopt;
    }
    core::RecordCard optionCard(int product) const override;
    void productChosen(int product) override;
    void numberTyped(const QString &text) override;
    void paymentTyped(const QString &text) override;
    void partyChosen(qint64 id) override { changeSaleClient(id); }
    void dateRequested() override { pickSaleDate(); }
    void addPartyRequested() override { addClientFromSale(); }
    void saveRequested() override { saveCurrentSale(); }
    void showTotals() override;
    void showSaving() override;
    void retranslateVoucher() override;

    void addSaleShortcuts();
    void loadSaleVoucher();
    void applyLoadedSaleData(SaleVoucherData loaded,
                             const std::vector<std::weak_ptr<SaleTab>> &numbered);
    void fillFromStoredSale(const SaleDetail &sale);
    void showTab();
    void showTabBar();
    void showHeader();
    std::optional<int> currentPosition() const;
    void afterSaleSaved(const std::shared_ptr<SaleTab> &tab, const QString &key, qint64 id,
                        double total);
    void finishAfterSale(const std::shared_ptr<SaleTab> &tab, const QString &answer, qint64 id);

    SaleVoucherState m_state;
    SaleTabBar *m_tabBar = nullptr;
};

} // namespace sales
