#pragma once

#include <Qt>

class QLineEdit;
class QPlainTextEdit;
class QString;

namespace core {

// Replaces what a field shows, as the program (not the user) does it: the selection and any
// text being composed by an input method are dropped, the cursor goes to the end, and the field's
// "edited" signals (textEdited) do not fire.
void setFieldText(QLineEdit *field, const QString &text);
void setFieldText(QPlainTextEdit *field, const QString &text);

// Keeps the field's text at the start side of the interface's language (the right in Arabic),
// whatever the direction of what is typed ("kg", a Latin name), and again after each switch.
void alignWithLanguage(QLineEdit *field);
void alignWithLanguage(QPlainTextEdit *field);

// The direction typed text reads in: that of its first letter; left to right for a text without
// letters (a number, a sign: "-5" never reads "5-"); the interface's for an empty one.
Qt::LayoutDirection typedTextDirection(const QString &text);
// Lays the field's text out in typedTextDirection of what it holds, as it is typed: a Latin address
// that starts with a number keeps its own order in an Arabic form.
void followTypedDirection(QLineEdit *field);

// Empties a field, the cursor at its start.
void clearField(QLineEdit *field);
void clearField(QPlainTextEdit *field);

// Enter in the field (typed, or sent by a barcode scanner after its code) says returnPressed and
// goes no further: the dialog around the field never takes it for its default button.
void keepEnterInField(QLineEdit *field);

} // namespace core
