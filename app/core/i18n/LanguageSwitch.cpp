#include "core/i18n/LanguageSwitch.h"

#include "core/base/AppPaths.h"
#include "core/i18n/Language.h"
#include "core/i18n/Retranslate.h"
#include "core/shell/MessageBar.h"
#include "core/ui/AccessNames.h"
#include "core/ui/Theme.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QSignalBlocker>
#include <QTranslator>
#include <QWidget>

#include <memory>

namespace core {
namespace {

// The Amiri family registered from the shipped fonts; registered once it is found, so that a
// first call made before the assets folder is known does not lose it for good.
QString amiriFamily()
{
    static QString family;
    if (family.isEmpty()) {
        const int id = QFontDatabase::addApplicationFont(
            assetPath(QStringLiteral("assets/polices/Amiri-Regular.ttf")));
        if (id >= 0) {
            QFontDatabase::addApplicationFont(
                assetPath(QStringLiteral("assets/polices/Amiri-Bold.ttf")));
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            family = families.isEmpty() ? QStringLiteral("Amiri") : families.first();
        }
    }
    return family.isEmpty() ? QStringLiteral("Amiri") : family;
}

void applyLocale(bool arabic)
{
    // ar_DZ keeps Latin digits: Algerian shops write amounts and dates with them.
    QLocale::setDefault(arabic ? QLocale(QLocale::Arabic, QLocale::Algeria)
                               : QLocale(QLocale::French, QLocale::France));
    // Widgets take the default locale when they are made; the live ones (date and number fields,
    // calendars) are told again, from each window down to its children.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (!window->testAttribute(Qt::WA_SetLocale)) {
            window->unsetLocale();
        }
    }
}

void applyQtTranslator(bool arabic)
{
    static std::unique_ptr<QTranslator> qtTranslator;
    if (qtTranslator) {
        QCoreApplication::removeTranslator(qtTranslator.get());
    }
    qtTranslator = std::make_unique<QTranslator>();
    if (qtTranslator->load(arabic ? QStringLiteral("qtbase_ar") : QStringLiteral("qtbase_fr"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qtTranslator.get());
    }
}

void applyFont(bool arabic)
{
    static const QFont defaultFont = QApplication::font();
    QFont font = defaultFont;
    if (arabic) {
        // Amiri at the French size reads about half as tall: it is made larger so that both
        // languages read alike (the style sheet's sizes follow through repolishApplication).
        font.setFamily(amiriFamily());
        if (font.pointSizeF() > 0) {
            font.setPointSizeF(font.pointSizeF() * kArabicTextScale);
        } else {
            font.setPixelSize(qRound(font.pixelSize() * kArabicTextScale));
        }
    }
    QApplication::setFont(font);
    // Widgets polished by the style sheet keep the family they were polished with; the sheet's
    // own sizes are the current language's.
    repolishApplication();
    // The new font reaches the widgets through posted events; deliver them now so that texts
    // re-translated next are measured with it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::ApplicationFontChange);
}

} // namespace

void applyLanguage()
{
    const bool arabic = isArabic();
    applyLocale(arabic);
    applyQtTranslator(arabic);
    applyFont(arabic);
    QApplication::setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
    retranslateAll();
}

void toggleLanguage()
{
    LanguageNotifier &notifier = languageNotifier();
    const QString previous = notifier.language();
    const SpokenTexts spoken = SpokenTexts::read();
    {
        // The application's direction, font and locale change before any screen rebuilds its
        // texts, so that they are built for the new language.
        const QSignalBlocker blocker(&notifier);
        notifier.setLanguage(isArabic() ? QStringLiteral("fr") : QStringLiteral("ar"));
    }
    applyLanguage();
    Q_EMIT notifier.languageChanged(notifier.language());
    // Texts rebuilt by the screens just now get their labels' direction back.
    retranslateAll();
    spoken.announceChanges();
    // Nothing moves under the focus, so a screen reader would stay silent until the next key: the
    // new language is said at once, in its own words.
    announceKey(QApplication::activeWindow(), QStringLiteral("langue_active"));
    const QStringList stale = staleTexts(previous);
    for (const QString &text : stale) {
        qWarning("Text left untranslated by the language switch: %s", qUtf8Printable(text));
    }
}

} // namespace core
