// Numbers read from text and written as text with '.' for the decimal point whatever locale the
// process holds. A library may set the user's locale for the whole process (the desktop's toolkit
// at its start, a native extension), after which the C library's own strtod reads "0.5" as 0 and
// "%f" writes "0,500000". Each conversion here is the C library's own, run in its "C" locale, so
// that its texts are byte for byte those of a process that never left it.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <locale.h>
#include <string>

// The "C" locale as an object, made once (for the C library's *_l calls).
locale_t NumberText_CLocale();

// strtod and strtof: leading white space, a sign, decimal or hexadecimal digits, "inf", "nan";
// *end (when given) where the number ended, or `text` when none was read.
double NumberText_ToDouble(const char* text, char** end = nullptr);
float NumberText_ToFloat(const char* text, char** end = nullptr);

// snprintf and vsnprintf: what they answer, the number of bytes the whole text takes.
[[gnu::format(printf, 3, 4)]] int NumberText_Print(char* out, size_t size, const char* format, ...);
int NumberText_PrintV(char* out, size_t size, const char* format, va_list args);
// The whole text, however long.
[[gnu::format(printf, 1, 2)]] std::string NumberText_Format(const char* format, ...);
std::string NumberText_FormatV(const char* format, va_list args);

// For a library's own conversions (its printf or strtod, which cannot be handed a locale): the
// calling thread converts in the "C" locale until the scope ends, whatever the process's is; the
// other threads are not touched.
class NumberText_CScope {
public:
    NumberText_CScope() : previous_(uselocale(NumberText_CLocale())) {}
    ~NumberText_CScope() { uselocale(previous_); }
    NumberText_CScope(const NumberText_CScope&) = delete;
    NumberText_CScope& operator=(const NumberText_CScope&) = delete;

private:
    locale_t previous_;
};
