#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

namespace testsupport {

// A shop's barcode as a scanner reads it, and the pace of a scanner's keys and of a person's.
inline const QString kScannedCode = QStringLiteral("6130000015838");
inline constexpr unsigned long kScannerGapMs = 4;
inline constexpr unsigned long kPersonGapMs = 150;

// The presses and releases of text's keys then of Enter (none with withEnter false), each gapMs
// after the one before, with these times as their own (QKeyEvent::timestamp), as the window system
// gives them. Each call's keys come a second after the last call's.
inline std::vector<std::unique_ptr<QKeyEvent>> timedKeys(const QString &text, unsigned long gapMs,
                                                         bool withEnter = true)
{
    static unsigned long clock = 1'000'000;
    clock += 1000;
    std::vector<std::unique_ptr<QKeyEvent>> keys;
    const auto add = [&keys](int key, const QString &typed) {
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            auto event = std::make_unique<QKeyEvent>(type, key, Qt::NoModifier, typed);
            event->setTimestamp(clock);
            keys.push_back(std::move(event));
        }
    };
    for (const QChar c : text) {
        add(c.toUpper().unicode(), QString(c));
        clock += gapMs;
    }
    if (withEnter) {
        add(Qt::Key_Return, QStringLiteral("\r"));
    }
    return keys;
}

// Types text then Enter at that pace into whatever has the keyboard focus at each key.
inline void typeTimed(const QString &text, unsigned long gapMs, bool withEnter = true)
{
    for (const std::unique_ptr<QKeyEvent> &key : timedKeys(text, gapMs, withEnter)) {
        if (QWidget *focus = QApplication::focusWidget()) {
            QApplication::sendEvent(focus, key.get());
        }
    }
}

// Queues text then Enter at that pace for receiver, behind whatever waits already: keys typed
// while the window is busy, delivered one after the other once it is free.
inline void postTimed(QObject *receiver, const QString &text, unsigned long gapMs,
                      bool withEnter = true)
{
    for (std::unique_ptr<QKeyEvent> &key : timedKeys(text, gapMs, withEnter)) {
        QCoreApplication::postEvent(receiver, key.release());
    }
}

} // namespace testsupport
