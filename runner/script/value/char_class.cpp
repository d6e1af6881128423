// Character classes of the object protocol's number reading.
#include <algorithm>
#include <bit>
#include <iterator>
#include "runner/script/value/conversions.h"

// Classifies code points for number reading and picks out non-finite doubles by their bits. Digits
// come from two alphabets cut to the radix, with lengths that leave out the terminating zero so
// that c == 0 never matches; at radix 36, 'W' passes and 'w' does not.
bool Char_IsDigitInRadix(uint32_t c, int32_t radix) {
    // The lower-case set stops at 'v' (radix 32) while the upper-case one runs to 'Z'.
    static constexpr char lower[] = "0123456789abcdefghijklmnopqrstuv";
    static constexpr char upper[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    if (radix <= 0) return false;
    int32_t nLower = std::min<int32_t>(radix, int32_t(sizeof lower - 1));
    int32_t nUpper = std::min<int32_t>(radix, int32_t(sizeof upper - 1));
    for (int32_t i = 0; i < nLower; ++i)
        if (c == uint8_t(lower[i])) return true;
    for (int32_t i = 0; i < nUpper; ++i)
        if (c == uint8_t(upper[i])) return true;
    return false;
}

namespace {
struct CodeRange {
    uint32_t first;
    uint32_t last;
};
// Ranges include both ends and must be sorted by first without overlap, or the binary search below
// misses members.
constexpr CodeRange kSpaceRanges[] = {
#include "runner/script/value/unicode_space_table.inc"
};
}

bool Char_IsWhiteSpace(uint32_t codePoint) {
    if ((codePoint >= 9 && codePoint <= 13) || codePoint == 32 || codePoint == 160 || codePoint == 0x2028)
        return true;
    if (codePoint <= 0xA0 || codePoint > 0x10FFFF) return false;
    const CodeRange* end = std::end(kSpaceRanges);
    // Finds the first range starting beyond codePoint, so only the one before it can contain it.
    const CodeRange* at = std::upper_bound(std::begin(kSpaceRanges), end, codePoint,
                                           [](uint32_t c, const CodeRange& r) { return c < r.first; });
    return at != std::begin(kSpaceRanges) && codePoint <= (at - 1)->last;
}

bool Real_IsInfOrNaNBits(double value) {
    return (std::bit_cast<uint64_t>(value) & 0x7ff0000000000000ull) == 0x7ff0000000000000ull;
}
