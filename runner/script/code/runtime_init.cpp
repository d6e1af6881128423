#include "runner/script/code/runtime_init.h"

#include "runner/script/code/code.h"
#include "runner/script/code/code_link.h"
#include "runner/script/code/code_services.h"
#include "runner/script/error/console.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/object/js_protocol.h"
#include "runner/script/object/object_base.h"
#include "runner/script/code/script.h"
#include "runner/script/object/script_ref.h"

CodeServices g_CodeServices;

namespace {

void InitMethodPrototype(QZObjectBase* prototype) {
    prototype->AddNamedObject("toString", JS_NewFunctionObject(F_MethodToString, 0, false), PROPERTY_RUNTIME_MEMBER);
}

void VerboseLogLine(const char* text) { VerboseLog->Output("%s", text); }

bool ScriptExists(int32_t index) { return Script_Exists(index); }

}  // namespace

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
