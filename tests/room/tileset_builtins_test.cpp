// tileset_get_name, tileset_get_info, tileset_get_texture and tileset_get_uvs on tile sets made in
// code, called by name as scripts call them.
#include <gtest/gtest.h>

#include "runner/room/background.h"
#include "runner/room/layer_builtins.h"
#include "runner/script/value/ref_string.h"
#include "tests/instance/builtins_fixture.h"

namespace builtins_test {
namespace tileset_builtins_test {

// Every test starts with one tile set in slot 1, so the other indices the tests pass (0, 2, 7 and
// -1) stand for missing tile sets.
class TilesetBuiltinsTest : public BuiltinsWorld {
protected:
    void SetUp() override {
        BuiltinsWorld::SetUp();
        Layer_RegisterFunctions();
        // Slot 1: three tiles of four frames, a texture of its own and no page entry.
        CBackground* set = Background_Add(1, "tsWater");
        set->width = 64, set->height = 32;
        set->texture = 5;
        set->tileWidth = 16, set->tileHeight = 8;
        set->tileHSeparator = 1, set->tileVSeparator = 2;
        set->tileColumns = 4;
        set->frameCount = 4;
        set->tileCount = 3;
        // Reported as frame_length_ms 250, so the built-in divides the stored length by 1000.
        set->frameLength = 250000;
        // One row of frameCount entries per tile, so tile t starts at t * 4: tile 0 has {0, 7, 7,
        // 7}, tile 1 {1, 1, 0, 3} and tile 2 {2, 5, 0, 0}. A 0 ends a row, which is why the 3 in
        // tile 1's row does not make it animated and tile 2 yields just [2, 5].
        set->tileFrames = {0, 7, 7, 7, 1, 1, 0, 3, 2, 5, 0, 0};
    }
    void TearDown() override {
        Background_FreeAll();
        BuiltinsWorld::TearDown();
    }
    // A missing member gives -999999, a value no expectation uses, so it shows up as a failed
    // comparison instead of a null dereference.
    static double Member(const RValue& info, const char* key) {
        const RValue* v = info.obj->GetKnownNamedVariable(key);
        return v ? v->AsReal() : -999999;
    }
};

TEST_F(TilesetBuiltinsTest, InfoListsSizesGridAndOnlyTheAnimatedTiles) {
    const RValue info = Call("tileset_get_info", {Num(1)});
    ASSERT_EQ(info.Kind(), uint32_t(VALUE_OBJECT));
    const std::pair<const char*, double> expected[] = {
        {"width", 64},       {"height", 32},         {"texture", 5},
        {"tile_width", 16},  {"tile_height", 8},     {"tile_horizontal_separator", 1},
        {"tile_vertical_separator", 2}, {"tile_columns", 4}, {"tile_count", 3},
        {"frame_count", 4},  {"frame_length_ms", 250},
    };
    for (const auto& [key, value] : expected) EXPECT_EQ(Member(info, key), value) << key;
    const RValue* frames = info.obj->GetKnownNamedVariable("frames");
    // The frames member is a struct keyed by the tile number as text, not an array, so tiles that
    // are not animated simply have no key.
    ASSERT_TRUE(frames && frames->Kind() == VALUE_OBJECT);
    EXPECT_EQ(frames->obj->GetKnownNamedVariable("0"), nullptr) << "a row starting with 0";
    EXPECT_EQ(frames->obj->GetKnownNamedVariable("1"), nullptr) << "a row showing only itself";
    const RValue* two = frames->obj->GetKnownNamedVariable("2");
    ASSERT_TRUE(two && two->Kind() == VALUE_ARRAY);
    ASSERT_EQ(two->arr->length, 2);
    EXPECT_EQ(two->arr->elements[0].AsReal(), 2);
    EXPECT_EQ(two->arr->elements[1].AsReal(), 5);

    for (double missing : {0.0, 2.0, -1.0})
        EXPECT_EQ(Call("tileset_get_info", {Num(missing)}).Kind(), uint32_t(VALUE_UNDEFINED)) << missing;
}

TEST_F(TilesetBuiltinsTest, NamesAndTheUndefinedName) {
    EXPECT_STREQ(RValue_StringText(Call("tileset_get_name", {Num(1)})), "tsWater");
    for (double missing : {0.0, 7.0, -1.0})
        EXPECT_STREQ(RValue_StringText(Call("tileset_get_name", {Num(missing)})), "<undefined>") << missing;
}

TEST_F(TilesetBuiltinsTest, TextureAndUVsAnswerByNameAndRefuseAMissingTileset) {
    // No page entry: the tile set's own texture as the handle, and the default UV array.
    const RValue texture = Call("tileset_get_texture", {Num(1)});
    // The handle is a pointer value carrying the texture number itself; it must not be
    // dereferenced.
    ASSERT_EQ(texture.Kind(), uint32_t(VALUE_PTR));
    EXPECT_EQ(intptr_t(texture.ptr), 5);
    EXPECT_EQ(Numbers(Call("tileset_get_uvs", {Num(1)})), (std::vector<double>{0, 0, 1, 1, 0, 0, 1, 1}));
    // Unlike the info and name reads, which answer a missing tile set with a value, these two
    // raise an error.
    for (const char* name : {"tileset_get_texture", "tileset_get_uvs"})
        EXPECT_EQ(Error(name, {Num(2)}), "Trying to get texture from non-existing background.") << name;
}

}  // namespace tileset_builtins_test
}  // namespace builtins_test
