/*
 * Turns 7-bit text into a shortest Code 128 symbol sequence, and symbols into bar and space
 * widths. encodeCode128 searches over positions and code sets: steps[i][set] keeps the cheapest
 * way to have written i bytes and be in that set, relax improves an entry, and walking the entries
 * back gives the symbols between start and checksum. code128Widths expands symbols through
 * kPatterns, and isCode128Encodable runs the encoder just to see whether it throws.
 */
#include "catalogue/Code128.h"

#include <array>
#include <limits>

namespace catalogue {
namespace {

// Bar and space widths of the 107 symbols, six digits each (the stop symbol has seven).
constexpr std::array<const char *, 107> kPatterns = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312",  "132212",
    "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122",  "123221",
    "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122",  "321221",
    "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123",  "131321",
    "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331",  "132131",
    "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311",  "213131",
    "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411",  "431111",
    "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412",  "122114",
    "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",  "111242",
    "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211",  "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113",  "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112",
};

// The values index kStart, kSwitchTo and each row of steps, so the order here must match those
// tables.
enum Set { SetA = 0, SetB = 1, SetC = 2, SetCount = 3 };

constexpr std::array<int, SetCount> kStart = {103, 104, 105};
// The symbol that switches to a set, the same from either of the two others.
constexpr std::array<int, SetCount> kSwitchTo = {101, 100, 99};
constexpr int kStop = 106;
constexpr int kChecksumModulus = 103;

bool inSetA(unsigned char byte)
{
    return byte < 96;
}

bool inSetB(unsigned char byte)
{
    return byte >= 32 && byte < 128;
}

bool isDigit(unsigned char byte)
{
    return byte >= '0' && byte <= '9';
}

int valueIn(Set set, unsigned char byte)
{
    // Set A has 32 to 95 at values 0 to 63 and the control characters after them: a tab (9)
    // becomes 73, while 'A' (65) is 33 in both sets.
    if (set == SetA && byte < 32) {
        return byte + 64;
    }
    return byte - 32;
}

// One step of the cheapest path: how the data up to a position was reached in a set.
struct Step
{
    int cost = std::numeric_limits<int>::max();
    int fromPosition = -1;
    Set fromSet = SetA;
    bool switched = false; // reached by a switch symbol at the same position
};

void relax(Step &target, int cost, int fromPosition, Set fromSet, bool switched)
{
    if (cost < target.cost) {
        target = Step{cost, fromPosition, fromSet, switched};
    }
}

} // namespace

std::vector<int> encodeCode128(const QByteArray &data)
{
    const int size = static_cast<int>(data.size());
    if (size == 0) {
        throw Code128Error("empty barcode data");
    }
    if (size > kCode128MaxBytes) {
        throw Code128Error("barcode data longer than 1000 bytes");
    }
    // The cast matters where char is signed: a byte over 127 would read as negative and pass the
    // check below.
    auto byteAt = [&data](int i) { return static_cast<unsigned char>(data.at(i)); };
    for (int i = 0; i < size; ++i) {
        if (byteAt(i) > 127) {
            throw Code128Error("barcode data holds a byte that is not 7-bit ASCII");
        }
    }

    // Cheapest number of symbols that writes the first i bytes and leaves the barcode in each set.
    // Every ASCII byte fits set A or set B, so every position can be reached.
    std::vector<std::array<Step, SetCount>> steps(static_cast<std::size_t>(size) + 1);
    // Starting in any set costs the same, so no switch is ever kept at position 0; fromPosition
    // stays -1 there, which ends the walk back.
    for (int set = 0; set < SetCount; ++set) {
        steps[0][set].cost = 1; // the start symbol
    }
    for (int i = 0; i <= size; ++i) {
        auto &here = steps[static_cast<std::size_t>(i)];
        for (int to = 0; to < SetCount; ++to) {
            for (int from = 0; from < SetCount; ++from) {
                // An unreached set still costs the maximum int, and adding 1 would overflow. A set
                // reached by a switch is no source for another: one switch leads to any set, so a
                // second at the same position would only cost more.
                if (from != to && here[from].cost != std::numeric_limits<int>::max() &&
                    !here[from].switched) {
                    relax(here[to], here[from].cost + 1, i, static_cast<Set>(from), true);
                }
            }
        }
        if (i == size) {
            break;
        }
        auto &next = steps[static_cast<std::size_t>(i) + 1];
        if (inSetA(byteAt(i)) && here[SetA].cost != std::numeric_limits<int>::max()) {
            relax(next[SetA], here[SetA].cost + 1, i, SetA, false);
        }
        if (inSetB(byteAt(i)) && here[SetB].cost != std::numeric_limits<int>::max()) {
            relax(next[SetB], here[SetB].cost + 1, i, SetB, false);
        }
        // A pair of digits costs one symbol in set C and moves two bytes on. For "A1234" the
        // switch pays: start, A, switch, 12, 34 is 5 symbols against 6 in set A; for "A12" both
        // ways cost 4.
        if (i + 1 < size && isDigit(byteAt(i)) && isDigit(byteAt(i + 1)) &&
            here[SetC].cost != std::numeric_limits<int>::max()) {
            relax(steps[static_cast<std::size_t>(i) + 2][SetC], here[SetC].cost + 1, i, SetC,
                  false);
        }
    }

    // A switch at the very end costs one more than the set it left, so the cheapest entry never
    // ends with one. A tie keeps the lower set.
    Set best = SetA;
    for (int set = 1; set < SetCount; ++set) {
        if (steps.back()[set].cost < steps.back()[best].cost) {
            best = static_cast<Set>(set);
        }
    }

    // Walk the path back from the end, collecting symbols in reverse order.
    std::vector<int> reversed;
    int position = size;
    Set set = best;
    Set startSet = best;
    while (true) {
        const Step &step = steps[static_cast<std::size_t>(position)][set];
        if (step.fromPosition < 0) {
            startSet = set;
            break;
        }
        if (step.switched) {
            reversed.push_back(kSwitchTo[set]);
        } else if (set == SetC) {
            reversed.push_back((byteAt(step.fromPosition) - '0') * 10 +
                               (byteAt(step.fromPosition + 1) - '0'));
        } else {
            reversed.push_back(valueIn(set, byteAt(step.fromPosition)));
        }
        position = step.fromPosition;
        set = step.fromSet;
    }

    std::vector<int> symbols;
    symbols.reserve(reversed.size() + 3);
    symbols.push_back(kStart[startSet]);
    symbols.insert(symbols.end(), reversed.rbegin(), reversed.rend());
    // The start symbol counts once and each later one times its position: "1234" gives 105 + 1*12
    // + 2*34 = 185, and 185 % 103 = 82, so the result is 105, 12, 34, 82, 106.
    long long checksum = symbols.front();
    for (std::size_t i = 1; i < symbols.size(); ++i) {
        checksum += static_cast<long long>(i) * symbols[i];
    }
    symbols.push_back(static_cast<int>(checksum % kChecksumModulus));
    symbols.push_back(kStop);
    return symbols;
}

std::vector<int> code128Widths(const std::vector<int> &symbols)
{
    std::vector<int> widths;
    // Six widths per symbol plus the seventh of the stop: the 5 symbols of "1234" give 31 widths.
    widths.reserve(symbols.size() * 6 + 1);
    for (int symbol : symbols) {
        if (symbol < 0 || symbol >= static_cast<int>(kPatterns.size())) {
            throw Code128Error("not a Code 128 symbol");
        }
        for (const char *digit = kPatterns[static_cast<std::size_t>(symbol)]; *digit; ++digit) {
            widths.push_back(*digit - '0');
        }
    }
    return widths;
}

bool isCode128Encodable(const QString &code)
{
    try {
        // UTF-8 turns a character beyond ASCII into bytes over 127, which the encoder refuses, as
        // it does an empty or overlong code.
        encodeCode128(code.toUtf8());
        return true;
    } catch (const Code128Error &) {
        return false;
    }
}

} // namespace catalogue
