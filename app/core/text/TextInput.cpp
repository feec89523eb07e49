#include "core/text/TextInput.h"

#include <QRegularExpression>

namespace core {
namespace {

bool isDirectionControl(char16_t c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// The one cleaning of typed text; keepLineBreaks keeps "\n" (a "\r\n" or a lone "\r" becoming one)
// and removes every other control character all the same.
QString cleanTypedText(const QString &typed, bool keepLineBreaks)
{
    QString text = typed;
    if (keepLineBreaks) {
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }
    text.removeIf([keepLineBreaks](QChar c) {
        if (keepLineBreaks && c == QLatin1Char('\n')) {
            return false;
        }
        return c.category() == QChar::Other_Control || isDirectionControl(c.unicode());
    });
    return text.trimmed();
}

} // namespace

QString cleanLineText(const QString &typed)
{
    return cleanTypedText(typed, false);
}

QString cleanMultiLineText(const QString &typed)
{
    return cleanTypedText(typed, true);
}

bool isValidTelephone(const QString &typed)
{
    static const QRegularExpression pattern(QStringLiteral("^\\+?[0-9 .\\-/]{6,30}$"));
    const QString telephone = typed.trimmed();
    return telephone.isEmpty() || pattern.match(telephone).hasMatch();
}

} // namespace core
