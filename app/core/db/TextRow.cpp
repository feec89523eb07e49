/*
 * Gives access to the values of one row inside a shared block, and defines the canonical text of
 * numbers. A row is a pointer into the block plus shared ownership of it; lookups by name become
 * lookups by index, then a walk over the stored values, and a QString is made only at the end. The
 * number formatting serves both the block writer and single values, so the two give the same text.
 */
#include "core/db/TextRowBlock.h"

#include <charconv>
#include <cmath>

namespace core {

namespace detail {

ChunkPool &chunkPool()
{
    // One pool for the whole program, built at first use; C++ makes that initialization safe
    // between threads.
    static ChunkPool pool;
    return pool;
}

// No terminating zero is written, so callers must use the returned length.
size_t writeCanonicalReal(double value, char *out)
{
    const auto copy = [out](const char *text) {
        const size_t length = std::strlen(text);
        std::memcpy(out, text, length);
        return length;
    };
    if (std::isnan(value)) {
        return copy("NaN");
    }
    if (std::isinf(value)) {
        return copy(value > 0 ? "Infinity" : "-Infinity");
    }
    if (value == 0) {
        return copy(std::signbit(value) ? "-0.0" : "0.0");
    }
    // The shortest digits that read back to the same double, as d.ddde±x; then laid out in plain
    // decimal or exponent form.
    char scientific[40];
    const auto written = std::to_chars(scientific, scientific + sizeof scientific, std::fabs(value),
                                       std::chars_format::scientific);
    const char *const end = written.ptr;
    // The shortest form of a double needs at most 17 significant digits.
    char digits[24];
    size_t digitCount = 0;
    const char *cursor = scientific;
    for (; cursor < end && *cursor != 'e'; ++cursor) {
        if (*cursor != '.') {
            digits[digitCount++] = *cursor;
        }
    }
    int exponent = 0;
    ++cursor; // 'e'
    if (cursor < end && *cursor == '+') {
        ++cursor;
    }
    // from_chars accepts a minus but not a plus, which is why the plus was skipped.
    std::from_chars(cursor, end, exponent);

    size_t n = 0;
    if (value < 0) {
        out[n++] = '-';
    }
    const double magnitude = std::fabs(value);
    // Very large and very small values take the exponent form, without padding: 1.5e21 gives
    // "1.5e+21" and 1e-7 gives "1e-7".
    if (magnitude >= 1e21 || magnitude < 1e-6) {
        out[n++] = digits[0];
        if (digitCount > 1) {
            out[n++] = '.';
            std::memcpy(out + n, digits + 1, digitCount - 1);
            n += digitCount - 1;
        }
        out[n++] = 'e';
        out[n++] = exponent >= 0 ? '+' : '-';
        n += static_cast<size_t>(
            std::to_chars(out + n, out + 64, exponent >= 0 ? exponent : -exponent).ptr - (out + n));
    } else if (exponent < 0) {
        out[n++] = '0';
        out[n++] = '.';
        // The leading digit stands at decimal place -exponent, so one zero fewer goes before it:
        // 0.00025 has digits "25" and exponent -4, hence three zeros.
        for (int i = 0; i < -exponent - 1; ++i) {
            out[n++] = '0';
        }
        std::memcpy(out + n, digits, digitCount);
        n += digitCount;
    } else {
        const size_t integerDigits = static_cast<size_t>(exponent) + 1;
        // The digits end before the decimal point: 1200 has digits "12" and 4 integer places, so
        // two zeros are added, giving "1200.0". The final ".0" marks the text as a real.
        if (digitCount <= integerDigits) {
            std::memcpy(out + n, digits, digitCount);
            n += digitCount;
            for (size_t i = digitCount; i < integerDigits; ++i) {
                out[n++] = '0';
            }
            out[n++] = '.';
            out[n++] = '0';
        } else {
            // The point falls inside the digits: 12.5 has "125" and 2 integer places.
            std::memcpy(out + n, digits, integerDigits);
            n += integerDigits;
            out[n++] = '.';
            std::memcpy(out + n, digits + integerDigits, digitCount - integerDigits);
            n += digitCount - integerDigits;
        }
    }
    return n;
}

} // namespace detail

TextRow::TextRow(QStringList columns, std::vector<std::optional<QString>> values)
{
    auto block = std::make_shared<Block>();
    block->beginRow();
    // The column list sets the number of values: missing ones become NULL, surplus ones are
    // ignored.
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const size_t at = static_cast<size_t>(i);
        if (at < values.size() && values[at]) {
            const QByteArray text = values[at]->toUtf8();
            block->append(text.constData(), static_cast<size_t>(text.size()));
        } else {
            block->appendNull();
        }
    }
    // Read only after the last append, because a row that outgrows its chunk is moved to another
    // one.
    m_row = block->row;
    block->columns = std::move(columns);
    m_block = std::move(block);
}

TextRow::TextRow(std::shared_ptr<const Block> block, const char *row)
    : m_block(std::move(block)), m_row(row)
{}

const QStringList &TextRow::columns() const
{
    static const QStringList none;
    return m_block ? m_block->columns : none;
}

std::optional<QByteArrayView> TextRow::utf8At(qsizetype index) const
{
    // valueAt walks the marks without an end check, so the index must be verified here. The view
    // returned points into the block and is valid only while the block lives.
    if (!m_block || index < 0 || index >= m_block->columns.size()) {
        return std::nullopt;
    }
    return Block::valueAt(m_row, index);
}

std::optional<QByteArrayView> TextRow::utf8(const QString &column) const
{
    // An unknown name gives index -1 and so none, the same answer as NULL. With duplicate names,
    // the first column wins.
    return m_block ? utf8At(m_block->columns.indexOf(column)) : std::nullopt;
}

std::optional<QString> TextRow::value(qsizetype index) const
{
    const std::optional<QByteArrayView> text = utf8At(index);
    return text ? std::optional(QString::fromUtf8(*text)) : std::nullopt;
}

std::optional<QString> TextRow::value(const QString &column) const
{
    const std::optional<QByteArrayView> text = utf8(column);
    return text ? std::optional(QString::fromUtf8(*text)) : std::nullopt;
}

QString TextRow::text(const QString &column) const
{
    const std::optional<QByteArrayView> text = utf8(column);
    // NULL, an unknown column and an empty text all look alike here; use value() to tell NULL from
    // empty.
    return text ? QString::fromUtf8(*text) : QString();
}

std::vector<std::optional<QString>> TextRow::values() const
{
    std::vector<std::optional<QString>> all;
    for (qsizetype i = 0; i < columns().size(); ++i) {
        all.push_back(value(i));
    }
    return all;
}

QString canonicalReal(double value)
{
    char text[64];
    const size_t length = detail::writeCanonicalReal(value, text);
    return QString::fromLatin1(text, static_cast<qsizetype>(length));
}

std::optional<QString> canonicalText(const QVariant &value)
{
    if (value.isNull()) {
        return std::nullopt;
    }
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return canonicalReal(value.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
        // Unsigned types are converted apart, since a value above 9223372036854775807 would turn
        // negative as a signed one.
        return QString::number(value.toULongLong());
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

} // namespace core
