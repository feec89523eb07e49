/*
 * Shows one party's account in a modal dialog, where its payments can be added, changed or
 * deleted. The members hold the state and refresh() draws the title, balance, message, entry and
 * rows from them, so a change of state has to end in refresh(). Reads and writes go through
 * core::runOnDatabase: one function works on the database, the others bring its result or failure
 * back to the dialog. A stored change does not patch the rows shown but goes through
 * showChangeStored, which reads the whole statement again, because the balance on a row depends on
 * the rows newer than it.
 */
#include "accounts/AccountStatementDialog.h"

#include "core/db/DatabaseThread.h"
#include "core/dialogs/ClickOutside.h"
#include "core/i18n/Language.h"
#include "core/i18n/LineText.h"
#include "core/i18n/Retranslate.h"
#include "core/shell/MessageBar.h"
#include "core/text/Format.h"
#include "core/ui/BalanceColour.h"
#include "core/ui/BusyIndicator.h"
#include "core/ui/CardList.h"
#include "core/ui/DialogScrim.h"
#include "core/ui/FieldText.h"
#include "core/ui/Icons.h"
#include "core/ui/KeyRules.h"
#include "core/ui/NarrowLayout.h"
#include "core/ui/RecordCard.h"
#include "core/ui/ScannerKeys.h"
#include "core/ui/Theme.h"
#include "core/ui/WrappedLabel.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace accounts {
namespace {

namespace palette = core::palette;

// Both sizes are upper limits: a smaller window brings the dialog down to its own size.
constexpr int kContentWidth = 640;
constexpr int kOpeningHeight = 620;

// The statement read on the database thread: the party as it is now (none when gone) and its rows.
struct StatementRead
{
    std::optional<PartyBalance> party;
    std::vector<AccountLine> lines;
};

QLabel *boldLabel(const QString &objectName, bool wraps = false)
{
    // Plain text keeps a name or message that contains markup characters from being drawn as rich
    // text.
    QLabel *label = wraps ? new core::WrappedLabel : new QLabel;
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

} // namespace

QString balanceText(double balance)
{
    return core::formatMoneyDisplay(core::roundToCents(balance));
}

core::CardPiece balancePiece(double balance, const char *balanceKey)
{
    return core::withToolTip(
        core::cardText(balanceText(balance), core::balanceColour(balance), QFont::Bold),
        core::tr(balanceKey));
}

core::RowAction statementAction(std::function<void()> onTap)
{
    return {QStringLiteral("payments"), palette::kSuccess, core::tr("cli_historique"),
            std::move(onTap)};
}

bool AccountStatementDialog::showOver(AccountStatementDialog *dialog)
{
    // exec() runs its own event loop, in which the opener and the dialog with it can be destroyed.
    // Both are therefore watched through QPointer, which turns null when its object dies. A dialog
    // made without a parent answers false as well.
    const QPointer<QWidget> opener = dialog->parentWidget();
    // Closed with its window (a logout), the dialog goes with its opener.
    const QPointer<AccountStatementDialog> shown = dialog;
    shown->exec();
    // If the opener already destroyed the dialog, the pointer is null and deleting it does
    // nothing; otherwise the dialog is freed here, so callers must not use it after showOver.
    delete shown.data();
    return !opener.isNull();
}

AccountStatementDialog::AccountStatementDialog(StatementParty party, QWidget *parent)
    : QDialog(parent), m_party(std::move(party))
{
    // Both are used without a further check once the statement is read: account is dereferenced
    // and readBalance is called. Release builds drop the assertion, so whoever fills in a
    // StatementParty has to set them.
    Q_ASSERT(m_party.account && m_party.readBalance);
    setObjectName(QStringLiteral("accountStatementDialog"));
    core::presentOverWindow(this);
    setModal(true);
    core::closeOnClickOutside(this);
    const QWidget *window = parent ? core::layoutWindow(parent) : nullptr;
    const int windowWidth = window ? window->width() : 0;
    // A window 500 wide gives a dialog 500 wide, one of 1200 gives 640, and no parent or a window
    // without a width yet gives 640 too. The height follows the same rule with 620, but only as
    // the opening size: it is not fixed.
    setFixedWidth(windowWidth > 0 ? std::min(kContentWidth, windowWidth) : kContentWidth);
    resize(width(), window && window->height() > 0 ? std::min(kOpeningHeight, window->height())
                                                   : kOpeningHeight);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 14);
    column->setSpacing(12);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    titleRow->addWidget(core::iconLabel(QStringLiteral("payments"), palette::kSuccess, 26));
    m_title = new core::WrappedLabel;
    m_title->setObjectName(QStringLiteral("statementTitle"));
    m_title->setProperty("look", QStringLiteral("dialogTitle"));
    m_title->setTextFormat(Qt::PlainText);
    titleRow->addWidget(m_title, 1);
    column->addLayout(titleRow);

    m_balanceBox = new QFrame;
    m_balanceBox->setObjectName(QStringLiteral("balanceBox"));
    m_balanceBox->setProperty("look", QStringLiteral("balanceBox"));
    auto *balanceRow = new QHBoxLayout(m_balanceBox);
    balanceRow->setContentsMargins(14, 10, 14, 10);
    m_balance = boldLabel(QStringLiteral("balanceText"));
    core::setLanguageDirection(m_balance);
    balanceRow->addWidget(m_balance);
    column->addWidget(m_balanceBox);

    m_message = boldLabel(QStringLiteral("statementMessage"), true);
    m_message->hide();
    column->addWidget(m_message);

    column->addWidget(buildEntry());

    m_rows = new core::CardList;
    m_rows->setObjectName(QStringLiteral("statementRows"));
    m_rows->setPadding(QMargins(0, 4, 0, 4));
    m_rows->setEmptyTextKey(QString::fromUtf8(m_party.emptyKey));
    m_rows->setItemBuilder([this](int index) { return lineCard(index); });
    m_rows->setOnRefresh([this] { reloadStatement(); });
    // The order of the two pages matters: refresh() picks index 0 for the loading page and 1 for
    // the rows.
    m_pages = new QStackedWidget;
    auto *loading = new QWidget;
    auto *loadingColumn = new QVBoxLayout(loading);
    loadingColumn->addStretch();
    loadingColumn->addWidget(new core::BusyIndicator, 0, Qt::AlignHCenter);
    loadingColumn->addStretch();
    m_pages->addWidget(loading);
    m_pages->addWidget(m_rows);
    column->addWidget(m_pages, 1);

    auto *close = new QPushButton;
    close->setObjectName(QStringLiteral("closeButton"));
    close->setProperty("look", QStringLiteral("text"));
    // A push button in a QDialog is auto-default unless told otherwise, and Enter in a field would
    // then also press it and close the dialog while the payment is being submitted.
    close->setAutoDefault(false);
    core::bindText(close, "fermer");
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    column->addWidget(close, 0, Qt::AlignTrailing);

    core::onRetranslate(this, [this] { refresh(); });
    // buildEntry leaves the grid empty; the fields and buttons get their cells only in placeEntry.
    core::onNarrowChanged(this, [this](bool narrow) { placeEntry(narrow); });
    // Comes last because the answer ends in refresh(), which writes to the widgets made above.
    // Until then m_loading is true and the loading page shows.
    reloadStatement();
}

QWidget *AccountStatementDialog::buildEntry()
{
    // Puts a label above its edit. The box is returned as one widget so that placeEntry can move
    // the pair between cells together.
    const auto field = [](QLineEdit *edit, const char *labelKey) {
        auto *box = new QWidget;
        auto *fieldColumn = new QVBoxLayout(box);
        fieldColumn->setContentsMargins(0, 0, 0, 0);
        fieldColumn->setSpacing(4);
        auto *label = new QLabel;
        core::bindText(label, labelKey);
        label->setBuddy(edit);
        fieldColumn->addWidget(label);
        fieldColumn->addWidget(edit);
        return box;
    };
    m_amount = new QLineEdit;
    m_amount->setObjectName(QStringLiteral("amountEdit"));
    m_amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Enter pays: a code scanned into the amount must never be paid.
    core::guardAmountField(m_amount);
    core::onCodeInAmount(this, [this](const QString &) {
        showMessageKey(QLatin1String(core::kCodeInAmountKey), false);
    });
    m_note = new QLineEdit;
    m_note->setObjectName(QStringLiteral("noteEdit"));
    m_amountField = field(m_amount, "vers_montant");
    m_noteField = field(m_note, "vers_note");
    connect(m_amount, &QLineEdit::returnPressed, this, &AccountStatementDialog::submitPaymentEntry);
    connect(m_note, &QLineEdit::returnPressed, this, &AccountStatementDialog::submitPaymentEntry);

    m_submit = new QPushButton;
    m_submit->setObjectName(QStringLiteral("submitPaymentButton"));
    m_submit->setProperty("look", QStringLiteral("primary"));
    // Enter in a field already submits through returnPressed; as the dialog's default button this
    // one would be pressed by the same key and submit a second time.
    m_submit->setAutoDefault(false);
    connect(m_submit, &QPushButton::clicked, this, &AccountStatementDialog::submitPaymentEntry);
    m_cancel = new QToolButton;
    m_cancel->setObjectName(QStringLiteral("cancelEditButton"));
    m_cancel->setIcon(core::materialIcon(QStringLiteral("close")));
    m_cancel->setAutoRaise(true);
    core::bindToolTip(m_cancel, "annuler");
    m_cancel->hide();
    connect(m_cancel, &QToolButton::clicked, this, [this] {
        // clearPaymentEntry only resets the state, so refresh() must follow to hide this button
        // and give the submit button its adding text again.
        clearPaymentEntry();
        refresh();
    });
    m_buttons = new QWidget;
    auto *buttonRow = new QHBoxLayout(m_buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(4);
    buttonRow->addWidget(m_submit);
    buttonRow->addWidget(m_cancel);

    auto *entry = new QWidget;
    entry->setObjectName(QStringLiteral("paymentEntry"));
    m_entry = new QGridLayout(entry);
    m_entry->setContentsMargins(0, 0, 0, 0);
    m_entry->setHorizontalSpacing(12);
    m_entry->setVerticalSpacing(8);
    return entry;
}

void AccountStatementDialog::placeEntry(bool narrow)
{
    // Takes the parts out of the cells of the former layout. On the first call they are in no cell
    // yet, which removeWidget accepts.
    for (QWidget *part : {m_amountField, m_noteField, m_buttons}) {
        m_entry->removeWidget(part);
    }
    m_entry->addWidget(m_amountField, 0, 0);
    m_entry->addWidget(m_noteField, 0, 1);
    if (narrow) {
        // The two fields share a row; the buttons stand under them at the end side.
        m_entry->addWidget(m_buttons, 1, 0, 1, 2, Qt::AlignTrailing);
        // Stretches stay with the grid when its widgets move, so both branches set all three
        // columns. Here the two fields share the width equally.
        m_entry->setColumnStretch(0, 1);
        m_entry->setColumnStretch(1, 1);
        m_entry->setColumnStretch(2, 0);
    } else {
        // Aligned to the bottom, the buttons stand level with the edits rather than with the
        // labels above them.
        m_entry->addWidget(m_buttons, 0, 2, Qt::AlignBottom);
        // The fields share the room left by the buttons 2 to 3: of 500 pixels the amount gets
        // about 200 and the note 300.
        m_entry->setColumnStretch(0, 2);
        m_entry->setColumnStretch(1, 3);
        m_entry->setColumnStretch(2, 0);
    }
    // The fields join the dialog last: Tab would go to the history before them.
    core::orderTabStops(this);
}

void AccountStatementDialog::reloadStatement()
{
    // The database thread works on a copy, because m_party's name and balance are rewritten on the
    // dialog's side when a read comes back.
    const StatementParty party = m_party;
    core::runOnDatabase(
        this,
        [party](core::SqlRunner &db) {
            StatementRead read;
            // Read before the lines, since accountStatement counts back from the current balance.
            // For a party that is gone, the balance last held is the starting point.
            read.party = party.readBalance(db);
            // The newest row's balance is the one the box shows.
            const double balance = read.party ? read.party->balance : party.balance;
            read.lines = accountStatement(db, *party.account, party.id, balance);
            return read;
        },
        [this](StatementRead read) {
            if (read.party) {
                m_party.name = read.party->name;
                m_party.balance = read.party->balance;
            }
            // The rows are replaced as a whole, so anything that outlives a read must hold a copy
            // of its line and not a reference into m_lines.
            m_lines = std::move(read.lines);
            m_loading = false;
            refresh();
            // The flag is cleared as it is tested, so one stored change is said once and a plain
            // reload, such as the list's own refresh, says nothing.
            if (std::exchange(m_balanceToSay, false) && m_messageKey) {
                // The box shows the new balance far from the focus: said with the message.
                core::announce(this,
                               [key = *m_messageKey, balanceKey = m_party.balanceKey,
                                balance = m_party.balance]() -> QString {
                                   return core::tr(key) + QStringLiteral(" ") +
                                          core::labelled(balanceKey, balanceText(balance));
                               });
            }
        },
        [this](const QString &) {
            // A failed read also leaves the loading page. The rows of the last good read stay, or
            // none if there was no such read.
            m_loading = false;
            // Cleared before the message is shown: showMessageKey stays silent while the flag is
            // set, and the error would not be announced.
            m_balanceToSay = false;
            showMessageKey(QStringLiteral("users_err_db"), false);
        });
}

void AccountStatementDialog::submitPaymentEntry()
{
    // Disabling the button does not stop Enter in the fields, which calls this method too. The
    // flag keeps a second Enter from storing the same payment twice.
    if (m_saving) {
        return;
    }
    m_saving = true;
    refresh();
    const PartyAccount *account = m_party.account;
    const qint64 partyId = m_party.id;
    // Holds the id of the payment being changed, or nothing when a new one is added; this alone
    // decides between update and insert below. It is fixed now, so a row chosen while the save
    // runs does not redirect it.
    const std::optional<qint64> paymentId =
        m_edited ? std::optional(m_edited->id) : std::optional<qint64>();
    // The texts are taken here because widgets may be used only on the GUI thread, not in the
    // function that runs on the database.
    const QString amount = m_amount->text();
    const QString note = m_note->text();
    core::runOnDatabase(
        this,
        [=](core::SqlRunner &db) {
            return paymentId ? updateAccountPayment(db, *account, *paymentId, amount, note)
                             : addAccountPayment(db, *account, partyId, amount, note);
        },
        [this](const core::OperationResult &result) {
            // The entry is emptied only after a success; a refused amount stays in its field to be
            // corrected. The fields are cleared and m_saving reset before the message is shown,
            // because the refresh() inside it draws both.
            if (result.ok) {
                clearPaymentEntry();
            }
            m_saving = false;
            if (result.ok) {
                showChangeStored(result.key);
            } else {
                showMessageKey(result.key, false);
            }
        },
        [this](const QString &) {
            // Without this reset, a failed save would leave the button disabled and
            // submitPaymentEntry would ignore each later try.
            m_saving = false;
            showMessageKey(QStringLiteral("users_err_db"), false);
        });
}

void AccountStatementDialog::startEditPayment(const AccountLine &payment)
{
    // A copy, so the edit survives the reload that replaces m_lines. From here until
    // clearPaymentEntry, submitting changes this payment instead of adding one.
    m_edited = payment;
    core::setFieldText(m_amount, core::formatDecimal(payment.amount));
    // The label of a payment row is its note, empty when none was stored.
    core::setFieldText(m_note, payment.label);
    // Removes the message of the previous operation, which would otherwise stand under the fields
    // of a new edit.
    m_messageKey.reset();
    refresh();
}

void AccountStatementDialog::clearPaymentEntry()
{
    // Does not redraw: each caller follows with refresh(), directly or through a message.
    m_edited.reset();
    core::clearField(m_amount);
    core::clearField(m_note);
}

void AccountStatementDialog::deletePaymentFromStatement(const AccountLine &payment)
{
    const PartyAccount *account = m_party.account;
    // Only the id is passed on. payment refers to the copy held by the row's action, which may be
    // gone once the rows are rebuilt.
    const qint64 paymentId = payment.id;
    core::runOnDatabase(
        this,
        [account, paymentId](core::SqlRunner &db) {
            return deleteAccountPayment(db, *account, paymentId);
        },
        [this, paymentId](const core::OperationResult &result) {
            // The entry must not go on changing a payment that no longer exists.
            if (result.ok && m_edited && m_edited->id == paymentId) {
                clearPaymentEntry();
            }
            if (result.ok) {
                showChangeStored(result.key);
            } else {
                showMessageKey(result.key, false);
            }
        },
        [this](const QString &) { showMessageKey(QStringLiteral("users_err_db"), false); });
}

void AccountStatementDialog::showMessageKey(const QString &key, bool ok)
{
    m_messageKey = key;
    m_messageOk = ok;
    refresh();
    // The message stands under the payment's fields, away from the focus: said to a screen
    // reader as it shows (a stored change's once the new balance is read).
    if (!m_balanceToSay) {
        core::announceKey(this, key);
    }
}

void AccountStatementDialog::showChangeStored(const QString &key)
{
    // Set before showMessageKey, which then shows the message without announcing it. The reload
    // announces message and new balance together, or its failure clears the flag and announces the
    // error instead.
    m_balanceToSay = true;
    showMessageKey(key, true);
    reloadStatement();
}

void AccountStatementDialog::refresh()
{
    // Works from the members alone and reads nothing, so it can be called after any change of
    // state, and also when the language changes, since the texts are translated anew here.
    const QString title = core::tr("cli_historique") + QStringLiteral(" - ") + m_party.name;
    setWindowTitle(title);
    m_title->setText(title);

    // Colours from tones in the style sheet: a palette set here would be put back to the one the
    // label had when first shown whenever the sheet polishes it again (a resize across the narrow
    // limit does).
    const QString tone = core::balanceTone(m_party.balance);
    m_balance->setText(core::withLanguageDirection(
        core::labelled(m_party.balanceKey, balanceText(m_party.balance))));
    core::setStyleProperty(m_balance, "tone", tone);
    core::setStyleProperty(m_balanceBox, "tone", tone); // its background, 8 % of the colour

    m_message->setVisible(m_messageKey.has_value());
    if (m_messageKey) {
        m_message->setText(core::tr(*m_messageKey));
        core::setStyleProperty(m_message, "tone",
                               m_messageOk ? QStringLiteral("success") : QStringLiteral("danger"));
    }

    const bool editing = m_edited.has_value();
    m_submit->setText(core::tr(editing ? "modifier" : "vers_ajouter"));
    m_submit->setIcon(core::materialIcon(editing ? QStringLiteral("save") : QStringLiteral("add"),
                                         palette::kOnPrimary, 20));
    m_submit->setEnabled(!m_saving);
    m_cancel->setVisible(editing);

    m_pages->setCurrentIndex(m_loading ? 0 : 1);
    m_rows->setItemCount(static_cast<int>(m_lines.size()));
    // A changed payment leaves the number of rows as it was, so setting the count is not enough
    // and the rows are updated too.
    m_rows->updateRows();
}

core::RecordCard AccountStatementDialog::lineCard(int index)
{
    core::RecordCard card;
    // An index outside the current lines, such as one from before a reload that returned fewer
    // rows, gives an empty card.
    if (index < 0 || index >= static_cast<int>(m_lines.size())) {
        return card;
    }
    const AccountLine &line = m_lines[static_cast<std::size_t>(index)];
    const bool narrow = m_rows->isNarrow();
    const QString amount = core::formatMoneyDisplay(line.amount);
    QStringList details{core::isolateNumber(core::formatStoredDate(line.date))};
    if (line.isVoucher) {
        card.leading = {core::cardIcon(m_party.voucherIcon, palette::kPrimary)};
        card.title = {core::cardText(core::joinedLine({line.label, amount}), {}, QFont::DemiBold)};
        details << core::labelled("vente_versement", core::formatMoneyDisplay(line.paid));
        // Stands for the edit and delete actions that a payment row has and a voucher row lacks.
        card.blankActions = 2;
    } else {
        card.leading = {core::cardIcon(m_party.paymentIcon, m_party.paymentColour)};
        card.title = {core::cardText(core::joinedLine({core::tr("vente_versement"), amount}), {},
                                     QFont::DemiBold)};
        if (!line.label.isEmpty()) {
            details << core::isolated(line.label);
        }
        // Each action captures its line by value, because m_lines can be replaced before the
        // action is tapped.
        card.actions = {
            core::editAction([this, line] { startEditPayment(line); }),
            core::deleteAction([this, line] { deletePaymentFromStatement(line); }),
        };
        // Marks the row whose payment is in the entry, in the wide layout only.
        card.selected = !narrow && m_edited && m_edited->id == line.id;
    }
    card.subtitle = {core::cardText(core::joinedLine(details), palette::kMuted)};
    // A narrow row writes the balance's label out; a wide row shows the bare amount and leaves the
    // label to a tooltip.
    card.trailing = {
        narrow ? core::cardText(core::labelled(m_party.balanceKey, balanceText(line.balanceAfter)),
                                core::balanceColour(line.balanceAfter), QFont::Bold)
               : balancePiece(line.balanceAfter, m_party.balanceKey)};
    return card;
}

} // namespace accounts
