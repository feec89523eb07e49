#pragma once

#include "accounts/AccountStatementDialog.h"
#include "core/i18n/Language.h"
#include "core/text/Format.h"
#include "support/TempDatabase.h"

#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QTest>

namespace salestest {

// What a statement dialog of any party shows and how a test types into it.

// The balance box's text, without its direction mark.
inline QString shownBalance(const accounts::AccountStatementDialog &dialog)
{
    return core::withoutDirectionMark(
        dialog.findChild<QLabel *>(QStringLiteral("balanceText"))->text());
}

// The balance box as it reads for amount.
inline QString creditLine(double amount)
{
    return core::tr("cli_credit") + QStringLiteral(" : ") + core::formatMoneyDisplay(amount);
}

// Each row as "<voucherWord>|payment amount -> balance after".
inline QStringList statementRows(const accounts::AccountStatementDialog &dialog,
                                 const QString &voucherWord)
{
    QStringList shown;
    for (const accounts::AccountLine &line : dialog.lines()) {
        shown << QStringLiteral("%1 %2 -> %3")
                     .arg(line.isVoucher ? voucherWord : QStringLiteral("payment"))
                     .arg(line.amount)
                     .arg(line.balanceAfter);
    }
    return shown;
}

// Types an amount and a note into the payment entry and presses Enter, then waits for the save.
inline void typeAndSubmit(accounts::AccountStatementDialog &dialog, const QString &amountText,
                          const QString &noteText = QString())
{
    auto *amount = dialog.findChild<QLineEdit *>(QStringLiteral("amountEdit"));
    amount->setText(amountText);
    dialog.findChild<QLineEdit *>(QStringLiteral("noteEdit"))->setText(noteText);
    QTest::keyClick(amount, Qt::Key_Return);
    testsupport::waitForDatabase();
}

} // namespace salestest
