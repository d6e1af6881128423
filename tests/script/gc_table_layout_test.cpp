// Sweep and compaction over table layouts: dead and live objects of several generations in
// patterns across many table words (whole words of survivors between the dead, dead objects
// older than the target, runs that cross words), in one call and spread over calls. The table
// afterwards must hold what a plain model of the two walks predicts, entry by entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "tests/script/gc_fixture.h"

namespace {

// How the objects of one table word are made: per entry, a generation and whether it is kept.
enum class Word {
    AllDead,         // young and unreachable
    AllLive,         // young and kept
    Alternate,       // dead, kept, dead, ...
    OldDead,         // unreachable but one generation above the target: stays
    DeadThenLive,    // a run of dead, then kept
    LiveThenDead,
    Sparse,          // one dead object in the word
    MixedAges,       // every generation up to the target's, some kept
};

struct LayoutCase {
    const char* name;
    int32_t target;
    std::vector<Word> words;
};

struct Made {
    QZObjectBase* object;
    int32_t generation;
    bool dies;
};

class GCTableLayout : public GCFixture, public ::testing::WithParamInterface<LayoutCase> {
protected:

    // Fills whole table words from a word boundary on, following the layout. Objects made only
    // to reach that boundary are kept (generation 4) and stay out of the way.
    std::vector<Made> Build(const std::vector<Word>& words, int32_t target) {
        keeper = NewStruct(4);
        Root("keeper", keeper);
        int32_t last = keeper->tableIndex;
        while (last % 32 != 31) {
            QZObjectBase* o = NewStruct(4);
            Keep(o);
            last = o->tableIndex;
        }
        const int32_t first = last + 1;
        std::vector<Made> made;
        for (Word word : words) {
            for (int32_t i = 0; i < 32; ++i) {
                int32_t generation = 0;
                bool keep = false;
                switch (word) {
                case Word::AllDead: break;
                case Word::AllLive: keep = true; break;
                case Word::Alternate: keep = i % 2 == 1; break;
                case Word::OldDead: generation = target + 1; break;
                case Word::DeadThenLive: keep = i >= 20; break;
                case Word::LiveThenDead: keep = i < 7; break;
                case Word::Sparse: keep = i != 13; break;
                case Word::MixedAges:
                    generation = i % (target + 1);
                    keep = i % 3 == 0;
                    break;
                }
                generation = std::min(generation, 3);
                // Arrays now and then: their holders take the sweep's other paths.
                QZObjectBase* o = nullptr;
                if (i % 5 == 2) {
                    const int32_t saved = GC_GetAllocGeneration();
                    GC_SetAllocGeneration(generation);
                    RValue array = NewArray(2);
                    GC_SetAllocGeneration(saved);
                    o = array.arr->holder;
                    if (keep) Keep(array);
                    array.Free();
                } else {
                    o = NewStruct(generation);
                    if (keep) Keep(o);
                }
                EXPECT_EQ(o->tableIndex, int32_t(made.size()) + first) << "the layout needs fresh entries";
                made.push_back(Made{o, generation, !keep && generation <= target});
            }
        }
        return made;
    }

    void Keep(QZObjectBase* o) { Store(keeper, "k" + std::to_string(kept++), o); }
    void Keep(const RValue& array) { Store(keeper, "k" + std::to_string(kept++), array); }

    QZObjectBase* keeper = nullptr;
    int32_t kept = 0;
};

// The table as a collection of `target` leaves it: the dead of generation at most the target
// leave their entries; after a collection of 2 or older, every object of the generations' joint
// range moves down to the first empty entry behind it, and those below target - 1 move up a
// generation.
struct Model {
    std::vector<QZObjectBase*> entries;
    std::vector<int32_t> generations;
    int32_t lowest[GC_GENERATION_COUNT];
    int32_t highest[GC_GENERATION_COUNT];
};

Model Predict(int32_t target, const std::vector<QZObjectBase*>& deadObjects) {
    Model m;
    m.entries.assign(g_GCTable.entries, g_GCTable.entries + g_GCTable.capacity);
    m.generations.assign(size_t(g_GCTable.capacity), -1);
    for (int32_t i = 0; i < g_GCTable.capacity; ++i)
        if (m.entries[size_t(i)]) m.generations[size_t(i)] = m.entries[size_t(i)]->generation;
    int32_t E = INT_MAX, H = -1;
    for (int32_t i = 0; i < GC_GENERATION_COUNT; ++i) {
        m.lowest[i] = GC_Generation(i).lowestIndex;
        m.highest[i] = GC_Generation(i).highestIndex;
        if (i <= target) {
            E = std::min(E, m.lowest[i]);
            H = std::max(H, m.highest[i]);
        }
    }
    for (QZObjectBase* dead : deadObjects) {
        const int32_t index = dead->tableIndex;
        m.entries[size_t(index)] = nullptr;
        m.generations[size_t(index)] = -1;
    }
    if (target < 2 || H < 0) return m;
    for (int32_t i = 0; i <= target; ++i) {
        m.lowest[i] = INT_MAX;
        m.highest[i] = -1;
    }
    int32_t cursor = E - 1;
    for (int32_t at = E; at <= H; ++at) {
        if (!m.entries[size_t(at)]) continue;
        int32_t generation = m.generations[size_t(at)];
        if (generation < target - 1) ++generation;
        ++cursor;
        while (cursor < at && m.entries[size_t(cursor)]) ++cursor;
        int32_t index = at;
        if (cursor < at) {
            m.entries[size_t(cursor)] = m.entries[size_t(at)];
            m.entries[size_t(at)] = nullptr;
            m.generations[size_t(at)] = -1;
            index = cursor;
        }
        m.generations[size_t(index)] = generation;
        m.lowest[generation] = std::min(m.lowest[generation], index);
        m.highest[generation] = std::max(m.highest[generation], index);
    }
    return m;
}

void ExpectTableIs(const Model& m, int32_t freed) {
    int32_t differing = 0;
    for (int32_t i = 0; i < g_GCTable.capacity && differing < 10; ++i) {
        QZObjectBase* o = g_GCTable.entries[i];
        const bool same = o == m.entries[size_t(i)];
        if (!same) ++differing;
        EXPECT_TRUE(same) << "entry " << i;
        if (!o || !same) continue;
        EXPECT_EQ(o->tableIndex, i);
        EXPECT_EQ(o->generation, m.generations[size_t(i)]) << "entry " << i;
        EXPECT_EQ(int32_t(g_GCTable.generations[i]), o->generation) << "entry " << i;
        EXPECT_TRUE((g_GCTable.occupied[i >> 5] >> (i & 31)) & 1u) << "entry " << i;
    }
    for (int32_t i = 0; i < GC_GENERATION_COUNT; ++i) {
        EXPECT_EQ(GC_Generation(i).lowestIndex, m.lowest[i]) << "generation " << i;
        EXPECT_EQ(GC_Generation(i).highestIndex, m.highest[i]) << "generation " << i;
    }
    EXPECT_EQ(GC_Generation(g_GC.lastCollected).freedCount, freed);
}

std::vector<QZObjectBase*> DeadOf(const std::vector<Made>& made) {
    std::vector<QZObjectBase*> dead;
    for (const auto& e : made)
        if (e.dies) dead.push_back(e.object);
    return dead;
}

TEST_P(GCTableLayout, OneCallLeavesWhatTheModelPredicts) {
    const LayoutCase& c = GetParam();
    const std::vector<Made> made = Build(c.words, c.target);
    const std::vector<QZObjectBase*> dead = DeadOf(made);
    const Model expected = Predict(c.target, dead);
    GC_Collect(c.target);
    ExpectTableIs(expected, int32_t(dead.size()));
}

TEST_P(GCTableLayout, CallsOfLeastWorkLeaveTheSame) {
    const LayoutCase& c = GetParam();
    const std::vector<Made> made = Build(c.words, c.target);
    const std::vector<QZObjectBase*> dead = DeadOf(made);
    const Model expected = Predict(c.target, dead);
    SlowCalls();
    g_GC.nextTarget = c.target;
    g_GC.previousLive = -1;
    g_GC.registeredAtCall = g_GC.registered;
    GC_Collect(-1);
    int32_t calls = 1;
    // Nothing is made between calls: each sweeps or compacts as little as it may.
    while (GC_CollectionInProgress() && calls < 100000) {
        g_GC.registeredAtCall = g_GC.registered;
        GC_Collect(-1);
        ++calls;
    }
    ASSERT_FALSE(GC_CollectionInProgress());
    EXPECT_GT(calls, 2);
    EXPECT_EQ(g_GC.lastCollected, c.target);
    ExpectTableIs(expected, int32_t(dead.size()));
}

using W = Word;
INSTANTIATE_TEST_SUITE_P(
    Layouts, GCTableLayout,
    ::testing::Values(
        LayoutCase{"DeadWordsBetweenRunsOfLiveWords", 0,
                   {W::AllDead, W::AllLive, W::AllDead, W::AllLive, W::AllLive, W::AllLive, W::AllLive, W::AllLive,
                    W::AllLive, W::AllDead, W::Sparse, W::AllDead}},
        LayoutCase{"EveryPatternYoung", 1,
                   {W::Alternate, W::DeadThenLive, W::LiveThenDead, W::Sparse, W::AllDead, W::MixedAges, W::OldDead,
                    W::OldDead, W::OldDead, W::OldDead, W::OldDead, W::AllDead, W::Alternate}},
        LayoutCase{"CompactionAfterEveryPattern", 2,
                   {W::AllLive, W::Alternate, W::AllDead, W::AllDead, W::MixedAges, W::OldDead, W::DeadThenLive,
                    W::AllLive, W::AllLive, W::AllLive, W::AllLive, W::AllLive, W::Sparse, W::LiveThenDead}},
        LayoutCase{"CompactionOfOlderGenerations", 3,
                   {W::MixedAges, W::AllDead, W::OldDead, W::AllLive, W::Alternate, W::MixedAges, W::AllDead,
                    W::AllLive, W::Sparse, W::AllLive, W::AllLive, W::AllLive, W::AllLive, W::AllLive, W::AllLive,
                    W::MixedAges}},
        LayoutCase{"NoGapsToFill", 2, {W::AllLive, W::AllLive, W::OldDead, W::AllLive, W::MixedAges}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
