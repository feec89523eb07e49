/*
 * Builds a modal dialog with two ways out and reports which one was taken as a Choice. The
 * constructor fills it from the options, and each way of closing it records m_choice before the
 * dialog closes, so the answer is ready when exec() returns. run() wraps the whole life of a
 * dialog, from showing it to deleting it.
 */
#include "core/dialogs/DoneDialog.h"

#include "core/i18n/Language.h"
#include "core/i18n/Retranslate.h"
#include "core/text/Format.h"
#include "core/ui/DialogScrim.h"
#include "core/ui/Icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace core {

QString doneSummary(const QString &number, const QString &detail)
{
    return core::tr("col_num") + QLatin1Char(' ') + number + kRowSeparator + detail;
}

// CustomizeWindowHint drops the default title bar buttons, so the close button appears only when
// closable asks for it.
DoneDialog::DoneDialog(const DoneDialogOptions &options, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          (options.closable ? Qt::WindowCloseButtonHint : Qt::WindowType(0))),
      m_closable(options.closable)
{
    setObjectName(options.objectName);
    presentOverWindow(this);
    setProperty("look", QStringLiteral("confirm"));
    setModal(true);
    // Kept in a local because both binds below take a pointer into these bytes.
    const QByteArray titleKey = options.titleKey.toUtf8();
    bindWindowTitle(this, titleKey.constData());

    auto *icon =
        iconLabel(QStringLiteral("check_circle"), palette::kSuccess, options.iconSize, this);
    auto *title = new QLabel(this);
    title->setObjectName(QStringLiteral("doneTitle"));
    title->setProperty("look", QStringLiteral("dialogTitle"));
    title->setAlignment(Qt::AlignCenter);
    bindText(title, titleKey.constData());
    auto *summary = new QLabel(this);
    summary->setObjectName(QStringLiteral("doneSummary"));
    summary->setAlignment(Qt::AlignCenter);
    setDirectedText(summary, options.summary);

    auto *print = new QPushButton(materialIcon(QStringLiteral("print"), palette::kPrimary, 20),
                                  QString(), this);
    print->setObjectName(QStringLiteral("printButton"));
    print->setProperty("look",
                       options.printOutlined ? QStringLiteral("outlined") : QStringLiteral("text"));
    // With autoDefault on, Enter would press this button when it has the focus; off, Enter goes to
    // the default button, next.
    print->setAutoDefault(false);
    bindText(print, "imprimer");
    auto *next = new QPushButton(this);
    next->setObjectName(options.nextName);
    next->setProperty("look", QStringLiteral("primary"));
    next->setDefault(true);
    if (!options.nextIcon.isEmpty()) {
        next->setIcon(materialIcon(options.nextIcon, palette::kOnPrimary, 20));
    }
    bindText(next, options.nextTextKey.toUtf8().constData());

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
        m_choice = Choice::Print;
        accept();
    });
    connect(next, &QPushButton::clicked, this, [this] {
        m_choice = Choice::Next;
        accept();
    });
}

// Esc and the window's close button both arrive here. When not closable, nothing happens: the
// dialog stays visible and m_choice stays None.
void DoneDialog::reject()
{
    if (m_closable) {
        m_choice = Choice::Next;
        QDialog::reject();
    }
}

// Takes ownership: dialog must be made with new and not used by the caller afterwards.
DoneDialog::Choice DoneDialog::run(DoneDialog *dialog)
{
    QPointer<DoneDialog> shown(dialog);
    shown->exec();
    // The QPointer turns null if the parent destroyed the dialog while exec() ran; reading or
    // deleting it then would touch freed memory.
    if (!shown) {
        return Choice::None;
    }
    const Choice choice = shown->choice();
    delete shown;
    return choice;
}

} // namespace core
