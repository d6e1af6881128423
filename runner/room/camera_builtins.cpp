/*
 * Gives scripts the functions that create, change and read cameras by id, and those that read and
 * change views 0 to 7 of the running room. Most camera functions start in Camera, which presets
 * the result to -1 and finds the camera, so an unknown id simply ends the call. Setters of
 * position, size and angle write the field and mark the camera dirty; the matrix getters, the
 * matrix setters and camera_apply rebuild the view first when that mark is set. View functions
 * pass a small lambda to ViewGet or ViewSet, which handle the count and the room. The table at the
 * end ties script names to functions.
 */
#include "runner/room/camera_builtins.h"

#include <cmath>
#include <cstring>

#include "runner/room/camera.h"
#include "runner/room/room.h"
#include "runner/script/error/error.h"
#include "runner/script/code/builtin_kit.h"
#include "runner/script/value/ref_array.h"

namespace camera_builtins_cpp {

// The common steps: result -1, the count, then the camera of argument 0 (null: nothing more).
CCamera* Camera(RValue& result, const ArgView& a, int32_t want, const char* name) {
    // Set before both checks, so a wrong count or an unknown id leaves -1 for the script. The
    // camera setters built on this helper never write the result again, so they give -1 on success
    // too.
    result.SetReal(-1);
    // The count comes first because argument 0 may not be there to read.
    if (!a.Expect(want, name)) return nullptr;
    return Camera_FindById(a.Int32(0));
}

// Gives the script a new array of its own: element i is m[i], so a view matrix has its translation
// in elements 12 to 14. Changing the array does not change the camera until it is passed back to a
// matrix setter.
void SetMatrixResult(RValue& result, const float* m) {
    RefArray* array = RefArray_NewSized(16);
    // Only the number is written, not the kind of the element, so this relies on RefArray_NewSized
    // handing out elements that already are numbers.
    for (int i = 0; i < 16; ++i) array->elements[i].real = m[i];
    result.Free();
    RValue_InitArray(&result, array);
}

// 16 numbers of an array argument; false (after the error) when it is no array of 16.
bool MatrixArg(const ArgView& a, int32_t n, const char* name, float* out) {
    // An array value with a null pointer is refused as well, because the length is read through
    // that pointer next.
    if (a.Kind(n) != VALUE_ARRAY || !a[n].arr) {
        Script_RuntimeError("%s() - array invalid (has it been created properly?)", name);
        return false;
    }
    const RefArray* array = a[n].arr;
    // The array must be flat and exactly 16 long: four nested rows have length 4 and are refused,
    // and so is a longer array.
    if (array->length != 16) {
        Script_RuntimeError("%s() - must be 16 entries in array", name);
        return false;
    }
    // Script numbers are narrowed to float, so 0.1 is stored as about 0.1000000015. Nothing is
    // written to out before both checks pass, and callers leave the camera alone on false.
    for (int i = 0; i < 16; ++i) out[i] = float(RValue_ToReal(array->elements[i]));
    return true;
}

BUILTIN(F_CameraCreate) {
    result.SetReal(-1);
    if (argc != 0) {
        Script_RuntimeErrorText("camera_create() - doesn't take any arguments");
        return;
    }
    result.SetReal(Camera_New()->id);
}

// Takes x, y, width and height, then optionally angle, target, the two speeds and the two borders.
// With (0, 0, 640, 480) the angle is 0, the target -1, both speeds -1 and both borders 0.
// Arguments after the tenth are ignored.
BUILTIN(F_CameraCreateView) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (argc < 4) {
        Script_RuntimeErrorText("camera_create_view() - must have at least 4 arguments");
        return;
    }
    // Created only after the count check, so a refused call leaves no new camera in the set.
    CCamera* c = Camera_New();
    result.SetReal(c->id);
    c->viewX = a.Float(0);
    c->viewY = a.Float(1);
    c->viewWidth = a.Float(2);
    c->viewHeight = a.Float(3);
    // Target is argument 5 and angle argument 4, the reverse of the order in which they are stored
    // here.
    c->target = argc > 5 ? a.Int32(5) : -1;
    c->angle = argc > 4 ? a.Float(4) : 0.0f;
    // The speeds default to -1 here, although a plain CCamera starts them at 0.
    c->hspeed = argc > 6 ? a.Float(6) : -1.0f;
    c->vspeed = argc > 7 ? a.Float(7) : -1.0f;
    c->hborder = argc > 8 ? a.Float(8) : 0.0f;
    c->vborder = argc > 9 ? a.Float(9) : 0.0f;
    // The builders want the centre, not the corner: a rectangle at (100, 50) sized 640 by 480
    // gives (420, 290).
    const float cx = c->viewX + c->viewWidth * 0.5f, cy = c->viewY + c->viewHeight * 0.5f;
    // The same choice RebuildView makes, done at once so that the new camera's matrices already
    // match its rectangle.
    if (c->IsPerspective()) c->BuildPerspectiveView(cx, cy);
    else c->BuildOrthographicView(cx, cy);
}

BUILTIN(F_CameraDestroy) {
    ArgView a(argc, args);
    if (CCamera* c = Camera(result, a, 1, "camera_destroy")) {
        // Done while c is still valid, so that the active camera is not left pointing at a
        // destroyed one.
        if (Camera_GetActive() == c) Camera_SetActive(nullptr);
        Camera_Destroy(c->id);
    }
}

// The drawing side of applying a camera is the graphics module's (the active camera is not
// changed); here the camera is brought up to date.
BUILTIN(F_CameraApply) {
    ArgView a(argc, args);
    if (CCamera* c = Camera(result, a, 1, "camera_apply"))
        if (c->dirty) c->RebuildView();
}

// Argument 0 is the destination and argument 1 the source. The rectangle, speeds, borders, angle
// and the two base matrices are copied; the target and the scripts of the destination stay.
BUILTIN(F_CameraCopyTransforms) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.Expect(2, "camera_copy_transforms")) return;
    CCamera* to = Camera_FindById(a.Int32(0));
    CCamera* from = Camera_FindById(a.Int32(1));
    if (!to) {
        Script_RuntimeErrorText("camera_copy_transforms() - camera to copy to doesn't exist");
        return;
    }
    if (!from) {
        Script_RuntimeErrorText("camera_copy_transforms() - camera to copy from doesn't exist");
        return;
    }
    if (to == from) {
        Script_RuntimeErrorText("camera_copy_transforms() - source and destination cameras are the same");
        return;
    }
    to->viewX = from->viewX, to->viewY = from->viewY;
    to->viewWidth = from->viewWidth, to->viewHeight = from->viewHeight;
    to->hspeed = from->hspeed, to->vspeed = from->vspeed;
    to->hborder = from->hborder, to->vborder = from->vborder;
    to->angle = from->angle;
    // Stored through the setters rather than copied as arrays, because these also renew the
    // inverses and the product. The product made by the first call still uses the old projection;
    // the second call makes it final.
    to->SetViewMatrix(from->view);
    to->SetProjMatrix(from->projection);
}

BUILTIN(F_CameraGetActive) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.Expect(0, "camera_get_active")) return;
    if (CCamera* c = Camera_GetActive()) result.SetReal(c->id);
}

BUILTIN(F_CameraGetDefault) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.Expect(0, "camera_get_default")) return;
    // The id is looked up again because its camera may have been destroyed since it was made the
    // default; the result is then -1.
    if (Camera_FindById(g_DefaultCameraId)) result.SetReal(g_DefaultCameraId);
}

BUILTIN(F_CameraSetDefault) {
    ArgView a(argc, args);
    if (!a.Expect(1, "camera_set_default")) return;
    const int32_t id = a.Int32(0);
    // An unknown id leaves the current default in place. This function does not write the result
    // at all, unlike the setters that go through Camera.
    if (Camera_FindById(id)) {
        g_DefaultCameraId = id;
        Camera_RefreshViewCameras();
    }
}

BUILTIN(F_CameraSetViewMat) {
    ArgView a(argc, args);
    if (CCamera* c = Camera(result, a, 2, "camera_set_view_mat")) {
        float m[16];
        if (!MatrixArg(a, 1, "camera_set_view_mat", m)) return;
        // Settles a pending rectangle change before the matrix is stored. If dirty stayed set, for
        // instance after camera_set_view_pos, the next camera_apply or camera_get_view_mat would
        // rebuild the view and overwrite the script's matrix.
        if (c->dirty) c->RebuildView();
        c->SetViewMatrix(m);
    }
}

BUILTIN(F_CameraSetProjMat) {
    ArgView a(argc, args);
    if (CCamera* c = Camera(result, a, 2, "camera_set_proj_mat")) {
        float m[16];
        if (!MatrixArg(a, 1, "camera_set_proj_mat", m)) return;
        // RebuildView picks orthographic or perspective from the projection held at that moment,
        // so a pending change is settled with the old projection before the new one replaces it.
        if (c->dirty) c->RebuildView();
        c->SetProjMatrix(m);
    }
}

BUILTIN(F_CameraSetUpdateScript) {
    ArgView a(argc, args);
    if (CCamera* c = Camera(result, a, 2, "camera_set_update_script")) c->SetUpdateScript(a[1]);
}
BUILTIN(F_CameraSetBeginScript) {
    ArgView a(argc, args);
    if (CCamera* c = Camera(result, a, 2, "camera_set_begin_script")) c->SetBeginScript(a[1]);
}
BUILTIN(F_CameraSetEndScript) {
    ArgView a(argc, args);
    if (CCamera* c = Camera(result, a, 2, "camera_set_end_script")) c->SetEndScript(a[1]);
}

BUILTIN(F_CameraSetViewPos) {
    ArgView a(argc, args);
    if (CCamera* c = Camera(result, a, 3, "camera_set_view_pos")) {
        c->viewX = a.Float(1);
        c->viewY = a.Float(2);
        // The rebuild is put off until a matrix is needed, so setting position, size and angle in
        // a row costs one rebuild instead of three.
        c->dirty = true;
    }
}
BUILTIN(F_CameraSetViewSize) {
    ArgView a(argc, args);
    if (CCamera* c = Camera(result, a, 3, "camera_set_view_size")) {
        c->viewWidth = a.Float(1);
        c->viewHeight = a.Float(2);
        c->dirty = true;
    }
}
// Speeds and borders steer following and are not part of the framing, so dirty is left as it is
// here and in the border setter.
BUILTIN(F_CameraSetViewSpeed) {
    ArgView a(argc, args);
    if (CCamera* c = Camera(result, a, 3, "camera_set_view_speed")) {
        c->hspeed = a.Float(1);
        c->vspeed = a.Float(2);
    }
}
BUILTIN(F_CameraSetViewBorder) {
    ArgView a(argc, args);
    if (CCamera* c = Camera(result, a, 3, "camera_set_view_border")) {
        c->hborder = a.Float(1);
        c->vborder = a.Float(2);
    }
}
BUILTIN(F_CameraSetViewAngle) {
    ArgView a(argc, args);
    if (CCamera* c = Camera(result, a, 2, "camera_set_view_angle")) {
        c->angle = a.Float(1);
        c->dirty = true;
    }
}
BUILTIN(F_CameraSetViewTarget) {
    ArgView a(argc, args);
    if (CCamera* c = Camera(result, a, 2, "camera_set_view_target")) c->target = a.Int32(1);
}

BUILTIN(F_CameraGetViewMat) {
    ArgView a(argc, args);
    if (CCamera* c = Camera(result, a, 1, "camera_get_view_mat")) {
        // Without this, a script that has just moved the camera would read the matrix of the old
        // position.
        if (c->dirty) c->RebuildView();
        SetMatrixResult(result, c->view);
    }
}
BUILTIN(F_CameraGetProjMat) {
    ArgView a(argc, args);
    if (CCamera* c = Camera(result, a, 1, "camera_get_proj_mat")) {
        if (c->dirty) c->RebuildView();
        // The y-flipped projection goes into a local, so the one stored in the camera keeps its
        // sign.
        float m[16];
        c->DrawProjection(m);
        SetMatrixResult(result, m);
    }
}

// The member pointer picks which of the three script slots to return, so the three getters differ
// only in name and slot. On a wrong count or unknown id the result stays -1.
void Script(RValue& result, const ArgView& a, const char* name, RValue CCamera::*slot) {
    if (CCamera* c = Camera(result, a, 1, name)) result.Assign(c->*slot);
}
BUILTIN(F_CameraGetUpdateScript) {
    Script(result, ArgView(argc, args), "camera_get_update_script", &CCamera::updateScript);
}
BUILTIN(F_CameraGetBeginScript) {
    Script(result, ArgView(argc, args), "camera_get_begin_script", &CCamera::beginScript);
}
BUILTIN(F_CameraGetEndScript) { Script(result, ArgView(argc, args), "camera_get_end_script", &CCamera::endScript); }

// Serves the float getters in the same way. It needs no rebuild, since setters write these fields
// at once and only the matrices lag. A -1 does not prove failure: it is also the speed
// camera_create_view stores by default.
void Number(RValue& result, const ArgView& a, const char* name, float CCamera::*field) {
    if (CCamera* c = Camera(result, a, 1, name)) result.SetReal(c->*field);
}
BUILTIN(F_CameraGetViewX) { Number(result, ArgView(argc, args), "camera_get_view_x", &CCamera::viewX); }
BUILTIN(F_CameraGetViewY) { Number(result, ArgView(argc, args), "camera_get_view_y", &CCamera::viewY); }
BUILTIN(F_CameraGetViewWidth) { Number(result, ArgView(argc, args), "camera_get_view_width", &CCamera::viewWidth); }
BUILTIN(F_CameraGetViewHeight) { Number(result, ArgView(argc, args), "camera_get_view_height", &CCamera::viewHeight); }
BUILTIN(F_CameraGetViewSpeedX) { Number(result, ArgView(argc, args), "camera_get_view_speed_x", &CCamera::hspeed); }
BUILTIN(F_CameraGetViewSpeedY) { Number(result, ArgView(argc, args), "camera_get_view_speed_y", &CCamera::vspeed); }
BUILTIN(F_CameraGetViewBorderX) { Number(result, ArgView(argc, args), "camera_get_view_border_x", &CCamera::hborder); }
BUILTIN(F_CameraGetViewBorderY) { Number(result, ArgView(argc, args), "camera_get_view_border_y", &CCamera::vborder); }
BUILTIN(F_CameraGetViewAngle) { Number(result, ArgView(argc, args), "camera_get_view_angle", &CCamera::angle); }

BUILTIN(F_CameraGetViewTarget) {
    ArgView a(argc, args);
    if (CCamera* c = Camera(result, a, 1, "camera_get_view_target")) {
        // Negative targets go back as plain numbers, since a reference carries an unsigned id and
        // -1 would turn into 4294967295. Zero and above become an instance reference.
        if (c->target < 0) {
            result.SetReal(c->target);
        } else {
            result.Free();
            result.InitRef(REFTYPE_INSTANCE, uint32_t(c->target));
        }
    }
}

// --- views of the running room: indices 8 and above (and negative ones) address view 0 ---

RoomView* ViewArg(const ArgView& a) {
    CRoom* room = Room_Current();
    if (!room) return nullptr;
    // The unsigned cast lets one comparison cover both ends: -1 becomes 4294967295, fails the test
    // against 8 and selects view 0, just as index 8 does.
    const uint32_t index = uint32_t(a.Int32(0));
    return &room->views[index < 8 ? index : 0];
}

// Rounds to the nearest whole number with halves away from zero: 2.5 gives 3 and -2.5 gives -3.
int32_t Nearest(const ArgView& a, int32_t n) { return int32_t(std::lround(a.Real(n))); }

// The result is set in up to three steps: -1 for a wrong count, the fallback when no room is
// running, then whatever read stores.
template <typename Read>
void ViewGet(RValue& result, const ArgView& a, const char* name, double fallback, Read read) {
    result.SetReal(-1);
    if (!a.Expect(1, name)) return;
    result.SetReal(fallback);
    if (RoomView* v = ViewArg(a)) read(*v, result);
}
// Takes no result, so the view setters leave it as it was passed in. Without a running room
// nothing happens.
template <typename Apply>
void ViewSet(const ArgView& a, const char* name, Apply apply) {
    if (!a.Expect(2, name)) return;
    if (RoomView* v = ViewArg(a)) apply(*v, a);
}

BUILTIN(F_ViewGetCamera) {
    // The fallback without a room is 0 here, while the other view getters use -1.
    ViewGet(result, ArgView(argc, args), "view_get_camera", 0, [](RoomView& v, RValue& r) { r.SetReal(v.cameraID); });
}
BUILTIN(F_ViewGetVisible) {
    ViewGet(result, ArgView(argc, args), "view_get_visible", -1,
            [](RoomView& v, RValue& r) { r.SetReal(v.visible ? 1 : 0); });
}
BUILTIN(F_ViewGetXport) {
    ViewGet(result, ArgView(argc, args), "view_get_xport", -1, [](RoomView& v, RValue& r) { r.SetReal(v.xport); });
}
BUILTIN(F_ViewGetYport) {
    ViewGet(result, ArgView(argc, args), "view_get_yport", -1, [](RoomView& v, RValue& r) { r.SetReal(v.yport); });
}
BUILTIN(F_ViewGetWport) {
    ViewGet(result, ArgView(argc, args), "view_get_wport", -1, [](RoomView& v, RValue& r) { r.SetReal(v.wport); });
}
BUILTIN(F_ViewGetHport) {
    ViewGet(result, ArgView(argc, args), "view_get_hport", -1, [](RoomView& v, RValue& r) { r.SetReal(v.hport); });
}
BUILTIN(F_ViewGetSurfaceId) {
    ViewGet(result, ArgView(argc, args), "view_get_surface_id", -1, [](RoomView& v, RValue& r) {
        r.Free();
        // The id is carried as unsigned, so -1 travels as 0xFFFFFFFF; view_set_surface_id takes
        // the low 32 bits and casts them back to -1.
        r.InitRef(REFTYPE_SURFACE, uint32_t(v.surfaceId));
    });
}
BUILTIN(F_ViewSetCamera) {
    ViewSet(ArgView(argc, args), "view_set_camera", [](RoomView& v, const ArgView& a) {
        // Stored before the refresh so that the refresh works with the new id.
        v.cameraID = Nearest(a, 1);
        Camera_RefreshViewCameras();
    });
}
BUILTIN(F_ViewSetVisible) {
    // The value is rounded first, so the test really means 1 or more: 0.5 rounds to 1 and shows
    // the view, while 0.4 and -1 hide it.
    ViewSet(ArgView(argc, args), "view_set_visible",
            [](RoomView& v, const ArgView& a) { v.visible = Nearest(a, 1) > 0.5; });
}
BUILTIN(F_ViewSetXport) {
    ViewSet(ArgView(argc, args), "view_set_xport", [](RoomView& v, const ArgView& a) { v.xport = Nearest(a, 1); });
}
BUILTIN(F_ViewSetYport) {
    ViewSet(ArgView(argc, args), "view_set_yport", [](RoomView& v, const ArgView& a) { v.yport = Nearest(a, 1); });
}
BUILTIN(F_ViewSetWport) {
    ViewSet(ArgView(argc, args), "view_set_wport", [](RoomView& v, const ArgView& a) { v.wport = Nearest(a, 1); });
}
BUILTIN(F_ViewSetHport) {
    ViewSet(ArgView(argc, args), "view_set_hport", [](RoomView& v, const ArgView& a) { v.hport = Nearest(a, 1); });
}
BUILTIN(F_ViewSetSurfaceId) {
    ViewSet(ArgView(argc, args), "view_set_surface_id", [](RoomView& v, const ArgView& a) {
        // A surface reference or a plain number; which surfaces exist is the graphics module's.
        v.surfaceId = a.Kind(1) == VALUE_REF ? int32_t(a[1].bits & 0xFFFFFFFFu) : a.Int32(1);
    });
}

// Each row holds the script name, the function and its argument count, with -1 for a variable
// count. The count must agree with the one the function itself checks, and a new built-in needs a
// row here to be registered.
constexpr BuiltinFunctionEntry kCameraRows[] = {
    {"camera_create", F_CameraCreate, 0},
    {"camera_create_view", F_CameraCreateView, -1},
    {"camera_destroy", F_CameraDestroy, 1},
    {"camera_apply", F_CameraApply, 1},
    {"camera_copy_transforms", F_CameraCopyTransforms, 2},
    {"camera_get_active", F_CameraGetActive, 0},
    {"camera_get_default", F_CameraGetDefault, 0},
    {"camera_set_default", F_CameraSetDefault, 1},
    {"camera_set_view_mat", F_CameraSetViewMat, 2},
    {"camera_set_proj_mat", F_CameraSetProjMat, 2},
    {"camera_set_update_script", F_CameraSetUpdateScript, 2},
    {"camera_set_begin_script", F_CameraSetBeginScript, 2},
    {"camera_set_end_script", F_CameraSetEndScript, 2},
    {"camera_set_view_pos", F_CameraSetViewPos, 3},
    {"camera_set_view_size", F_CameraSetViewSize, 3},
    {"camera_set_view_speed", F_CameraSetViewSpeed, 3},
    {"camera_set_view_border", F_CameraSetViewBorder, 3},
    {"camera_set_view_angle", F_CameraSetViewAngle, 2},
    {"camera_set_view_target", F_CameraSetViewTarget, 2},
    {"camera_get_view_mat", F_CameraGetViewMat, 1},
    {"camera_get_proj_mat", F_CameraGetProjMat, 1},
    {"camera_get_update_script", F_CameraGetUpdateScript, 1},
    {"camera_get_begin_script", F_CameraGetBeginScript, 1},
    {"camera_get_end_script", F_CameraGetEndScript, 1},
    {"camera_get_view_x", F_CameraGetViewX, 1},
    {"camera_get_view_y", F_CameraGetViewY, 1},
    {"camera_get_view_width", F_CameraGetViewWidth, 1},
    {"camera_get_view_height", F_CameraGetViewHeight, 1},
    {"camera_get_view_speed_x", F_CameraGetViewSpeedX, 1},
    {"camera_get_view_speed_y", F_CameraGetViewSpeedY, 1},
    {"camera_get_view_border_x", F_CameraGetViewBorderX, 1},
    {"camera_get_view_border_y", F_CameraGetViewBorderY, 1},
    {"camera_get_view_angle", F_CameraGetViewAngle, 1},
    {"camera_get_view_target", F_CameraGetViewTarget, 1},
    {"view_get_camera", F_ViewGetCamera, 1},
    {"view_get_visible", F_ViewGetVisible, 1},
    {"view_get_xport", F_ViewGetXport, 1},
    {"view_get_yport", F_ViewGetYport, 1},
    {"view_get_wport", F_ViewGetWport, 1},
    {"view_get_hport", F_ViewGetHport, 1},
    {"view_get_surface_id", F_ViewGetSurfaceId, 1},
    {"view_set_camera", F_ViewSetCamera, 2},
    {"view_set_visible", F_ViewSetVisible, 2},
    {"view_set_xport", F_ViewSetXport, 2},
    {"view_set_yport", F_ViewSetYport, 2},
    {"view_set_wport", F_ViewSetWport, 2},
    {"view_set_hport", F_ViewSetHport, 2},
    {"view_set_surface_id", F_ViewSetSurfaceId, 2},
};

}  // namespace camera_builtins_cpp

void Camera_RegisterFunctions() {
    using namespace camera_builtins_cpp;
    // The table has static storage, so it stays valid however long the registry refers to it.
    Builtins_Register(kCameraRows);
}
