#pragma once

#include "purchasing/PurchaseVoucherState.h"
#include "vouchers/VoucherScreen.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

class QLabel;

namespace purchasing {

// How the purchase voucher asks for a new supplier; until the suppliers' screens give their form,
// nothing is asked.
void setNewSupplierForm(vouchers::NewPartyForm form);

// The purchase voucher ("/bon_achat"): a new purchase, the edit of a stored one (purchaseId), or
// the reception of a supplier order (orderId), a new purchase filled from the order under a green
// banner. It loads the suppliers, every product with its best price and the purchase or the order
// on the database thread, then searches and totals in memory, in the voucher frame of the point of
// sale: header (number, date, supplier), product search, lines priced at the best price, totals
// with the number of lines, the payment (the total until typed) and what remains owed.
class PurchaseVoucherScreen final : public vouchers::VoucherScreen
{
    Q_OBJECT
public:
    explicit PurchaseVoucherScreen(std::optional<qint64> purchaseId = std::nullopt,
                                   std::optional<qint64> orderId = std::nullopt,
                                   QWidget *parent = nullptr);
    ~PurchaseVoucherScreen() override;

    const PurchaseVoucherState &state() const { return m_state; }

    void selectPurchaseSupplier(qint64 id);
    void addSupplierFromPurchase();
    void pickPurchaseDate();
    void applyPickedPurchaseDate(QDate day);
    // The options of the product search (positions in the loaded products).
    std::vector<int>
    searchPurchaseProducts(const QString &text,
                           int limit = vouchers::ProductSearchIndex::kMaxOptions) const;
    // One more of the product: its line's quantity + 1, else a new line at its best price.
    void addProductToPurchase(const PurchaseProduct &product, bool refocus = true);
    void removePurchaseLine(int row) { removeLine(row); }
    void savePurchaseVoucher();

    QWidget *receptionBanner() const { return m_reception; }

private:
    vouchers::VoucherPageState &pageState() override { return m_state; }
    int lineCount() const override { return static_cast<int>(m_state.lines.size()); }
    vouchers::VoucherLineTexts &lineTexts(int row) override
    {
        return m_state.lines[static_cast<std::size_t>(row)];
    }
    vouchers::VoucherLineView lineView(int row) const override;
    void eraseLine(int row) override;
    std::vector<int> searchProducts(const QString &text, int limit) const override
    {
        return searchPurchaseProducts(text, limit);
    }
    std::optional<int> productWithCode(const QString &code) const override
    {
        return m_state.catalogue ? m_state.catalogue->search->withCode(code) : std::nullopt;
    }
    core::RecordCard optionCard(int product) const override;
    void productChosen(int product) override;
    void numberTyped(const QString &text) override { m_state.numberText = text; }
    void paymentTyped(const QString &text) override;
    void partyChosen(qint64 id) override { selectPurchaseSupplier(id); }
    void dateRequested() override { pickPurchaseDate(); }
    void addPartyRequested() override { addSupplierFromPurchase(); }
    void saveRequested() override { savePurchaseVoucher(); }
    void showTotals() override;
    void retranslateVoucher() override { showVoucher(); }

    void buildReceptionBanner();
    void initPurchaseEditor();
    void showVoucher();
    void showHeader();
    void afterPurchaseSaved(const QString &key, qint64 id, double total);

    PurchaseVoucherState m_state;
    QWidget *m_reception = nullptr;
    QLabel *m_receptionText = nullptr;
};

} // namespace purchasing
