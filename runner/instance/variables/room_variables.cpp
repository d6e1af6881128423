// The running room: which room runs and how to change it, its size, caption, speed and
// persistence, its instance list, its legacy background slots and its views. While no room runs
// reads give their defaults and writes do nothing (view geometry writes still mark the render
// state).
#include <string>

#include "runner/instance/host_services.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_commands.h"
#include "runner/instance/room_services.h"
#include "runner/instance/room_slots.h"
#include "runner/instance/room_state.h"
#include "runner/instance/variables/builtin_variables_init.h"
#include "runner/instance/variables/variable_values.h"
#include "runner/script/error/error.h"
#include "runner/script/value/ref_string.h"

// Serves the room variables from the RoomState that RunningRoom returns, asked for again at each
// access so that no pointer outlives a room change. Plain fields get their getter and setter from
// the ROOM_INT, ROOM_FLAG and SLOT_FIELD macros, while values with rules of their own, such as
// caption, speed and view surface, have named functions. kRoomRows ties the names to these
// functions and RoomFamily hands the table to the registry. The hooks in g_RoomSlotServices are
// optional and are tested before use. A setter returns false only when it refuses a value, which
// happens for the room speed and the view surface.
RoomSlotServices g_RoomSlotServices;

namespace variables {
namespace {

bool GetRoom(QZObjectBase*, int32_t, RValue* result) { return Ref(result, REFTYPE_ROOM, RunningRoomIndex()); }
bool SetRoom(QZObjectBase*, int32_t, const RValue* value) {
    // The argument readers take a non-const argument array, so a local copy serves as an array of
    // one, read at index 0.
    RValue copy = *value;
    // The index is passed on without a check here, and the write reports success whatever the
    // command makes of it.
    Command_RoomGoto(Arg_GetInt32(&copy, 0));
    return true;
}

bool SetTransitionKind(QZObjectBase*, int32_t, const RValue*) {
    DebugConsole_Output(
        "BUG: Room transitions don't function well - setting to 0 - look at Variable_BuiltIn SV_TransitionKind() .\n");
    // The written value is not looked at: each write leaves 0, logs the message and still counts
    // as done.
    g_GameVariables.transitionKind = 0;
    return true;
}

bool GetInstanceCount(QZObjectBase*, int32_t, RValue* result) {
    const RoomState* room = RunningRoom();
    // A running room with no active instances gives 0, so -1 is distinct and means that no room
    // runs.
    return Real(result, room ? double(room->active.size()) : -1.0);
}
bool GetInstanceId(QZObjectBase*, int32_t index, RValue* result) {
    const RoomState* room = RunningRoom();
    // The room test has to come first, since the size is read through the pointer. With three
    // active instances, indices 0 to 2 give their ids, while 3 and -1 fall through to -4.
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
    // Whatever the result still holds is released before a new string is set up in its place.
    result->Free();
    // Without a room the caption reads as an empty string, not as the -1 that the numeric fields
    // give.
    RValue_InitString(result, room ? room->caption.c_str() : "");
    return true;
}
bool SetCaption(QZObjectBase*, int32_t, const RValue* value) {
    RoomState* room = RunningRoom();
    if (!room) return true;
    const char* text = RValue_StringText(*value);
    // A null text clears the caption. value->str is touched only when there is text, and its
    // length is used instead of a search for the terminating zero.
    room->caption = text ? std::string(text, size_t(value->str->Length())) : std::string();
    return true;
}

// The speed is read from the host's clock, not from room->speed, so it has an answer with no room
// running.
bool GetRoomSpeed(QZObjectBase*, int32_t, RValue* result) { return Real(result, host::ClockFPS()); }
bool SetRoomSpeed(QZObjectBase*, int32_t, const RValue* value) {
    const double speed = ToReal(value);
    // The test is made on the rounded value, so 0.4 counts as 0 and is refused just as -5 is. It
    // comes before both branches, so neither the clock nor the room is touched by a refused value.
    if (Nearest(speed) <= 0) {
        Script_RuntimeError("Trying to set the room speed to a value <= 0.");
        return false;
    }
    if (host::Version2()) {
        // The clock gets the unrounded value, so 59.94 keeps its fraction. No running room is
        // needed on this path.
        host::SetClockFPS(speed);
        return true;
    }
    // Here the speed belongs to the room and loses its fraction: 30.7 is stored as 30. With no
    // room the write is dropped but still succeeds.
    if (RoomState* room = RunningRoom()) room->speed = Truncated(speed);
    return true;
}

bool GetColour(QZObjectBase*, int32_t, RValue* result) {
    const RoomState* room = RunningRoom();
    return Real(result, room ? double(room->colour) : -1.0);
}
bool SetColour(QZObjectBase*, int32_t, const RValue* value) {
    // The cast keeps the bits of the rounded int32, so a written -1 becomes 4294967295.
    if (RoomState* room = RunningRoom()) room->colour = uint32_t(NearestOf(value));
    return true;
}

// --- legacy background slots and views ---

bool ReadZero(QZObjectBase*, int32_t, RValue* result) { return Real(result, 0); }
// A row with this setter is registered as writable and swallows the value. A null setter would
// make the variable read-only instead.
bool TakeNothing(QZObjectBase*, int32_t, const RValue*) { return true; }
void MarkRenderState() {
    // The hook is optional; without one there is nothing to mark.
    if (g_VariableServices.markRenderStateDirty) g_VariableServices.markRenderStateDirty();
}

LegacyBackgroundSlot* Background(int32_t index) {
    RoomState* room = RunningRoom();
    // Returns a pointer into the running room, so setters change the room itself. The index is not
    // checked here: RoomSlot_Index has to give a valid slot for whatever int32 a script passes,
    // negative ones included.
    return room ? &room->slots.backgrounds[RoomSlot_Index(index)] : nullptr;
}
RoomViewSlot* View(int32_t index) {
    RoomState* room = RunningRoom();
    // Follows the same rules as Background, on the view array; null means that no room runs.
    return room ? &room->slots.views[RoomSlot_Index(index)] : nullptr;
}

// A field of a slot: -1 without a running room; the write's conversion (nearest, single, flag
// at least 1), then for view geometry the render-state mark, which happens with no room too.
#define SLOT_FIELD(Slot, field, convert, after)                               \
    [](QZObjectBase*, int32_t index, RValue* result) -> bool {                \
        const auto* slot = Slot(index);                                       \
        return Real(result, slot ? double(slot->field) : -1.0);               \
    },                                                                        \
    [](QZObjectBase*, int32_t index, const RValue* value) -> bool {           \
        if (auto* slot = Slot(index)) slot->field = convert(value);           \
        after;                                                                \
        return true;                                                          \
    }
// The (void)0 fills the macro's last step with a statement that does nothing.
#define BACKGROUND(field, convert) SLOT_FIELD(Background, field, convert, (void)0)
// For view fields whose change does not mark the render state: visibility, borders, speeds and the
// followed object.
#define VIEW(field, convert) SLOT_FIELD(View, field, convert, (void)0)
// The mark is set after the store and on each write, even when the new value equals the old one.
#define VIEW_GEOMETRY(field, convert) SLOT_FIELD(View, field, convert, MarkRenderState())

// The size of the slot's background, 0 when it names none (with no running room too).
template <bool Width>
bool GetBackgroundSize(QZObjectBase*, int32_t index, RValue* result) {
    const LegacyBackgroundSlot* slot = Background(index);
    int32_t width = 0, height = 0;
    // The tests run left to right, so the hook is called only with a slot to ask about. Its width
    // and height count only when it returns true.
    if (!slot || !g_RoomSlotServices.backgroundSize || !g_RoomSlotServices.backgroundSize(slot->index, &width, &height))
        return Real(result, 0);
    // The template argument picks the side, because a getter's signature has no room for an extra
    // parameter.
    return Real(result, Width ? width : height);
}

bool GetViewsEnabled(QZObjectBase*, int32_t, RValue* result) {
    const RoomState* room = RunningRoom();
    return Real(result, room ? (room->slots.viewsEnabled ? 1.0 : 0.0) : -1.0);
}
bool SetViewsEnabled(QZObjectBase*, int32_t, const RValue* value) {
    if (RoomState* room = RunningRoom()) room->slots.viewsEnabled = FlagAtLeastOne(value);
    return true;
}
bool GetViewCurrent(QZObjectBase*, int32_t, RValue* result) {
    if (!RunningRoom()) return Real(result, -1);
    // With a room but no hook the current view is 0; the -1 above is kept for the case of no room.
    return Real(result, g_RoomSlotServices.currentView ? g_RoomSlotServices.currentView() : 0);
}
bool GetViewCamera(QZObjectBase*, int32_t index, RValue* result) {
    const RoomViewSlot* view = View(index);
    // Gives 0 without a room, unlike the SLOT_FIELD reads, which give -1.
    return Real(result, view ? view->cameraID : 0);
}
// Without a running room there is no surface to name.
bool GetViewSurface(QZObjectBase*, int32_t index, RValue* result) {
    const RoomViewSlot* view = View(index);
    return Ref(result, REFTYPE_SURFACE, view ? view->surfaceId : -1);
}
bool SetViewSurface(QZObjectBase*, int32_t index, const RValue* value) {
    RValue copy = *value;
    // The upper 32 bits of a reference hold its type. For a reference to something other than a
    // surface, the checked read below is made with its result dropped, and the false return leaves
    // the view's surface as it was.
    if (value->Kind() == VALUE_REF && uint32_t(value->bits >> 32) != REFTYPE_SURFACE) {
        Arg_GetRefChecked(&copy, 0, REFTYPE_SURFACE, nullptr, false);
        return false;
    }
    // The conversion comes before the slot lookup, so the value is checked even when no room runs.
    const int32_t surface = Arg_GetRefChecked(&copy, 0, REFTYPE_SURFACE, nullptr, false);
    if (RoomViewSlot* view = View(index)) view->surfaceId = surface;
    return true;
}

// The order here has no effect on ids, as the registry searches by name, but each spelling has to
// match its entry in the global name list or that entry gets the placeholder. The field macros
// expand to two functions and so fill both the getter and the setter place. A null setter makes a
// row read-only. The color and colour rows share one field, so a write through either shows in
// both.
const VariableRow kRoomRows[] = {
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
    {"background_visible", BACKGROUND(visible, FlagAtLeastOne)},
    {"background_foreground", BACKGROUND(foreground, FlagAtLeastOne)},
    {"background_index", BACKGROUND(index, NearestOf)},
    {"background_x", BACKGROUND(x, SingleOf)},
    {"background_y", BACKGROUND(y, SingleOf)},
    {"background_width", GetBackgroundSize<true>, nullptr},
    {"background_height", GetBackgroundSize<false>, nullptr},
    {"background_htiled", BACKGROUND(htiled, FlagAtLeastOne)},
    {"background_vtiled", BACKGROUND(vtiled, FlagAtLeastOne)},
    {"background_xscale", BACKGROUND(xscale, SingleOf)},
    {"background_yscale", BACKGROUND(yscale, SingleOf)},
    {"background_hspeed", BACKGROUND(hspeed, SingleOf)},
    {"background_vspeed", BACKGROUND(vspeed, SingleOf)},
    {"background_blend", BACKGROUND(blend, NearestOf)},
    {"background_alpha", BACKGROUND(alpha, SingleOf)},
    {"view_enabled", GetViewsEnabled, SetViewsEnabled},
    {"view_current", GetViewCurrent, nullptr},
    {"view_visible", VIEW(visible, FlagAtLeastOne)},
    {"view_xview", VIEW_GEOMETRY(xview, SingleOf)},
    {"view_yview", VIEW_GEOMETRY(yview, SingleOf)},
    {"view_wview", VIEW_GEOMETRY(wview, SingleOf)},
    {"view_hview", VIEW_GEOMETRY(hview, SingleOf)},
    {"view_xport", VIEW_GEOMETRY(xport, NearestOf)},
    {"view_yport", VIEW_GEOMETRY(yport, NearestOf)},
    {"view_wport", VIEW_GEOMETRY(wport, NearestOf)},
    {"view_hport", VIEW_GEOMETRY(hport, NearestOf)},
    {"view_angle", VIEW_GEOMETRY(angle, SingleOf)},
    {"view_hborder", VIEW(hborder, NearestOf)},
    {"view_vborder", VIEW(vborder, NearestOf)},
    {"view_hspeed", VIEW(hspeed, NearestOf)},
    {"view_vspeed", VIEW(vspeed, NearestOf)},
    {"view_object", VIEW(object, NearestOf)},
    {"view_surface_id", GetViewSurface, SetViewSurface},
    {"view_camera", GetViewCamera, [](QZObjectBase*, int32_t index, const RValue* value) -> bool {
         // The camera number is rounded and stored without a check that such a camera exists.
         if (RoomViewSlot* view = View(index)) view->cameraID = NearestOf(value);
         return true;
     }},
};

}  // namespace

// The registry calls this again for each name it looks up here, so it has to stay cheap and give
// the same table each time.
VariableFamily RoomFamily() { return FamilyOf(kRoomRows); }

}  // namespace variables
