// Bytecode try/catch: try records in the call frames, the pending exception, and the unwinder
// that hands a script exception caught inside an instruction to the innermost try record of the
// running context. Exceptions leave a context that has no handler as the native exception they
// are, so compiled code's own catch blocks and outer runs see them unchanged.
#include <cstring>
#include <string>

#include "runner/script/bytecode/vm.h"
#include "runner/script/code/builtin_kit.h"
#include "runner/script/code/script.h"
#include "runner/script/error/error.h"
#include "runner/script/memory/memory.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/js_protocol.h"
#include "runner/script/value/ref_string.h"

namespace vm_try_cpp {

// The exception on its way to a catch or finally block (and rethrown at the finally's end): a root
// of the collector while it is held, and held no longer than the outermost run.
RValue g_pending = {{0}, 0, VALUE_UNSET};
bool g_pendingFlag = false;
GCRootCell g_pendingRoot{&g_pending};
bool g_pendingRooted = false;

void SetPending(const RValue& value) {
    RValue copy;
    copy.CopyInto(value);
    g_pending.Free();
    g_pending = copy;
    g_pendingFlag = true;
    if (!g_pendingRooted) {
        GC_LinkRootCell(&g_pendingRoot);
        g_pendingRooted = true;
    }
}

// The pending exception taken out (the caller owns it); nothing is pending any more.
RValue TakePending() {
    RValue value = g_pending;
    g_pending.InitUnset();
    g_pendingFlag = false;
    if (g_pendingRooted) {
        GC_UnlinkRootCell(&g_pendingRoot);
        g_pendingRooted = false;
    }
    return value;
}

void DropPending() {
    RValue value = TakePending();
    value.Free();
}

void PopRecord(VMCallFrame* frame) {
    VMTryRecord* record = frame->tryRecord;
    if (!record) return;
    frame->tryRecord = record->previous;
    Mem_Free(record);
}

}  // namespace vm_try_cpp

using namespace vm_try_cpp;

void VM_FreeTryRecords(VMCallFrame* frame) {
    while (frame->tryRecord) PopRecord(frame);
}

bool VM_FindActiveTry() {
    for (VMExec* ctx = g_VMCurrent; ctx; ctx = ctx->outer) {
        for (VMCallFrame* frame = ctx->frame; frame;
             frame = frame->savedFramePos < 0 ? nullptr : reinterpret_cast<VMCallFrame*>(VM_AtPos(ctx, frame->savedFramePos)))
            for (VMTryRecord* r = frame->tryRecord; r; r = r->previous)
                if (r->catchOffset >= 0 || r->finallyOffset >= 0) return true;
    }
    return false;
}

int32_t g_VMUnwinding = 0;

bool VM_UnwindTo(VMExec* ctx, const RValue& exception, uint8_t** sp) {
    VMUnwindingScope unwinding;
    SetPending(exception);
    for (;;) {
        VMCallFrame* frame = ctx->frame;
        while (frame && frame->tryRecord && frame->tryRecord->catchOffset < 0 && frame->tryRecord->finallyOffset < 0)
            PopRecord(frame);
        if (frame && frame->tryRecord) {
            VMTryRecord* r = frame->tryRecord;
            int32_t target = r->catchOffset;
            ctx->self = r->self;
            ctx->other = r->other;
            ctx->args = reinterpret_cast<RValue*>(VM_AtPos(ctx, r->argsPos));
            ctx->argCount = r->argCount;
            g_ScriptArguments = ctx->args;
            g_ScriptArgumentCount = ctx->argCount;
            const int32_t depth = GCOwnerStack_Depth();
            if (depth > r->ownerDepth && r->ownerDepth >= 0) GCOwnerStack_Pop(depth - r->ownerDepth);
            uint8_t* resume = VM_AtPos(ctx, r->stackPos) - 16;
            if (target >= 0) {
                // The catch runs once: a throw inside it goes to the finally block, or outwards.
                r->catchOffset = -1;
            } else {
                target = r->finallyOffset;
                PopRecord(frame);
            }
            ctx->stopped = false;
            reinterpret_cast<RValue*>(resume)->CopyInto(exception);
            *sp = resume;
            VM_Jump(ctx, target);
            return true;
        }
        if (ctx->depth == 0) return false;
        VM_ReturnFromCall(ctx, nullptr, true);
    }
}

namespace vm_try_cpp {

BUILTIN(VM_TryHook) {
    result.SetUndefined();
    VMExec* ctx = g_VMCurrent;
    if (!ctx || !ctx->frame || ctx->frame->marker != kFrameMarker) return;
    ArgView a(argc, args);
    // Read before the record is made: a wrong argument raises an error.
    const int32_t catchOffset = a.Int32(0), finallyOffset = a.Int32(1);
    auto* record = static_cast<VMTryRecord*>(CodeMain_Alloc(sizeof(VMTryRecord)));
    record->previous = ctx->frame->tryRecord;
    record->self = ctx->self;
    record->other = ctx->other;
    // The catch resumes with the stack as it was before the hook's arguments were pushed.
    record->stackPos = VM_PosOf(ctx, args + argc);
    record->catchOffset = catchOffset;
    record->finallyOffset = finallyOffset;
    record->argCount = ctx->argCount;
    record->argsPos = VM_PosOf(ctx, ctx->args);
    record->ownerDepth = GCOwnerStack_Depth() - 1;
    ctx->frame->tryRecord = record;
}

BUILTIN(VM_TryUnhook) {
    result.SetUndefined();
    VMExec* ctx = g_VMCurrent;
    if (!ctx || !ctx->frame || !ctx->frame->tryRecord) return;
    ctx->self = ctx->frame->tryRecord->self;
    ctx->other = ctx->frame->tryRecord->other;
    PopRecord(ctx->frame);
}

// The pending exception leaves the instruction that raised it. While a try record of any running
// context may take it, or when it is an error's own exception struct, it travels as the native
// exception of its value; otherwise nothing can handle it and it becomes a run-time error saying so.
void ThrowPending(const RValue& value) {
    const bool errorStruct = value.Kind() == VALUE_OBJECT && value.obj && value.obj->className &&
                             std::strcmp(value.obj->className, "QZZVSException") == 0;
    if (errorStruct || VM_FindActiveTry()) Script_Throw(value);
    RValue text, callstack, callstackText;
    text.InitUnset();
    callstack.InitUnset();
    callstackText.InitUnset();
    JS_ToString(&text, value);
    if (value.Kind() == VALUE_OBJECT && value.obj) {
        JS_GetPropertyValue(value.obj, &callstack, "callstack");
        if (callstack.Kind() != VALUE_UNSET) JS_ToString(&callstackText, callstack);
    }
    DropPending();
    const std::string message = RValue_StringText(text) ? RValue_StringText(text) : "";
    const bool withCallstack = callstackText.Kind() == VALUE_STRING;
    const std::string stack = withCallstack && RValue_StringText(callstackText) ? RValue_StringText(callstackText) : "";
    text.Free();
    callstack.Free();
    callstackText.Free();
    if (withCallstack)
        Script_RuntimeError("Unable to find a handler for exception %s\n%s\n", message.c_str(), stack.c_str());
    else
        Script_RuntimeError("Unable to find a handler for exception %s\n", message.c_str());
    // Errors are suppressed (the report came back): the running code stops.
    if (VMExec* ctx = g_VMCurrent) {
        ctx->stopped = true;
        ctx->pc = ctx->size;
    }
}

BUILTIN(VM_Throw) {
    ArgView a(argc, args);
    SetPending(a[0]);
    ThrowPending(a[0]);
    result.SetUndefined();
}

BUILTIN(VM_EndCatch) {
    result.SetUndefined();
    DropPending();
}

BUILTIN(VM_EndFinally) {
    if (g_pendingFlag) {
        RValue value = TakePending();
        struct Drop {
            RValue* v;
            ~Drop() { v->Free(); }
        } drop{&value};
        ThrowPending(value);
    }
    result.SetUndefined();
}

}  // namespace vm_try_cpp

void VM_ForgetPendingException() {
    if (g_pendingFlag || g_pendingRooted) DropPending();
}

void VM_InstallTryBuiltins() {
    Function_Replace("@@try_hook@@", reinterpret_cast<BuiltinRoutine>(VM_TryHook));
    Function_Replace("@@try_unhook@@", reinterpret_cast<BuiltinRoutine>(VM_TryUnhook));
    Function_Replace("@@throw@@", reinterpret_cast<BuiltinRoutine>(VM_Throw));
    Function_Replace("@@finish_catch@@", reinterpret_cast<BuiltinRoutine>(VM_EndCatch));
    Function_Replace("@@finish_finally@@", reinterpret_cast<BuiltinRoutine>(VM_EndFinally));
}
