#include "runner/builtin/string_builtins.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "runner/builtin/string_internal.h"
#include "runner/builtin/utf8_text.h"
#include "runner/script/value/conversions.h"
#include "runner/script/error/error.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"

using namespace string_builtin;

namespace {

// Steps pos - 1 characters from the start, stopping at the terminator; *reached is the position
// arrived at.
const char* Reach(const char* text, int32_t pos, int32_t* reached = nullptr) {
    const char* p = text;
    int32_t at = 1;
    while (at < pos && *p) {
        p = Utf8_Next(p);
        ++at;
    }
    if (reached) *reached = at;
    return p;
}

// The start of the character before p (back over continuation bytes), never before text.
const char* Previous(const char* text, const char* p) {
    if (p > text) --p;
    while (p > text && (uint8_t(*p) & 0xC0) == 0x80) --p;
    return p;
}

bool ContinuesWith(const char* p, const char* sub, size_t subLength) {
    return std::strncmp(p, sub, subLength) == 0;
}

// The first occurrence of needle in [hay, hay + hayLength), or null. A short text is searched
// from each byte equal to the needle's first, the rest compared in line: memmem first builds
// tables that a short text does not repay. Long texts keep memmem and its bound on the work.
const char* FindBytes(const char* hay, size_t hayLength, const char* needle, size_t needleLength) {
    if (needleLength > hayLength) return nullptr;
    if (hayLength >= 256) return static_cast<const char*>(memmem(hay, hayLength, needle, needleLength));
    const char* last = hay + (hayLength - needleLength);  // the last place a match can start
    for (const char* p = hay; p <= last; ++p) {
        p = static_cast<const char*>(std::memchr(p, needle[0], size_t(last - p) + 1));
        if (!p) return nullptr;
        size_t k = 1;
        while (k < needleLength && p[k] == needle[k]) ++k;
        if (k == needleLength) return p;
    }
    return nullptr;
}

int32_t ForwardSearch(ArgText sub, ArgText str, int32_t startPos) {
    if (str.size < sub.size) return 0;
    int32_t pos;
    const char* p = Reach(str.data, startPos, &pos);
    if (sub.size == 0) return pos;
    const char* end = str.data + str.size;
    // Byte matches found fast, then taken only at character starts: the walk up to a match
    // counts the positions, and a match inside a character resumes after that character.
    for (const char* hit = p; hit < end;) {
        hit = FindBytes(hit, size_t(end - hit), sub.data, sub.size);
        if (!hit) return 0;
        // A run of single-byte characters is counted in one step.
        const size_t ascii = Utf8_AsciiPrefix(p, size_t(hit - p));
        p += ascii;
        pos += int32_t(ascii);
        while (p < hit) {
            p = Utf8_Next(p);
            ++pos;
        }
        if (p == hit) return pos;
        hit = p;
    }
    return 0;
}

// Tests p at position pos and every character before it, back to the first byte.
int32_t BackwardSearch(const char* sub, const char* str, const char* p, int32_t pos) {
    const size_t subLength = std::strlen(sub);
    for (;; --pos) {
        if (ContinuesWith(p, sub, subLength)) return pos;
        if (p == str) return 0;
        p = Previous(str, p);
    }
}

// The whitespace-trimmed bounds of [begin, terminator).
const char* SkipLeadingSpace(const char* p) {
    while (*p && Utf8_IsWhitespace(p)) p = Utf8_Next(p);
    return p;
}
const char* TrailingSpaceStart(const char* p) {
    const char* keep = p;
    while (*p) {
        const bool space = Utf8_IsWhitespace(p);
        p = Utf8_Next(p);
        if (!space) keep = p;
    }
    return keep;
}

enum class TrimSide { Both, Start, End };

void Trim(RValue& result, const ArgView& a, TrimSide side) {
    static constexpr const char* kCountErrors[] = {
        "string_trim :: function expects either 1 or 2 arguments",
        "string_trim_start:: function expects either 1 or 2 arguments",
        "string_trim_end :: function expects either 1 or 2 arguments",
    };
    static constexpr const char* kListErrors[] = {
        "string_trim :: argument1 should be an array of strings",
        "string_trim_start :: argument1 should be an array of strings",
        "string_trim_end :: argument1 should be an array of strings",
    };
    const int which = int(side);
    if (!a.ExpectText(1, 2, kCountErrors[which])) return;
    const char* text = a.String(0);
    const char* begin = text;
    const char* end = text + std::strlen(text);
    if (a.Count() == 1) {
        if (side != TrimSide::End) begin = SkipLeadingSpace(begin);
        if (side != TrimSide::Start) end = TrailingSpaceStart(begin);
        SetText(result, std::string_view(begin, size_t(end - begin)));
        return;
    }
    RefArray* list = a.Array(1);
    if (!list) return;
    // Copied first: the text of each element is needed again on every round.
    std::vector<std::string> pieces;
    pieces.reserve(size_t(list->length));
    for (int32_t i = 0; i < list->length; ++i) {
        const RValue& e = list->elements[i];
        if (e.Kind() != VALUE_STRING) {
            Script_RuntimeErrorText(kListErrors[which]);
            return;
        }
        // An empty piece matches without advancing: left out, or trimming would never end.
        if (const char* t = RValue_StringText(e); t && *t) pieces.emplace_back(t);
    }
    if (side != TrimSide::End) {
        for (bool cut = true; cut;) {
            cut = false;
            for (const std::string& piece : pieces) {
                if (size_t(end - begin) >= piece.size() && std::memcmp(begin, piece.data(), piece.size()) == 0) {
                    begin += piece.size();
                    cut = true;
                    break;
                }
            }
        }
    }
    if (side != TrimSide::Start) {
        for (bool cut = true; cut;) {
            cut = false;
            for (const std::string& piece : pieces) {
                if (size_t(end - begin) >= piece.size() &&
                    std::memcmp(end - piece.size(), piece.data(), piece.size()) == 0) {
                    end -= piece.size();
                    cut = true;
                    break;
                }
            }
        }
    }
    SetText(result, std::string_view(begin, size_t(end - begin)));
}

enum class CharClass { Letters, Digits, LettersDigits };

void KeepClass(RValue& result, const ArgView& a, CharClass cls) {
    const char* text = a.String(0);
    std::string out;
    out.reserve(std::strlen(text));
    for (const char* p = text; *p;) {
        const char* next = Utf8_Next(p);
        // Only the lead byte is tested, in the "C" sense: multi-byte characters never qualify.
        const char c = *p;
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        const bool keep = cls == CharClass::Letters ? letter : cls == CharClass::Digits ? digit : (letter || digit);
        if (keep) out.append(p, size_t(next - p));
        p = next;
    }
    SetText(result, out);
}

void MapCase(RValue& result, const ArgView& a, bool upper) {
    const ArgText argument = a.Text(0);
    const char* text = argument.data;
    const size_t length = argument.size;
    const char* p = text;
    // ASCII maps byte for byte; the first other character switches to the code-point walk.
    const char from = upper ? 'a' : 'A';
    if (Utf8_AsciiPrefix(text, length) == length) {
        // All of it ASCII: mapped straight into the new record, eight bytes at a time. Each
        // byte is below 0x80, so adding to it carries into its own top bit only: that bit tells
        // "at least from" and "beyond from + 25", and the letters get bit 0x20 flipped. A text
        // of eight bytes or more ends with a word that overlaps the one before it (both read
        // from the source, so the bytes in common come out the same); a shorter one is mapped
        // as a word padded with zeros, which are no letters.
        RefString* record = RefString::NewWithLength(int32_t(length));
        constexpr uint64_t kOnes = 0x0101010101010101ull;
        const uint64_t atLeastFrom = (0x80 - uint64_t(uint8_t(from))) * kOnes;
        const uint64_t beyondLast = (0x80 - uint64_t(uint8_t(from + 25)) - 1) * kOnes;
        auto map = [&](uint64_t word) {
            const uint64_t letters = ((word + atLeastFrom) & ~(word + beyondLast)) & (0x80 * kOnes);
            return word ^ (letters >> 2);
        };
        auto mapAt = [&](size_t at) {
            uint64_t word;
            std::memcpy(&word, text + at, sizeof word);
            word = map(word);
            std::memcpy(record->text + at, &word, sizeof word);
        };
        if (length >= 8) {
            for (size_t n = 0; n + 8 <= length; n += 8) mapAt(n);
            if (length % 8) mapAt(length - 8);
        } else {
            uint64_t word = 0;
            std::memcpy(&word, text, length);
            word = map(word);
            std::memcpy(record->text, &word, length);
        }
        Result_SetStringRecord(result, record);
        return;
    }
    std::string out(length, '\0');
    size_t n = 0;
    for (; n < length && uint8_t(p[n]) < 0x80; ++n) {
        const char c = p[n];
        out[n] = (c >= from && c <= from + 25) ? char(c ^ 0x20) : c;
    }
    out.resize(n);
    char encoded[4];
    for (p += n; *p;) {
        const uint32_t code = Utf8_ReadChar(&p);
        out.append(encoded, size_t(Utf8_Encode(upper ? Utf8_ToUpper(code) : Utf8_ToLower(code), encoded)));
    }
    SetText(result, out);
}

}  // namespace

// --- measuring and indexing ---

BUILTIN(F_StringLength) {
    ArgView a(argc, args);
    result.SetReal(Utf8_Length(a.String(0)));
}

BUILTIN(F_StringByteLength) {
    ArgView a(argc, args);
    result.SetReal(double(std::strlen(a.String(0))));
}

BUILTIN(F_StringCharAt) {
    ArgView a(argc, args);
    const char* text = a.String(0);
    const char* p = Reach(text, a.Int32(1));
    SetText(result, *p ? std::string_view(p, size_t(Utf8_Next(p) - p)) : std::string_view());
}

BUILTIN(F_StringOrdAt) {
    ArgView a(argc, args);
    const char* text = a.String(0);
    const int32_t index = a.Int32(1);
    int32_t reached;
    const char* p = Reach(text, index, &reached);
    // The terminator itself is position length + 1 and reads as 0; anything beyond is -1.
    result.SetReal(reached < index ? -1.0 : double(Utf8_PeekChar(p)));
}

BUILTIN(F_StringByteAt) {
    ArgView a(argc, args);
    const char* text = a.String(0);
    const int64_t length = int64_t(std::strlen(text));
    int64_t index = a.Int32(1);
    if (index > length) index = length;
    if (index < 1) index = 1;
    // The empty text has no byte to clamp to: its terminator, 0, answers.
    result.SetReal(length == 0 ? 0.0 : double(uint8_t(text[index - 1])));
}

BUILTIN(F_StringSetByteAt) {
    ArgView a(argc, args);
    const char* text = a.String(0);
    const int32_t index = a.Int32(1);
    const int32_t byte = a.Int32(2);
    std::string copy(text);
    if (index < 1 || size_t(index) > copy.size()) {
        Script_RuntimeError("string_set_byte_at : index beyond end of string");
        return;
    }
    copy[size_t(index - 1)] = char(byte & 0xFF);
    // A zero byte ends the text: a counted string holds no zero byte of its own.
    RValue_SetString(&result, copy.c_str());
}

BUILTIN(F_Ord) {
    ArgView a(argc, args);
    result.SetReal(Utf8_PeekChar(a.String(0)));
}

BUILTIN(F_Chr) {
    ArgView a(argc, args);
    const uint32_t code = uint32_t(a.Int32(0));
    char encoded[4];
    SetText(result, code == 0 ? std::string_view() : std::string_view(encoded, size_t(Utf8_Encode(code, encoded))));
}

BUILTIN(F_AnsiChar) {
    ArgView a(argc, args);
    const char c = char(a.Int32(0) & 0xFF);
    SetText(result, c == 0 ? std::string_view() : std::string_view(&c, 1));
}

// --- searching ---

BUILTIN(F_StringPos) {
    ArgView a(argc, args);
    const ArgText sub = a.Text(0);
    const ArgText str = a.Text(1);
    result.SetReal(ForwardSearch(sub, str, 1));
}

BUILTIN(F_StringPosExt) {
    ArgView a(argc, args);
    const ArgText sub = a.Text(0);
    const ArgText str = a.Text(1);
    const int32_t start = a.Int32(2);
    result.SetReal(start < 0 ? 0 : ForwardSearch(sub, str, start == 0 ? 1 : start));
}

BUILTIN(F_StringLastPos) {
    ArgView a(argc, args);
    const char* sub = a.String(0);
    const char* str = a.String(1);
    const size_t length = std::strlen(str);
    if (length == 0 || length < std::strlen(sub)) {
        result.SetReal(0);
        return;
    }
    result.SetReal(BackwardSearch(sub, str, Previous(str, str + length), Utf8_Length(str)));
}

BUILTIN(F_StringLastPosExt) {
    ArgView a(argc, args);
    const char* sub = a.String(0);
    const char* str = a.String(1);
    const int32_t start = a.Int32(2);
    if (start < 0 || std::strlen(str) < std::strlen(sub)) {
        result.SetReal(0);
        return;
    }
    int32_t pos;
    const char* p = Reach(str, start == 0 ? 1 : start, &pos);
    result.SetReal(BackwardSearch(sub, str, p, pos));
}

BUILTIN(F_StringCount) {
    ArgView a(argc, args);
    const char* sub = a.String(0);
    const char* str = a.String(1);
    const size_t subLength = std::strlen(sub);
    int32_t count = 0;
    if (std::strlen(str) >= subLength)
        for (const char* p = str; *p; p = Utf8_Next(p)) count += ContinuesWith(p, sub, subLength);
    result.SetReal(count);
}

BUILTIN(F_StringStartsWith) {
    ArgView a(argc, args);
    const char* str = a.String(0);
    const char* sub = a.String(1);
    result.SetBool(ContinuesWith(str, sub, std::strlen(sub)));
}

BUILTIN(F_StringEndsWith) {
    ArgView a(argc, args);
    const char* str = a.String(0);
    const char* sub = a.String(1);
    const size_t length = std::strlen(str), subLength = std::strlen(sub);
    result.SetBool(length >= subLength && std::memcmp(str + length - subLength, sub, subLength) == 0);
}

// --- cutting and rebuilding ---

BUILTIN(F_StringCopy) {
    ArgView a(argc, args);
    const char* text = a.String(0);
    const int32_t index = a.Int32(1);
    const int32_t count = a.Int32(2);
    const char* from = Reach(text, index);
    const char* to = from;
    for (int32_t i = 0; i < count && *to; ++i) to = Utf8_Next(to);
    SetText(result, std::string_view(from, size_t(to - from)));
}

BUILTIN(F_StringDelete) {
    ArgView a(argc, args);
    const char* text = a.String(0);
    const int32_t index = a.Int32(1);
    const int32_t count = a.Int32(2);
    int32_t reached;
    const char* from = Reach(text, index, &reached);
    if (index < 1 || count <= 0 || !*from) {
        RValue_SetString(&result, text);
        return;
    }
    const char* to = from;
    for (int32_t i = 0; i < count && *to; ++i) to = Utf8_Next(to);
    std::string out(text, size_t(from - text));
    out.append(to);
    SetText(result, out);
}

BUILTIN(F_StringInsert) {
    ArgView a(argc, args);
    const char* sub = a.String(0);
    const char* text = a.String(1);
    const char* at = Reach(text, a.Int32(2));
    std::string out(text, size_t(at - text));
    out.append(sub);
    out.append(at);
    SetText(result, out);
}

namespace {

// str with the first (or every) occurrence of sub replaced by with, appended to out. Matches are
// taken at character starts only; after a miss the walk moves on to the next character that
// begins with sub's first byte.
template <typename Out>
void ReplaceInto(Out& out, ArgText str, ArgText sub, ArgText with, bool all) {
    const char* end = str.data + str.size;
    if (sub.size == 0) {
        out.append(str.data, str.size);
        return;
    }
    const char first = sub.data[0];
    const char* cut = str.data;
    const char* p = str.data;
    while (p < end) {
        if (*p == first && size_t(end - p) >= sub.size && std::memcmp(p, sub.data, sub.size) == 0) {
            out.append(cut, size_t(p - cut));
            out.append(with.data, with.size);
            p += sub.size;
            cut = p;
            if (!all) break;
            continue;
        }
        p = Utf8_Next(p);
        while (p < end && *p != first) p = Utf8_Next(p);
    }
    out.append(cut, size_t(end - cut));
}

// TextOut under the name std::string's append has.
struct TextOutAppender {
    TextOut text;
    void append(const char* p, size_t n) { text.Append(p, n); }
};

void Replace(RValue& result, const ArgView& a, bool all) {
    const ArgText str = a.Text(0);
    const ArgText sub = a.Text(1);
    const ArgText with = a.Text(2);
    TextOutAppender out;
    ReplaceInto(out, str, sub, with, all);
    RValue_SetString(&result, out.text.Data(), out.text.Size());
}

}  // namespace

std::string String_Replace(const char* str, const char* substr, const char* newstr, bool all) {
    std::string out;
    out.reserve(std::strlen(str));
    ReplaceInto(out, {str, std::strlen(str)}, {substr, std::strlen(substr)}, {newstr, std::strlen(newstr)}, all);
    return out;
}

BUILTIN(F_StringReplace) {
    Replace(result, ArgView(argc, args), false);
}

BUILTIN(F_StringReplaceAll) {
    Replace(result, ArgView(argc, args), true);
}

BUILTIN(F_StringRepeat) {
    ArgView a(argc, args);
    RValue text;
    RValue_InitString(&text, a.String(0));
    const int32_t count = a.Int32(1);
    // The runtime's repeat: one buffer, and a text too long for a counted string is refused.
    result.SetReal(count);
    String_Repeat(&result, &text);
    text.Free();
}

BUILTIN(F_StringHashToNewline) {
    ArgView a(argc, args);
    const char* text = a.String(0);
    std::string out;
    out.reserve(std::strlen(text));
    bool afterBackslash = false;
    for (const char* p = text; *p;) {
        const char* next = Utf8_Next(p);
        if (*p == '#') {
            if (afterBackslash) {
                out.back() = '#';
            } else {
                out += "\r\n";
            }
            afterBackslash = false;
        } else {
            out.append(p, size_t(next - p));
            afterBackslash = *p == '\\';
        }
        p = next;
    }
    SetText(result, out);
}

// --- case and character classes ---

BUILTIN(F_StringLower) {
    MapCase(result, ArgView(argc, args), false);
}

BUILTIN(F_StringUpper) {
    MapCase(result, ArgView(argc, args), true);
}

BUILTIN(F_StringLetters) {
    KeepClass(result, ArgView(argc, args), CharClass::Letters);
}

BUILTIN(F_StringDigits) {
    KeepClass(result, ArgView(argc, args), CharClass::Digits);
}

BUILTIN(F_StringLettersdigits) {
    KeepClass(result, ArgView(argc, args), CharClass::LettersDigits);
}

// --- trimming ---

BUILTIN(F_StringTrim) {
    Trim(result, ArgView(argc, args), TrimSide::Both);
}

BUILTIN(F_StringTrimStart) {
    Trim(result, ArgView(argc, args), TrimSide::Start);
}

BUILTIN(F_StringTrimEnd) {
    Trim(result, ArgView(argc, args), TrimSide::End);
}
