#include "runner/room/camera_builtins.h"

#include <cmath>
#include <cstring>

#include "runner/room/camera.h"
#include "runner/room/room.h"
#include "runner/script/error/error.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_array.h"

namespace camera_builtins_cpp {

#define CAMERA_BUILTIN(fn)                                                                                   \
    void fn([[maybe_unused]] RValue& result, [[maybe_unused]] QZObjectBase* self,                          \
            [[maybe_unused]] QZObjectBase* other, [[maybe_unused]] int32_t argc, [[maybe_unused]] RValue* args)

bool Count(int32_t argc, int32_t want, const char* name) {
    if (argc == want) return true;
    Script_RuntimeError("%s() - wrong number of arguments", name);
    return false;
}

// The common steps: result -1, the count, then the camera of argument 0 (null: nothing more).
CCamera* Camera(RValue& result, int32_t argc, RValue* args, int32_t want, const char* name) {
    result.SetReal(-1);
    if (!Count(argc, want, name)) return nullptr;
    return Camera_FindById(Arg_GetInt32(args, 0));
}

void SetMatrixResult(RValue& result, const float* m) {
    RefArray* array = RefArray_NewSized(16);
    for (int i = 0; i < 16; ++i) array->elements[i].real = m[i];
    result.Free();
    RValue_InitArray(&result, array);
}

// 16 numbers of an array argument; false (after the error) when it is no array of 16.
bool MatrixArg(RValue* args, int32_t n, const char* name, float* out) {
    if (args[n].Kind() != VALUE_ARRAY || !args[n].arr) {
        Script_RuntimeError("%s() - array invalid (has it been created properly?)", name);
        return false;
    }
    const RefArray* array = args[n].arr;
    if (array->length != 16) {
        Script_RuntimeError("%s() - must be 16 entries in array", name);
        return false;
    }
    for (int i = 0; i < 16; ++i) out[i] = float(RValue_ToReal(array->elements[i]));
    return true;
}

CAMERA_BUILTIN(F_CameraCreate) {
    result.SetReal(-1);
    if (argc != 0) {
        Script_RuntimeErrorText("camera_create() - doesn't take any arguments");
        return;
    }
    result.SetReal(Camera_New()->id);
}

CAMERA_BUILTIN(F_CameraCreateView) {
    result.SetReal(-1);
    if (argc < 4) {
        Script_RuntimeErrorText("camera_create_view() - must have at least 4 arguments");
        return;
    }
    CCamera* c = Camera_New();
    result.SetReal(c->id);
    c->viewX = Arg_GetFloat(args, 0);
    c->viewY = Arg_GetFloat(args, 1);
    c->viewWidth = Arg_GetFloat(args, 2);
    c->viewHeight = Arg_GetFloat(args, 3);
    c->target = argc > 5 ? Arg_GetInt32(args, 5) : -1;
    c->angle = argc > 4 ? Arg_GetFloat(args, 4) : 0.0f;
    c->hspeed = argc > 6 ? Arg_GetFloat(args, 6) : -1.0f;
    c->vspeed = argc > 7 ? Arg_GetFloat(args, 7) : -1.0f;
    c->hborder = argc > 8 ? Arg_GetFloat(args, 8) : 0.0f;
    c->vborder = argc > 9 ? Arg_GetFloat(args, 9) : 0.0f;
    const float cx = c->viewX + c->viewWidth * 0.5f, cy = c->viewY + c->viewHeight * 0.5f;
    if (c->IsPerspective()) c->BuildPerspectiveView(cx, cy);
    else c->BuildOrthographicView(cx, cy);
}

CAMERA_BUILTIN(F_CameraDestroy) {
    if (CCamera* c = Camera(result, argc, args, 1, "camera_destroy")) {
        if (Camera_GetActive() == c) Camera_SetActive(nullptr);
        Camera_Destroy(c->id);
    }
}

// The drawing side of applying a camera is the graphics module's (the active camera is not
// changed); here the camera is brought up to date.
CAMERA_BUILTIN(F_CameraApply) {
    if (CCamera* c = Camera(result, argc, args, 1, "camera_apply"))
        if (c->dirty) c->RebuildView();
}

CAMERA_BUILTIN(F_CameraCopyTransforms) {
    result.SetReal(-1);
    if (!Count(argc, 2, "camera_copy_transforms")) return;
    CCamera* to = Camera_FindById(Arg_GetInt32(args, 0));
    CCamera* from = Camera_FindById(Arg_GetInt32(args, 1));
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
    to->SetViewMatrix(from->view);
    to->SetProjMatrix(from->projection);
}

CAMERA_BUILTIN(F_CameraGetActive) {
    result.SetReal(-1);
    if (!Count(argc, 0, "camera_get_active")) return;
    if (CCamera* c = Camera_GetActive()) result.SetReal(c->id);
}

CAMERA_BUILTIN(F_CameraGetDefault) {
    result.SetReal(-1);
    if (!Count(argc, 0, "camera_get_default")) return;
    if (Camera_FindById(g_DefaultCameraId)) result.SetReal(g_DefaultCameraId);
}

CAMERA_BUILTIN(F_CameraSetDefault) {
    if (!Count(argc, 1, "camera_set_default")) return;
    const int32_t id = Arg_GetInt32(args, 0);
    if (Camera_FindById(id)) {
        g_DefaultCameraId = id;
        Camera_RefreshViewCameras();
    }
}

CAMERA_BUILTIN(F_CameraSetViewMat) {
    if (CCamera* c = Camera(result, argc, args, 2, "camera_set_view_mat")) {
        float m[16];
        if (!MatrixArg(args, 1, "camera_set_view_mat", m)) return;
        if (c->dirty) c->RebuildView();
        c->SetViewMatrix(m);
    }
}

CAMERA_BUILTIN(F_CameraSetProjMat) {
    if (CCamera* c = Camera(result, argc, args, 2, "camera_set_proj_mat")) {
        float m[16];
        if (!MatrixArg(args, 1, "camera_set_proj_mat", m)) return;
        if (c->dirty) c->RebuildView();
        c->SetProjMatrix(m);
    }
}

CAMERA_BUILTIN(F_CameraSetUpdateScript) {
    if (CCamera* c = Camera(result, argc, args, 2, "camera_set_update_script")) c->SetUpdateScript(args[1]);
}
CAMERA_BUILTIN(F_CameraSetBeginScript) {
    if (CCamera* c = Camera(result, argc, args, 2, "camera_set_begin_script")) c->SetBeginScript(args[1]);
}
CAMERA_BUILTIN(F_CameraSetEndScript) {
    if (CCamera* c = Camera(result, argc, args, 2, "camera_set_end_script")) c->SetEndScript(args[1]);
}

CAMERA_BUILTIN(F_CameraSetViewPos) {
    if (CCamera* c = Camera(result, argc, args, 3, "camera_set_view_pos")) {
        c->viewX = Arg_GetFloat(args, 1);
        c->viewY = Arg_GetFloat(args, 2);
        c->dirty = true;
    }
}
CAMERA_BUILTIN(F_CameraSetViewSize) {
    if (CCamera* c = Camera(result, argc, args, 3, "camera_set_view_size")) {
        c->viewWidth = Arg_GetFloat(args, 1);
        c->viewHeight = Arg_GetFloat(args, 2);
        c->dirty = true;
    }
}
CAMERA_BUILTIN(F_CameraSetViewSpeed) {
    if (CCamera* c = Camera(result, argc, args, 3, "camera_set_view_speed")) {
        c->hspeed = Arg_GetFloat(args, 1);
        c->vspeed = Arg_GetFloat(args, 2);
    }
}
CAMERA_BUILTIN(F_CameraSetViewBorder) {
    if (CCamera* c = Camera(result, argc, args, 3, "camera_set_view_border")) {
        c->hborder = Arg_GetFloat(args, 1);
        c->vborder = Arg_GetFloat(args, 2);
    }
}
CAMERA_BUILTIN(F_CameraSetViewAngle) {
    if (CCamera* c = Camera(result, argc, args, 2, "camera_set_view_angle")) {
        c->angle = Arg_GetFloat(args, 1);
        c->dirty = true;
    }
}
CAMERA_BUILTIN(F_CameraSetViewTarget) {
    if (CCamera* c = Camera(result, argc, args, 2, "camera_set_view_target")) c->target = Arg_GetInt32(args, 1);
}

CAMERA_BUILTIN(F_CameraGetViewMat) {
    if (CCamera* c = Camera(result, argc, args, 1, "camera_get_view_mat")) {
        if (c->dirty) c->RebuildView();
        SetMatrixResult(result, c->view);
    }
}
CAMERA_BUILTIN(F_CameraGetProjMat) {
    if (CCamera* c = Camera(result, argc, args, 1, "camera_get_proj_mat")) {
        if (c->dirty) c->RebuildView();
        float m[16];
        c->DrawProjection(m);
        SetMatrixResult(result, m);
    }
}

void Script(RValue& result, int32_t argc, RValue* args, const char* name, RValue CCamera::*slot) {
    if (CCamera* c = Camera(result, argc, args, 1, name)) result.Assign(c->*slot);
}
CAMERA_BUILTIN(F_CameraGetUpdateScript) { Script(result, argc, args, "camera_get_update_script", &CCamera::updateScript); }
CAMERA_BUILTIN(F_CameraGetBeginScript) { Script(result, argc, args, "camera_get_begin_script", &CCamera::beginScript); }
CAMERA_BUILTIN(F_CameraGetEndScript) { Script(result, argc, args, "camera_get_end_script", &CCamera::endScript); }

void Number(RValue& result, int32_t argc, RValue* args, const char* name, float CCamera::*field) {
    if (CCamera* c = Camera(result, argc, args, 1, name)) result.SetReal(c->*field);
}
CAMERA_BUILTIN(F_CameraGetViewX) { Number(result, argc, args, "camera_get_view_x", &CCamera::viewX); }
CAMERA_BUILTIN(F_CameraGetViewY) { Number(result, argc, args, "camera_get_view_y", &CCamera::viewY); }
CAMERA_BUILTIN(F_CameraGetViewWidth) { Number(result, argc, args, "camera_get_view_width", &CCamera::viewWidth); }
CAMERA_BUILTIN(F_CameraGetViewHeight) { Number(result, argc, args, "camera_get_view_height", &CCamera::viewHeight); }
CAMERA_BUILTIN(F_CameraGetViewSpeedX) { Number(result, argc, args, "camera_get_view_speed_x", &CCamera::hspeed); }
CAMERA_BUILTIN(F_CameraGetViewSpeedY) { Number(result, argc, args, "camera_get_view_speed_y", &CCamera::vspeed); }
CAMERA_BUILTIN(F_CameraGetViewBorderX) { Number(result, argc, args, "camera_get_view_border_x", &CCamera::hborder); }
CAMERA_BUILTIN(F_CameraGetViewBorderY) { Number(result, argc, args, "camera_get_view_border_y", &CCamera::vborder); }
CAMERA_BUILTIN(F_CameraGetViewAngle) { Number(result, argc, args, "camera_get_view_angle", &CCamera::angle); }

CAMERA_BUILTIN(F_CameraGetViewTarget) {
    if (CCamera* c = Camera(result, argc, args, 1, "camera_get_view_target")) {
        if (c->target < 0) {
            result.SetReal(c->target);
        } else {
            result.Free();
            result.InitRef(REFTYPE_INSTANCE, uint32_t(c->target));
        }
    }
}

// --- views of the running room: indices 8 and above (and negative ones) address view 0 ---

RoomView* ViewArg(RValue* args) {
    CRoom* room = Room_Current();
    if (!room) return nullptr;
    const uint32_t index = uint32_t(Arg_GetInt32(args, 0));
    return &room->views[index < 8 ? index : 0];
}

int32_t Nearest(RValue* args, int32_t n) { return int32_t(std::lround(Arg_GetReal(args, n))); }

template <typename Read>
void ViewGet(RValue& result, int32_t argc, RValue* args, const char* name, double fallback, Read read) {
    result.SetReal(-1);
    if (!Count(argc, 1, name)) return;
    result.SetReal(fallback);
    if (RoomView* v = ViewArg(args)) read(*v, result);
}
template <typename Apply>
void ViewSet(int32_t argc, RValue* args, const char* name, Apply apply) {
    if (!Count(argc, 2, name)) return;
    if (RoomView* v = ViewArg(args)) apply(*v, args);
}

CAMERA_BUILTIN(F_ViewGetCamera) {
    ViewGet(result, argc, args, "view_get_camera", 0, [](RoomView& v, RValue& r) { r.SetReal(v.cameraID); });
}
CAMERA_BUILTIN(F_ViewGetVisible) {
    ViewGet(result, argc, args, "view_get_visible", -1, [](RoomView& v, RValue& r) { r.SetReal(v.visible ? 1 : 0); });
}
CAMERA_BUILTIN(F_ViewGetXport) {
    ViewGet(result, argc, args, "view_get_xport", -1, [](RoomView& v, RValue& r) { r.SetReal(v.xport); });
}
CAMERA_BUILTIN(F_ViewGetYport) {
    ViewGet(result, argc, args, "view_get_yport", -1, [](RoomView& v, RValue& r) { r.SetReal(v.yport); });
}
CAMERA_BUILTIN(F_ViewGetWport) {
    ViewGet(result, argc, args, "view_get_wport", -1, [](RoomView& v, RValue& r) { r.SetReal(v.wport); });
}
CAMERA_BUILTIN(F_ViewGetHport) {
    ViewGet(result, argc, args, "view_get_hport", -1, [](RoomView& v, RValue& r) { r.SetReal(v.hport); });
}
CAMERA_BUILTIN(F_ViewGetSurfaceId) {
    ViewGet(result, argc, args, "view_get_surface_id", -1, [](RoomView& v, RValue& r) {
        r.Free();
        r.InitRef(REFTYPE_SURFACE, uint32_t(v.surfaceId));
    });
}
CAMERA_BUILTIN(F_ViewSetCamera) {
    ViewSet(argc, args, "view_set_camera", [](RoomView& v, RValue* a) {
        v.cameraID = Nearest(a, 1);
        Camera_RefreshViewCameras();
    });
}
CAMERA_BUILTIN(F_ViewSetVisible) {
    ViewSet(argc, args, "view_set_visible", [](RoomView& v, RValue* a) { v.visible = Nearest(a, 1) > 0.5; });
}
CAMERA_BUILTIN(F_ViewSetXport) { ViewSet(argc, args, "view_set_xport", [](RoomView& v, RValue* a) { v.xport = Nearest(a, 1); }); }
CAMERA_BUILTIN(F_ViewSetYport) { ViewSet(argc, args, "view_set_yport", [](RoomView& v, RValue* a) { v.yport = Nearest(a, 1); }); }
CAMERA_BUILTIN(F_ViewSetWport) { ViewSet(argc, args, "view_set_wport", [](RoomView& v, RValue* a) { v.wport = Nearest(a, 1); }); }
CAMERA_BUILTIN(F_ViewSetHport) { ViewSet(argc, args, "view_set_hport", [](RoomView& v, RValue* a) { v.hport = Nearest(a, 1); }); }
CAMERA_BUILTIN(F_ViewSetSurfaceId) {
    ViewSet(argc, args, "view_set_surface_id", [](RoomView& v, RValue* a) {
        // A surface reference or a plain number; which surfaces exist is the graphics module's.
        v.surfaceId = a[1].Kind() == VALUE_REF ? int32_t(a[1].bits & 0xFFFFFFFFu) : Arg_GetInt32(a, 1);
    });
}

struct Row {
    const char* name;
    BuiltinRoutine routine;
    int32_t count;
};

const Row kRows[] = {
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
    for (const Row& row : kRows) Function_Add(row.name, row.routine, row.count, false);
}
