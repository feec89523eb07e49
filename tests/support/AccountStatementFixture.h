#pragma once

#include "accounts/AccountStatementDialog.h"
#include "core/i18n/Language.h"
#include "core/text/Format.h"
#include "core/ui/ScannerKeys.h"
#include "support/TempDatabase.h"
#include "support/TimedKeys.h"
#include "support/Wording.h"

#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace salestest {

// What a statement dialog of any party shows and how a test types into it.

// The balance box's text, without its direction mark.
inline QString shownBalance(const accounts::AccountStatementDialog &dialog)
{
    return core::withoutDirectionMark(
        dialog.findChild<QLabel *>(QStringLiteral("balanceText"))->text());
}

// The balance box as it reads for amount under the label of key.
inline QString creditLine(double amount, const char *key = "cli_credit")
{
    return core::tr(key) + testsupport::colon() + core::formatMoneyDisplay(amount);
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

// The statement opens on its amount and Enter pays: a code a scanner types there pays nothing and
// the statement says a code was read where an amount is expected; the same digits typed by a
// person pay them, as ever. payments counts the party's payments.
inline void expectScanPaysNothing(accounts::AccountStatementDialog &dialog,
                                  const std::function<int()> &payments)
{
    auto *amount = dialog.findChild<QLineEdit *>(QStringLiteral("amountEdit"));
    amount->setFocus();
    const int before = payments();
    testsupport::typeTimed(testsupport::kScannedCode, testsupport::kScannerGapMs);
    testsupport::waitForDatabase();
    EXPECT_EQ(payments(), before) << "the code was paid";
    EXPECT_EQ(amount->text(), QString());
    EXPECT_EQ(dialog.messageKey().value_or(QString()), QLatin1String(core::kCodeInAmountKey));
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("statementMessage"))->text(),
              core::tr(core::kCodeInAmountKey));

    testsupport::typeTimed(testsupport::kScannedCode, testsupport::kPersonGapMs);
    testsupport::waitForDatabase();
    EXPECT_EQ(payments(), before + 1) << "a person's amount is paid";
}

} // namespace salestest
