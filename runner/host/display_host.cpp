#include "runner/host/display_host.h"

#include "runner/graphics/device.h"
#include "runner/graphics/screen_mapping.h"
#include "runner/graphics/view_table.h"
#include "runner/window/display_builtins.h"
#include "runner/room/room_draw.h"

namespace display_host {

bool SurfaceSize(int32_t* width, int32_t* height) {
    const RoomDrawState& d = g_RoomDraw;
    if (!d.appSurfaceInUse || d.appSurfaceWidth <= 0 || d.appSurfaceHeight <= 0) return false;
    *width = d.appSurfaceWidth;
    *height = d.appSurfaceHeight;
    return true;
}

// In window pixels, where the GUI meets the pointer: the frame's whole-pixel rectangle scaled
// over the client area (the same once a resize has settled).
void SurfaceRect(float out[4]) {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ViewTable_AppSurfaceRect(&x1, &y1, &x2, &y2);
    ScreenPlacement frame = Screen_CurrentPicture();
    frame.surfaceWidth = frame.surfaceHeight = 0;
    double wx1 = 0, wy1 = 0, wx2 = 0, wy2 = 0;
    Screen_SurfaceToWindow(frame, x1, y1, &wx1, &wy1);
    Screen_SurfaceToWindow(frame, x2, y2, &wx2, &wy2);
    out[0] = float(wx1), out[1] = float(wy1), out[2] = float(wx2), out[3] = float(wy2);
}

// The room drawing latches the request at the start of its next frame.
void SurfaceChanged() {
    g_RoomDraw.appSurfaceRequested = g_AppSurface.enabled;
    if (g_AppSurface.rememberedWidth > 0 && g_AppSurface.rememberedHeight > 0)
        g_RoomDraw.appSurfaceSavedWidth = g_AppSurface.rememberedWidth,
        g_RoomDraw.appSurfaceSavedHeight = g_AppSurface.rememberedHeight;
    g_RoomDraw.drawAppSurface = g_AppSurface.drawEnabled;
}

// What the graphics device says of its adapter; the driver gives no ids or memory sizes.
bool AdapterInfo(DisplayAdapterInfo* out) {
    const GraphicsDevice* device = Graphics_Device();
    if (!device) return false;
    out->description = device->AdapterDescription();
    return !out->description.empty();
}

}  // namespace display_host

void DisplayHost_Install() {
    // Entries a graphics module filled first are kept.
    DisplayServices& s = g_DisplayServices;
    if (!s.surfaceSize) s.surfaceSize = display_host::SurfaceSize;
    if (!s.surfaceRect) s.surfaceRect = display_host::SurfaceRect;
    if (!s.appSurfaceChanged) s.appSurfaceChanged = display_host::SurfaceChanged;
    if (!s.adapterInfo) s.adapterInfo = display_host::AdapterInfo;
}
