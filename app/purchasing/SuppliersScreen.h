#pragma once

#include "core/shell/ListScreen.h"
#include "core/ui/RecordCard.h"
#include "purchasing/SupplierStore.h"

#include <optional>
#include <vector>

namespace purchasing {

// What the suppliers screen holds: the loaded suppliers in name order and the indexes the search
// lets through.
struct SuppliersState : core::ListState
{
    std::vector<SupplierSummary> suppliers;
    std::vector<int> shown; // indexes into suppliers
};

// What the search looks into: name, telephone and address.
QStringList supplierSearchFields(const SupplierSummary &supplier);

// The suppliers ("/fournisseurs"): each supplier with its purchases and what the shop owes it,
// searched in memory; a supplier is added and changed through SupplierFormDialog, its account
// seen and paid through SupplierStatementDialog, and deleted after a confirmation when nothing
// holds it.
class SuppliersScreen final : public core::ListScreen
{
    Q_OBJECT
public:
    explicit SuppliersScreen(QWidget *parent = nullptr);

    const SuppliersState &state() const { return m_state; }
    // The suppliers the list shows, in order.
    std::vector<SupplierSummary> shownSuppliers() const;

    // Opens the form for a new supplier (none) or for supplier; a save is reported and reloads.
    void openSupplierForm(const std::optional<SupplierSummary> &supplier);
    // Opens the supplier's statement; the list reloads when it closes.
    void openSupplierStatement(const SupplierSummary &supplier);
    // Asks first; a deleted supplier leaves the loaded list without a reload.
    void confirmAndDeleteSupplier(const SupplierSummary &supplier);

    // The row the list shows at index, as drawn.
    core::RecordCard supplierCard(int index);

protected:
    int rowCount() const override { return static_cast<int>(m_state.shown.size()); }
    void filterChanged() override;

private:
    SuppliersState m_state;
};

} // namespace purchasing
