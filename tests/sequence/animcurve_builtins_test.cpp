// The animcurve built-ins called by name: curves made, found, evaluated and destroyed, and every
// refusal with its message.
#include <gtest/gtest.h>

#include "tests/sequence/curve_world.h"

namespace frame_test {
namespace animcurve_builtins_test {

// Calls the animcurve built-ins by name, using Call for results and Error for the message of a
// refusal. Every test starts with two listed curves, one marked as coming from the data file in
// slot 0 and one made by script in slot 1, and the expected indices rest on that order. A curve
// may be passed as a slot number, a typed reference or the struct itself, and the tests compare
// how the built-ins treat each form.
class AnimcurveBuiltinsTest : public CurveWorld {
protected:
    void SetUp() override {
        // Must come first: it empties the curve array, so the next curve gets slot 0, and
        // registers the built-ins that animcurve_create below is called through.
        CurveWorld::SetUp();
        // Slot 0: a curve of the data file with channels "x" (twice) and "y"; slot 1: a script's.
        fromData = AnimCurve_Add();
        // This flag is what makes animcurve_destroy refuse the curve.
        fromData->fromData = true;
        // The names land at indices 0, 1 and 2; the repeated "x" shows which channel a lookup by
        // name picks.
        for (const char* name : {"x", "y", "x"}) {
            CAnimCurveChannel* channel = Channel(ANIMCURVE_LINEAR, {{0, 0}, {1, 10}});
            channel->SetName(name);
            fromData->AddChannel(channel);
        }
        // Created after the data curve, so it takes slot 1.
        made = Call("animcurve_create", {});
    }
    CAnimCurve* fromData = nullptr;
    RValue made;
};

TEST_F(AnimcurveBuiltinsTest, CurvesAreMadeFoundAndEvaluated) {
    ASSERT_EQ(made.Kind(), uint32_t(VALUE_OBJECT));
    EXPECT_EQ(static_cast<CAnimCurve*>(made.obj)->index, 1);
    EXPECT_EQ(Call("animcurve_get", {Num(0)}).obj, fromData);
    RValue ref;
    // A reference carries a kind and a slot number, and resolves to the same struct as the curve
    // in slot 1.
    ref.InitRef(REFTYPE_ANIMCURVE, 1);
    EXPECT_EQ(Call("animcurve_get", {ref}).obj, made.obj);
    EXPECT_EQ(Call("animcurve_get", {made}).obj, made.obj);

    const RValue y = Call("animcurve_get_channel", {Num(0), Str("y")});
    EXPECT_EQ(y.obj, fromData->channels[1]);
    // The index reaches the second "x", which a lookup by name passes over in favour of index 0.
    EXPECT_EQ(Call("animcurve_get_channel", {Obj(fromData), Num(2)}).obj, fromData->channels[2]);
    // A name that is not found answers -1 without an error, whereas a channel index out of range
    // raises one.
    EXPECT_EQ(Call("animcurve_get_channel", {Num(0), Str("missing")}).real, -1);
    EXPECT_EQ(Call("animcurve_get_channel", {Num(7), Num(0)}).real, -1) << "an empty slot by number ends quietly";
    EXPECT_EQ(Call("animcurve_get_channel_index", {Num(0), Str("x")}).real, 0) << "the lower of two";
    EXPECT_EQ(Call("animcurve_get_channel_index", {Num(0), Str("z")}).real, -1);
    // A quarter of the way along the line from 0 to 10.
    EXPECT_EQ(Call("animcurve_channel_evaluate", {y, Num(0.25)}).real, 2.5);

    const RValue channel = Call("animcurve_channel_new", {});
    const RValue point = Call("animcurve_point_new", {});
    EXPECT_EQ(channel.obj->objectKind, OBJECT_KIND_ANIMCURVE_CHANNEL);
    EXPECT_EQ(point.obj->objectKind, OBJECT_KIND_CURVE_POINT);
    EXPECT_EQ(AnimCurve_LiveCount(), 2) << "channels and points are not listed";
}

TEST_F(AnimcurveBuiltinsTest, ExistsAnswersWithoutErrors) {
    const struct {
        const char* what;
        RValue argument;
        double expected;
    } cases[] = {
        {"a listed curve struct", made, 1},
        {"a channel struct", Obj(fromData->channels[0]), 0},
        {"a plain struct", Obj(plain), 0},
        {"a filled slot", Num(0), 1},
        {"an empty slot", Num(999), 0},
        {"a negative index", Num(-1), 0},
    };
    // Call is used rather than Error, as each of these wrong or empty arguments is answered with
    // 0.
    for (const auto& c : cases) EXPECT_EQ(Call("animcurve_exists", {c.argument}).real, c.expected) << c.what;
    RValue sprite;
    // Slot 0 does hold a curve, so an answer of 0 shows that the reference's kind is checked and
    // not just its number.
    sprite.InitRef(REFTYPE_OBJECT + 1, 0);
    EXPECT_EQ(Call("animcurve_exists", {sprite}).real, 0) << "a reference of another kind reads as -1";
}

TEST_F(AnimcurveBuiltinsTest, DestroyUnlistsScriptCurvesOnly) {
    EXPECT_EQ(Error("animcurve_destroy", {Num(0)}),
              "animcurve_destroy() - can't delete a curve created in the IDE");
    EXPECT_EQ(Call("animcurve_destroy", {made}).real, -1);
    // The struct is still held by made, but it is no longer listed, so it does not exist for the
    // built-ins.
    EXPECT_EQ(Call("animcurve_exists", {made}).real, 0);
    EXPECT_FALSE(AnimCurve_Exists(1));
    // Slot 0 is still taken, which makes the freed slot 1 the lowest empty one.
    EXPECT_EQ(static_cast<CAnimCurve*>(Call("animcurve_create", {}).obj)->index, 1) << "the slot is reused";
}

TEST_F(AnimcurveBuiltinsTest, RefusalsRaiseTheirMessages) {
    RValue sprite;
    sprite.InitRef(REFTYPE_OBJECT + 1, 0);
    // Messages are compared whole. Those of animcurve_channel_evaluate begin with
    // animcurvechannel_evaluate(), which is not the name it is called by. The curve in slot 0 has
    // three channels, so 99 and -1 miss on either side of 0..2, and the maximum of 2 reported for
    // curve 9 matches the two listed curves.
    const struct {
        const char* name;
        std::vector<RValue> args;
        const char* error;
    } cases[] = {
        {"animcurve_get", {}, "animcurve_get() - requires a curve ID"},
        {"animcurve_get", {Obj(plain)}, "animcurve_get() - specified curve not valid"},
        {"animcurve_get", {Num(9)}, "animcurve_get argument 1 invalid reference to (animcurve) - requested 9 max is 2"},
        {"animcurve_get", {sprite}, "animcurve_get argument 1 incorrect type (sprite) expecting a animcurve"},
        {"animcurve_destroy", {}, "animcurve_destroy() - requires a curve ID or object"},
        {"animcurve_destroy", {Obj(fromData->channels[0])}, "animcurve_destroy() - specified curve not valid"},
        {"animcurve_exists", {Num(0), Num(1)}, "animcurve_exists() - requires an animcurve ID or struct"},
        {"animcurve_get_channel", {Num(0)}, "animcurve_get_channel() - wrong number of arguments"},
        {"animcurve_get_channel",
         {Obj(plain), Num(0)},
         "animcurve_get_channel() - invalid object specified as curve object (either null or wrong type)"},
        {"animcurve_get_channel", {Num(0), Num(99)}, "animcurve_get_channel() - specified channel index out of range"},
        {"animcurve_get_channel", {Num(0), Num(-1)}, "animcurve_get_channel() - specified channel index out of range"},
        {"animcurve_get_channel_index", {Num(0)}, "animcurve_get_channel_index() - wrong number of arguments"},
        {"animcurve_get_channel_index", {Obj(plain), Str("x")}, "animcurve_get_channel_index() - specified curve not valid"},
        {"animcurve_get_channel_index",
         {Num(0), Num(0)},
         "animcurve_get_channel_index() - second argument must be a channel name"},
        {"animcurve_channel_evaluate", {Num(0)}, "animcurvechannel_evaluate() - wrong number of arguments"},
        {"animcurve_channel_evaluate",
         {Obj(fromData), Num(0.5)},
         "animcurvechannel_evaluate() - first parameter is not valid animation curve channel"},
    };
    for (const auto& c : cases) EXPECT_EQ(Error(c.name, c.args), c.error) << c.name;
}

TEST_F(AnimcurveBuiltinsTest, OnlyVersionTwoDataRegistersThem) {
    // SetUp has already registered the built-ins with true, so the table must be emptied or the
    // search below would still find them.
    Function_Clear();
    AnimCurve_RegisterFunctions(false);
    int32_t index = -1;
    EXPECT_FALSE(Function_Find("animcurve_get", &index));
}

}  // namespace animcurve_builtins_test
}  // namespace frame_test
