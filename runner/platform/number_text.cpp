/*
 * Reading passes one shared locale object to the C library's calls, while all printing ends in
 * NumberText_PrintV, which switches the calling thread's locale around its vsnprintf.
 */
#include "runner/platform/number_text.h"

#include <cstdio>
#include <cstdlib>

locale_t NumberText_CLocale() {
    // glibc's "C" never fails to be made; the object is kept for the process's life.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return locale;
}

double NumberText_ToDouble(const char* text, char** end) { return strtod_l(text, end, NumberText_CLocale()); }

float NumberText_ToFloat(const char* text, char** end) { return strtof_l(text, end, NumberText_CLocale()); }

int NumberText_PrintV(char* out, size_t size, const char* format, va_list args) {
    const NumberText_CScope c;
    return std::vsnprintf(out, size, format, args);
}

int NumberText_Print(char* out, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int length = NumberText_PrintV(out, size, format, args);
    va_end(args);
    return length;
}

std::string NumberText_FormatV(const char* format, va_list args) {
    char small[256];
    va_list again;
    // The first print uses up args, so a second one needs its own copy.
    va_copy(again, args);
    const int length = NumberText_PrintV(small, sizeof small, format, args);
    std::string text;
    // A text of 255 bytes fits with its terminator; one of 256 was cut short and is printed again.
    // A failed print (negative) gives an empty string.
    if (length > 0 && size_t(length) < sizeof small) {
        text.assign(small, size_t(length));
    } else if (length > 0) {
        text.resize(size_t(length));
        // The extra byte is the terminator, written over the string's own closing null.
        NumberText_PrintV(text.data(), size_t(length) + 1, format, again);
    }
    va_end(again);
    return text;
}

std::string NumberText_Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = NumberText_FormatV(format, args);
    va_end(args);
    return text;
}
