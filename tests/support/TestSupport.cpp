#include "support/TestSupport.h"

#include "core/i18n/Language.h"
#include "core/i18n/LanguageSwitch.h"

#include <QCoreApplication>
#include <QEvent>

namespace testsupport {

QStringList &expectedWarnings()
{
    static QStringList fragments;
    return fragments;
}

void expectQtWarning(const QString &fragment)
{
    expectedWarnings().append(fragment);
}

void setLanguage(const QString &language)
{
    if (core::languageNotifier().language() != language) {
        core::toggleLanguage();
    }
}

void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace testsupport
