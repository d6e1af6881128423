// Letters, digits, white space and letter case of ASCII alone, the same in every locale.
// The C library's own (tolower, isalpha, strcasecmp ...) follow the process's locale, which a
// library may set for the whole process (a desktop toolkit as it starts, a
// native extension): under tr_TR tolower('I') is 'I', so "POSITION" no longer matches "position",
// and under a Latin-1 locale the bytes of UTF-8 text count as letters and fold into others. The
// names and data the runner reads and writes for itself go through these instead; a byte past
// ASCII is never a letter, a digit or a space here, and folds to itself.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

constexpr bool Ascii_IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool Ascii_IsLower(char c) { return c >= 'a' && c <= 'z'; }
constexpr bool Ascii_IsAlpha(char c) { return Ascii_IsUpper(c) || Ascii_IsLower(c); }
constexpr bool Ascii_IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool Ascii_IsAlnum(char c) { return Ascii_IsAlpha(c) || Ascii_IsDigit(c); }
constexpr bool Ascii_IsXDigit(char c) { return Ascii_IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// The C locale's white space: space, tab, line feed, vertical tab, form feed, carriage return.
constexpr bool Ascii_IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

constexpr char Ascii_ToLower(char c) { return Ascii_IsUpper(c) ? char(c - 'A' + 'a') : c; }
constexpr char Ascii_ToUpper(char c) { return Ascii_IsLower(c) ? char(c - 'a' + 'A') : c; }

// The same text but for the case of its ASCII letters (strcasecmp's == 0 in the C locale).
constexpr bool Ascii_EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Ascii_ToLower(a[i]) != Ascii_ToLower(b[i])) return false;
    return true;
}

constexpr bool Ascii_StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && Ascii_EqualNoCase(text.substr(0, prefix.size()), prefix);
}

constexpr bool Ascii_EndsWithNoCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && Ascii_EqualNoCase(text.substr(text.size() - suffix.size()), suffix);
}

inline std::string Ascii_Lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = Ascii_ToLower(c);
    return out;
}
