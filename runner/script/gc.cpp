#include "runner/script/gc.h"

#include <vector>
#include "runner/script/object_base.h"

namespace {
std::vector<QZObjectBase*> g_ownerStack;
uint64_t g_barrierCount = 0;
// Stand-in registry: a doubly linked list through the objects' next/prev links.
QZObjectBase* g_objects = nullptr;
int64_t g_liveObjects = 0;
}

void GC_WriteBarrier(QZObjectBase*, QZObjectBase* target) {
    if (target) ++g_barrierCount;
}

uint64_t GC_WriteBarrierCount() { return g_barrierCount; }

void GCOwnerStack_Push(QZObjectBase* object) { g_ownerStack.push_back(object); }

void GCOwnerStack_Pop(int32_t n) {
    size_t k = n < 0 ? 0 : size_t(n);
    g_ownerStack.resize(k >= g_ownerStack.size() ? 0 : g_ownerStack.size() - k);
}

QZObjectBase* GCOwnerStack_Top() { return g_ownerStack.empty() ? nullptr : g_ownerStack.back(); }
int32_t GCOwnerStack_Depth() { return int32_t(g_ownerStack.size()); }

QZObjectBase* GC_GlobalContainer() { return nullptr; }

void GC_TrackObject(QZObjectBase* object) {
    object->prev = nullptr;
    object->next = g_objects;
    if (g_objects) g_objects->prev = object;
    g_objects = object;
    ++g_liveObjects;
}

void GC_UntrackObject(QZObjectBase* object) {
    if (object->prev) object->prev->next = object->next;
    else if (g_objects == object) g_objects = object->next;
    else return;  // not tracked
    if (object->next) object->next->prev = object->prev;
    object->next = object->prev = nullptr;
    --g_liveObjects;
}

int64_t GC_LiveObjectCount() { return g_liveObjects; }

void GC_FreeAllObjects() {
    // Every object goes, so references between them must not be followed: releasing an array
    // value touches its record, which may already be freed. Drop those references first.
    for (QZObjectBase* o = g_objects; o; o = o->next) o->ForgetArrayReferences();
    while (g_objects) {
        QZObjectBase* o = g_objects;
        GC_UntrackObject(o);
        delete o;
    }
}
