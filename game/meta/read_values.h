// How the console lines of the save's and the settings' reads show a value they do not take: as
// the file holds it. A number in the shortest text that reads back as the same number, a text
// quoted, a long one cut short with its length; and, for the save, where a value stands in the
// JSON text, so that a line shows the member's own bytes (4294967296 where the read keeps
// 2147483647, true where it keeps 1).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runner/script/game_api/game_api.h"

namespace meta::read_values {

// A value read is shown in its line up to this many characters.
inline constexpr size_t kShownCharacters = 32;

// The shortest text that reads back as the same number ("2.9999999999999996", "1e-320", "nan").
std::string Number(double x);
// Every byte of a text value, a zero byte and what follows it too (an INI value may hold them).
std::string_view Bytes(const zvs::Value& text);
// A text, quoted; a long one cut short, with its length in characters; a zero byte as "\0".
zvs::Value Quoted(const zvs::Value& text);
zvs::Value Quoted(std::string_view bytes);
// Bytes of a file as they are; long ones cut short, with their length in characters; a zero
// byte as "\0".
zvs::Value AsHeld(std::string_view bytes);
// A value of the runtime: a number as Number shows it, a text quoted, anything else in the
// runtime's text form.
zvs::Value Shown(zvs::ScriptFrame& f, const zvs::Value& value);

// Where the values of a JSON text stand in it. The text is one the runner's JSON read has taken
// whole (json-c's own forms included: comments, single quotes, NaN, a trailing comma), so only
// the bounds of its values are looked for, as the runner's tokener finds them (json_lexer.h);
// what a value means is the read's.
class JsonSpans {
public:
    // A value's bytes, [begin, end); none found: empty.
    struct Span {
        size_t begin = 0, end = 0;
        bool Found() const { return end > begin; }
    };
    explicit JsonSpans(std::string_view text);
    std::string_view Of(const Span& span) const { return text_.substr(span.begin, span.end - span.begin); }
    // The text's top value.
    Span Top() const;
    // In an object: the value of the last member whose key token (its quotes and escapes as
    // written) `matches`, as the read keeps the last of a repeated key.
    Span Member(const Span& object, const std::function<bool(std::string_view key)>& matches) const;
    // In an array: the element at index.
    Span Element(const Span& array, size_t index) const;
    // A key token (its quotes and escapes as written) that names key, a key of plain characters
    // (as a save's are): an escape of any other character names none of them, and the name ends
    // at an escaped NUL, as json-c keeps it.
    static bool Names(std::string_view token, std::string_view key);

    // Each value the tokener told, in the text's order: its bytes, its member's key token, and
    // the value after its own (its members and elements between).
    struct Item {
        Span span, key;
        size_t after = 0;
        bool object = false;
    };

private:
    // The item whose value begins at the span's begin, or none.
    const Item* At(const Span& span) const;
    std::string_view text_;
    std::vector<Item> items_;
};

}  // namespace meta::read_values
