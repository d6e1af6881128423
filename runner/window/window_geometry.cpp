#include "runner/window/window_geometry.h"

#include <algorithm>
#include <cmath>

#include "runner/graphics/surface.h"
#include "runner/graphics/view_table.h"
#include "runner/input/input_state.h"
#include "runner/input/interaction_builtins.h"
#include "runner/window/display_builtins.h"
#include "runner/window/shared_runner_block.h"
#include "runner/window/window.h"
#include "runner/window/window_cursor.h"

namespace window_geometry_cpp {

DisplaySettings g_displaySettings;
std::string g_memoryClipboard;

const WindowBackend* WgBackend() { return Window_Backend(); }

// The display-change request: the frame loop resizes the back buffer when the countdown ends.
void WgRequestDisplayChange(int32_t width, int32_t height) {
    WindowState& w = Window_State();
    w.pendingWidth = width;
    w.pendingHeight = height;
}

// Where a window may lie: the usable part of the display it is on (most of it, else the nearest),
// and the manager's frame around the client area (none when unknown). False without a display
// that tells.
struct WgArea {
    WindowMonitor usable{};
    int32_t top = 0, left = 0, bottom = 0, right = 0;
};

std::vector<WindowMonitor> WgMonitors();

bool WgReadArea(int32_t x, int32_t y, int32_t width, int32_t height, WgArea* area) {
    const WindowBackend* b = WgBackend();
    const std::vector<WindowMonitor> monitors = WgMonitors();
    if (!b || monitors.empty()) return false;
    std::vector<double> records;
    for (const WindowMonitor& m : monitors)
        records.insert(records.end(), {0, 0, 0, 0, double(m.x), double(m.y), double(m.x) + m.width, double(m.y) + m.height});
    const int32_t i = Display_FindBestMonitor(x, y, width, height, int32_t(monitors.size()), records.data(), true);
    if (i < 0) return false;
    // A display that does not tell its panels is usable whole; one that has no desktop to keep
    // windows on (a virtual one) does not hold them at all.
    area->usable = monitors[size_t(i)];
    if (b->usableArea && !b->usableArea(i, &area->usable)) return false;
    if (Window_State().bordered && b->borders && !b->borders(&area->top, &area->left, &area->bottom, &area->right))
        area->top = area->left = area->bottom = area->right = 0;
    return area->usable.width > 0 && area->usable.height > 0;
}

// A client area that fits, frame and all: one too large becomes the largest of its own shape
// that fits, so that a game asking for a 16:9 window gets a 16:9 window (its picture whole,
// with no bar where a trimmed side would have cut it).
void WgFitSize(const WgArea& a, int32_t* width, int32_t* height) {
    const int32_t maxW = std::max(1, a.usable.width - a.left - a.right), maxH = std::max(1, a.usable.height - a.top - a.bottom);
    if (*width <= maxW && *height <= maxH) return;
    const double fit = std::min(double(maxW) / *width, double(maxH) / *height);
    // Rounded down: never a part of a pixel wider than its shape, where a picture would end short.
    *width = std::clamp(int32_t(std::floor(*width * fit)), 1, maxW);
    *height = std::clamp(int32_t(std::floor(*height * fit)), 1, maxH);
}

// The client position that keeps the window on the usable area: the one asked for when the whole
// window lies there, else the window centred on it.
void WgFitPosition(const WgArea& a, int32_t width, int32_t height, int32_t* x, int32_t* y) {
    const WindowMonitor& u = a.usable;
    const int32_t outerW = width + a.left + a.right, outerH = height + a.top + a.bottom;
    const bool inside = *x - a.left >= u.x && *y - a.top >= u.y && *x - a.left + outerW <= u.x + u.width &&
                        *y - a.top + outerH <= u.y + u.height;
    if (inside) return;
    *x = u.x + (u.width - outerW) / 2 + a.left;
    *y = u.y + (u.height - outerH) / 2 + a.top;
}

// A size as the window's display and frame leave it.
void WgFitWhereItStands(int32_t* width, int32_t* height) {
    WgArea area;
    if (WgReadArea(Window_GetX(), Window_GetY(), *width, *height, &area)) WgFitSize(area, width, height);
}

void WgMove(int32_t x, int32_t y) {
    WindowState& w = Window_State();
    w.x = x, w.y = y;
    if (WgBackend() && WgBackend()->setPosition) WgBackend()->setPosition(x, y);
}

}  // namespace window_geometry_cpp

using namespace window_geometry_cpp;

int32_t Window_GetClientWidth() { return Window_State().clientWidth; }
int32_t Window_GetClientHeight() { return Window_State().clientHeight; }

int32_t Window_GetX() {
    if (WgBackend() && WgBackend()->getPosition) {
        int32_t x = 0, y = 0;
        WgBackend()->getPosition(&x, &y);
        return x;
    }
    return Window_State().x;
}

int32_t Window_GetY() {
    if (WgBackend() && WgBackend()->getPosition) {
        int32_t x = 0, y = 0;
        WgBackend()->getPosition(&x, &y);
        return y;
    }
    return Window_State().y;
}

bool Window_GetFullscreen() { return Window_State().fullscreenRequested; }
bool Window_GetShowBorder() { return Window_State().bordered; }
// The one caption is the interaction family's, the title of its dialogs; the window shows it too.
const std::string& Window_GetCaption() { return Interaction_Caption(); }
uint32_t Window_GetColour() { return Window_State().colour & 0xFFFFFF; }

void Window_RequestFullscreen(bool on) {
    WindowState& w = Window_State();
    if (on == w.fullscreenRequested) return;
    if (on) w.windowedWidth = w.clientWidth, w.windowedHeight = w.clientHeight;
    Window_SetFullscreen(on);
    g_WindowResizeCountdown = 10;
    w.rectangleSetByGame = true;
}

void Window_SetShowBorder(bool show) {
    WindowState& w = Window_State();
    if (show == w.bordered) return;
    w.bordered = show;
    if (w.fullscreenRequested) return;
    g_WindowResizeCountdown = 10;
    if (WgBackend() && WgBackend()->setBordered) WgBackend()->setBordered(show);
}

void Window_SetCaption(const char* text) {
    Interaction_SetCaption(text);
    if (WgBackend() && WgBackend()->setCaption) WgBackend()->setCaption(Interaction_Caption().c_str());
}

void Window_SetPosition(int32_t x, int32_t y) {
    WindowState& w = Window_State();
    if (w.fullscreenRequested) return;
    WgMove(x, y);
    // Kept on the display from the next pump on (the window manager's frame may come later).
    w.fitPumps = kWindowFitPumps;
}

void Window_SetSize(int32_t width, int32_t height) {
    WindowState& w = Window_State();
    if (width <= 0 || height <= 0) return;
    // Never larger than the display leaves to windows, nor than the device can draw.
    WgFitWhereItStands(&width, &height);
    Window_ClampToDevice(&width, &height);
    w.requestedWidth = width, w.requestedHeight = height;
    // Nothing to do at the size the window has, unless another size asked for is still on its way
    // (a window system answers with the new size a few events later).
    const bool pendingOther = g_WindowResizeCountdown != 0 && (w.pendingWidth != width || w.pendingHeight != height);
    if (w.clientWidth == width && w.clientHeight == height && !pendingOther) return;
    if (w.fullscreenRequested) return;
    if (g_WindowResizeCountdown <= 10 && g_WindowResizeCountdown != 1) g_WindowResizeCountdown = 10;
    WgRequestDisplayChange(width, height);
    if (WgBackend() && WgBackend()->setSize) WgBackend()->setSize(width, height);
    w.fitPumps = kWindowFitPumps;
}

void Window_FittedSize(int32_t* width, int32_t* height) {
    if (*width <= 0 || *height <= 0) return;
    WgFitWhereItStands(width, height);
    // As Window_ClampToDevice, without its console line: nothing is asked of the window.
    const int32_t largest = Surface_LargestSide();
    *width = std::min(*width, largest);
    *height = std::min(*height, largest);
}

void Window_FitOnDisplay() {
    WindowState& w = Window_State();
    WgArea area;
    if (w.fullscreenRequested || w.clientWidth <= 0 || w.clientHeight <= 0) return;
    if (!WgReadArea(Window_GetX(), Window_GetY(), w.clientWidth, w.clientHeight, &area)) return;
    int32_t width = w.clientWidth, height = w.clientHeight;
    WgFitSize(area, &width, &height);
    if (width != w.clientWidth || height != w.clientHeight) {
        Window_SetSize(width, height);
        return;
    }
    int32_t x = Window_GetX(), y = Window_GetY();
    const int32_t wasX = x, wasY = y;
    WgFitPosition(area, width, height, &x, &y);
    if (x != wasX || y != wasY) WgMove(x, y);
}

void Window_SetRectangle(int32_t x, int32_t y, int32_t width, int32_t height) {
    Window_SetPosition(x, y);
    Window_SetSize(width, height);
    Window_State().rectangleSetByGame = true;
}

void Window_Center() {
    const WindowState& w = Window_State();
    if (w.fullscreenRequested) return;
    Window_SetPosition((Display_GetWidth() - w.clientWidth) / 2, (Display_GetHeight() - w.clientHeight) / 2);
}

namespace window_geometry_cpp {

void WgApplySizeLimits() {
    const SharedRunnerBlock* b = SharedRunnerBlock_Get();
    if (WgBackend() && WgBackend()->setSizeLimits)
        WgBackend()->setSizeLimits(b->minWidth, b->minHeight, b->maxWidth, b->maxHeight);
}

}  // namespace window_geometry_cpp

void Window_SetMinWidth(int32_t value) {
    SharedRunnerBlock_Get()->minWidth = value;
    WgApplySizeLimits();
}

void Window_SetMaxWidth(int32_t value) {
    SharedRunnerBlock_Get()->maxWidth = value;
    WgApplySizeLimits();
}

void Window_SetMinHeight(int32_t value) {
    SharedRunnerBlock_Get()->minHeight = value;
    WgApplySizeLimits();
}

void Window_SetMaxHeight(int32_t value) {
    SharedRunnerBlock_Get()->maxHeight = value;
    WgApplySizeLimits();
}

void Graphics_SetWindowColour(uint32_t colour) { Window_State().colour = colour | 0xFF000000u; }

int32_t Window_MouseGetX() {
    return g_DisplayServices.rawMouseX ? g_DisplayServices.rawMouseX(0) : Window_State().mouseX;
}

int32_t Window_MouseGetY() {
    return g_DisplayServices.rawMouseY ? g_DisplayServices.rawMouseY(0) : Window_State().mouseY;
}

void Window_MouseSet(int32_t x, int32_t y) {
    if (!Window_State().focus) return;
    if (WgBackend() && WgBackend()->warpMouse) WgBackend()->warpMouse(x, y);
}

void Window_MouseSetLocked(bool locked) {
    if (locked == g_MouseLock.locked) return;
    IO_SetMouseLock(locked);
    Window_SetCursorLocked(locked);
}

bool Window_MouseGetLocked() { return g_MouseLock.locked; }
int32_t Window_MouseGetDeltaX() { return g_MouseLock.deltaX; }
int32_t Window_MouseGetDeltaY() { return g_MouseLock.deltaY; }

namespace window_geometry_cpp {

std::vector<WindowMonitor> WgMonitors() {
    std::vector<WindowMonitor> list;
    if (!WgBackend() || !WgBackend()->monitors) return list;
    list.resize(16);
    const int32_t n = WgBackend()->monitors(list.data(), int32_t(list.size()));
    list.resize(size_t(std::clamp(n, 0, int32_t(list.size()))));
    return list;
}

}  // namespace window_geometry_cpp

std::vector<double> Window_GetVisibleRects(double x1, double y1, double x2, double y2) {
    std::vector<double> out;
    for (const WindowMonitor& m : WgMonitors()) {
        const double left = m.x, top = m.y, right = double(m.x) + m.width, bottom = double(m.y) + m.height;
        const bool overlap = x2 > left && x1 < right && y2 > top && y1 < bottom;
        if (overlap) {
            out.insert(out.end(), {std::max(x1, left), std::max(y1, top), std::min(x2, right), std::min(y2, bottom)});
        } else {
            out.insert(out.end(), {0.0, 0.0, 0.0, 0.0});
        }
        out.insert(out.end(), {left, top, right, bottom});
    }
    return out;
}

void Window_ApplyGeometry() {
    const WindowState& w = Window_State();
    const int32_t x = Window_GetX(), y = Window_GetY();
    const int32_t width = w.requestedWidth > 0 ? w.requestedWidth : w.clientWidth;
    const int32_t height = w.requestedHeight > 0 ? w.requestedHeight : w.clientHeight;
    const std::vector<double> records = Window_GetVisibleRects(x, y, double(x) + width, double(y) + height);
    const int32_t count = int32_t(records.size() / 8);
    if (count == 0) return;
    int32_t nx = x, ny = y;
    if (Display_FindBestMonitor(x, y, width, height, count, records.data(), false) < 0) {
        const int32_t i = Display_FindBestMonitor(x, y, width, height, count, records.data(), true);
        if (i >= 0) {
            const double* r = records.data() + size_t(i) * 8;
            if (x + width < r[4]) nx = int32_t(r[4]);
            else if (x > r[6]) nx = int32_t(r[6]) - width;
            if (y + height < r[5]) ny = int32_t(r[5]);
            else if (y > r[7]) ny = int32_t(r[7]) - height;
        }
    }
    Window_SetPosition(nx, ny);
    Window_SetSize(width, height);
    WgRequestDisplayChange(width, height);
}

int32_t Display_GetWidth() {
    const std::vector<WindowMonitor> list = WgMonitors();
    return list.empty() ? 0 : list[0].width;
}

int32_t Display_GetHeight() {
    const std::vector<WindowMonitor> list = WgMonitors();
    return list.empty() ? 0 : list[0].height;
}

int32_t Display_GetRefreshRate() { return WgBackend() && WgBackend()->refreshRate ? WgBackend()->refreshRate() : 0; }

int32_t Display_GetMouseX() {
    if (WgBackend() && WgBackend()->globalMouse) {
        int32_t x = 0, y = 0;
        WgBackend()->globalMouse(&x, &y);
        return x;
    }
    return Window_GetX() + Window_MouseGetX();
}

int32_t Display_GetMouseY() {
    if (WgBackend() && WgBackend()->globalMouse) {
        int32_t x = 0, y = 0;
        WgBackend()->globalMouse(&x, &y);
        return y;
    }
    return Window_GetY() + Window_MouseGetY();
}

void Display_SetMouse(int32_t x, int32_t y) { Window_MouseSet(x - Window_GetX(), y - Window_GetY()); }

DisplaySettings& Display_Settings() { return g_displaySettings; }

void Graphics_SetAALevel(int32_t level) {
    // Kept only when the device can draw with that many samples.
    const bool supported = level > 0 && level < 32 && (g_displaySettings.supportedSampleMask & (1u << level)) != 0;
    g_displaySettings.aaLevel = supported ? level : 0;
}

void Graphics_SetVsync(bool on) {
    g_displaySettings.vsync = on;
    if (g_WindowServices.vsyncChanged) g_WindowServices.vsyncChanged(on);
}

void Display_Reset(int32_t aaLevel, bool vsync) {
    Graphics_SetAALevel(aaLevel & 0xFF);
    Graphics_SetVsync(vsync);
    g_WindowResizeCountdown = 1;
}

bool Clipboard_HasText() {
    if (WgBackend() && WgBackend()->clipboardHasText) return WgBackend()->clipboardHasText();
    return !g_memoryClipboard.empty();
}

std::string Clipboard_GetText() {
    if (WgBackend() && WgBackend()->clipboardGetText) return WgBackend()->clipboardGetText();
    return g_memoryClipboard;
}

void Clipboard_SetText(const char* text) {
    if (WgBackend() && WgBackend()->clipboardSetText) {
        WgBackend()->clipboardSetText(text ? text : "");
        return;
    }
    g_memoryClipboard = text ? text : "";
}

void WindowGeometry_Reset() {
    g_displaySettings = DisplaySettings{};
    g_memoryClipboard.clear();
    WindowState& w = Window_State();
    w.colour = 0xFF000000;
    w.bordered = true;
    w.rectangleSetByGame = false;
}
