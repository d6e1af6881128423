// Collections spread over many calls: a large array marked a stretch at a time, the sweep and the
// promotion run a little per call, the remembered roots walked while the game runs, and the
// remembered sets handed on whole. Each test lets the game act between the calls.
#include <gtest/gtest.h>
#include <regex.h>

#include <cstdio>
#include <fstream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/script/gc_fixture.h"
#include "tests/support/platform_test_support.h"
#include "runner/script/value/script_ref.h"

namespace {

// Whether the whole of a line matches an extended POSIX pattern (the C library's matcher: a
// standard-library regex costs its test unit a fifth of its compile time).
bool MatchesWhole(const std::string& line, const std::string& pattern) {
    regex_t compiled;
    if (regcomp(&compiled, ("^(" + pattern + ")$").c_str(), REG_EXTENDED | REG_NOSUB) != 0) {
        ADD_FAILURE() << "bad pattern " << pattern;
        return false;
    }
    const bool matched = regexec(&compiled, line.c_str(), 0, nullptr, 0) == 0;
    regfree(&compiled);
    return matched;
}

class GCIncremental : public GCFixture {
protected:
    // A rooted array of n structs.
    RValue RootedArrayOfStructs(const std::string& name, int32_t n) {
        RValue array = NewArray(n);
        for (int32_t i = 0; i < n; ++i) StoreElement(array, i, NewStruct());
        Store(global, name, array);
        return array;
    }
    // Every entry's object records the entry's index.
    static void ExpectTableConsistent() {
        for (int32_t i = 0; i < g_GCTable.capacity; ++i)
            if (QZObjectBase* o = g_GCTable.entries[i]) {
                ASSERT_EQ(o->tableIndex, i);
                ASSERT_EQ(int32_t(g_GCTable.generations[i]), o->generation) << i;
            }
    }
};

// The budget is read on the collector's work clock: with the runner's clock standing still for
// the frame (a stepped run's game time), a large collection is still spread over calls when the
// work clock moves, and only then.
TEST_F(GCIncremental, TheBudgetRunsOutOnTheWorkClockWhileGameTimeStandsStill) {
    RValue array = RootedArrayOfStructs("big", 2000);
    array.Free();
    FakeClock work(0, 1);
    for (Clock* workClock : {static_cast<Clock*>(&work), static_cast<Clock*>(nullptr)}) {
        SCOPED_TRACE(workClock ? "a work clock that moves" : "no work clock");
        GC_SetTargetFrameTime(1);
        clock.SetStep(0);
        GC_SetWorkClock(workClock);
        GC_Collect(1);  // a whole collection first, so that the next starts from rest
        GC_Collect(-1);
        EXPECT_EQ(GC_CollectionInProgress(), workClock != nullptr);
        GC_SetWorkClock(nullptr);
        FinishCollection();
    }
}

TEST_F(GCIncremental, ArrayMarkedInStretchesKeepsWhatTheGameMovesOrStoresMeanwhile) {
    constexpr int32_t n = 2000;  // many stretches
    RValue array = RootedArrayOfStructs("big", n);
    GCArrayThing* holder = array.arr->holder;
    QZObjectBase* last = array.arr->elements[n - 1].obj;
    CWeakRef* lastProbe = Probe(last);
    QZObjectBase* loose = NewStruct();  // reachable from nowhere until the game stores it
    CWeakRef* looseProbe = Probe(loose);
    array.Free();

    SlowCalls();
    // The holder is marked and the rest of its elements wait on the queue.
    CollectUntil([&] { return holder->markStamp == GC_CurrentStamp() && (holder->flags & OBJECT_QUEUED); });
    ASSERT_TRUE(GC_CollectionInProgress());

    // The game moves the last element to the front without assigning it (as a sort or a delete
    // shifts values), and stores the loose struct into the part already marked.
    RefArray* a = holder->array;
    std::swap(a->elements[0], a->elements[n - 1]);
    RefArray_ElementsMoved(a);
    RValue view;
    RValue_InitArray(&view, a);  // no reference of its own
    StoreElement(view, 1, loose);

    FinishCollection();
    EXPECT_TRUE(Alive(lastProbe));
    EXPECT_TRUE(Alive(looseProbe));
}

// Stretches of plain numbers are passed over without a walk of their elements: the one element
// that names something, wherever it lies, is still marked, in a whole collection and in one
// spread over many calls.
TEST_F(GCIncremental, LoneObjectAmongNumbersIsKeptWhicheverStretchItLiesIn) {
    constexpr int32_t n = 1000;
    const int32_t positions[] = {0, GC_ARRAY_MARK_STRETCH - 1, GC_ARRAY_MARK_STRETCH, 700, n - 1};
    for (const bool spread : {false, true}) {
        for (const bool nested : {false, true}) {
            for (const int32_t at : positions) {
                SCOPED_TRACE(testing::Message() << "at " << at << (nested ? ", in an array" : "")
                                                << (spread ? ", spread over calls" : ""));
                RValue numbers = NewArray(n);
                for (int32_t i = 0; i < n; ++i) numbers.arr->elements[i].InitReal(i);
                QZObjectBase* lone = NewStruct();
                CWeakRef* probe = Probe(lone);
                if (nested) {
                    RValue inner = NewArray(1);
                    StoreElement(inner, 0, lone);
                    StoreElement(numbers, at, inner);
                    inner.Free();
                } else {
                    StoreElement(numbers, at, lone);
                }
                Store(global, "numbers", numbers);
                numbers.Free();
                if (spread) {
                    SlowCalls();
                    GC_Collect(-1);
                    FinishCollection();
                }
                GC_CollectFull();
                EXPECT_TRUE(Alive(probe));
                Drop(global, "numbers");
                GC_CollectFull();
                EXPECT_FALSE(Alive(probe));
            }
        }
    }
}

TEST_F(GCIncremental, SweepSpreadOverCallsClosesTheSideRoadsFirstAndSparesNewObjects) {
    // Made and kept through one collection, so that the next one owes nothing to their making.
    constexpr int32_t kDead = 3000;
    RValue list = RootedArrayOfStructs("list", kDead);
    std::vector<std::pair<QZObjectBase*, int32_t>> dead;
    for (int32_t i = 0; i < kDead; ++i) {
        QZObjectBase* object = list.arr->elements[i].obj;
        dead.emplace_back(object, object->tableIndex);
    }
    QZObjectBase* named = NewStruct();
    Root("named", named);
    CWeakRef* namedProbe = Probe(named);  // a weak reference names it
    Root("kept", NewStruct());
    list.Free();
    GC_Collect(-1);
    FinishCollection();
    Drop(global, "list");
    Drop(global, "named");
    const int64_t live = GC_LiveObjectCount();

    SlowCalls();
    CollectUntil([] { return g_GC.phase == GC_PHASE_SWEEP; });
    // The call that ended marking cleared the weak reference; plain dead objects wait their turn.
    EXPECT_FALSE(Alive(namedProbe));
    int32_t waiting = 0;
    for (const auto& [object, index] : dead) waiting += GCObjectTable_Get(index) == object;
    EXPECT_GT(waiting, 0);

    // Made while the sweep goes on: outside the part still to sweep.
    QZObjectBase* fresh = NewStruct();
    EXPECT_TRUE(fresh->tableIndex < g_GC.sweepIndex || fresh->tableIndex >= g_GC.rangeEnd) << fresh->tableIndex;

    CollectUntil([] { return !GC_CollectionInProgress(); });
    EXPECT_EQ(GC_GetStats().objectsCollected, kDead + 2);  // the structs, their array, the named one
    EXPECT_EQ(GC_LiveObjectCount(), live - (kDead + 2) + 1);
    EXPECT_EQ(GCObjectTable_Get(fresh->tableIndex), fresh);
}

TEST_F(GCIncremental, CompleteCollectionAskedForDuringASweepFinishesItFirst) {
    for (int32_t i = 0; i < 3000; ++i) NewStruct();
    CWeakRef* oldProbe = Probe(NewStruct(3));
    const int64_t live = GC_LiveObjectCount();
    SlowCalls();
    CollectUntil([] { return g_GC.phase == GC_PHASE_SWEEP; });

    GC_RequestCollect();
    GC_Collect(-1);
    EXPECT_FALSE(GC_CollectionInProgress());
    EXPECT_EQ(GC_GetStats().generationCollected, 3);  // the request's target was kept
    EXPECT_FALSE(Alive(oldProbe));
    EXPECT_EQ(GC_LiveObjectCount(), live - 3001);
}

TEST_F(GCIncremental, PromotionSpreadOverCallsCountsObjectsNotYetVisitedAsPromoted) {
    // Survivors with the dead between them: the compaction has holes to fill.
    RValue array = NewArray(4000);
    for (int32_t i = 0; i < 4000; ++i) {
        StoreElement(array, i, NewStruct());
        NewStruct();
    }
    Store(global, "survivors", array);
    array.Free();
    SlowCalls();
    g_GC.nextTarget = 2;
    // Halfway through the compaction: a survivor of generation 0 that it has not reached.
    QZObjectBase* container = nullptr;
    CollectUntil([&] {
        if (g_GC.phase != GC_PHASE_PROMOTE) return false;
        for (int32_t i = g_GC.promoteLast; i > g_GC.promoteNext + 100; --i)
            if (QZObjectBase* o = g_GCTable.entries[i]; o && o->generation == 0 && o->objectKind == OBJECT_KIND_STRUCT) {
                container = o;
                return true;
            }
        return false;
    });
    EXPECT_EQ(GC_EffectiveGeneration(container), 1);
    const GCStats during = GC_GetStats();

    // Made now, it goes behind the compaction, and stored into the container it is remembered as
    // the young object of an old one.
    QZObjectBase* newcomer = NewStruct();
    EXPECT_LT(newcomer->tableIndex, g_GC.promoteNext);
    Store(container, "child", newcomer);
    CWeakRef* probe = Probe(newcomer);

    FinishCollection();
    EXPECT_EQ(container->generation, 1);
    EXPECT_EQ(newcomer->generation, 0);
    const GCStats after = GC_GetStats();
    EXPECT_EQ(after.numObjectsInGeneration[1], during.numObjectsInGeneration[1]);
    ExpectTableConsistent();

    GC_Collect(0);  // the container is not looked at: only the remembered set reaches the newcomer
    EXPECT_TRUE(Alive(probe));
}

// An object made where the collection in progress has still to look (the table gives it any
// empty entry) lives through the collection as one made outside it: kept, in its generation and
// its entry, a young object stored into it kept too; the next collection that covers it frees it
// once nothing holds it.
struct MadeDuring {
    const char* name;
    GCPhase phase;
    int32_t target;
};
void PrintTo(const MadeDuring& c, std::ostream* out) { *out << c.name; }

class GCMadeDuring : public GCIncremental, public ::testing::WithParamInterface<MadeDuring> {};

TEST_P(GCMadeDuring, AnObjectMadeWhereThePhaseHasStillToLookOutlivesItAsOneMadeOutside) {
    const MadeDuring& c = GetParam();
    // Survivors with the dead between them, the dead freed by a young collection: the table has
    // holes across the range, their indexes on the free stack.
    RValue array = NewArray(2000);
    for (int32_t i = 0; i < 2000; ++i) {
        StoreElement(array, i, NewStruct());
        NewStruct();
    }
    Store(global, "survivors", array);
    array.Free();
    QZObjectBase* older = NewStruct(1);
    Root("older", older);
    GC_Collect(0);
    QZObjectBase* loose = NewStruct();  // young, and nothing holds it yet
    CWeakRef* looseProbe = Probe(loose);
    // Young and held from the root: once the collection has marked it, what the game stores into
    // it is neither queued nor remembered, so only the collection's passing over keeps that.
    QZObjectBase* holder = NewStruct();
    Root("holder", holder);

    SlowCalls();
    g_GC.nextTarget = c.target;
    const auto unvisited = [](int32_t* start, int32_t* end) {
        const GCState& s = g_GC;
        *start = *end = 0;
        if (!s.inProgress) return;
        if (s.phase == GC_PHASE_PROMOTE) *start = s.promoteNext, *end = s.promoteLast + 1;
        else if (s.phase == GC_PHASE_SWEEP) *start = s.sweepIndex, *end = s.rangeEnd;
        else *start = s.rangeStart, *end = s.rangeEnd;
    };
    CollectUntil([&] {
        int32_t start, end;
        unvisited(&start, &end);
        return g_GC.phase == c.phase && end - start > 500 && holder->markStamp == GC_CurrentStamp();
    });
    QZObjectBase *made = nullptr, *held = nullptr;
    for (int32_t i = 0; i < 4000 && !held; ++i) {
        QZObjectBase* o = NewStruct();
        int32_t start, end;
        unvisited(&start, &end);
        if (o->tableIndex >= start && o->tableIndex < end) (made ? held : made) = o;
    }
    ASSERT_NE(held, nullptr) << "two objects made where the phase has still to look";
    ASSERT_EQ(g_GC.phase, c.phase);
    const int32_t madeAt = made->tableIndex;
    CWeakRef* madeProbe = Probe(made);
    Store(older, "made", made);  // remembered as the young object of an older one
    CWeakRef* heldProbe = Probe(held);
    Store(holder, "held", held);
    // While marking the game may still reach what it has not marked yet: stored into the new
    // object, which the marking may never reach, it is queued as it is stored. (After marking
    // whatever the game can reach is marked.)
    const bool storesLoose = c.phase == GC_PHASE_MARK;
    if (storesLoose) Store(held, "loose", loose);

    FinishCollection();
    EXPECT_TRUE(Alive(madeProbe));
    EXPECT_TRUE(Alive(heldProbe));
    EXPECT_EQ(Alive(looseProbe), storesLoose);
    EXPECT_EQ(made->generation, 0);
    if (c.phase == GC_PHASE_PROMOTE) {
        EXPECT_EQ(made->tableIndex, madeAt) << "the compaction passed over it";
    }
    ExpectTableConsistent();

    GC_Collect(0);  // the older object is not looked at: only the remembered set reaches the new one
    EXPECT_TRUE(Alive(madeProbe));
    EXPECT_EQ(Alive(looseProbe), storesLoose);

    Drop(older, "made");
    Drop(holder, "held");
    GC_Collect(1);
    EXPECT_FALSE(Alive(madeProbe));
    EXPECT_FALSE(Alive(heldProbe));
    EXPECT_FALSE(Alive(looseProbe));
}

INSTANTIATE_TEST_SUITE_P(Phases, GCMadeDuring,
                         ::testing::Values(MadeDuring{"Marking", GC_PHASE_MARK, 0},
                                           MadeDuring{"Sweeping", GC_PHASE_SWEEP, 0},
                                           MadeDuring{"Compacting", GC_PHASE_PROMOTE, 2}),
                         [](const ::testing::TestParamInfo<MadeDuring>& info) { return std::string(info.param.name); });

// What a collection touches (the counts that choose the next one's generation) is what it found
// from its roots: objects made meanwhile and stored where it has looked already lie outside it,
// whichever entries the table gave them.
TEST_F(GCIncremental, ObjectsMadeWhileACollectionMarksAreNotAmongWhatItTouched) {
    RValue array = NewArray(1000);
    for (int32_t i = 0; i < 1000; ++i) {
        StoreElement(array, i, NewStruct());
        NewStruct();
    }
    Store(global, "survivors", array);
    array.Free();
    GC_Collect(0);  // the dead leave holes across the range, for the objects made below
    SlowCalls();
    int32_t touched[2] = {};
    for (int32_t made : {0, 50}) {
        g_GC.nextTarget = 0;
        GC_Collect(-1);
        ASSERT_EQ(g_GC.phase, GC_PHASE_MARK);
        int32_t inRange = 0;
        for (int32_t i = 0; i < made; ++i) {
            QZObjectBase* o = NewStruct();
            inRange += o->tableIndex >= g_GC.rangeStart && o->tableIndex < g_GC.rangeEnd;
            Root("made" + std::to_string(i), o);
        }
        if (made > 0) {
            EXPECT_GT(inRange, 0) << "some were made in the collection's range";
        }
        CollectUntil([] { return !GC_CollectionInProgress(); });
        touched[made > 0] = GC_GetStats().objectsTouched;
    }
    EXPECT_EQ(touched[1], touched[0]);
}

TEST_F(GCIncremental, RootWalkSkipsAMemberFreedBeforeItsTurnAndLeavesTheSetWhole) {
    QZObjectBase* old = NewStruct(2);
    Root("old", old);
    std::vector<QZObjectBase*> members;
    for (int32_t i = 0; i < 300; ++i) {
        members.push_back(NewStruct());
        Store(old, "m" + std::to_string(i), members.back());
    }
    auto* method = new CScriptRef();  // deleted when freed, so a stale pointer would be caught
    Store(old, "method", method);
    ASSERT_TRUE(GC_Generation(0).IsRemembered(method));

    SlowCalls();
    GC_Collect(-1);
    ASSERT_TRUE(GC_Generation(0).RootWalkActive());
    // Freed at once, as the interpreter frees what it made, before the walk reaches it.
    Drop(old, "method");
    QZObjectBase::FreeNow(method, false);

    FinishCollection();
    EXPECT_FALSE(GC_Generation(0).RootWalkActive());
    for (QZObjectBase* m : members) {
        EXPECT_GE(m->tableIndex, 0);
        EXPECT_TRUE(GC_Generation(0).IsRemembered(m));
    }

    // A walk cut short by a complete collection leaves every member in the set.
    GC_SetTargetFrameTime(0);
    g_GC.nextTarget = 0;
    GC_Collect(-1);
    ASSERT_TRUE(GC_Generation(0).RootWalkActive());
    GC_Collect(0);
    EXPECT_FALSE(GC_Generation(0).RootWalkActive());
    for (QZObjectBase* m : members) EXPECT_TRUE(GC_Generation(0).IsRemembered(m));
}

TEST_F(GCIncremental, RememberedSetsHandedOnByManyShiftsKeepEveryMember) {
    QZObjectBase* old = NewStruct(3);
    Root("old", old);
    std::vector<CWeakRef*> probes;
    std::vector<QZObjectBase*> members;
    // Each collection of generation 2 hands the members of set 0 on to set 1 as a table of their
    // own; more rounds than the set keeps tables make it merge some.
    for (int32_t round = 0; round < 24; ++round) {
        for (int32_t i = 0; i < 20; ++i) {
            QZObjectBase* young = NewStruct();
            Store(old, "r" + std::to_string(round) + "_" + std::to_string(i), young);
            members.push_back(young);
            probes.push_back(Probe(young));
        }
        GC_Collect(2);
    }
    for (QZObjectBase* m : members) {
        EXPECT_EQ(m->generation, 1);
        EXPECT_TRUE(GC_Generation(1).IsRemembered(m));
        EXPECT_FALSE(GC_Generation(0).IsRemembered(m));
    }
    GC_Collect(1);  // only set 1 reaches them
    for (CWeakRef* probe : probes) EXPECT_TRUE(Alive(probe));
}

}  // namespace

namespace {

// "-gcsteps": a line for each collector call, the phases it began and ended in, and the summary
// once the log closes; a collection spread over calls shows as such.
TEST_F(GCIncremental, TheStepLogListsEachCallAndSumsThemUp) {
    RValue array = RootedArrayOfStructs("big", 2000);
    array.Free();
    const platform_test::TempFolder folder;  // this run's own: two test programs may run at once
    const std::string path = folder.Dir() + "gc_steps.txt";
    GC_SetStepLog(path.c_str());
    SlowCalls();
    GC_Collect(-1);
    FinishCollection();
    GC_SetStepLog(nullptr);
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_TRUE(MatchesWhole(lines[0], "step 0 frame [0-9]+ us [0-9]+ cpu [0-9]+ generation -1 from start to mark")) << lines[0];
    EXPECT_TRUE(MatchesWhole(lines[lines.size() - 2],
                             "step [0-9]+ frame [0-9]+ us [0-9]+ cpu [0-9]+ generation [0-9] from [[:alnum:]_]+ to done"))
        << lines[lines.size() - 2];
    EXPECT_TRUE(MatchesWhole(lines.back(), "collector steps " + std::to_string(lines.size() - 1) +
                                               " median [0-9]+ us p99 [0-9]+ us worst [0-9]+ us at step [0-9]+ over 1 ms [0-9]+; "
                                               "cpu median [0-9]+ us p99 [0-9]+ us worst [0-9]+ us over 1 ms [0-9]+"))
        << lines.back();
}

// A log that cannot be opened, or whose writes fail (a full disk), is said once; the collector
// goes on as without it.
TEST_F(GCIncremental, AStepLogThatCannotBeWrittenIsSaidOnceAndTheCollectorGoesOn) {
    for (const char* path : {"/nonexistent-folder/gc_steps.txt", "/dev/full"}) {
        SCOPED_TRACE(path);
        platform_test::ConsoleCapture console;
        GC_SetStepLog(path);
        for (int i = 0; i < 3; ++i) GC_Collect(-1);
        GC_SetStepLog(nullptr);
        const std::string& said = console.Text();
        const size_t at = said.find(std::string("-gcsteps: ") + path + " cannot be written (");
        EXPECT_NE(at, std::string::npos) << said;
        EXPECT_EQ(said.find("-gcsteps:", at + 1), std::string::npos) << said;
    }
}

}  // namespace
