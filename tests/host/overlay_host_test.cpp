// The overlay's wiring: F12 pressed during a frame opens the overlay with its FPS and log windows
// and closes it again, for developers only; typed characters reach it through the input module's
// hook.
#include "runner/host/overlay_host.h"

#include <gtest/gtest.h>

#include "runner/host/host_seams.h"
#include "runner/input/input_state.h"
#include "runner/overlay/debug_overlay.h"
#include "runner/builtin/misc_builtins.h"
#include "runner/platform/runner_options.h"
#include "tests/instance/frame_fixture.h"

namespace frame_test {
namespace {

class OverlayHostTest : public FrameWorld {
protected:
    void TearDown() override {
        g_DebugOverlay.openMask = 0;
        FrameWorld::TearDown();
    }
    // A frame in which the key was pressed.
    static void Press(int32_t key) {
        g_IOState.keyPressed[key] = 1;
        OverlayHost_CheckKey();
        g_IOState.keyPressed[key] = 0;
    }
};

// A player's F12 does nothing (in a release build); a developer's opens the overlay.
TEST_F(OverlayHostTest, F12IsADevelopersKey) {
    struct Case {
        const char* who;
        bool overlayKey, debugMode;
        bool opens;
    };
#ifdef NDEBUG
    constexpr bool kPlayerOpens = false;
#else
    constexpr bool kPlayerOpens = true;  // a debug build is a developer's
#endif
    const Case cases[] = {{"a player", false, false, kPlayerOpens},
                          {"-debugoverlay", true, false, true},
                          {"debug mode", false, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        g_RunnerOptions.overlayKey = c.overlayKey;
        g_RunnerOptions.debugMode = c.debugMode;
        g_DebugOverlay.openMask = 0;
        Press(kOverlayToggleKey);
        EXPECT_EQ(DebugOverlay_IsShown(), c.opens);
    }
    g_RunnerOptions.overlayKey = g_RunnerOptions.debugMode = false;
}

TEST_F(OverlayHostTest, F12OpensAndClosesTheOverlay) {
    g_RunnerOptions.overlayKey = true;
    g_DebugOverlay.openMask = 0;
    Press(kOverlayToggleKey);
    EXPECT_EQ(g_DebugOverlay.openMask, kOverlayShown | kOverlayFps | kOverlayLog);
    Press('A');
    EXPECT_TRUE(DebugOverlay_IsShown());
    Press(kOverlayToggleKey);
    EXPECT_FALSE(DebugOverlay_IsShown());
    EXPECT_NE(g_InputServices.overlayCharacter, nullptr);
    EXPECT_NE(g_OverlayServices.windowSize, nullptr);
    EXPECT_NE(g_OverlayServices.frameDeltaMicros, nullptr);
    g_RunnerOptions.overlayKey = false;
}

}  // namespace
}  // namespace frame_test
