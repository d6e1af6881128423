// The registry through which compiled game functions introduce themselves. Every game source
// file registers its functions and the names it uses before main, through static registrars;
// Code_FillLinkRecord (code.h) then hands them to the runner as one link record. The rows are
// sorted by name when the record is filled, so a function's code index depends only on the set
// of names registered, never on the order in which the linker runs the registrars.
#pragma once

#include <cstdint>

#include "runner/script/code/code_link.h"

// A compiled function: name ("zvs_Script_<Name>", "zvs_GlobalScript_<asset>",
// "zvs_Object_<Object>_<Event>_<n>" ...), the function cast to CompiledFunction, and an
// optional record that receives the function's id at link time (100000 + script index for a
// script). The name is kept by pointer: pass a literal.
void CompiledCode_AddFunction(const char* name, CompiledFunction function, CodeLinkName* reference);
// A variable name the compiled code uses; its id is -1 until linked. (Code_FillLinkRecord
// sets every registered record back to its unlinked id.)
void CompiledCode_AddVariableName(CodeLinkName* record);
// A function name the compiled code calls; its id is 0 until linked.
void CompiledCode_AddFunctionName(CodeLinkName* record);

// The registered functions, variable names and function names (in registration order until
// the table is sorted).
int32_t CompiledCode_FunctionCount();
int32_t CompiledCode_VariableNameCount();
int32_t CompiledCode_FunctionNameCount();

// Sorts the function rows by name (done by Code_FillLinkRecord). Returns the first name
// registered more than once, or null when every name is distinct.
const char* CompiledCode_Sort();

// The function table after sorting: row k is the function with code index k.
const CodeLinkFunction* CompiledCode_Functions();
// Code index of a registered function name, or -1 (binary search; sorts first when needed).
int32_t CompiledCode_FindFunction(const char* name);

// Links the registered code without a data file (tests, and a runner started without one):
// fills the link record (Code_FillLinkRecord), sizes the variable tables
// (CodeLink_ResolveGlobals), builds a script table with one script per "zvs_Script_*" row in
// row order unless SCPT_Load already built one, resolves every name (CodeLink_ResolveNames)
// and prepares the scripts (Script_Prepare, which also runs the global scripts handed to
// Script_SetGlobalScripts). The data-file loader runs the same steps in its own order.
// Returns the result of the name resolution (ok is false too when preparation failed).
CodeLinkResult CompiledCode_LinkForTests();

// Registers one compiled function at static-initialisation time:
//   static CompiledCodeRegistrar reg_Foo("zvs_Script_Foo", (CompiledFunction)&zvs_Script_Foo, &ref_Foo);
struct CompiledCodeRegistrar {
    CompiledCodeRegistrar(const char* name, CompiledFunction function, CodeLinkName* reference = nullptr) {
        CompiledCode_AddFunction(name, function, reference);
    }
};

// Gives a scope its own empty registry and puts the previous one back when it ends (tests).
class CompiledCodeScope {
public:
    CompiledCodeScope();
    ~CompiledCodeScope();
    CompiledCodeScope(const CompiledCodeScope&) = delete;
    CompiledCodeScope& operator=(const CompiledCodeScope&) = delete;
private:
    void* saved_;
};
