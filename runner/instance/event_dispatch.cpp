#include "runner/instance/event_dispatch.h"

#include <vector>

#include "runner/instance/instance.h"
#include "runner/instance/listed_walk.h"
#include "runner/instance/object_type.h"
#include "runner/instance/room_state.h"
#include "runner/profiler/profiler.h"
#include "runner/script/code/code.h"
#include "runner/script/error/error.h"
#include "runner/script/value/rvalue.h"
#include "runner/script/code/script.h"

CurrentEvent g_CurrentEvent;
TimelineServices g_TimelineServices;

namespace {

int32_t g_depth = 0;

// Publishes an event (or a moment) for the length of its code and puts the outer one back however
// the code is left. A script exception that a try block further out catches must find the outer
// event's values and the nesting count as they were; otherwise every caught error would leave a
// level of depth behind until the runner refused all events.
class EventScope {
public:
    EventScope(int32_t type, int32_t subtype, int32_t object, bool counts)
        : saved_(g_CurrentEvent),
          savedType_(g_ErrorContext.eventType),
          savedSubtype_(g_ErrorContext.eventSubtype),
          savedObject_(g_ErrorContext.objectIndex),
          counts_(counts) {
        if (counts_) ++g_depth;
        g_CurrentEvent = {type, subtype, object};
        g_ErrorContext.eventType = type;
        g_ErrorContext.eventSubtype = subtype;
        g_ErrorContext.objectIndex = object;
    }
    ~EventScope() {
        if (counts_) --g_depth;
        g_CurrentEvent = saved_;
        g_ErrorContext.eventType = savedType_;
        g_ErrorContext.eventSubtype = savedSubtype_;
        g_ErrorContext.objectIndex = savedObject_;
    }
    EventScope(const EventScope&) = delete;
    EventScope& operator=(const EventScope&) = delete;

private:
    CurrentEvent saved_;
    // Only the fields set here are put back.
    int32_t savedType_;
    int32_t savedSubtype_;
    int32_t savedObject_;
    bool counts_;
};

// While a room change is pending only creation, destroy, alarm and other events run, and only
// for persistent instances or in a persistent room; clean-up follows the suppressed-error flag.
bool PassesGate(const CInstance* self, int32_t type) {
    if (type == EVENT_CLEANUP) return !Script_ErrorRaised();
    if (PendingRoom == kPendingNone) return true;
    const RoomState* room = RunningRoom();
    const bool kept = (self->instanceFlags & INSTANCE_PERSISTENT) || (room && room->persistent);
    const bool kind = type == EVENT_CREATE || type == EVENT_DESTROY || type == EVENT_ALARM || type == EVENT_OTHER ||
                      type == EVENT_PRE_CREATE;
    return kept && kind;
}

// Runs the looked-up handler (null: none) under the nesting limit and the current-event scope.
void RunEvent(QZObjectBase* self, QZObjectBase* other, CEvent* event, int32_t type, int32_t subtype) {
    if (!event) return;
    if (g_depth >= kMaxEventDepth) {
        Script_RuntimeError("PerformEvent recursion depth failure - check for infinite loops, check objects for parenting");
        return;
    }
    EventScope scope(type, subtype, event->ownerIndex, true);
    if (event->code) event->Execute(self, other);
}

void Dispatch(QZObjectBase* self, QZObjectBase* other, int32_t objectIndex, int32_t type, int32_t subtype) {
    const CObjectType* objectType = Object_Find(objectIndex);
    if (!objectType) return;
    RunEvent(self, other, objectType->GetEvent(type, subtype), type, subtype);
}

}  // namespace

int32_t Event_Depth() { return g_depth; }

void Event_ResetState() {
    g_depth = 0;
    g_CurrentEvent = CurrentEvent{};
}

void PerformEvent(QZObjectBase* self, QZObjectBase* other, int32_t objectIndex, int32_t type, int32_t subtype) {
    if (!self || !self->IsInstance()) {
        Script_RuntimeError("Attempt to dispatch event on non-instance object");
        return;
    }
    if (!RunningRoom()) return;
    if (!PassesGate(static_cast<CInstance*>(self), type)) return;
    Dispatch(self, other, objectIndex, type, subtype);
}

void PerformEventUnchecked(QZObjectBase* self, QZObjectBase* other, int32_t objectIndex, int32_t type,
                           int32_t subtype) {
    Dispatch(self, other, objectIndex, type, subtype);
}

void PerformEventGuarded(CInstance* self, CInstance* other, int32_t type, int32_t subtype) {
    if (!self) return;
    try {
        PerformEvent(self, other, self->objectIndex, type, subtype);
    } catch (const QZZVSException& e) {
        Exception_Unhandled(e.Value());
    }
}

FoundEvent Event_Found(CEvent* event) {
    FoundEvent found;
    found.event = event;
    if (event) found.direct = Code_DirectEventFunction(event->code);
    return found;
}

namespace {

// What an event run puts back when it ends: the current event, the error context's event
// fields and argument_relative as they were before it.
struct OuterEvent {
    CurrentEvent event;
    int32_t contextType;
    int32_t contextSubtype;
    int32_t contextObject;
    bool relative;

    static OuterEvent Capture() {
        return {g_CurrentEvent, g_ErrorContext.eventType, g_ErrorContext.eventSubtype, g_ErrorContext.objectIndex,
                g_ArgumentRelative};
    }
};

// EventScope and the argument_relative scope of CEvent::Execute in one, for the direct call,
// putting back the given outer values.
class DirectScope {
public:
    DirectScope(const OuterEvent& outer, int32_t type, int32_t subtype, int32_t object) : outer_(outer) {
        ++g_depth;
        g_CurrentEvent = {type, subtype, object};
        g_ErrorContext.eventType = type;
        g_ErrorContext.eventSubtype = subtype;
        g_ErrorContext.objectIndex = object;
        g_ArgumentRelative = false;
    }
    ~DirectScope() {
        --g_depth;
        g_CurrentEvent = outer_.event;
        g_ErrorContext.eventType = outer_.contextType;
        g_ErrorContext.eventSubtype = outer_.contextSubtype;
        g_ErrorContext.objectIndex = outer_.contextObject;
        g_ArgumentRelative = outer_.relative;
    }
    DirectScope(const DirectScope&) = delete;
    DirectScope& operator=(const DirectScope&) = delete;

private:
    const OuterEvent& outer_;
};

// The general path's checks, in the order it makes them, all pass: what is left of it is the
// scopes and the call. (Clean-up events are never called directly: they follow the
// suppressed-error flag instead of the room-change gate.) Its first check, that self is an
// instance, always holds for a CInstance: only its constructor sets the kind.
inline bool DirectCallAllowed() {
    return RunningRoom() && PendingRoom == kPendingNone && g_depth < kMaxEventDepth;
}

inline void CallDirect(CInstance* self, DirectEventFunction direct, const OuterEvent& outer, int32_t type,
                       int32_t subtype, int32_t owner) {
    try {
        DirectScope scope(outer, type, subtype, owner);
        Script_ClearErrorRaised();
        direct(self, self);
    } catch (const QZZVSException& e) {
        Exception_Unhandled(e.Value());
    }
}

// The direct runs of one walk: each run counts in the nesting depth and publishes the event's
// values (current event, error context, argument_relative) as DirectScope does, but leaves them in
// place when it ends normally; PutBack (or the end of the walk, however it is left) restores the
// outer values. A script exception out of a run restores them before it is reported, as the
// scope's unwinding would.
class WalkPublication {
public:
    WalkPublication(const OuterEvent& outer, int32_t type, int32_t subtype, int32_t owner)
        : outer_(outer), type_(type), subtype_(subtype), owner_(owner) {}
    ~WalkPublication() { PutBack(); }
    WalkPublication(const WalkPublication&) = delete;
    WalkPublication& operator=(const WalkPublication&) = delete;

    void PutBack() {
        if (!published_) return;
        published_ = false;
        g_CurrentEvent = outer_.event;
        g_ErrorContext.eventType = outer_.contextType;
        g_ErrorContext.eventSubtype = outer_.contextSubtype;
        g_ErrorContext.objectIndex = outer_.contextObject;
        g_ArgumentRelative = outer_.relative;
    }

    void CallDirect(CInstance* self, DirectEventFunction direct) {
        // The values go in before the depth counts the run: if anything leaves the run early, the
        // walk's end still finds them marked as published.
        published_ = true;
        g_CurrentEvent = {type_, subtype_, owner_};
        g_ErrorContext.eventType = type_;
        g_ErrorContext.eventSubtype = subtype_;
        g_ErrorContext.objectIndex = owner_;
        g_ArgumentRelative = false;
        try {
            DepthCount depth;
            Script_ClearErrorRaised();
            direct(self, self);
        } catch (const QZZVSException& e) {
            PutBack();
            Exception_Unhandled(e.Value());
        }
    }

private:
    struct DepthCount {
        DepthCount() { ++g_depth; }
        ~DepthCount() { --g_depth; }
        DepthCount(const DepthCount&) = delete;
        DepthCount& operator=(const DepthCount&) = delete;
    };

    const OuterEvent outer_;
    const int32_t type_;
    const int32_t subtype_;
    const int32_t owner_;
    bool published_ = false;
};

}  // namespace

void PerformEventGuardedFound(CInstance* self, const FoundEvent& found, int32_t type, int32_t subtype) {
    if (!self) return;
    // A profiled frame, or one a debugger watches, takes the general path, whose code entry
    // run is marked.
    if (found.direct && type != EVENT_CLEANUP && !Profiler_IsActive && !g_CodeEntryWatch && DirectCallAllowed()) {
        const OuterEvent outer = OuterEvent::Capture();
        CallDirect(self, found.direct, outer, type, subtype, found.event->ownerIndex);
        return;
    }
    CEvent* event = found.event;
    try {
        // PerformEvent's checks, in its order, around the handler found by the caller.
        if (!self->IsInstance()) {
            Script_RuntimeError("Attempt to dispatch event on non-instance object");
            return;
        }
        if (!RunningRoom()) return;
        if (!PassesGate(self, type)) return;
        RunEvent(self, self, event, type, subtype);
    } catch (const QZZVSException& e) {
        Exception_Unhandled(e.Value());
    }
}

void PerformEventOnList(const InstanceList& list, int32_t objectIndex, const FoundEvent& found, int32_t type,
                        int32_t subtype, int64_t limit) {
    if (!found.direct || type == EVENT_CLEANUP || Profiler_IsActive || g_CodeEntryWatch) {
        ForEachListed(list, limit, [&](CInstance* instance) {
            if (instance->objectIndex != objectIndex)
                PerformEventGuarded(instance, instance, type, subtype);
            else
                PerformEventGuardedFound(instance, found, type, subtype);
        });
        return;
    }
    // Every event run, direct or general, puts back what it found, so between two runs these
    // globals read what they read when the walk began: captured once. Between two direct runs
    // nothing but this walk looks at them, so the outer values go back only when something else
    // is about to run (the general path, an unhandled exception) and when the walk ends.
    WalkPublication publication(OuterEvent::Capture(), type, subtype, found.event->ownerIndex);
    const DirectEventFunction direct = found.direct;
    ForEachListed(list, limit, [&](CInstance* instance) {
        if (instance->objectIndex == objectIndex && DirectCallAllowed()) {
            publication.CallDirect(instance, direct);
            return;
        }
        publication.PutBack();
        if (instance->objectIndex != objectIndex)
            PerformEventGuarded(instance, instance, type, subtype);
        else
            PerformEventGuardedFound(instance, found, type, subtype);
    });
}

void PerformEventAll(int32_t type, int32_t subtype) {
    RoomState* room = RunningRoom();
    if (PendingRoom != kPendingNone || !room) return;
    // A snapshot: room start and end events may take instances out of the list as they run.
    const std::vector<CInstance*> list = room->active;
    for (CInstance* instance : list)
        if (!instance->IsGone()) PerformEvent(instance, instance, instance->objectIndex, type, subtype);
}

void PerformMoment(QZObjectBase* self, QZObjectBase* other, int32_t timeline, int32_t moment) {
    if (PendingRoom != kPendingNone) return;
    const TimelineServices& t = g_TimelineServices;
    if (!t.exists || !t.exists(timeline) || !t.momentEntry) return;
    const uintptr_t entry = t.momentEntry(timeline, moment);
    if (entry == 0) return;
    const float time = t.momentTime ? t.momentTime(timeline, moment) : 0.0f;
    EventScope scope(kTimelineEventType, int32_t(time), timeline, false);
    if (entry & 1) {
        RValue result;
        result.InitUndefined();
        Script_CallByIndex(int32_t(entry >> 1), self, other, 0, &result, nullptr);
        result.Free();
    } else {
        reinterpret_cast<CEvent*>(entry)->Execute(self, other);
    }
}
