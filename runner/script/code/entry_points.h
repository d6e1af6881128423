// The entry points of compiled code: how a compiled function reads and writes variables on any
// target, calls built-ins, scripts, extension functions and method values, builds structs,
// methods and statics, runs with-blocks and makes strings. The interpreter uses the same
// variable-access and call routines.
//
// Shapes of compiled functions:
//   script function, method body, constructor, and the top-level code of a script asset
//   ("zvs_Script_<name>", "zvs_GlobalScript_<asset>"): ScriptFunction (object_base.h),
//     (self, other, result, argument count, argument pointers) -> result.
//     The top-level code of a script asset has the script shape too, so that every code entry
//     whose name starts "zvs_Script" or "zvs_GlobalScript" is called one way.
//   object event, room creation code: EventFunction, (self, other).
// self is a QZObjectBase* everywhere: a struct as well as an instance.
//
// Id spaces (int32):
//   variables: 0 .. 9999 built-in variables (instance variables below the instance mark);
//              100000 and up named variables; 99999 the statics-initialised marker.
//   functions: 0 .. 99999 a built-in; 100000 .. 499999 script (index - 100000);
//              500000 and up extension function (index - 500000).
//   targets:   -1 self, -2 other, -3 all, -4 noone, -5 global, -6 built-in scope, -7 local,
//              -9 stack top; 0 .. 99999 an object index; 100000 and up an instance id.
//   array index: ARRAY_NO_INDEX (0x80000000) means the whole value.
#pragma once

#include <cstdint>

#include "runner/script/registry/id_spaces.h"
#include "runner/script/value/calls.h"
#include "runner/script/value/instance_seam.h"
#include "runner/script/value/object_base.h"
#include "runner/script/value/rvalue.h"
#include "runner/script/value/structs.h"

class CScriptRef;

using EventFunction = void (*)(QZObjectBase* self, QZObjectBase* other);

// A missing argument (at or beyond the count) reads as this shared undefined value.
extern const RValue g_UndefinedArgument;
inline const RValue& Script_Argument(int32_t argc, RValue** args, int32_t n) {
    return n < argc ? *args[n] : g_UndefinedArgument;
}

// ---------------------------------------------------------------------------------------------
// Reading and writing variables

// Failure flag left by the last read: no instance matched the target. (The index-out-of-range
// flag is g_ArrayIndexError.pending, ref_array.h.)
extern bool g_VariableNoInstance;
// The struct that owns the cell being read (accessor getters read it).
extern QZObjectBase* g_ObjectBeingRead;

// Reads variable id of the object into result: a built-in of an instance, an own variable, then
// one of the prototype chain. Missing: unset and false, unless createArray makes it an array.
// The cell is read with RValue_GetElementOrProperty(result, cell, object, arrayIndex,
// createArray, grow).
bool Object_GetVariableValue(QZObjectBase* object, int32_t id, int32_t arrayIndex, RValue* result,
                             bool createArray, bool grow);
// Writes value into variable id of the object (at arrayIndex): settable built-ins of instances
// through their setter, an accessor of the immediate prototype through the accessor, anything
// else into an own cell. False for a read-only built-in.
bool Object_SetVariable(QZObjectBase* object, int32_t id, int32_t arrayIndex, const RValue* value);

// The reading entry for a variable of another target (object value or target code). A missing
// instance id, an object index without instances, and noone are not failures: the result is
// left as it was (compiled code presets it unset), or for noone becomes undefined.
bool Variable_GetOnTarget(const RValue& target, int32_t id, int32_t arrayIndex, RValue* result,
                          bool createArray, bool grow);
// The same read where -1 and -2 name self and other; failures are reported.
bool Variable_GetOnTargetOrSelf(const RValue& target, int32_t id, int32_t arrayIndex, RValue* result,
                                QZObjectBase* self, QZObjectBase* other);
void Variable_SetOnTarget(const RValue& target, int32_t id, int32_t arrayIndex, const RValue* value);
// False for a target that is neither a number kind nor an object.
bool Variable_TrySetOnTarget(const RValue& target, int32_t id, int32_t arrayIndex, const RValue* value);
// Interpreter-side readers and writers by target code.
bool Variable_GetByTarget(int32_t code, int32_t id, int32_t arrayIndex, RValue* result, bool createArray,
                          bool grow);
bool Variable_GetByInstanceId(int32_t code, int32_t id, int32_t arrayIndex, RValue* result);
void Variable_SetByInstanceId(int32_t code, int32_t id, int32_t arrayIndex, const RValue* value);
bool Variable_SetOnInstanceId(int32_t code, int32_t id, int32_t arrayIndex, const RValue* value);
// Sets result to unset, then asks the getter of built-in id (builtin_variables.h). False for an id that names no
// built-in variable.
bool BuiltinVar_Get(QZObjectBase* self, int32_t id, int32_t arrayIndex, RValue* result);
// Hands the value to the setter of built-in id. False for an id that names no built-in
// variable, and for a read-only one after the script error "unable to set built in variable %s".
bool BuiltinVar_Set(QZObjectBase* self, int32_t id, int32_t arrayIndex, const RValue* value);
// Global variables of the data file by slot (their id in the global struct's map).
bool Variable_GetGlobal(int32_t slot, int32_t arrayIndex, RValue* result, bool createArray, bool grow);
void Variable_SetGlobal(int32_t slot, int32_t arrayIndex, const RValue* value);
// The first instance selected by a target code, or null.
QZObjectBase* Instance_FindByTarget(QZObjectBase* self, QZObjectBase* other, int32_t code);

// The global struct (g_GlobalObject). Made on first use when the loader has made none: a plain
// struct of g_StructSlotCount slots, made in generation 4 and rooted with GC_SetGlobalStruct.
QZObjectBase* GlobalStruct_Get();

// ---------------------------------------------------------------------------------------------
// With-blocks. The compiled pattern:
//   WithIterator it;
//   if (it.Begin(self, other, target) > 0) do { body } while (it.Next(self));
//   it.End(self, other);
// Targets after the first run from the end of the collection towards its start.
struct WithIterator {
    QZObjectBase* savedSelf = nullptr;
    QZObjectBase* savedOther = nullptr;
    QZObjectBase** block = nullptr;   // null entry, then the targets; null when none
    QZObjectBase** cursor = nullptr;  // the current target's entry

    WithIterator() = default;
    WithIterator(const WithIterator&) = delete;
    WithIterator& operator=(const WithIterator&) = delete;
    // Frees the list when the block is left by an exception.
    ~WithIterator() { FreeList(); }

    // The number of targets (-1 or 0: none); self becomes the first.
    int32_t Begin(QZObjectBase*& self, QZObjectBase*& other, const RValue& target);
    // Moves self to the next target; false when there is none.
    bool Next(QZObjectBase*& self);
    // Frees the list and restores self and other.
    void End(QZObjectBase*& self, QZObjectBase*& other);
    void FreeList();

private:
    int32_t ObjectInstances(QZObjectBase*& self, QZObjectBase*& other, int32_t objectIndex);
    int32_t RoomInstances(QZObjectBase*& self, QZObjectBase*& other);
    int32_t TakeList(QZObjectBase*& self, QZObjectBase*& other, QZObjectBase** list, int32_t count);
};

// ---------------------------------------------------------------------------------------------
// Strings (RValue_InitString and RValue_SetString are in ref_string.h)

// Releases the value and makes it a string with the text of record (built-in string variables
// whose text the runtime keeps).
void RValue_InitStringRecord(RValue* value, const RefString* record);
// A new memory-manager copy of text; null stays null. Free with Mem_Free.
char* String_Duplicate(const char* text);
// A new text a followed by b; when one is null a copy of the other; both null give null.
char* String_Concat(const char* a, const char* b);
