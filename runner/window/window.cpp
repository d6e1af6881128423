#include "runner/window/window.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "runner/graphics/surface.h"
#include "runner/graphics/view_2d.h"
#include "runner/input/input_state.h"
#include "runner/script/error/console.h"
#include "runner/window/runner_channel.h"
#include "runner/window/shared_runner_block.h"
#include "runner/window/window_geometry.h"

WindowServices g_WindowServices;
int32_t g_WindowResizeCountdown = 0;

namespace window_cpp {

WindowState g_windowState;
const WindowBackend* g_backend = nullptr;
bool g_held[256] = {};
bool g_inputForwarded = false;

void Key(int32_t key, bool down) {
    if (key >= 0 && key < 256) g_held[key] = down;
}

}  // namespace window_cpp

using namespace window_cpp;

void Window_ClampToDevice(int32_t* width, int32_t* height) {
    const int32_t largest = Surface_LargestSide();
    if (*width <= largest && *height <= largest) return;
    DebugConsole.Output("Window of %dx%d is larger than the device can draw: %dx%d instead\n", *width, *height,
                        std::min(*width, largest), std::min(*height, largest));
    *width = std::min(*width, largest);
    *height = std::min(*height, largest);
}

WindowState& Window_State() { return g_windowState; }
void Window_SetBackend(const WindowBackend* backend) { g_backend = backend; }
const WindowBackend* Window_Backend() { return g_backend; }

bool Window_KeyHeld(int32_t key) { return key >= 0 && key < 256 && g_held[key]; }

bool Window_DisplayDpi(float* x, float* y) {
    float dx = 0, dy = 0;
    if (!g_backend || !g_backend->displayDpi || !g_backend->displayDpi(&dx, &dy) || !(dx > 0) || !(dy > 0)) return false;
    *x = dx, *y = dy;
    return true;
}

bool Window_NumLockOn() { return g_backend && g_backend->numLockOn && g_backend->numLockOn(); }

int32_t Window_Modifiers() { return (g_held[16] ? 1 : 0) | (g_held[18] ? 2 : 0) | (g_held[17] ? 4 : 0); }

void Window_ResetState(int32_t width, int32_t height) {
    g_windowState = WindowState{};
    g_windowState.clientWidth = width;
    g_windowState.clientHeight = height;
    for (bool& held : g_held) held = false;
}

void Window_SetFullscreen(bool on) {
    g_windowState.fullscreenRequested = on;
    g_windowState.fullscreenActive = g_backend && g_backend->setFullscreen ? g_backend->setFullscreen(on) : on;
    // Back in a window, at the size it had before: kept on the display.
    if (!on) g_windowState.fitPumps = kWindowFitPumps;
}

void Window_ForwardInput(bool on) { g_inputForwarded = on; }
bool Window_InputForwarded() { return g_inputForwarded; }

namespace window_cpp {
// A loss noted (from any thread), and told to the host (on the game's thread only).
std::atomic<bool> g_lossNoted{false};
bool g_lossTold = false;
}  // namespace window_cpp

void Window_TellDisplayLost(bool onGamesThread) {
    const bool first = !g_lossNoted.exchange(true);
    if (!onGamesThread) {
        if (first && g_WindowServices.displayLostElsewhere) g_WindowServices.displayLostElsewhere();
        return;
    }
    if (!std::exchange(g_lossTold, true)) Window_HandleEvent({WindowEventKind::kDisplayLost});
}

void Window_TellNotedLoss() {
    if (g_lossNoted.load() && !g_lossTold) Window_TellDisplayLost(true);
}

void Window_HandleEvent(const WindowEvent& e) {
    WindowState& w = g_windowState;
    // Not the game's to be told: this runner's window has gone with the display, and its end
    // (a quit) tells the runner it started.
    if (e.kind == WindowEventKind::kDisplayLost) {
        if (g_WindowServices.displayLost) g_WindowServices.displayLost();
        return;
    }
    if (g_inputForwarded) {
        // The game runs in the runner this one started: the window's focus is kept in the block
        // both share, and every event is that game's.
        if (e.kind == WindowEventKind::kFocusGained || e.kind == WindowEventKind::kFocusLost)
            SharedRunnerBlock_Get()->hasFocus = e.kind == WindowEventKind::kFocusGained ? 1 : 0;
        RunnerChannel_Send(e);
        return;
    }
    switch (e.kind) {
        case WindowEventKind::kDisplayLost: break;  // said above
        case WindowEventKind::kClose:
            // One close, told once: a desktop's close comes as two events (the window's, then the
            // quit the last window's close makes).
            if (w.closed) break;
            w.closed = true;
            StatusConsole.Output("###game_end###254\n");
            if (g_WindowServices.closed) g_WindowServices.closed();
            break;
        case WindowEventKind::kResized: {
            // The frame follows the client area, full screen too, once the change has settled: a
            // countdown already running takes the latest size when it ends, and a size the frame
            // already has needs none.
            int32_t width = e.a, height = e.b;
            Window_ClampToDevice(&width, &height);
            w.clientWidth = width;
            w.clientHeight = height;
            // A window manager's answer, and its frame, come with the size it gives.
            w.fitPumps = kWindowFitPumps;
            if (g_WindowResizeCountdown != 0) break;
            if (width == Graphics_GetBackBufferWidth() && height == Graphics_GetBackBufferHeight()) break;
            w.pendingWidth = width > 0 && height > 0 ? width : -1;
            w.pendingHeight = width > 0 && height > 0 ? height : -1;
            g_WindowResizeCountdown = 10;
            break;
        }
        case WindowEventKind::kResizeDragEnded: {
            int32_t width = e.a, height = e.b;
            Window_ClampToDevice(&width, &height);
            w.clientWidth = width;
            w.clientHeight = height;
            w.pendingWidth = width > 1 ? width : 1;
            w.pendingHeight = height > 1 ? height : 1;
            g_WindowResizeCountdown = 10;
            break;
        }
        case WindowEventKind::kFocusGained:
            w.focus = true;
            break;
        case WindowEventKind::kFocusLost:
            w.focus = false;
            for (bool& held : g_held) held = false;
            w.captureCount = 0;
            // No key or button of the input stays stuck down, and the release of a button held
            // as the focus went is none.
            Input_HandleFocusLost();
            break;
        case WindowEventKind::kMinimised:
            w.minimised = true;
            break;
        case WindowEventKind::kRestored:
            w.minimised = false;
            break;
        case WindowEventKind::kKeyDown: {
            // Alt and Control come as the generic key and then the side's own.
            const int32_t key = e.a;
            auto deliver = [&](int32_t k) {
                Key(k, true);
                Input_HandleKeyDown(k, e.b != 0);
            };
            deliver(key);
            if (key == 18) deliver(e.c ? 0xA5 : 0xA4);
            if (key == 17) deliver(e.c ? 0xA3 : 0xA2);
            if (key == 16) Key(e.c ? 0xA1 : 0xA0, true);
            break;
        }
        case WindowEventKind::kKeyUp: {
            const int32_t key = e.a;
            auto deliver = [&](int32_t k) {
                Key(k, false);
                Input_HandleKeyUp(k);
            };
            if (key == 16) {
                // The generic shift code stays down while the other side still is.
                Key(e.c ? 0xA1 : 0xA0, false);
                if (g_held[0xA0] || g_held[0xA1]) break;
            }
            deliver(key);
            if (key == 18) deliver(e.c ? 0xA5 : 0xA4);
            if (key == 17) deliver(e.c ? 0xA3 : 0xA2);
            break;
        }
        case WindowEventKind::kMouseMove:
            w.mouseX = e.a;
            w.mouseY = e.b;
            Input_HandleMouseMove(e.a, e.b);
            break;
        case WindowEventKind::kMouseDown:
            ++w.captureCount;
            Input_HandleMouseDown(e.a, e.b, e.c);
            break;
        case WindowEventKind::kMouseUp:
            if (--w.captureCount < 0) w.captureCount = 0;
            Input_HandleMouseUp(e.a, e.b, e.c);
            break;
        case WindowEventKind::kWheel:
            if (e.a > 0) Input_HandleWheelUp();
            if (e.a < 0) Input_HandleWheelDown();
            break;
        case WindowEventKind::kChar:
            Input_HandleChar(e.a);
            break;
        case WindowEventKind::kTouchDown:
        case WindowEventKind::kTouchMove:
        case WindowEventKind::kTouchUp:
            Input_HandleTouch(e.a, e.kind == WindowEventKind::kTouchDown ? 0 : e.kind == WindowEventKind::kTouchMove ? 1 : 2,
                              e.b, e.c);
            break;
        case WindowEventKind::kToggleFullscreen:
            if (w.allowFullscreenSwitch) Window_SetFullscreen(!w.fullscreenRequested);
            break;
    }
}

void Window_ProcessMessages() {
    Window_TellNotedLoss();
    if (g_backend && g_backend->pump) g_backend->pump();
    if (g_windowState.fitPumps > 0) {
        --g_windowState.fitPumps;
        Window_FitOnDisplay();
    }
    // A game started by game_change takes the events its window's owner sends on.
    if (!g_inputForwarded && RunnerChannel_Active()) RunnerChannel_Drain();
}
