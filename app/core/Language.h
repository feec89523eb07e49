#pragma once

#include <QObject>
#include <QString>

namespace core {

// The one observable holder of the interface language, "fr" or "ar". The program always starts in
// French; the language is never stored.
class LanguageNotifier final : public QObject
{
    Q_OBJECT
public:
    QString language() const { return m_language; }
    // Only the language switch writes it.
    void setLanguage(const QString &language);

Q_SIGNALS:
    void languageChanged(const QString &language);

private:
    QString m_language = QStringLiteral("fr");
};

LanguageNotifier &languageNotifier();

// The text of a key in the current language; falls back to French, then to the key itself.
QString tr(const char *key);
QString tr(const QString &key);
// The text of a key in a given language ("fr" or "ar"), with the same fallbacks.
QString trIn(const QString &language, const QString &key);
bool hasTranslation(const QString &key);

bool isArabic();

} // namespace core
