/*
 * Rewrites :name placeholders as positional ? marks and collects their values in the same order.
 * One pass over the text tracks whether it is inside quotes and copies the stretch before each
 * placeholder to the output. A name used twice gets two marks and two values, which keeps marks
 * and values aligned.
 */
#include "core/db/Database.h"

namespace core {

namespace {

bool isNameStart(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || u == u'_';
}

bool isNamePart(QChar c)
{
    return isNameStart(c) || (c.unicode() >= u'0' && c.unicode() <= u'9');
}

} // namespace

std::pair<QString, QVariantList> bindNamedParameters(const QString &sql, const SqlParams &params)
{
    QString out;
    QVariantList values;
    qsizetype copied = 0; // sql before this index is already in out
    QChar quote;          // null outside quotes
    const qsizetype size = sql.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            // No escapes: a doubled quote closes and reopens, which copies the same text.
            if (c == quote) {
                quote = QChar();
            }
        } else if (c == u'\'' || c == u'"' || c == u'`') {
            // Until the matching quote a colon is plain text, so a quoted ':id' stays as written.
            quote = c;
        } else if (c == u':' && i + 1 < size && isNameStart(sql.at(i + 1))) {
            // For "a = :id", i is 4 and end stops at 7: the name is "id", copied becomes 7, and i
            // becomes 6 because the loop adds one.
            qsizetype end = i + 2;
            while (end < size && isNamePart(sql.at(end))) {
                ++end;
            }
            const QString name = sql.mid(i + 1, end - i - 1);
            const auto found = params.constFind(name);
            if (found == params.constEnd()) {
                throw DatabaseError(QStringLiteral("Paramètre manquant : :") + name);
            }
            const QVariant &value = found.value();
            if (value.typeId() == QMetaType::Bool) {
                values.append(QVariant(qint64(value.toBool() ? 1 : 0)));
            } else {
                values.append(value);
            }
            if (out.isEmpty()) {
                out.reserve(size);
            }
            out.append(QStringView(sql).sliced(copied, i - copied));
            out.append(u'?');
            copied = end;
            i = end - 1;
        }
    }
    // A replaced placeholder leaves copied at 2 or more, so zero means none was found.
    if (copied == 0) {
        return {sql, values}; // nothing named: the text as it is
    }
    out.append(QStringView(sql).sliced(copied));
    return {out, values};
}

} // namespace core
