// The view table's mappings between window, port and room, the letterbox rectangle and the
// choice of a monitor.
#include <gtest/gtest.h>

#include "runner/graphics/view_table.h"

namespace view_table_test {

// The surroundings the view table asks about. The members are static so that the service lambdas
// can read them without capturing anything, and they are read at each call, so a test can change
// one midway and the next call sees it.
struct World {
    static inline bool running = true;
    static inline int32_t roomW = 640, roomH = 480;
    static inline bool visible[kViewTableSize] = {};
    static inline int32_t aw = 640, ah = 480;
    static inline bool keep = false, surface = true;
    static inline int32_t W = 640, H = 480;
    static inline int32_t mouseX = 0, mouseY = 0;
};

// Resets the table and points its services at World. The services are a global, so TearDown puts
// the defaults back and no later test calls into these lambdas.
class ViewTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        ViewTable_Init();
        World::running = true;
        World::keep = false, World::surface = true;
        World::aw = 640, World::ah = 480, World::W = 640, World::H = 480;
        for (bool& v : World::visible) v = true;
        ViewTableServices& s = g_ViewTableServices;
        s = ViewTableServices{};
        s.runningRoom = [](int32_t* w, int32_t* h) {
            *w = World::roomW, *h = World::roomH;
            return World::running;
        };
        s.viewVisible = [](int32_t i) { return World::visible[i]; };
        s.appSurface = [](int32_t* w, int32_t* h, bool* keep) {
            *w = World::aw, *h = World::ah, *keep = World::keep;
            return World::surface;
        };
        s.backBuffer = [](int32_t* w, int32_t* h) { *w = World::W, *h = World::H; };
        s.rawMouse = [](int32_t, int32_t* x, int32_t* y) { *x = World::mouseX, *y = World::mouseY; };
    }
    void TearDown() override { g_ViewTableServices = ViewTableServices{}; }
};

TEST_F(ViewTableTest, CountFollowsSetAndDisableAndIgnoresBadIndices) {
    ViewTable_Set(0, 0, 0, 320, 240, 0, 0, 320, 240, 0, -1, -1);
    // Setting a view already in use doesn't count it twice, and disabling it twice below doesn't
    // take the count under 0. Indices 32 and 40 are out of range and ignored.
    ViewTable_Set(0, 0, 0, 320, 240, 0, 0, 320, 240, 0, -1, -1);
    ViewTable_Set(32, 0, 0, 320, 240, 0, 0, 320, 240, 0, -1, -1);
    EXPECT_EQ(ViewTable_Count(), 1);
    ViewTable_Disable(0);
    ViewTable_Disable(0);
    ViewTable_Disable(40);
    EXPECT_EQ(ViewTable_Count(), 0);
}

TEST_F(ViewTableTest, WindowToRoomThroughAScaledView) {
    // Port 640 x 480 showing a 320 x 240 view at (100, 50).
    ViewTable_Set(0, 0, 0, 640, 480, 100, 50, 320, 240, 0, -1, -1);
    int32_t x = -1, y = -1;
    // The view is half the port's size, so x = 100 + 64 * 320 / 640 = 132 and y = 50 + 48 * 240 /
    // 480 = 74. The window and the application surface are the same size here and add no scaling.
    View_WindowToRoom(0, 64, 48, &x, &y);
    EXPECT_EQ(x, 132);
    EXPECT_EQ(y, 74);
    View_RoomToWindow(0, 132, 74, &x, &y);
    EXPECT_EQ(x, 64);
    EXPECT_EQ(y, 48);
    // A rotated view turns the point about the view's centre.
    ViewTable_Set(1, 0, 0, 640, 480, 0, 0, 640, 480, 90, -1, -1);
    // The point lies 100 to the right of the centre (320, 240); the 90 degree turn puts it 100
    // below, at (320, 340).
    View_WindowToRoom(1, 420, 240, &x, &y);
    EXPECT_EQ(x, 320);
    EXPECT_EQ(y, 340);
    // A record not in use leaves the outputs alone; the reverse mapping starts from the point.
    x = y = 7;
    View_WindowToRoom(5, 1, 1, &x, &y);
    EXPECT_EQ(x, 7);
    // The halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, where truncation would
    // give 3 for the second.
    View_RoomToWindow(5, 2.5f, 3.5f, &x, &y);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 4);
}

TEST_F(ViewTableTest, TheHighestViewUnderThePointWinsAndSurfaceViewsNeverTakePart) {
    ViewTable_Set(0, 0, 0, 640, 480, 0, 0, 640, 480, 0, -1, -1);
    ViewTable_Set(1, 0, 0, 320, 240, 1000, 1000, 320, 240, 0, -1, -1);
    // Both ports hold (10, 10) and the higher index wins; (400, 300) is outside the 320 x 240 port
    // of view 1, so view 0 gets it.
    EXPECT_EQ(Graphics_ViewAtWindowPoint(10, 10), 1);
    EXPECT_EQ(Graphics_ViewAtWindowPoint(400, 300), 0);
    int32_t x, y;
    Graphics_WindowToRoom(10, 10, &x, &y);
    EXPECT_EQ(x, 1010);
    ViewTable_Set(1, 0, 0, 320, 240, 1000, 1000, 320, 240, 0, 3, -1);  // draws into surface 3
    EXPECT_EQ(Graphics_ViewAtWindowPoint(10, 10), 0);
    // View 1 still draws into a surface, so hiding view 0 leaves no candidate and the result is
    // -1.
    World::visible[0] = false;
    EXPECT_EQ(Graphics_ViewAtWindowPoint(10, 10), -1);
    World::running = false;
    ViewTable_Set(0, 0, 0, 640, 480, 0, 0, 640, 480, 0, -1, -1);
    World::visible[0] = true;
    // View 0 is set and visible again, so the -1 comes from there being no running room.
    EXPECT_EQ(Graphics_ViewAtWindowPoint(10, 10), -1);
}

TEST_F(ViewTableTest, LetterboxRectangleAndTheMouseThroughIt) {
    World::keep = true;
    World::W = 1000, World::H = 600;
    int32_t x1, y1, x2, y2;
    // A 640 x 480 picture in a 1000 x 600 window is limited by the height: it becomes 600 * 640 /
    // 480 = 800 wide, leaving bars of (1000 - 800) / 2 = 100 at each side.
    ViewTable_AppSurfaceRect(&x1, &y1, &x2, &y2);
    EXPECT_EQ(x1, 100);
    EXPECT_EQ(y1, 0);
    EXPECT_EQ(x2, 900);
    EXPECT_EQ(y2, 600);
    ViewTable_Set(0, 0, 0, 640, 480, 0, 0, 640, 480, 0, -1, -1);
    int32_t rx = -1, ry = -1;
    // Window x 100 is the picture's left edge, past the bar, and so maps to room x 0.
    View_WindowToRoom(0, 100, 0, &rx, &ry);
    EXPECT_EQ(rx, 0);
    // Bars above and below in a tall window.
    World::W = 640, World::H = 680;
    // Now the width is the limit: the picture stays 480 high and (680 - 480) / 2 = 100 is left
    // above and below.
    ViewTable_AppSurfaceRect(&x1, &y1, &x2, &y2);
    EXPECT_EQ(y1, 100);
    EXPECT_EQ(y2, 580);
    // Without keep aspect the picture fills the back buffer.
    World::keep = false;
    ViewTable_AppSurfaceRect(&x1, &y1, &x2, &y2);
    EXPECT_EQ(x2, 640);
    EXPECT_EQ(y2, 680);
}

TEST_F(ViewTableTest, DeviceMouse) {
    World::mouseX = 320, World::mouseY = 240;
    ViewTable_Set(0, 0, 0, 640, 480, 1000, 2000, 320, 240, 0, -1, -1);
    // The mouse is at the middle of the port, so it lands in the middle of the view: 1000 + 160
    // and 2000 + 120.
    EXPECT_EQ(Graphics_DeviceMouseX(0), 1160);
    EXPECT_EQ(Graphics_DeviceMouseY(0), 2120);
    EXPECT_EQ(Graphics_DeviceMouseX(10), 0);
    EXPECT_EQ(Graphics_ViewMouseX(0), 1160);
    World::running = false;
    // With no running room there is no view to map through, and the raw position comes back. A
    // device index out of range, as 10 above, gives 0 instead.
    EXPECT_EQ(Graphics_DeviceMouseX(0), 320);
}

TEST_F(ViewTableTest, BestMonitor) {
    // Two monitors side by side: entries 4..7 are left, top, right, bottom.
    const double monitors[16] = {0, 0, 0, 0, 0, 0, 1920, 1080, 0, 0, 0, 0, 1920, 0, 3840, 1080};
    // The second case spans x 1800 to 2200, with 120 on the first monitor and 280 on the second,
    // so the larger overlap decides. Without any overlap the result is -1 unless nearest is set.
    const struct {
        double x, y, w, h;
        bool nearest;
        int32_t expected;
    } cases[] = {
        {100, 100, 400, 300, false, 0},    // wholly on the first
        {1800, 100, 400, 300, false, 1},   // more on the second
        {-900, 100, 400, 300, false, -1},  // off every monitor
        {-900, 100, 400, 300, true, 0},    // ... the nearest when allowed
        {5000, 100, 400, 300, true, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Display_FindBestMonitor(c.x, c.y, c.w, c.h, 2, monitors, c.nearest), c.expected) << c.x;
    // With no monitors there is no nearest one either, so even nearest gives -1.
    EXPECT_EQ(Display_FindBestMonitor(0, 0, 1, 1, 0, monitors, true), -1);
}

}  // namespace view_table_test
