// A clean collector for each test (tests/support/runtime_harness.h): an empty object table, a
// fake clock, no collector thread, and a global struct and global container in generation 4; the
// struct roots whatever a test stores into it. Every service is restored after the test.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "runner/platform/timing.h"
#include "runner/script/registry/code_services.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/gc_internal.h"
#include "runner/script/memory/memory.h"
#include "runner/script/value/object_base.h"
#include "runner/script/value/object_container.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/registry/variable_names.h"
#include "runner/script/value/weak_ref.h"
#include "tests/support/runtime_harness.h"

class GCFixture : public ::testing::Test {
protected:
    void SetUp() override {
        runtime.emplace(&clock);
        global = runtime->global;
        container = runtime->container;
    }

    void TearDown() override { runtime.reset(); }

    // Every call does the least it may: no time budget, and the clock moves at every reading.
    void SlowCalls() {
        GC_SetTargetFrameTime(0);
        clock.SetStep(1);
    }
    // Runs the collection in progress to its end.
    void FinishCollection() {
        GC_SetTargetFrameTime(1000000);
        for (int i = 0; i < 100000 && GC_CollectionInProgress(); ++i) GC_Collect(-1);
        ASSERT_FALSE(GC_CollectionInProgress());
    }
    // Calls GC_Collect(-1) until the condition holds (at most `limit` calls).
    template <class Condition>
    void CollectUntil(Condition condition, int limit = 100000) {
        for (int i = 0; i < limit && !condition(); ++i) GC_Collect(-1);
        ASSERT_TRUE(condition());
    }

    static void ResetSwitches() { test_support::Runtime_ResetCollector(); }

    // Runs fn on each case of a table in turn, each on a clean collector: the fixture is torn down
    // and set up again between two cases.
    template <class Case, size_t N, class Fn>
    void EachCaseOnACleanCollector(const Case (&cases)[N], Fn fn) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            if (&c != cases) {
                TearDown();
                SetUp();
            }
            fn(c);
        }
    }

    static QZObjectBase* NewStruct(int32_t generation = -1) {
        int32_t saved = GC_GetAllocGeneration();
        if (generation >= 0) GC_SetAllocGeneration(generation);
        QZObjectBase* o = QZObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
        GC_SetAllocGeneration(saved);
        return o;
    }

    // An array value of n undefined elements (the caller's reference).
    static RValue NewArray(int32_t n = 0) {
        RValue v;
        RValue_InitArray(&v, RefArray_New());
        RefArray_Resize(v.arr, n);
        return v;
    }

    static int32_t Id(const std::string& name) { return Variable_GetIdForName(name.c_str()); }

    // A store through the owner stack, as compiled code does it: the barrier sees it.
    static void Store(QZObjectBase* container, const std::string& name, const RValue& value) {
        GCOwnerScope owner(container);
        container->GetOrCreateVariable(Id(name))->Assign(value);
    }
    static void Store(QZObjectBase* container, const std::string& name, QZObjectBase* object) {
        RValue v;
        v.InitObject(object);
        Store(container, name, v);
    }
    static void StoreElement(const RValue& array, int32_t index, const RValue& value) {
        GCOwnerScope owner(array.arr->holder);
        array.arr->elements[index].Assign(value);
    }
    static void StoreElement(const RValue& array, int32_t index, QZObjectBase* object) {
        RValue v;
        v.InitObject(object);
        StoreElement(array, index, v);
    }
    // A store that bypasses the owner stack: the barrier never hears of it.
    static void StoreUnreported(QZObjectBase* container, const std::string& name, QZObjectBase* object) {
        RValue* cell = container->GetOrCreateVariable(Id(name));
        cell->Free();
        cell->InitObject(object);
    }
    static void Drop(QZObjectBase* container, const std::string& name) {
        container->GetOrCreateVariable(Id(name))->SetUndefined();
    }

    // Roots an object: stored into the global struct.
    void Root(const std::string& name, QZObjectBase* object) { Store(global, name, object); }

    // A weak reference kept alive by the global struct: tells whether its target still lives
    // without touching the target's memory.
    CWeakRef* Probe(QZObjectBase* target) {
        CWeakRef* reference = WeakRef_Create(target);
        Root("@probe" + std::to_string(probeCount++), reference);
        return reference;
    }
    static bool Alive(const CWeakRef* probe) { return probe->target != nullptr; }

    // A threaded sweep's batch finished and handed back to the main thread.
    static void FinishThreadedSweep() {
        GC_WaitForThread();
        GC_FinishSweep();
    }

    FakeClock clock;
    std::optional<test_support::RuntimeHarness> runtime;
    QZObjectBase* global = nullptr;
    GCObjectContainer* container = nullptr;
    int32_t probeCount = 0;
};

// The same with the threaded sweep on and the collector thread running.
class ThreadedGCFixture : public GCFixture {
protected:
    void SetUp() override {
        GCFixture::SetUp();
        GC_SetThreadedSweep(true);
        GC_StartThread();
        ASSERT_TRUE(GC_ThreadRunning());
    }
};
