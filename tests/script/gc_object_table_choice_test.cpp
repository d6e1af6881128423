// Which entry a new object takes, against the slot rule written out plainly: while a compaction
// is under way, the first empty entry of the gap behind it; else the free stack popped until an
// index with an empty entry comes up (the rest are dropped), then the scans from the search hint,
// entry by entry. The table finds its entries by other means (the occupied bits, the run a growth
// left on the stack), so random adds and removals in each phase of a collection compare the two;
// an object that lands where the phase has still to look is marked in its bitmap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tests/script/gc_fixture.h"

namespace {

// The part of the table a collection in progress has still to visit, [start, end).
void UnvisitedRange(int32_t* start, int32_t* end) {
    const GCState& s = g_GC;
    *start = *end = 0;
    if (!s.inProgress) return;
    if (s.phase == GC_PHASE_PROMOTE) *start = s.promoteNext, *end = s.promoteLast + 1;
    else if (s.phase == GC_PHASE_SWEEP) *start = s.sweepIndex, *end = s.rangeEnd;
    else *start = s.rangeStart, *end = s.rangeEnd;
}

// The index the next add should take, or -1 when the table would have to grow first.
int32_t ExpectedIndex() {
    const GCObjectTable& t = g_GCTable;
    const GCState& s = g_GC;
    QZObjectBase* const* e = t.entries;
    if (t.liveCount >= t.capacity) return -1;

    if (s.inProgress && s.phase == GC_PHASE_PROMOTE)
        for (int32_t i = std::max(s.promoteFill, s.promoteCursor + 1); i < s.promoteNext; ++i)
            if (!e[i]) return i;

    // The free stack from the bottom: the run a growth added sits above its first freshAt
    // entries, the lowest index on top.
    std::vector<int32_t> stack;
    if (t.freshNext < t.freshEnd) {
        stack.assign(t.freeIndexes, t.freeIndexes + t.freshAt);
        for (int32_t i = t.freshEnd - 1; i >= t.freshNext; --i) stack.push_back(i);
        stack.insert(stack.end(), t.freeIndexes + t.freshAt, t.freeIndexes + t.freeCount);
    } else {
        stack.assign(t.freeIndexes, t.freeIndexes + t.freeCount);
    }
    while (!stack.empty()) {
        const int32_t candidate = stack.back();
        stack.pop_back();
        if (candidate < t.capacity && !e[candidate]) return candidate;
    }
    for (int32_t i = t.searchHint; i < t.capacity; ++i)
        if (!e[i]) return i;
    for (int32_t i = 0; i < std::min(t.capacity, t.searchHint); ++i)
        if (!e[i]) return i;
    return -1;
}

struct Phase {
    const char* name;
    bool inProgress;
    GCPhase phase;
    int32_t rangeStart, rangeEnd;  // mark and sweep
    int32_t sweepIndex;
    int32_t promoteNext, promoteLast, promoteCursor;
};

class GCObjectTableChoiceTest : public GCFixture, public ::testing::WithParamInterface<Phase> {
protected:
    void TearDown() override {
        g_GC.inProgress = false;
        g_GC.phase = GC_PHASE_IDLE;
        g_GC.rangeStart = g_GC.rangeEnd = g_GC.sweepIndex = 0;
        g_GC.promoteNext = g_GC.promoteCursor = g_GC.promoteFill = 0;
        g_GC.promoteLast = -1;
        for (QZObjectBase* r : live) {
            GCObjectTable_Remove(r);
            delete r;
        }
        GCFixture::TearDown();
    }
    void Add(const char* when) {
        const int32_t capacity = g_GCTable.capacity;
        const int32_t expected = ExpectedIndex();
        int32_t start, end;
        UnvisitedRange(&start, &end);
        live.push_back(new QZObjectBase(0, VALUE_UNSET));
        const int32_t index = GCObjectTable_Add(live.back());
        ++adds;
        if (index >= start && index < end) {
            ++unvisited;
            ASSERT_TRUE((g_GC.bitmap[index >> 5] >> (index & 31)) & 1u) << when << ", add " << adds << " at " << index;
        }
        // A growth rebuilds the free stack: the rule is compared on the adds that keep it.
        if (g_GCTable.capacity != capacity || expected < 0) return;
        ++compared;
        ASSERT_EQ(index, expected) << when << ", add " << adds;
    }
    void RemoveAny() {
        const size_t k = size_t(rng() % live.size());
        GCObjectTable_Remove(live[k]);
        delete live[k];
        live[k] = live.back();
        live.pop_back();
    }
    std::vector<QZObjectBase*> live;
    std::mt19937 rng{12345};
    int32_t adds = 0, compared = 0, unvisited = 0;
};

TEST_P(GCObjectTableChoiceTest, EveryAddTakesTheEntryTheRuleNames) {
    const Phase& p = GetParam();
    // A nearly full table (192 entries), so that the scans often run to its end and wrap; then
    // a scatter of holes.
    while (GC_LiveObjectCount() < 180) ASSERT_NO_FATAL_FAILURE(Add("filling"));
    ASSERT_EQ(g_GCTable.capacity, 192);
    for (int32_t i = 0; i < 25; ++i) RemoveAny();

    ++g_GC.stamp;  // a collection begins
    // Its bitmap, clear, over the table and the room a growth may add.
    g_GC.bitmapWords = (g_GCTable.capacity * 4 + 31) / 32;
    g_GC.bitmap = static_cast<uint32_t*>(MemoryManager::ReallocUncleared(
        g_GC.bitmap, sizeof(uint32_t) * size_t(g_GC.bitmapWords), __FILE__, __LINE__));
    std::memset(g_GC.bitmap, 0, sizeof(uint32_t) * size_t(g_GC.bitmapWords));
    g_GC.inProgress = p.inProgress;
    g_GC.phase = p.phase;
    g_GC.rangeStart = p.rangeStart;
    g_GC.rangeEnd = p.rangeEnd;
    g_GC.sweepIndex = p.sweepIndex;
    g_GC.promoteNext = p.promoteNext;
    g_GC.promoteLast = p.promoteLast;
    g_GC.promoteCursor = p.promoteCursor;
    g_GC.promoteFill = 0;
    if (p.phase == GC_PHASE_PROMOTE) {
        // The compaction's gap between its cursor and the next entry to visit is empty.
        for (size_t k = 0; k < live.size();) {
            const int32_t at = live[k]->tableIndex;
            if (at > p.promoteCursor && at < p.promoteNext) {
                GCObjectTable_Remove(live[k]);
                delete live[k];
                live[k] = live.back();
                live.pop_back();
            } else {
                ++k;
            }
        }
    }

    for (int32_t step = 0; step < 600; ++step) {
        const uint32_t roll = rng() % 100;
        if (roll < 5) {
            // As after a compaction: the stack is dropped and the hint moved anywhere.
            GCObjectTable_ClearFreeStack();
            g_GCTable.searchHint = int32_t(rng() % uint32_t(g_GCTable.capacity));
        } else if (roll < 52 && !live.empty()) {
            RemoveAny();
        } else {
            ASSERT_NO_FATAL_FAILURE(Add(p.name));
        }
    }
    EXPECT_GT(compared, 250) << "most adds were compared";
    int32_t start, end;
    UnvisitedRange(&start, &end);
    if (end > start) {
        EXPECT_GT(unvisited, 0) << "objects were made where the phase has still to look";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Phases, GCObjectTableChoiceTest,
    ::testing::Values(Phase{"idle", false, GC_PHASE_IDLE, 0, 0, 0, 0, -1, 0},
                      Phase{"marking, range at the bottom", true, GC_PHASE_MARK, 0, 100, 0, 0, -1, 0},
                      Phase{"marking, range in the middle", true, GC_PHASE_MARK, 40, 120, 0, 0, -1, 0},
                      Phase{"marking, range to the end", true, GC_PHASE_MARK, 64, 192, 0, 0, -1, 0},
                      Phase{"sweeping, half walked", true, GC_PHASE_SWEEP, 0, 160, 70, 0, -1, 0},
                      Phase{"sweeping, walked past the range", true, GC_PHASE_SWEEP, 0, 60, 80, 0, -1, 0},
                      Phase{"promoting", true, GC_PHASE_PROMOTE, 0, 0, 0, 90, 150, 50},
                      Phase{"promoting, nothing left to visit", true, GC_PHASE_PROMOTE, 0, 0, 0, 90, 80, 50}),
    [](const ::testing::TestParamInfo<Phase>& info) {
        std::string name;
        for (const char* c = info.param.name; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        return name;
    });

}  // namespace
