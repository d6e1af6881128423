// The patterns the placeholder kit gives a sprite its family, shape or boss size by: regular
// expressions over its name, of the usual syntax (ECMAScript's) but only what names need:
// characters, ".", classes ("[A-Za-z]", "[^...]", "\d", "\w", "\s" and their capitals), groups
// ("(...)", "(?:...)"), "|", the repetitions "?", "*", "+" and "{n}", "{n,}", "{n,m}" (lazy or
// not, alike for a yes or no), the anchors "^" and "$", "\b" and "\B", and the look-aheads
// "(?=...)" and "(?!...)". A pattern that needs more (a back-reference, "\x41") is refused, never
// read as something else. The matching follows every path at once, so no pattern takes
// exponential time on a name.
#pragma once

#include <bitset>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class NamePattern {
public:
    // Throws std::invalid_argument saying what is wrong with a pattern it cannot read.
    explicit NamePattern(const std::string& pattern);

    // Whether the pattern matches somewhere in the text.
    bool Search(std::string_view text) const;

    struct Step {
        enum Kind { kByte, kSplit, kJump, kBegin, kEnd, kWordEdge, kNotWordEdge, kAhead, kNotAhead, kMatch } kind;
        int32_t next = 0, other = 0;  // kSplit: both; kJump: next; kAhead: other is the program
        int32_t bytes = 0;            // kByte: the class of the bytes it takes
    };
    using Program = std::vector<Step>;

private:
    bool Run(int32_t program, std::string_view text, size_t start, bool anywhere) const;

    std::vector<Program> programs_;  // [0] the pattern, then its look-aheads'
    std::vector<std::bitset<256>> classes_;
};
