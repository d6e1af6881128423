// The global object container: runner code that keeps an object outside script variables adds
// it here, and the container's mark keeps every member alive.
#pragma once

#include "runner/script/value/object_base.h"
#include "runner/script/value/pointer_set.h"

class GCObjectContainer final : public QZObjectBase {
public:
    GCObjectContainer();  // registered, empty
    ~GCObjectContainer() override;
    bool Mark(uint32_t* bitmap, int32_t bitCount) override;
    void Free(bool keepSmallMap) override;
    void FreeDeferred(bool keepSmallMap, GCReleaseList* list) override;

    PointerSet members;
};

// Both do nothing while there is no global container.
void ObjectContainer_Add(QZObjectBase* object);
void ObjectContainer_Remove(QZObjectBase* object);

// The global container, null until game load makes one.
QZObjectBase* GC_GlobalContainer();
void GC_SetGlobalContainer(QZObjectBase* container);
