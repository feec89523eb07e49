#pragma once

#include <QString>

#include <functional>

class QDialog;
class QKeyEvent;
class QLineEdit;
class QWidget;

namespace core {

// A barcode scanner types a code's characters a few milliseconds apart and ends it with Enter; a
// person leaves a tenth of a second or more between two keys. KeyBurst tells the two apart from the
// times the keys carry (QKeyEvent::timestamp): a run of at least kMinKeys characters, each at most
// kGapMs after the one before, then Enter at most kEnterGapMs after the last (some scanners pause
// before the Enter they add), is a scanner's burst. A key that carries no time
// (0, as some input methods and test tools send them) is a person's.
class KeyBurst
{
public:
    static constexpr unsigned long kGapMs = 30;
    static constexpr unsigned long kEnterGapMs = 100;
    static constexpr int kMinKeys = 4;

    // What a key press is to the run of keys before it.
    enum class Step {
        Neutral,   // a modifier alone (a scanner sends Shift before a capital letter)
        Other,     // another key that is no character: Enter ending no burst, an arrow, Backspace
        Typed,     // a character that cannot be part of a burst
        Starts,    // a character that may be the first of a burst
        Continues, // the next character of a run that may still be a burst
        Burst,     // Enter at the end of a burst: code() is the code
    };

    Step follow(const QKeyEvent &key);
    // The characters of the run so far; after Burst, the burst's.
    const QString &code() const { return m_code; }
    void reset();

private:
    bool soon(unsigned long time, unsigned long gap = kGapMs) const;

    QString m_code;
    unsigned long m_last = 0;
    bool m_running = false;
};

// Watches the keys typed into field. The characters of a run that may be a scanner's burst are kept
// from the field until that is known: a person's reach it in their order as soon as the next key
// comes late or a moment passes; a burst's never stay in it, and at its Enter onBurst(code) runs
// instead of the field's own Enter. The field keeps whatever it held before the burst.
void onScannerBurst(QLineEdit *field, std::function<void(const QString &code)> onBurst);

// An amount field (a price, a quantity, a payment, a count): a code that a scanner types into it
// never becomes an amount. It goes to the nearest widget around the field that takes such codes
// (onCodeInAmount): a voucher scans it, a form says that a code was read where an amount is
// expected. With none around, the message bar says so.
void guardAmountField(QLineEdit *field);
// What area does with a scanner's code that reached one of the amount fields inside it.
void onCodeInAmount(QWidget *area, std::function<void(const QString &code)> take);
// The key of the message that says a code was read where an amount is expected.
inline constexpr char kCodeInAmountKey[] = "scan_dans_montant";

// A scanner does not wait for a dialog to close. While dialog shows, the characters typed over it
// that are no button key (Space, Enter, Tab and Esc stay the buttons') are kept from its buttons;
// Enter after them calls answer, which closes the dialog, and the keys are held (holdKeys) for the
// window behind it.
void holdScansOver(QDialog *dialog, std::function<void()> answer);
// From now on, every key meant for window, or for a window already closed, is held, in order,
// until releaseHeldKeys; a few seconds at most, should nothing release them. Keys meant for
// another window shown meanwhile (a print dialog) reach it. Holding already, the keys held stay.
void holdKeys(QWidget *window);
bool holdingKeys();
// The keys held reach, in their order and with their own times, the control that has the keyboard
// in the window they were held for (each key where the key before it left the focus).
void releaseHeldKeys();

} // namespace core
