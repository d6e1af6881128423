// The instance iterator: the instances a target value selects, for with-like built-ins.
#include "runner/instance/instance.h"
#include "runner/instance/object_type.h"
#include "runner/instance/room_state.h"
#include "runner/script/code/entry_points.h"

namespace {

constexpr int32_t kTargetSelf = -1;
constexpr int32_t kTargetOther = -2;
constexpr int32_t kTargetAll = -3;
constexpr int32_t kTargetGlobal = -5;
constexpr int32_t kLastObjectIndex = 99999;

// Phases of an object target: the family list, the instances changed into another object this
// pass, those whose activation changed this pass, then (when asked) the deactivated ones.
enum Phase : int32_t { kFamily = 0, kChanged = 1, kActivated = 2, kDeactivated = 3, kDone = 4 };

// Goes by the instance's objectType pointer, and an instance without a type matches no target.
bool IsOfObject(const CInstance* instance, int32_t target) {
    const CObjectType* type = instance->objectType;
    return type && (type->index == target || type->InheritsFrom(target));
}

}  // namespace

// Resets every field, so one iterator can be used again for another target. The phase starts as
// kDone and the pointers as null, so a target that fits no branch, such as -4, yields nothing.
void InstanceIterator::Init(int32_t target, QZObjectBase* self, QZObjectBase* other, bool includeDeactivated) {
    target_ = target;
    phase_ = kDone;
    arrayIndex_ = 0;
    roomIndex_ = 0;
    includeDeactivated_ = includeDeactivated;
    single_ = nullptr;
    node_ = nullptr;
    type_ = nullptr;
    if (target == kTargetSelf) {
        // A null self or other needs no special case: single_ stays null, type_ is null as well,
        // and Current returns null at once.
        single_ = self;
    } else if (target == kTargetOther) {
        single_ = other;
    } else if (target == kTargetGlobal) {
        single_ = GlobalStruct_Get();
    } else if (target == kTargetAll) {
        phase_ = kFamily;  // walks the room's active list
    } else if (target >= 0 && target <= kLastObjectIndex) {
        type_ = Object_Find(target);
        // An index with no object behind it leaves type_ null, which Current treats as an empty
        // selection.
        if (!type_) return;
        node_ = type_->familyInstances.head;
        // An empty family does not end the walk: instances changed into the object this pass are
        // found only in the pending list.
        phase_ = node_ ? kFamily : kChanged;
    } else if (target >= kFirstInstanceId) {
        single_ = CInstance::FindById(target);
    }
}

// Returns the instance at the present position without stepping past it, so repeated calls give
// the same one until Next is called. It does skip entries that do not match: with changed
// instances A (another object) and B (the target), it moves arrayIndex_ from 0 to 1 and returns B.
// Destroyed or deactivated instances are not filtered out, so callers have to test for them.
QZObjectBase* InstanceIterator::Current() {
    if (single_) return single_;
    if (target_ == kTargetAll) {
        const RoomState* room = RunningRoom();
        // The size is read on each call, so instances appended to the room during the walk are
        // reached too.
        if (!room || roomIndex_ >= room->active.size()) return nullptr;
        return room->active[roomIndex_];
    }
    if (!type_) return nullptr;
    for (;;) {
        switch (phase_) {
            case kFamily:
                if (node_ && node_->instance) return node_->instance;
                phase_ = kChanged;
                arrayIndex_ = 0;
                break;
            case kChanged: {
                const auto& changed = g_PendingInstances.objectChanged;
                for (; arrayIndex_ < changed.size(); ++arrayIndex_)
                    if (IsOfObject(changed[arrayIndex_], target_)) return changed[arrayIndex_];
                phase_ = kActivated;
                arrayIndex_ = 0;
                break;
            }
            case kActivated: {
                // Activated during the pass: still held in the room's deactivated list.
                const auto& activated = g_PendingInstances.activated;
                for (; arrayIndex_ < activated.size(); ++arrayIndex_) {
                    CInstance* instance = activated[arrayIndex_];
                    if ((instance->instanceFlags & INSTANCE_IN_DEACTIVATED_LIST) && IsOfObject(instance, target_))
                        return instance;
                }
                // The deactivated list is walked only on request; both indices restart at 0
                // because the next phase uses roomIndex_.
                phase_ = includeDeactivated_ ? kDeactivated : kDone;
                arrayIndex_ = 0;
                roomIndex_ = 0;
                break;
            }
            case kDeactivated: {
                const RoomState* room = RunningRoom();
                if (room)
                    for (; roomIndex_ < room->deactivated.size(); ++roomIndex_)
                        if (IsOfObject(room->deactivated[roomIndex_], target_)) return room->deactivated[roomIndex_];
                phase_ = kDone;
                break;
            }
            default:
                return nullptr;
        }
    }
}

// Steps past the instance Current last returned. Call Current before each Next, since Current is
// what moves the position onto a match and switches between the later phases.
void InstanceIterator::Next() {
    if (single_) {
        // A single target is used up after one step; with type_ also null, the next Current
        // returns null.
        single_ = nullptr;
        return;
    }
    if (target_ == kTargetAll) {
        ++roomIndex_;
        return;
    }
    switch (phase_) {
        case kFamily:
            // The successor is read only now, after the caller has worked on the instance, so the
            // current node must still be valid. A node linked in behind it meanwhile is reached as
            // well.
            node_ = node_ ? node_->next : nullptr;
            if (!node_ || !node_->instance) {
                phase_ = kChanged;
                arrayIndex_ = 0;
            }
            break;
        case kChanged:
        case kActivated:
            ++arrayIndex_;
            break;
        case kDeactivated:
            ++roomIndex_;
            break;
        default:
            break;
    }
}
