// The runner's own objects of the object protocol: plain protocol structs, runner function
// objects, arguments objects and error objects; the instanceof and callable tests.
#include "runner/script/value/conversions.h"
#include "runner/script/value/structs.h"
#include "runner/script/error/error.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/js_protocol.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/script_ref.h"
#include "runner/script/registry/variable_registry.h"

namespace {

// The variable of an error object holding its constructor struct, and of a function object
// holding its "prototype" object.
constexpr int32_t kConstructorStructId = 0;
constexpr int32_t kFunctionPrototypeId = 0;

void SetDefaultHooks(QZObjectBase* object) {
    object->getOwnProperty = JS_GetOwnPropertyDefault;
    object->deleteProperty = JS_DeletePropertyDefault;
    object->defineProperty = JS_DefineOwnPropertyDefault;
}

// The construct routine of runner function objects.
void ConstructObject(RValue* result, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { JS_NewObject(result); }

}  // namespace

void JS_NewObject(RValue* result) { JS_NewObjectWithPrototype(result, ObjectPrototype_Get()); }

void JS_NewObjectWithPrototype(RValue* result, QZObjectBase* prototype) {
    QZObjectBase* object = QZObjectBase::Alloc(g_StructSlotCount, VALUE_UNSET, OBJECT_KIND_STRUCT);
    object->flags |= OBJECT_EXTENSIBLE;
    object->className = "Object";
    SetDefaultHooks(object);
    object->prototype = prototype;
    GC_WriteBarrier(object, prototype);
    result->Free();
    result->InitObject(object);
    // Stored straight into a result: reported against the container being written.
    GC_WriteBarrier(GCOwnerStack_Top(), object);
}

// The function comes back as a bare pointer that this routine has not reported to the write
// barrier, so the caller must store it in a container and report it there. Nothing here sets a
// "prototype" object, and JS_HasInstance answers 2 while variable 0 holds none.
QZObjectBase* JS_NewFunctionObject(BuiltinRoutine routine, int32_t argumentCount, bool withConstruct) {
    auto* function = new CScriptRef();
    function->className = "Function";
    SetDefaultHooks(function);
    function->nativeRoutine = routine;
    function->hasInstanceHook = JS_HasInstance;
    if (withConstruct) function->constructHook = ConstructObject;
    // Flags 0 leave "length" non-enumerable, read-only and non-configurable.
    function->AddNamedReal("length", double(argumentCount), 0);
    return function;
}

// "length" holds the number of values passed, while the element store may be larger to cover the
// callee's declared parameters. With a callee whose "length" is 3 and one value, "length" is 1,
// slot 0 holds the value and slots 1 and 2 stay undefined. values must hold argumentCount entries.
void ArgumentsObject_New(RValue* result, QZObjectBase* callee, int32_t argumentCount, const RValue* values,
                         bool noCallee) {
    if (argumentCount < 0) argumentCount = 0;
    JS_NewObject(result);
    QZObjectBase* arguments = result->obj;
    arguments->flags |= OBJECT_EXTENSIBLE;
    // Replaces the default hook from JS_NewObject so that digit names such as "0" read the element
    // store; the define and delete hooks stay the defaults.
    arguments->getOwnProperty = ArgumentsObject_GetOwnProperty;
    arguments->className = "Arguments";
    arguments->AddNamedReal("length", double(argumentCount), PROPERTY_RUNTIME_MEMBER);

    int32_t slots = argumentCount;
    if (callee) {
        RValue length;
        // A NaN length fails the first comparison and a huge one the second, so the cast stays
        // within int32 and slots never drops below argumentCount.
        if (JS_GetProperty(callee, &length, "length") == VALUE_REAL && length.real > double(slots) &&
            length.real < double(INT32_MAX))
            slots = int32_t(length.real);
    }
    QZObjectBase* storage = ArrayStorage_New(slots);
    RValue* cell = arguments->GetOrCreateVariable(JS_ELEMENT_STORE_ID);
    cell->Free();
    cell->InitObject(storage);
    GC_WriteBarrier(arguments, storage);

    {
        // CopyInto reports references against the top of the owner stack, so the store is put
        // there while its slots are filled.
        GCOwnerScope owner(storage);
        for (int32_t i = argumentCount - 1; i >= 0; --i) {
            RValue& slot = storage->slots[i];
            slot.Free();
            slot.CopyInto(values[i]);
            slot.flags = PROPERTY_SCRIPT_MEMBER;
        }
    }

    if (!noCallee) {
        RValue calleeValue;
        calleeValue.InitObject(callee);
        calleeValue.flags = PROPERTY_RUNTIME_MEMBER;
        DefinePropertyHook define = JS_DefineOwnPropertyDefault;
        for (QZObjectBase* level = arguments; level; level = level->prototype) {
            if (level->defineProperty) {
                define = level->defineProperty;
                break;
            }
        }
        define(arguments, "callee", &calleeValue, false);
    }
}

void JS_NewError(const char* name, QZObjectBase* prototype, RValue* result, int32_t messageCount,
                 const RValue* message) {
    const char* text = messageCount > 0 && message ? RValue_StringText(*message) : nullptr;
    JS_NewObject(result);
    QZObjectBase* error = result->obj;
    // Replaces the "Object" prototype that JS_NewObject assigned; with null the error inherits
    // nothing.
    error->prototype = prototype;
    GC_WriteBarrier(error, prototype);
    error->flags |= OBJECT_EXTENSIBLE;
    error->className = "Error";
    error->SetStringMember("message", text ? text : "", 0);
    error->SetStringMember("name", name ? name : "", 0);
    error->SetStringMember("callstack", "", 0);

    // Error and struct refer to each other: variable 0 of the error holds the struct, whose
    // "constructor" is the error. holder starts undefined because JS_NewObject releases what it
    // finds there, and it is not freed afterwards because the cell takes the struct over.
    RValue holder;
    holder.InitUndefined();
    JS_NewObject(&holder);
    holder.obj->AddNamedObject("constructor", error, PROPERTY_RUNTIME_MEMBER);
    RValue* cell = error->GetOrCreateVariable(kConstructorStructId);
    cell->Free();
    cell->InitObject(holder.obj);
    cell->flags = PROPERTY_RUNTIME_MEMBER;
    GC_WriteBarrier(error, holder.obj);
}

void JS_ThrowReferenceError(const char* message) {
    RValue text;
    RValue_InitString(&text, message ? message : "");
    RValue error;
    error.InitUndefined();
    // The runtime leaves their prototype null; the "Object" prototype gives an uncaught one a text
    // that carries its message.
    JS_NewError("ReferenceError", ObjectPrototype_Get(), &error, 1, &text);
    // Script_Throw does not return, so the text has to be released before it.
    text.Free();
    // The exception keeps the error alive until its catch is done with it.
    Script_Throw(error);
}

// The value is tested first, so a non-object answers 0 even when the function has no "prototype"
// object. The walk starts at the value's prototype and compares by identity: with the chain o, Q,
// P, null and P as the function's "prototype", o answers 1 at the second step, while P itself
// answers 0.
int32_t JS_HasInstance(QZObjectBase* function, const RValue& value) {
    if (value.Kind() != VALUE_OBJECT || !value.obj) return 0;
    RValue* cell = function ? function->FindVariable(kFunctionPrototypeId) : nullptr;
    if (!cell || cell->Kind() != VALUE_OBJECT || !cell->obj) return 2;
    for (QZObjectBase* level = value.obj->prototype; level; level = level->prototype)
        if (level == cell->obj) return 1;
    return 0;
}

bool JS_IsCallable(const RValue& value) {
    switch (value.Kind()) {
    case VALUE_REAL:
    case VALUE_STRING:
    case VALUE_UNDEFINED:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_NULL:
    case VALUE_BOOL:
    case VALUE_REF:
    case VALUE_UNSET:
        return false;
    case VALUE_OBJECT:
        return value.obj && value.obj->IsMethod();
    // A kind not listed above, such as VALUE_ACCESSOR, is reported as a runtime error instead of
    // quietly counting as not callable.
    default:
        Script_RuntimeError("unhandled type for JS_IsCallable %d", int(value.Kind()));
        return false;
    }
}
