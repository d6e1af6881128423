// StructTarget made by a fight controller stand-in: pointing, clicking and releasing over the
// candidates' boxes, taunts, the pad's shoulder buttons, the marker scale and the markers drawn.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "runner/instance/event_lists.h"
#include "runner/script/registry/function_registry.h"
#include "game/objects.h"
#include "tests/game/test_world.h"

namespace game_test {
namespace target_choice_test {

using namespace zvs;

constexpr int32_t kGamepadObject = objects::oGamepad.Index();
constexpr int32_t kFightObject = objects::Fight.Index();
constexpr int32_t kControlObject = objects::oControl.Index();
constexpr int32_t kScreenObject = objects::Screen.Index();

// The mouse of device 0 as the fakes report it.
struct Mouse {
    double x = 0, y = 0;
    bool pressed = false, held = false, released = false;
};
Mouse& TheMouse() {
    // One mouse serves all the fakes and lasts from test to test; SetUp puts it back to its
    // defaults.
    static Mouse mouse;
    return mouse;
}
std::vector<std::string>& Drawn() {
    static std::vector<std::string> drawn;
    return drawn;
}
void FakeX(RValue& r, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { r.SetReal(TheMouse().x); }
void FakeY(RValue& r, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { r.SetReal(TheMouse().y); }
// Only button 1 can answer true, so a query for another button reads as not pressed. The device in
// a[0] is ignored.
void FakePressed(RValue& r, QZObjectBase*, QZObjectBase*, int32_t, RValue* a) { r.SetReal(a[1].AsInt32() == 1 && TheMouse().pressed); }
void FakeHeld(RValue& r, QZObjectBase*, QZObjectBase*, int32_t, RValue* a) { r.SetReal(a[1].AsInt32() == 1 && TheMouse().held); }
void FakeReleased(RValue& r, QZObjectBase*, QZObjectBase*, int32_t, RValue* a) { r.SetReal(a[1].AsInt32() == 1 && TheMouse().released); }
void FakeDraw(RValue&, QZObjectBase*, QZObjectBase*, int32_t, RValue* a) {
    char line[96];
    // Ten digits hide the rounding left by repeated additions of 0.1, so a scale prints as 1.6.
    // The sprite in a[0] is not logged.
    snprintf(line, sizeof line, "frame %g at %g,%g x%.10g", a[1].AsReal(), a[2].AsReal(), a[3].AsReal(), a[4].AsReal());
    Drawn().push_back(line);
}

// A fighter with a position, drawn there by the last frame; a gamepad button; the controller's
// fighting test.
ZVS_CONSTRUCTOR(TargetTestFighter) {
    self[v<"Name">] = Arg(0);
    self[v<"Target">] = noone;
    // The drawn position starts equal to the current one, so a new fighter counts as drawn
    // already. Tests pull the two apart by changing only one of them.
    self[v<"Draw">] = Struct({{v<"X">, Arg(1)}, {v<"Y">, Arg(2)}, {v<"DrawnX">, Arg(1)}, {v<"DrawnY">, Arg(2)}});
}
ZVS_CONSTRUCTOR(TargetTestButton) { self[v<"Down">] = false; }
// The answer stays true until a test clears Down, so each Update in between sees a fresh press.
ZVS_METHOD(TargetTestButton, CheckPressed) { return Value(self[v<"Down">]); }
ZVS_CONSTRUCTOR(TargetTestMachine) { self[v<"Tag">] = 3; }
// Is compares its argument with Tag, so a test leaves the fighting state just by changing Tag.
ZVS_METHOD(TargetTestMachine, Is) { return Value(self[v<"Tag">]) == Arg(0); }

ZVS_EVENT(TargetTestFight, Create, 0) {
    self[v<"Enemies">] = New(script<"List">);
    self[v<"EnemiesTaunt">] = New(script<"List">);
    self[v<"Hero">] = New(script<"TargetTestFighter">, "hero", 100, 400);
    self[v<"TargetSelector">] = New(script<"StructTarget">);
}
// Counts the shakes instead of moving anything, which lets a test see whether a choice was
// confirmed.
ZVS_FUNCTION_OF(TargetTestScreen, ScreenShake) { self[v<"Shakes">] += 1; }
ZVS_EVENT(TargetTestScreen, Create, 0) {
    self[v<"Width">] = 1280;
    self[v<"Shakes">] = 0;
    self[v<"ScreenShake">] = Method(m::TargetTestScreen::ScreenShake);
}
ZVS_EVENT(TargetTestGamepad, Create, 0) {
    self[v<"R1">] = New(script<"TargetTestButton">);
    self[v<"L1">] = New(script<"TargetTestButton">);
}
ZVS_EVENT(TargetTestControl, Create, 0) { self[v<"State">] = New(script<"TargetTestMachine">); }

class TargetChoiceTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        if (HasFatalFailure()) return;
        TheMouse() = Mouse{};
        Drawn().clear();
        Function_Replace("device_mouse_x", FakeX);
        Function_Replace("device_mouse_y", FakeY);
        Function_Replace("device_mouse_check_button_pressed", FakePressed);
        Function_Replace("device_mouse_check_button", FakeHeld);
        Function_Replace("device_mouse_check_button_released", FakeReleased);
        Function_Replace("draw_sprite_ext", FakeDraw);
        Object(kGamepadObject, "oGamepad", {{EVENT_CREATE, 0, "zvs_Object_TargetTestGamepad_Create_0"}});
        Object(kFightObject, "Fight", {{EVENT_CREATE, 0, "zvs_Object_TargetTestFight_Create_0"}});
        Object(kControlObject, "oControl", {{EVENT_CREATE, 0, "zvs_Object_TargetTestControl_Create_0"}});
        Object(kScreenObject, "Screen", {{EVENT_CREATE, 0, "zvs_Object_TargetTestScreen_Create_0"}});
        Room(0, "rRun", {kScreenObject, kGamepadObject, kControlObject, kFightObject});
        Start();
        // This and the enemies below must come after Start, because the fight's lists and hero
        // exist only once its create event has run. Most tests use the mouse; the shoulder button
        // test turns the pad on.
        top->Global()[v<"Gamepad">] = false;
        // Three enemies in a row, boxes 64 wide from x-32 to x+32 and 96 high above y.
        for (const auto& [name, x] : {std::pair{"a", 500}, std::pair{"b", 600}, std::pair{"c", 700}}) {
            enemies.push_back(New(script<"TargetTestFighter">, name, x, 300));
            // The vector and the list share the same structs, so a test that moves enemies[2]
            // moves the candidate the selector looks at.
            Enemies().Call(v<"Add">, enemies.back());
        }
        // Enemy "a" is the starting target, so a test that expects "a" afterwards is saying that
        // nothing was chosen.
        Hero()[v<"Target">] = enemies[0];
    }
    Value Fight() { return Value(kFightObject); }
    Value Enemies() { return Value(Fight()[v<"Enemies">]); }
    Value Hero() { return Value(Fight()[v<"Hero">]); }
    Value Selector() { return Value(Fight()[v<"TargetSelector">]); }
    std::string TargetName() { return Text(Value(Hero()[v<"Target">])[v<"Name">]); }
    std::string PointedName() {
        const Value pointed = Selector()[v<"Pointed">];
        // Pointed holds either a fighter or noone, and only a fighter has a Name to read.
        return pointed.IsStruct() ? Text(pointed[v<"Name">]) : "noone";
    }
    int32_t Shakes() { return Value(Value(kScreenObject)[v<"Shakes">]).AsInt32(); }
    // One Update with the mouse at (x, y) and the left button's state.
    void Frame(double x, double y, bool pressed = false, bool held = false, bool released = false) {
        // The whole mouse state is replaced, so a press lasts for one call unless it is passed
        // again. Update is called directly and no game frame runs, so the selector advances
        // exactly one step per call.
        TheMouse() = Mouse{x, y, pressed, held, released};
        Selector().Call(v<"Update">);
    }
    double Scale() { return Value(Selector()[v<"target_scale">]).AsReal(); }
    std::vector<Value> enemies;
};

TEST_F(TargetChoiceTest, PointingUsesTheBoxOverTheDrawnPosition) {
    struct Case {
        const char* name;
        double x, y;
        const char* pointed;
    };
    // The edges belong to the box. For b at 600,300 it spans x 568 to 632 and y 204 to 300, so
    // 632,204 is inside while 203.5 and 301 are outside. At x 550 the pointer is in the gap
    // between a's right edge at 532 and b's left edge at 568.
    const Case cases[] = {
        {"inside b's box", 600, 250, "b"},
        {"on b's left edge", 568, 300, "b"},
        {"on b's top edge", 632, 204, "b"},
        {"just above b", 600, 203.5, "noone"},
        {"below every box", 600, 301, "noone"},
        {"between a and b", 550, 250, "noone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frame(c.x, c.y);
        EXPECT_EQ(PointedName(), c.pointed);
    }
    // Overlapping boxes: the later candidate wins the point and the click.
    Value{enemies[2][v<"Draw">]}[v<"X">] = 620;
    // Moved to 620, c covers 588 to 652, so x 610 lies in both b's box and c's. Neither has a
    // DrawnOrder here, which leaves the list order to decide.
    Value{enemies[2][v<"Draw">]}[v<"DrawnX">] = 620;
    Frame(610, 250, true, true);
    EXPECT_EQ(PointedName(), "c");
    Frame(610, 250, false, false, true);
    EXPECT_EQ(TargetName(), "c");
}

// Where boxes overlap, the candidate the last frame drew on top takes the point and the click,
// whichever comes first in the list of candidates.
TEST_F(TargetChoiceTest, WhereBoxesOverlapTheOneDrawnOnTopIsChosen) {
    Value b = enemies[1][v<"Draw">];
    Value c = enemies[2][v<"Draw">];
    c[v<"X">] = 620;
    c[v<"DrawnX">] = 620;
    struct Case {
        double bOrder, cOrder;
        const char* chosen;
    } cases[] = {{2, 1, "b"}, {1, 2, "c"}};
    // Only the drawn order changes between the cases. With 2 against 1, b wins although c comes
    // later in the list, so the higher number is on top and outranks the list order.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.chosen);
        Hero()[v<"Target">] = enemies[0];
        b[v<"DrawnOrder">] = k.bOrder;
        c[v<"DrawnOrder">] = k.cOrder;
        Frame(610, 250, true, true);
        EXPECT_EQ(PointedName(), k.chosen);
        Frame(610, 250, false, false, true);
        EXPECT_EQ(TargetName(), k.chosen);
    }
}

// The fight's step moves a fighter before the choice reads the pointer: the box stands where the
// last frame drew the fighter, not where it is going, and a fighter never drawn has none.
TEST_F(TargetChoiceTest, TheBoxStandsWhereTheLastFrameDrewTheCandidate) {
    Value b = enemies[1][v<"Draw">];
    // The drawn x stays 600, so b's box still spans 568 to 632. A box around 640 would span 608 to
    // 672, miss the click at 590 and catch the one at 650; the cases expect the opposite.
    b[v<"X">] = 640;  // gliding right: this step's place, not drawn yet
    struct Case {
        const char* name;
        double x;
        const char* chosen;
    } cases[] = {{"where b was drawn", 590, "b"}, {"where b goes", 650, "a"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hero()[v<"Target">] = enemies[0];
        Frame(c.x, 250, true, true);
        Frame(c.x, 250, false, false, true);
        EXPECT_EQ(TargetName(), c.chosen);
    }
    Value fresh = New(script<"TargetTestFighter">, "d", 800, 300);
    // The fighter keeps X at 800 but loses DrawnX. The click lands where its box would stand, so a
    // fallback to X would choose it.
    top->Call(fn<"variable_struct_remove">, Value(fresh[v<"Draw">]), "DrawnX");
    Enemies().Call(v<"Add">, fresh);
    Frame(800, 250, true, true);
    Frame(800, 250, false, false, true);
    EXPECT_EQ(PointedName(), "noone");
    EXPECT_EQ(TargetName(), "a");
}

TEST_F(TargetChoiceTest, AReleaseOverTheClickedCandidateChoosesIt) {
    struct Case {
        const char* name;
        double downX, moveX, upX;
        const char* target;
        int32_t shakes;
    };
    // The press remembers a candidate and the release must be over the same one. Leaving b for
    // 800, where there is no box, does not drop the click. Choosing the current target again
    // changes nothing but still shakes the screen.
    const Case cases[] = {
        {"down and up over b", 600, 600, 600, "b", 1},
        {"down over b, up over c", 600, 700, 700, "a", 0},
        {"off b and back while held", 600, 800, 600, "b", 1},
        {"the current target again", 500, 500, 500, "a", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hero()[v<"Target">] = enemies[0];
        // Shakes adds up over all the cases, so each case compares with its own starting count.
        const int32_t before = Shakes();
        Frame(c.downX, 250, true, true);
        Frame(c.moveX, 250, false, true);
        Frame(c.upX, 250, false, false, true);
        EXPECT_EQ(TargetName(), c.target);
        EXPECT_EQ(Shakes() - before, c.shakes);
        EXPECT_EQ(Value(Selector()[v<"Clicked">]), Value(noone)) << "a release forgets the click";
    }
}

TEST_F(TargetChoiceTest, MarkerScaleGrowsOverACandidateAndShrinksWhilePressed) {
    Frame(600, 250);
    Frame(600, 250);
    Frame(600, 250);
    // Three updates over b add 0.1 each to the resting scale of 1.5.
    EXPECT_NEAR(Scale(), 1.8, 1e-9);
    Frame(600, 250, true, true);
    // The pressed update drops the scale from 1.8 to 1.35, below the resting size.
    EXPECT_NEAR(Scale(), 1.35, 1e-9);
    Frame(900, 250);
    EXPECT_NEAR(Scale(), 1.45, 1e-9);
    Frame(900, 250);
    // From 1.45 a full step of 0.1 would give 1.55; the scale stops at 1.5 instead.
    EXPECT_NEAR(Scale(), 1.5, 1e-9);
}

TEST_F(TargetChoiceTest, TauntingEnemiesAreTheOnlyCandidates) {
    const Value taunting = Fight()[v<"EnemiesTaunt">];
    // With one entry in this list, b is the sole candidate: the click on c at 700 does nothing,
    // and the hero keeps "a" even though it is no longer a candidate.
    taunting.Call(v<"Add">, enemies[1]);
    Frame(700, 250, true, true);
    Frame(700, 250, false, false, true);
    EXPECT_EQ(PointedName(), "noone");
    EXPECT_EQ(TargetName(), "a");
    // A single candidate draws no marker, yet a click still chooses it.
    Frame(600, 250, true, true);
    Frame(600, 250, false, false, true);
    EXPECT_EQ(TargetName(), "b");
    Selector().Call(v<"Draw">);
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(TargetChoiceTest, ShoulderButtonsStepThroughTheCandidatesInFights) {
    top->Global()[v<"Gamepad">] = true;
    Value r1 = Value(kGamepadObject)[v<"R1">];
    Value l1 = Value(kGamepadObject)[v<"L1">];
    struct Case {
        const char* name;
        int32_t from;
        bool r, l;
        const char* target;
    };
    const Case cases[] = {
        {"R1 steps on", 0, true, false, "b"},
        {"L1 steps back", 1, false, true, "a"},
        {"R1 on the last holds", 2, true, false, "c"},
        {"L1 on the first holds", 0, false, true, "a"},
        {"both at once keep it", 1, true, true, "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hero()[v<"Target">] = enemies[c.from];
        r1[v<"Down">] = c.r;
        l1[v<"Down">] = c.l;
        // The pointer at 0,0 is outside every box, so only the buttons can change the target. One
        // Update per case means one step at most.
        Frame(0, 0);
        EXPECT_EQ(TargetName(), c.target);
    }
    // Outside the fighting state, or on a target that is no candidate, nothing moves.
    r1[v<"Down">] = true;
    l1[v<"Down">] = false;
    Hero()[v<"Target">] = enemies[0];
    // R1 is still down and "b" is free to step to, so only the changed state can hold the target.
    Value{Value(kControlObject)[v<"State">]}[v<"Tag">] = 5;
    Frame(0, 0);
    EXPECT_EQ(TargetName(), "a");
    // The fighting state is restored so that the next check depends on the candidates alone. With
    // b and c taunting, target "a" has no place in the list to step from.
    Value{Value(kControlObject)[v<"State">]}[v<"Tag">] = 3;
    Value{Fight()[v<"EnemiesTaunt">]}.Call(v<"Add">, enemies[1]);
    Value{Fight()[v<"EnemiesTaunt">]}.Call(v<"Add">, enemies[2]);
    Frame(0, 0);
    EXPECT_EQ(TargetName(), "a");
    // Stepping with the buttons never shakes the screen, unlike a choice made by click.
    EXPECT_EQ(Shakes(), 0);
}

TEST_F(TargetChoiceTest, DrawMarksTheTargetAndThePointedCandidate) {
    Frame(900, 250);
    Selector().Call(v<"Draw">);
    Frame(600, 250);
    Selector().Call(v<"Draw">);
    Frame(500, 250);
    Selector().Call(v<"Draw">);
    // The first Draw has nobody pointed at and marks only the target, at 1.5. The second marks b
    // with frame 2 at 1.5, then the target, whose scale has grown to 1.6. In the third the pointer
    // is on the target itself, so there is one marker, at 1.7.
    const std::vector<std::string> expected = {
        "frame 1 at 500,300 x1.5",
        "frame 2 at 600,300 x1.5",
        "frame 1 at 500,300 x1.6",
        "frame 1 at 500,300 x1.7",
    };
    EXPECT_EQ(Drawn(), expected);
}

}  // namespace target_choice_test
}  // namespace game_test
