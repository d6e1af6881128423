// The display, window and clipboard built-ins on the in-memory window and on an SDL window under
// SDL's dummy video driver (no display): each case runs on both.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "runner/host/main_loop.h"
#include "runner/window/null/null_window.h"
#include "runner/window/shared_runner_block.h"
#include "runner/window/sdl/sdl_window.h"
#include "runner/window/window.h"
#include "runner/window/window_builtins.h"
#include "runner/window/window_cursor.h"
#include "runner/window/window_geometry.h"
#include "runner/input/input_state.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/rvalue.h"
#include "tests/support/runtime_harness.h"

namespace window_builtins_test {

using Routine = void (*)(RValue&, QZObjectBase*, QZObjectBase*, int32_t, RValue*);

// Gives a real by value, so it can go straight into an argument list.
RValue Number(double n) {
    RValue v;
    v.InitReal(n);
    return v;
}

// The value is made undefined before the string goes in, so RValue_SetString is handed a value
// whose kind is set. Call frees the string when the value is passed as an argument.
RValue Text(const char* text) {
    RValue v;
    v.InitUndefined();
    RValue_SetString(&v, text);
    return v;
}

// Runs a routine on the arguments; the result is the caller's to free.
RValue Call(Routine routine, std::vector<RValue> args = {}) {
    // The result starts as undefined, so a routine that writes nothing to it yields that kind and
    // fails the kind check in NumberOf.
    RValue result;
    result.InitUndefined();
    // Both object pointers are null, so a routine reached this way has to work without an
    // instance. With no arguments the count is 0 and the data pointer must not be read.
    routine(result, nullptr, nullptr, int32_t(args.size()), args.data());
    // The arguments go once the routine is done, so a text it stores has to outlive this Free; the
    // caption and clipboard tests read theirs back afterwards.
    for (RValue& a : args) a.Free();
    return result;
}

// Insists on a real result: a bool fails here, which is why the mouse lock query is tested through
// Call instead. The check does not stop the test, so the number is returned even when the kind is
// wrong.
double NumberOf(Routine routine, std::vector<RValue> args = {}) {
    RValue r = Call(routine, std::move(args));
    const double n = r.real;
    EXPECT_EQ(r.Kind(), VALUE_REAL);
    r.Free();
    return n;
}

// The text is copied before the result is freed. A result of another kind, or one with a null
// string, becomes a marker text, so the mismatch shows in the failure message instead of a null
// being read.
std::string TextOf(Routine routine) {
    RValue r = Call(routine);
    std::string text = r.Kind() == VALUE_STRING && r.str && r.str->text ? std::string(r.str->text) : "<not text>";
    r.Free();
    return text;
}

class WindowBuiltinsTest : public ::testing::TestWithParam<const char*> {
protected:
    // Window state, geometry, cursor, countdown and mouse lock belong to the process, so they are
    // reset before the backend is chosen; otherwise one case would start with what the last one
    // left.
    void SetUp() override {
        Window_ResetState(640, 480);
        WindowGeometry_Reset();
        Window_ResetCursor();
        g_FrameTiming.resizeCountdown = 0;
        g_MouseLock = MouseLock{};
        // The parameter is a char pointer; making a string of it compares the letters, not the
        // addresses.
        sdl_ = std::string(GetParam()) == "sdl";
        if (sdl_) {
            // Has to be set before the window opens, because SDL picks its video driver when video
            // starts. The final 1 replaces a value already in the environment.
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            // A failed assertion here skips the test's body, but TearDown still runs.
            ASSERT_TRUE(SDLWindow_OpenWithoutDrawing(640, 480, "test")) << SDL_GetError();
        } else {
            Window_SetBackend(NullWindow_Backend());
            const WindowMonitor one{0, 0, 1920, 1080};
            NullWindow_SetMonitors(&one, 1);
        }
    }
    // The SDL window is closed while its backend is still set. The countdown is cleared as well,
    // since several cases leave it at 1 or 10.
    void TearDown() override {
        if (sdl_) SDLWindow_Close();
        Window_SetBackend(nullptr);
        g_FrameTiming.resizeCountdown = 0;
        g_MouseLock = MouseLock{};
        WindowGeometry_Reset();
    }
    bool sdl_ = false;
};

TEST_P(WindowBuiltinsTest, SettersAndTheirQueries) {
    Call(F_WindowSetCaption, {Text("Caption \xC3\xA9")});
    EXPECT_EQ(TextOf(F_WindowGetCaption), "Caption \xC3\xA9");
    // The query gives back the number as it was set, while the stored colour has 0xFF added as its
    // top byte: 0x123456 becomes 0xFF123456.
    Call(F_WindowSetColour, {Number(0x123456)});
    EXPECT_EQ(NumberOf(F_WindowGetColour), 0x123456);
    EXPECT_EQ(Window_State().colour, 0xFF123456u);
    Call(F_WindowSetCursor, {Number(-20)});  // a kind with no shape is still stored
    EXPECT_EQ(NumberOf(F_WindowGetCursor), -20);
    // Setting 1 does not show in the query, which answers 0 on both backends.
    Call(F_WindowSetSizeable, {Number(1)});
    EXPECT_EQ(NumberOf(F_WindowGetSizeable), 0);
    EXPECT_EQ(NumberOf(F_WindowGetShowicons), 0);
    EXPECT_EQ(NumberOf(F_WindowGetStayontop), 0);
    EXPECT_EQ(NumberOf(F_DisplayGetOrientation), 0);
    EXPECT_EQ(NumberOf(F_DisplaySetUiVisibility, {Number(3)}), 0);
    Call(F_WindowSetPosition, {Number(40), Number(30)});
    EXPECT_EQ(NumberOf(F_WindowGetX), 40);
    EXPECT_EQ(NumberOf(F_WindowGetY), 30);
    EXPECT_EQ(NumberOf(F_WindowGetWidth), 640);
    // The in-memory monitor is 1920 wide but the dummy driver has a size of its own, so the check
    // is just that the width is positive.
    EXPECT_GT(NumberOf(F_DisplayGetWidth), 0);
}

TEST_P(WindowBuiltinsTest, TimingAndDisplayReset) {
    Call(F_DisplaySetTimingMethod, {Number(2)});
    // 5 is not accepted as a method, so the earlier 2 stays.
    Call(F_DisplaySetTimingMethod, {Number(5)});
    EXPECT_EQ(NumberOf(F_DisplayGetTimingMethod), 2);
    Call(F_DisplaySetSleepMargin, {Number(4)});
    EXPECT_EQ(NumberOf(F_DisplayGetSleepMargin), 4);
    // Bit n stands for n samples: 0x16 is binary 10110, with bits 1, 2 and 4 set.
    Display_Settings().supportedSampleMask = 0x16;  // 1, 2 and 4 samples
    // 8 samples are not in the mask, so the level becomes 0 rather than the nearest one offered.
    // The reset also starts a countdown of 1, where a size change starts one of 10.
    Call(F_DisplayReset, {Number(8), Number(1)});
    EXPECT_EQ(Display_Settings().aaLevel, 0);
    EXPECT_TRUE(Display_Settings().vsync);
    EXPECT_EQ(g_FrameTiming.resizeCountdown, 1);
    Call(F_DisplayReset, {Number(256 + 4), Number(0)});  // only the low 8 bits count
    EXPECT_EQ(Display_Settings().aaLevel, 4);
}

TEST_P(WindowBuiltinsTest, ResultKinds) {
    RValue locked = Call(F_WindowMouseGetLocked);
    EXPECT_EQ(locked.Kind(), VALUE_BOOL);
    Call(F_WindowSetFullscreen, {Number(1)});
    RValue full = Call(F_WindowGetFullscreen);
    EXPECT_EQ(full.Kind(), VALUE_REAL);
    EXPECT_EQ(full.real, 1);
    // The switch also starts the resize countdown and marks the rectangle as set by the game.
    EXPECT_EQ(g_FrameTiming.resizeCountdown, 10);
    EXPECT_TRUE(Window_State().rectangleSetByGame);
    // The border switch while full screen is only recorded.
    Call(F_WindowSetShowborder, {Number(0)});
    EXPECT_EQ(NumberOf(F_WindowGetShowborder), 0);
    Call(F_WindowSetFullscreen, {Number(0)});
}

TEST_P(WindowBuiltinsTest, SizeRequests) {
    // A width of 0 starts no countdown, even though the height of 300 is usable.
    Call(F_WindowSetSize, {Number(0), Number(300)});
    EXPECT_EQ(Window_State().requestedWidth, 0);
    EXPECT_EQ(g_FrameTiming.resizeCountdown, 0);
    // The current size is only recorded as the request.
    Call(F_WindowSetSize, {Number(640), Number(480)});
    EXPECT_EQ(Window_State().requestedWidth, 640);
    EXPECT_EQ(g_FrameTiming.resizeCountdown, 0);
    // 320 by 200 differs from the current 640 by 480, so the size is held as pending while the
    // countdown of 10 runs.
    Call(F_WindowSetRectangle, {Number(5), Number(6), Number(320), Number(200)});
    EXPECT_EQ(g_FrameTiming.resizeCountdown, 10);
    EXPECT_EQ(Window_State().pendingWidth, 320);
    EXPECT_TRUE(Window_State().rectangleSetByGame);
}

TEST_P(WindowBuiltinsTest, MouseLockHidesThePointerAndGivesItsShapeBack) {
    // The pointer is shown first, so the hidden slot seen below comes from the lock. Kind -3 has
    // slot 2, and that slot is back once the lock ends.
    Window_ShowCursor(true);
    Call(F_WindowSetCursor, {Number(-3)});
    Call(F_WindowMouseSetLocked, {Number(1)});
    EXPECT_TRUE(Window_MouseGetLocked());
    EXPECT_EQ(Window_CurrentCursorSlot(), kCursorSlotHidden);
    Call(F_WindowMouseSetLocked, {Number(0)});
    EXPECT_EQ(Window_CurrentCursorSlot(), 2);
}

TEST_P(WindowBuiltinsTest, Clipboard) {
    // The first character takes four bytes in UTF-8 and lies beyond 16 bits, so a conversion that
    // cut it short would show in the text read back.
    Call(F_ClipboardSetText, {Text("\xF0\x9F\x98\x80 smile")});
    EXPECT_EQ(NumberOf(F_ClipboardHasText), 1);
    EXPECT_EQ(TextOf(F_ClipboardGetText), "\xF0\x9F\x98\x80 smile");
    // Something that is no text leaves the clipboard alone and answers 0.
    EXPECT_EQ(NumberOf(F_ClipboardSetText, {Number(5)}), 0);
    EXPECT_EQ(TextOf(F_ClipboardGetText), "\xF0\x9F\x98\x80 smile");
    Call(F_ClipboardSetText, {Text("")});
    EXPECT_EQ(NumberOf(F_ClipboardHasText), 0);
    EXPECT_EQ(TextOf(F_ClipboardGetText), "");
}

TEST_P(WindowBuiltinsTest, SizeLimitsAreKeptInTheWindowBlock) {
    Call(F_WindowSetMinWidth, {Number(200)});
    Call(F_WindowSetMaxHeight, {Number(900)});
    EXPECT_EQ(SharedRunnerBlock_Get()->minWidth, 200);
    EXPECT_EQ(SharedRunnerBlock_Get()->maxHeight, 900);
    // Both limits go back to -1, as neither SetUp nor TearDown names them.
    Call(F_WindowSetMinWidth, {Number(-1)});
    Call(F_WindowSetMaxHeight, {Number(-1)});
}

// Runs each TEST_P above twice, index 0 on the in-memory window and index 1 on SDL.
INSTANTIATE_TEST_SUITE_P(Backends, WindowBuiltinsTest, ::testing::Values("null", "sdl"));

// The monitors of the in-memory window are the test's to name.
class WindowMonitorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        runtime.emplace(&clock);  // collects the arrays the calls make
        Window_ResetState(640, 480);
        Window_SetBackend(NullWindow_Backend());
        // Position first, then size: the second monitor starts where the first ends and covers x
        // from 1920 to 3200 and y from 0 to 1024.
        const WindowMonitor two[2] = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
        NullWindow_SetMonitors(two, 2);
    }
    // The monitor list is not part of the fixture, so the single monitor is put back. The runtime
    // goes last, after the window calls are over.
    void TearDown() override {
        const WindowMonitor one{0, 0, 1920, 1080};
        NullWindow_SetMonitors(&one, 1);
        Window_SetBackend(nullptr);
        g_FrameTiming.resizeCountdown = 0;
        runtime.reset();
    }
    // Declared before the runtime, which holds its address: members are destroyed in reverse
    // order, so the clock outlives it.
    FakeClock clock;
    std::optional<test_support::RuntimeHarness> runtime;
    // Flattens the returned array. Each monitor gives eight numbers: the part of the rectangle on
    // it as left, top, right, bottom, then the monitor's own edges in that order. A result that is
    // no array gives an empty list.
    static std::vector<double> Rects(double l, double t, double r, double b) {
        RValue v = Call(F_WindowGetVisibleRects, {Number(l), Number(t), Number(r), Number(b)});
        std::vector<double> out;
        if (v.Kind() == VALUE_ARRAY)
            for (int32_t i = 0; i < v.arr->length; ++i) out.push_back(v.arr->elements[i].real);
        v.Free();
        return out;
    }
};

TEST_F(WindowMonitorsTest, VisibleRectsPerMonitor) {
    // The second monitor is listed although nothing of the rectangle lies on it; its overlap is
    // four zeros.
    EXPECT_EQ(Rects(0, 0, 100, 100),
              (std::vector<double>{0, 0, 100, 100, 0, 0, 1920, 1080, 0, 0, 0, 0, 1920, 0, 3200, 1024}));
    // The rectangle crosses the border at 1920, so it is split into 1900 to 1920 on the first
    // monitor and 1920 to 2000 on the second.
    EXPECT_EQ(Rects(1900, 10, 2000, 20),
              (std::vector<double>{1900, 10, 1920, 20, 0, 0, 1920, 1080, 1920, 10, 2000, 20, 1920, 0, 3200, 1024}));
    NullWindow_SetMonitors(nullptr, 0);
    EXPECT_TRUE(Rects(0, 0, 10, 10).empty());
}

TEST_F(WindowMonitorsTest, AWindowOffEveryMonitorComesBackToTheNearest) {
    // At -2000 the 640 wide window ends at -1360, left of both monitors. It moves just far enough
    // to fit: x becomes 0, while y was already in range and stays 100.
    Window_SetPosition(-2000, 100);
    Window_ApplyGeometry();
    EXPECT_EQ(Window_GetX(), 0);
    EXPECT_EQ(Window_GetY(), 100);
    // Past the right and bottom edges, the window lands in the second monitor's corner: 3200 - 640
    // = 2560 and 1024 - 480 = 544.
    Window_SetPosition(5000, 2000);
    Window_ApplyGeometry();
    EXPECT_EQ(Window_GetX(), 3200 - 640);
    EXPECT_EQ(Window_GetY(), 1024 - 480);
}

}  // namespace window_builtins_test
