/*
 * Connects the script runtime's parts by pointing global hooks at the functions that serve them,
 * then installs the protocol through Protocol_Install. Code that calls through these hooks reaches
 * the functions set here only after ScriptRuntime_Init has run.
 */
#include "runner/script/runtime_init.h"

#include "runner/script/code.h"
#include "runner/script/code_link.h"
#include "runner/script/console.h"
#include "runner/script/entry_points.h"
#include "runner/script/function_registry.h"
#include "runner/script/js_protocol.h"
#include "runner/script/object_base.h"
#include "runner/script/script.h"
#include "runner/script/script_ref.h"

namespace {

void InitMethodPrototype(QZObjectBase* prototype) {
    prototype->AddNamedObject("toString", JS_NewFunctionObject(F_MethodToString, 0, false), PROPERTY_RUNTIME_MEMBER);
}

// The text goes in as an argument, not as the format, so a percent sign in it is printed as it
// stands.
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
