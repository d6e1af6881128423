/*
 * Puts a borderless window over a monitor area, feeds it pointer input polled from the desktop,
 * paces its frames with a one-shot timer and tests whether other windows hide it. The steps meet
 * in g_wallpaper: placing the window records the area whose origin pointer positions are later
 * made relative to, and hooking the mouse creates the timer that the frame wait polls and re-arms.
 * The covered test stores its answer there too, and while that is true the pointer is not
 * followed. The backend is asked for afresh on each use, and its missing functions are tolerated.
 */
#include "runner/window/wallpaper_window.h"

#include <sys/timerfd.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "runner/script/error/console.h"
#include "runner/window/shared_runner_block.h"

namespace wallpaper_window_cpp {

struct WallpaperState {
    bool placed = false;
    WindowMonitor area{0, 0, 0, 0};
    bool hooked = false;
    // Owned descriptor, -1 when there is none; the frame wait then returns at once.
    int timer = -1;
    bool covered = false;
    int32_t ticks = 0;
    int32_t pointerX = -1, pointerY = -1;
    // Buttons as last reported to the game, bit 0 for button 1; the next poll is compared with
    // them.
    uint32_t buttons = 0;
};
WallpaperState g_wallpaper;

constexpr int32_t kMonitorsMax = 16;
constexpr int32_t kWindowsAboveMax = 256;

// The array passed in must have room for kMonitorsMax entries. Without a backend the count is 0,
// which gives an empty area.
int32_t Monitors(WindowMonitor* out) {
    const WindowBackend* b = Window_Backend();
    return b && b->monitors ? b->monitors(out, kMonitorsMax) : 0;
}

// Sets one expiry and no interval, so the timer fires once and has to be armed again for each
// frame. The rate is cut to a whole number of at least 1: 59.94 becomes 59, a wait of 16949152 ns.
bool Arm(double framesPerSecond) {
    const int64_t fps = std::max<int64_t>(1, int64_t(framesPerSecond));
    itimerspec when{};
    const int64_t nanoseconds = 1000000000 / fps;
    // tv_nsec has to stay below one second, so 1 frame per second becomes 1 s and 0 ns.
    when.it_value.tv_sec = time_t(nanoseconds / 1000000000);
    when.it_value.tv_nsec = long(nanoseconds % 1000000000);
    if (timerfd_settime(g_wallpaper.timer, 0, &when, nullptr) == 0) return true;
    StatusConsole.Output("Unable to setup timer %08x\n", unsigned(errno));
    return false;
}

}  // namespace wallpaper_window_cpp

using namespace wallpaper_window_cpp;

WindowMonitor Wallpaper_Area(const WindowMonitor* monitors, int32_t count, int32_t mode, int32_t index) {
    if (count <= 0) return {0, 0, 0, 0};
    if (mode == 2) {
        // Monitors may lie left of or above the origin: 1920x1080 at 0,0 and 1280x1024 at -1280,0
        // give 3200x1080 at -1280,0.
        int32_t left = monitors[0].x, top = monitors[0].y;
        int32_t right = left + monitors[0].width, bottom = top + monitors[0].height;
        for (int32_t i = 1; i < count; ++i) {
            left = std::min(left, monitors[i].x);
            top = std::min(top, monitors[i].y);
            right = std::max(right, monitors[i].x + monitors[i].width);
            bottom = std::max(bottom, monitors[i].y + monitors[i].height);
        }
        return {left, top, right - left, bottom - top};
    }
    if (mode == 1 && index >= 0 && index < count) return monitors[index];
    return monitors[0];
}

// Each region the cut overlaps is replaced by up to four pieces that do not overlap each other.
// Taking 40x50 at 20,30 from 100x100 at 0,0 leaves bands of 100x30 and 100x20, and sides of 20x50
// and 40x50.
std::vector<WindowMonitor> Wallpaper_Subtract(const std::vector<WindowMonitor>& regions, const WindowMonitor& cut) {
    std::vector<WindowMonitor> left;
    const int32_t cx0 = cut.x, cy0 = cut.y, cx1 = cut.x + cut.width, cy1 = cut.y + cut.height;
    for (const WindowMonitor& r : regions) {
        const int32_t x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
        // Touching edges are no overlap, and an empty cut takes nothing.
        if (cut.width <= 0 || cut.height <= 0 || cx1 <= x0 || cx0 >= x1 || cy1 <= y0 || cy0 >= y1) {
            left.push_back(r);
            continue;
        }
        // The bands above and below the cut, then the parts beside it.
        if (cy0 > y0) left.push_back({x0, y0, r.width, cy0 - y0});
        if (cy1 < y1) left.push_back({x0, cy1, r.width, y1 - cy1});
        // The side pieces span just the rows shared with the cut, as the bands already hold the
        // rest.
        const int32_t top = std::max(y0, cy0), bottom = std::min(y1, cy1);
        if (cx0 > x0) left.push_back({x0, top, cx0 - x0, bottom - top});
        if (cx1 < x1) left.push_back({cx1, top, x1 - cx1, bottom - top});
    }
    return left;
}

void Wallpaper_PlaceWindow(int32_t mode, int32_t index) {
    WindowMonitor monitors[kMonitorsMax];
    const int32_t count = Monitors(monitors);
    const WindowMonitor area = Wallpaper_Area(monitors, count, mode, index);
    // With nowhere to go, the window and all recorded state stay as they were.
    if (area.width <= 0 || area.height <= 0) return;
    g_wallpaper.placed = true;
    g_wallpaper.area = area;
    const WindowBackend* b = Window_Backend();
    if (b && b->setBordered) b->setBordered(false);
    if (b && b->setSize) b->setSize(area.width, area.height);
    if (b && b->setPosition) b->setPosition(area.x, area.y);
    WindowState& w = Window_State();
    w.bordered = false;
    w.x = area.x, w.y = area.y;
    w.clientWidth = area.width, w.clientHeight = area.height;
    w.requestedWidth = area.width, w.requestedHeight = area.height;
    SharedRunnerBlock* block = SharedRunnerBlock_Get();
    block->clientWidth = block->windowWidth = area.width;
    block->clientHeight = block->windowHeight = area.height;
    // The back buffer takes the area's size at the first frame.
    w.pendingWidth = area.width, w.pendingHeight = area.height;
    // Counts as a resize already under way: while this is nonzero, a kResized event leaves the
    // pending size set above alone.
    g_WindowResizeCountdown = 1;
}

void Wallpaper_HookMouse(double framesPerSecond) {
    StatusConsole.Output("#######!!!!!####### Hooking Mouse Input\n");
    g_wallpaper.hooked = true;
    // Forgets the last reading, so a button already held is reported as a new press.
    g_wallpaper.pointerX = g_wallpaper.pointerY = -1;
    g_wallpaper.buttons = 0;
    if (g_wallpaper.timer < 0) g_wallpaper.timer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
    if (g_wallpaper.timer < 0) {
        StatusConsole.Output("Unable to setup timer %08x\n", unsigned(errno));
        return;
    }
    // A timer that could not be armed would never fire; dropping it lets frames run unpaced, while
    // the mouse stays hooked.
    if (!Arm(framesPerSecond)) {
        close(g_wallpaper.timer);
        g_wallpaper.timer = -1;
    }
}

bool Wallpaper_MouseHooked() { return g_wallpaper.hooked; }

void Wallpaper_FollowPointer() {
    if (!g_wallpaper.hooked || g_wallpaper.covered) return;
    const WindowBackend* b = Window_Backend();
    if (!b || !b->globalMouse) return;
    int32_t x = 0, y = 0;
    b->globalMouse(&x, &y);
    x -= g_wallpaper.area.x;
    y -= g_wallpaper.area.y;
    if (x != g_wallpaper.pointerX || y != g_wallpaper.pointerY) {
        g_wallpaper.pointerX = x, g_wallpaper.pointerY = y;
        Window_HandleEvent({WindowEventKind::kMouseMove, x, y});
    }
    const uint32_t buttons = b->globalButtons ? b->globalButtons() : 0;
    for (int32_t button = 1; button <= 5; ++button) {
        const uint32_t bit = 1u << (button - 1);
        // The exclusive or picks out changed buttons: from 001 to 100, button 1 goes up and button
        // 3 goes down. A release missed while covered is reported at the first call after.
        if ((buttons ^ g_wallpaper.buttons) & bit)
            Window_HandleEvent({(buttons & bit) ? WindowEventKind::kMouseDown : WindowEventKind::kMouseUp, button, x, y});
    }
    g_wallpaper.buttons = buttons;
}

bool Wallpaper_WaitForFrame(int32_t maxMilliseconds, double framesPerSecond) {
    if (g_wallpaper.timer < 0) return true;
    pollfd p{g_wallpaper.timer, POLLIN, 0};
    // A timeout and a failed poll both mean that no frame is due.
    if (poll(&p, 1, maxMilliseconds) <= 0) return false;
    uint64_t expirations = 0;
    if (read(g_wallpaper.timer, &expirations, sizeof expirations) != ssize_t(sizeof expirations)) return false;
    Arm(framesPerSecond);
    return true;
}

bool Wallpaper_FrameTimerOn() { return g_wallpaper.timer >= 0; }

// Between tests the last answer is repeated. From a reset the first test falls on the 60th call;
// if that finds the window covered, the next comes on the 70th, so it is noticed sooner when it
// shows again.
bool Wallpaper_TickCovered() {
    const int32_t every = g_wallpaper.covered ? 10 : 60;
    if (++g_wallpaper.ticks % every != 0) return g_wallpaper.covered;
    const WindowBackend* b = Window_Backend();
    if (!b || !b->windowsAbove) return g_wallpaper.covered = false;
    WindowMonitor monitors[kMonitorsMax];
    const int32_t count = Monitors(monitors);
    const WindowState& w = Window_State();
    const WindowMonitor window{w.x, w.y, w.clientWidth, w.clientHeight};
    std::vector<WindowMonitor> visible;
    for (int32_t i = 0; i < count; ++i) {
        const WindowMonitor& m = monitors[i];
        // Clipping to each monitor leaves out parts of the window that lie off screen, which no
        // window above would need to hide.
        const int32_t x0 = std::max(window.x, m.x), y0 = std::max(window.y, m.y);
        const int32_t x1 = std::min(window.x + window.width, m.x + m.width), y1 = std::min(window.y + window.height, m.y + m.height);
        if (x1 > x0 && y1 > y0) visible.push_back({x0, y0, x1 - x0, y1 - y0});
    }
    WindowMonitor above[kWindowsAboveMax];
    const int32_t n = b->windowsAbove(above, kWindowsAboveMax);
    if (n < 0) return g_wallpaper.covered = false;  // the system cannot tell: shown
    // Stops once nothing is left to hide. The window is covered when the windows above hide it
    // together, even if none does alone.
    for (int32_t i = 0; i < n && !visible.empty(); ++i) visible = Wallpaper_Subtract(visible, above[i]);
    g_wallpaper.covered = visible.empty();
    return g_wallpaper.covered;
}

bool Wallpaper_Covered() { return g_wallpaper.covered; }

void WallpaperWindow_Reset() {
    // Closed before the state is overwritten, which holds the sole copy of the descriptor.
    if (g_wallpaper.timer >= 0) close(g_wallpaper.timer);
    g_wallpaper = WallpaperState{};
}
