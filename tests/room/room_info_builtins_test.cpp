// The room asset built-ins called by name: the room_get_info struct with its optional parts and
// list keys, the view and camera rows with their view numbers, and the instance records.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "runner/builtin/variable_builtins.h"
#include "runner/room/layer.h"
#include "runner/room/room.h"
#include "runner/room/room_info_builtins.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/error/error.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "tests/instance/frame_fixture.h"
#include "tests/support/builtin_call.h"

namespace frame_test {
namespace room_info_builtins_test {

RValue Flag(bool v) {
    RValue r;
    r.InitBool(v);
    return r;
}

class RoomInfoBuiltinsTest : public FrameWorld, public BuiltinCaller {
protected:
    // Order matters here: the built-ins must be registered before a test calls them by name, and
    // the pools set up before the first ElementPool_TakeAs below.
    void SetUp() override {
        FrameWorld::SetUp();
        RoomInfo_RegisterFunctions(true);
        Layer_InitPools();
        Object(0, "oThing", {});
        LinkObjects();
        // Room 0: one layer holding a tilemap, a tile and a sprite; room 1 empty of layers.
        CRoom* r = Room(0, "rMain", {{0, 100001}});
        r->width = 320, r->height = 200;
        CLayer* layer = Layer_CreateNamed(r, 10, "Ground");
        auto* tilemap = ElementPool_TakeAs<CLayerTilemapElement>(kElementTilemap);
        tilemap->width = 2, tilemap->height = 1;
        // Two cells for a 2 by 1 map. The second has its top bit set, so a reader that took it as
        // a signed 32-bit number would give -2147483645 instead of 2147483651.
        tilemap->cells = {7, 0x80000003u};
        Layer_AddElement(r, layer, tilemap, false);
        auto* tile = ElementPool_TakeAs<CLayerTileElement>(kElementTile);
        // The tile and the sprite get the same alpha on purpose: one test reads both back and
        // expects 0 from the tile but 0.75 from the sprite.
        tile->alpha = 0.75f;
        Layer_AddElement(r, layer, tile, false);
        auto* sprite = ElementPool_TakeAs<CLayerSpriteElement>(kElementSprite);
        sprite->alpha = 0.75f;
        Layer_AddElement(r, layer, sprite, false);
        // With neither layers nor instance records, this room shows what the lists look like when
        // empty, and it gives the run-time additions a clean start.
        Room(1, "rEmpty", {});
    }
    void TearDown() override {
        Release();
        FrameWorld::TearDown();
    }
    // The struct's keys, sorted.
    static std::vector<std::string> Keys(QZObjectBase* object) {
        // The names come from the script built-in, called directly with no self or other. Their
        // text is copied into std::string before names.Free(), so the returned keys do not depend
        // on the freed array. Sorting makes the comparison independent of the struct's own key
        // order; the expected side goes through Sorted for the same reason.
        std::vector<std::string> keys;
        RValue names, arg;
        names.InitUndefined();
        arg.InitObject(object);
        F_VariableStructGetNames(names, nullptr, nullptr, 1, &arg);
        for (int32_t i = 0; i < names.arr->length; ++i) keys.push_back(RValue_StringText(names.arr->elements[i]));
        names.Free();
        std::sort(keys.begin(), keys.end());
        return keys;
    }
    static std::vector<std::string> Sorted(std::vector<std::string> keys) {
        std::sort(keys.begin(), keys.end());
        return keys;
    }
    // Reads one struct member by turning the key into its variable id; ARRAY_NO_INDEX asks for the
    // whole value, not an array entry. The result goes through Keep, so tests use it without
    // freeing it themselves.
    RValue Member(QZObjectBase* object, const char* key) {
        RValue result;
        result.InitUnset();
        Object_GetVariableValue(object, Variable_GetIdForName(key), ARRAY_NO_INDEX, &result, false, false);
        return Keep(result);
    }
};

// The twelve keys that stay when the views, layers and instances are all switched off. The
// comparison is for exact equality, so a key added to room_get_info must be added here too.
const std::vector<std::string> kSettingKeys = {
    "width", "height", "persistent", "colour", "creationCode", "physicsWorld", "physicsGravityX", "physicsGravityY",
    "physicsPixToMeters", "enableViews", "clearDisplayBuffer", "clearViewportBackground"};

TEST_F(RoomInfoBuiltinsTest, OptionalPartsAddTheirKeys) {
    std::vector<std::string> all = kSettingKeys;
    all.insert(all.end(), {"views", "layers", "instances"});
    // With only the room given, the optional parts default to being included.
    EXPECT_EQ(Keys(Call("room_get_info", {Num(0)}).obj), Sorted(all));
    // Arguments two to four switch off the views, layers and instances; the keys then vanish
    // altogether instead of holding an empty value.
    EXPECT_EQ(Keys(Call("room_get_info", {Num(0), Flag(false), Flag(false), Flag(false)}).obj), Sorted(kSettingKeys));

    // The fifth argument governs the elements alone: the layer is still listed with its name and
    // depth, but has no "elements" key.
    const RValue info = Call("room_get_info", {Num(0), Flag(true), Flag(true), Flag(true), Flag(false)});
    const RValue layers = Member(info.obj, "layers");
    // These two checks must stop the test, because the lines after them follow layers.arr and its
    // first entry.
    ASSERT_EQ(layers.Kind(), uint32_t(VALUE_ARRAY));
    ASSERT_EQ(layers.arr->length, 1);
    const std::vector<std::string> layerKeys = Keys(layers.arr->elements[0].obj);
    EXPECT_EQ(std::count(layerKeys.begin(), layerKeys.end(), "elements"), 0);
    EXPECT_EQ(Member(layers.arr->elements[0].obj, "depth").real, 10);
    EXPECT_STREQ(RValue_StringText(Member(layers.arr->elements[0].obj, "name")), "Ground");
}

TEST_F(RoomInfoBuiltinsTest, ElementsCarryTheirTypesKeysAndTruncations) {
    // The element structs of the first layer by type, in the layer's list order.
    const auto elementsOf = [&](const RValue& info) {
        // Keyed by type, which works because the layer holds one element of each kind. Two of the
        // same kind would overwrite each other, and the size check on the result would then fail.
        std::map<int32_t, QZObjectBase*> byType;
        const RValue elements = Member(Member(info.obj, "layers").arr->elements[0].obj, "elements");
        EXPECT_EQ(elements.Kind(), uint32_t(VALUE_ARRAY));
        // An ASSERT cannot be used in a lambda that returns a value, so a wrong kind is recorded
        // by the EXPECT and an empty map returned. The ASSERT on the size then ends the test
        // before any entry is followed.
        if (elements.Kind() != VALUE_ARRAY) return byType;
        EXPECT_EQ(elements.arr->length, 3);
        for (int32_t i = 0; i < elements.arr->length; ++i) {
            QZObjectBase* e = elements.arr->elements[i].obj;
            byType[int32_t(Member(e, "type").real)] = e;
        }
        return byType;
    };
    auto all = elementsOf(Call("room_get_info", {Num(0)}));
    ASSERT_EQ(all.size(), 3u);
    const RValue tiles = Member(all[kElementTilemap], "tiles");
    ASSERT_EQ(tiles.Kind(), uint32_t(VALUE_ARRAY));
    ASSERT_EQ(tiles.arr->length, 2);
    // The kind is checked as well as the value: the cell is a 64-bit integer, not a real, and so
    // keeps all 32 bits of the word as a positive number.
    EXPECT_EQ(tiles.arr->elements[1].Kind(), uint32_t(VALUE_INT64));
    EXPECT_EQ(tiles.arr->elements[1].i64, int64_t(0x80000003u)) << "the tile word held whole, unsigned";
    EXPECT_EQ(Member(all[kElementTile], "image_alpha").real, 0) << "a tile's alpha is truncated";
    EXPECT_FLOAT_EQ(Member(all[kElementSprite], "image_alpha").real, 0.75) << "a sprite's is not";

    // Without tilemap data the tilemap keeps its other keys.
    auto bare = elementsOf(Call("room_get_info", {Num(0), Flag(true), Flag(true), Flag(true), Flag(true), Flag(false)}));
    // The sixth argument drops only the cell array. "data_mask" stands for the remaining keys,
    // showing that the tilemap struct itself is still filled in.
    const std::vector<std::string> keys = Keys(bare[kElementTilemap]);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "tiles"), 0);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "data_mask"), 1);
}

TEST_F(RoomInfoBuiltinsTest, EmptyListsAreTheNumberZero) {
    const RValue info = Call("room_get_info", {Num(1)});
    // Code reading the struct must look at the kind before indexing: a room without layers gives
    // the real 0 here, not an array of length 0.
    EXPECT_EQ(Member(info.obj, "layers").Kind(), uint32_t(VALUE_REAL));
    EXPECT_EQ(Member(info.obj, "layers").real, 0);
    EXPECT_EQ(Member(info.obj, "instances").real, 0);
    const RValue views = Member(info.obj, "views");
    ASSERT_EQ(views.Kind(), uint32_t(VALUE_ARRAY));
    EXPECT_EQ(views.arr->length, 8) << "views always has its eight";
}

TEST_F(RoomInfoBuiltinsTest, InstanceRecordsAddedAtRunTime) {
    // Both fractions are cut toward zero: 12.9 becomes 12 and -3.7 becomes -3, where rounding down
    // would have given -4.
    const RValue ref = Call("room_instance_add", {Num(1), Num(12.9), Num(-3.7), Num(0)});
    EXPECT_EQ(ref.Kind(), uint32_t(VALUE_REF));
    // The reference packs two halves into 64 bits: the upper 32 are compared with one fixed word
    // here, and the lower 32 are the new instance's id, matched against the record's "id" below.
    EXPECT_EQ(uint32_t(ref.bits >> 32), 0x4000001u);
    const RValue info = Call("room_get_info", {Num(1)});
    const RValue instances = Member(info.obj, "instances");
    ASSERT_EQ(instances.Kind(), uint32_t(VALUE_ARRAY));
    // Room 1 began with no records, so the added one is at index 0.
    QZObjectBase* record = instances.arr->elements[0].obj;
    EXPECT_EQ(Member(record, "x").real, 12);
    EXPECT_EQ(Member(record, "y").real, -3);
    EXPECT_STREQ(RValue_StringText(Member(record, "object_index")), "oThing");
    EXPECT_EQ(Member(record, "xscale").real, 1);
    EXPECT_EQ(Member(record, "colour").real, -1) << "0xFFFFFFFF read as a signed number";
    EXPECT_EQ(Member(record, "id").real, double(uint32_t(ref.bits)));

    Call("room_instance_clear", {Num(1)});
    // Clearing brings back the number 0 of a room that never had records.
    EXPECT_EQ(Member(Call("room_get_info", {Num(1)}).obj, "instances").real, 0);

    // An empty room slot: the reference carries -1 and nothing changes.
    Room(3, "rFar", {});
    // Room 3 was made without a room 2, so index 2 lies below the highest room but holds nothing.
    const RValue none = Call("room_instance_add", {Num(2), Num(1), Num(1), Num(0)});
    EXPECT_EQ(uint32_t(none.bits), 0xFFFFFFFFu);
    // Asking for the info of an empty slot gives undefined, so there is no struct to read members
    // from.
    EXPECT_EQ(Call("room_get_info", {Num(2)}).Kind(), uint32_t(VALUE_UNDEFINED));
}

TEST_F(RoomInfoBuiltinsTest, ViewNumbersOutsideZeroToSevenAddressNoView) {
    Call("room_set_viewport", {Num(0), Num(2), Flag(true), Num(1), Num(2), Num(3), Num(4)});
    // View 8 is one past the last. The nines must not turn up anywhere, and reading view 8 back
    // gives five zeros, not an error or a shorter array.
    Call("room_set_viewport", {Num(0), Num(8), Flag(true), Num(9), Num(9), Num(9), Num(9)});
    Call("room_set_camera", {Num(0), Num(-1), Num(5)});
    Call("room_set_camera", {Num(0), Num(3), Num(6)});
    const auto viewport = [&](int32_t view) {
        const RValue r = Call("room_get_viewport", {Num(0), Num(view)});
        std::vector<double> out;
        // The visible flag comes first and is read as a number like the rest, so view 2 yields 1,
        // 1, 2, 3, 4.
        for (int32_t i = 0; i < r.arr->length; ++i) out.push_back(r.arr->elements[i].real);
        return out;
    };
    EXPECT_EQ(viewport(2), (std::vector<double>{1, 1, 2, 3, 4}));
    EXPECT_EQ(viewport(8), (std::vector<double>{0, 0, 0, 0, 0}));
    EXPECT_EQ(Call("room_get_camera", {Num(0), Num(3)}).real, 6);
    // A view number out of range reads as camera -1.
    EXPECT_EQ(Call("room_get_camera", {Num(0), Num(8)}).real, -1);
    // Camera 5 was set on view -1. Looking through all the views catches a number that was clamped
    // or wrapped onto a real one, which a single read would miss.
    for (const RoomView& v : Room_FromIndex(0)->views) EXPECT_NE(v.cameraID, 5);
}

TEST_F(RoomInfoBuiltinsTest, SettersAddAndCopyRooms) {
    Call("room_set_width", {Num(0), Num(800)});
    Call("room_set_persistent", {Num(0), Flag(true)});
    // The last argument ends up in showColour, apart from the colour itself.
    Call("room_set_background_colour", {Num(0), Num(255), Flag(true)});
    const CRoom* r = Room_FromIndex(0);
    EXPECT_EQ(r->width, 800);
    EXPECT_TRUE(r->persistent);
    EXPECT_EQ(r->colour, 255u);
    EXPECT_TRUE(r->showColour);
    EXPECT_EQ(Call("room_exists", {Num(0)}).real, 1);
    EXPECT_EQ(Call("room_exists", {Num(9)}).real, 0);

    // Rooms 0 and 1 exist, so the new room takes index 2, and that index is also the number in its
    // name. The duplicate made next therefore gets 3.
    const RValue added = Call("room_add", {});
    EXPECT_EQ(added.Kind(), uint32_t(VALUE_REAL)) << "a plain number, not a room reference";
    EXPECT_STREQ(RValue_StringText(Call("room_get_name", {added})), "__newroom2");
    const double copy = Call("room_duplicate", {Num(0)}).real;
    EXPECT_EQ(copy, 3);
    EXPECT_EQ(Room_FromIndex(3)->width, 800);
    // The target comes first and the source second: room 1 takes over the width 800 set on room 0
    // above.
    Call("room_assign", {Num(1), Num(0)});
    EXPECT_EQ(Room_FromIndex(1)->width, 800);
    EXPECT_STREQ(Room_GetName(1), "rEmpty") << "the target keeps its name";
}

}  // namespace room_info_builtins_test
}  // namespace frame_test
