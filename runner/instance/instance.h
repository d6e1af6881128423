// Instances: the collected records that live in rooms. The record, its setters (which keep
// coupled fields consistent and queue the collision refresh), the motion step, saving and
// copying, the id map and the lists a pass defers until it has finished.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "runner/instance/instance_services.h"
#include "runner/instance/instance_sprites.h"
#include "runner/instance/object_type.h"
#include "runner/script/value/object_base.h"

class CObjectType;
class CCode;
class IBuffer;
class CSkeletonInstance;
class CPhysicsObject;
class CInstance;

// Instance flag bits.
enum InstanceFlags : uint32_t {
    INSTANCE_DESTROYED = 0x1,
    INSTANCE_DEACTIVATED = 0x2,
    INSTANCE_CREATED = 0x4,            // creation events done
    INSTANCE_BBOX_DIRTY = 0x8,
    INSTANCE_VISIBLE = 0x10,
    INSTANCE_SOLID = 0x20,
    INSTANCE_PERSISTENT = 0x40,
    INSTANCE_DESTROY_RUNNING = 0x80,   // its destroy event has begun
    INSTANCE_CARRIED_IN = 0x100,       // carried into the room: no creation events (runner-private)
    INSTANCE_PRECISE_BOX = 0x200,
    INSTANCE_ON_LAYER = 0x400,
    INSTANCE_TIMELINE_RUNNING = 0x800,
    INSTANCE_TIMELINE_LOOPS = 0x1000,
    INSTANCE_WAS_OUTSIDE = 0x2000,     // was outside the room (outside-room event edge)
    INSTANCE_PLAIN_DRAW = 0x4000,
    INSTANCE_IN_COLLISION_INDEX = 0x8000,
    INSTANCE_SEQUENCE_A = 0x10000,     // set with INSTANCE_IN_SEQUENCE on sequence-made instances
    INSTANCE_IN_SEQUENCE = 0x20000,
    INSTANCE_OBJECT_CHANGED = 0x40000, // listed in the changed-instances list
    INSTANCE_IN_DEACTIVATED_LIST = 0x80000,
    INSTANCE_BEING_DESTROYED = 0x100000,  // destruction deferred to the end of the step
    INSTANCE_MANAGED = 0x200000,
    INSTANCE_DEFERRED_DESTROY_EVENT = 0x400000,
    INSTANCE_SEQUENCE_B = 0x800000,
    INSTANCE_DRAWN_BY_SEQUENCE = 0x1000000,
    INSTANCE_OUT_OF_ROOM = 0x2000000,  // in no room's lists (runner-private)
};
// An instance with any of these bits is gone: every search and pass skips it.
constexpr uint32_t kInstanceGoneMask = INSTANCE_DESTROYED | INSTANCE_DEACTIVATED | INSTANCE_BEING_DESTROYED;
constexpr uint32_t kInstanceInactiveMask = kInstanceGoneMask;

// Ids of instances placed by the editor start here; ids made at run time follow the last one.
constexpr int32_t kFirstInstanceId = 100000;
constexpr int32_t kAlarmCount = 12;

// The path-and-timeline record, made on the first write of any of its fields.
struct InstancePathRecord {
    int32_t pathIndex = -1;
    float pathPosition = 0;
    float pathPositionPrevious = 0;
    float pathSpeed = 0;
    float pathScale = 0;
    float pathOrientation = 0;
    int32_t pathEndAction = 0;
    float pathXOffset = 0;
    float pathYOffset = 0;
    int32_t timelineIndex = -1;
    float timelinePositionPrevious = 0;
    float timelinePosition = 0;
    float timelineSpeed = 1;
};

// One intrusive link of the collision index's box-refresh and collision-event lists.
struct InstanceLink {
    CInstance* next = nullptr;
    CInstance* prev = nullptr;
    void* list = nullptr;  // the list it is on, null when on none
};

class CInstance final : public QZObjectBase {
public:
    // A registered instance of the object, kept alive by the global container until it is freed
    // (Instance_Free). id 0 or less takes the next free id. The instance is in the id map and in
    // its object type's lists, but in no room.
    static CInstance* Create(int32_t objectIndex, float x, float y, int32_t id = 0);
    // The instance registered under the id, whatever its state, or null (negative ids give null).
    static CInstance* FindById(int32_t id);

    ~CInstance() override;
    // Records start on a cache line (see the field blocks below).
    static void* operator new(size_t size) { return ::operator new(size, std::align_val_t{kRecordAlignment}); }
    static void operator delete(void* record) { ::operator delete(record, std::align_val_t{kRecordAlignment}); }
    static constexpr size_t kRecordAlignment = 64;

    bool IsGone() const { return (instanceFlags & kInstanceGoneMask) != 0; }
    bool IsActive() const { return !IsGone(); }

    // --- setters that keep coupled state consistent ---
    void SetPosition(float newX, float newY);
    // SetPosition(newX, y) and SetPosition(x, newY).
    void SetX(float newX);
    void SetY(float newY);
    // SetPosition where the instance may have a skeleton (MayHaveSkeleton).
    void SetPositionAskingSkeleton(float newX, float newY);
    void SetHSpeed(float value);
    void SetVSpeed(float value);
    void SetSpeed(float value);
    void SetDirection(float degrees);
    void ComputeSpeedAndDirection();
    void ComputeHVSpeed();
    void SetImageAngle(float value);
    void SetImageXScale(float value);
    void SetImageYScale(float value);
    void UpdatePlainDrawFlag();
    void SetMaskIndex(int32_t sprite);
    void SetSpriteIndex(int32_t sprite);
    void SetObject(int32_t objectIndex, bool addToLists);
    void ChangeObject(int32_t objectIndex);
    // Applied by the flush after the pass: leaves the old type's lists, joins the new type's.
    void CommitObjectChange();
    uint32_t Activate();
    uint32_t Deactivate();
    void SetDeactivated(bool deactivate);
    int32_t GetAlarm(int32_t index) const;
    void SetAlarm(int32_t index, int32_t value);
    float GetImageIndex();
    int32_t GetImageNumber();
    // The depth of an instance; for any other self (a struct running a draw call), the current
    // drawing depth.
    static float GetDepth(QZObjectBase* self);
    CSkeletonInstance* GetSkeletonInstance();
    // False when GetSkeletonInstance would find none and make none (no skeleton instance and
    // no skeleton code): the every-frame paths then skip asking.
    // Whether a position write must ask about a skeleton: it has one, or its sprite has not been
    // asked about since the sprite (or the sprite table) last changed.
    bool MayHaveSkeleton() const {
        return skeletonInstance || (g_InstanceServices.skeletonCreate && (skeletonAskedSprite != spriteIndex ||
                                                                          skeletonAskedEpoch != g_SpriteSkeletonEpoch));
    }
    bool ValidateSkeletonInstance();
    // Records a depth change for the flush after the pass.
    void SetDepth(float newDepth);

    // --- path and timeline record (made on first write) ---
    InstancePathRecord& PathRecord();
    void SetPathIndex(int32_t value);
    void SetPathPosition(float value);          // clamped to [0, 1]
    void SetPathPositionPrevious(float value);  // clamped to [0, 1]
    void SetPathSpeed(float value);
    void SetPathScale(float value);
    void SetPathOrientation(float value);
    void SetPathEndAction(int32_t value);
    void SetPathXOffset(float value);
    void SetPathYOffset(float value);
    void SetTimelineIndex(int32_t value);
    void SetTimelinePosition(float value);
    void SetTimelinePositionPrevious(float value);
    void SetTimelineSpeed(float value);
    void StartPath(int32_t path, float speed, float scale, float orientation, bool relative, int32_t endAction);

    // --- motion step ---
    // Walks over a room's active list ask for the lines of the instance this many places ahead,
    // so that they have arrived when the walk gets there: such a walk spends a few nanoseconds on
    // an instance and a trip to memory takes a hundred or more, so the asks must run dozens of
    // instances ahead to overlap.
    static constexpr size_t kPrefetchAhead = 48;
    // The line of the fields every frame reads (the motion phase): the first block below, which
    // lies on one line. Asked for to be written: the motion phase writes the position and flags.
    void PrefetchFrameLines() const { __builtin_prefetch(&instanceFlags, 1); }
    // Those and the line the frame's start writes (previous position, animation).
    void PrefetchStartLines() const {
        __builtin_prefetch(&instanceFlags);
        __builtin_prefetch(&xprevious, 1);
    }
    void ApplyFrictionAndGravity();
    // False when ApplyFrictionAndGravity has nothing to do (no friction and no gravity).
    // The two fields are side by side: one load and one test of both magnitudes (a NaN counts
    // as non-zero, as it compares unequal to 0; -0 counts as 0).
    bool HasFrictionOrGravity() const {
        uint64_t both;
        std::memcpy(&both, &friction, sizeof both);
        return (both & 0x7FFFFFFF7FFFFFFFull) != 0;
    }
    // True when the path reached an end this step with a non-zero path speed.
    bool AdvancePath();
    // The image step of one frame: the index moves by the image speed, scaled by the sprite's own
    // playback speed under the second feature set (frames per game frame, or frames per second
    // over the game clock's rate), then a wrap over the frame count (when there are frames) fires
    // the animation-end event. False when it ran no code (nothing else can have changed).
    // The frame's pass reads the feature set and the clock's rate once for every instance.
    bool AdvanceAnimation();
    bool AdvanceAnimation(bool version2, double fps) {
        if (version2 && spriteIndex >= 0) {
            // A sprite whose frames are a sequence moves through that sequence instead.
            if (g_SpritesWithFrameSequence != 0 && g_InstanceServices.spriteSequenceAnimate &&
                InstanceSprite_HasFrameSequence(spriteIndex)) [[unlikely]]
                return g_InstanceServices.spriteSequenceAnimate(this);
            imageIndex += InstanceSprite_ImageStep(spriteIndex, imageSpeed, fps);
        } else {
            imageIndex += imageSpeed;
        }
        return WrapAnimation();
    }

    // --- collision index (the index itself comes later; these keep its lists) ---
    // Marks the box stale and queues the refresh (QueueCollisionUpdate).
    void MarkBoxDirty() {
        instanceFlags |= INSTANCE_BBOX_DIRTY;
        if (TakesPartInCollisions()) QueueCollisionUpdate();
    }
    // True when the instance's box changes must be refreshed in the index: its object type takes
    // part in collision events or index queries, or it is solid, or every instance takes part.
    // An instance without an object type never does.
    bool TakesPartInCollisions() const;
    // Puts the instance on the box-refresh list (and on the collision-event list when its type
    // has collision events) when it takes part in collisions.
    void QueueCollisionUpdate();
    void QueueCollisionCheck();
    void RemoveFromCollisionIndex();

    // --- saving and copying ---
    void Serialise(IBuffer* buffer);
    // False when the buffer ran short (what was read stays).
    bool Deserialise(IBuffer* buffer, bool addToLists);
    void CopyFrom(const CInstance* source, bool addToLists);

    // Leaves every runner structure for good (pending lists, collision lists, object lists).
    void Unlink();
    // Leaves the id map, every list, the physics world and the skeleton store, on the main
    // thread; the record itself lives on until the collector frees it.
    void LeaveRunner();

    // Joins the lists of the object type (and of its ancestors' family lists), or leaves them.
    void JoinObjectLists();
    void LeaveObjectLists();

    // The fields every frame reads of every instance come first, so the passes touch as few
    // cache lines per instance as they can. The first block below is 64 bytes and, as records
    // start on a line, lies on one line: all that the event walks, the motion phase and the
    // common built-in reads (x, y, hspeed, vspeed) look at. The second, on the next line, holds
    // the rest of the frame's start (previous position, animation). (The instance lists' nodes,
    // which the aligned allocation would otherwise scatter, come from a pool of their own.)
    uint32_t instanceFlags = 0;
    int32_t objectIndex = -1;
    CObjectType* objectType = nullptr;
    // The event-pass counter when it was made: a pass skips instances made after it began.
    int64_t creationStamp = 0;
    InstancePathRecord* pathRecord = nullptr;  // owned
    CSkeletonInstance* skeletonInstance = nullptr;
    float x = 0, y = 0;
    float hspeed = 0, vspeed = 0;
    float friction = 0, gravity = 0;

    float xprevious = 0, yprevious = 0;
    float imageIndex = 0, imageSpeed = 1;
    float direction = 0, speed = 0, gravityDirection = 270;
    int32_t id = 0;
    int32_t spriteIndex = -1;
    // The sprite last found to be no skeleton, and the sprite epoch then (MayHaveSkeleton).
    int32_t skeletonAskedSprite = INT32_MIN;
    uint32_t skeletonAskedEpoch = 0;
    int32_t maskIndex = -1;
    CPhysicsObject* physicsObject = nullptr;
    InstanceLink boxRefreshLink;
    float bboxLeft = 0, bboxTop = 0, bboxRight = 0, bboxBottom = 0;

    float xstart = 0, ystart = 0;
    CObjectType* objectBeforeChange = nullptr;
    bool inObjectLists = false;
    float imageXScale = 1, imageYScale = 1, imageAngle = 0, imageAlpha = 1;
    uint32_t imageBlend = 0xFFFFFF;
    float sequenceFrameTime = 0, sequenceFrameTimePrevious = 0, sequenceFrameSpeed = 1;
    float sequenceDirection = 1;  // turned by a ping-pong frame sequence
    float lastFrameCount = -1;
    int32_t alarm[kAlarmCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    CCode* creationCode = nullptr;  // shared with the room record
    CCode* preCreateCode = nullptr;
    int32_t layerId = -1;
    float depth = 0;
    CSkeletonInstance* maskSkeletonInstance = nullptr;
    void* sequenceOwner = nullptr;
    int32_t collisionStamp = 0;
    int16_t mouseOverState = 2;  // outside
    int64_t rollbackStamp = 0;
    InstanceLink collisionEventLink;
    // Nodes of the object lists this instance is on (own list first, then one family list per
    // level), so leaving them takes no search.
    std::vector<void*> listNodes;
    // Where and under which event-pass counter value it was last put on the depth-change and
    // activation-change lists, so the common once-a-step change appends without a search.
    struct PendingPlace {
        int64_t stamp = -1;
        size_t at = 0;
    };
    PendingPlace depthListed, activationListed;

private:
    CInstance();
    bool leftRunner_ = false;
    void TakeTypeSettings(const CObjectType* type);
    // The wrap of AdvanceAnimation over the frame count; true when it ran the animation-end event.
    bool WrapAnimation();
};

// Set once a collision command has targeted every instance (collision_lists.h).
extern bool g_CollisionAllInstances;

inline bool CInstance::TakesPartInCollisions() const {
    const CObjectType* type = objectType;
    if (!type) return false;
    return (type->flags & (OBJECT_COLLISION_EVENTS | OBJECT_INDEXED)) || (instanceFlags & INSTANCE_SOLID) ||
           g_CollisionAllInstances;
}

inline void CInstance::SetPosition(float newX, float newY) {
    // A skeleton's box follows its animation, so it is refreshed even without a move. Asked
    // whether or not the instance moves: asking may make or drop the skeleton instance. Where
    // there can be no skeleton (the common case) the rest stays inline and makes no call.
    if (MayHaveSkeleton()) [[unlikely]] {
        SetPositionAskingSkeleton(newX, newY);
        return;
    }
    // A coordinate that is not finite is refused (the old one stays): the collision index and
    // every later box computation assume finite positions.
    if (!std::isfinite(newX) || !std::isfinite(newY)) [[unlikely]] {
        if (!std::isfinite(newX)) newX = x;
        if (!std::isfinite(newY)) newY = y;
    }
    if (newX == x && newY == y) return;
    x = newX;
    y = newY;
    MarkBoxDirty();
}

// x and y are finite whatever writes them (every writer refuses other values), so a move along
// one axis tests only the new coordinate: refused or unchanged, nothing happens.
inline void CInstance::SetX(float newX) {
    if (MayHaveSkeleton()) [[unlikely]] {
        SetPositionAskingSkeleton(newX, y);
        return;
    }
    if (!std::isfinite(newX) || newX == x) return;
    x = newX;
    MarkBoxDirty();
}

inline void CInstance::SetY(float newY) {
    if (MayHaveSkeleton()) [[unlikely]] {
        SetPositionAskingSkeleton(x, newY);
        return;
    }
    if (!std::isfinite(newY) || newY == y) return;
    y = newY;
    MarkBoxDirty();
}

// Ids: the next instance id, and its counter (set from the game header's last id).
int32_t Instance_NextId();
void Instance_SetLastId(int32_t lastId);

// Every instance in the id map (any state), in id order.
std::vector<CInstance*> Instance_All();
// Takes the instance out of the id map and every runner structure (Unlink), flags it destroyed
// and hands it to the collector. Rooms must have let it go first.
void Instance_Free(CInstance* instance);
// Takes the instance out of the id map only (a persistent room parks it); Instance_Register
// puts it back.
void Instance_Unregister(CInstance* instance);
void Instance_Register(CInstance* instance);
// Frees every instance in the id map (relaunch and tests).
void Instance_DeleteAll();

// The 64-bit event-pass counter: every pass reads v, stores v + 1 and skips instances whose
// creation stamp is greater than v.
extern int64_t g_EventPassCounter;

// Lists a pass appends to and the flush after it empties.
struct PendingInstanceLists {
    std::vector<CInstance*> activated;      // activation changed this pass
    std::vector<CInstance*> objectChanged;  // changed into another object this pass
    std::vector<CInstance*> depthChanged;
    std::vector<int32_t> particleDepthChanged;
};
extern PendingInstanceLists g_PendingInstances;
// Appends unless present.
void PendingList_AddUnique(std::vector<CInstance*>& list, CInstance* instance);
// The same for a list the flush after every pass empties, without searching it in the common
// case: place records where and when the instance was last put on it.
void PendingList_AddUnique(std::vector<CInstance*>& list, CInstance* instance, CInstance::PendingPlace& place);

// Raised by whatever may change which instances are active or deactivated; the instance
// built-ins rebuild their cached lists when set.
struct InstanceListMarkers {
    bool activeDirty = true;
    bool deactivatedDirty = true;
};
extern InstanceListMarkers g_InstanceListMarkers;

// --- instance state helpers (instance.cpp, instance_setters.cpp, instance_serialise.cpp) ---
struct RValue;
// The nearest integer (ties to even) when the value lies within 1e-4 of it; keeps coupled
// speeds and directions from drifting off whole numbers.
float Instance_Snap(float value);
// Gives a value copied bitwise from another its own reference (strings, arrays, objects).
void RValue_AddCopyReference(RValue* destination, const RValue* source);
// Every (key, instance) pair of the id map, in map order (the audit checks the keys).
std::vector<std::pair<int32_t, CInstance*>> Instance_IdMapEntries();
