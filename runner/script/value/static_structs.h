// The static struct of a script, looked up inline where every construction asks for it (`new`,
// constructor frames, parents' prototypes). The table is kept in structs.cpp: an index it knows is
// answered by two loads here; anything else goes to its lookup.
#pragma once

#include <cstdint>

#include "runner/script/registry/id_spaces.h"
#include "runner/script/value/structs.h"

struct StaticStructEntry {
    QZObjectBase* staticStruct = nullptr;
    bool known = false;  // the answer was looked up (null included)
};

namespace static_struct_detail {
// Main-thread state, kept by LookUp.
extern const StaticStructEntry* g_entries;
extern uint32_t g_count;
// An index the table does not know yet: the static struct made or found, and the answer kept.
QZObjectBase* LookUp(int32_t functionIndex);
}  // namespace static_struct_detail

// Script_GetStaticStruct(functionIndex), with the usual answer inline.
inline QZObjectBase* Script_StaticStructInline(int32_t functionIndex) {
    // An index below the first script wraps to a large number and takes the call.
    const uint32_t scriptIndex = uint32_t(functionIndex) - uint32_t(kFirstScriptFunction);
    if (scriptIndex < static_struct_detail::g_count) {
        const StaticStructEntry& entry = static_struct_detail::g_entries[scriptIndex];
        if (entry.known) [[likely]]
            return entry.staticStruct;
    }
    return static_struct_detail::LookUp(functionIndex);
}
