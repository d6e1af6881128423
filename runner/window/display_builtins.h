// The application-surface switches, the GUI layer's size and scaling, mouse positions in GUI
// space, DPI, focus, device tilt and keypad, and the on-screen virtual keys. The state that the
// window, the graphics and the input module keep is reached through the service structs they
// fill; an empty entry answers as a machine without that thing would (no surface, no window,
// no input).
#pragma once

#include <cstdint>
#include <string>

#include "runner/room/room_draw.h"
#include "runner/script/code/builtin_kit.h"

struct DisplayServices {
    int32_t (*windowWidth)() = nullptr;
    int32_t (*windowHeight)() = nullptr;
    // The application surface's size; false when it does not exist.
    bool (*surfaceSize)(int32_t* width, int32_t* height) = nullptr;
    // Where the application surface lands in the window: x1, y1, x2, y2.
    void (*surfaceRect)(float out[4]) = nullptr;
    bool (*hasFocus)() = nullptr;
    // The window-space mouse of input devices 0-10.
    int32_t (*rawMouseX)(int32_t device) = nullptr;
    int32_t (*rawMouseY)(int32_t device) = nullptr;
    // Applies a changed GUI transform to the drawing while the GUI events run (the view matrix
    // and the GUI cull rectangle); the window-to-GUI matrix is already set when it is called.
    void (*updateGuiBounds)() = nullptr;
    // The graphics adapter as the device described it when it was made; false when unknown.
    bool (*adapterInfo)(struct DisplayAdapterInfo* out) = nullptr;
    // The application-surface switches changed (the room drawing takes them from here).
    void (*appSurfaceChanged)() = nullptr;
};
extern DisplayServices g_DisplayServices;

struct DisplayAdapterInfo {
    std::string description;
    double vendorId = 0, deviceId = 0, subsysId = 0, revision = 0;
    double dedicatedVideoMemory = 0, dedicatedSystemMemory = 0, sharedSystemMemory = 0;
};

// The on-screen virtual keys of the input module (128 entries; handles are index + 1).
struct VirtualKeyBuiltinServices {
    // The entry taken, or -1 when none is free.
    int32_t (*add)(float x, float y, float width, float height, int32_t key) = nullptr;
    void (*remove)(int32_t index) = nullptr;
    void (*setShown)(int32_t index, bool shown) = nullptr;
};
extern VirtualKeyBuiltinServices g_VirtualKeyBuiltins;
constexpr int32_t kVirtualKeyTableSize = 128;

// What the room drawing reads.
struct AppSurfaceState {
    bool enabled = true;
    bool drawEnabled = true;
    int32_t rememberedWidth = 0;
    int32_t rememberedHeight = 0;
};
extern AppSurfaceState g_AppSurface;

constexpr float kGuiOffsetUnset = kGuiCentred;
struct GuiSettings {
    int32_t width = -1;  // -1: follow the surface (or the window)
    int32_t height = -1;
    float xScale = 1.0f;
    float yScale = 1.0f;
    float xOffset = kGuiOffsetUnset;
    float yOffset = kGuiOffsetUnset;
    bool maximise = false;
};
extern GuiSettings g_GuiSettings;

// The window-to-GUI transform (row-major 4x4; identity at start): a window point (x, y) maps to
// (x * m[0] + y * m[4] + m[12], x * m[1] + y * m[5] + m[13]).
void Display_SetWindowToGui(const float matrix[16]);
void AppSurface_WindowToGame(float x, float y, float* outX, float* outY);

// What the GUI transform is computed from: the window's size, the application surface's size
// (when there is one) and the rectangle it was last drawn to in the window (x1, y1, x2, y2).
struct GuiTransformInputs {
    int32_t windowWidth = 0, windowHeight = 0;
    bool surface = false;
    int32_t surfaceWidth = 0, surfaceHeight = 0;
    float rect[4] = {0, 0, 0, 0};
};
// The room drawing's GUI transform (Gui_TransformFor) over these settings and inputs.
GuiTransform Display_ComputeGuiTransform(const GuiSettings& gui, const GuiTransformInputs& in);
// The inputs as the services give them now.
GuiTransformInputs Display_GuiInputs();
// Recomputes the window-to-GUI matrix from the services (nothing without a surface rectangle
// service to read); Display_UpdateGuiBounds also asks the drawing to apply it.
void Display_RefreshWindowToGui();
void Display_UpdateGuiBounds();
// Back to the start values (relaunch, tests).
void Display_ResetState();
// The adapter as the services describe it (empty when unknown).
DisplayAdapterInfo Display_AdapterInfo();

BUILTIN(F_ApplicationSurfaceEnable);
BUILTIN(F_ApplicationSurfaceIsEnabled);
BUILTIN(F_ApplicationSurfaceDrawEnable);
BUILTIN(F_ApplicationGetPosition);
BUILTIN(F_DisplayGetDpiX);
BUILTIN(F_DisplayGetDpiY);
BUILTIN(F_DisplayGetGuiWidth);
BUILTIN(F_DisplayGetGuiHeight);
BUILTIN(F_DisplaySetGuiSize);
BUILTIN(F_DisplaySetGuiMaximise);
BUILTIN(F_DeviceMouseXToGui);
BUILTIN(F_DeviceMouseYToGui);
BUILTIN(F_DeviceMouseRawX);
BUILTIN(F_DeviceMouseRawY);
BUILTIN(F_WindowHasFocus);
BUILTIN(F_VirtualKeyAdd);
BUILTIN(F_VirtualKeyDelete);
BUILTIN(F_VirtualKeyShow);
BUILTIN(F_VirtualKeyHide);
