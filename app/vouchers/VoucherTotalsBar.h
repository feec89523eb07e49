#pragma once

#include <QFrame>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace core {
class ButtonBusyIndicator;
} // namespace core

namespace vouchers {

// The totals bar fixed under a voucher, sale or purchase: the number of lines (a purchase), the
// total, the payment field with what remains owed, and the save button.
//   From 600 pixels of window width, where the bar's own width holds it: one row, the save button
//   at the end.
//   Below, or where one row would cut its amounts (the page beside the side menu, a large total):
//   the number of lines and the remainder above the total, then the payment field (stretching)
//   and the save button.
// While the payment follows the total its field stays empty and shows the total as its hint; the
// voucher decides when the field and the remainder show (a walk-in sale pays in full).
//
//     auto *totals = new VoucherTotalsBar("vente_versement", "vente_reste", this);
//     totals->setSaveKey("enregistrer");
//     connect(totals, &VoucherTotalsBar::saveRequested, this, &Screen::save);
class VoucherTotalsBar final : public QFrame
{
    Q_OBJECT
public:
    VoucherTotalsBar(const char *paymentKey, const char *remainingKey, QWidget *parent = nullptr);

    // The save button's label; a narrow window's always reads "Enregistrer".
    void setSaveKey(const char *key);
    void setTotal(double total);
    // "{n} ligne(s)" shown from the first call on.
    void setLineCount(int count);
    // The payment field and the remainder shown or not; the hint of an empty payment field.
    void setPaymentShown(bool shown);
    void setPaymentHint(const QString &hint);
    // The payment's text, set by the program (no paymentEdited).
    void setPaymentText(const QString &text);
    void setRemaining(double remaining);
    // The save button disabled, a ring turning in place of its icon.
    void setSaving(bool saving);

    QLineEdit *paymentField() const { return m_payment; }
    QPushButton *saveButton() const { return m_save; }
    QLabel *totalLabel() const { return m_total; }
    QLabel *lineCountLabel() const { return m_lineCount; }
    QLabel *remainingLabel() const { return m_remaining; }

Q_SIGNALS:
    // Typed by the user.
    void paymentEdited(const QString &text);
    void saveRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void arrange(bool narrow);
    // One row or two, from the window's width and the room the one row needs.
    void fit();
    int oneRowWidth() const;
    void showSaveText();

    const char *m_saveKey = "enregistrer";
    bool m_narrow = false;       // the two rows shown
    bool m_narrowWindow = false; // the window below the narrow limit
    bool m_paymentShown = true;
    int m_lines = -1; // -1: no line count shown
    QLabel *m_lineCount = nullptr;
    QLabel *m_totalCaption = nullptr;
    QLabel *m_total = nullptr;
    QWidget *m_paymentBox = nullptr;
    QLineEdit *m_payment = nullptr;
    QLabel *m_remainingCaption = nullptr;
    QLabel *m_remaining = nullptr;
    QPushButton *m_save = nullptr;
    core::ButtonBusyIndicator *m_busy = nullptr;
    bool m_saveHadFocus = false;
    const char *m_remainingKey = nullptr;
    double m_remainingValue = 0;
    // A payment typed since the field took the keyboard: the remainder is said when it leaves.
    bool m_paymentTyped = false;
};

} // namespace vouchers
