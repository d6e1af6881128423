// The running room: which room runs and how to change it, its size, caption, speed and
// persistence, and its instance list. While no room runs reads give their defaults and writes do
// nothing. The legacy background slots and the views are least forms until rooms carry them:
// they read as with no running room and take writes without keeping them.
#include <string>

#include "runner/instance/host_services.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_commands.h"
#include "runner/instance/room_services.h"
#include "runner/instance/room_state.h"
#include "runner/instance/variables/builtin_variables_init.h"
#include "runner/instance/variables/variable_values.h"
#include "runner/script/error/error.h"
#include "runner/script/value/ref_string.h"

namespace variables {
namespace {

bool GetRoom(QZObjectBase*, int32_t, RValue* result) { return Ref(result, REFTYPE_ROOM, RunningRoomIndex()); }
bool SetRoom(QZObjectBase*, int32_t, const RValue* value) {
    RValue copy = *value;
    Command_RoomGoto(Arg_GetInt32(&copy, 0));
    return true;
}

bool SetTransitionKind(QZObjectBase*, int32_t, const RValue*) {
    DebugConsole_Output(
        "BUG: Room transitions don't function well - setting to 0 - look at Variable_BuiltIn SV_TransitionKind() .\n");
    g_GameVariables.transitionKind = 0;
    return true;
}

bool GetInstanceCount(QZObjectBase*, int32_t, RValue* result) {
    const RoomState* room = RunningRoom();
    return Real(result, room ? double(room->active.size()) : -1.0);
}
bool GetInstanceId(QZObjectBase*, int32_t index, RValue* result) {
    const RoomState* room = RunningRoom();
    if (room && index >= 0 && size_t(index) < room->active.size()) return Real(result, room->active[size_t(index)]->id);
    return Real(result, -4);
}

// An int field of the running room: -1 without one; writes the nearest int32.
#define ROOM_INT(field)                                                      \
    [](QZObjectBase*, int32_t, RValue* result) -> bool {                     \
        const RoomState* room = RunningRoom();                               \
        return Real(result, room ? double(room->field) : -1.0);              \
    },                                                                       \
    [](QZObjectBase*, int32_t, const RValue* value) -> bool {                \
        if (RoomState* room = RunningRoom()) room->field = NearestOf(value); \
        return true;                                                         \
    }

// A flag of the running room: -1 without one; writes the at-least-one rule.
#define ROOM_FLAG(field)                                                          \
    [](QZObjectBase*, int32_t, RValue* result) -> bool {                          \
        const RoomState* room = RunningRoom();                                    \
        return Real(result, room ? (room->field ? 1.0 : 0.0) : -1.0);             \
    },                                                                            \
    [](QZObjectBase*, int32_t, const RValue* value) -> bool {                     \
        if (RoomState* room = RunningRoom()) room->field = FlagAtLeastOne(value); \
        return true;                                                              \
    }

bool GetCaption(QZObjectBase*, int32_t, RValue* result) {
    const RoomState* room = RunningRoom();
    result->Free();
    RValue_InitString(result, room ? room->caption.c_str() : "");
    return true;
}
bool SetCaption(QZObjectBase*, int32_t, const RValue* value) {
    RoomState* room = RunningRoom();
    if (!room) return true;
    const char* text = RValue_StringText(*value);
    room->caption = text ? std::string(text, size_t(value->str->Length())) : std::string();
    return true;
}

bool GetRoomSpeed(QZObjectBase*, int32_t, RValue* result) { return Real(result, host::ClockFPS()); }
bool SetRoomSpeed(QZObjectBase*, int32_t, const RValue* value) {
    const double speed = ToReal(value);
    if (Nearest(speed) <= 0) {
        Script_RuntimeError("Trying to set the room speed to a value <= 0.");
        return false;
    }
    if (host::Version2()) {
        host::SetClockFPS(speed);
        return true;
    }
    if (RoomState* room = RunningRoom()) room->speed = Truncated(speed);
    return true;
}

bool GetColour(QZObjectBase*, int32_t, RValue* result) {
    const RoomState* room = RunningRoom();
    return Real(result, room ? double(room->colour) : -1.0);
}
bool SetColour(QZObjectBase*, int32_t, const RValue* value) {
    if (RoomState* room = RunningRoom()) room->colour = uint32_t(NearestOf(value));
    return true;
}

// Background slots and views until rooms carry them.
bool ReadMinusOne(QZObjectBase*, int32_t, RValue* result) { return Real(result, -1); }
bool ReadZero(QZObjectBase*, int32_t, RValue* result) { return Real(result, 0); }
bool TakeNothing(QZObjectBase*, int32_t, const RValue*) { return true; }
bool ViewWrite(QZObjectBase*, int32_t, const RValue*) {
    // The render state is marked even when no room runs.
    if (g_VariableServices.markRenderStateDirty) g_VariableServices.markRenderStateDirty();
    return true;
}
bool GetViewCurrent(QZObjectBase*, int32_t, RValue* result) { return Real(result, RunningRoom() ? 0 : -1); }
bool GetViewSurface(QZObjectBase*, int32_t, RValue* result) { return Ref(result, REFTYPE_SURFACE, -1); }
bool SetViewSurface(QZObjectBase*, int32_t, const RValue* value) {
    RValue copy = *value;
    if (value->Kind() == VALUE_REF && uint32_t(value->bits >> 32) != REFTYPE_SURFACE) {
        Arg_GetRefChecked(&copy, 0, REFTYPE_SURFACE, nullptr, false);
        return false;
    }
    Arg_GetRefChecked(&copy, 0, REFTYPE_SURFACE, nullptr, false);
    return true;
}

const VariableRow kRows[] = {
    {"room", GetRoom, SetRoom},
    {"room_first", [](QZObjectBase*, int32_t, RValue* r) { return Ref(r, REFTYPE_ROOM, rooms::FirstInOrder()); },
     nullptr},
    {"room_last", [](QZObjectBase*, int32_t, RValue* r) { return Ref(r, REFTYPE_ROOM, rooms::LastInOrder()); }, nullptr},
    {"transition_kind", [](QZObjectBase*, int32_t, RValue* r) { return Real(r, g_GameVariables.transitionKind); },
     SetTransitionKind},
    {"transition_steps", ReadZero, TakeNothing},
    {"instance_count", GetInstanceCount, nullptr},
    {"instance_id", GetInstanceId, nullptr},
    {"room_width", ROOM_INT(width)},
    {"room_height", ROOM_INT(height)},
    {"room_caption", GetCaption, SetCaption},
    {"room_speed", GetRoomSpeed, SetRoomSpeed},
    {"room_persistent", ROOM_FLAG(persistent)},
    {"background_color", GetColour, SetColour},
    {"background_showcolor", ROOM_FLAG(showColour)},
    {"background_colour", GetColour, SetColour},
    {"background_showcolour", ROOM_FLAG(showColour)},
    {"background_visible", ReadMinusOne, TakeNothing},
    {"background_foreground", ReadMinusOne, TakeNothing},
    {"background_index", ReadMinusOne, TakeNothing},
    {"background_x", ReadMinusOne, TakeNothing},
    {"background_y", ReadMinusOne, TakeNothing},
    {"background_width", ReadZero, nullptr},
    {"background_height", ReadZero, nullptr},
    {"background_htiled", ReadMinusOne, TakeNothing},
    {"background_vtiled", ReadMinusOne, TakeNothing},
    {"background_xscale", ReadMinusOne, TakeNothing},
    {"background_yscale", ReadMinusOne, TakeNothing},
    {"background_hspeed", ReadMinusOne, TakeNothing},
    {"background_vspeed", ReadMinusOne, TakeNothing},
    {"background_blend", ReadMinusOne, TakeNothing},
    {"background_alpha", ReadMinusOne, TakeNothing},
    {"view_enabled", ReadMinusOne, TakeNothing},
    {"view_current", GetViewCurrent, nullptr},
    {"view_visible", ReadMinusOne, TakeNothing},
    {"view_xview", ReadMinusOne, ViewWrite},
    {"view_yview", ReadMinusOne, ViewWrite},
    {"view_wview", ReadMinusOne, ViewWrite},
    {"view_hview", ReadMinusOne, ViewWrite},
    {"view_xport", ReadMinusOne, ViewWrite},
    {"view_yport", ReadMinusOne, ViewWrite},
    {"view_wport", ReadMinusOne, ViewWrite},
    {"view_hport", ReadMinusOne, ViewWrite},
    {"view_angle", ReadMinusOne, ViewWrite},
    {"view_hborder", ReadMinusOne, TakeNothing},
    {"view_vborder", ReadMinusOne, TakeNothing},
    {"view_hspeed", ReadMinusOne, TakeNothing},
    {"view_vspeed", ReadMinusOne, TakeNothing},
    {"view_object", ReadMinusOne, TakeNothing},
    {"view_surface_id", GetViewSurface, SetViewSurface},
    {"view_camera", ReadZero, TakeNothing},
};

}  // namespace

VariableFamily RoomFamily() { return FamilyOf(kRows); }

}  // namespace variables
