#pragma once

#include "accounts/AccountStatementDialog.h"
#include "purchasing/SupplierStore.h"

namespace purchasing {

// What the statement dialog shows of a supplier: its purchases (a blue inbox) and the payments
// made to it (a red arrow going out), its balance read again with supplierBalance after each
// change; the name stays the one it was opened with.
accounts::StatementParty supplierStatementParty(const SupplierSummary &supplier);

// "Historique et versements" of one supplier, opened from its row of the suppliers screen.
class SupplierStatementDialog final : public accounts::AccountStatementDialog
{
    Q_OBJECT
public:
    explicit SupplierStatementDialog(const SupplierSummary &supplier, QWidget *parent = nullptr);
};

} // namespace purchasing
