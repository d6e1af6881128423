/*
 * Keeps the single rollback state object and a collector root beside it, so that the struct in
 * eventParam stays reachable from the time it is set until it is cleared.
 */
#include "runner/rollback/rollback_state.h"

#include "runner/script/value/gc.h"
#include "runner/script/value/rvalue.h"
#include "runner/script/value/structs.h"

namespace rollback_state_cpp {

RollbackState g_state;
// eventParam's value, linked as a root while it holds a struct.
RValue g_paramValue = {};
GCRootCell g_paramRoot;
bool g_rootLinked = false;

}  // namespace rollback_state_cpp


RollbackState& Rollback_State() { return rollback_state_cpp::g_state; }

void Rollback_SetEventParam(QZObjectBase* param) {
    rollback_state_cpp::g_state.eventParam = param;
    rollback_state_cpp::g_paramValue.bits = 0;
    rollback_state_cpp::g_paramValue.flags = 0;
    rollback_state_cpp::g_paramValue.kind = param ? VALUE_OBJECT : VALUE_NULL;
    rollback_state_cpp::g_paramValue.obj = param;
    // The cell is linked only once: replacing one held struct with another just changes the value
    // the linked cell points at.
    if (param && !rollback_state_cpp::g_rootLinked) {
        rollback_state_cpp::g_paramRoot.value = &rollback_state_cpp::g_paramValue;
        GC_LinkRootCell(&rollback_state_cpp::g_paramRoot);
        rollback_state_cpp::g_rootLinked = true;
    } else if (!param && rollback_state_cpp::g_rootLinked) {
        GC_UnlinkRootCell(&rollback_state_cpp::g_paramRoot);
        rollback_state_cpp::g_rootLinked = false;
    }
}

QZObjectBase* Rollback_NewStruct() {
    RValue value;
    value.InitUndefined();
    Struct_New(&value);
    return value.obj;
}

void Rollback_ResetState() {
    // Clearing the parameter comes first because the root lives outside g_state; overwriting the
    // state alone would leave the cell linked to the old struct.
    Rollback_SetEventParam(nullptr);
    rollback_state_cpp::g_state = RollbackState{};
}
