/*
 * Walks the variables of persistent managed instances, through nested arrays and structs, and
 * warns on the debug console about instance references whose id is not in the managed set.
 * CheckInstance, CheckVarMap and CheckValue call each other as the values nest, sharing roomIds_
 * and the record of containers already walked.
 */
#include "runner/rollback/persistent_ref_check.h"

#include "runner/instance/instance.h"
#include "runner/rollback/rollback_serialize.h"
#include "runner/script/error/error.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/script/value/object_base.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/rvalue.h"
#include "runner/script/value/variable_map.h"

PersistentRefCheck::PersistentRefCheck(const std::vector<CInstance*>& managed) {
    // The ids are collected once, so a check object is valid only for the set it was built from.
    for (CInstance* instance : managed) roomIds_.insert(instance->id);
}

void PersistentRefCheck::CheckInstance(CInstance* instance) {
    if (instance->variables) CheckVarMap(instance, instance->variables);
}

void PersistentRefCheck::CheckVarMap(CInstance* instance, const VariableMap* map) {
    for (int32_t i = 0; i < map->Capacity(); ++i) {
        const VariableMap::Entry& entry = map->Entries()[i];
        if (entry.hash <= 0 || !entry.cell || entry.cell->Kind() == VALUE_UNSET) continue;
        CheckValue(instance, entry.id, *entry.cell);
    }
}

bool PersistentRefCheck::IsVisited(CInstance* instance, const void* object) const {
    return object == instance || walked_.count(object) != 0;
}

void PersistentRefCheck::CheckValue(CInstance* instance, int32_t variableId, const RValue& value) {
    switch (value.Kind()) {
        case VALUE_ARRAY: {
            RefArray* array = value.arr;
            // Recording the array before its elements are read ends the recursion when an array
            // contains itself. An array shared by two variables is reported only under the first
            // one reached.
            if (!array || !walked_.insert(array).second) return;
            for (int32_t i = 0; i < array->length; ++i) CheckValue(instance, variableId, array->elements[i]);
            return;
        }
        case VALUE_OBJECT: {
            QZObjectBase* object = value.obj;
            // Another instance met as an object is not entered; only structs are walked, each
            // once.
            if (!object || object->IsInstance() || IsVisited(instance, object)) return;
            walked_.insert(object);
            // A struct's members are reported under their own names, whereas array elements use
            // the name of the variable holding the array.
            if (object->variables) CheckVarMap(instance, object->variables);
            return;
        }
        case VALUE_REF:
            // Data-structure and asset handles keep what they name in a saved state.
            if (uint32_t(value.bits >> 32) != REFTYPE_INSTANCE) return;
            // The upper 32 bits of a reference hold its type and the lower 32 the instance id,
            // which is looked up here.
            if (!roomIds_.count(int32_t(uint32_t(value.bits))))
                DebugConsole_Output(
                    "Warning! Object referenced in variable '%s' does not exist in the current room. Likely caused by "
                    "creating the object in a different room. This reference will be replaced with 'undefined' in "
                    "Rollback state.\n",
                    Variable_GetName(0, variableId));
            return;
        default: return;
    }
}

void Rollback_CheckPersistentReferences() {
    const std::vector<CInstance*> managed = Rollback_ManagedInstances();
    // One check serves all instances, so a struct shared by two persistent instances is walked and
    // reported once.
    PersistentRefCheck check(managed);
    for (CInstance* instance : managed)
        if (instance->instanceFlags & INSTANCE_PERSISTENT) check.CheckInstance(instance);
}
