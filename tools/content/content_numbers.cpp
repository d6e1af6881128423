#include "tools/content/content_numbers.h"

#include <json-c/json.h>

#include "runner/platform/json_lexer.h"
#include "runner/platform/ascii.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <set>
#include <unordered_map>
#include <vector>

namespace content_numbers_cpp {

// The numbers of the files read now whose texts overflow what json-c holds, by their node.
std::unordered_map<const json_object*, std::string>& Overflowed() {
    static std::unordered_map<const json_object*, std::string> overflowed;
    return overflowed;
}

// The line and column (from 1) of a place in the text.
std::string LineAndColumn(std::string_view text, size_t at) {
    at = std::min(at, text.size());
    size_t line = 1, column = 1;
    for (size_t i = 0; i < at; ++i) {
        if (text[i] == '\n') ++line, column = 1;
        else ++column;
    }
    return std::to_string(line) + ":" + std::to_string(column);
}

// Whether the word is a number as plain JSON writes it: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool PlainNumber(std::string_view w) {
    size_t i = 0;
    auto digits = [&] {
        const size_t from = i;
        while (i < w.size() && Ascii_IsDigit(w[i])) ++i;
        return i > from;
    };
    if (i < w.size() && w[i] == '-') ++i;
    if (i < w.size() && w[i] == '0') ++i;
    else if (!digits()) return false;
    if (i < w.size() && w[i] == '.' && (++i, !digits())) return false;
    if (i < w.size() && (w[i] == 'e' || w[i] == 'E')) {
        ++i;
        if (i < w.size() && (w[i] == '+' || w[i] == '-')) ++i;
        if (!digits()) return false;
    }
    return i == w.size();
}

// The length of the UTF-8 character at the text's start (0 when it is none: a stray byte, an
// overlong form, a surrogate, past U+10FFFF, or cut short).
size_t Utf8Length(std::string_view text) {
    const auto at = [&](size_t k) { return k < text.size() ? static_cast<unsigned char>(text[k]) : 0u; };
    const unsigned lead = at(0);
    size_t n = 0;
    unsigned low = 0x80, high = 0xBF;  // the second byte's range
    if (lead >= 0xC2 && lead <= 0xDF) n = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) n = 3, low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
    else if (lead >= 0xF0 && lead <= 0xF4) n = 4, low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
    else return 0;
    if (at(1) < low || at(1) > high) return 0;
    for (size_t k = 2; k < n; ++k)
        if (at(k) < 0x80 || at(k) > 0xBF) return 0;
    return n;
}

void AppendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6)), out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12)), out += char(0x80 | ((code >> 6) & 0x3F)), out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18)), out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F)), out += char(0x80 | (code & 0x3F));
    }
}

std::string Byte(unsigned char b) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02x", b);
    return text;
}

// The words of a JSON text that are numbers, in the order written, once the text is found to be
// plain JSON (RFC 8259). json-c takes more than that, and what it takes would reach the game as
// something no one wrote: a value it reads as another (NaN, Infinity, a leading zero, a key
// written twice, a string in single quotes that hides the numbers after it), a name cut or
// changed (\u0000, a lone surrogate, bytes that are no UTF-8, a raw control character), or a
// file that reads otherwise elsewhere (comments, a comma after the last member). Each is refused
// at its place; where json-c fails first, its own message says where. The text is taken token by
// token as json-c's tokener takes it, so that a word is a number exactly where json-c made one.
std::vector<std::string_view> NumberWords(const std::string& path, std::string_view text) {
    std::vector<std::string_view> words;
    auto fail = [&](size_t at, const std::string& what) { throw std::runtime_error(path + ":" + LineAndColumn(text, at) + ": " + what); };
    auto hex4 = [&](size_t at) {
        uint32_t code = 0;
        for (size_t k = at; k < at + 4; ++k) {
            const int digit = k < text.size() && Ascii_IsXDigit(text[k])
                                  ? (Ascii_IsDigit(text[k]) ? text[k] - '0' : Ascii_ToLower(text[k]) - 'a' + 10)
                                  : -1;
            if (digit < 0) return -1;
            code = code * 16 + uint32_t(digit);
        }
        return int32_t(code);
    };
    // A string from its opening quote: where it ends, its text decoded into *decoded.
    auto string = [&](size_t i, std::string* decoded) {
        for (++i; i < text.size() && text[i] != '"';) {
            const unsigned char b = static_cast<unsigned char>(text[i]);
            if (b < 0x20)
                fail(i, "a control character (byte " + Byte(b) + ") inside a string; plain JSON writes it as an escape (\\t, \\n, \\u00XX)");
            if (b == '\\') {
                const char e = i + 1 < text.size() ? text[i + 1] : '\0';
                if (e != 'u') {
                    const char* escapes = "\"\\/bfnrt";
                    const char* found = e ? std::strchr(escapes, e) : nullptr;
                    if (!found) fail(i, "an escape plain JSON does not have");
                    *decoded += "\"\\/\b\f\n\r\t"[found - escapes];
                    i += 2;
                    continue;
                }
                int32_t code = hex4(i + 2);
                if (code < 0) fail(i, "a \\u escape without four hexadecimal digits");
                if (code == 0) fail(i, "\\u0000 inside a string: no name or text of the game holds a zero character, and one would end it there");
                size_t length = 6;
                if (code >= 0xD800 && code <= 0xDFFF) {
                    const int32_t low = code <= 0xDBFF && text.compare(i + 6, 2, "\\u") == 0 ? hex4(i + 8) : -1;
                    if (low < 0xDC00 || low > 0xDFFF)
                        fail(i, "a lone surrogate (\\u" + std::string(text.substr(i + 2, 4)) +
                                    ") inside a string: it stands for no character; plain JSON pairs \\uD800-\\uDBFF with \\uDC00-\\uDFFF");
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    length = 12;
                }
                AppendUtf8(*decoded, uint32_t(code));
                i += length;
                continue;
            }
            const size_t length = b < 0x80 ? 1 : Utf8Length(text.substr(i, 4));
            if (length == 0) fail(i, "bytes that are no UTF-8 (" + Byte(b) + (i + 1 < text.size() ? " " + Byte(static_cast<unsigned char>(text[i + 1])) : "") + ") inside a string");
            decoded->append(text.substr(i, length));
            i += length;
        }
        return i + 1;
    };
    // The tokens as json-c's own tokener reads them (json_lexer.h), so that each number word is
    // the text of the number json-c made, in its order; each is checked against plain JSON.
    struct Words : json_lexer::Handler {
        std::string_view text;
        std::vector<std::string_view>* words;
        const std::function<void(size_t, const std::string&)>* fail;
        const std::function<size_t(size_t, std::string*)>* string;
        std::vector<std::set<std::string>> keys;  // each open object's
        size_t comma = std::string_view::npos;    // the comma before the next member or element
        void Open(bool object, size_t) {
            if (object) keys.emplace_back();
            comma = std::string_view::npos;
        }
        void Close(bool object, size_t at) {
            if (comma != std::string_view::npos)
                (*fail)(comma, std::string("a comma before the closing '") + text[at] + "'; plain JSON has none after the last " +
                                   (object ? "member" : "element"));
            if (object && !keys.empty()) keys.pop_back();
        }
        void Comma(size_t at) { comma = at; }
        void Quoted(size_t begin, std::string* decoded) {
            if (text[begin] == '\'') (*fail)(begin, "a string in single quotes; a content file is plain JSON, its strings in double quotes");
            (*string)(begin, decoded);
        }
        void Key(size_t begin, size_t, size_t) {
            comma = std::string_view::npos;
            std::string decoded;
            Quoted(begin, &decoded);
            if (!keys.empty() && !keys.back().insert(decoded).second)
                (*fail)(begin, "the key \"" + ContentQuote(decoded) + "\" is written twice in one object");
        }
        void Value(json_lexer::Kind kind, size_t begin, size_t end, size_t) {
            comma = std::string_view::npos;
            if (kind == json_lexer::Kind::kString) {
                std::string decoded;
                Quoted(begin, &decoded);
                return;
            }
            const std::string_view word = text.substr(begin, end - begin);
            if (word == "true" || word == "false" || word == "null") return;
            if (!PlainNumber(word)) {
                const std::string_view digits = word.substr(word[0] == '-' ? 1 : 0);
                const bool leadingZero = digits.size() > 1 && digits[0] == '0' && Ascii_IsDigit(digits[1]);
                (*fail)(begin, "'" + ContentQuote(word) + "' is " +
                                   (leadingZero ? "a number with a leading zero, which plain JSON does not write"
                                                : "no value of plain JSON (a number as JSON writes it, true, false or null)"));
            }
            words->push_back(word);
        }
        void Comment(size_t begin, size_t) { (*fail)(begin, "a comment; a content file is plain JSON, which has none"); }
    };
    const std::function<void(size_t, const std::string&)> failing = fail;
    const std::function<size_t(size_t, std::string*)> reading = string;
    Words walk;
    walk.text = text;
    walk.words = &words;
    walk.fail = &failing;
    walk.string = &reading;
    json_lexer::Lex(text.data(), text.size(), walk, JSON_TOKENER_DEFAULT_DEPTH);
    return words;
}

// Whether the word is what json-c made the node of; overflows: the word is past what it holds.
bool Reads(std::string_view word, json_object* node, bool* overflows) {
    const std::string text(word);
    char* end = nullptr;
    errno = 0;
    if (json_object_is_type(node, json_type_int)) {
        if (text.find_first_of(".eEnNiI") != std::string::npos) return false;
        bool same = false;
        if (text[0] == '-') same = std::strtoll(text.c_str(), &end, 10) == json_object_get_int64(node);
        else same = std::strtoull(text.c_str(), &end, 10) == json_object_get_uint64(node);
        *overflows = errno == ERANGE;
        return same && end == text.c_str() + text.size();
    }
    const double real = json_lexer::ReadReal(text.c_str(), &end), held = json_object_get_double(node);
    *overflows = errno == ERANGE && std::isinf(real);
    return end == text.c_str() + text.size() && (real == held || (std::isnan(real) && std::isnan(held)));
}

// Walks the tree in the order json-c keeps (objects' members as written: no key is written twice),
// pairing each number with its own word, the next of the text's number words. A word past what
// json-c holds (it saturates) is kept aside for the node, as written.
void Pair(json_object* node, const std::vector<std::string_view>& words, size_t& next, std::vector<const json_object*>& noted) {
    if (json_object_is_type(node, json_type_object)) {
        json_object_object_foreach(node, key, member) {
            (void)key;
            Pair(member, words, next, noted);
        }
    } else if (json_object_is_type(node, json_type_array)) {
        for (size_t i = 0; i < json_object_array_length(node); ++i) Pair(json_object_array_get_idx(node, i), words, next, noted);
    } else if (json_object_is_type(node, json_type_int) || json_object_is_type(node, json_type_double)) {
        if (next >= words.size()) return;
        bool overflows = false;
        Reads(words[next], node, &overflows);
        if (overflows) {
            Overflowed()[node] = std::string(words[next]);
            noted.push_back(node);
        }
        ++next;
    }
}

// Every content file is one JSON object, its keys the file's settings and lists: a file that
// holds another kind of value would be read as an empty object (no key found, nothing built, and
// nothing said), and json-c's parser takes a lone number, truth value or null for a failed parse.
// Such a file is refused where its value begins, by what it holds. A text that begins as no value
// of JSON is left to the parser and the plain JSON check, which say what it is.
void RefuseAnotherKind(const std::string& path, std::string_view text) {
    const size_t at = text.find_first_not_of(" \t\r\n");
    if (at == std::string_view::npos || text[at] == '{') return;
    const char c = text[at];
    std::string kind;
    if (c == '[') {
        kind = "an array";
    } else if (c == '"') {
        kind = "a string";
    } else {
        const size_t end = std::min(text.find_first_of(" \t\r\n,:[]{}\"", at), text.size());
        const std::string_view word = text.substr(at, end - at);
        if (word == "true" || word == "false") kind = "a truth value (" + std::string(word) + ")";
        else if (word == "null") kind = "null";
        else if (PlainNumber(word)) kind = "a number (" + ContentQuote(word, 32) + ")";
        else return;
    }
    throw std::runtime_error(path + ":" + LineAndColumn(text, at) + ": the file holds " + kind +
                             "; a content file holds one JSON object, its settings in { }");
}

const std::string* OverflowText(json_object* value) {
    const auto found = Overflowed().find(value);
    return found == Overflowed().end() ? nullptr : &found->second;
}

}  // namespace content_numbers_cpp

using namespace content_numbers_cpp;

std::string ContentQuote(std::string_view text, size_t longest) {
    if (text.size() <= longest) return std::string(text);
    size_t cut = longest;  // not inside a character
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " characters)";
}

ContentFile::ContentFile(const std::string& path) : file(path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": cannot read (" + std::strerror(errno) + ")");
    std::stringstream text;
    text << in.rdbuf();
    const std::string whole = text.str();
    RefuseAnotherKind(path, whole);
    // Parsed here rather than by json-c's file reader, whose message takes two lines and says
    // no place: where the parse stopped, as line and column.
    json_tokener* tokener = json_tokener_new_ex(JSON_TOKENER_DEFAULT_DEPTH);
    if (!tokener) throw std::runtime_error(path + ": no memory to parse");
    root = json_tokener_parse_ex(tokener, whole.c_str(), int(whole.size()));
    json_tokener_error error = json_tokener_get_error(tokener);
    const size_t end = json_tokener_get_parse_end(tokener);
    json_tokener_free(tokener);
    if (error == json_tokener_continue) error = json_tokener_error_parse_eof;
    if (!root || error != json_tokener_success || whole.find_first_not_of(" \t\r\n", end) != std::string::npos) {
        json_object_put(root);
        root = nullptr;
        const std::string why = error != json_tokener_success ? json_tokener_error_desc(error) : "more text after the document";
        throw std::runtime_error(path + ":" + LineAndColumn(whole, end) + ": cannot parse: " + why);
    }
    try {
        size_t next = 0;
        Pair(root, NumberWords(path, whole), next, overflowing_);
    } catch (...) {
        for (const json_object* node : overflowing_) Overflowed().erase(node);
        json_object_put(root);
        throw;
    }
}

ContentFile::~ContentFile() {
    for (const json_object* node : overflowing_) Overflowed().erase(node);
    json_object_put(root);
}

namespace content_numbers {

bool WholeIn(json_object* value, int64_t low, int64_t high, int64_t* out) {
    if (OverflowText(value)) return false;
    if (json_object_is_type(value, json_type_int)) {
        const int64_t whole = json_object_get_int64(value);
        // json-c keeps what lies past int64's top as unsigned, and gives int64's top for it.
        if (whole == std::numeric_limits<int64_t>::max() && json_object_get_uint64(value) > uint64_t(whole)) return false;
        if (whole < low || whole > high) return false;
        *out = whole;
        return true;
    }
    if (json_object_is_type(value, json_type_double)) {
        const double real = json_object_get_double(value);
        // Within int64 before the cast; the field's bounds are whole numbers a double holds exactly.
        if (!std::isfinite(real) || real != std::trunc(real) || real < -0x1p63 || real >= 0x1p63) return false;
        const int64_t whole = int64_t(real);
        if (whole < low || whole > high) return false;
        *out = whole;
        return true;
    }
    return false;
}

bool FiniteIn(json_object* value, double low, double high, bool above, double* out) {
    if (!json_object_is_type(value, json_type_int) && !json_object_is_type(value, json_type_double)) return false;
    double real = json_object_get_double(value);
    // A whole number past 64 bits (json-c saturates it) is read again as written: a real field
    // may well hold it (1e20 in twenty digits).
    if (const std::string* written = OverflowText(value)) real = json_lexer::ReadReal(written->c_str());
    if (!std::isfinite(real) || real < low || real > high || (above && real == low)) return false;
    *out = real;
    return true;
}

namespace {

// The value as the file writes it (json-c keeps a real's own text; an overflowing number's was
// kept aside), its first characters and its length when long.
std::string Shown(json_object* value) {
    const std::string* overflowed = OverflowText(value);
    return ContentQuote(overflowed ? *overflowed : json_object_to_json_string_ext(value, JSON_C_TO_STRING_PLAIN | JSON_C_TO_STRING_NOSLASHESCAPE), 32);
}

// What the refusal says of a number too long to be read.
std::string Overflows(json_object* value) { return OverflowText(value) ? "a number that overflows, " : ""; }

std::string Bound(double value) {
    // printf's "%g", in the "C" locale whatever the process's is.
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6).ptr);
}

}  // namespace

void Refuse(json_object* value, const std::string& place, std::string_view key, const std::string& why) {
    throw std::runtime_error(place + ": " + std::string(key) + " is " + Shown(value) + ", " + why);
}

void RefuseInteger(json_object* value, const std::string& place, std::string_view key, int64_t low, int64_t high) {
    Refuse(value, place, key, Overflows(value) + "not an integer from " + std::to_string(low) + " to " + std::to_string(high));
}

void RefuseReal(json_object* value, const std::string& place, std::string_view key, double low, double high, bool above) {
    std::string wanted;
    if (above) wanted = "a number above " + Bound(low) + (high < std::numeric_limits<float>::max() ? " and at most " + Bound(high) : "");
    else if (low == -high && high >= std::numeric_limits<double>::max()) wanted = "a finite number";
    else wanted = "a number from " + Bound(low) + " to " + Bound(high);
    Refuse(value, place, key, Overflows(value) + "not " + wanted);
}

}  // namespace content_numbers
