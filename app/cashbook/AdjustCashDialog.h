#pragma once

#include "core/dialogs/FormDialog.h"

#include <QString>

#include <optional>

class QLabel;
class QLineEdit;

namespace cashbook {

// The cash count: the user types the cash found in the till; the dialog shows the balance it was
// opened with and, while typing, the difference ("Écart") that the count would record. The saved
// difference is worked out again against the ledger at that moment.
class AdjustCashDialog final : public core::FormDialog
{
    Q_OBJECT
public:
    AdjustCashDialog(double balance, QWidget *parent = nullptr);

    // The success key ("bal_ok_ajuste", or "bal_ok_juste" when nothing was to adjust), or none
    // when cancelled.
    static std::optional<QString> ask(QWidget *parent, double balance);

    void submitAdjustCash();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showDifference();

    double m_balance = 0;
    QLabel *m_balanceLine = nullptr;
    QLineEdit *m_counted = nullptr;
    QLineEdit *m_note = nullptr;
    QLabel *m_difference = nullptr;
};

} // namespace cashbook
