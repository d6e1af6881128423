// One generation of the collector: its remembered set, its root list, the index range of its
// objects in the object table and the counters that choose the next collection's target.
#pragma once

#include <climits>
#include <cstdint>
#include "runner/script/pointer_set.h"

class QZObjectBase;

constexpr int32_t GC_GENERATION_COUNT = 5;
constexpr int32_t GC_REMEMBERED_SET_CAPACITY = 16;

class GCGeneration {
public:
    GCGeneration() : remembered(GC_REMEMBERED_SET_CAPACITY) {}
    GCGeneration(const GCGeneration&) = delete;
    GCGeneration& operator=(const GCGeneration&) = delete;

    // Widens the index range to include the index.
    void IncludeIndex(int32_t index) {
        if (index < lowestIndex) lowestIndex = index;
        if (index > highestIndex) highestIndex = index;
    }
    void ResetRange() { lowestIndex = INT_MAX; highestIndex = -1; }
    // Sets the object's remembered flag and puts it in the remembered set.
    void Remember(QZObjectBase* object);
    void Forget(QZObjectBase* object);
    // Remembered set emptied at its capacity, roots dropped, range and counters back to their
    // start; the frame of the last collection and the traversal time stay.
    void ClearRemembered();
    void AddRoot(QZObjectBase* object);

    PointerSet remembered;
    QZObjectBase** roots = nullptr;
    int32_t rootCount = 0;
    int32_t rootCapacity = 0;
    int32_t number = 0;
    int32_t lowestIndex = INT_MAX;
    int32_t highestIndex = -1;
    int32_t lastCollectionFrame = -1;
    int32_t referenceMarked = 0;
    int32_t referenceFreed = 0;
    int32_t markedCount = 0;    // "objects_touched" of its last collection
    int32_t freedCount = 0;     // "objects_collected"
    float referenceRatio = 4096.0f;
    int32_t previousMaxAge = 0;
    int32_t maxAge = 0;
    int32_t referenceGeneration = 0;
    int64_t traversalTime = 0;  // microseconds spent on its last collection
};

// The generation record of a number 0 to 4.
GCGeneration& GC_Generation(int32_t number);
