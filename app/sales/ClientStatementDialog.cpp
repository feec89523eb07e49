/*
 * Describes a client to the shared statement dialog: which account tables to use, the name and
 * balance to open with, how to read both again, and the icons and colour. The dialog class passes
 * this description to its base and adds its object name.
 */
#include "sales/ClientStatementDialog.h"

#include "core/ui/Palette.h"

namespace sales {

accounts::StatementParty clientStatementParty(const Client &client)
{
    // account points to the global kClientAccount, so the pointer stays valid however long the
    // party is kept.
    accounts::StatementParty party{.account = &kClientAccount,
                                   .id = client.id,
                                   .name = client.nom,
                                   .balance = client.credit,
                                   .readBalance = [id = client.id](core::SqlRunner &db)
                                       -> std::optional<accounts::PartyBalance> {
                                       // Works from the captured id, so it does not depend on the
                                       // Client given here. A client deleted in the meantime gives
                                       // none.
                                       if (const auto fresh = getClient(db, id)) {
                                           return accounts::PartyBalance{fresh->nom, fresh->credit};
                                       }
                                       return std::nullopt;
                                   },
                                   .emptyKey = "cli_historique_vide",
                                   .voucherIcon = QStringLiteral("receipt_long"),
                                   .paymentIcon = QStringLiteral("south_west"),
                                   .paymentColour = core::palette::kSuccess};
    return party;
}

ClientStatementDialog::ClientStatementDialog(const Client &client, QWidget *parent)
    : accounts::AccountStatementDialog(clientStatementParty(client), parent)
{
    setObjectName(QStringLiteral("clientStatementDialog"));
}

} // namespace sales
