// The view table: a copy of the running room's visible views, refreshed by the room drawing every
// frame, through which window positions (the mouse) map to room positions and back without
// touching the room; the window's side of it (the frame and the surface's letterbox) is
// screen_mapping.h. Beside it: the choice of a monitor for a window rectangle.
#pragma once

#include <cstdint>

constexpr int32_t kViewTableSize = 32;

struct ViewRecord {
    bool inUse = false;
    float xview = 0, yview = 0, wview = 0, hview = 0;
    float xport = 0, yport = 0, wport = 0, hport = 0;
    float angle = 0;
    int32_t surfaceId = -1;  // -1: the application surface
    int32_t cameraId = -1;
};

// What the mapping reads from the room, the window and the input (filled by the host). Empty
// entries answer as no room, no cameras, no application surface and a still mouse.
struct ViewTableServices {
    // The running room's size; false without a running room.
    bool (*runningRoom)(int32_t* width, int32_t* height) = nullptr;
    // The room's view of that index is visible and draws to the application surface.
    bool (*viewVisible)(int32_t index) = nullptr;
    bool (*cameraSystem)() = nullptr;
    // The camera's view-projection matrix and its inverse (a dirty camera rebuilt first); false
    // when no camera has that id. Row-vector layout: M[i][j] is element i * 4 + j (the
    // translation in elements 12..14).
    bool (*cameraMatrices)(int32_t cameraId, float viewProjection[16], float inverseViewProjection[16]) = nullptr;
    // The application surface: in use, its size, and the keep-aspect option.
    bool (*appSurface)(int32_t* width, int32_t* height, bool* keepAspect) = nullptr;
    // The back buffer the frame is drawn into.
    void (*backBuffer)(int32_t* width, int32_t* height) = nullptr;
    void (*portScale)(float* x, float* y) = nullptr;
    // The window position of mouse device 0..9.
    void (*rawMouse)(int32_t device, int32_t* x, int32_t* y) = nullptr;
    // The window's client area as it is now (the pointer's pixels); unset: the back buffer's size.
    void (*clientSize)(int32_t* width, int32_t* height) = nullptr;
};
extern ViewTableServices g_ViewTableServices;

void ViewTable_Init();
void ViewTable_Set(int32_t index, float xport, float yport, float wport, float hport, float xview, float yview,
                   float wview, float hview, float angle, int32_t surfaceId, int32_t cameraId);
void ViewTable_Disable(int32_t index);
const ViewRecord* ViewTable_Get(int32_t index);
int32_t ViewTable_Count();

void View_WindowToRoom(int32_t index, int32_t wx, int32_t wy, int32_t* roomX, int32_t* roomY);
void View_RoomToWindow(int32_t index, float rx, float ry, int32_t* outX, int32_t* outY);
void Graphics_WindowToRoom(int32_t wx, int32_t wy, int32_t* outX, int32_t* outY);
int32_t Graphics_ViewAtWindowPoint(int32_t wx, int32_t wy);
int32_t Graphics_DeviceMouseX(int32_t device);
int32_t Graphics_DeviceMouseY(int32_t device);
int32_t Graphics_ViewMouseX(int32_t view);
int32_t Graphics_ViewMouseY(int32_t view);

// Where the application surface is shown in the back buffer: x1, y1, x2, y2.
void ViewTable_AppSurfaceRect(int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2);

// Each monitor record holds eight reals; entries 4..7 are its rectangle (left, top, right,
// bottom). The monitor overlapping the window rectangle most, else the nearest when allowed,
// else -1.
int32_t Display_FindBestMonitor(double x, double y, double width, double height, int32_t count,
                                const double* records, bool nearestAllowed);
