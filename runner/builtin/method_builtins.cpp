/*
 * Turns a function index or an existing method into a method object, optionally bound to a self,
 * and calls or inspects such objects; weak references are made and tested here too. F_Method
 * settles the self first, then copies a script method or hands an index to MethodFromIndex, which
 * tries the built-in table, the script table and code indices. Unbound results made from an index
 * go through one process-wide cache, searched before an object is made and filled after.
 * Method_GetFunctionIndex goes the other way, from object to index. Several early returns leave
 * result untouched, so its value on entry is then the answer.
 */
#include "runner/builtin/method_builtins.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "runner/script/registry/code_services.h"
#include "runner/script/value/conversions.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/error/error.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/js_protocol.h"
#include "runner/script/value/object_container.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/code/script.h"
#include "runner/script/value/script_ref.h"
#include "runner/script/value/weak_ref.h"

namespace {

constexpr int32_t kNoInstanceId = -16;     // method(noone-like id, f) stays unbound
// The first bit above the 24-bit mask in MethodFromIndex. An index that carries it and whose low
// 24 bits fall outside the built-in table gets no method.
constexpr int32_t kIndexIsCodeFlag = 0x1000000;

// Function index -> the unbound method or function object made for it. The global container
// keeps the objects alive for the rest of the run; the cache holds no reference of its own, so an
// entry counts only while that container still lists its object (a relaunch frees every object
// and the container with them).
struct MethodCacheState {
    std::unordered_map<int32_t, QZObjectBase*> objects;
    QZObjectBase* container = nullptr;  // the global container the entries were kept in
};
MethodCacheState& MethodCache() {
    // Allocated once and never deleted, so no destructor runs on the cache at exit.
    static auto* cache = new MethodCacheState();
    return *cache;
}

// Null both when there is no global container and when it is of another type; callers then do
// without the cache.
GCObjectContainer* CurrentContainer() { return dynamic_cast<GCObjectContainer*>(GC_GlobalContainer()); }

// A hit has to pass two tests: the container is still the one the entries were stored under, and
// it still lists the object. Pointers that fail are dropped, and F_Method then makes a new object.
QZObjectBase* MethodCache_Find(int32_t index) {
    MethodCacheState& cache = MethodCache();
    GCObjectContainer* container = CurrentContainer();
    if (!container || container != cache.container) {
        cache.objects.clear();
        cache.container = container;
        return nullptr;
    }
    auto hit = cache.objects.find(index);
    if (hit == cache.objects.end()) return nullptr;
    if (!container->members.Contains(hit->second)) {
        cache.objects.erase(hit);
        return nullptr;
    }
    return hit->second;
}

// Without a global container nothing would keep the object alive: it is not cached then.
void MethodCache_Insert(int32_t index, QZObjectBase* object) {
    GCObjectContainer* container = CurrentContainer();
    if (!container) return;
    MethodCacheState& cache = MethodCache();
    // Entries kept under an earlier container may point to freed objects, so they go before the
    // first insert under the new one.
    if (container != cache.container) {
        cache.objects.clear();
        cache.container = container;
    }
    // Listing goes with caching: an entry whose object the container does not list is erased by
    // the next MethodCache_Find for it.
    ObjectContainer_Add(object);
    cache.objects[index] = object;
}

// Releases what result held, then stores the object and reports the new reference to the
// collector, with the top of the owner stack as its holder.
void SetObjectResult(RValue& result, QZObjectBase* object) {
    result.Free();
    result.InitObject(object);
    GC_WriteBarrier(GCOwnerStack_Top(), object);
}

// A null boundSelf leaves the method unbound. Otherwise the barrier tells the collector that
// method now refers to boundSelf.
void Bind(CScriptRef* method, QZObjectBase* boundSelf) {
    if (!boundSelf) return;
    method->boundSelf.InitObject(boundSelf);
    GC_WriteBarrier(method, boundSelf);
}

// Whether a method object runs a script (a bytecode record, or a compiled function of the table).
bool RunsScript(const CScriptRef* method) {
    if (method->script) return true;
    // A compiled function counts only if the script table knows it. Without the lookup service the
    // answer is false, and F_Method then returns the method as it is.
    return method->compiledFunction && g_CodeServices.scriptFindByFunction &&
           g_CodeServices.scriptFindByFunction(method->compiledFunction) >= 0;
}

// A new method running the same script as source, bound to boundSelf (or unbound).
QZObjectBase* CopyMethod(const CScriptRef* source, QZObjectBase* boundSelf) {
    auto* method = new CScriptRef();
    method->script = source->script;
    method->compiledFunction = source->compiledFunction;
    method->name = source->name;
    // Of the source's flags only the constructor bit is carried over.
    method->flags |= source->flags & OBJECT_CONSTRUCTOR;
    // The static struct is shared with the source, not copied, hence the barrier for this second
    // holder.
    method->staticStruct = source->staticStruct;
    if (method->staticStruct) GC_WriteBarrier(method, method->staticStruct);
    Bind(method, boundSelf);
    return method;
}

// The object made for function index f, or null for an undefined result; *noObject is set when
// the answer is an object value without an object.
QZObjectBase* MethodFromIndex(int32_t f, QZObjectBase* boundSelf, bool* noObject) {
    // The upper bits are dropped for this test alone: 0x1000005 gives 5 and names the same table
    // entry as plain 5. The later steps use the full f.
    const int32_t builtin = f & 0xffffff;
    if (builtin < Function_Count()) {
        const BuiltinFunctionEntry* entry = Function_Entry(builtin);
        // An empty slot inside the table ends the search; the index is not tried as a script.
        if (!entry || !entry->routine) return nullptr;
        auto* function = static_cast<CScriptRef*>(JS_NewFunctionObject(entry->routine, entry->argumentCount, false));
        function->name = entry->name;
        Bind(function, boundSelf);
        return function;
    }
    if (f & kIndexIsCodeFlag) return nullptr;
    ScriptEntryView view;
    bool found = false;
    // Index kFirstScriptFunction + 3 asks for the view of script 3, which counts as found only if
    // it has a compiled function.
    if (f >= kFirstScriptFunction) {
        found = g_CodeServices.scriptView && g_CodeServices.scriptView(f - kFirstScriptFunction, &view) &&
                view.function;
        // A script that runs bytecode: a method of its script record, run by the interpreter.
        RValue made;
        made.InitUndefined();
        if (!found && view.bytecode && Method_NewFromIndex(&made, f) && made.Kind() == VALUE_OBJECT) {
            // Returned without freeing made, because its object is what the caller receives.
            auto* method = static_cast<CScriptRef*>(made.obj);
            Bind(method, boundSelf);
            return method;
        }
        made.Free();
    } else if (CScript* script = Script_FindByCodeIndex(f)) {
        // Below the script range f is a code index. The script's compiled function leads to its
        // place in the script table; a script without one keeps -1 and is not found.
        const int32_t index = g_CodeServices.scriptFindByFunction && script->Function()
                                  ? g_CodeServices.scriptFindByFunction(script->Function())
                                  : -1;
        found = index >= 0 && g_CodeServices.scriptView && g_CodeServices.scriptView(index, &view) && view.function;
    }
    // F_Method must tell this case from the plain null returns above: it answers here with an
    // object value that holds null.
    if (!found) {
        *noObject = true;
        return nullptr;
    }
    RValue made;
    made.InitUndefined();
    Method_Make(&made, view.function, boundSelf);
    auto* method = static_cast<CScriptRef*>(made.obj);
    method->name = view.name;
    return method;
}

// The argument's callable method object, or null.
CScriptRef* MethodObject(const RValue& value) {
    if (value.Kind() != VALUE_OBJECT || !value.obj || !value.obj->IsMethod()) return nullptr;
    return static_cast<CScriptRef*>(value.obj);
}

}  // namespace

void MethodCache_Reset() {
    MethodCache().objects.clear();
    MethodCache().container = nullptr;
}

// The first field that is set decides. A script record that is not in the script list gives -1 at
// once, without a look at the compiled function or the native routine.
int32_t Method_GetFunctionIndex(QZObjectBase* object) {
    if (!object || !object->IsMethod()) return -1;
    auto* method = static_cast<CScriptRef*>(object);
    if (method->script) {
        for (int32_t i = Script_GetCount() - 1; i >= 0; --i)
            if (Script_Get(i) == method->script) return kFirstScriptFunction + i;
        return -1;
    }
    if (method->compiledFunction) {
        const int32_t index =
            g_CodeServices.scriptFindByFunction ? g_CodeServices.scriptFindByFunction(method->compiledFunction) : -1;
        return index >= 0 ? kFirstScriptFunction + index : -1;
    }
    if (method->nativeRoutine) {
        // Runs from the end, so if entries 40 and 41 share one routine the answer is 41, even for
        // a method made from 40.
        for (int32_t i = Function_Count() - 1; i >= 0; --i) {
            const BuiltinFunctionEntry* entry = Function_Entry(i);
            if (entry && entry->routine == method->nativeRoutine)
                return i;
        }
    }
    return -1;
}

BUILTIN(F_Method) {
    ArgView a(argc, args);
    const RValue& selfArg = a[0];
    const RValue& function = a[1];

    // Stays null, meaning unbound, for an undefined self.
    QZObjectBase* boundSelf = nullptr;
    if (selfArg.Kind() == VALUE_OBJECT) {
        boundSelf = selfArg.obj;
    } else if (selfArg.Kind() != VALUE_UNDEFINED) {
        const int32_t id = RValue_ToInt32(selfArg);
        boundSelf = Instance_FindByTarget(self, other, id);
        if (!boundSelf && id != kNoInstanceId) {
            Script_RuntimeError("Unable to find instance for id %d", id);
            return;
        }
    }

    if (function.Kind() == VALUE_OBJECT) {
        CScriptRef* source = MethodObject(function);
        if (!source) return;
        // A method that runs no script, such as one around a built-in, comes back as the same
        // object: no copy is made and boundSelf is not applied.
        if (!RunsScript(source)) {
            result.Free();
            result.CopyInto(function);
            return;
        }
        // Binding a copy leaves the source method with the self it already had.
        SetObjectResult(result, CopyMethod(source, boundSelf));
        return;
    }

    const int32_t f = RValue_ToInt32(function);
    // Only unbound methods are shared. A bound one depends on its self as well as on f, and f
    // alone is the cache key.
    if (!boundSelf) {
        if (QZObjectBase* cached = MethodCache_Find(f)) {
            SetObjectResult(result, cached);
            return;
        }
    }
    if (f == -1) return;
    bool noObject = false;
    QZObjectBase* made = MethodFromIndex(f, boundSelf, &noObject);
    if (!made) {
        if (noObject) {
            result.Free();
            result.InitObject(nullptr);
        }
        return;
    }
    if (!boundSelf) MethodCache_Insert(f, made);
    SetObjectResult(result, made);
}

// Calls a method with arguments taken from an array, from an optional offset and for an optional
// count; a negative count walks the array backwards.
BUILTIN(F_MethodCall) {
    ArgView a(argc, args);
    if (argc < 2) return;
    if (args[1].Kind() != VALUE_ARRAY || !args[1].arr) {
        Script_RuntimeError("method_call : argument 1 must be an array");
        return;
    }
    const RefArray* array = args[1].arr;
    const int32_t length = array->length;
    int32_t offset = argc > 2 ? a.Int32(2) : 0;
    // A negative offset counts from the end and both ends are clamped: with length 5, -2 becomes
    // 3, -9 becomes 0 and 7 becomes 5.
    if (offset < 0) offset = std::max(offset + length, 0);
    offset = std::min(offset, length);
    // The count is cut to what the array offers. With length 5 and offset 3, a count of 5 passes
    // elements 3 and 4, and a count of -2 passes elements 3 and 2.
    const int32_t count = argc > 3 ? a.Int32(3) : length;

    // Copies keep the elements alive whatever the callee does to the array. A short list (the
    // usual case) lives on the stack.
    const int64_t wanted = count >= 0 ? std::max<int64_t>(0, std::min<int64_t>(count, length - offset))
                                      : std::max<int64_t>(0, std::min(-int64_t(count), int64_t(offset) + 1));
    constexpr int32_t kOnStack = 16;
    RValue fewValues[kOnStack];
    RValue* fewPointers[kOnStack];
    std::vector<RValue> manyValues;
    std::vector<RValue*> manyPointers;
    RValue* values = fewValues;
    RValue** pointers = fewPointers;
    // Both vectors get their full size before any address is taken, so the pointers stay valid
    // during the call.
    if (wanted > kOnStack) {
        manyValues.resize(size_t(wanted));
        manyPointers.resize(size_t(wanted));
        values = manyValues.data();
        pointers = manyPointers.data();
    }
    int32_t n = 0;
    if (count >= 0) {
        for (int32_t i = offset; n < wanted; ++i) values[n++].CopyInto(array->elements[i]);
    } else {
        // Downwards from offset; an offset at the end names no element, which passes undefined.
        for (int32_t i = offset; n < wanted; --i) {
            if (i < length) values[n++].CopyInto(array->elements[i]);
            else values[n++].InitUndefined();
        }
    }
    for (int32_t i = 0; i < n; ++i) pointers[i] = &values[i];
    // Frees the copies when the function is left, also if the call throws. Being declared after
    // the vectors, it is destroyed before them, while the values still exist.
    struct Release {
        RValue* values;
        int32_t n;
        ~Release() {
            for (int32_t i = 0; i < n; ++i) values[i].Free();
        }
    } release{values, n};
    const RValue callee = args[0];
    Method_Call(self, other, result, n, callee, pointers);
}

BUILTIN(F_MethodGetIndex) {
    ArgView a(argc, args);
    const RValue& v = a[0];
    if (!MethodObject(v)) return;
    result.InitReal(Method_GetFunctionIndex(v.obj));
}

BUILTIN(F_MethodGetSelf) {
    ArgView a(argc, args);
    CScriptRef* method = MethodObject(a[0]);
    if (!method || method->boundSelf.Kind() != VALUE_OBJECT || !method->boundSelf.obj) return;
    QZObjectBase* bound = method->boundSelf.obj;
    // A bound instance is reported as its id, a real number; other objects, such as structs, are
    // returned themselves.
    if (bound->IsInstance() && g_InstanceSeam) {
        result.InitReal(g_InstanceSeam->instanceId(bound));
        return;
    }
    SetObjectResult(result, bound);
}

BUILTIN(F_WeakRefCreate) {
    ArgView a(argc, args);
    if (!a.ExpectText(1, "incorrect number of arguments to weak_ref_create")) return;
    if (args[0].Kind() != VALUE_OBJECT || !args[0].obj) {
        Script_RuntimeError("invalid argument passed to weak_ref_create");
        return;
    }
    SetObjectResult(result, WeakRef_Create(args[0].obj));
}

namespace {
// The argument's weak reference, or null.
CWeakRef* WeakRefOf(const RValue& value) {
    if (value.Kind() != VALUE_OBJECT || !value.obj || value.obj->objectKind != OBJECT_KIND_WEAKREF) return nullptr;
    return static_cast<CWeakRef*>(value.obj);
}
}  // namespace

BUILTIN(F_WeakRefAlive) {
    ArgView a(argc, args);
    if (!a.ExpectText(1, "incorrect number of arguments to weak_ref_alive")) return;
    // A value that is no weak reference leaves result untouched rather than giving false.
    if (CWeakRef* reference = WeakRefOf(args[0])) result.InitBool(reference->target != nullptr);
}

BUILTIN(F_WeakRefAnyAlive) {
    ArgView a(argc, args);
    if (!a.ExpectText(1, 3, "incorrect number of arguments to weak_ref_any_alive")) return;
    if (args[0].Kind() != VALUE_ARRAY || !args[0].arr) {
        Script_RuntimeError("first argument to weak_ref_any_alive is not an array");
        return;
    }
    const RefArray* array = args[0].arr;
    if (!array->elements || array->length <= 0) {
        Script_RuntimeError("array passed to weak_ref_any_alive is invalid");
        return;
    }
    const int32_t length = array->length;
    const int32_t offset = argc > 1 ? a.Int32(1) : 0;
    const int32_t wanted = argc > 2 ? a.Int32(2) : length;
    // A negative offset does not count from the end here, unlike in F_MethodCall: the part of the
    // range before element 0 is cut off.
    const int32_t first = std::max(offset, 0);
    if (first >= length) return;
    // With length 5, offset -2 and 4 wanted, the range ends at 2, so the count is 4 - 2 = 2:
    // elements 0 and 1. Offset 3 with 5 wanted runs past the end and gives 5 - 3 = 2. The 64-bit
    // sum cannot overflow.
    const int64_t count = int64_t(offset) + wanted < length ? int64_t(wanted) + std::min(offset, 0)
                                                            : int64_t(length) - first;
    if (count <= 0) return;

    bool anyAlive = false;
    for (int64_t i = first; i < first + count && i < length; ++i) {
        CWeakRef* reference = WeakRefOf(array->elements[i]);
        if (!reference) return;  // anything else makes the answer undefined
        // The loop goes on after a live target, since a later element of another kind still voids
        // the answer.
        anyAlive = anyAlive || reference->target != nullptr;
    }
    result.InitBool(anyAlive);
}
