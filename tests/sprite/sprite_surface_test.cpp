// Sprites made from and grown by a rectangle of a surface, read back through the surface seam (a
// fake surface here).
#include <gtest/gtest.h>

#include "runner/script/error/error.h"
#include "runner/sprite/sprite.h"
#include "runner/sprite/sprite_builtins.h"
#include "runner/sprite/sprite_edit.h"
#include "tests/instance/frame_fixture.h"
#include "tests/sprite/sprite_fixtures.h"
#include "tests/support/builtin_call.h"

namespace frame_test {
namespace sprite_surface_test {

// Calls the script functions that make or extend a sprite from a surface, then inspects the sprite
// left behind. The functions reach surfaces through g_SpriteBuiltinServices, where SetUp puts two
// lambdas that play surface 3 and log each read in Reads(). Surface() wraps an id as the reference
// the calls take. TearDown puts default services back, so the fake does not reach later tests.
RValue Surface(int32_t id) {
    RValue r;
    r.InitRef(REFTYPE_SURFACE, uint32_t(id));
    return r;
}

// Surface 3 is 8 x 8: opaque where x < 4, clear elsewhere; the rectangles asked for.
std::vector<std::vector<int32_t>>& Reads() {
    // Static because the lambdas capture nothing and so cannot reach the fixture; it outlives a
    // test, hence the clear in SetUp.
    static std::vector<std::vector<int32_t>> reads;
    return reads;
}

class SpriteSurfaceTest : public FrameWorld, public BuiltinCaller {
protected:
    void SetUp() override {
        FrameWorld::SetUp();
        Sprite_DeleteAll();
        Sprite_RegisterFunctions(true);
        Reads().clear();
        g_SpriteBuiltinServices.surfaceExists = [](int32_t id) { return id == 3; };
        g_SpriteBuiltinServices.readSurface = [](int32_t id, int32_t x, int32_t y, int32_t w, int32_t h,
                                                 std::vector<uint8_t>* rgba) {
            // Logged before the range check, so refused rectangles appear too.
            Reads().push_back({id, x, y, w, h});
            // Refused whole, not clipped: x 6 with width 4 ends at 10, past 8.
            if (x < 0 || y < 0 || x + w > 8 || y + h > 8) return false;
            rgba->assign(size_t(w) * size_t(h) * 4, 0);
            for (int32_t r = 0; r < h; ++r)
                for (int32_t c = 0; c < w; ++c) (*rgba)[(size_t(r) * size_t(w) + size_t(c)) * 4 + 3] = x + c < 4 ? 255 : 0;
            return true;
        };
    }
    void TearDown() override {
        Release();
        g_SpriteBuiltinServices = SpriteBuiltinServices{};
        Sprite_DeleteAll();
        FrameWorld::TearDown();
    }
};

TEST_F(SpriteSurfaceTest, CreateFromSurfaceMakesAPreciseSpriteOfTheRectangle) {
    // After the surface come x, y, width and height; the last two numbers are the origin.
    const RValue r = Call("sprite_create_from_surface",
                          {Surface(3), Num(2), Num(1), Num(4), Num(3), Num(0), Num(0), Num(1), Num(2)});
    ASSERT_EQ(r.Kind(), uint32_t(VALUE_REAL)) << "a plain number";
    const CSprite* s = Sprite_FromIndex(int32_t(r.real));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Reads(), (std::vector<std::vector<int32_t>>{{3, 2, 1, 4, 3}}));
    EXPECT_EQ(s->frameCount, 1);
    EXPECT_EQ(s->width, 4);
    EXPECT_EQ(s->height, 3);
    EXPECT_EQ(s->xorigin, 1);
    EXPECT_EQ(s->yorigin, 2);
    EXPECT_EQ(s->collisionKind, 1);
    // Columns 2 and 3 of the surface are opaque, 4 and 5 clear: the frame keeps that alpha.
    uint8_t* pixels = nullptr;
    s->frameBitmaps.at(0)->GetBuffer(&pixels);
    ASSERT_NE(pixels, nullptr);
    // Row 0 of the frame: its column 1 is surface column 2 + 1 = 3, its column 2 is surface column
    // 4, the first clear one.
    EXPECT_EQ(pixels[1 * 4 + 3], 255);
    EXPECT_EQ(pixels[2 * 4 + 3], 0);

    // A rectangle that cannot be read leaves the new sprite empty.
    const RValue empty = Call("sprite_create_from_surface",
                              {Surface(3), Num(6), Num(6), Num(4), Num(4), Num(0), Num(0), Num(0), Num(0)});
    // The read fails, yet the index of a sprite still comes back; a surface that does not exist,
    // as below, is a script error instead.
    EXPECT_EQ(Sprite_FromIndex(int32_t(empty.real))->frameCount, 0);
    EXPECT_NE(Error("sprite_create_from_surface", {Surface(9), Num(0), Num(0), Num(1), Num(1), Num(0), Num(0), Num(0), Num(0)}),
              "");
}

TEST_F(SpriteSurfaceTest, AddFromSurfaceAppendsAFrameAtTheSpritesSize) {
    const int32_t index = Sprite_AddNew();
    // A fresh sprite is refused, while one made by sprite_create_from_surface is accepted below.
    EXPECT_EQ(Error("sprite_add_from_surface", {Num(index), Surface(3), Num(0), Num(0), Num(2), Num(2), Num(0), Num(0)}),
              "sprite_add_from_surface() requires the destination sprite to have been duplicated");
    const RValue made = Call("sprite_create_from_surface",
                             {Surface(3), Num(0), Num(0), Num(4), Num(4), Num(0), Num(0), Num(0), Num(0)});
    const int32_t target = int32_t(made.real);
    // The 6 x 6 rectangle just fits, 2 + 6 = 8, and differs from the 4 x 4 sprite so that the
    // resize shows.
    Call("sprite_add_from_surface", {Num(target), Surface(3), Num(2), Num(0), Num(6), Num(6), Num(0), Num(0)});
    const CSprite* s = Sprite_FromIndex(target);
    EXPECT_EQ(s->frameCount, 2);
    ASSERT_EQ(s->frameBitmaps.size(), 2u);
    EXPECT_EQ(s->frameBitmaps[1]->GetWidth(), 4) << "resized to the sprite";
    EXPECT_EQ(s->frameBitmaps[1]->GetHeight(), 4);
    EXPECT_EQ(s->width, 4);
}

}  // namespace sprite_surface_test
}  // namespace frame_test
