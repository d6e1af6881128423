// Drawing a room frame: the application surface the room is drawn into, the views (or the whole
// room), the layers in depth order with the draw events around them, the copy of the application
// surface to the window and the GUI events over it.
#pragma once

#include <cstdint>

#include "runner/room/tilemap_draw.h"

class CRoom;
struct DeviceTexture;

// A GUI offset of this value means none was given: the GUI is centred.
constexpr float kGuiCentred = 2147483648.0f;

// Drawing state of the frame; main thread only.
struct RoomDrawState {
    bool appSurfaceRequested = true;  // application_surface_enable
    bool appSurfaceInUse = true;      // the request latched at the start of each frame
    // The application surface's size (its record lives with the other surfaces).
    int32_t appSurfaceWidth = -1, appSurfaceHeight = -1;
    // The size it had when it was switched off while in use; given back when it is in use again.
    int32_t appSurfaceSavedWidth = -1, appSurfaceSavedHeight = -1;
    bool drawAppSurface = true;  // copy it to the window automatically
    bool keepAspect = true;      // letterbox the copy
    float portScaleX = 1, portScaleY = 1;
    int32_t viewCurrent = 0;
    RoomCullRect cull;
    int32_t guiWidth = -1, guiHeight = -1;  // -1: the application surface's size
    bool guiMaximise = false;               // the GUI at the window's scale, placed by its offset
    float guiScaleX = 1, guiScaleY = 1;     // maximise mode's scales
    float guiOffsetX = kGuiCentred, guiOffsetY = kGuiCentred;
    bool drawingGui = false;
    uint32_t windowColour = 0;  // 0xBBGGRR of the window's clear
    int32_t cursorFrame = 0;    // frame of the cursor sprite
    uint64_t clearTime = 0;     // microseconds in clears and the application surface's resolve
};
extern RoomDrawState g_RoomDraw;

// What the frame's drawing reaches in higher modules; each null: skipped.
struct RoomDrawHooks {
    // Profile marks around the frame's parts ("DrawRoom", "DrawTheRoom").
    void (*profileBegin)(const char* mark) = nullptr;
    void (*profileEnd)() = nullptr;
    // The GUI settings of the display built-ins, read before the GUI is set up.
    void (*readGuiSettings)(RoomDrawState* state) = nullptr;
    // The new window-to-GUI transform (row-major 4x4), for mapping the mouse into GUI space.
    void (*setWindowToGui)(const float matrix[16]) = nullptr;
};
extern RoomDrawHooks g_RoomDrawHooks;

// Draws one frame of the running room; nothing without one.
void DrawRoom();
// Draws the room for the current view: clear, draw begin, the layers, draw end.
void DrawTheRoom(const RoomCullRect& cull);
// Sends a draw event to the visible instances of the running room, layer by layer.
void Room_PerformDrawEvent(const RoomCullRect& cull, int32_t type, int32_t subtype);
// The pre-draw event; clears the window first when asked and an instance is about to draw.
// True when it cleared.
bool Room_PerformPreDrawEvent(const RoomCullRect& cull, int32_t type, int32_t subtype, bool clear);
// The view step before drawing: views follow their objects, the port scale, and the view table
// (through which the mouse maps to the room) refreshed from the room's views.
void Room_UpdateViews();
// Sizes the drawing area for the running room: the union of the visible views' ports (from 8 x 8)
// or the room's size, within the back buffer; Graphics_SetScreenSize when that changed.
void Room_FitWindowToViews();
// Copies the application surface into the rectangle of the window, letterboxed with keep aspect.
void AppSurface_Draw(int32_t x, int32_t y, int32_t width, int32_t height, bool keepAspect);
// Frees the application surface (application_surface_enable off, tests); the next frame makes it
// again.
void AppSurface_Free();

// The GUI's place in the window: a GUI point (gx, gy) lands at window pixel (originX + gx * scaleX,
// originY + gy * scaleY).
struct GuiTransform {
    float scaleX = 1, scaleY = 1;
    float originX = 0, originY = 0;
    float windowToGui[16];  // the inverse, row-major
};
// What the GUI transform is computed from: the window, the GUI settings and the application
// surface with the rectangle it is shown in (x1, y1, x2, y2: ViewTable_AppSurfaceRect).
struct GuiLayout {
    int32_t windowWidth = 0, windowHeight = 0;
    bool maximise = false;
    float scaleX = 1, scaleY = 1;                           // maximised only
    float offsetX = kGuiCentred, offsetY = kGuiCentred;     // maximised only
    int32_t guiWidth = -1, guiHeight = -1;                  // -1: the surface's (or the window's)
    bool surface = false;
    int32_t surfaceWidth = 0, surfaceHeight = 0;
    float rect[4] = {0, 0, 0, 0};
};
// Maximised: the window at the GUI scales from its offsets. Otherwise the GUI size fills the
// copied picture, centred. A zero scale or size counts as 1, so the inverse always exists.
GuiTransform Gui_TransformFor(const GuiLayout& in);
// The transform of the running room's drawing (its GUI settings, window and surface).
GuiTransform Gui_ComputeTransform();
// Recomputes and applies the GUI transform and cull rectangle while the GUI events run (after a
// GUI size change inside them); nothing otherwise.
void Gui_UpdateBounds();
// The same plus the GUI viewport: for the surface stack when its last surface is popped while the
// GUI events run.
void Gui_RestoreDrawState();
