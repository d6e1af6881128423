// Push, pop and duplicate: moving data between the value stack and constants, variables (by the
// scope of the variable reference) and array elements; the fast handlers of locals and of the
// int32-to-value conversion; and the text readings the conversion and comparison share.
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "runner/platform/ascii.h"
#include "runner/script/bytecode/vm.h"
#include "runner/script/bytecode/vm_fast.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/code/script.h"
#include "runner/script/error/error.h"
#include "runner/script/registry/builtin_variables.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/instance_seam.h"
#include "runner/script/value/js_protocol.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/structs.h"
#include "runner/script/value/text_parse.h"

// Runs the stack instructions: each handler gets the instruction word, the stack pointer and the
// operand bytes, and returns the new stack pointer. The stack grows downward, so a push lowers sp,
// a pop raises it, and the top item has the lowest address. Pushes and pops of variables first try
// a cell that can be copied bit for bit; otherwise the reference is decoded, ReadScope or
// WriteScope picks the storage by scope number, and failures are reported after the stack operands
// are released. g_ArrayIndexError and g_VariableNoInstance carry the cause of a failure to the
// error text, so stale state must be cleared before an access.
const char* (*g_VMStringTable)(int32_t index) = nullptr;

// --- text readings ---

bool VM_StringToBool(const char* text, bool report, bool* failed) {
    *failed = false;
    double number;
    // The numeric reading goes first and uses a threshold, not a test against zero: "0.5" is false
    // and "0.51" is true. Only text that is no number is compared with the two words, ignoring
    // case.
    if (text && Text_ToNumber(text, &number)) return number > 0.5;
    if (text && Ascii_EqualNoCase(text, "true")) return true;
    if (text && Ascii_EqualNoCase(text, "false")) return false;
    *failed = true;
    // Null text fails like any unreadable text, and is replaced here because %s must not be given
    // a null pointer.
    if (report) Script_RuntimeError("unable to convert string \"%s\" to bool", text ? text : "");
    return false;
}

// The answer is 0 whenever failed is set, so a caller that ignores the flag still gets a defined
// number. Null text counts as a failure.
double VM_StringToReal(const char* text, bool report, bool* failed) {
    double number = 0;
    *failed = !(text && Text_ToNumber(text, &number));
    if (*failed && report) Script_RuntimeError("unable to convert string \"%s\" to float", text ? text : "");
    return *failed ? 0 : number;
}

// Reads the leading integer and ignores what follows it: "12abc" gives 12 and is no failure. A
// failure means that not one digit could be read, as with null, empty or purely alphabetic text.
int64_t VM_StringToInt64(const char* text, bool report, bool* failed) {
    *failed = false;
    const char* from = text ? text : "";
    int base = 10;
    // The binary prefix counts only at the very start and in lower case: "0b101" gives 5, while
    // "-0b1" is read in base 10 and stops after the zero. A bare "0b" leaves no digits and fails
    // below.
    if (from[0] == '0' && from[1] == 'b') {
        from += 2;
        base = 2;
    }
    char* end = nullptr;
    errno = 0;
    // A number too large for 64 bits comes back as the nearest limit of the type, since strtoll
    // clamps it.
    const long long value = std::strtoll(from, &end, base);
    if (end == from) {
        *failed = true;
        if (report) Script_RuntimeError("unable to convert string \"%s\" to int64", text ? text : "");
        return 0;
    }
    return value;
}

namespace vm_stack_ops_cpp {

// Looked up at the first call and kept. The start value -2 means not looked up yet; callers test
// for base >= 0 before using the numbered range, so a negative answer matches none of the numbered
// arguments.
int32_t ArgumentVariableId() {
    static int32_t id = -2;
    if (id == -2) id = BuiltinVar_Find("argument");
    return id;
}

// The name of a scope in error texts.
const char* ScopeName(int32_t scope, char* buffer, size_t n) {
    switch (scope) {
        case TARGET_SELF: return "self";
        case TARGET_OTHER: return "other";
        case TARGET_ALL: return "all";
        case TARGET_NOONE: return "noone";
        case TARGET_GLOBAL: return "global";
        case TARGET_BUILTIN: return "builtin";
        case TARGET_LOCAL: return "local";
        case -15: return "argument";
        case -16: return "static";
        default: break;
    }
    // Scopes from 0 up to kInstanceIdBase are object indexes and can have a name; higher ones are
    // instance ids and are printed as numbers.
    if (scope >= 0 && scope < kInstanceIdBase && g_InstanceSeam && g_InstanceSeam->objectName)
        if (const char* name = g_InstanceSeam->objectName(scope)) return name;
    // The result may point into the caller's buffer, so that buffer must outlive the use of the
    // returned name.
    std::snprintf(buffer, n, "%d", scope);
    return buffer;
}

// A decoded variable reference. The scope selects the storage and which extra items lie on the
// stack: -9 has a target value there, -10 a target and a key, and the other scopes have neither.
struct Reference {
    int32_t id;
    int32_t scope;
    int32_t index;  // ARRAY_NO_INDEX when none
    bool build;
};

// Decodes the reference and takes the index and scope from the stack; sp moves past them.
uint8_t* Decode(uint32_t ref, uint8_t* sp, Reference* r, int32_t immediate) {
    r->id = int32_t(ref & VREF_ID_MASK);
    r->build = ref & VREF_ARRAY_BUILD;
    r->index = ARRAY_NO_INDEX;
    // The index lies above the scope on the stack, so it has to be taken first. The build flag
    // demands an index even when the no-index flag is set. With both items present, the index is
    // at sp, the scope at sp + 4, and sp + 8 is returned.
    if (!(ref & VREF_NO_INDEX) || (ref & VREF_ARRAY_BUILD)) {
        std::memcpy(&r->index, sp, 4);
        sp += 4;
    }
    if (ref & VREF_SCOPE_IMMEDIATE) {
        r->scope = immediate;
    } else {
        std::memcpy(&r->scope, sp, 4);
        sp += 4;
    }
    // Applied last, so it shifts an immediate scope and a stacked one alike: scope 5 becomes
    // kInstanceIdBase + 5.
    if (ref & VREF_INSTANCE_SCOPE) r->scope += kInstanceIdBase;
    return sp;
}

QZObjectBase* StaticStruct(VMExec* ctx) { return CCode::GetStaticStruct(ctx->code); }

// Ids below 100000 are never treated as declared globals, and the registry is not asked about
// them.
bool IsGlobalDeclared(int32_t id) { return id >= 100000 && Variable_IsGlobalDeclared(id); }

// A global cell; one never set whose name is a function's reads as a method of that function.
bool ReadGlobal(const Reference& r, RValue* out) {
    const bool ok = Object_GetVariableValue(GlobalStruct_Get(), r.id, r.index, out, r.build, false);
    // Only an unindexed read of an unset cell goes on to the function lookup. When no function has
    // that name, out stays unset and DoPush reports the variable as not set.
    if (out->Kind() != VALUE_UNSET || r.index != ARRAY_NO_INDEX) return ok;
    int32_t function = -1;
    const char* name = Variable_GetName(0, r.id);
    if (name && Function_Find(name, &function) && Method_NewFromIndex(out, function)) return true;
    return ok;
}

// Scope -13 beyond the running function: the object holding the arguments of the function L
// levels out (the id's second byte), found L parents up the locals chain through that locals
// object's variable 0 and then its variable 1. Null when the chain does not reach so far.
QZObjectBase* OuterArguments(const VMExec* ctx, int32_t id) {
    // The id packs two numbers: the second byte is the number of levels, and the low byte is the
    // argument, which the callers extract themselves. Id 0x0203 means argument 3 of the function
    // two levels out.
    const int32_t levels = (id >> 8) & 0xFF;
    QZObjectBase* o = ctx->locals;
    for (int32_t l = 0; o && l < levels; ++l) o = o->prev;
    if (!o) return nullptr;
    const RValue* first = o->FindVariable(0);
    // Each step accepts only a real object with a non-null pointer. Anything else gives null,
    // which ReadScope treats as a failed read and WriteScope as a write to drop.
    if (!first || first->Kind() != VALUE_OBJECT || !first->obj) return nullptr;
    const RValue* second = first->obj->FindVariable(1);
    if (!second || second->Kind() != VALUE_OBJECT || !second->obj) return nullptr;
    return second->obj;
}

int32_t TargetCode(const RValue& t) { return RValue_ToInt32(t); }

// An undefined target is a script error, an unset one a reference error, with the same text.
void Unresolved(uint32_t kind, const char* scope, const Reference& r) {
    char text[1024];
    std::snprintf(text, sizeof text, "Variable %s.%s(%d, %d) cannot be resolved.", scope, Variable_GetName(0, r.id),
                  r.id, r.index);
    if (kind == VALUE_UNSET) JS_ThrowReferenceError(text);
    Script_RuntimeErrorText(text);
}

// The scope rule for reading; false on a failed read.
bool ReadScope(VMExec* ctx, const Reference& r, const RValue* target, const RValue* key, RValue* out) {
    // Expects out to arrive unset, target to be non-null for scopes -9 and -10, and key for -10. A
    // true return with out still unset means that nothing is stored there, which DoPush reports
    // differently from a failed access.
    const bool build = r.build;
    switch (r.scope) {
        case TARGET_SELF: case TARGET_OTHER: {
            QZObjectBase* object = r.scope == TARGET_SELF ? ctx->self : ctx->other;
            // DoPush does not soften this failure: with no self or other, the error is about the
            // access and not about an unset variable.
            if (!object) return false;
            return Object_GetVariableValue(object, r.id, r.index, out, build, false);
        }
        case TARGET_ALL: case TARGET_NOONE:
            if (r.scope == TARGET_NOONE) {
                // The flag makes PushFailed choose the text about a missing instance instead of
                // the general one.
                g_VariableNoInstance = true;
                return false;
            }
            return Variable_GetByTarget(r.scope, r.id, r.index, out, build, false);
        case TARGET_GLOBAL:
            return ReadGlobal(r, out);
        case TARGET_BUILTIN:
            // The order decides who owns the id: a declared global first, then self for ids that
            // have no built-in entry, and only then the built-in itself. WriteScope keeps the same
            // order, so a read finds what a write stored.
            if (IsGlobalDeclared(r.id)) return ReadGlobal(r, out);
            if (r.id >= 10000 || !BuiltinVar_Entry(r.id))
                return ctx->self && Object_GetVariableValue(ctx->self, r.id, r.index, out, build, false);
            return BuiltinVar_Get(ctx->self, r.id, r.index, out);
        case TARGET_LOCAL:
            if (!ctx->locals) return false;
            return Object_GetVariableValue(ctx->locals, r.id, r.index, out, build, false);
        case -8:
            // Locals win over self, but only for ids from 100000 up and only when the locals
            // object already has the variable. All other reads of this scope go to self and fail
            // without one.
            if (r.id >= 100000 && ctx->locals && ctx->locals->FindVariable(r.id))
                return Object_GetVariableValue(ctx->locals, r.id, r.index, out, build, false);
            return ctx->self && Object_GetVariableValue(ctx->self, r.id, r.index, out, build, false);
        case -9: {
            // The target's kind decides the path: an object pointer is used directly, undefined
            // and unset are unresolved references, and the remaining kinds are turned into a
            // number that must lead to an instance.
            const uint32_t kind = target->Kind();
            if (kind == VALUE_OBJECT || kind == VALUE_PTR) {
                QZObjectBase* object = static_cast<QZObjectBase*>(target->ptr);
                return object && Object_GetVariableValue(object, r.id, r.index, out, build, false);
            }
            if (kind == VALUE_UNDEFINED || kind == VALUE_UNSET) {
                if (g_VMBadRefsIgnore) {
                    out->InitUndefined();
                    return true;
                }
                // Once reported, the read counts as done with the value undefined. Returning false
                // here would make DoPush raise a second error for the same access.
                Unresolved(kind, "-9", r);
                out->InitUndefined();
                return true;
            }
            const int32_t code = TargetCode(*target);
            QZObjectBase* instance = Instance_FindByTarget(ctx->self, ctx->other, code);
            if (!instance) {
                // A number names an object or an instance; any other kind only an instance.
                const bool number = kind == VALUE_REAL || kind == VALUE_INT32 || kind == VALUE_INT64 ||
                                    kind == VALUE_BOOL || kind == VALUE_REF || kind == VALUE_STRING;
                if (number) Script_RuntimeError("Unable to find instance for object index %d", code);
                else Script_RuntimeError("Unable to get object for index %d\n", code);
                return false;
            }
            return Object_GetVariableValue(instance, r.id, r.index, out, build, false);
        }
        case -10: {
            const uint32_t kind = target->Kind();
            if (kind == VALUE_ARRAY) {
                // An array uses the key as an int32 element index; the id in the reference plays
                // no part.
                const int32_t k = RValue_ToInt32(*key);
                RValue copy = *target;
                return RValue_GetElementOrProperty(out, &copy, ctx->self, k, false, false);
            }
            if (kind == VALUE_OBJECT || kind == VALUE_PTR) {
                QZObjectBase* object = static_cast<QZObjectBase*>(target->ptr);
                if (!object) return false;
                if (object->className && std::strcmp(object->className, "Array") == 0) {
                    // A script array object: the key indexes its elements.
                    RValue view;
                    // This view is not freed here: the target's reference stays with the stack
                    // item, which DoPush releases after the read.
                    view.InitObject(object);
                    out->InitUndefined();
                    JS_GetIndexed(view, *key, out);
                    // An absent element reads as undefined. Left unset, it would be reported as a
                    // variable that was never set.
                    if (out->Kind() == VALUE_UNSET) out->InitUndefined();
                    return true;
                }
                RValue name;
                name.InitUnset();
                // From here the converted key belongs to name, so every way out has to free it.
                if (JS_ToString(&name, *key) != 0 || name.Kind() != VALUE_STRING) {
                    name.Free();
                    return false;
                }
                // A member by name: its id when the name has one (prototypes included).
                const int32_t id = Variable_FindId(RValue_StringText(name) ? RValue_StringText(name) : "");
                name.Free();
                // A member that has no id, cannot be read or is unset gives undefined and not an
                // error, so this path returns true whatever the lookup answered.
                if (id < 0 || !Object_GetVariableValue(object, id, ARRAY_NO_INDEX, out, false, false) ||
                    out->Kind() == VALUE_UNSET)
                    out->InitUndefined();
                return true;
            }
            if (kind == VALUE_UNDEFINED || kind == VALUE_UNSET) {
                if (g_VMBadRefsIgnore) {
                    out->InitUndefined();
                    return true;
                }
                Unresolved(kind, "-10", r);
                out->InitUndefined();
                return true;
            }
            // A number in the target place stands for an instance, and the variable read is the
            // one named by the reference's own id; the key is not used.
            const int32_t code = TargetCode(*target);
            QZObjectBase* instance = Instance_FindByTarget(ctx->self, ctx->other, code);
            if (!instance) {
                Script_RuntimeError("Unable to get object for index %d\n", code);
                return false;
            }
            return Object_GetVariableValue(instance, r.id, r.index, out, build, false);
        }
        case -13: {
            const int32_t slot = r.id & 0xFF;
            // A zero second byte means the running function's own arguments: id 0x0003 reads
            // args[3], while id 0x0102 reads variable 2 of the object that OuterArguments finds
            // one level out. A slot at or past argCount fails the read.
            if ((r.id >> 8 & 0xFF) == 0) {
                if (slot >= ctx->argCount) return false;
                out->CopyInto(ctx->args[slot]);
                return true;
            }
            QZObjectBase* holder = OuterArguments(ctx, r.id);
            return holder && Object_GetVariableValue(holder, slot, r.index, out, build, false);
        }
        // With out untouched and a true answer, DoPush raises the not-set error for this scope.
        case -14:
            return true;  // always unset
        case -15: {
            const int32_t base = ArgumentVariableId();
            int32_t k = -1;
            // The base id takes the argument number from the index, or 0 without one; the 16 ids
            // after it carry the number themselves. With a base of 100, id 103 gives k = 2. A
            // number that is negative or not below argCount reads as undefined, without an error.
            if (r.id == base) k = r.index == ARRAY_NO_INDEX ? 0 : r.index;
            else if (base >= 0 && r.id > base && r.id <= base + 16) k = r.id - base - 1;
            if (k >= 0 && k < ctx->argCount) out->CopyInto(ctx->args[k]);
            else out->InitUndefined();
            return true;
        }
        case -16:
            return Object_GetVariableValue(StaticStruct(ctx), r.id, r.index, out, build, false);
        default:
            // Scopes from 0 up name an object or an instance; a negative scope with no case above
            // fails.
            if (r.scope >= 0) return Variable_GetByTarget(r.scope, r.id, r.index, out, build, false);
            return false;
    }
}

uint8_t* PushFailed(VMExec* ctx, const Reference& r, bool ok, uint8_t* slot, RValue* failed);
uint8_t* PopLocalSlow(uint32_t ref, int32_t index, RValue* value, VMExec* ctx);

// Plain values are those the fast paths copy bit for bit, taking and releasing no reference.
// Letting a reference-holding kind through here would unbalance the counts in every such path.
inline bool Plain(const RValue& v) { return VM_Plain(v); }

// The running instruction's cell cache.
inline VMCellCache* Entry(const VMExec* ctx) { return ctx->ops ? &ctx->ops[ctx->ordinal - 1].cache : nullptr; }

// Entry uses ops[ordinal - 1], so ctx->ordinal must already have moved past the running
// instruction: an ordinal of 1 uses the cache of ops[0]. Without an ops table the cache pointer
// passed on is null.
inline RValue* CachedCell(const VMExec* ctx, QZObjectBase* object, int32_t id) {
    return VM_CachedCell(Entry(ctx), object, id);
}

// Null sends the caller to the general path. DoPush copies 16 bytes from the returned cell without
// taking a reference, and DoPop overwrites it without releasing one, so the cell must hold a plain
// value.
inline RValue* PlainCell(const VMExec* ctx, int32_t scope, int32_t id) {
    return VM_PlainCell(ctx, Entry(ctx), scope, id);
}

}  // namespace vm_stack_ops_cpp

// Decides only whether an access through an undefined or unset target is reported. In both
// settings the read gives undefined and the write is dropped.
bool g_VMBadRefsIgnore = false;

using namespace vm_stack_ops_cpp;

// Raw numbers are copied from the operand or the instruction word at their own size of 4 or 8
// bytes. Only VT_V leaves the switch, since it alone needs a variable reference to be resolved.
uint8_t* DoPush(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* ctx) {
    switch (VM_Type1(word)) {
        case VT_D: case VT_L:
            sp -= 8;
            std::memcpy(sp, operand, 8);
            return sp;
        case VT_F: case VT_I: case VT_B:
            sp -= 4;
            std::memcpy(sp, operand, 4);
            return sp;
        case VT_E: {
            sp -= 4;
            const int32_t v = VM_Immediate(word);
            std::memcpy(sp, &v, 4);
            return sp;
        }
        case VT_S: case VT_DS: {
            int32_t index;
            std::memcpy(&index, operand, 4);
            const char* text = g_VMStringTable ? g_VMStringTable(index) : nullptr;
            // Empty text, a null from the table and an unset table are all pushed as a null string
            // pointer, so whoever handles a string slot must accept null; DoDup does. A created
            // string belongs to the stack slot, and discarding the slot has to release it.
            RefString* s = text && *text ? RefString::New(text) : nullptr;
            sp -= 8;
            std::memcpy(sp, &s, 8);
            return sp;
        }
        case VT_V: break;
        default: return sp;
    }
    uint32_t ref;
    std::memcpy(&ref, operand, 4);
    // A direct reference to a plain cell needs no decoding, no error state and no reference count,
    // so 16 bytes are copied and the rest is skipped.
    if (VM_DirectReference(ref))
        if (const RValue* cell = PlainCell(ctx, VM_Immediate(word), int32_t(ref & VREF_ID_MASK))) {
            sp -= 16;
            std::memcpy(sp, static_cast<const void*>(cell), 16);
            return sp;
        }
    Reference r;
    uint8_t* at = Decode(ref, sp, &r, VM_Immediate(word));
    RValue* target = nullptr;
    RValue* key = nullptr;
    uint8_t* slot;
    // The result's place depends on what the reference took from the stack. With at = 1000, an
    // ordinary scope writes to 984, scope -9 overwrites its target at 1000, and scope -10 gives up
    // 32 bytes of target and key and writes over the key at 1016.
    if (r.scope == -9) {
        target = reinterpret_cast<RValue*>(at);
        slot = at;
    } else if (r.scope == -10) {
        target = reinterpret_cast<RValue*>(at);
        key = reinterpret_cast<RValue*>(at + 16);
        slot = at + 16;
    } else {
        slot = at - 16;
    }
    RValue out;
    out.InitUnset();
    // Both are cleared immediately before the read; otherwise a failure here could be explained
    // with the cause of an earlier one.
    g_VariableNoInstance = false;
    g_ArrayIndexError.pending = false;
    bool ok = ReadScope(ctx, r, target, key, &out);
    // The operands stay alive until the read has finished with them, and are released before the
    // result is written, because slot can be the very place of the target or key.
    if (target) target->Free();
    if (key) key->Free();
    const bool objectScope = r.scope == TARGET_SELF || r.scope == TARGET_OTHER || r.scope == TARGET_GLOBAL ||
                             r.scope == TARGET_LOCAL || r.scope == -8 || r.scope == -16;
    // When an object scope fails without an index error and out is still unset, the variable is
    // taken to be absent. A missing self or other is excluded, so that case keeps the access
    // error.
    if (!ok && objectScope && !g_ArrayIndexError.pending && out.Kind() == VALUE_UNSET &&
        (r.scope != TARGET_SELF || ctx->self) && (r.scope != TARGET_OTHER || ctx->other))
        ok = true;  // reported below as not set
    if (!ok || out.Kind() == VALUE_UNSET) [[unlikely]] {
        // The name is looked up only for the error's text.
        return PushFailed(ctx, r, ok, slot, &out);
    }
    // A move, not a copy: the reference held by out passes to the stack, so out must not be freed
    // afterwards.
    std::memcpy(slot, static_cast<const void*>(&out), 16);
    return slot;
}

namespace vm_stack_ops_cpp {

// Reports a push that got no value; ok tells an unset variable (true) from a failed access
// (false). The slot is made undefined before any error is raised, so the stack already holds a
// valid item of the expected size at that point.
[[gnu::noinline]] uint8_t* PushFailed(VMExec* ctx, const Reference& r, bool ok, uint8_t* slot, RValue* failed) {
    RValue& out = *failed;
    char buffer[32];
    const char* name = Variable_GetName(0, r.id);
    if (!ok) {
        std::memcpy(slot, static_cast<const void*>(&out), 16);
        reinterpret_cast<RValue*>(slot)->InitUndefined();
        // An index error is the most specific cause and is tested first. Its flag is cleared as it
        // is used up, so it cannot be reported twice.
        if (g_ArrayIndexError.pending) {
            g_ArrayIndexError.pending = false;
            VM_Error(ctx, "Push :: Execution Error - Variable Index [%d] out of range [%d] - %d.%s(%d,%d)",
                     g_ArrayIndexError.index, g_ArrayIndexError.length, r.scope, name, r.id, r.index);
        } else if (g_VariableNoInstance) {
            VM_Error(ctx, "Unable to find any instance for object index '%d' name '%s'", r.scope,
                     ScopeName(r.scope, buffer, sizeof buffer));
        } else {
            VM_Error(ctx, "Push :: Execution Error - Variable Get %d.%s(%d, %d)", r.scope, name, r.id, r.index);
        }
        return slot;
    }
    reinterpret_cast<RValue*>(slot)->InitUndefined();
    VM_Error(ctx, "Variable %s.%s(%d, %d) not set before reading it.", ScopeName(r.scope, buffer, sizeof buffer), name,
             r.id, r.index);
    return slot;
}

}  // namespace vm_stack_ops_cpp

// The number is part of the instruction word, so the operand is not read. The result is a raw
// 4-byte integer, not a 16-byte value.
uint8_t* DoPushImmediate(uint32_t word, uint8_t* sp, const uint8_t*, VMExec*) {
    sp -= 4;
    const int32_t v = VM_Immediate(word);
    std::memcpy(sp, &v, 4);
    return sp;
}

namespace vm_stack_ops_cpp {

// Pushes a value in every case: a null object, a missing cell and an unset cell all give undefined
// plus an error, so the stack depth does not depend on success. The format must take a string and
// then an int.
[[gnu::noinline]] uint8_t* PushCell(uint8_t* sp, VMExec* ctx, QZObjectBase* object, int32_t id, const char* format,
                                   bool global) {
    RValue* cell = object ? CachedCell(ctx, object, id) : nullptr;
    sp -= 16;
    auto* slot = reinterpret_cast<RValue*>(sp);
    if (!cell || cell->Kind() == VALUE_UNSET) {
        slot->InitUndefined();
        if (global)
            VM_Error(ctx, format, Variable_GetName(0, id), id);
        else
            VM_Error(ctx, format, Variable_GetName(0, id), id);
        return sp;
    }
    // The cell keeps its value and may hold a reference, so this goes through CopyInto and not
    // through the bitwise copy that is reserved for plain cells.
    slot->CopyInto(*cell);
    return sp;
}

}  // namespace vm_stack_ops_cpp

// Uses only the id bits of the reference and takes nothing from the stack, so it suits references
// without a stacked index or scope.
uint8_t* DoPushLocal(uint32_t, uint8_t* sp, const uint8_t* operand, VMExec* ctx) {
    uint32_t ref;
    std::memcpy(&ref, operand, 4);
    // A plain value is copied here, without the general push's frame (its errors and references).
    if (QZObjectBase* locals = ctx->locals) [[likely]]
        if (const RValue* cell = CachedCell(ctx, locals, int32_t(ref & VREF_ID_MASK)); cell && Plain(*cell)) {
            sp -= 16;
            std::memcpy(sp, static_cast<const void*>(cell), 16);
            return sp;
        }
    return PushCell(sp, ctx, ctx->locals, int32_t(ref & VREF_ID_MASK), "local variable %s(%d) not set before reading it.",
                    false);
}

// Reads the cell alone: unlike ReadGlobal, it does not try a function of the same name, so an
// unset global is an error here.
uint8_t* DoPushGlobal(uint32_t, uint8_t* sp, const uint8_t* operand, VMExec* ctx) {
    uint32_t ref;
    std::memcpy(&ref, operand, 4);
    return PushCell(sp, ctx, GlobalStruct_Get(), int32_t(ref & VREF_ID_MASK),
                    "global variable name '%s' index (%d) not set before reading it.", true);
}

uint8_t* DoPushBuiltin(uint32_t, uint8_t* sp, const uint8_t* operand, VMExec* ctx) {
    uint32_t ref;
    std::memcpy(&ref, operand, 4);
    const int32_t id = int32_t(ref & VREF_ID_MASK);
    sp -= 16;
    auto* slot = reinterpret_cast<RValue*>(sp);
    // The slot gets a real 0 before the range check, so an id that is out of range still leaves a
    // valid value on the stack next to the error.
    slot->InitReal(0);
    if (id >= BuiltinVar_Count()) {
        VM_Error(ctx, "DoPushBuiltin :: variable index is out of range %d max is %d", id, BuiltinVar_Count());
        return sp;
    }
    RValue out;
    out.InitReal(0);
    // The variable is read without an instance. Since out starts as 0, a read that leaves it alone
    // pushes 0.
    BuiltinVar_Get(nullptr, id, ARRAY_NO_INDEX, &out);
    // An unset value must not stay on the stack: DoPopNull, for one, answers it with a reference
    // error.
    if (out.Kind() == VALUE_UNSET) out.InitUndefined();
    std::memcpy(sp, static_cast<const void*>(&out), 16);
    return sp;
}

namespace vm_stack_ops_cpp {

// A global cell keeps its attribute flags through a write; one that was unset becomes a script
// member (enumerable, configurable, writable), as compiled code's global writes leave it.
bool WriteGlobal(const Reference& r, const RValue* value) {
    QZObjectBase* global = GlobalStruct_Get();
    GCOwnerScope owner(global);
    RValue* cell = global->GetVariableForWrite(r.id);
    // The old state is noted before the set call, which may change both the kind and the flags of
    // the cell.
    const bool wasUnset = cell->Kind() == VALUE_UNSET;
    const uint32_t flags = cell->flags;
    RValue_SetElementOrProperty(cell, value, global, r.index);
    cell->flags = wasUnset ? PROPERTY_SCRIPT_MEMBER : flags;
    return true;
}

// The scope rule for writing; false when the write failed. Sets invalid for a scope that cannot
// be written.
bool WriteScope(VMExec* ctx, const Reference& r, const RValue* target, const RValue* key, const RValue* value,
                bool* invalid) {
    *invalid = false;
    // The value remains the caller's: DoPop releases it after the call whatever the answer. A true
    // return also covers writes that were dropped or already reported here, so that DoPop adds no
    // error of its own.
    switch (r.scope) {
        case TARGET_SELF: case TARGET_OTHER: {
            QZObjectBase* object = r.scope == TARGET_SELF ? ctx->self : ctx->other;
            if (!object) return false;
            return Object_SetVariable(object, r.id, r.index, value);
        }
        case TARGET_GLOBAL:
            return WriteGlobal(r, value);
        case TARGET_BUILTIN:
            if (IsGlobalDeclared(r.id)) return WriteGlobal(r, value);
            if (r.id >= 10000 || !BuiltinVar_Entry(r.id)) return ctx->self && Object_SetVariable(ctx->self, r.id, r.index, value);
            return BuiltinVar_Set(ctx->self, r.id, r.index, value);
        case TARGET_LOCAL:
            if (!ctx->locals) return false;
            return Object_SetVariable(ctx->locals, r.id, r.index, value);
        case -8:
            // A declared global takes the write and self takes everything else; without a self the
            // write fails.
            if (IsGlobalDeclared(r.id)) return WriteGlobal(r, value);
            return ctx->self && Object_SetVariable(ctx->self, r.id, r.index, value);
        case -9: {
            const uint32_t kind = target->Kind();
            if (kind == VALUE_OBJECT || kind == VALUE_PTR) {
                QZObjectBase* object = static_cast<QZObjectBase*>(target->ptr);
                return object && Object_SetVariable(object, r.id, r.index, value);
            }
            // These kinds are read as the number of an object or instance. What is left, such as
            // undefined or an array, cannot hold a variable, so the write is dropped with at most
            // one error.
            if (kind == VALUE_REAL || kind == VALUE_INT32 || kind == VALUE_INT64 || kind == VALUE_BOOL ||
                kind == VALUE_REF || kind == VALUE_STRING)
                return Variable_SetOnInstanceId(TargetCode(*target), r.id, r.index, value);
            if (!g_VMBadRefsIgnore)
                Script_RuntimeError("Variable %s.%s(%d, %d) cannot be resolved.", "-9", Variable_GetName(0, r.id),
                                    r.id, r.index);
            return true;
        }
        case -10: {
            const uint32_t kind = target->Kind();
            if (kind == VALUE_ARRAY) {
                RValue copy = *target;
                return RValue_SetElementOrProperty(&copy, value, ctx->self, RValue_ToInt32(*key)) >= 0;
            }
            if (kind == VALUE_OBJECT || kind == VALUE_PTR) {
                QZObjectBase* object = static_cast<QZObjectBase*>(target->ptr);
                if (!object) return false;
                RValue name;
                name.InitUnset();
                // The failed conversion is reported on the spot, and true is returned to keep
                // DoPop from reporting the write again.
                if (JS_ToString(&name, *key) != 0 || name.Kind() != VALUE_STRING) {
                    name.Free();
                    Script_RuntimeError("could not convert array-style access key to a string");
                    return true;
                }
                const char* text = RValue_StringText(name) ? RValue_StringText(name) : "";
                // This pair is the delete request that DoPop builds for VT_DEL. The flags have to
                // be tested as well, because VT_U also arrives as an unset value and is an
                // ordinary write.
                if (value->Kind() == VALUE_UNSET && value->flags == 0xDE1E) {
                    RValue ignored;
                    ignored.InitUndefined();
                    JS_DeletePropertyDefault(object, &ignored, text, false);
                    ignored.Free();
                } else {
                    Object_SetVariable(object, Variable_GetIdForName(text), ARRAY_NO_INDEX, value);
                }
                // The text points into name, so name may be freed only after the delete or the
                // write.
                name.Free();
                return true;
            }
            if (!g_VMBadRefsIgnore) {
                // The error shows the key only when it is a string, cut to 63 characters; for
                // other kinds the question mark stays.
                char keyText[64] = "?";
                if (key->Kind() == VALUE_STRING && RValue_StringText(*key))
                    std::snprintf(keyText, sizeof keyText, "%s", RValue_StringText(*key));
                Script_RuntimeError("Variable %s[%s](%d, %d) cannot be resolved.", "-10", keyText, r.id, r.index);
            }
            return true;
        }
        case -13: {
            const int32_t slot = r.id & 0xFF;
            // The id is split as in ReadScope, but a write past argCount is dropped quietly where
            // the read would fail. The same holds when no outer arguments object is found.
            if ((r.id >> 8 & 0xFF) == 0) {
                if (slot < ctx->argCount) ctx->args[slot].Assign(*value);
                return true;
            }
            if (QZObjectBase* holder = OuterArguments(ctx, r.id)) return Object_SetVariable(holder, slot, r.index, value);
            return true;
        }
        case -15: {
            const int32_t base = ArgumentVariableId();
            int32_t k = -1;
            // The same numbering as in ReadScope, so argument ids read and write the same slot. A
            // number outside the passed arguments leaves everything unchanged.
            if (r.id == base) k = r.index == ARRAY_NO_INDEX ? 0 : r.index;
            else if (base >= 0 && r.id > base && r.id <= base + 16) k = r.id - base - 1;
            if (k >= 0 && k < ctx->argCount) ctx->args[k].Assign(*value);
            return true;
        }
        case -16:
            return Object_SetVariable(StaticStruct(ctx), r.id, r.index, value);
        default:
            if (r.scope >= 0) return Variable_SetOnInstanceId(r.scope, r.id, r.index, value);
            *invalid = true;
            return false;
    }
}

// Moves n bytes of items between two places of the stack (swap forms).
void SwapBlocks(uint8_t* sp, int32_t topBytes, int32_t belowBytes) {
    uint8_t scratch[4096];
    // Only the top block goes through the scratch buffer, so only its size is limited; an empty
    // block or a top block over 4096 bytes leaves the stack as it was.
    if (topBytes <= 0 || belowBytes <= 0 || topBytes > int32_t(sizeof scratch)) return;
    std::memcpy(scratch, sp, size_t(topBytes));
    // The two ranges overlap when the lower block is the longer one, hence memmove. With 16 top
    // bytes and 4 below, the 4 bytes move to sp and the 16 bytes follow at sp + 4.
    std::memmove(sp, sp + topBytes, size_t(belowBytes));
    std::memcpy(sp + belowBytes, scratch, size_t(topBytes));
}

}  // namespace vm_stack_ops_cpp

// Stores a stack item in a variable. The first type of the word gives the layout of the operands,
// or the swap form; the second gives the kind of item to store.
uint8_t* DoPop(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* ctx) {
    const int32_t dest = VM_Type1(word);
    const int32_t source = VM_Type2(word);
    if (dest == VT_E) {
        // The swap form: the top item moves down past e bytes.
        const int32_t size = VM_ItemSize(source == VT_DS ? VT_S : source) * (source <= VT_S ? 1 : 0);
        // The low byte counts 4-byte units: a 4 lets the top item trade places with the 16 bytes
        // below it. The next byte is a signed adjustment of sp in the same units, so 0xFF there
        // lowers sp by 4.
        const int32_t e = 4 * int32_t(int8_t(word & 0xFF));
        if (size > 0 && e > 0) SwapBlocks(sp, size, e);
        return sp + 4 * int32_t(int8_t((word >> 8) & 0xFF));
    }
    if (dest != VT_I && dest != VT_V) {
        VM_Error(ctx, "Pop :: Execution Error - Instruction malformed");
        return sp;
    }
    // Variables can be read-only while managed objects exist, so the shortcut past the write rules
    // is open only when there are none. Both the old and the new value must be plain, as neither
    // is released.
    if (dest == VT_V && source == VT_V && VM_HasOperand(word) && !g_ManagedObjectLock.managedObjectsExist) {
        uint32_t ref;
        std::memcpy(&ref, operand, 4);
        auto* value = reinterpret_cast<const RValue*>(sp);
        if (VM_DirectReference(ref) && Plain(*value))
            if (RValue* cell = PlainCell(ctx, VM_Immediate(word), int32_t(ref & VREF_ID_MASK))) {
                *cell = *value;
                return sp + 16;
            }
    }
    // A delete and an unset write have no value item on the stack, so their size is 0 and valueAt
    // is never read.
    const int32_t valueSize = source == VT_DEL || source == VT_U ? 0 : VM_ItemSize(source);
    uint8_t* valueAt = nullptr;
    // The first type decides where the value lies. For VT_I it is on top, above the index, scope,
    // target and key; for VT_V it is below them all. With scope -9 in the instruction and no
    // index, a 16-byte value is at sp for VT_I and at sp + 16 for VT_V, and both end at sp + 32.
    if (dest == VT_I) {
        valueAt = sp;
        sp += valueSize;
    }
    Reference r{-1, VM_Immediate(word), ARRAY_NO_INDEX, false};
    // Without an operand the id stays -1 and the scope is the immediate from the word.
    if (VM_HasOperand(word)) {
        uint32_t ref;
        std::memcpy(&ref, operand, 4);
        sp = Decode(ref, sp, &r, VM_Immediate(word));
    }
    RValue* target = nullptr;
    RValue* key = nullptr;
    if (r.scope == -9) {
        target = reinterpret_cast<RValue*>(sp);
        sp += 16;
    } else if (r.scope == -10) {
        target = reinterpret_cast<RValue*>(sp);
        key = reinterpret_cast<RValue*>(sp + 16);
        sp += 32;
    }
    if (dest == VT_V) {
        valueAt = sp;
        sp += valueSize;
    }
    RValue value;
    bool owned = true;  // the value holds the stack's reference
    switch (source) {
        case VT_D: { double d; std::memcpy(&d, valueAt, 8); value.InitReal(d); break; }
        // 32-bit integers and floats are stored as reals. A 64-bit integer keeps its kind only in
        // the VT_V layout; in the other it becomes a double, which is exact only up to 2^53.
        case VT_I: { int32_t i; std::memcpy(&i, valueAt, 4); value.InitReal(double(i)); break; }
        case VT_L: {
            int64_t l;
            std::memcpy(&l, valueAt, 8);
            if (dest == VT_V) value.InitInt64(l); else value.InitReal(double(l));
            break;
        }
        case VT_F: { float f; std::memcpy(&f, valueAt, 4); value.InitReal(double(f)); break; }
        case VT_B: { int32_t b; std::memcpy(&b, valueAt, 4); value.InitBool(b != 0); break; }
        // The bits are taken over together with the stack's reference, which is why the value is
        // freed once the write is done.
        case VT_V: std::memcpy(static_cast<void*>(&value), valueAt, 16); break;
        case VT_S: VM_ReadValue(&value, valueAt, source); break;
        // Nothing came from the stack, so there is nothing to release. The flags mark the unset
        // value as a delete request for WriteScope.
        case VT_DEL: value.InitUnset(); value.flags = 0xDE1E; owned = false; break;
        case VT_U: value.InitUnset(); owned = false; break;
        default:
            VM_Error(ctx, "Pop :: Execution Engine");
            return sp;
    }
    // Unset values are left out because the delete marker has this bit set: 0xDE1E would turn into
    // 0xDE1C and WriteScope would no longer recognise it.
    if (r.build && value.Kind() != VALUE_UNSET) value.flags &= ~2u;
    if (source == VT_DEL && (r.scope == -9 || r.scope == -10) && target && target->Kind() == VALUE_UNSET)
        JS_ThrowReferenceError("Cannot find variable to delete");
    // Deleting a local changes nothing and only pushes an int32 answer: 1 when the variable is
    // absent or undefined, 0 when it has another value or there is no locals object.
    if (source == VT_DEL && r.scope == TARGET_LOCAL) {
        RValue* cell = ctx->locals ? ctx->locals->FindVariable(r.id) : nullptr;
        const int32_t answer = ctx->locals ? (!cell || cell->Kind() == VALUE_UNDEFINED) : 0;
        if (target) target->Free();
        if (key) key->Free();
        sp -= 4;
        std::memcpy(sp, &answer, 4);
        return sp;
    }
    // Arguments are not deleted either; the answer pushed is 0.
    if (source == VT_DEL && r.scope == -13) {
        sp -= 4;
        const int32_t no = 0;
        std::memcpy(sp, &no, 4);
        return sp;
    }
    g_ArrayIndexError.pending = false;
    bool invalid = false;
    const bool ok = WriteScope(ctx, r, target, key, &value, &invalid);
    // The value, target and key are released only after the write has used them. The error texts
    // below need nothing but the reference and the global error state.
    if (owned) value.Free();
    if (target) target->Free();
    if (key) key->Free();
    if (!ok) {
        const char* name = Variable_GetName(0, r.id);
        // The causes are tested from the most specific to the most general: a scope that cannot be
        // written, an index out of range, and last a refused write, where the wording depends on
        // managed objects and write locks.
        if (invalid)
            VM_Error(ctx, "Pop :: Execution Error - Variable references invalid object (%d).%s", r.scope, name);
        else if (g_ArrayIndexError.pending)
            VM_Error(ctx, "Pop :: Execution Error - Variable Index [%d] out of range [%d] - %d.%s(%d,%d)",
                     g_ArrayIndexError.index, g_ArrayIndexError.length, r.scope, name, r.id, r.index);
        else if (!g_ManagedObjectLock.managedObjectsExist && g_ManagedObjectLock.writeLockCount <= 0)
            VM_Error(ctx, "Pop :: Execution Error - Variable set failed %s - read only variable?", name);
        else
            // Variables can be read-only only while managed objects exist: the write lock's last
            // reason tells why.
            VM_Error(ctx, "Pop :: Execution Error - Variable set failed %s. %s", name,
                     g_ManagedObjectLock.reason ? g_ManagedObjectLock.reason : "No error");
    }
    return sp;
}


uint8_t* DoPopLocal(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* ctx) {
    uint32_t ref;
    std::memcpy(&ref, operand, 4);
    int32_t index = ARRAY_NO_INDEX;
    // Must be the same test as in Decode, or the value would be looked for at the wrong address.
    if (!(ref & VREF_NO_INDEX) || (ref & VREF_ARRAY_BUILD)) {
        std::memcpy(&index, sp, 4);
        sp += 4;
    }
    // A stacked scope is skipped without being read, since this handler writes to the locals
    // whatever it says.
    if (!(ref & VREF_SCOPE_IMMEDIATE)) sp += 4;
    (void)word;
    auto* value = reinterpret_cast<RValue*>(sp);
    // Indexed writes, and any write without a locals object, go to PopLocalSlow.
    if (ctx->locals && index == ARRAY_NO_INDEX) {
        // A number over a number (the common write of a loop): nothing to count, release or
        // report to the collector, so the cell takes the value as it is.
        QZObjectBase* locals = ctx->locals;
        const int32_t id = int32_t(ref & VREF_ID_MASK);
        RValue* cell = CachedCell(ctx, locals, id);
        if (cell && Plain(*cell) && Plain(*value)) {
            *cell = *value;
            return sp + 16;
        }
        // The first write of a number (a call's locals start empty): a new own cell takes it as it
        // is. Without a prototype no accessor can take the write; a locals object is no instance,
        // so no built-in variable or managed-object rule applies while no managed objects exist.
        if (!cell && Plain(*value) && !locals->prototype && !locals->slots && !locals->IsInstance() &&
            !g_ManagedObjectLock.managedObjectsExist) {
            *locals->AddVariable(id) = *value;
            return sp + 16;
        }
    }
    return PopLocalSlow(ref, index, value, ctx);
}

namespace vm_stack_ops_cpp {

// Every other write of a local: through the object's own rules, the value's reference released.
[[gnu::noinline]] uint8_t* PopLocalSlow(uint32_t ref, int32_t index, RValue* value, VMExec* ctx) {
    // The value is still in its stack slot, so its address is also the stack pointer, and the item
    // ends 16 bytes further up.
    uint8_t* sp = reinterpret_cast<uint8_t*>(value);
    // Without a locals object nothing is stored, yet the value is still released and popped.
    if (ctx->locals) {
        GCOwnerScope owner(ctx->locals);
        g_ArrayIndexError.pending = false;
        // The id and index are the ones DoPopLocal already took off the stack. An error is raised
        // only when the failed write left an index error pending.
        if (!Object_SetVariable(ctx->locals, int32_t(ref & VREF_ID_MASK), index, value) && g_ArrayIndexError.pending)
            VM_Error(ctx, "Pop :: Execution Error - Variable Index [%d] out of range [%d] - %d.%s(%d,%d)",
                     g_ArrayIndexError.index, g_ArrayIndexError.length, -7, Variable_GetName(0, int32_t(ref & VREF_ID_MASK)),
                     int32_t(ref & VREF_ID_MASK), index);
    }
    value->Free();
    return sp + 16;
}

}  // namespace vm_stack_ops_cpp

// Discards the top item. Values and strings can hold references and must be released; raw numbers
// are just stepped over.
uint8_t* DoPopNull(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* ctx) {
    // Tested before the type bits are looked at, because words in this range are breaks and their
    // lower bits do not describe an item to drop.
    if (word >= 0xFF000000u) return DoBreak(word, sp, operand, ctx);
    switch (VM_Type1(word)) {
        case VT_V: {
            auto* v = reinterpret_cast<RValue*>(sp);
            if (v->Kind() == VALUE_UNSET) JS_ThrowReferenceError("DoPopNull : Could not find variable");
            v->Free();
            return sp + 16;
        }
        case VT_S: VM_ReleaseSlot(sp, VT_S); return sp + 8;
        case VT_D: case VT_L: return sp + 8;
        case VT_F: case VT_I: case VT_B: return sp + 4;
        default: return sp;
    }
}

// The 4-byte integer grows into a 16-byte value in place, so sp drops by only 12: from 1000 to
// 988, covering 988 to 1003. The integer is copied out first because the new value overlays its
// bytes.
uint8_t* DoConvIntToVar(uint32_t, uint8_t* sp, const uint8_t*, VMExec*) {
    int32_t i;
    std::memcpy(&i, sp, 4);
    sp -= 12;
    reinterpret_cast<RValue*>(sp)->InitReal(double(i));
    return sp;
}

uint8_t* DoDup(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* ctx) {
    const int32_t t = int32_t((word >> 16) & 0xFF);
    const int32_t imm = int32_t(word & 0xFFFF);
    const int32_t type = t & 0xF;
    // Bit 15 of the immediate separates the two forms: clear means duplicate, set means swap.
    if (!(imm & 0x8000)) {
        // The field holds the count minus one, so 0 duplicates a single item and 1 the top two,
        // which keep their order.
        const int32_t c = (imm & 0x7FFF) + 1;
        const int32_t size = type == VT_V ? 16 : (type == VT_D || type == VT_L || type == VT_S) ? 8
                             : (type == VT_F || type == VT_I || type == VT_B) ? 4 : 0;
        if (!size) return sp;
        // VM_Reserve returns the stack pointer to go on with, so the addresses for the copy are
        // worked out only afterwards.
        sp = VM_Reserve(sp, ctx, c * size);
        std::memcpy(sp - c * size, sp, size_t(c * size));
        sp -= c * size;
        for (int32_t k = 0; k < c; ++k) {
            // After the bitwise copy both items share one reference. Each copied value takes a
            // reference of its own and each copied string gets a new RefString; without that,
            // popping both items would release the same reference twice. A null string stays null.
            if (type == VT_V) {
                reinterpret_cast<RValue*>(sp + 16 * k)->TakeRef();
            } else if (type == VT_S) {
                RefString* s;
                std::memcpy(&s, sp + 8 * k, 8);
                RefString* copy = s ? RefString::New(s->text) : nullptr;
                std::memcpy(sp + 8 * k, &copy, 8);
            }
        }
        return sp;
    }
    // The low 11 bits count the top items and the next 4 bits the items below. With 0x8801 both n
    // and m are 1, so the two topmost items change places.
    const int32_t n = imm & 0x7FF;
    const int32_t m = (imm >> 11) & 0xF;
    if (type == VT_I || type == VT_V) {
        const int32_t size = type == VT_I ? 4 : 16;
        // The top n items and the m items below them change places.
        SwapBlocks(sp, n * size, m * size);
        return sp;
    }
    // Only 4-byte integers and 16-byte values can be swapped; for other types the error is raised
    // and the stack is left unchanged.
    Script_RuntimeError("Argument type %d currently unhandled by DoDup swap mode", t);
    return sp;
}
