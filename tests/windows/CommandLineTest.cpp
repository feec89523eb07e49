// toUtf8Text's cases, run under wine: a console program that prints each failing case and fails.
#include "CommandLine.h"

#include <cstdio>
#include <string>

namespace {

struct Case
{
    const char *behaviour;
    std::wstring input;
    std::string expected;
};

} // namespace

// Runs all the cases before it returns, so one run shows each failure; the exit code is 1 when at
// least one failed.
int main()
{
    const std::wstring longest(32767, L'a');
    // A pair whose high half is the 32,767th unit: cut there, it is an unpaired surrogate.
    const std::wstring pairAtTheLimit = std::wstring(32766, L'a') + L"\U0001F600";
    // The text past the limit has 32,770 units and loses its last three. The pair at the limit
    // takes units 32,767 and 32,768, since wchar_t has 16 bits on Windows.
    const Case cases[] = {
        {"an empty text stays empty", L"", ""},
        {"plain letters are kept", L"b c", "b c"},
        {"accents and the euro sign become their UTF-8 bytes", L"\u00e9\u20ac",
         "\xc3\xa9\xe2\x82\xac"},
        {"a character beyond the basic plane is kept whole", L"\U0001F600", "\xf0\x9f\x98\x80"},
        {"an unpaired high surrogate gives an empty text", std::wstring(L"a") + L'\xd800' + L"b",
         ""},
        {"an unpaired low surrogate gives an empty text", std::wstring(1, L'\xdc00'), ""},
        {"the longest text is kept whole", longest, std::string(32767, 'a')},
        {"units past the 32,767th are dropped", longest + L"bcd", std::string(32767, 'a')},
        {"a pair cut by the limit gives an empty text", pairAtTheLimit, ""},
    };

    int failures = 0;
    // Checked apart from the table, whose std::wstring inputs can never be a null pointer.
    if (!toUtf8Text(nullptr).empty()) {
        std::printf("FAILED: no text gives an empty text\n");
        ++failures;
    }
    for (const Case &check : cases) {
        const std::string actual = toUtf8Text(check.input.c_str());
        if (actual != check.expected) {
            // Prints the sizes, not the texts: two equal numbers mean that the bytes themselves
            // differ.
            std::printf("FAILED: %s (%zu bytes instead of %zu)\n", check.behaviour, actual.size(),
                        check.expected.size());
            ++failures;
        }
    }
    // The added one is the null check above, which is not in the table.
    std::printf("%d of %zu cases failed\n", failures, std::size(cases) + 1);
    return failures == 0 ? 0 : 1;
}
