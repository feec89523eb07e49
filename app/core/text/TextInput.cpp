#include "core/text/TextInput.h"

#include <QRegularExpression>

namespace core {
namespace {

bool isDirectionControl(char16_t c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

} // namespace

QString cleanLineText(const QString &typed)
{
    QString text = typed;
    text.removeIf([](QChar c) {
        return c.category() == QChar::Other_Control || isDirectionControl(c.unicode());
    });
    return text.trimmed();
}

bool isValidTelephone(const QString &typed)
{
    static const QRegularExpression pattern(QStringLiteral("^\\+?[0-9 .\\-/]{6,30}$"));
    const QString telephone = typed.trimmed();
    return telephone.isEmpty() || pattern.match(telephone).hasMatch();
}

} // namespace core
