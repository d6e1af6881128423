// Event dispatch: runs an object event's code on an instance, with inheritance through the
// object's flattened event table, a nesting limit, and the current-event values the built-in
// variables and error reports read. Also the per-frame event passes in their least form.
#pragma once

#include <cstdint>

class CInstance;
class QZObjectBase;

enum EventType : int32_t {
    EVENT_CREATE = 0,
    EVENT_DESTROY = 1,
    EVENT_ALARM = 2,
    EVENT_STEP = 3,
    EVENT_COLLISION = 4,
    EVENT_KEYBOARD = 5,
    EVENT_MOUSE = 6,
    EVENT_OTHER = 7,
    EVENT_DRAW = 8,
    EVENT_KEYPRESS = 9,
    EVENT_KEYRELEASE = 10,
    EVENT_CLEANUP = 12,
    EVENT_PRE_CREATE = 14,
};
enum StepSubtype : int32_t { STEP_NORMAL = 0, STEP_BEGIN = 1, STEP_END = 2 };
enum OtherSubtype : int32_t {
    OTHER_GAME_START = 2,
    OTHER_GAME_END = 3,
    OTHER_ROOM_START = 4,
    OTHER_ROOM_END = 5,
    OTHER_ANIMATION_END = 7,
    OTHER_END_OF_PATH = 8,
};

// The deepest nesting of events; one more is refused with a script error.
constexpr int32_t kMaxEventDepth = 32;

// What `event_type`, `event_number` and `event_object` read.
struct CurrentEvent {
    int32_t type = 0;
    int32_t subtype = 0;
    int32_t object = 0;
};
extern CurrentEvent g_CurrentEvent;
int32_t Event_Depth();

// Runs the event of the object (normally self's) on self. Nothing without a running room, a
// type, or a handler; while a room change is pending only creation, destroy, alarm and other
// events of persistent instances (or in a persistent room) run; clean-up runs unless errors are
// suppressed. A nesting deeper than 32 raises a script error.
void PerformEvent(QZObjectBase* self, QZObjectBase* other, int32_t objectIndex, int32_t type, int32_t subtype);
// PerformEvent with self's object; a script exception ends the game through the unhandled path.
void PerformEventGuarded(CInstance* self, CInstance* other, int32_t type, int32_t subtype);
// The event on every active instance of the running room, unless a room change is pending.
void PerformEventAll(int32_t type, int32_t subtype);

// The frame passes (least forms): step events (subtype 0 step, 1 begin, 2 end) for the active
// instances that existed when the frame started.
void Run_StepEvents(int32_t subtype);
