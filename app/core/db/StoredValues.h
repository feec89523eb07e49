#pragma once

#include <QString>

#include <optional>

namespace core {

class TextRow;

// Stored values arrive as their text (none for NULL). A whole number is an optional sign and
// decimal digits, blanks around allowed; "2.0" or "2.5" is not one.
std::optional<qint64> readInteger(const std::optional<QString> &text);
// A whole number when the text is one, else a finite real; anything else is unreadable.
std::optional<double> readNumber(const std::optional<QString> &text);

// The row's id, which every record needs: a DatabaseError ("Identifiant illisible : x") when it
// is not a whole number, since a record without a usable id can be neither edited nor deleted.
qint64 readId(const std::optional<QString> &text);
qint64 readId(const TextRow &row, const QString &column = QStringLiteral("id"));

} // namespace core
