// Shortest round-trip number-to-text conversion with the object protocol's layout.
#pragma once

#include <cstddef>

// Writes value into buffer; digits <= 0: shortest text that reads back the same; digits > 0:
// that many significant digits. Returns the terminating NUL, or null when the buffer is too small.
char* Dtoa_Format(char* buffer, double value, int digits, size_t bufferSize);
// The layout step: digits (no trailing zeros) with the decimal point at decpt (value is
// 0.d1d2... x 10^decpt). Returns the terminating NUL, or null when the buffer is too small.
char* Dtoa_Layout(char* buffer, const char* digits, const char* digitsEnd, int decpt, bool negative,
                  size_t bufferSize);
