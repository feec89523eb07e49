/*
 * Finds the text of a key in French or Arabic and holds the language in use. Both translation
 * tables are merged into one hash on the first lookup and kept for the whole run, while the
 * current language lives in a single LanguageNotifier that tr and isArabic read at each call.
 */
#include "core/Language.h"

#include "core/Translations.h"

#include <QHash>

namespace core {
namespace {

struct Texts
{
    QString fr;
    QString ar;
};

const QHash<QString, Texts> &textsByKey()
{
    static const QHash<QString, Texts> table = [] {
        QHash<QString, Texts> byKey;
        const auto add = [&byKey](const TranslationRow *rows, std::size_t count) {
            for (std::size_t i = 0; i < count; ++i) {
                byKey.insert(QString::fromUtf8(rows[i].key),
                             Texts{QString::fromUtf8(rows[i].fr), QString::fromUtf8(rows[i].ar)});
            }
        };
        // A later insert replaces an earlier one, so a key present in both tables takes its text
        // from kControlTexts.
        add(kTranslations, kTranslationCount);
        add(kControlTexts, kControlTextCount);
        return byKey;
    }();
    return table;
}

} // namespace

void LanguageNotifier::setLanguage(const QString &language)
{
    // Setting the language already in use emits nothing, which spares the listeners a needless
    // rebuild.
    if (language == m_language) {
        return;
    }
    m_language = language;
    Q_EMIT languageChanged(m_language);
}

LanguageNotifier &languageNotifier()
{
    static LanguageNotifier notifier;
    return notifier;
}

QString trIn(const QString &language, const QString &key)
{
    const auto &table = textsByKey();
    const auto found = table.constFind(key);
    if (found == table.constEnd()) {
        return key;
    }
    if (language == QLatin1String("ar") && !found->ar.isEmpty()) {
        return found->ar;
    }
    return found->fr.isEmpty() ? key : found->fr;
}

QString tr(const QString &key)
{
    return trIn(languageNotifier().language(), key);
}

QString tr(const char *key)
{
    return tr(QString::fromUtf8(key));
}

bool hasTranslation(const QString &key)
{
    return textsByKey().contains(key);
}

bool isArabic()
{
    return languageNotifier().language() == QLatin1String("ar");
}

} // namespace core
