// The built-in variable table: variable ids below 10000 index it directly. The instance
// variables are registered first; the instance mark records where they end and the global
// built-ins begin.
#pragma once

#include <cstdint>

struct RValue;
class QZObjectBase;

using BuiltinVarGetter = bool (*)(QZObjectBase* self, int32_t arrayIndex, RValue* result);
using BuiltinVarSetter = bool (*)(QZObjectBase* self, int32_t arrayIndex, const RValue* value);
// What a setter does with a number, on an instance: the same work without building and reading a
// value.
using BuiltinVarRealSetter = void (*)(QZObjectBase* instance, double value);

struct BuiltinVariableEntry {
    char* name;  // owned copy
    BuiltinVarGetter getter;
    BuiltinVarSetter setter;  // null: read-only
    uint8_t settable;         // 1 when a setter was given
    // A row whose getter, on an instance, reads a float field as a real and does nothing else:
    // the field's byte offset from the instance's start, which a read may load directly. -1:
    // only the getter reads it.
    int32_t floatField = -1;
    // The setter's work on a number (null: only the setter writes it).
    BuiltinVarRealSetter setReal = nullptr;
};

// The number a row with a float field reads on an instance, as its getter reads it.
inline double BuiltinVar_FloatFieldOf(const QZObjectBase* instance, int32_t offset) {
    float value;
    __builtin_memcpy(&value, reinterpret_cast<const char*>(instance) + offset, sizeof value);
    return double(value);
}

constexpr int32_t kMaxBuiltinVariables = 500;
// Ids up to this one are built-in variable ids.
constexpr int32_t kLastBuiltinVariableId = 9999;

// Adds a variable (the flag is ignored). A full table shows
// "INTERNAL ERROR: Adding too many variables" and adds nothing. An instance variable may also
// give its float field and its setter's work on a number (BuiltinVariableEntry).
void BuiltinVar_Add(const char* name, BuiltinVarGetter getter, BuiltinVarSetter setter, bool flag,
                    int32_t floatField = -1, BuiltinVarRealSetter setReal = nullptr);
// The index of a name, or -1.
int32_t BuiltinVar_Find(const char* name);
// The name, or "<unknown built-in variable>" for an index outside the table.
const char* BuiltinVar_GetName(int32_t index);
// The entry, or null outside the table.
const BuiltinVariableEntry* BuiltinVar_Entry(int32_t index);
int32_t BuiltinVar_Count();
// Frees every name and empties the table, the instance mark and the global-declaration flags
// (relaunch).
void BuiltinVar_Clear();

// Called once the instance variables are all registered: they are the entries below the mark.
void BuiltinVar_MarkInstanceVariables();

// The running table's rows and instance mark, read inline by every access to a built-in
// variable of an instance. Only the table writes it, in step with its own state: marking,
// clearing and the scopes below.
struct BuiltinInstanceView {
    const BuiltinVariableEntry* entries = nullptr;
    int32_t instanceMark = 0;
};
extern constinit BuiltinInstanceView g_BuiltinInstanceView;

inline int32_t BuiltinVar_InstanceMark() { return g_BuiltinInstanceView.instanceMark; }
// The row of a built-in instance variable: id must lie below the instance mark.
inline const BuiltinVariableEntry& BuiltinVar_InstanceEntry(int32_t id) { return g_BuiltinInstanceView.entries[id]; }

// Reading and writing a built-in variable through its row: BuiltinVar_Get and BuiltinVar_Set
// (entry_points.h).

// Gives a scope its own empty built-in variable table and puts the previous one back when it
// ends (tests).
class BuiltinVariablesScope {
public:
    BuiltinVariablesScope();
    ~BuiltinVariablesScope();
    BuiltinVariablesScope(const BuiltinVariablesScope&) = delete;
    BuiltinVariablesScope& operator=(const BuiltinVariablesScope&) = delete;
private:
    void* saved_;
};
