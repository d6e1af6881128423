/*
 * Turns a double into text in two steps: std::to_chars yields scientific text, which is reduced to
 * bare digits and an exponent, and the layout step then places the point, the padding zeros or an
 * exponent suffix. NaN, infinities and zeros skip both steps and are written directly. The layout
 * goes through a bounded writer, so a buffer that is too small gives null and may be left holding
 * partial, unterminated text.
 */
#include "runner/script/value/dtoa.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// The exact decimal expansion of a double has at most 767 significant digits, so asking for
// more only adds zeros that are stripped anyway.
constexpr int kMaxSignificant = 800;

// Bounded writer: every byte, the terminator included, must land before end.
struct Writer {
    char* pos;
    char* end;
    bool Put(char c) {
        if (pos >= end) return false;
        *pos++ = c;
        return true;
    }
    bool Put(const char* first, const char* last) {
        if (last - first > end - pos) return false;
        std::memcpy(pos, first, size_t(last - first));
        pos += last - first;
        return true;
    }
    bool Repeat(char c, int n) {
        if (n > end - pos) return false;
        std::memset(pos, c, size_t(n));
        pos += n;
        return true;
    }
};

char* WriteText(char* buffer, const char* text) {
    const size_t n = std::strlen(text);
    std::memcpy(buffer, text, n + 1);
    return buffer + n;
}

}  // namespace

char* Dtoa_Layout(char* buffer, const char* digits, const char* digitsEnd, int decpt, bool negative,
                  size_t bufferSize) {
    const int n = int(digitsEnd - digits);
    if (n <= 0 || bufferSize < size_t(n) + 6) return nullptr;
    Writer w{buffer, buffer + bufferSize};
    if (negative && !w.Put('-')) return nullptr;

    // Positional form covers decpt from -5 to n + 20, so at most 20 zeros pad the right side. The
    // single digit 1 gives 1 and twenty zeros at decpt 21 but 1e+21 at 22; at the small end it
    // gives 0.000001 at -5 and 1e-7 at -6.
    if (decpt <= -6 || decpt > n + 20) {
        // Exponent form: d[.ddd]e(+|-)x
        if (!w.Put(digits[0])) return nullptr;
        if (n > 1 && !(w.Put('.') && w.Put(digits + 1, digitsEnd))) return nullptr;
        const int exponent = decpt - 1;
        if (!w.Put('e') || !w.Put(exponent < 0 ? '-' : '+')) return nullptr;
        char text[16];
        const auto [end, ec] = std::to_chars(text, text + sizeof text, exponent < 0 ? -int64_t(exponent) : int64_t(exponent));
        if (ec != std::errc() || !w.Put(text, end)) return nullptr;
    } else if (decpt > 0) {
        // Digits 12345 with decpt 4 give 1234.5; digits 12 with decpt 4 give 1200, without a
        // point.
        const int before = std::min(decpt, n);
        if (!w.Put(digits, digits + before)) return nullptr;
        if (before < n && !(w.Put('.') && w.Put(digits + before, digitsEnd))) return nullptr;
        if (decpt > n && !w.Repeat('0', decpt - n)) return nullptr;
    } else {
        if (!w.Put('0') || !w.Put('.') || !w.Repeat('0', -decpt) || !w.Put(digits, digitsEnd)) return nullptr;
    }
    if (!w.Put('\0')) return nullptr;
    return w.pos - 1;
}

char* Dtoa_Format(char* buffer, double value, int digits, size_t bufferSize) {
    // Even the smallest size accepted, 10 bytes, holds "-Infinity" and its terminator, which is
    // why WriteText needs no bound.
    if (bufferSize < size_t(std::max(digits, 0)) + 10) return nullptr;
    const bool negative = std::signbit(value);
    if (std::isnan(value)) return WriteText(buffer, "NaN");
    if (std::isinf(value)) return WriteText(buffer, negative ? "-Infinity" : "Infinity");
    if (value == 0.0) return WriteText(buffer, negative ? "-0" : "0");

    // Scientific text "d[.ddd]e(+|-)xx" of the magnitude: shortest round-trip, or correctly
    // rounded to the requested significant digits.
    char text[kMaxSignificant + 32];
    const double magnitude = std::fabs(value);
    std::to_chars_result result;
    if (digits <= 0) {
        result = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific);
    } else {
        // In scientific format the precision counts digits after the point, hence one less than
        // the significant digits.
        const int precision = std::min(digits, kMaxSignificant) - 1;
        result = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, precision);
    }
    if (result.ec != std::errc()) return nullptr;

    // Collect the digits (dropping the point) and read the exponent.
    char digitText[kMaxSignificant + 8];
    int n = 0;
    const char* p = text;
    for (; p < result.ptr && *p != 'e'; ++p)
        if (*p != '.') digitText[n++] = *p;
    int exponent = 0;
    // from_chars accepts a minus sign but not a plus, so the plus is skipped.
    if (p < result.ptr) std::from_chars(*(p + 1) == '+' ? p + 2 : p + 1, result.ptr, exponent);
    while (n > 1 && digitText[n - 1] == '0') --n;

    // Scientific text has its point after the first digit, the layout before it: 1234.5 arrives as
    // 12345 with exponent 3 and needs decpt 4.
    return Dtoa_Layout(buffer, digitText, digitText + n, exponent + 1, negative, bufferSize);
}
