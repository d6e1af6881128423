/*
 * Lets scripts run object events: the built-ins read event numbers from their arguments and pass
 * them to the dispatcher at once, or to the async queue in the case of F_EventPerformAsync.
 */
#include "runner/host/event_builtins.h"

#include "runner/host/async_requests.h"
#include "runner/instance/event_dispatch.h"
#include "runner/instance/instance.h"
#include "runner/instance/object_type.h"
#include "runner/script/error/error.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/rvalue.h"

namespace event_builtins {

// The static_cast is valid only after IsInstance has answered true; a struct or a null becomes
// null.
CInstance* AsInstance(QZObjectBase* object) {
    return object && object->IsInstance() ? static_cast<CInstance*>(object) : nullptr;
}

// An argument the script left out counts as 0.
int32_t IntAt(int32_t argc, RValue* args, int32_t n) { return n < argc ? Arg_GetInt32(args, n) : 0; }

}  // namespace event_builtins

void F_EventPerform(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args) {
    using namespace event_builtins;
    result.SetUndefined();
    PerformEventGuarded(AsInstance(self), AsInstance(other), IntAt(argc, args, 0), IntAt(argc, args, 1));
}

// The object index comes first here, then type and subtype. Self and other go on unconverted,
// unlike in F_EventPerform.
void F_EventPerformObject(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args) {
    using namespace event_builtins;
    result.SetUndefined();
    PerformEvent(self, other, IntAt(argc, args, 0), IntAt(argc, args, 1), IntAt(argc, args, 2));
}

void F_EventUser(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args) {
    using namespace event_builtins;
    result.SetUndefined();
    // Argument 3 runs the event OTHER_USER0 + 3.
    PerformEventGuarded(AsInstance(self), AsInstance(other), EVENT_OTHER, OTHER_USER0 + IntAt(argc, args, 0));
}

void F_EventInherited(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t, RValue*) {
    result.SetUndefined();
    // The parent is looked up from the object whose event is running, not from self's own object,
    // which may be a descendant of it.
    const CObjectType* current = Object_Find(g_CurrentEvent.object);
    if (!current) {
        Script_RuntimeError("Attempt to dispatch event on non-instance object");
        return;
    }
    // Without a parent there is nothing to inherit, and the call ends quietly.
    if (current->parentIndex < 0) return;
    PerformEvent(self, other, current->parentIndex, g_CurrentEvent.type, g_CurrentEvent.subtype);
}

void F_EventPerformAsync(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    using namespace event_builtins;
    result.SetUndefined();
    // The script passes the event first and the map second; the queue takes them the other way
    // round.
    Async_PostMapEvent(IntAt(argc, args, 1), IntAt(argc, args, 0));
}
