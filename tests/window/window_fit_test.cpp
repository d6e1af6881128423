// A windowed window kept on its display: on a desktop of two monitors, the first with a panel
// along its top, and a window manager's frame around the client area, a size never exceeds the
// usable area less the frame (one too large becomes the largest of its own shape that fits), a
// window placed or grown partly off it is centred on its own
// monitor at the next pump, one placed wholly on it stays, and a window back from full screen at
// a size too large for the display comes back within it.
#include <gtest/gtest.h>

#include <vector>

#include "runner/window/window.h"
#include "runner/window/window_geometry.h"

namespace window_fit_test {
namespace {

struct Desktop {
    static inline int32_t x = 0, y = 0;
    static inline bool framed = true;  // the manager tells its frame (once the window is shown)
    static inline bool fullscreen = false;
};
// The monitors: 1280 x 720 with a 30-pixel panel at its top, and 1920 x 1080 to its right.
const WindowMonitor kMonitors[2] = {{0, 0, 1280, 720}, {1280, 0, 1920, 1080}};
constexpr int32_t kPanel = 30;
// The frame: a title bar of 20, sides of 1, a bottom of 5.
constexpr int32_t kTop = 20, kSide = 1, kBottom = 5;

const WindowBackend kDesktop{
    "desktop",
    [](bool on) { return Desktop::fullscreen = on; },
    [](int32_t w, int32_t h) { Window_State().clientWidth = w, Window_State().clientHeight = h; },
    nullptr,
    nullptr,
    nullptr,
    [](int32_t x, int32_t y) { Desktop::x = x, Desktop::y = y; },
    [](int32_t* x, int32_t* y) { *x = Desktop::x, *y = Desktop::y; },
    nullptr,
    nullptr,
    nullptr,
    [](WindowMonitor* out, int32_t max) {
        for (int32_t i = 0; i < 2 && i < max; ++i) out[i] = kMonitors[i];
        return 2;
    },
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    [](int32_t index, WindowMonitor* out) {
        *out = kMonitors[index];
        if (index == 0) out->y += kPanel, out->height -= kPanel;
        return true;
    },
    [](int32_t* top, int32_t* left, int32_t* bottom, int32_t* right) {
        if (!Desktop::framed) return false;
        *top = kTop, *left = *right = kSide, *bottom = kBottom;
        return true;
    },
};

class WindowFitTest : public ::testing::Test {
protected:
    void SetUp() override {
        Window_ResetState(640, 480);
        Window_SetBackend(&kDesktop);
        Desktop::x = 100, Desktop::y = 100;
        Desktop::framed = true;
        Desktop::fullscreen = false;
        g_WindowResizeCountdown = 0;
    }
    void TearDown() override {
        Window_SetBackend(nullptr);
        g_WindowResizeCountdown = 0;
    }
    // The frames of pumps the window is given to settle.
    static void Settle() {
        for (int32_t i = 0; i < kWindowFitPumps; ++i) Window_ProcessMessages();
    }
};

TEST_F(WindowFitTest, TheWindowStaysOnItsMonitorsUsableArea) {
    // The largest client area of the first monitor is 1278 x 665: a 1820 x 1024 window keeps its
    // shape at 1181 x 665, centred (49, 50); on the second monitor (1918 x 1055 at most) a
    // 2560 x 1440 one keeps it at 1875 x 1055.
    struct Case {
        const char* what;
        int32_t x, y, width, height;     // asked for, in this order: the place, then the size
        int32_t wantW, wantH, wantX, wantY;
    };
    const Case cases[] = {
        {"a small window in place stays", 100, 100, 640, 480, 640, 480, 100, 100},
        {"too large: its shape on the usable area, centred", 64, 64, 1820, 1024, 1181, 665, 49, 50},
        {"its frame would lie under the panel", 300, 40, 640, 480, 640, 480, (1280 - 642) / 2 + kSide,
         kPanel + (690 - 505) / 2 + kTop},
        {"partly past the right edge", 800, 100, 640, 480, 640, 480, (1280 - 642) / 2 + kSide, kPanel + (690 - 505) / 2 + kTop},
        {"on the second monitor, whole", 1400, 100, 1000, 600, 1000, 600, 1400, 100},
        {"on the second monitor, too large", 1400, 100, 2560, 1440, 1875, 1055, 1302, kTop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Window_SetPosition(c.x, c.y);
        Window_SetSize(c.width, c.height);
        Settle();
        EXPECT_EQ(Window_GetClientWidth(), c.wantW);
        EXPECT_EQ(Window_GetClientHeight(), c.wantH);
        EXPECT_EQ(Window_GetX(), c.wantX);
        EXPECT_EQ(Window_GetY(), c.wantY);
        Window_SetSize(640, 480);
        Settle();
    }
}

// The manager tells its frame only once the window shows: a window that fitted without it is
// brought in when the frame comes, and a window back from full screen at a size the display
// cannot hold is made to fit.
TEST_F(WindowFitTest, TheFrameToldLateAndAWindowBackFromFullScreen) {
    Desktop::framed = false;
    Window_SetPosition(0, kPanel);
    Window_SetSize(1280, 690);
    EXPECT_EQ(Window_GetClientWidth(), 1280);
    EXPECT_EQ(Window_GetClientHeight(), 690);
    Desktop::framed = true;
    Settle();
    // 1278 x 665 at most with the frame: the 1280 x 690 window keeps its shape at 1233 x 665.
    EXPECT_EQ(Window_GetClientWidth(), 1233);
    EXPECT_EQ(Window_GetClientHeight(), 665);
    EXPECT_EQ(Window_GetX(), 23);
    EXPECT_EQ(Window_GetY(), kPanel + kTop);

    Window_RequestFullscreen(true);
    EXPECT_TRUE(Desktop::fullscreen);
    // In full screen the window is the display's: nothing is fitted.
    Window_State().clientWidth = 1280, Window_State().clientHeight = 720;
    Desktop::x = Desktop::y = 0;
    Settle();
    EXPECT_EQ(Window_GetClientHeight(), 720);
    // Back in a window, the system restores a size remembered from before: too large here.
    Window_RequestFullscreen(false);
    Window_State().clientWidth = 1820, Window_State().clientHeight = 1024;
    Desktop::x = Desktop::y = 64;
    Settle();
    EXPECT_EQ(Window_GetClientWidth(), 1181);
    EXPECT_EQ(Window_GetClientHeight(), 665);
    EXPECT_EQ(Window_GetX(), 49);
    EXPECT_EQ(Window_GetY(), kPanel + kTop);
}

// What a size would become is what Window_SetSize makes of it where the window stands, and asking
// changes nothing: a size too large for the monitor less the frame keeps its shape inside, and one
// of no area (which the window refuses) comes back as it is.
TEST_F(WindowFitTest, TheSizeASizeWouldBecomeIsTheOneTheWindowGets) {
    struct Case {
        const char* what;
        int32_t x, y, width, height;  // the window's place, the size asked about
        int32_t wantW, wantH;
    };
    const Case cases[] = {
        {"one that fits", 100, 100, 1000, 600, 1000, 600},
        {"too large for the first monitor", 100, 100, 1820, 1024, 1181, 665},
        {"too large for the second", 1400, 100, 2560, 1440, 1875, 1055},
        {"no area", 100, 100, 0, 300, 0, 300},
        {"a side below nothing", 100, 100, 800, -5, 800, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Window_SetPosition(c.x, c.y);
        Settle();
        const int32_t wasW = Window_GetClientWidth(), wasH = Window_GetClientHeight(), wasCountdown = g_WindowResizeCountdown;
        int32_t w = c.width, h = c.height;
        Window_FittedSize(&w, &h);
        EXPECT_EQ(w, c.wantW);
        EXPECT_EQ(h, c.wantH);
        EXPECT_EQ(Window_GetClientWidth(), wasW);
        EXPECT_EQ(Window_GetClientHeight(), wasH);
        EXPECT_EQ(g_WindowResizeCountdown, wasCountdown);
        if (c.wantW > 0 && c.wantH > 0) {
            Window_SetSize(c.width, c.height);
            EXPECT_EQ(Window_GetClientWidth(), c.wantW);
            EXPECT_EQ(Window_GetClientHeight(), c.wantH);
            Window_SetSize(640, 480);
            Settle();
        }
    }
}

}  // namespace
}  // namespace window_fit_test
