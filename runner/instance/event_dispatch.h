// Event dispatch: runs an object event's code on an instance, through the object's flattened event
// map (inheritance was resolved at load), with a nesting limit and the current-event values that
// the built-in variables and error reports read. Timeline moments have their own entry.
#pragma once

#include <cstdint>

class CEvent;
class CInstance;
class QZObjectBase;
struct InstanceList;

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
    EVENT_GESTURE = 13,
    EVENT_PRE_CREATE = 14,
};
enum StepSubtype : int32_t { STEP_NORMAL = 0, STEP_BEGIN = 1, STEP_END = 2 };
enum OtherSubtype : int32_t {
    OTHER_OUTSIDE_ROOM = 0,
    OTHER_BOUNDARY = 1,
    OTHER_GAME_START = 2,
    OTHER_GAME_END = 3,
    OTHER_ROOM_START = 4,
    OTHER_ROOM_END = 5,
    OTHER_ANIMATION_END = 7,
    OTHER_END_OF_PATH = 8,
    OTHER_USER0 = 10,
    OTHER_OUTSIDE_VIEW0 = 40,
    OTHER_BOUNDARY_VIEW0 = 50,
};
// The event type the current-event values show while a timeline moment runs.
constexpr int32_t kTimelineEventType = 100000;

// The deepest nesting of events; one more is refused with a script error.
constexpr int32_t kMaxEventDepth = 32;

// What `event_type`, `event_number` and `event_object` read.
struct CurrentEvent {
    int32_t type = 0;
    int32_t subtype = 0;
    int32_t object = 0;
};
extern CurrentEvent g_CurrentEvent;
// Events in progress (PerformEvent calls that passed the limit and have not returned).
int32_t Event_Depth();
// Back to no event in progress and the current event 0, 0, 0 (relaunch and tests).
void Event_ResetState();

// Runs the event of the object (normally self's) on self. Nothing without a running room, an
// object type or a handler; while a room change is pending only creation, destroy, alarm and
// other events of persistent instances (or in a persistent room) run; clean-up runs unless errors
// are suppressed. A nesting deeper than 32 raises a script error and the event does not run.
// The depth, the current event and the error context are put back however the handler is left,
// a script exception included: a script try block further out may catch it and go on.
void PerformEvent(QZObjectBase* self, QZObjectBase* other, int32_t objectIndex, int32_t type, int32_t subtype);
// PerformEvent with self's object; nothing for a null self. A script exception that escapes ends
// in the unhandled-exception path. The frame passes use this entry.
void PerformEventGuarded(CInstance* self, CInstance* other, int32_t type, int32_t subtype);
// A handler a walk over one object's instances looks up once for all of them: the event
// (GetEvent(type, subtype) of the object, null when it has none) and, when its code is a plain
// compiled event function (Code_DirectEventFunction), that function.
struct FoundEvent {
    CEvent* event = nullptr;
    void (*direct)(QZObjectBase* self, QZObjectBase* other) = nullptr;
};
FoundEvent Event_Found(CEvent* event);
// PerformEventGuarded(self, self, type, subtype) with the handler already looked up for self's
// current object. A direct function is called without the general entry's layers when nothing
// stands in its way (no room change pending, the nesting limit not reached, not a clean-up);
// the current event, the nesting depth, the error context and argument_relative are kept exactly
// as the general entry keeps them.
void PerformEventGuardedFound(CInstance* self, const FoundEvent& found, int32_t type, int32_t subtype);
// A pass's walk over one listed object's own instance list: (type, subtype) on each live
// instance made before the pass began (creation stamp <= limit), in list order, as
// PerformEventGuardedFound with found, the object's handler. An instance changed into another
// object during the pass is still on the list and runs its new object's handler
// (PerformEventGuarded).
void PerformEventOnList(const InstanceList& list, int32_t objectIndex, const FoundEvent& found, int32_t type,
                        int32_t subtype, int64_t limit);
// The event on every live instance of the running room's active list, unless a room change is
// pending or no room runs. Exceptions pass through.
void PerformEventAll(int32_t type, int32_t subtype);
// The lookup, nesting limit and current-event bookkeeping of PerformEvent without the instance
// check, the running-room check and the room-change gating (the async pass).
void PerformEventUnchecked(QZObjectBase* self, QZObjectBase* other, int32_t objectIndex, int32_t type,
                           int32_t subtype);

// Timelines are not built yet; these hooks answer for them (null: no timeline exists).
struct TimelineServices {
    bool (*exists)(int32_t timeline) = nullptr;
    int32_t (*momentCount)(int32_t timeline) = nullptr;
    // A moment's entry: a CEvent pointer, or (lowest bit set) a script index shifted left by one.
    // 0: no entry.
    uintptr_t (*momentEntry)(int32_t timeline, int32_t moment) = nullptr;
    float (*momentTime)(int32_t timeline, int32_t moment) = nullptr;
    // The first moment whose time is >= t (the count when none); the last whose time is <= t
    // (-1 when none).
    int32_t (*firstMomentAtOrAfter)(int32_t timeline, float t) = nullptr;
    int32_t (*lastMomentAtOrBefore)(int32_t timeline, float t) = nullptr;
};
extern TimelineServices g_TimelineServices;

// Runs one timeline moment on self: nothing while a room change is pending or for a missing
// timeline or moment. The current event reads 100000, the moment's time and the timeline while
// it runs; moments do not count towards the nesting depth.
void PerformMoment(QZObjectBase* self, QZObjectBase* other, int32_t timeline, int32_t moment);
