// The live-wallpaper window on the in-memory window's desktop: the area it covers by monitor mode,
// its placement (window state, shared block, the back buffer's size at the first frame), the
// desktop's pointer followed relative to it once the mouse is hooked, the covered test's rhythm
// and arithmetic, and the frame timer.
#include "runner/window/wallpaper_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/input/input_state.h"
#include "runner/script/error/console.h"
#include "runner/window/null/null_window.h"
#include "runner/window/shared_runner_block.h"

bool operator==(const WindowMonitor& a, const WindowMonitor& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

namespace wallpaper_window_test {
namespace {

std::string g_console;
const WindowMonitor kTwo[] = {{0, 0, 1920, 1080}, {1920, -200, 1280, 1024}};

class WallpaperWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        WallpaperWindow_Reset();
        Window_ResetState(640, 480);
        Window_SetBackend(NullWindow_Backend());
        NullWindow_SetMonitors(kTwo, 2);
        NullWindow_SetDesktopPointer(0, 0, 0);
        NullWindow_SetWindowsAbove(nullptr, 0);
        saved_ = *SharedRunnerBlock_Get();
        g_WindowResizeCountdown = 0;
        g_console.clear();
        Console_SetLogHook([](const char* text) { g_console += text; });
    }
    void TearDown() override {
        Console_SetLogHook(nullptr);
        WallpaperWindow_Reset();
        const WindowMonitor one{0, 0, 1920, 1080};
        NullWindow_SetMonitors(&one, 1);
        NullWindow_SetDesktopPointer(0, 0, 0);
        NullWindow_SetWindowsAbove(nullptr, 0);
        *SharedRunnerBlock_Get() = saved_;
        g_WindowResizeCountdown = 0;
        Window_SetBackend(nullptr);
    }
    // Ticks the covered test n times; the answer of the last.
    static bool Ticks(int n) {
        bool covered = false;
        for (int i = 0; i < n; ++i) covered = Wallpaper_TickCovered();
        return covered;
    }
    SharedRunnerBlock saved_;
};

TEST_F(WallpaperWindowTest, TheAreaIsAllMonitorsOneByIndexOrThePrimary) {
    struct Case {
        int32_t mode, index;
        WindowMonitor area;
    };
    const Case cases[] = {
        {2, 0, {0, -200, 3200, 1280}},  // span: the union
        {1, 1, kTwo[1]},
        {1, 2, kTwo[0]},  // no such monitor: the primary
        {1, -1, kTwo[0]},
        {0, 1, kTwo[0]},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Wallpaper_Area(kTwo, 2, c.mode, c.index) == c.area) << c.mode << " " << c.index;
    EXPECT_TRUE(Wallpaper_Area(nullptr, 0, 2, 0) == (WindowMonitor{0, 0, 0, 0}));
}

TEST_F(WallpaperWindowTest, TakingARectangleLeavesTheBandsAroundIt) {
    const std::vector<WindowMonitor> screen{{0, 0, 100, 100}};
    struct Case {
        WindowMonitor cut;
        int32_t area;  // what is left, in pixels
        size_t pieces;
    };
    const Case cases[] = {
        {{25, 25, 50, 50}, 10000 - 2500, 4},  // inside: above, below, left, right
        {{-10, -10, 200, 200}, 0, 0},         // over it all
        {{0, 0, 100, 40}, 6000, 1},           // the top
        {{150, 0, 10, 10}, 10000, 1},         // beside it
        {{90, 90, 40, 40}, 10000 - 100, 2},   // a corner
        {{10, 10, 0, 50}, 10000, 1},          // empty
    };
    for (const Case& c : cases) {
        const std::vector<WindowMonitor> left = Wallpaper_Subtract(screen, c.cut);
        int32_t area = 0;
        for (const WindowMonitor& r : left) area += r.width * r.height;
        EXPECT_EQ(area, c.area) << c.cut.x << "," << c.cut.y;
        EXPECT_EQ(left.size(), c.pieces) << c.cut.x << "," << c.cut.y;
    }
}

TEST_F(WallpaperWindowTest, ThePlacedWindowTakesItsAreasSizeEverywhere) {
    Wallpaper_PlaceWindow(1, 1);
    const WindowState& w = Window_State();
    EXPECT_EQ(w.x, 1920);
    EXPECT_EQ(w.y, -200);
    EXPECT_EQ(w.clientWidth, 1280);
    EXPECT_EQ(w.clientHeight, 1024);
    EXPECT_FALSE(w.bordered);
    EXPECT_EQ(SharedRunnerBlock_Get()->clientWidth, 1280);
    EXPECT_EQ(SharedRunnerBlock_Get()->windowHeight, 1024);
    // The back buffer follows at the first frame.
    EXPECT_EQ(w.pendingWidth, 1280);
    EXPECT_EQ(w.pendingHeight, 1024);
    EXPECT_EQ(g_WindowResizeCountdown, 1);
}

TEST_F(WallpaperWindowTest, TheDesktopsPointerIsTheGamesOnceHookedAndWhileShown) {
    Wallpaper_PlaceWindow(1, 1);
    NullWindow_SetDesktopPointer(2000, 100, 0);
    Wallpaper_FollowPointer();
    EXPECT_EQ(Window_State().mouseX, 0) << "not hooked yet";
    Wallpaper_HookMouse(60);
    EXPECT_NE(g_console.find("#######!!!!!####### Hooking Mouse Input\n"), std::string::npos);
    EXPECT_TRUE(Wallpaper_FrameTimerOn());
    Wallpaper_FollowPointer();
    EXPECT_EQ(Window_State().mouseX, 80);
    EXPECT_EQ(Window_State().mouseY, 300);
    // The left button down and up, the right one down: each an event at the pointer.
    NullWindow_SetDesktopPointer(2010, 110, 1);
    Wallpaper_FollowPointer();
    EXPECT_EQ(Window_State().captureCount, 1);
    NullWindow_SetDesktopPointer(2010, 110, 2);
    Wallpaper_FollowPointer();
    EXPECT_EQ(Window_State().captureCount, 1);  // one up, one down
    NullWindow_SetDesktopPointer(2010, 110, 0);
    Wallpaper_FollowPointer();
    EXPECT_EQ(Window_State().captureCount, 0);
    // Covered: the pointer is not followed.
    const WindowMonitor all{0, -500, 4000, 3000};
    NullWindow_SetWindowsAbove(&all, 1);
    ASSERT_TRUE(Ticks(60));
    NullWindow_SetDesktopPointer(2500, 500, 0);
    Wallpaper_FollowPointer();
    EXPECT_EQ(Window_State().mouseX, 90);
}

TEST_F(WallpaperWindowTest, TheCoveredTestRunsEverySixtiethTickAndEveryTenthWhileCovered) {
    Wallpaper_PlaceWindow(2, 0);
    // A window over the first monitor only: the second still shows.
    NullWindow_SetWindowsAbove(&kTwo[0], 1);
    EXPECT_FALSE(Ticks(60));
    // Over both (two windows): covered at the next sixtieth tick, not before.
    NullWindow_SetWindowsAbove(kTwo, 2);
    EXPECT_FALSE(Ticks(59));
    EXPECT_TRUE(Ticks(1));
    // Uncovered again: seen within ten ticks.
    NullWindow_SetWindowsAbove(nullptr, 0);
    EXPECT_TRUE(Ticks(9));
    EXPECT_FALSE(Ticks(1));
}

TEST_F(WallpaperWindowTest, WithoutTheTimerNothingWaitsAndWithItFramesComeDue) {
    EXPECT_TRUE(Wallpaper_WaitForFrame(0, 60));
    Wallpaper_HookMouse(50);
    int frames = 0;
    for (int i = 0; i < 3; ++i) frames += Wallpaper_WaitForFrame(1000, 50) ? 1 : 0;
    EXPECT_EQ(frames, 3);
}

}  // namespace
}  // namespace wallpaper_window_test
