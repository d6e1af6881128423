// With-blocks of compiled code: the targets a with-block visits, one at a time as self.
#include <algorithm>
#include <unordered_set>
#include <vector>

#include "runner/script/value/conversions.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/error/error.h"
#include "runner/script/memory/memory.h"

namespace {

bool Collect(QZObjectBase* instance, void* context) {
    static_cast<std::vector<QZObjectBase*>*>(context)->push_back(instance);
    // True keeps the walk going, so the whole list is gathered before any with-body runs and
    // changes made by the body cannot disturb it.
    return true;
}

}  // namespace

// Returns how many targets there are and sets self and other for the first one; 0 and -1 both mean
// there is nothing to visit, -1 being for undefined, noone, global and local. The caller runs the
// body once, then again for each true Next, and finishes with End.
int32_t WithIterator::Begin(QZObjectBase*& self, QZObjectBase*& other, const RValue& target) {
    FreeList();
    // Saved before the target is examined, so End can restore both after any of the returns below.
    savedSelf = self;
    savedOther = other;
    int32_t code;
    switch (target.Kind()) {
    case VALUE_UNDEFINED:
        return -1;
    case VALUE_OBJECT:
        // An object value holding no object selects nothing.
        if (!target.obj) return 0;
        self = target.obj;
        other = savedSelf;
        return 1;
    case VALUE_INT32:
    case VALUE_REF:
        code = int32_t(uint32_t(target.bits));
        break;
    case VALUE_REAL:
    case VALUE_STRING:
    case VALUE_INT64:
    case VALUE_BOOL:
        code = RValue_ToInt32(target);
        break;
    default:
        Script_RuntimeError("invalid with reference");
        return 0;
    }

    switch (code) {
    case TARGET_SELF:
    case TARGET_BUILTIN:
        // Self stays as it is; only other changes, so inside the block both name the same object.
        other = savedSelf;
        return 1;
    case TARGET_OTHER:
        // The saved copies are used because self is overwritten on this line and would be wrong as
        // the source for other.
        self = savedOther;
        other = savedSelf;
        return 1;
    case TARGET_ALL:
        return RoomInstances(self, other);
    case TARGET_NOONE:
    case TARGET_GLOBAL:
    case TARGET_LOCAL:
        return -1;
    default:
        break;
    }
    if (code < 0) return 0;
    if (code >= kInstanceIdBase) {
        QZObjectBase* instance = Instance_FindByTarget(savedSelf, savedOther, code);
        if (!instance) return 0;
        self = instance;
        other = savedSelf;
        return 1;
    }
    return ObjectInstances(self, other, code);
}

bool WithIterator::Next(QZObjectBase*& self) {
    // A single target makes no block, so the first Next ends the loop. Once the cursor is back on
    // the leading null, further calls keep answering false.
    if (!block || !cursor || cursor == block) return false;
    --cursor;
    if (!*cursor) return false;
    self = *cursor;
    return true;
}

void WithIterator::End(QZObjectBase*& self, QZObjectBase*& other) {
    // Must follow a Begin, since the saved pair is what goes back into self and other.
    FreeList();
    self = savedSelf;
    other = savedOther;
}

void WithIterator::FreeList() {
    Mem_Free(block);
    // Cleared so that Begin or End on the same iterator does not hand a released block to Mem_Free
    // again.
    block = nullptr;
    cursor = nullptr;
}

int32_t WithIterator::RoomInstances(QZObjectBase*& self, QZObjectBase*& other) {
    std::vector<QZObjectBase*> found;
    if (g_InstanceSeam && g_InstanceSeam->forEachInRoom) g_InstanceSeam->forEachInRoom(Collect, &found);
    return TakeList(self, other, found.data(), int32_t(found.size()));
}

int32_t WithIterator::ObjectInstances(QZObjectBase*& self, QZObjectBase*& other, int32_t objectIndex) {
    std::vector<QZObjectBase*> found;
    if (!g_InstanceSeam || !g_InstanceSeam->forEachOfObject) return 0;
    const uint32_t extra = InstanceSeam::CHANGED_THIS_PASS | InstanceSeam::ACTIVATED_THIS_PASS;
    // A false answer from the walk gives 0 targets, even if some were collected.
    if (!g_InstanceSeam->forEachOfObject(objectIndex, extra, Collect, &found)) return 0;
    // An instance met again moves to the end: each is listed once, at its last addition.
    std::unordered_set<QZObjectBase*> seen;
    std::vector<QZObjectBase*> listed;
    listed.reserve(found.size());
    // Walking backwards keeps the last occurrence: A, B, A is met as A, B, A, listed as A, B, and
    // reversed to B, A. TakeList then starts from the end, so A runs before B.
    for (auto it = found.rbegin(); it != found.rend(); ++it)
        if (seen.insert(*it).second) listed.push_back(*it);
    std::reverse(listed.begin(), listed.end());
    return TakeList(self, other, listed.data(), int32_t(listed.size()));
}

int32_t WithIterator::TakeList(QZObjectBase*& self, QZObjectBase*& other, QZObjectBase** list, int32_t count) {
    if (count <= 0) return 0;
    // One slot more than the count holds the leading null that stops Next.
    block = static_cast<QZObjectBase**>(CodeMain_Alloc(sizeof(QZObjectBase*) * size_t(count + 1)));
    block[0] = nullptr;
    std::copy(list, list + count, block + 1);
    // The last collected target runs first; Next walks back towards the leading null.
    cursor = block + count;
    self = *cursor;
    other = savedSelf;
    return count;
}
