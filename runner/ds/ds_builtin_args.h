// Handle arguments of the data-structure built-ins: a handle of the kind's type code or a plain
// number, checked against the kind's table.
#pragma once

#include <cstdint>

#include "runner/ds/ds_core.h"
#include "runner/script/code/builtin_kit.h"

namespace ds_args {

// The index of argument n; a wrong type, an index out of range or a free slot raises the
// reference reader's error (null container afterwards, when errors are suppressed).
template <typename T>
T* Container(const ArgView& a, int32_t n, DsTable<T>& table, uint32_t code, int32_t* index = nullptr) {
    // A handle of the kind naming a live container, the common argument, is read in place.
    if (a.Has(n)) {
        const RValue& v = a[n];
        const uint32_t i = uint32_t(v.bits);
        if (v.kind == VALUE_REF && uint32_t(v.bits >> 32) == code && i < uint32_t(table.used) && table.slots[i]) [[likely]] {
            if (index) *index = int32_t(i);
            return table.slots[i];
        }
    }
    const int32_t i = a.RefBounded(n, code, table.used, reinterpret_cast<void* const*>(table.slots));
    if (index) *index = i;
    return table.Get(i);
}

inline void Handle(RValue& result, uint32_t code, int32_t index) {
    result.Free();
    result.InitRef(code, uint32_t(index));
}

// A stored value as a result: a copy with the marks cleared.
inline void CopyOut(RValue& result, const RValue* stored) {
    result.Free();
    if (!stored) {
        result.InitUndefined();
        return;
    }
    RValue plain = *stored;
    plain.kind &= ~DS_MARKS;
    result.CopyInto(plain);
}

}  // namespace ds_args

// What the data-structure built-ins reach in the layers above them, filled at start-up.
struct DsHostServices {
    // ds_grid_to_mp_grid: copies a grid into a motion-planning grid.
    void (*gridToMpGrid)(int32_t grid, int32_t mpGrid, RValue* function) = nullptr;
};
extern DsHostServices g_DsHostServices;

void DataStructures_RegisterFunctions();
// Takes the data-structure family's registration slot.
void DataStructures_Install();
// A higher layer's routine for one of the family's names (the device-bound map built-ins, which
// need files and JSON); registration uses it in that name's place.
void DataStructures_ProvideRoutine(const char* name, BuiltinRoutine routine);
