#pragma once

#include "accounts/AccountStatementDialog.h"
#include "sales/ClientStore.h"

namespace sales {

// What the statement dialog shows of a client: its sales (a blue receipt) and the payments it
// brought (a green arrow coming in), its credit read again with getClient after each change.
accounts::StatementParty clientStatementParty(const Client &client);

// "Historique et versements" of one client, opened from its row of the clients screen.
class ClientStatementDialog final : public accounts::AccountStatementDialog
{
    Q_OBJECT
public:
    explicit ClientStatementDialog(const Client &client, QWidget *parent = nullptr);
};

} // namespace sales
