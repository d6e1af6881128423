// Extended instructions (opcode 0xFF, the sub-operation in the immediate): the array accesses of
// the nested-array model, the once-only static block of a function, the array-owner bookkeeping,
// the nullish test and asset references.
#include <cstring>

#include "runner/script/bytecode/vm.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/error/error.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/ref_array.h"

namespace vm_extended_cpp {

// Marks the pointer values pushac makes: only those are followed to an array cell.
constexpr uint32_t kCellPointerFlag = 0x40000000u;
constexpr int32_t kStaticMarkerId = 99999;
constexpr int32_t kMaxBytecodeIndex = 32000;

RValue* Followed(RValue* slot) {
    if (slot->Kind() == VALUE_PTR && (slot->flags & kCellPointerFlag) && slot->ptr) return static_cast<RValue*>(slot->ptr);
    return slot;
}

QZObjectBase* Statics(VMExec* ctx) {
    if (!ctx->code) return nullptr;
    QZObjectBase* statics = CCode::GetStaticStruct(ctx->code);
    if (statics && ctx->code->name) statics->className = ctx->code->name;
    return statics;
}

bool StaticsRan(VMExec* ctx) {
    QZObjectBase* statics = Statics(ctx);
    RValue* marker = statics ? statics->FindVariable(kStaticMarkerId) : nullptr;
    return marker && marker->Kind() != VALUE_UNSET && marker->Kind() != VALUE_UNDEFINED;
}

}  // namespace vm_extended_cpp

using namespace vm_extended_cpp;

uint8_t* DoBreak(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* ctx) {
    const int32_t sub = VM_Immediate(word);
    switch (sub) {
        case BRK_BREAK:
            return sp;  // a breakpoint: no debugger is connected
        case BRK_CHKINDEX: {
            int32_t index;
            std::memcpy(&index, sp, 4);
            if (index < 0) VM_Error(ctx, "Array index must be positive");
            else if (index >= kMaxBytecodeIndex) VM_Error(ctx, "Array index must be < %d", kMaxBytecodeIndex);
            return sp;
        }
        case BRK_PUSHAF: {
            int32_t index;
            std::memcpy(&index, sp, 4);
            sp += 4;
            auto* slot = reinterpret_cast<RValue*>(sp);
            RValue* from = Followed(slot);
            RValue element;
            element.InitUnset();
            g_ArrayIndexError.pending = false;
            const bool ok = RValue_GetElementOrProperty(&element, from, ctx->self, index, false, false);
            if (!ok && g_ArrayIndexError.pending) {
                g_ArrayIndexError.pending = false;
                element.Free();
                return VM_Fail(ctx, sp, "Variable Index [%d] out of range [%d]", index, g_ArrayIndexError.length);
            }
            if (element.Kind() == VALUE_UNSET) element.InitUndefined();
            RValue copy;
            copy.CopyInto(element);
            element.Free();
            if (from == slot) slot->Free();
            std::memcpy(sp, static_cast<const void*>(&copy), 16);
            return sp;
        }
        case BRK_POPAF: {
            int32_t index;
            std::memcpy(&index, sp, 4);
            auto* pointer = reinterpret_cast<RValue*>(sp + 4);
            auto* value = reinterpret_cast<RValue*>(sp + 20);
            uint8_t* after = sp + 36;
            if (pointer->Kind() != VALUE_PTR || !(pointer->flags & kCellPointerFlag) || !pointer->ptr) {
                pointer->Free();
                value->Free();
                return VM_Fail(ctx, after, "Array setup incorrect");
            }
            RValue* target = static_cast<RValue*>(pointer->ptr);
            g_ArrayIndexError.pending = false;
            if (g_CurrentArrayOwnerObject) {
                GCOwnerScope owner(g_CurrentArrayOwnerObject);
                RValue_SetElementOrProperty(target, value, ctx->self, index);
            } else {
                RValue_SetElementOrProperty(target, value, ctx->self, index);
            }
            g_CurrentArrayOwnerObject = nullptr;
            value->Free();
            if (g_ArrayIndexError.pending) {
                g_ArrayIndexError.pending = false;
                return VM_Fail(ctx, after, "Variable Index [%d] out of range [%d]", index, g_ArrayIndexError.length);
            }
            return after;
        }
        case BRK_PUSHAC: {
            int32_t index;
            std::memcpy(&index, sp, 4);
            sp += 4;
            auto* slot = reinterpret_cast<RValue*>(sp);
            RValue* from = Followed(slot);
            if (from->Kind() != VALUE_ARRAY) return VM_Fail(ctx, sp, "variable is not an array");
            RefArray* array = from->arr;
            if (!array || index < 0)
                return VM_Fail(ctx, sp, "Variable Index [%d] out of range [%d]", index, array ? array->length : 0);
            if (!array->owner) array->owner = g_CurrentArrayOwner;
            if (array->length < index + 1) RefArray_Resize(array, index + 1);
            RValue* element = &array->elements[index];
            if (element->Kind() != VALUE_ARRAY) {
                element->Free();
                RValue_InitArray(element, RefArray_New());
                if (array->holder)
                    GC_WriteBarrier(reinterpret_cast<QZObjectBase*>(array->holder),
                                    reinterpret_cast<QZObjectBase*>(element->arr->holder));
            }
            g_CurrentArrayOwnerObject = reinterpret_cast<QZObjectBase*>(array->holder);
            // The array value the slot held stays referenced: the pointer reaches into it.
            slot->InitPointer(element);
            slot->flags = kCellPointerFlag;
            return sp;
        }
        case BRK_SETOWNER: {
            int32_t token;
            std::memcpy(&token, sp, 4);
            g_CurrentArrayOwner = reinterpret_cast<const void*>(intptr_t(token));
            return sp + 4;
        }
        case BRK_ISSTATICOK: {
            const int32_t ran = StaticsRan(ctx);
            sp -= 4;
            std::memcpy(sp, &ran, 4);
            return sp;
        }
        case BRK_SETSTATIC: {
            if (QZObjectBase* statics = Statics(ctx)) statics->GetOrCreateVariable(kStaticMarkerId)->SetReal(1);
            return sp;
        }
        case BRK_SAVEAREF:
            ctx->savedArrayOwner = g_CurrentArrayOwnerObject;
            return sp;
        case BRK_RESTOREAREF:
            g_CurrentArrayOwnerObject = ctx->savedArrayOwner;
            ctx->savedArrayOwner = nullptr;
            return sp;
        case BRK_ISNULLISH: {
            const auto* top = reinterpret_cast<const RValue*>(sp);
            const int32_t nullish = top->Kind() == VALUE_UNDEFINED || (top->Kind() == VALUE_PTR && !top->ptr);
            sp -= 4;
            std::memcpy(sp, &nullish, 4);
            return sp;
        }
        case BRK_PUSHREF: {
            if (VM_OperandSize(VM_Type1(word)) != 4 || !VM_HasOperand(word)) {
                VM_Error(ctx, "Unhandled break instruction %08x", unsigned(word & 0xFFFF));
                return sp;
            }
            uint32_t w;
            std::memcpy(&w, operand, 4);
            sp -= 16;
            reinterpret_cast<RValue*>(sp)->InitAssetRef(w);
            return sp;
        }
        default:
            VM_Error(ctx, "Unhandled break instruction %08x", unsigned(word & 0xFFFF));
            return sp;
    }
}
