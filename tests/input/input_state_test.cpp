// The frame state as window events and the per-frame publish leave it: edges live one frame,
// the message side is merged once per IO_Update.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/input/input_state.h"

namespace input_state_test {
namespace {

bool g_systemKeys[256];

class InputStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (bool& k : g_systemKeys) k = false;
        g_InputServices = InputServices{};
        g_InputServices.systemKeyDown = [](int32_t code) { return g_systemKeys[code]; };
        IO_Init();
    }
    void TearDown() override {
        IO_Shutdown();
        g_InputServices = InputServices{};
    }
    static void Type(const std::u32string& text) {
        for (char32_t c : text) Input_HandleChar(int32_t(c));
    }
};

TEST_F(InputStateTest, KeyEdgesLiveOneFrameAndATapBetweenFramesShowsItsPressThenItsRelease) {
    Input_HandleKeyDown('A', false);
    Input_HandleKeyUp('A');
    IO_Update();
    EXPECT_TRUE(IO_KeyPressed('A'));
    EXPECT_FALSE(IO_KeyReleased('A'));
    EXPECT_TRUE(IO_KeyDown('A'));
    IO_Update();
    EXPECT_FALSE(IO_KeyPressed('A'));
    EXPECT_TRUE(IO_KeyReleased('A'));
    EXPECT_FALSE(IO_KeyDown('A'));
    IO_Update();
    EXPECT_FALSE(IO_KeyReleased('A'));

    Input_HandleKeyDown('B', false);
    IO_Update();
    Input_HandleKeyDown('B', true);  // auto-repeat
    Input_HandleKeyDown('B', false); // a repeat the system did not flag: still down
    IO_Update();
    EXPECT_TRUE(IO_KeyDown('B'));
    EXPECT_FALSE(IO_KeyPressed('B'));
}

TEST_F(InputStateTest, CurrentKeyFallsBackToTheKeyHeldBefore) {
    Input_HandleKeyDown('A', false);
    Input_HandleKeyDown('B', false);
    Input_HandleKeyUp('B');
    IO_Update();
    EXPECT_EQ(g_IOState.currentKey, 'B');
    IO_Update();
    EXPECT_EQ(g_IOState.currentKey, 'A');
    EXPECT_EQ(g_IOState.lastKey, 'B');
    Input_HandleKeyUp('A');
    IO_Update();
    EXPECT_EQ(g_IOState.currentKey, 0);

    // Releasing the earlier key while the later one is held keeps the later one.
    Input_HandleKeyDown('A', false);
    Input_HandleKeyDown('B', false);
    Input_HandleKeyUp('A');
    IO_Update();
    EXPECT_EQ(g_IOState.currentKey, 'B');
}

TEST_F(InputStateTest, KeyMapAppliesWhenKeysArriveAndDropsCodesAbove255) {
    IO_SetKeyMap('A', 'Z');
    IO_SetKeyMap('B', 300);
    Input_HandleKeyDown('A', false);
    Input_HandleKeyDown('B', false);
    IO_Update();
    EXPECT_TRUE(IO_KeyDown('Z'));
    EXPECT_FALSE(IO_KeyDown('A'));
    EXPECT_FALSE(IO_KeyDown('B'));
    EXPECT_EQ(g_IOState.lastKey, 'Z');
    EXPECT_EQ(IO_GetKeyMap(400), 400);
    IO_SetKeyMap(400, 1);
    EXPECT_EQ(IO_GetKeyMap(400), 400);
}

TEST_F(InputStateTest, KeyAndButtonTestsOfTheBuiltins) {
    IO_Update();
    EXPECT_TRUE(Key_Check(0));
    EXPECT_FALSE(Key_Check(1));
    EXPECT_TRUE(MouseButton_Check(0, 0));
    EXPECT_FALSE(MouseButton_Check(0, -1));
    Input_HandleMouseDown(2, 5, 5);
    IO_Update();
    EXPECT_TRUE(MouseButton_CheckPressed(0, 2));
    Input_HandleKeyDown('Q', false);
    IO_Update();
    struct Case {
        bool got, want;
        const char* what;
    } cases[] = {
        {Key_Check(0), false, "no key"},
        {Key_Check(1), true, "any key"},
        {Key_Check('Q'), true, "the key"},
        {Key_Check(300), false, "above 255"},
        {Key_Check(-1), false, "negative"},
        {Key_CheckPressed(1), true, "any pressed"},
        {MouseButton_Check(0, -1), true, "any button"},
        {MouseButton_Check(0, 0), false, "no button"},
        {MouseButton_Check(0, 2), true, "right"},
        {MouseButton_CheckPressed(0, 2), false, "right pressed a frame before"},
        {MouseButton_Check(0, 6), false, "button 6"},
        {MouseButton_Check(12, 1), false, "device 12"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
    IO_Update();
    EXPECT_FALSE(Key_CheckPressed(1));
}

TEST_F(InputStateTest, AClickBetweenFramesShowsItsPressThenItsRelease) {
    Input_HandleMouseDown(1, 10, 20);
    Input_HandleMouseUp(1, 10, 20);
    IO_Update();
    EXPECT_TRUE(IO_ButtonPressed(1, 0));
    EXPECT_TRUE(IO_ButtonDown(1, 0));
    EXPECT_FALSE(IO_ButtonReleased(1, 0));
    IO_Update();
    EXPECT_TRUE(IO_ButtonReleased(1, 0));
    EXPECT_FALSE(IO_ButtonPressed(1, 0));
    EXPECT_FALSE(IO_ButtonDown(1, 0));

    Input_HandleMouseDown(1, 10, 20);
    IO_Update();
    EXPECT_TRUE(IO_ButtonPressed(1, 0));
    EXPECT_TRUE(IO_ButtonDown(1, 0));
    IO_Update();
    EXPECT_FALSE(IO_ButtonPressed(1, 0));
    EXPECT_TRUE(IO_ButtonDown(1, 0));
    EXPECT_EQ(g_IOState.currentButton[0], 1);
}

// A click is judged where its press and its release were: what moves the pointer after an edge
// of the frame (a button's press or release, a finger's touch or lift) waits for the next frame,
// with every pointer event after it, in order. Each case is a run of frames, each frame the events
// that came before its publish and what the frame then shows: the pointer (device 0, or a
// finger's device) and the left button's edges ("p" pressed, "r" released, "d" held).
TEST_F(InputStateTest, AClickIsJudgedWhereItsPressAndReleaseWereWhateverThePointerDoesAfterThem) {
    struct Event {
        enum Kind { kMove, kDown, kUp, kRightDown, kRightUp, kWheel, kTouch } kind;
        int32_t x = 0, y = 0, phase = 0;
    };
    struct Frame {
        std::vector<Event> events;
        int32_t x, y;
        std::string edges;
        bool wheel = false;
    };
    struct Case {
        const char* what;
        std::vector<Frame> frames;
        int32_t device = 0;
        int32_t button = 1;
    };
    using E = Event;
    const std::vector<Case> cases = {
        {"pressed, then let go and moved away in one frame",
         {{{{E::kMove, 10, 20}, {E::kDown}}, 10, 20, "pd"}, {{{E::kUp}, {E::kMove, 300, 200}}, 10, 20, "r"}, {{}, 300, 200, ""}}},
        {"a move, a press, its release and a move away in one frame",
         {{{{E::kMove, 10, 20}, {E::kDown}, {E::kUp}, {E::kMove, 300, 200}}, 10, 20, "pd"}, {{}, 10, 20, "r"}, {{}, 300, 200, ""}}},
        {"pressed, carried off and let go in one frame: the press here, the release there",
         {{{{E::kMove, 10, 20}, {E::kDown}, {E::kMove, 60, 20}, {E::kMove, 90, 20}, {E::kUp}}, 10, 20, "pd"}, {{}, 90, 20, "r"}, {{}, 90, 20, ""}}},
        {"two clicks at two places in one frame, each in a frame of its own",
         {{{{E::kMove, 10, 20}, {E::kDown}, {E::kUp}, {E::kMove, 300, 200}, {E::kDown}, {E::kUp}, {E::kMove, 5, 5}}, 10, 20, "pd"},
          {{}, 10, 20, "r"},
          {{}, 300, 200, "pd"},
          {{}, 300, 200, "r"},
          {{}, 5, 5, ""}}},
        {"moves before the press: the last of them", {{{{E::kMove, 10, 20}, {E::kMove, 40, 50}, {E::kDown}}, 40, 50, "pd"}}},
        {"a move to where the pointer is already waits for nothing",
         {{{{E::kMove, 10, 20}, {E::kDown}, {E::kMove, 10, 20}, {E::kWheel}}, 10, 20, "pd", true}}},
        {"the wheel after a release and a move, with the move",
         {{{{E::kMove, 10, 20}, {E::kDown}}, 10, 20, "pd"}, {{{E::kUp}, {E::kMove, 300, 200}, {E::kWheel}}, 10, 20, "r"}, {{}, 300, 200, "", true}}},
        {"the right button", {{{{E::kMove, 10, 20}, {E::kRightDown}}, 10, 20, "pd"}, {{{E::kRightUp}, {E::kMove, 300, 200}}, 10, 20, "r"}, {{}, 300, 200, ""}}, 0, 2},
        {"a finger's touch and its lift in one frame", {{{{E::kTouch, 100, 200, 0}, {E::kTouch, 100, 200, 2}}, 100, 200, "pd"}, {{}, 100, 200, "r"}}},
        {"a finger moved and lifted in one frame: the lift where it was",
         {{{{E::kTouch, 100, 200, 0}}, 100, 200, "pd"}, {{{E::kTouch, 150, 250, 1}, {E::kTouch, 150, 250, 2}}, 150, 250, "r"}}},
        {"a finger's move after its touch in one frame",
         {{{{E::kTouch, 100, 200, 0}, {E::kTouch, 150, 250, 1}}, 100, 200, "pd"}, {{}, 150, 250, "d"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IO_Init();
        for (size_t i = 0; i < c.frames.size(); ++i) {
            const Frame& f = c.frames[i];
            for (const Event& e : f.events) {
                // The event's own place is not what the frame reads: the last move is (the
                // window's button events carry where the pointer already is).
                switch (e.kind) {
                    case E::kMove: Input_HandleMouseMove(e.x, e.y); break;
                    case E::kDown: Input_HandleMouseDown(1, 0, 0); break;
                    case E::kUp: Input_HandleMouseUp(1, 0, 0); break;
                    case E::kRightDown: Input_HandleMouseDown(2, 0, 0); break;
                    case E::kRightUp: Input_HandleMouseUp(2, 0, 0); break;
                    case E::kWheel: Input_HandleWheelUp(); break;
                    case E::kTouch: Input_HandleTouch(7, e.phase, e.x, e.y); break;
                }
            }
            IO_Update();
            const int32_t d = c.device, b = c.button;
            const std::string edges = std::string(IO_ButtonPressed(b, d) ? "p" : "") + (IO_ButtonReleased(b, d) ? "r" : "") +
                                      (IO_ButtonDown(b, d) ? "d" : "");
            EXPECT_EQ(g_IOState.deviceX[d], f.x) << "frame " << i;
            EXPECT_EQ(g_IOState.deviceY[d], f.y) << "frame " << i;
            EXPECT_EQ(edges, f.edges) << "frame " << i;
            EXPECT_EQ(IO_WheelUp(0), f.wheel) << "frame " << i;
        }
    }
}

// One change of a button, a key or a finger a frame: what the player did in one slow frame comes
// out one edge of each after another, in order, nothing lost. Each case is a frame's events, then
// what each frame after it reports: every button's and key's edge on every device, where it is
// ("1+@0 10,20": button 1 pressed on device 0 at 10,20; "K-": key K released).
TEST_F(InputStateTest, EveryPressAndReleaseReachesTheGameInAFrameOfItsOwnInOrder) {
    struct Event {
        enum Kind { kMove, kDown, kUp, kKeyDown, kKeyUp, kTouch, kLift } kind;
        int32_t a = 0, x = 0, y = 0;
    };
    struct Case {
        const char* what;
        std::vector<Event> before;  // given and published first
        std::vector<Event> events;  // then all of these in one frame
        std::vector<std::string> frames;
    };
    using E = Event;
    const std::vector<Case> cases = {
        {"a press and its release", {{E::kMove, 0, 10, 20}}, {{E::kDown, 1}, {E::kUp, 1}}, {"1+@0 10,20", "1-@0 10,20", ""}},
        {"two clicks of one button",
         {{E::kMove, 0, 10, 20}},
         {{E::kDown, 1}, {E::kUp, 1}, {E::kDown, 1}, {E::kUp, 1}},
         {"1+@0 10,20", "1-@0 10,20", "1+@0 10,20", "1-@0 10,20", ""}},
        {"two clicks of the right button", {}, {{E::kDown, 2}, {E::kUp, 2}, {E::kDown, 2}, {E::kUp, 2}}, {"2+@0 0,0", "2-@0 0,0", "2+@0 0,0", "2-@0 0,0", ""}},
        {"a click, then a key", {}, {{E::kDown, 1}, {E::kUp, 1}, {E::kKeyDown, 27}, {E::kKeyUp, 27}}, {"1+@0 0,0", "1-@0 0,0", "27+", "27-", ""}},
        {"a key, then a click", {}, {{E::kKeyDown, 'K'}, {E::kKeyUp, 'K'}, {E::kDown, 1}, {E::kUp, 1}}, {"75+", "75-", "1+@0 0,0", "1-@0 0,0", ""}},
        {"a press, a key held with it, the release", {}, {{E::kDown, 1}, {E::kKeyDown, 16}, {E::kUp, 1}}, {"1+@0 0,0", "16+", "1-@0 0,0", ""}},
        {"two keys pressed together, then let go", {}, {{E::kKeyDown, 17}, {E::kKeyDown, 'S'}, {E::kKeyUp, 'S'}, {E::kKeyUp, 17}}, {"17+ 83+", "17- 83-", ""}},
        {"a finger's lift and another finger's touch", {{E::kTouch, 1, 100, 100}}, {{E::kLift, 1, 100, 100}, {E::kTouch, 2, 200, 200}}, {"1-@0 100,100", "1+@0 200,200", ""}},
        {"one finger's two taps",
         {},
         {{E::kTouch, 1, 100, 100}, {E::kLift, 1, 100, 100}, {E::kTouch, 1, 120, 120}, {E::kLift, 1, 120, 120}},
         {"1+@0 100,100", "1-@0 100,100", "1+@0 120,120", "1-@0 120,120", ""}},
        {"a finger's lift and the mouse's press", {{E::kTouch, 1, 100, 100}, {E::kMove, 0, 10, 20}}, {{E::kLift, 1, 100, 100}, {E::kDown, 1}}, {"1-@0 100,100", "1+@0 10,20", ""}},
        {"a mouse click and a touch", {{E::kMove, 0, 10, 20}}, {{E::kDown, 1}, {E::kUp, 1}, {E::kTouch, 1, 100, 100}}, {"1+@0 10,20", "1-@0 10,20", "1+@0 100,100", ""}},
        {"two fingers at once: each its own slot", {}, {{E::kTouch, 1, 100, 100}, {E::kTouch, 2, 200, 200}}, {"1+@0 100,100 1+@1 200,200", ""}},
    };
    auto seen = [] {
        std::string out;
        auto add = [&](const std::string& word) { out += (out.empty() ? "" : " ") + word; };
        for (int32_t d = 0; d < kInputDevices; ++d)
            for (int32_t b = 1; b <= kInputButtons; ++b)
                for (const char* edge : {"+", "-"})
                    if (edge[0] == '+' ? IO_ButtonPressed(b, d) : IO_ButtonReleased(b, d))
                        add(std::to_string(b) + edge + "@" + std::to_string(d) + " " + std::to_string(g_IOState.deviceX[d]) + "," +
                            std::to_string(g_IOState.deviceY[d]));
        for (int32_t k = 2; k < 160; ++k) {
            if (IO_KeyPressed(k)) add(std::to_string(k) + "+");
            if (IO_KeyReleased(k)) add(std::to_string(k) + "-");
        }
        return out;
    };
    auto give = [](const Event& e) {
        switch (e.kind) {
            case E::kMove: Input_HandleMouseMove(e.x, e.y); break;
            case E::kDown: Input_HandleMouseDown(e.a, 0, 0); break;
            case E::kUp: Input_HandleMouseUp(e.a, 0, 0); break;
            case E::kKeyDown: Input_HandleKeyDown(e.a, false); break;
            case E::kKeyUp: Input_HandleKeyUp(e.a); break;
            case E::kTouch: Input_HandleTouch(e.a, 0, e.x, e.y); break;
            case E::kLift: Input_HandleTouch(e.a, 2, e.x, e.y); break;
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IO_Init();
        for (const Event& e : c.before) give(e);
        IO_Update();
        IO_Update();
        for (const Event& e : c.events) give(e);
        for (size_t i = 0; i < c.frames.size(); ++i) {
            IO_Update();
            EXPECT_EQ(seen(), c.frames[i]) << "frame " << i;
        }
    }

    // Twenty characters typed in one frame, each key pressed and let go: the text has all twenty
    // in that frame, in order; the keys come after it, each press and release once.
    IO_Init();
    const std::string typed = "abcdefghijklmnopqrst";
    for (char ch : typed) {
        Input_HandleKeyDown(ch - 'a' + 'A', false);
        Input_HandleChar(ch);
        Input_HandleKeyUp(ch - 'a' + 'A');
    }
    IO_Update();
    EXPECT_EQ(IO_KeyboardString(), typed);
    int32_t presses = 0, releases = 0;
    for (int32_t frame = 0; frame < 60; ++frame) {
        for (int32_t k = 'A'; k <= 'T'; ++k) presses += IO_KeyPressed(k), releases += IO_KeyReleased(k);
        IO_Update();
    }
    EXPECT_EQ(presses, 20);
    EXPECT_EQ(releases, 20);
    EXPECT_EQ(IO_KeyboardString(), typed);
    // Typed after a click of the same frame: the text comes with the click's last edge.
    IO_Init();
    Input_HandleMouseDown(1, 0, 0);
    Input_HandleMouseUp(1, 0, 0);
    Type(U"ok");
    IO_Update();
    EXPECT_EQ(IO_KeyboardString(), "");
    IO_Update();
    EXPECT_TRUE(IO_ButtonReleased(1, 0));
    EXPECT_EQ(IO_KeyboardString(), "ok");
}

// What waits for the next frame is input already come: a clear or the focus lost takes it in
// first, so that no press comes back after them, and the pointer is where the last move put it.
// A frame of hundreds of clicks, more than can wait, ends with the button up and the pointer
// where the last move put it.
TEST_F(InputStateTest, WhatWaitsForTheNextFrameIsTakenInByAClearAndNeverLost) {
    for (void (*end)() : {IO_Clear, Input_HandleFocusLost}) {
        IO_Init();
        Input_HandleMouseMove(10, 20);
        Input_HandleMouseDown(1, 0, 0);
        IO_Update();
        Input_HandleMouseUp(1, 0, 0);
        Input_HandleMouseMove(300, 200);
        Input_HandleMouseDown(1, 0, 0);
        end();
        IO_Update();
        EXPECT_FALSE(IO_ButtonPressed(1, 0));
        EXPECT_FALSE(IO_ButtonDown(1, 0));
        EXPECT_EQ(g_IOState.deviceX[0], 300);
        IO_Update();
        EXPECT_FALSE(IO_ButtonPressed(1, 0));
        EXPECT_FALSE(IO_ButtonDown(1, 0));
        // A release come before the clear in its frame, taken from the waiting list or not, goes
        // with the clear: no frame after it reports a release whose press came before it.
        for (bool waited : {false, true}) {
            SCOPED_TRACE(waited ? "the release waited behind a move" : "the release in the clear's frame");
            IO_Init();
            Input_HandleMouseMove(10, 20);
            Input_HandleMouseDown(1, 0, 0);
            if (waited) Input_HandleMouseMove(15, 20), Input_HandleMouseUp(1, 0, 0);
            IO_Update();
            if (!waited) Input_HandleMouseUp(1, 0, 0);
            end();
            for (int32_t frame = 0; frame < 2; ++frame) {
                IO_Update();
                for (int32_t device = 0; device < kInputDevices; ++device)
                    EXPECT_FALSE(IO_ButtonReleased(1, device)) << "device " << device << ", frame " << frame;
            }
        }
    }
    IO_Init();
    for (int32_t i = 0; i < 400; ++i) {
        Input_HandleMouseMove(i, i);
        Input_HandleMouseDown(1, 0, 0);
        Input_HandleMouseUp(1, 0, 0);
    }
    Input_HandleMouseMove(7, 8);
    int32_t presses = 0, releases = 0;
    for (int32_t frame = 0; frame < 1000; ++frame) {
        IO_Update();
        presses += IO_ButtonPressed(1, 0);
        releases += IO_ButtonReleased(1, 0);
    }
    // (a press and its release joined into one frame by the full list show only the release)
    EXPECT_GT(presses, 0);
    EXPECT_LE(presses, releases);
    EXPECT_FALSE(IO_ButtonDown(1, 0));
    EXPECT_EQ(g_IOState.deviceX[0], 7);
    EXPECT_EQ(g_IOState.deviceY[0], 8);
}

// A clear (a room start, a restart, io_clear) ends a held press as the lost focus does: the
// buttons read up at once, the mouse's pointer slot is free, and the release that comes after is
// no edge on any device. The next click is one again, a quick one too.
TEST_F(InputStateTest, APressHeldThroughAClearOrALostFocusEndsWithNoRelease) {
    struct Case {
        const char* what;
        void (*end)();
    };
    for (const Case& c : {Case{"a clear", IO_Clear}, Case{"the focus lost", Input_HandleFocusLost}}) {
        SCOPED_TRACE(c.what);
        IO_Init();
        Input_HandleMouseMove(30, 40);
        Input_HandleMouseDown(1, 30, 40);
        Input_HandleMouseDown(2, 30, 40);
        IO_Update();
        ASSERT_TRUE(IO_ButtonDown(1, 0));
        ASSERT_LT(g_PointerSlots[0].state, 0);
        c.end();
        IO_Update();
        EXPECT_FALSE(IO_ButtonDown(1, 0));
        EXPECT_GE(g_PointerSlots[0].state, 0) << "the mouse keeps its pointer slot";
        Input_HandleMouseMove(200, 100);
        Input_HandleMouseUp(1, 200, 100);
        Input_HandleMouseUp(2, 200, 100);
        IO_Update();
        for (int32_t device = 0; device < kInputDevices; ++device) {
            EXPECT_FALSE(IO_ButtonReleased(1, device)) << "device " << device;
            EXPECT_FALSE(IO_ButtonDown(1, device)) << "device " << device;
        }
        EXPECT_FALSE(IO_ButtonReleased(2, 0));
        Input_HandleMouseDown(1, 200, 100);
        IO_Update();
        EXPECT_TRUE(IO_ButtonPressed(1, 0));
        Input_HandleMouseUp(1, 200, 100);
        IO_Update();
        EXPECT_TRUE(IO_ButtonReleased(1, 0));
        Input_HandleMouseDown(1, 200, 100);
        Input_HandleMouseUp(1, 200, 100);
        IO_Update();
        EXPECT_TRUE(IO_ButtonPressed(1, 0));
        IO_Update();
        EXPECT_TRUE(IO_ButtonReleased(1, 0));
    }
}

TEST_F(InputStateTest, WheelFlagsLiveOneFrame) {
    Input_HandleWheelUp();
    Input_HandleWheelUp();
    IO_Update();
    EXPECT_TRUE(IO_WheelUp(0));
    EXPECT_FALSE(IO_WheelDown(0));
    IO_Update();
    EXPECT_FALSE(IO_WheelUp(0));
}

TEST_F(InputStateTest, MouseMovesFollowTheLeftButtonSlotAndATouchInSlotZeroKeepsDeviceZero) {
    Input_HandleMouseMove(40, 50);
    IO_Update();
    EXPECT_EQ(g_IOState.deviceX[0], 40);
    EXPECT_EQ(g_IOState.deviceY[0], 50);

    g_PointerSlots[0] = PointerSlot{kPointerHeld, 7, 8, 99};  // a touch
    g_IOState.deviceX[0] = 7;
    Input_HandleMouseMove(60, 70);
    IO_Update();
    EXPECT_EQ(g_IOState.deviceX[0], 7);

    // With the left button down the mouse takes the next free slot, which is device 1.
    Input_HandleMouseDown(1, 60, 70);
    IO_Update();
    EXPECT_EQ(g_IOState.deviceX[1], 60);
    EXPECT_TRUE(IO_ButtonDown(1, 1));
    EXPECT_TRUE(IO_ButtonPressed(1, 1));
    Input_HandleMouseUp(1, 60, 70);
    IO_Update();
    EXPECT_FALSE(IO_ButtonDown(1, 1));
    EXPECT_TRUE(IO_ButtonReleased(1, 1));
}

TEST_F(InputStateTest, FingersTakeFreeSlotsAndDriveTheirDevices) {
    Input_HandleMouseMove(5, 5);
    Input_HandleTouch(7, 0, 100, 200);
    Input_HandleTouch(9, 0, 300, 400);
    IO_Update();
    // Slot 0 is the first free one: the first finger is device 0, the second device 1.
    EXPECT_TRUE(IO_ButtonPressed(1, 0));
    EXPECT_TRUE(IO_ButtonDown(1, 1));
    EXPECT_EQ(g_IOState.deviceX[1], 300);
    EXPECT_EQ(g_IOState.deviceX[0], 100);  // the mouse does not move a device a finger holds
    Input_HandleTouch(9, 1, 310, 410);
    Input_HandleTouch(7, 2, 100, 200);
    IO_Update();
    EXPECT_EQ(g_IOState.deviceY[1], 410);
    EXPECT_TRUE(IO_ButtonReleased(1, 0));
    EXPECT_TRUE(IO_ButtonDown(1, 1));
    // Eleven fingers: the last finds no slot.
    for (int32_t f = 20; f < 31; ++f) Input_HandleTouch(f, 0, f, f);
    IO_Update();
    for (int32_t d = 0; d < kInputDevices; ++d) EXPECT_TRUE(IO_ButtonDown(1, d)) << d;
    Input_HandleTouch(0, 0, 1, 1);  // id 0 is the mouse's, never a finger's
}

TEST_F(InputStateTest, LeftAndRightShiftComeFromTheKeyState) {
    g_systemKeys[160] = true;
    Input_HandleKeyDown(16, false);
    IO_Update();
    EXPECT_TRUE(IO_KeyDown(16));
    EXPECT_TRUE(IO_KeyDown(160));
    EXPECT_TRUE(IO_KeyPressed(160));
    EXPECT_FALSE(IO_KeyDown(161));
    IO_Update();
    EXPECT_FALSE(IO_KeyPressed(160));
    EXPECT_TRUE(IO_KeyDown(160));
    g_systemKeys[160] = false;
    Input_HandleKeyUp(16);
    IO_Update();
    EXPECT_FALSE(IO_KeyDown(160));
    EXPECT_TRUE(IO_KeyReleased(160));
}

TEST_F(InputStateTest, KeyboardStringTyping) {
    Type(U"ab\tc\r");
    IO_Update();
    EXPECT_EQ(IO_KeyboardString(), "abc");
    EXPECT_EQ(g_IOState.lastChar, '\r');
    Type(U"\b\b\b\b");
    IO_Update();
    EXPECT_EQ(IO_KeyboardString(), "");
    Type(U"\u00e9\u4e2d");
    IO_Update();
    EXPECT_EQ(IO_KeyboardString(), "\xc3\xa9\xe4\xb8\xad");

    // A 1,023-character string takes a new character by keeping only its last one.
    IO_Clear();
    Type(std::u32string(1022, U'x') + U"y");
    IO_Update();
    EXPECT_EQ(g_KeyboardStringLength, 1023);
    Type(U"z");
    IO_Update();
    EXPECT_EQ(IO_KeyboardString(), "yz");
}

TEST_F(InputStateTest, WritingKeyboardStringCutsAt1024AndSurvivesThePublish) {
    const std::string longText(2000, 'q');
    IO_SetKeyboardString(longText.data(), longText.size());
    IO_Update();
    EXPECT_EQ(IO_KeyboardString(), std::string(1024, 'q'));
    // A multi-byte character cut by the text's end is dropped, not read past.
    const char cut[] = "ab\xe4\xb8";
    IO_SetKeyboardString(cut, 4);
    IO_Update();
    EXPECT_EQ(IO_KeyboardString(), "ab");
    IO_SetKeyboardString(nullptr, 0);
    EXPECT_EQ(IO_KeyboardString(), "");
}

TEST_F(InputStateTest, ClearsForgetHeldInputOnBothSides) {
    Input_HandleKeyDown('K', false);
    Input_HandleMouseDown(3, 0, 0);
    IO_Update();
    IO_Clear();
    EXPECT_FALSE(IO_KeyDown('K'));
    IO_Update();
    // The cleared key does not come back from the message side...
    EXPECT_FALSE(IO_KeyDown('K'));
    EXPECT_FALSE(IO_ButtonDown(3, 0));
    // ...until the system repeats its key-down, which sets held but not pressed.
    Input_HandleKeyDown('K', true);
    IO_Update();
    EXPECT_TRUE(IO_KeyDown('K'));
    EXPECT_FALSE(IO_KeyPressed('K'));

    IO_ClearKey('K');
    IO_Update();
    EXPECT_FALSE(IO_KeyDown('K'));
}

TEST_F(InputStateTest, VariableWritesKeepTheirRanges) {
    IO_SetMouseButton(0);
    IO_SetMouseButton(3);
    IO_SetMouseButton(6);
    EXPECT_EQ(g_IOState.currentButton[0], 3);
    IO_SetCurrentKey(300);
    IO_SetCurrentKey(65);
    EXPECT_EQ(g_IOState.currentKey, 65);
}

TEST_F(InputStateTest, LockedMouseSettlesTenFramesAndIsRecentred) {
    static int32_t recentred = 0;
    recentred = 0;
    g_InputServices.clientSize = [](int32_t* w, int32_t* h) { *w = 200, *h = 100; };
    g_InputServices.mouseSet = [](int32_t x, int32_t y) {
        if (x == 100 && y == 50) ++recentred;
    };
    IO_SetMouseLock(true);
    Input_HandleMouseMove(130, 40);
    for (int32_t frame = 0; frame < 10; ++frame) {
        IO_Update();
        EXPECT_EQ(g_MouseLock.deltaX, 0) << frame;
    }
    IO_Update();
    EXPECT_EQ(g_MouseLock.deltaX, 30);
    EXPECT_EQ(g_MouseLock.deltaY, -10);
    EXPECT_EQ(recentred, 11);
}

}  // namespace
}  // namespace input_state_test
