// Outlined and scaled text over the recorded text draws: the copies of each outline in order,
// the defaults of the optional arguments, and wrapping per character where the language writes
// no spaces. The test font is 6 pixels a character and 10 a line.
#include <cstdio>
#include <functional>
#include <string>

#include "tests/game/text/text_world.h"

namespace game_test {
namespace outlined_scaled_text_test {

using namespace zvs;

// Calls the outline, scaling and measuring scripts by name and checks the text draws they leave in
// the world's record. The outline tests flatten that record into one string through Copies(),
// which makes the order of the copies part of each comparison; the scaling tests compare returned
// strings, numbers and single draws. Two things carry over between calls within a test: the list
// in Draws(), which grows until it is cleared, and the flag set by SetCharSpace(), which picks
// between wrapping at spaces and breaking per character.
class OutlinedText : public TextWorld {
protected:
    // "x,y colour" for each draw, then the scale, angle and alpha the draws share ("mixed" if not).
    static std::string Copies() {
        std::string out;
        for (const TextDraw& d : Draws()) {
            char line[64];
            snprintf(line, sizeof line, "%g,%g %.10g|", d.x, d.y, d.c1);
            out += line;
        }
        // Only the first corner's colour and the x scale are printed, so a draw that differs in
        // another corner, the y scale or the text has to spoil the string: the added "mixed"
        // matches no expected result.
        for (const TextDraw& d : Draws())
            if (d.c1 != d.c2 || d.c1 != d.c3 || d.c1 != d.c4 || d.xScale != d.yScale || d.xScale != Draws()[0].xScale ||
                d.angle != Draws()[0].angle || d.alpha != Draws()[0].alpha || d.text != Draws()[0].text)
                return out + "mixed";
        char shared[64];
        if (!Draws().empty())
            snprintf(shared, sizeof shared, "scale %g angle %g alpha %g", Draws()[0].xScale, Draws()[0].angle, Draws()[0].alpha);
        return out + shared;
    }
};

// With an offset of 3 the straight copies go left, right, down and up: 97 and 103 across, 53 and
// 47 down. The extra shadow comes first, at 50 - 2 * 3 = 44 for the top variant and, with offset
// 2, at 50 + 2 * 2 = 54 for the bottom one. Later draws cover earlier ones, so the text has to end
// the list to stay on top of its outline.
TEST_F(OutlinedText, CopiesComeInTheirOrderAndTheTextLast) {
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* copies;
    };
    // Text colour 1, outline colour 2 at (100, 50).
    const Case cases[] = {
        {"eight arguments: four copies, opaque, no diagonals",
         [&] { Call(script<"draw_text_bold">, 100, 50, "Hi", 2, 0, 1, 2, 3); },
         "97,50 2|103,50 2|100,53 2|100,47 2|100,50 1|scale 2 angle 0 alpha 1"},
        {"diagonals on request; the shifts ignore the angle",
         [&] { Call(script<"draw_text_bold">, 100, 50, "Hi", 1, 90, 1, 2, 3, 0.5, true); },
         "97,50 2|103,50 2|100,53 2|100,47 2|97,47 2|103,53 2|97,53 2|103,47 2|100,50 1|scale 1 angle 90 alpha 0.5"},
        {"an offset of 0 draws every copy in place, the text last",
         [&] { Call(script<"draw_text_bold">, 100, 50, "Hi", 1, 0, 1, 2, 0); },
         "100,50 2|100,50 2|100,50 2|100,50 2|100,50 1|scale 1 angle 0 alpha 1"},
        {"top: a shadow twice the offset above, and diagonals even when refused",
         [&] { Call(script<"draw_text_bold_top">, 100, 50, "Hi", 1, 0, 1, 2, 3, 1, false); },
         "100,44 2|97,50 2|103,50 2|100,53 2|100,47 2|97,47 2|103,53 2|97,53 2|103,47 2|100,50 1|scale 1 angle 0 alpha 1"},
        {"bottom: a shadow twice the offset below, diagonals only on request",
         [&] { Call(script<"draw_text_bold_bottom">, 100, 50, "Hi", 1, 0, 1, 2, 2); },
         "100,54 2|98,50 2|102,50 2|100,52 2|100,48 2|100,50 1|scale 1 angle 0 alpha 1"},
        {"bottom with diagonals and an alpha",
         [&] { Call(script<"draw_text_bold_bottom">, 100, 50, "Hi", 1, 0, 1, 2, 2, 0.25, true); },
         "100,54 2|98,50 2|102,50 2|100,52 2|100,48 2|98,48 2|102,52 2|98,52 2|102,48 2|100,50 1|scale 1 angle 0 alpha 0.25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Draws().clear();
        c.call();
        EXPECT_EQ(Copies(), c.copies);
        for (const TextDraw& d : Draws()) EXPECT_EQ(d.separation, 0) << "drawn without wrapping";
    }
}

// The outer ring has five copies and none below the text; the inner one has eight and reaches down
// by 1 only. A scale of 2 leaves these shifts alone but halves the wrap width, 120 / 2 = 60. The
// 99 sits where the other outline scripts take their angle, yet the copies are expected at angle
// 0.
TEST_F(OutlinedText, BoldBoldDrawsTwoFixedRingsThroughTheWrappingText) {
    // Text 1, inner ring 2, outer ring 3; the shifts do not follow the scale of 2.
    Call(script<"draw_text_bold_bold">, 100, 50, "Hi", 2, 99, 1, 2, 3, 120);
    EXPECT_EQ(Copies(),
              "97,50 3|103,50 3|100,47 3|98,48 3|102,48 3|"
              "98,50 2|102,50 2|100,48 2|100,51 2|99,49 2|101,49 2|101,51 2|99,51 2|100,50 1|scale 2 angle 0 alpha 1");
    for (const TextDraw& d : Draws()) {
        EXPECT_EQ(d.separation, -1);
        EXPECT_EQ(d.width, 60) << "the wrap width in unscaled pixels";
    }
}

class ScaledText : public TextWorld {};

// A break comes where the line plus the next character, times the scale, exceeds the width;
// exactly as wide still fits. At scale 2 a character takes 12, so a width of 24 holds two and the
// third, at 36, starts a new line. At a width of 0 even the first character is too wide.
TEST_F(ScaledText, GoodStringsBreakPerCharacterOnlyWithoutSpaces) {
    struct Case {
        const char* name;
        bool charSpace;
        const char* text;
        double scale, width;
        const char* result;
    };
    // Some literals are split after a byte because a hex escape swallows each hex digit that
    // follows it, and a, b and c are hex digits.
    const Case cases[] = {
        {"spaces: unchanged even when too wide", true, "abcdefgh", 1, 12, "abcdefgh"},
        {"no spaces: a break before the character that would overflow", false, "abcdefgh", 1, 24, "abcd\nefgh"},
        {"the scale counts", false, "abcdef", 2, 24, "ab\ncd\nef"},
        {"a width of 0 breaks before every character, the first too", false, "abc", 1, 0, "\na\nb\nc"},
        {"one character wider than the width: every later one starts a line", false, "abc", 1, 5, "\na\nb\nc"},
        {"line ends in the text stay and count as characters", false, "ab\ncdef", 1, 18, "ab\ncde\nf"},
        // Only the line after the last line end is measured anew: line ends of every kind and
        // pairing, and characters as string_char_at gives them where the bytes are no UTF-8.
        {"pairs of line ends and lone ones", false, "ab\r\ncd\n\rxy\r\r\nz", 1, 12, "ab\r\ncd\n\rxy\r\r\nz"},
        {"line ends first and last", false, "\n\nabc\r", 1, 6, "\n\na\nb\nc\r"},
        {"a lead byte that takes a line end into its character", false, "\xE0" "ab\xC3\ncd", 1, 6, "\xE0" "ab\xC3\nc\nd"},
        {"a character the font lacks", false, "\xF0\x9F\x98\x80" "abc", 1, 6, "\xF0\x9F\x98\x80" "a\nb\nc"},
        {"a character cut by the end", false, "abc\xE2", 1, 12, "ab\nc\xE2"},
        {"a line wider than the width before a line end", false, "abcd\nab", 1, 12, "ab\ncd\nab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetCharSpace(c.charSpace);
        EXPECT_EQ(Text(Call(script<"get_good_string">, c.text, c.scale, c.width)), c.result);
    }
}

// The breaks are found at the scaled size, where four characters take 4 * 6 * 2 = 48 and a fifth
// does not fit, while the draw itself gets 48 / 2 = 24 as its wrap width.
TEST_F(ScaledText, DrawingWrapsAtTheWidthInUnscaledPixels) {
    SetCharSpace(false);
    Call(script<"draw_text_transex">, 10, 20, "abcdef", -1, 48, 2);
    ASSERT_EQ(Draws().size(), 1u);
    const TextDraw d = Draws()[0];
    EXPECT_EQ(d.text, "abcd\nef");
    EXPECT_EQ(d.x, 10);
    EXPECT_EQ(d.y, 20);
    EXPECT_EQ(d.separation, -1);
    EXPECT_EQ(d.width, 24);
    EXPECT_EQ(d.xScale, 2);
    EXPECT_EQ(d.yScale, 2);
    // Six arguments: white, unrotated, opaque.
    EXPECT_EQ(d.angle, 0);
    EXPECT_EQ(d.c1, 16777215);
    EXPECT_EQ(d.c4, 16777215);
    EXPECT_EQ(d.alpha, 1);
    Draws().clear();
    Call(script<"draw_text_transex">, 10, 20, "ab", 14, 48, 1, 30, 255, 0.5);
    EXPECT_EQ(Draws()[0].separation, 14);
    EXPECT_EQ(Draws()[0].angle, 30);
    EXPECT_EQ(Draws()[0].c2, 255);
    EXPECT_EQ(Draws()[0].alpha, 0.5);
}

// The sizes are those of the broken text. Without spaces, "abcdef" at scale 2 and width 48 becomes
// abcd and ef: 4 * 6 * 2 = 48 wide and 2 * 10 * 2 = 40 high. With spaces, "abc def" is 42 wide,
// over 30, and splits into two lines of 18.
TEST_F(ScaledText, MeasuresMatchWhatIsDrawn) {
    struct Case {
        const char* name;
        bool charSpace;
        const char* text;
        double scale, width;  // -1: not given
        double measuredWidth, measuredHeight;
    };
    const Case cases[] = {
        {"no width: one line times the scale, spaces or not", false, "abcdef", 2, -1, 72, 20},
        {"no width with spaces", true, "abc def", 1, -1, 42, 10},
        {"without spaces: broken per character", false, "abcdef", 2, 48, 48, 40},
        {"with spaces: the runner's own wrapping at spaces", true, "abc def", 1, 30, 18, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetCharSpace(c.charSpace);
        // The -1 is only a marker in the table; the shorter call is what exercises the missing
        // width.
        const Value w = c.width < 0 ? Call(script<"string_width_sext">, c.text, c.scale)
                                    : Call(script<"string_width_sext">, c.text, c.scale, c.width);
        const Value h = c.width < 0 ? Call(script<"string_height_sext">, c.text, c.scale)
                                    : Call(script<"string_height_sext">, c.text, c.scale, c.width);
        EXPECT_EQ(w.AsReal(), c.measuredWidth);
        EXPECT_EQ(h.AsReal(), c.measuredHeight);
    }
    EXPECT_EQ(Call(script<"font_y_offset">, 0.5).AsReal(), 5);
}

// The scale that keeps a text inside a width: the one asked for where it fits, else as much as
// makes the widest line (wrapped at the width, when asked) as wide as the box.
TEST_F(ScaledText, AFittedScaleKeepsTheWidestLineInsideTheWidth) {
    struct Case {
        const char* name;
        const char* text;
        double scale, width;
        bool wrap;
        double fitted;
    };
    const Case cases[] = {
        {"fits: the scale asked for", "abcd", 2, 60, false, 2},
        {"exactly as wide fits", "abcd", 2, 48, false, 2},
        {"too wide: as wide as the box", "abcdefgh", 1, 24, false, 0.5},
        {"its own line ends: the widest line counts", "ab\nabcdef", 1, 18, false, 0.5},
        {"wrapped at the width, its words fit at the scale asked", "abc def", 1, 30, true, 1},
        {"wrapped, one word still too wide: as wide as that word", "abcdefgh ij", 1, 30, true, 30.0 / 48},
        {"no room: nothing", "abc", 1, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(Call(script<"string_fit_scale">, c.text, c.scale, c.width, c.wrap).AsReal(), c.fitted);
    }
}

}  // namespace outlined_scaled_text_test
}  // namespace game_test
