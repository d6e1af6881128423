#include "tools/content/content_numbers.h"

#include <json-c/json.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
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

// The words of a JSON text that are numbers (and json-c's NaN and Infinity), in the order written:
// everything outside strings and comments but the three literals and punctuation. A content file
// is plain JSON: what json-c takes beyond it that would hide a number or pair it with another's
// text is refused here, with its place: a single-quoted string, a key written twice in one object.
std::vector<std::string_view> NumberWords(const std::string& path, std::string_view text) {
    std::vector<std::string_view> words;
    auto inWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.'; };
    auto fail = [&](size_t at, const std::string& what) { throw std::runtime_error(path + ":" + LineAndColumn(text, at) + ": " + what); };
    // Each open object's keys; whether the next string of the innermost open object is a key.
    std::vector<std::set<std::string>> keys;
    std::vector<bool> inObject;
    bool keyNext = false;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '"') {
            const size_t start = i;
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
            ++i;
            if (keyNext && !keys.empty()) {
                const std::string key(text.substr(start + 1, std::min(i, text.size()) - start - 2));
                if (!keys.back().insert(key).second) fail(start, "the key \"" + key + "\" is written twice in one object");
                keyNext = false;
            }
        } else if (c == '\'') {
            fail(i, "a string in single quotes; a content file is plain JSON, its strings in double quotes");
        } else if (text.compare(i, 2, "//") == 0) {
            i = text.find('\n', i);
        } else if (text.compare(i, 2, "/*") == 0) {
            i = text.find("*/", i + 2);
            if (i != std::string_view::npos) i += 2;
        } else if (inWord(c)) {
            const size_t start = i;
            while (i < text.size() && inWord(text[i])) ++i;
            const std::string_view word = text.substr(start, i - start);
            if (word != "true" && word != "false" && word != "null") words.push_back(word);
        } else {
            if (c == '{') keys.emplace_back(), inObject.push_back(true), keyNext = true;
            else if (c == '[') inObject.push_back(false), keyNext = false;
            else if (c == '}' || c == ']') {
                if (c == '}' && !keys.empty()) keys.pop_back();
                if (!inObject.empty()) inObject.pop_back();
                keyNext = false;
            } else if (c == ',') keyNext = !inObject.empty() && inObject.back();
            ++i;
        }
    }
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
    const double real = std::strtod(text.c_str(), &end), held = json_object_get_double(node);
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

const std::string* OverflowText(json_object* value) {
    const auto found = Overflowed().find(value);
    return found == Overflowed().end() ? nullptr : &found->second;
}

}  // namespace content_numbers_cpp

using namespace content_numbers_cpp;

ContentFile::ContentFile(const std::string& path) : file(path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": cannot read (" + std::strerror(errno) + ")");
    std::stringstream text;
    text << in.rdbuf();
    const std::string whole = text.str();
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
    if (const std::string* written = OverflowText(value)) real = std::strtod(written->c_str(), nullptr);
    if (!std::isfinite(real) || real < low || real > high || (above && real == low)) return false;
    *out = real;
    return true;
}

namespace {

// The value as the file writes it (json-c keeps a real's own text; an overflowing number's was
// kept aside), its first characters and its length when long.
std::string Shown(json_object* value) {
    const std::string* overflowed = OverflowText(value);
    std::string text = overflowed ? *overflowed : json_object_to_json_string_ext(value, JSON_C_TO_STRING_PLAIN | JSON_C_TO_STRING_NOSLASHESCAPE);
    constexpr size_t kLongest = 32;
    if (text.size() > kLongest) text = text.substr(0, kLongest) + "... (" + std::to_string(text.size()) + " characters)";
    return text;
}

// What the refusal says of a number too long to be read.
std::string Overflows(json_object* value) { return OverflowText(value) ? "a number that overflows, " : ""; }

std::string Bound(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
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
