#pragma once

#include <QString>

#include <optional>

namespace catalogue {

// Stored values arrive as their text (none for NULL). A whole number is an optional sign and
// decimal digits, blanks around allowed; "2.0" or "2.5" is not one.
std::optional<qint64> readInteger(const std::optional<QString> &text);
// A whole number when the text is one, else a finite real; anything else is unreadable.
std::optional<double> readNumber(const std::optional<QString> &text);

} // namespace catalogue
