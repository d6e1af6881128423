/*
 * Builds and tears down method objects, and tells which script values can be called. The
 * constructor attaches each method to one shared prototype, which is made on first demand. Both
 * ways of freeing end in delete, so the destructor releases the captured locals and bound self.
 */
#include "runner/script/value/script_ref.h"

#include "runner/script/registry/code_services.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/gc_internal.h"
#include "runner/script/value/object_container.h"


namespace {
QZObjectBase* g_methodPrototype = nullptr;
}

QZObjectBase* MethodPrototype_Get() {
    if (!g_methodPrototype) {
        QZObjectBase* prototype = QZObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_PROTOTYPE);
        prototype->className = "[[Method]]";
        prototype->getOwnProperty = g_DefaultPropertyHooks.getOwnProperty;
        prototype->deleteProperty = g_DefaultPropertyHooks.deleteProperty;
        prototype->defineProperty = g_DefaultPropertyHooks.defineProperty;
        ObjectContainer_Add(prototype);
        RunnerPrototype_RegisterHolder(&g_methodPrototype);
        // Stored before its members are made: the "toString" runner function is itself a method,
        // whose construction asks for this prototype.
        g_methodPrototype = prototype;
        // Runs at most once, since later calls return the stored prototype; with no hook set at
        // that moment, the prototype stays without the members it would add.
        if (g_CodeServices.methodPrototypeInit) g_CodeServices.methodPrototypeInit(prototype);
    }
    return g_methodPrototype;
}

CScriptRef::CScriptRef(int32_t count) : QZObjectBase(count, VALUE_UNSET) {
    objectKind = OBJECT_KIND_METHOD;
    // The two values start as raw storage; they need a valid kind before the destructor's Free
    // tests it.
    capturedLocals.InitUnset();
    boundSelf.InitUnset();
    GC_RegisterQuietObject(this);
    prototype = MethodPrototype_Get();
    GC_WriteBarrier(this, prototype);
}

CScriptRef::~CScriptRef() {
    capturedLocals.Free();
    boundSelf.Free();
}

void CScriptRef::Free(bool keepSmallMap) {
    DetachWeakRefs();
    FreeVariables(keepSmallMap, nullptr);
    delete this;
}

void CScriptRef::FreeDeferred(bool keepSmallMap, GCReleaseList* list) {
    FreeVariables(keepSmallMap, list);
    delete this;
}

bool Method_IsCallableValue(const RValue& value) {
    switch (value.Kind()) {
    case VALUE_OBJECT:
        return value.obj && value.obj->IsMethod();
    case VALUE_REF:
        if (uint32_t(value.bits >> 32) != REFTYPE_SCRIPT) return false;
        break;
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL:
        break;
    default:
        return false;
    }
    int32_t index = RValue_ToInt32(value);
    if (index < 0) return false;
    if (index < g_BuiltinFunctionCount) return true;
    // Script indices start at 100000, so 100003 asks scriptExists about 3; without that service no
    // script counts as callable.
    return index > 99999 && g_CodeServices.scriptExists && g_CodeServices.scriptExists(index - 100000);
}
