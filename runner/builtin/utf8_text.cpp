#include "runner/builtin/utf8_text.h"

#include <clocale>
#include <cstring>
#include <cwctype>
#include <locale.h>

const char* Utf8_NextMultiByte(const char* p) {
    const int32_t n = Utf8_LeadLength(uint8_t(*p));
    for (int32_t i = 1; i < n; ++i)
        if (p[i] == 0) return p + i;
    return p + n;
}

uint32_t Utf8_PeekChar(const char* p) {
    const auto* s = reinterpret_cast<const uint8_t*>(p);
    const int32_t n = Utf8_LeadLength(s[0]);
    static constexpr uint8_t kLeadMask[5] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    uint32_t code = s[0] & kLeadMask[n];
    for (int32_t i = 1; i < n; ++i) {
        // A sequence cut by the terminator reads as what it assembled so far.
        if (s[i] == 0) return code;
        code = (code << 6) | (s[i] & 0x3F);
    }
    return code;
}

uint32_t Utf8_ReadChar(const char** cursor) {
    const uint32_t code = Utf8_PeekChar(*cursor);
    *cursor = Utf8_Next(*cursor);
    return code;
}

int32_t Utf8_Encode(uint32_t code, char* out) {
    if (code < 0x80) {
        out[0] = char(code);
        return 1;
    }
    if (code < 0x800) {
        out[0] = char(0xC0 | (code >> 6));
        out[1] = char(0x80 | (code & 0x3F));
        return 2;
    }
    if (code < 0x10000) {
        out[0] = char(0xE0 | (code >> 12));
        out[1] = char(0x80 | ((code >> 6) & 0x3F));
        out[2] = char(0x80 | (code & 0x3F));
        return 3;
    }
    out[0] = char(0xF0 | ((code >> 18) & 0x07));
    out[1] = char(0x80 | ((code >> 12) & 0x3F));
    out[2] = char(0x80 | ((code >> 6) & 0x3F));
    out[3] = char(0x80 | (code & 0x3F));
    return 4;
}

void Utf8_WriteChar(char** cursor, uint32_t code) { *cursor += Utf8_Encode(code, *cursor); }

// The word reads may cover bytes past the terminator inside the same aligned word.
__attribute__((no_sanitize("address"))) int32_t Utf8_Length(const char* text) {
    const auto* p = reinterpret_cast<const uint8_t*>(text);
    int64_t count = 0;
    // Byte at a time up to an aligned word.
    while (reinterpret_cast<uintptr_t>(p) & 7) {
        if (*p == 0) return int32_t(count);
        count += (*p & 0xC0) != 0x80;
        ++p;
    }
    // Eight bytes at a time until a word holds the terminator: an aligned word never crosses a
    // page, so reading past the terminator inside it is harmless.
    constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
    for (;;) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        if ((w - kOnes) & ~w & kHighs) break;
        // Continuation bytes: bit 7 set and bit 6 clear.
        const uint64_t continuation = w & ~(w << 1) & kHighs;
        count += 8 - __builtin_popcountll(continuation);
        p += 8;
    }
    for (; *p; ++p) count += (*p & 0xC0) != 0x80;
    return int32_t(count);
}

int32_t Utf8_CompareN(const char* a, const char* b, int32_t n) {
    for (int32_t i = 1;; ++i) {
        const uint32_t ca = Utf8_ReadChar(&a);
        const uint32_t cb = Utf8_ReadChar(&b);
        if (ca != cb || ca == 0 || i >= n) return int32_t(ca) - int32_t(cb);
    }
}

int32_t Utf8_CompareNoCase(const char* a, const char* b) {
    for (;;) {
        const uint32_t ca = Utf8_ReadChar(&a);
        const uint32_t cb = Utf8_ReadChar(&b);
        if (ca == 0 || Utf8_ToLower(ca) != Utf8_ToLower(cb)) return int32_t(ca) - int32_t(cb);
    }
}

const char* Utf8_FindLastOf(const char* text, char c1, char c2) {
    for (const char* p = text + std::strlen(text);; --p) {
        if (*p == c1 || *p == c2) return p;
        if (p == text) return nullptr;
    }
}

bool Utf8_IsWhitespaceCode(uint32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || c == 0x180E ||
           (c >= 0x2000 && c <= 0x200D) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x2060 || c == 0x3000 || c == 0xFEFF;
}

bool Utf8_IsWhitespace(const char* p) { return Utf8_IsWhitespaceCode(Utf8_PeekChar(p)); }

namespace {
// A locale object of its own: the process locale is neither read nor changed, so other threads
// and the user's settings never alter case mapping.
locale_t CaseLocale() {
    static const locale_t locale = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
        if (!l) l = newlocale(LC_CTYPE_MASK, "C.utf8", locale_t(0));
        return l;
    }();
    return locale;
}
}  // namespace

uint32_t Utf8_ToLower(uint32_t code) {
    if (code < 0x80) return (code >= 'A' && code <= 'Z') ? code + 32 : code;
    locale_t l = CaseLocale();
    if (!l || code > 0x10FFFF) return code;
    if (!iswupper_l(wint_t(code), l)) return code;
    return uint32_t(towlower_l(wint_t(code), l));
}

uint32_t Utf8_ToUpper(uint32_t code) {
    if (code < 0x80) return (code >= 'a' && code <= 'z') ? code - 32 : code;
    locale_t l = CaseLocale();
    if (!l || code > 0x10FFFF) return code;
    if (!iswlower_l(wint_t(code), l)) return code;
    return uint32_t(towupper_l(wint_t(code), l));
}
