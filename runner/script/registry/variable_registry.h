// Variable names and ids. Ids below 10000 are built-in variables (builtin_variables.h); the
// data file's global variables are slots 0 .. global count - 1 of the global object; named
// variables have ids 100000 + position, and every table below hands out positions from one
// space, so a name has the same id whichever lookup met it first (the link step, the bytecode
// loader or a run-time lookup by name).
#pragma once

#include <cstdint>

#include "runner/script/table/string_int_map.h"

class QZObjectBase;

constexpr int32_t kNamedVariableBase = 100000;
// The flag table's size after Variable_Global_Init.
constexpr int32_t kGlobalFlagCount = 10000;

// --- name tables ---
// Empties the name tables and starts a new name-to-id map; the global-name list gets room for
// globalCount names and the dynamic-name list for dynamicCapacity (the third argument is
// ignored). globalCount becomes the global variable count.
void Variable_InitTables(int32_t globalCount, int32_t dynamicCapacity, int32_t ignored);
// Gives the compiled-variable list count empty entries, so that the names the compiled code
// adds get ids from 100000 + count upwards.
void Variable_SizeCompiledList(int32_t count);
// The loader's lookup for compiled variable records and old-layout bytecode: a built-in gives
// its index; a known name its id; a new name the next free id.
int32_t Variable_FindOrAddName(const char* name);
// The loader's lookup for new-layout bytecode (scope and id are not used): a global name gives
// its slot, then the map, then the built-ins; a new name takes the next dynamic id.
int32_t Variable_ResolveScoped(const char* name, int32_t scope, int32_t id);
// Registers a name again at the named id the loader gave it before the tables were emptied (the
// compiled code's link empties them after the pre-pass patched the bytecode with those ids). A
// name already known, or an id below the named ids, is left as it is.
void Variable_RestoreNamedId(const char* name, int32_t id);
// Run-time lookup by name that registers an unknown name (the object is not used).
int32_t Variable_GetIdForName(QZObjectBase* object, const char* name);
// The id of a registered name, or -1; these never register.
int32_t Variable_FindId(QZObjectBase* object, const char* name);
int32_t Variable_FindIdByName(const char* name);
// Changes with every name the map gains or loses: a caller that found a name missing need not
// look again while it stays the same.
uint32_t Variable_NameChanges();
// The same two lookups for runtime code with no object at hand.
int32_t Variable_GetIdForName(const char* name);
int32_t Variable_FindId(const char* name);
// The name of an id (the scope is not used): a built-in's name below 100000, else the
// named variable's, or "<unknown variable>".
const char* Variable_GetName(int32_t scope, int32_t id);
// The entry of the name-to-id map for key, or null.
StringIntMap::Entry* VariableNameMap_Find(const char* key);
// The data file's variable-table layout: on for the newer one.
void Variable_SetNewLayout(bool newLayout);

// --- global variables ---
// Adds a global's name at the first free place of the global-name list; returns its slot.
int32_t Variable_AddGlobalName(const char* name);
// The name of global slot, or null.
const char* Variable_GetGlobalName(int32_t slot);
int32_t Variable_GlobalNameCount();
int32_t Variable_GlobalCount();

// The global object (its variable map holds the global variables by slot); made by the loader.
extern QZObjectBase* g_GlobalObject;

// --- global-declaration flags: one byte per id 100000 + i ---
// (Re)allocates kGlobalFlagCount flags, all 0.
void Variable_Global_Init();
// Frees the flags (count 0).
void Variable_Global_Free();
// The flag of a named variable id, 0 outside the table.
uint8_t Variable_IsGlobalDeclared(int32_t id);
int32_t Variable_GlobalFlagCount();

// The saved-globals record (value/global_vars.h) reads the limit of a flag count from a file: no
// more than there are flags or named ids to have them. Replacing the flags takes the block (made
// by the memory manager) and frees the old one.
int32_t Variable_GlobalFlagLimit();
void Variable_ReplaceGlobalFlags(uint8_t* flags, int32_t count);

// Gives a scope its own empty name tables, global count and flags, and puts the previous ones
// back when it ends: tests run the loader's steps beside code that keeps the ids it looked up.
class VariableTablesScope {
public:
    VariableTablesScope();
    ~VariableTablesScope();
    VariableTablesScope(const VariableTablesScope&) = delete;
    VariableTablesScope& operator=(const VariableTablesScope&) = delete;
private:
    void* saved_;
};
