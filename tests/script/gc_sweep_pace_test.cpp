// The sweep spread over calls: each call stops only where everything it looked at is swept,
// older unmarked objects stay whatever their neighbours, and every call that sweeps keeps pace
// with what the game makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/script/gc_fixture.h"

namespace {

class GCSweepPace : public GCFixture {
protected:
    // The records of the struct reuse list from its head.
    static std::vector<QZObjectBase*> StructReuseList() {
        std::vector<QZObjectBase*> list;
        for (QZObjectBase* o = QZObjectBase::ReuseListHead(OBJECT_KIND_STRUCT); o && list.size() < 100000; o = o->next)
            list.push_back(o);
        return list;
    }
    // The game made nothing since the previous call: the next call owes no minimum for it.
    static void NothingMadeSinceTheLastCall() { g_GC.registeredAtCall = g_GC.registered; }
};

// Which object each entry of a stretch of the table gets.
enum class Entry { YoungDead, OldDead, Kept };

struct Layout {
    const char* name;
    int32_t count;
    Entry (*at)(int32_t i);
};

const Layout kLayouts[] = {
    {"a long run of the dead", 700, [](int32_t) { return Entry::YoungDead; }},
    // One dead object a word or less, kept ones between: each call sees few at a time.
    {"one dead in forty", 2400, [](int32_t i) { return i % 40 == 7 ? Entry::YoungDead : Entry::Kept; }},
    {"young and old dead in turn", 900, [](int32_t i) { return i % 2 ? Entry::OldDead : Entry::YoungDead; }},
    // Stretches of older unmarked objects wider than the words a call walks before it looks at
    // the clock, the young dead in short runs between.
    {"old stretches", 9000,
     [](int32_t i) { return i % 3000 < 2900 ? Entry::OldDead : i % 5 == 0 ? Entry::Kept : Entry::YoungDead; }},
    {"mixed", 3000,
     [](int32_t i) {
         return i % 7 == 3 ? Entry::Kept : i % 11 == 5 || (i / 100) % 4 == 2 ? Entry::OldDead : Entry::YoungDead;
     }},
};

// A collection of generation 0 with no time to spare stops every few dozen objects. After every
// call nothing young and dead is left behind the point the sweep has reached; in the end the
// young dead are all gone, each reuse list holding them latest first as one complete call
// leaves it, and the older dead and the kept are where they were.
TEST_F(GCSweepPace, SweepStoppingEveryFewObjectsTakesWhatOneCallWould) {
    for (const Layout& layout : kLayouts) {
        SCOPED_TRACE(layout.name);
        QZObjectBase* keeper = NewStruct();
        Root("keeper", keeper);
        struct Made {
            QZObjectBase* object;
            int32_t index;
            Entry entry;
        };
        std::vector<Made> made;
        for (int32_t i = 0; i < layout.count; ++i) {
            const Entry entry = layout.at(i);
            QZObjectBase* o = NewStruct(entry == Entry::OldDead ? 1 : 0);
            if (entry == Entry::Kept) Store(keeper, "m" + std::to_string(i), o);
            made.push_back(Made{o, o->tableIndex, entry});
        }
        const std::vector<QZObjectBase*> before = StructReuseList();

        SlowCalls();
        g_GC.nextTarget = 0;
        NothingMadeSinceTheLastCall();
        int32_t calls = 0;
        for (; calls < 100000; ++calls) {
            GC_Collect(-1);
            if (!GC_CollectionInProgress()) break;
            if (g_GC.phase != GC_PHASE_SWEEP) continue;
            for (const Made& m : made) {
                if (m.entry == Entry::YoungDead && m.index < g_GC.sweepIndex) {
                    ASSERT_NE(GCObjectTable_Get(m.index), m.object) << "left behind the sweep at " << m.index;
                }
            }
        }
        ASSERT_FALSE(GC_CollectionInProgress());
        EXPECT_GT(calls, 3);  // it was spread

        std::vector<Made> dead;
        for (const Made& m : made) {
            if (m.entry == Entry::YoungDead) {
                EXPECT_EQ(GCObjectTable_Get(m.index), nullptr) << m.index;
                dead.push_back(m);
            } else {
                EXPECT_EQ(GCObjectTable_Get(m.index), m.object) << m.index;
            }
        }
        std::sort(dead.begin(), dead.end(), [](const Made& a, const Made& b) { return a.index > b.index; });
        std::vector<QZObjectBase*> expected;
        for (const Made& m : dead) expected.push_back(m.object);
        expected.insert(expected.end(), before.begin(), before.end());
        EXPECT_EQ(StructReuseList(), expected);
        EXPECT_EQ(GC_GetStats().objectsCollected, int32_t(dead.size()));

        Drop(global, "keeper");
        GC_CollectFull();
    }
}

// The game made objects before each call: a call that sweeps takes at least twice their number
// before it looks at the clock, so the collection outpaces the game (a sweep that took fewer
// would leave more garbage for the game to allocate around). That holds for the sweep begun in
// the call that ends marking too.
TEST_F(GCSweepPace, EveryCallThatSweepsTakesTwiceWhatTheGameMade) {
    constexpr int32_t kKept = 1000, kDead = 8000, kMade = 1000;
    RValue kept = NewArray(kKept);
    for (int32_t i = 0; i < kKept; ++i) StoreElement(kept, i, NewStruct());
    Store(global, "kept", kept);
    kept.Free();
    for (int32_t i = 0; i < kDead; ++i) NewStruct();

    SlowCalls();
    g_GC.nextTarget = 0;
    // Marking's own minimum (a smoothed measure of the game's growth) is made large enough to
    // end marking in the first call.
    g_GC.previousLive = int32_t(GC_LiveObjectCount());
    g_GC.smoothedAllocation = 1e6f;
    int32_t sweptBefore = 0;
    for (int32_t call = 0; call < 3; ++call) {
        SCOPED_TRACE(call);
        NothingMadeSinceTheLastCall();
        for (int32_t i = 0; i < kMade; ++i) NewStruct();
        GC_Collect(-1);
        ASSERT_EQ(g_GC.phase, GC_PHASE_SWEEP);
        if (call == 0) {
            EXPECT_GT(g_GC.queuePosition, kKept);  // the marking, all of it in this call
        }
        const int32_t swept = g_GC.sweepFreed - sweptBefore;
        const int32_t words = (g_GC.rangeEnd - g_GC.rangeStart) / 32 + 2;
        // It stops at the first look at the clock past the minimum: a look comes after 32
        // objects or one more word; the words walked count a sixteenth each.
        EXPECT_GE(swept + words / 16, 2 * kMade);
        EXPECT_LE(swept, 2 * kMade + 64);
        sweptBefore = g_GC.sweepFreed;
    }
}

}  // namespace
