/*
 * Carries out the creation, change, destruction and counting of instances, and turns room changes
 * and the game's end into requests. Creation puts the instance in the running room first and runs
 * its events afterwards; destruction runs the events first and then sets flags, and
 * Run_RemoveDestroyedInstances later takes the flagged instances out of the room. Changed and
 * reactivated instances wait in g_PendingInstances, so counting and the per-object walk read those
 * lists beside the family lists. The room and game commands leave their request in PendingRoom.
 * Instance_Install connects the seam functions and error hooks to the script runtime.
 */
#include "runner/instance/instance_commands.h"

#include <vector>

#include "runner/datafile/data_file.h"
#include "runner/instance/bbox.h"
#include "runner/instance/collision_index.h"
#include "runner/instance/event_dispatch.h"
#include "runner/instance/game_builtins.h"
#include "runner/instance/host_services.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_services.h"
#include "runner/instance/movement_commands.h"
#include "runner/instance/object_type.h"
#include "runner/instance/room_services.h"
#include "runner/instance/room_state.h"
#include "runner/instance/game_state.h"
#include "runner/script/code/code.h"
#include "runner/script/value/instance_seam.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/error/error.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/rvalue.h"
#include "runner/script/value/script_ref.h"
#include "runner/script/value/variable_map.h"
#include "runner/script/registry/variable_registry.h"

bool g_DebuggerRestartInProgress = false;
int32_t g_DestroyedCount = 0;
// The rollback functions below add and remove only INSTANCE_MANAGED, so the bits set here stay in
// force for the whole run.
uint32_t g_CollisionExcludeMask = INSTANCE_DESTROYED | INSTANCE_DEACTIVATED | INSTANCE_BEING_DESTROYED | 0x8000;

namespace {

// Set before the first game-end code starts, so a code that asks for the end again does not start
// the codes a second time.
bool g_gameEndCodesRan = false;
bool g_gameEndCodeRunning = false;

// Builds an instance in the room: the next id, the object, the depth, the room's active list, a
// layer (the given one, or the automatic layer of its depth) and the physics body.
CInstance* BuildInstance(RoomState* room, int32_t object, float x, float y, float depth, int32_t layerId) {
    CInstance* instance = CInstance::Create(object, x, y);
    instance->depth = depth;
    room->AddInstance(instance);
    // PlaceOnLayer is given only the instance, so depth and layerId must be stored on it first; -1
    // stands for the automatic layer of the depth.
    instance->layerId = layerId;
    room->PlaceOnLayer(instance);
    // The physics hook is optional: with none installed the instance simply has no body made here.
    if (g_InstanceServices.physicsCreateBody) g_InstanceServices.physicsCreateBody(instance, room);
    // Refused once it is whole and in the room: a raised error leaves no half-made instance.
    if ((instance->instanceFlags & INSTANCE_MANAGED) && g_ManagedObjectLock.writeLockCount > 0)
        Script_RuntimeError("Unable to create managed object during draw or destroy event and before the rollback "
                            "start event. %s",
                            g_ManagedObjectLock.reason ? g_ManagedObjectLock.reason : "No error");
    return instance;
}

// Second half of every create command, run on an instance that is already in the room. The order
// matters: pre-create event, then the caller's variables, then the create event, so the variables
// replace values set by pre-create and the create event can already read them. INSTANCE_CREATED is
// set last, so code in either event sees the instance without it.
CInstance* FinishCreate(CInstance* instance, void* sequenceOwner, QZObjectBase* variables) {
    if (sequenceOwner) {
        instance->instanceFlags |= INSTANCE_SEQUENCE_B | INSTANCE_IN_SEQUENCE | INSTANCE_SEQUENCE_A;
        // The owner arrives as void* but is cast straight to QZObjectBase, so callers must pass
        // exactly such a pointer. The barrier tells the collector of the new reference from
        // instance to owner.
        instance->sequenceOwner = sequenceOwner;
        GC_WriteBarrier(instance, static_cast<QZObjectBase*>(sequenceOwner));
    }
    PerformEventGuarded(instance, instance, EVENT_PRE_CREATE, 0);
    Instance_ApplyCreateVariables(instance, variables);
    PerformEventGuarded(instance, instance, EVENT_CREATE, 0);
    instance->instanceFlags |= INSTANCE_CREATED;
    return instance;
}

// Tests the object before anything is built, so an unknown index leaves neither an instance nor a
// used id behind.
bool CheckObject(int32_t object) {
    if (Object_IsDefined(object)) return true;
    Script_RuntimeError("Creating instance for non-existing object: %d", object);
    return false;
}

// True when the instance's (new, for a change this pass) object is the object or descends from it.
bool OfObject(const CInstance* instance, int32_t object) {
    // Compares objectIndex first, so an exact match needs no type lookup; only a descendant goes
    // through Object_Find, and an index without a type counts as no match.
    if (instance->objectIndex == object) return true;
    const CObjectType* type = Object_Find(instance->objectIndex);
    return type && type->InheritsFrom(object);
}

// The live instances of the running room's active list that hold the point, taken before any
// event runs: a destroy or change event may add instances.
std::vector<CInstance*> InstancesAtPoint(float x, float y) {
    std::vector<CInstance*> found;
    RoomState* room = RunningRoom();
    const auto holdsPoint = g_CollisionCommands.holdsPoint;
    // Without a running room or an installed point test the result is empty, so the position
    // commands do nothing and report nothing.
    if (!room || !holdsPoint) return found;
    for (size_t i = 0; i < room->active.size(); ++i) {
        CInstance* instance = room->active[i];
        if (!instance->IsGone() && holdsPoint(instance, x, y)) found.push_back(instance);
    }
    return found;
}

// Steps 2 to 5 of a change, after the object was checked.
void ChangeChecked(QZObjectBase* self, int32_t object, bool perform) {
    // Changing into the object it already has is a silent no-op, even with perform: no events run.
    // A null self or a non-instance fails this test and reaches the error below.
    if (self && self->IsInstance() && static_cast<CInstance*>(self)->objectIndex == object) return;
    if (!self || !self->IsInstance()) {
        Script_RuntimeError("not an instance");
        return;
    }
    auto* instance = static_cast<CInstance*>(self);
    if (!perform) {
        instance->ChangeObject(object);
        return;
    }
    // A change made from inside the instance's own destroy event must not start that event again,
    // so both closing events are skipped once a destroy is under way.
    if (!(instance->instanceFlags & INSTANCE_DESTROY_RUNNING)) {
        PerformEventGuarded(instance, instance, EVENT_DESTROY, 0);
        PerformEventGuarded(instance, instance, EVENT_CLEANUP, 0);
    }
    // The object is switched between the two pairs of events: destroy and clean-up run as the old
    // object, pre-create and create as the new one.
    instance->ChangeObject(object);
    PerformEventGuarded(instance, instance, EVENT_PRE_CREATE, 0);
    PerformEventGuarded(instance, instance, EVENT_CREATE, 0);
}

bool CheckChangeObject(int32_t object) {
    if (Object_IsDefined(object)) return true;
    Script_RuntimeError("Asking to change into non-existing object: %d", object);
    return false;
}

}  // namespace

// --- creating ---

CInstance* Command_InstanceCreateDepth(int32_t object, float x, float y, float depth, void* sequenceOwner,
                                       QZObjectBase* variables) {
    RoomState* room = RunningRoom();
    // The room is tested before the object, so without a running room even an unknown object gives
    // null with no error. The layer forms below test the object first and do report it.
    if (!room) return nullptr;
    if (!CheckObject(object)) return nullptr;
    return FinishCreate(BuildInstance(room, object, x, y, depth, -1), sequenceOwner, variables);
}

CInstance* Command_InstanceCreateLayer(int32_t object, float x, float y, int32_t layerId, void* sequenceOwner,
                                       QZObjectBase* variables) {
    if (!CheckObject(object)) return nullptr;
    RoomState* room = RunningRoom();
    LayerRef layer;
    // A missing room takes the same path as a missing layer: the console line and null.
    if (!room || !room->LayerWithId(layerId, &layer)) {
        DebugConsole_Output("Specified layer does not exist\n");
        return nullptr;
    }
    // The layer's own depth becomes the instance's depth, so a layer at depth 100 gives an
    // instance at depth 100.0.
    CInstance* instance = BuildInstance(room, object, x, y, float(layer.depth), layer.id);
    return FinishCreate(instance, sequenceOwner, variables);
}

CInstance* Command_InstanceCreateLayerNamed(int32_t object, float x, float y, const char* layerName,
                                            void* sequenceOwner, QZObjectBase* variables) {
    if (!CheckObject(object)) return nullptr;
    RoomState* room = RunningRoom();
    LayerRef layer;
    // A null name is reported like an unknown one, with an empty string in the message, because it
    // must not reach the lookup or the %s.
    if (!room || !layerName || !room->LayerNamed(layerName, &layer)) {
        Script_RuntimeError("instance_create_layer :: specified layer \"%s\" does not exist",
                            layerName ? layerName : "");
        return nullptr;
    }
    CInstance* instance = BuildInstance(room, object, x, y, float(layer.depth), layer.id);
    return FinishCreate(instance, sequenceOwner, variables);
}

void Instance_ApplyCreateVariables(CInstance* instance, QZObjectBase* variables) {
    if (!instance || !variables || !variables->variables || variables->variables->Count() == 0) return;
    const VariableMap* map = variables->variables;
    // Ids first: setting a variable on the instance may run a setter that writes to the struct.
    std::vector<int32_t> ids;
    ids.reserve(size_t(map->Count()));
    // The map is a hash table with gaps: the walk covers Capacity() slots, not Count(), and a hash
    // of 0 marks an empty slot.
    for (int32_t i = 0; i < map->Capacity(); ++i)
        if (map->Entries()[i].hash != 0) ids.push_back(map->Entries()[i].id);
    for (int32_t id : ids) {
        // Looked up afresh for each id, since a setter run for an earlier variable may have
        // removed this one or moved the map's storage.
        RValue* source = variables->FindVariable(id);
        if (!source) continue;
        if (!Object_SetVariable(instance, id, ARRAY_NO_INDEX, source)) continue;
        // The instance's own cell is read back after the set. A variable handled by a setter may
        // leave no such cell, and then there is nothing to rebind.
        RValue* cell = instance->FindVariable(id);
        if (!cell || cell->Kind() != VALUE_OBJECT || !cell->obj || !cell->obj->IsMethod()) continue;
        auto* method = static_cast<CScriptRef*>(cell->obj);
        // Only methods bound to this very struct are rebound. If fields a and b hold the same
        // method, a gets a copy and the original is bound to the instance; b then fails this test
        // and keeps the original, which by now has the right binding.
        if (method->boundSelf.Kind() != VALUE_OBJECT || method->boundSelf.obj != variables) continue;
        // A method made for the struct follows its variables onto the instance: the instance gets
        // its own copy bound to itself, and the struct's method is bound to the instance as well.
        auto* copy = new CScriptRef();
        copy->script = method->script;
        copy->nativeRoutine = method->nativeRoutine;
        copy->compiledFunction = method->compiledFunction;
        copy->staticStruct = method->staticStruct;
        copy->callHook = method->callHook;
        copy->constructHook = method->constructHook;
        copy->name = method->name;
        copy->hasInstanceHook = method->hasInstanceHook;
        copy->capturedLocals = method->capturedLocals;
        if (copy->capturedLocals.Kind() == VALUE_OBJECT && copy->capturedLocals.obj)
            GC_WriteBarrier(copy, copy->capturedLocals.obj);
        // Each object reference stored in the copy needs its own barrier; the captured locals are
        // checked for kind and null first because they may hold no object.
        if (copy->staticStruct) GC_WriteBarrier(copy, copy->staticStruct);
        copy->boundSelf.InitObject(instance);
        GC_WriteBarrier(copy, instance);
        // Only the pointer is swapped: the cell was tested above to be VALUE_OBJECT, so its kind
        // already fits.
        cell->obj = copy;
        GC_WriteBarrier(instance, copy);
        method->boundSelf.InitObject(instance);
        GC_WriteBarrier(method, instance);
    }
}

// --- destroying ---

void Command_InstanceDestroy(QZObjectBase* object) {
    if (!object || !object->IsInstance()) {
        Script_RuntimeError("not an instance");
        return;
    }
    auto* instance = static_cast<CInstance*>(object);
    // The flag is set before the events run, so a destroy event that destroys its own instance, or
    // a second destroy in the same step, returns here and the events run once.
    if (instance->instanceFlags & INSTANCE_DESTROY_RUNNING) return;
    instance->instanceFlags |= INSTANCE_DESTROY_RUNNING;
    PerformEventGuarded(instance, instance, EVENT_DESTROY, 0);
    PerformEventGuarded(instance, instance, EVENT_CLEANUP, 0);
    // Set only after both events, so during them the instance does not yet carry the destroyed
    // flag. The memory stays valid too, as the removal pass does the freeing.
    instance->instanceFlags |= INSTANCE_DESTROYED;
    ++g_DestroyedCount;
    // An instance sits in one of the two cached lists, so only the list that held it is marked for
    // rebuilding.
    if (instance->instanceFlags & INSTANCE_DEACTIVATED)
        g_InstanceListMarkers.deactivatedDirty = true;
    else
        g_InstanceListMarkers.activeDirty = true;
}

void Run_RemoveDestroyedInstances(bool roomEnding) {
    RoomState* room = RunningRoom();
    if (!room) return;
    const int64_t frame = host::RollbackFrame();
    // The due instances are collected before any event runs, because an event may create instances
    // and so reallocate the room's lists during the walk. The mask test picks those marked for
    // destruction but not yet destroyed, and the stamp must be older than the current frame: stamp
    // 10 waits at frame 10 and is taken at frame 11.
    std::vector<CInstance*> due;
    for (const std::vector<CInstance*>* list : {&room->active, &room->deactivated})
        for (CInstance* instance : *list)
            if ((instance->instanceFlags & (INSTANCE_BEING_DESTROYED | INSTANCE_DESTROYED)) == INSTANCE_BEING_DESTROYED &&
                instance->rollbackStamp < frame)
                due.push_back(instance);
    for (CInstance* instance : due) {
        // Command_InstanceDestroy runs both events and sets the flag itself; the other branch runs
        // clean-up alone and so has to set INSTANCE_DESTROYED here, or the room would keep the
        // instance.
        if (instance->instanceFlags & INSTANCE_DEFERRED_DESTROY_EVENT) {
            Command_InstanceDestroy(instance);
        } else {
            PerformEventGuarded(instance, instance, EVENT_CLEANUP, 0);
            instance->instanceFlags |= INSTANCE_DESTROYED;
        }
    }
    room->RemoveDestroyedInstances(roomEnding);
    // Reset outright rather than counted down, since the removal has just dealt with every
    // destroyed instance, including those the branch above did not count.
    g_DestroyedCount = 0;
}

void Command_PositionDestroy(float x, float y) {
    // The list is a snapshot, so an instance may already have been destroyed by the event of an
    // earlier one; the running flag in Command_InstanceDestroy turns that second call into a
    // no-op.
    for (CInstance* instance : InstancesAtPoint(x, y)) Command_InstanceDestroy(instance);
}

// --- changing ---

void Command_InstanceChange(QZObjectBase* self, int32_t object, bool perform) {
    if (!CheckChangeObject(object)) return;
    ChangeChecked(self, object, perform);
}

void Command_PositionChange(float x, float y, int32_t object, bool perform) {
    if (!CheckChangeObject(object)) return;
    // The object is checked once for the whole batch, so an unknown one gives a single error
    // however many instances hold the point, and none of them is changed.
    for (CInstance* instance : InstancesAtPoint(x, y)) ChangeChecked(instance, object, perform);
}

// --- counting ---

int32_t Command_InstanceNumber(int32_t target) {
    RoomState* room = RunningRoom();
    if (!room) return 0;
    if (target == -3) {
        int32_t n = 0;
        for (CInstance* instance : room->active) n += !instance->IsGone();
        return n;
    }
    // Ids and object indices share one number range, split at kFirstInstanceId: from there up the
    // target names one instance, below it an object.
    if (target >= kFirstInstanceId) {
        const CInstance* instance = CInstance::FindById(target);
        return instance && !instance->IsGone() ? 1 : 0;
    }
    CObjectType* type = Object_Find(target);
    if (!type) return 0;
    int32_t n = 0;
    // Instances changed this pass are still linked in their old object's family, so they are
    // skipped here and counted by their new object below. One changed from object 3 to object 5
    // counts for 5 and no longer for 3.
    for (InstanceListNode* node = type->familyInstances.head; node && node->instance; node = node->next)
        n += (node->instance->instanceFlags & (kInstanceGoneMask | INSTANCE_OBJECT_CHANGED)) == 0;
    for (CInstance* instance : g_PendingInstances.objectChanged)
        n += !instance->IsGone() && OfObject(instance, target);
    // An instance activated this pass but still held in the deactivated list is not in the family
    // list yet; without this loop it would be missed until the flush.
    for (CInstance* instance : g_PendingInstances.activated)
        n += (instance->instanceFlags & INSTANCE_IN_DEACTIVATED_LIST) && !instance->IsGone() &&
             OfObject(instance, target);
    return n;
}

// --- rooms and the game ---

void Command_RoomGoto(int32_t room) {
    // Once the end is requested, no later room change may replace it. A pending restart is not
    // protected: a valid room named after it takes its place.
    if (PendingRoom == kPendingFailureEnd || PendingRoom == kPendingGameEnd) {
        DebugConsole_Output("Unable to change room when exiting the game\n");
        return;
    }
    g_GameVariables.transitionKind = 0;
    if (rooms::IsDefined(room)) {
        PendingRoom = room;
        return;
    }
    // Set before the error: a script that catches it must not leave a change to a room that
    // does not exist.
    PendingRoom = kPendingFailureEnd;
    Script_RuntimeError("Unexisting room number: %d", room);
}

void Command_RoomGotoNext() {
    const int32_t current = RunningRoomIndex();
    // Tested before asking for the next room, so Command_RoomGoto is given only a neighbour that
    // exists. With the order 4, 7, 2, room 7 leads to 2, and room 2 ends the game.
    if (current == rooms::LastInOrder()) {
        PendingRoom = kPendingFailureEnd;
        Script_RuntimeError("Moving to next room after the last room.");
        return;
    }
    Command_RoomGoto(rooms::NextInOrder(current));
}

void Command_RoomGotoPrevious() {
    const int32_t current = RunningRoomIndex();
    if (current == rooms::FirstInOrder()) {
        PendingRoom = kPendingFailureEnd;
        Script_RuntimeError("Moving to previous room before the first room.");
        return;
    }
    Command_RoomGoto(rooms::PreviousInOrder(current));
}

void Command_GameEnd() {
    // A restart requested by the debugger must not be turned into an end by game code that runs
    // during it.
    if (g_DebuggerRestartInProgress) return;
    if (!g_gameEndCodesRan) {
        g_gameEndCodesRan = true;
        g_gameEndCodeRunning = true;
        // Cleared however a game-end code is left: game_end must work again after a caught error.
        struct Guard {
            ~Guard() { g_gameEndCodeRunning = false; }
        } guard;
        // Held as a local copy, so the loop does not depend on the data file's own list while
        // scripts run. Each code runs with the global object as both self and other.
        const std::vector<int32_t> codes = DataFile_GameEndCodes();
        for (int32_t index : codes) {
            CCode entry(index, 0);
            Code_ExecuteOrReport(g_GlobalObject, g_GlobalObject, &entry, nullptr, 0);
        }
    }
    // Reached on later calls as well: the codes are skipped then, but the request is made again.
    PendingRoom = kPendingGameEnd;
}

void Command_GameRestart() {
    PendingRoom = kPendingRestart;
    // (A debugger would hear "Game restarted" here; the runner has none.)
}

bool Command_GameEndCodeRunning() { return g_gameEndCodeRunning; }

void Command_ResetGameEnd() {
    g_gameEndCodesRan = false;
    g_gameEndCodeRunning = false;
}

// --- collision exclusion ---

void Collision_SetExcludeMask() {
    // The mask decides what the collision index holds, so changing it has no effect on entries
    // already there; the rebuild brings the index in line at once.
    g_CollisionExcludeMask |= INSTANCE_MANAGED;
    CollisionIndex_Rebuild(true);
}

void Collision_ClearExcludeMask() {
    g_CollisionExcludeMask &= ~uint32_t(INSTANCE_MANAGED);
    CollisionIndex_Rebuild(true);
}

// --- the seam to the script runtime ---

namespace {

QZObjectBase* SeamFindById(int32_t id) { return CInstance::FindById(id); }

// Translates the instance flags into the seam's own bits, so the script runtime need not know the
// flag layout. Like the other seam functions that take an object, it casts without a check: the
// caller must pass an instance.
uint32_t SeamState(QZObjectBase* object) {
    const uint32_t flags = static_cast<CInstance*>(object)->instanceFlags;
    uint32_t state = 0;
    if (flags & INSTANCE_DESTROYED) state |= InstanceSeam::DESTROYED;
    if (flags & INSTANCE_BEING_DESTROYED) state |= InstanceSeam::BEING_DESTROYED;
    if (flags & INSTANCE_DEACTIVATED) state |= InstanceSeam::DEACTIVATED;
    return state;
}

int32_t SeamInstanceId(QZObjectBase* object) { return static_cast<CInstance*>(object)->id; }
int32_t SeamObjectIndex(QZObjectBase* object) { return static_cast<CInstance*>(object)->objectIndex; }
const char* SeamObjectName(int32_t index) { return Object_IsDefined(index) ? Object_GetName(index) : nullptr; }

// False means there was no running room to walk. A visitor that stops the walk early still gives
// true.
bool SeamForEachInRoom(InstanceSeam::Visitor visit, void* context) {
    RoomState* room = RunningRoom();
    if (!room) return false;
    // By position: a visitor may make instances (appended) but nothing leaves before the flush.
    for (size_t i = 0; i < room->active.size(); ++i) {
        CInstance* instance = room->active[i];
        if (!instance->IsGone() && !visit(instance, context)) break;
    }
    return true;
}

// Visits the object's family and then, if asked, the instances changed or activated this pass.
// False means that the object does not exist; an early stop by the visitor gives true.
bool SeamForEachOfObject(int32_t objectIndex, uint32_t extraLists, InstanceSeam::Visitor visit, void* context) {
    CObjectType* type = Object_Find(objectIndex);
    if (!type) return false;
    for (InstanceListNode* node = type->familyInstances.head; node && node->instance;) {
        // Read before the visit, so the walk can go on even if the visitor unlinks the current
        // node.
        InstanceListNode* next = node->next;
        if (!node->instance->IsGone() && !visit(node->instance, context)) return true;
        node = next;
    }
    // Walks by index and reads the size each time, because a visitor may append to the list. It
    // returns false once the visitor stops, which keeps the second list from being walked.
    auto extra = [&](const std::vector<CInstance*>& list) {
        for (size_t i = 0; i < list.size(); ++i) {
            CInstance* instance = list[i];
            if (!instance->IsGone() && OfObject(instance, objectIndex) && !visit(instance, context))
                return false;
        }
        return true;
    };
    if ((extraLists & InstanceSeam::CHANGED_THIS_PASS) && !extra(g_PendingInstances.objectChanged)) return true;
    if (extraLists & InstanceSeam::ACTIVATED_THIS_PASS) extra(g_PendingInstances.activated);
    return true;
}

bool SeamIsManaged(QZObjectBase* object) {
    const CObjectType* type = static_cast<CInstance*>(object)->objectType;
    return type && (type->flags & OBJECT_MANAGED);
}

// Filled by position, so the order here must match the field order of InstanceSeam.
const InstanceSeam kSeam = {SeamFindById, SeamState, SeamInstanceId, SeamObjectIndex, SeamObjectName,
                            SeamForEachInRoom, SeamForEachOfObject, SeamIsManaged};

// Gives the error path the same failure end as an unknown room: the frame loop acts on it later,
// not at the point of the error.
void RequestFailureEnd() { PendingRoom = kPendingFailureEnd; }

}  // namespace

void Instance_Install() {
    g_InstanceSeam = &kSeam;
    g_ErrorHooks.objectName = Object_GetName;
    g_ErrorHooks.requestGameEnd = RequestFailureEnd;
    g_Registrar_Game = Game_RegisterFunctions;
    // The lambda fixes the second argument of Compute_BoundingBox, so the service slot needs only
    // the instance.
    g_InstanceServices.computeBoundingBox = [](CInstance* instance) { Compute_BoundingBox(instance, true); };
}
