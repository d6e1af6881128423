// The patterns the placeholder kit gives a sprite its family, shape or boss size by: regular
// expressions over its name, in the syntax of PCRE2 (Perl's, look-aheads and all), matched by
// that library. "$" is the end of the name only (a name has no line to end), and ".", "\d", "\w"
// and "\s" are ASCII's, as a sprite's name is.
#pragma once

#include <memory>
#include <string>
#include <string_view>

class NamePattern {
public:
    // Throws std::invalid_argument with the library's reason and where in the pattern it lies.
    explicit NamePattern(const std::string& pattern);

    // Whether the pattern matches somewhere in the text. Throws std::runtime_error ("on '<text>':
    // <the library's reason>") when the library gives up on it: a pattern that backtracks without
    // end meets the match limit set here, which bounds a match to a small fraction of a second.
    bool Search(std::string_view text) const;

private:
    std::string pattern_;
    std::shared_ptr<void> code_;  // the compiled pcre2_code, shared by copies
};
