/*
 * Turns the request for a saved voucher into the options of a core::DoneDialog, and the choice
 * made there back into an answer string. VoucherSavedDialog::ask is the whole path: the seam may
 * answer first, otherwise a dialog is built and run and its choice translated. The request's edit
 * flag picks the second button on the way in and the meaning of that button on the way out.
 */
#include "vouchers/VoucherSavedDialog.h"

#include "core/i18n/Language.h"
#include "core/i18n/LineText.h"
#include "core/text/Format.h"
#include "core/ui/ScannerKeys.h"

#include <QPushButton>

namespace vouchers {
namespace {

core::DoneDialogOptions savedOptions(const VoucherSavedRequest &request)
{
    core::DoneDialogOptions options;
    options.objectName = QStringLiteral("voucherSavedDialog");
    options.titleKey = request.key;
    options.summary =
        core::doneSummary(request.number, core::tr("achat_total") + core::labelColon() +
                                              core::formatMoneyDisplay(request.total));
    if (request.edit) {
        options.nextName = QStringLiteral("viewButton");
        options.nextIcon = QStringLiteral("visibility");
        options.nextTextKey = QStringLiteral("achat_voir_bon");
    } else {
        options.nextName = QStringLiteral("newVoucherButton");
        options.nextIcon = QStringLiteral("add");
        options.nextTextKey = QLatin1String(request.newKey);
    }
    return options;
}

// Next stands for two buttons, so edit must be the flag savedOptions was given: true answers
// kAnswerDetail for viewButton, false answers kAnswerNew for newVoucherButton.
QString answerOf(core::DoneDialog::Choice choice, bool edit)
{
    switch (choice) {
    case core::DoneDialog::Choice::Print:
        return kAnswerPrint;
    case core::DoneDialog::Choice::Next:
        return edit ? kAnswerDetail : kAnswerNew;
    case core::DoneDialog::Choice::None:
        break;
    }
    return {};
}

} // namespace

core::PromptSeam<QString, VoucherSavedRequest> &voucherSavedSeam()
{
    static core::PromptSeam<QString, VoucherSavedRequest> seam;
    return seam;
}

VoucherSavedDialog::VoucherSavedDialog(const VoucherSavedRequest &request, QWidget *parent)
    : core::DoneDialog(savedOptions(request), parent), m_edit(request.edit)
{
    // After an edit the second button is viewButton: a scan has no new voucher to go to, so
    // neither scans nor keys are held.
    if (m_edit) {
        return;
    }
    core::holdScansOver(this, [this] {
        // Found by the object name savedOptions gives it; if the two names differ, a scan presses
        // nothing.
        if (auto *next = findChild<QPushButton *>(QStringLiteral("newVoucherButton"))) {
            next->click();
        }
    });
    // The next voucher is not ready the moment the dialog closes: what is typed meanwhile waits
    // for it.
    connect(this, &QDialog::accepted, this,
            [this] { core::holdKeys(parentWidget() ? parentWidget()->window() : nullptr); });
}

QString VoucherSavedDialog::answer() const
{
    return answerOf(choice(), m_edit);
}

QString VoucherSavedDialog::ask(QWidget *parent, const VoucherSavedRequest &request)
{
    if (auto answer = voucherSavedSeam().take(request)) {
        return *answer;
    }
    return answerOf(run(new VoucherSavedDialog(request, parent)), request.edit);
}

} // namespace vouchers
