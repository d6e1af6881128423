// Texts with inline effect tags: the source text without tags, its width in the current font, and
// wrapping measured without them (the test font is 6 pixels a character).
#include <algorithm>
#include <iterator>
#include <string>

#include "tests/game/text/text_world.h"

namespace game_test {
namespace tagged_text_test {

using namespace zvs;

class TaggedText : public TextWorld {};

TEST_F(TaggedText, TheSourceLosesEveryTag) {
    struct Case {
        const char* text;
        const char* source;
    };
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

TEST_F(TaggedText, TheWidthIsThatOfTheWidestLineWithoutTags) {
    struct Case {
        const char* text;
        double width;
    };
    const Case cases[] = {
        {"deal #r3#12#0# damage", 14 * 6},
        {"#dR#STOP", 4 * 6},
        {"#hl#ab\n#0#abcde#1#", 5 * 6},
        {"#r5#", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Call(script<"string_width_effect">, c.text).AsReal(), c.width);
    }
}

TEST_F(TaggedText, WrapsAtSpacesWithoutCountingTags) {
    struct Case {
        const char* name;
        const char* text;
        double scale, width;
        bool charSpace;
        const char* wrapped;
    };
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
        {"a number keeps its unit on its line", "after 5 s here", 1, 50, true, "after \n5 s here"},
        {"and at the end of the text", "wait 5 s", 1, 40, true, "wait \n5 s"},
        {"a word after a number is no unit", "for 5 seconds", 1, 40, true, "for 5 \nseconds"},
        {"without spaces between words any character may end a line", "abcdef", 1, 24, false, "abcd\nef"},
        {"without spaces, a tag may be split", "ab#r3#cd", 1, 18, false, "ab#r3#c\nd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetCharSpace(c.charSpace);
        EXPECT_EQ(Text(Call(script<"string_set_width">, c.text, c.scale, c.width)), c.wrapped);
    }
}

// The wrap as its rule says it, measuring the whole result so far plus the word at each break
// point, beside the game's over texts of tags cut anywhere, line ends, numbers with units and
// characters of two and three bytes (and one cut short at the end), with and without spaces:
// the game's keeps the lines its source has ended instead of measuring them again, so a tag
// across a break point, or one a line end makes, must give the same text.
TEST_F(TaggedText, AWrapOfAnyTextBreaksWhereMeasuringTheWholeResultWould) {
    const auto byTheRule = [&](const std::string& text, double scale, double width, bool charSpace) {
        std::string result, word;
        auto breakPoint = [&] {
            const std::string tried = result + word;
            if (Call(script<"string_width_effect">, tried.c_str()).AsReal() * scale > width) result += '\n';
            result += word;
            word.clear();
        };
        for (size_t at = 0; at < text.size();) {
            const unsigned char lead = static_cast<unsigned char>(text[at]);
            const size_t bytes = std::min<size_t>(lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4, text.size() - at);
            const bool unit = at > 0 && text[at - 1] >= '0' && text[at - 1] <= '9' && text.compare(at, 3, " s ") == 0;
            const bool space = text[at] == ' ' && !(charSpace && unit);
            word.append(text, at, bytes);
            at += bytes;
            if (!space && charSpace) continue;
            breakPoint();
        }
        breakPoint();
        return result;
    };
    const char* pieces[] = {"#", "#r3#", "#1#", "#dR#", "ab", "c", " ", "  ", "\n", "5 s ", "\xC3\xA9", "\xE2\x80\x94", "##", "#0#", "wxyz"};
    uint32_t seed = 7;
    const auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    for (int n = 0; n < 400; ++n) {
        std::string text;
        const int count = 1 + int(next() % 24);
        for (int i = 0; i < count; ++i) text += pieces[next() % std::size(pieces)];
        if (n % 7 == 0) text += "\xE2";  // a character cut short at the end
        const double width = 6.0 * double(1 + next() % 12);
        const double scale = n % 3 == 0 ? 1.5 : 1;
        for (const bool charSpace : {true, false}) {
            SCOPED_TRACE(testing::Message() << '"' << text << "\" width " << width << " scale " << scale << (charSpace ? "" : " no spaces"));
            SetCharSpace(charSpace);
            EXPECT_EQ(Text(Call(script<"string_set_width">, text.c_str(), scale, width)), byTheRule(text, scale, width, charSpace));
        }
    }
}

// The space between a number and its unit becomes a no-break space, which every wrap keeps; any
// other space stays.
TEST_F(TaggedText, ANumberIsJoinedToItsUnit) {
    struct Case {
        const char* text;
        const char* joined;
    };
    const Case cases[] = {
        {"after 5 s", "after 5\xC2\xA0s"},
        {"for 2.50 s; then 40 %", "for 2.50\xC2\xA0s; then 40\xC2\xA0%"},
        {"Pull (5 hp)", "Pull (5\xC2\xA0hp)"},
        {"wait 300 ms.", "wait 300\xC2\xA0ms."},
        {"\xD0\xBD\xD0\xB0 5 \xD1\x81", "\xD0\xBD\xD0\xB0 5\xC2\xA0\xD1\x81"},          // "на 5 с"
        {"5 \xD1\x81\xD0\xB5\xD0\xBA", "5 \xD1\x81\xD0\xB5\xD0\xBA"},                   // "5 сек": a word
        {"for 5 seconds", "for 5 seconds"},
        {"5 sx", "5 sx"},
        {"5  s", "5  s"},
        {"its s", "its s"},
        {"5 s\nnext", "5\xC2\xA0s\nnext"},
        {"5 ", "5 "},
        {"hit 3 times for 5 s", "hit 3 times for 5\xC2\xA0s"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Text(Call(script<"string_join_units">, c.text)), c.joined);
    }
}

}  // namespace tagged_text_test
}  // namespace game_test
