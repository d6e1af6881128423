// Calls from compiled code: built-ins by index, method values and function indices, extension
// functions.
#include <cstring>

#include "runner/script/value/conversions.h"
#include "runner/script/registry/code_services.h"
#include "runner/script/registry/id_spaces.h"
#include "runner/script/value/calls.h"
#include "runner/script/value/structs.h"
#include "runner/script/registry/interpreter_services.h"
#include "runner/script/error/error.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/gc.h"
#include "runner/script/memory/memory.h"
#include "runner/script/value/script_ref.h"
#include "runner/profiler/profiler.h"

// The calls made through these two tables test the member for null first, so an unset service is
// skipped instead of crashing.
InterpreterServices g_InterpreterServices;
ExtensionServices g_ExtensionServices;

namespace {

constexpr int32_t kInlineArguments = 16;

// Argument storage of one call: on the stack for the usual few, else a memory-manager block.
template <class T>
class CallStorage {
public:
    // Sixteen arguments still fit on the stack; the seventeenth moves the whole set to a block.
    // That block is raw memory with no constructors run, so users must initialise the elements
    // before reading them.
    explicit CallStorage(int32_t count)
        : data_(count <= kInlineArguments ? inline_
                                          : static_cast<T*>(CodeMain_Alloc(sizeof(T) * size_t(count)))) {}
    ~CallStorage() {
        // The pointer itself records the ownership: anything but the inline array came from the
        // allocator.
        if (data_ != inline_) Mem_Free(data_);
    }
    // A copy would keep pointing into the other object's inline array, or free the same block
    // twice.
    CallStorage(const CallStorage&) = delete;
    CallStorage& operator=(const CallStorage&) = delete;
    T* Data() { return data_; }
private:
    T inline_[kInlineArguments];
    T* data_;
};

// Copies of the caller's values with references taken; released (left undefined) on every exit.
class ArgumentCopies {
public:
    ArgumentCopies(int32_t count, RValue** args) : count_(count < 0 ? 0 : count), storage_(count_) {
        RValue* values = storage_.Data();
        // Heap storage starts as raw bytes, so each slot becomes a valid undefined value before
        // CopyInto writes to it.
        for (int32_t i = 0; i < count_; ++i) values[i].InitUndefined();
        for (int32_t i = 0; i < count_; ++i) values[i].CopyInto(*args[i]);
    }
    ~ArgumentCopies() {
        RValue* values = storage_.Data();
        for (int32_t i = 0; i < count_; ++i) {
            values[i].Free();
            values[i].InitUndefined();
        }
    }
    ArgumentCopies(const ArgumentCopies&) = delete;
    ArgumentCopies& operator=(const ArgumentCopies&) = delete;
    int32_t Count() const { return count_; }
    RValue* Values() { return storage_.Data(); }
private:
    // Must stay declared before storage_, which is initialised from the clamped count; members are
    // initialised in declaration order.
    int32_t count_;
    CallStorage<RValue> storage_;
};

// The built-in named in argument errors, for the length of a call.
class CurrentBuiltinScope {
public:
    // Saving the old entry makes nesting work: when built-in A causes a call of B, errors name B
    // during that call and A again afterwards, also when B leaves by an exception.
    explicit CurrentBuiltinScope(const BuiltinFunctionEntry* entry) : saved_(g_CurrentBuiltin) {
        g_CurrentBuiltin = entry;
    }
    ~CurrentBuiltinScope() { g_CurrentBuiltin = saved_; }
    CurrentBuiltinScope(const CurrentBuiltinScope&) = delete;
    CurrentBuiltinScope& operator=(const CurrentBuiltinScope&) = delete;
private:
    const BuiltinFunctionEntry* saved_;
};

void ReportNotAMethod() { Script_RuntimeError("argument is not a method, unable to call"); }

bool ExceptionUnwinding() {
    return g_InterpreterServices.exceptionUnwinding && g_InterpreterServices.exceptionUnwinding();
}

// Null stands for "not bound", which covers both another kind and an object value holding null.
QZObjectBase* BoundSelf(const CScriptRef* method) {
    return method->boundSelf.Kind() == VALUE_OBJECT ? method->boundSelf.obj : nullptr;
}

// Built-ins take the indices from 0 to Function_Count() - 1. A higher index must lie in the script
// range before the first script index is subtracted, and the script service must confirm it; the
// view it fills is not used.
bool IsValidFunctionIndex(int32_t index) {
    if (index < 0) return false;
    if (index < Function_Count()) return true;
    ScriptEntryView view;
    return FunctionIndex_IsScript(index) && g_CodeServices.scriptView &&
           g_CodeServices.scriptView(index - kFirstScriptFunction, &view);
}

}  // namespace

RValue& Function_CallBuiltin(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc,
                             int32_t functionIndex, RValue** args) {
    if (argc < 0) argc = 0;
    // The routine sees the caller's values: a bitwise copy, no reference taken.
    CallStorage<RValue> storage(argc);
    RValue* values = storage.Data();
    // These copies must not be freed here, as that would release references the caller owns. The
    // caller keeps its arguments alive until the routine returns.
    for (int32_t i = 0; i < argc; ++i) std::memcpy(static_cast<void*>(&values[i]), args[i], sizeof(RValue));
    result.Free();
    result.InitUndefined();
    const BuiltinFunctionEntry* entry = Function_Entry(functionIndex);
    // An index without a routine yields undefined, since the result was reset just above.
    if (!entry || !entry->routine) return result;
    CurrentBuiltinScope current(entry);
    ProfileScope mark(kProfileBuiltin, functionIndex);
    entry->routine(result, self, other, argc, values);
    return result;
}

// Resolves the callee to a method object first, making a temporary one for a function index, and
// then runs it. Compiled functions are called directly with the caller's argument pointers; other
// methods go through Method_Invoke, which needs the arguments in one array.
RValue& Method_Call(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, const RValue& callee,
                    RValue** args) {
    if (argc < 0) argc = 0;
    const RValue* calleeValue = &callee;
    RValue fromIndex;
    fromIndex.InitUndefined();
    // Holds the temporary method until the call is over and releases it on each way out. With an
    // object callee it frees the undefined value set above.
    struct Release {
        RValue* value;
        ~Release() { value->Free(); }
    } releaseFromIndex{&fromIndex};

    switch (callee.Kind()) {
    case VALUE_REF:
        if (uint32_t(callee.bits >> 32) != REFTYPE_SCRIPT) {
            ReportNotAMethod();
            return result;
        }
        [[fallthrough]];
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL: {
        const int32_t index = callee.Kind() == VALUE_REF ? int32_t(uint32_t(callee.bits)) : RValue_ToInt32(callee);
        // The index is checked before a method is made from it, so Method_NewFromIndex sees just
        // those that name a built-in or script.
        if (!IsValidFunctionIndex(index) || !Method_NewFromIndex(&fromIndex, index)) {
            Script_RuntimeError("attempting to call invalid function with script index %d", index);
            ReportNotAMethod();
            return result;
        }
        calleeValue = &fromIndex;
        break;
    }
    case VALUE_OBJECT:
        break;
    default:
        ReportNotAMethod();
        return result;
    }
    QZObjectBase* object = calleeValue->obj;
    if (!object || !object->IsMethod()) {
        ReportNotAMethod();
        return result;
    }
    auto* method = static_cast<CScriptRef*>(object);

    // Reset only once the callee is known to be a method, so the error exits above leave the
    // result as it came.
    result.Free();
    result.InitUndefined();
    if (method->compiledFunction) {
        // A bound self takes precedence over the caller's. The path below passes self unchanged
        // because Method_Invoke makes the same substitution.
        QZObjectBase* bound = BoundSelf(method);
        method->compiledFunction(bound ? bound : self, other, result, argc, args);
        return result;
    }
    // Gathers the scattered arguments into one array and holds references to them until the
    // invocation has returned.
    ArgumentCopies copies(argc, args);
    Method_Invoke(self, other, &result, method, copies.Count(), copies.Values());
    return result;
}

int32_t Method_Invoke(QZObjectBase* self, QZObjectBase* other, RValue* result, QZObjectBase* object, int32_t argc,
                      RValue* args) {
    // A callee that is no method gives the same 0 as a completed call, with the result untouched;
    // callers that need to know use Method_CallIfMethod.
    if (!object || !object->IsMethod()) return ExceptionUnwinding() ? 2 : 0;
    auto* method = static_cast<CScriptRef*>(object);
    if (QZObjectBase* bound = BoundSelf(method)) self = bound;
    if (argc < 0) argc = 0;

    // The first form present wins, in the order script, native, compiled. With none of them
    // nothing runs and the result keeps its value.
    if (method->script) {
        if (g_InterpreterServices.invokeBytecode)
            g_InterpreterServices.invokeBytecode(method, self, other, result, argc, args);
    } else if (method->nativeRoutine) {
        // The owner is set after the bound self was substituted, so it is the object the routine
        // really runs on.
        GCOwnerScope owner(self);
        method->nativeRoutine(*result, self, other, argc, args);
    } else if (method->compiledFunction) {
        GCOwnerScope owner(self);
        // Compiled functions take an array of pointers, so one is built over the contiguous
        // values. They point into args itself, and a callee writing through them changes the
        // caller's array.
        CallStorage<RValue*> pointers(argc);
        for (int32_t i = 0; i < argc; ++i) pointers.Data()[i] = &args[i];
        method->compiledFunction(self, other, *result, argc, pointers.Data());
    }
    return ExceptionUnwinding() ? 2 : 0;
}

int32_t Method_CallIfMethod(QZObjectBase* self, QZObjectBase* other, RValue* result, const RValue& callee,
                            int32_t argc, RValue* args) {
    // Numbers and script references also answer 1 here; turning an index into a method is left to
    // Method_Call.
    if (callee.Kind() != VALUE_OBJECT || !callee.obj || !callee.obj->IsMethod()) return 1;
    return Method_Invoke(self, other, result, callee.obj, argc, args);
}

int32_t Method_CallIfMethodOnSelf(QZObjectBase* object, RValue* result, const RValue& callee, int32_t argc,
                                  RValue* args) {
    return Method_CallIfMethod(object, object, result, callee, argc, args);
}

bool Method_CallOnSelf(const RValue& method, QZObjectBase* self, RValue* result) {
    // Any answer but 1 means a method was there, including 2 for one that ended in an exception.
    return Method_CallIfMethodOnSelf(self, result, method, 0, nullptr) != 1;
}

RValue& Extension_CallFunction(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc,
                               int32_t functionIndex, RValue** args) {
    ArgumentCopies copies(argc, args);
    // Extensions count their functions from 0, so index 500003 calls function 3. The result is not
    // reset here: without a service it keeps the value it came with.
    if (g_ExtensionServices.call)
        g_ExtensionServices.call(self, other, functionIndex - kFirstExtensionFunction, copies.Count(), copies.Values(),
                            &result);
    return result;
}
