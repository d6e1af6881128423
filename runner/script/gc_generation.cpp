#include "runner/script/gc_generation.h"

#include "runner/script/memory.h"
#include "runner/script/object_base.h"

GCGeneration& GC_Generation(int32_t number) {
    // Made on first use and kept to the end of the process: the collector thread and late
    // destructors may still reach them while other statics go away.
    static GCGeneration* const generations = [] {
        auto* g = new GCGeneration[GC_GENERATION_COUNT];
        for (int32_t i = 0; i < GC_GENERATION_COUNT; ++i) g[i].number = i;
        return g;
    }();
    return generations[number];
}

void GCGeneration::Remember(QZObjectBase* object) {
    object->flags |= OBJECT_REMEMBERED;
    remembered.Insert(object);
}

void GCGeneration::Forget(QZObjectBase* object) { remembered.Remove(object); }

void GCGeneration::ClearRemembered() {
    remembered.Reset(remembered.Capacity());
    rootCount = 0;
    ResetRange();
    referenceMarked = 0;
    referenceFreed = 0;
    markedCount = 0;
    freedCount = 0;
    referenceRatio = 4096.0f;
    previousMaxAge = 0;
    maxAge = 0;
    referenceGeneration = 0;
}

void GCGeneration::AddRoot(QZObjectBase* object) {
    if (rootCount == rootCapacity) {
        rootCapacity = rootCapacity ? rootCapacity * 2 : 1;
        roots = static_cast<QZObjectBase**>(CodeMain_Realloc(roots, sizeof(QZObjectBase*) * size_t(rootCapacity)));
    }
    roots[rootCount++] = object;
}
