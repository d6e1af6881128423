// What values and arrays need of the garbage collector: the write barrier, the owner stack and
// the registry of collected objects. Until the generational collector lands, the barrier only
// counts and objects live until GC_FreeAllObjects.
#pragma once

#include <cstdint>

class QZObjectBase;

// Must be called whenever a reference to target is stored into container.
void GC_WriteBarrier(QZObjectBase* container, QZObjectBase* target);
// Number of barrier calls with a target (lets tests see that stores are reported).
uint64_t GC_WriteBarrierCount();

void GCOwnerStack_Push(QZObjectBase* object);
void GCOwnerStack_Pop(int32_t n);
QZObjectBase* GCOwnerStack_Top();
int32_t GCOwnerStack_Depth();

// Pushes a container for the length of a scope (also left by an exception).
class GCOwnerScope {
public:
    explicit GCOwnerScope(QZObjectBase* container) { GCOwnerStack_Push(container); }
    ~GCOwnerScope() { GCOwnerStack_Pop(1); }
    GCOwnerScope(const GCOwnerScope&) = delete;
    GCOwnerScope& operator=(const GCOwnerScope&) = delete;
};

// The global object container: runner-held objects live here; null until the collector lands.
QZObjectBase* GC_GlobalContainer();

// Every collected object enters the registry when made.
void GC_TrackObject(QZObjectBase* object);
void GC_UntrackObject(QZObjectBase* object);
int64_t GC_LiveObjectCount();
// Frees every collected object (end of run and test teardown).
void GC_FreeAllObjects();
