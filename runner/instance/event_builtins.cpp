/*
 * Lets scripts trigger object events, turning script arguments into a type and subtype for the
 * dispatcher. Two built-ins use the instance's own object and report an uncaught script exception
 * on the spot; the other two name an object and let the exception travel on to the calling code.
 * The result is undefined in all four.
 */
#include "runner/instance/event_builtins.h"

#include "runner/instance/builtin_support.h"
#include "runner/instance/event_dispatch.h"
#include "runner/instance/instance.h"
#include "runner/instance/object_type.h"
#include "runner/script/error/error.h"

namespace event_builtins_cpp {

// An argument that was not passed reads as 0.
int32_t IntAt(const ArgView& a, int32_t n) { return a.Has(n) ? a.Int32(n) : 0; }

}  // namespace event_builtins_cpp

BUILTIN(F_EventPerform) {
    using namespace event_builtins_cpp;
    const ArgView a(argc, args);
    result.SetUndefined();
    PerformEventGuarded(instance_builtin::AsInstance(self), instance_builtin::AsInstance(other), IntAt(a, 0), IntAt(a, 1));
}

BUILTIN(F_EventPerformObject) {
    using namespace event_builtins_cpp;
    const ArgView a(argc, args);
    result.SetUndefined();
    PerformEvent(self, other, IntAt(a, 0), IntAt(a, 1), IntAt(a, 2));
}

BUILTIN(F_EventUser) {
    using namespace event_builtins_cpp;
    const ArgView a(argc, args);
    result.SetUndefined();
    PerformEventGuarded(instance_builtin::AsInstance(self), instance_builtin::AsInstance(other), EVENT_OTHER,
                        OTHER_USER0 + IntAt(a, 0));
}

// Starts from the object owning the running handler, not the instance's own, so nested calls
// climb: with C under B under A, C's handler runs B's, and B's then runs A's.
BUILTIN(F_EventInherited) {
    result.SetUndefined();
    const CObjectType* current = Object_Find(g_CurrentEvent.object);
    if (!current) {
        Script_RuntimeError("Attempt to dispatch event on non-instance object");
        return;
    }
    // A negative parent index means no parent, so nothing runs.
    if (current->parentIndex < 0) return;
    PerformEvent(self, other, current->parentIndex, g_CurrentEvent.type, g_CurrentEvent.subtype);
}

const BuiltinFunctionEntry kEventBuiltins[4] = {
    {"event_inherited", F_EventInherited, 0},
    {"event_perform", F_EventPerform, 2},
    {"event_user", F_EventUser, 1},
    {"event_perform_object", F_EventPerformObject, 3},
};
