// Method values: a collected object holding a compiled function, a bytecode script or a native
// routine, with its bound self, captured locals and static struct.
#pragma once

#include <cstdint>
#include "runner/script/value/object_base.h"

struct CScript;

// A runner function object's routine: (result, self, other, argument count, arguments).
using NativeRoutine = void (*)(RValue* result, QZObjectBase* self, QZObjectBase* other, int32_t argc,
                               RValue* args);
// A function object's built-in routine: the built-ins' own signature (the table's BuiltinRoutine),
// so that it is called through the type it has.
using MethodRoutine = void (*)(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);

class CScriptRef final : public QZObjectBase {
public:
    // Registered; prototype = the shared "[[Method]]" prototype.
    explicit CScriptRef(int32_t slotCount = 0);
    ~CScriptRef() override;
    void Free(bool keepSmallMap) override;
    void FreeDeferred(bool keepSmallMap, GCReleaseList* list) override;

    // What a call of a compiled method reads comes first, next to the object kind that the call
    // tests before them: one cache line, most often, instead of two.
    ScriptFunction compiledFunction = nullptr;
    RValue boundSelf;                          // an object value when bound, else unset
    CScript* script = nullptr;                 // bytecode script; null for compiled functions
    MethodRoutine nativeRoutine = nullptr;     // runner function objects
    RValue capturedLocals;                     // unset unless made by the interpreter
    QZObjectBase* staticStruct = nullptr;
    NativeRoutine callHook = nullptr;          // runner function objects
    NativeRoutine constructHook = nullptr;
    const char* name = nullptr;
    // Runner function objects: the instanceof test (0 no, 1 yes, 2 the function has no prototype
    // object); null for every other method.
    int32_t (*hasInstanceHook)(QZObjectBase* function, const RValue& value) = nullptr;
};

// The shared prototype of every method (class "[[Method]]", kind 29), made on first use and
// kept in the global container.
QZObjectBase* MethodPrototype_Get();

// True for a method value, or a number, int32, int64, bool or script reference whose index
// names a built-in function or an existing script.
bool Method_IsCallableValue(const RValue& value);
