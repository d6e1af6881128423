/*
 * Parses text into numbers, booleans and integers for script values, in two manners. The Text_
 * parsers read as much of the front of a text as forms a number, ignore what follows, and leave
 * *out untouched when they return false. JS_StringToNumber instead accepts a text only when
 * nothing but white space surrounds the number, and answers NaN otherwise. Text_ToBool tries
 * Text_ToNumber before its two words, and Text_ToInt32 clamps what Text_ToInt64 reads.
 */
#include "runner/script/value/text_parse.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "runner/platform/ascii.h"
#include "runner/platform/number_text.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/rvalue.h"

namespace {

bool StartsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Binary digits after a "0b" prefix; saturates at INT64_MAX rather than wrapping.
bool ReadBinary(const char* digits, int64_t* out) {
    uint64_t value = 0;
    bool any = false;
    for (const char* p = digits; *p == '0' || *p == '1'; ++p) {
        any = true;
        // Above INT64_MAX / 2 one more doubling could pass INT64_MAX. 63 ones give exactly
        // INT64_MAX; a 64th digit finds the value over the limit and pins it there, as does each
        // digit after it.
        if (value > uint64_t(INT64_MAX) / 2) value = uint64_t(INT64_MAX);
        else value = value * 2 + uint64_t(*p - '0');
    }
    if (any) *out = int64_t(value);
    return any;
}

// The quiet NaN the object protocol writes: all mantissa bits set.
constexpr uint64_t JS_NAN_BITS = 0x7fffffffffffffffull;

// Writes the fields directly and releases nothing, so result must not own a payload.
void SetNaN(RValue* result) {
    result->bits = JS_NAN_BITS;
    result->flags = 0;
    result->kind = VALUE_REAL;
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

// Skips white space code points; returns the first other position.
const char* SkipWhiteSpace(const char* p) {
    while (*p) {
        // Decodes on a copy, so p stays at the first byte of the code point that ends the run.
        const char* next = p;
        if (!Char_IsWhiteSpace(Utf8Reader::Next(next))) break;
        p = next;
    }
    return p;
}

}  // namespace

double Text_StrToD(const char* text, const char** end) {
    char* stop = nullptr;
    const double value = NumberText_ToDouble(text, &stop);
    if (end) *end = stop;
    return value;
}

bool Text_ToNumber(const char* text, double* out) {
    if (!text) text = "";
    if (text[0] == '0' && text[1] == 'b') {
        // Binary digits are summed in double precision so long texts cannot overflow.
        double value = 0.0;
        bool any = false;
        for (const char* p = text + 2; *p == '0' || *p == '1'; ++p) {
            value = value * 2.0 + double(*p - '0');
            any = true;
        }
        // "0b" without a digit fails here; it does not fall through to the decimal reading, which
        // would find the "0".
        if (any) *out = value;
        return any;
    }
    const char* end = nullptr;
    double value = Text_StrToD(text, &end);
    if (end != text) {
        *out = value;
        return true;
    }
    if (StartsWith(text, "ref ")) {
        const char* start = text + 4;
        value = Text_StrToD(start, &end);
        if (end != start) {
            *out = value;
            return true;
        }
    }
    return false;
}

bool Text_ToBool(const char* text, bool* out) {
    if (!text) text = "";
    double number = 0.0;
    // The number is tried first: "0.5" and "-3" are false, "0.6abc" is true.
    if (Text_ToNumber(text, &number)) {
        *out = number > 0.5;
        return true;
    }
    if (Ascii_EqualNoCase(text, "true")) {
        *out = true;
        return true;
    }
    if (Ascii_EqualNoCase(text, "false")) {
        *out = false;
        return true;
    }
    return false;
}

bool Text_ToInt64(const char* text, int64_t* out) {
    if (!text) text = "";
    if (text[0] == '0' && text[1] == 'b') return ReadBinary(text + 2, out);
    char* end = nullptr;
    // strtoll_l sets errno when it saturates; the caller's errno is put back so that parsing
    // leaves no trace in it.
    const int saved = errno;
    const long long value = strtoll_l(text, &end, 10, NumberText_CLocale());
    errno = saved;
    if (end == text) return false;
    *out = int64_t(value);
    return true;
}

bool Text_ToInt32(const char* text, int32_t* out) {
    int64_t wide = 0;
    if (!Text_ToInt64(text, &wide)) return false;
    if (wide > INT32_MAX) wide = INT32_MAX;
    if (wide < INT32_MIN) wide = INT32_MIN;
    *out = int32_t(wide);
    return true;
}

void JS_StringToNumber(RValue* result, const char* text, bool keepInt64) {
    if (!text) text = "";
    const char* p = SkipWhiteSpace(text);
    if (*p == '\0') {
        result->InitReal(0.0);
        return;
    }

    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        p += 2;
        if (!IsHexDigit(*p)) {
            SetNaN(result);
            return;
        }
        // Digits past the sixteenth shift the high ones out: the value wraps at 64 bits.
        uint64_t value = 0;
        // "0xFFFFFFFFFFFFFFFF" fills all 64 bits and reads as -1, which fits int32 and so becomes
        // a real unless keepInt64 is set; "0xFFFFFFFF" is 4294967295 and becomes an int64.
        for (; IsHexDigit(*p); ++p) value = (value << 4) | uint64_t(HexValue(*p));
        if (*SkipWhiteSpace(p) != '\0') {
            SetNaN(result);
            return;
        }
        const int64_t signedValue = int64_t(value);
        if (!keepInt64 && signedValue >= INT32_MIN && signedValue <= INT32_MAX)
            result->InitReal(double(signedValue));
        else
            result->InitInt64(signedValue);
        return;
    }

    double number = 0.0;
    static const struct {
        const char* text;
        double value;
    } infinities[] = {
        {"Infinity", std::numeric_limits<double>::infinity()},
        {"+Infinity", std::numeric_limits<double>::infinity()},
        {"-Infinity", -std::numeric_limits<double>::infinity()},
    };
    bool matched = false;
    // Tried before the digit test below, which would refuse "Infinity" for its first letter. The
    // match is by prefix and case-sensitive; the trailing check turns "Infinityx" into NaN.
    for (const auto& form : infinities) {
        if (StartsWith(p, form.text)) {
            number = form.value;
            p += std::strlen(form.text);
            matched = true;
            break;
        }
    }
    if (!matched) {
        // A lone "." or "+" passes this test, but the conversion consumes nothing, so the
        // character is still there for the trailing check to refuse.
        if (*p == '.' || *p == '+' || *p == '-' || (*p >= '0' && *p <= '9')) {
            const char* end = nullptr;
            number = Text_StrToD(p, &end);
            p = end;
        } else {
            SetNaN(result);
            return;
        }
    }
    if (*SkipWhiteSpace(p) != '\0') {
        SetNaN(result);
        return;
    }
    result->InitReal(number);
}

uint32_t Utf8Reader::Next(const char*& p) {
    const auto* s = reinterpret_cast<const unsigned char*>(p);
    const uint32_t lead = s[0];
    int extra;
    uint32_t code;
    if (lead < 0x80) {
        p += 1;
        return lead;
    } else if (lead & 0x10) {
        extra = 3;
        code = lead & 0x07;
    } else if (lead & 0x20) {
        extra = 2;
        code = lead & 0x0f;
    } else {
        extra = 1;
        code = lead & 0x1f;
    }
    // A sequence cut short by the terminator stops there, so a scan never runs past the text.
    for (int i = 1; i <= extra; ++i) {
        if (s[i] == 0) {
            // p is left on the terminator, not after it, so the caller's loop sees the end of the
            // text.
            p += i;
            return 0xFFFD;
        }
        // Each further byte adds six bits: C3 A9 starts with code 3 and gives (3 << 6) | 0x29 =
        // 0xE9.
        code = (code << 6) | (s[i] & 0x3f);
    }
    p += extra + 1;
    return code;
}
