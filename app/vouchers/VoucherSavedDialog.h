#pragma once

#include "core/dialogs/DoneDialog.h"
#include "core/dialogs/PromptSeam.h"

#include <QString>

namespace vouchers {

// What the dialog after a saved voucher (sale or purchase) shows.
struct VoucherSavedRequest
{
    QString key;    // "vente_ok_ajoute", "achat_ok_modifie"...
    QString number; // the voucher's number
    double total = 0;
    bool edit = false; // the voucher was edited: "Voir le bon" instead of the new voucher's button
    const char *newKey = "vente_nouveau"; // the new voucher's button, "Nouveau bon de vente"
};

// The answers of the dialog.
inline const QString kAnswerPrint = QStringLiteral("imprimer");
inline const QString kAnswerNew = QStringLiteral("nouveau");
inline const QString kAnswerDetail = QStringLiteral("detail");

// Tells the user that the voucher is saved and asks what comes next: print its ticket, start a new
// voucher (a new one was saved) or see the voucher (an edit). Only its buttons close it: Esc and a
// click outside do nothing, since every way out leads somewhere. After a new voucher, a code typed
// while it shows (a scanner does not wait for the dialog) followed by Enter answers the new
// voucher, and the code is handed over to be scanned into it.
class VoucherSavedDialog final : public core::DoneDialog
{
    Q_OBJECT
public:
    explicit VoucherSavedDialog(const VoucherSavedRequest &request, QWidget *parent = nullptr);

    // The button pressed: kAnswerPrint, kAnswerNew or kAnswerDetail.
    QString answer() const;

    // Shows the dialog and waits for a button; the seam's answer when a test gave one. A dialog
    // closed with its window (a logout) answers "".
    // The code typed while it showed, when that answered it ("" otherwise) goes to scanned.
    static QString ask(QWidget *parent, const VoucherSavedRequest &request,
                       QString *scanned = nullptr);

    QString scanned() const { return m_scanned; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    bool m_edit = false;
    QString m_scanned;
};

// Tests answer the saved-voucher dialog here.
core::PromptSeam<QString, VoucherSavedRequest> &voucherSavedSeam();

} // namespace vouchers
