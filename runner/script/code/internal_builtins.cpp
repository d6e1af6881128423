/*
 * Implements the built-ins behind constructs such as new, struct and array building, instanceof
 * and typeof, and registers them by name. Operands come in args and the answer goes into result,
 * which some of them set before their checks so that an early return still leaves a usable value.
 * F_NewZVSObject makes the struct, finds the constructor, links the prototype and only then makes
 * the call, while F_New leaves the whole construction to the function's own hook. Where a pointer
 * is stored into an object, GC_WriteBarrier follows and must stay with the store.
 */
#include "runner/script/code/internal_builtins.h"

#include <cstring>

#include "runner/script/error/console.h"
#include "runner/script/registry/code_services.h"
#include "runner/script/value/conversions.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/error/error.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/js_protocol.h"
#include "runner/script/memory/memory.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/code/script.h"
#include "runner/script/value/script_ref.h"
#include "runner/script/registry/variable_registry.h"

namespace {

constexpr size_t kScriptNamePrefixLength = 11;  // "zvs_Script_"

void SetObject(RValue& result, QZObjectBase* object) {
    result.Free();
    result.InitObject(object);
}

// The constructor of "new" given as function index 100000 + k: the global struct's member named
// after script k, made from the index (and stored there) when the member does not exist.
bool ConstructorFromScriptIndex(const RValue& argument, RValue* constructor) {
    const uint32_t kind = argument.Kind();
    if (kind != VALUE_REAL && kind != VALUE_INT32 && kind != VALUE_INT64) return false;
    const int32_t index = RValue_ToInt32(argument);
    ScriptEntryView view;
    if (!FunctionIndex_IsScript(index) || !g_CodeServices.scriptView ||
        !g_CodeServices.scriptView(index - kFirstScriptFunction, &view) || !view.name)
        return false;
    // zvs_Script_Foo becomes Foo, while a name of 11 characters or fewer is used whole.
    const char* name = std::strlen(view.name) > kScriptNamePrefixLength ? view.name + kScriptNamePrefixLength : view.name;
    QZObjectBase* global = GlobalStruct_Get();
    const int32_t id = Variable_GetIdForName(name);
    RValue* member = global->FindVariable(id);
    // An unset member counts as missing. The method made here is stored in the global struct, so
    // the next use of the same script finds it there instead of making another.
    if (!member || member->Kind() == VALUE_UNSET) {
        RValue method;
        method.InitUndefined();
        if (!Method_NewFromIndex(&method, index)) return false;
        global->AddNamedValue(name, method, 0);
        method.Free();
        member = global->FindVariable(id);
    }
    constructor->Assign(*member);
    return true;
}

}  // namespace

// --- construction ---

BUILTIN(F_NewZVSObject) {
    ArgView a(argc, args);
    JS_NewObject(&result);
    QZObjectBase* created = result.obj;
    const RValue& first = a[0];
    if (first.Kind() == VALUE_UNSET) JS_ThrowReferenceError("Trying to find a constructor which does not exist");

    RValue constructor;
    constructor.InitUndefined();
    struct Release {
        RValue* value;
        ~Release() { value->Free(); }
    } release{&constructor};
    if (first.Kind() == VALUE_OBJECT) {
        constructor.Assign(first);
    } else {
        // The return value can be ignored: on failure constructor stays undefined, and the kind
        // test below rejects it.
        ConstructorFromScriptIndex(first, &constructor);
    }
    if (constructor.Kind() != VALUE_OBJECT || !constructor.obj || !constructor.obj->IsMethod()) {
        Script_RuntimeError("Trying to construct something that isn't a function");
        return;
    }
    auto* method = static_cast<CScriptRef*>(constructor.obj);
    if (!(method->flags & OBJECT_CONSTRUCTOR)) {
        Script_RuntimeError("target function for 'new' must be a constructor");
        return;
    }
    // Set before the constructor is called, so its body can already reach the statics through the
    // new struct.
    created->prototype = method->staticStruct;
    GC_WriteBarrier(created, created->prototype);
    // A bound constructor runs on the new struct: its bound self takes it (an unbound one keeps
    // its unset kind, so nothing changes for it).
    method->boundSelf.obj = created;
    if (method->boundSelf.Kind() == VALUE_OBJECT) GC_WriteBarrier(method, created);
    if (method->script && method->script->name) {
        created->className = method->script->name;
        if (created->prototype) created->prototype->className = method->script->name;
    }

    // args[0] is the constructor, so with argc 4 there are 3 arguments, and the constructor's
    // argument 0 is args[1].
    const int32_t count = argc > 1 ? argc - 1 : 0;
    RValue* pointersInline[16];
    // Up to 16 pointers fit in the local array; a longer list comes from CodeMain_Alloc, and
    // freePointers returns it even when the constructor leaves by an exception.
    RValue** pointers =
        count <= 16 ? pointersInline : static_cast<RValue**>(CodeMain_Alloc(sizeof(RValue*) * size_t(count)));
    struct FreePointers {
        RValue** pointers;
        RValue** inlineStorage;
        ~FreePointers() {
            if (pointers != inlineStorage) Mem_Free(pointers);
        }
    } freePointers{pointers, pointersInline};
    for (int32_t i = 0; i < count; ++i) pointers[i] = &args[i + 1];
    RValue scratch;
    scratch.InitUndefined();
    struct ReleaseScratch {
        RValue* value;
        ~ReleaseScratch() { value->Free(); }
    } releaseScratch{&scratch};
    // Whatever the constructor returns is dropped: "new" gives the struct.
    Method_Call(created, self, scratch, count, constructor, pointers);
}

BUILTIN(F_New) {
    ArgView a(argc, args);
    const RValue& first = a[0];
    switch (first.Kind()) {
    case VALUE_UNSET:
        JS_ThrowReferenceError("Trying to find a constructor which does not exist");
    case VALUE_OBJECT:
        break;
    default:
        Script_RuntimeError("Trying to construct something which isn't an object");
        return;
    }
    if (!first.obj || !first.obj->IsMethod()) {
        Script_RuntimeError("Trying to construct something that isn't a function");
        return;
    }
    auto* function = static_cast<CScriptRef*>(first.obj);
    if (!function->constructHook) {
        Script_RuntimeError("Trying to construct something that does not have a constructor");
        return;
    }
    GCOwnerScope owner(function);
    // With argc 3 the hook gets 2 arguments starting at args + 1; with the constructor alone it
    // gets a count of 0 and a null pointer. It is handed result directly.
    function->constructHook(&result, function, other, argc > 1 ? argc - 1 : 0, argc > 1 ? args + 1 : nullptr);
}

// With no arguments the loop is skipped and result is the array RefArray_New made. With three,
// elements 2, 1 and 0 are written in that order.
BUILTIN(F_NewZVSArray) {
    result.Free();
    RValue_InitArray(&result, RefArray_New());
    ArrayOwnerScope token(nullptr);
    GCOwnerScope owner(self);
    // From the last element down: the array is sized once.
    for (int32_t i = argc - 1; i >= 0; --i) RefArray_SetElement(&result, &args[i], self, i);
}

BUILTIN(F_NewObject) {
    JS_NewObject(&result);
    QZObjectBase* object = result.obj;
    // Arguments come as name and value pairs. With argc 5, the pairs 0-1 and 2-3 are added and
    // args[4] is ignored.
    for (int32_t i = 0; i + 1 < argc; i += 2) {
        const char* name = RValue_StringText(args[i]);
        if (!name) continue;
        object->AddNamedValue(name, args[i + 1], PROPERTY_SCRIPT_MEMBER);
    }
}

BUILTIN(F_NewProperty) {
    ArgView a(argc, args);
    QZObjectBase* pair = QZObjectBase::Alloc(2, VALUE_UNSET, OBJECT_KIND_PROPERTY_PAIR);
    const RValue& setter = a[0];
    const RValue& getter = a[1];
    // The arguments arrive setter first, but the pair keeps the getter in variable 0 and the
    // setter in variable 1, so this table reverses them.
    const RValue* slots[2] = {&getter, &setter};
    for (int32_t id = 0; id < 2; ++id) {
        RValue* cell = pair->GetOrCreateVariable(id);
        const RValue& source = *slots[id];
        if (source.Kind() != VALUE_OBJECT || !source.obj) continue;
        cell->bits = 0;
        cell->obj = source.obj;
        cell->flags = 0;
        cell->kind = VALUE_ACCESSOR;
        GC_WriteBarrier(pair, source.obj);
    }
    SetObject(result, pair);
    GC_WriteBarrier(GCOwnerStack_Top(), pair);
}

BUILTIN(F_CopyStatic) {
    ArgView a(argc, args);
    int32_t index = RValue_ToInt32(a[0]);
    // Both forms are accepted: 100007 and 7 both mean script 7.
    if (index >= kFirstScriptFunction) index -= kFirstScriptFunction;
    ScriptEntryView view;
    if (!self || !self->prototype || !g_CodeServices.scriptView || !g_CodeServices.scriptView(index, &view) || !view.staticStruct ||
        !*view.staticStruct)
        return;
    // For a struct made by F_NewZVSObject, self->prototype is its constructor's statics, so this
    // puts the other script's statics behind them: a name found in neither the struct nor its own
    // statics is then looked up there. The link affects every struct that shares this prototype.
    self->prototype->prototype = *view.staticStruct;
    GC_WriteBarrier(self->prototype, *view.staticStruct);
}

// --- scope objects and constants ---

BUILTIN(F_This) { SetObject(result, self); }
BUILTIN(F_Other) { SetObject(result, other); }
BUILTIN(F_Global) {
    SetObject(result, GlobalStruct_Get());
}
BUILTIN(F_GlobalScope) {
    SetObject(result, GlobalStruct_Get());
}
BUILTIN(F_Null) {
    result.Free();
    result.InitNull();
}
// An object value with a null pointer, unlike the null kind F_Null gives; this is why code here
// tests obj as well as the kind.
BUILTIN(F_NullObject) { SetObject(result, nullptr); }

BUILTIN(F_GetInstance) {
    ArgView a(argc, args);
    const int32_t target = RValue_ToInt32(a[0]);
    SetObject(result, Instance_FindByTarget(self, other, target));
}

BUILTIN(F_Delete) {
    // Only the argument's own cell is set to undefined; other references to the same object are
    // left alone.
    if (argc > 0) args[0].SetUndefined();
    result.SetUndefined();
}

// --- type tests ---

BUILTIN(F_TypeOf) {
    ArgView a(argc, args);
    const RValue& value = a[0];
    const char* name = "[[unknown]]";
    switch (value.Kind()) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_REF:
        name = "number";
        break;
    case VALUE_STRING:
        name = "string";
        break;
    case VALUE_UNDEFINED:
    case VALUE_UNSET:
        name = "undefined";
        break;
    case VALUE_OBJECT:
        // A null object pointer must be ruled out before IsMethod is called; it then counts as an
        // object, as VALUE_NULL does.
        name = value.obj && value.obj->IsMethod() ? "function" : "object";
        break;
    case VALUE_NULL:
        name = "object";
        break;
    case VALUE_BOOL:
        name = "boolean";
        break;
    default:
        break;
    }
    RValue_SetString(&result, name);
}

BUILTIN(F_InstanceOf) {
    ArgView a(argc, args);
    // The right-hand side comes first: for x instanceof C, args[0] is C and args[1] is x.
    const RValue& constructor = a[0];
    const RValue& value = a[1];
    if (value.Kind() == VALUE_UNSET) JS_ThrowReferenceError("lhs of instanceof does not exist");
    if (constructor.Kind() == VALUE_UNSET) JS_ThrowReferenceError("rhs of instanceof does not exist");
    // Set before the remaining checks, so each early return below answers false.
    result.SetBool(false);
    if (constructor.Kind() != VALUE_OBJECT) {
        Script_RuntimeError("Trying to look for instances of something which isn't an object");
        return;
    }
    if (!constructor.obj) return;
    if (!constructor.obj->IsMethod()) {
        Script_RuntimeError("Trying to find instances of something which isn't a function (2)");
        return;
    }
    auto* function = static_cast<CScriptRef*>(constructor.obj);
    if (!function->hasInstanceHook) {
        Script_RuntimeError("Trying to find instances of something which isn't a function (1)");
        return;
    }
    // The hook answers 1 for an instance and 2 for a left side that is not an object; other values
    // keep false.
    switch (function->hasInstanceHook(function, value)) {
    case 1:
        result.SetBool(true);
        break;
    case 2:
        Script_RuntimeError("Left-hand side of instanceof is not an object");
        break;
    default:
        break;
    }
}

// --- test hooks ---

BUILTIN(F_TestPrint) {
    ArgView a(argc, args);
    char* text = RValue_ToNewString(a[0]);
    // The text goes through %s, so a percent sign in it is printed as it is.
    DebugConsole.Output("%s", text ? text : "");
    Mem_Free(text);
    result.SetUndefined();
}

BUILTIN(F_TestFail) {
    ArgView a(argc, args);
    result.SetUndefined();
    char* text = RValue_ToNewString(a[0]);
    // The error call may leave by an exception, so a destructor frees the text instead of a
    // statement after the call.
    struct FreeText {
        char* text;
        ~FreeText() { Mem_Free(text); }
    } freeText{text};
    Script_RuntimeErrorText(text ? text : "");
}

// --- try support of bytecode ---

BUILTIN(F_TryHook) {}
// Like F_TryHook, F_EndCatch and F_EndFinally, this leaves result and the arguments untouched; the
// table entry is there so that the name resolves.
BUILTIN(F_TryUnhook) {}
BUILTIN(F_Throw) {
    ArgView a(argc, args);
    Script_Throw(a[0]);
}
BUILTIN(F_EndCatch) {}
BUILTIN(F_EndFinally) {}

// --- registration ---

void InitInternalFunctions() {
    static constexpr BuiltinFunctionEntry kTable[] = {
        {"@@NewZVSObject@@", F_NewZVSObject, 0},
        {"@@NewZVSArray@@", F_NewZVSArray, 0},
        {"@@This@@", F_This, 0},
        {"@@Global@@", F_Global, 0},
        {"@@try_hook@@", F_TryHook, 2},
        {"@@try_unhook@@", F_TryUnhook, 0},
        {"@@throw@@", F_Throw, 1},
        {"@@finish_catch@@", F_EndCatch, 0},
        {"@@finish_finally@@", F_EndFinally, 0},
        {"$PRINT", F_TestPrint, 1},
        {"$FAIL", F_TestFail, 1},
        {"$ERROR", F_TestFail, 1},
        {"ERROR", F_TestFail, 1},
        {"testFailed", F_TestFail, 1},
        {"@@typeof@@", F_TypeOf, 1},
        {"@@new@@", F_New, 1},
        {"@@delete@@", F_Delete, 1},
        {"exception_unhandled_handler", F_ExceptionUnhandledHandler, 1},
        {"@@instanceof@@", F_InstanceOf, 2},
        {"@@Null@@", F_Null, 0},
        {"@@NullObject@@", F_NullObject, 0},
        {"@@Other@@", F_Other, 0},
        {"@@GetInstance@@", F_GetInstance, 1},
        {"@@GlobalScope@@", F_GlobalScope, 0},
        {"@@NewObject@@", F_NewObject, 0},
        {"@@NewProperty@@", F_NewProperty, 0},
        {"@@CopyStatic@@", F_CopyStatic, 1},
    };
    // Must run before CodeLink_ResolveNames, or compiled code that uses one of these names is
    // reported as unresolved.
    Builtins_Register(kTable);
}
