// The instructions' common cases, inline: the handlers take them first, and the interpreter loop
// runs them in place without a call. Each answers false (or null) for anything else, which the
// handler's general path then takes with the stack as it was.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "runner/script/bytecode/vm.h"
#include "runner/script/registry/id_spaces.h"
#include "runner/script/value/instance_seam.h"
#include "runner/script/value/object_base.h"
#include "runner/script/value/variable_map.h"

// A value with nothing to count or release, which no accessor or owned pointer stands behind.
[[gnu::always_inline]] inline bool VM_Plain(const RValue& v) {
    constexpr uint32_t kPlain = 1u << VALUE_REAL | 1u << VALUE_INT32 | 1u << VALUE_INT64 | 1u << VALUE_BOOL |
                                1u << VALUE_UNDEFINED;
    const uint32_t k = v.Kind();
    return k < 32 && ((kPlain >> k) & 1u);
}

// The own cell of id in object through a cell cache entry: the stamp and the id together name the
// cell, so an entry another instruction left answers rightly too.
[[gnu::always_inline]] inline RValue* VM_CachedCell(VMCellCache* entry, QZObjectBase* object, int32_t id) {
    VariableMap* map = object->variables;
    if (!map || object->slots || !entry) [[unlikely]]
        return object->FindVariable(id);
    const uint64_t stamp = map->Stamp();
    if (entry->stamp == stamp && entry->id == id) return entry->cell;
    RValue* cell = map->Find(id);
    if (cell) {
        entry->stamp = stamp;
        entry->cell = cell;
        entry->id = id;
    }
    return cell;
}

// The same for a cache entry that only ever holds the one id (a decoded instruction's own): the
// stamp alone says whether the entry still holds the cell.
[[gnu::always_inline]] inline RValue* VM_OwnCachedCell(VMCellCache* entry, QZObjectBase* object, int32_t id) {
    VariableMap* map = object->variables;
    if (!map || object->slots) [[unlikely]]
        return object->FindVariable(id);
    const uint64_t stamp = map->Stamp();
    if (entry->stamp == stamp) [[likely]]
        return entry->cell;
    RValue* cell = map->Find(id);
    if (cell) {
        entry->stamp = stamp;
        entry->cell = cell;
        entry->id = id;
    }
    return cell;
}

// The references that name one cell at once: the scope in the immediate, no index, no building.
[[gnu::always_inline]] inline bool VM_DirectReference(uint32_t ref) {
    constexpr uint32_t kShape = VREF_SCOPE_IMMEDIATE | VREF_NO_INDEX | VREF_ARRAY_BUILD | VREF_INSTANCE_SCOPE;
    return (ref & kShape) == (VREF_SCOPE_IMMEDIATE | VREF_NO_INDEX);
}

// The cell a direct reference to a member of self or other, a local, or an argument of the running
// call names, when it holds a plain value: read or written in place, it answers as the scope
// rules do (no accessor, built-in variable, array or reference stands in the way). Null for
// everything else, which takes the general path.
[[gnu::always_inline]] inline RValue* VM_PlainCell(const VMExec* ctx, VMCellCache* entry, int32_t scope, int32_t id) {
    QZObjectBase* object;
    switch (scope) {
        case TARGET_SELF: object = id >= 100000 ? ctx->self : nullptr; break;
        case TARGET_OTHER: object = id >= 100000 ? ctx->other : nullptr; break;
        case TARGET_LOCAL: object = ctx->locals; break;
        case -13: {
            if (id >> 8) return nullptr;
            RValue* cell = id < ctx->argCount ? &ctx->args[id] : nullptr;
            return cell && VM_Plain(*cell) ? cell : nullptr;
        }
        default: return nullptr;
    }
    RValue* cell = object ? VM_CachedCell(entry, object, id) : nullptr;
    return cell && VM_Plain(*cell) ? cell : nullptr;
}

// add, sub, mul and div (the opcode) of a real value on the left and a real value, double or
// int32 on the right, the most common script arithmetic: the general path's answer (a real value
// in the left operand's slot) without its operand decoding.
[[gnu::always_inline]] inline bool VM_RealArith(uint32_t opcode, uint32_t word, uint8_t** sp) {
    if (VM_Variant(word) || VM_Type2(word) != VT_V) return false;
    double b;
    int32_t rightSize;
    switch (VM_Type1(word)) {
        case VT_V: {
            const auto* r = reinterpret_cast<const RValue*>(*sp);
            if (r->kind != VALUE_REAL) return false;
            b = r->real;
            rightSize = 16;
            break;
        }
        case VT_D: std::memcpy(&b, *sp, 8); rightSize = 8; break;
        case VT_I: { int32_t i; std::memcpy(&i, *sp, 4); b = double(i); rightSize = 4; break; }
        default: return false;
    }
    auto* left = reinterpret_cast<RValue*>(*sp + rightSize);
    if (left->kind != VALUE_REAL) return false;
    const double a = left->real;
    left->InitReal(opcode == OP_ADD ? a + b : opcode == OP_SUB ? a - b : opcode == OP_MUL ? a * b : a / b);
    *sp = reinterpret_cast<uint8_t*>(left);
    return true;
}

// VM_RealArith for an instruction whose types the decoding has checked: the right operand of the
// nibble (a value, a double or an int32), a value on the left.
template <uint32_t kOpcode, int32_t kRight>
[[gnu::always_inline]] inline bool VM_TypedArith(uint8_t** sp) {
    double b;
    constexpr int32_t kRightSize = kRight == VT_V ? 16 : kRight == VT_D ? 8 : 4;
    if constexpr (kRight == VT_V) {
        const auto* r = reinterpret_cast<const RValue*>(*sp);
        if (r->kind != VALUE_REAL) return false;
        b = r->real;
    } else if constexpr (kRight == VT_D) {
        std::memcpy(&b, *sp, 8);
    } else {
        int32_t i;
        std::memcpy(&i, *sp, 4);
        b = double(i);
    }
    auto* left = reinterpret_cast<RValue*>(*sp + kRightSize);
    if (left->kind != VALUE_REAL) return false;
    const double a = left->real;
    left->InitReal(kOpcode == OP_ADD ? a + b : kOpcode == OP_SUB ? a - b : kOpcode == OP_MUL ? a * b : a / b);
    *sp = reinterpret_cast<uint8_t*>(left);
    return true;
}

// The comparison's test on the difference d of its sides (code 1 to 6: <, <=, ==, !=, >=, >).
[[gnu::always_inline]] inline bool VM_CompareTest(int32_t code, double d, double e) {
    if (std::isnan(d)) return false;
    switch (code) {
        case 1: return d < -e;
        case 2: return d <= e;
        case 3: return -e <= d && d <= e;
        case 4: return d < -e || d > e;
        case 5: return d >= -e;
        default: return d > e;
    }
}

// A comparison of a real value on the left with a real value, double or int32 on the right.
[[gnu::always_inline]] inline bool VM_RealSet(uint32_t word, uint8_t** sp, int32_t code) {
    if (code < 1 || code > 6 || VM_Type2(word) != VT_V) return false;
    double b;
    int32_t rightSize;
    switch (VM_Type1(word)) {
        case VT_V: {
            const auto* r = reinterpret_cast<const RValue*>(*sp);
            if (r->kind != VALUE_REAL) return false;
            b = r->real;
            rightSize = 16;
            break;
        }
        case VT_D: std::memcpy(&b, *sp, 8); rightSize = 8; break;
        case VT_I: { int32_t i; std::memcpy(&i, *sp, 4); b = double(i); rightSize = 4; break; }
        default: return false;
    }
    const auto* left = reinterpret_cast<const RValue*>(*sp + rightSize);
    if (left->kind != VALUE_REAL) return false;
    const double a = left->real;
    double d = a - b;
    if (std::isnan(d)) {
        if (std::isinf(a) && std::isinf(b)) d = 0;
        else if (std::isnan(a) && std::isnan(b)) d = 2 * g_CompareEpsilon;
    }
    const int32_t answer = VM_CompareTest(code, d, g_CompareEpsilon);
    uint8_t* out = *sp + rightSize + 16 - 4;
    std::memcpy(out, &answer, 4);
    *sp = out;
    return true;
}
