// Sprite fonts: the glyph table made from a sprite's frames and a character map, the table slots
// they take or replace, their built-ins, and where each line routine puts the frames (on a
// stand-in for the sprites that records the draws).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "runner/graphics/font/font.h"
#include "runner/graphics/font/font_builtins.h"
#include "runner/script/error/error.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/ref_string.h"
#include "tests/support/builtin_call.h"
#include "tests/support/runtime_harness.h"

namespace font_test {
namespace sprite_font_test {

// Checks sprite fonts against fake sprites held in memory. The tests fill g_sprites; the services
// put in by the fixture answer the font code's questions from that map and append what it draws to
// g_draws. Both are globals shared between tests, so the fixture empties them and the font table
// before a test and puts the former services back after it. A second fixture adds a script runtime
// to call the built-ins by name. A FakeSprite pairs the facts the font code asks for with the
// extent of each frame's image.
struct FakeSprite {
    FontSpriteInfo info;
    std::vector<std::pair<float, float>> extents;  // per frame: left, right
};
// One recorded draw, from either drawing service. Both fill four corner colours, so a plain and a
// coloured draw are read alike.
struct DrawCall {
    int32_t frame;
    float x, y, xs, ys, angle;
    uint32_t colour[4];
};

std::map<int32_t, FakeSprite> g_sprites;
std::vector<DrawCall> g_draws;

void InstallFakeSprites() {
    g_FontSpriteServices.exists = [](int32_t s) { return g_sprites.count(s) != 0; };
    g_FontSpriteServices.describe = [](int32_t s, FontSpriteInfo* out) {
        auto it = g_sprites.find(s);
        // Refuses a sprite without frames as well as an unknown one, leaving out untouched. For
        // Letters(0) exists still says true, so the refusal has to come from here.
        if (it == g_sprites.end() || it->second.info.frameCount <= 0) return false;
        *out = it->second.info;
        return true;
    };
    g_FontSpriteServices.frameExtent = [](int32_t s, int32_t frame, float* left, float* right) {
        const auto& e = g_sprites[s].extents;
        // The comma keeps both assignments under the one if. A frame past the list leaves left and
        // right as the caller set them; a negative frame becomes a huge size_t and is skipped too.
        if (size_t(frame) < e.size()) *left = e[size_t(frame)].first, *right = e[size_t(frame)].second;
    };
    g_FontSpriteServices.drawExt = [](int32_t, int32_t frame, float x, float y, float xs, float ys, float angle,
                                      uint32_t colour, float) {
        g_draws.push_back({frame, x, y, xs, ys, angle, {colour, colour, colour, colour}});
    };
    // The sprite index, the four floats after the frame and the last float are not recorded, so no
    // test here can check them.
    g_FontSpriteServices.drawGeneral = [](int32_t, int32_t frame, float, float, float, float, float x, float y, float xs,
                                          float ys, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                                          float) { g_draws.push_back({frame, x, y, xs, ys, angle, {c1, c2, c3, c4}}); };
}

// A sprite of n frames, 8 x 10 with its origin at (2, 3); frame i's image spans i .. i + 4.
FakeSprite Letters(int n, const char* name = "spr_letters") {
    FakeSprite s;
    s.info = {name, n, 8, 10, 2, 3};
    for (int i = 0; i < n; ++i) s.extents.push_back({float(i), float(i + 4)});
    return s;
}

// Keeps the table's own order, so comparing with a literal checks both which glyphs there are and
// that they are sorted.
std::u32string Glyphs(const CFontZV& font) {
    std::u32string out;
    for (const FontGlyph& g : font.glyphs) out.push_back(char32_t(g.ch));
    return out;
}

class SpriteFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before InstallFakeSprites writes over the live services; otherwise saved_
        // would hold the fakes and TearDown would put those back.
        saved_ = g_FontSpriteServices;
        InstallFakeSprites();
        g_sprites.clear();
        g_draws.clear();
        // With the table empty the first font added takes slot 0, which the test of failed adds
        // counts on.
        Font_DeleteAll();
    }
    void TearDown() override {
        Font_DeleteAll();
        g_FontSpriteServices = saved_;
        g_sprites.clear();
    }
    FontSpriteServices saved_;
};

// The last value is not the highest character but the first plus the number of glyphs: A to Z with
// the space has 27, so 32 + 27 = 59, though Z is 90. In "abc d" the three frames go to a, b and c;
// the map's own space gets no frame and none is added, hence 97 + 3 = 100.
TEST_F(SpriteFontTest, GlyphsFollowTheMapUpToTheFrameCountWithASpaceAdded) {
    g_sprites[1] = Letters(26);
    g_sprites[2] = Letters(3);
    const struct {
        const char* name;
        int32_t sprite;
        const char* map;  // null: consecutive characters from 65
        std::u32string glyphs;
        int32_t first, last;
    } cases[] = {
        {"A to Z", 1, nullptr, U" ABCDEFGHIJKLMNOPQRSTUVWXYZ", 32, 59},
        {"map longer than the frames", 2, "CAB!?", U" ABC", 32, 36},
        {"space beyond the frames", 2, "abc d", U"abc", 97, 100},
        {"space inside", 2, "x y", U" xy", 32, 35},
        {"two-byte characters", 2, "\xC3\xA9\xC3\xA0", U" \u00E0\u00E9", 32, 35},
    };
    for (const auto& c : cases) {
        const int32_t index = c.map ? Font_AddSpriteExt(c.sprite, c.map, false, 0) : Font_AddSprite(c.sprite, 65, false, 0);
        ASSERT_GE(index, 0) << c.name;
        const CFontZV* font = Font_FromIndex(index);
        EXPECT_EQ(Glyphs(*font), c.glyphs) << c.name;
        EXPECT_EQ(font->first, c.first) << c.name;
        EXPECT_EQ(font->last, c.last) << c.name;
        EXPECT_EQ(font->name, "spr_letters");
        EXPECT_EQ(font->sprite, c.sprite);
        EXPECT_EQ(font->lineHeight, 10);
    }
    // The frames follow the map's order, not the sorted one.
    const CFontZV* font = Font_FromIndex(Font_AddSpriteExt(2, "CAB", false, 0));
    // In these glyphs w holds the frame number. "CAB" gives C frame 0, A frame 1 and B frame 2;
    // sorted behind the space, A stands at index 1 and C at index 3, each still with its own
    // frame.
    EXPECT_EQ(font->glyphs[1].ch, 'A');
    EXPECT_EQ(font->glyphs[1].w, 1);
    EXPECT_EQ(font->glyphs[3].ch, 'C');
    EXPECT_EQ(font->glyphs[3].w, 0);
}

// Not proportional, a glyph advances by the sprite's width and the separation, 8 + 2 = 10, at
// offset 0. Proportional, it advances by its extent, 4 + 1 = 5, and the offset takes off the empty
// left part: C is frame 2, which starts at 2, so -2. The frames are equally wide, so the space
// gets 5 too.
TEST_F(SpriteFontTest, ProportionalGlyphsTakeTheirFramesExtentAndTheSpaceTheWidest) {
    g_sprites[1] = Letters(3);
    const struct {
        bool proportional;
        int32_t separation;
        int16_t shiftA, offsetA, shiftC, offsetC, space;
    } cases[] = {
        {false, 0, 8, 0, 8, 0, 8},
        {false, 2, 10, 0, 10, 0, 10},
        {true, 1, 5, 0, 5, -2, 5},
    };
    for (const auto& c : cases) {
        const CFontZV* font = Font_FromIndex(Font_AddSpriteExt(1, "ABC", c.proportional, c.separation));
        ASSERT_NE(font, nullptr);
        ASSERT_EQ(Glyphs(*font), U" ABC");
        EXPECT_EQ(font->glyphs[1].shift, c.shiftA) << c.proportional;
        EXPECT_EQ(font->glyphs[1].offset, c.offsetA) << c.proportional;
        EXPECT_EQ(font->glyphs[3].shift, c.shiftC) << c.proportional;
        EXPECT_EQ(font->glyphs[3].offset, c.offsetC) << c.proportional;
        EXPECT_EQ(font->glyphs[0].shift, c.space) << c.proportional;
    }
}

TEST_F(SpriteFontTest, AFailedAddTakesNoSlotAndAFailedReplaceKeepsTheOldFont) {
    g_sprites[1] = Letters(4, "spr_one");
    g_sprites[2] = Letters(0);  // no frames
    g_sprites[3] = Letters(2, "spr_three");
    // Sprite 2 has no frames and sprite 9 does not exist. That the next add gets slot 0 shows
    // neither failure used one up.
    EXPECT_EQ(Font_AddSprite(2, 65, false, 0), -1);
    EXPECT_EQ(Font_AddSprite(9, 65, false, 0), -1);
    const int32_t index = Font_AddSprite(1, 65, false, 0);
    EXPECT_EQ(index, 0);
    // Font_GetName gives the slot's name, which outlasts a replacement; the font's name field is
    // the sprite's and changes with it.
    EXPECT_STREQ(Font_GetName(index), "__newfont0");

    EXPECT_FALSE(Font_ReplaceSprite(index, 2, 65, false, 0));
    EXPECT_EQ(Font_FromIndex(index)->name, "spr_one");
    // Sprite 3 is usable, so these two fail on the slot alone: only slot 0 is taken.
    EXPECT_FALSE(Font_ReplaceSprite(5, 3, 65, false, 0));
    EXPECT_FALSE(Font_ReplaceSprite(-1, 3, 65, false, 0));
    ASSERT_TRUE(Font_ReplaceSpriteExt(index, 3, "xy", false, 0));
    EXPECT_EQ(Font_FromIndex(index)->name, "spr_three");
    EXPECT_EQ(Glyphs(*Font_FromIndex(index)), U" xy");
    EXPECT_STREQ(Font_GetName(index), "__newfont0");
}

// Where each routine puts the frames of "A B" (proportional off: 8 pixels a glyph; the sprite's
// origin is (2, 3)) at (100, 50) with the font's scale 2 by 1.
TEST_F(SpriteFontTest, EachRoutinePutsTheFramesWhereItsOriginRuleSays) {
    g_sprites[1] = Letters(2);
    CFontZV* font = Font_FromIndex(Font_AddSpriteExt(1, "AB", false, 0));
    ASSERT_NE(font, nullptr);
    // A step is now 8 * 2 = 16, so B, two steps after A, lands at 100 + 32 = 132. DrawLine adds
    // the scaled origin, (4, 3), and a character spacing of 2 a step: 104 and 104 + 36 = 140.
    // DrawTextColour takes the origin off instead: 96 and 47.
    font->xScale = 2;
    // The font has no glyph for '?', and the 0 ends the line.
    const uint32_t line[] = {'A', ' ', 'B', '?', 0};
    const uint32_t white = 0xFFFFFF, red = 0x0000FF;
    const struct {
        const char* name;
        void (*draw)(CFontZV&, const uint32_t*);
        float ax, ay, bx, by;  // the two frames' positions
    } cases[] = {
        {"text", [](CFontZV& f, const uint32_t* l) { f.DrawText(100, 50, l, 0xFFFFFF, 1); }, 100, 50, 132, 50},
        {"line", [](CFontZV& f, const uint32_t* l) { f.DrawLine(100, 50, l, 0xFFFFFF, 1, 2, 0); }, 104, 53, 140, 53},
        {"colour",
         [](CFontZV& f, const uint32_t* l) { f.DrawTextColour(100, 50, l, 0xFFFFFF, 0xFFFFFF, 0x0000FF, 0x0000FF, 1); },
         96, 47, 128, 47},
        {"transformed flat",
         [](CFontZV& f, const uint32_t* l) { f.DrawTextTransformed(100, 50, l, 1, 2, 0, 0xFFFFFF, 1); }, 100, 50, 116, 50},
        {"transformed 90",
         [](CFontZV& f, const uint32_t* l) { f.DrawTextTransformed(100, 50, l, 1, 1, 90, 0xFFFFFF, 1); }, 103, 48, 103,
         32},
        {"transformed colour 90",
         [](CFontZV& f, const uint32_t* l) {
             // The transformed routines step by 8 times their own scale, leaving out the font's 2,
             // so B is 16 on; at 90 degrees that is up the screen, 52 - 16 = 36. The turned origin
             // (2, 3) becomes (3, -2): taken off here, giving 97 and 52, and added by the
             // uncoloured routine, giving 103 and 48.
             f.DrawTextTransformedColour(100, 50, l, 1, 1, 90, 0xFFFFFF, 0xFFFFFF, 0x0000FF, 0x0000FF, 1);
         },
         97, 52, 97, 36},
    };
    for (const auto& c : cases) {
        g_draws.clear();
        c.draw(*font, line);
        ASSERT_EQ(g_draws.size(), 2u) << c.name << ": the space and the missing glyph draw nothing";
        EXPECT_EQ(g_draws[0].frame, 0) << c.name;
        EXPECT_EQ(g_draws[1].frame, 1) << c.name;
        EXPECT_NEAR(g_draws[0].x, c.ax, 1e-3) << c.name;
        EXPECT_NEAR(g_draws[0].y, c.ay, 1e-3) << c.name;
        EXPECT_NEAR(g_draws[1].x, c.bx, 1e-3) << c.name;
        EXPECT_NEAR(g_draws[1].y, c.by, 1e-3) << c.name;
    }
    // The coloured form mixes white into red along the line (48 pixels): the second glyph starts
    // two thirds along, the space counting.
    g_draws.clear();
    // Corners 0 and 3 are the left edge, 1 and 2 the right. B starts at 32 of 48, so blue and
    // green keep a third, 255 / 3 = 85 = 0x55, while red, the low byte, stays full. B's right edge
    // is at 48 of 48, pure red; the missing '?' adds no width.
    font->DrawTextColour(0, 0, line, white, red, red, white, 1);
    ASSERT_EQ(g_draws.size(), 2u);
    EXPECT_EQ(g_draws[0].colour[0], white);
    EXPECT_EQ(g_draws[0].colour[3], white);
    EXPECT_EQ(g_draws[1].colour[0], 0x5555FFu);
    EXPECT_EQ(g_draws[1].colour[2], 0x0000FFu);

    // A sprite that is gone draws nothing.
    g_sprites.erase(1);
    g_draws.clear();
    font->DrawText(0, 0, line, white, 1);
    EXPECT_TRUE(g_draws.empty());
}

// The base fixture is set up first and taken down last, so the fake sprites are there for as long
// as the runtime is.
class SpriteFontBuiltinsTest : public SpriteFontTest, public BuiltinCaller {
protected:
    void SetUp() override {
        SpriteFontTest::SetUp();
        runtime.emplace(&clock);
        Font_RegisterFunctions();
    }
    void TearDown() override {
        Release();
        runtime.reset();
        SpriteFontTest::TearDown();
    }
    // Declared before runtime, which is given its address: members are destroyed in reverse order,
    // so the clock outlives it.
    FakeClock clock;
    std::optional<test_support::RuntimeHarness> runtime;
    FunctionTableScope table_;
};

TEST_F(SpriteFontBuiltinsTest, AddAndReplaceFromSprites) {
    g_sprites[1] = Letters(3);
    g_sprites[2] = Letters(2, "spr_two");
    RValue font = Call("font_add_sprite", {Num(1), Num(97), Num(1), Num(0)});
    ASSERT_EQ(font.Kind(), VALUE_REF);
    // A reference has its type in the upper 32 bits and the slot index in the lower 32; further
    // down ext is turned back into an index that way.
    EXPECT_EQ(uint32_t(font.bits >> 32), uint32_t(REFTYPE_FONT));
    RValue ext = Call("font_add_sprite_ext", {Num(2), Str("yz"), Num(0), Num(0)});
    EXPECT_EQ(Call("font_get_first", {font}).real, 32);
    // "yz" and the added space make three glyphs: 32 + 3 = 35.
    EXPECT_EQ(Call("font_get_last", {ext}).real, 35);
    EXPECT_STREQ(RValue_StringText(Call("font_get_fontname", {ext})), "spr_two");

    // A replacement keeps the slot, so the references made above go on naming the same fonts.
    EXPECT_EQ(Call("font_replace_sprite", {font, Num(2), Num(65), Num(0), Num(0)}).real, 1);
    EXPECT_STREQ(RValue_StringText(Call("font_get_fontname", {font})), "spr_two");
    EXPECT_EQ(Call("font_replace_sprite_ext", {ext, Num(1), Str("pqr"), Num(0), Num(0)}).real, 1);
    EXPECT_EQ(Glyphs(*Font_FromIndex(int32_t(ext.bits & 0xFFFFFFFF))), U" pqr");

    const struct {
        const char* name;
        std::vector<RValue> args;
        const char* error;
    } errors[] = {
        {"font_add_sprite", {Num(7), Num(65), Num(0), Num(0)}, "Trying to create font from non-existing sprite."},
        {"font_add_sprite_ext", {Num(7), Str("ab"), Num(0), Num(0)}, "Trying to create font from non-existing sprite."},
        {"font_replace_sprite", {font, Num(7), Num(65), Num(0), Num(0)}, "Trying to replace font from non-existing sprite."},
        {"font_replace_sprite_ext", {font, Num(7), Str("a"), Num(0), Num(0)},
         "Trying to replace font from non-existing sprite."},
    };
    for (const auto& c : errors) {
        std::vector<RValue> args = c.args;
        EXPECT_NE(Error(c.name, args).find(c.error), std::string::npos) << c.name;
    }
    Call("font_delete", {font});
    // Sprite 1 exists, so the refusal is about the deleted font.
    EXPECT_NE(Error("font_replace_sprite", {font, Num(1), Num(65), Num(0), Num(0)}).find("Trying to replace non-existing font."),
              std::string::npos);
}

}  // namespace sprite_font_test
}  // namespace font_test
