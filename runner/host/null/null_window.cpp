#include "runner/host/null/null_window.h"

#include <deque>

namespace null_window_cpp {

std::deque<WindowEvent> g_queue;

void Pump() {
    while (!g_queue.empty()) {
        const WindowEvent event = g_queue.front();
        g_queue.pop_front();
        Window_HandleEvent(event);
    }
}

const WindowBackend kNullBackend{"null", [](bool on) { return on; }, [](int32_t w, int32_t h) {
                                     Window_State().clientWidth = w;
                                     Window_State().clientHeight = h;
                                 },
                                 nullptr, Pump};

}  // namespace null_window_cpp

const WindowBackend* NullWindow_Backend() { return &null_window_cpp::kNullBackend; }
void NullWindow_Post(const WindowEvent& event) { null_window_cpp::g_queue.push_back(event); }
void NullWindow_Clear() { null_window_cpp::g_queue.clear(); }
