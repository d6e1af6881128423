/*
 * Calls the layer, element, tilemap and camera built-ins by their script names and checks what
 * they return, print on the console, raise as errors and change in the room. SetUp resets the
 * shared layer and camera state, registers the functions and makes one layer at depth 0, which
 * most tests then fill. Ids travel through the calls as doubles, and some built-ins answer with a
 * typed reference that has to be unpacked first.
 */
#include <gtest/gtest.h>

#include "runner/room/background.h"
#include "runner/room/camera.h"
#include "runner/room/camera_builtins.h"
#include "runner/room/layer.h"
#include "runner/room/layer_builtins.h"
#include "tests/instance/builtins_fixture.h"
#include "tests/instance/test_sprites.h"

namespace builtins_test {
namespace layer_builtins_test {

class LayerBuiltinsTest : public BuiltinsWorld {
protected:
    void SetUp() override {
        BuiltinsWorld::SetUp();
        Layer_ResetGlobals();
        Layer_InitPools();
        Camera_ClearAll();
        // Registration has to come before the layer_create call at the end of SetUp, which finds
        // its function by name.
        Layer_RegisterFunctions();
        Camera_RegisterFunctions();
        Object(0, "oThing", {{EVENT_DESTROY, 0}});
        // Sprite 1 has 4 frames; every other index names no sprite.
        Sprite_DeleteAll();
        instance_test::TestSprite_GapsUpTo(1);
        instance_test::TestSprite_Add({.frames = 4});
        // Depth 0, name "Stuff": tests that count layers or look at depth 0 have to include this
        // one.
        layer = Number("layer_create", {Num(0), Str("Stuff")});
    }
    void TearDown() override {
        // The tests fill global sprite, background and camera tables, which would otherwise carry
        // over into the next test. The base class is torn down last.
        Sprite_DeleteAll();
        Background_FreeAll();
        Camera_ClearAll();
        BuiltinsWorld::TearDown();
    }
    // A result that is no array gives the single value -999999, so a comparison with the expected
    // list fails instead of a null array being read.
    std::vector<double> Array(const RValue& r) {
        std::vector<double> out;
        if (r.Kind() != VALUE_ARRAY || !r.arr) return {-999999};
        for (int32_t i = 0; i < r.arr->length; ++i) out.push_back(r.arr->elements[i].AsReal());
        return out;
    }
    // A reference keeps its index in the low 32 bits and its type in the high 32. The cast through
    // uint32_t drops the type; a value of another kind gives -999999, which matches no expected
    // index.
    static int32_t RefIndex(const RValue& r) { return r.Kind() == VALUE_REF ? int32_t(uint32_t(r.bits)) : -999999; }

    // Id of the "Stuff" layer, kept as a double because that is what Num takes and Number returns.
    double layer = -1;
};

// A data file may name the last id there is: layers made after it keep that id instead of
// overflowing into the negative ids, and still reach their room.
TEST_F(LayerBuiltinsTest, ALayerMadeAfterTheLastDataIdKeepsThatId) {
    Layer_SetHighestDataId(INT32_MAX);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(Number("layer_create", {Num(5), Str(i ? "B" : "A")}), INT32_MAX);
    // Both layers now share one id, so only a lookup by name can show that the second one reached
    // the room.
    EXPECT_EQ(Number("layer_get_id", {Str("B")}), INT32_MAX);
}

TEST_F(LayerBuiltinsTest, LayersAreMadeFoundAndListed) {
    Layer_SetHighestDataId(25);
    const double made = Number("layer_create", {Num(100)});
    // The next id is the highest data id plus one: 25 gives 26. A layer made without a name is
    // named after its id in hexadecimal, and 26 is 1a.
    EXPECT_EQ(made, 26);
    const RValue name = Call("layer_get_name", {Num(made)});
    EXPECT_EQ(std::string(RValue_StringText(name)), "_layer_1a");
    Number("layer_create", {Num(0), Str("Also")});
    CInstance* loose = Make(0);
    room->AddInstanceToLayer(loose);  // an automatic layer at depth 0
    // Depth 0 holds "Stuff", "Also" and the automatic layer; a size of 2 means the automatic one
    // is left out.
    EXPECT_EQ(Array(Call("layer_get_id_at_depth", {Num(0)})).size(), 2u);
    // With no layer at that depth the result is an array holding -1, not an empty array.
    EXPECT_EQ(Array(Call("layer_get_id_at_depth", {Num(55)})), std::vector<double>{-1});
    EXPECT_EQ(Array(Call("layer_get_all", {})).size(), 3u);  // not the automatic one
    // Layer names are matched without regard to case.
    EXPECT_EQ(Number("layer_get_id", {Str("ALSO")}), Number("layer_get_id", {Str("Also")}));
    EXPECT_EQ(Number("layer_get_name", {Num(999)}), -1);
    EXPECT_EQ(Number("layer_exists", {Str("Stuff")}), 1);
    EXPECT_EQ(Number("layer_exists", {Num(999)}), 0);
}

TEST_F(LayerBuiltinsTest, MissingLayersGiveDefaultsAndSomeSayWhy) {
    struct Case {
        const char* name;
        double expected;
        const char* message;  // printed on the console, "" for silence
    };
    // The defaults differ from getter to getter, and so does whether a missing layer is reported,
    // so each row holds both.
    const Case cases[] = {
        {"layer_get_x", 0, ""},
        {"layer_get_visible", 0, "layer_get_visible() - could not find specified layer in current room\n"},
        {"layer_get_depth", -1, "layer_get_depth() - layer not found in current room\n"},
        {"layer_get_shader", -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The console text accumulates over calls; without this a message from one case would show
        // up in the next comparison.
        frame_test::ConsoleText().clear();
        EXPECT_EQ(Number(c.name, {Num(999)}), c.expected);
        EXPECT_EQ(frame_test::ConsoleText(), c.message);
    }
    frame_test::ConsoleText().clear();
    EXPECT_EQ(Number("layer_x", {Num(999), Num(4)}), -1);
    EXPECT_EQ(frame_test::ConsoleText(), "");
}

TEST_F(LayerBuiltinsTest, WrongCountsRaiseTheirOwnTexts) {
    struct Case {
        const char* name;
        std::vector<double> args;
        const char* error;
    };
    // The texts are compared whole because they don't follow one pattern. layer_background_change
    // reports as layer_background_sprite, tile_get_index as tilemap_tile_get_index, and
    // layer_tile_get_x puts its name in quotes.
    const Case cases[] = {
        {"layer_get_x", {}, "layer_get_x() - wrong number of arguments"},
        {"layer_get_all", {1}, "layer_get_all() - doesn't take any arguments"},
        {"layer_depth", {1}, "layer_depth() - wrong number of parameters"},
        {"layer_create", {}, "layer_create() - must have at least 1 argument"},
        {"layer_tile_get_x", {}, "\"layer_tile_get_x\"() - wrong number of arguments"},
        {"layer_tile_exists", {}, "layer_tile_exists() - takes one or two parameters"},
        {"layer_background_change", {1}, "layer_background_sprite() - wrong number of arguments"},
        {"tile_get_index", {}, "tilemap_tile_get_index() - wrong number of arguments"},
        {"camera_create", {1}, "camera_create() - doesn't take any arguments"},
        {"camera_create_view", {1, 2}, "camera_create_view() - must have at least 4 arguments"},
    };
    for (const Case& c : cases) {
        std::vector<RValue> args;
        for (double a : c.args) args.push_back(Num(a));
        EXPECT_EQ(Error(c.name, args), c.error) << c.name;
    }
}

TEST_F(LayerBuiltinsTest, DepthsAreForcedWithinLimitsAndLayersMove) {
    Call("layer_force_draw_depth", {Num(1), Num(20000)});
    EXPECT_EQ(Number("layer_is_draw_depth_forced", {}), 1);
    // The forced depth is clamped: 20000 is stored as 16000.
    EXPECT_EQ(Number("layer_get_forced_depth", {}), 16000);
    CInstance* thing = Make(0);
    room->AddInstanceToLayer(thing);
    // The instance already sits on an automatic layer, so this call has to move it, not merely add
    // it.
    Call("layer_add_instance", {Num(layer), Handle(thing)});
    EXPECT_EQ(thing->layerId, int32_t(layer));
    Call("layer_depth", {Num(layer), Num(-50)});
    // Forcing is still on at 16000, yet the layer and its instance both read -50: a forced depth
    // leaves the stored depths alone, and a layer's new depth is passed on to its instances.
    EXPECT_EQ(Number("layer_get_depth", {Num(layer)}), -50);
    EXPECT_EQ(thing->depth, -50.0f);
    EXPECT_TRUE(Call("layer_has_instance", {Num(layer), Handle(thing)}).AsBool());
    EXPECT_TRUE(Call("layer_has_instance", {Num(layer), Num(0)}).AsBool());  // by object
}

TEST_F(LayerBuiltinsTest, ElementListsLeaveOutDestroyedInstancesAndLayersDeactivateAsAWhole) {
    CInstance* a = Make(0);
    CInstance* b = Make(0);
    for (CInstance* i : {a, b}) Call("layer_add_instance", {Num(layer), Handle(i)});
    const double sprite = Number("layer_sprite_create", {Num(layer), Num(0), Num(0), Num(1)});
    EXPECT_EQ(Array(Call("layer_get_all_elements", {Num(layer)})).size(), 3u);
    // The element exists but holds a sprite, so there is no instance to return and the answer is
    // -4.
    EXPECT_EQ(Number("layer_instance_get_instance", {Num(sprite)}), -4);
    Call("instance_deactivate_layer", {Num(layer)});
    Flush();
    EXPECT_TRUE(a->instanceFlags & INSTANCE_DEACTIVATED);
    EXPECT_TRUE(b->instanceFlags & INSTANCE_DEACTIVATED);
    Call("instance_activate_layer", {Num(layer)});
    Flush();
    EXPECT_FALSE(a->instanceFlags & INSTANCE_DEACTIVATED);
    EXPECT_FALSE(b->instanceFlags & INSTANCE_DEACTIVATED);
    // Marking the instance by hand leaves it on the layer, so the drop from 3 elements to 2 comes
    // from the listing skipping destroyed instances.
    a->instanceFlags |= INSTANCE_DESTROYED;
    EXPECT_EQ(Array(Call("layer_get_all_elements", {Num(layer)})).size(), 2u);
    // The mark is taken off again so that finding it after layer_destroy_instances proves that
    // call set it.
    a->instanceFlags &= ~uint32_t(INSTANCE_DESTROYED);
    // Destroying the instances keeps the layer.
    Call("layer_destroy_instances", {Num(layer)});
    EXPECT_TRUE(a->instanceFlags & INSTANCE_DESTROYED);
    EXPECT_EQ(Number("layer_exists", {Num(layer)}), 1);
    EXPECT_EQ(Array(Call("layer_get_all_elements", {Num(layer)})), std::vector<double>{sprite});
}

TEST_F(LayerBuiltinsTest, ATargetRoomTakesLayersForItsNextStart) {
    CRoom* other = Room_FromIndex(1);
    // While a target room is set, layer_create works on room 1 although the current room is
    // another one. The target is reset before the checks, and the layer must be found in room 1
    // only.
    Call("layer_set_target_room", {Num(1)});
    const double made = Number("layer_create", {Num(5), Str("Later")});
    Call("layer_reset_target_room", {});
    EXPECT_NE(Layer_FindById(other, int32_t(made)), nullptr);
    EXPECT_EQ(Layer_FindById(room, int32_t(made)), nullptr);
    EXPECT_EQ(Number("layer_get_target_room", {}), -1);
}

TEST_F(LayerBuiltinsTest, BackgroundAndSpriteElementsKeepTheirValues) {
    struct Missing {
        const char* name;
        double expected;
    };
    // Getters answer for an unknown element id with a default of their own: a missing background
    // counts as visible, a missing tile does not, and scales are 1.
    const Missing missing[] = {{"layer_background_get_visible", 1}, {"layer_background_get_xscale", 1},
                               {"layer_background_get_sprite", -1}, {"layer_background_get_index", -1},
                               {"layer_background_get_alpha", 0},   {"layer_sprite_get_xscale", 1},
                               {"layer_sprite_get_index", -1},      {"layer_tile_get_visible", 0},
                               {"layer_tile_get_xscale", 1}};
    for (const Missing& m : missing) EXPECT_EQ(Number(m.name, {Num(9999)}), m.expected) << m.name;
    // A missing tile gives the number -1 here, where an existing one gives an array of four
    // values.
    EXPECT_EQ(Number("layer_tile_get_region", {Num(9999)}), -1);

    const double bg = Number("layer_background_create", {Num(layer), Num(1)});
    struct Index {
        double given, stored;
    };
    // Sprite 1 has 4 frames, so indices wrap into 0 up to 4 and keep their fraction: 5.5 - 4 =
    // 1.5, -1 + 4 = 3, and 2 stays.
    for (Index i : {Index{5.5, 1.5}, Index{-1, 3}, Index{2, 2}}) {
        Call("layer_background_index", {Num(bg), Num(i.given)});
        EXPECT_FLOAT_EQ(Number("layer_background_get_index", {Num(bg)}), i.stored) << i.given;
    }
    Call("layer_background_sprite", {Num(bg), Num(7)});  // no such sprite: stored as given
    // Sprite 7 doesn't exist, so there is no frame count to wrap by and 9.25 is kept as given.
    Call("layer_background_index", {Num(bg), Num(9.25)});
    EXPECT_FLOAT_EQ(Number("layer_background_get_index", {Num(bg)}), 9.25);
    Call("layer_background_blend", {Num(bg), Num(-1)});
    // The blend is read back as an unsigned 32-bit value, so -1 becomes 2^32 - 1.
    EXPECT_EQ(Number("layer_background_get_blend", {Num(bg)}), 4294967295.0);
    EXPECT_EQ(Number("layer_background_get_id", {Num(layer)}), -1);  // a created element has no name

    const double sprite = Number("layer_sprite_create", {Num(layer), Num(3), Num(4), Num(1)});
    Call("layer_sprite_index", {Num(sprite), Num(7)});
    EXPECT_EQ(Number("layer_sprite_get_index", {Num(sprite)}), 7);  // a plain sprite does not wrap
    EXPECT_EQ(Number("layer_sprite_get_x", {Num(sprite)}), 3);
    // The exists functions check the kind of element as well as its id: the same id is found as a
    // sprite and not as a background.
    EXPECT_EQ(Number("layer_sprite_exists", {Num(layer), Num(sprite)}), 1);
    EXPECT_EQ(Number("layer_background_exists", {Num(layer), Num(sprite)}), 0);
    // Destroying by any family's built-in removes the element of that id.
    Call("layer_sprite_destroy", {Num(bg)});
    EXPECT_EQ(Number("layer_background_exists", {Num(layer), Num(bg)}), 0);
}

TEST_F(LayerBuiltinsTest, TileWordsSetAndReadTheirBits) {
    struct Case {
        const char* name;
        std::vector<double> args;
        double expected;
    };
    // Setting an index keeps bit 0x80000, while reading one masks it off: 0x80005 gives 5. A
    // mirror argument counts as true only above 0.5. Emptying clears the index and keeps the top
    // bit, so that result is a negative int32. A word with index bits of 0 is empty even with its
    // mirror bit set.
    const Case cases[] = {
        {"tile_set_index", {0, 0x80000 + 5}, 0x80005},
        {"tile_get_index", {0x80005}, 5},
        {"tile_set_mirror", {0, 0.5}, 0},
        {"tile_set_mirror", {0, 0.51}, 0x10000000},
        {"tile_set_empty", {double(int32_t(0x80000007u))}, double(int32_t(0x80000000u))},
        {"tile_get_empty", {0x10080000}, 1},
        {"tile_get_flip", {0x20000000}, 1},
        {"tile_set_rotate", {0x40000001, 0}, 1},
    };
    for (const Case& c : cases) {
        std::vector<RValue> args;
        for (double a : c.args) args.push_back(Num(a));
        EXPECT_EQ(Number(c.name, args), c.expected) << c.name;
    }
}

TEST_F(LayerBuiltinsTest, TilemapsCheckIndicesThroughTheMasksAndStoreRawWords) {
    CBackground* set = Background_Add(0, "tsGround");
    set->tileWidth = set->tileHeight = 16;
    set->tileColumns = 4;
    set->frameCount = 1;
    set->tileCount = 8;
    set->tileFrames.assign(8, 1);
    Background_Add(1, "bgFlat");  // no tileset
    // The map lies at (10, 20) and has 4 columns and 3 rows of 16 x 16 tiles, so it covers x from
    // 10 up to 74 and y from 20 up to 68.
    const RValue ref = Call("layer_tilemap_create", {Num(layer), Num(10), Num(20), Num(0), Num(4), Num(3)});
    EXPECT_EQ(uint32_t(ref.bits >> 32), uint32_t(REFTYPE_BACKGROUND));
    const double map = RefIndex(ref);

    frame_test::ConsoleText().clear();
    // The tileset has 8 tiles, so 9 is past the last valid index, 7.
    EXPECT_FALSE(Call("tilemap_set", {Num(map), Num(9), Num(0), Num(0)}).AsBool());
    EXPECT_EQ(frame_test::ConsoleText(), "tilemap_set() - tile index outside tile set size\n");
    // The map's mask takes the high index bit away: accepted, and the raw word is kept.
    Call("tilemap_set_mask", {Num(map), Num(0x7)});
    EXPECT_TRUE(Call("tilemap_set", {Num(map), Num(9), Num(1), Num(0)}).AsBool());
    EXPECT_EQ(Number("tilemap_get", {Num(map), Num(1), Num(0)}), 9);
    // One step outside on the left, right and bottom: valid columns are 0 to 3 and valid rows 0 to
    // 2.
    for (auto [c, r] : {std::pair{-1, 0}, {4, 0}, {0, 3}})
        EXPECT_EQ(Number("tilemap_get", {Num(map), Num(c), Num(r)}), -1);

    // Pixels: the left edge is column 0, the right edge is outside.
    struct Pixel {
        double x, y, column;
    };
    // The column is (x - 10) / 16 rounded down: 63.9 / 16 gives 3, and 64 / 16 = 4 is outside. At
    // 9.9, truncating -0.1 / 16 would give column 0, so this case needs the left edge to be tested
    // separately.
    for (Pixel p : {Pixel{10, 20, 0}, Pixel{10 + 63.9, 20, 3}, Pixel{10 + 64, 20, -1}, Pixel{9.9, 20, -1}})
        EXPECT_EQ(Number("tilemap_get_cell_x_at_pixel", {Num(map), Num(p.x), Num(p.y)}), p.column) << p.x;
    // x 26 is 16 pixels into the map, so it falls in column 1 of row 0, where 9 was stored.
    EXPECT_EQ(Number("tilemap_get_at_pixel", {Num(map), Num(10 + 16), Num(20)}), 9);

    // A tileset swapped for a background that is no tileset: no division by a tile size of 0.
    Call("tilemap_tileset", {Num(map), Num(1)});
    EXPECT_EQ(Error("tilemap_get_cell_x_at_pixel", {Num(map), Num(12), Num(22)}),
              "tilemap_get_cell_x_at_pixel() - could not find tileset for this map");
    // The real tileset goes back in for the checks that follow.
    Call("tilemap_tileset", {Num(map), Num(0)});

    // A global mask of 0 empties every tile for drawing; the stored words stay readable.
    Call("tilemap_set_global_mask", {Num(0)});
    EXPECT_EQ(Number("tilemap_get_global_mask", {}), 0);
    EXPECT_EQ(Number("tilemap_get", {Num(map), Num(1), Num(0)}), 9);
    // The global mask belongs to no single map, so it is opened again before going on.
    Call("tilemap_set_global_mask", {Num(0x7FFFFFFF)});

    // The setter raises a width of 0 to 1, but layer_tilemap_create below accepts 0, which is how
    // a map without cells comes about.
    Call("tilemap_set_width", {Num(map), Num(0)});
    EXPECT_EQ(Number("tilemap_get_width", {Num(map)}), 1);
    const double empty = RefIndex(Call("layer_tilemap_create", {Num(layer), Num(0), Num(0), Num(0), Num(0), Num(3)}));
    frame_test::ConsoleText().clear();
    // A width of 0 is enough for the "0 by 0" message, although the height is 3. Writing to such a
    // map prints and returns false, while reading from it raises an error.
    EXPECT_FALSE(Call("tilemap_set", {Num(empty), Num(1), Num(0), Num(0)}).AsBool());
    EXPECT_EQ(frame_test::ConsoleText(), "tilemap_set() - tilemap is 0 by 0, not setting anything\n");
    EXPECT_EQ(Error("tilemap_get", {Num(empty), Num(0), Num(0)}), "tilemap_get() - tilemap element corrupted");
    // The id found is the tilemap nearest the end of the list.
    EXPECT_EQ(RefIndex(Call("layer_tilemap_get_id", {Num(layer)})), map);


    // draw_tile checks the raw index against the tile count.
    frame_test::ConsoleText().clear();
    // Index 8 equals the tile count, making it the first index outside.
    Call("draw_tile", {Num(0), Num(8), Num(0), Num(0), Num(0)});
    EXPECT_EQ(frame_test::ConsoleText(), "draw_tile() - tile index outside tile set count\n");
}

TEST_F(LayerBuiltinsTest, SingleTilesAreMadeAndFound) {
    frame_test::ConsoleText().clear();
    EXPECT_EQ(Number("layer_tile_create", {Num(999), Num(0), Num(0), Num(0), Num(0), Num(0), Num(8), Num(8)}), -1);
    EXPECT_EQ(frame_test::ConsoleText(), "layer_tile_create() - could not find specified layer in current room\n");
    // After the layer come the position (1, 2) and the background 3; the last four numbers are the
    // region that layer_tile_get_region returns.
    const double tile = Number("layer_tile_create", {Num(layer), Num(1), Num(2), Num(3), Num(4), Num(5), Num(6), Num(7)});
    EXPECT_EQ(Number("layer_tile_get_visible", {Num(tile)}), 1);
    EXPECT_EQ(Array(Call("layer_tile_get_region", {Num(tile)})), (std::vector<double>{4, 5, 6, 7}));
    Call("layer_tile_visible", {Num(tile), Num(0)});
    EXPECT_EQ(Number("layer_tile_get_visible", {Num(tile)}), 0);
    // 0.25 is enough to make the tile visible, unlike tile_set_mirror, where 0.5 still counts as
    // false.
    Call("layer_tile_visible", {Num(tile), Num(0.25)});
    EXPECT_EQ(Number("layer_tile_get_visible", {Num(tile)}), 1);
    const double sprite = Number("layer_sprite_create", {Num(layer), Num(0), Num(0), Num(1)});
    // With one argument, any element's id is accepted, even a sprite's. With a layer given too,
    // the element must be a tile.
    EXPECT_EQ(Number("layer_tile_exists", {Num(sprite)}), 1);
    EXPECT_EQ(Number("layer_tile_exists", {Num(layer), Num(sprite)}), 0);
    EXPECT_EQ(Number("layer_tile_exists", {Num(layer), Num(tile)}), 1);
}

TEST_F(LayerBuiltinsTest, CamerasAndViewsThroughTheirBuiltins) {
    // Only position and size are given, so the reads below show the defaults for the other
    // settings: angle 0, target -1, speed -1 and border 0.
    const double cam = Number("camera_create_view", {Num(0), Num(0), Num(640), Num(360)});
    EXPECT_EQ(Number("camera_get_view_angle", {Num(cam)}), 0);
    EXPECT_EQ(Number("camera_get_view_target", {Num(cam)}), -1);
    EXPECT_EQ(Number("camera_get_view_speed_x", {Num(cam)}), -1);
    EXPECT_EQ(Number("camera_get_view_border_y", {Num(cam)}), 0);
    EXPECT_TRUE(Camera_FindById(int32_t(cam))->is2D);

    Call("camera_set_view_pos", {Num(cam), Num(100), Num(0)});
    const std::vector<double> view = Array(Call("camera_get_view_mat", {Num(cam)}));
    ASSERT_EQ(view.size(), 16u);
    // The centre is 100 + 640 / 2 = 420, and the view matrix moves the world by its negative.
    EXPECT_DOUBLE_EQ(view[12], -420.0);  // the eye moved to the new centre

    const double fresh = Number("camera_create", {});
    // An identity matrix with y negated. Since -0.0 compares equal to 0.0, the signs of the zeros
    // don't affect the result.
    std::vector<double> expected = {1, -0.0, 0, 0, 0, -1, 0, 0, 0, -0.0, 1, 0, 0, -0.0, 0, 1};
    EXPECT_EQ(Array(Call("camera_get_proj_mat", {Num(fresh)})), expected);

    // A target that has been set comes back as an instance reference, so its type and index are
    // checked separately.
    Call("camera_set_view_target", {Num(cam), Num(3)});
    const RValue target = Call("camera_get_view_target", {Num(cam)});
    EXPECT_EQ(uint32_t(target.bits >> 32), uint32_t(REFTYPE_INSTANCE));
    EXPECT_EQ(RefIndex(target), 3);

    room->views[0].xport = 77;
    // View indices outside the table fall back to view 0: 9 reads it and -1 writes it. The port
    // width is rounded, 300.6 to 301.
    EXPECT_EQ(Number("view_get_xport", {Num(9)}), 77);
    Call("view_set_wport", {Num(-1), Num(300.6)});
    EXPECT_EQ(room->views[0].wport, 301);

    Call("camera_set_default", {Num(cam)});
    // An id that names no camera leaves the default unchanged.
    Call("camera_set_default", {Num(999)});
    EXPECT_EQ(Number("camera_get_default", {}), cam);
    EXPECT_EQ(Error("camera_set_view_mat", {Num(cam), Num(3)}),
              "camera_set_view_mat() - array invalid (has it been created properly?)");
    EXPECT_EQ(Number("camera_get_view_x", {Num(4242)}), -1);
}

}  // namespace layer_builtins_test
}  // namespace builtins_test
