// The object table over a long session: its capacity follows the most objects alive at once,
// however long each collection is spread over frames. The game's shape: many old objects made
// while loading, a few young ones kept and replaced now and then, and many made and dropped every
// frame. The work clock stands for the machine's load: the more each of its readings moves on,
// the less every collector call gets done, so that a collection is nearly always in progress
// while the game makes its objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>

#include "tests/script/gc_fixture.h"

namespace {

struct Session {
    const char* name;
    int64_t microsecondsPerReading;  // how far each reading of the work clock moves it on
    int32_t oldObjects;              // made while loading (generation 4), kept throughout
    int32_t keptYoung;               // young objects kept, a few replaced every frame
    int32_t replacedPerFrame;
    int32_t droppedPerFrame;         // made and dropped at once
    int32_t frames;
};
void PrintTo(const Session& s, std::ostream* out) { *out << s.name; }

class GCTableGrowth : public GCFixture, public ::testing::WithParamInterface<Session> {
protected:
    void TearDown() override {
        GC_SetWorkClock(nullptr);
        GCFixture::TearDown();
    }
};

TEST_P(GCTableGrowth, CapacityStaysWithinASmallMultipleOfTheMostObjectsAlive) {
    const Session& s = GetParam();
    RValue old = NewArray(s.oldObjects);
    Store(global, "old", old);
    for (int32_t i = 0; i < s.oldObjects; ++i) StoreElement(old, i, NewStruct(4));
    old.Free();
    RValue young = NewArray(s.keptYoung);
    Store(global, "young", young);
    for (int32_t i = 0; i < s.keptYoung; ++i) StoreElement(young, i, NewStruct());

    // Game time stands still, as on the stepped clock; only the collector's work clock moves.
    clock.SetStep(0);
    FakeClock work(0, s.microsecondsPerReading);
    GC_SetWorkClock(&work);
    std::mt19937 rng(55);
    const int64_t startLive = GC_LiveObjectCount();
    int64_t mostAlive = startLive;
    int64_t mostAliveByHalf[2] = {0, 0};
    int32_t collections = 0;
    for (int32_t frame = 0; frame < s.frames; ++frame) {
        for (int32_t i = 0; i < s.replacedPerFrame; ++i)
            StoreElement(young, int32_t(rng() % uint32_t(s.keptYoung)), NewStruct());
        for (int32_t i = 0; i < s.droppedPerFrame; ++i) NewStruct();
        mostAlive = std::max(mostAlive, GC_LiveObjectCount());
        int64_t& half = mostAliveByHalf[frame * 2 / s.frames];
        half = std::max(half, GC_LiveObjectCount());
        GC_Collect(-1);
        if (g_GC.completedThisFrame) ++collections;
        ASSERT_LE(int64_t(g_GCTable.capacity), 2 * mostAlive)
            << "frame " << frame << ": " << GC_LiveObjectCount() << " objects alive";
    }
    young.Free();
    EXPECT_GT(collections, 10) << "the session collected all along";
    // What the game drops is still collected as it goes: as many objects alive in the second half
    // of the session as in the first.
    EXPECT_LE(mostAliveByHalf[1], mostAliveByHalf[0] * 5 / 4);
}

INSTANTIATE_TEST_SUITE_P(
    Loads, GCTableGrowth,
    ::testing::Values(Session{"IdleMachine", 1, 20000, 100, 10, 200, 3000},
                      Session{"BusyMachine", 20, 20000, 100, 10, 200, 3000},
                      Session{"EveryCallDoesItsLeast", 200, 20000, 100, 10, 200, 3000},
                      // Enough young survivors that older collections compact the table.
                      Session{"ManyYoungSurvivors", 200, 20000, 5000, 40, 200, 3000}),
    [](const ::testing::TestParamInfo<Session>& info) { return std::string(info.param.name); });

}  // namespace
