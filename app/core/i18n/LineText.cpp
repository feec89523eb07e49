#include "core/i18n/LineText.h"

#include "core/i18n/Language.h"
#include "core/text/Format.h"

namespace core {

QString partSeparator()
{
    return kRowSeparator.toString();
}

QString joinedLine(const QStringList &parts)
{
    return joinedLine(parts, partSeparator());
}

QString joinedLine(const QStringList &parts, const QString &separator)
{
    return parts.join(separator);
}

QString labelColon()
{
    return labelColon(languageNotifier().language());
}

QString labelColon(const QString &language)
{
    return language == QLatin1String("ar") ? QStringLiteral(": ") : QStringLiteral(" : ");
}

QString dayCount(qint64 days, bool isolateDigits)
{
    // Arabic counts one and two with words of their own, three to ten with a plural and eleven
    // and more with a singular; French tells one day from many.
    const char *key = days == 1                 ? "jours_un"
                      : days == 2               ? "jours_deux"
                      : days >= 3 && days <= 10 ? "jours_quelques"
                                                : "cmd_jours";
    const QString digits = QString::number(days);
    return core::tr(key).replace(QStringLiteral("{n}"),
                                 isolateDigits ? isolateNumber(digits) : digits);
}

QString labelled(const QString &label, const QString &value)
{
    return label + labelColon() + value;
}

QString labelled(const char *key, const QString &value)
{
    return labelled(core::tr(key), value);
}

} // namespace core
