/*
 * Keeps an instance's membership of the id map, its object type's lists, the collision index and
 * the pending lists in step with its fields, from creation until the collector takes the record.
 * Create registers the record and gives it an object type. Later changes of object, depth or
 * activation update the fields at once but only note the instance in g_PendingInstances, so a pass
 * can finish walking its lists before a flush moves anything. LeaveRunner undoes all the
 * memberships on the main thread, and after that the record is plain collected memory. The id map,
 * the id counter and the shared prototype are state of the whole runner.
 */
#include "runner/instance/instance.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "runner/datafile/data_file.h"
#include "runner/graphics/graphics_depth.h"
#include "runner/instance/collision_lists.h"
#include "runner/instance/event_dispatch.h"
#include "runner/instance/host_services.h"
#include "runner/instance/instance_services.h"
#include "runner/instance/instance_sprites.h"
#include "runner/instance/object_type.h"
#include "runner/instance/room_state.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/gc_internal.h"
#include "runner/script/table/int_hash_map.h"
#include "runner/script/value/object_container.h"

// The fields the event walks and the motion phase read fit in one line's length (instance.h).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(CInstance, gravity) + sizeof(float) - offsetof(CInstance, instanceFlags) <= 64,
              "the per-frame fields of an instance must stay within 64 bytes");
static_assert(offsetof(CInstance, instanceFlags) % CInstance::kRecordAlignment == 0,
              "the per-frame block of an instance must start a cache line");
// HasFrictionOrGravity reads the two as one word.
static_assert(offsetof(CInstance, gravity) == offsetof(CInstance, friction) + sizeof(float),
              "gravity must follow friction");
#pragma GCC diagnostic pop

// Starts at 0 while a PendingPlace starts with stamp -1, so an instance that was never listed
// cannot match the current pass by accident.
int64_t g_EventPassCounter = 0;
PendingInstanceLists g_PendingInstances;
InstanceListMarkers g_InstanceListMarkers;

namespace {

// Allocated on first use and never deleted, so the map still exists if an instance is destroyed
// during static destruction at exit.
IntHashMap<CInstance>& IdMap() {
    static auto* map = new IntHashMap<CInstance>();
    return *map;
}

// The last id taken, not the next free one: after a reset the first new instance gets 100001.
int32_t g_lastId = kFirstInstanceId;
QZObjectBase* g_instancePrototype = nullptr;

// One prototype object is shared by the instances and made when the first of them is constructed.
// The null test runs on each call, so if the pointer is ever cleared the next instance builds a
// new prototype.
QZObjectBase* InstancePrototype() {
    if (!g_instancePrototype) {
        QZObjectBase* prototype = QZObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_PROTOTYPE);
        prototype->className = "[[Instance]]";
        ObjectContainer_Add(prototype);
        RunnerPrototype_RegisterHolder(&g_instancePrototype);
        g_instancePrototype = prototype;
    }
    return g_instancePrototype;
}

// Removes the first match only, which is enough because the pending lists hold an instance at most
// once. Later entries move down one place, so the positions other instances have recorded may go
// stale; PendingList_AddUnique allows for that.
void EraseFrom(std::vector<CInstance*>& list, CInstance* instance) {
    auto it = std::find(list.begin(), list.end(), instance);
    if (it != list.end()) list.erase(it);
}

// An activation change takes an instance out of one set and puts it in the other, so both cached
// lists go stale together.
void RaiseListMarkers() {
    g_InstanceListMarkers.activeDirty = true;
    g_InstanceListMarkers.deactivatedDirty = true;
}

}  // namespace

// For example 2.99995 becomes 3, while 2.9995 is too far away and stays. NaN and infinities fail
// the comparison and come back unchanged.
float Instance_Snap(float value) {
    const float nearest = std::nearbyint(value);
    // + 0: a value snapped from just below zero reads 0, not -0.
    return std::fabs(value - nearest) < 1e-4f ? nearest + 0.0f : value;
}

void PendingList_AddUnique(std::vector<CInstance*>& list, CInstance* instance) {
    if (std::find(list.begin(), list.end(), instance) == list.end()) list.push_back(instance);
}

void PendingList_AddUnique(std::vector<CInstance*>& list, CInstance* instance, CInstance::PendingPlace& place) {
    if (place.at < list.size() && list[place.at] == instance) return;  // still where it was put
    // Put there under an earlier counter value: the flush after that pass has emptied the list
    // since. Under this one, it may have moved up the list: search.
    if (place.stamp == g_EventPassCounter) {
        // Example: A is at 0 and B at 1, then Unlink erases A. B's recorded place 1 is now past
        // the end, and the search finds B at 0 and corrects the record instead of appending it
        // twice.
        const auto found = std::find(list.begin(), list.end(), instance);
        if (found != list.end()) {
            place.at = size_t(found - list.begin());
            return;
        }
    }
    place.stamp = g_EventPassCounter;
    place.at = list.size();
    list.push_back(instance);
}

CInstance::CInstance() : QZObjectBase(g_StructSlotCount, VALUE_UNSET) {
    objectKind = OBJECT_KIND_INSTANCE;
    className = "instance";
    getOwnProperty = g_DefaultPropertyHooks.getOwnProperty;
    deleteProperty = g_DefaultPropertyHooks.deleteProperty;
    defineProperty = g_DefaultPropertyHooks.defineProperty;
    GC_RegisterQuietObject(this);
    prototype = InstancePrototype();
    GC_WriteBarrier(this, prototype);
    // A pass that reads 7 stores 8, so an instance made during it is stamped 8 and skipped, since
    // 8 > 7. The next pass reads 8 and includes it.
    creationStamp = g_EventPassCounter;
}

CInstance::~CInstance() {
    // An instance the room let go of left the runner's structures then, on the main thread; the
    // collector may free it later on its own thread, which must not touch them.
    if (!leftRunner_) LeaveRunner();
    // Freed here and not in LeaveRunner, so a script that still holds a departed instance can go
    // on reading its path and timeline fields.
    delete pathRecord;
}

void CInstance::LeaveRunner() {
    // Nothing the main thread walks keeps pointing at the record once this returns.
    if (IdMap().Find(id) == this) IdMap().Remove(id);
    // Must come after the id map test and before the record is marked as gone, because it needs
    // the object type pointers to find the lists to leave.
    Unlink();
    const InstanceServices& services = g_InstanceServices;
    if (physicsObject && services.physicsRemoveBody) services.physicsRemoveBody(this);
    physicsObject = nullptr;
    if (services.skeletonDelete) {
        if (skeletonInstance) services.skeletonDelete(skeletonInstance);
        if (maskSkeletonInstance) services.skeletonDelete(maskSkeletonInstance);
    }
    skeletonInstance = nullptr;
    maskSkeletonInstance = nullptr;
    // Stops the destructor from doing this work again, possibly on the collector's thread.
    leftRunner_ = true;
}

CInstance* CInstance::Create(int32_t objectIndex, float x, float y, int32_t id) {
    auto* instance = new CInstance();
    instance->id = id > 0 ? id : Instance_NextId();
    // An explicit id pulls the counter up with it: after id 100500 the next automatic id is
    // 100501, so the two cannot meet.
    if (instance->id > g_lastId) g_lastId = instance->id;
    instance->x = instance->xstart = instance->xprevious = std::isfinite(x) ? x : 0.0f;
    instance->y = instance->ystart = instance->yprevious = std::isfinite(y) ? y : 0.0f;
    // Assigns the whole flag word, so it has to precede SetObject, which adds the type's solid,
    // visible, persistent and managed bits to it.
    instance->instanceFlags = INSTANCE_OUT_OF_ROOM;
    ObjectContainer_Add(instance);
    Instance_Register(instance);
    instance->SetObject(objectIndex, true);
    return instance;
}

CInstance* CInstance::FindById(int32_t id) {
    if (id < 0) return nullptr;
    return IdMap().Find(id);
}

// --- object lists ---

void CInstance::JoinObjectLists() {
    // The guard makes a second join harmless; without it the instance would sit in the type's
    // lists twice. An instance with no type stays out.
    if (inObjectLists || !objectType) return;
    objectType->AddInstance(this);
    inObjectLists = true;
}

void CInstance::LeaveObjectLists() {
    if (!inObjectLists) return;
    // During an object change the instance still sits in the lists of the type it had before.
    CObjectType* listed = objectBeforeChange ? objectBeforeChange : objectType;
    // A type already freed with the object table (an instance the collector frees late) took
    // its lists with it.
    if (listed && Object_Find(listed->index) == listed) listed->RemoveInstance(this);
    else listNodes.clear();
    inObjectLists = false;
}

void CInstance::Unlink() {
    EraseFrom(g_PendingInstances.activated, this);
    EraseFrom(g_PendingInstances.depthChanged, this);
    EraseFrom(g_PendingInstances.objectChanged, this);
    RemoveFromCollisionIndex();
    // Goes before the two pointers are cleared, since LeaveObjectLists picks the type to leave
    // from them.
    LeaveObjectLists();
    objectType = nullptr;
    objectBeforeChange = nullptr;
}

// --- object ---

void CInstance::SetObject(int32_t newObjectIndex, bool addToLists) {
    objectIndex = newObjectIndex;
    // Runs while objectBeforeChange is still set: with a change pending, the instance is listed
    // under that older type and not under objectType.
    if (objectType || inObjectLists) {
        LeaveObjectLists();
        objectType = nullptr;
    }
    // A fresh object ends any change still waiting for the flush.
    objectBeforeChange = nullptr;
    // Only the stored index becomes 0; the lookup below still uses the -1 that was passed. An
    // index with no type leaves the instance typeless and in no object list, with its old mask,
    // depth and sprite.
    if (newObjectIndex == -1) objectIndex = 0;
    CObjectType* type = Object_Find(newObjectIndex);
    if (!type) return;
    objectType = type;
    if (addToLists) JoinObjectLists();
    maskIndex = type->maskIndex;
    depth = float(type->depth);
    TakeTypeSettings(type);
    instanceFlags = (type->flags & OBJECT_MANAGED) ? instanceFlags | INSTANCE_MANAGED : instanceFlags & ~INSTANCE_MANAGED;
    instanceFlags |= INSTANCE_BBOX_DIRTY;
    // Queued last because taking part in collisions depends on the type and the solid bit, both
    // settled above.
    QueueCollisionUpdate();
}

// Solidity, visibility, persistence and the sprite of a new or changed object.
void CInstance::TakeTypeSettings(const CObjectType* type) {
    if (type->flags & OBJECT_SOLID) {
        instanceFlags |= INSTANCE_SOLID | INSTANCE_BBOX_DIRTY;
        QueueCollisionUpdate();
    } else {
        instanceFlags &= ~INSTANCE_SOLID;
        // With the solid bit just cleared, these are the remaining reasons from
        // TakesPartInCollisions to stay in the index. The instance leaves only when none of them
        // holds.
        if (!g_CollisionAllInstances && !(type->flags & (OBJECT_INDEXED | OBJECT_COLLISION_EVENTS)))
            RemoveFromCollisionIndex();
    }
    instanceFlags = (type->flags & OBJECT_VISIBLE) ? instanceFlags | INSTANCE_VISIBLE : instanceFlags & ~INSTANCE_VISIBLE;
    instanceFlags =
        (type->flags & OBJECT_PERSISTENT) ? instanceFlags | INSTANCE_PERSISTENT : instanceFlags & ~INSTANCE_PERSISTENT;
    SetSpriteIndex(type->spriteIndex);
}

// Gives the instance the new type's settings at once but leaves it in the old type's lists, so a
// walk over those lists is not disturbed. CommitObjectChange moves it afterwards.
void CInstance::ChangeObject(int32_t newObjectIndex) {
    PendingList_AddUnique(g_PendingInstances.objectChanged, this);
    instanceFlags |= INSTANCE_OBJECT_CHANGED;
    objectIndex = newObjectIndex;
    // Only the first change before a flush is recorded. Going from A to B to C keeps A here, the
    // type whose lists still hold the instance; the commit then leaves A's lists and joins C's,
    // and B's are never touched.
    if (!objectBeforeChange) objectBeforeChange = objectType;
    CObjectType* type = Object_Find(newObjectIndex);
    // An unknown object leaves the instance without a type but still pending, so the commit takes
    // it out of the old lists and joins none.
    if (!type) {
        objectType = nullptr;
        return;
    }
    objectType = type;
    maskIndex = type->maskIndex;
    // Only data files of major version 1 take the new object's depth on a change; with others the
    // instance keeps its own.
    const bool firstFormat = DataFile_Header().majorVersion == 1;
    if (firstFormat) depth = float(type->depth);
    TakeTypeSettings(type);
    if (firstFormat) PendingList_AddUnique(g_PendingInstances.depthChanged, this, depthListed);
    const InstanceServices& services = g_InstanceServices;
    // The old body goes before a new one is made, and the pointer is cleared even if the new type
    // uses no physics.
    if (physicsObject) {
        if (services.physicsRemoveBody) services.physicsRemoveBody(this);
        physicsObject = nullptr;
    }
    if (type->usesPhysics && services.physicsCreateBody) services.physicsCreateBody(this, RunningRoom());
    instanceFlags |= INSTANCE_BBOX_DIRTY;
    QueueCollisionUpdate();
}

void CInstance::CommitObjectChange() {
    // An instance parked in the room's deactivated list is in no object list and joins none;
    // every other instance moves from the old type's lists to the new type's.
    const bool listed = inObjectLists || !(instanceFlags & (INSTANCE_IN_DEACTIVATED_LIST | INSTANCE_DESTROYED));
    // Clears inObjectLists, so whether to rejoin has to be worked out before this call. It also
    // still needs objectBeforeChange, which is cleared only afterwards.
    LeaveObjectLists();
    objectBeforeChange = nullptr;
    instanceFlags &= ~INSTANCE_OBJECT_CHANGED;
    if (listed) JoinObjectLists();
}

// --- activation ---

uint32_t CInstance::Activate() {
    // The flag changes now, while the move between room lists waits for the flush. Deactivating
    // and reactivating within one pass leaves the instance on the pending list with its flag back
    // as it was, so whoever empties the list must go by the flags and not by presence alone.
    const uint32_t before = instanceFlags;
    if (instanceFlags & INSTANCE_IN_DEACTIVATED_LIST)
        PendingList_AddUnique(g_PendingInstances.activated, this, activationListed);
    if (instanceFlags & INSTANCE_DEACTIVATED) QueueCollisionUpdate();
    instanceFlags &= ~INSTANCE_DEACTIVATED;
    if (instanceFlags != before) RaiseListMarkers();
    return instanceFlags;
}

uint32_t CInstance::Deactivate() {
    const uint32_t before = instanceFlags;
    if (!(instanceFlags & INSTANCE_IN_DEACTIVATED_LIST))
        PendingList_AddUnique(g_PendingInstances.activated, this, activationListed);
    instanceFlags |= INSTANCE_DEACTIVATED;
    if (instanceFlags != before) RaiseListMarkers();
    return instanceFlags;
}

// Changes the flag and the markers but, unlike Activate and Deactivate, does not add the instance
// to the pending list, so no move between room lists is requested.
void CInstance::SetDeactivated(bool deactivate) {
    const uint32_t before = instanceFlags;
    if (!deactivate && (instanceFlags & INSTANCE_DEACTIVATED)) QueueCollisionUpdate();
    if (deactivate) instanceFlags |= INSTANCE_DEACTIVATED;
    else instanceFlags &= ~INSTANCE_DEACTIVATED;
    if (instanceFlags != before) RaiseListMarkers();
}

// --- alarms ---

int32_t CInstance::GetAlarm(int32_t index) const {
    // The unsigned cast lets one comparison reject both ends: -1 turns into 4294967295, which is
    // not below 12.
    return uint32_t(index) < uint32_t(kAlarmCount) ? alarm[index] : -1;
}

void CInstance::SetAlarm(int32_t index, int32_t value) {
    if (uint32_t(index) < uint32_t(kAlarmCount)) alarm[index] = value;
}

// --- sprite, image and skeleton ---

bool CInstance::ValidateSkeletonInstance() {
    if (!skeletonInstance) return false;
    const InstanceServices& services = g_InstanceServices;
    if (InstanceSprite_IsSkeleton(spriteIndex)) return true;
    if (services.skeletonDelete) services.skeletonDelete(skeletonInstance);
    skeletonInstance = nullptr;
    return false;
}

CSkeletonInstance* CInstance::GetSkeletonInstance() {
    const InstanceServices& services = g_InstanceServices;
    // Without the skeleton code there are no skeleton instances to find or make.
    if (!skeletonInstance && !services.skeletonCreate) return nullptr;
    // Drops a skeleton left from an earlier sprite first, so that the test below can make one for
    // the current sprite.
    ValidateSkeletonInstance();
    if (!skeletonInstance && InstanceSprite_IsSkeleton(spriteIndex) && services.skeletonCreate)
        skeletonInstance = services.skeletonCreate(spriteIndex);
    return skeletonInstance;
}

void CInstance::SetPositionAskingSkeleton(float newX, float newY) {
    if (!std::isfinite(newX)) newX = x;
    if (!std::isfinite(newY)) newY = y;
    const bool skeleton = GetSkeletonInstance() != nullptr;
    // Remembers the negative answer for this sprite and epoch. MayHaveSkeleton is then false until
    // either changes, and later moves take the inline path.
    if (!skeleton) {
        skeletonAskedSprite = spriteIndex;
        skeletonAskedEpoch = g_SpriteSkeletonEpoch;
    }
    if (!skeleton && newX == x && newY == y) return;
    x = newX;
    y = newY;
    MarkBoxDirty();
}

float CInstance::GetDepth(QZObjectBase* self) {
    if (self && self->IsInstance()) return static_cast<CInstance*>(self)->depth;
    return GR_GetDepth();
}

int32_t CInstance::GetImageNumber() {
    const InstanceServices& services = g_InstanceServices;
    if (InstanceSprite_IsSkeleton(spriteIndex)) {
        CSkeletonInstance* skeleton = GetSkeletonInstance();
        // The track length is a float and is cut to whole frames, so 12.7 counts as 12.
        return skeleton && services.skeletonTrackFrames ? int32_t(services.skeletonTrackFrames(skeleton)) : 0;
    }
    return InstanceSprite_FrameCount(spriteIndex);
}

float CInstance::GetImageIndex() {
    const InstanceServices& services = g_InstanceServices;
    if (ValidateSkeletonInstance() && InstanceSprite_Exists(spriteIndex) && services.skeletonTrackFrames) {
        const float frames = services.skeletonTrackFrames(skeletonInstance);
        // With 10 frames before and 20 now the factor is 2, and index 5 becomes 10. lastFrameCount
        // starts at -1, so the first call only records the length. This getter therefore writes
        // state.
        if (frames > 0 && lastFrameCount > 0 && frames != lastFrameCount) {
            // The animation changed length: keep the same place in it.
            const float factor = frames / lastFrameCount;
            imageIndex *= factor;
            if (services.skeletonScaleFrame) services.skeletonScaleFrame(skeletonInstance, factor);
        }
        if (frames > 0) lastFrameCount = frames;
    }
    return imageIndex;
}

bool CInstance::AdvanceAnimation() { return AdvanceAnimation(host::Version2(), host::ClockFPS()); }

bool CInstance::WrapAnimation() {
    const int32_t frames = GetImageNumber();
    if (frames <= 0) return false;  // no sprite: nothing to wrap over
    // Shifts by one frame count per call: with 10 frames, 10.5 becomes 0.5 and -0.5 becomes 9.5,
    // but 23 becomes 13 and wraps again on the next call. The index is corrected before the event
    // runs, so event code sees the wrapped value.
    if (imageIndex >= float(frames)) {
        imageIndex -= float(frames);
    } else if (imageIndex < 0) {
        imageIndex += float(frames);
    } else {
        return false;
    }
    PerformEvent(this, this, objectIndex, EVENT_OTHER, OTHER_ANIMATION_END);
    return true;
}

void CInstance::SetDepth(float newDepth) {
    // Writing the same depth again costs nothing and does not queue the instance.
    if (newDepth == depth) return;
    depth = newDepth;
    PendingList_AddUnique(g_PendingInstances.depthChanged, this, depthListed);
}

// --- the id map ---

int32_t Instance_NextId() { return ++g_lastId; }
// Sets the counter outright, without the comparison Create makes, so it can also lower it.
void Instance_SetLastId(int32_t lastId) { g_lastId = lastId; }

// Returns a copy, so callers may free or unregister instances while going through it, as
// Instance_DeleteAll does. Sorting gives an order that does not depend on the map's layout.
std::vector<CInstance*> Instance_All() {
    std::vector<CInstance*> all;
    IdMap().ForEach([&all](int32_t, CInstance* instance) { all.push_back(instance); });
    std::sort(all.begin(), all.end(), [](CInstance* a, CInstance* b) { return a->id < b->id; });
    return all;
}

void Instance_Register(CInstance* instance) { IdMap().Insert(instance->id, instance); }

void Instance_Unregister(CInstance* instance) {
    if (IdMap().Find(instance->id) == instance) IdMap().Remove(instance->id);
}

void Instance_Free(CInstance* instance) {
    if (!instance) return;
    instance->LeaveRunner();
    // Must be written before the container lets go of the record, because the collector may free
    // it from then on.
    instance->instanceFlags |= INSTANCE_DESTROYED;
    // Script variables may still hold it; the collector frees it once nothing does.
    ObjectContainer_Remove(instance);
}

void Instance_DeleteAll() {
    for (CInstance* instance : Instance_All()) Instance_Free(instance);
    // LeaveRunner removes an instance only under its current id; this also drops entries stored
    // under any other key.
    IdMap().Clear();
    g_PendingInstances = PendingInstanceLists{};
    CollisionLists_Reset();
    g_lastId = kFirstInstanceId;
}

std::vector<std::pair<int32_t, CInstance*>> Instance_IdMapEntries() {
    std::vector<std::pair<int32_t, CInstance*>> entries;
    IdMap().ForEach([&entries](int32_t key, CInstance* instance) { entries.emplace_back(key, instance); });
    return entries;
}
