// draw_text_effect over the recorded text draws: placement by alignment and lines, the colours
// and motions of the tags, the typewriter's fade, tick, shout and glitch marks. The test font is
// 6 pixels a character and 10 a line; the caller is the test's own struct.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/game/text/text_world.h"

namespace game_test {
namespace text_effect_test {

using namespace zvs;

constexpr double kPi = 3.14159265358979323846;

class TextEffect : public TextWorld {
protected:
    // Clears the record first, so index 0 is the first draw of this call.
    void Draw(double x, double y, const char* text, double scale) {
        Draws().clear();
        Call(script<"draw_text_effect">, x, y, text, scale);
    }
    void Caller(double charNumber, bool shake = false, double coef = 1) {
        Obj{caller}[v<"charNumber">] = charNumber;
        Obj{caller}[v<"shake">] = shake;
        Obj{caller}[v<"randomCharCoef">] = coef;
    }
    std::vector<double> Played() {
        std::vector<double> out;
        for (Value s : Value(Sound()[v<"Played">]).Elements()) out.push_back(s.AsReal());
        return out;
    }
    std::vector<double> Shakes() {
        std::vector<double> out;
        for (Value s : Value(Screen()[v<"Shakes">]).Elements()) out.push_back(s.AsReal());
        return out;
    }
};

TEST_F(TextEffect, PlainTextTakesTheBaseColourAndAlphaAndLeavesTheStateAsItWas) {
    top->Call(fn<"draw_set_colour">, 0x123456);
    top->Call(fn<"draw_set_alpha">, 0.5);
    const double alpha = top->Call(fn<"draw_get_alpha">).AsReal();  // as the draw state keeps it
    top->Call(fn<"draw_set_halign">, 0);
    top->Call(fn<"draw_set_valign">, 0);
    Draw(10, 20, "ab c", 2);
    ASSERT_EQ(DrawnText(), "ab c");
    for (size_t k = 0; k < Draws().size(); ++k) {
        const TextDraw& d = Draws()[k];
        SCOPED_TRACE(k);
        EXPECT_EQ(d.x, 10 + 12.0 * double(k));
        EXPECT_EQ(d.y, 20);
        EXPECT_EQ(d.xScale, 2);
        EXPECT_EQ(d.yScale, 2);
        EXPECT_EQ(d.angle, 0);
        EXPECT_EQ(d.c1, 0x123456);
        EXPECT_EQ(d.c3, 0x123456);
        EXPECT_EQ(d.alpha, alpha);
        EXPECT_EQ(d.halign, 0);
    }
    // Centre and middle are put back after the call, which draws left and top.
    top->Call(fn<"draw_set_halign">, 1);
    top->Call(fn<"draw_set_valign">, 1);
    Draw(10, 20, "a", 1);
    EXPECT_EQ(Draws()[0].halign, 0);
    EXPECT_EQ(Draws()[0].valign, 0);
    EXPECT_EQ(top->Call(fn<"draw_get_halign">).AsInt32(), 1);
    EXPECT_EQ(top->Call(fn<"draw_get_valign">).AsInt32(), 1);
    EXPECT_EQ(top->Call(fn<"draw_get_colour">).AsReal(), 0x123456);
}

// Centring subtracts half of the visible width: "12 d" is 24 wide and starts at 100 - 12 = 88; at
// scale 2 "abcd" is 48 wide and starts at 76. Vertically an empty line counts, so three lines of
// 10 start at 50 - 15 = 35, but a line end at the very end adds no height: two lines start at 40.
TEST_F(TextEffect, LinesAndAlignmentPlaceEveryCharacter) {
    struct Case {
        const char* name;
        int32_t halign, valign;
        const char* text;
        double scale;
        const char* placed;  // "character x,y colour" for each draw, in order
    };
    const Case cases[] = {
        {"left and top: the first character's corner at (x, y)", 0, 0, "ab", 1, "a 100,50 base|b 106,50 base"},
        {"tags take no room and their colour stays until the next tag", 0, 0, "#r3#12#0# d", 1,
         "1 100,50 8388459|2 106,50 8388459|  112,50 base|d 118,50 base"},
        {"centred on the width without tags", 1, 0, "#r3#12#0# d", 1,
         "1 88,50 8388459|2 94,50 8388459|  100,50 base|d 106,50 base"},
        {"every line centred by itself; an effect carries over the line end", 1, 0, "#a#abcd\nxy", 2,
         "a 76,50 10212860|b 88,50 10212860|c 100,50 10212860|d 112,50 10212860|x 88,70 10212860|y 100,70 10212860"},
        {"two line ends leave an empty line; the block is centred on y", 0, 1, "ab\n\nc", 1,
         "a 100,35 base|b 106,35 base|c 100,55 base"},
        {"a tag cut off by the line end takes the rest of the line only", 0, 0, "a#r\n#0#b", 1,
         "a 100,50 base|b 100,60 base"},
        {"a line end at the end: the lines a font line apart, the block centred on y", 0, 1, "ab\ncd\n", 1,
         "a 100,40 base|b 106,40 base|c 100,50 base|d 106,50 base"},
    };
    top->Call(fn<"draw_set_colour">, 0x010203);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        top->Call(fn<"draw_set_halign">, c.halign);
        top->Call(fn<"draw_set_valign">, c.valign);
        Draw(100, 50, c.text, c.scale);
        std::string placed;
        for (const TextDraw& d : Draws()) {
            char line[96];
            // No tag colour in the table equals 0x010203, so "base" can stand only for a character
            // that kept the colour set before the call.
            if (d.c1 == 0x010203) snprintf(line, sizeof line, "%s %g,%g base", d.text.c_str(), d.x, d.y);
            else snprintf(line, sizeof line, "%s %g,%g %.10g", d.text.c_str(), d.x, d.y, d.c1);
            placed += (placed.empty() ? "" : "|") + std::string(line);
        }
        EXPECT_EQ(placed, c.placed);
    }
}

// A text far longer than a view shows (a text sheet's cell may hold 4 MiB) draws its characters
// up to the runner's budget for one text, lines counted, each where it stands in the whole text:
// a centred line by the width of all of it. It drew every character, a draw each.
TEST_F(TextEffect, ALongTextIsDrawnUpToTheBudgetWhereTheWholeTextPutsIt) {
    // Both counts come from one budget of 16384: 16383 characters and their one line, or 8192
    // characters and their 8192 lines. The long line starts at 100 - 300000, half its full width
    // to the left; centring only the drawn part would start it at 100 - 16383 * 3.
    struct Case {
        const char* name;
        std::string text;
        size_t drawn;
        double firstX, lastY;
    } cases[] = {
        {"one line, centred on its whole width", std::string(100000, 'a'), 16383, 100 - 100000 * 6 / 2, 50},
        {"lines of one character", [] {
             std::string text;
             for (int i = 0; i < 50000; ++i) text += "a\n";
             return text;
         }(), 8192, 100 - 3, 50 + 10 * 8191},
    };
    top->Call(fn<"draw_set_halign">, 1);
    top->Call(fn<"draw_set_valign">, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Draw(100, 50, c.text.c_str(), 1);
        ASSERT_EQ(Draws().size(), c.drawn);
        EXPECT_EQ(Draws().front().x, c.firstX);
        EXPECT_EQ(Draws().back().y, c.lastY);
        EXPECT_EQ(Draws().back().text, "a");
    }
    top->Call(fn<"draw_set_halign">, 0);
}

TEST_F(TextEffect, TagsSetTheirColours) {
    struct Case {
        const char* tag;
        double colour;  // -1: the base colour
    };
    // Case matters: #dr# has a colour of its own, while #DR# ends up with the base colour like the
    // unknown #zz#.
    const Case cases[] = {
        {"#a#", 10212860}, {"#ar#", 16763964}, {"#cr#", kRed},     {"#hl#", 5701490},  {"#r0#", 7566195},
        {"#r5#", 5236991}, {"#m#", 65535},     {"#sh#", kRed},     {"#ex#", 12077276}, {"#bl#", 16351623},
        {"#dm#", 15791730}, {"#dg#", 65535},  {"#dz#", 11265401}, {"#dx#", 2733029},  {"#dr#", 6399},
        {"#0#", -1},        {"#zz#", -1},     {"#DR#", -1},       {"#st#", -1},       {"#1#", -1},
    };
    top->Call(fn<"draw_set_colour">, 0x0A0B0C);
    Caller(100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        Draw(0, 0, (std::string(c.tag) + "x").c_str(), 1);
        ASSERT_EQ(DrawnText(), "x");
        EXPECT_EQ(Draws()[0].c1, c.colour < 0 ? 0x0A0B0C : c.colour);
        EXPECT_EQ(Draws()[0].c4, Draws()[0].c1);
    }
}

// With the clock held at 3 the expected sines can be computed here. Bob and code 2 leave the
// position out of the phase, so a whole text moves as one; wave and code 4 add it, so neighbouring
// letters are out of step. The x is the fifth character of "#dt#x" and the fourth of "#4#x", hence
// t + 5 and t + 4.
TEST_F(TextEffect, MotionsFollowTheClockAndThePosition) {
    const double t = 3, s = 2, a = 2 * s, b = 4 * s;
    const double speed = top->Call(fn<"game_get_speed">, 0).AsReal();
    SetTime(t);
    Caller(100);
    // p counts the tag's own characters: the first letter after a 3-character tag is at p = 4.
    Draw(0, 0, "#co#x", s);
    EXPECT_NEAR(Draws()[0].y, std::sin(t * kPi * a / 10) * b, 1e-9) << "bob";
    Draw(0, 0, "#dt#x", s);
    EXPECT_NEAR(Draws()[0].y, std::sin((t + 5) * kPi * a / 10) * b, 1e-9) << "wave";
    Draw(0, 0, "#2#x", s);
    EXPECT_NEAR(Draws()[0].y, std::sin(t * kPi * a / speed) * b, 1e-9) << "code 2";
    Draw(0, 0, "#4#x", s);
    EXPECT_NEAR(Draws()[0].y, std::sin((t + 4) * kPi * a / speed) * b, 1e-9) << "code 4";
    EXPECT_EQ(Draws()[0].c1, top->Call(fn<"make_colour_hsv">, t + 4, 255, 255).AsReal());
    // Corners 1 and 2 are the top ones, 3 and 4 the bottom ones, so the hue runs down the letter,
    // here from 7 to 52.
    EXPECT_EQ(Draws()[0].c3, top->Call(fn<"make_colour_hsv">, t + 4 + 45, 255, 255).AsReal());
    Draw(0, 0, "#3#x", s);
    EXPECT_EQ(Draws()[0].y, 0) << "code 3 does not move";
    EXPECT_EQ(Draws()[0].c2, top->Call(fn<"make_colour_hsv">, t + 4, 255, 255).AsReal());
    EXPECT_EQ(Draws()[0].c4, top->Call(fn<"make_colour_hsv">, t + 4 + 34, 255, 255).AsReal());
    // Swing and pulse turn and scale about the middle of an "M", drawn centred.
    const double turn = std::sin((t + 4) * kPi * a / speed);
    Draw(10, 20, "#5#x", s);
    // At scale 2 the character's cell is 12 by 20, so its middle lies at (10 + 6, 20 + 10) = (16,
    // 30). Centred alignment is needed there, as a draw turns and scales about its alignment
    // point.
    EXPECT_EQ(Draws()[0].x, 10 + 6 * s / 2);
    EXPECT_EQ(Draws()[0].y, 20 + 10 * s / 2);
    EXPECT_NEAR(Draws()[0].angle, turn * 20, 1e-9);
    EXPECT_EQ(Draws()[0].halign, 1);
    EXPECT_EQ(Draws()[0].valign, 1);
    Draw(10, 20, "#6#x", s);
    EXPECT_NEAR(Draws()[0].xScale, std::fabs(turn) * s, 1e-9);
    EXPECT_EQ(Draws()[0].yScale, Draws()[0].xScale);
    EXPECT_EQ(top->Call(fn<"draw_get_halign">).AsInt32(), 0);
    // Shake (within the scale), jitter (within 1) and flicker are random each draw.
    struct Random {
        const char* text;
        double range;
    };
    // A random shift may be close to 0 for one letter, so it is enough that one of the eight moves
    // sideways. Shifts are measured from a grid of 12 a letter, 6 times the scale of 2.
    for (const Random& r : {Random{"#p#xxxxxxxx", s}, Random{"#1#xxxxxxxx", 1}, Random{"#dR#xxxxxxxx", 1}}) {
        SCOPED_TRACE(r.text);
        Draw(0, 0, r.text, s);
        bool moved = false;
        for (size_t k = 0; k < Draws().size(); ++k) {
            const double dx = Draws()[k].x - 12.0 * double(k);
            EXPECT_LE(std::fabs(dx), r.range);
            EXPECT_LE(std::fabs(Draws()[k].y), r.range);
            moved = moved || dx != 0;
        }
        EXPECT_TRUE(moved);
    }
    Draw(0, 0, "#7#xxxxxxxx", s);
    for (size_t k = 0; k < Draws().size(); ++k) {
        // Letter k stands at p = 4 + k. The alpha is the wave plus a random part of up to 1 either
        // way, so these bounds may lie outside 0 to 1; the 1e-9 allows for rounding.
        const double wave = std::sin((t + 4 + double(k)) * kPi * a / speed);
        EXPECT_GE(Draws()[k].alpha, wave - 1 - 1e-9);
        EXPECT_LE(Draws()[k].alpha, wave + 1 + 1e-9);
    }
}

// Each letter is drawn twice in a row, white beneath and coloured above, which gives aabb and not
// abab. Index 2 is the white b, 6 pixels on and jittered by at most 1.
TEST_F(TextEffect, GlowDrawsWhiteThenColouredEachWithItsOwnJitter) {
    Draw(0, 0, "#he#ab", 1);
    ASSERT_EQ(DrawnText(), "aabb");
    EXPECT_EQ(Draws()[0].c1, 16777215);
    EXPECT_EQ(Draws()[1].c1, 6954239);
    EXPECT_EQ(Draws()[3].c1, 6954239);
    EXPECT_NE(Draws()[0].x, Draws()[1].x);
    EXPECT_NEAR(Draws()[2].x, 6, 1);
}

// The alphas follow (charNumber - i) / 4 held between 0 and 1: at 5 the a gets 2 / 4 = 0.5, the b
// 0.25 and the c 0. At 9 the f gets 0.25, and g and h, after the tag has ended, keep that value
// rather than return to the base alpha.
TEST_F(TextEffect, TheTypewriterFadesInTicksOnceAndItsAlphaStays) {
    struct Case {
        double charNumber;
        std::vector<double> alphas;
        std::vector<double> played;
    };
    // "#d#" takes i = 0..2: a is i = 3, f is i = 8; "#0#" takes 9..11, g and h keep the last alpha.
    const Case cases[] = {
        {5, {0.5, 0.25, 0, 0, 0, 0, 0, 0}, {105}},
        {9, {1, 1, 1, 0.75, 0.5, 0.25, 0.25, 0.25}, {}},
        {3, {0, 0, 0, 0, 0, 0, 0, 0}, {105}},
        {40, {1, 1, 1, 1, 1, 1, 1, 1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.charNumber);
        Caller(c.charNumber);
        const Value sound = Sound();
        sound[v<"Played">] = top->Call(fn<"array_create">, 0);
        Draw(0, 0, "#d#abcdef#0#gh", 1);
        ASSERT_EQ(DrawnText(), "abcdefgh");
        std::vector<double> alphas;
        for (const TextDraw& d : Draws()) alphas.push_back(d.alpha);
        EXPECT_EQ(alphas, c.alphas);
        EXPECT_EQ(Played(), c.played);
    }
}

TEST_F(TextEffect, AShoutShakesTheScreenOnceWhileShakeStaysFalse) {
    struct Case {
        const char* text;
        double magnitude;
    };
    for (const Case& c : {Case{"#dr#NO!", 5}, Case{"#dR#NO!", 50}}) {
        SCOPED_TRACE(c.text);
        const Value screen = Screen(), sound = Sound();
        screen[v<"Shakes">] = top->Call(fn<"array_create">, 0);
        sound[v<"Played">] = top->Call(fn<"array_create">, 0);
        // Arms the shout anew for each tag. A charNumber of 0 would make fading text invisible, so
        // the alpha of 1 at the end shows that no fade is applied.
        Caller(0, true);
        Draw(0, 0, c.text, 1);
        EXPECT_EQ(Shakes(), std::vector<double>{c.magnitude});
        EXPECT_EQ(Played(), std::vector<double>{133});
        EXPECT_FALSE(Value(Obj{caller}[v<"shake">]).AsBool());
        Draw(0, 0, c.text, 1);
        EXPECT_EQ(Shakes().size(), 1u);
        // A shout does not fade: its characters keep the base alpha.
        EXPECT_EQ(Draws()[0].alpha, 1);
    }
}

TEST_F(TextEffect, AnInstanceCallerKeepsItsOwnRevealState) {
    // The meta stand-in draws, with its own charNumber and shake.
    CInstance* meta = First(kMetaObject);
    ASSERT_NE(meta, nullptr);
    // The script takes its fields from whoever calls it, so this frame makes the instance the
    // caller; Draw() would call with the test's own struct.
    zvs::Frame frame("instance caller", meta, meta);
    Obj{meta}[v<"charNumber">] = 4;
    Obj{meta}[v<"shake">] = true;
    Obj{meta}[v<"randomCharCoef">] = 1;
    frame.Call(script<"draw_text_effect">, 0, 0, "#d#ab#dr#c", 1);
    std::vector<double> alphas;
    for (const TextDraw& d : Draws()) alphas.push_back(d.alpha);
    // The a at i = 3 gets (4 - 3) / 4 = 0.25 and the b at i = 4 gets 0. The c, under the shout,
    // does not fade by itself and keeps the last alpha, 0.
    EXPECT_EQ(alphas, (std::vector<double>{0.25, 0, 0}));
    EXPECT_EQ(Played(), (std::vector<double>{133}));
    EXPECT_EQ(Shakes(), std::vector<double>{5});
    EXPECT_FALSE(Value(Obj{meta}[v<"shake">]).AsBool());
}

TEST_F(TextEffect, GlitchMarksStackAboveAndBelowAndTheCoefficientChangesEveryFifteen) {
    top->Call(fn<"draw_set_colour">, 0x0000FF);
    // 'a' is i = 4 with the coefficient 2: (4 + 2) mod 4 = 2 marks each way, entries (t * 2 + 4) mod 5.
    Caller(31, false, 2);
    Draw(10, 20, "#dl#a", 2);
    // One letter and 2 + 2 marks. The first mark of each pair keeps the letter's y of 20, the
    // second lies 16 pixels further out, at 4 above and 36 below.
    ASSERT_EQ(Draws().size(), 5u);
    struct Mark {
        const char* text;
        double y;
    };
    const Mark marks[] = {{"\xCC\xBF ", 20}, {"\xCC\x82 ", 4}, {"\xCC\xB9 ", 20}, {"\xCC\xAA ", 36}};
    for (size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(Draws()[k + 1].text, marks[k].text);
        EXPECT_EQ(Draws()[k + 1].x, 10);
        EXPECT_EQ(Draws()[k + 1].y, marks[k].y);
        EXPECT_EQ(Draws()[k + 1].c1, 0x0000FF);
        EXPECT_EQ(Draws()[k + 1].xScale, 2);
    }
    EXPECT_EQ(Value(Obj{caller}[v<"randomCharCoef">]).AsReal(), 2) << "31 is no multiple of 15";
    // At a multiple of 15 the coefficient is drawn anew, from 1 to 15.
    bool changed = false;
    // A new coefficient may happen to be 2 again, so the draw is repeated up to twenty times and
    // stops at the first other value. Caller() has to run in each pass, as the script overwrites
    // the field.
    for (int32_t k = 0; k < 20 && !changed; ++k) {
        Caller(30, false, 2);
        Draw(10, 20, "#dl#a", 2);
        const double coef = Value(Obj{caller}[v<"randomCharCoef">]).AsReal();
        EXPECT_GE(coef, 1);
        EXPECT_LE(coef, 15);
        changed = coef != 2;
    }
    EXPECT_TRUE(changed);
}

}  // namespace text_effect_test
}  // namespace game_test
