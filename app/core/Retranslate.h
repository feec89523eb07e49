#pragma once

#include <QString>

#include <functional>

class QObject;
class QWidget;
class QLineEdit;

namespace core {

// Fixed texts set through these helpers follow every language switch in place: the widget keeps
// its state and what is typed in it. The key is stored on the widget, so a text set this way can
// never be left untranslated.
void bindText(QWidget *widget, const char *key);         // QLabel, QAbstractButton, QGroupBox
void bindPlaceholder(QLineEdit *field, const char *key); // the field's hint
void bindToolTip(QWidget *widget, const char *key);
void bindWindowTitle(QWidget *widget, const char *key);

// For texts built from keys and values: runs update now and again after every language switch,
// for as long as context lives.
void onRetranslate(QObject *context, std::function<void()> update);

// Re-applies every bound text of the live widgets; the language switch calls it.
void retranslateAll();

} // namespace core
