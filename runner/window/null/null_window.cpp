/*
 * Stands in for a desktop window by keeping its whole state in plain globals. Events reach the
 * runner by a queue: tests post to it, a played script frame adds its due changes, and the
 * backend's pump hands them to Window_HandleEvent in order. The backend's queries answer from
 * globals that the setters below fill. A script has to be loaded before its frames are played, and
 * a frame played before the pump that should deliver its changes.
 */
#include "runner/window/null/null_window.h"

#include <deque>
#include <vector>

#include "runner/platform/frame_script.h"

namespace null_window_cpp {

std::deque<WindowEvent> g_queue;

// The loaded window script; its frames count from its loading.
FrameScriptPlayer<WindowEvent> g_script;

// The event is copied and popped before it is handled, so a handler may post or clear without
// touching the one in hand. One posted by a handler is delivered in this same pump.
void Pump() {
    while (!g_queue.empty()) {
        const WindowEvent event = g_queue.front();
        g_queue.pop_front();
        Window_HandleEvent(event);
    }
}

std::vector<WindowMonitor> g_monitors{{0, 0, 2560, 1440}};
int32_t g_pointerX = 0, g_pointerY = 0;
uint32_t g_buttons = 0;
std::vector<WindowMonitor> g_above;
struct Frame {
    int32_t top = 0, left = 0, bottom = 0, right = 0;
};
Frame g_frame;

// With all four sides 0 it returns false and leaves the outputs unwritten; one nonzero side is
// enough for a frame.
bool Borders(int32_t* top, int32_t* left, int32_t* bottom, int32_t* right) {
    if (g_frame.top == 0 && g_frame.left == 0 && g_frame.bottom == 0 && g_frame.right == 0) return false;
    *top = g_frame.top, *left = g_frame.left, *bottom = g_frame.bottom, *right = g_frame.right;
    return true;
}

// Skips the queue: the move is handled before this returns, ahead of events still waiting, and the
// pointer GlobalMouse reports stays where it was.
void WarpMouse(int32_t x, int32_t y) { Window_HandleEvent({WindowEventKind::kMouseMove, x, y}); }

// Returns how many were written, not how many exist: three monitors with max 2 give 2.
int32_t Monitors(WindowMonitor* out, int32_t max) {
    int32_t n = 0;
    for (const WindowMonitor& m : g_monitors)
        if (n < max) out[n++] = m;
    return n;
}

void GlobalMouse(int32_t* x, int32_t* y) { *x = g_pointerX, *y = g_pointerY; }

int32_t WindowsAbove(WindowMonitor* out, int32_t max) {
    int32_t n = 0;
    for (const WindowMonitor& w : g_above)
        if (n < max) out[n++] = w;
    return n;
}

WindowBackend MakeBackend() {
    WindowBackend b{"null"};
    b.setFullscreen = [](bool on) { return on; };
    // The new size goes straight into the window state; no kResized event is queued for it.
    b.setSize = [](int32_t w, int32_t h) {
        Window_State().clientWidth = w;
        Window_State().clientHeight = h;
    };
    b.pump = Pump;
    b.warpMouse = WarpMouse;
    b.globalMouse = GlobalMouse;
    b.monitors = Monitors;
    b.refreshRate = [] { return 60; };
    b.globalButtons = [] { return g_buttons; };
    b.windowsAbove = WindowsAbove;
    b.borders = Borders;
    return b;
}
const WindowBackend kNullBackend = MakeBackend();

}  // namespace null_window_cpp

const WindowBackend* NullWindow_Backend() { return &null_window_cpp::kNullBackend; }
void NullWindow_Post(const WindowEvent& event) { null_window_cpp::g_queue.push_back(event); }
// Drops waiting events only; the loaded script keeps its later changes.
void NullWindow_Clear() { null_window_cpp::g_queue.clear(); }

void NullWindow_SetMonitors(const WindowMonitor* monitors, int32_t count) {
    null_window_cpp::g_monitors.assign(monitors, monitors + count);
}

void NullWindow_SetFrame(int32_t top, int32_t left, int32_t bottom, int32_t right) {
    null_window_cpp::g_frame = {top, left, bottom, right};
}

void NullWindow_SetDesktopPointer(int32_t x, int32_t y, uint32_t buttons) {
    null_window_cpp::g_pointerX = x, null_window_cpp::g_pointerY = y, null_window_cpp::g_buttons = buttons;
}

void NullWindow_SetWindowsAbove(const WindowMonitor* windows, int32_t count) {
    null_window_cpp::g_above.assign(windows, windows + count);
}

// Lines are parsed into a local list first, so a bad one leaves the script loaded earlier in
// place.
bool NullWindow_LoadScript(const std::string& text, std::string* error) {
    using namespace null_window_cpp;
    // A client side beyond this is no window a desktop gives.
    constexpr int64_t kLargestSide = 16384;
    std::vector<FrameScriptPlayer<WindowEvent>::Due> script;
    const auto make = [](const FrameScriptLine& line, WindowEvent* e) -> const char* {
        const std::vector<std::string>& w = line.words;
        int64_t width = 0, height = 0;
        if (!w.empty() && w[0] == "size") {
            // "size 800 600" is three words and becomes kResized with 800 and 600.
            if (w.size() != 3 || !FrameScript_Number(w[1], 1, kLargestSide, &width) || !FrameScript_Number(w[2], 1, kLargestSide, &height))
                return "size takes a width and a height from 1 to 16384";
            *e = {WindowEventKind::kResized, int32_t(width), int32_t(height)};
        } else if (w.size() == 1 && w[0] == "fullscreen") {
            *e = {WindowEventKind::kToggleFullscreen};
        } else {
            return "the change is not \"size <width> <height>\" or \"fullscreen\"";
        }
        return nullptr;
    };
    if (!FrameScript_Load<WindowEvent>(text, "window script", make, &script, error)) return false;
    g_script.Load(std::move(script));
    g_script.RestartFrames();
    return true;
}

void NullWindow_PlayScriptFrame() {
    null_window_cpp::g_script.PlayFrame([](const WindowEvent& e) { null_window_cpp::g_queue.push_back(e); });
}
