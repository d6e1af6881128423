#include "runner/script/gc.h"
#include "runner/script/object_base.h"
#include "runner/script/object_container.h"

namespace {
QZObjectBase* g_objectPrototype = nullptr;
}

QZObjectBase* ObjectPrototype_Get() {
    if (!g_objectPrototype) {
        // The least the runner classes need; the object protocol gives it its members.
        QZObjectBase* prototype = QZObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_PROTOTYPE);
        prototype->className = "Object";
        prototype->getOwnProperty = g_DefaultPropertyHooks.getOwnProperty;
        prototype->deleteProperty = g_DefaultPropertyHooks.deleteProperty;
        prototype->defineProperty = g_DefaultPropertyHooks.defineProperty;
        ObjectContainer_Add(prototype);
        RunnerPrototype_RegisterHolder(&g_objectPrototype);
        g_objectPrototype = prototype;
    }
    return g_objectPrototype;
}
