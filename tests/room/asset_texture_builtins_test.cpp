// The UV arrays and texture handles of sprites and tile sets.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"
#include "runner/room/asset_texture_builtins.h"
#include "runner/room/background.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/rvalue.h"
#include "runner/sprite/sprite.h"
#include "tests/support/runtime_harness.h"
#include "tests/support/script_error.h"

namespace asset_texture_builtins_test {

using Routine = void (*)(RValue&, QZObjectBase*, QZObjectBase*, int32_t, RValue*);

RValue Num(double n) {
    RValue v;
    v.InitReal(n);
    return v;
}

// Takes the numbers out and frees the value, so each result can be read this way once and its
// variable then used again. A value that is not an array gives an empty list.
std::vector<double> Array(RValue& v) {
    std::vector<double> out;
    if (v.Kind() == VALUE_ARRAY)
        for (int32_t i = 0; i < v.arr->length; ++i) out.push_back(v.arr->elements[i].real);
    v.Free();
    return out;
}

// Calls a built-in directly, with no self or other instance. The result starts as undefined, so it
// is a valid value even when the routine writes nothing to it.
RValue Call(Routine routine, std::vector<RValue> args) {
    RValue result;
    result.InitUndefined();
    routine(result, nullptr, nullptr, int32_t(args.size()), args.data());
    return result;
}

class AssetTextureTest : public ::testing::Test {
protected:
    // The runtime comes first because the calls create script values. Clearing the sprites and
    // textures next gives each test empty tables to build its one page and one sprite in.
    void SetUp() override {
        runtime.emplace(&clock);  // collects the arrays and error structs the calls make
        Sprite_DeleteAll();
        Texture_DeleteAll();
        page_ = TexturePage_AddDeviceTexture(GR_Texture_Create(64, 32, 0, 0, 6), 64, 32);
        sprite_ = Sprite_AddNew();
        CSprite* s = Sprite_FromIndex(sprite_);
        s->frameCount = 4;
        s->ownsFrameEntries = true;
        // Frame i: 16 x 8 at (16 i, 8), trimmed by (1, 2) from 32 x 16.
        for (int16_t i = 0; i < 4; ++i)
            s->ownedEntries.push_back(TexturePageEntry{int16_t(16 * i), 8, 16, 8, 1, 2, 16, 8, 32, 16, int16_t(page_)});
    }
    // Sprites and textures go while the runtime is still up; it is shut down last.
    void TearDown() override {
        Sprite_DeleteAll();
        Texture_DeleteAll();
        runtime.reset();
    }
    // Declared before the runtime, which is given its address, and so destroyed after it.
    FakeClock clock;
    std::optional<test_support::RuntimeHarness> runtime;
    int32_t page_ = -1, sprite_ = -1;
};

// Frame numbers wrap by the frame count: 7 % 4 = 3. A negative number asks for the instance's own
// frame, and Call passes no instance.
TEST_F(AssetTextureTest, SpriteUVsWrapTheFrameAndTakeTheInstancesForNegativeOnes) {
    RValue uvs = Call(F_SpriteGetUvs, {Num(sprite_), Num(7)});  // frame 3
    // Frame 3 starts at x = 48 on the 64 x 32 page: 48/64, 8/32, 64/64 and 16/32 are the edges.
    // Then come the trim offsets 1 and 2 in pixels, and the share of the untrimmed size that is
    // kept, 16/32 and 8/16.
    EXPECT_EQ(Array(uvs), (std::vector<double>{0.75, 0.25, 1.0, 0.5, 1, 2, 0.5, 0.5}));
    uvs = Call(F_SpriteGetUvs, {Num(sprite_), Num(-5)});  // no instance: frame 0
    EXPECT_EQ(Array(uvs)[0], 0);
    EXPECT_EQ(ErrorOf([&] { Call(F_SpriteGetUvs, {Num(sprite_ + 40), Num(0)}); }),
              "Trying to get texture from non-existing sprite.");
    // Both routines refuse a skeleton sprite, each with its own wording.
    Sprite_FromIndex(sprite_)->spriteType = SPRITE_SKELETON;
    EXPECT_EQ(ErrorOf([&] { Call(F_SpriteGetUvs, {Num(sprite_), Num(0)}); }),
              "sprite_get_uvs: not supported for vector sprites");
    EXPECT_EQ(ErrorOf([&] { Call(F_SpriteGetTexture, {Num(sprite_), Num(0)}); }),
              "sprite_get_texture: not supported for skeleton based sprites");
}

TEST_F(AssetTextureTest, ASpriteWithoutFramesGivesTheDefaultArray) {
    Sprite_FromIndex(sprite_)->frameCount = 0;
    RValue uvs = Call(F_SpriteGetUvs, {Num(sprite_), Num(0)});
    // The default covers the whole texture, with no trim offset and the full size kept.
    EXPECT_EQ(Array(uvs), (std::vector<double>{0, 0, 1, 1, 0, 0, 1, 1}));
}

// The handle has the pointer kind but carries a number that fits 32 bits, which TPE_FromHandle
// turns back into the entry. Frame 5 wraps to 5 % 4 = 1, whose x is 16.
TEST_F(AssetTextureTest, ATextureHandleNamesItsEntry) {
    RValue handle = Call(F_SpriteGetTexture, {Num(sprite_), Num(5)});
    ASSERT_EQ(handle.Kind(), VALUE_PTR);
    const TexturePageEntry* entry = TPE_FromHandle(int32_t(handle.i64));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->x, 16);  // frame 1
    EXPECT_EQ(ErrorOf([] { Call(F_TilesetGetUvs, {Num(77)}); }), "Trying to get texture from non-existing background.");
}

TEST_F(AssetTextureTest, SpriteInfoDescribesTheSpriteAndEachFrame) {
    CSprite* s = Sprite_FromIndex(sprite_);
    s->width = 32, s->height = 16, s->xorigin = 3, s->spriteType = SPRITE_BITMAP;
    RValue info = Call(F_SpriteGetInfo, {Num(sprite_)});
    ASSERT_EQ(info.Kind(), VALUE_OBJECT);
    // Captures info by reference, so after info is assigned again below, the same lambda reads the
    // new struct.
    auto member = [&](const char* name) {
        RValue v;
        v.InitUndefined();
        Object_GetVariableValue(info.obj, Variable_GetIdForName(name), ARRAY_NO_INDEX, &v, false, false);
        return v;
    };
    EXPECT_EQ(member("width").real, 32);
    EXPECT_EQ(member("xoffset").real, 3);
    EXPECT_EQ(member("num_subimages").real, 4);
    EXPECT_EQ(member("frame_speed").real, 1);
    EXPECT_EQ(member("frame_type").real, -1);
    EXPECT_EQ(member("transparent").Kind(), VALUE_BOOL);
    // A member without a value reads as undefined, and the sprite built here was given no
    // nine-slice.
    EXPECT_EQ(member("nineslice").Kind(), VALUE_UNDEFINED);
    RValue frames = member("frames");
    ASSERT_EQ(frames.Kind(), VALUE_ARRAY);
    ASSERT_EQ(frames.arr->length, 4);
    // Each element of frames is a struct of its own. It is read before frames is freed; element 1
    // describes frame 1, at x = 16 * 1.
    RValue second;
    second.InitUndefined();
    Object_GetVariableValue(frames.arr->elements[1].obj, Variable_GetIdForName("x"), ARRAY_NO_INDEX, &second, false, false);
    EXPECT_EQ(second.real, 16);
    frames.Free();
    info.Free();
    // A vector sprite has no frames member; a slot with no sprite answers undefined.
    s->spriteType = SPRITE_VECTOR;
    info = Call(F_SpriteGetInfo, {Num(sprite_)});
    EXPECT_NE(member("frames").Kind(), VALUE_ARRAY);
    info.Free();
}

}  // namespace asset_texture_builtins_test
