// Instances: the collected records that live in rooms. This is the part the frame loop and the
// room change touch: identity, object, flags, position, animation, depth and layer, the id map
// and the lists a pass defers until it has finished.
#pragma once

#include <cstdint>
#include <vector>

#include "runner/script/object_base.h"

class CObjectType;

// Instance flag bits.
enum InstanceFlags : uint32_t {
    INSTANCE_DESTROYED = 0x1,
    INSTANCE_DEACTIVATED = 0x2,
    INSTANCE_CREATED = 0x4,            // creation events done
    INSTANCE_BBOX_DIRTY = 0x8,
    INSTANCE_VISIBLE = 0x10,
    INSTANCE_SOLID = 0x20,
    INSTANCE_PERSISTENT = 0x40,
    INSTANCE_DESTROY_RUNNING = 0x80,   // its destroy event has started
    INSTANCE_CARRIED_IN = 0x100,       // carried into the room: no creation events
    INSTANCE_ON_LAYER = 0x400,
    INSTANCE_TIMELINE_RUNNING = 0x800,
    INSTANCE_OUT_OF_ROOM = 0x8000,     // cleared when placed in a room
    INSTANCE_OBJECT_CHANGED = 0x40000,
    INSTANCE_BEING_DESTROYED = 0x100000,
};
// An instance is active when none of these is set.
constexpr uint32_t kInstanceInactiveMask = INSTANCE_DESTROYED | INSTANCE_DEACTIVATED | INSTANCE_BEING_DESTROYED;

// Ids of instances placed by the editor start here; ids made at run time follow the last one.
constexpr int32_t kFirstInstanceId = 100000;

class CInstance final : public QZObjectBase {
public:
    // A registered instance of the object, kept alive by the global container until it is freed
    // (Instance_Free). id 0 or less takes the next free id. The instance is in the id map and in
    // its object type's lists, but in no room.
    static CInstance* Create(int32_t objectIndex, double x, double y, int32_t id = 0);
    // The instance registered under the id, or null (negative ids give null).
    static CInstance* FindById(int32_t id);

    ~CInstance() override;

    bool IsActive() const { return (instanceFlags & kInstanceInactiveMask) == 0; }
    // The image step of one frame: index += speed, then a wrap over the frame count (when there
    // are frames) fires the animation-end event.
    void AdvanceAnimation();
    // Records a depth change for the flush after the pass.
    void SetDepth(double newDepth);
    // Joins the lists of the object type (and of its ancestors' family lists), or leaves them.
    void JoinObjectLists();
    void LeaveObjectLists();
    // Copies the carried state of another instance (id, object, position, image, motion, depth,
    // flags and variables) into this one.
    void CopyFrom(const CInstance* source);

    int32_t id = 0;
    int32_t objectIndex = -1;
    CObjectType* objectType = nullptr;
    bool inObjectLists = false;
    uint32_t instanceFlags = 0;
    double x = 0, y = 0, xstart = 0, ystart = 0, xprevious = 0, yprevious = 0;
    double hspeed = 0, vspeed = 0;
    int32_t spriteIndex = -1;
    // The sprite's frame count (0: no sprite) until sprites land.
    int32_t imageNumber = 0;
    double imageIndex = 0, imageSpeed = 1;
    double imageXScale = 1, imageYScale = 1, imageAngle = 0, imageAlpha = 1;
    uint32_t imageBlend = 0xFFFFFF;
    double depth = 0;
    int32_t layerId = -1;
    // The step-event pass skips instances made during the frame it runs in.
    int64_t createdFrame = -1;

private:
    CInstance();
};

// Ids: the next instance id, and its counter (set from the game header's last id).
int32_t Instance_NextId();
void Instance_SetLastId(int32_t lastId);

// Every instance in the id map (any state); the map empties afterwards. Instances are not freed.
std::vector<CInstance*> Instance_All();
// Takes the instance out of the id map, the object lists and the deferred lists, flags it
// destroyed and hands it to the collector. Rooms must have let it go first.
void Instance_Free(CInstance* instance);
// Takes the instance out of the id map only (a persistent room parks it); Instance_Register
// puts it back.
void Instance_Unregister(CInstance* instance);
void Instance_Register(CInstance* instance);
// Frees every instance in the id map (relaunch and tests).
void Instance_DeleteAll();

// The frame counter the step pass compares creation stamps with (the main loop advances it).
extern int64_t g_InstanceFrame;

// Lists a pass appends to and the flush after it empties.
struct PendingInstanceLists {
    std::vector<CInstance*> activated;
    std::vector<CInstance*> objectChanged;
    std::vector<CInstance*> depthChanged;
    std::vector<int32_t> particleDepthChanged;
};
extern PendingInstanceLists g_PendingInstances;
