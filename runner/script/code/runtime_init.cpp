#include "runner/script/code/runtime_init.h"

#include "runner/script/code/code.h"
#include "runner/script/code/code_link.h"
#include "runner/script/error/console.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/object/js_protocol.h"
#include "runner/script/object/object_base.h"
#include "runner/script/code/script.h"
#include "runner/script/object/script_ref.h"

namespace {

void InitMethodPrototype(QZObjectBase* prototype) {
    prototype->AddNamedObject("toString", JS_NewFunctionObject(F_MethodToString, 0, false), PROPERTY_RUNTIME_MEMBER);
}

void VerboseLogLine(const char* text) { VerboseLog->Output("%s", text); }

bool ScriptExists(int32_t index) { return Script_Exists(index); }

}  // namespace

void ScriptRuntime_Init() {
    g_MethodCallOnSelfHook = Method_CallOnSelf;
    g_ScriptExistsHook = ScriptExists;
    g_ScriptViewHook = Script_ViewForEntryPoints;
    g_ScriptFindByFunctionHook = Script_SlotOfFunction;
    g_CodeEntryStaticStructHook = Code_StaticStructField;
    g_ScriptFindHook = Script_FindByFullName;
    g_ScriptNameLinkHook = Script_LinkName;
    g_MethodPrototypeInitHook = InitMethodPrototype;
    g_VerboseLogHook = VerboseLogLine;
    Protocol_Install();
}
