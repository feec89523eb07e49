#pragma once

#include <QString>

namespace core {

// What a one-line field stores: the text as typed, trimmed, without control characters (NUL, tabs,
// line breaks) and without the explicit direction embeddings, overrides and isolates (U+202A to
// U+202E, U+2066 to U+2069), which would make a name show reversed or swallow the text after it.
// The direction marks U+200E and U+200F stay: they only nudge neutral characters.
QString cleanLineText(const QString &typed);
// What a field of several lines (an address) stores: the same cleaning, but its line breaks stay
// (each one a "\n", whatever the system typed) between the lines.
QString cleanMultiLineText(const QString &typed);

// The telephone rule of the client and supplier forms: empty once trimmed, or an optional leading
// "+" then 6 to 30 characters among digits, blank, point, hyphen and slash ("+213 555-12/34",
// "05.55.12.34.56"). Letters, or a "+" anywhere else, are refused.
bool isValidTelephone(const QString &typed);

} // namespace core
