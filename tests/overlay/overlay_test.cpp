// The debug overlay: timing markers and fps_real, the log buffer's limit, command lines, and the
// overlay drawn on the OpenGL device (golden images).
#include "runner/overlay/debug_overlay.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runner/overlay/debug_text.h"
#include "runner/overlay/debug_windows.h"
#include "runner/builtin/misc_builtins.h"
#include "runner/input/input_state.h"
#include "runner/platform/timing.h"
#include "runner/script/code/builtin_kit.h"
#include "runner/script/error/console.h"
#include "runner/script/registry/function_registry.h"
#include "tests/support/gl_golden.h"
#include "tests/support/runtime_harness.h"
#include "tests/support/user_locale.h"

namespace overlay_test {

BUILTIN(TestSum) {
    ArgView a(argc, args);
    result.SetReal(a.Real(0) + a.Real(1));
}
BUILTIN(TestEcho) {
    ArgView a(argc, args);
    RValue_SetString(&result, a.String(0));
}
BUILTIN(TestThrow) { Script_RuntimeError("the test throws"); }

// The runtime with three commands, a fake clock and the console feeding the overlay's log.
class OverlayWorld : public ::testing::Test {
protected:
    void SetUp() override {
        runtime = std::make_unique<test_support::RuntimeHarness>(&clock);
        int32_t index;
        if (!Function_Find("test_sum", &index)) {
            Function_Add("test_sum", TestSum, 2, true);
            Function_Add("test_echo", TestEcho, 1, true);
            Function_Add("test_throw", TestThrow, 0, true);
        }
        Console_SetLogHook(DebugLog_Append);
        DebugLog_Clear();
        g_OverlayServices.windowSize = [](int32_t* w, int32_t* h) { *w = *h = 480; };
        g_OverlayServices.frameDeltaMicros = [] { return int64_t(16667); };
        g_DebugOverlay.openMask = 0;
        g_DebugOverlay.minimisedMask = 0;
    }
    void TearDown() override {
        Console_SetLogHook(nullptr);
        g_DebugOverlay.openMask = 0;
        runtime.reset();
    }
    // One frame: the scene begins, "Update" takes 4 ms and "Draw" 6 ms, the scene ends.
    void Frame() {
        DebugOverlay_NewFrame();
        DebugOverlay_PushTimingMarker(0xff0000ffu, "Update");
        clock.Advance(4000);
        DebugOverlay_PopTimingMarker();
        DebugOverlay_PushTimingMarker(0xff00ffffu, "Draw");
        clock.Advance(6000);
        DebugOverlay_PopTimingMarker();
        clock.Advance(2500);
        DebugOverlay_EndFrame();
    }
    FakeClock clock{1000000};
    std::unique_ptr<test_support::RuntimeHarness> runtime;
};

TEST_F(OverlayWorld, MarkersOfAFrameGiveFpsRealAlsoWhileClosed) {
    // A marker opened before the scene begins is dropped by the frame's begin.
    DebugOverlay_PushTimingMarker(0xff804040u, "TimingWait");
    Frame();
    const std::vector<TimingMarker>& m = DebugOverlay_Markers();
    ASSERT_EQ(m.size(), 3u);
    EXPECT_STREQ(m[0].name, "Total");
    EXPECT_EQ(m[0].end - m[0].start, 12500);
    EXPECT_STREQ(m[1].name, "Update");
    EXPECT_EQ(m[2].end - m[2].start, 6000);
    EXPECT_FLOAT_EQ(DebugOverlay_FpsReal(), 80.0f);
    EXPECT_FALSE(DebugOverlay_IsInitialised());  // closed: ImGui never made
    DebugOverlay_PopTimingMarker();              // nothing open: nothing happens
}

TEST_F(OverlayWorld, TheToggleKeepsTheWindowsItOpened) {
    DebugOverlay_Toggle();
    EXPECT_EQ(g_DebugOverlay.openMask, kOverlayShown | kOverlayFps | kOverlayLog);
    DebugOverlay_Toggle();
    EXPECT_EQ(g_DebugOverlay.openMask, kOverlayFps | kOverlayLog);
    g_DebugOverlay.openMask = kOverlayLog;
    DebugOverlay_Toggle();
    EXPECT_EQ(g_DebugOverlay.openMask, kOverlayShown | kOverlayLog);
}

TEST_F(OverlayWorld, TheLogKeepsItsLastCharactersInWholeLines) {
    const std::string line(99, 'a');
    for (int i = 0; i < 120; ++i) DebugLog_Append((line + "\n").c_str());
    EXPECT_LE(DebugLog_Text().size(), 10240u);
    EXPECT_EQ(DebugLog_Text().size() % 100, 0u);  // whole lines only
    DebugLog_Clear();
    const std::string huge(11000, 'b');
    DebugLog_Append(huge.c_str());
    EXPECT_EQ(DebugLog_Text(), huge);  // a single line longer than the limit stays whole
}

TEST_F(OverlayWorld, CommandLinesSplitAndRun) {
    const std::vector<std::string> split = DebugConsole_SplitArgs("test_echo  \"two words\" x\"y z\"");
    EXPECT_EQ(split, (std::vector<std::string>{"test_echo", "two words", "x\"y z\""}));

    struct Case {
        const char* line;
        const char* output;
    };
    const Case cases[] = {
        {"test_sum 2 3", "5"},
        {"test_sum 1e3 0b101", "1005"},
        {"test_echo \"two words\"", "two words"},
        {"test_echo true", "1"},
        {"no_such_thing 1", "ERROR : unknown command \"no_such_thing\""},
    };
    for (const Case& c : cases) EXPECT_EQ(DebugConsole_RunCommand(DebugConsole_SplitArgs(c.line), true), c.output) << c.line;
    // A script error is reported and the game goes on.
    EXPECT_EQ(DebugConsole_RunCommand({"test_throw"}, true).rfind("ERROR : ", 0), 0u);
    // Not quiet: the output reaches the log through the console.
    DebugConsole_RunCommand({"test_sum", "40", "2"}, false);
    EXPECT_NE(DebugLog_Text().find("42\n"), std::string::npos);
}

// A number typed in a command line is read with its decimal point though a library set the
// user's locale for the whole process: an argument, not the text of one.
TEST_F(OverlayWorld, ANumberTypedKeepsItsDecimalPointInTheUsersLocale) {
    const test_support::UserLocale german;
    ASSERT_TRUE(german.Taken());
    EXPECT_EQ(DebugConsole_RunCommand(DebugConsole_SplitArgs("test_echo 0.5"), true), "0.50");
}

TEST_F(OverlayWorld, CandidatesThatBeginWithTheWordComeFirstThenShorterOnes) {
    const std::vector<std::string> c = DebugConsole_Candidates("test_");
    ASSERT_GE(c.size(), 3u);
    EXPECT_EQ(c[0], "test_sum");
    EXPECT_EQ(c[1], "test_echo");
    EXPECT_EQ(c[2], "test_throw");
    const std::vector<std::string> inner = DebugConsole_Candidates("echo");
    EXPECT_NE(std::find(inner.begin(), inner.end(), "test_echo"), inner.end());
}

class OverlayGolden : public test_support::GLGolden<480, OverlayWorld> {};

TEST_F(OverlayGolden, MenuBarFpsAndLogWindowsWithACommandsOutput) {
    Graphics_SetBackBufferSize(kSize, kSize);
    g_DebugOverlay.openMask = kOverlayShown | kOverlayFps | kOverlayLog;
    DebugLog_Append("Overlay test started\n");
    DebugWindows_RunConsoleLine("test_sum 40 2");
    // The FPS window settles for five frames, then fills its history.
    for (int i = 0; i < 12; ++i) {
        Draw_Clear(0x402020);
        Frame();
    }
    EXPECT_TRUE(DebugOverlay_IsInitialised());
    EXPECT_NE(DebugLog_Text().find(">test_sum 40 2\n42\n"), std::string::npos);
    ExpectGolden("overlay_windows", Read(), 0);
}

// Typing a word and Tab opens the completion list below the command line, in its own window; the
// arrows move the red frame, Enter takes the framed name into the line, and Enter runs it. The
// FPS window shows the markers stacked as shaded areas under the frame time.
TEST_F(OverlayGolden, CompletionListAndStackedFrameTimes) {
    Graphics_SetBackBufferSize(kSize, kSize);
    g_DebugOverlay.openMask = kOverlayShown | kOverlayFps | kOverlayLog;
    // Half a second a frame: the frames spread over the plot's ten seconds.
    g_OverlayServices.frameDeltaMicros = [] { return int64_t(500000); };
    const auto frame = [&] {
        Draw_Clear(0x402020);
        Frame();
    };
    const auto press = [&](int key) {
        g_IOState.keyDown[key] = 1;
        frame();
        g_IOState.keyDown[key] = 0;
        frame();
    };
    const auto type = [&](const char* text) {
        for (const char* c = text; *c; ++c) DebugOverlay_AddInputCharacter(uint8_t(*c));
        frame();
    };
    for (int i = 0; i < 6; ++i) frame();
    ImGui::SetWindowPos("###FPS", ImVec2(10, 30));
    ImGui::SetWindowSize("###FPS", ImVec2(460, 280));
    ImGui::SetWindowPos("console###Log", ImVec2(10, 230));
    ImGui::SetWindowSize("console###Log", ImVec2(440, 150));
    const auto click = [&](int x, int y) {
        g_IOState.mouseX = x, g_IOState.mouseY = y;
        frame();
        g_IOState.buttonDown[0][0] = 1;
        frame();
        g_IOState.buttonDown[0][0] = 0;
        frame();
    };
    click(20, 66);    // "Stacked", the FPS window's first control
    click(150, 370);  // the command line, which stays under the mouse: leaving the console closes the list
    type("test_");
    press(0x09);  // Tab
    press(0x28);  // down: the second candidate
    // Past the plot's ten seconds: it is covered whatever earlier frames it saw.
    for (int i = 0; i < 24; ++i) frame();
    ExpectGolden("overlay_completion", Read(), 0);
    press(0x0D);  // Enter takes it
    frame();
    type(" hi");
    press(0x0D);
    EXPECT_NE(DebugLog_Text().find(">test_echo hi\nhi\n"), std::string::npos) << DebugLog_Text();
    g_IOState.mouseX = g_IOState.mouseY = 0;
}

// The console as it first opens in a full-screen game of 1280 x 720 and in a window of 998 x 561
// (F12): the window stands whole inside the display, its command line (its last line) above the
// bottom edge, where at 720 high the line lay below it and the window had to be dragged up before
// a command could be typed.
TEST_F(OverlayGolden, TheConsoleOpensWithItsCommandLineInsideTheDisplay) {
    static int32_t shownWidth = 0, shownHeight = 0;
    g_OverlayServices.windowSize = [](int32_t* w, int32_t* h) { *w = shownWidth, *h = shownHeight; };
    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{998, 561}}) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        shownWidth = width, shownHeight = height;
        g_DebugOverlay.openMask = kOverlayShown | kOverlayLog;
        Frame();
        ImGuiWindow* console = ImGui::FindWindowByName("console###Log");
        ASSERT_NE(console, nullptr);
        // Placed as on its first use in this display, whatever an earlier case did with it.
        console->SetWindowPosAllowFlags |= ImGuiCond_FirstUseEver;
        console->SetWindowSizeAllowFlags |= ImGuiCond_FirstUseEver;
        Frame();
        Frame();
        EXPECT_GE(console->Pos.y, 0.0f);
        EXPECT_LE(console->Pos.y + console->Size.y, float(height));
        // The lowest line drawn: the command line, with its buttons beside it.
        EXPECT_LE(console->DC.CursorMaxPos.y, float(height));
        EXPECT_GT(console->DC.CursorMaxPos.y, console->Pos.y + console->Size.y / 2);
    }
    g_DebugOverlay.openMask = 0;
}

// The older read-outs in the debug font, drawn at the frame's end whether or not the overlay is
// shown: the texture groups' (no groups: its heading and column names), then text with a tab,
// scaled text and a rectangle drawn straight in the read-outs' drawing state.
TEST_F(OverlayGolden, ReadoutsDrawInTheDebugFont) {
    Graphics_SetBackBufferSize(kSize, kSize);
    DebugText_InstallReadouts();
    g_DebugOverlay.openMask = 0x80;
    Draw_Clear(0x402020);
    Frame();
    DebugOverlay_BeginDraw();
    Debug_DrawRect(10, 200, 100, Debug_LineHeight(), 0xff0000ffu);
    EXPECT_EQ(Debug_DrawOutlinedText(10, 200, 0xff000000u, 0xffffffffu, "on a bar"), Debug_TextWidth("on a bar", -1) + 2);
    // A tab moves the pen to the next multiple of 64 pixels from the text's start.
    EXPECT_EQ(Debug_DrawTextRaw(10, 230, 1, 1, 0xff00ffffu, "ab\tc", -1), 64 + Debug_TextWidth("c", -1));
    Debug_DrawTextRaw(10, 260, 2, 2, 0xffffff00u, "Twice the size, cut here", 14);
    DebugOverlay_EndDraw();
    ExpectGolden("readouts", Read(), 0);
}

}  // namespace overlay_test
