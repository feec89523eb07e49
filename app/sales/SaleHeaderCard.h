#pragma once

#include "sales/ClientStore.h"

#include <QDateTime>
#include <QFrame>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace sales {

// The head of a sale: its number, its date, its client (the walk-in customer first) with the
// button that adds a client, and a grey line with the client's rank, price level and credit.
// Wide windows show one row; below 600 pixels a column.
class SaleHeaderCard final : public QFrame
{
    Q_OBJECT
public:
    explicit SaleHeaderCard(QWidget *parent = nullptr);

    // The number as the program sets it (no numberEdited).
    void setNumber(const QString &number);
    void setDate(const QDateTime &date);
    // The drop-down's clients, made again only when their count or the selected id changed.
    void setClients(const std::vector<Client> &clients, qint64 selectedId);
    // The information line for the selected client (none: the walk-in customer) at level.
    void setClientInfo(const Client *client, int level);

    QLineEdit *numberField() const { return m_number; }
    QPushButton *dateButton() const { return m_date; }
    QComboBox *clientBox() const { return m_clients; }
    QToolButton *addClientButton() const { return m_addClient; }
    QLabel *infoLabel() const { return m_info; }

Q_SIGNALS:
    void numberEdited(const QString &text);
    void dateRequested();
    // Chosen by the user: 0 for the walk-in customer.
    void clientChosen(qint64 id);
    void addClientRequested();

private:
    void arrange(bool narrow);

    QLineEdit *m_number = nullptr;
    QWidget *m_numberBox = nullptr;
    QPushButton *m_date = nullptr;
    QComboBox *m_clients = nullptr;
    QWidget *m_clientBox = nullptr;
    QToolButton *m_addClient = nullptr;
    QLabel *m_info = nullptr;
    int m_clientCount = -1;
    qint64 m_selectedId = -1;
};

} // namespace sales
