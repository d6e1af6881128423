// Texts with inline effect tags: the source text without tags, and wrapping measured without
// them. The measurer is the test's own: 6 pixels a character, the widest line.
#include <algorithm>
#include <string>

#include "tests/game/test_world.h"

namespace game_test {
namespace tagged_text_test {

using namespace zvs;

// The width of the widest line at 6 pixels a character (UTF-8 characters counted once).
ZVS_SCRIPT(TaggedTextTest_Measure) {
    const Value shown = Value(Arg(0)).String();
    int32_t widest = 0, line = 0;
    // Empty text never enters the loop and measures 0.
    for (const char* c = shown.Chars(); *c; ++c) {
        // A newline restarts the running count but leaves the widest one, so "one\ntwo three"
        // measures 9 characters, 54 pixels. UTF-8 continuation bytes (10xxxxxx) are skipped: of C3
        // A9 just C3 counts.
        if (*c == '\n') line = 0;
        else if ((static_cast<unsigned char>(*c) & 0xC0) != 0x80) widest = std::max(widest, ++line);
    }
    return widest * 6;
}

class TaggedText : public TestWorld {};

TEST_F(TaggedText, TheSourceLosesEveryTag) {
    struct Case {
        const char* text;
        const char* source;
    };
    // The rows expect a tag to be a '#', at most two characters and one closing character, dropped
    // whatever it is: "#abX" goes whole, X included. The two are characters, not bytes, and a tag
    // cut short by the end of the text goes too.
    const Case cases[] = {
        {"no tags at all", "no tags at all"},
        {"deal #r3#12#0# damage", "deal 12 damage"},
        {"#1#shaky#0#", "shaky"},
        {"#dR#STOP", "STOP"},
        {"#hl#heal\n#0#next line", "heal\nnext line"},
        {"ends with #r", "ends with "},
        {"ends with #", "ends with "},
        {"odd #abXrest", "odd rest"},
        {"\xC3\xA9#2#\xC3\xA9t\xC3\xA9", "\xC3\xA9\xC3\xA9t\xC3\xA9"},
        {"#\xC3\xA9\xC3\xA9#after", "after"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Text(Call(script<"string_get_source">, c.text)), c.source);
    }
}

TEST_F(TaggedText, WrapsAtSpacesWithoutCountingTags) {
    const Value measure = top->Method(s::TaggedTextTest_Measure);
    struct Case {
        const char* name;
        const char* text;
        // The limit applies to the scaled measure: at scale 2 a character takes 12 pixels.
        double scale, width;
        bool charSpace;
        const char* wrapped;
    };
    // A space that ends a line counts towards its width: at scale 2 "deal 12" would just fill 84,
    // but "deal 12 " takes 96, so the line breaks after "deal ". Tags stay in the result
    // unmeasured: the tagged row has 24 characters, yet its 14 visible ones fit 84.
    const Case cases[] = {
        {"fits: unchanged", "deal 12 damage", 1, 200, true, "deal 12 damage"},
        {"exactly as wide stays on one line", "deal 12 damage", 1, 84, true, "deal 12 damage"},
        {"breaks after the space that ends a line", "deal 12 damage", 1, 60, true, "deal 12 \ndamage"},
        {"tags take no width", "#r3#deal#0# 12 #4#damage", 1, 84, true, "#r3#deal#0# 12 #4#damage"},
        {"tags are never split", "aa #r3#bbbb#0# cc", 1, 30, true, "aa \n#r3#bbbb#0# \ncc"},
        {"the scale counts", "deal 12 damage", 2, 84, true, "deal \n12 \ndamage"},
        {"existing line ends stay", "one\ntwo three", 1, 54, true, "one\ntwo three"},
        {"a word wider than the width stands alone, and so does every later word",
         "a verylongword b c", 1, 30, true, "a \nverylongword \nb \nc"},
        {"without spaces between words any character may end a line", "abcdef", 1, 24, false, "abcd\nef"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Text(Call(script<"string_wrap_measured">, c.text, c.scale, c.width, measure, c.charSpace)), c.wrapped);
    }
}

}  // namespace tagged_text_test
}  // namespace game_test
