/*
 * Describes a supplier to the shared account statement dialog, which does the rest: the account
 * its rows come from, how its balance is read again, and its icons, colour and texts.
 */
#include "purchasing/SupplierStatementDialog.h"

#include "core/ui/Palette.h"

namespace purchasing {

accounts::StatementParty supplierStatementParty(const SupplierSummary &supplier)
{
    // The party keeps a pointer to the account, which is fine for kSupplierAccount because it
    // lives as long as the program.
    accounts::StatementParty party{
        .account = &kSupplierAccount,
        .id = supplier.id,
        .name = supplier.nom,
        .balance = supplier.balance,
        // Only the balance is read again: a supplier that is gone owes and is owed nothing.
        .readBalance = [id = supplier.id, name = supplier.nom](
                           core::SqlRunner &db) -> std::optional<accounts::PartyBalance> {
            // Always answers a value, since supplierBalance gives 0 for an unknown id.
            return accounts::PartyBalance{name, supplierBalance(db, id)};
        },
        .emptyKey = "four_historique_vide",
        .voucherIcon = QStringLiteral("inbox"),
        .paymentIcon = QStringLiteral("north_east"),
        .paymentColour = core::palette::kDanger};
    return party;
}

SupplierStatementDialog::SupplierStatementDialog(const SupplierSummary &supplier, QWidget *parent)
    : accounts::AccountStatementDialog(supplierStatementParty(supplier), parent)
{
    setObjectName(QStringLiteral("supplierStatementDialog"));
}

} // namespace purchasing
