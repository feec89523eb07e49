#pragma once

#include <QDateTime>
#include <QFrame>
#include <QString>

#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTimer;
class QToolButton;

namespace vouchers {

// Who a voucher is with, as its header shows it: the drop-down's label and icon, the button that
// adds one, and the first item standing for no one in particular (the walk-in customer, with a
// person icon) when there is one.
struct VoucherPartyLook
{
    const char *labelKey;   // "col_client"
    const char *icon;       // the icon of each listed party; nullptr: none
    const char *boxName;    // object names, "clientBox"
    const char *addName;    // "addClientButton"
    const char *addIcon;    // "person_add"
    const char *addKey;     // the add button's tooltip, "cli_ajouter"
    const char *firstKey;   // the item of id 0 in front of the list; nullptr: none
    bool showsInfo = false; // a grey information line after the drop-down
};

// The head of a voucher, sale or purchase: its number, its date, its party (client or supplier)
// with the button that adds one, and, for a sale, a grey information line. Wide windows show one
// wrapping row; below 600 pixels two rows (number and date, party and add button) and the line.
class VoucherHeaderCard final : public QFrame
{
    Q_OBJECT
public:
    explicit VoucherHeaderCard(const VoucherPartyLook &party, QWidget *parent = nullptr);

    // The number as the program sets it (no numberEdited).
    void setNumber(const QString &number);
    // A date the voucher keeps.
    void setDate(const QDateTime &date);
    // The date of a voucher saved when it is saved: the clock's current minute, kept current while
    // the voucher is open, until setDate.
    void followClock();
    // The drop-down's parties (each with an id and a nom), made again only when their count or
    // the selected id changed; an id that no item has shows no selection.
    template <typename Party>
    void setParties(const std::vector<Party> &parties, std::optional<qint64> selected)
    {
        if (!startParties(static_cast<int>(parties.size()), selected)) {
            return;
        }
        for (const Party &party : parties) {
            addParty(party.id, party.nom);
        }
        endParties();
    }
    // The information line, in rich text (user texts in it escaped by the caller).
    void setInfoHtml(const QString &html);

    QLineEdit *numberField() const { return m_number; }
    QPushButton *dateButton() const { return m_date; }
    QComboBox *partyBox() const { return m_parties; }
    QToolButton *addPartyButton() const { return m_addParty; }
    QLabel *infoLabel() const { return m_info; }

Q_SIGNALS:
    void numberEdited(const QString &text);
    void dateRequested();
    // Chosen by the user: 0 for the first item of no one in particular.
    void partyChosen(qint64 id);
    void addPartyRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The date read out with its caption, which the button itself does not show.
    void nameDate();
    // Shows the date, and fits the card again when its text changed.
    void showDate(const QDateTime &date);
    bool startParties(int count, std::optional<qint64> selected);
    void addParty(qint64 id, const QString &name);
    void endParties();
    void arrange(bool narrow);
    // One row where the page gives it the room (the page beside the side menu may not), the
    // stacked rows otherwise: the page would scroll sideways and cut what stands in it.
    void fit();

    VoucherPartyLook m_look;
    bool m_narrowWindow = false;
    bool m_stacked = false;
    int m_rowNeeds = 0;            // the one row's least width, measured while it was laid out so
    int m_infoNeeds = 0;           // the party line's least width in the one row
    QScrollArea *m_page = nullptr; // whose viewport's width is the room
    QLineEdit *m_number = nullptr;
    QWidget *m_numberBox = nullptr;
    QPushButton *m_date = nullptr;
    QTimer *m_clock = nullptr;
    QComboBox *m_parties = nullptr;
    QWidget *m_partyBox = nullptr;
    QToolButton *m_addParty = nullptr;
    QLabel *m_info = nullptr;
    int m_partyCount = -1;
    std::optional<qint64> m_selected = -1;
};

} // namespace vouchers
