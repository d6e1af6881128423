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

#include "runner/script/object/object_base.h"
#include "runner/script/value/rvalue.h"

class CScriptRef;

using EventFunction = void (*)(QZObjectBase* self, QZObjectBase* other);

// ---------------------------------------------------------------------------------------------
// Id spaces

constexpr int32_t kStaticsMarkerId = 99999;
constexpr int32_t kInstanceIdBase = 100000;
constexpr int32_t kFirstScriptFunction = 100000;
constexpr int32_t kFirstExtensionFunction = 500000;

enum TargetCode : int32_t {
    TARGET_SELF = -1,
    TARGET_OTHER = -2,
    TARGET_ALL = -3,
    TARGET_NOONE = -4,
    TARGET_GLOBAL = -5,
    TARGET_BUILTIN = -6,
    TARGET_LOCAL = -7,
    TARGET_STACK_TOP = -9,
};

constexpr bool FunctionIndex_IsBuiltin(int32_t index) { return index >= 0 && index < kFirstScriptFunction; }
constexpr bool FunctionIndex_IsScript(int32_t index) {
    return index >= kFirstScriptFunction && index < kFirstExtensionFunction;
}
constexpr bool FunctionIndex_IsExtension(int32_t index) { return index >= kFirstExtensionFunction; }

// Object flag bit 3: the class name has been set by Struct_SetClassName.
constexpr uint32_t OBJECT_CLASS_NAME_SET = 0x8;

// The slot count of new structs: the code link record's default slot count (set by the loader).
extern int32_t g_StructSlotCount;

// A missing argument (at or beyond the count) reads as this shared undefined value.
extern const RValue g_UndefinedArgument;
inline const RValue& Script_Argument(int32_t argc, RValue** args, int32_t n) {
    return n < argc ? *args[n] : g_UndefinedArgument;
}

// ---------------------------------------------------------------------------------------------
// Seams to the parts of the runner not written yet (null: the part is absent)

// Instances and rooms: the instance module fills this. Null means there are no instances and no
// running room.
struct InstanceSeam {
    // Visits instances until the visitor answers false.
    using Visitor = bool (*)(QZObjectBase* instance, void* context);
    enum StateFlags : uint32_t { DESTROYED = 1, BEING_DESTROYED = 2, DEACTIVATED = 4 };
    enum ExtraLists : uint32_t { CHANGED_THIS_PASS = 1, ACTIVATED_THIS_PASS = 2 };

    // The instance with that id, whatever its state; null when there is none.
    QZObjectBase* (*findById)(int32_t id);
    // The state flags of an instance.
    uint32_t (*state)(QZObjectBase* instance);
    int32_t (*instanceId)(QZObjectBase* instance);
    int32_t (*objectIndex)(QZObjectBase* instance);
    // The name of an object index, null for an unknown one.
    const char* (*objectName)(int32_t objectIndex);
    // Every active instance of the running room in list order; false when no room runs.
    bool (*forEachInRoom)(Visitor visit, void* context);
    // Every active instance of the object's instance list (its descendants' instances included),
    // then of each extra list asked for, the active instances whose object or an ancestor has
    // the index. False for an unknown object index.
    bool (*forEachOfObject)(int32_t objectIndex, uint32_t extraLists, Visitor visit, void* context);
    // Whether the instance belongs to a managed object type.
    bool (*isManaged)(QZObjectBase* instance);
};
extern const InstanceSeam* g_InstanceSeam;

// The managed-object write lock: whether managed objects exist, the count of scopes refusing
// writes to them, and the reason shown with a refusal.
struct ManagedObjectLock {
    bool managedObjectsExist = false;
    int32_t writeLockCount = 0;
    const char* reason = "No error";
};
extern ManagedObjectLock g_ManagedObjectLock;

// The script table as the entry points see it (the script table fills these).
struct ScriptEntryView {
    ScriptFunction function = nullptr;      // the compiled function; null when none
    const char* name = nullptr;             // stored name: "zvs_Script_" and the script's name
    bool constructor = false;               // the code index has its top bit set
    QZObjectBase** staticStruct = nullptr;  // the script's static-struct field
};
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
// Global variables of the data file by slot (their id in the global struct's map).
bool Variable_GetGlobal(int32_t slot, int32_t arrayIndex, RValue* result, bool createArray, bool grow);
void Variable_SetGlobal(int32_t slot, int32_t arrayIndex, const RValue* value);
// The first instance selected by a target code, or null.
QZObjectBase* Instance_FindByTarget(QZObjectBase* self, QZObjectBase* other, int32_t code);

// The global struct (g_GlobalObject). Made on first use when the loader has made none: a plain
// struct of g_StructSlotCount slots, made in generation 4 and rooted with GC_SetGlobalStruct.
QZObjectBase* GlobalStruct_Get();

// ---------------------------------------------------------------------------------------------
// Calls

// Calls built-in functionIndex with a bitwise copy of the arguments (no references taken);
// the built-in is the current built-in while it runs. The index is not validated.
RValue& Function_CallBuiltin(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc,
                             int32_t functionIndex, RValue** args);
// Calls a callee value: a method, or a function index (number kinds, a script reference).
RValue& Method_Call(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, const RValue& callee,
                    RValue** args);
// Runs a method object on contiguous arguments: 0, or 2 while an exception is being unwound.
int32_t Method_Invoke(QZObjectBase* self, QZObjectBase* other, RValue* result, QZObjectBase* method, int32_t argc,
                      RValue* args);
// Method_Invoke when the callee is a method value; 1 when it is not.
int32_t Method_CallIfMethod(QZObjectBase* self, QZObjectBase* other, RValue* result, const RValue& callee,
                            int32_t argc, RValue* args);
// The same with the object as self and other ("toString", dispose and comparator callbacks).
int32_t Method_CallIfMethodOnSelf(QZObjectBase* object, RValue* result, const RValue& callee, int32_t argc,
                                  RValue* args);
// The shape of g_CodeServices.methodCallOnSelf: no arguments; false when no method.
bool Method_CallOnSelf(const RValue& method, QZObjectBase* self, RValue* result);
// Calls extension function functionIndex (500000 + j) with copies of the arguments.
RValue& Extension_CallFunction(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc,
                               int32_t functionIndex, RValue** args);

// ---------------------------------------------------------------------------------------------
// Structs, methods and statics (each result's old payload is released first)

void Struct_New(RValue* result);
void Method_NewUnbound(RValue* result);
// A method value for a compiled function, bound to boundSelf when given. A function of a script
// gets the script's static struct (made on first use) and, for a constructor, the flag.
void Method_Make(RValue* result, ScriptFunction function, QZObjectBase* boundSelf);
// A method value for function index (a built-in or a script), unbound; false when the index
// names neither.
bool Method_NewFromIndex(RValue* result, int32_t functionIndex);
// A static struct: class "[[Method]]", the "Object" prototype, kept in the global container.
QZObjectBase* MethodStruct_New();
// The static struct of a script function (the same struct for the same index); null below
// 100000 or when neither a script nor a code entry has that index.
QZObjectBase* Script_GetStaticStruct(int32_t functionIndex);
// Forgets the static struct map (relaunch, tests).
void Script_ResetStaticStructMap();
void Struct_SetPrototype(QZObjectBase* object, QZObjectBase* prototype);
// Sets the class name once; later calls keep the first name. The text is kept by pointer.
void Struct_SetClassName(QZObjectBase* object, const char* name);
// staticStruct.prototype = parentStatic, then self.prototype = staticStruct.
void Struct_SetPrototypeChain(QZObjectBase* self, QZObjectBase* staticStruct, QZObjectBase* parentStatic);
// True the first time for a static struct (and marks it): the function runs its static
// initialisers then.
bool Statics_NeedInit(QZObjectBase* staticStruct);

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
