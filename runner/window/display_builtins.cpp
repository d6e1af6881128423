/*
 * Script functions for the GUI layer's size, the application surface, mouse positions and virtual
 * keys, answered from shared settings and two tables of function pointers, g_DisplayServices and
 * g_VirtualKeyBuiltins. Either table may have empty entries, so each pointer is tested before its
 * call and a plain default stands in for it. Calls that change the GUI settings end in
 * Display_UpdateGuiBounds, which recomputes the window-to-GUI matrix and then tells the service.
 * The GUI mouse queries refresh that matrix again before they convert a point.
 */
#include "runner/window/display_builtins.h"

#include <cmath>

#include "runner/script/error/error.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/rvalue.h"
#include "runner/window/os_queries.h"

DisplayServices g_DisplayServices;
VirtualKeyBuiltinServices g_VirtualKeyBuiltins;
AppSurfaceState g_AppSurface;
GuiSettings g_GuiSettings;

namespace display_builtins {

// Starts as the identity, so until a refresh or a set a window point converts to itself. Elements
// 12 and 13 hold the translation.
float g_windowToGui[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

int32_t WindowWidth() { return g_DisplayServices.windowWidth ? g_DisplayServices.windowWidth() : 0; }
int32_t WindowHeight() { return g_DisplayServices.windowHeight ? g_DisplayServices.windowHeight() : 0; }

void UpdateBounds() { Display_UpdateGuiBounds(); }

void SurfaceChanged() {
    if (g_DisplayServices.appSurfaceChanged) g_DisplayServices.appSurfaceChanged();
}

// The GUI extent along one axis: the set size, else the window when maximised or without a
// surface, else the surface; divided by the scale (1 when 0).
int32_t GuiExtent(bool horizontal) {
    int32_t w = horizontal ? g_GuiSettings.width : g_GuiSettings.height;
    // Negative means that no size was set. Zero counts as a set size and gives an extent of 0.
    if (w < 0) {
        int32_t sw = 0, sh = 0;
        const bool surface = g_DisplayServices.surfaceSize && g_DisplayServices.surfaceSize(&sw, &sh);
        if (g_GuiSettings.maximise || !surface) w = horizontal ? WindowWidth() : WindowHeight();
        else w = horizontal ? sw : sh;
    }
    float s = horizontal ? g_GuiSettings.xScale : g_GuiSettings.yScale;
    if (s == 0.0f) s = 1.0f;
    // The cast drops the fraction: a width of 1281 at scale 2 gives 640.
    return int32_t(float(w) / s);
}

// Takes devices 0 to 9, with 0 when the argument is missing. On false neither x nor y is written,
// so callers must not read them.
bool GuiPoint(const ArgView& a, float* x, float* y) {
    const int32_t device = a.Has(0) ? a.Int32(0) : 0;
    if (device < 0 || device > 9) return false;
    const float rx = float(g_DisplayServices.rawMouseX ? g_DisplayServices.rawMouseX(device) : 0);
    const float ry = float(g_DisplayServices.rawMouseY ? g_DisplayServices.rawMouseY(device) : 0);
    // The window or the surface's place in it may have changed since the GUI last drew.
    Display_RefreshWindowToGui();
    AppSurface_WindowToGame(rx, ry, x, y);
    return true;
}

// Device 10 is accepted here, though GuiPoint stops at 9. A device out of range or an empty reader
// gives 0, with no error raised.
int32_t RawMouse(const ArgView& a, int32_t (*read)(int32_t)) {
    const int32_t device = a.Has(0) ? a.Int32(0) : 0;
    if (device < 0 || device > 10 || !read) return 0;
    return read(device);
}

// The entry index of a script handle; raises for one outside the table.
bool KeyIndex(const ArgView& a, int32_t* index) {
    *index = (a.Has(0) ? a.Int32(0) : 0) - 1;
    // Handles count from 1, so handle 1 is entry 0. A missing argument reads as 0, becomes -1 and
    // raises like any other bad handle.
    if (*index < 0 || *index >= kVirtualKeyTableSize) {
        Script_RuntimeError("Illegal virtual key handle");
        return false;
    }
    return true;
}

}  // namespace display_builtins

void Display_SetWindowToGui(const float matrix[16]) {
    for (int32_t i = 0; i < 16; ++i) display_builtins::g_windowToGui[i] = matrix[i];
}

// Applies only the two-dimensional part of the matrix. With m[0] = 0.5, m[4] = 0 and m[12] = -10,
// an x of 100 becomes 40.
void AppSurface_WindowToGame(float x, float y, float* outX, float* outY) {
    const float* m = display_builtins::g_windowToGui;
    *outX = x * m[0] + y * m[4] + m[12];
    *outY = x * m[1] + y * m[5] + m[13];
}

// Sets the matrix directly and calls no service, so nothing outside is told of the reset.
void Display_ResetState() {
    g_AppSurface = AppSurfaceState{};
    g_GuiSettings = GuiSettings{};
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    Display_SetWindowToGui(identity);
}

// Works from its two arguments alone and reads no global here, so a caller can try settings that
// are not in force.
GuiTransform Display_ComputeGuiTransform(const GuiSettings& gui, const GuiTransformInputs& in) {
    GuiLayout layout;
    layout.windowWidth = in.windowWidth, layout.windowHeight = in.windowHeight;
    layout.maximise = gui.maximise;
    layout.scaleX = gui.xScale, layout.scaleY = gui.yScale;
    layout.offsetX = gui.xOffset, layout.offsetY = gui.yOffset;
    layout.guiWidth = gui.width, layout.guiHeight = gui.height;
    layout.surface = in.surface;
    layout.surfaceWidth = in.surfaceWidth, layout.surfaceHeight = in.surfaceHeight;
    for (int32_t i = 0; i < 4; ++i) layout.rect[i] = in.rect[i];
    return Gui_TransformFor(layout);
}

GuiTransformInputs Display_GuiInputs() {
    GuiTransformInputs in;
    in.windowWidth = display_builtins::WindowWidth();
    in.windowHeight = display_builtins::WindowHeight();
    in.surface = g_DisplayServices.surfaceSize && g_DisplayServices.surfaceSize(&in.surfaceWidth, &in.surfaceHeight);
    if (g_DisplayServices.surfaceRect) g_DisplayServices.surfaceRect(in.rect);
    return in;
}

void Display_RefreshWindowToGui() {
    // Without a surfaceRect service the matrix stays as last set, so one given through
    // Display_SetWindowToGui is kept.
    if (!g_DisplayServices.surfaceRect) return;
    Display_SetWindowToGui(Display_ComputeGuiTransform(g_GuiSettings, Display_GuiInputs()).windowToGui);
}

void Display_UpdateGuiBounds() {
    // Refreshed before the service is called, so that a service converting points already gets the
    // new matrix.
    Display_RefreshWindowToGui();
    if (g_DisplayServices.updateGuiBounds) g_DisplayServices.updateGuiBounds();
}

DisplayAdapterInfo Display_AdapterInfo() {
    DisplayAdapterInfo info;
    // A failed call may have filled in some fields; starting again from the defaults keeps partial
    // values from the caller.
    if (!g_DisplayServices.adapterInfo || !g_DisplayServices.adapterInfo(&info)) info = DisplayAdapterInfo{};
    return info;
}

BUILTIN(F_ApplicationSurfaceEnable) {
    result.SetUndefined();
    // This has to run before the flag changes below, since it tests the old value: the size is
    // remembered only while the surface is still enabled. Enabling a disabled surface keeps the
    // size remembered earlier.
    if (g_AppSurface.enabled && g_DisplayServices.surfaceSize) {
        int32_t w = 0, h = 0;
        if (g_DisplayServices.surfaceSize(&w, &h)) {
            g_AppSurface.rememberedWidth = w;
            g_AppSurface.rememberedHeight = h;
        }
    }
    ArgView a(argc, args);
    // A missing argument disables, and so does exactly 0.5.
    g_AppSurface.enabled = a.Has(0) && a.Real(0) > 0.5;
    display_builtins::SurfaceChanged();
}

BUILTIN(F_ApplicationSurfaceIsEnabled) {
    result.SetBool(g_AppSurface.enabled);
}

BUILTIN(F_ApplicationSurfaceDrawEnable) {
    result.SetUndefined();
    ArgView a(argc, args);
    g_AppSurface.drawEnabled = a.Has(0) && a.Real(0) > 0.5;
    display_builtins::SurfaceChanged();
}

BUILTIN(F_ApplicationGetPosition) {
    // The four zeros are what the script gets when there is no surfaceRect service.
    float rect[4] = {0, 0, 0, 0};
    if (g_DisplayServices.surfaceRect) g_DisplayServices.surfaceRect(rect);
    result.Free();
    RValue_InitArray(&result, RefArray_New());
    for (int32_t i = 0; i < 4; ++i) {
        RValue v;
        v.InitReal(rect[i]);
        RefArray_SetElement(&result, &v, nullptr, i);
    }
}

BUILTIN(F_DisplayGetDpiX) {
    result.SetReal(Display_GetDpiX());
}

BUILTIN(F_DisplayGetDpiY) {
    result.SetReal(Display_GetDpiY());
}

BUILTIN(F_DisplayGetGuiWidth) {
    result.SetReal(display_builtins::GuiExtent(true));
}

BUILTIN(F_DisplayGetGuiHeight) {
    result.SetReal(display_builtins::GuiExtent(false));
}

BUILTIN(F_DisplaySetGuiSize) {
    ArgView a(argc, args);
    // A missing size becomes 0, not -1, so GuiExtent takes it as set and does not fall back to the
    // window or surface.
    g_GuiSettings.width = a.Has(0) ? a.Int32(0) : 0;
    g_GuiSettings.height = a.Has(1) ? a.Int32(1) : 0;
    g_GuiSettings.maximise = false;
    // Offsets and scales left by an earlier maximise call would otherwise still apply to the new
    // size.
    g_GuiSettings.xOffset = g_GuiSettings.yOffset = kGuiOffsetUnset;
    g_GuiSettings.xScale = g_GuiSettings.yScale = 1.0f;
    display_builtins::UpdateBounds();
    result.SetReal(0.0);
}

BUILTIN(F_DisplaySetGuiMaximise) {
    result.SetUndefined();
    g_GuiSettings.maximise = true;
    g_GuiSettings.xOffset = g_GuiSettings.yOffset = kGuiOffsetUnset;
    g_GuiSettings.xScale = g_GuiSettings.yScale = 1.0f;
    // With -1 in both, GuiExtent goes on to the window's size, as maximise is set: a 1280 wide
    // window at scale 2 gives 640.
    g_GuiSettings.width = g_GuiSettings.height = -1;
    ArgView a(argc, args);
    // Exactly two arguments, both -1, keep the defaults set above. The count is tested first, so
    // the reads happen only when both are there. Any other call is taken as values: a lone -1
    // becomes the x scale.
    const bool bothMinusOne = a.Count() == 2 && a.Real(0) == -1.0 && a.Real(1) == -1.0;
    if (!bothMinusOne) {
        float* fields[4] = {&g_GuiSettings.xScale, &g_GuiSettings.yScale, &g_GuiSettings.xOffset, &g_GuiSettings.yOffset};
        // Stops at the first missing argument, so the fields after it keep their defaults.
        for (int32_t i = 0; i < 4 && a.Has(i); ++i) *fields[i] = a.Float(i);
    }
    display_builtins::UpdateBounds();
}

BUILTIN(F_DeviceMouseXToGui) {
    // The conversion gives both coordinates, as x can depend on the window's y through m[4]; y is
    // dropped here.
    float x, y;
    if (!display_builtins::GuiPoint(ArgView(argc, args), &x, &y)) {
        result.SetUndefined();
        return;
    }
    // Floor rounds negative positions down too: -0.5 gives -1, where a cast to integer would give
    // 0.
    result.SetReal(std::floor(x));
}

BUILTIN(F_DeviceMouseYToGui) {
    float x, y;
    if (!display_builtins::GuiPoint(ArgView(argc, args), &x, &y)) {
        result.SetUndefined();
        return;
    }
    result.SetReal(std::floor(y));
}

BUILTIN(F_DeviceMouseRawX) { result.SetReal(display_builtins::RawMouse(ArgView(argc, args), g_DisplayServices.rawMouseX)); }

BUILTIN(F_DeviceMouseRawY) { result.SetReal(display_builtins::RawMouse(ArgView(argc, args), g_DisplayServices.rawMouseY)); }

BUILTIN(F_WindowHasFocus) {
    // Without a service the window reads as not focused.
    result.SetReal(g_DisplayServices.hasFocus && g_DisplayServices.hasFocus() ? 1.0 : 0.0);
}

BUILTIN(F_VirtualKeyAdd) {
    ArgView a(argc, args);
    auto at = [&a](int32_t n) { return a.Has(n) ? a.Float(n) : 0.0f; };
    const int32_t key = a.Has(4) ? a.Int32(4) : 0;
    const int32_t index = g_VirtualKeyBuiltins.add ? g_VirtualKeyBuiltins.add(at(0), at(1), at(2), at(3), key) : -1;
    // The script gets the index plus one, which KeyIndex undoes. A negative index, or no add
    // service, gives -1, which KeyIndex refuses if it is passed back.
    result.SetReal(index < 0 ? -1.0 : index + 1.0);
}

BUILTIN(F_VirtualKeyDelete) {
    result.SetUndefined();
    int32_t index;
    // The handle is checked before the service, so a bad one raises even when nothing can remove
    // keys.
    if (display_builtins::KeyIndex(ArgView(argc, args), &index) && g_VirtualKeyBuiltins.remove) g_VirtualKeyBuiltins.remove(index);
}

BUILTIN(F_VirtualKeyShow) {
    result.SetUndefined();
    int32_t index;
    if (display_builtins::KeyIndex(ArgView(argc, args), &index) && g_VirtualKeyBuiltins.setShown)
        g_VirtualKeyBuiltins.setShown(index, true);
}

BUILTIN(F_VirtualKeyHide) {
    result.SetUndefined();
    int32_t index;
    if (display_builtins::KeyIndex(ArgView(argc, args), &index) && g_VirtualKeyBuiltins.setShown)
        g_VirtualKeyBuiltins.setShown(index, false);
}

