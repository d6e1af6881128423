#include "runner/room/room_draw.h"

#include <algorithm>
#include <cmath>

#include "runner/graphics/device.h"
#include "runner/graphics/graphics_depth.h"
#include "runner/graphics/matrix_store.h"
#include "runner/graphics/render_target.h"
#include "runner/graphics/screen_mapping.h"
#include "runner/graphics/surface.h"
#include "runner/graphics/surface_builtins.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"
#include "runner/graphics/textured_quad.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/graphics/view_2d.h"
#include "runner/graphics/view_table.h"
#include "runner/input/input_state.h"
#include "runner/instance/event_dispatch.h"
#include "runner/instance/event_lists.h"
#include "runner/instance/instance.h"
#include "runner/instance/object_type.h"
#include "runner/room/camera.h"
#include "runner/room/layer.h"
#include "runner/room/layer_draw.h"
#include "runner/room/room.h"
#include "runner/datafile/data_file.h"
#include "runner/instance/game_state.h"
#include "runner/platform/timing.h"
#include "runner/script/error/error.h"
#include "runner/sprite/sprite.h"
#include "runner/sprite/sprite_draw.h"

RoomDrawState g_RoomDraw;
RoomDrawHooks g_RoomDrawHooks;

namespace room_draw {
namespace {

constexpr int32_t kEventDraw = 8;
constexpr int32_t kDrawGui = 64, kDrawBegin = 72, kDrawEnd = 73, kGuiBegin = 74, kGuiEnd = 75, kPreDraw = 76,
                  kPostDraw = 77;
constexpr uint32_t kDrawableMask = INSTANCE_DESTROYED | INSTANCE_DEACTIVATED | INSTANCE_VISIBLE | INSTANCE_BEING_DESTROYED;
constexpr uint32_t kShortcutGoneMask = INSTANCE_DESTROYED | INSTANCE_BEING_DESTROYED;

int32_t WindowWidth() { return Graphics_GetBackBufferWidth(); }
int32_t WindowHeight() { return Graphics_GetBackBufferHeight(); }

RoomCullRect WholeRect(float w, float h) { return RoomCullRect{0, 0, w, h}; }

// Layer-generation games draw through cameras; older ones through the 2D view alone.
bool CamerasInUse() { return DataFile_Header().version2; }

struct ProfileMark {
    explicit ProfileMark(const char* mark) {
        if (g_RoomDrawHooks.profileBegin) g_RoomDrawHooks.profileBegin(mark);
    }
    ~ProfileMark() {
        if (g_RoomDrawHooks.profileEnd) g_RoomDrawHooks.profileEnd();
    }
    ProfileMark(const ProfileMark&) = delete;
    ProfileMark& operator=(const ProfileMark&) = delete;
};

// Counts its lifetime into the clear time.
struct ClearTimer {
    int64_t start = Timing_Time();
    ~ClearTimer() { g_RoomDraw.clearTime += uint64_t(std::max<int64_t>(0, Timing_Time() - start)); }
};

void TimedClear(uint32_t colour) {
    ClearTimer timer;
    Draw_Clear(colour);
}

DeviceTexture* AppTexture() {
    const SurfaceRecord* r = Surface_Find(Surface_ApplicationSurface());
    return r && r->page >= 0 ? Texture_GetDeviceTexture(r->page) : nullptr;
}

// Keeps the application surface alive and sized through the surface module's record, so
// application_surface, surface_resize on it and a surface lost with the device all meet the
// same surface; with none requested its size is the window's.
void UpkeepAppSurface() {
    RoomDrawState& d = g_RoomDraw;
    int32_t rw = 0, rh = 0;
    if (Surface_TakePendingAppResize(&rw, &rh)) d.appSurfaceWidth = rw, d.appSurfaceHeight = rh;
    if (!d.appSurfaceRequested) {
        d.appSurfaceWidth = WindowWidth(), d.appSurfaceHeight = WindowHeight();
        AppSurface_Free();
        d.appSurfaceInUse = false;
        return;
    }
    if (!d.appSurfaceInUse && d.appSurfaceSavedWidth > 0 && d.appSurfaceSavedHeight > 0)
        d.appSurfaceWidth = d.appSurfaceSavedWidth, d.appSurfaceHeight = d.appSurfaceSavedHeight;
    if (d.appSurfaceWidth <= 0 || d.appSurfaceHeight <= 0)
        d.appSurfaceWidth = WindowWidth(), d.appSurfaceHeight = WindowHeight();
    const int32_t id = Surface_EnsureApplicationSurface(d.appSurfaceWidth, d.appSurfaceHeight);
    d.appSurfaceInUse = id >= 0 && AppTexture() != nullptr;
}

// A view's own surface: its device texture and size; false when the id names none with a page.
bool ViewSurface(int32_t id, DeviceTexture** texture, int32_t* width, int32_t* height) {
    const SurfaceRecord* r = Surface_Find(id);
    DeviceTexture* t = r && r->page >= 0 ? Texture_GetDeviceTexture(r->page) : nullptr;
    if (!t) return false;
    *texture = t;
    *width = r->width;
    *height = r->height;
    return true;
}

void PushTarget(DeviceTexture* texture) {
    VertexBuilder_Flush();
    GR_PushRenderTargetSet();
    GR_SetRenderTarget(0, texture);
}

void PopTarget() {
    VertexBuilder_Flush();
    GR_PopRenderTargetSet();
}

// A camera's own matrices when the view names one that exists, else the view's rectangle.
void ApplyView(const RoomView& view) {
    if (CCamera* camera = Camera_FindById(view.cameraID)) {
        Camera_SetActive(camera);
        camera->RunBeginScript();
        camera->Apply();
        return;
    }
    Graphics_SetView2D(view.xview, view.yview, view.wview, view.hview, view.angle);
}

void EndView(const RoomView& view) {
    if (CCamera* camera = Camera_FindById(view.cameraID)) camera->RunEndScript();
    Camera_SetActiveById(-1);
}

RoomCullRect CurrentCull() {
    const auto c = Graphics_GetCullRect();
    return RoomCullRect{c[0], c[1], c[2], c[3]};
}

// Sends (type, subtype) to each drawable instance of the layers, deepest first; clear: clears the
// window before the first instance that has the event (the pre-draw event's clear).
bool AnyLayerScript(const CRoom* room) {
    for (const CLayer* layer = room->layerSet.first; layer; layer = layer->next)
        if (CLayer_HasBeginScript(layer) || CLayer_HasEndScript(layer)) return true;
    return false;
}

// The event for the one instance that can take it, bracketed by its layer as the full walk would.
bool SendToOne(CRoom* room, CInstance* instance, int32_t type, int32_t subtype, bool setDepth, bool clear) {
    CLayer* layer = Layer_FindById(room, instance->layerId);
    if (!layer || !layer->visible) return false;
    const LayerDrawHooks& h = g_LayerDrawHooks;
    bool cleared = false;
    const bool effect = h.effectHook && layer->effectActive && layer->effect.Kind() != VALUE_UNDEFINED;
    if (effect) h.effectHook(layer, "layer_begin", type, subtype);
    if (layer->shader != -1 && h.setShader) h.setShader(layer->shader);
    if ((instance->instanceFlags & kDrawableMask) == INSTANCE_VISIBLE && instance->objectType &&
        instance->objectType->HasEvent(type, subtype)) {
        if (setDepth) Layer_SetDrawDepth(*layer);
        if (clear) {
            TimedClear(g_RoomDraw.windowColour | 0xFF000000u);
            cleared = true;
        }
        PerformEventGuarded(instance, instance, type, subtype);
    }
    if (layer->shader != -1 && h.resetShader) h.resetShader();
    if (effect) h.effectHook(layer, "layer_end", type, subtype);
    return cleared;
}

bool SendToLayers(CRoom* room, const RoomCullRect& cull, int32_t type, int32_t subtype, bool setDepth, bool clear) {
    g_RoomDraw.cull = cull;
    bool cleared = false;
    const LayerDrawHooks& h = g_LayerDrawHooks;
    // No object handles the event and no layer script waits for it: the layers need no walk.
    int32_t handlers = 0;
    const int32_t* objects = Object_EventList(type, subtype, &handlers);
    if (handlers == 0 && !(Layer_ScriptSelf() && AnyLayerScript(room))) return false;
    // While no layer script was ever set, one object with one live instance needs only its layer.
    if (!Layer_ScriptSelf()) {
        CInstance* single = nullptr;
        bool anyLive = false, many = false;
        for (int32_t i = 0; i < handlers && !many; ++i) {
            const CObjectType* object = Object_Find(objects[i]);
            const InstanceListNode* first = object ? object->instances.head : nullptr;
            if (!first || !first->instance || (first->instance->instanceFlags & kShortcutGoneMask)) continue;
            many = anyLive || (first->next && first->next->instance);
            anyLive = true;
            single = first->instance;
        }
        if (!anyLive) return false;
        if (!many) return SendToOne(room, single, type, subtype, setDepth, clear);
    }
    for (CLayer* layer = room->layerSet.last; layer; layer = layer->prev) {
        if (!layer->visible) continue;
        const bool effect = h.effectHook && layer->effectActive && layer->effect.Kind() != VALUE_UNDEFINED;
        if (effect) h.effectHook(layer, "layer_begin", type, subtype);
        if (layer->shader != -1 && h.setShader) h.setShader(layer->shader);
        if (CLayer_HasBeginScript(layer)) Layer_RunScript(layer->id, layer->beginScript, type, subtype);
        if (setDepth) Layer_SetDrawDepth(*layer);
        for (CLayerElement* e = layer->firstElement; e && e->type == kElementInstance; e = e->next) {
            CInstance* instance = static_cast<CLayerInstanceElement*>(e)->instance;
            if (!instance) continue;
            if (instance->instanceFlags & INSTANCE_DEACTIVATED) break;
            if ((instance->instanceFlags & kDrawableMask) != INSTANCE_VISIBLE || !instance->objectType ||
                !instance->objectType->HasEvent(type, subtype))
                continue;
            if (clear && !cleared) {
                TimedClear(g_RoomDraw.windowColour | 0xFF000000u);
                cleared = true;
            }
            PerformEventGuarded(instance, instance, type, subtype);
        }
        if (CLayer_HasEndScript(layer)) Layer_RunScript(layer->id, layer->endScript, type, subtype);
        if (layer->shader != -1 && h.resetShader) h.resetShader();
        if (effect) h.effectHook(layer, "layer_end", type, subtype);
    }
    return cleared;
}

// The legacy follow of one view: keep the followed instance inside the borders, within the
// room and the speed limits.
void FollowObject(const CRoom& room, RoomView& v) {
    if (v.object < 0) return;
    CInstance* target = nullptr;
    if (v.object < kFirstInstanceId) {
        const CObjectType* type = Object_Find(v.object);
        if (type)
            for (InstanceListNode* n = type->instances.head; n && !target; n = n->next)
                if (n->instance && !(n->instance->instanceFlags & kInstanceGoneMask)) target = n->instance;
    } else {
        target = CInstance::FindById(v.object);
        if (target && (target->instanceFlags & kInstanceGoneMask)) target = nullptr;
    }
    if (!target) return;
    const float x = std::floor(target->x), y = std::floor(target->y);
    auto axis = [](float at, float pos, float size, float border, float roomSize, float speed) {
        float lo;
        if (size <= 2 * border) {
            lo = pos - size / 2;
        } else {
            lo = at;
            if (at > pos - border) lo = pos - border;
            else if (pos + border > at + size) lo = pos + border - size;
        }
        lo = std::max(0.0f, lo);
        if (lo + size > roomSize) lo = roomSize - size;
        if (speed >= 0) {
            if (at - lo > speed) lo = at - speed;
            if (lo - at > speed) lo = at + speed;
        }
        return lo;
    };
    v.xview = axis(v.xview, x, v.wview, float(v.hborder), float(room.width), float(v.hspeed));
    v.yview = axis(v.yview, y, v.hview, float(v.vborder), float(room.height), float(v.vspeed));
}

}  // namespace
}  // namespace room_draw

using namespace room_draw;

void AppSurface_Free() {
    const int32_t id = Surface_ApplicationSurface();
    if (Surface_Exists(id)) Surface_Free(id, true);
    Surface_SetApplicationSurface(kNoApplicationSurface);
}

void AppSurface_Draw(int32_t x, int32_t y, int32_t width, int32_t height, bool keepAspect) {
    VertexBuilder_Flush();
    DeviceTexture* texture = AppTexture();
    if (!texture) return;
    // Where the pointer finds it too (screen_mapping.h).
    ScreenPlacement placement;
    placement.windowWidth = placement.frameWidth = width;
    placement.windowHeight = placement.frameHeight = height;
    placement.surfaceWidth = g_RoomDraw.appSurfaceWidth, placement.surfaceHeight = g_RoomDraw.appSurfaceHeight;
    placement.keepAspect = keepAspect;
    const ScreenRect r = Screen_SurfaceRect(placement);
    const float x1 = float(x + r.x1), y1 = float(y + r.y1), x2 = float(x + r.x2), y2 = float(y + r.y2);
    GR_DrawTexturedQuad(texture, x1, y1, x2, y1, x2, y2, x1, y2, 0, 0, 1, 1, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
                        0xFFFFFFFF);
    VertexBuilder_Flush();
}

namespace room_draw {
namespace {
// The view table mirrors the room's visible views after they moved this step.
void FillViewTable(const CRoom* room) {
    const bool views = room && room->enableViews;
    for (int32_t i = 0; i < kViewTableSize; ++i) {
        const RoomView* v = views && i < kRoomSlotCount ? &room->views[i] : nullptr;
        if (!v || !v->visible) {
            ViewTable_Disable(i);
            continue;
        }
        ViewTable_Set(i, float(v->xport), float(v->yport), float(v->wport), float(v->hport), v->xview, v->yview,
                      v->wview, v->hview, v->angle, v->surfaceId, v->cameraID);
    }
}
}  // namespace
}  // namespace room_draw

void Room_UpdateViews() {
    CRoom* room = Room_Current();
    if (!room || !room->enableViews) {
        FillViewTable(room);
        return;
    }
    float left = 999999, top = 999999, right = -999999, bottom = -999999;
    for (RoomView& v : room->views) {
        if (!v.visible) continue;
        if (CCamera* camera = Camera_FindById(v.cameraID)) camera->UpdateFollow();
        else FollowObject(*room, v);
        left = std::min(left, float(v.xport));
        top = std::min(top, float(v.yport));
        right = std::max(right, float(v.xport + v.wport));
        bottom = std::max(bottom, float(v.yport + v.hport));
    }
    if (right > left && bottom > top) {
        g_RoomDraw.portScaleX = float(g_RoomDraw.appSurfaceWidth) / (right - left);
        g_RoomDraw.portScaleY = float(g_RoomDraw.appSurfaceHeight) / (bottom - top);
    }
    FillViewTable(room);
}

void Room_FitWindowToViews() {
    const CRoom* room = Room_Current();
    if (!room) return;
    // Ports from a file or a saved game may end past the integer range: their edges in 64 bits.
    int64_t right = room->width, bottom = room->height;
    if (room->enableViews) {
        right = bottom = 8;
        for (const RoomView& v : room->views)
            if (v.visible)
                right = std::max(right, int64_t(v.xport) + v.wport), bottom = std::max(bottom, int64_t(v.yport) + v.hport);
    }
    const int32_t w = int32_t(std::min<int64_t>(right, WindowWidth()));
    const int32_t h = int32_t(std::min<int64_t>(bottom, WindowHeight()));
    int32_t sw = 0, sh = 0;
    Graphics_GetScreenSize(&sw, &sh);
    if (w != sw || h != sh) Graphics_SetScreenSize(w, h);
}

void Room_PerformDrawEvent(const RoomCullRect& cull, int32_t type, int32_t subtype) {
    if (CRoom* room = Room_Current()) SendToLayers(room, cull, type, subtype, true, false);
}

bool Room_PerformPreDrawEvent(const RoomCullRect& cull, int32_t type, int32_t subtype, bool clear) {
    CRoom* room = Room_Current();
    return room && SendToLayers(room, cull, type, subtype, false, clear);
}

void DrawTheRoom(const RoomCullRect& cull) {
    CRoom* room = Room_Current();
    if (!room) return;
    ProfileMark mark("DrawTheRoom");
    g_RoomDraw.cull = cull;
    uint32_t flags = room->clearDisplayBuffer ? 2u : 0u;
    uint32_t colour = 0;
    if (room->showColour) flags |= 1, colour = uint32_t(room->colour) | 0xFF000000u;
    // Depth and stencil go with every clear; the colour only when the room shows it.
    if (flags) {
        ClearTimer timer;
        GR_D3D_Clear(colour, 1.0f, 0, flags | 6);
    }
    Room_PerformDrawEvent(cull, kEventDraw, kDrawBegin);
    Layer_Draw(cull, room);
    Room_PerformDrawEvent(cull, kEventDraw, kDrawEnd);
}

GuiTransform Gui_TransformFor(const GuiLayout& in) {
    GuiTransform t;
    const float ww = float(in.windowWidth), wh = float(in.windowHeight);
    // The GUI's corner stands on a whole pixel: at a half pixel its drawing rounds one way and a
    // press (device_mouse_x_to_gui, which floors) the other, so that the pointer's tip and
    // every GUI control stood a row above the pixel that takes their press.
    if (in.maximise) {
        t.scaleX = in.scaleX, t.scaleY = in.scaleY;
        // An offset places the GUI's corner in the window; none puts it at the window's corner
        // (an odd window's half pixel left out).
        t.originX = in.offsetX == kGuiCentred ? 0.0f : in.offsetX;
        t.originY = in.offsetY == kGuiCentred ? 0.0f : in.offsetY;
    } else {
        const float gw = float(in.guiWidth >= 0 ? in.guiWidth : in.surface ? in.surfaceWidth : in.windowWidth);
        const float gh = float(in.guiHeight >= 0 ? in.guiHeight : in.surface ? in.surfaceHeight : in.windowHeight);
        const float rw = in.rect[2] - in.rect[0], rh = in.rect[3] - in.rect[1];
        t.scaleX = gw > 0 && rw > 0 ? rw / gw : 1.0f;
        t.scaleY = gh > 0 && rh > 0 ? rh / gh : 1.0f;
        // The GUI's rectangle is the copied picture, centred in the window.
        t.originX = std::floor((ww - rw) / 2), t.originY = std::floor((wh - rh) / 2);
    }
    if (t.scaleX == 0) t.scaleX = 1;
    if (t.scaleY == 0) t.scaleY = 1;
    const float m[16] = {1 / t.scaleX, 0, 0, 0, 0, 1 / t.scaleY, 0, 0, 0, 0, 1, 0,
                         -t.originX / t.scaleX, -t.originY / t.scaleY, -1, 1};
    std::copy(m, m + 16, t.windowToGui);
    return t;
}

GuiTransform Gui_ComputeTransform() {
    const RoomDrawState& d = g_RoomDraw;
    GuiLayout in;
    in.windowWidth = WindowWidth(), in.windowHeight = WindowHeight();
    in.maximise = d.guiMaximise;
    in.scaleX = d.guiScaleX, in.scaleY = d.guiScaleY, in.offsetX = d.guiOffsetX, in.offsetY = d.guiOffsetY;
    in.guiWidth = d.guiWidth, in.guiHeight = d.guiHeight;
    in.surface = d.appSurfaceInUse && d.appSurfaceWidth > 0;
    in.surfaceWidth = d.appSurfaceWidth, in.surfaceHeight = d.appSurfaceHeight;
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ViewTable_AppSurfaceRect(&x1, &y1, &x2, &y2);
    in.rect[0] = float(x1), in.rect[1] = float(y1), in.rect[2] = float(x2), in.rect[3] = float(y2);
    return Gui_TransformFor(in);
}

namespace room_draw {
namespace {
// The GUI transform as the current view, with its cull rectangle (the whole window in GUI units).
void ApplyGui() {
    if (g_RoomDrawHooks.readGuiSettings) g_RoomDrawHooks.readGuiSettings(&g_RoomDraw);
    const GuiTransform t = Gui_ComputeTransform();
    const float ww = float(WindowWidth()), wh = float(WindowHeight());
    const float vx = -t.originX / t.scaleX, vy = -t.originY / t.scaleY, vw = ww / t.scaleX, vh = wh / t.scaleY;
    VertexBuilder_Flush();
    Graphics_SetView2D(vx, vy, vw, vh, 0);
    g_RoomDraw.cull = RoomCullRect{float(int32_t(std::floor(vx))), float(int32_t(std::floor(vy))),
                                   float(int32_t(std::ceil(vx + vw))), float(int32_t(std::ceil(vy + vh)))};
    if (g_RoomDrawHooks.setWindowToGui) g_RoomDrawHooks.setWindowToGui(t.windowToGui);
}

void DrawCursor() {
    CSprite* sprite = Sprite_FromIndex(g_GameVariables.cursorSprite);
    if (!sprite) return;
    // The mouse of device 0, from window pixels to the frame's.
    ScreenPlacement frame = Screen_CurrentPicture();
    frame.surfaceWidth = frame.surfaceHeight = 0;
    double x = 0, y = 0;
    Screen_WindowToSurface(frame, g_IOState.deviceX[0], g_IOState.deviceY[0], &x, &y);
    Graphics_SetView2D(0, 0, float(WindowWidth()), float(WindowHeight()), 0);
    const bool culling = g_CullingOff;
    g_CullingOff = true;
    sprite->DrawExt(float(g_RoomDraw.cursorFrame), float(x), float(y), 1, 1, 0, 0xFFFFFF, 1.0f);
    VertexBuilder_Flush();
    g_CullingOff = culling;
}
}  // namespace
}  // namespace room_draw

void Gui_UpdateBounds() {
    if (g_RoomDraw.drawingGui) ApplyGui();
}

void Gui_RestoreDrawState() {
    if (!g_RoomDraw.drawingGui) return;
    Graphics_SetViewport(0, 0, WindowWidth(), WindowHeight());
    ApplyGui();
}

void DrawRoom() {
    CRoom* room = Room_Current();
    if (!room) return;
    ProfileMark mark("DrawRoom");
    RoomDrawState& d = g_RoomDraw;
    UpkeepAppSurface();
    const int32_t ww = WindowWidth(), wh = WindowHeight();
    const bool cameras = CamerasInUse();
    // Whole window.
    Graphics_SetViewport(0, 0, ww, wh);
    if (cameras) Camera_ShowRect(0, 0, float(ww), float(wh), 0);
    else Graphics_SetView2D(0, 0, float(ww), float(wh), 0);
    d.portScaleX = d.portScaleY = 1;
    const bool cleared =
        Room_PerformPreDrawEvent(WholeRect(float(ww), float(wh)), kEventDraw, kPreDraw, room->clearDisplayBuffer);
    bool clearLater = false;
    if (room->clearDisplayBuffer && !cleared) {
        if (d.appSurfaceInUse) clearLater = true;
        else TimedClear(d.windowColour | 0xFF000000u);
    }
    // Through the surface stack: surface_get_target answers application_surface while the room
    // draws, and a set the draw events leave unreset shows as an unbalanced stack below.
    if (d.appSurfaceInUse && !Surface_PushTarget(0, Surface_ApplicationSurface())) d.appSurfaceInUse = false;
    const int32_t sw = d.appSurfaceInUse ? d.appSurfaceWidth : ww, sh = d.appSurfaceInUse ? d.appSurfaceHeight : wh;
    Room_UpdateViews();
    if (room->enableViews) {
        if (room->clearViewportBackground) TimedClear(d.windowColour | 0xFF000000u);
        for (int32_t i = 0; i < 8; ++i) {
            d.viewCurrent = i;
            RoomView& v = room->views[i];
            if (!v.visible) continue;
            VertexBuilder_Flush();
            // A view with a surface of its own draws into it, whole; else through its port.
            DeviceTexture* target = nullptr;
            int32_t tw = 0, th = 0;
            if (v.surfaceId != -1 && ViewSurface(v.surfaceId, &target, &tw, &th)) {
                PushTarget(target);
                Graphics_SetViewport(0, 0, tw, th);
            } else {
                target = nullptr;
                Graphics_SetViewport(int32_t(float(v.xport) * d.portScaleX), int32_t(float(v.yport) * d.portScaleY),
                                     int32_t(float(v.wport) * d.portScaleX), int32_t(float(v.hport) * d.portScaleY));
            }
            ApplyView(v);
            DrawTheRoom(CurrentCull());
            EndView(v);
            if (target) PopTarget();
        }
        VertexBuilder_Flush();
    } else {
        d.viewCurrent = 0;
        VertexBuilder_Flush();
        Graphics_SetViewport(0, 0, sw, sh);
        if (cameras) {
            Camera_ShowRect(0, 0, float(room->width), float(room->height), 0);
            if (CCamera* active = Camera_GetActive()) active->RunBeginScript();
        } else {
            Graphics_SetView2D(0, 0, float(room->width), float(room->height), 0);
        }
        DrawTheRoom(CurrentCull());
        if (cameras) {
            CCamera* used = Camera_FindById(g_DefaultCameraId);
            if (!used) used = Camera_GetInternal();
            used->RunEndScript();
            Camera_SetActiveById(-1);
        }
    }
    if (d.appSurfaceInUse) {
        ClearTimer timer;  // the resolve of the application surface
        Surface_ResetTarget();
    }
    // The window.
    Graphics_SetViewport(0, 0, ww, wh);
    Graphics_SetView2D(0, 0, float(ww), float(wh), 0);
    const float savedX = d.portScaleX, savedY = d.portScaleY;
    d.portScaleX = d.portScaleY = 1;
    if (clearLater) TimedClear(d.windowColour | 0xFF000000u);
    Room_PerformDrawEvent(WholeRect(float(ww), float(wh)), kEventDraw, kPostDraw);
    if (Surface_StackDepth() != 0) {
        Script_RuntimeErrorText("Unbalanced surface stack. You MUST use surface_reset_target() for each set.");
        return;
    }
    d.portScaleX = savedX, d.portScaleY = savedY;
    if (cameras) GR_SetDepth(0);
    if (d.appSurfaceInUse && d.drawAppSurface) AppSurface_Draw(0, 0, ww, wh, d.keepAspect);
    // The GUI: its own size, mapped onto the rectangle the room was copied to; the whole window
    // stays drawable, the letterbox bars too.
    d.drawingGui = true;
    Graphics_SetViewport(0, 0, ww, wh);
    ApplyGui();
    Room_PerformDrawEvent(d.cull, kEventDraw, kGuiBegin);
    Room_PerformDrawEvent(d.cull, kEventDraw, kDrawGui);
    Room_PerformDrawEvent(d.cull, kEventDraw, kGuiEnd);
    VertexBuilder_Flush();
    d.drawingGui = false;
    DrawCursor();
    d.viewCurrent = 0;
}
