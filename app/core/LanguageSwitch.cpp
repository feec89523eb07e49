/*
 * Switches the whole application between French and Arabic: locale, Qt's own translations, font,
 * layout direction, then the texts. Texts bound to a key are refreshed by retranslateAll, while
 * those built by callbacks follow the languageChanged signal, so a switch needs both.
 */
#include "core/LanguageSwitch.h"

#include "core/AppPaths.h"
#include "core/Language.h"
#include "core/Retranslate.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QSignalBlocker>
#include <QTranslator>

#include <memory>

namespace core {
namespace {

QString amiriFamily()
{
    // The fonts are registered once, on the first Arabic switch. If the regular file cannot be
    // loaded its family list is empty, and the plain name "Amiri" is used.
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(
            assetPath(QStringLiteral("assets/polices/Amiri-Regular.ttf")));
        QFontDatabase::addApplicationFont(
            assetPath(QStringLiteral("assets/polices/Amiri-Bold.ttf")));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QStringLiteral("Amiri") : families.first();
    }();
    return family;
}

} // namespace

void applyLanguage()
{
    // Captured on the first call, before setFont below replaces it; read later, it could be the
    // Arabic font and French would never get its own back.
    static const QFont defaultFont = QApplication::font();
    static std::unique_ptr<QTranslator> qtTranslator;

    const bool arabic = isArabic();
    // Latin digits in Arabic: Algerian shops write amounts with them.
    QLocale::setDefault(arabic ? QLocale(QLocale::Arabic, QLocale::Algeria)
                               : QLocale(QLocale::French, QLocale::France));

    if (qtTranslator) {
        QApplication::removeTranslator(qtTranslator.get());
    }
    qtTranslator = std::make_unique<QTranslator>();
    // When the file does not load, nothing is installed and Qt's own texts stay in their source
    // language.
    if (qtTranslator->load(arabic ? QStringLiteral("qtbase_ar") : QStringLiteral("qtbase_fr"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(qtTranslator.get());
    }

    QFont font = defaultFont;
    if (arabic) {
        font.setFamily(amiriFamily());
    }
    QApplication::setFont(font);
    QApplication::setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
    retranslateAll();
}

void toggleLanguage()
{
    LanguageNotifier &notifier = languageNotifier();
    {
        // The application's direction, font and locale change before any screen rebuilds its
        // texts, so that they are built for the new language.
        const QSignalBlocker blocker(&notifier);
        notifier.setLanguage(isArabic() ? QStringLiteral("fr") : QStringLiteral("ar"));
    }
    applyLanguage();
    // The blocker swallowed the signal of setLanguage, so it is emitted by hand once everything is
    // in place.
    Q_EMIT notifier.languageChanged(notifier.language());
}

} // namespace core
