// The runner's "Object" prototype: the prototype of the structs the object protocol makes and of
// static structs, holding the default "toString".
#include "runner/script/value/gc.h"
#include "runner/script/value/js_protocol.h"
#include "runner/script/value/object_base.h"
#include "runner/script/value/object_container.h"

namespace {
QZObjectBase* g_objectPrototype = nullptr;
}

QZObjectBase* ObjectPrototype_Get() {
    if (!g_objectPrototype) {
        QZObjectBase* prototype = QZObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_PROTOTYPE);
        prototype->className = "Object";
        prototype->flags |= OBJECT_EXTENSIBLE;
        // The protocol's own defaults, whether or not they have been installed for everyone yet.
        prototype->getOwnProperty = JS_GetOwnPropertyDefault;
        prototype->deleteProperty = JS_DeletePropertyDefault;
        prototype->defineProperty = JS_DefineOwnPropertyDefault;
        ObjectContainer_Add(prototype);
        RunnerPrototype_RegisterHolder(&g_objectPrototype);
        // Stored before "toString" is made: nothing below may make a second prototype.
        g_objectPrototype = prototype;
        prototype->AddNamedObject("toString", JS_NewFunctionObject(Struct_DefaultToString, 0, false),
                                  PROPERTY_RUNTIME_MEMBER);
    }
    return g_objectPrototype;
}

QZObjectBase* ObjectPrototype_New() { return ObjectPrototype_Get(); }
