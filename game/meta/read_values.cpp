#include "game/meta/read_values.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

namespace meta::read_values {

using namespace zvs;

namespace {
// The characters of UTF-8 bytes: every byte that does not continue one.
bool Continues(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }
size_t Characters(std::string_view bytes) {
    size_t n = 0;
    for (char byte : bytes) n += !Continues(byte);
    return n;
}
// The bytes of the first `most` characters.
std::string_view Head(std::string_view bytes, size_t most) {
    size_t at = 0, n = 0;
    while (at < bytes.size() && (n < most || Continues(bytes[at]))) n += !Continues(bytes[at++]);
    return bytes.substr(0, at);
}
std::string Length(size_t characters) { return " (" + std::to_string(characters) + " characters)"; }
// A zero byte as "\0": the console's line would end at it.
std::string Printable(std::string_view bytes) {
    std::string out;
    for (char byte : bytes) {
        if (byte == '\0') out += "\\0";
        else out += byte;
    }
    return out;
}
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
// The bytes at which a container's walk has something to do: a string's quote, a bracket, a
// comment's slash.
constexpr auto kOpensOrCloses = [] {
    std::array<bool, 256> marks{};
    for (unsigned char c : std::string_view("\"'{}[]/")) marks[c] = true;
    return marks;
}();
bool IsComment(std::string_view text, size_t at) {
    return text[at] == '/' && at + 1 < text.size() && (text[at + 1] == '/' || text[at + 1] == '*');
}
}  // namespace

std::string Number(double x) {
    char buffer[32];
    const std::to_chars_result made = std::to_chars(buffer, buffer + sizeof buffer, x);
    return std::string(buffer, made.ptr);
}

std::string_view Bytes(const Value& text) {
    const RValue& raw = text.Raw();
    if (raw.Kind() != VALUE_STRING || !raw.str || !raw.str->text) return {};
    return std::string_view(raw.str->text, size_t(raw.str->Length()));
}

Value Quoted(const Value& text) {
    const std::string_view bytes = Bytes(text);
    const size_t characters = Characters(bytes);
    if (characters <= kShownCharacters) return Value(("\"" + Printable(bytes) + "\"").c_str());
    return Value(("\"" + Printable(Head(bytes, kShownCharacters)) + "...\"" + Length(characters)).c_str());
}

Value AsHeld(std::string_view bytes) {
    const size_t characters = Characters(bytes);
    if (characters <= kShownCharacters) return Value(Printable(bytes).c_str());
    return Value((Printable(Head(bytes, kShownCharacters)) + "..." + Length(characters)).c_str());
}

Value Shown(ScriptFrame& f, const Value& value) {
    if (value.IsString()) return Quoted(value);
    if (value.IsNumber()) return Value(Number(value.AsReal()).c_str());
    return f.Call(fn<"string">, value);
}

size_t JsonSpans::CommentEnd(size_t at) const {
    if (text_[at + 1] == '/') {
        const size_t end = text_.find('\n', at);
        return end == std::string_view::npos ? text_.size() : end + 1;
    }
    // As json-c reads a block comment: a star closes it only with the slash right after it, and
    // the byte after a star that does not close is passed over, so "**/" closes nothing.
    for (size_t i = at + 2; i < text_.size(); ++i) {
        if (text_[i] != '*') continue;
        if (++i < text_.size() && text_[i] == '/') return i + 1;
    }
    return text_.size();
}

size_t JsonSpans::Space(size_t at) const {
    while (at < text_.size()) {
        if (IsSpace(text_[at])) {
            ++at;
        } else if (IsComment(text_, at)) {
            at = CommentEnd(at);
        } else {
            break;
        }
    }
    return at;
}

size_t JsonSpans::StringEnd(size_t at) const {
    // The next quote of the string's kind that an odd run of backslashes does not escape.
    const char quote = text_[at];
    for (size_t i = at + 1; i < text_.size(); ++i) {
        const void* found = std::memchr(text_.data() + i, quote, text_.size() - i);
        if (!found) break;
        i = size_t(static_cast<const char*>(found) - text_.data());
        size_t escapes = 0;
        while (text_[i - 1 - escapes] == '\\') ++escapes;
        if (escapes % 2 == 0) return i + 1;
    }
    return text_.size();
}

size_t JsonSpans::End(size_t at) const {
    if (at >= text_.size()) return at;
    const char c = text_[at];
    if (c == '"' || c == '\'') return StringEnd(at);
    if (c == '{' || c == '[') {
        size_t depth = 0, i = at;
        while (i < text_.size()) {
            // Past what cannot open or close anything: numbers, words, spaces, commas.
            while (i < text_.size() && !kOpensOrCloses[static_cast<unsigned char>(text_[i])]) ++i;
            if (i == text_.size()) break;
            const char d = text_[i];
            if (d == '"' || d == '\'') {
                i = StringEnd(i);
                continue;
            }
            if (IsComment(text_, i)) {
                i = CommentEnd(i);
                continue;
            }
            if (d == '{' || d == '[') ++depth;
            if ((d == '}' || d == ']') && --depth == 0) return i + 1;
            ++i;
        }
        return i;
    }
    // A number or a word: up to the next mark, space or comment.
    size_t i = at;
    while (i < text_.size() && !IsSpace(text_[i]) && !std::strchr(",:[]{}\"'", text_[i]) && !IsComment(text_, i)) ++i;
    return i;
}

JsonSpans::Span JsonSpans::Top() const {
    const size_t at = Space(0);
    return {at, End(at)};
}

JsonSpans::Span JsonSpans::Member(const Span& object, const std::function<bool(std::string_view)>& matches) const {
    Span found;
    if (!object.Found() || text_[object.begin] != '{') return found;
    size_t at = Space(object.begin + 1);
    while (at < object.end && text_[at] != '}') {
        const size_t keyEnd = End(at);
        const std::string_view key = text_.substr(at, keyEnd - at);
        at = Space(keyEnd);
        if (at >= object.end || text_[at] != ':') break;
        const size_t value = Space(at + 1);
        const size_t valueEnd = End(value);
        if (matches(key)) found = {value, valueEnd};
        at = Space(valueEnd);
        if (at >= object.end || text_[at] != ',') break;
        at = Space(at + 1);
    }
    return found;
}

JsonSpans::Span JsonSpans::Element(const Span& array, size_t index) const {
    if (!array.Found() || text_[array.begin] != '[') return {};
    size_t at = Space(array.begin + 1);
    for (size_t i = 0; at < array.end && text_[at] != ']'; ++i) {
        const size_t end = End(at);
        if (i == index) return {at, end};
        at = Space(end);
        if (at >= array.end || text_[at] != ',') break;
        at = Space(at + 1);
    }
    return {};
}

bool JsonSpans::Names(std::string_view token, std::string_view key) {
    if (token.size() < 2 || (token[0] != '"' && token[0] != '\'') || token.back() != token[0]) return false;
    const std::string_view inner = token.substr(1, token.size() - 2);
    size_t k = 0;
    for (size_t i = 0; i < inner.size(); ++i, ++k) {
        char c = inner[i];
        if (c == '\\' && ++i < inner.size()) {
            c = inner[i];
            if (c == 'u') {
                unsigned code = 0;
                const std::from_chars_result read = std::from_chars(inner.data() + i + 1, inner.data() + std::min(i + 5, inner.size()), code, 16);
                if (read.ptr != inner.data() + i + 5 || code >= 0x80) return false;
                // json-c keeps a name up to its first NUL.
                if (code == 0) return k == key.size();
                c = char(code);
                i += 4;
            } else if (c != '"' && c != '\\' && c != '/' && c != '\'') {
                return false;
            }
        }
        if (k >= key.size() || key[k] != c) return false;
    }
    return k == key.size();
}

}  // namespace meta::read_values
