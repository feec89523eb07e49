/*
 * Asks a yes-or-no question in a modal dialog and returns the answer as a bool. Both confirmDelete
 * overloads fill a ConfirmRequest and end in askConfirmation, which first offers the request to
 * the shared seam and builds a dialog only when the seam gives no answer. The constructor wires
 * every way out to accept or reject, and ask() turns the result of exec() into true or false. The
 * message is rebuilt from the dialog's own copy of the request at a language change.
 */
#include "core/dialogs/ConfirmDialog.h"

#include "core/dialogs/ClickOutside.h"
#include "core/i18n/Language.h"
#include "core/i18n/Retranslate.h"
#include "core/ui/DialogScrim.h"
#include "core/ui/Icons.h"
#include "core/ui/Palette.h"
#include "core/ui/ScannerKeys.h"
#include "core/ui/WrappedLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

namespace core {
namespace {

// Builds the rich text from escaped parts, so the only tags in it are those added here: a bold
// name "A&B" becomes "<b>A&amp;B</b>", with its isolation inside the tags. With an empty name no
// question mark is added, so the key's text must carry its own.
QString buildMessage(const ConfirmRequest &request)
{
    QString html = core::tr(request.messageKey).toHtmlEscaped();
    if (!request.name.isEmpty()) {
        // Isolated, so that a Latin name ending with a sign ("<B>") keeps its own order inside
        // Arabic text.
        const QString name = isolated(request.name.toHtmlEscaped());
        html += request.boldName ? QStringLiteral("<b>") + name + QStringLiteral("</b>") : name;
        // The question mark never goes to a line of its own.
        html += QStringLiteral("<span style=\"white-space:nowrap\">") + questionMark() +
                QStringLiteral("</span>");
    }
    // The help paragraph does not depend on the name: it also follows a message that stands alone.
    if (!request.helpKey.isEmpty()) {
        html += QStringLiteral("<br><br><span style=\"color:%1\">").arg(palette::kMuted.name()) +
                core::tr(request.helpKey).toHtmlEscaped() + QStringLiteral("</span>");
    }
    return html;
}

} // namespace

ConfirmDialog::ConfirmDialog(const ConfirmRequest &request, QWidget *parent)
    : QDialog(parent), m_request(request)
{
    presentOverWindow(this);
    setObjectName(QStringLiteral("confirmDialog"));
    // A click outside answers no.
    closeOnClickOutside(this);
    setProperty("look", QStringLiteral("confirm"));
    setAttribute(Qt::WA_StyledBackground);
    bindWindowTitle(this, request.titleKey.toUtf8().constData());
    setMinimumWidth(400);
    setMaximumWidth(520);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 20);
    layout->setSpacing(16);
    if (request.warningIcon) {
        auto *icon = iconLabel(QStringLiteral("warning"), palette::kDanger, 40, this);
        icon->setObjectName(QStringLiteral("warningIcon"));
        layout->addWidget(icon, 0, Qt::AlignHCenter);
    }
    auto *title = new QLabel(this);
    title->setObjectName(QStringLiteral("confirmTitle"));
    title->setProperty("look", QStringLiteral("dialogTitle"));
    title->setAlignment(request.warningIcon ? Qt::AlignHCenter : Qt::AlignLeading);
    bindText(title, request.titleKey.toUtf8().constData());
    layout->addWidget(title);

    m_message = new core::WrappedLabel(this);
    m_message->setObjectName(QStringLiteral("confirmMessage"));
    m_message->setTextFormat(Qt::RichText);
    m_message->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    // Reads m_request rather than the constructor's parameter: the callback can run after the
    // caller's request is gone.
    onRetranslate(m_message, [this] {
        // In the interface's direction whatever its first word.
        setDirectedText(m_message, buildMessage(m_request));
        // A screen reader says the question with the dialog's title when it opens.
        QTextDocument plain;
        // Parsing the HTML removes the tags and decodes the entities, so "<b>A&amp;B</b>" is
        // announced as "A&B". It must come after the label's text is set, since messageHtml()
        // reads it back from there.
        plain.setHtml(messageHtml());
        setAccessibleDescription(plain.toPlainText());
    });
    layout->addWidget(m_message);

    auto *cancel = new QPushButton(this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setProperty("look", QStringLiteral("text"));
    bindText(cancel, "annuler");
    auto *confirm = new QPushButton(this);
    confirm->setObjectName(QStringLiteral("confirmButton"));
    confirm->setProperty("look", QStringLiteral("danger"));
    if (request.confirmIcon) {
        confirm->setIcon(materialIcon(QStringLiteral("delete"), palette::kOnPrimary, 18));
    }
    bindText(confirm, request.confirmKey.toUtf8().constData());
    // Enter deletes only on the red button itself: elsewhere it gives the safe answer.
    cancel->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirm, &QPushButton::clicked, this, &QDialog::accept);
    if (request.scanAnswersNo) {
        holdScansOver(this, [this] { reject(); });
    }

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    layout->addLayout(buttons);
}

// Reads the label rather than building the text again, so it gives what is shown in the current
// language.
QString ConfirmDialog::messageHtml() const
{
    return withoutDirectionMark(m_message->text());
}

// Blocks in a nested event loop until the dialog closes; every path through reject() gives false.
bool ConfirmDialog::ask()
{
    return exec() == QDialog::Accepted;
}

void ConfirmDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Fits its message; presentOverWindow centres it again at its new size.
    adjustSize();
}

// One instance for the whole process, built at the first call, so an answer placed through this
// reference is the one askConfirmation takes.
PromptSeam<bool, ConfirmRequest> &confirmationSeam()
{
    static PromptSeam<bool, ConfirmRequest> seam;
    return seam;
}

bool askConfirmation(QWidget *parent, const ConfirmRequest &request)
{
    // The test is whether an answer exists, not its value: a prepared false is returned as a no,
    // and only an empty optional opens the dialog.
    if (const std::optional<bool> answer = confirmationSeam().take(request)) {
        return *answer;
    }
    ConfirmDialog dialog(request, parent);
    return dialog.ask();
}

bool confirmDelete(QWidget *parent, const QString &key, const QString &name)
{
    // The title, red button and icons keep the defaults of ConfirmRequest.
    ConfirmRequest request;
    request.messageKey = key;
    request.name = name;
    return askConfirmation(parent, request);
}

bool confirmDelete(QWidget *parent, const char *key, const QString &name)
{
    // The conversion to QString selects the other overload; passing key as it is would call this
    // one again without end.
    return confirmDelete(parent, QString::fromUtf8(key), name);
}

} // namespace core
