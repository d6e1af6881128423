// Structs, method values, static structs and the prototype chains that compiled constructors
// build with them.
#include <vector>

#include "runner/script/registry/id_spaces.h"
#include "runner/script/value/structs.h"
#include "runner/script/registry/code_services.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/object_container.h"
#include "runner/script/value/script_ref.h"
#include "runner/script/value/static_structs.h"

int32_t g_StructSlotCount = 0;

const StaticStructEntry* static_struct_detail::g_entries = nullptr;
uint32_t static_struct_detail::g_count = 0;

namespace {

// Script index to static struct, answers of "none" included: `new` asks several times per
// construction, so the answer is one index away. Static structs live in the global container, so
// the table does not keep them alive. The fast path (here and Script_StaticStructInline) reads the
// two plain globals of static_struct_detail, which the slow path keeps in step with the vector (no
// guard of a function-local static on every ask).
std::vector<StaticStructEntry>* g_staticStructTable = nullptr;

std::vector<StaticStructEntry>& StaticStructTable() {
    if (!g_staticStructTable) g_staticStructTable = new std::vector<StaticStructEntry>();
    return *g_staticStructTable;
}

void PublishStaticStructTable() {
    static_struct_detail::g_entries = g_staticStructTable->data();
    static_struct_detail::g_count = uint32_t(g_staticStructTable->size());
}

// A new object stored straight into a result is reported against the container being written.
void ReportNew(QZObjectBase* object) { GC_WriteBarrier(GCOwnerStack_Top(), object); }

// The field's static struct, made on first use.
QZObjectBase* TakeOrMakeStatic(QZObjectBase** field) {
    if (!field) return nullptr;
    if (!*field) *field = MethodStruct_New();
    return *field;
}

}  // namespace

void Struct_New(RValue* result) {
    QZObjectBase* object = QZObjectBase::Alloc(g_StructSlotCount, VALUE_UNSET, OBJECT_KIND_STRUCT);
    object->getOwnProperty = g_DefaultPropertyHooks.getOwnProperty;
    object->deleteProperty = g_DefaultPropertyHooks.deleteProperty;
    object->defineProperty = g_DefaultPropertyHooks.defineProperty;
    result->Free();
    result->InitObject(object);
    ReportNew(object);
}

void Method_NewUnbound(RValue* result) {
    auto* method = new CScriptRef();
    result->Free();
    result->InitObject(method);
    ReportNew(method);
}

void Method_Make(RValue* result, ScriptFunction function, QZObjectBase* boundSelf) {
    Method_NewUnbound(result);
    auto* method = static_cast<CScriptRef*>(result->obj);
    if (boundSelf) {
        method->boundSelf.InitObject(boundSelf);
        GC_WriteBarrier(method, boundSelf);
    }
    method->compiledFunction = function;

    const int32_t index = g_CodeServices.scriptFindByFunction ? g_CodeServices.scriptFindByFunction(function) : -1;
    ScriptEntryView view;
    if (index < 0 || !g_CodeServices.scriptView || !g_CodeServices.scriptView(index, &view)) return;
    if (view.constructor) method->flags |= OBJECT_CONSTRUCTOR;
    if (!view.staticStruct) return;
    if (!*view.staticStruct) {
        QZObjectBase* made = MethodStruct_New();
        made->className = view.name;
        *view.staticStruct = made;
    }
    method->staticStruct = *view.staticStruct;
    GC_WriteBarrier(method, method->staticStruct);
}

bool Method_NewFromIndex(RValue* result, int32_t functionIndex) {
    if (functionIndex >= 0 && functionIndex < Function_Count()) {
        const BuiltinFunctionEntry* entry = Function_Entry(functionIndex);
        if (!entry || !entry->routine) return false;
        Method_NewUnbound(result);
        auto* method = static_cast<CScriptRef*>(result->obj);
        method->nativeRoutine = entry->routine;
        method->name = entry->name;
        return true;
    }
    ScriptEntryView view;
    if (!FunctionIndex_IsScript(functionIndex) || !g_CodeServices.scriptView ||
        !g_CodeServices.scriptView(functionIndex - kFirstScriptFunction, &view))
        return false;
    if (view.function) {
        Method_Make(result, view.function, nullptr);
        return true;
    }
    if (!view.bytecode) return false;
    // A script whose code entry carries bytecode: the method runs it through the interpreter.
    Method_NewUnbound(result);
    auto* method = static_cast<CScriptRef*>(result->obj);
    method->script = view.bytecode;
    method->name = view.name;
    if (view.constructor) method->flags |= OBJECT_CONSTRUCTOR;
    if (view.staticStruct) {
        if (!*view.staticStruct) {
            QZObjectBase* made = MethodStruct_New();
            made->className = view.name;
            *view.staticStruct = made;
        }
        method->staticStruct = *view.staticStruct;
        GC_WriteBarrier(method, method->staticStruct);
    }
    return true;
}

QZObjectBase* MethodStruct_New() {
    QZObjectBase* object = QZObjectBase::Alloc(g_StructSlotCount, VALUE_UNSET, OBJECT_KIND_STRUCT);
    object->flags |= OBJECT_EXTENSIBLE;
    object->className = "[[Method]]";
    object->prototype = ObjectPrototype_Get();
    GC_WriteBarrier(object, object->prototype);
    object->getOwnProperty = g_DefaultPropertyHooks.getOwnProperty;
    ObjectContainer_Add(object);
    return object;
}

// The first ask for a script index: its static struct made or found, and the answer remembered.
__attribute__((noinline)) QZObjectBase* static_struct_detail::LookUp(int32_t functionIndex) {
    if (functionIndex < kFirstScriptFunction) return nullptr;
    const int32_t scriptIndex = functionIndex - kFirstScriptFunction;
    auto& table = StaticStructTable();
    if (size_t(scriptIndex) < table.size() && table[size_t(scriptIndex)].known)
        return table[size_t(scriptIndex)].staticStruct;

    QZObjectBase* answer = nullptr;
    ScriptEntryView view;
    if (g_CodeServices.scriptView && g_CodeServices.scriptView(scriptIndex, &view)) {
        answer = TakeOrMakeStatic(view.staticStruct);
    } else if (g_CodeServices.codeEntryStaticStruct) {
        answer = TakeOrMakeStatic(g_CodeServices.codeEntryStaticStruct(scriptIndex));
    }
    // An index past any real script table is answered without growing the table for it: the
    // answer comes from the script's own field, so asking again gives the same struct.
    constexpr int32_t kLargestRemembered = 1 << 20;
    if (scriptIndex >= kLargestRemembered) return answer;
    if (size_t(scriptIndex) >= table.size()) table.resize(size_t(scriptIndex) + 1);
    table[size_t(scriptIndex)] = StaticStructEntry{answer, true};
    PublishStaticStructTable();
    return answer;
}

QZObjectBase* Script_GetStaticStruct(int32_t functionIndex) { return Script_StaticStructInline(functionIndex); }

void Script_ResetStaticStructMap() {
    StaticStructTable().clear();
    PublishStaticStructTable();
}

void Struct_SetPrototype(QZObjectBase* object, QZObjectBase* prototype) {
    // Storing the prototype an object already has changes nothing for the collector either: the
    // store that put it there was reported. Constructors set the same prototype again and again.
    if (!object || object->prototype == prototype) return;
    object->prototype = prototype;
    GC_WriteBarrier(object, prototype);
}

void Struct_SetClassName(QZObjectBase* object, const char* name) {
    if (!object || (object->flags & OBJECT_CLASS_NAME_SET)) return;
    object->className = name;
    object->flags |= OBJECT_CLASS_NAME_SET;
}

void Struct_SetPrototypeChain(QZObjectBase* self, QZObjectBase* staticStruct, QZObjectBase* parentStatic) {
    Struct_SetPrototype(staticStruct, parentStatic);
    Struct_SetPrototype(self, staticStruct);
}

bool Statics_NeedInit(QZObjectBase* staticStruct) {
    if (!staticStruct) return false;
    RValue* marker = staticStruct->GetVariableForWrite(kStaticsMarkerId);
    if (marker->Kind() != VALUE_UNSET && marker->Kind() != VALUE_UNDEFINED) return false;
    marker->Free();
    marker->InitReal(1);
    return true;
}
