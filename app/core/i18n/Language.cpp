/*
 * Resolves text keys against one merged table and puts the current language's direction in front
 * of strings. The table and the notifier are function-local statics, built on first use. tr()
 * reads the notifier at each call, so a string fetched before a switch stays in the old language
 * until it is fetched again. No widget is touched here: setLanguage emits, and the receivers
 * refresh themselves.
 */
#include "core/i18n/Language.h"

#include "core/i18n/Translations.h"

namespace core {
namespace {

constexpr QChar kLeftToRightMark(0x200E);
constexpr QChar kRightToLeftMark(0x200F);

const TranslationLookup &interfaceTexts()
{
    static const TranslationLookup lookup = [] {
        // kTranslations is loaded first, so its row wins over one of kControlTexts with the same
        // key.
        TranslationLookup texts(kTranslations, kTranslationCount);
        texts.add(kControlTexts, kControlTextCount);
        return texts;
    }();
    return lookup;
}

} // namespace

void LanguageNotifier::setLanguage(const QString &language)
{
    if (language == m_language) {
        return;
    }
    // Stored before the signal goes out, so a slot that calls tr() already gets the new language.
    m_language = language;
    Q_EMIT languageChanged(m_language);
}

LanguageNotifier &languageNotifier()
{
    static LanguageNotifier notifier;
    return notifier;
}

void TranslationLookup::add(const TranslationRow *rows, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const QString key = QString::fromUtf8(rows[i].key);
        if (!m_texts.contains(key)) {
            m_texts.insert(key,
                           Texts{QString::fromUtf8(rows[i].fr), QString::fromUtf8(rows[i].ar)});
        }
    }
}

QString TranslationLookup::text(const QString &language, const QString &key) const
{
    const auto found = m_texts.constFind(key);
    if (found == m_texts.constEnd()) {
        return key;
    }
    if (language == QLatin1String("ar") && !found->ar.isEmpty()) {
        return found->ar;
    }
    return found->fr.isEmpty() ? key : found->fr;
}

QString trIn(const QString &language, const QString &key)
{
    return interfaceTexts().text(language, key);
}

QString tr(const QString &key)
{
    return trIn(languageNotifier().language(), key);
}

QString tr(const char *key)
{
    return core::tr(QString::fromUtf8(key));
}

bool hasTranslation(const QString &key)
{
    return interfaceTexts().contains(key);
}

bool isArabic()
{
    return languageNotifier().language() == QLatin1String("ar");
}

QString questionMark()
{
    return isArabic() ? QStringLiteral("\u061F") : QStringLiteral(" ?");
}

QString withoutDirectionMark(const QString &text)
{
    if (text.startsWith(kLeftToRightMark) || text.startsWith(kRightToLeftMark)) {
        return text.mid(1);
    }
    return text;
}

QString isolated(const QString &text)
{
    if (text.isEmpty()) {
        return text;
    }
    return QChar(0x2068) + text + QChar(0x2069);
}

QString withLanguageDirection(const QString &text)
{
    // Stripping first keeps marks from piling up: a second call returns the same string, which
    // applyDirection relies on to detect that nothing changed.
    const QString bare = withoutDirectionMark(text);
    if (bare.isEmpty()) {
        return bare;
    }
    return (isArabic() ? kRightToLeftMark : kLeftToRightMark) + bare;
}

} // namespace core
