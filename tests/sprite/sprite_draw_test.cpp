// Sprite and nine-slice drawing on the recording device: frame choice, culling, messages and the
// slice geometry.
#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include "runner/graphics/graphics_depth.h"
#include "runner/graphics/texture_page.h"
#include "runner/script/error/console.h"
#include "runner/sprite/sprite.h"
#include "runner/sprite/sprite_draw.h"
#include "tests/graphics/graphics_fixture.h"

namespace sprite_draw_test {
namespace {

// The log hook's lambda captures nothing, so the text it receives is gathered in this shared
// string; SetUp empties it for each test.
std::string& Printed() {
    static std::string text;
    return text;
}

class SpriteDrawTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        Texture_DeleteAll();
        std::vector<uint8_t> pixels(128 * 32 * 4, 0xff);
        page = Texture_CreateFromPixels(128, 32, pixels.data(), uint32_t(pixels.size()), kTexFormatRGBA8);
        Console_SetLogHook([](const char* text) { Printed() += text; });
        Printed().clear();
        g_CullingOff = false;
    }
    void TearDown() override {
        Console_SetLogHook(nullptr);
        Texture_DeleteAll();
        GraphicsTest::TearDown();
    }
    // Four 32 x 32 frames side by side on the page, origin (16, 16).
    void FourFrames(CSprite& s) {
        s.name = "sFour";
        s.width = s.height = 32;
        s.xorigin = s.yorigin = 16;
        s.frameCount = 4;
        s.ownsFrameEntries = true;
        // Frame i starts at x = 32 * i on the page and takes a quarter of its width, which is what
        // lets DrawnFrame read the frame back from u.
        for (int16_t i = 0; i < 4; ++i)
            s.ownedEntries.push_back(TexturePageEntry{int16_t(32 * i), 0, 32, 32, 0, 0, 32, 32, 32, 32, int16_t(page)});
        // Comes after the size and origin, which the radius follows from: the farthest corner is
        // sqrt(16 * 16 + 16 * 16), about 22.6, from the origin.
        s.ComputeRadius();
    }
    // The frame a draw showed, from its first vertex's u.
    int DrawnFrame() {
        const std::vector<VertexTextured> v = Vertices();
        if (v.empty()) return -1;
        // The first triangle reaches the left edge of the frame whatever its vertex order, so its
        // smallest u is the frame's left side: 0.5 * 4 = 2 for frame 2. Rounding takes up float
        // error.
        return int(std::lround(std::min({v[0].u, v[1].u, v[2].u}) * 4));
    }
    std::vector<VertexTextured> Vertices() {
        // Vertices wait in the builder until flushed, so without this the device log would lack
        // the latest draw.
        VertexBuilder_Flush();
        std::vector<VertexTextured> out;
        for (const auto& draw : device.draws) {
            const auto* v = reinterpret_cast<const VertexTextured*>(draw.vertices.data());
            out.insert(out.end(), v, v + draw.count);
        }
        // Clearing the log makes each call return the draws since the last one; a second call in a
        // row comes back empty.
        device.ClearLog();
        return out;
    }
    int32_t page = -1;
};

TEST_F(SpriteDrawTest, FrameChoiceFloorsOrTruncatesByMethod) {
    CSprite s;
    FourFrames(s);
    // DrawExt floors: -0.5 becomes -1 and wraps to frame 3. DrawSimple truncates: -0.5 becomes 0.
    // From 0 up they agree, so 5.7 becomes 5 and wraps to 1.
    struct Case {
        float subimage;
        int ext, simple;
    } cases[] = {{-0.5f, 3, 0}, {5.7f, 1, 1}, {2, 2, 2}, {-1, 3, 3}};
    for (const Case& c : cases) {
        s.DrawExt(c.subimage, 100, 100, 1, 1, 0, 0xFFFFFF, 1);
        EXPECT_EQ(DrawnFrame(), c.ext) << c.subimage;
        s.DrawSimple(c.subimage, 100, 100);
        EXPECT_EQ(DrawnFrame(), c.simple) << c.subimage;
    }
    s.DrawStretched(-1, 0, 0, 10, 10, 0xFFFFFF, 1);
    EXPECT_EQ(DrawnFrame(), 3);
    EXPECT_EQ(Printed(), "");
}

TEST_F(SpriteDrawTest, ExtPlacesTheOriginScalesAndColours) {
    CSprite s;
    FourFrames(s);
    // The origin lands on (100, 50). Doubled in x, the left side is 100 - 16 * 2 = 68 and the
    // right 68 + 64 = 132; unscaled in y, the sprite runs from 50 - 16 = 34 to 66.
    s.DrawExt(1, 100, 50, 2, 1, 0, 0x336699, 1);
    const auto v = Vertices();
    ASSERT_EQ(v.size(), 6u);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const auto& p : v) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        EXPECT_EQ(p.colour, 0xFF336699u);
    }
    EXPECT_FLOAT_EQ(minX, 68);
    EXPECT_FLOAT_EQ(maxX, 132);
    EXPECT_FLOAT_EQ(minY, 34);
    EXPECT_FLOAT_EQ(maxY, 66);
}

TEST_F(SpriteDrawTest, CirclesOutsideTheViewAreCulledUnlessCullingIsOff) {
    CSprite s;
    FourFrames(s);  // radius 23
    // A circle of radius 23 at x = -22 still reaches 1 and is drawn; at -24 it ends at -1 and is
    // not. Scale 2 doubles the radius to 46, so -40 reaches 6. At y = 504 it begins at 481, past
    // the bottom edge.
    struct Case {
        float x, y, scale;
        bool drawn;
    } cases[] = {{-22, 100, 1, true}, {-24, 100, 1, false}, {-40, 100, 2, true}, {700, 240, 1, false}, {320, 504, 1, false}};
    for (const Case& c : cases) {
        s.DrawExt(0, c.x, c.y, c.scale, c.scale, 0, 0xFFFFFF, 1);
        EXPECT_EQ(!Vertices().empty(), c.drawn) << c.x << "," << c.y;
    }
    g_CullingOff = true;
    s.DrawExt(0, 700, 240, 1, 1, 0, 0xFFFFFF, 1);
    EXPECT_FALSE(Vertices().empty());
    g_CullingOff = false;
}

TEST_F(SpriteDrawTest, UndrawableFramesSayWhichMethodFailed) {
    CSprite s;
    s.name = "sGone";
    s.width = s.height = 8;
    s.frameCount = 1;
    // Page -1 is no texture, so the first three calls below fail, and each prints its own number
    // in brackets.
    s.texturePages = {-1};
    s.DrawSimple(0, 10, 10);
    s.DrawStretched(0, 10, 10, 4, 4, 0xFFFFFF, 1);
    s.DrawPart(0, 0, 0, 4, 4, 10, 10, 1, 1, 0xFFFFFF, 1);
    s.DrawPos(0, 0, 0, 1, 0, 1, 1, 0, 1, 0xFFFFFFFF, 1);  // no entries: nothing, silently
    EXPECT_EQ(Printed(),
              "Error attempting to draw sprite (6) sGone\n"
              "Error attempting to draw sprite (11) sGone\n"
              "Error attempting to draw sprite (13) sGone\n");
    Printed().clear();
    CSprite empty;
    empty.DrawExt(0, 10, 10, 1, 1, 0, 0, 1);
    empty.DrawSimple(0, 10, 10);
    EXPECT_EQ(Printed(), "") << "a sprite without frames draws nothing and says nothing";
    EXPECT_TRUE(Vertices().empty());
}

class NineSliceDrawTest : public SpriteDrawTest {
protected:
    // One 32 x 32 frame: the first square of the 128 x 32 page, borders 8 all round.
    void Panel(CSprite& s, std::initializer_list<int32_t> modes = {0, 0, 0, 0, 0}) {
        s.name = "sPanel";
        s.width = s.height = 32;
        s.frameCount = 1;
        s.ownsFrameEntries = true;
        s.ownedEntries.push_back(TexturePageEntry{0, 0, 32, 32, 0, 0, 32, 32, 32, 32, int16_t(page)});
        s.SetNineSlice(new CNineSliceData());
        s.nineSlice->enabled = true;
        s.nineSlice->left = s.nineSlice->top = s.nineSlice->right = s.nineSlice->bottom = 8;
        // The centre's mode comes last, after the four edges; a list must not hold more modes than
        // tileModes has room for.
        std::copy(modes.begin(), modes.end(), s.nineSlice->tileModes);
    }
    static std::set<float> Xs(const std::vector<VertexTextured>& v) {
        std::set<float> xs;
        for (const auto& p : v) xs.insert(p.x);
        return xs;
    }
};

TEST_F(NineSliceDrawTest, StretchKeepsCornersAndStretchesEdgesAndCentre) {
    CSprite s;
    Panel(s);
    s.DrawStretched(0, 0, 0, 100, 40, 0xFFFFFF, 1);
    const auto v = Vertices();
    // Nine slices of two triangles make 9 * 6 vertices. The corners keep their 8 pixels, so at
    // width 100 the centre spans 8 to 92.
    ASSERT_EQ(v.size(), 54u);
    EXPECT_EQ(Xs(v), (std::set<float>{0, 8, 92, 100}));
    std::set<float> ys;
    for (const auto& p : v) ys.insert(p.y);
    EXPECT_EQ(ys, (std::set<float>{0, 8, 32, 40}));
    // The centre slice (the fifth) shows source pixels 8 to 24 of the 128-wide page.
    const VertexTextured* centre = &v[4 * 6];
    EXPECT_FLOAT_EQ(centre[0].u, 8.0f / 128);
    EXPECT_FLOAT_EQ(centre[5].u, 24.0f / 128);
    EXPECT_FLOAT_EQ(centre[0].x, 8);
    EXPECT_FLOAT_EQ(centre[5].x, 92);
}

TEST_F(NineSliceDrawTest, NarrowTargetsClampTheBordersWithoutNaN) {
    // At width 12 the left border keeps 8 and the right is squeezed into 4; at 5 and 0.5 the left
    // takes everything. The right column's source begins after the clamped left border and the
    // 16-pixel centre: 8 + 16 = 24, 5 + 16 = 21, 0.5 + 16 = 16.5.
    struct Case {
        float width;
        std::set<float> xs;
        float rightU0;  // the right column's first source pixel
    } cases[] = {{12, {0, 8, 12}, 24}, {5, {0, 5}, 21}, {0.5f, {0, 0.5f}, 16.5f}};
    for (const Case& c : cases) {
        CSprite s;
        Panel(s);
        s.DrawStretched(0, 0, 0, c.width, 32, 0xFFFFFF, 1);
        const auto v = Vertices();
        ASSERT_EQ(v.size(), 54u) << c.width;
        for (const auto& p : v) ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.u)) << c.width;
        EXPECT_EQ(Xs(v), c.xs) << c.width;
        EXPECT_FLOAT_EQ(v[2 * 6].u, c.rightU0 / 128) << c.width;
    }
    // Borders that fill the sprite leave no centre: nothing divides by its width.
    CSprite full;
    Panel(full);
    full.nineSlice->left = full.nineSlice->right = 16;
    full.DrawStretched(0, 0, 0, 64, 32, 0xFFFFFF, 1);
    for (const auto& p : Vertices()) ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST_F(NineSliceDrawTest, MirroredTargetsReverseTheWindingOfOneAxisOnly) {
    struct Case {
        float w, h;
        bool reversed;
    } cases[] = {{64, 64, false}, {-64, 64, true}, {64, -64, true}, {-64, -64, false}};
    for (const Case& c : cases) {
        CSprite s;
        Panel(s);
        s.DrawExt(0, 100, 100, c.w / 32, c.h / 32, 0, 0xFFFFFF, 1);
        const auto v = Vertices();
        ASSERT_EQ(v.size(), 54u);
        // The first triangle of the top-left slice starts at its top-left corner unless reversed.
        const float cross = (v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[1].y - v[0].y) * (v[2].x - v[0].x);
        // Multiplying by the signs of w and h undoes the mirroring, which leaves the vertex order
        // itself. At w = -64 that order is reversed, so the mirrored triangle has the same winding
        // on screen as an unmirrored one; two mirrorings cancel, and the order is kept.
        EXPECT_EQ(cross * (c.w < 0 ? -1.0f : 1.0f) * (c.h < 0 ? -1.0f : 1.0f) < 0, c.reversed) << c.w << " " << c.h;
    }
}

TEST_F(NineSliceDrawTest, RepeatMirrorOnceAndHideFillTheCentre) {
    // Target 56 x 32: the centre slice is 40 wide and 16 high, its source 16 x 16.
    struct Case {
        // Tiles fill the 40 pixels as 16 + 16 + 8, so the last shows half the source, 8 to 16.
        // Mode 1 repeats, mode 2 reverses the second tile, mode 3 draws one quad and mode 4 none.
        // With the eight other slices that makes 11, 11, 9 and 8 quads.
        int32_t mode;
        size_t quads;
        std::vector<std::pair<float, float>> centreU;  // per centre column: first and last u, in page pixels
    } cases[] = {
        {1, 11, {{8, 24}, {8, 24}, {8, 16}}},
        {2, 11, {{8, 24}, {24, 8}, {8, 16}}},
        {3, 9, {{8, 24}}},
        {4, 8, {}},
    };
    for (const Case& c : cases) {
        CSprite s;
        Panel(s, {0, 0, 0, 0, c.mode});
        s.DrawStretched(0, 0, 0, 56, 32, 0xFFFFFF, 1);
        const auto v = Vertices();
        ASSERT_EQ(v.size(), c.quads * 6) << c.mode;
        // The centre quads follow the left edge's quad (the fourth slice drawn).
        for (size_t i = 0; i < c.centreU.size(); ++i) {
            // Four quads come before the centre: the three of the top row and the left edge. The
            // first vertex carries the left u and the sixth the right, so a mirrored tile reads 24
            // to 8.
            const VertexTextured* q = &v[(4 + i) * 6];
            EXPECT_FLOAT_EQ(q[0].u * 128, c.centreU[i].first) << c.mode << " column " << i;
            EXPECT_FLOAT_EQ(q[5].u * 128, c.centreU[i].second) << c.mode << " column " << i;
            EXPECT_FLOAT_EQ(q[0].x, 8 + 16.0f * float(i)) << c.mode << " column " << i;
        }
    }
}

TEST_F(NineSliceDrawTest, HugeTilingTargetsAreBounded) {
    CSprite s;
    Panel(s, {1, 1, 1, 1, 1});
    // Without a limit, tiles 2 pixels wide would number about 500,000 in one row of a target a
    // million wide.
    s.nineSlice->left = s.nineSlice->right = 15;  // a 2-pixel centre
    s.nineSlice->top = s.nineSlice->bottom = 15;
    s.DrawStretched(0, 0, 0, 1e6f, 1e6f, 0xFFFFFF, 1);
    // At most 16384 tiles in each of the five tiled slices, plus the four corners.
    EXPECT_LE(s.nineSlice->cache.positions.size() / 2, size_t(5 * (1 << 14) * 6 + 4 * 6));
}

}  // namespace
}  // namespace sprite_draw_test

#include "runner/platform/timing.h"
#include "runner/script/error/error.h"
#include "runner/script/registry/function_registry.h"
#include "runner/sprite/sprite_draw_builtins.h"
#include "tests/support/builtin_call.h"
#include "tests/support/runtime_harness.h"

namespace sprite_draw_test {
namespace {

// The built-ins on a sprite in the table, with a fake calling instance whose frame is 2.5.
class SpriteDrawBuiltinsTest : public SpriteDrawTest, public BuiltinCaller {
protected:
    void SetUp() override {
        SpriteDrawTest::SetUp();
        runtime_.emplace(&clock_);  // the errors the built-ins raise are script structs
        Sprite_DeleteAll();
        SpriteDraw_RegisterFunctions();
        // The table was just emptied, so the new sprite takes index 0, the one the fake instance
        // and the argument lists name.
        index_ = Sprite_AddNew();
        FourFrames(*Sprite_FromIndex(index_));
        Sprite_FromIndex(index_)->name = Sprite_GetName(index_);
        g_SpriteDrawServices.instance = [](QZObjectBase*, int32_t* sprite, SpriteDrawInstance* fields) {
            *sprite = 0;
            fields->x = 100, fields->y = 100;
            fields->imageIndex = 2.5;
            return true;
        };
        // No room size means no running room, the state in which the tiled calls draw nothing.
        g_SpriteDrawServices.roomSize = nullptr;
    }
    void TearDown() override {
        g_SpriteDrawServices = SpriteDrawServices{};
        Sprite_DeleteAll();
        Release();
        runtime_.reset();
        SpriteDrawTest::TearDown();
    }
    // Declared before runtime_, which is given its address: members are destroyed in reverse, so
    // the clock outlives the harness.
    FakeClock clock_;
    std::optional<test_support::RuntimeHarness> runtime_;
    FunctionTableScope table_;
    int32_t index_ = -1;
};

TEST_F(SpriteDrawBuiltinsTest, MinusOneTakesTheInstancesFrameByEachRule) {
    // -1 stands for the instance's own frame, 2.5 here, while -2 is an ordinary index that wraps:
    // -2 + 4 = 2. The draw_sprite_part row passes 1 and gets frame 1, not the instance's.
    struct Case {
        const char* name;
        std::vector<RValue> args;
        int frame;
    } cases[] = {
        {"draw_sprite", {Num(0), Num(-1), Num(50), Num(50)}, 2},  // the index unrounded, truncated by the draw
        {"draw_sprite_ext", {Num(0), Num(-1), Num(50), Num(50), Num(1), Num(1), Num(0), Num(0xFFFFFF), Num(1)}, 2},
        {"draw_sprite_stretched", {Num(0), Num(-1), Num(0), Num(0), Num(8), Num(8)}, 2},
        {"draw_sprite_stretched", {Num(0), Num(-2), Num(0), Num(0), Num(8), Num(8)}, 2},  // -2 wraps to frame 2
        {"draw_sprite_part", {Num(0), Num(1), Num(0), Num(0), Num(8), Num(8), Num(5), Num(5)}, 1},
        {"draw_self", {}, 2},
    };
    for (Case& c : cases) {
        Call(c.name, c.args);
        EXPECT_EQ(DrawnFrame(), c.frame) << c.name;
    }
}

TEST_F(SpriteDrawBuiltinsTest, MissingAndRefusedSpritesRaiseTheirErrors) {
    EXPECT_EQ(Error("draw_sprite", {Num(7), Num(0), Num(0), Num(0)}), "Trying to draw non-existing sprite.");
    EXPECT_EQ(Error("draw_sprite_part", {Num(7), Num(0), Num(0), Num(0), Num(1), Num(1), Num(0), Num(0)}),
              "draw_sprite_part argument 1 invalid reference to (sprite) - requested 7 max is 1");
    Sprite_FromIndex(0)->spriteType = SPRITE_SKELETON;
    EXPECT_EQ(Error("draw_sprite_stretched", {Num(0), Num(0), Num(0), Num(0), Num(4), Num(4)}),
              "draw_sprite_stretched: not supported for skeleton based sprites");
    Sprite_FromIndex(0)->spriteType = SPRITE_VECTOR;
    EXPECT_EQ(Error("draw_sprite_general", {Num(0), Num(0), Num(0), Num(0), Num(1), Num(1), Num(0), Num(0), Num(1), Num(1),
                                            Num(0), Num(0), Num(0), Num(0), Num(0), Num(1)}),
              "draw_sprite_general: not supported for vector sprites");
    // With no running room the tiled forms read and draw nothing.
    Call("draw_sprite_tiled", {Num(99), Num(0), Num(0), Num(0)});
    EXPECT_TRUE(Vertices().empty());
    // Fewer arguments than read: the missing ones are undefined, never outside the array.
    Sprite_FromIndex(0)->spriteType = SPRITE_BITMAP;
    // Two of nine arguments are given, so the call may raise an error, which Error takes up; what
    // counts is that it comes back.
    EXPECT_NO_FATAL_FAILURE(Error("draw_sprite_ext", {Num(0), Num(0)}));
}

}  // namespace
}  // namespace sprite_draw_test
