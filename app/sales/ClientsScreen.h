#pragma once

#include "core/shell/ListScreen.h"
#include "core/ui/RecordCard.h"
#include "sales/ClientStore.h"

#include <optional>
#include <vector>

class QLabel;
class QPushButton;

namespace sales {

// What the clients screen holds: the loaded clients in name order, the indexes the search and the
// chip let through, and the total owed by every client.
struct ClientsState : core::ListState
{
    std::vector<Client> clients;
    std::vector<int> shown; // indexes into clients
    bool withCreditOnly = false;
    double totalCredit = 0;
};

// What the search looks into: name, telephone, address and rank name.
QStringList clientSearchFields(const Client &client);
// Whether a client owes the shop anything, judged in cents.
bool hasCredit(const Client &client);
// The total that the header shows: the credits above zero of all the clients given.
double totalCredit(const std::vector<Client> &clients);

// The clients ("/clients"): each client with its rank, level and credit, searched and filtered in
// memory, with the total owed by all of them; a client is added and changed through
// ClientFormDialog, its account seen and paid through ClientStatementDialog, and deleted after a
// confirmation when nothing holds it.
class ClientsScreen final : public core::ListScreen
{
    Q_OBJECT
public:
    explicit ClientsScreen(QWidget *parent = nullptr);

    const ClientsState &state() const { return m_state; }
    // The clients the list shows, in order.
    std::vector<Client> shownClients() const;
    QString totalText() const;

    // Opens the form for a new client (none) or for client; a save is reported and reloads.
    void openClientForm(const std::optional<Client> &client);
    // Opens the client's statement; the list reloads when it closes.
    void openClientStatement(const Client &client);
    // Asks first; a deleted client leaves the loaded list without a reload.
    void confirmAndDeleteClient(const Client &client);

    // The row the list shows at index, as drawn.
    core::RecordCard clientCard(int index);

protected:
    int rowCount() const override { return static_cast<int>(m_state.shown.size()); }
    void filterChanged() override;

private:
    void setClients(std::vector<Client> clients);
    // Works out the total over every loaded client and shows it.
    void showTotal();

    ClientsState m_state;
    QPushButton *m_creditChip = nullptr;
    QLabel *m_total = nullptr;
};

} // namespace sales
