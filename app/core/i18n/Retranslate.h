#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QLabel;
class QObject;
class QWidget;

namespace core {

// Fixed texts set through these helpers follow every language switch in place: the widget keeps
// its state and what is typed in it. The key is stored on the widget, so a text set this way can
// never be left untranslated. A key missing from the table, or a widget kind the helper cannot
// write to, is reported with a Qt warning (which fails the tests) instead of showing nothing.
void bindText(QWidget *widget, const char *key); // QLabel, QAbstractButton, QGroupBox, QMenu
void bindText(QAction *action, const char *key);
void bindPlaceholder(QWidget *field, const char *key); // QLineEdit, QPlainTextEdit, QTextEdit,
                                                       // QComboBox
void bindToolTip(QWidget *widget, const char *key);
// The name a screen reader says for the control. A field with a bound placeholder and no name of
// its own is named by its placeholder.
void bindAccessibleName(QWidget *widget, const char *key);
void bindWindowTitle(QWidget *widget, const char *key);

// For texts built from keys and values (tab titles, combo items, table headers, "{n} ligne(s)"):
// runs update now and again after every language switch, for as long as context lives.
void onRetranslate(QObject *context, std::function<void()> update);

// A label that shows data (names, codes, numbers, voucher numbers) is laid out in the direction
// of the interface, not in the direction of its first letter: in Arabic a text that starts with
// "BV000012" still reads from the right. The label keeps this through language switches.
void setLanguageDirection(QLabel *label);
// Sets the label's text with the language's direction (and marks it as above).
void setDirectedText(QLabel *label, const QString &text);

// Re-applies every bound text and direction of the live widgets; the language switch calls it.
void retranslateAll();

// Fixed texts still shown in previousLanguage after a switch: texts of the table that no binding
// re-translated. One line per text, naming the widget. The language switch reports them as Qt
// warnings.
QStringList staleTexts(const QString &previousLanguage);

} // namespace core
