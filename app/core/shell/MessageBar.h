#pragma once

#include "core/ui/Palette.h"

#include <QFrame>

#include <functional>

class QLabel;

namespace core {

// The result message bar: it floats at the bottom of the main window (over
// AppRoot::messageHost(), so it stays through a change of screen), green for a success and red
// otherwise, and goes away by itself. One bar at a time: a new message replaces the one shown at
// once. A screen reader says it as it shows (a notification).
class MessageBar final : public QFrame
{
    Q_OBJECT
public:
    MessageBar(QWidget *host, bool ok);

    // The message, without the mark that lays it out in the interface's direction.
    QString text() const;
    bool isOk() const { return m_ok; }
    void setText(const QString &text);
    // The bar shown now, if any.
    static MessageBar *current();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QLabel *m_label = nullptr;
    bool m_ok = true;
};

// Shows tr(key) for durationMs milliseconds (3 seconds by default). Without an AppRoot (tests,
// tools) the bar floats over context's window.
void showMessage(QWidget *context, const QString &key, bool ok = true, int durationMs = 3000);
void showMessage(QWidget *context, const char *key, bool ok = true, int durationMs = 3000);
// The same for a text built from keys and values (a key followed by a name or by the database's
// own message): text() builds it, again after each language switch while the bar shows.
void showMessageText(QWidget *context, std::function<QString()> text, bool ok = true,
                     int durationMs = 3000);
// Takes the bar away at once (a menu tap clears it).
void hideMessage();
// Says text() to a screen reader, wherever the focus is, without showing anything: what a sighted
// user sees change elsewhere on the screen (a line added by a scan, a new total). The bar's own
// messages are said as they show. text() is built again after a language switch, so that a reader
// that reads the announcement again hears it in the language shown. In a dialog the announcement
// belongs to the dialog, the window that has the keyboard.
void announce(QWidget *context, std::function<QString()> text);
// The same for the text of a key.
void announceKey(QWidget *context, const QString &key);

inline const QColor &kSuccessColour = palette::kSuccess;
inline const QColor &kDangerColour = palette::kDanger;

} // namespace core
