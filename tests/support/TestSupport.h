#pragma once

#include <QString>
#include <QStringList>

namespace testsupport {

// Qt warnings that a test expects; any other warning fails the running test.
void expectQtWarning(const QString &fragment);

// Sets the interface language for a test ("fr" or "ar") and applies it to the application.
void setLanguage(const QString &language);

// Runs what widgets queue for after the current event (row actions, closing bars, deletions).
void settle();

} // namespace testsupport
