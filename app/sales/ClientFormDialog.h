#pragma once

#include "catalogue/RankStore.h"
#include "core/dialogs/FormDialog.h"
#include "sales/ClientStore.h"

#include <optional>
#include <vector>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace sales {

// What a saved client form answers: the success key to show and the saved client's id (the new
// one for a new client), so that the point of sale can select the client it has just added.
struct ClientFormAnswer
{
    QString key;
    qint64 clientId = 0;
};

// Adds a client or changes one: name, telephone, address, rank and the credit owed before the
// program was used. The ranks are read when the form opens; when they cannot be read the form
// still saves and keeps the client's rank. A refused save keeps everything typed with the reason
// in the banner.
class ClientFormDialog final : public core::FormDialog
{
    Q_OBJECT
public:
    explicit ClientFormDialog(const std::optional<Client> &client, QWidget *parent = nullptr);

    // The one way to open the form: shows it over parent and waits. The saved client, or none
    // when cancelled.
    static std::optional<ClientFormAnswer> ask(QWidget *parent,
                                               const std::optional<Client> &client = std::nullopt);

    // The values as typed, with the chosen rank.
    ClientFormData formData() const;
    std::optional<qint64> rankId() const { return m_rankId; }
    const std::vector<catalogue::ClientRank> &ranks() const { return m_ranks; }
    qint64 savedClientId() const { return m_savedId; }

    // The save button: validates, then saves on the database thread.
    void submitClientForm();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void loadClientRanks();
    void fillRanks();

    std::optional<Client> m_client;
    std::optional<qint64> m_rankId;
    std::vector<catalogue::ClientRank> m_ranks;
    qint64 m_savedId = 0;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_phone = nullptr;
    QPlainTextEdit *m_address = nullptr;
    QComboBox *m_rank = nullptr;
    QLineEdit *m_initialBalance = nullptr;
};

} // namespace sales
