/*
 * Parses stored text into numbers strictly, answering none for what it cannot read. Reals try the
 * whole-number reading first, and ids build on it too but throw, so a bad id cannot pass for a
 * missing value.
 */
#include "core/db/StoredValues.h"

#include "core/db/Database.h"

#include <cmath>

namespace core {

std::optional<qint64> readInteger(const std::optional<QString> &text)
{
    if (!text) {
        return std::nullopt;
    }
    const QString trimmed = text->trimmed();
    qsizetype start = 0;
    if (trimmed.startsWith(u'+') || trimmed.startsWith(u'-')) {
        start = 1;
    }
    // Refuses an empty text and a lone sign: "-" has size 1 and start 1.
    if (trimmed.size() == start) {
        return std::nullopt;
    }
    for (qsizetype i = start; i < trimmed.size(); ++i) {
        const QChar c = trimmed.at(i);
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
    }
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok);
    // Digits alone do not guarantee a fit: 9223372036854775808 overflows and gives none.
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<double> readNumber(const std::optional<QString> &text)
{
    if (const auto whole = readInteger(text)) {
        return static_cast<double>(*whole);
    }
    if (!text) {
        return std::nullopt;
    }
    bool ok = false;
    const double value = text->trimmed().toDouble(&ok);
    // Texts such as "inf" and "nan" may convert, yet are not usable numbers.
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

qint64 readId(const std::optional<QString> &text)
{
    const auto id = readInteger(text);
    if (!id) {
        throw DatabaseError(QStringLiteral("Identifiant illisible : ") + text.value_or(QString()));
    }
    return *id;
}

qint64 readId(const TextRow &row, const QString &column)
{
    return readId(row.value(column));
}

} // namespace core
