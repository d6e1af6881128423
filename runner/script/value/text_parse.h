// Value-level text parsers: text in, value out, answer whether anything was read.
// They never depend on the process locale.
#pragma once

#include <cstdint>

struct RValue;

// "0b" reads binary digits; else the C text-to-double conversion (which may stop early:
// "12abc" reads 12); when that reads nothing and the text starts "ref ", the number after it.
bool Text_ToNumber(const char* text, double* out);
// A number-like text gives number > 0.5; else "true" or "false" in any case.
bool Text_ToBool(const char* text, bool* out);
// Base 2 after a leading "0b", else base 10 (leading white space and a sign allowed, saturating).
bool Text_ToInt32(const char* text, int32_t* out);
bool Text_ToInt64(const char* text, int64_t* out);
// The locale-independent C text-to-double conversion; *end as strtod gives it.
double Text_StrToD(const char* text, const char** end);

// The object protocol's number reading of a string (white space around it allowed, "0x" hex,
// "Infinity" forms, anything else NaN). Hex values that do not fit int32 (or keepInt64) give int64.
void JS_StringToNumber(RValue* result, const char* text, bool keepInt64);

// Decodes one code point of 1 to 4 bytes by its lead byte and advances.
struct Utf8Reader {
    static uint32_t Next(const char*& p);
};
