/*
 * Keeps cameras in a slot array where a camera's index is its id, and turns their rectangles and
 * angles into the matrices used for drawing. UpdateFollow moves a camera by script or by target,
 * RebuildView makes its matrices, and Apply hands them to the graphics layer. The array owns its
 * cameras, while the lookup cache and the active and internal pointers only borrow them, so
 * removal has to clear those too. Saved games are read into a separate list and replace the live
 * set only when the whole block was valid. Rectangle set-ups for 2D cameras go through a small
 * cache of their own.
 */
#include "runner/room/camera.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "runner/graphics/matrix.h"
#include "runner/graphics/matrix_store.h"
#include "runner/graphics/surface.h"
#include "runner/graphics/view_2d.h"
#include "runner/instance/event_dispatch.h"
#include "runner/instance/instance.h"
#include "runner/instance/object_type.h"
#include "runner/room/held_values_proxy.h"
#include "runner/room/layer.h"
#include "runner/room/room.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/code/script.h"
#include "runner/script/error/error.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/gc_internal.h"
#include "runner/script/value/object_container.h"
#include "runner/script/value/object_base.h"
#include "runner/script/value/ibuffer.h"

// -1 until Camera_CreateDefault runs, and again after Camera_ClearAll.
int32_t g_DefaultCameraId = -1;

// What the collector proxy marks.
static std::array<RValue*, 3> HeldValues(CCamera* c) { return {&c->beginScript, &c->endScript, &c->updateScript}; }

namespace camera_cpp {

using CameraGCProxy = HeldValuesProxy<CCamera>;

// Shared state of all the camera functions. Only slots owns cameras.
struct CameraSet {
    std::vector<CCamera*> slots = std::vector<CCamera*>(1, nullptr);
    // Borrowed pointers: the default camera at 0, then the cameras of the room's views 0 to 7 at 1
    // to 8.
    CCamera* cache[9] = {};
    // Place starts its search for a free slot here and Camera_RoomEnd starts its sweep here, so
    // empty slots below it are not handed out by the search.
    int32_t firstDynamic = 0;
    // A slot index that lets repeated lookups of one id skip the search, -1 for none.
    int32_t lastFound = -1;
    int32_t lastCreated = -1;
    CCamera* active = nullptr;
    CCamera* internal = nullptr;
    // The instance camera scripts run as. It exists from Camera_RoomStart until Camera_RoomEnd or
    // Camera_ClearAll.
    CInstance* scriptSelf = nullptr;
};
CameraSet& Set() {
    static auto* set = new CameraSet();
    return *set;
}

bool IsMethod(const RValue& v) { return v.Kind() == VALUE_OBJECT && v.obj && v.obj->objectKind == OBJECT_KIND_METHOD; }

// Takes the first empty slot from firstDynamic on. When none is free the camera goes at the old
// end and the array doubles: two full slots become four and the camera gets id 2.
void Place(CCamera* camera) {
    CameraSet& s = Set();
    int32_t slot = -1;
    for (size_t i = size_t(std::max(s.firstDynamic, 0)); i < s.slots.size(); ++i)
        if (!s.slots[i]) {
            slot = int32_t(i);
            break;
        }
    if (slot < 0) {
        slot = int32_t(s.slots.size());
        s.slots.resize(std::max<size_t>(s.slots.size() * 2, 1), nullptr);
    }
    s.slots[size_t(slot)] = camera;
    camera->id = slot;
    s.lastFound = slot;
    s.lastCreated = slot;
}

}  // namespace camera_cpp

using namespace camera_cpp;

// --- one camera ---

CCamera::CCamera() {
    const GRMatrix identity = Matrix_Identity();
    for (float* mat : {projection, view, viewProjection, inverseProjection, inverseView, inverseViewProjection})
        std::memcpy(mat, identity.data(), sizeof(float) * 16);
    beginScript.InitReal(-1);
    endScript.InitReal(-1);
    updateScript.InitReal(-1);
}

CCamera::~CCamera() {
    // The proxy marks the three script values, so it is detached before they are freed.
    CameraGCProxy::Detach(this);
    beginScript.Free();
    endScript.Free();
    updateScript.Free();
}

// The eye sits 16000 in front of the z = 0 plane and the depth range is 32000, so the plane lies
// in the middle of it. The angle is in degrees and turns the up vector: 0 gives (0, 1, 0) and 90
// gives about (-1, 0, 0).
void CCamera::BuildOrthographicView(float cx, float cy) {
    const float r = -angle * 0.0174533f;
    const float eye[3] = {cx, cy, -16000.0f};
    const float at[3] = {cx, cy, 0.0f};
    const float up[3] = {std::sin(r), std::cos(r), 0.0f};
    float v[16], p[16];
    Matrix_BuildLookAt(v, eye, at, up);
    Matrix_BuildOrthoProjection(p, viewWidth, viewHeight, 0.0f, 32000.0f);
    // After the first call the combined matrices mix the new view with the old projection. The
    // second call computes them again from both new ones.
    SetViewMatrix(v);
    SetProjMatrix(p);
    dirty = false;
}

// The eye stands as far from the plane as the view is wide, and the frustum is 1 wide at distance
// 1, so the plane shows exactly the view width. A 320 x 180 view uses a height ratio of 0.5625 and
// spans 320 x 180 at distance 320.
void CCamera::BuildPerspectiveView(float cx, float cy) {
    const float r = -angle * 0.0174533f;
    const float eye[3] = {cx, cy, -viewWidth};
    const float at[3] = {cx, cy, 0.0f};
    const float up[3] = {std::sin(r), std::cos(r), 0.0f};
    float v[16], p[16];
    Matrix_BuildLookAt(v, eye, at, up);
    Matrix_BuildPerspectiveProjection(p, 1.0f, -(viewHeight / viewWidth), 1.0f, 32000.0f);
    SetViewMatrix(v);
    SetProjMatrix(p);
    dirty = false;
}

// The position is the view's top left corner, while both builders take its centre. A view at (100,
// 50) of 320 x 180 is built around (260, 140).
void CCamera::RebuildView() {
    const float cx = viewX + viewWidth * 0.5f, cy = viewY + viewHeight * 0.5f;
    if (IsPerspective()) BuildPerspectiveView(cx, cy);
    else BuildOrthographicView(cx, cy);
}

namespace camera_cpp {
// Must follow every change of view or projection, since both combined matrices derive from them.
// False means the product could not be inverted.
bool Recompute(CCamera* c) {
    Matrix_Multiply(c->viewProjection, c->view, c->projection);
    std::memcpy(c->inverseViewProjection, c->viewProjection, sizeof c->viewProjection);
    return Matrix_Invert(c->inverseViewProjection);
}
}  // namespace camera_cpp

// Replaces the matrix only. The position, size and angle stay as they were, so a later RebuildView
// overwrites what was set here. The result reports the inversion of the combined matrix, not that
// of the view alone.
bool CCamera::SetViewMatrix(const float* mat) {
    std::memcpy(view, mat, sizeof view);
    std::memcpy(inverseView, mat, sizeof view);
    Matrix_Invert(inverseView);
    const bool ok = Recompute(this);
    UpdateIs2D();
    return ok;
}

bool CCamera::SetProjMatrix(const float* mat) {
    std::memcpy(projection, mat, sizeof projection);
    std::memcpy(inverseProjection, mat, sizeof projection);
    Matrix_Invert(inverseProjection);
    const bool ok = Recompute(this);
    UpdateIs2D();
    return ok;
}

// The flag is true when depth and the screen axes do not mix: the projection has no cross terms
// and no perspective divide by depth, and the view's depth does not depend on x or y. Rotation
// about z still counts as 2D. The tests are against exact zero, and Camera_SetupForRect picks its
// path by the result.
void CCamera::UpdateIs2D() {
    auto p = [this](int r, int c) { return projection[r * 4 + c]; };
    auto v = [this](int r, int c) { return view[r * 4 + c]; };
    is2D = p(0, 1) == 0 && p(0, 2) == 0 && p(1, 0) == 0 && p(1, 2) == 0 && p(2, 0) == 0 && p(2, 1) == 0 &&
           p(2, 3) == 0 && v(0, 2) == 0 && v(1, 2) == 0;
}

// Negates the second column, which yields the output y. The stored projection is left alone.
void CCamera::DrawProjection(float* out) const {
    std::memcpy(out, projection, sizeof projection);
    for (int r = 0; r < 4; ++r) out[r * 4 + 1] = -out[r * 4 + 1];
}

// The inverse of DrawProjection: negating the same column again gives back the stored form, so a
// matrix taken from drawing can be set without turning the picture over.
bool CCamera::SetDrawnProjection(const float* drawn) {
    float m[16];
    std::memcpy(m, drawn, sizeof m);
    for (int r = 0; r < 4; ++r) m[r * 4 + 1] = -m[r * 4 + 1];
    return SetProjMatrix(m);
}

void CCamera::UpdateFollow() {
    // A script that is set replaces target following altogether. The matrices are then rebuilt
    // only if the camera was marked dirty.
    if (RunScript(updateScript)) {
        if (dirty) RebuildView();
        return;
    }
    CInstance* followed = nullptr;
    constexpr uint32_t kNotFollowed = INSTANCE_DESTROYED | INSTANCE_DEACTIVATED | INSTANCE_BEING_DESTROYED;
    // Targets above 99999 name one instance. Those from 0 to 99999 name an object type, whose
    // first live instance in list order is followed. A negative target follows nothing.
    if (target > 99999) {
        CInstance* instance = CInstance::FindById(target);
        if (instance && !(instance->instanceFlags & kNotFollowed)) followed = instance;
    } else if (target >= 0) {
        if (CObjectType* type = Object_Find(target))
            for (InstanceListNode* n = type->instances.head; n; n = n->next)
                if (n->instance && !(n->instance->instanceFlags & kNotFollowed)) {
                    followed = n->instance;
                    break;
                }
    }
    if (followed) {
        const float tx = std::floor(followed->x), ty = std::floor(followed->y);
        const float w = viewWidth, h = viewHeight;
        // Moves one axis just far enough to keep the target a border away from the edge. For a
        // view at 0 of size 320 with border 32, a target at 300 needs 332, so the view moves to
        // 12. Borders that fill the view leave no free zone, and the target is centred instead.
        auto axis = [](float pos, float size, float border, float t) {
            if (size <= 2 * border) return t - size / 2;
            if (pos > t - border) return t - border;
            if (border + t > pos + size) return border + t - size;
            return pos;
        };
        float nx = axis(viewX, w, hborder, tx);
        float ny = axis(viewY, h, vborder, ty);
        nx = std::max(0.0f, nx);
        ny = std::max(0.0f, ny);
        // The far edge is applied after the zero limit and wins over it. A 320 wide view in a 200
        // wide room ends at -120.
        if (CRoom* room = Room_Current()) {
            if (nx + w > float(room->width)) nx = float(room->width) - w;
            if (ny + h > float(room->height)) ny = float(room->height) - h;
        }
        // Limits the step for this update. From 100 towards 120 at speed 4 the result is 104. A
        // negative speed means no limit, and 0 holds the axis still.
        auto limit = [](float pos, float wanted, float speed) {
            if (speed < 0) return wanted;
            if (pos > wanted && pos - wanted > speed) wanted = pos - speed;
            if (pos < wanted && wanted - pos > speed) wanted = pos + speed;
            return wanted;
        };
        nx = limit(viewX, nx, hspeed);
        ny = limit(viewY, ny, vspeed);
        viewX = nx;
        viewY = ny;
        RebuildView();
    }
    if (dirty) RebuildView();
}

// True means a script is set, which tells UpdateFollow to skip the target, even when there is no
// script instance to run it on. While the script runs, the current event's object field holds the
// camera id.
bool CCamera::RunScript(const RValue& script) {
    const int32_t savedObject = g_CurrentEvent.object;
    g_CurrentEvent.object = id;
    // Restoring in a destructor covers every way out, including an exception from the script.
    struct Restore {
        int32_t object;
        ~Restore() { g_CurrentEvent.object = object; }
    } restore{savedObject};
    RValue result;
    result.InitUndefined();
    CInstance* self = Camera_ScriptSelf();
    if (IsMethod(script)) {
        if (self) Method_CallIfMethodOnSelf(self, &result, script, 0, nullptr);
        result.Free();
        return true;
    }
    // The number -1 stands for no script.
    if (!Camera_CheckScriptArg(script, "camera script") || script.AsInt32() == -1) return false;
    if (self) Script_CallByIndex(script.AsInt32(), self, self, 0, &result, nullptr);
    result.Free();
    return true;
}

void CCamera::StoreScript(RValue& slot, const RValue& value, const char* name) {
    Camera_CheckScriptArg(value, name);
    // Numbers need no marking, so a camera gets a collector proxy only with its first method
    // value, and then keeps it.
    if (IsMethod(value) && !proxy) proxy = new CameraGCProxy(this);
    if (proxy) {
        // The value is assigned with the proxy as its owner. The barrier after it tells the
        // collector of the new reference from the proxy to the object.
        GCOwnerScope owner(proxy);
        slot.Assign(value);
        if (value.Kind() == VALUE_OBJECT && value.obj) GC_WriteBarrier(proxy, value.obj);
    } else {
        slot.Assign(value);
    }
}

void CCamera::SetBeginScript(const RValue& value) { StoreScript(beginScript, value, "camera_set_begin_script"); }
void CCamera::SetEndScript(const RValue& value) { StoreScript(endScript, value, "camera_set_end_script"); }
void CCamera::SetUpdateScript(const RValue& value) { StoreScript(updateScript, value, "camera_set_update_script"); }

// Copies the matrices and the rectangle they came from. The id, target, borders, speeds, scripts
// and the is2D and dirty flags remain the receiver's own.
void CCamera::CopyViewFrom(const CCamera& other) {
    std::memcpy(projection, other.projection, sizeof projection);
    std::memcpy(view, other.view, sizeof view);
    std::memcpy(viewProjection, other.viewProjection, sizeof view);
    std::memcpy(inverseProjection, other.inverseProjection, sizeof view);
    std::memcpy(inverseView, other.inverseView, sizeof view);
    std::memcpy(inverseViewProjection, other.inverseViewProjection, sizeof view);
    viewX = other.viewX;
    viewY = other.viewY;
    viewWidth = other.viewWidth;
    viewHeight = other.viewHeight;
    angle = other.angle;
}

// Accepts numbers, -1 included, and methods. Other kinds raise a script error carrying the given
// name.
bool Camera_CheckScriptArg(const RValue& value, const char* name) {
    switch (value.Kind()) {
        case VALUE_REAL:
        case VALUE_INT32:
        case VALUE_INT64:
        case VALUE_BOOL: return true;
        default:
            if (IsMethod(value)) return true;
            Script_RuntimeError("%s :: invalid script reference", name);
            return false;
    }
}

// --- the set ---

CCamera* Camera_New() {
    auto* camera = new CCamera();
    Place(camera);
    return camera;
}

// Takes over the camera in every case: -1 picks a free slot, and any other negative id deletes it.
// An explicit id pushes out the camera already there.
void Camera_Insert(CCamera* camera, int32_t id) {
    if (!camera) return;
    if (id == -1) {
        Place(camera);
        return;
    }
    if (id < 0) {
        delete camera;
        return;
    }
    CameraSet& s = Set();
    if (size_t(id) >= s.slots.size()) {
        size_t grown = s.slots.size() * 2;
        // Doubling may not reach the id. With 4 slots and id 40, 8 is too small and the array
        // grows to 56.
        if (grown <= size_t(id)) grown = size_t(id) + 16;
        s.slots.resize(grown, nullptr);
    }
    if (s.slots[size_t(id)]) Camera_Destroy(id);
    s.slots[size_t(id)] = camera;
    camera->id = id;
}

// Tries the last hit, then the default and view cameras, then the slot itself. The two shortcuts
// compare the camera's own id, so id and slot index must agree.
CCamera* Camera_FindById(int32_t id) {
    if (id < 0) return nullptr;
    CameraSet& s = Set();
    if (s.lastFound >= 0 && size_t(s.lastFound) < s.slots.size() && s.slots[size_t(s.lastFound)] &&
        s.slots[size_t(s.lastFound)]->id == id)
        return s.slots[size_t(s.lastFound)];
    for (CCamera* c : s.cache)
        if (c && c->id == id) return c;
    if (size_t(id) < s.slots.size() && s.slots[size_t(id)]) {
        s.lastFound = id;
        return s.slots[size_t(id)];
    }
    return nullptr;
}

void Camera_Destroy(int32_t id) {
    CCamera* camera = Camera_FindById(id);
    if (!camera) return;
    CameraSet& s = Set();
    // Each borrowed pointer is cleared before the delete, because Camera_FindById reads through
    // the cached ones.
    if (s.active == camera) s.active = nullptr;
    if (s.internal == camera) s.internal = nullptr;
    s.slots[size_t(id)] = nullptr;
    if (s.lastFound == id) s.lastFound = -1;
    for (CCamera*& c : s.cache)
        if (c == camera) c = nullptr;
    // A surface set while this camera drew gives back the rectangle, not a freed camera.
    Surface_StackForgetCamera(id);
    delete camera;
    // Refills the cache from the slots, where this camera no longer appears.
    Camera_RefreshViewCameras();
}

CCamera* Camera_CloneById(int32_t id) {
    const CCamera* source = Camera_FindById(id);
    if (!source) return nullptr;
    CCamera* c = Camera_New();
    c->viewX = source->viewX;
    c->viewY = source->viewY;
    c->viewWidth = source->viewWidth;
    c->viewHeight = source->viewHeight;
    c->hspeed = source->hspeed;
    c->vspeed = source->vspeed;
    c->hborder = source->hborder;
    c->vborder = source->vborder;
    c->angle = source->angle;
    c->target = source->target;
    // The setters give the clone its own proxy when a script is a method. A plain copy of the
    // value would leave it unmarked.
    c->SetBeginScript(source->beginScript);
    c->SetEndScript(source->endScript);
    c->SetUpdateScript(source->updateScript);
    // Set through the setters so that the inverses, the combined matrices and is2D are computed
    // for the clone.
    c->SetViewMatrix(source->view);
    c->SetProjMatrix(source->projection);
    // Marks the clone for removal in Camera_RoomEnd, unless the source was flagged persistentRoom.
    c->roomViewCopy = true;
    c->persistentRoom = source->persistentRoom;
    return c;
}

CCamera* Camera_CreateFromViewData(const RoomView* v) {
    if (!v) return nullptr;
    CCamera* c = Camera_New();
    c->viewX = v->xview;
    c->viewY = v->yview;
    c->viewWidth = v->wview;
    c->viewHeight = v->hview;
    c->hspeed = float(v->hspeed);
    c->vspeed = float(v->vspeed);
    c->hborder = float(v->hborder);
    c->vborder = float(v->vborder);
    c->angle = 0;
    c->target = v->object;
    // Built at once, so the matrices match the rectangle before the first update.
    c->BuildOrthographicView(c->viewX + c->viewWidth * 0.5f, c->viewY + c->viewHeight * 0.5f);
    return c;
}

// Needed whenever the default id, a view's camera id or the slots change. Without a current room
// the cache stays as it is.
void Camera_RefreshViewCameras() {
    CRoom* room = Room_Current();
    if (!room) return;
    CameraSet& s = Set();
    s.cache[0] = nullptr;
    for (int i = 0; i < 8; ++i) s.cache[i + 1] = nullptr;
    // Found without the cache, which is being refilled.
    auto find = [&s](int32_t id) -> CCamera* {
        return id >= 0 && size_t(id) < s.slots.size() ? s.slots[size_t(id)] : nullptr;
    };
    s.cache[0] = find(g_DefaultCameraId);
    for (int i = 0; i < 8; ++i) s.cache[i + 1] = find(room->views[i].cameraID);
}

void Camera_RoomStart() {
    CameraSet& s = Set();
    if (!s.scriptSelf) {
        s.scriptSelf = Instance_MakeScriptSelf();
        // The instance is also listed for the collector. Both places that free it clear this entry
        // first.
        g_GCScratchInstances[1] = s.scriptSelf;
    }
    Camera_RefreshViewCameras();
}

void Camera_RoomEnd() {
    CameraSet& s = Set();
    if (s.scriptSelf) {
        g_GCScratchInstances[1] = nullptr;
        Instance_Free(s.scriptSelf);
        s.scriptSelf = nullptr;
    }
    // Removes only copies made for room views that are not persistent. Other cameras live on into
    // the next room.
    for (size_t i = size_t(std::max(s.firstDynamic, 0)); i < s.slots.size(); ++i) {
        CCamera* c = s.slots[i];
        if (c && c->roomViewCopy && !c->persistentRoom) Camera_Destroy(int32_t(i));
    }
    // Comes after the loop because each Camera_Destroy refills the cache from the room's views.
    for (CCamera*& c : s.cache) c = nullptr;
}

// Deletes the cameras directly instead of through Camera_Destroy, so the borrowed pointers and
// remembered indexes are reset by hand. The array keeps its size.
void Camera_ClearAll() {
    CameraSet& s = Set();
    for (CCamera*& c : s.slots) {
        delete c;
        c = nullptr;
    }
    for (CCamera*& c : s.cache) c = nullptr;
    s.active = s.internal = nullptr;
    if (s.scriptSelf) {
        g_GCScratchInstances[1] = nullptr;
        Instance_Free(s.scriptSelf);
        s.scriptSelf = nullptr;
    }
    s.lastFound = -1;
    s.lastCreated = -1;
    s.firstDynamic = 0;
    g_DefaultCameraId = -1;
}

CCamera* Camera_GetActive() { return Set().active; }
// An id that names no camera leaves none active.
void Camera_SetActiveById(int32_t id) { Set().active = Camera_FindById(id); }
void Camera_SetActive(CCamera* camera) { Set().active = camera; }

// Made on first use and kept in an ordinary slot. Camera_Destroy clears the pointer, so the next
// call makes another.
CCamera* Camera_GetInternal() {
    CameraSet& s = Set();
    if (!s.internal) s.internal = Camera_New();
    return s.internal;
}

int32_t Camera_Capacity() { return int32_t(Set().slots.size()); }
void Camera_SetFirstDynamicSlot(int32_t slot) { Set().firstDynamic = slot; }
int32_t Camera_LastCreatedSlot() { return Set().lastCreated; }
CInstance* Camera_ScriptSelf() { return Set().scriptSelf; }

// --- game save ---

namespace camera_cpp {
void WriteS32(IBuffer* b, int32_t v) {
    RValue r;
    r.InitReal(double(v));
    b->Write(BUFFER_S32, &r);
}
void WriteF32(IBuffer* b, float v) {
    RValue r;
    r.InitReal(double(v));
    b->Write(BUFFER_F32, &r);
}
// Reads that remember a short read: every later read gives 0.
struct CameraReader {
    IBuffer* b;
    bool ok = true;
    // Once a read has failed the buffer is not touched again, so a caller can read a whole record
    // and test ok once at the end.
    double Next(int32_t type) {
        RValue r;
        r.InitReal(0);
        if (!ok || b->Read(type, &r) != 0) {
            ok = false;
            return 0;
        }
        return r.AsReal();
    }
    int32_t S32() { return int32_t(Next(BUFFER_S32)); }
    float F32() { return float(Next(BUFFER_F32)); }
};
// A method has no number to save, so it is written as -1, which loads as no script.
int32_t ScriptWord(const RValue& v) { return IsMethod(v) ? -1 : v.AsInt32(); }
}  // namespace camera_cpp

// The order is the format and must match Deserialise. A camera takes 112 values: the id, 96 matrix
// elements, 9 floats, the target, 3 scripts and 2 flags.
void CCamera::Serialise(IBuffer* b) const {
    WriteS32(b, id);
    for (const float* mat : {projection, view, viewProjection, inverseProjection, inverseView, inverseViewProjection})
        for (int i = 0; i < 16; ++i) WriteF32(b, mat[i]);
    for (float v : {viewX, viewY, viewWidth, viewHeight, hspeed, vspeed, hborder, vborder, angle}) WriteF32(b, v);
    WriteS32(b, target);
    WriteS32(b, ScriptWord(beginScript));
    WriteS32(b, ScriptWord(endScript));
    WriteS32(b, ScriptWord(updateScript));
    WriteS32(b, is2D);
    WriteS32(b, dirty);
}

// On a short read the remaining fields become 0 and the result is false, so the caller has to
// discard the camera.
bool CCamera::Deserialise(IBuffer* b) {
    CameraReader in{b};
    id = in.S32();
    for (float* mat : {projection, view, viewProjection, inverseProjection, inverseView, inverseViewProjection})
        for (int i = 0; i < 16; ++i) mat[i] = in.F32();
    for (float* v : {&viewX, &viewY, &viewWidth, &viewHeight, &hspeed, &vspeed, &hborder, &vborder, &angle}) *v = in.F32();
    target = in.S32();
    for (RValue* script : {&beginScript, &endScript, &updateScript}) script->SetReal(in.S32());
    is2D = in.S32() != 0;
    dirty = in.S32() != 0;
    return in.ok;
}

// Writes the capacity, then a presence word per slot, followed by the camera where there is one.
// Three slots with a camera in the middle give 3, 0, 1, the camera, 0.
void Camera_SerialiseAll(IBuffer* b) {
    CameraSet& s = Set();
    WriteS32(b, int32_t(s.slots.size()));
    for (CCamera* c : s.slots) {
        WriteS32(b, c ? 1 : 0);
        if (c) c->Serialise(b);
    }
}

// Fills only the given list and leaves the live cameras alone. The capacity is set last, so it
// stays 0 after a failure.
bool Camera_ReadAll(IBuffer* b, SavedCameras* out) {
    out->cameras.clear();
    out->capacity = 0;
    RValue word;
    word.InitReal(0);
    if (b->Read(BUFFER_S32, &word) != 0) return false;
    const double capacity = word.AsReal();
    if (capacity < 0) return false;
    // Every slot costs at least its presence word, so a hostile capacity ends at the buffer's end.
    for (int32_t slot = 0; slot < int32_t(capacity); ++slot) {
        if (b->Read(BUFFER_S32, &word) != 0) return false;
        const double present = word.AsReal();
        if (present == 0) continue;
        if (present != 1) return false;
        auto c = std::make_unique<CCamera>();
        if (!c->Deserialise(b)) return false;
        // Cameras are written in slot order under their own ids.
        if (c->id != slot) return false;
        out->cameras.push_back(std::move(c));
    }
    out->capacity = int32_t(capacity);
    return true;
}

void Camera_ReplaceAll(SavedCameras& saved) {
    CameraSet& s = Set();
    // Goes through Camera_Destroy so that the active and internal pointers, the cache and the
    // surface stack drop each old camera before the slots are replaced.
    for (size_t i = 0; i < s.slots.size(); ++i)
        if (s.slots[i]) Camera_Destroy(int32_t(i));
    // The set takes the saved capacity, so that a loaded game saves the same block again.
    s.slots.assign(size_t(std::max(saved.capacity, 1)), nullptr);
    for (std::unique_ptr<CCamera>& c : saved.cameras) {
        const int32_t id = c->id;
        // The id is copied out before release, and Camera_Insert then owns the camera. Ids from
        // Camera_ReadAll lie below the capacity, so the array does not grow here.
        Camera_Insert(c.release(), id);
    }
    saved.cameras.clear();
}

bool Camera_DeserialiseAll(IBuffer* b) {
    SavedCameras cameras;
    // The whole block is read before anything is replaced, so a malformed save leaves the current
    // cameras in place.
    if (!Camera_ReadAll(b, &cameras)) return false;
    Camera_ReplaceAll(cameras);
    return true;
}

// --- drawing with a camera ---

void CCamera::Apply() {
    // Pending changes must reach the matrices before they are handed on.
    if (dirty) RebuildView();
    const CRoom* room = Room_Current();
    Graphics_UpdateViewFromMatrices(view, projection, inverseView, inverseViewProjection,
                                    room ? float(room->width) : 1.0f, room ? float(room->height) : 1.0f);
    // The camera's projection has y growing upward; drawing wants it growing down the screen, as
    // a plain 2D view has it (without the flip every camera drew its room upside down).
    float drawn[16];
    DrawProjection(drawn);
    Graphics_SetMatrix(kMatrixView, view);
    Graphics_SetMatrix(kMatrixProjection, drawn);
}

int32_t Camera_CreateDefault() {
    g_DefaultCameraId = Camera_New()->id;
    return g_DefaultCameraId;
}

namespace camera_cpp {

// Recent 2D set-ups: the whole-window and whole-room rectangles come back every frame, and a hit
// copies matrices instead of building them.
struct SetupCache {
    struct Entry {
        int64_t stamp = -1;  // -1: free
        std::unique_ptr<CCamera> camera;
    };
    Entry entries[kCameraSetupCacheSize];
    // Counts set-ups and serves as the clock for the stamps: a larger stamp was used more
    // recently.
    int64_t uses = 0;
};
SetupCache& Cache() {
    static auto* cache = new SetupCache();
    return *cache;
}

// Compares in double with the shared tolerance, so tiny rounding differences still count as the
// same rectangle.
bool Near(float a, float b) { return std::fabs(double(a) - double(b)) <= g_CompareEpsilon; }

}  // namespace camera_cpp

void Camera_SetupForRect(float x, float y, float w, float h, float angle, CCamera* camera) {
    if (!camera) return;
    // A camera that is not 2D stays perspective: its matrices are built anew each time and its
    // stored rectangle is not changed.
    if (!camera->is2D) {
        const float r = -angle * 0.017453292f;
        const float eye[3] = {x + w / 2, y + h / 2, -w};
        const float at[3] = {x + w / 2, y + h / 2, 0.0f};
        const float up[3] = {std::sin(r), std::cos(r), 0.0f};
        float v[16], p[16];
        Matrix_BuildLookAt(v, eye, at, up);
        // The rectangle fills the frustum exactly at the eye's distance.
        Matrix_BuildPerspectiveProjection(p, 1.0f, -(h / w), 1.0f, 32000.0f);
        camera->SetViewMatrix(v);
        camera->SetProjMatrix(p);
        camera->Apply();
        Graphics_UpdateCullRect(x, y, w, h, angle);
        return;
    }
    SetupCache& cache = Cache();
    // Raised before the search, so that a hit and a new entry both carry the newest stamp.
    ++cache.uses;
    for (SetupCache::Entry& e : cache.entries) {
        if (e.stamp < 0) continue;
        const CCamera& c = *e.camera;
        if (Near(c.viewHeight, h) && Near(c.viewWidth, w) && Near(c.viewX, x) && Near(c.viewY, y) &&
            Near(c.angle, angle)) {
            e.stamp = cache.uses;
            camera->CopyViewFrom(c);
            camera->Apply();
            return;
        }
    }
    camera->viewX = x;
    camera->viewY = y;
    camera->viewWidth = w;
    camera->viewHeight = h;
    camera->angle = angle;
    camera->BuildOrthographicView(x + w / 2, y + h / 2);
    camera->Apply();
    // Picks the first free entry, else the one unused for longest. Full entries stamped 5, 9 and 3
    // give up the third.
    SetupCache::Entry* slot = &cache.entries[0];
    for (SetupCache::Entry& e : cache.entries) {
        if (e.stamp < 0) {
            slot = &e;
            break;
        }
        if (e.stamp < slot->stamp) slot = &e;
    }
    // An entry keeps its camera object when reused. These cameras have no slot and cannot be found
    // by id.
    if (!slot->camera) slot->camera = std::make_unique<CCamera>();
    slot->camera->CopyViewFrom(*camera);
    slot->stamp = cache.uses;
}

// Answers 1 or 0 without touching the stamps, so asking does not change which entry is replaced
// next.
int32_t Camera_SetupCacheHits(float x, float y, float w, float h, float angle) {
    for (const SetupCache::Entry& e : Cache().entries)
        if (e.stamp >= 0 && Near(e.camera->viewHeight, h) && Near(e.camera->viewWidth, w) && Near(e.camera->viewX, x) &&
            Near(e.camera->viewY, y) && Near(e.camera->angle, angle))
            return 1;
    return 0;
}

// Only marks the entries free. Their camera objects stay for the next set-ups.
void Camera_ClearSetupCache() {
    for (SetupCache::Entry& e : Cache().entries) e.stamp = -1;
}

// Returns the camera that was active before, so that the caller can put it back with
// Camera_SetActive. It uses the default camera, or the internal one when that is not found.
CCamera* Camera_ShowRect(float x, float y, float w, float h, float angle) {
    CCamera* before = Camera_GetActive();
    CCamera* camera = Camera_FindById(g_DefaultCameraId);
    if (!camera) camera = Camera_GetInternal();
    Camera_SetupForRect(x, y, w, h, angle, camera);
    Camera_SetActiveById(camera->id);
    return before;
}
