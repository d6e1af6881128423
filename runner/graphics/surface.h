// Surfaces: off-screen render targets that scripts create, draw into and draw with, kept by id.
// The application surface, which the room is drawn into, is one of them. Binding a surface as a
// render target goes through the surface stack, which saves the viewport, the view (or the
// active camera) and the targets of the four slots, and restores them at the matching reset.
//
// The surface stack and the device's render-target sets move together: an entry is counted only
// once its render-target set is in place, and a reset pops a set only for an entry that pushed
// one, so a failed push leaves both as they were and a pop never removes a set it did not make.
#pragma once

#include <cstdint>
#include <vector>

class TBitmap;

struct SurfaceRecord {
    int32_t id = 0;
    int32_t page = -1;  // render-target texture page, -1 while it has none
    int32_t width = 0, height = 0;
};

constexpr int32_t kNoApplicationSurface = int32_t(0xFEEEDEAD);
constexpr int32_t kSurfaceStackEntries = 17;

// What the room layer fills: the camera system, the sprite cull switch and the GUI pass. Empty
// entries answer as a game without cameras, drawing no GUI.
struct SurfaceServices {
    // True when views are shown through cameras (games of the second feature set).
    bool (*cameraSystem)() = nullptr;
    // The active camera's id with its view rectangle (x, y, width, height, angle) and matrices;
    // -1 when none is active.
    int32_t (*activeCamera)(float rect[5], float view[16], float projection[16]) = nullptr;
    // Shows the rectangle through the internal camera.
    void (*showRect)(float x, float y, float width, float height, float angle) = nullptr;
    // Puts the camera state saved by a push back: the camera of cameraId (-1 none, -2 destroyed)
    // when it still exists, else the rectangle through the active camera; haveMatrices tells
    // whether view and projection were saved.
    void (*restoreCamera)(int32_t cameraId, const float rect[5], const float* view, const float* projection,
                          bool haveMatrices) = nullptr;
    bool (*getCullSkip)() = nullptr;
    void (*setCullSkip)(bool skip) = nullptr;
    bool (*drawingGui)() = nullptr;
    void (*restoreGuiDrawState)() = nullptr;
};
extern SurfaceServices g_SurfaceServices;

// The largest side a script may ask a surface for.
constexpr int32_t kSurfaceSideLimit = 8192;
// The largest side of a surface that is both allowed and within what the device can make: the
// window's size, the back buffer's and the surfaces a game makes from them keep within it.
int32_t Surface_LargestSide();

// A size past what the device can make is clamped to it, and the console says so.
int32_t Surface_Create(int32_t width, int32_t height, int32_t id, int32_t format);
void Surface_Free(int32_t id, bool force);
void Surface_FreeAll();
SurfaceRecord* Surface_ReleaseTexture(int32_t id);
bool Surface_Resize(int32_t id, int32_t width, int32_t height);
bool Surface_Exists(int32_t id);
// The ids of every surface, ascending (the debugger lists them).
std::vector<int32_t> Surface_Ids();
SurfaceRecord* Surface_Find(int32_t id);
int32_t Surface_GetWidth(int32_t id);
int32_t Surface_GetHeight(int32_t id);
int32_t Surface_GetTexture(int32_t id);
int32_t Surface_GetFormat(int32_t id);
bool Surface_IsFormatSupported(int32_t format);
// Whether the running device can render to a surface of the format (true without a device: there
// is nothing to refuse it yet).
bool Graphics_IsSurfaceFormatSupported(int32_t format);
const char* Surface_FormatName(int32_t format);
int32_t Surface_GetTarget();
int32_t Surface_GetTargetExt(int32_t slot);
bool Surface_IsInUse(int32_t id);
bool Surface_PushTarget(int32_t slot, int32_t id);
bool Surface_ResetTarget();
void Surface_StackForgetCamera(int32_t cameraId);
int32_t Surface_StackDepth();
// The camera id a stack entry saved (0 = bottom); -1 when out of range.
int32_t Surface_StackCamera(int32_t entry);

// New surfaces get a depth buffer unless this is set (surface_depth_disable).
void Surface_SetDepthDisabled(bool disabled);
bool Surface_GetDepthDisabled();

// The application surface: its id (kNoApplicationSurface when none) and size.
void Surface_SetApplicationSurface(int32_t id);
int32_t Surface_ApplicationSurface();
void Surface_GetApplicationSurfaceSize(int32_t* width, int32_t* height);
// The room drawing's way to its application surface: made (or made again) at this size when it
// is missing, has lost its texture or has another size, and left alone while it is bound. Its
// id, or -1 when it cannot be made (its size then reads 1 x 1).
int32_t Surface_EnsureApplicationSurface(int32_t width, int32_t height);

void Surface_Draw(int32_t id, float x, float y);
void Surface_DrawExt(int32_t id, float x, float y, float xScale, float yScale, float angle, uint32_t colour,
                     float alpha);
void Surface_DrawStretched(int32_t id, float x, float y, float width, float height, uint32_t colour, float alpha);
bool Surface_DrawPart(int32_t id, float left, float top, float width, float height, float x, float y, float xScale,
                      float yScale, uint32_t colour, float alpha);
void Surface_DrawGeneral(int32_t id, float left, float top, float width, float height, float x, float y,
                         float xScale, float yScale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                         uint32_t c4, float alpha);
void Surface_DrawTiled(int32_t id, float x, float y, float xScale, float yScale, bool tileX, bool tileY,
                       float areaLeft, float areaTop, float areaWidth, float areaHeight, uint32_t colour, float alpha);

// A rectangle of the surface read back as a new 32-bit bitmap (outside the surface: transparent
// black); null when there is nothing to read.
TBitmap* GR_Surface_Screenshot_Part(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height);

// Reads a rectangle of a surface's texture as RGBA8 rows (width * 4 bytes each, top first); the
// part outside the texture stays zero. False when the surface has no texture on a device or
// nothing of the rectangle lies inside it.
bool Surface_ReadPixels(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* out);
// Replaces the whole texture of an RGBA8 surface with RGBA8 rows (top first); false when the
// surface has no texture on a device or another format.
bool Surface_WritePixels(int32_t id, const uint8_t* rgba);
// Whether the surface's texture is on the device.
bool Surface_IsResident(int32_t id);

// Forgets every surface and the stack without touching a device (tests, relaunch).
void Surface_Reset();
