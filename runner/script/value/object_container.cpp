/*
 * Keeps objects alive through one installed global container: ObjectContainer_Add puts them in its
 * member set, and Mark queues that set for the collector whenever the container itself gets
 * marked.
 */
#include "runner/script/value/object_container.h"

#include "runner/script/value/gc.h"
#include "runner/script/value/gc_internal.h"

namespace {
QZObjectBase* g_globalContainer = nullptr;
}

QZObjectBase* GC_GlobalContainer() { return g_globalContainer; }
void GC_SetGlobalContainer(QZObjectBase* container) { g_globalContainer = container; }

GCObjectContainer::GCObjectContainer() : QZObjectBase(0, VALUE_UNSET), members(8) {
    objectKind = OBJECT_KIND_CONTAINER;
    GC_RegisterQuietObject(this);
}

GCObjectContainer::~GCObjectContainer() {
    // Deleting a container that is not the installed one leaves the global pointer alone.
    if (g_globalContainer == this) g_globalContainer = nullptr;
}

bool GCObjectContainer::Mark(uint32_t* bitmap, int32_t bitCount) {
    // Members are queued only when the base mark returns true.
    if (!QZObjectBase::Mark(bitmap, bitCount)) return false;
    members.ForEach([](void* member) { GC_QueueForMarking(static_cast<QZObjectBase*>(member), false); });
    return true;
}

void GCObjectContainer::Free(bool keepSmallMap) {
    DetachWeakRefs();
    FreeVariables(keepSmallMap, nullptr);
    delete this;
}

void GCObjectContainer::FreeDeferred(bool keepSmallMap, GCReleaseList* list) {
    FreeVariables(keepSmallMap, list);
    delete this;
}

void ObjectContainer_Add(QZObjectBase* object) {
    // The setter accepts any QZObjectBase, so the cast gives null for another class as well as for
    // no container.
    auto* container = dynamic_cast<GCObjectContainer*>(g_globalContainer);
    if (!container || !object) return;
    container->members.Insert(object);
    // Reports the new reference to the collector, since the set insert alone does not.
    GC_WriteBarrier(container, object);
}

void ObjectContainer_Remove(QZObjectBase* object) {
    auto* container = dynamic_cast<GCObjectContainer*>(g_globalContainer);
    if (!container || !object) return;
    // An instance's physics object goes with it here once instances exist.
    if (container->members.Remove(object)) container->members.Shrink();
}
