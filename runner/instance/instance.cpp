#include "runner/instance/instance.h"

#include <algorithm>

#include "runner/instance/event_dispatch.h"
#include "runner/instance/object_type.h"
#include "runner/room/room.h"
#include "runner/script/entry_points.h"
#include "runner/script/gc.h"
#include "runner/script/gc_internal.h"
#include "runner/script/int_hash_map.h"
#include "runner/script/object_container.h"
#include "runner/script/variable_map.h"

int64_t g_InstanceFrame = 0;
PendingInstanceLists g_PendingInstances;

namespace {

IntHashMap<CInstance>& IdMap() {
    static auto* map = new IntHashMap<CInstance>();
    return *map;
}

int32_t g_lastId = kFirstInstanceId;
QZObjectBase* g_instancePrototype = nullptr;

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

void EraseFrom(std::vector<CInstance*>& list, CInstance* instance) {
    auto it = std::find(list.begin(), list.end(), instance);
    if (it != list.end()) list.erase(it);
}

}  // namespace

CInstance::CInstance() : QZObjectBase(g_StructSlotCount, VALUE_UNSET) {
    objectKind = OBJECT_KIND_INSTANCE;
    className = "instance";
    getOwnProperty = g_DefaultPropertyHooks.getOwnProperty;
    deleteProperty = g_DefaultPropertyHooks.deleteProperty;
    defineProperty = g_DefaultPropertyHooks.defineProperty;
    GC_RegisterQuietObject(this);
    prototype = InstancePrototype();
    GC_WriteBarrier(this, prototype);
}

CInstance::~CInstance() {
    // Whoever frees an instance (the room, or the collector at release) leaves nothing pointing
    // at the dead record.
    if (IdMap().Find(id) == this) IdMap().Remove(id);
    LeaveObjectLists();
    EraseFrom(g_PendingInstances.activated, this);
    EraseFrom(g_PendingInstances.objectChanged, this);
    EraseFrom(g_PendingInstances.depthChanged, this);
}

CInstance* CInstance::Create(int32_t objectIndex, double x, double y, int32_t id) {
    auto* instance = new CInstance();
    instance->id = id > 0 ? id : Instance_NextId();
    if (instance->id > g_lastId) g_lastId = instance->id;
    instance->objectIndex = objectIndex;
    instance->objectType = Object_Find(objectIndex);
    instance->x = instance->xstart = instance->xprevious = x;
    instance->y = instance->ystart = instance->yprevious = y;
    instance->instanceFlags = INSTANCE_OUT_OF_ROOM;
    if (const CObjectType* type = instance->objectType) {
        instance->spriteIndex = type->spriteIndex;
        instance->depth = type->depth;
        if (type->flags & OBJECT_VISIBLE) instance->instanceFlags |= INSTANCE_VISIBLE;
        if (type->flags & OBJECT_SOLID) instance->instanceFlags |= INSTANCE_SOLID;
        if (type->flags & OBJECT_PERSISTENT) instance->instanceFlags |= INSTANCE_PERSISTENT;
    }
    instance->createdFrame = g_InstanceFrame;
    ObjectContainer_Add(instance);
    Instance_Register(instance);
    instance->JoinObjectLists();
    return instance;
}

CInstance* CInstance::FindById(int32_t id) {
    if (id < 0) return nullptr;
    return IdMap().Find(id);
}

void CInstance::AdvanceAnimation() {
    imageIndex += imageSpeed;
    if (imageNumber <= 0) return;  // no sprite: nothing to wrap over
    const double frames = imageNumber;
    if (imageIndex >= frames) {
        imageIndex -= frames;
    } else if (imageIndex < 0) {
        imageIndex += frames;
    } else {
        return;
    }
    PerformEvent(this, this, objectIndex, EVENT_OTHER, OTHER_ANIMATION_END);
}

void CInstance::SetDepth(double newDepth) {
    if (newDepth == depth) return;
    depth = newDepth;
    if (std::find(g_PendingInstances.depthChanged.begin(), g_PendingInstances.depthChanged.end(), this) ==
        g_PendingInstances.depthChanged.end())
        g_PendingInstances.depthChanged.push_back(this);
}

void CInstance::JoinObjectLists() {
    if (inObjectLists || !objectType) return;
    objectType->AddInstance(this);
    inObjectLists = true;
}

void CInstance::LeaveObjectLists() {
    if (!inObjectLists || !objectType) return;
    objectType->RemoveInstance(this);
    inObjectLists = false;
}

void CInstance::CopyFrom(const CInstance* source) {
    if (!source || source == this) return;
    if (objectType != source->objectType) {
        LeaveObjectLists();
        objectType = source->objectType;
    }
    id = source->id;
    objectIndex = source->objectIndex;
    instanceFlags = source->instanceFlags;
    x = source->x, y = source->y, xstart = source->xstart, ystart = source->ystart;
    xprevious = source->xprevious, yprevious = source->yprevious;
    hspeed = source->hspeed, vspeed = source->vspeed;
    spriteIndex = source->spriteIndex, imageNumber = source->imageNumber;
    imageIndex = source->imageIndex, imageSpeed = source->imageSpeed;
    imageXScale = source->imageXScale, imageYScale = source->imageYScale;
    imageAngle = source->imageAngle, imageAlpha = source->imageAlpha, imageBlend = source->imageBlend;
    depth = source->depth;
    layerId = source->layerId;
    createdFrame = source->createdFrame;
    if (source->variables) {
        GCOwnerScope owner(this);
        const VariableMap::Entry* entries = source->variables->Entries();
        for (int32_t i = 0; i < source->variables->Capacity(); ++i) {
            if (entries[i].hash == 0) continue;
            GetOrCreateVariable(entries[i].id)->Assign(*entries[i].cell);
        }
    }
}

int32_t Instance_NextId() { return ++g_lastId; }
void Instance_SetLastId(int32_t lastId) { g_lastId = lastId; }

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
    Instance_Unregister(instance);
    instance->LeaveObjectLists();
    EraseFrom(g_PendingInstances.activated, instance);
    EraseFrom(g_PendingInstances.objectChanged, instance);
    EraseFrom(g_PendingInstances.depthChanged, instance);
    instance->instanceFlags |= INSTANCE_DESTROYED;
    // Script variables may still hold it; the collector frees it once nothing does.
    ObjectContainer_Remove(instance);
}

void Instance_DeleteAll() {
    for (CInstance* instance : Instance_All()) Instance_Free(instance);
    IdMap().Clear();
    g_PendingInstances = PendingInstanceLists{};
    g_lastId = kFirstInstanceId;
}
