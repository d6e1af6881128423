// The overlay's wiring: F12 pressed during a frame opens the overlay with its FPS and log windows
// and closes it again; typed characters reach it through the input module's hook.
#include "runner/host/overlay_host.h"

#include <gtest/gtest.h>

#include "runner/host/host_seams.h"
#include "runner/input/input_state.h"
#include "runner/overlay/debug_overlay.h"
#include "runner/builtin/misc_builtins.h"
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

TEST_F(OverlayHostTest, F12OpensAndClosesTheOverlay) {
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
}

}  // namespace
}  // namespace frame_test
