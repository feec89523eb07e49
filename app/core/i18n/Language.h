#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <cstddef>

namespace core {

struct TranslationRow;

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

// Texts of tables of rows, looked up the way the interface needs them: the text of the language
// when the row has one, else the French text, else the key itself, so that a missing text shows
// as its key and never as an empty label.
class TranslationLookup final
{
public:
    TranslationLookup() = default;
    TranslationLookup(const TranslationRow *rows, std::size_t count) { add(rows, count); }
    // The first row of a key wins.
    void add(const TranslationRow *rows, std::size_t count);

    QString text(const QString &language, const QString &key) const;
    bool contains(const QString &key) const { return m_texts.contains(key); }

private:
    struct Texts
    {
        QString fr;
        QString ar;
    };
    QHash<QString, Texts> m_texts;
};

// The text of a key in the current language; falls back to French, then to the key itself.
QString tr(const char *key);
QString tr(const QString &key);
// The text of a key in a given language ("fr" or "ar"), with the same fallbacks.
QString trIn(const QString &language, const QString &key);
bool hasTranslation(const QString &key);

bool isArabic();

// The end of a question that closes on a value (a delete confirmation ends with the record's
// name): "؟" in Arabic, a blank and "?" in French.
QString questionMark();

// The text preceded by the invisible mark of the language's direction (right-to-left mark in
// Arabic, left-to-right mark in French), so that a text starting with Latin letters or digits is
// still laid out in the direction of the interface. A mark already in front is replaced; the
// empty text stays empty.
QString withLanguageDirection(const QString &text);
// The text between U+2068 and U+2069 (a first-strong isolate): a name or code typed by the user,
// or a text from the system, keeps its own order and its punctuation at its ends inside a text of
// the other direction ("'; DROP TABLE produits; --" in an Arabic screen), while the label that
// shows it keeps the interface's alignment. "" stays "".
QString isolated(const QString &text);
// The text without a leading direction mark.
QString withoutDirectionMark(const QString &text);

} // namespace core
