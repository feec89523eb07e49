/*
 * Floats one short-lived message over a host widget and hands spoken announcements to a screen
 * reader. The message functions all end in show(), which takes away the bar on display, picks a
 * host, builds a MessageBar, ties its text to language switches and starts the timer that removes
 * it. The bar on display is remembered in g_current. A bar filters its host's events so that it
 * can place itself again when the host changes size. Announcements share the choice of host but
 * create no bar.
 */
#include "core/shell/MessageBar.h"

#include "core/i18n/Language.h"
#include "core/i18n/Retranslate.h"
#include "core/shell/AppRoot.h"
#include "core/ui/AccessNames.h"
#include "core/ui/Icons.h"
#include "core/ui/ReaderEvents.h"
#include "core/ui/WrappedLabel.h"

#include <QDialog>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace core {
namespace {

// A bar is also deleted with its host, since it is the host's child. The QPointer turns null then,
// so hideMessage() and current() do not meet a dangling pointer.
QPointer<MessageBar> g_current;

constexpr int kMargin = 16;
constexpr int kMaxWidth = 600;

QWidget *hostFor(QWidget *context)
{
    // An existing AppRoot wins over context. With neither, the result is null and show() displays
    // nothing.
    if (AppRoot *root = AppRoot::instance()) {
        return root->messageHost();
    }
    return context ? context->window() : nullptr;
}

// text() is asked again after each language switch while the bar is shown.
void show(QWidget *context, std::function<QString()> text, bool ok, int durationMs)
{
    // The old bar goes before the host is looked up, so it disappears even when no new one can be
    // shown.
    hideMessage();
    QWidget *host = hostFor(context);
    if (!host) {
        return;
    }
    auto *bar = new MessageBar(host, ok);
    onRetranslate(bar, [bar, text = std::move(text)] { bar->setText(text()); });
    g_current = bar;
    bar->show();
    bar->raise();
    // The bar is the timer's context object: if it is replaced and deleted first, the lambda does
    // not run. A negative duration counts as 0, which removes the bar once control is back in the
    // event loop.
    QTimer::singleShot(std::max(0, durationMs), bar, [bar] {
        bar->hide();
        bar->deleteLater();
    });
}

// Where an announcement is made: the dialog it comes from, which has the keyboard, else the window
// of its messages.
QWidget *spokenStatusHost(QWidget *context)
{
    QWidget *window = context ? context->window() : nullptr;
    if (qobject_cast<QDialog *>(window)) {
        return window;
    }
    return hostFor(context);
}

} // namespace

MessageBar::MessageBar(QWidget *host, bool ok) : QFrame(host), m_ok(ok)
{
    setObjectName(QStringLiteral("messageBar"));
    setProperty("look", ok ? QStringLiteral("success") : QStringLiteral("danger"));
    setAttribute(Qt::WA_StyledBackground);
    // A screen reader says the message as it shows, wherever the focus is.
    markAsNotification(this);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(12);
    layout->addWidget(iconLabel(ok ? QStringLiteral("check_circle") : QStringLiteral("error"),
                                palette::kOnPrimary, 22, this),
                      0, Qt::AlignVCenter);
    m_label = new core::WrappedLabel(this);
    m_label->setObjectName(QStringLiteral("messageText"));
    m_label->setTextFormat(Qt::PlainText);
    // In Arabic a message that starts with a name or a figure ("VELMORAN ...") still reads from
    // the right.
    setLanguageDirection(m_label);
    // The bar's own name already says its text.
    m_label->setBuddy(this);
    layout->addWidget(m_label, 1);

    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 3);
    shadow->setColor(palette::shade(70));
    setGraphicsEffect(shadow);

    host->installEventFilter(this);
}

QString MessageBar::text() const
{
    return withoutDirectionMark(m_label->text());
}

// A new text may wrap onto more or fewer lines, so the bar is measured and placed again each time.
void MessageBar::setText(const QString &text)
{
    setDirectedText(m_label, text);
    setAccessibleName(text);
    place();
}

MessageBar *MessageBar::current()
{
    return g_current;
}

bool MessageBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Resize) {
        place();
    }
    return QFrame::eventFilter(watched, event);
}

void MessageBar::place()
{
    const QWidget *host = parentWidget();
    // A host 1000 wide gives min(600, 968) = 600 and x = 200; a host 400 wide gives 368 and x =
    // 16. The bottom edge stays kMargin above the host's, so a longer text makes the bar grow
    // upwards.
    const int width = std::min(kMaxWidth, host->width() - 2 * kMargin);
    const int height =
        layout()->hasHeightForWidth() ? layout()->heightForWidth(width) : sizeHint().height();
    setGeometry((host->width() - width) / 2, host->height() - kMargin - height, width, height);
}

void showMessage(QWidget *context, const QString &key, bool ok, int durationMs)
{
    // The lambda holds its own copy of the key, because the text is asked for again after this
    // call has returned.
    show(
        context, [key] { return core::tr(key); }, ok, durationMs);
}

void showMessage(QWidget *context, const char *key, bool ok, int durationMs)
{
    showMessage(context, QString::fromUtf8(key), ok, durationMs);
}

void showMessageText(QWidget *context, std::function<QString()> text, bool ok, int durationMs)
{
    show(context, std::move(text), ok, durationMs);
}

void announce(QWidget *context, std::function<QString()> text)
{
    sayInWindow(spokenStatusHost(context), std::move(text));
}

void announceKey(QWidget *context, const QString &key)
{
    announce(context, [key] { return core::tr(key); });
}

void hideMessage()
{
    if (g_current) {
        MessageBar *bar = g_current;
        // Cleared before the bar hides, so current() already answers null while the hiding is
        // handled. deleteLater() lets any handler still running on the bar finish.
        g_current = nullptr;
        bar->hide();
        bar->deleteLater();
    }
}

} // namespace core
