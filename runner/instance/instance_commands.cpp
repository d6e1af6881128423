#include "runner/instance/instance_commands.h"

#include "runner/host/host_state.h"
#include "runner/instance/instance.h"
#include "runner/instance/object_type.h"
#include "runner/room/room.h"
#include "runner/script/conversions.h"
#include "runner/script/entry_points.h"
#include "runner/script/error.h"
#include "runner/script/function_registry.h"
#include "runner/script/rvalue.h"

void Command_GameEnd() { PendingRoom = kPendingGameEnd; }

void Command_GameRestart() { PendingRoom = kPendingRestart; }

void Command_RoomGoto(int32_t room) {
    if (PendingRoom == kPendingFailureEnd || PendingRoom == kPendingGameEnd) {
        DebugConsole_Output("Unable to change room when exiting the game\n");
        return;
    }
    if (Room_IsDefined(room)) {
        PendingRoom = room;
        return;
    }
    // Set before the error: a script that catches it must not leave a change to a room that
    // does not exist.
    PendingRoom = kPendingFailureEnd;
    Script_RuntimeError("Unexisting room number: %d", room);
}

void Command_RoomGotoNext() {
    const int32_t current = Room_CurrentIndex();
    if (current == Room_LastInOrder()) {
        PendingRoom = kPendingFailureEnd;
        Script_RuntimeError("Moving to next room after the last room.");
        return;
    }
    Command_RoomGoto(Room_NextInOrder(current));
}

void Command_RoomGotoPrevious() {
    const int32_t current = Room_CurrentIndex();
    if (current == Room_FirstInOrder()) {
        PendingRoom = kPendingFailureEnd;
        Script_RuntimeError("Moving to previous room before the first room.");
        return;
    }
    Command_RoomGoto(Room_PreviousInOrder(current));
}

void F_GameEnd(RValue&, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { Command_GameEnd(); }
void F_GameRestart(RValue&, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { Command_GameRestart(); }
void F_RoomGoto(RValue&, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    Command_RoomGoto(argc > 0 ? Arg_GetInt32(args, 0) : -1);
}
void F_RoomGotoNext(RValue&, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { Command_RoomGotoNext(); }
void F_RoomGotoPrevious(RValue&, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { Command_RoomGotoPrevious(); }

void Game_RegisterFunctions() {
    Function_Add("game_end", F_GameEnd, -1, false);
    Function_Add("game_restart", F_GameRestart, 0, false);
    Function_Add("room_goto", F_RoomGoto, 1, false);
    Function_Add("room_goto_next", F_RoomGotoNext, 0, false);
    Function_Add("room_goto_previous", F_RoomGotoPrevious, 0, false);
}

namespace {

QZObjectBase* SeamFindById(int32_t id) { return CInstance::FindById(id); }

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

bool SeamForEachInRoom(InstanceSeam::Visitor visit, void* context) {
    CRoom* room = Room_Current();
    if (!room) return false;
    const std::vector<CInstance*> list = room->active;
    for (CInstance* instance : list)
        if (instance->IsActive() && !visit(instance, context)) break;
    return true;
}

bool OfObject(const CInstance* instance, int32_t objectIndex) {
    return instance->objectIndex == objectIndex || (instance->objectType && instance->objectType->InheritsFrom(objectIndex));
}

bool SeamForEachOfObject(int32_t objectIndex, uint32_t extraLists, InstanceSeam::Visitor visit, void* context) {
    CObjectType* type = Object_Find(objectIndex);
    if (!type) return false;
    const std::vector<CInstance*> family = type->familyInstances;
    for (CInstance* instance : family)
        if (instance->IsActive() && !visit(instance, context)) return true;
    auto extra = [&](const std::vector<CInstance*>& list) {
        const std::vector<CInstance*> copy = list;
        for (CInstance* instance : copy)
            if (instance->IsActive() && OfObject(instance, objectIndex) && !visit(instance, context)) return false;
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

const InstanceSeam kSeam = {SeamFindById, SeamState, SeamInstanceId, SeamObjectIndex, SeamObjectName,
                            SeamForEachInRoom, SeamForEachOfObject, SeamIsManaged};

void RequestFailureEnd() { PendingRoom = kPendingFailureEnd; }

}  // namespace

void Instance_Install() {
    g_InstanceSeam = &kSeam;
    g_ErrorHooks.roomName = Room_GetName;
    g_ErrorHooks.objectName = Object_GetName;
    g_ErrorHooks.requestGameEnd = RequestFailureEnd;
    g_Registrar_Game = Game_RegisterFunctions;
}
