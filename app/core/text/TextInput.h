#pragma once

#include <QString>

namespace core {

// What a one-line field stores: the text as typed, trimmed, without control characters (NUL, tabs,
// line breaks, the Unicode line and paragraph separators), without the explicit direction
// embeddings, overrides and isolates (U+202A to U+202E, U+2066 to U+2069), which would make a name
// show reversed or swallow the text after it, and without the characters that show nothing (the
// zero-width space, the direction marks U+200E, U+200F and U+061C, the byte order mark, the word
// joiner, the soft hyphen, a surrogate without its other half), so that "admin" followed by one of
// them is "admin". The zero-width non-joiner and joiner stay between two characters of a word,
// where Arabic and Persian need them, and go elsewhere.
QString cleanLineText(const QString &typed);
// What a field of several lines (an address) stores: the same cleaning, but its line breaks stay
// (each one a "\n", whatever the system typed) between the lines.
QString cleanMultiLineText(const QString &typed);

// The telephone rule of the client and supplier forms: empty once trimmed, or an optional leading
// "+" then 6 to 30 characters among digits, blank, point, hyphen and slash ("+213 555-12/34",
// "05.55.12.34.56"). Letters, or a "+" anywhere else, are refused.
bool isValidTelephone(const QString &typed);

} // namespace core
