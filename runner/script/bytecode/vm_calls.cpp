// The call instruction: built-ins, scripts (bytecode scripts stay inside the running loop through
// a call frame; compiled scripts are called natively), extension functions, and callee values
// (methods and function indices) with a given self; and the built-in debug_get_callstack.
#include <cstdio>
#include <cstring>
#include <string>

#include "runner/profiler/profiler.h"
#include "runner/script/bytecode/vm.h"
#include "runner/script/code/builtin_kit.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/code/script.h"
#include "runner/script/error/error.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/registry/interpreter_services.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/js_protocol.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/script_ref.h"

namespace vm_calls_cpp {

// The arguments lose their values; the result takes the place of the last one.
uint8_t* Finish(uint8_t* args, int32_t argc, RValue& result) {
    // The stack grows downwards, so the last argument sits at the highest address: with argc 3 the
    // result goes to args + 32. With argc 0 the loop does nothing and the slot is args - 16, which
    // amounts to pushing the result.
    for (int32_t i = 0; i < argc; ++i) reinterpret_cast<RValue*>(args + 16 * i)->Free();
    uint8_t* slot = args + 16 * argc - 16;
    // The raw copy hands the value over to the stack slot, so callers must not free result
    // afterwards.
    std::memcpy(slot, static_cast<const void*>(&result), 16);
    return slot;
}

// Calls the callee with a call's arguments on the stack; when it leaves by an exception the
// arguments are released (its normal return releases them in Finish): nothing else would, whoever
// catches it. (A handler, not a guard object: the normal path pays nothing.)
template <class Fn>
void CallReleasingOnThrow(VMExec* ctx, const uint8_t* args, int32_t argc, Fn call) {
    const int32_t pos = VM_PosOf(ctx, args);  // the stack may move meanwhile
    try {
        call();
    } catch (...) {
        auto* held = reinterpret_cast<RValue*>(VM_AtPos(ctx, pos));
        // The slots stay behind as valid undefined values, so cleanup that reaches them later
        // finds nothing left to release.
        for (int32_t i = 0; i < argc; ++i) held[i].SetUndefined();
        throw;
    }
}

// A call refused before any callee runs: the stack check counts its arguments as taken by the
// call, so nothing after the error would let go of them.
void ReleaseArguments(uint8_t* args, int32_t argc) {
    for (int32_t i = 0; i < argc; ++i) reinterpret_cast<RValue*>(args + 16 * i)->SetUndefined();
}

// Puts a named entry on the chain that debug_get_callstack walks, for as long as the scope lives.
// The destructor also runs when the callee throws, which keeps pushes and pops paired. Line -1
// means the entry is reported without a line number.
struct TraceScope {
    ScriptTraceFrame frame;
    explicit TraceScope(const char* name) {
        frame.Push(name);
        frame.line = -1;
    }
    ~TraceScope() { frame.Pop(); }
};

// Runs a built-in with the context's current self and other, so a caller that wants another self
// must set ctx->self first, as CallValue does. The returned pointer is the new stack top, holding
// the result.
uint8_t* CallBuiltin(int32_t index, int32_t argc, uint8_t* args, VMExec* ctx) {
    const BuiltinFunctionEntry* entry = Function_Entry(index);
    if (!entry || !entry->routine) {
        ReleaseArguments(args, argc);
        VM_Error(ctx, "call to non-existent function %d", index);
        return args;
    }
    // Starts as undefined so that a routine which sets no result still yields a valid value.
    RValue result;
    result.InitUndefined();
    CallReleasingOnThrow(ctx, args, argc, [&] {
        ProfileScope mark(kProfileBuiltin, index);
        TraceScope trace(entry->name);
        GCOwnerScope owner(nullptr);
        entry->routine(result, ctx->self, ctx->other, argc, reinterpret_cast<RValue*>(args));
    });
    // The callee may have run script code of its own and left another context current, so this one
    // is put back before the loop goes on.
    g_VMCurrent = ctx;
    return Finish(args, argc, result);
}

// A compiled function called natively with pointers to the stack's arguments.
uint8_t* CallCompiled(ScriptFunction function, QZObjectBase* self, int32_t argc, uint8_t* args, VMExec* ctx) {
    RValue result;
    result.InitUndefined();
    // Up to 16 arguments need no heap allocation; a call with 17 takes the allocated array, which
    // is released on an exception too.
    RValue* small[16];
    std::unique_ptr<RValue*[]> large;
    RValue** pointers = small;
    if (argc > 16) {
        large.reset(new RValue*[size_t(argc)]);
        pointers = large.get();
    }
    for (int32_t i = 0; i < argc; ++i) pointers[i] = reinterpret_cast<RValue*>(args + 16 * i);
    // The compiled function can cause the stack to move, so Finish needs the address worked out
    // again from this position.
    const int32_t argsPos = VM_PosOf(ctx, args);
    CallReleasingOnThrow(ctx, args, argc, [&] { function(self, ctx->other, result, argc, pointers); });
    g_VMCurrent = ctx;
    // The array owner is global state that the callee may have changed, so it is set back to match
    // the caller's self.
    g_CurrentArrayOwner = ctx->self;
    return Finish(VM_AtPos(ctx, argsPos), argc, result);
}

// Expects at least one argument, because the result replaces the last one; DoCall deals with calls
// that have none. For a bytecode script the return value is the stack top of the new frame, and
// the result only appears once the loop has run the body.
uint8_t* CallScript(int32_t index, int32_t argc, uint8_t* args, VMExec* ctx) {
    CScript* script = Script_Get(index - kScriptFunctionBase);
    if (!script) {
        ReleaseArguments(args, argc);
        VM_Error(ctx, "call to non-existent script\n");
        return args;
    }
    if (ScriptFunction function = script->Function()) return CallCompiled(function, ctx->self, argc, args, ctx);
    return VM_PushScriptFrame(script, argc, args, ctx, nullptr, true);
}

uint8_t* CallExtension(int32_t index, int32_t argc, uint8_t* args, VMExec* ctx) {
    RValue result;
    result.InitUndefined();
    // With no extension service installed the call is not an error: the arguments are still freed
    // and the result is undefined.
    if (g_ExtensionServices.call)
        CallReleasingOnThrow(ctx, args, argc, [&] {
            g_ExtensionServices.call(ctx->self, ctx->other, index - kExtensionFunctionBase, argc,
                                     reinterpret_cast<RValue*>(args), &result);
        });
    g_VMCurrent = ctx;
    return Finish(args, argc, result);
}

// The bound leading arguments of a method: the plain slots of the object held by the first
// variable of its "[[BoundArgs]]" object (null when it has none).
const QZObjectBase* BoundArguments(CScriptRef* method) {
    // A negative id means the name was never registered, so no method can have the variable and
    // the lookup is skipped.
    const int32_t id = Variable_FindId("[[BoundArgs]]");
    const RValue* holder = id >= 0 ? method->FindVariable(id) : nullptr;
    if (!holder || holder->Kind() != VALUE_OBJECT || !holder->obj) return nullptr;
    const RValue* first = holder->obj->FindVariable(0);
    // The caller reads the slots array directly, so an object without one counts as having no
    // bound arguments. The returned object still belongs to the method.
    if (!first || first->Kind() != VALUE_OBJECT || !first->obj || !first->obj->slots) return nullptr;
    return first->obj;
}


// Stack on entry: callee at sp, self value at sp + 16, arguments from sp + 32. The result replaces
// the last argument, or the self value when there are none: with argc 2 it lands at sp + 48, with
// argc 0 at sp + 16. Either way the callee and self slots are gone from the stack afterwards.
uint8_t* CallValue(uint32_t word, uint8_t* sp, VMExec* ctx) {
    const int32_t argc = int32_t(word & 0xFFFF);
    // From here these two locals own the values and Drop frees them on every way out, exceptions
    // included. The old slots are therefore overwritten further down without being freed.
    RValue callee = *reinterpret_cast<RValue*>(sp);
    RValue selfValue = *reinterpret_cast<RValue*>(sp + 16);
    uint8_t* args = sp + 32;
    struct Drop {
        RValue *a, *b;
        ~Drop() { a->Free(); b->Free(); }
    } drop{&callee, &selfValue};
    // An error raised for the call takes its arguments with it, as a callee's would.
    auto raise = [&](uint8_t* at, auto error) { CallReleasingOnThrow(ctx, at, argc, error); };
    // An unset callee raises a reference error, and other bad callees raise a runtime error unless
    // g_VMBadRefsIgnore is set. In that case the call quietly gives undefined, in the same slot a
    // real result would take.
    auto fail = [&](uint8_t* at) {
        RValue undefined;
        undefined.InitUndefined();
        if (callee.Kind() == VALUE_UNSET) raise(at, [] { JS_ThrowReferenceError("Invalid callv target"); });
        if (!g_VMBadRefsIgnore) raise(at, [] { Script_RuntimeError("Invalid callv target #2"); });
        if (argc == 0) {
            reinterpret_cast<RValue*>(sp + 16)->InitUndefined();
            return sp + 16;
        }
        return Finish(at, argc, undefined);
    };
    // Turns the self value into an object. Objects and pointers are taken as they are, references
    // are looked up, and other kinds keep the current self. A reference that finds no instance
    // falls back to the current self when bytecode is true, and is an error otherwise.
    auto chosenSelf = [&](bool bytecode, QZObjectBase** out) {
        const uint32_t kind = selfValue.Kind();
        if (kind == VALUE_OBJECT || kind == VALUE_PTR) {
            *out = static_cast<QZObjectBase*>(selfValue.ptr);
            return true;
        }
        if (kind == VALUE_REF) {
            QZObjectBase* instance = Instance_FindByTarget(ctx->self, ctx->other, int32_t(uint32_t(selfValue.bits)));
            if (instance) { *out = instance; return true; }
            if (bytecode) { *out = ctx->self; return true; }
            raise(args, [&] { Script_RuntimeError("Unable to get object for index %d\n", int32_t(uint32_t(selfValue.bits))); });
            return false;
        }
        *out = ctx->self;
        return true;
    };
    const uint32_t kind = callee.Kind();
    // Plain numbers and booleans count as function indices, as does a reference whose upper 32
    // bits say it is a script; for that one the index is the lower 32 bits.
    const bool isIndex = kind == VALUE_REAL || kind == VALUE_INT32 || kind == VALUE_INT64 || kind == VALUE_BOOL ||
                         (kind == VALUE_REF && uint32_t(callee.bits >> 32) == REFTYPE_SCRIPT);
    if (isIndex) {
        const int32_t k = kind == VALUE_REF ? int32_t(uint32_t(callee.bits)) : RValue_ToInt32(callee);
        const bool builtin = k >= 0 && k < g_BuiltinFunctionCount;
        const bool script = k > 99999 && Script_Get(k - kScriptFunctionBase);
        if (!builtin && !script) {
            raise(args, [&] { Script_RuntimeError("attempting to call invalid function with script index %d", k); });
            return fail(args);
        }
        QZObjectBase* self = nullptr;
        // The flag is true for every script, compiled ones included, so only built-ins reject a
        // self reference that cannot be resolved.
        if (!chosenSelf(!builtin, &self)) return fail(args);
        if (argc == 0) args = sp + 32;
        // CallBuiltin passes ctx->self to the routine, so the chosen self is swapped in for the
        // call and the caller's is put back after it.
        QZObjectBase* saved = ctx->self;
        if (builtin) {
            ctx->self = self;
            uint8_t* out = CallBuiltin(k, argc, args, ctx);
            ctx->self = saved;
            if (argc == 0) {  // the result goes where the self value was
                std::memcpy(sp + 16, out, 16);
                return sp + 16;
            }
            return out;
        }
        CScript* s = Script_Get(k - kScriptFunctionBase);
        if (ScriptFunction function = s->Function()) {
            // No arguments means nothing to release and no pointer list to build, so the function
            // is called directly and its result overwrites the self slot.
            if (argc == 0) {
                RValue result;
                result.InitUndefined();
                function(self, ctx->other, result, 0, nullptr);
                g_VMCurrent = ctx;
                std::memcpy(sp + 16, static_cast<const void*>(&result), 16);
                return sp + 16;
            }
            return CallCompiled(function, self, argc, args, ctx);
        }
        // Pushing the frame does not run the body; the loop does that after this returns. Setting
        // self here is therefore early enough for the whole script.
        uint8_t* top = VM_PushScriptFrame(s, argc, args, ctx, nullptr, true);
        ctx->self = self;
        g_CurrentArrayOwner = self;
        return top;
    }
    if (kind != VALUE_OBJECT || !callee.obj || !callee.obj->IsMethod()) return fail(args);
    auto* method = static_cast<CScriptRef*>(callee.obj);
    QZObjectBase* self = nullptr;
    // n is the number of arguments the callee will see, growing with bound arguments and padding,
    // while argc stays the number that was pushed.
    int32_t n = argc;
    // A bound self takes precedence, and the self value from the stack is then ignored.
    if (method->boundSelf.Kind() == VALUE_OBJECT && method->boundSelf.obj) {
        self = method->boundSelf.obj;
        // A bound method's bound arguments come first, in fresh slots below the pushed ones (the
        // self and callee values were taken off already); the result still lands where the last
        // pushed argument (or the self value) lay.
        if (const QZObjectBase* bound = BoundArguments(method); bound && bound->slotCount > 0) {
            // With 3 bound and 2 pushed arguments, args moves down by 48 bytes: the bound ones
            // fill positions 0 to 2, the pushed ones become 3 and 4, and n is 5. Reserving may
            // move the stack, so both sp and args are renewed.
            const int32_t extra = int32_t(bound->slotCount);
            if (argc == 0) args = sp + 32;
            const int32_t argsPos = VM_PosOf(ctx, args);
            sp = VM_Reserve(sp, ctx, 16 * extra + 256);
            args = VM_AtPos(ctx, argsPos) - 16 * extra;
            // The slots receive copies, because the arguments are freed after each call while the
            // method keeps its bound values for the next one.
            for (int32_t i = 0; i < extra; ++i) reinterpret_cast<RValue*>(args + 16 * i)->CopyInto(bound->slots[i]);
            n += extra;
        }
    } else if (!chosenSelf(method->script != nullptr, &self)) {
        return fail(args);
    }
    if (method->script) {
        CCode* code = method->script->code;
        QZObjectBase* locals = nullptr;
        // Locals that a closure keeps are made whether the code touches them or not, and so are
        // those under a closure's own; the call makes any others itself.
        const bool closure = code && ((code->codeFlags & 2) || method->capturedLocals.Kind() == VALUE_OBJECT);
        if (closure && !(code->codeFlags & 4) && ((code->codeFlags & 2) || VM_CodeUsesLocals(code))) {
            locals = VM_NewLocals(code->scriptSignature);
            // Chaining to the captured locals is what lets the closure's body reach the variables
            // of the function it was created in.
            if (method->capturedLocals.Kind() == VALUE_OBJECT) locals->prev = method->capturedLocals.obj;
        }
        // The call instruction's cache entry keeps the cell of the method's length between calls.
        VMCellCache* cache = ctx->ops && ctx->ordinal > 0 ? &ctx->ops[ctx->ordinal - 1].cache : nullptr;
        // A method with neither variables nor slots cannot carry a length, so the lookup is
        // skipped and no padding takes place.
        const RValue* length = (method->variables || method->slots) ? VM_MethodLength(method, cache) : nullptr;
        const int32_t declared = length ? RValue_ToInt32(*length) : 0;
        // Missing arguments are filled with undefined up to the declared length. With n 1 and
        // length 3, args moves down 32 bytes, the one argument is moved to the new start and the
        // two slots after it become undefined. The highest slot stays the same, so the result
        // position does not change. A length of 65536 or more is ignored.
        if (declared > n && declared < 65536) {
            const int32_t argsPos = VM_PosOf(ctx, args);
            VM_Reserve(sp, ctx, 16 * (declared - n) + 256);
            args = VM_AtPos(ctx, argsPos);
            // The old and new ranges can overlap, as when 3 arguments move down by one slot, hence
            // memmove. The slots left behind hold stale bits and are initialised without being
            // freed.
            std::memmove(args - 16 * (declared - n), args, size_t(16 * n));
            args -= 16 * (declared - n);
            for (int32_t i = n; i < declared; ++i) reinterpret_cast<RValue*>(args + 16 * i)->InitUndefined();
            n = declared;
        }
        // Locals of code with flag 2 may be kept by a closure beyond the call, so the frame is not
        // made their owner.
        const bool owned = locals && !(code->codeFlags & 2);
        uint8_t* top = VM_PushScriptFrame(method->script, n, args, ctx, locals, owned);
        // If pushing the frame stopped execution, the body will not run and the caller's self must
        // stay in place.
        if (!ctx->stopped) {
            ctx->self = self;
            g_CurrentArrayOwner = self;
        }
        return top;
    }
    if (!method->nativeRoutine && !method->compiledFunction) {
        // The bound arguments' fresh slots lie below the pushed ones.
        ReleaseArguments(args, n - argc);
        args += 16 * (n - argc);
        raise(args, [] { Script_RuntimeError("Invalid callv target #1"); });
        return fail(args);
    }
    RValue result;
    result.InitUndefined();
    const int32_t argsPos = VM_PosOf(ctx, args);
    // Native routines take the arguments as one contiguous array of values, compiled functions as
    // an array of pointers, which is on the heap only above 64 arguments.
    if (method->nativeRoutine) {
        GCOwnerScope owner(nullptr);
        method->nativeRoutine(result, self, ctx->other, n, reinterpret_cast<RValue*>(args));
    } else {
        RValue* pointers[64];
        std::unique_ptr<RValue*[]> large;
        RValue** p = pointers;
        if (n > 64) {
            large.reset(new RValue*[size_t(n)]);
            p = large.get();
        }
        for (int32_t i = 0; i < n; ++i) p[i] = reinterpret_cast<RValue*>(args + 16 * i);
        method->compiledFunction(self, ctx->other, result, n, p);
    }
    g_VMCurrent = ctx;
    g_CurrentArrayOwner = ctx->self;
    // This tests n, not argc: a call with one bound and no pushed argument has n 1, and Finish
    // must free that copy. Its slot is sp + 16, so the result ends up in the same place.
    if (n == 0) {
        std::memcpy(sp + 16, static_cast<const void*>(&result), 16);
        return sp + 16;
    }
    return Finish(VM_AtPos(ctx, argsPos), n, result);
}

}  // namespace vm_calls_cpp

using namespace vm_calls_cpp;

// The id is looked up on the first call and reused; -2 marks that this has not happened yet.
int32_t VM_LengthId() {
    static int32_t id = -2;
    if (id == -2) id = Variable_GetIdForName("length");
    return id;
}

// Entry point of the call instruction. A variable-typed word calls a value from the stack; an
// integer-typed one carries the function index in its operand. The returned pointer is the new
// stack top: with arguments the result replaces the last one, without any it is pushed.
uint8_t* DoCall(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* ctx) {
    const int32_t type = VM_Type1(word);
    if (type == VT_V) return CallValue(word, sp, ctx);
    if (type != VT_I || !VM_HasOperand(word)) {
        VM_Error(ctx, "DoCall :: Execution Engine type error");
        return sp;
    }
    int32_t index;
    // Copied bytewise, so the operand need not be aligned in the code stream.
    std::memcpy(&index, operand, 4);
    int32_t argc = int32_t(word & 0xFFFF);
    // Extensions must be tested first, because the script branch accepts everything from its base
    // upwards.
    if (index > kExtensionFunctionBase) return CallExtension(index, argc, sp, ctx);
    if (index >= kScriptFunctionBase) {
        if (index == 499999) {
            // The script index is the top value; the arguments start below it.
            auto* top = reinterpret_cast<RValue*>(sp);
            // Here argc also counts the index value: argc 3 means the index at sp and two
            // arguments from sp + 16.
            index = RValue_ToInt32(*top);
            top->Free();
            sp += 16;
            argc = argc > 0 ? argc - 1 : 0;
            if (argc == 0) {
                // Only the index was pushed, so its freed slot is taken back for the result. It is
                // set to undefined first, which leaves a valid value on top if the script turns
                // out not to exist.
                sp -= 16;
                RValue undefined;
                undefined.InitUndefined();
                std::memcpy(sp, static_cast<const void*>(&undefined), 16);
                CScript* script = index >= kScriptFunctionBase ? Script_Get(index - kScriptFunctionBase) : nullptr;
                if (!script) {
                    VM_Error(ctx, "call to non-existent script\n");
                    return sp;
                }
                if (ScriptFunction function = script->Function()) {
                    RValue result;
                    result.InitUndefined();
                    function(ctx->self, ctx->other, result, 0, nullptr);
                    g_VMCurrent = ctx;
                    std::memcpy(sp, static_cast<const void*>(&result), 16);
                    return sp;
                }
                // A call with no arguments: its result goes where the index value was.
                return VM_PushScriptFrame(script, 0, sp + 16, ctx, nullptr, true);
            }
            // An index taken from the stack can only name a script; built-in indices are refused
            // here, after releasing the arguments.
            if (index < kScriptFunctionBase) {
                ReleaseArguments(sp, argc);
                VM_Error(ctx, "call to non-existent script\n");
                return sp;
            }
        }
        if (argc == 0) {
            // No argument slot to take the result: it is pushed.
            CScript* script = Script_Get(index - kScriptFunctionBase);
            if (!script) {
                VM_Error(ctx, "call to non-existent script\n");
                return sp;
            }
            if (ScriptFunction function = script->Function()) {
                RValue result;
                result.InitUndefined();
                function(ctx->self, ctx->other, result, 0, nullptr);
                g_VMCurrent = ctx;
                sp -= 16;
                std::memcpy(sp, static_cast<const void*>(&result), 16);
                return sp;
            }
            return VM_PushScriptFrame(script, 0, sp, ctx, nullptr, true);
        }
        return CallScript(index, argc, sp, ctx);
    }
    // Without arguments nothing has to be released on an exception, so the routine is called
    // directly and its result pushed. CallBuiltin below handles the rest.
    if (argc == 0) {
        RValue result;
        result.InitUndefined();
        const BuiltinFunctionEntry* entry = Function_Entry(index);
        if (!entry || !entry->routine) {
            VM_Error(ctx, "call to non-existent function %d", index);
            return sp;
        }
        {
            // The inner block ends the trace entry before the result is pushed.
            TraceScope trace(entry->name);
            GCOwnerScope owner(nullptr);
            entry->routine(result, ctx->self, ctx->other, 0, reinterpret_cast<RValue*>(sp));
        }
        g_VMCurrent = ctx;
        sp -= 16;
        std::memcpy(sp, static_cast<const void*>(&result), 16);
        return sp;
    }
    return CallBuiltin(index, argc, sp, ctx);
}

// DoCall chooses the target from the operand itself, so it makes no difference which of these two
// entries an instruction comes through.
uint8_t* DoCallBuiltin(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* ctx) {
    return DoCall(word, sp, operand, ctx);
}

uint8_t* DoCallScript(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* ctx) {
    return DoCall(word, sp, operand, ctx);
}

// --- debug_get_callstack ---

BUILTIN(F_DebugGetCallstack) {
    ArgView a(argc, args);
    // Without an argument at most 100 entries are returned.
    const int32_t max = a.Has(0) ? a.Int32(0) : 100;
    int32_t count = 0;
    for (ScriptTraceFrame* f = ScriptTraceFrame::Head(); f; f = f->prev) ++count;
    // A negative limit is treated as 0, which leaves just the closing element.
    const int32_t n = std::max(0, std::min(count, max));
    // One extra element holds a closing 0: with 3 frames and a limit of 2, the array is the two
    // innermost entries followed by 0. When this built-in is called by its function index, its own
    // trace entry is the first of them.
    RefArray* array = RefArray_NewSized(n + 1);
    int32_t k = 0;
    for (ScriptTraceFrame* f = ScriptTraceFrame::Head(); f && k < n; f = f->prev, ++k) {
        std::string text = f->name ? f->name : "";
        if (f->line >= 0) {
            char number[16];
            std::snprintf(number, sizeof number, ":%d", f->line + 1);
            text += number;
        }
        RValue_InitString(&array->elements[k], text.c_str());
    }
    array->elements[n].InitReal(0);
    // Any earlier value is released first, since initialising the result overwrites it.
    result.Free();
    RValue_InitArray(&result, array);
}
