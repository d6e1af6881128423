// The window's messages through the in-memory window: keys with their sides, the mouse capture,
// the wheel, resizes and the display-change countdown, focus and minimising, fingers; a window
// script's changes on their frames, and its unreadable lines refused with their number. What the
// player does reaches the input module's message side, where these tests read it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "runner/graphics/surface.h"
#include "runner/graphics/view_2d.h"
#include "runner/input/input_state.h"
#include "runner/script/error/console.h"
#include "runner/window/null/null_window.h"
#include "runner/window/window.h"

namespace window_test {
namespace {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Window_ResetState(640, 480);
        Window_SetBackend(NullWindow_Backend());
        NullWindow_Clear();
        g_WindowResizeCountdown = 0;
        IO_Init();
    }
    void TearDown() override {
        IO_Shutdown();
        std::string ignored;
        NullWindow_LoadScript("", &ignored);
        Window_SetBackend(nullptr);
        g_WindowResizeCountdown = 0;
    }
    static void Pump(std::vector<WindowEvent> events) {
        for (const WindowEvent& e : events) NullWindow_Post(e);
        Window_ProcessMessages();
    }
    // A frame of the window script ("-windowplayback") begins, and the messages are pumped after it.
    static void ScriptFrame() {
        NullWindow_PlayScriptFrame();
        Window_ProcessMessages();
    }
    // The keys the input's message side holds down, and those it saw pressed or released.
    static std::vector<int32_t> Keys(const uint8_t* flags) {
        std::vector<int32_t> keys;
        for (int32_t k = 0; k < kInputKeys; ++k)
            if (flags[k]) keys.push_back(k);
        return keys;
    }
};

// A close is told once, whatever number of close events the desktop sends for it (SDL sends the
// window's and then the quit its last window makes): one "###game_end###254" line, one end asked.
TEST_F(WindowTest, ACloseIsToldOnceHoweverManyEventsBringIt) {
    static std::string lines;
    static int32_t ends;
    lines.clear();
    ends = 0;
    Console_SetLogHook([](const char* text) { lines += text; });
    g_WindowServices.closed = [] { ++ends; };
    Pump({{WindowEventKind::kClose}, {WindowEventKind::kClose}});
    Pump({{WindowEventKind::kClose}});
    Console_SetLogHook(nullptr);
    g_WindowServices.closed = nullptr;
    EXPECT_EQ(lines, "###game_end###254\n");
    EXPECT_EQ(ends, 1);
}

TEST_F(WindowTest, AltAndControlComeAsTheGenericKeyThenTheirSide) {
    struct Case {
        int32_t key;
        bool right;
        std::vector<int32_t> delivered;  // in the order they come
    };
    const Case cases[] = {{18, true, {18, 0xA5}},
                          {18, false, {18, 0xA4}},
                          {17, false, {17, 0xA2}},
                          {17, true, {17, 0xA3}},
                          {'A', false, {'A'}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        IO_Clear();
        Pump({{WindowEventKind::kKeyDown, c.key, 0, c.right}});
        std::vector<int32_t> sorted = c.delivered;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(Keys(g_PendingInput.keyDown), sorted);
        EXPECT_EQ(Keys(g_PendingInput.keyPressed), sorted);
        // The side's key comes last: it is the current key, the generic one the key before it.
        EXPECT_EQ(g_PendingInput.currentKey, c.delivered.back());
        if (c.delivered.size() == 2) {
            EXPECT_EQ(g_PendingInput.previousKey, c.delivered.front());
        }
        IO_Update();  // a key's release waits for the frame after its press
        Pump({{WindowEventKind::kKeyUp, c.key, 0, c.right}});
        EXPECT_EQ(Keys(g_PendingInput.keyDown), std::vector<int32_t>{});
        EXPECT_EQ(Keys(g_PendingInput.keyReleased), sorted);
    }
    Pump({{WindowEventKind::kKeyDown, 16}, {WindowEventKind::kKeyDown, 17}});
    EXPECT_EQ(Window_Modifiers(), 1 | 4);
}

TEST_F(WindowTest, TheCaptureLastsWhileAnyButtonIsHeld) {
    struct Step {
        WindowEvent event;
        int32_t button;
        bool down;
        int32_t capture;
    };
    const Step steps[] = {{{WindowEventKind::kMouseDown, 1}, 1, true, 1},
                          {{WindowEventKind::kMouseDown, 2}, 2, true, 2},
                          {{WindowEventKind::kMouseUp, 1}, 1, false, 1},
                          {{WindowEventKind::kMouseUp, 2}, 2, false, 0},
                          {{WindowEventKind::kMouseUp, 2}, 2, false, 0}};
    for (const Step& s : steps) {
        Pump({s.event});
        EXPECT_EQ(Window_State().captureCount, s.capture);
        // Each button reaches the input as it comes.
        const int32_t b = s.button - 1;
        EXPECT_EQ(g_PendingInput.buttonDown[b], s.down ? 1 : 0) << s.button;
        EXPECT_EQ(s.down ? g_PendingInput.buttonPressed[b] : g_PendingInput.buttonReleased[b], 1) << s.button;
        IO_Update();  // a button's next change waits for the next frame
    }
    // A wheel event without a turn is no wheel; a turn down is the wheel down.
    Pump({{WindowEventKind::kWheel, 0}});
    EXPECT_FALSE(g_PendingInput.wheelUp || g_PendingInput.wheelDown);
    Pump({{WindowEventKind::kWheel, -120}});
    EXPECT_FALSE(g_PendingInput.wheelUp);
    EXPECT_TRUE(g_PendingInput.wheelDown);
}

// The frame follows the client area once a change has settled: one countdown for a burst of
// resizes, full screen's own size included; a size the frame already has needs none.
TEST_F(WindowTest, AResizeStartsTheCountdownOnceAndFullScreenToo) {
    Pump({{WindowEventKind::kResized, 800, 600}, {WindowEventKind::kResized, 1024, 768}});
    EXPECT_EQ(g_WindowResizeCountdown, 10);
    EXPECT_EQ(Window_State().pendingWidth, 800);
    EXPECT_EQ(Window_State().clientWidth, 1024);
    g_WindowResizeCountdown = 0;
    Pump({{WindowEventKind::kResized, 0, 600}});
    EXPECT_EQ(Window_State().pendingWidth, -1);
    g_WindowResizeCountdown = 0;
    Pump({{WindowEventKind::kToggleFullscreen}});
    EXPECT_TRUE(Window_State().fullscreenActive);
    Pump({{WindowEventKind::kResized, 1920, 1080}});
    EXPECT_EQ(g_WindowResizeCountdown, 10);
    EXPECT_EQ(Window_State().clientWidth, 1920);
    g_WindowResizeCountdown = 0;
    Graphics_SetBackBufferSize(1920, 1080);
    Pump({{WindowEventKind::kResized, 1920, 1080}});
    EXPECT_EQ(g_WindowResizeCountdown, 0);
    Graphics_SetBackBufferSize(0, 0);
    Pump({{WindowEventKind::kToggleFullscreen}});
    EXPECT_FALSE(Window_State().fullscreenRequested);
    Pump({{WindowEventKind::kResizeDragEnded, 0, 0}});
    EXPECT_EQ(Window_State().pendingWidth, 1);
    EXPECT_EQ(g_WindowResizeCountdown, 10);
}

// The game is never given a window larger than the device can draw: a resize past it, the end
// of a drag and a size the game asks for are clamped to it (here, with no device, the largest a
// surface may be), before the display's own bounds apply.
TEST_F(WindowTest, ASizePastWhatTheDeviceCanDrawIsClampedToIt) {
    const int32_t largest = Surface_LargestSide();
    ASSERT_EQ(largest, kSurfaceSideLimit);
    Window_HandleEvent({WindowEventKind::kResized, 16384, 16384});
    EXPECT_EQ(Window_State().clientWidth, largest);
    EXPECT_EQ(Window_State().clientHeight, largest);
    EXPECT_EQ(Window_State().pendingWidth, largest);
    EXPECT_EQ(Window_State().pendingHeight, largest);
    g_WindowResizeCountdown = 0;
    Window_HandleEvent({WindowEventKind::kResized, largest + 1, 300});
    EXPECT_EQ(Window_State().clientWidth, largest);
    EXPECT_EQ(Window_State().clientHeight, 300);
    Window_HandleEvent({WindowEventKind::kResizeDragEnded, 90000, 5});
    EXPECT_EQ(Window_State().pendingWidth, largest);
    EXPECT_EQ(Window_State().pendingHeight, 5);
    int32_t width = 40000, height = largest;
    Window_ClampToDevice(&width, &height);
    EXPECT_EQ(width, largest);
    EXPECT_EQ(height, largest);
}

TEST_F(WindowTest, LosingFocusReleasesEverythingHeld) {
    Pump({{WindowEventKind::kKeyDown, 16}, {WindowEventKind::kMouseDown, 1}});
    IO_Update();  // the button's press, after the key's, comes in the next frame
    ASSERT_EQ(g_PendingInput.keyDown[16], 1);
    ASSERT_EQ(g_PendingInput.buttonDown[0], 1);
    Pump({{WindowEventKind::kFocusLost}, {WindowEventKind::kMinimised}});
    EXPECT_FALSE(Window_State().focus);
    EXPECT_TRUE(Window_State().minimised);
    EXPECT_EQ(Window_Modifiers(), 0);
    EXPECT_EQ(Window_State().captureCount, 0);
    // The input lets go of the keys and the buttons too.
    EXPECT_EQ(g_PendingInput.keyDown[16], 0);
    EXPECT_EQ(g_PendingInput.buttonDown[0], 0);
    Pump({{WindowEventKind::kFocusGained}, {WindowEventKind::kRestored}});
    EXPECT_TRUE(Window_State().focus);
    EXPECT_FALSE(Window_State().minimised);
}

// A press the lost focus let go of is over: the frames after it read the button up, and its
// release when it comes (the pointer back in the window) is no release of the game's, for the
// frame's mouse or any device, quick or slow. A press made after it ends as ever.
TEST_F(WindowTest, TheReleaseOfAPressALostFocusLetGoOfCountsForNothing) {
    auto frame = [](std::vector<WindowEvent> events) {
        Pump(std::move(events));
        IO_Update();
    };
    auto released = [] {
        for (int32_t device = 0; device < kInputDevices; ++device)
            if (IO_ButtonReleased(1, device)) return true;
        return false;
    };
    auto held = [] {
        for (int32_t device = 0; device < kInputDevices; ++device)
            if (IO_ButtonDown(1, device)) return true;
        return false;
    };
    struct Case {
        const char* what;
        std::vector<WindowEvent> lost, back;  // the frame the focus goes, the frame of the release
    };
    const std::vector<Case> cases = {
        {"the release frames after", {{WindowEventKind::kFocusLost}}, {{WindowEventKind::kFocusGained}, {WindowEventKind::kMouseUp, 1, 30, 40}}},
        {"the focus lost and back before the release", {{WindowEventKind::kFocusLost}, {WindowEventKind::kFocusGained}},
         {{WindowEventKind::kMouseUp, 1, 30, 40}}},
        {"the release in the frame the focus goes", {}, {{WindowEventKind::kFocusLost}, {WindowEventKind::kMouseUp, 1, 30, 40}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IO_Init();
        frame({{WindowEventKind::kMouseMove, 30, 40}, {WindowEventKind::kMouseDown, 1, 30, 40}});
        ASSERT_TRUE(IO_ButtonPressed(1, 0));
        frame(c.lost);
        if (!c.lost.empty()) {
            EXPECT_FALSE(held()) << "the press outlives the focus";
        }
        frame(c.back);
        EXPECT_FALSE(held());
        EXPECT_FALSE(released()) << "a release of a press the focus let go of";
        // The next click is one, and a tap within one frame too (its release in the next).
        frame({{WindowEventKind::kMouseDown, 1, 30, 40}});
        EXPECT_TRUE(IO_ButtonPressed(1, 0));
        frame({{WindowEventKind::kMouseUp, 1, 30, 40}});
        EXPECT_TRUE(IO_ButtonReleased(1, 0));
        frame({{WindowEventKind::kMouseDown, 1, 30, 40}, {WindowEventKind::kMouseUp, 1, 30, 40}});
        EXPECT_TRUE(IO_ButtonPressed(1, 0));
        frame({});
        EXPECT_TRUE(IO_ButtonReleased(1, 0));
    }
    // The other buttons likewise.
    frame({{WindowEventKind::kMouseDown, 2, 30, 40}});
    frame({{WindowEventKind::kFocusLost}});
    frame({{WindowEventKind::kFocusGained}, {WindowEventKind::kMouseUp, 2, 30, 40}});
    EXPECT_FALSE(IO_ButtonReleased(2, 0));
}

TEST_F(WindowTest, FingersFromTheWindowDriveDevices) {
    auto frame = [](std::vector<WindowEvent> events) {
        Pump(std::move(events));
        IO_Update();
    };
    frame({{WindowEventKind::kTouchDown, 3, 40, 50}, {WindowEventKind::kTouchDown, 4, 60, 70}});
    EXPECT_TRUE(IO_ButtonPressed(1, 0));
    EXPECT_TRUE(IO_ButtonPressed(1, 1));
    EXPECT_EQ(g_IOState.deviceX[1], 60);
    frame({{WindowEventKind::kTouchMove, 4, 65, 75}, {WindowEventKind::kTouchUp, 3, 40, 50}});
    EXPECT_EQ(g_IOState.deviceY[1], 75);
    EXPECT_TRUE(IO_ButtonReleased(1, 0));
}

TEST_F(WindowTest, AWindowScriptsChangesLandOnTheirFramesInFileOrder) {
    std::string error;
    ASSERT_TRUE(NullWindow_LoadScript("# a resize, full screen, then two sizes and back in a window\n"
                                      "2 fullscreen\n"
                                      "1 size 1000 600\n"
                                      "\n"
                                      "3 size 800 450\n"
                                      "3 size 900 500\n"
                                      "3 fullscreen\n",
                                      &error))
        << error;
    struct Seen {
        int32_t width, height;
        bool fullscreen;
    };
    const Seen frames[] = {{640, 480, false}, {1000, 600, false}, {1000, 600, true}, {900, 500, false}, {900, 500, false}};
    for (size_t f = 0; f < std::size(frames); ++f) {
        SCOPED_TRACE(f);
        ScriptFrame();
        EXPECT_EQ(Window_State().clientWidth, frames[f].width);
        EXPECT_EQ(Window_State().clientHeight, frames[f].height);
        EXPECT_EQ(Window_State().fullscreenRequested, frames[f].fullscreen);
        // A new size is a display change: the frame follows it once the countdown ends.
        if (f == 1) {
            EXPECT_GT(g_WindowResizeCountdown, 0);
        }
    }
}

TEST_F(WindowTest, AnUnreadableWindowScriptLineRefusesTheScript) {
    std::string error;
    ASSERT_TRUE(NullWindow_LoadScript("0 fullscreen\n", &error));
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {"x fullscreen", "line 1: the frame"},
        {"-1 fullscreen", "line 1: the frame"},
        {"0 fullscreen\n1 close", "line 2: the change"},
        {"0 fullscreen now", "line 1: the change"},
        {"0 size 800", "line 1: size takes"},
        {"0 size 0 600", "line 1: size takes"},
        {"0 size 800 20000", "line 1: size takes"},
        {"0 size 800x 600", "line 1: size takes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        error.clear();
        EXPECT_FALSE(NullWindow_LoadScript(c.text, &error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    // The script loaded first still plays.
    ScriptFrame();
    EXPECT_TRUE(Window_State().fullscreenRequested);
}

}  // namespace
}  // namespace window_test
