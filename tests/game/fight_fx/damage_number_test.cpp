// StructDrawDamage against a foreground-object stand-in: its scatter, the lists it joins and
// leaves, and its rise and shrink at game speeds.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "runner/instance/event_lists.h"
#include "runner/platform/random.h"
#include "runner/script/registry/function_registry.h"
#include "game/objects.h"
#include "tests/game/test_world.h"

namespace game_test {
namespace damage_number_test {

using namespace zvs;

constexpr int32_t kForegroundObject = objects::oDrawForeground.Index();

// Both lists have to exist before a StructDrawDamage is constructed, because making a number
// enters it in each of them.
ZVS_EVENT(DamageTestForeground, Create, 0) {
    self[v<"ListDrawGui">] = New(script<"List">);
    self[v<"ListUpdate">] = New(script<"List">);
}

ZVS_EVENT(DamageTestScreen, Create, 0) { self[v<"Width">] = 455; }

// The text built-ins a number draws with, recorded: "font 3;valign 1;text x y text scale colour
// alpha;..." (one colour: the four corners are checked to agree). Texts measure 10 pixels a
// character; the current font is 5.
std::string& TextLog() {
    // One log lives for the whole process, so text left by an earlier test would show up in the
    // next comparison unless it is cleared; SetUp does that, and the drawing test does it again
    // for each case.
    static std::string log;
    return log;
}
void TextLogAppend(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The format attribute on the declaration lets the compiler check the arguments against the
// format. A piece longer than 199 characters is cut, not overrun.
void TextLogAppend(const char* format, ...) {
    char line[200];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    TextLog() += line;
}
// Numbers are turned into text as well, so 12 and "12" read alike. A null character pointer
// becomes an empty string, since building a std::string from null is undefined.
std::string TextOf(const RValue& value) {
    const Value text = Value(value).String();
    return text.Chars() ? text.Chars() : "";
}
void FakeStringWidth(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue* args) {
    result.InitReal(10.0 * double(TextOf(args[0]).size()));
}
// It differs from the 3 in FontDigital, so a closing "font 5" in the log can come only from
// putting the old font back.
void FakeGetFont(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { result.InitReal(5); }
void FakeSetFont(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue* args) {
    TextLogAppend("font %g;", args[0].AsReal());
    result.InitUndefined();
}
void FakeSetValign(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue* args) {
    TextLogAppend("valign %g;", args[0].AsReal());
    result.InitUndefined();
}
// The arguments are x, y, text, two scales, angle, four corner colours at 6 to 9 and alpha at 10.
// Corners that differ, or another argument count, log the colour as -1, which matches no expected
// line.
void FakeTextTransformed(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    bool oneColour = argc == 11;
    for (int32_t i = 7; oneColour && i < 10; ++i) oneColour = args[i].AsReal() == args[6].AsReal();
    TextLogAppend("text %g %g %s %g %g %g %g %g;", args[0].AsReal(), args[1].AsReal(), TextOf(args[2]).c_str(),
                  args[3].AsReal(), args[4].AsReal(), args[5].AsReal(), oneColour ? args[6].AsReal() : -1,
                  args[10].AsReal());
    result.InitUndefined();
}

class DamageNumberTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so without this
        // check the rest would run on a half-built world.
        if (HasFatalFailure()) return;
        Function_Replace("string_width", FakeStringWidth);
        Function_Replace("draw_get_font", FakeGetFont);
        Function_Replace("draw_set_font", FakeSetFont);
        Function_Replace("draw_set_valign", FakeSetValign);
        Function_Replace("draw_text_transformed_color", FakeTextTransformed);
        TextLog().clear();
        Object(kForegroundObject, "oDrawForeground", {{EVENT_CREATE, 0, "zvs_Object_DamageTestForeground_Create_0"}});
        Object(26, "Screen", {{EVENT_CREATE, 0, "zvs_Object_DamageTestScreen_Create_0"}});
        Room(0, "rFight", {kForegroundObject, 26});
        Start();
        // At 1 the game runs at normal speed, which the update counts in these tests assume; the
        // frozen test overrides it before making its number.
        top->Global()[v<"TimeCoefficient">] = 1;
        top->Global()[v<"FontDigital">] = 3;
    }
    // It counts all the entries, not a given number's, so a result of 1 identifies the number
    // under test only while no other is alive.
    int32_t Listed(const VarName& list) { return Value(Value(kForegroundObject)[list]).Call(v<"Length">).AsInt32(); }
};

// Seeding with 7 twice replays the constructor's random draws. This holds as long as the
// constructor draws X first and Y second from -16 to 16, with no other draw before or between
// them.
TEST_F(DamageNumberTest, ScattersAroundThePointAndJoinsBothLists) {
    Random_SetSeed(7);
    const Value number = New(script<"StructDrawDamage">, 100, 200, 12, 255, 0);
    Random_SetSeed(7);
    // The two draws are separate statements because their order matters: swapped, dx would be
    // compared with the offset that went to Y.
    const Value dx = Call(script<"DamageTest_Irandom">);
    const Value dy = Call(script<"DamageTest_Irandom">);
    EXPECT_EQ(Value(number[v<"X">]), Value(100) + dx);
    EXPECT_EQ(Value(number[v<"Y">]), Value(200) + dy);
    EXPECT_LE(std::abs(dx.AsReal()), 16);
    EXPECT_EQ(Value(number[v<"Font">]), Value(3));
    EXPECT_EQ(Value(number[v<"Text">]), Value(12));
    EXPECT_EQ(Listed(v<"ListDrawGui">), 1);
    EXPECT_EQ(Listed(v<"ListUpdate">), 1);
}

// Time reaches 3 (within the comparison epsilon) on the 30th update, and "above 3" is first true
// on the 31st.
TEST_F(DamageNumberTest, RisesShrinksAndLeavesOnceItsTimeIsAboveThree) {
    const Value number = New(script<"StructDrawDamage">, 0, 0, "Miss", 16777215, 0);
    // The starting height is read back and not taken as 0, because the constructor has already
    // scattered Y by up to 16 pixels.
    const double y0 = Value(number[v<"Y">]).AsReal();
    struct Step {
        int32_t update;
        double scale;
        bool listed;
    };
    // Update counts are totals from the start. The scale holds at 2 through update 5, loses 0.1 an
    // update down to 1.5 at update 10, then 0.07 an update: 1.5 - 19 * 0.07 = 0.17 at 29, and 0.03
    // at 31. The update that takes the number off the lists still shrinks it.
    const Step steps[] = {{5, 2, true}, {6, 1.9, true}, {10, 1.5, true}, {11, 1.43, true}, {29, 0.17, true}, {30, 0.1, true}, {31, 0.03, false}};
    int32_t done = 0;
    for (const Step& s : steps) {
        for (; done < s.update; ++done) number.Call(v<"Update">);
        SCOPED_TRACE(s.update);
        EXPECT_NEAR(Value(number[v<"Scale">]).AsReal(), s.scale, 1e-9);
        EXPECT_EQ(Listed(v<"ListUpdate">) == 1, s.listed);
        EXPECT_EQ(Listed(v<"ListDrawGui">) == 1, s.listed);
    }
    // At the frozen rate of one pixel an update, 31 updates would give 31 pixels; 73 shows that
    // the rise is faster once time runs.
    EXPECT_NEAR(y0 - Value(number[v<"Y">]).AsReal(), 73, 1e-9);
}

// With the coefficient at 0, a hundred updates move the number up one pixel each while its scale
// stays 2, so it never reaches the age at which it would leave the lists.
TEST_F(DamageNumberTest, FrozenTimeRisesButNeverAges) {
    top->Global()[v<"TimeCoefficient">] = 0;
    const Value number = New(script<"StructDrawDamage">, 0, 0, 5, 0, 0);
    const double y0 = Value(number[v<"Y">]).AsReal();
    for (int32_t i = 0; i < 100; ++i) number.Call(v<"Update">);
    EXPECT_NEAR(y0 - Value(number[v<"Y">]).AsReal(), 100, 1e-9);
    EXPECT_EQ(Value(number[v<"Scale">]), Value(2));
    EXPECT_EQ(Listed(v<"ListUpdate">), 1);
}

// It makes the same built-in call from a script, so the scatter test can repeat the constructor's
// draws from the same seed.
ZVS_SCRIPT(DamageTest_Irandom) { return Call(fn<"irandom_range">, -16, 16); }

// Drawn at half the scale, the shadow first, 3 pixels below at the starting size and nearer as
// the text shrinks; centred on X but kept inside the screen's 455 pixels; the font and the
// vertical alignment put back.
TEST_F(DamageNumberTest, DrawsAShadowThenTheTextInsideTheScreen) {
    struct Case {
        const char* what;
        double x;
        const char* text;
        double scale;
        double drawnX, shadowY;
    };
    // The shadow lies 1.5 * scale below y 100: 103 at scale 2, 100.6 at 0.4. The drawn width is 10
    // * characters * scale / 2, so "Miss" at scale 1 is 20 wide and its centre stops at 455 - 10 =
    // 445. Ten characters at scale 20 are 1000 wide: the left limit asks for 500, the right one
    // for -45, and the right is applied last.
    const Case cases[] = {
        {"inside", 200, "12", 2, 200, 103},
        {"shrunk: the shadow shrinks with it", 200, "12", 0.4, 200, 100.6},
        {"at the left edge: a 40-pixel text at scale 2 centres at 20", 0, "Miss", 2, 20, 103},
        {"at the right edge", 450, "Miss", 1, 445, 101.5},
        {"wider than the screen: the right edge wins", 0, "0123456789", 20, 455 - 500, 130},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Value number = New(script<"StructDrawDamage">, 0, 100, c.text, 255, 7);
        // Position and scale are overwritten after construction, which removes the random scatter
        // and lets each case set its size without running updates.
        number[v<"X">] = c.x;
        number[v<"Y">] = 100;
        number[v<"Scale">] = c.scale;
        TextLog().clear();
        number.Call(v<"Draw">);
        char expected[400];
        // The whole log is compared, so order counts as well as values: font and alignment first,
        // the shadow in the fifth constructor argument's colour 7, the text in the fourth's 255,
        // then both settings restored.
        std::snprintf(expected, sizeof expected, "font 3;valign 1;text %g %g %s %g %g 0 7 1;text %g 100 %s %g %g 0 255 1;valign 0;font 5;",
                      c.drawnX, c.shadowY, c.text, c.scale / 2, c.scale / 2, c.drawnX, c.text, c.scale / 2, c.scale / 2);
        EXPECT_EQ(TextLog(), expected);
    }
}

}  // namespace damage_number_test
}  // namespace game_test
