#include "core/shell/MessageBar.h"

#include "core/i18n/Language.h"
#include "core/i18n/Retranslate.h"
#include "core/shell/AppRoot.h"
#include "core/ui/AccessNames.h"
#include "core/ui/Icons.h"

#include <QDialog>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include <functional>

namespace core {
namespace {

QPointer<MessageBar> g_current;

constexpr int kMargin = 16;
constexpr int kMaxWidth = 600;
constexpr int kSpokenStatusMs = 10000;

QWidget *hostFor(QWidget *context)
{
    if (AppRoot *root = AppRoot::instance()) {
        return root->messageHost();
    }
    return context ? context->window() : nullptr;
}

// text() is asked again after each language switch while the bar is shown.
void show(QWidget *context, std::function<QString()> text, bool ok, int durationMs)
{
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
    QTimer::singleShot(std::max(0, durationMs), bar, [bar] {
        bar->hide();
        bar->deleteLater();
    });
}

// Said, not shown: without the marks that only order a line's parts on the screen.
QString spokenText(const QString &text)
{
    static const QRegularExpression directionMarks(QStringLiteral("[\u200E\u200F\u2066-\u2069]"));
    return QString(text).remove(directionMarks);
}

// One spoken status per window, nothing to see: shown again with each text, as a screen reader says
// a notification when it shows; gone a while after, so no old news stays in its tree. Its text
// follows a language switch for as long as it stays.
class SpokenStatus final : public QWidget
{
public:
    explicit SpokenStatus(QWidget *host) : QWidget(host)
    {
        setObjectName(QStringLiteral("spokenStatus"));
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(0, 0, 0, 0);
        markAsNotification(this);
        m_expiry.setSingleShot(true);
        connect(&m_expiry, &QTimer::timeout, this, &QWidget::hide);
        onRetranslate(this, [this] {
            if (m_text) {
                setAccessibleName(spokenText(m_text()));
            }
        });
    }

    void say(std::function<QString()> text)
    {
        m_text = std::move(text);
        const QString said = spokenText(m_text());
        if (said.isEmpty()) {
            return;
        }
        hide();
        setAccessibleName(said);
        show();
        m_expiry.start(kSpokenStatusMs);
    }

private:
    std::function<QString()> m_text;
    QTimer m_expiry;
};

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
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("messageText"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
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
    return m_label->text();
}

void MessageBar::setText(const QString &text)
{
    m_label->setText(text);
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
    const int width = std::min(kMaxWidth, host->width() - 2 * kMargin);
    const int height =
        layout()->hasHeightForWidth() ? layout()->heightForWidth(width) : sizeHint().height();
    setGeometry((host->width() - width) / 2, host->height() - kMargin - height, width, height);
}

void showMessage(QWidget *context, const QString &key, bool ok, int durationMs)
{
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
    QWidget *host = spokenStatusHost(context);
    if (!host || !text) {
        return;
    }
    // Only SpokenStatus takes that name.
    auto *status = static_cast<SpokenStatus *>(
        host->findChild<QWidget *>(QStringLiteral("spokenStatus"), Qt::FindDirectChildrenOnly));
    if (!status) {
        status = new SpokenStatus(host);
    }
    status->say(std::move(text));
}

void announceKey(QWidget *context, const QString &key)
{
    announce(context, [key] { return core::tr(key); });
}

void hideMessage()
{
    if (g_current) {
        MessageBar *bar = g_current;
        g_current = nullptr;
        bar->hide();
        bar->deleteLater();
    }
}

} // namespace core
