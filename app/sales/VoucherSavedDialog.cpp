/*
 * Tells the user that a voucher was saved and returns what they want to do next as a string.
 * VoucherSavedDialog::ask first offers the request to the shared seam and opens the modal dialog
 * only when the seam has no answer. Each button stores its answer in m_answer and accepts the
 * dialog, which ends exec() and lets ask read the answer back.
 */
#include "sales/VoucherSavedDialog.h"

#include "core/i18n/Language.h"
#include "core/i18n/Retranslate.h"
#include "core/text/Format.h"
#include "core/ui/Icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace sales {

namespace palette = core::palette;

// One seam for the whole program, built on the first call, so an answer placed through this
// reference is the one ask takes.
core::PromptSeam<QString, VoucherSavedRequest> &voucherSavedSeam()
{
    static core::PromptSeam<QString, VoucherSavedRequest> seam;
    return seam;
}

// The window hints give a title bar without a close button. Escape still rejects the dialog, and
// m_answer then keeps its initial value.
VoucherSavedDialog::VoucherSavedDialog(const VoucherSavedRequest &request, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("voucherSavedDialog"));
    setProperty("look", QStringLiteral("confirm"));
    setModal(true);
    setWindowTitle(core::tr(request.key));

    auto *icon = core::iconLabel(QStringLiteral("check_circle"), palette::kSuccess, 64, this);
    auto *title = new QLabel(core::tr(request.key), this);
    title->setObjectName(QStringLiteral("savedTitle"));
    title->setProperty("look", QStringLiteral("dialogTitle"));
    title->setAlignment(Qt::AlignCenter);
    auto *summary = new QLabel(this);
    summary->setObjectName(QStringLiteral("savedSummary"));
    summary->setAlignment(Qt::AlignCenter);
    core::setDirectedText(summary, core::tr("col_num") + QLatin1Char(' ') + request.number +
                                       QStringLiteral("  \u2022  ") + core::tr("achat_total") +
                                       QStringLiteral(" : ") +
                                       core::formatMoneyDisplay(request.total));

    auto *print =
        new QPushButton(core::materialIcon(QStringLiteral("print"), palette::kPrimary, 20),
                        core::tr("imprimer"), this);
    print->setObjectName(QStringLiteral("printButton"));
    print->setProperty("look", QStringLiteral("text"));
    // Without auto-default, Enter goes to the other button even while this one has the focus.
    print->setAutoDefault(false);
    auto *next = new QPushButton(this);
    next->setProperty("look", QStringLiteral("primary"));
    next->setDefault(true);
    // After an edit the main button offers to view the voucher; otherwise it offers a new one,
    // labelled by the request's newKey.
    QString nextAnswer;
    if (request.edit) {
        next->setObjectName(QStringLiteral("viewButton"));
        next->setIcon(core::materialIcon(QStringLiteral("visibility"), palette::kOnPrimary, 20));
        next->setText(core::tr("achat_voir_bon"));
        nextAnswer = kAnswerDetail;
    } else {
        next->setObjectName(QStringLiteral("newVoucherButton"));
        next->setIcon(core::materialIcon(QStringLiteral("add"), palette::kOnPrimary, 20));
        next->setText(core::tr(request.newKey));
        nextAnswer = kAnswerNew;
    }

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(print);
    buttons->addStretch(1);
    buttons->addWidget(next);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(12);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addWidget(title);
    column->addWidget(summary);
    column->addSpacing(8);
    column->addLayout(buttons);

    connect(print, &QPushButton::clicked, this, [this] {
        m_answer = kAnswerPrint;
        accept();
    });
    // nextAnswer is captured by value because the local is gone by the time the button is clicked.
    connect(next, &QPushButton::clicked, this, [this, nextAnswer] {
        m_answer = nextAnswer;
        accept();
    });
}

QString VoucherSavedDialog::ask(QWidget *parent, const VoucherSavedRequest &request)
{
    if (auto answer = voucherSavedSeam().take(request)) {
        return *answer;
    }
    // exec() runs its own event loop, in which the parent may be destroyed and take the dialog
    // with it. The QPointer then turns null, and ask returns an empty string instead of touching
    // or deleting a dead dialog.
    QPointer<VoucherSavedDialog> dialog = new VoucherSavedDialog(request, parent);
    dialog->exec();
    if (!dialog) {
        return {};
    }
    const QString answer = dialog->answer();
    delete dialog;
    return answer;
}

} // namespace sales
