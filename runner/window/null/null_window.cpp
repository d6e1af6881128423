#include "runner/window/null/null_window.h"

#include <deque>
#include <vector>

namespace null_window_cpp {

std::deque<WindowEvent> g_queue;

void Pump() {
    while (!g_queue.empty()) {
        const WindowEvent event = g_queue.front();
        g_queue.pop_front();
        Window_HandleEvent(event);
    }
}

std::vector<WindowMonitor> g_monitors{{0, 0, 2560, 1440}};

void WarpMouse(int32_t x, int32_t y) { Window_HandleEvent({WindowEventKind::kMouseMove, x, y}); }

int32_t Monitors(WindowMonitor* out, int32_t max) {
    int32_t n = 0;
    for (const WindowMonitor& m : g_monitors)
        if (n < max) out[n++] = m;
    return n;
}

const WindowBackend kNullBackend{"null",
                                 [](bool on) { return on; },
                                 [](int32_t w, int32_t h) {
                                     Window_State().clientWidth = w;
                                     Window_State().clientHeight = h;
                                 },
                                 nullptr,
                                 Pump,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 WarpMouse,
                                 nullptr,
                                 Monitors,
                                 [] { return 60; }};

}  // namespace null_window_cpp

const WindowBackend* NullWindow_Backend() { return &null_window_cpp::kNullBackend; }
void NullWindow_Post(const WindowEvent& event) { null_window_cpp::g_queue.push_back(event); }
void NullWindow_Clear() { null_window_cpp::g_queue.clear(); }

void NullWindow_SetMonitors(const WindowMonitor* monitors, int32_t count) {
    null_window_cpp::g_monitors.assign(monitors, monitors + count);
}
