// The display, window and clipboard built-ins on the in-memory window and on an SDL window under
// SDL's dummy video driver (no display): each case runs on both.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "runner/builtin/misc_registration.h"
#include "runner/input/input_state.h"
#include "runner/input/interaction_builtins.h"
#include "runner/script/code/builtin_kit.h"
#include "runner/script/value/ref_array.h"
#include "runner/window/null/null_window.h"
#include "runner/window/sdl/sdl_window.h"
#include "runner/window/shared_runner_block.h"
#include "runner/window/window.h"
#include "runner/window/window_builtins.h"
#include "runner/window/window_cursor.h"
#include "runner/window/window_geometry.h"
#include "tests/support/builtin_call.h"
#include "tests/support/runtime_harness.h"

namespace window_builtins_test {

// The routines under the names the graphics family's table gives them (that table gathers the
// rows of several modules at the top); the clipboard rows come through the misc family, which
// the window hands them to.
const BuiltinFunctionEntry kRows[] = {
    {"display_get_width", F_DisplayGetWidth, 0},
    {"display_get_orientation", F_DisplayGetOrientation, 0},
    {"display_reset", F_DisplayReset, 2},
    {"display_set_ui_visibility", F_DisplaySetUiVisibility, 1},
    {"display_set_timing_method", F_DisplaySetTimingMethod, 1},
    {"display_get_timing_method", F_DisplayGetTimingMethod, 0},
    {"display_set_sleep_margin", F_DisplaySetSleepMargin, 1},
    {"display_get_sleep_margin", F_DisplayGetSleepMargin, 0},
    {"window_set_fullscreen", F_WindowSetFullscreen, 1},
    {"window_get_fullscreen", F_WindowGetFullscreen, 0},
    {"window_get_showicons", F_WindowGetShowicons, 0},
    {"window_get_stayontop", F_WindowGetStayontop, 0},
    {"window_set_sizeable", F_WindowSetSizeable, 1},
    {"window_get_sizeable", F_WindowGetSizeable, 0},
    {"window_set_showborder", F_WindowSetShowborder, 1},
    {"window_get_showborder", F_WindowGetShowborder, 0},
    {"window_set_caption", F_WindowSetCaption, 1},
    {"window_get_caption", F_WindowGetCaption, 0},
    {"window_set_cursor", F_WindowSetCursor, 1},
    {"window_get_cursor", F_WindowGetCursor, 0},
    {"window_set_colour", F_WindowSetColour, 1},
    {"window_get_colour", F_WindowGetColour, 0},
    {"window_set_min_width", F_WindowSetMinWidth, 1},
    {"window_set_max_height", F_WindowSetMaxHeight, 1},
    {"window_set_position", F_WindowSetPosition, 2},
    {"window_set_size", F_WindowSetSize, 2},
    {"window_set_rectangle", F_WindowSetRectangle, 4},
    {"window_get_x", F_WindowGetX, 0},
    {"window_get_y", F_WindowGetY, 0},
    {"window_get_width", F_WindowGetWidth, 0},
    {"window_get_fitted_size", F_WindowGetFittedSize, 2},
    {"window_get_visible_rects", F_WindowGetVisibleRects, 4},
    {"window_mouse_set_locked", F_WindowMouseSetLocked, 1},
    {"window_mouse_get_locked", F_WindowMouseGetLocked, 0},
};

// The rows registered in a table of their own for the fixture's life.
class WindowRows {
public:
    // The table scope member is built before this body runs, so the rows land in the fixture's own
    // table. The clipboard routines are provided before the misc family registers, because its
    // rows are what carry them.
    WindowRows() {
        Builtins_Register(kRows);
        WindowBuiltins_Provide();
        Misc_RegisterFunctions();
    }
    // This body runs before table_ is destroyed, so the provided routines are cleared while the
    // table still stands.
    ~WindowRows() { Misc_ClearProvidedRoutines(); }

private:
    FunctionTableScope table_;
};

// Each case runs once per back end named at the instantiation. The rows are a member, so they are
// registered before SetUp and outlive TearDown.
class WindowBuiltinsTest : public ::testing::TestWithParam<const char*>, protected BuiltinCaller {
protected:
    // The window state, the countdown and the mouse lock are process-wide, so each case puts them
    // back to known values before a back end is chosen.
    void SetUp() override {
        Window_ResetState(640, 480);
        WindowGeometry_Reset();
        Window_ResetCursor();
        g_WindowResizeCountdown = 0;
        g_MouseLock = MouseLock{};
        // The parameter is a plain character pointer. Wrapping it in a string compares the text,
        // where a bare == would compare addresses.
        sdl_ = std::string(GetParam()) == "sdl";
        if (sdl_) {
            // SDL reads the driver's name when its video part starts, so this must come before the
            // window opens. The final 1 replaces a value already in the environment.
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            // A failed open ends SetUp and skips the test body, but TearDown still runs, so the
            // close there must follow a failed open too.
            ASSERT_TRUE(SDLWindow_OpenWithoutDrawing(640, 480, "test")) << SDL_GetError();
        } else {
            Window_SetBackend(NullWindow_Backend());
            // A single 1920 x 1080 monitor at the origin gives the size and position cases known
            // bounds to count on.
            const WindowMonitor one{0, 0, 1920, 1080};
            NullWindow_SetMonitors(&one, 1);
        }
    }
    void TearDown() override {
        Release();
        if (sdl_) SDLWindow_Close();
        Window_SetBackend(nullptr);
        g_WindowResizeCountdown = 0;
        g_MouseLock = MouseLock{};
        WindowGeometry_Reset();
    }
    WindowRows rows_;
    bool sdl_ = false;
};

TEST_P(WindowBuiltinsTest, SettersAndTheirQueries) {
    Call("window_set_caption", {Str("Caption \xC3\xA9")});
    EXPECT_EQ(Text("window_get_caption", {}), "Caption \xC3\xA9");
    // The query gives back the 24 bits that were set, while the window state holds them with the
    // top byte filled: 0x123456 becomes 0xFF123456.
    Call("window_set_colour", {Num(0x123456)});
    EXPECT_EQ(Number("window_get_colour", {}), 0x123456);
    EXPECT_EQ(Window_State().colour, 0xFF123456u);
    Call("window_set_cursor", {Num(-20)});  // a kind with no shape is still stored
    EXPECT_EQ(Number("window_get_cursor", {}), -20);
    // Asking for a sizeable window is accepted but changes nothing the query shows, which still
    // answers 0.
    Call("window_set_sizeable", {Num(1)});
    EXPECT_EQ(Number("window_get_sizeable", {}), 0);
    EXPECT_EQ(Number("window_get_showicons", {}), 0);
    EXPECT_EQ(Number("window_get_stayontop", {}), 0);
    EXPECT_EQ(Number("display_get_orientation", {}), 0);
    EXPECT_EQ(Number("display_set_ui_visibility", {Num(3)}), 0);
    Call("window_set_position", {Num(40), Num(30)});
    EXPECT_EQ(Number("window_get_x", {}), 40);
    EXPECT_EQ(Number("window_get_y", {}), 30);
    EXPECT_EQ(Number("window_get_width", {}), 640);
    // The in-memory display is 1920 wide, but the test does not choose SDL's dummy display size,
    // so only a positive width is asked for here.
    EXPECT_GT(Number("display_get_width", {}), 0);
}

// One caption titles the window and every dialog of the interaction family: window_set_caption
// replaces it for both, window_get_caption reads it.
TEST_P(WindowBuiltinsTest, OneCaptionTitlesTheWindowAndEveryDialog) {
    // The services are global, so they are kept here and put back at the end. The checks below are
    // all EXPECTs, which do not return early, so the restoring lines are reached.
    const InteractionServices saved = g_InteractionServices;
    // These are static because the hooks below are plain function pointers, whose lambdas cannot
    // capture. They live on from one back end's run to the next, hence the clearing before use and
    // the fresh assignment of real.
    static std::vector<std::string> titles;
    static std::string windowTitle;
    static const WindowBackend* real;
    real = Window_Backend();
    // The back end's own title change, with what it was told seen on the way.
    WindowBackend seen = *real;
    seen.setCaption = [](const char* caption) {
        windowTitle = caption;
        if (real->setCaption) real->setCaption(caption);
    };
    // The copy lives only as long as this body, so the real back end goes back in before the body
    // ends.
    Window_SetBackend(&seen);
    g_InteractionServices = InteractionServices{};
    // The blocking dialogs answer at once with false, so no case waits for a player; only the
    // title matters.
    g_InteractionServices.question = [](const char* caption, const char*) {
        titles.push_back(caption);
        return false;
    };
    g_InteractionServices.getString = [](const char* caption, const char*, const char*, std::string*) {
        titles.push_back(caption);
        return false;
    };
    g_InteractionServices.getStringAsync = [](const char* caption, const char*, const char*) {
        titles.push_back(caption);
        return int32_t(1);
    };
    Interaction_RegisterFunctions();
    // The title each dialog gets, in the order they open.
    auto dialogTitles = [&] {
        // Clearing first makes the list hold exactly this round's titles. The return hands out a
        // copy, so the next round does not disturb it.
        titles.clear();
        Call("show_question", {Str("Quit?")});
        Call("get_string", {Str("Name?"), Str("")});
        Call("get_integer_async", {Str("Age?"), Num(7)});
        return titles;
    };
    struct Case {
        const char* set;  // what window_set_caption is given first (none: the registration's caption)
        const char* caption;
    };
    // The case that sets nothing has to come first, since a caption once set stays for the rest of
    // the loop. Under SDL it also shows that the title "test" the window was opened with does not
    // become the caption.
    const Case cases[] = {{nullptr, "Made with Zorvane"}, {"Qazo", "Qazo"}, {"Caption \xC3\xA9", "Caption \xC3\xA9"}};
    for (const Case& c : cases) {
        windowTitle.clear();
        if (c.set) Call("window_set_caption", {Str(c.set)});
        // With nothing set the recorder must still be empty: no title reaches the back end unless
        // the game sets one.
        EXPECT_EQ(windowTitle, c.set ? c.caption : "") << c.caption;
        EXPECT_EQ(Text("window_get_caption", {}), c.caption);
        // The asynchronous message and question read it as they open.
        EXPECT_EQ(Interaction_Caption(), c.caption);
        EXPECT_EQ(dialogTitles(), std::vector<std::string>(3, c.caption));
    }
    g_InteractionServices = saved;
    Window_SetBackend(real);
}

TEST_P(WindowBuiltinsTest, TimingAndDisplayReset) {
    Call("display_set_timing_method", {Num(2)});
    // 5 is not taken as a timing method, so the 2 set before it stays.
    Call("display_set_timing_method", {Num(5)});
    EXPECT_EQ(Number("display_get_timing_method", {}), 2);
    Call("display_set_sleep_margin", {Num(4)});
    EXPECT_EQ(Number("display_get_sleep_margin", {}), 4);
    // Bit n stands for n samples: bits 1, 2 and 4 give 0x02 + 0x04 + 0x10 = 0x16.
    Display_Settings().supportedSampleMask = 0x16;  // 1, 2 and 4 samples
    // Bit 8 is not in the mask, so the level becomes 0 rather than dropping to the nearest
    // supported one, 4.
    Call("display_reset", {Num(8), Num(1)});
    EXPECT_EQ(Display_Settings().aaLevel, 0);
    EXPECT_TRUE(Display_Settings().vsync);
    EXPECT_EQ(g_WindowResizeCountdown, 1);
    // 260 is 0x104, whose low byte is 4, and bit 4 is in the mask, so the level is 4.
    Call("display_reset", {Num(256 + 4), Num(0)});  // only the low 8 bits count
    EXPECT_EQ(Display_Settings().aaLevel, 4);
}

TEST_P(WindowBuiltinsTest, ResultKinds) {
    // The two queries answer with different kinds: the lock as a bool, full screen as a real.
    RValue locked = Call("window_mouse_get_locked", {});
    EXPECT_EQ(locked.Kind(), VALUE_BOOL);
    Call("window_set_fullscreen", {Num(1)});
    RValue full = Call("window_get_fullscreen", {});
    EXPECT_EQ(full.Kind(), VALUE_REAL);
    EXPECT_EQ(full.real, 1);
    EXPECT_EQ(g_WindowResizeCountdown, 10);
    EXPECT_TRUE(Window_State().rectangleSetByGame);
    // The border switch while full screen is only recorded.
    Call("window_set_showborder", {Num(0)});
    EXPECT_EQ(Number("window_get_showborder", {}), 0);
    Call("window_set_fullscreen", {Num(0)});
}

TEST_P(WindowBuiltinsTest, SizeRequests) {
    // A width of 0 starts no resize, even though the height beside it is usable.
    Call("window_set_size", {Num(0), Num(300)});
    EXPECT_EQ(Window_State().requestedWidth, 0);
    EXPECT_EQ(g_WindowResizeCountdown, 0);
    // The current size is only recorded as the request.
    Call("window_set_size", {Num(640), Num(480)});
    EXPECT_EQ(Window_State().requestedWidth, 640);
    EXPECT_EQ(g_WindowResizeCountdown, 0);
    Call("window_set_rectangle", {Num(5), Num(6), Num(320), Num(200)});
    EXPECT_EQ(g_WindowResizeCountdown, 10);
    EXPECT_EQ(Window_State().pendingWidth, 320);
    EXPECT_TRUE(Window_State().rectangleSetByGame);
    // What a size twice the display's would become, as two numbers, is what asking for it gives
    // (the in-memory desktop keeps windows to its monitor; SDL's dummy display holds any size).
    const double w = 2.0 * Display_GetWidth(), h = 2.0 * Display_GetHeight();
    const RValue fitted = Call("window_get_fitted_size", {Num(w), Num(h)});
    // These checks are fatal because the lines below read through the array.
    ASSERT_EQ(fitted.Kind(), VALUE_ARRAY);
    ASSERT_EQ(fitted.arr->length, 2);
    EXPECT_EQ(Window_State().pendingWidth, 320) << "nothing asked of the window";
    if (!sdl_) {
        // Twice 1920 x 1080 has the monitor's own shape, so the largest size that fits is exactly
        // half of what was asked.
        EXPECT_EQ(fitted.arr->elements[0].real, w / 2);
    }
    Call("window_set_size", {Num(w), Num(h)});
    EXPECT_EQ(Window_State().requestedWidth, fitted.arr->elements[0].real);
    EXPECT_EQ(Window_State().requestedHeight, fitted.arr->elements[1].real);
}

TEST_P(WindowBuiltinsTest, MouseLockHidesThePointerAndGivesItsShapeBack) {
    // The pointer has to be shown to begin with: a cursor the game hides would stay in the hidden
    // slot after unlocking, and the last check would fail.
    Window_ShowCursor(true);
    Call("window_set_cursor", {Num(-3)});
    Call("window_mouse_set_locked", {Num(1)});
    EXPECT_TRUE(Window_MouseGetLocked());
    EXPECT_EQ(Window_CurrentCursorSlot(), kCursorSlotHidden);
    Call("window_mouse_set_locked", {Num(0)});
    // Slot 2 is the shape of kind -3, chosen before the lock, so unlocking restores it without
    // another call.
    EXPECT_EQ(Window_CurrentCursorSlot(), 2);
}

TEST_P(WindowBuiltinsTest, Clipboard) {
    // The first character takes four bytes in UTF-8, so the round trip covers text outside the
    // 16-bit range.
    Call("clipboard_set_text", {Str("\xF0\x9F\x98\x80 smile")});
    EXPECT_EQ(Number("clipboard_has_text", {}), 1);
    EXPECT_EQ(Text("clipboard_get_text", {}), "\xF0\x9F\x98\x80 smile");
    // Something that is no text leaves the clipboard alone and answers 0.
    EXPECT_EQ(Number("clipboard_set_text", {Num(5)}), 0);
    EXPECT_EQ(Text("clipboard_get_text", {}), "\xF0\x9F\x98\x80 smile");
    // Setting an empty text is taken as a change, and the clipboard then counts as having none.
    Call("clipboard_set_text", {Str("")});
    EXPECT_EQ(Number("clipboard_has_text", {}), 0);
    EXPECT_EQ(Text("clipboard_get_text", {}), "");
}

TEST_P(WindowBuiltinsTest, SizeLimitsAreKeptInTheWindowBlock) {
    Call("window_set_min_width", {Num(200)});
    Call("window_set_max_height", {Num(900)});
    EXPECT_EQ(SharedRunnerBlock_Get()->minWidth, 200);
    EXPECT_EQ(SharedRunnerBlock_Get()->maxHeight, 900);
    // The fixture does not set these limits itself, so they are replaced here to keep 200 and 900
    // from carrying over into later cases.
    Call("window_set_min_width", {Num(-1)});
    Call("window_set_max_height", {Num(-1)});
}

// SetUp looks for "sdl" alone; any other name would run on the in-memory window.
INSTANTIATE_TEST_SUITE_P(Backends, WindowBuiltinsTest, ::testing::Values("null", "sdl"));

// The monitors of the in-memory window are the test's to name.
class WindowMonitorsTest : public ::testing::Test, protected BuiltinCaller {
protected:
    void SetUp() override {
        runtime.emplace(&clock);  // collects the arrays the calls make
        Window_ResetState(640, 480);
        Window_SetBackend(NullWindow_Backend());
        // The second monitor starts where the first ends, so it spans x from 1920 to 3200 and is
        // only 1024 high.
        const WindowMonitor two[2] = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
        NullWindow_SetMonitors(two, 2);
    }
    void TearDown() override {
        // What the calls returned is let go while the runtime that collects the arrays is still
        // there; the runtime itself goes last.
        Release();
        const WindowMonitor one{0, 0, 2560, 1440};
        NullWindow_SetMonitors(&one, 1);
        Window_SetBackend(nullptr);
        g_WindowResizeCountdown = 0;
        runtime.reset();
    }
    // The runtime is given this clock's address, so the clock is declared first and is destroyed
    // after it.
    FakeClock clock;
    std::optional<test_support::RuntimeHarness> runtime;
    WindowRows rows_;
    // Flattens the answer into plain numbers. An answer that is not an array gives an empty list,
    // which is how the case without monitors is told apart.
    std::vector<double> Rects(double l, double t, double r, double b) {
        const RValue v = Call("window_get_visible_rects", {Num(l), Num(t), Num(r), Num(b)});
        std::vector<double> out;
        if (v.Kind() == VALUE_ARRAY)
            for (int32_t i = 0; i < v.arr->length; ++i) out.push_back(v.arr->elements[i].real);
        return out;
    }
};

TEST_F(WindowMonitorsTest, VisibleRectsPerMonitor) {
    // Each monitor gives eight numbers: the part of the rectangle on it, as left, top, right and
    // bottom, then its own edges in the same order. The second monitor is not touched, so its part
    // is four zeros.
    EXPECT_EQ(Rects(0, 0, 100, 100),
              (std::vector<double>{0, 0, 100, 100, 0, 0, 1920, 1080, 0, 0, 0, 0, 1920, 0, 3200, 1024}));
    // The rectangle straddles the seam at 1920 and is split there: 1900 to 1920 on the first
    // monitor, 1920 to 2000 on the second, both in desktop coordinates.
    EXPECT_EQ(Rects(1900, 10, 2000, 20),
              (std::vector<double>{1900, 10, 1920, 20, 0, 0, 1920, 1080, 1920, 10, 2000, 20, 1920, 0, 3200, 1024}));
    NullWindow_SetMonitors(nullptr, 0);
    EXPECT_TRUE(Rects(0, 0, 10, 10).empty());
}

TEST_F(WindowMonitorsTest, AWindowOffEveryMonitorComesBackToTheNearest) {
    // The window would span -2000 to -1360, left of everything. Only x is brought in, to 0, as y
    // 100 already fits.
    Window_SetPosition(-2000, 100);
    Window_ApplyGeometry();
    EXPECT_EQ(Window_GetX(), 0);
    EXPECT_EQ(Window_GetY(), 100);
    // Past both edges of the second monitor, the window is set against its bottom right corner:
    // 3200 - 640 = 2560 and 1024 - 480 = 544.
    Window_SetPosition(5000, 2000);
    Window_ApplyGeometry();
    EXPECT_EQ(Window_GetX(), 3200 - 640);
    EXPECT_EQ(Window_GetY(), 1024 - 480);
}

}  // namespace window_builtins_test
