// The window-to-room mapping and its reverse: where a room point is drawn in the window (the
// surface placed with bars or stretched, the frame stretched over a client area it has not yet
// caught up with, a view of the room), that the pointer comes back to the same point, and that
// the runner's own placement and its mouse agree with the public pair.
#include "runner/graphics/screen_mapping.h"

#include <gtest/gtest.h>

#include "runner/graphics/view_table.h"

namespace screen_mapping_test {
namespace {

ScreenPlacement Placement(int32_t ww, int32_t wh, int32_t fw, int32_t fh, int32_t sw, int32_t sh, bool keep, double vx,
                          double vy, double vw, double vh) {
    ScreenPlacement p;
    p.windowWidth = ww, p.windowHeight = wh, p.frameWidth = fw, p.frameHeight = fh;
    p.surfaceWidth = sw, p.surfaceHeight = sh, p.keepAspect = keep;
    p.viewX = vx, p.viewY = vy, p.viewWidth = vw, p.viewHeight = vh;
    return p;
}

TEST(ScreenMappingTest, ARoomPointIsDrawnWhereThePointerFindsIt) {
    struct Case {
        const char* what;
        ScreenPlacement p;
        double rx, ry;  // a room point
        double wx, wy;  // the window pixel it is drawn at
    };
    const Case cases[] = {
        // The game in a 1280 x 700 window: the surface the window's size, 256 rows of the room.
        {"a wide window", Placement(1280, 700, 1280, 700, 1280, 700, true, 0, 0, 256.0 * 1280 / 700, 256), 170, 238,
         170 * 700 / 256.0, 238 * 700 / 256.0},
        // A 16:9 surface one row short of the window's height: half a row of bar above and below.
        {"bars half a pixel high", Placement(1820, 1024, 1820, 1024, 1820, 1023, true, 0, 0, 455, 256), 170, 238, 680,
         0.5 + 238 * 1023 / 256.0},
        // A surface of another shape kept whole: bars above and below a picture 1000 wide.
        {"a letterbox", Placement(1000, 600, 1000, 600, 455, 256, true, 0, 0, 455, 256), 455, 0, 1000,
         (600 - 256 * 1000 / 455.0) / 2},
        {"a pillarbox", Placement(1000, 400, 1000, 400, 455, 256, true, 0, 0, 455, 256), 0, 256,
         (1000 - 455 * 400 / 256.0) / 2, 400},
        {"stretched", Placement(1000, 400, 1000, 400, 455, 256, false, 0, 0, 455, 256), 455, 128, 1000, 200},
        // Just after a resize the frame keeps its old size, shown over the whole client area.
        {"the frame before a resize settles", Placement(1820, 1024, 910, 512, 910, 512, true, 0, 0, 455, 256), 170, 238, 680,
         952},
        // No surface: the view over the frame; a moved view.
        {"no surface, a view", Placement(640, 480, 640, 480, 0, 0, true, 100, 50, 320, 240), 132, 74, 64, 48},
        // No view: the surface's own pixels.
        {"no view", Placement(640, 480, 640, 480, 320, 240, true, 0, 0, 0, 0), 160, 120, 320, 240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double wx = 0, wy = 0, rx = 0, ry = 0;
        Screen_RoomToWindow(c.p, c.rx, c.ry, &wx, &wy);
        EXPECT_NEAR(wx, c.wx, 1e-6);
        EXPECT_NEAR(wy, c.wy, 1e-6);
        Screen_WindowToRoom(c.p, wx, wy, &rx, &ry);
        EXPECT_NEAR(rx, c.rx, 1e-6);
        EXPECT_NEAR(ry, c.ry, 1e-6);
    }
}

// The runner's own placement: the window's real client area (not the size it started with), the
// back buffer, the surface, and the first visible view stretched from its port to the surface.
class ScreenCurrentTest : public ::testing::Test {
protected:
    static inline int32_t clientW = 1820, clientH = 1024;
    void SetUp() override {
        ViewTable_Init();
        ViewTableServices& s = g_ViewTableServices;
        s = ViewTableServices{};
        s.runningRoom = [](int32_t* w, int32_t* h) {
            *w = 2000, *h = 1000;
            return true;
        };
        s.viewVisible = [](int32_t) { return true; };
        s.appSurface = [](int32_t* w, int32_t* h, bool* keep) {
            *w = 910, *h = 512, *keep = true;
            return true;
        };
        s.backBuffer = [](int32_t* w, int32_t* h) { *w = 910, *h = 512; };
        s.clientSize = [](int32_t* w, int32_t* h) { *w = clientW, *h = clientH; };
        s.rawMouse = [](int32_t, int32_t* x, int32_t* y) { *x = 680, *y = 952; };
    }
    void TearDown() override { g_ViewTableServices = ViewTableServices{}; }
};

TEST_F(ScreenCurrentTest, ThePublicPairAndTheMouseAgree) {
    // The port covers the surface's right half and shows a 455 x 256 view at (100, 200).
    ViewTable_Set(0, 455, 0, 455, 512, 100, 200, 227.5, 256, 0, -1, -1);
    const ScreenPlacement p = Screen_Current();
    EXPECT_EQ(p.windowWidth, 1820);
    EXPECT_EQ(p.frameWidth, 910);
    EXPECT_EQ(p.surfaceWidth, 910);
    EXPECT_DOUBLE_EQ(p.viewX, 100 - 227.5);
    EXPECT_DOUBLE_EQ(p.viewWidth, 455);
    double wx = 0, wy = 0;
    Screen_RoomToWindow(p, 100 + 227.5 / 2, 200 + 128, &wx, &wy);
    EXPECT_DOUBLE_EQ(wx, 1820 * 0.75);
    EXPECT_DOUBLE_EQ(wy, 512);
    // The pointer at (680, 952) of the client area is the frame's (340, 476), 115 left of the
    // port: the room point the view's mapping gives there (42.5, its half to even).
    EXPECT_EQ(Graphics_DeviceMouseX(0), 42);
    EXPECT_EQ(Graphics_DeviceMouseY(0), 200 + 238);
    double rx = 0, ry = 0;
    Screen_WindowToRoom(p, 680, 952, &rx, &ry);
    EXPECT_NEAR(rx, 100 - 57.5, 1e-9);
    EXPECT_NEAR(ry, 200 + 238, 1e-9);
    // Without views the room spans the surface.
    ViewTable_Disable(0);
    const ScreenPlacement whole = Screen_Current();
    EXPECT_DOUBLE_EQ(whole.viewWidth, 2000);
    EXPECT_DOUBLE_EQ(whole.viewHeight, 1000);
    EXPECT_EQ(Graphics_DeviceMouseX(0), 747);
    EXPECT_EQ(Graphics_DeviceMouseY(0), 929);
}

}  // namespace
}  // namespace screen_mapping_test
