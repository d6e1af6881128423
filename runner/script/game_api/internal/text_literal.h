// The record behind text<"...">: a string value made when the program starts. Internals of the game-code layer:
// included by runner/script/game_api/game_api.h at this point, never by game code.
#pragma once

namespace zvs {

// Text literals. text<"goblin"> is the string value of a literal of game code: one value,
// made when the program starts and shared by every use, as a literal of compiled code is (the
// record points at the literal's own text; a use takes a reference to it instead of copying the
// text into a new string). The value holds a reference of its own that it never gives back, so
// the record is never freed. Plain C text (a `const char*`) is still copied at each use.

class TextLiteral {
public:
    template <size_t N>
    constexpr explicit TextLiteral(const char (&text)[N])
        : record_{const_cast<char*>(text), PlainCount{1}, Length(text) | RefString::LITERAL_BIT} {
        value_.str = &record_;
        value_.flags = 0;
        value_.kind = VALUE_STRING;
    }
    TextLiteral(const TextLiteral&) = delete;
    TextLiteral& operator=(const TextLiteral&) = delete;

    // Passed to a call as the value itself, as any existing value is; copied where it is stored.
    operator const RValue&() const { return value_; }
    const RValue& Raw() const { return value_; }

private:
    // The bytes before the terminator (a text holds no zero byte of its own).
    static constexpr int32_t Length(const char* text) {
        int32_t n = 0;
        while (text[n] != '\0') ++n;
        return n;
    }

    RefString record_;
    RValue value_;
};

// text<"goblin">: one record per distinct text in the whole program.
template <detail::NameText N>
inline constinit TextLiteral text{N.text};

}  // namespace zvs
