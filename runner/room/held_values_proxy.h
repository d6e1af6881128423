// The collector's view of a room object (a camera, a layer) that holds script values outside any
// struct: a quiet container that marks those values while its owner lives. The owner detaches it
// when it goes; the collector frees it after that.
#pragma once

#include "runner/script/value/gc.h"
#include "runner/script/value/gc_internal.h"
#include "runner/script/value/object_container.h"
#include "runner/script/value/object_base.h"
#include "runner/script/value/rvalue.h"

// Owner has `void* proxy`; HeldValues(const Owner*) (found by argument lookup) lists the values
// to mark.
template <class Owner>
class HeldValuesProxy final : public QZObjectBase {
public:
    explicit HeldValuesProxy(Owner* o) : QZObjectBase(0, VALUE_UNSET), owner(o) {
        objectKind = OBJECT_KIND_CONTAINER;
        GC_RegisterQuietObject(this);
        ObjectContainer_Add(this);
    }
    bool Mark(uint32_t* bitmap, int32_t bitCount) override {
        if (!QZObjectBase::Mark(bitmap, bitCount)) return false;
        if (owner)
            for (RValue* value : HeldValues(owner)) RValue_GCMark(*value, this);
        return true;
    }
    void Free(bool keepSmallMap) override {
        FreeVariables(keepSmallMap, nullptr);
        delete this;
    }
    void FreeDeferred(bool keepSmallMap, GCReleaseList* list) override {
        FreeVariables(keepSmallMap, list);
        delete this;
    }

    // Gives the owner's proxy, if any, back to the collector.
    static void Detach(Owner* o) {
        auto* p = static_cast<HeldValuesProxy*>(o->proxy);
        if (!p) return;
        p->owner = nullptr;
        ObjectContainer_Remove(p);
        o->proxy = nullptr;
    }

private:
    Owner* owner;
};
