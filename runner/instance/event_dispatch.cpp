#include "runner/instance/event_dispatch.h"

#include <vector>

#include "runner/host/host_state.h"
#include "runner/instance/instance.h"
#include "runner/instance/object_type.h"
#include "runner/room/room.h"
#include "runner/script/code.h"
#include "runner/script/error.h"

CurrentEvent g_CurrentEvent;

namespace {

int32_t g_depth = 0;

// Sets the current event for the length of a handler and puts the outer one back, also when a
// script exception leaves the handler: a script's try block may catch it, and the outer event's
// values and the nesting count must then still be right.
class EventScope {
public:
    EventScope(int32_t type, int32_t subtype, int32_t object) : saved_(g_CurrentEvent), savedContext_(g_ErrorContext) {
        ++g_depth;
        g_CurrentEvent = {type, subtype, object};
        g_ErrorContext.eventType = type;
        g_ErrorContext.eventSubtype = subtype;
        g_ErrorContext.objectIndex = object;
    }
    ~EventScope() {
        --g_depth;
        g_CurrentEvent = saved_;
        g_ErrorContext.eventType = savedContext_.eventType;
        g_ErrorContext.eventSubtype = savedContext_.eventSubtype;
        g_ErrorContext.objectIndex = savedContext_.objectIndex;
    }
    EventScope(const EventScope&) = delete;
    EventScope& operator=(const EventScope&) = delete;

private:
    CurrentEvent saved_;
    ErrorContext savedContext_;
};

// While a room change is pending only creation, destroy, alarm and other events run, and only
// for persistent instances or in a persistent room.
bool PassesGate(const CInstance* self, int32_t type) {
    if (type == EVENT_CLEANUP) return !Script_ErrorRaised();
    if (PendingRoom == kPendingNone) return true;
    const CRoom* room = Room_Current();
    const bool keeps = (self->instanceFlags & INSTANCE_PERSISTENT) || (room && room->persistent);
    const bool kind = type == EVENT_CREATE || type == EVENT_DESTROY || type == EVENT_ALARM || type == EVENT_OTHER ||
                      type == EVENT_PRE_CREATE;
    return keeps && kind;
}

}  // namespace

int32_t Event_Depth() { return g_depth; }

void PerformEvent(QZObjectBase* self, QZObjectBase* other, int32_t objectIndex, int32_t type, int32_t subtype) {
    if (!self || !self->IsInstance()) {
        Script_RuntimeError("Attempt to dispatch event on non-instance object");
        return;
    }
    if (!Room_Current()) return;
    auto* instance = static_cast<CInstance*>(self);
    if (!PassesGate(instance, type)) return;
    const CObjectType* objectType = Object_Find(objectIndex);
    if (!objectType) return;
    const CEvent* event = objectType->GetEvent(type, subtype);
    if (!event) return;
    if (g_depth + 1 > kMaxEventDepth) {
        Script_RuntimeError("PerformEvent recursion depth failure - check for infinite loops, check objects for parenting");
        return;
    }
    EventScope scope(type, subtype, event->ownerIndex);
    if (event->code) Code_ExecuteOrReport(self, other, event->code, nullptr, 0);
}

void PerformEventGuarded(CInstance* self, CInstance* other, int32_t type, int32_t subtype) {
    if (!self) return;
    try {
        PerformEvent(self, other, self->objectIndex, type, subtype);
    } catch (const QZZVSException& e) {
        Exception_Unhandled(e.Value());
    }
}

void PerformEventAll(int32_t type, int32_t subtype) {
    CRoom* room = Room_Current();
    if (PendingRoom != kPendingNone || !room) return;
    // A snapshot: events may add or take out instances as they run.
    const std::vector<CInstance*> list = room->active;
    for (CInstance* instance : list)
        if (instance->IsActive()) PerformEvent(instance, instance, instance->objectIndex, type, subtype);
}

void Run_StepEvents(int32_t subtype) {
    CRoom* room = Room_Current();
    if (!room) return;
    const std::vector<CInstance*> list = room->active;
    for (CInstance* instance : list) {
        if (!instance->IsActive() || instance->createdFrame == g_InstanceFrame) continue;
        if (!instance->objectType || !instance->objectType->HasEvent(EVENT_STEP, subtype)) continue;
        PerformEventGuarded(instance, instance, EVENT_STEP, subtype);
    }
}
