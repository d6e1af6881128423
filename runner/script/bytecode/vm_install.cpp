// Connects the interpreter to the runtime: the interpreter seam of code entries and method calls,
// the bytecode position of error reports, and the built-ins whose bytecode side lives here.
#include "runner/script/bytecode/vm.h"
#include "runner/script/bytecode/vm_lines.h"
#include "runner/script/code/builtin_kit.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/code/script.h"
#include "runner/script/error/error.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/registry/interpreter_services.h"
#include "runner/script/value/script_ref.h"

BUILTIN(F_DebugGetCallstack);

namespace vm_install_cpp {

QZObjectBase* RunningStatics() { return g_VMCurrent ? CCode::GetStaticStruct(g_VMCurrent->code) : nullptr; }

int32_t RunningSelfId() {
    if (!g_VMCurrent || !g_VMCurrent->self || !g_InstanceSeam || !g_InstanceSeam->instanceId) return 0;
    return g_VMCurrent->self->IsInstance() ? g_InstanceSeam->instanceId(g_VMCurrent->self) : 0;
}

void InvokeBytecode(CScriptRef* method, QZObjectBase* self, QZObjectBase* other, RValue* result, int32_t argc,
                    RValue* args) {
    CCode* code = method && method->script ? method->script->code : nullptr;
    if (!code) return;
    QZObjectBase* locals = nullptr;
    if (!(code->codeFlags & 4)) {
        locals = VM_NewLocals(code->scriptSignature);
        if (method->capturedLocals.Kind() == VALUE_OBJECT) locals->prev = method->capturedLocals.obj;
    }
    struct Owned {
        QZObjectBase* locals;
        bool keep;
        ~Owned() { VM_ReleaseLocals(locals, !keep); }
    } owned{locals, (code->codeFlags & 2) != 0};
    VM_ExecuteCode(code, self, other, result, locals, argc, args);
}

bool ExecuteCode(CCode* entry, QZObjectBase* self, QZObjectBase* other, RValue* result, RValue* args, int32_t argc) {
    RValue scratch;
    scratch.InitUndefined();
    VM_ExecuteCode(entry, self, other, result ? result : &scratch, nullptr, argc, args);
    if (!result) scratch.Free();
    return !(Script_ErrorsSuppressed() && Script_ErrorRaised());
}

bool BytecodePosition(ErrorBytecodePosition* position) {
    if (!g_VMCurrent) return false;
    position->codeName = VM_Name(g_VMCurrent);
    position->hasLineInfo = VM_CurrentLine(g_VMCurrent, &position->line, &position->sourceLine);
    return true;
}

// The bytecode sides of the built-ins the interpreter serves (the function table may be rebuilt
// after the seam is filled: they join every rebuild through the internal registrar).
void InstallBuiltins() {
    VM_InstallTryBuiltins();
    int32_t index;
    if (Function_Find("debug_get_callstack", &index))
        Function_Replace("debug_get_callstack", F_DebugGetCallstack);
    else
        Function_Add("debug_get_callstack", F_DebugGetCallstack, -1, false);
}

FunctionRegistrar g_previousInternal = nullptr;

void RegisterInternal() {
    if (g_previousInternal) g_previousInternal();
    InstallBuiltins();
}

}  // namespace vm_install_cpp

using namespace vm_install_cpp;

void Interpreter_Install() {
    g_InterpreterServices.runningStaticStruct = RunningStatics;
    g_InterpreterServices.runningSelfInstanceId = RunningSelfId;
    g_InterpreterServices.exceptionUnwinding = [] { return g_VMUnwinding > 0; };
    g_InterpreterServices.invokeBytecode = InvokeBytecode;
    g_InterpreterServices.executeCode = ExecuteCode;
    g_ErrorHooks.bytecodePosition = BytecodePosition;
    if (g_Registrar_Internal != RegisterInternal) {
        g_previousInternal = g_Registrar_Internal;
        g_Registrar_Internal = RegisterInternal;
    }
    InstallBuiltins();
}
