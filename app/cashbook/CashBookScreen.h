#pragma once

#include "cashbook/CashBookStore.h"
#include "core/shell/ListScreen.h"
#include "core/ui/RecordCard.h"

#include <vector>

class QLabel;

namespace core {
class PeriodChips;
}

namespace cashbook {

// What the cash book shows: the movements of the chosen period (the period itself is held by its
// chips), the positions that pass the search with their totals, and the till's balance over the
// whole ledger. The search keys are the list base's, made after each load in its language.
struct CashBookState : core::ListState
{
    CashMovements movements;
    std::vector<int> shown;
    double balance = 0;
    CashTotals totals; // of the rows shown
};

// The cash ledger ("/balance", administrators): the balance card, the period chips, the search,
// the money in and out of the rows shown, then one row per movement with the till's balance after
// it. Charges, Apports and Retraits are added through AddChargeDialog, a cash count through
// AdjustCashDialog; only charges and adjustments can be deleted. Every change reloads the list
// and the balance.
class CashBookScreen final : public core::ListScreen
{
    Q_OBJECT
public:
    explicit CashBookScreen(QWidget *parent = nullptr);
    ~CashBookScreen() override;

    const CashBookState &state() const { return m_state; }
    core::PeriodChips *periodChips() const { return m_period; }

    // Show the dialogs; after a save, its message and a reload.
    void openAddChargeDialog();
    void openAdjustCashDialog();
    // Asks first, with the details and the amount; a deleted movement reloads the whole list.
    void confirmAndDeleteMovement(const CashMovement &movement);

    // The row of the shown movement at index.
    core::RecordCard movementCard(int index);

protected:
    int rowCount() const override { return static_cast<int>(m_state.shown.size()); }
    void filterChanged() override;

private:
    // The movements of the period (the rows of the list base's load), with the till's balance over
    // the whole ledger read with them.
    struct Loaded : CashMovements
    {
        double balance = 0;
    };

    QWidget *buildBalanceCard();
    QWidget *buildTotalsLine();
    void takeLoaded(Loaded loaded);
    void showBalance();
    void showTotals();

    CashBookState m_state;
    bool m_narrow = false;
    core::PeriodChips *m_period = nullptr;
    QLabel *m_balanceIcon = nullptr;
    QLabel *m_balanceAmount = nullptr;
    QLabel *m_inflowAmount = nullptr;
    QLabel *m_outflowAmount = nullptr;
};

} // namespace cashbook
