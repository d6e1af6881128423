// The collision built-ins over real geometry: targets given as numbers, references, tilemap
// handles and arrays; the list forms with their ordering; the refused handles; position_meeting's
// self and other.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/ds/ds_list.h"
#include "tests/instance/collision_fixture.h"

namespace collision_targets_test {
namespace {

using builtins_test::Handle;
using builtins_test::Ref;
using collision_test::CollisionWorld;
using collision_test::Lists;

// Tilemap element 7 is solid from x 100 on; element 8 is empty everywhere.
bool TilemapSolidAt(float x, int32_t element) { return element == 7 && x >= 100; }

class TargetWorld : public CollisionWorld {
protected:
    void SetUp() override {
        CollisionWorld::SetUp();
        Object(0, "oSelf", {});
        Object(1, "oCrate", {});
        LinkObjects();
        self = Put(0, 0, 0, 0);
        g_CollisionTilemaps.pointPlace = [](float x, float, int32_t e) { return TilemapSolidAt(x, e); };
        // Only the right edge decides: the rectangle meets tilemap 7 once x2 reaches 100.
        g_CollisionTilemaps.collisionRect = [](float, float, float x2, float, int32_t e, bool) {
            return TilemapSolidAt(x2, e);
        };
        // The added 60 makes placements meet tilemap 7 from x 40 on: at x 30 the sum is 90 and
        // misses, at x 50 it is 110 and meets.
        g_CollisionTilemaps.instancePlace = [](CInstance*, float x, float, int32_t e, bool) {
            return TilemapSolidAt(x + 60, e);
        };
        g_CollisionTilemaps.elementPosition = [](int32_t e, float* x, float* y) {
            *x = 100, *y = 0;
            return e == 7;
        };
        objectsTested = 0;
    }
    // Builds a script array holding the given values in order and hands it to Keep before
    // returning it, for use as a target argument.
    RValue Array(std::vector<RValue> values) {
        RValue array;
        array.InitUndefined();
        RValue_InitArray(&array, RefArray_NewSized(int32_t(values.size())));
        for (size_t i = 0; i < values.size(); ++i) array.arr->elements[i] = values[i];
        Keep(array);
        return array;
    }
    CInstance* self = nullptr;
    static inline int32_t objectsTested = 0;
};

// The same crate, covering x 40 to 56, is named by number, object reference and instance handle,
// and each must give the same answer. A miss is -4.
TEST_F(TargetWorld, SingleQueriesReturnHandlesTilemapsOrNoone) {
    CInstance* crate = Put(1, 0, 40, 0);
    const RValue tilemap = Ref(kTilemapHandleType, 7);
    EXPECT_EQ(HandleOrNoone(Call("collision_point", {Num(45), Num(5), Num(1), Num(0), Num(0)}, self)), crate->id);
    EXPECT_EQ(HandleOrNoone(Call("collision_point", {Num(45), Num(5), Ref(REFTYPE_OBJECT, 1), Num(0), Num(0)}, self)),
              crate->id);
    EXPECT_EQ(HandleOrNoone(Call("collision_point", {Num(45), Num(5), Handle(crate), Num(0), Num(0)}, self)), crate->id);
    EXPECT_EQ(HandleOrNoone(Call("collision_point", {Num(30), Num(5), Num(1), Num(0), Num(0)}, self)), -4);
    // -1 is the object number -1 here, not self.
    EXPECT_EQ(HandleOrNoone(Call("collision_point", {Num(5), Num(5), Num(-1), Num(0), Num(0)}, self)), -4);
    // A tilemap handle answers with itself; an array is tried in order and stops at its first hit.
    const RValue onTile = Call("collision_point", {Num(120), Num(5), tilemap, Num(0), Num(0)}, self);
    EXPECT_EQ(onTile.Kind(), uint32_t(VALUE_REF));
    // Comparing the raw bits shows that the very handle passed in comes back, not merely some
    // reference.
    EXPECT_EQ(onTile.bits, tilemap.bits);
    // At x 120 the tilemap, first in the array, meets and ends the search. At x 45 it misses,
    // since 45 is below 100, and the search goes on to object 1.
    const RValue first = Call("collision_point", {Num(120), Num(5), Array({tilemap, Num(1)}), Num(0), Num(0)}, self);
    EXPECT_EQ(first.bits, tilemap.bits);
    EXPECT_EQ(HandleOrNoone(Call("collision_point", {Num(45), Num(5), Array({tilemap, Num(1)}), Num(0), Num(0)}, self)),
              crate->id);
    EXPECT_EQ(HandleOrNoone(Call("collision_rectangle",
                                 {Num(30), Num(0), Num(50), Num(10), Num(-3), Num(0), Num(1)}, self)),
              crate->id);
    EXPECT_EQ(HandleOrNoone(Call("collision_circle", {Num(48), Num(8), Num(4), Num(1), Num(0), Num(0)}, self)),
              crate->id);
    // The line runs at y 50, below the crate's y 0 to 16.
    EXPECT_EQ(HandleOrNoone(Call("collision_line", {Num(0), Num(50), Num(60), Num(50), Num(1), Num(0), Num(0)}, self)),
              -4);
    EXPECT_EQ(HandleOrNoone(Call("instance_position", {Num(45), Num(5), Num(-3)})), crate->id);
    EXPECT_EQ(HandleOrNoone(Call("instance_position", {Num(120), Num(5), Ref(kTilemapHandleType, 8)})), -4);
    EXPECT_EQ(HandleOrNoone(Call("instance_place", {Num(30), Num(0), Num(1)}, self)), crate->id);
    EXPECT_EQ(Call("instance_place", {Num(90), Num(0), tilemap}, self).bits, tilemap.bits);
}

// A reference of an unsuitable type raises an error. Some built-ins put their own name in the
// message and others the shared words "Collision test", so the full text is compared for each.
TEST_F(TargetWorld, RefusedHandlesNameTheirTypeCode) {
    struct Case {
        const char* name;
        std::vector<RValue> args;
        std::string message;
    };
    // SetUp makes only objects 0 and 1, so when the array form reads this reference as plain index
    // 3 it finds nothing.
    const RValue sprite = Ref(REFTYPE_SPRITE, 3);
    const std::vector<Case> cases = {
        {"collision_rectangle", {Num(0), Num(0), Num(1), Num(1), sprite, Num(0), Num(0)},
         "collision_rectangle being called with handle that isn't a tilemap, instance or object 16777217\n"},
        {"collision_circle", {Num(0), Num(0), Num(1), sprite, Num(0), Num(0)},
         "Collision test being called with handle that isn't a tilemap, instance or object 16777217\n"},
        {"place_meeting", {Num(0), Num(0), sprite},
         "Collision test being called with handle that isn't a tilemap, instance or object 16777217\n"},
        {"position_meeting", {Num(0), Num(0), sprite},
         "position_meeting being called with handle that isn't a tilemap, instance or object 16777217\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(Error(c.name, c.args, self), c.message) << c.name;
    // Inside an array no type is refused: the reference reads as its index.
    EXPECT_EQ(HandleOrNoone(Call("collision_point", {Num(5), Num(5), Array({sprite}), Num(0), Num(0)}, self)), -4);
}

// The instances are created in the order 20, 60, 40, which matches neither expected result, so a
// correct list can only come from sorting by distance.
TEST_F(TargetWorld, ListFormsGatherCountAndOrder) {
    CInstance* near = Put(1, 0, 20, 0);
    CInstance* far = Put(1, 0, 60, 0);
    CInstance* middle = Put(1, 0, 40, 0);
    // Indexing creates the empty list 4; the built-ins refuse a list that does not exist, as list
    // 9 shows at the end.
    Lists()[4];
    // Ordered by the distance of positions from the circle's centre (70, 8).
    EXPECT_EQ(Number("collision_circle_list", {Num(70), Num(8), Num(60), Num(1), Num(0), Num(0), Num(4), Num(1)}, self), 3);
    // Horizontally the positions lie 10, 30 and 50 from the centre, for far, middle and near.
    EXPECT_EQ(ListIds(4), (std::vector<int32_t>{far->id, middle->id, near->id}));
    // From the line's first point.
    Lists()[4].clear();
    EXPECT_EQ(Number("collision_line_list", {Num(0), Num(8), Num(100), Num(8), Num(1), Num(0), Num(0), Num(4), Num(1)}, self),
              3);
    // Measured from x 0 the distances are 20, 40 and 60, which reverses the order.
    EXPECT_EQ(ListIds(4), (std::vector<int32_t>{near->id, middle->id, far->id}));
    // An array naming the same object twice gathers each instance twice; a tilemap that meets
    // adds its handle.
    Lists()[4].clear();
    const RValue both = Array({Num(1), Ref(kTilemapHandleType, 7), Num(1)});
    // At x 50 self covers 50 to 66 and overlaps middle and far but not near. Object 1 named twice
    // gives 2 + 2 hits, and the tilemap, with 50 + 60 = 110, adds the fifth.
    EXPECT_EQ(Number("instance_place_list", {Num(50), Num(0), both, Num(4), Num(0)}, self), 5);
    EXPECT_EQ(Lists()[4].size(), 5u);
    // instance_position_list reads its ordered argument only when given.
    Lists()[4].clear();
    EXPECT_EQ(Number("instance_position_list", {Num(45), Num(5), Num(-3), Num(4)}), 1);
    EXPECT_EQ(ListIds(4), (std::vector<int32_t>{middle->id}));
    // A list that does not exist: the error, and nothing tested.
    EXPECT_EQ(Error("collision_point_list", {Num(45), Num(5), Num(1), Num(0), Num(0), Num(9), Num(0)}, self),
              "Data structure with index does not exist.");
}

// In these built-ins -1 means self and -2 means other, unlike collision_point, where -1 is an
// ordinary object number. Self covers x 0 to 16 and other 40 to 56.
TEST_F(TargetWorld, PlaceAndPositionMeetingNameSelfAndOther) {
    CInstance* other = Put(1, 0, 40, 0);
    EXPECT_EQ(Number("position_meeting", {Num(5), Num(5), Num(-1)}, self, other), 1);
    EXPECT_EQ(Number("position_meeting", {Num(45), Num(5), Num(-2)}, self, other), 1);
    EXPECT_EQ(Number("position_meeting", {Num(45), Num(5), Num(-1)}, self, other), 0);
    EXPECT_EQ(Number("place_meeting", {Num(30), Num(0), Num(-2)}, self, other), 1);
    EXPECT_EQ(Number("place_meeting", {Num(0), Num(0), Num(-2)}, self, other), 0);
    EXPECT_EQ(Number("place_empty", {Num(30), Num(0)}, self), 0);
    // With a target given, only that target counts: other still overlaps self at x 30, but the
    // tilemap misses there because 30 + 60 = 90.
    EXPECT_EQ(Number("place_empty", {Num(30), Num(0), Ref(kTilemapHandleType, 7)}, self), 1);
    EXPECT_EQ(Number("place_empty", {Num(90), Num(0), Ref(kTilemapHandleType, 7)}, self), 0);
    EXPECT_EQ(Number("position_empty", {Num(45), Num(5)}), 0);
    // Tilemap 7 would be solid at x 100, yet the place is empty: without a target no tilemap is
    // asked.
    EXPECT_EQ(Number("position_empty", {Num(100), Num(100)}), 1);
    EXPECT_EQ(self->x, 0);
}

// The result lists are the ds_lists themselves unless a test replaces them.
TEST_F(TargetWorld, ListFormsAppendToDsLists) {
    // Default services take the place of the fixture's result lists, so the hits go to the real
    // ds_lists and are read back from g_DsLists.
    g_CollisionResultLists = CollisionListServices{};
    CInstance* crate = Put(1, 0, 40, 0);
    const int32_t list = DsList_Create();
    EXPECT_EQ(Number("collision_point_list", {Num(45), Num(5), Num(-3), Num(0), Num(0), Num(list), Num(0)}, self), 1);
    const CDS_List* made = g_DsLists.Get(list);
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->GetCount(), 1);
    EXPECT_EQ(HandleOrNoone(*made->GetItem(0)), crate->id);
    // An index far past the list just made has to give the same error as with the replaced lists.
    EXPECT_EQ(Error("collision_point_list", {Num(45), Num(5), Num(-3), Num(0), Num(0), Num(list + 1000), Num(0)}, self),
              "Data structure with index does not exist.");
}

}  // namespace
}  // namespace collision_targets_test
