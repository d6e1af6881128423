/*
 * Fills the function-pointer tables through which other parts of the runtime reach scripts,
 * methods, the consoles and the object protocol. ScriptRuntime_Init sets the code services and
 * then calls Protocol_Install for the property hooks, conversions and registrar. Both only store
 * pointers, so nothing installed runs until a caller goes through a table. The small functions
 * ahead of them adapt existing calls to the signatures the tables expect.
 */
#include "runner/script/code/runtime_init.h"

#include "runner/script/code/code.h"
#include "runner/script/code/code_link.h"
#include "runner/script/code/internal_builtins.h"
#include "runner/script/registry/code_services.h"
#include "runner/script/error/console.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/script/value/js_protocol.h"
#include "runner/script/value/object_base.h"
#include "runner/script/value/protocol_services.h"
#include "runner/script/code/script.h"
#include "runner/script/value/script_ref.h"

CodeServices g_CodeServices;

namespace {

// Wraps the struct in a value and lets JS_ToNumber convert it. An int64 answer is widened to
// double, so beyond 2^53 it can round: 9007199254740993 becomes 9007199254740992.
double StructToNumber(QZObjectBase* object) {
    RValue value;
    value.InitObject(object);
    RValue number;
    number.InitUndefined();
    JS_ToNumber(&number, value, false);
    const double answer = number.Kind() == VALUE_INT64 ? double(number.i64) : number.real;
    number.Free();
    return answer;
}

// Gives false, with out untouched, when the struct's "toString" is not a method.
bool StructToString(QZObjectBase* object, RValue* out) {
    RValue method;
    method.InitUnset();
    Object_GetVariableValue(object, Variable_GetIdForName("toString"), ARRAY_NO_INDEX, &method, false, false);
    // Frees the looked-up method on both returns, and also when the call leaves by an exception.
    struct Release {
        RValue* value;
        ~Release() { value->Free(); }
    } release{&method};
    if (method.Kind() != VALUE_OBJECT || !method.obj || !method.obj->IsMethod()) return false;
    Method_CallIfMethodOnSelf(object, out, method, 0, nullptr);
    return true;
}

bool CallableFromIndex(const RValue& argument, RValue* method) {
    method->InitUndefined();
    int32_t index = -1;
    switch (argument.Kind()) {
    case VALUE_REF:
        // A reference carries its type in the upper 32 bits and its index in the lower 32; only
        // script references are accepted here.
        if (uint32_t(argument.bits >> 32) != REFTYPE_SCRIPT) return false;
        index = int32_t(uint32_t(argument.bits));
        break;
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL:
        index = RValue_ToInt32(argument);
        break;
    default:
        return false;
    }
    return Method_NewFromIndex(method, index);
}

void ExceptionPrototypeInit(QZObjectBase* prototype) {
    prototype->AddNamedObject("toString", JS_NewFunctionObject(Struct_DefaultToString, 0, false),
                              PROPERTY_RUNTIME_MEMBER);
}

void InitMethodPrototype(QZObjectBase* prototype) {
    prototype->AddNamedObject("toString", JS_NewFunctionObject(F_MethodToString, 0, false), PROPERTY_RUNTIME_MEMBER);
}

// The text goes through "%s" so that a percent sign in it is printed and not read as a format.
void VerboseLogLine(const char* text) { VerboseLog->Output("%s", text); }

bool ScriptExists(int32_t index) { return Script_Exists(index); }

}  // namespace

void Protocol_Install() {
    g_DefaultPropertyHooks.getOwnProperty = JS_GetOwnPropertyDefault;
    g_DefaultPropertyHooks.deleteProperty = JS_DeletePropertyDefault;
    g_DefaultPropertyHooks.defineProperty = JS_DefineOwnPropertyDefault;
    g_ProtocolServices.structToNumber = StructToNumber;
    g_ProtocolServices.structToString = StructToString;
    g_ProtocolServices.callableFromIndex = CallableFromIndex;
    g_ProtocolServices.exceptionPrototypeInit = ExceptionPrototypeInit;
    // Only stored here; the built-ins are registered when the registrar is called.
    g_Registrar_Internal = InitInternalFunctions;
}

void ScriptRuntime_Init() {
    g_CodeServices.methodCallOnSelf = Method_CallOnSelf;
    g_CodeServices.scriptExists = ScriptExists;
    g_CodeServices.scriptView = Script_ViewForEntryPoints;
    g_CodeServices.scriptFindByFunction = Script_SlotOfFunction;
    g_CodeServices.codeEntryStaticStruct = Code_StaticStructField;
    g_CodeServices.scriptFind = Script_FindByFullName;
    g_CodeServices.scriptNameLink = Script_LinkName;
    g_CodeServices.methodPrototypeInit = InitMethodPrototype;
    g_CodeServices.verboseLog = VerboseLogLine;
    Protocol_Install();
}
