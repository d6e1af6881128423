// The instruction set's tables (mnemonics, suffixes, operand sizes), the prepared dispatch of a
// code buffer (handler table and word-to-ordinal map, each buffer's own: tables found by the code's
// address could outlive freed code and serve new code at the same address unverified) and the
// text listing of an instruction.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "runner/platform/number_text.h"
#include "runner/script/bytecode/vm.h"
#include "runner/script/bytecode/vm_fast.h"
#include "runner/script/registry/id_spaces.h"
#include "runner/script/bytecode/vm_verify.h"
#include "runner/script/error/console.h"
#include "runner/script/memory/memory.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/registry/variable_registry.h"

namespace vm_buffer_cpp {

// By the opcode's low five bits: the pushes (0x80 and 0xC0 to 0xC3, 0x84) and dup (0x86) share
// the low bits of no other opcode.
const VMHandler kTable[32] = {
    DoPush, DoPushLocal, DoPushGlobal, DoPushBuiltin, DoPushImmediate, DoPop, DoDup, DoConv,
    DoMul, DoDiv, DoRem, DoMod, DoAdd, DoSub, DoAnd, DoOr,
    DoXor, DoNeg, DoNot, DoShl, DoShr, DoSet, DoBranch, DoBranchTrue,
    DoBranchFalse, DoCall, DoPushEnv, DoPopEnv, DoRet, DoExit, DoPopNull, DoPopNull,
};

const VMLocalsPlan kNoLocals{};

}  // namespace vm_buffer_cpp

using namespace vm_buffer_cpp;

const VMLocalsPlan* VM_NoLocals() { return &kNoLocals; }

uint32_t VM_OperandSize(int32_t nibble) {
    switch (nibble) {
        case VT_D: case VT_L: return 8;
        case VT_F: case VT_I: case VT_B: case VT_V: case VT_S: case VT_DS: return 4;
        default: return 0;
    }
}

int32_t VM_ItemSize(int32_t nibble) {
    switch (nibble) {
        case VT_D: case VT_L: case VT_S: case VT_DS: return 8;
        case VT_F: case VT_I: case VT_B: case VT_E: return 4;
        case VT_V: return 16;
        default: return 0;
    }
}

const char* VM_TypeSuffix(int32_t nibble) {
    static const char* const kSuffix[16] = {".d", ".f", ".i", ".l", ".b", ".v", ".s", ".ds",
                                            ".~", ".u", "", "", "", "", "", ".e"};
    return kSuffix[nibble & 15];
}

const char* VM_OpcodeName(uint32_t word) {
    switch (VM_Opcode(word)) {
        case OP_POPV: return "popv";
        case OP_CONV: return "conv";
        case OP_MUL: return "mul";
        case OP_DIV: return "div";
        case OP_REM: return "rem";
        case OP_MOD: return "mod";
        case OP_ADD: return "add";
        case OP_SUB: return "sub";
        case OP_AND: return "and";
        case OP_OR: return "or";
        case OP_XOR: return "xor";
        case OP_NEG: return "neg";
        case OP_NOT: return "not";
        case OP_SHL: return "shl";
        case OP_SHR: return "shr";
        case OP_SET: return "set";
        case OP_POP: return "pop";
        case OP_PUSHV: return "pushv";
        case OP_PUSHI: return "push.i";
        case OP_DUP: return "dup";
        case OP_CALLV: return "call";
        case OP_RET: return "ret";
        case OP_EXIT: return "exit";
        case OP_POPZ: return "popz";
        case OP_B: return "b";
        case OP_BT: return "bt";
        case OP_BF: return "bf";
        case OP_PUSHENV: return "pushenv";
        case OP_POPENV: return "popenv";
        case OP_PUSH: return "push";
        case OP_PUSHLOC: return "push.l";
        case OP_PUSHGLB: return "push.g";
        case OP_PUSHBLTN: return "push.b";
        case OP_CALL: return "call";
        case OP_BREAK: return VM_BreakName(VM_Immediate(word));
        default: return "unknown";
    }
}

const char* VM_BreakName(int32_t sub) {
    switch (sub) {
        case BRK_CHKINDEX: return "chkindex";
        case BRK_PUSHAF: return "pushaf";
        case BRK_POPAF: return "popaf";
        case BRK_PUSHAC: return "pushac";
        case BRK_SETOWNER: return "setowner";
        case BRK_ISSTATICOK: return "isstaticok";
        case BRK_SETSTATIC: return "setstatic";
        case BRK_SAVEAREF: return "savearef";
        case BRK_RESTOREAREF: return "restorearef";
        case BRK_ISNULLISH: return "isnullish";
        case BRK_PUSHREF: return "pushref";
        default: return "break";
    }
}

VMHandler VM_TableHandler(uint32_t word) {
    return VM_IsKnownOpcode(VM_Opcode(word)) ? kTable[VM_Opcode(word) & 0x1F] : DoUnknown;
}

bool VM_IsKnownOpcode(uint32_t op) { return op == OP_BREAK || std::strcmp(VM_OpcodeName(op << 24), "unknown") != 0; }

namespace vm_buffer_cpp {

VMHandler ChooseHandler(uint32_t word, const uint8_t* operand) {
    // A byte outside the opcode table stops the run, whatever handler its low bits would reach.
    if (!VM_IsKnownOpcode(VM_Opcode(word))) return DoUnknown;
    const uint32_t low = VM_Opcode(word) & 0x1F;
    if (low == 5 && VM_Type1(word) == VT_V && VM_Type2(word) == VT_V && VM_HasOperand(word) &&
        VM_Immediate(word) == -7)
        return DoPopLocal;
    if (low == 7 && ((word >> 16) & 0xFF) == 0x52 && VM_Variant(word) == 0) return DoConvIntToVar;
    if (low == 0x19) {
        if (VM_Type1(word) == VT_I && VM_HasOperand(word)) {
            int32_t index;
            std::memcpy(&index, operand, 4);
            if (index >= 0 && index < kScriptFunctionBase) return DoCallBuiltin;
            if (index >= kScriptFunctionBase && index <= kExtensionFunctionBase && index != 499999) return DoCallScript;
        }
        return DoCall;
    }
    return kTable[low];
}

// The fast loop's form of the instruction at `at`, whose handler has been chosen; branch targets
// through the finished word-to-ordinal map. Whatever is not one of the loop's own cases keeps its
// handler (VK_HANDLER), and so does a branch to a place that is no instruction (its handler
// reports it).
VMOp Decode(const VMBuffer* buffer, int32_t at, VMHandler handler, const int32_t* map) {
    VMOp op{};
    std::memcpy(&op.word, buffer->code + at, 4);
    op.offset = at;
    op.next = at + int32_t(VM_InstructionSize(op.word));
    op.kind = VK_HANDLER;
    const uint32_t word = op.word;
    const uint8_t* operand = buffer->code + at + 4;
    uint32_t ref = 0;
    if (VM_HasOperand(word) && op.next - at >= 8) std::memcpy(&ref, operand, 4);
    const int32_t t1 = VM_Type1(word);
    // The first of an operation's three typed kinds, then by the right operand's type.
    auto arith = [&](uint32_t kind) {
        if (VM_Variant(word) || VM_Type2(word) != VT_V) return;
        if (t1 == VT_V) op.kind = kind;
        else if (t1 == VT_D) op.kind = kind + 1;
        else if (t1 == VT_I) op.kind = kind + 2;
    };
    auto branch = [&](uint32_t kind) {
        const int64_t target = int64_t(at) + 4 * int64_t(VM_BranchWords(word));
        if (target < 0 || target > buffer->size || (target & 3) || map[target / 4] < 0) return;
        op.kind = kind;
        op.target = map[target / 4];
    };
    if (handler == DoPushLocal) {
        op.kind = VK_PUSHLOC;
        op.operand = int32_t(ref & VREF_ID_MASK);
    } else if (handler == DoPopLocal) {
        if ((ref & VREF_NO_INDEX) && !(ref & VREF_ARRAY_BUILD) && (ref & VREF_SCOPE_IMMEDIATE)) {
            op.kind = VK_POPLOC;
            op.operand = int32_t(ref & VREF_ID_MASK);
        }
    } else if (handler == DoPush) {
        switch (t1) {
            case VT_D: case VT_L:
                if (op.next - at < 12) break;
                op.kind = VK_PUSH8;
                std::memcpy(&op.operand, operand, 8);
                break;
            case VT_F: case VT_I: case VT_B: {
                if (op.next - at < 8) break;
                int32_t v;
                std::memcpy(&v, operand, 4);
                op.kind = VK_PUSH4;
                op.operand = v;
                break;
            }
            case VT_E: op.kind = VK_PUSHI; op.operand = VM_Immediate(word); break;
            case VT_V:
                if (VM_DirectReference(ref)) {
                    op.kind = VK_PUSHREF;
                    op.scope = VM_Immediate(word);
                    op.operand = int32_t(ref & VREF_ID_MASK);
                    if (op.scope == -13 && !(op.operand >> 8)) op.kind = VK_PUSHARG;
                }
                break;
            default: break;
        }
    } else if (handler == DoPushImmediate) {
        op.kind = VK_PUSHI;
        op.operand = VM_Immediate(word);
    } else if (handler == DoPop) {
        if (t1 == VT_V && VM_Type2(word) == VT_V && VM_HasOperand(word) && VM_DirectReference(ref)) {
            op.kind = VK_POPREF;
            op.scope = VM_Immediate(word);
            op.operand = int32_t(ref & VREF_ID_MASK);
        }
    } else if (handler == DoConvIntToVar) {
        op.kind = VK_CONVIV;
    } else if (handler == DoAdd) {
        arith(VK_ADD_V);
    } else if (handler == DoSub) {
        arith(VK_SUB_V);
    } else if (handler == DoMul) {
        arith(VK_MUL_V);
    } else if (handler == DoDiv) {
        arith(VK_DIV_V);
    } else if (handler == DoSet) {
        const int32_t code = VM_Variant(word);
        if (code >= 1 && code <= 6 && VM_Type2(word) == VT_V && (t1 == VT_V || t1 == VT_D || t1 == VT_I)) {
            op.kind = VK_SET;
            op.scope = code;
        }
    } else if (handler == DoBranch) {
        branch(VK_B);
    } else if (handler == DoBranchTrue) {
        branch(VK_BT);
    } else if (handler == DoBranchFalse) {
        branch(VK_BF);
    } else if (handler == DoPopNull) {
        if (word < 0xFF000000u && t1 == VT_V) op.kind = VK_POPZV;
    } else if (handler == DoCall) {
        if (t1 == VT_V) op.kind = VK_CALLV;
    } else if (handler == DoRet) {
        if (t1 == VT_V) op.kind = VK_RETV;
    }
    return op;
}

// Whether the instruction reads or writes the running call's locals object, or may (a scope taken
// from the stack, or arguments reached through the chain of locals objects).
bool UsesLocals(const VMOp& op, VMHandler handler) {
    if (handler == DoPushLocal || handler == DoPopLocal) return true;
    if (handler != DoPush && handler != DoPop) return false;
    if (!VM_HasOperand(op.word) || op.next - op.offset < 8) return false;
    if (handler == DoPush ? VM_Type1(op.word) != VT_V : VM_Type1(op.word) == VT_E) return false;
    if (handler == DoPop && VM_Type1(op.word) != VT_I && VM_Type1(op.word) != VT_V) return false;
    const uint32_t ref = uint32_t(op.operand);
    if (!(ref & VREF_SCOPE_IMMEDIATE)) return true;
    const int32_t scope = VM_Immediate(op.word);
    if (ref & VREF_INSTANCE_SCOPE) return false;
    const int32_t id = int32_t(ref & VREF_ID_MASK);
    return scope == TARGET_LOCAL || scope == -8 || (scope == -13 && ((id >> 8) & 0xFF) != 0);
}

// The local an instruction reaches by the fixed id in its operand, where a locals object whose
// cells for the ids are made already answers it as one made cell by cell would: -1 when it reaches
// no local; -2 when it reaches locals otherwise (a scope taken from the stack, the local-else-self
// scope, enclosing functions' arguments, an array built in a cell not yet made, the delete and unset
// forms, which tell a missing cell from an unset one).
int32_t LocalReach(const VMOp& raw, VMHandler handler) {
    if (!UsesLocals(raw, handler)) return -1;
    const uint32_t ref = uint32_t(raw.operand);
    const int32_t id = int32_t(ref & VREF_ID_MASK);
    if (handler == DoPushLocal || handler == DoPopLocal) return id;
    if (!(ref & VREF_SCOPE_IMMEDIATE) || VM_Immediate(raw.word) != TARGET_LOCAL) return -2;
    if (handler == DoPush) return (ref & VREF_ARRAY_BUILD) ? -2 : id;
    const int32_t source = VM_Type2(raw.word);
    return source == VT_DEL || source == VT_U ? -2 : id;
}

// The number a constant push leaves, when its item is of the nibble (an int32 or a double).
bool ConstantOf(const VMOp& push, int32_t nibble, double* out) {
    if ((push.kind == VK_PUSHI || (push.kind == VK_PUSH4 && VM_Type1(push.word) == VT_I)) && nibble == VT_I) {
        *out = double(int32_t(push.operand));
        return true;
    }
    if (push.kind == VK_PUSH8 && VM_Type1(push.word) == VT_D && nibble == VT_D) {
        std::memcpy(out, &push.operand, 8);
        return true;
    }
    return false;
}

// Marks the runs the loop does at once (their first instruction's kind changes; the others stay).
void Fuse(VMOp* ops, int32_t count) {
    // The operation of a typed arithmetic kind: 0 add, 1 sub, 2 mul, 3 div; -1 for other kinds.
    auto operation = [](const VMOp& op) {
        return op.kind >= VK_ADD_V && op.kind <= VK_DIV_I ? int32_t(op.kind - VK_ADD_V) / 3 : -1;
    };
    const VMOp none{};  // past the end: a handler's kind, which no run takes
    for (int32_t k = 0; k + 1 < count; ++k) {
        VMOp& first = ops[k];
        const VMOp& second = ops[k + 1];
        const VMOp& third = k + 2 < count ? ops[k + 2] : none;
        const VMOp& fourth = k + 3 < count ? ops[k + 3] : none;
        const int32_t op = operation(third);
        double constant;
        // conv.i.v after an int32 constant, conv.d.v (type byte 0x50, no variant) after a double.
        const bool toValue = second.kind == VK_CONVIV ||
                             (VM_Opcode(second.word) == OP_CONV && ((second.word >> 16) & 0xFF) == 0x50 && !VM_Variant(second.word));
        if (toValue && ConstantOf(first, second.kind == VK_CONVIV ? VT_I : VT_D, &constant)) {
            first.kind = VK_PUSHKV;
            first.constant = constant;
            continue;
        }
        if (first.kind == VK_PUSHREF || first.kind == VK_PUSHARG) {
            if ((op == 0 || op == 1) && fourth.kind == VK_POPREF && fourth.scope == first.scope &&
                fourth.operand == first.operand && ConstantOf(second, VM_Type1(third.word), &constant)) {
                first.kind = VK_INCREF;
                first.constant = op == 0 ? constant : -constant;
            }
            continue;
        }
        if (first.kind != VK_PUSHLOC) continue;
        if (second.kind == VK_POPLOC) {
            first.kind = VK_MOVLOC;
        } else if (second.kind == VK_CALLV) {
            first.kind = VK_LOCCALLV;
        } else if ((op == 0 || op == 1) && fourth.kind == VK_POPLOC && fourth.operand == first.operand &&
                   ConstantOf(second, VM_Type1(third.word), &constant)) {
            first.kind = VK_INCLOC;
            first.constant = op == 0 ? constant : -constant;
        } else if (third.kind == VK_SET && (fourth.kind == VK_BT || fourth.kind == VK_BF) &&
                   ConstantOf(second, VM_Type1(third.word), &constant)) {
            first.kind = VK_CMPBR_K;
            first.constant = constant;
        } else if (third.kind == VK_SET && (fourth.kind == VK_BT || fourth.kind == VK_BF) &&
                   second.kind == VK_PUSHLOC && VM_Type1(third.word) == VT_V) {
            first.kind = VK_CMPBR_L;
        } else if (op >= 0 && ConstantOf(second, VM_Type1(third.word), &constant)) {
            first.kind = VK_LOCADDK + uint32_t(op);
            first.constant = constant;
        }
    }
}

}  // namespace vm_buffer_cpp

bool VMBuffer_Prepare(VMBuffer* buffer) {
    if (buffer->handlerTable) return true;
    if (!buffer->code || buffer->size <= 0 || (buffer->size & 3)) return false;
    // A stream whose last operand runs past its end, or that no stack discipline fits, is refused
    // before anything of it runs.
    int32_t count = 0;
    for (int64_t at = 0; at < buffer->size; ++count) {
        uint32_t word;
        std::memcpy(&word, buffer->code + at, 4);
        at += VM_InstructionSize(word);
        if (at > buffer->size) return false;
    }
    VMEndItems ends;
    if (!VM_Verify(buffer->code, buffer->size, &ends)) return false;
    auto* handlers = static_cast<VMHandler*>(CodeMain_Alloc(sizeof(VMHandler) * size_t(count + 1)));
    auto* map = static_cast<int32_t*>(CodeMain_Alloc(sizeof(int32_t) * size_t(buffer->size / 4 + 1)));
    for (int32_t i = 0; i <= buffer->size / 4; ++i) map[i] = -1;
    int32_t ordinal = 0;
    for (int32_t at = 0; at < buffer->size; ++ordinal) {
        uint32_t word;
        std::memcpy(&word, buffer->code + at, 4);
        map[at / 4] = ordinal;
        handlers[ordinal] = ChooseHandler(word, buffer->code + at + 4);
        at += int32_t(VM_InstructionSize(word));
    }
    map[buffer->size / 4] = ordinal;  // the end of the code
    handlers[ordinal] = nullptr;
    auto* ops = static_cast<VMOp*>(CodeMain_Alloc(sizeof(VMOp) * size_t(count + 1)));
    bool usesLocals = false;
    // Slots for the locals while every one is reached by a fixed id.
    auto* plan = new VMLocalsPlan;
    for (int32_t at = 0, k = 0; at < buffer->size; ++k) {
        ops[k] = Decode(buffer, at, handlers[k], map);
        VMOp raw = ops[k];
        raw.operand = 0;
        if (VM_HasOperand(raw.word) && raw.next - at >= 8) std::memcpy(&raw.operand, buffer->code + at + 4, 4);
        usesLocals = usesLocals || UsesLocals(raw, handlers[k]);
        if (const int32_t id = plan ? LocalReach(raw, handlers[k]) : -1; id != -1) {
            int32_t slot = 0;
            while (slot < plan->count && plan->ids[slot] != id) ++slot;
            if (id < 0 || (slot == plan->count && slot == kVMMostLocalSlots)) {
                delete plan;
                plan = nullptr;
            } else {
                if (slot == plan->count) plan->ids[plan->count++] = id;
                ops[k].target = slot;
            }
        }
        at = ops[k].next;
    }
    // A call's own locals are freed at its return, which runs the method a local named "dispose"
    // holds: code with such a local keeps its locals by name (locals by slot outlive the call).
    const int32_t dispose = Variable_FindId("dispose");
    if (plan && (plan->count == 0 || std::find(plan->ids, plan->ids + plan->count, dispose) != plan->ids + plan->count)) {
        delete plan;
        plan = nullptr;
    }
    const void* localsPlan = usesLocals ? plan : &kNoLocals;
    Fuse(ops, count);
    ops[count] = VMOp{};
    ops[count].kind = VK_END;
    ops[count].offset = ops[count].next = buffer->size;
    buffer->decoded = ops;
    buffer->handlerTable = handlers;
    buffer->wordToOrdinal = map;
    buffer->endItems = ends.places.empty() ? nullptr : new VMEndItems(std::move(ends));
    buffer->localsPlan = const_cast<void*>(localsPlan);
    buffer->releasePrepared = VMBuffer_Release;
    return true;
}

void VMBuffer_Release(VMBuffer* buffer) {
    Mem_Free(buffer->handlerTable);
    Mem_Free(buffer->wordToOrdinal);
    Mem_Free(buffer->decoded);
    buffer->decoded = nullptr;
    delete static_cast<VMEndItems*>(buffer->endItems);
    if (buffer->localsPlan != &kNoLocals) delete static_cast<VMLocalsPlan*>(buffer->localsPlan);
    buffer->localsPlan = nullptr;
    buffer->handlerTable = nullptr;
    buffer->wordToOrdinal = nullptr;
    buffer->endItems = nullptr;
}

int32_t Debug_FormatInstruction(const uint8_t* code, int32_t size, int32_t offset, char* line, size_t capacity) {
    std::string text;
    char scratch[4096];
    uint32_t word;
    std::memcpy(&word, code + offset, 4);
    const int32_t length = int32_t(VM_InstructionSize(word));
    const int32_t available = std::min(length, size - offset);
    std::snprintf(scratch, sizeof scratch, "[%08x] %08x : ", unsigned(uintptr_t(code + offset)), unsigned(offset));
    text += scratch;
    for (int32_t i = 0; i < available; ++i) {
        std::snprintf(scratch, sizeof scratch, "%02x", code[offset + i]);
        text += scratch;
    }
    text.append(size_t(std::max(0, 25 - 2 * available)), ' ');
    const uint32_t op = VM_Opcode(word);
    const std::string mnemonic = VM_OpcodeName(word);
    text += mnemonic;
    int32_t used = int32_t(mnemonic.size());
    if ((op & 0xA0) == 0x80) {
        text += VM_TypeSuffix(VM_Type1(word));
        used += 2;
    } else if ((op & 0xA0) == 0) {
        text += VM_TypeSuffix(VM_Type1(word));
        text += VM_TypeSuffix(VM_Type2(word));
        used += 4;
    }
    text.append(size_t(std::max(0, 10 - used)), ' ');
    const uint8_t* operand = code + offset + 4;
    const bool hasOperand = VM_HasOperand(word) && available == length;
    if (op == OP_PUSHI) {
        std::snprintf(scratch, sizeof scratch, "%d", VM_Immediate(word));
        text += scratch;
    } else if (VM_IsBranch(word)) {
        std::snprintf(scratch, sizeof scratch, "0x%08x", unsigned(offset + 4 * VM_BranchWords(word)));
        text += scratch;
    } else if (hasOperand) {
        int32_t i32;
        std::memcpy(&i32, operand, 4);
        switch (VM_Type1(word)) {
            case VT_D: {
                double d;
                std::memcpy(&d, operand, 8);
                NumberText_Print(scratch, sizeof scratch, "%f", d);
                break;
            }
            case VT_F: {
                float f;
                std::memcpy(&f, operand, 4);
                NumberText_Print(scratch, sizeof scratch, "%f", double(f));
                break;
            }
            case VT_I: {
                const char* name = nullptr;
                if ((op & 0x1F) == 0x19 && i32 >= 0 && i32 < kScriptFunctionBase) {
                    if (const BuiltinFunctionEntry* e = Function_Entry(i32)) name = e->name;
                }
                if (name)
                    std::snprintf(scratch, sizeof scratch, "%s", name);
                else
                    std::snprintf(scratch, sizeof scratch, "%d", i32);
                break;
            }
            case VT_L: {
                long long l;
                std::memcpy(&l, operand, 8);
                std::snprintf(scratch, sizeof scratch, "%lld", l);
                break;
            }
            case VT_B: std::snprintf(scratch, sizeof scratch, "%s", i32 ? "true" : "false"); break;
            case VT_V:
                if (uint32_t(i32) & VREF_SCOPE_IMMEDIATE)
                    std::snprintf(scratch, sizeof scratch, "$%s$",
                                  Variable_GetName(0, int32_t(uint32_t(i32) & VREF_ID_MASK)));
                else
                    std::snprintf(scratch, sizeof scratch, "$unknown$");
                break;
            case VT_S: {
                // The text itself when the string table is at hand, else its index.
                const char* entry = g_VMStringTable ? g_VMStringTable(i32) : nullptr;
                if (entry)
                    std::snprintf(scratch, sizeof scratch, "\"%s\"", entry);
                else
                    std::snprintf(scratch, sizeof scratch, "\"%d\"", i32);
                break;
            }
            case VT_DS: std::snprintf(scratch, sizeof scratch, "\"%d\"", i32); break;
            default: scratch[0] = 0; break;
        }
        text += scratch;
    } else if (VM_Type1(word) == VT_E) {
        std::snprintf(scratch, sizeof scratch, "%d", VM_Immediate(word));
        text += scratch;
    }
    text += "\n";
    std::snprintf(line, capacity, "%s", text.c_str());
    return offset + length;
}

void Debug_ListCode(const CCode* code, const VMBuffer* buffer, tagIConsole* console) {
    if (!buffer || !buffer->code || !console) return;
    console->Output("%s\n", code && code->name ? code->name : "");
    char line[8192];
    for (int32_t at = 0; at + 4 <= buffer->size;) {
        at = Debug_FormatInstruction(buffer->code, buffer->size, at, line, sizeof line);
        console->Output("%s", line);
    }
}
