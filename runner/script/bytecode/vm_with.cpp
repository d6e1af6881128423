// With-blocks in bytecode: pushenv selects the targets and makes the first one self, popenv moves
// to the next one or ends the block. What the block keeps on the value stack, from the top: one
// 8-byte item (0: no further target; a target; or -1 followed by the position in a list block and
// the block), then the saved other and self.
#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "runner/script/bytecode/vm.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/error/error.h"
#include "runner/script/memory/memory.h"
#include "runner/script/value/conversions.h"

namespace vm_with_cpp {

// The seam's iterators report one instance per call; context is the vector that the caller handed
// to them along with this function.
bool Collect(QZObjectBase* instance, void* context) {
    static_cast<std::vector<QZObjectBase*>*>(context)->push_back(instance);
    return true;
}

// The value stack grows downward. The copy goes through memcpy because pushenv pops a 4-byte
// scope, so sp need not be a multiple of 8.
uint8_t* Push8(uint8_t* sp, int64_t v) {
    sp -= 8;
    std::memcpy(sp, &v, 8);
    return sp;
}

int64_t Read8(const uint8_t* p) {
    int64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// Self goes first, so other ends at the lower address: popenv's finish reads other at its position
// and self 8 bytes above. Both orders have to change together.
uint8_t* PushPair(uint8_t* sp, QZObjectBase* self, QZObjectBase* other) {
    sp = Push8(sp, int64_t(reinterpret_cast<intptr_t>(self)));
    return Push8(sp, int64_t(reinterpret_cast<intptr_t>(other)));
}

// Lays out the targets: the body runs for the first then the second of two, and from the last
// back to the first of three or more.
uint8_t* Begin(uint8_t* sp, VMExec* ctx, const std::vector<QZObjectBase*>& targets, uint32_t word) {
    QZObjectBase* savedSelf = ctx->self;
    sp = PushPair(sp, ctx->self, ctx->other);
    // With no target self and other stay as they are and the body is jumped over. The pair and a 0
    // are pushed all the same, so a popenv that reads this frame finds the usual shape and only
    // restores the pair. The branch distance counts 4-byte words from the start of the
    // instruction.
    if (targets.empty()) {
        sp = Push8(sp, 0);
        VM_Jump(ctx, int64_t(ctx->instrStart) + 4 * int64_t(VM_BranchWords(word)));
        return sp;
    }
    ctx->other = savedSelf;
    if (targets.size() == 1) {
        ctx->self = targets[0];
        return Push8(sp, 0);
    }
    // The second target sits in the item itself, so no list block is allocated; popenv takes any
    // value other than 0 and -1 as that pointer.
    if (targets.size() == 2) {
        ctx->self = targets[0];
        return Push8(sp, int64_t(reinterpret_cast<intptr_t>(targets[1])));
    }
    const size_t n = targets.size();
    auto** block = static_cast<QZObjectBase**>(CodeMain_Alloc(sizeof(QZObjectBase*) * n));
    // Slot 0 is the null that stops popenv's walk. Targets A, B, C give the block {null, A, B}
    // with self C and the position at block + 3; each popenv steps back before it reads, giving B,
    // then A, then the null.
    block[0] = nullptr;
    std::copy(targets.begin(), targets.end() - 1, block + 1);
    ctx->self = targets.back();
    // From sp upward the frame is -1, position, block, other, self, at offsets 0, 8, 16, 24 and
    // 32. DoPopEnv uses these offsets as plain numbers.
    sp = Push8(sp, int64_t(reinterpret_cast<intptr_t>(block)));
    sp = Push8(sp, int64_t(reinterpret_cast<intptr_t>(block + n)));
    return Push8(sp, -1);
}

// Without a state callback every instance counts as active; otherwise any one of the three flags
// keeps it out.
bool Active(QZObjectBase* instance) {
    if (!g_InstanceSeam || !g_InstanceSeam->state) return true;
    return !(g_InstanceSeam->state(instance) &
             (InstanceSeam::DESTROYED | InstanceSeam::BEING_DESTROYED | InstanceSeam::DEACTIVATED));
}

void ObjectTargets(int32_t objectIndex, std::vector<QZObjectBase*>* out) {
    if (!g_InstanceSeam || !g_InstanceSeam->forEachOfObject) return;
    // The instances are gathered before they are filtered, and the order of their first appearance
    // is kept.
    std::vector<QZObjectBase*> found;
    const uint32_t extra = InstanceSeam::CHANGED_THIS_PASS | InstanceSeam::ACTIVATED_THIS_PASS;
    if (!g_InstanceSeam->forEachOfObject(objectIndex, extra, Collect, &found)) return;
    // Every instance enters the block once, however many lists name it.
    std::unordered_set<QZObjectBase*> seen;
    for (QZObjectBase* instance : found)
        if (seen.insert(instance).second && Active(instance)) out->push_back(instance);
}

}  // namespace vm_with_cpp

using namespace vm_with_cpp;

uint8_t* DoPushEnv(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* ctx) {
    // Bit 23 marks a target given as a 16-byte object value on the stack, with no scope number
    // above it.
    if (word & (1u << 23)) {
        auto* top = reinterpret_cast<RValue*>(sp);
        if (top->Kind() != VALUE_OBJECT || !top->obj) {
            VM_Error(ctx, "FOo");
            return sp;
        }
        // The pointer is taken out before Free gives up the stack's value.
        QZObjectBase* object = top->obj;
        top->Free();
        sp += 16;
        std::vector<QZObjectBase*> one{object};
        return Begin(sp, ctx, one, word);
    }
    int32_t scope;
    std::memcpy(&scope, sp, 4);
    sp += 4;
    std::vector<QZObjectBase*> targets;
    // Scope -9 says that the real target is the 16-byte value under the scope. An object there is
    // entered directly, while a number or reference is turned into a scope and handled by the
    // second switch.
    if (scope == -9) {
        RValue target;
        std::memcpy(static_cast<void*>(&target), sp, 16);
        sp += 16;
        // The value was moved off the stack by its bytes, so this copy is the one to release. Drop
        // does it on each way out of the block, after Begin or the conversion has used the value.
        struct Drop { RValue* v; ~Drop() { v->Free(); } } drop{&target};
        switch (target.Kind()) {
            case VALUE_UNDEFINED: return Begin(sp, ctx, targets, word);
            case VALUE_OBJECT:
                if (target.obj) targets.push_back(target.obj);
                return Begin(sp, ctx, targets, word);
            case VALUE_REAL: case VALUE_STRING: case VALUE_INT32: case VALUE_INT64: case VALUE_BOOL: case VALUE_REF:
                scope = RValue_ToInt32(target);
                break;
            default:
                // The saved pair and an empty item keep the block's shape for the error's catch.
                return VM_Fail(ctx, sp, "invalid with reference");
        }
    }
    switch (scope) {
        case TARGET_SELF: case TARGET_BUILTIN: targets.push_back(ctx->self); break;
        // Self and other trade places and the body runs once: the 0 tells popenv that no target
        // follows.
        case TARGET_OTHER: {
            QZObjectBase* other = ctx->other;
            QZObjectBase* self = ctx->self;
            sp = PushPair(sp, self, other);
            ctx->self = other;
            ctx->other = self;
            return Push8(sp, 0);
        }
        case TARGET_ALL:
            if (g_InstanceSeam && g_InstanceSeam->forEachInRoom) g_InstanceSeam->forEachInRoom(Collect, &targets);
            break;
        case TARGET_GLOBAL: VM_Error(ctx, "Cannot use global in with statement"); return sp;
        case TARGET_LOCAL: VM_Error(ctx, "Cannot use local in with statement"); return sp;
        // Numbers from kInstanceIdBase up name one instance, those from 0 up to it an object's
        // instances. A negative number with no case of its own leaves targets empty, so the body
        // is skipped.
        default:
            if (scope >= kInstanceIdBase) {
                if (g_InstanceSeam && g_InstanceSeam->findById)
                    if (QZObjectBase* instance = g_InstanceSeam->findById(scope); instance && Active(instance))
                        targets.push_back(instance);
            } else if (scope >= 0) {
                ObjectTargets(scope, &targets);
            }
            break;
    }
    return Begin(sp, ctx, targets, word);
}

uint8_t* DoPopEnv(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* ctx) {
    // 0xF0 in bits 16 to 23 marks a popenv that leaves the block early: remaining targets are
    // dropped and no jump back is made.
    const bool leaving = ((word >> 16) & 0xFF) == 0xF0;
    int64_t t = Read8(sp);
    // Takes the address of the saved pair, just above the block's own items, and returns the stack
    // with the pair popped.
    auto finish = [&](uint8_t* at) {
        ctx->other = reinterpret_cast<QZObjectBase*>(intptr_t(Read8(at)));
        ctx->self = reinterpret_cast<QZObjectBase*>(intptr_t(Read8(at + 8)));
        return at + 16;
    };
    if (leaving) {
        if (t == -1) {
            // The walk has not reached its null here, so the list block must be freed now; once
            // the frame is popped nothing else holds its address.
            Mem_Free(reinterpret_cast<void*>(intptr_t(Read8(sp + 16))));
            return finish(sp + 24);
        }
        return finish(sp + 8);
    }
    if (t == -1) {
        auto** position = reinterpret_cast<QZObjectBase**>(intptr_t(Read8(sp + 8)));
        --position;
        if (*position) {
            ctx->self = *position;
            const int64_t p = int64_t(reinterpret_cast<intptr_t>(position));
            // The stepped position is written back into the frame, where the next popenv continues
            // from it.
            std::memcpy(sp + 8, &p, 8);
            VM_Jump(ctx, int64_t(ctx->instrStart) + 4 * int64_t(VM_BranchWords(word)));
            return sp;
        }
        Mem_Free(reinterpret_cast<void*>(intptr_t(Read8(sp + 16))));
        return finish(sp + 24);
    }
    if (t != 0) {
        ctx->self = reinterpret_cast<QZObjectBase*>(intptr_t(t));
        // The second of two targets is used up by clearing the item, so the next popenv falls
        // through to the final restore.
        const int64_t none = 0;
        std::memcpy(sp, &none, 8);
        VM_Jump(ctx, int64_t(ctx->instrStart) + 4 * int64_t(VM_BranchWords(word)));
        return sp;
    }
    return finish(sp + 8);
}
