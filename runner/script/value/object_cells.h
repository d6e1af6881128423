// Making an object's own variable cell, inline where members are added often: the runtime's
// lookups that create a missing variable, and game code writing the members of a struct under
// construction.
#pragma once

#include <cstdint>

#include "runner/script/value/gc.h"
#include "runner/script/value/object_base.h"
#include "runner/script/value/rvalue_pool.h"

// A new own cell for member id, which the caller has just failed to find, and in *slot the index
// of its entry in the variable map (valid until the map changes). kHomeEmpty: the map exists and
// the caller has just seen id's home entry empty, the map unchanged since. kCallerFills: the
// caller writes the cell's kind, flags and payload itself (it holds nothing yet); otherwise the
// cell gets the object's default kind and a null payload.
template <bool kHomeEmpty = false, bool kCallerFills = false>
inline RValue* ObjectCells_Add(QZObjectBase* object, int32_t id, int32_t* slot) {
    if (!kHomeEmpty && !object->variables) object->CreateVariableMap();
    RValue* cell = RValuePool_AllocInline();
    if constexpr (!kCallerFills) {
        cell->bits = 0;
        cell->flags = 0;
        cell->kind = object->defaultCellKind;
    }
    VariableMap* const map = object->variables;
    *slot = kHomeEmpty ? map->InsertNewAtEmptyHome(id, cell) : map->InsertNew(id, cell);
    // The collector looks for dispose handlers only among its special objects.
    if (id == g_GCDisposeVariableId) [[unlikely]] GC_MarkSpecial(object);
    return cell;
}
