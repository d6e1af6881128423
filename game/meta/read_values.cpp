/*
 * Renders stored values as short console text and finds where values stand inside a JSON text
 * without building a tree of them. Text is measured and cut in characters, while its zero bytes
 * are kept until they are printed. For JSON, the lexer's events fill one flat list in text order,
 * each item knowing its own span, its key's span and the index just past everything nested in it.
 * Lookups take a span, find its item again by where it begins, then hop from child to child by
 * that index.
 */
#include "game/meta/read_values.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "runner/script/game_api/json_lexer.h"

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
    // Once `most` characters are taken, the continuation bytes of the last one still go in, so a
    // cut never splits a character: of "éa" with most 1, both bytes of "é" are kept.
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
}  // namespace

std::string Number(double x) {
    // With no format given, to_chars writes the shortest text that reads back as the same double
    // ("0.3", not "0.300000"), 24 characters at most.
    char buffer[32];
    const std::to_chars_result made = std::to_chars(buffer, buffer + sizeof buffer, x);
    return std::string(buffer, made.ptr);
}

// The view borrows the value's storage: a caller passing a temporary must copy the bytes within
// the same statement. The length is the string's own, so bytes after a zero byte are kept.
std::string_view Bytes(const Value& text) {
    const RValue& raw = text.Raw();
    if (raw.Kind() != VALUE_STRING || !raw.str || !raw.str->text) return {};
    return std::string_view(raw.str->text, size_t(raw.str->Length()));
}

Value Quoted(const Value& text) { return Quoted(Bytes(text)); }

Value Quoted(std::string_view bytes) {
    // Counted before zero bytes are escaped, so each counts as one character though it prints as
    // two.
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

namespace {
// The values as the tokener tells them: a container from its bracket to its closing one, a
// scalar's own bytes, each with the key it stands under.
struct Spans : json_lexer::Handler {
    std::vector<JsonSpans::Item>& items;
    std::vector<size_t> open;
    JsonSpans::Span key;
    explicit Spans(std::vector<JsonSpans::Item>& made) : items(made) {}
    void Add(size_t begin, size_t end, bool object) {
        // A scalar's `after` is final here; a container's is provisional until Close. In
        // {"a":[1,2],"b":3} the array is item 1 with `after` 4, the index of the 3. The key is
        // cleared next, so array elements don't inherit it.
        items.push_back({{begin, end}, key, items.size() + 1, object});
        key = {};
    }
    void Open(bool object, size_t at) {
        open.push_back(items.size());
        Add(at, at, object);
    }
    void Close(bool, size_t at) {
        JsonSpans::Item& item = items[open.back()];
        item.span.end = at + 1;
        item.after = items.size();
        open.pop_back();
    }
    void Key(size_t begin, size_t end, size_t) { key = {begin, end}; }
    void Value(json_lexer::Kind, size_t begin, size_t end, size_t) { Add(begin, end, false); }
};
}  // namespace

JsonSpans::JsonSpans(std::string_view text) : text_(text) {
    Spans spans(items_);
    json_lexer::Lex(text.data(), text.size(), spans);
    // A container the text ends inside of runs to its end.
    for (const size_t open : spans.open) {
        items_[open].span.end = text.size();
        // Left as Add set it, `after` would make the container look empty to Member and Element.
        items_[open].after = items_.size();
    }
}

const JsonSpans::Item* JsonSpans::At(const Span& span) const {
    if (!span.Found()) return nullptr;
    // Items are added as their values begin, so the list is already sorted for this search.
    const auto found = std::lower_bound(items_.begin(), items_.end(), span.begin,
                                        [](const Item& item, size_t at) { return item.span.begin < at; });
    return found != items_.end() && found->span.begin == span.begin ? &*found : nullptr;
}

JsonSpans::Span JsonSpans::Top() const { return items_.empty() ? Span{} : items_.front().span; }

JsonSpans::Span JsonSpans::Member(const Span& object, const std::function<bool(std::string_view)>& matches) const {
    Span found;
    const Item* holder = At(object);
    if (!holder || !holder->object) return found;
    // Stepping by `after` skips nested values, so only the object's own keys are tried. There is
    // no early exit: of duplicate keys, the last match wins.
    for (size_t i = size_t(holder - items_.data()) + 1; i < holder->after; i = items_[i].after)
        if (matches(Of(items_[i].key))) found = items_[i].span;
    return found;
}

JsonSpans::Span JsonSpans::Element(const Span& array, size_t index) const {
    const Item* holder = At(array);
    // Scalars are not objects either, so the opening bracket tells an array from them.
    if (!holder || holder->object || text_[holder->span.begin] != '[') return {};
    for (size_t i = size_t(holder - items_.data()) + 1, n = 0; i < holder->after; i = items_[i].after, ++n)
        if (n == index) return items_[i].span;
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
