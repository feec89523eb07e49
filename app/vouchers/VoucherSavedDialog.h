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
// click outside do nothing, since every way out leads somewhere; Space and Enter press the focused
// button. After a new voucher, a code typed while it shows (a scanner does not wait for the dialog)
// followed by Enter answers the new voucher (core::holdScansOver), and whatever its answer, the
// keys typed from then on are held (core::holdKeys) until the next voucher takes them: the code
// lands in it as a line, and no key typed as the dialog closes is lost.
class VoucherSavedDialog final : public core::DoneDialog
{
    Q_OBJECT
public:
    explicit VoucherSavedDialog(const VoucherSavedRequest &request, QWidget *parent = nullptr);

    // The button pressed: kAnswerPrint, kAnswerNew or kAnswerDetail.
    QString answer() const;

    // Shows the dialog and waits for a button; the seam's answer when a test gave one. A dialog
    // closed with its window (a logout) answers "".
    static QString ask(QWidget *parent, const VoucherSavedRequest &request);

private:
    bool m_edit = false;
};

// Tests answer the saved-voucher dialog here.
core::PromptSeam<QString, VoucherSavedRequest> &voucherSavedSeam();

} // namespace vouchers
