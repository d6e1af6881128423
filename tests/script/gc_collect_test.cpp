// Collections: what survives, what is freed, dispose handlers, promotion and the gc_* switches.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/script/gc_fixture.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/registry/code_services.h"
#include "runner/script/value/script_ref.h"

namespace {

class GCCollect : public GCFixture {};

TEST_F(GCCollect, UnreachableObjectsAreFreedAndReachableOnesKept) {
    QZObjectBase* kept = NewStruct();
    Root("kept", kept);
    CWeakRef* keptProbe = Probe(kept);
    CWeakRef* deadProbe = Probe(NewStruct());
    int64_t live = GC_LiveObjectCount();

    GC_Collect(0);

    EXPECT_TRUE(Alive(keptProbe));
    EXPECT_FALSE(Alive(deadProbe));
    EXPECT_EQ(GC_LiveObjectCount(), live - 1);
    GCStats stats = GC_GetStats();
    EXPECT_EQ(stats.objectsCollected, 1);
    EXPECT_EQ(stats.generationCollected, 0);
}

// Dead objects that refer to each other, arrays inside arrays included: freeing one must never
// touch another's freed record (run under AddressSanitizer).
class GCCycles : public GCFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(GCCycles, CyclesAndNestedArraysAreFreed) {
    if (GetParam()) {
        GC_SetThreadedSweep(true);
        GC_StartThread();
    }
    std::vector<CWeakRef*> probes;

    QZObjectBase* a = NewStruct();
    QZObjectBase* b = NewStruct();
    Store(a, "other", b);
    Store(b, "other", a);
    probes.push_back(Probe(a));
    probes.push_back(Probe(b));

    RValue self = NewArray(1);
    StoreElement(self, 0, self);  // an array holding itself
    probes.push_back(Probe(self.arr->holder));

    // A struct holding an array that holds arrays, one of which holds the first array and a
    // string, the other the struct.
    QZObjectBase* s = NewStruct();
    RValue outer = NewArray(2);
    RValue inner1 = NewArray(2);
    RValue inner2 = NewArray(1);
    RValue text;
    RValue_InitString(&text, "shared text");
    StoreElement(outer, 0, inner1);
    StoreElement(outer, 1, inner2);
    StoreElement(inner1, 0, outer);
    StoreElement(inner1, 1, text);
    StoreElement(inner2, 0, s);
    Store(s, "list", outer);
    Store(s, "name", text);
    for (const RValue* v : {&outer, &inner1, &inner2}) probes.push_back(Probe(v->arr->holder));
    probes.push_back(Probe(s));
    RefString* record = text.str;
    record->AddRef();  // watch the count

    for (RValue* v : {&self, &outer, &inner1, &inner2, &text}) v->Free();
    EXPECT_EQ(record->count.load(), 3);  // inner1's element, s's "name", the test's own

    GC_Collect(0);
    if (GetParam()) FinishThreadedSweep();

    for (CWeakRef* probe : probes) EXPECT_FALSE(Alive(probe));
    EXPECT_EQ(record->count.load(), 1);
    RefString::Release(record);
}

INSTANTIATE_TEST_SUITE_P(Sweep, GCCycles, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Threaded" : "AtOnce"; });

// A struct's method values are marked as its members are met: what a method is bound to, the
// locals it captured and its static struct live as long as a struct holds the method, in a
// collection done at once and in one spread over many calls.
class GCMethodMembers : public GCFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(GCMethodMembers, WhatAHeldMethodNamesLivesAsLongAsTheMethod) {
    const bool spread = GetParam();
    QZObjectBase* holder = NewStruct();
    Root("holder", holder);
    // Enough members that the holder's map is walked in more than one call when spread.
    for (int32_t i = 0; i < 40; ++i) Store(holder, "filler" + std::to_string(i), NewStruct());
    QZObjectBase* self = NewStruct();
    QZObjectBase* locals = NewStruct();
    QZObjectBase* statics = NewStruct();
    auto* method = new CScriptRef();
    {
        GCOwnerScope owner(method);
        method->boundSelf.InitObject(self);
        method->capturedLocals.InitObject(locals);
        method->staticStruct = statics;
    }
    Store(holder, "method", method);
    const std::vector<CWeakRef*> probes = {Probe(method), Probe(self), Probe(locals), Probe(statics)};

    auto collect = [&] {
        if (spread) {
            SlowCalls();
            GC_Collect(-1);
            FinishCollection();
        } else {
            GC_Collect(0);
        }
    };
    collect();
    for (CWeakRef* probe : probes) EXPECT_TRUE(Alive(probe));
    // Marked again by the next collection, as a struct's members are each time.
    collect();
    for (CWeakRef* probe : probes) EXPECT_TRUE(Alive(probe));

    Drop(holder, "method");
    collect();
    for (CWeakRef* probe : probes) EXPECT_FALSE(Alive(probe));
}

INSTANTIATE_TEST_SUITE_P(Calls, GCMethodMembers, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Spread" : "AtOnce"; });

TEST_F(GCCollect, FreeAllObjectsIsSafeForArraysHoldingArrays) {
    RValue outer = NewArray(2);
    RValue inner = NewArray(1);
    StoreElement(outer, 0, inner);
    StoreElement(inner, 0, outer);
    StoreElement(outer, 1, outer);
    Root("outer", outer.arr->holder);
    outer.Free();
    inner.Free();
    GC_FreeAllObjects();
    EXPECT_EQ(GC_LiveObjectCount(), 0);
    global = nullptr;
}

TEST_F(GCCollect, WeakReferenceReadsUndefinedOnceItsTargetIsCollected) {
    QZObjectBase* target = NewStruct();
    CWeakRef* reference = WeakRef_Create(target);
    Root("ref", reference);
    Root("target", target);
    int32_t refId = Id("ref");

    GC_Collect(0);
    RValue* read = reference->GetVariableForRead(refId);
    ASSERT_EQ(read->Kind(), uint32_t(VALUE_OBJECT));
    EXPECT_EQ(read->obj, target);

    Drop(global, "target");
    GC_Collect(3);  // the global struct was a root of 0 to 3 through its remembered places
    read = reference->GetVariableForRead(refId);
    EXPECT_EQ(read->Kind(), uint32_t(VALUE_UNDEFINED));
    EXPECT_EQ(reference->target, nullptr);
}

// --- dispose handlers ---

struct DisposeLog {
    int calls = 0;
    QZObjectBase* lastSelf = nullptr;
    QZObjectBase* resurrectInto = nullptr;
    QZObjectBase* resurrectOnly = nullptr;  // when set, the one object the handler brings back
};
DisposeLog g_disposeLog;

bool RecordDispose(const RValue&, QZObjectBase* self, RValue*) {
    ++g_disposeLog.calls;
    g_disposeLog.lastSelf = self;
    QZObjectBase* only = g_disposeLog.resurrectOnly;
    if (QZObjectBase* home = g_disposeLog.resurrectInto; home && (!only || only == self)) {
        GCOwnerScope owner(home);
        RValue v;
        v.InitObject(self);
        home->GetOrCreateVariable(Variable_GetIdForName("resurrected"))->Assign(v);
    }
    return true;
}

class GCDispose : public GCFixture {
protected:
    void SetUp() override {
        GCFixture::SetUp();
        g_disposeLog = DisposeLog{};
        g_CodeServices.methodCallOnSelf = RecordDispose;
    }
    // A struct whose "@@Dispose@@" member holds a method-like object value.
    QZObjectBase* NewDisposable(int32_t generation = -1) {
        QZObjectBase* o = NewStruct(generation);
        Store(o, "@@Dispose@@", NewStruct());
        return o;
    }
};

TEST_F(GCDispose, RunsOnceAndTheCollectionThatRanItFreesNothing) {
    QZObjectBase* disposable = NewDisposable();
    CWeakRef* disposableProbe = Probe(disposable);
    CWeakRef* plainProbe = Probe(NewStruct());

    GC_Collect(0);
    EXPECT_EQ(g_disposeLog.calls, 1);
    EXPECT_EQ(g_disposeLog.lastSelf, disposable);
    EXPECT_TRUE(Alive(disposableProbe));
    EXPECT_TRUE(Alive(plainProbe));  // no sweep at all
    EXPECT_EQ(GC_GetStats().objectsCollected, 0);
    EXPECT_FALSE(GC_CollectionInProgress());

    GC_Collect(0);
    EXPECT_EQ(g_disposeLog.calls, 1);
    EXPECT_FALSE(Alive(disposableProbe));
    EXPECT_FALSE(Alive(plainProbe));
}

TEST_F(GCDispose, RunsAgainWhenTheObjectComesBackAndDiesAgain) {
    QZObjectBase* disposable = NewDisposable();
    CWeakRef* probe = Probe(disposable);
    g_disposeLog.resurrectInto = global;

    GC_Collect(0);
    EXPECT_EQ(g_disposeLog.calls, 1);
    g_disposeLog.resurrectInto = nullptr;
    GC_Collect(0);  // reachable again: marked, which clears the disposed flag
    EXPECT_TRUE(Alive(probe));
    EXPECT_EQ(disposable->flags & OBJECT_DISPOSED, 0u);

    Drop(global, "resurrected");
    GC_Collect(3);
    EXPECT_EQ(g_disposeLog.calls, 2);
    GC_Collect(3);
    EXPECT_EQ(g_disposeLog.calls, 2);
    EXPECT_FALSE(Alive(probe));
}

// A struct the global struct held, then dropped (a level once named by a global): the store left
// it in its generation's remembered set, so a younger collection still takes it for a root and
// marks it. Found dead by an older collection, its handler runs once and the collection after
// frees it, whatever generations the collections asked for.
struct DroppedCase {
    const char* name;
    std::vector<int32_t> targets;  // after the drop; the second one frees it
    bool threaded = false;
};
void PrintTo(const DroppedCase& c, std::ostream* out) { *out << c.name; }

class GCDisposeDropped : public GCDispose, public ::testing::WithParamInterface<DroppedCase> {};

TEST_P(GCDisposeDropped, HandlerRunsOnceAndTheNextCollectionFreesIt) {
    if (GetParam().threaded) {
        GC_SetThreadedSweep(true);
        GC_StartThread();
    }
    QZObjectBase* level = NewDisposable();
    Root("ThisLevel", level);
    CWeakRef* probe = Probe(level);
    GC_Collect(0);
    ASSERT_TRUE(Alive(probe));
    ASSERT_TRUE(GC_Generation(0).IsRemembered(level));
    Drop(global, "ThisLevel");
    const int64_t live = GC_LiveObjectCount();

    const std::vector<int32_t>& targets = GetParam().targets;
    for (size_t i = 0; i < targets.size(); ++i) {
        GC_Collect(targets[i]);
        EXPECT_EQ(g_disposeLog.calls, 1) << "after collection " << i;
        EXPECT_EQ(Alive(probe), i == 0) << "after collection " << i;
        // The struct and its handler go together, once.
        EXPECT_EQ(GC_LiveObjectCount(), i == 0 ? live : live - 2) << "after collection " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Sequences, GCDisposeDropped,
                         ::testing::Values(DroppedCase{"SameGeneration", {1, 1, 1}},
                                           DroppedCase{"YoungerBetween", {1, 0, 1, 0, 1}},
                                           DroppedCase{"YoungestBetweenOldOnes", {3, 0, 3, 0}},
                                           DroppedCase{"YoungerBetweenThreaded", {1, 0, 1}, true},
                                           DroppedCase{"AfterTheFullOne", {4, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The same through gc_collect and the automatic choice of targets, as the game runs it.
TEST_F(GCDispose, DroppedFromTheGlobalStructIsFreedByTheAutomaticCollections) {
    QZObjectBase* level = NewDisposable();
    Root("ThisLevel", level);
    CWeakRef* probe = Probe(level);
    GC_Collect(-1);
    Drop(global, "ThisLevel");
    GC_RequestCollect();
    GC_Collect(-1);
    EXPECT_EQ(g_disposeLog.calls, 1);
    for (int i = 0; i < 8; ++i) GC_Collect(-1);
    EXPECT_EQ(g_disposeLog.calls, 1);
    EXPECT_FALSE(Alive(probe));
}

// A handler that brings its object back brings back what it holds: an object of a younger
// generation that only it holds, whose own handler ran in the same pass, is kept by younger
// collections through the remembered set, as before the death.
TEST_F(GCDispose, WhatABroughtBackObjectHoldsSurvivesTheYoungerCollections) {
    QZObjectBase* holder = NewDisposable(1);
    QZObjectBase* held = NewDisposable(0);
    Store(holder, "held", held);
    Root("holder", holder);
    CWeakRef* heldProbe = Probe(held);
    Drop(global, "holder");
    g_disposeLog.resurrectInto = global;
    g_disposeLog.resurrectOnly = holder;

    GC_Collect(2);  // the set of 1 still holds the holder, which the global struct held
    EXPECT_EQ(g_disposeLog.calls, 2);
    for (int32_t target : {0, 0, 1, 0}) {
        GC_Collect(target);
        EXPECT_TRUE(Alive(heldProbe)) << "collection of " << target;
    }
    EXPECT_EQ(g_disposeLog.calls, 2);
    EXPECT_EQ(held->flags & OBJECT_DISPOSED, 0u);  // marked again through its holder
}

TEST_F(GCDispose, NoHandlerRunsWhileTheGameIsNotRunning) {
    CWeakRef* probe = Probe(NewDisposable());
    g_GameRunning = false;
    GC_Collect(0);
    EXPECT_EQ(g_disposeLog.calls, 0);
    EXPECT_FALSE(Alive(probe));
}

// The first collection after the dispose name becomes known looks for the cells made before it a
// stretch of the table per call, while the game goes on storing: a handler found by the walk, one
// whose cell came after the walk began, and one of an object made meanwhile all run. (No weak
// reference watches them: its target is special from the start, and the walk would not be needed.)
TEST_F(GCDispose, CellsMadeBeforeTheNameWasKnownAreFoundByAWalkSpreadOverCalls) {
    struct ForgetDisposeId {
        int32_t saved = g_GCDisposeVariableId;
        ForgetDisposeId() { g_GCDisposeVariableId = -1; }
        ~ForgetDisposeId() { g_GCDisposeVariableId = saved; }
    } forget;
    // A long table to walk, and a long marking for the walk to be spread over.
    RValue filler = NewArray(3000);
    for (int32_t i = 0; i < 3000; ++i) StoreElement(filler, i, NewStruct());
    Root("filler", filler.arr->holder);
    filler.Free();
    QZObjectBase* early = NewDisposable();  // its cell unseen by any hook: the walk finds it
    QZObjectBase* later = NewStruct();       // its cell comes once the walk is under way
    ASSERT_FALSE(GCObjectTable_IsSpecial(early->tableIndex));

    SlowCalls();
    GC_Collect(-1);
    ASSERT_GE(g_GCDisposeVariableId, 0);
    ASSERT_GT(g_GC.disposeScanNext, 0);  // the walk is spread, not done in the first call
    ASSERT_LT(g_GC.disposeScanNext, early->tableIndex);
    Store(later, "@@Dispose@@", NewStruct());
    QZObjectBase* made = NewDisposable();  // made while the walk goes on
    CollectUntil([] { return g_disposeLog.calls > 0 && !GC_CollectionInProgress(); });
    EXPECT_EQ(g_disposeLog.calls, 2);  // early and later: `made` lies outside this collection
    EXPECT_EQ(g_GC.disposeScanNext, -1);

    // The next complete collections run the third handler and free all three with their handlers.
    const int64_t live = GC_LiveObjectCount();
    for (int32_t i = 0; i < 4 && GC_LiveObjectCount() > live - 6; ++i) GC_Collect(0);
    EXPECT_EQ(g_disposeLog.calls, 3);
    EXPECT_EQ(g_disposeLog.lastSelf, made);
    EXPECT_EQ(GC_LiveObjectCount(), live - 6);
}

// --- generations ---

// A collection of generation g promotes survivors below g - 1 by one.
struct PromotionCase {
    int32_t target;
    int32_t expected[4];  // the new generation of a survivor of generation 0, 1, 2, 3
};

class GCPromotion : public GCFixture, public ::testing::WithParamInterface<PromotionCase> {};

TEST_P(GCPromotion, SurvivorsMoveUpByOneBelowTheTargetLessOne) {
    const PromotionCase& c = GetParam();
    QZObjectBase* objects[4];
    for (int32_t g = 0; g < 4; ++g) {
        objects[g] = NewStruct(g);
        Root("g" + std::to_string(g), objects[g]);
    }
    GC_Collect(c.target);
    for (int32_t g = 0; g < 4; ++g) EXPECT_EQ(objects[g]->generation, c.expected[g]) << "from generation " << g;
    EXPECT_EQ(global->generation, 4);
    // After compaction every object still sits in the entry it records.
    for (int32_t i = 0; i < g_GCTable.capacity; ++i)
        if (QZObjectBase* o = g_GCTable.entries[i]) {
            EXPECT_EQ(o->tableIndex, i);
        }
}

INSTANTIATE_TEST_SUITE_P(Targets, GCPromotion,
                         ::testing::Values(PromotionCase{0, {0, 1, 2, 3}}, PromotionCase{1, {0, 1, 2, 3}},
                                           PromotionCase{2, {1, 1, 2, 3}}, PromotionCase{3, {1, 2, 2, 3}},
                                           PromotionCase{4, {1, 2, 3, 3}}),
                         [](const auto& info) { return "Generation" + std::to_string(info.param.target); });

TEST_F(GCCollect, CompactionPacksTheYoungObjectsDown) {
    std::vector<QZObjectBase*> kept;
    for (int i = 0; i < 40; ++i) {
        QZObjectBase* o = NewStruct();
        if (i % 4 == 0) {
            Root("k" + std::to_string(i), o);
            kept.push_back(o);
        }
    }
    GC_Collect(2);
    int32_t highest = -1;
    for (QZObjectBase* o : kept) highest = std::max(highest, o->tableIndex);
    EXPECT_LT(highest, GC_LiveObjectCount());  // no holes below the survivors
}

TEST_F(GCCollect, ObjectsOfOlderGenerationsAreLeftAlone) {
    CWeakRef* oldProbe = Probe(NewStruct(2));  // unreachable, but older than the target
    GC_Collect(1);
    EXPECT_TRUE(Alive(oldProbe));
    GC_Collect(2);
    EXPECT_FALSE(Alive(oldProbe));
}

// --- the write barrier against a collection ---

class GCBarrier : public GCFixture {};

TEST_F(GCBarrier, YoungObjectStoredIntoAnOldOneSurvivesOnlyWhenTheBarrierSawIt) {
    QZObjectBase* old = NewStruct(2);
    Root("old", old);
    QZObjectBase* reported = NewStruct();
    QZObjectBase* unreported = NewStruct();
    Store(old, "reported", reported);
    StoreUnreported(old, "unreported", unreported);
    CWeakRef* reportedProbe = Probe(reported);
    CWeakRef* unreportedProbe = Probe(unreported);

    GC_Collect(0);
    EXPECT_TRUE(Alive(reportedProbe));
    EXPECT_FALSE(Alive(unreportedProbe));
    Drop(old, "unreported");  // dangling now: the program's fault, not the collector's
}

TEST_F(GCBarrier, YoungObjectIsFoundThroughTheRememberedSetOfAnOldContainer) {
    QZObjectBase* old = NewStruct(2);
    Root("old", old);
    QZObjectBase* young = NewStruct();
    Store(old, "young", young);
    CWeakRef* youngProbe = Probe(young);
    CWeakRef* oldProbe = Probe(old);
    EXPECT_TRUE(GC_Generation(0).remembered.Contains(young));
    EXPECT_TRUE(GC_Generation(1).remembered.Contains(old));

    GC_Collect(1);  // young is not a root of generation 1: the old container is
    EXPECT_TRUE(Alive(youngProbe));

    // Once the container is unreachable, a collection that covers it frees both.
    Drop(global, "old");
    GC_Collect(3);
    EXPECT_FALSE(Alive(oldProbe));
    EXPECT_FALSE(Alive(youngProbe));
}

// The remembered sets a store leaves, by the generations of container and target.
struct BarrierCase {
    int32_t container;
    int32_t target;
    bool targetRemembered;      // in the set of its own generation
    int32_t containerFrom, containerTo;  // the container is in the sets of [from, to)
};

class GCBarrierRule : public GCFixture, public ::testing::WithParamInterface<BarrierCase> {};

TEST_P(GCBarrierRule, StoreLeavesTheRightRememberedSets) {
    const BarrierCase& c = GetParam();
    QZObjectBase container(0, VALUE_UNSET), target(0, VALUE_UNSET);
    container.generation = c.container;
    target.generation = c.target;
    GC_WriteBarrier(&container, &target);
    EXPECT_EQ(GC_Generation(c.target).remembered.Contains(&target), c.targetRemembered);
    EXPECT_EQ((target.flags & OBJECT_REMEMBERED) != 0, c.targetRemembered);
    for (int32_t i = 0; i < GC_GENERATION_COUNT; ++i)
        EXPECT_EQ(GC_Generation(i).remembered.Contains(&container), i >= c.containerFrom && i < c.containerTo)
            << "generation " << i;
    for (int32_t i = 0; i < GC_GENERATION_COUNT; ++i) {
        GC_Generation(i).Forget(&container);
        GC_Generation(i).Forget(&target);
    }
}

INSTANTIATE_TEST_SUITE_P(Generations, GCBarrierRule,
                         ::testing::Values(BarrierCase{0, 0, false, 0, 0}, BarrierCase{1, 2, false, 0, 0},
                                           BarrierCase{1, 0, true, 0, 0}, BarrierCase{2, 0, true, 1, 2},
                                           BarrierCase{4, 0, true, 1, 4}, BarrierCase{4, 3, true, 0, 0}),
                         [](const auto& info) {
                             return "From" + std::to_string(info.param.container) + "To" +
                                    std::to_string(info.param.target);
                         });

TEST_F(GCBarrier, StoreIntoAMarkedContainerDuringAnIncrementalCollectionKeepsTheTarget) {
    // A long chain keeps the collection busy across frames with no time budget.
    QZObjectBase* head = NewStruct();
    Root("head", head);
    QZObjectBase* tail = head;
    for (int i = 0; i < 200; ++i) {
        QZObjectBase* next = NewStruct();
        Store(tail, "next", next);
        tail = next;
    }
    QZObjectBase* late = NewStruct();  // made before the collection starts, so inside its range
    CWeakRef* lateProbe = Probe(late);
    GC_SetTargetFrameTime(0);
    GC_Collect(-1);
    ASSERT_TRUE(GC_CollectionInProgress());
    ASSERT_EQ(head->markStamp, GC_CurrentStamp());
    Store(head, "late", late);  // head was marked already: only the barrier can save late

    GC_SetTargetFrameTime(1000000);
    while (GC_CollectionInProgress()) GC_Collect(-1);
    EXPECT_TRUE(Alive(lateProbe));
}

// --- budget and the gc_* switches ---

class GCSwitches : public GCFixture {
protected:
    // A chain of n rooted objects: marking it queues one entry per object.
    void MakeChain(int n) {
        QZObjectBase* tail = NewStruct();
        Root("chain", tail);
        for (int i = 1; i < n; ++i) {
            QZObjectBase* next = NewStruct();
            Store(tail, "next", next);
            tail = next;
        }
    }
};

TEST_F(GCSwitches, ZeroBudgetStopsAtTheFirstMultipleOf32OfTheMinimumWork) {
    MakeChain(1000);
    GC_SetTargetFrameTime(0);
    GC_Collect(-1);
    ASSERT_TRUE(GC_CollectionInProgress());
    int32_t position = GC_MarkQueuePosition();
    EXPECT_EQ(position, 32);  // no minimum work before a previous live count exists

    // 2,000 new objects: minimum work = 2000 x 3.0 x 0.02 = 120, so 128 entries.
    for (int i = 0; i < 2000; ++i) NewStruct();
    GC_Collect(-1);
    EXPECT_EQ(GC_MarkQueuePosition(), position + 128);

    // Nothing new: the smoothed figure decays (120 x 0.98 = 117), still 128 entries.
    position = GC_MarkQueuePosition();
    GC_Collect(-1);
    EXPECT_EQ(GC_MarkQueuePosition(), position + 128);
}

TEST_F(GCSwitches, GcCollectRunsOneCompleteCollectionOfGenerationsZeroToThree) {
    MakeChain(500);
    CWeakRef* probe = Probe(NewStruct(3));
    GC_SetTargetFrameTime(0);
    GC_Collect(-1);  // an incremental one starts and pauses
    ASSERT_TRUE(GC_CollectionInProgress());

    GC_RequestCollect();
    GC_Collect(-1);
    EXPECT_FALSE(GC_CollectionInProgress());
    GCStats stats = GC_GetStats();
    EXPECT_EQ(stats.generationCollected, 3);
    EXPECT_GE(stats.objectsTouched, 500);
    EXPECT_FALSE(Alive(probe));
}

TEST_F(GCSwitches, DisabledCollectorStillCollectsOnRequest) {
    CWeakRef* probe = Probe(NewStruct());
    GC_Enable(false);
    EXPECT_FALSE(GC_IsEnabled());
    GC_Collect(-1);
    EXPECT_TRUE(Alive(probe));
    GC_RequestCollect();
    GC_Collect(-1);
    EXPECT_FALSE(Alive(probe));
}

TEST_F(GCSwitches, HeadlessCollectFullDoesNothing) {
    CWeakRef* probe = Probe(NewStruct());
    GC_SetHeadless(true);
    EXPECT_FALSE(GC_IsEnabled());
    GC_CollectFull();
    EXPECT_TRUE(Alive(probe));
    GC_SetHeadless(false);
    GC_CollectFull();
    EXPECT_FALSE(Alive(probe));
}

TEST_F(GCSwitches, CollectFullReachesGenerationFourAndKeepsTheGlobalStruct) {
    CWeakRef* probe = Probe(NewStruct(4));
    CWeakRef* globalProbe = Probe(global);
    GC_Collect(3);
    EXPECT_TRUE(Alive(probe));
    GC_CollectFull();
    EXPECT_FALSE(Alive(probe));
    EXPECT_TRUE(Alive(globalProbe));
}

TEST_F(GCSwitches, TargetFrameTimeTakesNoNegativeBudget) {
    GC_SetTargetFrameTime(-5);
    EXPECT_EQ(GC_GetTargetFrameTime(), 0);
    GC_SetTargetFrameTime(2500);
    EXPECT_EQ(GC_GetTargetFrameTime(), 2500);
}

TEST_F(GCSwitches, StatsCountObjectsByGenerationAndReportOnlyACompletedCollection) {
    NewStruct(1);
    NewStruct(3);
    NewStruct(3);
    GCStats stats = GC_GetStats();
    EXPECT_EQ(stats.numGenerations, 5);
    EXPECT_EQ(stats.numObjectsInGeneration[1], 1);
    EXPECT_EQ(stats.numObjectsInGeneration[3], 2);
    EXPECT_EQ(stats.numObjectsInGeneration[4], 2);  // the global struct and container
    EXPECT_EQ(stats.objectsTouched, 0);

    MakeChain(300);
    GC_SetTargetFrameTime(0);
    GC_Collect(-1);
    ASSERT_TRUE(GC_CollectionInProgress());
    stats = GC_GetStats();
    EXPECT_EQ(stats.objectsTouched, 0);
    EXPECT_EQ(stats.traversalTime, 0);
}

// Which generation the next automatic collection targets.
TEST_F(GCSwitches, SmallCollectionsKeepTheNextTargetAtZeroAndBigOnesPromoteIt) {
    MakeChain(50);
    GC_Collect(0);
    EXPECT_EQ(g_GC.nextTarget, 0);  // at most 200 marked in at most 500 us
    GC_Collect(0);
    EXPECT_EQ(g_GC.nextTarget, 0);

    MakeChain(400);  // replaces the first chain, which dies
    GC_Collect(0);
    // Survivors grew more than twofold against the first collection: the next looks one older.
    EXPECT_EQ(g_GC.nextTarget, 1);
}

TEST_F(GCSwitches, AfterTheGenerationsAreResetBigCollectionsPromoteTheTargetAgain) {
    MakeChain(400);
    for (int i = 0; i < 3; ++i) GC_Collect(0);
    GC_ResetGenerations();  // as the runner's release does; the GC frame starts at 0 again

    MakeChain(50);
    GC_Collect(0);
    EXPECT_EQ(g_GC.nextTarget, 0);
    MakeChain(400);
    GC_Collect(0);
    EXPECT_EQ(g_GC.nextTarget, 1);
}

// --- failure messages ---

class GCMessages : public GCFixture {};

TEST_F(GCMessages, ObjectInTheWrongEntryIsReportedAndStillFreed) {
    QZObjectBase* stray = NewStruct();
    CWeakRef* probe = Probe(stray);
    int32_t index = stray->tableIndex;
    stray->tableIndex = 9999;
    ::testing::internal::CaptureStderr();
    GC_Collect(0);
    std::string output = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(output, "Entry in wrong slot - entry = 9999, actual = " + std::to_string(index) + "\n");
    EXPECT_FALSE(Alive(probe));
    EXPECT_EQ(GCObjectTable_Get(index), nullptr);
}

TEST_F(GCMessages, PendingReleaseOfAnotherKindIsReportedAndCleared) {
    GCReleaseList list;
    RValue cell;
    cell.InitReal(4.0);
    list.AddPending(&cell, false);
    ::testing::internal::CaptureStderr();
    GC_RunPendingReleases(&list);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Invalid rval found in decref list\n");
    EXPECT_EQ(cell.kind, uint32_t(VALUE_UNSET));
    EXPECT_EQ(list.pendingCount, 0);
    list.FreeStorage();
}

TEST_F(GCMessages, BrokenArrayHoldersAreReportedAndTheMalformedOneStillDeleted) {
    auto* malformed = new GCArrayThing();
    GCObjectTable_Remove(malformed);
    malformed->array = nullptr;
    GCReleaseList list;
    list.AddArrayHolder(malformed);
    list.AddArrayHolder(nullptr);
    ::testing::internal::CaptureStderr();
    GC_DeleteArrayHolders(&list);  // last first
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "NULL array found in free list\nArray in free list is malformed\n");
    EXPECT_EQ(list.holderCount, 0);
    list.FreeStorage();
}

}  // namespace
