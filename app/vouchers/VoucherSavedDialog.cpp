#include "vouchers/VoucherSavedDialog.h"

#include "core/i18n/Language.h"
#include "core/i18n/LineText.h"
#include "core/text/Format.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

#include <algorithm>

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
{}

QString VoucherSavedDialog::answer() const
{
    return answerOf(choice(), m_edit);
}

void VoucherSavedDialog::showEvent(QShowEvent *event)
{
    core::DoneDialog::showEvent(event);
    // Before the key rules of the application, which would press the focused button at Enter.
    if (!m_edit) {
        qApp->installEventFilter(this);
    }
}

void VoucherSavedDialog::hideEvent(QHideEvent *event)
{
    qApp->removeEventFilter(this);
    core::DoneDialog::hideEvent(event);
}

bool VoucherSavedDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() ||
        static_cast<QWidget *>(watched)->window() != this) {
        return core::DoneDialog::eventFilter(watched, event);
    }
    const auto *key = static_cast<const QKeyEvent *>(event);
    const bool plain =
        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const QString text = key->text();
    if (plain && !text.isEmpty() &&
        std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); })) {
        m_scanned += text;
        return true;
    }
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (enter && !m_scanned.isEmpty()) {
        if (auto *next = findChild<QPushButton *>(QStringLiteral("newVoucherButton"))) {
            next->click();
        }
        return true;
    }
    return core::DoneDialog::eventFilter(watched, event);
}

QString VoucherSavedDialog::ask(QWidget *parent, const VoucherSavedRequest &request,
                                QString *scanned)
{
    if (auto answer = voucherSavedSeam().take(request)) {
        return *answer;
    }
    auto *dialog = new VoucherSavedDialog(request, parent);
    connect(dialog, &QDialog::accepted, dialog, [dialog, scanned] {
        if (scanned && dialog->choice() == Choice::Next) {
            *scanned = dialog->scanned();
        }
    });
    return answerOf(run(dialog), request.edit);
}

} // namespace vouchers
