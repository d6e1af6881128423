// The least running game a saved game can be loaded into: a collector with its global struct
// and container, two object types, and a running room of two instances beside a parked room.
// Made before an input and taken apart after it.
#pragma once

#include "runner/instance/instance.h"
#include "runner/instance/object_type.h"
#include "runner/room/room.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/object_container.h"
#include "runner/script/registry/variable_registry.h"

inline void SaveGameWorld_Make() {
    GC_SetAllocGeneration(4);
    auto* container = new GCObjectContainer();
    GC_SetGlobalContainer(container);
    QZObjectBase* global = GlobalStruct_Get();
    global->AddNamedObject("@@ObjectContainer@@", container, 0);
    GC_SetAllocGeneration(0);
    Object_Add(0, "oHero", -1);
    Object_Add(1, "oCoin", -1);
    Object_Link();
    RoomArray_SetLength(2);
    auto* room = new CRoom();
    RoomArray_Set(0, room);
    Room_SetCurrent(0, room);
    room->AddInstance(CInstance::Create(0, 10, 20));
    room->AddInstance(CInstance::Create(1, 30, 40));
}

inline void SaveGameWorld_Free() {
    for (int32_t i = 0; i < RoomArray_Length(); ++i) {
        if (CRoom* room = RoomArray_Get(i)) {
            room->active.clear();
            room->deactivated.clear();
        }
    }
    Instance_DeleteAll();
    for (int32_t i = 0; i < RoomArray_Length(); ++i) {
        delete RoomArray_Get(i);
        RoomArray_Set(i, nullptr);
    }
    RoomArray_SetLength(0);
    Room_SetCurrent(-1, nullptr);
    Object_FreeAll();
    GC_FreeAllObjects();
    g_GlobalObject = nullptr;
    GC_SetGlobalStruct(nullptr);
    GC_SetGlobalContainer(nullptr);
}
