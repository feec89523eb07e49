#pragma once

#include <QString>
#include <QStringList>

namespace core {

// The blank-dot-blank that separates the parts of one line of details (kRowSeparator).
QString partSeparator();
// The parts of one line joined by the separator. A part the user typed comes isolated
// (isolated()), so that it keeps its own order without pulling the line with it; the line is shown
// in the interface's direction (a painted card line, setDirectedText or withLanguageDirection), so
// that an Arabic line that starts with a Latin rank or product name still reads from the right.
// Every line made of parts is joined here.
QString joinedLine(const QStringList &parts);
QString joinedLine(const QStringList &parts, const QString &separator);
// A label and its value: "label : value" in French; Arabic writes no blank before a colon,
// "label: value". Every label joined to its value in code goes through it.
QString labelled(const QString &label, const QString &value);
QString labelled(const char *key, const QString &value);
// The colon that ends a label whose value is shown apart (in a widget of its own): " : " in
// French, ": " in Arabic.
QString labelColon();
// The same in a given language, "fr" or "ar" (off the window's thread).
QString labelColon(const QString &language);
// A number of days in words that agree with it: "1 jour", "7 jours"; in Arabic «يوم واحد»,
// «يومان», «7 أيام», «30 يومًا». Its digits come isolated when asked, to stand inside a line of
// the other direction.
QString dayCount(qint64 days, bool isolateDigits = false);

} // namespace core
