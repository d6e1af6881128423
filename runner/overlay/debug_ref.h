// Debug references: how a debug view's control reaches the value it shows and edits. A reference
// names a variable of a struct or instance (held weakly, so a destroyed instance just stops
// resolving), or an element or member of the value another reference resolves to. References
// live in one table until the program ends; scripts hold them as "dbgref" handles (the slot).
#pragma once

#include <cstdint>
#include <string>

class QZObjectBase;
class CWeakRef;
struct RValue;

// An index of "none": the whole value.
constexpr int32_t kDebugRefNoIndex = INT32_MIN;

struct DebugRef {
    int32_t parent = -1;    // the reference whose value this one indexes, or -1
    int32_t indexRef = -1;  // a reference whose value (as int32) is the index, or -1
    CWeakRef* target = nullptr;
    int32_t variable = -1;  // -1 for a plain element
    int32_t index = kDebugRefNoIndex;
    std::string name;
};

// Each returns the new slot. A null target makes a reference that never resolves.
int32_t DebugRef_Create(const char* name, QZObjectBase* target, int32_t variable, int32_t index);
int32_t DebugRef_CreateFromArgs(const char* name, QZObjectBase* target, int32_t variable, int32_t indexRef);
// A variable of the struct or instance the parent resolves to (at index, or the whole value).
int32_t DebugRef_CreateVariable(int32_t parent, int32_t variable, int32_t index);
// An element of the array the parent resolves to; no index: the parent's whole value.
int32_t DebugRef_CreateArrayElement(int32_t parent, int32_t index);
// The element of the parent's array that another reference's value chooses.
int32_t DebugRef_CreateNested(int32_t parent, int32_t indexRef);

// The referenced value into *out (released first); false, with *out undefined, when the
// reference does not resolve: a slot outside the table, a target gone, a parent value of the
// wrong kind, an index outside the array.
bool DebugRef_GetValue(int32_t ref, RValue* out);
// Writes value where the reference resolves to; false when it does not resolve.
bool DebugRef_SetValue(int32_t ref, const RValue& value);

int32_t DebugRef_Count();
const DebugRef* DebugRef_Get(int32_t ref);
// Forgets every reference (a relaunch of the game, tests).
void DebugRef_Reset();
