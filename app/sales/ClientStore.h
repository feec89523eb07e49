#pragma once

#include "accounts/PartyAccount.h"
#include "core/db/Database.h"

#include <QString>

#include <optional>
#include <vector>

namespace sales {

// The clients' accounts: sales at their sale price, client payments bringing cash in.
extern const accounts::PartyAccount kClientAccount;

// One client with what it owes, computed from its initial balance, its sales, what was paid on
// them and its separate payments (never stored).
struct Client
{
    qint64 id = 0;
    QString nom;
    QString telephone;
    QString adresse;
    std::optional<qint64> idRang; // none: no rank
    QString rang;                 // the rank's name, "" without one
    int niveau = 1;               // the rank's price level, 1 without one
    double soldeInitial = 0;
    double credit = 0; // above zero the client owes the shop, below the shop owes the client
    qint64 nbVentes = 0;
};

// The client form's values exactly as typed; only validateClientForm judges them.
struct ClientFormData
{
    QString nom;
    QString telephone;
    QString adresse;
    std::optional<qint64> rankId;
    QString initialBalanceText;
};

using ClientStatementLine = accounts::AccountLine;

// Every client with its rank, level, credit and number of sales, by name ignoring case. Throws
// DatabaseError.
std::vector<Client> listClients(core::SqlRunner &db);
// The statement listClients runs.
const QString &listClientsStatement();
// The statement getClient runs (":id").
const QString &getClientStatement();
// One client, or none when no row has this id. Throws DatabaseError.
std::optional<Client> getClient(core::SqlRunner &db, qint64 id);

// The key of the form's first error, or none.
std::optional<QString> validateClientForm(const ClientFormData &form);
// The named parameters nom, telephone, adresse, id_rang and solde_initial, for a valid form.
core::SqlParams clientFormToMap(const ClientFormData &form);

// Creates (id 0) or changes a client after validating the form.
core::OperationResult saveClient(core::SqlRunner &db, qint64 id, const ClientFormData &form);
// saveClient with the saved client's id: the new row's after a creation, id after a change, 0 when
// nothing was saved. The point of sale selects the client it has just added by it.
struct SavedClient
{
    core::OperationResult result;
    qint64 id = 0;
};
SavedClient saveClientWithId(core::SqlRunner &db, qint64 id, const ClientFormData &form);
// Refused for a missing client, one that owes or is owed anything, or one with sales; removes its
// payments with it (their ledger rows stay).
core::OperationResult deleteClient(core::SqlRunner &db, qint64 id);

// The client's sales and payments, newest first, with the balance after each. Throws.
std::vector<ClientStatementLine> clientStatement(core::SqlRunner &db, qint64 clientId,
                                                 double currentBalance);
std::optional<core::TextRow> readClientPayment(core::SqlRunner &db, qint64 paymentId);
core::OperationResult addClientPayment(core::SqlRunner &db, qint64 clientId,
                                       const QString &amountText, const QString &note);
core::OperationResult updateClientPayment(core::SqlRunner &db, qint64 paymentId,
                                          const QString &amountText, const QString &note);
core::OperationResult deleteClientPayment(core::SqlRunner &db, qint64 paymentId);

} // namespace sales
