#pragma once

#include "accounts/PartyAccount.h"
#include "core/db/Database.h"
#include "core/ui/RecordCard.h"

#include <QColor>
#include <QDialog>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QBoxLayout;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace core {
class CardList;
} // namespace core

namespace accounts {

// A balance as every account shows it: the amount rounded to cents, so that a settled account
// whose payments leave 5.5e-17 (or -5.5e-17) reads "0,00 DA", never "-0,00 DA".
QString balanceText(double balance);
// A balance as a row of a list or of a statement shows it: bold, in its colour, "Crédit" as its
// tooltip.
core::CardPiece balancePiece(double balance, const char *balanceKey = "cli_credit");
// The green payments action of a party's row: opens its statement ("Historique et versements").
core::RowAction statementAction(std::function<void()> onTap);

// A party's name and balance as read again after each change.
struct PartyBalance
{
    QString name;
    double balance = 0;
};

// Whose account a statement dialog shows, and how it looks for that kind of party. The statement
// and the three payment operations are PartyAccount's, over account; each kind of party is a thin
// instance that fills this in (ClientStatementDialog):
//
//     StatementParty party{
//         .account = &kClientAccount, .id = c.id, .name = c.nom, .balance = c.credit,
//         .readBalance = [id = c.id](core::SqlRunner &db) { ... getClient(db, id) ... },
//         .emptyKey = "cli_historique_vide", .voucherIcon = QStringLiteral("receipt_long"),
//         .paymentIcon = QStringLiteral("south_west"), .paymentColour = core::palette::kSuccess};
struct StatementParty
{
    const PartyAccount *account = nullptr;
    qint64 id = 0;
    QString name;       // in the title
    double balance = 0; // as the opener knew it, shown until the first read
    // Reads the party again on the database thread; none when it is gone (the one held stays).
    std::function<std::optional<PartyBalance>(core::SqlRunner &)> readBalance;
    const char *emptyKey = "cli_historique_vide";
    // The label of the balance: a client's debt, or what the shop owes a supplier.
    const char *balanceKey = "cli_credit";
    QString voucherIcon = QStringLiteral("receipt_long"); // in blue
    QString paymentIcon = QStringLiteral("south_west");
    QColor paymentColour; // money coming in (green) or going out (red)
};

// One party's account: its balance, its vouchers and payments newest first with the balance after
// each, and an entry that records a payment or changes the one chosen from a row. Every read and
// change runs on the database thread; after a change the statement is read again while the rows
// shown stay (no loading page). Deleting a payment asks nothing.
class AccountStatementDialog : public QDialog
{
    Q_OBJECT
public:
    AccountStatementDialog(StatementParty party, QWidget *parent = nullptr);

    // Shows dialog (made with new over the screen that opens it) and waits until it closes; deletes
    // it. Whether its opener is still there (a logout closes both).
    static bool showOver(AccountStatementDialog *dialog);

    // Reads the party and its statement again.
    void reloadStatement();
    // The entry's button, or Enter in either field: adds a payment, or changes the one being
    // edited. Ignored while a save runs.
    void submitPaymentEntry();
    // Puts a payment row into the entry to be changed.
    void startEditPayment(const AccountLine &payment);
    // Back to adding: no payment edited, both fields empty.
    void clearPaymentEntry();
    void deletePaymentFromStatement(const AccountLine &payment);

    const StatementParty &party() const { return m_party; }
    const std::vector<AccountLine> &lines() const { return m_lines; }
    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    std::optional<QString> messageKey() const { return m_messageKey; }
    bool messageOk() const { return m_messageOk; }
    std::optional<AccountLine> editedPayment() const { return m_edited; }
    core::CardList *rows() const { return m_rows; }
    // The row of the line at index, as drawn.
    core::RecordCard lineCard(int index);

private:
    QWidget *buildEntry();
    void placeEntry(bool narrow);
    void showMessageKey(const QString &key, bool ok);
    // A change stored: its message, said with the new balance once the statement is read again.
    void showChangeStored(const QString &key);
    void refresh();

    StatementParty m_party;
    std::vector<AccountLine> m_lines;
    bool m_loading = true;
    bool m_saving = false;
    std::optional<QString> m_messageKey;
    bool m_messageOk = false;
    // The message of a stored change waits for the new balance to be said with it.
    bool m_balanceToSay = false;
    std::optional<AccountLine> m_edited;

    QLabel *m_title = nullptr;
    QFrame *m_balanceBox = nullptr;
    QLabel *m_balance = nullptr;
    QLabel *m_message = nullptr;
    QGridLayout *m_entry = nullptr;
    QLineEdit *m_amount = nullptr;
    QLineEdit *m_note = nullptr;
    QWidget *m_amountField = nullptr;
    QWidget *m_noteField = nullptr;
    QWidget *m_buttons = nullptr;
    QPushButton *m_submit = nullptr;
    QToolButton *m_cancel = nullptr;
    QStackedWidget *m_pages = nullptr;
    core::CardList *m_rows = nullptr;
};

} // namespace accounts
