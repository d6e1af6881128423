// The interpreter loop: one run of a code entry's bytecode (VM_ExecuteCode) with its execution
// context and value stack, calls between bytecode scripts inside one run (call frames on the value
// stack), branches, returns and exits, the interpreter's error routine and the guard that reports
// runaway recursion and ends the process before the native stack overflows. While a
// debugger link exists runs take the debug loop (steps by line, the link serviced in long runs);
// otherwise the fast loop, which pays nothing for it.
#include <cstdarg>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include <pthread.h>
#include <unistd.h>

#include "runner/profiler/profiler.h"
#include "runner/platform/console/output_write.h"
#include "runner/script/bytecode/vm.h"
#include "runner/script/bytecode/vm_fast.h"
#include "runner/script/bytecode/vm_verify.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/code/script.h"
#include "runner/script/error/console.h"
#include "runner/script/error/error.h"
#include "runner/script/memory/memory.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/object_container.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/script_ref.h"

VMExec* g_VMCurrent = nullptr;
const VMDebugLink* g_VMDebugLink = nullptr;

namespace vm_exec_cpp {

uint32_t g_branchCount = 0;

// The first stack block of a run.
constexpr int32_t kStackBlock = 32768;
// Growth happens when fewer than this many bytes remain below the stack pointer.
constexpr int32_t kStackSlack = 1024;
constexpr int32_t kStackGrowth = 16384;

}  // namespace vm_exec_cpp

using namespace vm_exec_cpp;

// --- errors ---

void VM_Error(VMExec* ctx, const char* fmt, ...) {
    char text[1024];
    va_list list;
    va_start(list, fmt);
    std::vsnprintf(text, sizeof text, fmt, list);
    va_end(list);
    if (Script_ErrorsSuppressed()) {
        Script_RuntimeErrorText(text);  // remembered as the last error text
        if (ctx) {
            ctx->stopped = true;
            ctx->pc = ctx->size;
        }
        return;
    }
    Script_RuntimeErrorText(text);
    // Before the runtime is up the report only shows the text: the run cannot go on either way.
    if (ctx) {
        ctx->stopped = true;
        ctx->pc = ctx->size;
    }
}

bool VM_CheckPop(VMExec* ctx, const uint8_t* sp, int32_t n) {
    if (sp + n <= ctx->floor) return true;
    VM_Error(ctx, "Stack underflow in %s", VM_Name(ctx));
    return false;
}

// --- the guard against runaway recursion ---

namespace vm_exec_cpp {

// The lowest address of this thread's native stack that a run may reach: a margin above the
// stack's end, so that the report and whatever native code runs between two runs still fit.
uintptr_t NativeStackFloor() {
    thread_local uintptr_t floor = 0;
    if (floor) return floor;
    pthread_attr_t attr;
    void* low = nullptr;
    size_t size = 0;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        pthread_attr_getstack(&attr, &low, &size);
        pthread_attr_destroy(&attr);
    }
    const size_t margin = std::min<size_t>(512 * 1024, size / 4);
    floor = low ? reinterpret_cast<uintptr_t>(low) + margin : 1;
    return floor;
}

// The frame's own address, not a local's: under AddressSanitizer's check of stack use after return
// a local whose address is taken lives on the sanitizer's fake stack, away from the thread's.
[[gnu::noinline]] bool NativeStackExhausted() {
    return reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) < NativeStackFloor();
}

}  // namespace vm_exec_cpp

void VM_StackOverflow(const char* name) {
    constexpr char kLine[] = "Stack Overflow detected!!! exiting...\n";
    Output_Write(STDOUT_FILENO, kLine, sizeof kLine - 1);
    char text[1024];
    std::snprintf(text, sizeof text, "Stack overflow detected - %s", name ? name : "");
    // Headless the report goes to the console; on a desktop the dialog names the code.
    if (g_ErrorSettings.headless || !g_ErrorHooks.showDialog) Error_Report(text, false, true);
    else Error_ShowDialog(name ? name : "", false);
    Output_Finish();  // the report's lines may still wait for a slow reader
    std::fflush(nullptr);
    std::_Exit(1);
}

// --- the value stack ---

uint8_t* VM_Reserve(uint8_t* sp, VMExec* ctx, int32_t n) {
    if (sp - ctx->stack >= n + kStackSlack) return sp;
    // Half as large again (16 KB at least): fixed steps would copy a deep stack over and over.
    const int64_t want =
        int64_t(ctx->stackSize) + std::max<int64_t>({kStackGrowth, n + kStackSlack, int64_t(ctx->stackSize) / 2});
    if (int64_t(ctx->stackSize) + n + kStackSlack > kVMMaxStackBytes) VM_StackOverflow(VM_Name(ctx));
    const int32_t newSize =
        int32_t(std::min<int64_t>((want + kStackGrowth - 1) / kStackGrowth * kStackGrowth, kVMMaxStackBytes));
    auto* block = static_cast<uint8_t*>(CodeMain_Alloc(size_t(newSize)));
    const int32_t grown = newSize - ctx->stackSize;
    std::memcpy(block + grown, ctx->stack, size_t(ctx->stackSize));
    const ptrdiff_t delta = (block + grown) - ctx->stack;
    auto move = [delta](auto* p) { return p ? reinterpret_cast<decltype(p)>(reinterpret_cast<uint8_t*>(p) + delta) : p; };
    if (g_ScriptArguments == ctx->args) g_ScriptArguments = move(ctx->args);
    ctx->args = move(ctx->args);
    ctx->frame = move(ctx->frame);
    ctx->floor = move(ctx->floor);
    Mem_Free(ctx->stack);
    ctx->stack = block;
    ctx->stackSize = newSize;
    ctx->stackEnd = block + newSize;
    return sp + delta;
}

void VM_ReadValue(RValue* out, const uint8_t* sp, int32_t nibble) {
    switch (nibble) {
        case VT_D: { double d; std::memcpy(&d, sp, 8); out->InitReal(d); break; }
        case VT_F: { float f; std::memcpy(&f, sp, 4); out->InitReal(double(f)); break; }
        case VT_I: { int32_t i; std::memcpy(&i, sp, 4); out->InitReal(double(i)); break; }
        case VT_L: { int64_t l; std::memcpy(&l, sp, 8); out->InitReal(double(l)); break; }
        case VT_B: { int32_t b; std::memcpy(&b, sp, 4); out->InitBool(b != 0); break; }
        case VT_V: std::memcpy(static_cast<void*>(out), sp, 16); break;
        case VT_S: case VT_DS: {
            RefString* s;
            std::memcpy(&s, sp, 8);
            out->str = s;
            out->flags = 0;
            out->kind = VALUE_STRING;
            break;
        }
        case VT_U: out->InitUndefined(); break;
        default: out->InitUnset(); break;
    }
}

namespace vm_exec_cpp {

// The value an item becomes when it leaves the stack as a result: integers keep their kind, a
// string takes over the stack's reference.
void TakeItem(RValue* out, const uint8_t* at, int32_t nibble) {
    switch (nibble) {
        case VT_I: { int32_t i; std::memcpy(&i, at, 4); out->InitInt32(i); break; }
        case VT_L: { int64_t l; std::memcpy(&l, at, 8); out->InitInt64(l); break; }
        default: VM_ReadValue(out, at, nibble); break;
    }
}

// Bytes of a left item: a with-block's items are 24, or 40 when they hold a list of targets.
int32_t LeftItemBytes(const uint8_t* at, int32_t nibble) {
    if (nibble != VT_E) return VM_ItemSize(nibble);
    int64_t t;
    std::memcpy(&t, at, 8);
    return t == -1 ? 40 : 24;
}

void ReleaseLeftItem(uint8_t* at, int32_t nibble) {
    if (nibble != VT_E) return VM_ReleaseSlot(at, nibble);
    int64_t t;
    std::memcpy(&t, at, 8);
    if (t != -1) return;
    int64_t block;
    std::memcpy(&block, at + 16, 8);
    Mem_Free(reinterpret_cast<void*>(intptr_t(block)));
}

// The items the running code leaves from `from` up to `to` where it ends at offset (top first),
// as its check found them; null when nothing is listed there or the stack does not hold exactly
// those items.
const std::string* LeftItems(const VMExec* ctx, int32_t offset, const uint8_t* from, const uint8_t* to) {
    const auto* ends = ctx->buffer ? static_cast<const VMEndItems*>(ctx->buffer->endItems) : nullptr;
    const std::string* items = ends ? ends->At(offset) : nullptr;
    if (!items) return nullptr;
    const uint8_t* at = from;
    for (const char nibble : *items) {
        // A with-block's items are told by their first 8 bytes; any other item by its type.
        if (to - at < (nibble == VT_E ? 8 : VM_ItemSize(nibble))) return nullptr;
        at += LeftItemBytes(at, nibble);
    }
    return at == to ? items : nullptr;
}

}  // namespace vm_exec_cpp

void VM_ReleaseSlot(uint8_t* slot, int32_t nibble) {
    if (nibble == VT_V) {
        reinterpret_cast<RValue*>(slot)->Free();
    } else if (nibble == VT_S || nibble == VT_DS) {
        RefString* s;
        std::memcpy(&s, slot, 8);
        if (s) RefString::Release(s);
    }
}

QZObjectBase* VM_NewLocals(int32_t slotCount) {
    QZObjectBase* locals = QZObjectBase::Alloc(slotCount, VALUE_UNSET, OBJECT_KIND_STRUCT);
    locals->className = "Locals";
    locals->prototype = nullptr;
    // Nothing the collector walks refers to a running call's locals: the global container keeps
    // them while the call runs (a built-in may collect in the middle of it).
    ObjectContainer_Add(locals);
    return locals;
}

void VM_ReleaseLocals(QZObjectBase* locals, bool free) {
    if (!locals) return;
    ObjectContainer_Remove(locals);
    if (free) QZObjectBase::FreeNow(locals, true);
}

namespace vm_exec_cpp {

void FreeLocals(QZObjectBase* locals) { VM_ReleaseLocals(locals, true); }

// The locals object for a call of code whose locals have slots: one the run keeps for the code, or
// a new one with a cell made for each slot.
VMSlotLocals* TakeSlots(VMExec* ctx, const VMLocalsPlan* plan, int32_t slotCount) {
    for (VMSlotLocals** link = &ctx->keptSlots; *link; link = &(*link)->next)
        if ((*link)->plan == plan) {
            VMSlotLocals* slots = *link;
            *link = slots->next;
            return slots;
        }
    auto* slots = static_cast<VMSlotLocals*>(CodeMain_Alloc(sizeof(VMSlotLocals)));
    slots->next = nullptr;
    slots->plan = plan;
    slots->object = VM_NewLocals(std::max(slotCount, plan->count));
    for (int32_t k = 0; k < plan->count; ++k) slots->cells[k] = slots->object->GetOrCreateVariable(plan->ids[k]);
    return slots;
}

// A returned call's locals by slot: emptied (as a new call finds them) and kept for the next call
// of the code; freed instead when something gave the object cells of other ids (a debugger's watch).
[[gnu::always_inline]] inline void GiveBackSlots(VMExec* ctx, VMSlotLocals* slots) {
    for (int32_t k = 0; k < slots->plan->count; ++k) {
        RValue* cell = slots->cells[k];
        if (!VM_Plain(*cell)) cell->Free();
        cell->InitUnset();
    }
    const VariableMap* map = slots->object->variables;
    if (!map || map->Count() != slots->plan->count || slots->object->slots) [[unlikely]] {
        FreeLocals(slots->object);
        Mem_Free(slots);
        return;
    }
    slots->next = ctx->keptSlots;
    ctx->keptSlots = slots;
}

// The locals a call of code makes for itself: none for code that runs without (flag 4) or reaches
// none; by slot where the code's locals have them, with no locals of a closure around them; else a
// new object, its parent the enclosing locals when given. A method's call makes the locals a
// closure keeps (flag 2) whether the code reaches them or not, and they outlive the call. Sets the
// context's locals; the context already runs the code's prepared buffer.
[[gnu::always_inline]] inline void MakeLocals(VMExec* ctx, CCode* code, QZObjectBase* parent, bool method) {
    const int32_t flags = method ? code->codeFlags : code->codeFlags & ~2;
    const auto* plan = static_cast<const VMLocalsPlan*>(ctx->buffer->localsPlan);
    if (plan && plan->count && !(flags & 6) && !parent) [[likely]] {
        VMSlotLocals* kept = ctx->keptSlots;
        if (kept && kept->plan == plan) [[likely]]
            ctx->keptSlots = kept->next;
        else
            kept = TakeSlots(ctx, plan, code->scriptSignature);
        ctx->slots = kept;
        ctx->locals = kept->object;
        ctx->localsBorrowed = 1;  // the run keeps them: a return gives them back
        return;
    }
    ctx->slots = nullptr;
    if ((flags & 4) || (!(flags & 2) && plan == VM_NoLocals())) {
        ctx->locals = nullptr;
        ctx->localsBorrowed = 1;
        return;
    }
    ctx->locals = VM_NewLocals(std::max(code->scriptSignature, 0));
    if (parent) ctx->locals->prev = parent;
    ctx->localsBorrowed = (flags & 2) ? 1 : 0;
}

// The run's kept locals go once it ends.
void FreeKeptSlots(VMExec* ctx) {
    while (VMSlotLocals* slots = ctx->keptSlots) {
        ctx->keptSlots = slots->next;
        FreeLocals(slots->object);
        Mem_Free(slots);
    }
}

// The cell of the local a decoded instruction names.
[[gnu::always_inline]] inline RValue* LocalCell(const VMExec* ctx, VMOp* ip) {
    if (VMSlotLocals* slots = ctx->slots) [[likely]]
        return slots->cells[ip->target];
    QZObjectBase* locals = ctx->locals;
    return locals ? VM_OwnCachedCell(&ip->cache, locals, int32_t(ip->operand)) : nullptr;
}

// The code of the context becomes a prepared buffer's.
[[gnu::always_inline]] inline void TakePrepared(VMExec* ctx, VMBuffer* buffer) {
    ctx->buffer = buffer;
    ctx->bytes = buffer->code;
    ctx->size = buffer->size;
    ctx->handlers = static_cast<VMHandler*>(buffer->handlerTable);
    ctx->wordToOrdinal = buffer->wordToOrdinal;
    ctx->ops = static_cast<VMOp*>(buffer->decoded);
}

// The code of the context becomes buffer's; false when the buffer is refused.
bool TakeBuffer(VMExec* ctx, VMBuffer* buffer) {
    ctx->buffer = buffer;
    // Prepared once: every call and return comes back here, and only the first pays the call.
    if (!buffer || (!buffer->handlerTable && !VMBuffer_Prepare(buffer))) return false;
    TakePrepared(ctx, buffer);
    return true;
}

}  // namespace vm_exec_cpp

void VM_Jump(VMExec* ctx, int64_t target) {
    if (ctx->stopped) return;  // a stopped run stays at its end
    if (target < 0 || target > ctx->size || (target & 3) || ctx->wordToOrdinal[target / 4] < 0) {
        VM_Error(ctx, "Branch target %lld outside the code of %s", static_cast<long long>(target), VM_Name(ctx));
        return;
    }
    ctx->pc = int32_t(target);
    ctx->ordinal = ctx->wordToOrdinal[target / 4];
}

// --- calls between bytecode scripts ---

namespace vm_exec_cpp {

constexpr int32_t kStaticCode = int32_t(0x80000000u);

// The context goes into code through a frame just below its argc arguments at args: the frame
// keeps the caller's state, the result will go to resultPos, and the caller goes on at the
// decoded instruction callerOrdinal. Every call makes its frame here, so a frame is the same
// whichever path made it; the callee's buffer is taken by the caller.
[[gnu::always_inline]] inline void EnterFrame(VMExec* ctx, VMCallFrame* frame, CCode* code, uint8_t* args,
                                             int32_t argc, int32_t resultPos, int32_t callerOrdinal) {
    frame->marker = kFrameMarker;
    frame->savedPc = ctx->pc;
    frame->savedInt = ctx->savedInt;
    frame->savedArgCount = ctx->argCount;
    frame->savedFramePos = ctx->frame ? VM_PosOf(ctx, ctx->frame) : -1;
    frame->savedLocalsBorrowed = ctx->localsBorrowed;
    frame->savedArgsPos = VM_PosOf(ctx, ctx->args);
    frame->reserved = resultPos;
    frame->savedSelf = ctx->self;
    frame->savedOther = ctx->other;
    frame->savedCode = ctx->code;
    frame->savedBuffer = ctx->buffer;
    frame->tryRecord = nullptr;
    frame->savedLocals = ctx->locals;
    frame->savedPrototype = nullptr;
    frame->savedSlots = ctx->slots;
    frame->savedOrdinal = callerOrdinal;
    frame->argsOwned = 1;
    frame->profiled = 0;
    ctx->savedInt = 0;
    ctx->code = code;
    ctx->frame = frame;
    ctx->floor = reinterpret_cast<uint8_t*>(frame);
    ctx->args = reinterpret_cast<RValue*>(args);
    ctx->argCount = argc;
    g_ScriptArguments = ctx->args;
    g_ScriptArgumentCount = argc;
    g_CurrentArrayOwner = ctx->self;
    if (code->codeFlags & kStaticCode && ctx->self) [[unlikely]] {
        frame->savedPrototype = ctx->self->prototype;
        QZObjectBase* statics = CCode::GetStaticStruct(code);
        statics->className = code->name;
        ctx->self->prototype = statics;
    }
    ++ctx->depth;
    if (Profiler_IsActive) [[unlikely]] {
        g_Profiler.Push(kProfileCode, code->index);
        frame->profiled = 1;
    }
}

// The caller's state back from the innermost call's frame, the returned value in the caller's
// place for it (its reference handed over); returns the caller's stack pointer.
[[gnu::always_inline]] inline uint8_t* LeaveFrame(VMExec* ctx, VMCallFrame* frame, const RValue& returned) {
    --ctx->depth;
    if (frame->profiled && Profiler_IsActive) g_Profiler.Pop();
    if ((ctx->code->codeFlags & kStaticCode) && ctx->self) [[unlikely]]
        ctx->self->prototype = frame->savedPrototype;
    QZObjectBase* calleeLocals = ctx->locals;
    const bool calleeOwned = !ctx->localsBorrowed;
    VMSlotLocals* calleeSlots = ctx->slots;
    RValue* calleeArgs = ctx->args;
    const int32_t calleeArgc = ctx->argCount;
    CCode* code = frame->savedCode;
    ctx->self = frame->savedSelf;
    ctx->other = frame->savedOther;
    ctx->code = code;
    ctx->pc = frame->savedPc;
    ctx->savedInt = frame->savedInt;
    ctx->frame = frame->savedFramePos < 0 ? nullptr : reinterpret_cast<VMCallFrame*>(VM_AtPos(ctx, frame->savedFramePos));
    ctx->floor = ctx->frame ? reinterpret_cast<uint8_t*>(ctx->frame) : ctx->stackEnd;
    // Locals the call does not own were kept by a closure (or belong to its caller): they only
    // leave the container. Locals by slot stay with the run.
    if (calleeSlots) GiveBackSlots(ctx, calleeSlots);
    else if (calleeLocals) VM_ReleaseLocals(calleeLocals, calleeOwned);
    ctx->locals = frame->savedLocals;
    ctx->localsBorrowed = frame->savedLocalsBorrowed;
    ctx->slots = frame->savedSlots;
    // The caller's buffer ran, so it is prepared (the first frame's too).
    if (VMBuffer* caller = frame->savedBuffer; caller && caller->decoded) [[likely]]
        TakePrepared(ctx, caller);
    else
        TakeBuffer(ctx, caller);
    ctx->ordinal = frame->savedOrdinal;
    if (frame->tryRecord) VM_FreeTryRecords(frame);
    // The arguments' slots are dead stack now: only what they hold needs letting go.
    if (frame->argsOwned)
        for (int32_t i = 0; i < calleeArgc; ++i)
            if (!VM_Plain(calleeArgs[i])) calleeArgs[i].SetUndefined();
    ctx->args = reinterpret_cast<RValue*>(VM_AtPos(ctx, frame->savedArgsPos));
    ctx->argCount = frame->savedArgCount;
    g_ScriptArguments = ctx->args;
    g_ScriptArgumentCount = ctx->argCount;
    g_CurrentArrayOwner = ctx->self;
    uint8_t* slot = VM_AtPos(ctx, frame->reserved);
    std::memcpy(slot, static_cast<const void*>(&returned), 16);
    return slot;
}

// call.v of a bytecode method value in the plain case, in the loop: the method unbound, its self
// value no instance reference, its code prepared and without a static prototype, at least as many
// arguments pushed as it declares, no profiler or trace running and room on the stack. It does
// what CallValue and VM_PushScriptFrame do for that case and answers the callee's stack pointer;
// null, with nothing done, for any other case (the handler's).
}  // namespace vm_exec_cpp

const RValue* VM_MethodLength(CScriptRef* method, VMCellCache* cache) {
    const int32_t lengthId = VM_LengthId();
    if (lengthId < 0) return nullptr;
    VariableMap* map = method->variables;
    if (method->slots || !map || !cache) return method->FindVariable(lengthId);
    const uint64_t stamp = map->Stamp();
    if (cache->stamp == stamp && cache->id == map->Count()) [[likely]]
        return cache->cell;
    RValue* cell = map->Find(lengthId);
    cache->stamp = stamp;
    cache->id = map->Count();
    cache->cell = cell;
    return cell;
}

namespace vm_exec_cpp {

// The callee value is at sp, or (borrowed) read from a local's cell, in the place of a push that
// never happened: it is then neither counted nor let go.
template <bool kBorrowed>
[[gnu::always_inline]] inline uint8_t* EnterMethod(VMExec* ctx, const RValue* callee, uint8_t* sp, VMOp* ip, int32_t callerOrdinal) {
    if (callee->Kind() != VALUE_OBJECT || !callee->obj || !callee->obj->IsMethod()) return nullptr;
    auto* method = static_cast<CScriptRef*>(callee->obj);
    CCode* code = method->script ? method->script->code : nullptr;
    if (!code || (method->boundSelf.Kind() == VALUE_OBJECT && method->boundSelf.obj)) return nullptr;
    const auto* selfValue = reinterpret_cast<const RValue*>(sp + 16);
    const uint32_t selfKind = selfValue->Kind();
    VMBuffer* buffer = code->codeBuffer;
    const int32_t flags = code->codeFlags;
    // Decoded instructions exist only beside the handler table, for a buffer of some size.
    if (selfKind == VALUE_REF || !buffer || !buffer->decoded || (flags & kStaticCode) || Profiler_IsActive ||
        g_RunnerTrace) [[unlikely]]
        return nullptr;
    const int32_t argc = int32_t(ip->word & 0xFFFF);
    if (code->arguments > argc) return nullptr;
    if (method->variables || method->slots)
        if (const RValue* length = VM_MethodLength(method, &ip->cache)) {
            const int32_t declared = RValue_ToInt32(*length);
            if (declared > argc && declared < 65536) return nullptr;
        }
    uint8_t* args = sp + 32;
    if (args - ctx->stack < int32_t(sizeof(VMCallFrame)) + 64 + kStackSlack) [[unlikely]] return nullptr;
    QZObjectBase* self = selfKind == VALUE_OBJECT || selfKind == VALUE_PTR ? static_cast<QZObjectBase*>(selfValue->ptr)
                                                                            : ctx->self;
    // The frame goes over the callee and self values: they are let go once it is made.
    RValue calleeValue, selfCopy;
    if constexpr (!kBorrowed) std::memcpy(static_cast<void*>(&calleeValue), callee, 16);
    std::memcpy(static_cast<void*>(&selfCopy), selfValue, 16);
    ctx->instrStart = ip->offset;
    ctx->pc = ip->next;
    auto* frame = reinterpret_cast<VMCallFrame*>(args - sizeof(VMCallFrame));
    EnterFrame(ctx, frame, code, args, argc, VM_PosOf(ctx, args + 16 * argc) + 16, callerOrdinal);
    TakePrepared(ctx, buffer);
    ctx->pc = 0;
    ctx->ordinal = 0;
    MakeLocals(ctx, code, method->capturedLocals.Kind() == VALUE_OBJECT ? method->capturedLocals.obj : nullptr, true);
    ctx->self = self;
    g_CurrentArrayOwner = self;
    if constexpr (!kBorrowed) calleeValue.Free();
    if (!VM_Plain(selfCopy)) selfCopy.Free();
    return reinterpret_cast<uint8_t*>(frame);
}

// ret.v inside a call, in the loop, when the returned value is all the callee leaves on its stack:
// the return DoRet and VM_ReturnFromCall make; null, with nothing done, otherwise.
[[gnu::always_inline]] inline uint8_t* LeaveMethod(VMExec* ctx, uint8_t* sp, const VMOp* ip) {
    VMCallFrame* frame = ctx->frame;
    if (ctx->depth == 0 || reinterpret_cast<uint8_t*>(frame) != sp + 16 || frame->marker != kFrameMarker) return nullptr;
    ctx->instrStart = ip->offset;
    RValue returned;
    std::memcpy(static_cast<void*>(&returned), sp, 16);
    return LeaveFrame(ctx, frame, returned);
}

}  // namespace vm_exec_cpp

uint8_t* VM_PushScriptFrame(CScript* script, int32_t argc, uint8_t* args, VMExec* ctx, QZObjectBase* locals,
                            bool localsOwned) {
    // The caller's stack after the call: the result takes the place of the last argument.
    const int32_t resultPos = VM_PosOf(ctx, args + 16 * argc) + 16;
    CCode* code = script ? script->code : nullptr;
    if (!script) {
        VM_Error(ctx, "call to non-existent script\n");
        return args + 16 * argc;
    }
    if (!code || !code->codeBuffer || code->codeBuffer->size <= 0) {
        if (locals && localsOwned) FreeLocals(locals);
        uint8_t* slot = VM_AtPos(ctx, resultPos);
        for (int32_t i = 0; i < argc; ++i) reinterpret_cast<RValue*>(args + 16 * i)->Free();
        reinterpret_cast<RValue*>(slot)->InitUndefined();
        return slot;
    }
    if (g_RunnerTrace) Output_Printf(STDOUT_FILENO, "script call = %s\n", code->name ? code->name : "");
    const int32_t declared = code->arguments;
    const int32_t extra = declared > argc ? declared - argc : 0;
    const int32_t argsPos = VM_PosOf(ctx, args);
    const int32_t need = 16 * extra + int32_t(sizeof(VMCallFrame)) + 64;
    if (args - ctx->stack < need + kStackSlack) [[unlikely]] {
        uint8_t* sp = VM_Reserve(args, ctx, need);
        if (ctx->stopped) return sp;
        args = VM_AtPos(ctx, argsPos);
    } else if (ctx->stopped) [[unlikely]] {
        return args;
    }
    if (extra) {
        std::memmove(args - 16 * extra, args, size_t(16 * argc));
        args -= 16 * extra;
        for (int32_t i = argc; i < declared; ++i) reinterpret_cast<RValue*>(args + 16 * i)->InitUndefined();
        argc = declared;
    }
    auto* frame = reinterpret_cast<VMCallFrame*>(args - sizeof(VMCallFrame));
    EnterFrame(ctx, frame, code, args, argc, resultPos, ctx->wordToOrdinal[ctx->pc / 4]);
    if (!TakeBuffer(ctx, code->codeBuffer)) {
        // The callee never runs: it has no locals (its return must not free the caller's).
        ctx->locals = nullptr;
        ctx->localsBorrowed = 1;
        ctx->slots = nullptr;
        if (locals && localsOwned) FreeLocals(locals);
        VM_Error(ctx, "Bytecode of %s is malformed", VM_Name(ctx));
        return reinterpret_cast<uint8_t*>(frame);
    }
    ctx->pc = 0;
    ctx->ordinal = 0;
    if (code->codeFlags & 4) {
        ctx->locals = nullptr;
        ctx->localsBorrowed = 1;
        ctx->slots = nullptr;
        if (locals && localsOwned) FreeLocals(locals);
    } else if (locals) {
        ctx->locals = locals;
        ctx->localsBorrowed = localsOwned ? 0 : 1;
        ctx->slots = nullptr;
    } else {
        MakeLocals(ctx, code, nullptr, false);
    }
    return reinterpret_cast<uint8_t*>(frame);
}

uint8_t* VM_ReturnFromCall(VMExec* ctx, uint8_t* sp, bool unwinding, int32_t endAt) {
    VMCallFrame* frame = ctx->frame;
    if (!frame || frame->marker != kFrameMarker) {
        VM_Error(ctx, "Corrupt call frame in %s", VM_Name(ctx));
        return sp;
    }
    RValue returned;
    returned.InitUndefined();
    if (!unwinding && sp) {
        std::memcpy(static_cast<void*>(&returned), sp, 16);
        // What the callee leaves above its result goes with its stack.
        uint8_t* left = sp + 16;
        auto* end = reinterpret_cast<uint8_t*>(frame);
        if (left < end)
            if (const std::string* items = LeftItems(ctx, endAt < 0 ? ctx->size : endAt, left, end))
                for (const char nibble : *items) {
                    const int32_t bytes = LeftItemBytes(left, nibble);
                    ReleaseLeftItem(left, nibble);
                    left += bytes;
                }
    }
    return LeaveFrame(ctx, frame, returned);
}

// --- branches, returns, exit ---

namespace vm_exec_cpp {

inline void CountBranch() {
    // The window stays responsive through long loops: the host's pump runs every 4096 branches.
    if ((g_branchCount++ & 0xFFF) == 0xFFF && g_VMPumpMessages) g_VMPumpMessages();
}

}  // namespace vm_exec_cpp

void (*g_VMPumpMessages)() = nullptr;

uint8_t* DoBranch(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* ctx) {
    CountBranch();
    VM_Jump(ctx, int64_t(ctx->instrStart) + 4 * int64_t(VM_BranchWords(word)));
    return sp;
}

uint8_t* DoBranchTrue(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* ctx) {
    CountBranch();
    int32_t flag;
    std::memcpy(&flag, sp, 4);
    if (flag) VM_Jump(ctx, int64_t(ctx->instrStart) + 4 * int64_t(VM_BranchWords(word)));
    return sp + 4;
}

uint8_t* DoBranchFalse(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* ctx) {
    CountBranch();
    int32_t flag;
    std::memcpy(&flag, sp, 4);
    if (!flag) VM_Jump(ctx, int64_t(ctx->instrStart) + 4 * int64_t(VM_BranchWords(word)));
    return sp + 4;
}

uint8_t* DoRet(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* ctx) {
    // The returned item becomes a value whatever its type: the caller reads 16 bytes.
    RValue value;
    const int32_t type = VM_Type1(word);
    int32_t size = VM_ItemSize(type);
    // Integers keep their kind; a string takes over the stack's reference.
    if (type > VT_S && type != VT_E) {
        VM_Error(ctx, "Cannot return an item of type %d", type);
        return sp;
    }
    if (type == VT_E) {
        value.InitUndefined();
        size = 0;
    } else {
        TakeItem(&value, sp, type);
    }
    sp += size;
    if (ctx->depth == 0) {
        ctx->endAt = ctx->instrStart;
        if (ctx->result) {
            ctx->result->Free();
            std::memcpy(static_cast<void*>(ctx->result), &value, 16);
            ctx->resultSet = true;
        } else {
            value.Free();
        }
        ctx->pc = ctx->size;
        return sp;
    }
    sp -= 16;
    std::memcpy(sp, static_cast<const void*>(&value), 16);
    return VM_ReturnFromCall(ctx, sp, false, ctx->instrStart);
}

uint8_t* DoExit(uint32_t, uint8_t* sp, const uint8_t*, VMExec* ctx) {
    if (ctx->depth == 0) {
        ctx->endAt = ctx->instrStart;
        ctx->pc = ctx->size;
        return sp;
    }
    sp -= 16;
    reinterpret_cast<RValue*>(sp)->InitUndefined();
    return VM_ReturnFromCall(ctx, sp, false, ctx->instrStart);
}

uint8_t* DoUnknown(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* ctx) {
    VM_Error(ctx, "Unknown instruction %08x", word);
    return sp;
}

// --- the run ---

namespace vm_exec_cpp {

// What a call's stack still holds below the operands of the instruction at offset, where a run
// stopped there: released, from the call's floor down (a with-block's items and what lies above
// them stay: their size is only known from the top).
void ReleaseHeld(VMBuffer* buffer, int32_t offset, uint8_t* floor) {
    // A buffer that was refused never ran: its call's stack holds nothing of its own.
    if (!buffer || !buffer->code || !buffer->handlerTable) return;
    std::string items;
    if (!VM_ItemsBelow(buffer->code, buffer->size, offset, &items)) return;
    uint8_t* at = floor;
    for (const char nibble : items) {
        if (nibble == VT_E) break;
        at -= VM_ItemSize(nibble);
        VM_ReleaseSlot(at, nibble);
    }
}

// Undoes a run's links and frees what it owns, however the run is left.
struct RunScope {
    VMExec* ctx;
    RValue* savedArgs;
    int32_t savedArgc;
    const void* savedOwner;
    int32_t exceptionsAtStart = std::uncaught_exceptions();
    ~RunScope() {
        // A run stopped by an error, or left by an exception, still holds items on its stack: the
        // innermost call's below the instruction that stopped, each caller's below its call.
        const bool stopped = ctx->stopped || std::uncaught_exceptions() > exceptionsAtStart;
        if (stopped) ReleaseHeld(ctx->buffer, ctx->instrStart, ctx->floor);
        // Frames of nested calls still on the stack.
        if (ctx->depth > 0) {
            VMUnwindingScope unwinding;
            while (ctx->depth > 0) {
                VMBuffer* caller = ctx->frame ? ctx->frame->savedBuffer : nullptr;
                VM_ReturnFromCall(ctx, nullptr, true);
                // The call instruction is the one before where the caller goes on.
                if (stopped && ctx->ordinal > 0) ReleaseHeld(caller, ctx->ops[ctx->ordinal - 1].offset, ctx->floor);
            }
        }
        if (ctx->frame) VM_FreeTryRecords(ctx->frame);
        g_VMCurrent = ctx->outer;
        if (ctx->outer) ctx->outer->inner = nullptr;
        else VM_ForgetPendingException();
        g_ScriptArguments = savedArgs;
        g_ScriptArgumentCount = savedArgc;
        g_CurrentArrayOwner = savedOwner;
        if (ctx->slots) GiveBackSlots(ctx, ctx->slots);
        else if (ctx->locals && !ctx->localsBorrowed) FreeLocals(ctx->locals);
        ctx->locals = nullptr;
        ctx->slots = nullptr;
        FreeKeptSlots(ctx);
        Mem_Free(ctx->stack);
        ctx->stack = nullptr;
        ctx->stackEnd = nullptr;
    }
};

// The loop itself, without a handler around it, so that the stack pointer stays in a register.
// It walks the decoded instructions, threaded: each case ends by jumping straight to the next
// instruction's case. The common cases run here and keep the position to themselves; every other
// instruction, and each case's uncommon values, go through the instruction's handler, with the
// context's position set for it first, and the loop takes the position back from the context
// afterwards (a handler may branch, call, return, stop or switch code). A stop (pc at the end
// after an error) is seen where the end of the code is.
// The cases' addresses are the compiler's labels-as-values.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
uint8_t* Loop(VMExec* ctx, uint8_t* sp) {
    static const void* const kCases[] = {
        &&op_handler, &&op_end, &&op_pushloc, &&op_poploc, &&op_pushref, &&op_popref, &&op_pushi, &&op_push4,
        &&op_push8, &&op_conviv, &&op_set, &&op_b, &&op_bt, &&op_bf, &&op_popzv,
        &&op_add_v, &&op_add_d, &&op_add_i, &&op_sub_v, &&op_sub_d, &&op_sub_i, &&op_mul_v, &&op_mul_d, &&op_mul_i,
        &&op_div_v, &&op_div_d, &&op_div_i,
        &&op_movloc, &&op_incloc, &&op_cmpbr_k, &&op_cmpbr_l, &&op_incref, &&op_locaddk, &&op_locsubk, &&op_locmulk,
        &&op_locdivk, &&op_callv, &&op_retv, &&op_loccallv, &&op_pusharg, &&op_pushkv,
    };
    static_assert(sizeof kCases / sizeof kCases[0] == VK_COUNT, "a case for every kind");
    VMOp* ops;
    VMOp* ip;
    // A push below this first lets the handler grow the stack.
    const uint8_t* low;
#define VM_NEXT() goto* kCases[(++ip)->kind]
#define VM_DISPATCH() goto* kCases[ip->kind]

resume:
    if (ctx->pc >= ctx->size) [[unlikely]] {
        if (ctx->stopped || ctx->depth == 0) return sp;
        // Running off the end of a called script returns the number 0.
        sp -= 16;
        reinterpret_cast<RValue*>(sp)->InitReal(0);
        sp = VM_ReturnFromCall(ctx, sp, false);
        goto resume;
    }
    if (sp - ctx->stack < kStackSlack) [[unlikely]] sp = VM_Reserve(sp, ctx, 0);
    ops = ctx->ops;
    ip = ops + ctx->ordinal;
    low = ctx->stack + kStackSlack;
    VM_DISPATCH();

op_handler: {
    const int32_t index = int32_t(ip - ops);
    ctx->instrStart = ip->offset;
    ctx->pc = ip->next;
    ctx->ordinal = index + 1;
    if (sp < low) [[unlikely]] sp = VM_Reserve(sp, ctx, 0);
    sp = ctx->handlers[index](ip->word, sp, ctx->bytes + ip->offset + 4, ctx);
    goto resume;
}

op_end:
    ctx->pc = ctx->size;
    ctx->ordinal = int32_t(ip - ops);
    goto resume;

op_pushloc:
    // A set cell is copied, its reference taken (a cell never set is the handler's error).
    if (sp >= low) [[likely]]
        if (const RValue* cell = LocalCell(ctx, ip)) [[likely]] {
            if (VM_Plain(*cell)) [[likely]] {
                sp -= 16;
                std::memcpy(sp, static_cast<const void*>(cell), 16);
                VM_NEXT();
            }
            if (cell->Kind() != VALUE_UNSET) {
                sp -= 16;
                reinterpret_cast<RValue*>(sp)->CopyInto(*cell);
                VM_NEXT();
            }
        }
    goto op_handler;

op_poploc:
    // A number over a number, or into a cell not yet set (the common writes of a loop and of a
    // call): nothing to count, release or report.
    {
        auto* value = reinterpret_cast<const RValue*>(sp);
        RValue* cell = LocalCell(ctx, ip);
        if (cell && (VM_Plain(*cell) || cell->Kind() == VALUE_UNSET) && VM_Plain(*value)) [[likely]] {
            *cell = *value;
            sp += 16;
            VM_NEXT();
        }
    }
    goto op_handler;

op_pushref:
    if (sp >= low) [[likely]]
        if (const RValue* cell = VM_PlainCell(ctx, &ip->cache, ip->scope, int32_t(ip->operand))) {
            sp -= 16;
            std::memcpy(sp, static_cast<const void*>(cell), 16);
            VM_NEXT();
        }
    goto op_handler;

op_pusharg:
    if (sp >= low) [[likely]]
        if (const int32_t id = int32_t(ip->operand); id < ctx->argCount)
            if (const RValue* cell = &ctx->args[id]; VM_Plain(*cell)) {
                sp -= 16;
                std::memcpy(sp, static_cast<const void*>(cell), 16);
                VM_NEXT();
            }
    goto op_handler;

op_popref:
    if (!g_ManagedObjectLock.managedObjectsExist) [[likely]] {
        auto* value = reinterpret_cast<const RValue*>(sp);
        if (VM_Plain(*value))
            if (RValue* cell = VM_PlainCell(ctx, &ip->cache, ip->scope, int32_t(ip->operand))) {
                *cell = *value;
                sp += 16;
                VM_NEXT();
            }
    }
    goto op_handler;

op_pushi:
op_push4:
    if (sp < low) [[unlikely]] goto op_handler;
    {
        const int32_t v = int32_t(ip->operand);
        sp -= 4;
        std::memcpy(sp, &v, 4);
    }
    VM_NEXT();

op_push8:
    if (sp < low) [[unlikely]] goto op_handler;
    sp -= 8;
    std::memcpy(sp, &ip->operand, 8);
    VM_NEXT();

op_pushkv:
    if (sp < low) [[unlikely]] goto op_handler;
    sp -= 16;
    reinterpret_cast<RValue*>(sp)->InitReal(ip->constant);
    ip += 2;
    VM_DISPATCH();

op_conviv:
    if (sp < low) [[unlikely]] goto op_handler;
    {
        int32_t i;
        std::memcpy(&i, sp, 4);
        sp -= 12;
        reinterpret_cast<RValue*>(sp)->InitReal(double(i));
    }
    VM_NEXT();

#define VM_ARITH(label, opcode, right)                                          \
    label:                                                                     \
    if (uint8_t* top = sp; VM_TypedArith<opcode, right>(&top)) [[likely]] {    \
        sp = top;                                                              \
        VM_NEXT();                                                             \
    }                                                                          \
    goto op_handler;
    VM_ARITH(op_add_v, OP_ADD, VT_V)
    VM_ARITH(op_add_d, OP_ADD, VT_D)
    VM_ARITH(op_add_i, OP_ADD, VT_I)
    VM_ARITH(op_sub_v, OP_SUB, VT_V)
    VM_ARITH(op_sub_d, OP_SUB, VT_D)
    VM_ARITH(op_sub_i, OP_SUB, VT_I)
    VM_ARITH(op_mul_v, OP_MUL, VT_V)
    VM_ARITH(op_mul_d, OP_MUL, VT_D)
    VM_ARITH(op_mul_i, OP_MUL, VT_I)
    VM_ARITH(op_div_v, OP_DIV, VT_V)
    VM_ARITH(op_div_d, OP_DIV, VT_D)
    VM_ARITH(op_div_i, OP_DIV, VT_I)
#undef VM_ARITH

op_set:
    if (uint8_t* top = sp; VM_RealSet(ip->word, &top, ip->scope)) {
        sp = top;
        VM_NEXT();
    }
    goto op_handler;

#define VM_COUNT_BRANCH()                                                                \
    if ((g_branchCount++ & 0xFFF) == 0xFFF && g_VMPumpMessages) [[unlikely]] {          \
        ctx->instrStart = ip->offset;                                                    \
        ctx->pc = ip->next;                                                              \
        ctx->ordinal = int32_t(ip - ops) + 1;                                            \
        g_VMPumpMessages();                                                              \
    }

op_b:
    VM_COUNT_BRANCH();
    ip = ops + ip->target;
    VM_DISPATCH();

op_bt: {
    VM_COUNT_BRANCH();
    int32_t flag;
    std::memcpy(&flag, sp, 4);
    sp += 4;
    ip = flag ? ops + ip->target : ip + 1;
    VM_DISPATCH();
}

op_bf: {
    VM_COUNT_BRANCH();
    int32_t flag;
    std::memcpy(&flag, sp, 4);
    sp += 4;
    ip = flag ? ip + 1 : ops + ip->target;
    VM_DISPATCH();
}
op_movloc:
    {
        const RValue* from = LocalCell(ctx, ip);
        RValue* to = LocalCell(ctx, ip + 1);
        if (from && to && VM_Plain(*from) && VM_Plain(*to)) [[likely]] {
            *to = *from;
            ip += 2;
            VM_DISPATCH();
        }
    }
    goto op_pushloc;

op_incloc:
    // The sum of a real and a number is a real with no flags, which the write puts in the cell.
    if (RValue* cell = LocalCell(ctx, ip); cell && cell->kind == VALUE_REAL) [[likely]] {
        cell->InitReal(cell->real + ip->constant);
        ip += 4;
        VM_DISPATCH();
    }
    goto op_pushloc;

op_incref:
    if (!g_ManagedObjectLock.managedObjectsExist) [[likely]]
        if (RValue* cell = VM_PlainCell(ctx, &ip->cache, ip->scope, int32_t(ip->operand)); cell && cell->kind == VALUE_REAL) {
            cell->InitReal(cell->real + ip->constant);
            ip += 4;
            VM_DISPATCH();
        }
    goto op_pushref;

#define VM_LOCOPK(label, expression)                                                                        \
    label:                                                                                                 \
    if (sp >= low) [[likely]]                                                                              \
        if (const RValue* cell = LocalCell(ctx, ip); cell && cell->kind == VALUE_REAL) {                  \
            const double a = cell->real, b = ip->constant;                                                 \
            sp -= 16;                                                                                      \
            reinterpret_cast<RValue*>(sp)->InitReal(expression);                                           \
            ip += 3;                                                                                       \
            VM_DISPATCH();                                                                                 \
        }                                                                                                  \
    goto op_pushloc;
    VM_LOCOPK(op_locaddk, a + b)
    VM_LOCOPK(op_locsubk, a - b)
    VM_LOCOPK(op_locmulk, a * b)
    VM_LOCOPK(op_locdivk, a / b)
#undef VM_LOCOPK

op_cmpbr_k:
op_cmpbr_l:
    {
        const RValue* left = LocalCell(ctx, ip);
        if (!left || left->kind != VALUE_REAL) goto op_pushloc;
        double b = ip->constant;
        if (ip->kind == VK_CMPBR_L) {
            const RValue* right = LocalCell(ctx, ip + 1);
            if (!right || right->kind != VALUE_REAL) goto op_pushloc;
            b = right->real;
        }
        const double a = left->real;
        double d = a - b;
        if (std::isnan(d)) [[unlikely]] {
            if (std::isinf(a) && std::isinf(b)) d = 0;
            else if (std::isnan(a) && std::isnan(b)) d = 2 * g_CompareEpsilon;
        }
        const bool answer = VM_CompareTest(ip[2].scope, d, g_CompareEpsilon);
        ip += 3;
        VM_COUNT_BRANCH();
        ip = answer == (ip->kind == VK_BT) ? ops + ip->target : ip + 1;
        VM_DISPATCH();
    }
#undef VM_COUNT_BRANCH

op_popzv:
    if (VM_Plain(*reinterpret_cast<const RValue*>(sp))) {
        sp += 16;
        VM_NEXT();
    }
    goto op_handler;

op_callv:
    // The callee's frame is made on the stack as it is (EnterMethod makes sure it fits).
    if (uint8_t* top = EnterMethod<false>(ctx, reinterpret_cast<const RValue*>(sp), sp, ip, int32_t(ip - ops) + 1))
        [[likely]] {
        sp = top;
        ops = ctx->ops;
        ip = ops;
        VM_DISPATCH();
    }
    goto op_handler;

op_loccallv:
    if (sp >= low) [[likely]]
        if (const RValue* cell = LocalCell(ctx, ip))
            if (uint8_t* top = EnterMethod<true>(ctx, cell, sp - 16, ip + 1, int32_t(ip - ops) + 2)) [[likely]] {
                sp = top;
                ops = ctx->ops;
                ip = ops;
                VM_DISPATCH();
            }
    goto op_pushloc;

op_retv:
    if (uint8_t* top = LeaveMethod(ctx, sp, ip)) [[likely]] {
        sp = top;
        ops = ctx->ops;
        ip = ops + ctx->ordinal;
        VM_DISPATCH();
    }
    goto op_handler;
#undef VM_NEXT
#undef VM_DISPATCH
}
#pragma GCC diagnostic pop

// Instructions run by the debug loop since it last offered the link a service.
int32_t g_debugInstructions = 0;
constexpr int32_t kServiceEvery = kVMServiceInterval;

// The loop while a debugger link exists: the fast loop's steps, the link serviced every 20,000
// instructions (a long run still answers the debugger), and the step checked before every
// instruction. Breakpoints need nothing here: they sit in the prepared handler table.
uint8_t* LoopDebug(VMExec* ctx, uint8_t* sp) {
    for (;;) {
        const int32_t pc = ctx->pc;
        if (pc >= ctx->size) {
            if (ctx->stopped || ctx->depth == 0) return sp;
            sp -= 16;
            reinterpret_cast<RValue*>(sp)->InitReal(0);
            sp = VM_ReturnFromCall(ctx, sp, false);
            continue;
        }
        if (sp - ctx->stack < kStackSlack) sp = VM_Reserve(sp, ctx, 0);
        ctx->instrStart = pc;
        if (++g_debugInstructions > kServiceEvery) {
            g_debugInstructions = 0;
            if (g_VMDebugLink) g_VMDebugLink->service();
            // A service may stop the run (an evaluation over its budget): it ends here, holding
            // what it held before this instruction, which does not run (after a stopped branch
            // it would be the next one, which may be code no path was checked to reach).
            if (ctx->stopped) continue;
        }
        const uint8_t* at = ctx->bytes + pc;
        uint32_t word;
        std::memcpy(&word, at, 4);
        ctx->pc = pc + int32_t(VM_InstructionSize(word));
        VMHandler handler = ctx->handlers[ctx->ordinal++];
        if (g_VMStep.mode >= 0 && g_VMDebugLink && VM_StepArrives(ctx)) {
            g_VMStep.mode = -1;
            g_VMDebugLink->hold(ctx);
            // Held, the run may have been stopped (the game ends, the link goes): it ends here.
            if (ctx->stopped) continue;
            // The instruction itself runs now, past a breakpoint that may be armed on it: the
            // game has just been held here.
            handler = VM_TableHandler(word);
        }
        sp = handler(word, sp, at + 4, ctx);
    }
}

// The end of a run that went to its end (not stopped): the item on top becomes the result when
// the code ran off its end or exited (a ret gave its own), and every other item left is released.
// A with-block's items on top give no result.
void EndOfRun(VMExec* ctx, uint8_t* sp) {
    if (ctx->stopped || ctx->depth != 0 || sp >= ctx->floor) return;
    const int32_t offset = ctx->endAt >= 0 ? ctx->endAt : ctx->size;
    const std::string* items = LeftItems(ctx, offset, sp, ctx->floor);
    if (!items) return;
    bool copy = ctx->result != nullptr;
    if (ctx->endAt >= 0) {
        uint32_t word;
        std::memcpy(&word, ctx->bytes + ctx->endAt, 4);
        if (VM_Opcode(word) == OP_RET) copy = false;
    }
    for (const char nibble : *items) {
        const int32_t bytes = LeftItemBytes(sp, nibble);
        if (copy && nibble != VT_E) {
            RValue value;
            TakeItem(&value, sp, nibble);
            ctx->result->Free();
            std::memcpy(static_cast<void*>(ctx->result), &value, 16);
            ctx->resultSet = true;
        } else {
            ReleaseLeftItem(sp, nibble);
        }
        copy = false;
        sp += bytes;
    }
}

// Runs the context to its end, through the debug loop when asked; a script exception that a try
// record of some running frame catches resumes the run where the unwinder says.
template <bool kDebug>
void Run(VMExec* ctx) {
    uint8_t* sp = reinterpret_cast<uint8_t*>(ctx->frame);
    for (;;) {
        uint8_t* resumed = nullptr;
        uint8_t* end = nullptr;
        try {
            if constexpr (kDebug) end = LoopDebug(ctx, sp);
            else end = Loop(ctx, sp);
        } catch (const QZZVSException& exception) {
            if (!VM_FindActiveTry() || !VM_UnwindTo(ctx, exception.Value(), &resumed)) throw;
            sp = resumed;
            continue;
        }
        EndOfRun(ctx, end);
        return;
    }
}

void VM_Interpret(VMExec* ctx) { Run<false>(ctx); }
void VM_InterpretDebug(VMExec* ctx) { Run<true>(ctx); }

}  // namespace vm_exec_cpp

void VM_ExecuteCode(CCode* code, QZObjectBase* self, QZObjectBase* other, RValue* result, QZObjectBase* locals,
                    int32_t argc, RValue* args) {
    const char* name = code && code->name ? code->name : "";
    if (!code || !code->codeBuffer) return;
    // Runaway recursion through native calls is reported before the native stack overflows.
    if (NativeStackExhausted()) [[unlikely]] VM_StackOverflow(name);
    if (g_RunnerTrace) Output_Printf(STDOUT_FILENO, "script = %s\n", name);
    if (g_RunnerListCode) Debug_ListCode(code, code->codeBuffer, &DebugConsole);
    VMExec ctx;
    ctx.stack = static_cast<uint8_t*>(CodeMain_Alloc(kStackBlock));
    ctx.stackSize = kStackBlock;
    ctx.stackEnd = ctx.stack + kStackBlock;
    if (argc < 0) argc = 0;
    const int32_t n = std::max(argc, code->arguments);
    uint8_t* end = ctx.stack + ctx.stackSize;
    auto* argArray = reinterpret_cast<RValue*>(end - 16 - 16 * n);
    if (reinterpret_cast<uint8_t*>(argArray) - ctx.stack < int32_t(sizeof(VMCallFrame)) + kStackSlack) {
        Mem_Free(ctx.stack);
        VM_StackOverflow(name);
    }
    if (argc && args) std::memcpy(static_cast<void*>(argArray), args, size_t(16 * argc));
    for (int32_t i = argc; i < n; ++i) argArray[i].InitUndefined();
    RunScope scope{&ctx, g_ScriptArguments, g_ScriptArgumentCount, g_CurrentArrayOwner};
    g_ScriptArguments = argArray;
    g_ScriptArgumentCount = n;
    g_CurrentArrayOwner = self;
    auto* frame = reinterpret_cast<VMCallFrame*>(reinterpret_cast<uint8_t*>(argArray) - sizeof(VMCallFrame));
    std::memset(static_cast<void*>(frame), 0, sizeof(VMCallFrame));
    frame->marker = kFrameMarker;
    frame->savedFramePos = -1;
    frame->savedArgCount = n;
    ctx.frame = frame;
    ctx.floor = reinterpret_cast<uint8_t*>(frame);
    ctx.self = self;
    ctx.other = other;
    ctx.code = code;
    ctx.args = argArray;
    ctx.argCount = n;
    ctx.result = result;
    ctx.outer = g_VMCurrent;
    if (g_VMCurrent) g_VMCurrent->inner = &ctx;
    g_VMCurrent = &ctx;
    if (!TakeBuffer(&ctx, code->codeBuffer)) {
        VM_Error(&ctx, "Bytecode of %s is malformed", name);
        return;
    }
    ctx.pc = 0;
    ctx.ordinal = 0;
    if (locals) {
        ctx.locals = locals;
        ctx.localsBorrowed = 1;
    } else {
        MakeLocals(&ctx, code, nullptr, false);
    }
    if (g_VMDebugLink) VM_InterpretDebug(&ctx);
    else VM_Interpret(&ctx);
    // The code's writes to its arguments become the caller's (the array moves when the stack grows).
    if (argc && args && ctx.depth == 0) std::memcpy(static_cast<void*>(args), ctx.args, size_t(16 * argc));
}

bool g_RunnerTrace = false;
bool g_RunnerListCode = false;

uint8_t* VM_Fail(VMExec* ctx, uint8_t* sp, const char* fmt, ...) {
    char text[1024];
    va_list list;
    va_start(list, fmt);
    std::vsnprintf(text, sizeof text, fmt, list);
    va_end(list);
    Script_RuntimeErrorText(text);
    if (ctx) {
        ctx->stopped = true;
        ctx->pc = ctx->size;
    }
    return sp;
}
