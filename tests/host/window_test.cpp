/*
 * Drives the window's event handling on the in-memory backend and checks what comes out. Tests
 * queue events through Pump, and Window_ProcessMessages then delivers the batch. Keys and buttons
 * come back through g_WindowInputHooks, which SetUp points at recorders filling two static lists;
 * focus, capture, sizes and the countdown are read from the window state and g_FrameTiming. All of
 * this is shared by the process, so SetUp must reset it before a test posts anything, and TearDown
 * detaches the hooks and the backend.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "runner/host/host_state.h"
#include "runner/host/main_loop.h"
#include "runner/window/null/null_window.h"
#include "tests/support/platform_test_support.h"

namespace {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Window_ResetState(640, 480);
        Window_SetBackend(NullWindow_Backend());
        NullWindow_Clear();
        g_FrameTiming.resizeCountdown = 0;
        keys().clear();
        buttons().clear();
        g_WindowInputHooks = {};
        g_WindowInputHooks.keyDown = [](int32_t key, int32_t, bool) { keys().push_back({key, true}); };
        g_WindowInputHooks.keyUp = [](int32_t key, int32_t) { keys().push_back({key, false}); };
        // Presses, releases and wheel steps share one list so that their order can be checked: a
        // press is the button number, a release its negative, a wheel step plus or minus 100.
        g_WindowInputHooks.mouseButton = [](int32_t button, bool down, int32_t, int32_t) {
            buttons().push_back(down ? button : -button);
        };
        g_WindowInputHooks.wheel = [](int32_t direction) { buttons().push_back(100 * direction); };
    }
    void TearDown() override {
        g_WindowInputHooks = {};
        Window_SetBackend(nullptr);
        g_FrameTiming.resizeCountdown = 0;
    }
    static void Pump(std::vector<WindowEvent> events) {
        for (const WindowEvent& e : events) NullWindow_Post(e);
        Window_ProcessMessages();
    }
    // Static because the hooks capture nothing and cannot reach a fixture member. The list
    // outlives a test, so SetUp clears it.
    static std::vector<std::pair<int32_t, bool>>& keys() {
        static std::vector<std::pair<int32_t, bool>> k;
        return k;
    }
    static std::vector<int32_t>& buttons() {
        static std::vector<int32_t> b;
        return b;
    }
};

TEST_F(WindowTest, AltAndControlComeAsTheGenericKeyThenTheirSide) {
    struct Case {
        int32_t key;
        bool right;
        std::vector<std::pair<int32_t, bool>> delivered;
    };
    // Key 18 is Alt and 17 is Control. Right Alt down gives 18 then 0xA5, and its release keeps
    // that order; 'A' has no side and comes once.
    const Case cases[] = {{18, true, {{18, true}, {0xA5, true}, {18, false}, {0xA5, false}}},
                          {18, false, {{18, true}, {0xA4, true}, {18, false}, {0xA4, false}}},
                          {17, false, {{17, true}, {0xA2, true}, {17, false}, {0xA2, false}}},
                          {17, true, {{17, true}, {0xA3, true}, {17, false}, {0xA3, false}}},
                          {'A', false, {{'A', true}, {'A', false}}}};
    for (const Case& c : cases) {
        keys().clear();
        Pump({{WindowEventKind::kKeyDown, c.key, 0, c.right}, {WindowEventKind::kKeyUp, c.key, 0, c.right}});
        EXPECT_EQ(keys(), c.delivered) << c.key;
    }
    Pump({{WindowEventKind::kKeyDown, 16}, {WindowEventKind::kKeyDown, 17}});
    // The match is exact, so the keys released in the loop have left no modifier bit behind.
    EXPECT_EQ(Window_Modifiers(), 1 | 4);
}

TEST_F(WindowTest, TheCaptureLastsWhileAnyButtonIsHeld) {
    Pump({{WindowEventKind::kMouseDown, 1}, {WindowEventKind::kMouseDown, 2}, {WindowEventKind::kMouseUp, 1}});
    EXPECT_EQ(Window_State().captureCount, 1);
    // The second release of button 2 has no press to match: the count stays at 0 instead of going
    // negative, yet the hook still hears it, hence -2 twice below.
    Pump({{WindowEventKind::kMouseUp, 2}, {WindowEventKind::kMouseUp, 2}});
    EXPECT_EQ(Window_State().captureCount, 0);
    // A wheel movement of 0 reaches no hook; -120 arrives as one step of direction -1.
    Pump({{WindowEventKind::kWheel, 0}, {WindowEventKind::kWheel, -120}});
    EXPECT_EQ(buttons(), (std::vector<int32_t>{1, 2, -1, -2, -2, -100}));
}

TEST_F(WindowTest, CloseEndsTheGame) {
    platform_test::ConsoleCapture console;
    g_Running = true;
    g_QuitReceived = 0;
    Pump({{WindowEventKind::kClose}});
    EXPECT_FALSE(g_Running);
    EXPECT_NE(g_QuitReceived, 0);
    EXPECT_NE(console.Text().find("###game_end###254\n"), std::string::npos);
    // TearDown does not touch this flag, so it is cleared here for later tests.
    g_QuitReceived = 0;
}

TEST_F(WindowTest, AResizeStartsTheCountdownOnceAndNotInFullscreen) {
    // The second resize comes while the countdown runs: the client width follows to 1024, but the
    // pending width stays 800.
    Pump({{WindowEventKind::kResized, 800, 600}, {WindowEventKind::kResized, 1024, 768}});
    EXPECT_EQ(g_FrameTiming.resizeCountdown, 10);
    EXPECT_EQ(Window_State().pendingWidth, 800);
    EXPECT_EQ(Window_State().clientWidth, 1024);
    // Cleared by hand so that the next event can start a countdown again.
    g_FrameTiming.resizeCountdown = 0;
    Pump({{WindowEventKind::kResized, 0, 600}});
    EXPECT_EQ(Window_State().pendingWidth, -1);
    g_FrameTiming.resizeCountdown = 0;
    Pump({{WindowEventKind::kToggleFullscreen}});
    EXPECT_TRUE(Window_State().fullscreenActive);
    Pump({{WindowEventKind::kResized, 1920, 1080}});
    EXPECT_EQ(g_FrameTiming.resizeCountdown, 0);
    Pump({{WindowEventKind::kToggleFullscreen}});
    EXPECT_FALSE(Window_State().fullscreenRequested);
    // A drag ending at size 0 is raised to a pending width of 1, unlike the plain resize above,
    // which gave -1.
    Pump({{WindowEventKind::kResizeDragEnded, 0, 0}});
    EXPECT_EQ(Window_State().pendingWidth, 1);
    EXPECT_EQ(g_FrameTiming.resizeCountdown, 10);
}

TEST_F(WindowTest, LosingFocusReleasesEverythingHeld) {
    bool cleared = false;
    static bool* flag;
    // The hook captures nothing, so it reaches the local through a static pointer, set anew on
    // each run. TearDown drops the hook once the local is gone.
    flag = &cleared;
    g_WindowInputHooks.clearInput = [] { *flag = true; };
    // No release is posted for the key or the button, so losing focus alone must clear the
    // modifiers and the capture.
    Pump({{WindowEventKind::kKeyDown, 16}, {WindowEventKind::kMouseDown, 1}, {WindowEventKind::kFocusLost},
          {WindowEventKind::kMinimised}});
    EXPECT_FALSE(Window_State().focus);
    EXPECT_TRUE(Window_State().minimised);
    EXPECT_EQ(Window_Modifiers(), 0);
    EXPECT_EQ(Window_State().captureCount, 0);
    EXPECT_TRUE(cleared);
    Pump({{WindowEventKind::kFocusGained}, {WindowEventKind::kRestored}});
    EXPECT_TRUE(Window_State().focus);
    EXPECT_FALSE(Window_State().minimised);
}

}  // namespace
