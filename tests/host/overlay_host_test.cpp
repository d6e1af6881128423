// The overlay's wiring: F12 pressed during a frame opens the overlay with its FPS and log windows
// and closes it again, for developers only; typed characters reach it through the input module's
// hook.
#include "runner/host/overlay_host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "runner/debugger/debug_link.h"
#include "runner/script/error/console.h"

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

// Every console line reaches the overlay's log and the debugger's capture from whatever thread
// writes it (job workers, the job manager, the audio side): lines written from several threads at
// once, while the main thread reads both, all arrive whole. Under ThreadSanitizer (scripts/
// check_tsan) an append outside the sinks' locks is a reported race.
TEST_F(OverlayHostTest, TheConsoleIsWrittenFromSeveralThreadsAtOnce) {
    OverlayHost_InstallLogHook();
    DebugLog_Clear();
    (void)Debug_CapturedConsoleText();
    constexpr int kThreads = 8, kLines = 60;
    std::atomic<int> running{kThreads};
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
        writers.emplace_back([t, &running] {
            for (int n = 0; n < kLines; ++n) DebugConsole.Output("console thread %d line %d\n", t, n);
            --running;
        });
    size_t reads = 0;
    while (running > 0) {
        reads += DebugLog_Text().size() + Debug_CapturedConsoleText().size();
        std::this_thread::yield();
    }
    for (std::thread& w : writers) w.join();
    Console_SetLogHook(nullptr);
    auto wholeLines = [&](const std::string& text) {
        std::istringstream in(text);
        std::vector<int> count(kThreads, 0), last(kThreads, -1);
        for (std::string line; std::getline(in, line);) {
            int t = -1, n = -1;
            if (std::sscanf(line.c_str(), "console thread %d line %d", &t, &n) != 2 || t < 0 || t >= kThreads) continue;
            EXPECT_EQ(line, "console thread " + std::to_string(t) + " line " + std::to_string(n));
            EXPECT_GT(n, last[size_t(t)]) << "thread " << t << "'s lines out of order";
            last[size_t(t)] = n;
            ++count[size_t(t)];
        }
        return count;
    };
    // The overlay keeps the last 10 KiB of whole lines; the debugger's capture keeps them all.
    const std::vector<int> captured = wholeLines(Debug_CapturedConsoleText());
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(captured[size_t(t)], kLines) << "thread " << t;
    const std::string log = DebugLog_Text();
    EXPECT_NE(log.find("line 59\n"), std::string::npos) << log;
    wholeLines(log);
    (void)reads;
}

}  // namespace
}  // namespace frame_test
