// The gamepad layer: the input mode, the press pulses with their repeat, the merged directions,
// the control mode and the pointer it moves, the rumble, and the focus that follows the run.
#include <cmath>
#include <string>
#include <vector>

#include "tests/game/run/run_world.h"

namespace game_test {

using namespace zvs;

namespace {
constexpr int kCross = 32769, kLeft = 32783, kRight = 32784, kUp = 32781, kDown = 32782, kStickX = 32785, kStickY = 32786;
}  // namespace

class GamepadTest : public RunWorld {
protected:
    // The pad takes over: a button let go.
    void TakeOver() {
        Hold(kCross);
        Frame();
        Hold(kCross, false);
        Frame();
        ASSERT_TRUE(Global()[v<"Gamepad">].AsBool());
    }
    Obj Global() { return Obj(GlobalStruct_Get()); }
    int Hor() { return Pad().Call(v<"CheckHor">).AsInt32(); }
    int Ver() { return Pad().Call(v<"CheckVer">).AsInt32(); }
};

TEST_F(GamepadTest, APadTakesOverOnAReleaseOrTheLeftStickAndAClickGivesTheMouseBack) {
    EXPECT_FALSE(Global()[v<"Gamepad">].AsBool());
    Hold(kCross);
    Frame();
    EXPECT_FALSE(Global()[v<"Gamepad">].AsBool());  // held: not yet
    Hold(kCross, false);
    Frame();
    EXPECT_TRUE(Global()[v<"Gamepad">].AsBool());
    Fakes().mouseX = 300;  // moving the mouse alone changes nothing
    Frame();
    EXPECT_TRUE(Global()[v<"Gamepad">].AsBool());
    Fakes().mouseReleased = true;
    Frame();
    EXPECT_FALSE(Global()[v<"Gamepad">].AsBool());
    Fakes().axes[32787] = 0.8;  // the right stick does not take over
    Frame();
    EXPECT_FALSE(Global()[v<"Gamepad">].AsBool());
    Fakes().axes[kStickX] = 0.8;
    Frame();
    EXPECT_TRUE(Global()[v<"Gamepad">].AsBool());
    // A pad that is not connected never takes over.
    Fakes().mouseReleased = true;
    Frame();
    Fakes().connected = false;
    Frame();
    EXPECT_FALSE(Global()[v<"Gamepad">].AsBool());
}

// Held right: one pulse at once, the next 20 steps later, then one every 5; let go on a repeat
// step: no pulse.
TEST_F(GamepadTest, AHeldDirectionPulsesOnceThenRepeatsAfter20StepsEvery5) {
    TakeOver();
    std::vector<int> pulses;
    Hold(kRight);
    for (int step = 0; step <= 30; ++step) {
        Frame();
        if (Hor() == 1) pulses.push_back(step);
    }
    EXPECT_EQ(pulses, (std::vector<int>{0, 20, 25, 30}));
    for (int step = 31; step < 35; ++step) Frame();
    Hold(kRight, false);  // step 35 would repeat
    Frame();
    EXPECT_EQ(Hor(), 0);
    EXPECT_EQ(Text(Pad()[v<"RightArrow">][v<"pressed">]), "0");
}

TEST_F(GamepadTest, OppositeDirectionsInOneStepCancel) {
    TakeOver();
    struct Case {
        const char* name;
        std::vector<int> buttons;
        double stickX, stickY;
        int hor, ver;
    };
    const Case cases[] = {
        {"left and right", {kLeft, kRight}, 0, 0, 0, 0},
        {"right and the stick left", {kRight}, -0.9, 0, 0, 0},
        {"up on the pad, down on the stick", {kUp}, 0, 0.9, 0, 0},
        {"the stick alone", {}, 0.9, -0.9, 1, -1},
        {"the d-pad alone", {kLeft, kDown}, 0, 0, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int b : c.buttons) Hold(b);
        Fakes().axes[kStickX] = c.stickX;
        Fakes().axes[kStickY] = c.stickY;
        Frame();
        EXPECT_EQ(Hor(), c.hor);
        EXPECT_EQ(Ver(), c.ver);
        for (int b : c.buttons) Hold(b, false);
        Fakes().axes[kStickX] = Fakes().axes[kStickY] = 0;
        Frame();
    }
}

TEST_F(GamepadTest, ARumbleFadesByATenthAStepAndNeedsThePad) {
    Pad().Call(v<"SetVibration">, 1);
    EXPECT_EQ(Text(Pad()[v<"vibtration">]), "0");  // the mouse is in use
    TakeOver();
    Pad().Call(v<"SetVibration">, 1);
    std::vector<double> motors;
    for (int i = 0; i < 12; ++i) {
        Frame();
        motors.push_back(std::round(Fakes().vibration * 10) / 10);
    }
    EXPECT_EQ(motors, (std::vector<double>{1, 0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2, 0.1, 0, 0}));
}

// In cursor mode the stick moves the window's pointer 5 view pixels a step (10 window pixels in
// a window twice the view); in focus mode it is left alone.
TEST_F(GamepadTest, TheLeftStickMovesThePointerOnlyInCursorMode) {
    TakeOver();
    RunState(v<"GetNewArtifact">);
    Frame();  // the focus leaves the hand for the artifact reward: cursor mode
    EXPECT_EQ(Focus(), "PickArtifact");
    Fakes().mouseX = 100;
    Fakes().axes[kStickX] = 1;
    Frame();
    EXPECT_EQ(Fakes().mouseX, 110);
    EXPECT_FALSE(Pad().Call(v<"IsIntegrate">).AsBool());
    Fakes().axes[kStickX] = 0;
    RunState(v<"Fighting">);
    Frame();
    Frame();
    EXPECT_EQ(Focus(), "Hand");
    EXPECT_TRUE(Pad().Call(v<"IsIntegrate">).AsBool());
    Fakes().axes[kStickX] = 1;
    Frame();
    EXPECT_EQ(Fakes().mouseX, 110);
    // The pause holds the run: cursor mode whatever the focus.
    Global()[v<"GameState">] = 1;
    Frame();
    EXPECT_EQ(Fakes().mouseX, 120);
}

// The focus follows the run and the areas' edge signals.
TEST_F(GamepadTest, TheFocusMovesBetweenTheHandTheRewardTheBriefAndTheAnswers) {
    TakeOver();
    Frame();
    EXPECT_EQ(Focus(), "Hand");
    RunState(v<"GetNewCards">);
    // Up from the hand with its last card pointed at and right in the same step: the brief, come
    // from the card reward; left returns there.
    Value(4)[v<"Selector">][v<"PointedI">] = 2;
    Hold(kUp);
    Hold(kRight);
    Frame();
    EXPECT_EQ(Focus(), "Brief");
    EXPECT_TRUE(Value(Pad()[v<"State">][v<"Previous">]) == Value(Pad()[v<"State">][v<"PickCards">]));
    EXPECT_FALSE(Pad()[v<"HiddenCards">].AsBool());  // up: the cards stay up
    Hold(kUp, false);
    Hold(kRight, false);
    Frame();
    Hold(kLeft);
    Frame();
    Hold(kLeft, false);
    EXPECT_EQ(Focus(), "PickCards");
    // The card reward's down signal gives the hand back; its right signal the brief.
    Value(12)[v<"GpDown">] = true;
    Frame();
    EXPECT_EQ(Focus(), "Hand");
    Value(12)[v<"GpDown">] = false;
    // Right from the hand's last card: the brief; left: back to the hand.
    Hold(kRight);
    Frame();
    Hold(kRight, false);
    EXPECT_EQ(Focus(), "Brief");
    Hold(kLeft);
    Frame();
    Hold(kLeft, false);
    EXPECT_EQ(Focus(), "Hand");
    Hold(kUp);
    Frame();
    Hold(kUp, false);
    Value(12)[v<"GpRight">] = true;
    Frame();
    EXPECT_EQ(Focus(), "Brief");
    // The break screen closes: the hand.
    RunState(v<"Fighting">);
    Frame();
    EXPECT_EQ(Focus(), "Hand");
    // A neutral event: up to the answers; down on an earlier answer keeps them, on the last one
    // returns.
    RunState(v<"Neutral">);
    Hold(kUp);
    Frame();
    Hold(kUp, false);
    EXPECT_EQ(Focus(), "Neutral");
    Hold(kDown);
    Frame();
    Hold(kDown, false);
    EXPECT_EQ(Focus(), "Neutral");
    Value(35)[v<"btnSel">] = 2;
    Frame();
    Hold(kDown);
    Frame();
    Hold(kDown, false);
    EXPECT_EQ(Focus(), "Hand");
    // Only a vertical press on the hand lowers or raises the cards: the last was up.
    EXPECT_FALSE(Pad()[v<"HiddenCards">].AsBool());
    Frame();
    Hold(kDown);
    Frame();
    Hold(kDown, false);
    EXPECT_TRUE(Pad()[v<"HiddenCards">].AsBool());
}

TEST_F(GamepadTest, TheEndScreensKeepTheFocusUntilTheRoomStartsAgain) {
    TakeOver();
    Frame();
    struct Case {
        const VarName* run;
        const char* focus;
    };
    for (const Case& c : {Case{&v<"ChangeHero">, "ChangeHero"}, Case{&v<"ChangePath">, "ChangePath"},
                          Case{&v<"WinLevel">, "Win"}}) {
        RunState(*c.run);
        Frame();
        EXPECT_EQ(Focus(), c.focus);
        if (std::string(c.focus) != "Win") {
            RunState(v<"Fighting">);
            Frame();
            EXPECT_EQ(Focus(), "Hand");
        }
    }
    RunState(v<"Fighting">);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(Focus(), "Win");
}

}  // namespace game_test
