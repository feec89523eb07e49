#pragma once

#include <string>
#include <vector>

// The process's command-line arguments in UTF-8, without the program name. An argument that cannot
// be converted is an empty text; the list is empty when the command line cannot be split.
std::vector<std::string> argumentsFromCommandLine();

// The UTF-8 form of a zero-terminated wide text, of at most its first 32,767 units. No text, an
// empty one, and one holding an invalid sequence (an unpaired surrogate) give "".
std::string toUtf8Text(const wchar_t *text);
