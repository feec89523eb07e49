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

QString labelled(const QString &label, const QString &value)
{
    return label + labelColon() + value;
}

QString labelled(const char *key, const QString &value)
{
    return labelled(core::tr(key), value);
}

} // namespace core
