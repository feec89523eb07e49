#include "core/text/TextInput.h"

#include <QRegularExpression>

namespace core {
namespace {

bool isDirectionControl(char16_t c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// Characters that show nothing and would let two names that read the same differ: the zero-width
// space, the direction marks (Latin and Arabic), the byte order mark, the word joiner and the
// invisible operators after it, and the soft hyphen.
bool isInvisible(char16_t c)
{
    return c == 0x200B || c == 0x200E || c == 0x200F || c == 0x061C || c == 0xFEFF ||
           (c >= 0x2060 && c <= 0x2064) || c == 0x00AD;
}

bool isJoiner(char16_t c)
{
    return c == 0x200C || c == 0x200D;
}

bool isLineOrParagraphSeparator(char16_t c)
{
    return c == 0x2028 || c == 0x2029;
}

// The one cleaning of typed text; keepLineBreaks keeps "\n" (a "\r\n", a lone "\r" and the
// Unicode line and paragraph separators each becoming one) and removes every other control
// character all the same. A surrogate without its other half is no character and goes too.
QString cleanTypedText(const QString &typed, bool keepLineBreaks)
{
    QString text = typed;
    if (keepLineBreaks) {
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            kept += c;
            kept += text.at(++i);
            continue;
        }
        if (c.isSurrogate()) {
            continue;
        }
        if (isLineOrParagraphSeparator(c.unicode())) {
            if (keepLineBreaks) {
                kept += QLatin1Char('\n');
            }
            continue;
        }
        if (keepLineBreaks && c == QLatin1Char('\n')) {
            kept += c;
            continue;
        }
        if (c.category() == QChar::Other_Control || isDirectionControl(c.unicode()) ||
            isInvisible(c.unicode())) {
            continue;
        }
        kept += c;
    }
    // The joiners shape the letters on both sides of them (Arabic and Persian words need them);
    // beside a blank, another joiner or an end of the text they join nothing.
    const auto joinsNothing = [&kept](qsizetype i) {
        const auto joinable = [&kept](qsizetype at) {
            return at >= 0 && at < kept.size() && !kept.at(at).isSpace() &&
                   !isJoiner(kept.at(at).unicode());
        };
        return !joinable(i - 1) || !joinable(i + 1);
    };
    QString cleaned;
    cleaned.reserve(kept.size());
    for (qsizetype i = 0; i < kept.size(); ++i) {
        if (!isJoiner(kept.at(i).unicode()) || !joinsNothing(i)) {
            cleaned += kept.at(i);
        }
    }
    return cleaned.trimmed();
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
