// Texts with inline effect tags ("#", a code of one or two characters, "#"): the text without
// its tags, and breaking a text into lines that fit a width measured without its tags.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game/objects.h"
#include "runner/script/game_api/ascii.h"
#include "runner/script/game_api/game_api.h"

namespace game_text {

using namespace zvs;
using namespace objects;

namespace tagged_text {
// Bytes of the UTF-8 character that starts with `lead`.
size_t CharBytes(unsigned char lead) { return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4; }

// The text without its tags, counted in characters: at a "#" the tag is 3 characters when the
// one two further on is "#", else 4 (whatever the fourth is); a tag cut off by the end of the
// text takes the rest.
std::string Source(const char* text, size_t length) {
    std::vector<size_t> starts;  // the byte offset of each character, and the end
    for (size_t at = 0; at < length; at += CharBytes(static_cast<unsigned char>(text[at]))) starts.push_back(at);
    const size_t count = starts.size();
    starts.push_back(length);
    std::string out;
    out.reserve(length);
    for (size_t p = 0; p < count;) {
        if (text[starts[p]] != '#') {
            out.append(text + starts[p], std::min(starts[p + 1], length) - starts[p]);
            ++p;
            continue;
        }
        p += (p + 2 < count && text[starts[p + 2]] == '#') ? 3 : 4;
    }
    return out;
}

// Appends to `out` the source of the text up to its first tag that more text after it could
// read otherwise (one whose fourth character is not there yet), and gives the bytes read: the
// source of the text and what follows starts with it, and goes on with the source of the rest.
size_t SettledSource(const char* text, size_t length, std::string* out) {
    size_t at = 0;
    while (at < length) {
        const size_t bytes = CharBytes(static_cast<unsigned char>(text[at]));
        if (text[at] != '#') {
            out->append(text + at, std::min(bytes, length - at));
            at += bytes;
            continue;
        }
        // The tag's characters: 3 when the third is "#", else 4.
        size_t end = at;
        size_t count = 0;
        for (; count < 4 && end < length; ++count) {
            if (count == 2 && text[end] == '#') {
                end += CharBytes(static_cast<unsigned char>(text[end]));
                count = 4;
                break;
            }
            end += CharBytes(static_cast<unsigned char>(text[end]));
        }
        if (count < 4 || end > length) break;
        at = end;
    }
    return std::min(at, length);
}

// The units a number is written with (seconds, milliseconds, per cent, health, in English and in
// Russian): "after 5 s" must not end one line with the 5 and start the next with its unit.
constexpr const char* kUnits[] = {"s", "ms", "%", "hp", "HP", "\xD1\x81" /* с */, "\xD0\xBC\xD1\x81" /* мс */};

// Whether the space at `at` joins a number to its unit: a digit before it, and after it one of
// kUnits that no letter or digit goes on from (a byte past 127 is a letter of another script).
bool JoinsUnit(const char* text, size_t at, size_t length) {
    if (text[at] != ' ' || at == 0 || text[at - 1] < '0' || text[at - 1] > '9') return false;
    for (const char* unit : kUnits) {
        const size_t n = std::char_traits<char>::length(unit);
        if (at + 1 + n > length || std::char_traits<char>::compare(text + at + 1, unit, n) != 0) continue;
        const unsigned char next = at + 1 + n < length ? static_cast<unsigned char>(text[at + 1 + n]) : ' ';
        if (next < 0x80 && !Ascii_IsAlnum(char(next))) return true;
    }
    return false;
}
}  // namespace tagged_text

// string_join_units(text): the text with each space between a number and its unit made a
// no-break space, which every wrap (the runner's and string_set_width) keeps on one line with
// them; it is drawn as wide as a space. Every scaled draw and measure calls it: a text with no
// such space (most of them) is given back as it is, copied nowhere.
ZVS_SCRIPT(string_join_units) {
    const Value input = Arg(0).String();
    const char* chars = input.Chars();
    const size_t length = std::char_traits<char>::length(chars);
    // The first space that joins a number to its unit, else length.
    size_t at = length;
    for (const char* space = static_cast<const char*>(std::memchr(chars, ' ', length)); space;
         space = static_cast<const char*>(std::memchr(space + 1, ' ', size_t(chars + length - space - 1)))) {
        if (tagged_text::JoinsUnit(chars, size_t(space - chars), length)) {
            at = size_t(space - chars);
            break;
        }
    }
    if (at == length) return input;
    std::string out(chars, at);
    out.reserve(length + 8);
    for (; at < length; ++at) {
        if (tagged_text::JoinsUnit(chars, at, length)) out += "\xC2\xA0";
        else out += chars[at];
    }
    return Value(out.c_str());
}

// string_get_source(text): the text with every tag removed.
ZVS_SCRIPT(string_get_source) {
    const Value input = Arg(0).String();
    const std::string source = tagged_text::Source(input.Chars(), std::char_traits<char>::length(input.Chars()));
    return Value(source.c_str());
}

// string_width_effect(text): the width of the text without its tags in the current font (that
// of its widest line).
ZVS_SCRIPT(string_width_effect) { return Call(fn<"string_width">, Call(script<"string_get_source">, Arg(0))); }

// string_set_width(text, scale, width): text with "\n" put in so that no line, measured without
// tags and times scale, is wider than width, unless one word already is. Where the language
// writes spaces (Meta.CharSpace) lines break only after a space (not one that joins a number to
// its unit); elsewhere after any character.
// The test measures the whole result so far plus the word, so it looks at the widest line: once
// one line is too wide, every later break point starts a new line. The widest line is that of
// the lines the result's source has ended, kept, and of the line under way, measured anew: the
// text is walked once, not copied and measured whole at each break point.
ZVS_SCRIPT(string_set_width) {
    const Value input = Arg(0).String();
    const Value scale = Arg(1);
    const Value width = Arg(2);
    const bool charSpace = Meta[v<"CharSpace">].AsBool();
    std::string result, word;
    // The result's source as far as its tags are settled (up to `settled` in the result): a tag
    // that the result's end may still cut, or lengthen, is read again with what follows it.
    std::string source;
    size_t settled = 0;
    size_t lineStart = 0;  // where the source's line under way starts
    Value widestEnded = 0;  // the widest of the source's lines before it
    const auto widest = [](const Value& a, const Value& b) { return b > a ? b : a; };
    auto breakPoint = [&] {
        const std::string rest = result.substr(settled) + word;
        const std::string line = source.substr(lineStart) + tagged_text::Source(rest.data(), rest.size());
        if (widest(widestEnded, Call(fn<"string_width">, line.c_str())) * scale > width) result += '\n';
        result += word;
        word.clear();
        settled += tagged_text::SettledSource(result.data() + settled, result.size() - settled, &source);
        for (size_t end = source.find('\n', lineStart); end != std::string::npos; end = source.find('\n', lineStart)) {
            widestEnded = widest(widestEnded, Call(fn<"string_width">, source.substr(lineStart, end - lineStart).c_str()));
            lineStart = end + 1;
        }
    };
    const char* chars = input.Chars();
    const size_t length = std::char_traits<char>::length(chars);
    for (size_t at = 0; at < length;) {
        const size_t bytes = std::min(tagged_text::CharBytes(static_cast<unsigned char>(chars[at])), length - at);
        const bool space = chars[at] == ' ' && !(charSpace && tagged_text::JoinsUnit(chars, at, length));
        word.append(chars + at, bytes);
        at += bytes;
        if (!space && charSpace) continue;
        breakPoint();
    }
    breakPoint();
    return Value(result.c_str());
}

}  // namespace game_text
