#include "tools/content/content_numbers.h"

#include <json-c/json.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace content_numbers_cpp {

// The numbers of the files read now whose texts overflow what json-c holds, by their node.
std::unordered_map<const json_object*, std::string>& Overflowed() {
    static std::unordered_map<const json_object*, std::string> overflowed;
    return overflowed;
}

// The words of a JSON text that are numbers (and json-c's NaN and Infinity), in the order written:
// everything outside strings and comments but the three literals and punctuation.
std::vector<std::string_view> NumberWords(std::string_view text) {
    std::vector<std::string_view> words;
    auto inWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.'; };
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
            ++i;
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

// Walks the tree in the order json-c keeps (objects' members as first written, a repeated key's
// last value in the first one's place), pairing each number with the next word that reads as it:
// a word of a value a repeated key dropped is passed over.
void Pair(json_object* node, const std::vector<std::string_view>& words, size_t& next, std::vector<const json_object*>& noted) {
    if (json_object_is_type(node, json_type_object)) {
        json_object_object_foreach(node, key, member) {
            (void)key;
            Pair(member, words, next, noted);
        }
    } else if (json_object_is_type(node, json_type_array)) {
        for (size_t i = 0; i < json_object_array_length(node); ++i) Pair(json_object_array_get_idx(node, i), words, next, noted);
    } else if (json_object_is_type(node, json_type_int) || json_object_is_type(node, json_type_double)) {
        for (size_t k = next; k < words.size(); ++k) {
            bool overflows = false;
            if (!Reads(words[k], node, &overflows)) continue;
            if (overflows) {
                Overflowed()[node] = std::string(words[k]);
                noted.push_back(node);
            }
            next = k + 1;
            return;
        }
    }
}

const std::string* OverflowText(json_object* value) {
    const auto found = Overflowed().find(value);
    return found == Overflowed().end() ? nullptr : &found->second;
}

}  // namespace content_numbers_cpp

using namespace content_numbers_cpp;

ContentFile::ContentFile(const std::string& path) : root(json_object_from_file(path.c_str())), file(path) {
    if (!root) throw std::runtime_error(path + ": cannot read or parse (" + json_util_get_last_err() + ")");
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string whole = text.str();
    size_t next = 0;
    Pair(root, NumberWords(whole), next, overflowing_);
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
    if (OverflowText(value)) return false;
    if (!json_object_is_type(value, json_type_int) && !json_object_is_type(value, json_type_double)) return false;
    const double real = json_object_get_double(value);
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
