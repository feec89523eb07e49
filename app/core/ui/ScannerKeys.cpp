#include "core/ui/ScannerKeys.h"

#include "core/ui/FieldText.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace core {
namespace {

using HeldEvents = std::vector<std::unique_ptr<QEvent>>;

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool isModifier(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

// A key that writes something: printable text, no command modifier (Shift and the keypad are
// part of typing).
bool writes(const QKeyEvent &key)
{
    const QString text = key.text();
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); }) &&
           !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

// The keys of a person are never held longer than this: past it without the next key, the run
// was typed. Longer than a scanner's pause before its Enter.
constexpr int kHoldMs = static_cast<int>(KeyBurst::kEnterGapMs) + 50;

// The watch over one field (onScannerBurst).
class BurstWatch final : public QObject
{
public:
    BurstWatch(QLineEdit *field, std::function<void(const QString &)> onBurst)
        : QObject(field), m_field(field), m_onBurst(std::move(onBurst))
    {
        m_timer.setSingleShot(true);
        m_timer.setInterval(kHoldMs);
        connect(&m_timer, &QTimer::timeout, this, [this] { deliverHeld(); });
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_field || m_delivering) {
            return false;
        }
        if (event->type() == QEvent::FocusOut) {
            deliverHeld();
            m_burst.reset();
            return false;
        }
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        const auto *key = static_cast<QKeyEvent *>(event);
        switch (m_burst.follow(*key)) {
        case KeyBurst::Step::Neutral:
            return false;
        case KeyBurst::Step::Other:
        case KeyBurst::Step::Typed:
            deliverHeld();
            return false;
        case KeyBurst::Step::Starts:
            deliverHeld();
            m_before = m_field->text();
            m_reached = false;
            hold(key);
            return true;
        case KeyBurst::Step::Continues:
            hold(key);
            return true;
        case KeyBurst::Step::Burst:
            takeBurst();
            return true;
        }
        return false;
    }

private:
    void hold(const QKeyEvent *key)
    {
        m_held.emplace_back(key->clone());
        m_timer.start();
    }

    // The keys held are a person's: they reach the field, in their order.
    void deliverHeld()
    {
        m_timer.stop();
        if (m_held.empty()) {
            return;
        }
        const HeldEvents held = std::exchange(m_held, {});
        m_reached = true;
        // The watch goes with its field, should a key take the field away.
        const QPointer<BurstWatch> alive(this);
        m_delivering = true;
        for (const std::unique_ptr<QEvent> &event : held) {
            QCoreApplication::sendEvent(m_field, event.get());
            if (!alive) {
                return;
            }
        }
        m_delivering = false;
    }

    void takeBurst()
    {
        m_timer.stop();
        m_held.clear();
        const QString code = m_burst.code();
        m_burst.reset();
        // The window was too slow to tell at once, and the first keys reached the field: it gets
        // back what it held, as if typed again.
        if (m_reached && m_field->text() != m_before) {
            setFieldText(m_field, m_before);
            Q_EMIT m_field->textEdited(m_before);
        }
        m_reached = false;
        m_onBurst(code);
    }

    QLineEdit *m_field;
    std::function<void(const QString &)> m_onBurst;
    KeyBurst m_burst;
    HeldEvents m_held;
    QString m_before;       // the field's text before the run
    bool m_reached = false; // some of the run's keys reached the field
    bool m_delivering = false;
    QTimer m_timer;
};

// What an area does with a code read into one of its amount fields (onCodeInAmount).
class CodeTaker final : public QObject
{
public:
    CodeTaker(QWidget *area, std::function<void(const QString &)> take)
        : QObject(area), m_take(std::move(take))
    {
        setObjectName(QStringLiteral("velCodeInAmount"));
    }

    void take(const QString &code) const { m_take(code); }

private:
    std::function<void(const QString &)> m_take;
};

void giveCodeAround(QWidget *field, const QString &code)
{
    for (QWidget *around = field; around; around = around->parentWidget()) {
        const auto *taker = around->findChild<CodeTaker *>(QStringLiteral("velCodeInAmount"),
                                                           Qt::FindDirectChildrenOnly);
        if (taker) {
            taker->take(code);
            return;
        }
    }
}

// The keys held for a window between a dialog and what follows it (holdKeys).
class KeyHold final : public QObject
{
public:
    static constexpr int kBoundMs = 8000;

    KeyHold() : QObject(qApp)
    {
        m_bound.setSingleShot(true);
        m_bound.setInterval(kBoundMs);
        connect(&m_bound, &QTimer::timeout, this, [this] { release(); });
    }

    static KeyHold &instance()
    {
        static QPointer<KeyHold> hold;
        if (!hold) {
            hold = new KeyHold;
        }
        return *hold;
    }

    bool holding() const { return m_holding; }

    void start(QWidget *window)
    {
        if (m_holding) {
            return;
        }
        m_holding = true;
        m_window = window;
        m_bound.start();
        qApp->installEventFilter(this);
    }

    void add(HeldEvents events)
    {
        for (std::unique_ptr<QEvent> &event : events) {
            m_keys.push_back(std::move(event));
        }
    }

    void release()
    {
        if (!m_holding) {
            return;
        }
        m_holding = false;
        m_bound.stop();
        qApp->removeEventFilter(this);
        const HeldEvents keys = std::exchange(m_keys, {});
        for (const std::unique_ptr<QEvent> &key : keys) {
            QWidget *to = m_window ? m_window->focusWidget() : nullptr;
            if (!to) {
                to = QApplication::focusWidget();
            }
            if (!to) {
                to = m_window;
            }
            if (to) {
                QCoreApplication::sendEvent(to, key.get());
            }
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::KeyPress && type != QEvent::KeyRelease &&
             type != QEvent::ShortcutOverride) ||
            !watched->isWidgetType()) {
            return false;
        }
        const QWidget *window = static_cast<QWidget *>(watched)->window();
        if (window != m_window && window->isVisible()) {
            return false;
        }
        if (type == QEvent::ShortcutOverride) {
            // Held as a plain key: no shortcut acts on it before the window is ready.
            event->accept();
            return true;
        }
        m_keys.emplace_back(static_cast<QKeyEvent *>(event)->clone());
        return true;
    }

private:
    bool m_holding = false;
    QPointer<QWidget> m_window;
    HeldEvents m_keys;
    QTimer m_bound;
};

// The watch over a dialog (holdScansOver), while it shows.
class ScanOverDialog final : public QObject
{
public:
    ScanOverDialog(QDialog *dialog, std::function<void()> answer)
        : QObject(dialog), m_dialog(dialog), m_answer(std::move(answer))
    {
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_dialog) {
            // Before the key rules of the application, which press the focused button at Enter.
            if (event->type() == QEvent::Show) {
                qApp->installEventFilter(this);
            } else if (event->type() == QEvent::Hide) {
                qApp->removeEventFilter(this);
            }
            return false;
        }
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType() ||
            static_cast<QWidget *>(watched)->window() != m_dialog) {
            return false;
        }
        const auto *key = static_cast<QKeyEvent *>(event);
        if (writes(*key) && key->key() != Qt::Key_Space) {
            m_typed.emplace_back(key->clone());
            return true;
        }
        if (isEnter(key->key()) && !m_typed.empty()) {
            QWidget *parent = m_dialog->parentWidget();
            holdKeys(parent ? parent->window() : nullptr);
            m_typed.emplace_back(key->clone());
            KeyHold::instance().add(std::exchange(m_typed, {}));
            m_answer();
            return true;
        }
        return false;
    }

private:
    QDialog *m_dialog;
    std::function<void()> m_answer;
    HeldEvents m_typed;
};

} // namespace

KeyBurst::Step KeyBurst::follow(const QKeyEvent &key)
{
    if (isModifier(key.key())) {
        return Step::Neutral;
    }
    if (isEnter(key.key())) {
        const bool burst =
            m_running && m_code.size() >= kMinKeys && soon(key.timestamp(), kEnterGapMs);
        m_running = false;
        if (!burst) {
            m_code.clear();
        }
        return burst ? Step::Burst : Step::Other;
    }
    if (!writes(key)) {
        reset();
        return Step::Other;
    }
    // A key's repeats are not looked at: the window system takes a scanner's "00" for one (the
    // second press at the time of the first's release); a held key repeats too slowly for a burst.
    if (key.timestamp() == 0) {
        reset();
        return Step::Typed;
    }
    const bool continues = m_running && soon(key.timestamp());
    m_code = continues ? m_code + key.text() : key.text();
    m_last = key.timestamp();
    m_running = true;
    return continues ? Step::Continues : Step::Starts;
}

bool KeyBurst::soon(unsigned long time, unsigned long gap) const
{
    return time != 0 && time >= m_last && time - m_last <= gap;
}

void KeyBurst::reset()
{
    m_code.clear();
    m_last = 0;
    m_running = false;
}

void onScannerBurst(QLineEdit *field, std::function<void(const QString &code)> onBurst)
{
    new BurstWatch(field, std::move(onBurst));
}

void guardAmountField(QLineEdit *field)
{
    onScannerBurst(field, [field](const QString &code) { giveCodeAround(field, code); });
}

void onCodeInAmount(QWidget *area, std::function<void(const QString &code)> take)
{
    delete area->findChild<CodeTaker *>(QStringLiteral("velCodeInAmount"),
                                        Qt::FindDirectChildrenOnly);
    new CodeTaker(area, std::move(take));
}

void holdScansOver(QDialog *dialog, std::function<void()> answer)
{
    new ScanOverDialog(dialog, std::move(answer));
}

void holdKeys(QWidget *window)
{
    KeyHold::instance().start(window);
}

bool holdingKeys()
{
    return KeyHold::instance().holding();
}

void releaseHeldKeys()
{
    KeyHold::instance().release();
}

} // namespace core
