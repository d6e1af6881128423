/*
 * Keeps a table of drawable surfaces by id, each backed by a texture page, and a stack that
 * remembers where drawing went before each surface was made the target. Creating, resizing and
 * freeing go through one release step that detaches a surface from the current targets before its
 * texture is unloaded. Pushing a target saves the viewport, view, cull flag and target ids, and
 * resetting puts them back, so pushes on slot 0 and resets must pair up. Batched vertices are
 * flushed before targets or textures change, so that earlier drawing lands where it was meant to.
 * Drawing uses the texture page, while pixel reads and writes use the device texture behind it.
 */
#include "runner/graphics/surface.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "runner/graphics/bitmap.h"
#include "runner/graphics/device.h"
#include "runner/graphics/render_target.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"
#include "runner/graphics/textured_quad.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/graphics/view_2d.h"
#include "runner/script/error/console.h"
#include "runner/script/error/error.h"

// Hooks to the camera, GUI and culling code. Each is tested before it is called, so an unset hook
// just skips its step or falls back to the plain 2D view.
SurfaceServices g_SurfaceServices;

namespace surface_cpp {

// Pi / 180: the draw calls here take degrees and the texture calls get radians, so 90 becomes
// about 1.5708.
constexpr float kSurfaceDegToRad = 0.017453292f;

// What was in force before one push. cameraId is -1 when no camera was active and -2 when the
// camera has been forgotten since; only with a camera are the two matrices filled in.
struct SurfaceStackEntry {
    std::array<int32_t, 4> viewport{};
    float rect[5] = {};
    float view[16] = {};
    float projection[16] = {};
    bool haveMatrices = false;
    int32_t cameraId = -1;
    bool cullSkip = false;
    int32_t targets[4] = {-1, -1, -1, -1};
    bool pushedSet = false;  // this entry pushed a render-target set that its reset pops
    // The surface's texture could not be made on the device: the entry keeps the stack balanced
    // for the reset the game's draw code makes, and what is drawn while it is on top goes nowhere.
    bool standIn = false;
};

std::unordered_map<int32_t, SurfaceRecord> g_surfaceTable;
int32_t g_surfaceCounter = 0;
int32_t g_appSurface = kNoApplicationSurface;
// Kept apart from the surface's record, so the size getters can still answer for the application
// surface when it has no record.
int32_t g_appWidth = 1, g_appHeight = 1;
// Ids of the surfaces now drawn into, by slot, with -1 for none. The stack entries hold the older
// sets.
int32_t g_surfaceTargets[4] = {-1, -1, -1, -1};
SurfaceStackEntry g_surfaceStack[kSurfaceStackEntries];
int32_t g_surfaceDepth = 0;
bool g_depthDisabled = false;

bool SurfaceCameraSystem() { return g_SurfaceServices.cameraSystem && g_SurfaceServices.cameraSystem(); }

DeviceTexture* SurfaceTexture(const SurfaceRecord& r) { return r.page >= 0 ? Texture_GetDeviceTexture(r.page) : nullptr; }

// The surface's texture with its device copy made; null when there is none.
DeviceTexture* ResidentTexture(const SurfaceRecord& r) {
    // Null covers three cases callers cannot tell apart: no page, no device, or a device copy that
    // could not be made.
    DeviceTexture* t = SurfaceTexture(r);
    if (!t || !Graphics_Device()) return nullptr;
    GR_Texture_Ensure(t, -1);
    return t->gpu ? t : nullptr;
}

DeviceTexture* SurfaceTargetTexture(int32_t id) {
    const SurfaceRecord* r = Surface_Find(id);
    return r ? SurfaceTexture(*r) : nullptr;
}

void SurfaceShowRect(float x, float y, float w, float h, float angle) {
    if (SurfaceCameraSystem() && g_SurfaceServices.showRect) g_SurfaceServices.showRect(x, y, w, h, angle);
    else Graphics_SetView2D(x, y, w, h, angle);
}

}  // namespace surface_cpp

using namespace surface_cpp;

int32_t Surface_LargestSide() { return std::min(GR_MaxTextureSize(), kSurfaceSideLimit); }

namespace surface_cpp {

// Each side is limited on its own, so the shape may change: with a limit of 4096, 5000x300 becomes
// 4096x300.
void ClampToDevice(int32_t* width, int32_t* height) {
    const int32_t limit = GR_MaxTextureSize();
    if (*width <= limit && *height <= limit) return;
    DebugConsole.Output("Surface of %dx%d is larger than the device can make: made %dx%d\n", *width, *height,
                        std::min(*width, limit), std::min(*height, limit));
    *width = std::min(*width, limit);
    *height = std::min(*height, limit);
}

}  // namespace surface_cpp

// A negative id asks for a new surface; any other id must already be in the table and gets a new
// texture under the same number. On failure the record is erased in both cases, so a failed
// re-creation also loses the old id.
int32_t Surface_Create(int32_t width, int32_t height, int32_t id, int32_t format) {
    ClampToDevice(&width, &height);
    // The counter steps over ids still in the table, so a new surface cannot take over a living
    // one.
    if (id < 0) {
        while (g_surfaceTable.count(g_surfaceCounter)) ++g_surfaceCounter;
        id = g_surfaceCounter++;
        g_surfaceTable[id] = SurfaceRecord{id, -1, 0, 0};
    } else if (!g_surfaceTable.count(id)) {
        return -1;
    }
    SurfaceRecord& r = g_surfaceTable[id];
    int32_t page = -1;
    // An empty size or an unknown format makes no texture; the page stays -1 and the call ends in
    // the failure path below.
    if (width > 0 && height > 0 && Surface_IsFormatSupported(format)) {
        const uint32_t flags = kCreateRenderTarget | (g_depthDisabled ? 0u : uint32_t(kCreateDepth));
        page = TexturePage_AddDeviceTexture(GR_Texture_Create(width, height, 0, flags, format), width, height);
    }
    if (page >= 0) {
        // The old page number is simply overwritten, so callers that reuse an id release its
        // texture first, as Surface_Resize and Surface_EnsureApplicationSurface do.
        r.page = page;
        r.width = width;
        r.height = height;
        if (id == g_appSurface) g_appWidth = width, g_appHeight = height;
        return id;
    }
    // The recorded size falls back to 1x1 rather than 0, so code that divides by it still works.
    if (id == g_appSurface) g_appWidth = 1, g_appHeight = 1;
    g_surfaceTable.erase(id);
    return -1;
}

void Surface_Free(int32_t id, bool force) {
    if (!force && id == g_appSurface) return;
    // Vertices still batched may draw from this surface, so they go out while its texture exists.
    VertexBuilder_Flush();
    if (!Surface_ReleaseTexture(id)) return;
    g_surfaceTable.erase(id);
}

std::vector<int32_t> Surface_Ids() {
    std::vector<int32_t> ids;
    ids.reserve(g_surfaceTable.size());
    for (const auto& entry : g_surfaceTable) ids.push_back(entry.first);
    // The hash table has no defined order; sorting makes the result repeatable.
    std::sort(ids.begin(), ids.end());
    return ids;
}

void Surface_FreeAll() {
    std::vector<int32_t> ids;
    for (const auto& [id, record] : g_surfaceTable) ids.push_back(id);
    // A release can reset the target and run hooks, so the loop walks a copied list instead of the
    // live table. The id counter is not reset, so later surfaces continue the numbering.
    for (int32_t id : ids) Surface_ReleaseTexture(id);
    g_surfaceTable.clear();
    g_appSurface = kNoApplicationSurface;
}

// Detaches the surface and unloads its texture but leaves the record in the table, with its old
// page number. The caller must erase the record or set the page to -1, or it would refer to an
// unloaded page.
SurfaceRecord* Surface_ReleaseTexture(int32_t id) {
    SurfaceRecord* r = Surface_Find(id);
    if (!r) return nullptr;
    for (int32_t slot = 0; slot < 4; ++slot)
        if (g_surfaceTargets[slot] == id) {
            // Pops at most one level. If the targets that come back name the same surface, the
            // loop below clears them.
            if (g_surfaceDepth > 0) Surface_ResetTarget();
            break;
        }
    // A slot the stack does not restore (set on its own) lets the surface go as well.
    for (int32_t& target : g_surfaceTargets)
        if (target == id) target = -1;
    if (r->page >= 0) {
        // No level of the render-target stack may keep a texture that is about to go.
        if (DeviceTexture* t = SurfaceTexture(*r)) {
            // The vertex batch may also remember the texture, so it is told before the unload as
            // well.
            VertexBuilder_ForgetTexture(t);
            GR_RenderTargets_Forget(t);
        }
        Texture_Unload(r->page);
    }
    return r;
}

bool Surface_Resize(int32_t id, int32_t width, int32_t height) {
    // Covers saved levels too, because a later reset would bring back a target whose texture had
    // been replaced.
    if (Surface_IsInUse(id)) {
        Script_RuntimeError(
            "Surface in use via surface_set_target(). It can not be resized until it has been removed from the "
            "surface stack.");
        return false;
    }
    VertexBuilder_Flush();
    SurfaceRecord* r = Surface_ReleaseTexture(id);
    if (!r) return false;
    // The record is emptied first so that it does not name the unloaded page while the new texture
    // is made.
    r->page = -1;
    r->width = r->height = 0;
    if (id == g_appSurface) g_appWidth = g_appHeight = 1;
    // The new texture is always RGBA8 and the old contents are not carried over. If creation
    // fails, the id is gone from the table afterwards.
    return Surface_Create(width, height, id, kTexFormatRGBA8) == id;
}

bool Surface_Exists(int32_t id) { return g_surfaceTable.count(id) != 0; }

// The pointer stays valid while other surfaces are added, since the table does not move its
// elements, but not once this id is erased.
SurfaceRecord* Surface_Find(int32_t id) {
    auto it = g_surfaceTable.find(id);
    return it == g_surfaceTable.end() ? nullptr : &it->second;
}

int32_t Surface_GetWidth(int32_t id) {
    // The application surface answers from the separately kept size, so it never gives the -1 of
    // an unknown id.
    if (id == g_appSurface) return g_appWidth;
    const SurfaceRecord* r = Surface_Find(id);
    return r ? r->width : -1;
}

int32_t Surface_GetHeight(int32_t id) {
    if (id == g_appSurface) return g_appHeight;
    const SurfaceRecord* r = Surface_Find(id);
    return r ? r->height : -1;
}

int32_t Surface_GetTexture(int32_t id) {
    const SurfaceRecord* r = Surface_Find(id);
    return r ? r->page : -1;
}

int32_t Surface_GetFormat(int32_t id) {
    const SurfaceRecord* r = Surface_Find(id);
    const DeviceTexture* t = r ? SurfaceTexture(*r) : nullptr;
    return t ? t->format : 0;
}

// Tests only whether the code is a known surface format, matching the names in Surface_FormatName.
// Whether the device can render to it is asked in Graphics_IsSurfaceFormatSupported.
bool Surface_IsFormatSupported(int32_t format) { return format == 6 || (format >= 9 && format <= 15); }

bool Graphics_IsSurfaceFormatSupported(int32_t format) {
    const GraphicsDevice* device = Graphics_Device();
    // With no device to ask, every format counts as supported.
    return !device || device->RendersToFormat(format);
}

const char* Surface_FormatName(int32_t format) {
    switch (format) {
        case 6: return "surface_rgba8unorm";
        case 9: return "surface_r16float";
        case 10: return "surface_r32float";
        case 11: return "surface_rgba4unorm";
        case 12: return "surface_r8unorm";
        case 13: return "surface_rg8unorm";
        case 14: return "surface_rgba16float";
        case 15: return "surface_rgba32float";
        default: return "surface_unknown";
    }
}

int32_t Surface_GetTarget() { return g_surfaceTargets[0]; }

int32_t Surface_GetTargetExt(int32_t slot) { return slot >= 0 && slot < 4 ? g_surfaceTargets[slot] : -1; }

bool Surface_IsInUse(int32_t id) {
    for (int32_t slot = 0; slot < 4; ++slot)
        if (g_surfaceTargets[slot] == id) return true;
    // A surface also counts as in use while it waits below the top: after setting A and then B,
    // slot 0 holds B and A is found only in B's stack entry.
    for (int32_t i = 0; i < g_surfaceDepth; ++i)
        for (int32_t slot = 0; slot < 4; ++slot)
            if (g_surfaceStack[i].targets[slot] == id) return true;
    return false;
}

// Slot 0 adds a stack entry that a reset must take off again. Slots 1..3 only replace a target on
// the current level and add no entry, so the next reset undoes them along with that level.
bool Surface_PushTarget(int32_t slot, int32_t id) {
    if (slot < 0 || slot > 3) return false;
    const bool changed = id != g_surfaceTargets[slot];
    // Must run before any target moves, or vertices batched for the old target would be drawn into
    // the new one.
    if (changed && Graphics_Device()) VertexBuilder_Flush();
    SurfaceRecord* r = Surface_Find(id);
    if (!r) {
        Script_RuntimeError("Trying to set a surface target that does not exist.");
        return false;
    }
    DeviceTexture* texture = ResidentTexture(*r);
    if (!texture && slot != 0) return false;
    // Checked before anything is saved or changed. It also applies to slots 1..3, although they
    // add no entry.
    if (g_surfaceDepth >= kSurfaceStackEntries) {
        Script_RuntimeError(
            "Surface stack is full - ensure surface_reset_target() is called for each surface_set_target().");
        return false;
    }
    if (!texture) {
        // The texture said once that it could not be made, or there is no device (frames run
        // undrawn): the targets stay as they are.
        SurfaceStackEntry e;
        e.viewport = Graphics_GetViewport();
        // The saved ids equal the current ones and g_surfaceTargets is not changed, so the
        // matching reset normally finds no difference and leaves viewport and view alone.
        std::memcpy(e.targets, g_surfaceTargets, sizeof g_surfaceTargets);
        e.cullSkip = g_SurfaceServices.getCullSkip && g_SurfaceServices.getCullSkip();
        e.standIn = true;
        g_surfaceStack[g_surfaceDepth++] = e;
        GR_SetDrawsDiscarded(true);
        return true;
    }
    if (slot != 0) {
        if (!changed) return true;
        if (!GR_SetRenderTarget(slot, texture)) return false;
        g_surfaceTargets[slot] = id;
        return true;
    }

    // Everything is captured before the switch below, because the new viewport and view would
    // overwrite it.
    SurfaceStackEntry e;
    e.viewport = Graphics_GetViewport();
    e.cameraId = -1;
    if (SurfaceCameraSystem() && g_SurfaceServices.activeCamera)
        e.cameraId = g_SurfaceServices.activeCamera(e.rect, e.view, e.projection);
    // Without an active camera the plain 2D view is saved in the five rect values, the same layout
    // the reset passes back to Graphics_SetView2D.
    if (e.cameraId == -1) {
        const GRView2D v = Graphics_GetView2D();
        e.rect[0] = v.x, e.rect[1] = v.y, e.rect[2] = v.width, e.rect[3] = v.height, e.rect[4] = v.angle;
    } else {
        e.haveMatrices = true;
    }
    e.cullSkip = g_SurfaceServices.getCullSkip && g_SurfaceServices.getCullSkip();
    std::memcpy(e.targets, g_surfaceTargets, sizeof g_surfaceTargets);
    if (changed) {
        // The entry counts only once its render-target set is in place: a refused push leaves
        // both stacks as they were.
        if (!GR_PushRenderTargetSet()) {
            Script_RuntimeError(
                "surface stack is full - ensure surface_reset_target() is called for each surface_set_target().");
            return false;
        }
        if (!GR_SetRenderTarget(0, texture)) {
            // The set was already pushed when the target was refused, so it is popped to keep both
            // stacks level.
            GR_PopRenderTargetSet();
            return false;
        }
        e.pushedSet = true;
    }
    // Setting the surface that is already the target still adds an entry, so its reset has
    // something to pop, but no render-target set is pushed and the viewport stays as it is.
    g_surfaceStack[g_surfaceDepth++] = e;
    GR_SetDrawsDiscarded(false);
    if (!changed) return true;
    Graphics_SetViewport(0, 0, r->width, r->height);
    // The view is made to match the surface pixel for pixel, with 0,0 at its corner.
    SurfaceShowRect(0, 0, float(r->width), float(r->height), 0);
    g_surfaceTargets[0] = id;
    return true;
}

// Undoes the newest slot 0 push. The early failures return before the depth goes down, so the
// entry stays on the stack.
bool Surface_ResetTarget() {
    if (g_surfaceDepth == 0) {
        Script_RuntimeError("Unbalanced surface stack. you are trying to pop a surface that has not been set.");
        return false;
    }
    SurfaceStackEntry& e = g_surfaceStack[g_surfaceDepth - 1];
    // What was drawn into a surface that could not be made, still batched, goes with it.
    if (e.standIn) VertexBuilder_Flush();
    // Compares all four slots, since slots 1..3 may have been set after this entry was pushed.
    bool changed = false;
    for (int32_t slot = 3; slot >= 0; --slot)
        if (e.targets[slot] != g_surfaceTargets[slot]) changed = true;
    if (changed) {
        if (!Graphics_Device()) return false;
        VertexBuilder_Flush();
        if (e.pushedSet) {
            if (!GR_PopRenderTargetSet()) return false;
        } else {
            // Only slots 1..3 moved since this entry (slot 0 was already its surface): they are
            // put back on the level they were set on.
            for (int32_t slot = 1; slot < 4; ++slot)
                if (e.targets[slot] != g_surfaceTargets[slot]) GR_SetRenderTarget(slot, SurfaceTargetTexture(e.targets[slot]));
        }
    }
    // Copied because the entry's place is free for reuse once the depth drops, and the hooks below
    // still need its values.
    const SurfaceStackEntry saved = e;
    --g_surfaceDepth;
    GR_SetDrawsDiscarded(g_surfaceDepth > 0 && g_surfaceStack[g_surfaceDepth - 1].standIn);
    std::memcpy(g_surfaceTargets, saved.targets, sizeof g_surfaceTargets);
    if (g_SurfaceServices.setCullSkip) g_SurfaceServices.setCullSkip(saved.cullSkip);
    // Back at the bottom of the stack during GUI drawing, the hook takes over restoring the draw
    // state, so the saved viewport and view are not applied.
    if (g_SurfaceServices.drawingGui && g_SurfaceServices.drawingGui() && g_surfaceDepth == 0) {
        if (g_SurfaceServices.restoreGuiDrawState) g_SurfaceServices.restoreGuiDrawState();
        return true;
    }
    // The push changed no viewport or view in this case, so there is nothing to put back and
    // changes made in between are kept.
    if (!changed) return true;
    Graphics_SetViewport(saved.viewport[0], saved.viewport[1], saved.viewport[2], saved.viewport[3]);
    if (SurfaceCameraSystem() && g_SurfaceServices.restoreCamera)
        g_SurfaceServices.restoreCamera(saved.cameraId, saved.rect, saved.view, saved.projection, saved.haveMatrices);
    else
        Graphics_SetView2D(saved.rect[0], saved.rect[1], saved.rect[2], saved.rect[3], saved.rect[4]);
    return true;
}

void Surface_StackForgetCamera(int32_t cameraId) {
    // The mark is -2 rather than -1, so a camera that has gone can be told apart from a push made
    // with no camera. The saved rectangle and matrices stay in the entry.
    for (int32_t i = 0; i < g_surfaceDepth; ++i)
        if (g_surfaceStack[i].cameraId == cameraId) g_surfaceStack[i].cameraId = -2;
}

int32_t Surface_StackDepth() { return g_surfaceDepth; }

int32_t Surface_StackCamera(int32_t entry) { return entry >= 0 && entry < g_surfaceDepth ? g_surfaceStack[entry].cameraId : -1; }

void Surface_SetDepthDisabled(bool disabled) { g_depthDisabled = disabled; }
bool Surface_GetDepthDisabled() { return g_depthDisabled; }

void Surface_SetApplicationSurface(int32_t id) {
    g_appSurface = id;
    // An id with no record leaves the remembered size as it was.
    if (const SurfaceRecord* r = Surface_Find(id)) g_appWidth = r->width, g_appHeight = r->height;
}

int32_t Surface_ApplicationSurface() { return g_appSurface; }

void Surface_GetApplicationSurfaceSize(int32_t* width, int32_t* height) {
    *width = g_appWidth;
    *height = g_appHeight;
}

int32_t Surface_EnsureApplicationSurface(int32_t width, int32_t height) {
    // Done before the comparison so that it matches what creation would make. Otherwise a request
    // above the limit would never equal the stored size and the surface would be rebuilt on each
    // call.
    ClampToDevice(&width, &height);
    SurfaceRecord* r = Surface_Find(g_appSurface);
    if (r && r->page >= 0 && SurfaceTexture(*r) && r->width == width && r->height == height) return r->id;
    // A surface that is being drawn to keeps its old size; it can be rebuilt by a later call, once
    // it is off the stack.
    if (r && Surface_IsInUse(r->id)) return r->id;
    int32_t id = -1;
    if (r) {
        VertexBuilder_Flush();
        Surface_ReleaseTexture(r->id);
        r->page = -1;
        // Reusing the id keeps ids already handed out valid across a size change.
        id = Surface_Create(width, height, r->id, kTexFormatRGBA8);
    } else {
        id = Surface_Create(width, height, -1, kTexFormatRGBA8);
    }
    g_appSurface = id >= 0 ? id : kNoApplicationSurface;
    if (id >= 0) g_appWidth = width, g_appHeight = height;
    else g_appWidth = g_appHeight = 1;
    return id;
}

void Surface_Draw(int32_t id, float x, float y) {
    // An unknown id draws nothing and raises no error, as in the other draw calls here except
    // Surface_DrawPart.
    if (const SurfaceRecord* r = Surface_Find(id)) Texture_DrawSimple(r->page, x, y);
}

void Surface_DrawExt(int32_t id, float x, float y, float xScale, float yScale, float angle, uint32_t colour,
                     float alpha) {
    if (const SurfaceRecord* r = Surface_Find(id))
        Texture_DrawExt(r->page, 0, 0, x, y, xScale, yScale, angle * kSurfaceDegToRad, colour, alpha);
}

void Surface_DrawStretched(int32_t id, float x, float y, float width, float height, uint32_t colour, float alpha) {
    const SurfaceRecord* r = Surface_Find(id);
    // The surface size is tested as well because it is the divisor below: a 100 wide surface drawn
    // 250 wide gets a scale of 2.5.
    if (!r || width <= 0 || height <= 0 || r->width <= 0 || r->height <= 0) return;
    Texture_DrawExt(r->page, 0, 0, x, y, width / float(r->width), height / float(r->height), 0, colour, alpha);
}

bool Surface_DrawPart(int32_t id, float left, float top, float width, float height, float x, float y, float xScale,
                      float yScale, uint32_t colour, float alpha) {
    const SurfaceRecord* r = Surface_Find(id);
    if (!r) {
        Script_RuntimeError("Trying to use non-existing surface.");
        return false;
    }
    return Texture_DrawPart(r->page, left, top, width, height, x, y, xScale, yScale, 0, colour, alpha);
}

void Surface_DrawGeneral(int32_t id, float left, float top, float width, float height, float x, float y,
                         float xScale, float yScale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                         uint32_t c4, float alpha) {
    if (const SurfaceRecord* r = Surface_Find(id))
        Texture_DrawGeneral(r->page, left, top, width, height, x, y, xScale, yScale, angle * kSurfaceDegToRad, c1, c2, c3,
                            c4, alpha);
}

void Surface_DrawTiled(int32_t id, float x, float y, float xScale, float yScale, bool tileX, bool tileY,
                       float areaLeft, float areaTop, float areaWidth, float areaHeight, uint32_t colour,
                       float alpha) {
    if (const SurfaceRecord* r = Surface_Find(id))
        Texture_DrawTiled(r->page, 0, 0, x, y, xScale, yScale, tileX, tileY, areaLeft, areaTop, areaWidth, areaHeight,
                          colour, alpha);
}

// The buffer must hold width * height * 4 bytes. Parts of the rectangle outside the texture read
// as zero, and a rectangle wholly outside returns false with the buffer zeroed.
bool Surface_ReadPixels(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* out) {
    GraphicsDevice* device = Graphics_Device();
    const SurfaceRecord* r = Surface_Find(id);
    if (!device || !r || width <= 0 || height <= 0) return false;
    VertexBuilder_Flush();
    DeviceTexture* t = ResidentTexture(*r);
    if (!t) return false;
    std::memset(out, 0, size_t(width) * size_t(height) * 4);
    // Clipped on both sides: a rectangle may start before the texture and end beyond it.
    const int64_t x0 = std::max<int64_t>(x, 0), y0 = std::max<int64_t>(y, 0);
    // The sums are made in 64 bits so that a large x plus width cannot overflow.
    const int64_t x1 = std::min<int64_t>(int64_t(x) + width, t->width);
    const int64_t y1 = std::min<int64_t>(int64_t(y) + height, t->height);
    if (x1 <= x0 || y1 <= y0) return false;
    const int32_t cw = int32_t(x1 - x0), ch = int32_t(y1 - y0);
    std::vector<uint8_t> block(size_t(cw) * size_t(ch) * 4);
    // Binds the texture on the device directly, without touching the tracked targets.
    // GR_ApplyRenderTargets puts these back before the result is tested, so a failed read does not
    // leave the wrong target bound.
    device->SetRenderTarget(t->gpu);
    const bool read = device->ReadPixels(int32_t(x0), int32_t(y0), cw, ch, block.data());
    GR_ApplyRenderTargets();
    if (!read) return false;
    // Places the clipped block inside the full rectangle. With x = -2, width 10 and a texture 5
    // wide, x0 is 0 and cw is 5, so each row is copied to columns 2..6 and the rest stays zero.
    for (int32_t row = 0; row < ch; ++row)
        std::memcpy(out + ((size_t(y0 - y) + size_t(row)) * size_t(width) + size_t(x0 - x)) * 4,
                    block.data() + size_t(row) * size_t(cw) * 4, size_t(cw) * 4);
    return true;
}

bool Surface_WritePixels(int32_t id, const uint8_t* rgba) {
    GraphicsDevice* device = Graphics_Device();
    const SurfaceRecord* r = Surface_Find(id);
    if (!device || !r || !rgba) return false;
    VertexBuilder_Flush();
    DeviceTexture* t = ResidentTexture(*r);
    // The whole texture is replaced, so the data must be tightly packed RGBA of the texture's own
    // size.
    if (!t || !t->gpu || t->format != kTexFormatRGBA8 || t->width <= 0 || t->height <= 0) return false;
    device->UpdateTexture(t->gpu, 0, 0, 0, t->width, t->height, rgba);
    return true;
}

bool Surface_IsResident(int32_t id) {
    const SurfaceRecord* r = Surface_Find(id);
    // Not a pure query: it makes the device copy if there is none yet.
    return Graphics_Device() && r && ResidentTexture(*r);
}

TBitmap* GR_Surface_Screenshot_Part(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!Graphics_Device() || width <= 0 || height <= 0) return nullptr;
    VertexBuilder_Flush();
    const SurfaceRecord* r = Surface_Find(id);
    const DeviceTexture* t = r ? ResidentTexture(*r) : nullptr;
    if (!t) return nullptr;
    if (t->format != kTexFormatRGBA8) {
        DebugConsole.Output("GR_Surface_Screenshot_Part - can't add surface with format %s, must be %s\n",
                            Surface_FormatName(t->format), "surface_rgba8unorm");
        return nullptr;
    }
    // Only logs. The grab goes on, and the area outside comes back as zeros.
    if (x < 0 || y < 0 || int64_t(x) + width > t->width || int64_t(y) + height > t->height)
        DebugConsole.Output("Trying to grab data from outside surface bounds: x = %d, y = %d, w = %d, h = %d\n", x, y,
                            width, height);
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    // Read before the bitmap is created, so a failure leaves no bitmap behind.
    if (!Surface_ReadPixels(id, x, y, width, height, pixels.data())) return nullptr;
    TBitmap* bitmap = TBitmap_Create();
    bitmap->SetFormat(7);
    bitmap->SetWidth(width);
    bitmap->SetHeight(height);
    uint8_t* row = nullptr;
    int32_t pitch = 0;
    bitmap->Lock(0, &row, &pitch);
    // Copied row by row because the bitmap's pitch may differ from width * 4.
    for (int32_t i = 0; i < height; ++i)
        std::memcpy(row + size_t(i) * size_t(pitch), pixels.data() + size_t(i) * size_t(width) * 4, size_t(width) * 4);
    bitmap->Unlock();
    return bitmap;
}

// Clears only the bookkeeping: no texture is unloaded and no render-target set is popped. Unlike
// Surface_FreeAll, it restarts the ids at 0.
void Surface_Reset() {
    g_surfaceTable.clear();
    g_surfaceCounter = 0;
    g_appSurface = kNoApplicationSurface;
    g_appWidth = g_appHeight = 1;
    for (int32_t& t : g_surfaceTargets) t = -1;
    g_surfaceDepth = 0;
    GR_SetDrawsDiscarded(false);
    g_depthDisabled = false;
}
