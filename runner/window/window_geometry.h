// What scripts ask of and do to the main window, on whichever back end it runs (window.h): its
// position and size, border, full-screen request, caption, colour, the pointer and its lock, the
// monitors it lies on, the display settings the frame loop reads, and the clipboard. With no back
// end the window is the in-memory state alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

int32_t Window_GetClientWidth();
int32_t Window_GetClientHeight();
int32_t Window_GetX();
int32_t Window_GetY();
bool Window_GetFullscreen();
bool Window_GetShowBorder();
// The caption: the one text that titles the window and every dialog of the interaction family
// (which keeps it, "Made with Zorvane" from its registration on); set changes both.
const std::string& Window_GetCaption();
uint32_t Window_GetColour();  // low 24 bits
// Full screen on or off: remembers the windowed size on the way in, records the request and
// starts the display-change countdown; the back end carries it out.
void Window_RequestFullscreen(bool on);
void Window_SetShowBorder(bool show);
void Window_SetCaption(const char* text);
// A windowed window stays on the usable area of its display (the desktop less panels and docks):
// a size too large for that area less the window manager's frame is scaled down to fit, keeping
// its shape, and from the next
// pumps on (Window_FitOnDisplay) a window that a place or a size put partly off it is centred on
// it.
void Window_SetPosition(int32_t x, int32_t y);
void Window_SetSize(int32_t width, int32_t height);
// The client size Window_SetSize gives a window asked to be width x height where it stands, the
// window left as it is: a game offering sizes offers what the window gets. A side below 1, which
// Window_SetSize refuses, comes back as it is.
void Window_FittedSize(int32_t* width, int32_t* height);
// Brings the window as it is now onto its display: no larger than the usable area, centred there
// when part of it lies off. The pumps call it for a while after a change, as a window manager
// answers changes, and tells its frame, a few events later.
void Window_FitOnDisplay();
void Window_SetRectangle(int32_t x, int32_t y, int32_t width, int32_t height);
void Window_Center();
void Window_SetMinWidth(int32_t value);
void Window_SetMaxWidth(int32_t value);
void Window_SetMinHeight(int32_t value);
void Window_SetMaxHeight(int32_t value);
// Stores colour | 0xFF000000 as the window's background colour.
void Graphics_SetWindowColour(uint32_t colour);

int32_t Window_MouseGetX();
int32_t Window_MouseGetY();
// Moves the pointer to a client position; only while the window has the focus.
void Window_MouseSet(int32_t x, int32_t y);
void Window_MouseSetLocked(bool locked);
bool Window_MouseGetLocked();
int32_t Window_MouseGetDeltaX();
int32_t Window_MouseGetDeltaY();

// One record per monitor: the part of the rectangle (x1, y1)-(x2, y2) on it (all 0 when they do
// not overlap), then the monitor's own rectangle; left, top, right, bottom each.
std::vector<double> Window_GetVisibleRects(double x1, double y1, double x2, double y2);
// Keeps the window on a monitor after a resize: a window off every monitor is moved onto the
// nearest one.
void Window_ApplyGeometry();

// The display: its size, refresh rate and the pointer on the desktop.
int32_t Display_GetWidth();
int32_t Display_GetHeight();
int32_t Display_GetRefreshRate();
int32_t Display_GetMouseX();
int32_t Display_GetMouseY();
void Display_SetMouse(int32_t x, int32_t y);

// Settings the frame loop and the device read.
struct DisplaySettings {
    int32_t aaLevel = 0;
    uint32_t supportedSampleMask = 0;  // the device's sample counts (bit n: n samples); none known
    bool vsync = false;
    int32_t timingMethod = 1;
};
DisplaySettings& Display_Settings();
void Graphics_SetAALevel(int32_t level);
void Graphics_SetVsync(bool on);
// display_reset: the anti-aliasing level (low 8 bits), vsync, and a reset at the next tick.
void Display_Reset(int32_t aaLevel, bool vsync);

bool Clipboard_HasText();
std::string Clipboard_GetText();
void Clipboard_SetText(const char* text);

// Back to the start values (tests, relaunch): colour, border, display settings and the in-memory
// clipboard (the caption starts again with the interaction family's registration).
void WindowGeometry_Reset();
