/*
 * Answers the script calls that create, copy, change, destroy, find, count, activate and
 * deactivate instances. The handlers read their arguments, resolve a target through
 * ForEachSelected where several instances may be meant, and leave much of the work to the Command_
 * functions and to CInstance. Activation walks two cached lists of the running room, which are
 * rebuilt when a marker is raised, the room's shape differs or an action is passed. The region
 * calls first store their rectangle in g_region, because the list actions that read it receive
 * nothing but an instance.
 */
#include "runner/instance/instance_builtins.h"

#include "runner/instance/builtin_support.h"
#include "runner/instance/event_dispatch.h"
#include "runner/instance/host_services.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_commands.h"
#include "runner/instance/instance_services.h"
#include "runner/instance/movement_commands.h"
#include "runner/instance/object_type.h"
#include "runner/instance/room_state.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/error/error.h"
#include "runner/script/value/object_base.h"

using namespace instance_builtin;

int32_t g_Instance_DeferredDestroyCount = 0;

namespace {

// What a failed create returns: the handle of id -1 (by depth) or -4 (on a layer).
constexpr int32_t kFailedDepthCreate = -1;
constexpr int32_t kFailedLayerCreate = -4;
// Leaves out the deactivated bit, so a deactivated instance passes the tests made with this mask
// and can be woken.
constexpr uint32_t kDestroyedMask = INSTANCE_DESTROYED | INSTANCE_BEING_DESTROYED;

std::vector<CInstance*> g_activeList;
std::vector<CInstance*> g_deactivatedList;

// What the room's lists looked like when a cached list was built. The dirty markers follow
// activation and destruction only; a new instance or another room changes this instead, so a
// cached list never misses a new instance nor outlives the room it was taken from.
struct RoomShape {
    // Sizes alone would miss an exchange: with three active instances ending in id 12, losing one
    // and gaining id 13 at the end keeps the size at 3 but moves lastActiveId from 12 to 13.
    const RoomState* room = nullptr;
    size_t active = 0, deactivated = 0;
    int32_t lastActiveId = 0, lastDeactivatedId = 0;

    static RoomShape Of(const RoomState* room) {
        RoomShape shape;
        shape.room = room;
        if (!room) return shape;
        shape.active = room->active.size();
        shape.deactivated = room->deactivated.size();
        shape.lastActiveId = room->active.empty() ? 0 : room->active.back()->id;
        shape.lastDeactivatedId = room->deactivated.empty() ? 0 : room->deactivated.back()->id;
        return shape;
    }
    bool operator==(const RoomShape&) const = default;
};
RoomShape g_activeShape, g_deactivatedShape;

bool IsLive(CInstance* instance) { return instance && !instance->IsGone(); }

bool IsManaged(const CInstance* instance) {
    return instance->objectType && (instance->objectType->flags & OBJECT_MANAGED);
}

bool ManagedReadOnly() { return g_ManagedObjectLock.writeLockCount > 0; }

bool InstanceOfObject(const CInstance* instance, int32_t objectIndex) {
    return instance->objectIndex == objectIndex ||
           (instance->objectType && instance->objectType->InheritsFrom(objectIndex));
}

// The masked bits are compared as a whole: an instance that carries another of the gone bits
// besides the deactivated one fails the test.
bool ExactlyDeactivated(const CInstance* instance) {
    return (instance->instanceFlags & kInstanceGoneMask) == INSTANCE_DEACTIVATED;
}

// The optional struct of the create built-ins: a fifth argument that is not a struct is an error
// and the creation goes on without one (when the error returns).
QZObjectBase* CreateStruct(const ArgView& a) {
    if (a.Count() < 5) return nullptr;
    const RValue& v = a[4];
    // Instances are script objects as well, so the kind alone does not suffice: an instance or a
    // null object is refused like any other wrong argument.
    if (v.Kind() == VALUE_OBJECT && v.obj && !v.obj->IsInstance()) return v.obj;
    Script_RuntimeError("argument 5 needs to be a struct");
    return nullptr;
}

// The region of the last region built-in; touching counts as inside.
struct Region {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool inside = true;

    // Outside means wholly apart on at least one axis; a partial overlap is not enough. With x1 =
    // 10 and x2 = 30, a box from 25 to 40 is not outside on x, nor is one that starts at 30, while
    // one that starts at 31 is.
    bool BoxOutside(const CInstance* i) const {
        return x1 > i->bboxRight || i->bboxLeft > x2 || y1 > i->bboxBottom || i->bboxTop > y2;
    }
    bool PointOutside(const CInstance* i) const { return i->x < x1 || i->x > x2 || i->y < y1 || i->y > y2; }
    bool Chosen(bool outside) const { return inside ? !outside : outside; }
};
Region g_region;

void SetRegion(const ArgView& a) {
    const float x = a.Float(0);
    const float y = a.Float(1);
    const float width = a.Float(2);
    const float height = a.Float(3);
    g_region.inside = a.Bool(4);
    g_region.x1 = x;
    g_region.y1 = y;
    g_region.x2 = x + width;
    g_region.y2 = y + height;
}

void DeactivateIfInRegion(CInstance* instance) {
    RefreshBox(instance);
    if (g_region.Chosen(g_region.BoxOutside(instance))) instance->Deactivate();
}

template <typename Each>
void ForEachSelected(QZObjectBase* self, QZObjectBase* other, int32_t target, Each each) {
    // The callback answers true to go on and false to stop. The iterator moves on only after the
    // callback has returned, so it still stands on the current object while the callback destroys
    // or deactivates it.
    InstanceIterator it;
    it.Init(target, self, other, false);
    for (QZObjectBase* object = it.Current(); object; it.Next(), object = it.Current())
        if (!each(object)) return;
}

}  // namespace

// --- cached lists -------------------------------------------------------------------------------

const std::vector<CInstance*>& Instance_GetActiveList(InstanceListAction action) {
    RoomState* room = RunningRoom();
    const RoomShape shape = RoomShape::Of(room);
    // An action has to run for every live instance, so passing one forces a rebuild even if the
    // cache is current.
    if (!g_InstanceListMarkers.activeDirty && !action && shape == g_activeShape) return g_activeList;
    g_activeList.clear();
    // Marker and shape are settled before the walk: a marker that an action raises then stays up
    // and makes the next call rebuild the list. Clearing it afterwards would hide that change.
    g_InstanceListMarkers.activeDirty = false;
    g_activeShape = shape;
    if (!room) return g_activeList;
    auto take = [&](const std::vector<CInstance*>& list) {
        // Indexed: an action may not grow the room's lists, but the copy keeps the walk safe.
        const std::vector<CInstance*> walk = list;
        for (CInstance* instance : walk) {
            if (!IsLive(instance)) continue;
            if (action) action(instance);
            // The instance is listed even if the action has just deactivated it, so an entry's
            // state needs another look before it is acted on.
            g_activeList.push_back(instance);
        }
    };
    take(room->active);
    // Activation changes the flags first and moves the instance between the room's lists later.
    // While such changes are pending, a live instance can still sit in the deactivated list.
    if (!g_PendingInstances.activated.empty()) take(room->deactivated);
    return g_activeList;
}

const std::vector<CInstance*>& Instance_GetDeactivatedList(InstanceListAction action) {
    RoomState* room = RunningRoom();
    const RoomShape shape = RoomShape::Of(room);
    if (!g_InstanceListMarkers.deactivatedDirty && !action && shape == g_deactivatedShape) return g_deactivatedList;
    g_deactivatedList.clear();
    g_InstanceListMarkers.deactivatedDirty = false;
    g_deactivatedShape = shape;
    if (!room) return g_deactivatedList;
    auto take = [&](const std::vector<CInstance*>& list) {
        const std::vector<CInstance*> walk = list;
        for (CInstance* instance : walk) {
            if (!ExactlyDeactivated(instance)) continue;
            if (action) action(instance);
            g_deactivatedList.push_back(instance);
        }
    };
    // The mirror case: an instance deactivated since the last flush may still be in the active
    // list.
    if (!g_PendingInstances.activated.empty()) take(room->active);
    take(room->deactivated);
    return g_deactivatedList;
}

// --- destroying ---------------------------------------------------------------------------------

void Instance_DestroySelection(QZObjectBase* self, QZObjectBase* other, int32_t target, bool runEvents, bool force) {
    // An instance that is not passed over goes one of four ways: refused by the managed lock, put
    // off while a rollback is running, destroyed with its events, or merely marked after its
    // cleanup event. Setting force skips the putting off but not the lock. The callback returns
    // true on every path, so one refusal does not end the walk.
    ForEachSelected(self, other, target, [&](QZObjectBase* object) {
        CInstance* instance = AsInstance(object);
        if (!instance) return true;
        if (IsManaged(instance) && ManagedReadOnly()) {
            // While errors are suppressed the refused instance is left alone and the walk goes on.
            Script_RuntimeError(
                "Unable to destroy managed object during draw or destroy event and before the rollback start event.");
            return true;
        }
        const uint32_t flags = instance->instanceFlags;
        // Deactivated instances are passed over too, so one has to be activated before this
        // function will destroy it.
        if (flags & (INSTANCE_DESTROYED | INSTANCE_DEACTIVATED)) return true;
        if (!force && (flags & INSTANCE_MANAGED) && host::RollbackStarted()) {
            // Only the first request counts. If one with events arrives at frame 40 and one
            // without at frame 42, the stamp stays 40 and the event flag stays set.
            if (!(flags & INSTANCE_BEING_DESTROYED)) {
                instance->instanceFlags |= INSTANCE_BEING_DESTROYED;
                ++g_Instance_DeferredDestroyCount;
                instance->rollbackStamp = host::RollbackFrame();
                if (runEvents) instance->instanceFlags |= INSTANCE_DEFERRED_DESTROY_EVENT;
                else instance->instanceFlags &= ~uint32_t(INSTANCE_DEFERRED_DESTROY_EVENT);
            }
            return true;
        }
        if (runEvents) {
            Command_InstanceDestroy(instance);
            return true;
        }
        // Even without runEvents the cleanup event is performed, and it comes before the destroyed
        // flag is set.
        PerformEvent(instance, instance, instance->objectIndex, EVENT_CLEANUP, 0);
        instance->instanceFlags |= INSTANCE_DESTROYED;
        ++g_DestroyedCount;
        // Setting a flag changes neither the sizes nor the last ids in RoomShape, so without this
        // marker the cached active list would go on holding the instance.
        g_InstanceListMarkers.activeDirty = true;
        return true;
    });
}

void instance_destroy_direct(QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args) {
    // Without arguments the caller destroys itself with its events: the target defaults to -1,
    // which stands for self, and runEvents to true.
    const int32_t target = argc > 0 ? RValue_ToInt32(args[0]) : -1;
    const bool runEvents = argc > 1 ? RValue_ToBool(args[1]) : true;
    Instance_DestroySelection(self, other, target, runEvents, false);
}

int32_t instance_exists_direct(QZObjectBase* self, QZObjectBase* other, int32_t target) {
    if (target == -2) return IsLive(AsInstance(other)) ? 1 : 0;
    if (target == -1) return IsLive(AsInstance(self)) ? 1 : 0;
    return Command_InstanceNumber(target);
}

// --- creating, copying, changing ------------------------------------------------------------------

BUILTIN(F_InstanceCreateDepth) {
    ArgView a(argc, args);
    const float x = a.Float(0);
    const float y = a.Float(1);
    const float depth = a.Float(2);
    const int32_t object = a.Int32(3);
    QZObjectBase* vars = CreateStruct(a);
    CInstance* made = Command_InstanceCreateDepth(object, x, y, depth, nullptr, vars);
    SetInstanceHandle(result, made ? made->id : kFailedDepthCreate);
}

BUILTIN(F_InstanceCreateLayer) {
    ArgView a(argc, args);
    const float x = a.Float(0);
    const float y = a.Float(1);
    const RValue& layer = a[2];
    const int32_t object = a.Int32(3);
    // The struct is checked before the create command runs, so a wrong argument is reported while
    // no instance has been made yet.
    QZObjectBase* vars = CreateStruct(a);
    CInstance* made = nullptr;
    if (layer.Kind() == VALUE_STRING)
        made = Command_InstanceCreateLayerNamed(object, x, y, a.String(2), nullptr, vars);
    else
        made = Command_InstanceCreateLayer(object, x, y, a.Int32(2), nullptr, vars);
    SetInstanceHandle(result, made ? made->id : kFailedLayerCreate);
}

BUILTIN(F_InstanceCopy) {
    ArgView a(argc, args);
    const bool perform = a.Bool(0);
    RoomState* room = RunningRoom();
    if (!room) {
        result.SetReal(-1);
        return;
    }
    CInstance* source = AsInstance(self);
    if (!source) {
        Script_RuntimeError("instance_copy : source is not an instance");
        return;
    }
    CInstance* copy = CInstance::Create(source->objectIndex, source->x, source->y, Instance_NextId());
    // The fresh id is set aside and written back after CopyFrom, so the copy does not end up with
    // the source's id. This has to be done before the room receives the copy.
    const int32_t id = copy->id;
    copy->CopyFrom(source, true);
    copy->id = id;
    // The copy sits in none of the structures the source's bookkeeping bits speak of (layer,
    // collision index, change and activation lists); the room and the events set them anew.
    copy->instanceFlags &= ~uint32_t(INSTANCE_ON_LAYER | INSTANCE_IN_COLLISION_INDEX | INSTANCE_OBJECT_CHANGED |
                                     INSTANCE_IN_DEACTIVATED_LIST | INSTANCE_CREATED);
    room->AddInstance(copy);
    // On the source's layer while it exists, else on the automatic layer of its depth.
    room->PlaceOnLayer(copy);
    if (perform) {
        // The events run only now that the copy is in the room and has been given its layer, so
        // their code finds it in place. Without perform neither event runs and INSTANCE_CREATED
        // stays cleared.
        PerformEventGuarded(copy, copy, EVENT_PRE_CREATE, 0);
        PerformEventGuarded(copy, copy, EVENT_CREATE, 0);
        copy->instanceFlags |= INSTANCE_CREATED;
    }
    SetInstanceHandle(result, copy->id);
}

BUILTIN(F_InstanceChange) {
    ArgView a(argc, args);
    const int32_t object = a.Int32(0);
    const bool perform = a.Bool(1);
    CInstance* instance = AsInstance(self);
    if (instance && IsManaged(instance) && ManagedReadOnly()) {
        Script_RuntimeError("Unable to change managed object: %s", g_ManagedObjectLock.reason);
        return;
    }
    Command_InstanceChange(self, object, perform);
}

BUILTIN(F_InstanceDestroy) {
    ArgView a(argc, args);
    const int32_t target = argc > 0 ? a.Int32(0) : -1;
    const bool runEvents = argc > 1 ? a.Bool(1) : true;
    Instance_DestroySelection(self, other, target, runEvents, false);
}

// --- finding and counting -------------------------------------------------------------------------

BUILTIN(F_InstanceExists) {
    ArgView a(argc, args);
    const RValue& obj = a[0];
    const uint32_t kind = obj.Kind();
    result.SetReal(0);
    if (kind == VALUE_UNDEFINED || kind == VALUE_ARRAY) return;
    if (kind == VALUE_REF) {
        // The upper half of the bits holds the reference's type. Without this test a reference to
        // some other kind of resource with index 5 would be taken for object 5.
        const uint32_t type = uint32_t(obj.bits >> 32);
        if (type != REFTYPE_INSTANCE && type != REFTYPE_OBJECT) return;
    }
    const int32_t target = a.Int32(0);
    ForEachSelected(self, other, target, [&](QZObjectBase* object) {
        if (!IsLive(AsInstance(object))) return true;
        result.SetReal(1);
        return false;
    });
}

BUILTIN(F_InstanceFind) {
    ArgView a(argc, args);
    const int32_t target = a.Int32(0);
    const int32_t n = a.Int32(1);
    SetNoone(result);
    // Counts live matches from 0, so -1 stands for none seen yet. For n = 1 and the matches live,
    // gone, live, count goes to 0, stays at 0, then reaches 1 and the third is answered. With too
    // few matches the result keeps the noone set above.
    int32_t count = -1;
    ForEachSelected(self, other, target, [&](QZObjectBase* object) {
        CInstance* instance = AsInstance(object);
        if (!instance) return true;
        if (!instance->IsGone()) ++count;
        if (count != n) return true;
        SetInstanceHandle(result, instance->id);
        return false;
    });
}

BUILTIN(F_InstanceNumber) {
    ArgView a(argc, args);
    const int32_t target = a.Int32(0);
    int32_t count = 0;
    if (target == -2) count = IsLive(AsInstance(other)) ? 1 : 0;
    else if (target == -1) count = IsLive(AsInstance(self)) ? 1 : 0;
    else count = Command_InstanceNumber(target);
    result.SetReal(count);
}

namespace {
void NearestOrFurthest(RValue& result, const ArgView& a, bool nearest) {
    const float x = a.Float(0);
    const float y = a.Float(1);
    const int32_t target = a.Int32(2);
    CInstance* found = nearest ? Command_InstanceNearest(x, y, target) : Command_InstanceFurthest(x, y, target);
    if (found) SetInstanceHandle(result, found->id);
    else SetNoone(result);
}
}  // namespace

BUILTIN(F_InstanceNearest) {
    NearestOrFurthest(result, ArgView(argc, args), true);
}

BUILTIN(F_InstanceFurthest) {
    NearestOrFurthest(result, ArgView(argc, args), false);
}

BUILTIN(F_InstanceIdGet) {
    ArgView a(argc, args);
    const int32_t index = a.Int32(0);
    RoomState* room = RunningRoom();
    // The index goes into the room's own active list, not the cached one, so destroyed instances
    // that are still listed there take up positions.
    if (!room || index < 0 || size_t(index) >= room->active.size()) {
        result.SetReal(-4);
        return;
    }
    result.SetReal(room->active[size_t(index)]->id);
}

// --- activation ---------------------------------------------------------------------------------

void Instance_ActivateObject(QZObjectBase* self, QZObjectBase* other, int32_t target) {
    // Targets -1 and -2 stand for self and other, numbers from kFirstInstanceId up for one
    // instance by id, and -3 for all deactivated instances; what remains is taken as an object
    // index, which also matches instances of its descendants.
    auto activateOne = [](QZObjectBase* object) {
        CInstance* instance = AsInstance(object);
        if (instance && !(instance->instanceFlags & kDestroyedMask)) instance->Activate();
    };
    if (target == -1) return activateOne(self);
    if (target == -2) return activateOne(other);
    if (target >= kFirstInstanceId) {
        CInstance* instance = CInstance::FindById(target);
        if (instance && !(instance->instanceFlags & kDestroyedMask) &&
            (instance->instanceFlags & INSTANCE_DEACTIVATED))
            instance->Activate();
        return;
    }
    const std::vector<CInstance*>& list = Instance_GetDeactivatedList();
    // Activating raises the dirty markers but leaves the cached list as it is: walk it by index.
    for (size_t i = 0; i < list.size(); ++i) {
        CInstance* instance = list[i];
        if (!ExactlyDeactivated(instance)) continue;
        if (target == -3 || InstanceOfObject(instance, target)) instance->Activate();
    }
}

void Instance_ActivateIfInRegion(CInstance* instance) {
    bool outside;
    // Without a sprite or a mask there is no box to compare, so the position decides.
    if (SpriteExists(instance->spriteIndex) || SpriteExists(instance->maskIndex)) {
        RefreshBox(instance);
        outside = g_region.BoxOutside(instance);
    } else {
        outside = g_region.PointOutside(instance);
    }
    if (g_region.Chosen(outside) && (instance->instanceFlags & INSTANCE_DEACTIVATED) &&
        !(instance->instanceFlags & kDestroyedMask))
        instance->Activate();
}

BUILTIN(F_InstanceActivateAll) {
    const std::vector<CInstance*>& list = Instance_GetDeactivatedList();
    for (size_t i = 0; i < list.size(); ++i) {
        CInstance* instance = list[i];
        // Queues the instance and then clears its flag; the move to the room's active list is left
        // to the flush. AddUnique keeps an instance that is already queued from entering twice,
        // which Instance_Audit would report.
        PendingList_AddUnique(g_PendingInstances.activated, instance);
        instance->SetDeactivated(false);
    }
}

BUILTIN(F_InstanceActivateObject) { Instance_ActivateObject(self, other, ArgView(argc, args).Int32(0)); }

BUILTIN(F_InstanceActivateRegion) {
    SetRegion(ArgView(argc, args));
    Instance_GetDeactivatedList(Instance_ActivateIfInRegion);
}

BUILTIN(F_InstanceDeactivateAll) {
    ArgView a(argc, args);
    const bool notMe = a.Bool(0);
    const std::vector<CInstance*>& list = Instance_GetActiveList();
    // This includes the calling instance: notMe does not spare it here but wakes it again
    // afterwards.
    for (size_t i = 0; i < list.size(); ++i)
        if (IsLive(list[i])) list[i]->Deactivate();
    CInstance* instance = AsInstance(self);
    if (notMe && instance && !(instance->instanceFlags & kDestroyedMask)) instance->Activate();
}

BUILTIN(F_InstanceDeactivateObject) {
    ArgView a(argc, args);
    const int32_t target = a.Int32(0);
    ForEachSelected(self, other, target, [](QZObjectBase* object) {
        CInstance* instance = AsInstance(object);
        if (IsLive(instance)) instance->Deactivate();
        return true;
    });
}

BUILTIN(F_InstanceDeactivateRegion) {
    ArgView a(argc, args);
    SetRegion(a);
    const bool notMe = a.Bool(5);
    Instance_GetActiveList(DeactivateIfInRegion);
    // Self goes through the walk like the others and is woken only if it is deactivated by now, so
    // an active self that the region did not choose is left alone.
    CInstance* instance = AsInstance(self);
    if (notMe && instance && !(instance->instanceFlags & kDestroyedMask) &&
        (instance->instanceFlags & INSTANCE_DEACTIVATED))
        instance->Activate();
}
