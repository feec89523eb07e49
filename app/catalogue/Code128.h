#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>
#include <vector>

namespace catalogue {

// Raised when data cannot be written as a Code 128 barcode.
class Code128Error final : public std::invalid_argument
{
public:
    using std::invalid_argument::invalid_argument;
};

// The longest data, in bytes, that a product code may put in a barcode.
inline constexpr int kCode128MaxBytes = 1000;

// Quiet zone that a reader needs on each side of the bars, in modules.
inline constexpr int kCode128QuietModules = 10;

// The symbol values of the barcode of data, from the start symbol to the stop symbol (106): start,
// the data with the code set switches it needs, the checksum, stop. The code sets are chosen so
// that the barcode has as few symbols as possible (runs of digits go in pairs through set C).
// Throws Code128Error when data is empty, longer than kCode128MaxBytes or holds a byte above 127.
std::vector<int> encodeCode128(const QByteArray &data);

// The widths, in modules, of the bars and spaces of the symbols, a bar first and then alternately:
// six per symbol and seven for the stop symbol. Symbols outside 0..106 throw Code128Error.
std::vector<int> code128Widths(const std::vector<int> &symbols);

// True when the code's UTF-8 form can be written as a barcode: 1 to 1000 bytes, all 7-bit ASCII.
bool isCode128Encodable(const QString &code);

} // namespace catalogue
