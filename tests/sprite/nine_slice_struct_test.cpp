// The "NineSlice" struct: its six properties with their index rules and errors, the three nine-slice
// built-ins, and the sprite keeping the struct it holds alive through collections.
#include <gtest/gtest.h>

#include <functional>

#include "runner/script/code/entry_points.h"
#include "runner/script/error/error.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/weak_ref.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/script/value/ref_array.h"
#include "runner/sprite/sprite.h"
#include "runner/sprite/sprite_builtins.h"
#include "tests/instance/frame_fixture.h"
#include "tests/support/builtin_call.h"
#include "tests/support/script_error.h"

namespace frame_test {
namespace nine_slice_struct_test {

// Works on nine-slice settings from the script side, through named properties and built-ins, then
// checks the native CNineSliceData fields behind them. SetUp leaves two new sprites, 0 and 1, for
// the built-ins to attach structs to. Values that the helpers pass to Keep stay referenced until
// Release, which has to run before a collection that is meant to find a struct unreferenced.
// TearDown releases them before it deletes the sprites.
class NineSliceStructTest : public FrameWorld, public BuiltinCaller {
protected:
    void SetUp() override {
        FrameWorld::SetUp();
        Sprite_DeleteAll();
        Sprite_RegisterFunctions(true);
        Sprite_AddNew();
        Sprite_AddNew();
    }
    void TearDown() override {
        Release();
        Sprite_DeleteAll();
        FrameWorld::TearDown();
    }
    // The pointer handed back carries no reference of its own, so a test that releases and
    // collects needs another holder for the struct. The kind is checked with EXPECT because ASSERT
    // needs a function returning void.
    CNineSliceData* NewStruct() {
        const RValue r = Call("sprite_nineslice_create", {});
        EXPECT_EQ(r.Kind(), uint32_t(VALUE_OBJECT));
        return static_cast<CNineSliceData*>(r.obj);
    }
    // Without an index the property is read as a whole; with one, a single element is asked for.
    // The result goes to Keep, so an array read here stays valid while the test looks into it.
    RValue Get(QZObjectBase* object, const char* name, int32_t index = ARRAY_NO_INDEX) {
        RValue result;
        result.InitUnset();
        Object_GetVariableValue(object, Variable_GetIdForName(name), index, &result, false, false);
        Keep(result);
        return result;
    }
    void Set(QZObjectBase* object, const char* name, const RValue& value, int32_t index = ARRAY_NO_INDEX) {
        Object_SetVariable(object, Variable_GetIdForName(name), index, &value);
    }
    // The array gets exactly as many real elements as values are given, which lets a test pass one
    // that is too short or too long for the five tile modes.
    RValue Array(std::vector<double> values) {
        RefArray* array = RefArray_NewSized(int32_t(values.size()));
        for (size_t i = 0; i < values.size(); ++i) array->elements[i].InitReal(values[i]);
        RValue v;
        RValue_InitArray(&v, array);
        Keep(v);
        return v;
    }
};

TEST_F(NineSliceStructTest, ANewStructHasZeroBordersAndStretchModes) {
    CNineSliceData* s = NewStruct();
    EXPECT_STREQ(s->className, "NineSlice");
    EXPECT_EQ(s->objectKind, OBJECT_KIND_NINE_SLICE);
    const RValue modes = Get(s, "tilemode");
    ASSERT_EQ(modes.Kind(), uint32_t(VALUE_ARRAY));
    // Stops the test on a wrong length, since the loop below reads five elements directly from
    // storage.
    ASSERT_EQ(modes.arr->length, 5);
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(modes.arr->elements[i].real, 0) << i;
    EXPECT_EQ(Get(s, "tilemode", 4).real, 0);
    EXPECT_EQ(Get(s, "enabled").real, 0);
    EXPECT_EQ(Get(s, "left").real, 0);
}

TEST_F(NineSliceStructTest, BordersTruncateAndMakeTheCacheStaleTheSwitchDoesNot) {
    CNineSliceData* s = NewStruct();
    struct Case {
        const char* name;
        int32_t CNineSliceData::*field;
    } borders[] = {{"left", &CNineSliceData::left},
                   {"top", &CNineSliceData::top},
                   {"right", &CNineSliceData::right},
                   {"bottom", &CNineSliceData::bottom}};
    // Each border is written by its script name and checked through the matching member pointer,
    // so a name wired to the wrong field shows up. The write of 12.7 must store 12 and read back
    // as 12. Clearing dirty on each pass proves that this border, and not an earlier one, marked
    // the cache stale.
    for (const Case& c : borders) {
        s->dirty = false;
        Set(s, c.name, Num(12.7));
        EXPECT_EQ(s->*c.field, 12) << c.name;
        EXPECT_EQ(Get(s, c.name).real, 12) << c.name;
        EXPECT_TRUE(s->dirty) << c.name;
    }
    s->dirty = false;
    Set(s, "enabled", Num(1));
    EXPECT_TRUE(s->enabled);
    EXPECT_EQ(Get(s, "enabled").real, 1);
    EXPECT_FALSE(s->dirty);
    // 0.4 is not zero and still switches it off, so the setter does not use a plain nonzero test.
    Set(s, "enabled", Num(0.4));
    EXPECT_FALSE(s->enabled);
}

TEST_F(NineSliceStructTest, IndexedAccessesAndWrongArraysRaiseAndChangeNothing) {
    CNineSliceData* s = NewStruct();
    // A value other than the default, so that the refused write of 5 to "left" would be noticed at
    // the end, as would a reset to 0.
    s->left = 3;
    const RValue tooSmall = Array({1, 2});
    // Built without Keep, because its length is untrue until it is put back below. Its length of 3
    // is also under five, yet the expected message is the "Invalid array" one: missing storage is
    // reported ahead of a short length.
    const RValue hollow = [&] {
        RefArray* array = RefArray_NewSized(0);
        array->length = 3;  // a length without element storage
        RValue v;
        RValue_InitArray(&v, array);
        return v;
    }();
    const struct {
        std::function<void()> action;
        const char* message;
    } cases[] = {
        {[&] { Set(s, "left", Num(5), 0); }, "trying to index a property which is not an array"},
        {[&] { Get(s, "enabled", 1); }, "trying to index a property which is not an array"},
        {[&] { Get(s, "tilemode", 5); }, "trying to access index 5 from an array with 5 elements"},
        {[&] { Get(s, "tilemode", -1); }, "trying to access index -1 from an array with 5 elements"},
        {[&] { Set(s, "tilemode", Num(1), 5); }, "trying to access index 5 from an array with 5 elements"},
        {[&] { Set(s, "tilemode", tooSmall); }, "Array passed to tilemode property is too small - should have 5 elements"},
        {[&] { Set(s, "tilemode", hollow); }, "Invalid array passed to tilemode property"},
        {[&] { Set(s, "tilemode", Num(2)); }, ""},  // not an array: nothing happens
    };
    // ErrorOf gives the text of the raised error, or an empty string if nothing was raised, as the
    // last case expects.
    for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.action), c.message) << c.message;
    hollow.arr->length = 0;  // freed as the empty array it is
    Keep(hollow);
    EXPECT_EQ(s->left, 3);
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(s->tileModes[i], 0) << i;
}

TEST_F(NineSliceStructTest, TileModesWrittenWholeFallBackToStretchOnlyForUnknownModes) {
    CNineSliceData* s = NewStruct();
    // The console text is compared whole below, so anything left from before has to go first.
    ConsoleText().clear();
    // Six values for five modes: 1 to 4 are stored, 7 is unknown and becomes 0 with a message, and
    // the sixth, 9, is neither stored nor reported.
    Set(s, "tilemode", Array({1, 2, 3, 4, 7, 9}));
    EXPECT_EQ(std::vector<int32_t>(s->tileModes, s->tileModes + 5), (std::vector<int32_t>{1, 2, 3, 4, 0}));
    EXPECT_EQ(ConsoleText(), "Invalid mode (7) passed to tilemode property in nineslice, defaulting to stretch mode\n");
    // By index a mode is stored as given.
    Set(s, "tilemode", Num(-2), 1);
    EXPECT_EQ(s->tileModes[1], -2);
    EXPECT_EQ(Get(s, "tilemode", 1).real, -2);
}

TEST_F(NineSliceStructTest, BuiltinsAttachShareAndDetachTheStruct) {
    CSprite* a = Sprite_FromIndex(0);
    CSprite* b = Sprite_FromIndex(1);
    // A sprite without settings gets a new struct, the same one on every later call.
    const RValue got = Call("sprite_get_nineslice", {Num(0)});
    ASSERT_EQ(got.Kind(), uint32_t(VALUE_OBJECT));
    EXPECT_EQ(got.obj, a->nineSlice);
    EXPECT_EQ(Call("sprite_get_nineslice", {Num(0)}).obj, got.obj);

    // Attached to a second sprite it is shared, not copied.
    RValue same;
    same.InitObject(got.obj);
    // The built-in returns -1 for a successful attach, a refused argument and a detach alike, so
    // the sprites' nineSlice pointers have to show what happened.
    EXPECT_EQ(Call("sprite_set_nineslice", {Num(1), same}).real, -1);
    EXPECT_EQ(b->nineSlice, a->nineSlice);
    Set(got.obj, "left", Num(6));
    EXPECT_EQ(b->nineSlice->left, 6);

    ConsoleText().clear();
    // A number other than -1 is refused with a console message, not a raised error, and the struct
    // already attached stays.
    EXPECT_EQ(Call("sprite_set_nineslice", {Num(1), Num(5)}).real, -1);
    EXPECT_EQ(ConsoleText(), "Invalid second argument passed to sprite_set_nineslice() - should be a nineslice object\n");
    EXPECT_EQ(b->nineSlice, a->nineSlice);
    // Passing -1 detaches the struct from this sprite only; sprite 0 still holds it.
    EXPECT_EQ(Call("sprite_set_nineslice", {Num(1), Num(-1)}).real, -1);
    EXPECT_EQ(b->nineSlice, nullptr);
    EXPECT_NE(a->nineSlice, nullptr);
}

TEST_F(NineSliceStructTest, ArgumentCountsAreChecked) {
    // A wrong argument count raises an error, unlike a second argument of the wrong type, which
    // only writes to the console.
    EXPECT_EQ(Error("sprite_get_nineslice", {Num(0), Num(1)}),
              "Invalid number of arguments to sprite_get_nineslice() - should be 1 argument");
    EXPECT_EQ(Error("sprite_set_nineslice", {Num(0)}),
              "Invalid number of arguments passed to sprite_set_nineslice() - should be 2 arguments");
}

TEST_F(NineSliceStructTest, TheSpriteKeepsItsStructAliveUntilItLetsGo) {
    CNineSliceData* fresh = NewStruct();
    RValue value;
    value.InitObject(fresh);
    Call("sprite_set_nineslice", {Num(0), value});
    // A weak reference does not keep its target alive, so its target turning null shows that the
    // struct was collected.
    CWeakRef* probe = WeakRef_Create(fresh);
    RValue probeValue;
    probeValue.InitObject(probe);
    // The probe is itself a collected object. Hanging it on the global struct keeps it through
    // both collections, so that its target can still be read.
    GC_GlobalStruct()->AddNamedValue("@nine_slice_probe", probeValue, 0);
    // Drops the values kept for the script. Without this they could hold the struct, and the check
    // after the collection would say nothing about the sprite.
    Release();

    GC_CollectFull();
    ASSERT_NE(probe->target, nullptr) << "held by the sprite, dropped by the script";
    // Writing through the probe and reading through the sprite shows that both still mean the same
    // live struct.
    Set(probe->target, "top", Num(2));
    EXPECT_EQ(Sprite_FromIndex(0)->nineSlice->top, 2);

    // Detached, the struct lives only as long as the script refers to it.
    Call("sprite_set_nineslice", {Num(0), Num(-1)});
    GC_CollectFull();
    EXPECT_EQ(probe->target, nullptr);
}

TEST_F(NineSliceStructTest, CopiesOfASpriteGetTheirOwnStructWithTheSameSettings) {
    CSprite* a = Sprite_FromIndex(0);
    CNineSliceData* s = NewStruct();
    s->left = 4, s->enabled = true, s->tileModes[4] = 2;
    a->SetNineSlice(s);
    CSprite copy;
    // Assign copies the settings into a separate struct, whereas sprite_set_nineslice shares one
    // between sprites. The pointers must differ while border, switch and tile mode agree.
    copy.Assign(*a);
    ASSERT_NE(copy.nineSlice, nullptr);
    EXPECT_NE(copy.nineSlice, s);
    EXPECT_EQ(copy.nineSlice->left, 4);
    EXPECT_TRUE(copy.nineSlice->enabled);
    EXPECT_EQ(copy.nineSlice->tileModes[4], 2);
}

}  // namespace nine_slice_struct_test
}  // namespace frame_test
