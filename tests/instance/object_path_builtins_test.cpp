// The object and path asset built-ins called by name: which reads raise, what a missing asset
// answers, ancestry, and the path edits with their error texts.
#include <gtest/gtest.h>

#include "runner/instance/object_builtins.h"
#include "runner/instance/object_type.h"
#include "runner/instance/path.h"
#include "runner/instance/path_asset_builtins.h"
#include "runner/instance/path_table.h"
#include "runner/script/error/error.h"
#include "runner/script/value/ref_string.h"
#include "tests/instance/frame_fixture.h"
#include "tests/support/builtin_call.h"

namespace frame_test {
namespace object_path_builtins_test {

// Builds a typed asset reference, used to hand a built-in the right index under the wrong kind of
// asset.
RValue Ref(uint32_t type, int32_t index) {
    RValue r;
    r.InitRef(type, uint32_t(index));
    return r;
}

// The world base supplies the object table and the caller base runs built-ins by name; the tests
// need both the definitions and the script-side view of them.
class ObjectPathBuiltinsTest : public FrameWorld, public BuiltinCaller {
protected:
    void SetUp() override {
        FrameWorld::SetUp();
        Object_RegisterFunctions();
        PathAsset_RegisterFunctions();
        // 0 grandparent <- 1 parent <- 3 child; slot 2 has no record.
        Object(0, "oGrand", {});
        Object(1, "oParent", {}, 0);
        // Using index 3 leaves a gap at 2, which gives the tests an index that is inside the table
        // but has no definition.
        CObjectType* child = Object(3, "oChild", {}, 1);
        // Sprite and mask get different numbers so that a read of the wrong field shows up.
        child->spriteIndex = 7, child->maskIndex = 8, child->usesPhysics = true;
        // The visible flag is left out on purpose of the checks: it must read 0 while the other
        // two read 1.
        child->flags = OBJECT_SOLID | OBJECT_PERSISTENT;
        LinkObjects();
        Path_Init();
        // Path 0: three points; path 1: deleted; path 2: empty.
        CPath* p = Path_FromIndex(Path_Add());
        // An open path measures 20 + 40 = 60. Closed, it would also count the way back to the
        // first point.
        p->SetClosed(false);
        p->AddPoint(10, 20, 100), p->AddPoint(30, 20, 50), p->AddPoint(30, 60, 100);
        Path_Add();
        // Deleting empties slot 1 without removing it, so the next path gets index 2.
        Path_Delete(1);
        Path_Add();
    }
    void TearDown() override {
        Release();
        Path_Free();
        FrameWorld::TearDown();
    }
    // The result as a number; the flags of object_exists and the like read as numbers too.
    double Number(const char* name, std::vector<RValue> args) {
        const RValue r = Call(name, std::move(args));
        // Fails for an undefined or text result, which would otherwise be read as if it held a
        // number.
        EXPECT_TRUE(r.Kind() == VALUE_REAL || r.Kind() == VALUE_BOOL) << name;
        return r.real;
    }
};

TEST_F(ObjectPathBuiltinsTest, ObjectQueriesAnswerTheDefinitionOrTheirNeutralValue) {
    // An index without a record gets the neutral value of the query: -1 for an index such as the
    // sprite, 0 for a flag. Ancestry is strict and follows the whole chain: 3 has 1 and 0 as
    // ancestors but not itself, and the relation does not hold the other way round.
    const struct {
        const char* name;
        std::vector<RValue> args;
        double expected;
    } cases[] = {
        {"object_exists", {Num(3)}, 1},
        {"object_exists", {Num(2)}, 0},
        {"object_exists", {Num(99)}, 0},
        {"object_exists", {Ref(REFTYPE_SPRITE, 3)}, 0},  // another kind of asset: no error
        {"object_get_sprite", {Num(3)}, 7},
        {"object_get_sprite", {Num(2)}, -1},  // in range, no record
        {"object_get_mask", {Num(3)}, 8},
        {"object_get_parent", {Num(3)}, 1},
        {"object_get_parent", {Num(0)}, -1},
        {"object_get_solid", {Num(3)}, 1},
        {"object_get_visible", {Num(3)}, 0},
        {"object_get_persistent", {Num(3)}, 1},
        {"object_get_physics", {Num(3)}, 1},
        {"object_get_physics", {Num(2)}, 0},
        {"object_is_ancestor", {Num(3), Num(3)}, 0},
        {"object_is_ancestor", {Num(3), Num(1)}, 1},
        {"object_is_ancestor", {Num(3), Num(0)}, 1},
        {"object_is_ancestor", {Num(0), Num(3)}, 0},
        {"object_is_ancestor", {Num(2), Num(0)}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Number(c.name, c.args), c.expected) << c.name << " " << c.args[0].real;
    EXPECT_EQ(Text("object_get_name", {Num(1)}), "oParent");
    EXPECT_EQ(Text("object_get_name", {Num(50)}), "<undefined>");  // unbounded: no error
    // The maximum in the message is the size of the table, not the highest valid index, which is
    // 3.
    EXPECT_EQ(Error("object_get_sprite", {Num(50)}),
              "object_get_sprite argument 1 invalid reference to (object) - requested 50 max is 4");
}

TEST_F(ObjectPathBuiltinsTest, ObjectSettersChangeTheDefinitionOnly) {
    Call("object_set_sprite", {Num(0), Num(-5)});  // stored unvalidated
    // The mask is set to another number than the sprite, so one setter writing the other's field
    // would fail the checks below.
    Call("object_set_mask", {Num(0), Num(4)});
    Call("object_set_solid", {Num(0), Num(1)});
    Call("object_set_visible", {Num(0), Num(0)});
    Call("object_set_persistent", {Num(0), Num(1)});
    const CObjectType* type = Object_Find(0);
    EXPECT_EQ(type->spriteIndex, -5);
    EXPECT_EQ(type->maskIndex, 4);
    // Only these three bits are compared. Clearing the visible flag must leave the solid flag set
    // just before it.
    EXPECT_EQ(type->flags & (OBJECT_SOLID | OBJECT_VISIBLE | OBJECT_PERSISTENT), OBJECT_SOLID | OBJECT_PERSISTENT);
    // Index 2 is within the table, so unlike 50 above it raises no error.
    EXPECT_EQ(Error("object_set_sprite", {Num(2), Num(1)}), "");  // no record: nothing
}

TEST_F(ObjectPathBuiltinsTest, PathQueriesReadThePointsAndTheComputedPath) {
    // A deleted path answers -1 for most numbers but 0 for the closed flag. Position 0.5 on path 0
    // is 30 units along: 20 on the first leg and 10 down the second, where x stays 30. A path
    // without points still has a speed, 100.
    const struct {
        const char* name;
        std::vector<RValue> args;
        double expected;
    } cases[] = {
        {"path_exists", {Num(0)}, 1},
        {"path_exists", {Num(1)}, 0},
        {"path_exists", {Ref(REFTYPE_ROOM, 0)}, 0},
        {"path_get_number", {Num(0)}, 3},
        {"path_get_number", {Num(1)}, -1},
        {"path_get_length", {Num(0)}, 60},
        {"path_get_length", {Num(1)}, -1},
        {"path_get_kind", {Num(0)}, 0},
        {"path_get_closed", {Num(1)}, 0},
        {"path_get_precision", {Num(1)}, -1},
        {"path_get_point_x", {Num(0), Num(1)}, 30},
        {"path_get_point_y", {Num(0), Num(2)}, 60},
        {"path_get_point_speed", {Num(0), Num(1)}, 50},
        {"path_get_point_x", {Num(0), Num(99)}, 0},  // the shared zero point, not -1
        {"path_get_point_x", {Num(1), Num(0)}, -1},
        {"path_get_x", {Num(0), Num(0.5)}, 30},  // half of 60: the corner
        {"path_get_y", {Num(0), Num(2)}, 60},    // clamped to the end
        {"path_get_speed", {Num(2), Num(0.5)}, 100},  // no points
    };
    // Compared as floats, because positions and lengths are computed and may differ from the exact
    // number in the last digits.
    for (const auto& c : cases) EXPECT_FLOAT_EQ(Number(c.name, c.args), c.expected) << c.name;
    // The default name is a fixed prefix followed by the path's index.
    EXPECT_EQ(Text("path_get_name", {Num(2)}), "__newpath2");
    EXPECT_EQ(Text("path_get_name", {Num(1)}), "<undefined>");
    // Asking for a name accepts an index outside the table, while the length query raises for one.
    EXPECT_EQ(Text("path_get_name", {Num(70)}), "<undefined>");
}

TEST_F(ObjectPathBuiltinsTest, PathEditsOnlyTakeIndicesInsideThePoints) {
    // Path 2 starts empty, so its count goes from 0 to 1 to 2 here, and the third insertion at
    // index 3 lies beyond the end.
    Call("path_insert_point", {Num(2), Num(0), Num(1), Num(2), Num(3)});
    Call("path_insert_point", {Num(2), Num(1), Num(4), Num(5), Num(6)});  // count: appends
    Call("path_insert_point", {Num(2), Num(3), Num(7), Num(8), Num(9)});  // past it: nothing
    const CPath* p = Path_FromIndex(2);
    ASSERT_EQ(p->GetPointCount(), 2);
    EXPECT_EQ(p->GetPoint(1).x, 4);
    // An index equal to the count is accepted for inserting but not for changing, as there is no
    // such point yet.
    Call("path_change_point", {Num(2), Num(2), Num(0), Num(0), Num(0)});
    Call("path_delete_point", {Num(2), Num(-1)});
    EXPECT_EQ(p->GetPointCount(), 2);
    // Precision is clamped to 0 through 8.
    Call("path_set_precision", {Num(2), Num(12)});
    EXPECT_EQ(p->GetPrecision(), 8);
    Call("path_set_precision", {Num(2), Num(-3)});
    EXPECT_EQ(p->GetPrecision(), 0);
    // An unknown kind ends as 0 and is not clamped down to 1, the highest kind used here.
    Call("path_set_kind", {Num(2), Num(5)});
    EXPECT_EQ(p->GetKind(), 0);
    Call("path_set_kind", {Num(2), Num(1)});
    EXPECT_EQ(p->GetKind(), 1);
    // Shifting moves the points by the offset: (10, 20) plus (5, -5) is (15, 15).
    Call("path_shift", {Num(0), Num(5), Num(-5)});
    EXPECT_EQ(Path_FromIndex(0)->GetPoint(0).x, 15);
    EXPECT_EQ(Path_FromIndex(0)->GetPoint(0).y, 15);
    // An emptied slot is passed over silently by the edits.
    EXPECT_EQ(Error("path_add_point", {Num(1), Num(0), Num(0), Num(100)}), "");
    EXPECT_EQ(Error("path_clear_points", {Num(1)}), "");
}

TEST_F(ObjectPathBuiltinsTest, PathCopiesAndDeletionsRaiseForMissingPaths) {
    // Append names the path it extends first and the source second, and each has its own message.
    // Assigning a path to itself is refused even though it exists. The maximum of 3 in the last
    // text counts the slots, including the deleted one.
    const struct {
        const char* name;
        std::vector<RValue> args;
        const char* message;
    } cases[] = {
        {"path_duplicate", {Num(1)}, "Trying to duplicate non-existing path."},
        {"path_delete", {Num(1)}, "Trying to delete non-existing path."},
        {"path_append", {Num(0), Num(1)}, "Appending a non-existing path."},
        {"path_append", {Num(1), Num(0)}, "Appending to non-existing path."},
        {"path_assign", {Num(0), Num(0)}, "ERROR: Can not assign a path to itself!"},
        {"path_assign", {Num(0), Num(1)}, "Error assigning a path."},
        {"path_get_length", {Num(9)}, "path_get_length argument 1 invalid reference to (path) - requested 9 max is 3"},
    };
    for (const auto& c : cases) EXPECT_EQ(Error(c.name, c.args), c.message) << c.name;

    const double copy = Number("path_duplicate", {Num(0)});
    // The failed calls above created nothing, so the copy takes the first index after the three
    // slots.
    EXPECT_EQ(copy, 3);
    EXPECT_EQ(Text("path_get_name", {Num(copy)}), "__newpath3");
    EXPECT_EQ(Number("path_get_number", {Num(copy)}), 3);
    // Only a missing source is an error for an assignment; slot 1 was deleted and is filled again
    // in place.
    Call("path_assign", {Num(1), Num(0)});  // an emptied target gets a new path
    EXPECT_EQ(Number("path_get_number", {Num(1)}), 3);
    Call("path_append", {Num(0), Num(1)});
    // The three points of path 0 are followed by the three just copied into path 1.
    EXPECT_EQ(Number("path_get_number", {Num(0)}), 6);
    EXPECT_EQ(Number("path_delete", {Num(0)}), 1);
    EXPECT_EQ(Number("path_exists", {Num(0)}), 0);
    // Slot 0 is empty at this point and 3 is the copy, so a new path goes to 4. An assignment can
    // refill an emptied slot, but adding a path does not.
    EXPECT_EQ(Number("path_add", {}), 4) << "slots are never reused";
}

}  // namespace object_path_builtins_test
}  // namespace frame_test
