#include "runner/host/main_loop.h"

#include <gtest/gtest.h>


#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runner/host/game_options.h"
#include "runner/overlay/debug_overlay.h"
#include "runner/platform/memory_reserve.h"
#include "runner/script/value/gc.h"
#include "runner/window/window.h"
#include "tests/instance/frame_fixture.h"
#include "tests/support/time_scale.h"

namespace frame_test {
namespace {

// One running room (rPlay, speed 30) with an instance of oActor, which has the three step events.
class MainLoopTest : public FrameWorld {
protected:
    void SetUp() override {
        FrameWorld::SetUp();
        Object(0, "oActor", {{EVENT_STEP, STEP_BEGIN}, {EVENT_STEP, STEP_NORMAL}, {EVENT_STEP, STEP_END},
                             {EVENT_OTHER, OTHER_ROOM_START}});
        Room(0, "rPlay", {{0, 100001}})->speed = 30;
        Room(1, "rNext", {{0, 100002}});
        Room_SetOrder({0, 1});
        Object_BuildEventLists();
        g_Running = true;
        Room_Start(0, true);
        Log().clear();
    }
    // Puts the clock at one second with the given time already spent in this frame.
    void Spent(int64_t microseconds) {
        clock.Set(1000000);
        g_FrameTiming.frameStart = 1000000 - microseconds;
        g_FrameTiming.previousTick = 1000000 - microseconds;
    }
    static std::vector<std::string> Steps() {
        std::vector<std::string> steps;
        for (const std::string& line : Log())
            if (line.find(' ') == std::string::npos || line.compare(0, 4, "step") == 0 ||
                line.compare(0, 5, "begin") == 0 || line.compare(0, 3, "end") == 0)
                steps.push_back(line);
        return steps;
    }
};

TEST(GameClockTest, FixedAndMeasuredRates) {
    FakeClock clock(5000);
    Timing_SetClock(&clock);
    GameClock c;
    c.SetFPS(50);
    c.Tick();
    EXPECT_EQ(c.LastDelta(), 20000);
    EXPECT_EQ(c.Elapsed(), 20000);
    EXPECT_DOUBLE_EQ(c.GetFPS(), 50);
    c.SetPaused(true);
    c.Tick();
    EXPECT_EQ(c.Elapsed(), 20000);

    c.SetFPS(0);
    EXPECT_DOUBLE_EQ(c.GetFPS(), 30);  // no time measured yet
    c.Tick();
    clock.Advance(25000);
    c.Tick();
    EXPECT_EQ(c.LastDelta(), 25000);
    EXPECT_DOUBLE_EQ(c.GetFPS(), 40);
    Timing_SetClock(nullptr);
}

TEST_F(MainLoopTest, PacingWaitsForTheRestOfTheFrameUnlessThePresentationPacesIt) {
    struct Case {
        const char* what;
        int32_t version2;  // 1: the game clock's rate paces the loop
        int32_t rate;      // room speed, or clock rate
        double refresh;
        int32_t timingMethod;
        bool vsync;
        bool presentCannotPace;
        int64_t spent;
        int64_t wait;  // 0: no wait at all
        int32_t interval;
    };
    const Case cases[] = {
        {"half the display rate", 0, 30, 60, 1, true, false, 2000, 0, 2},
        {"no whole multiple", 0, 45, 60, 1, true, false, 2000, 20222, 1},
        {"the display rate", 0, 60, 60, 1, true, false, 2000, 0, 1},
        {"speed 0 counts as 1", 0, 0, 60, 1, true, false, 2000, 998000, 1},
        {"frame already late", 0, 45, 60, 1, true, false, 30000, 0, 1},
        {"vsync off", 0, 45, 60, 1, false, false, 2000, 20222, 0},
        {"no pacing mode", 0, 45, 60, 2, true, false, 2000, 0, 0},
        {"the loop sleeps by its timing method", 0, 60, 60, 0, true, false, 2000, 14666, 0},
        {"the present cannot pace", 0, 60, 60, 1, true, true, 2000, 14666, 0},
        {"fixed clock rate", 1, 45, 60, 1, true, false, 2000, 20222, 1},
        {"measured clock", 1, 0, 60, 1, true, false, 2000, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Waits().clear();
        g_FramePacing.version2Override = c.version2;
        g_FramePacing.refreshRate = c.refresh;
        Display_Settings().timingMethod = c.timingMethod;
        Display_Settings().vsync = c.vsync;
        g_FramePacing.noIntervalOverride = c.presentCannotPace;
        g_FrameTiming.vsyncInterval = 0;
        Room_Current()->speed = c.rate;
        g_GameClock.SetFPS(c.version2 ? c.rate : 0);
        Spent(c.spent);
        const int32_t next = Runner_Tick();
        if (c.wait > 0) {
            EXPECT_EQ(Waits(), std::vector<int64_t>{c.wait});
        } else {
            EXPECT_TRUE(Waits().empty());
        }
        EXPECT_EQ(g_FrameTiming.vsyncInterval, c.interval);
        if (!c.version2) {
            EXPECT_EQ(next, std::max(c.rate, 1));
        }
    }
}

TEST_F(MainLoopTest, EachFrameWaitsOutOnlyWhatItsOwnWorkLeft) {
    static FakeClock* time;
    time = &clock;
    Timing_SetSleepFunction([](int64_t microseconds) {
        Waits().push_back(microseconds);
        time->Advance(microseconds);
    });
    // Every frame's step takes 3 ms of a 20 ms frame.
    EventActions()[{0, EVENT_STEP, STEP_NORMAL}] = [this](CInstance*) { clock.Advance(3000); };
    Room_Current()->speed = 50;
    Spent(0);
    for (int32_t i = 0; i < 4; ++i) Runner_Tick();
    EXPECT_EQ(Waits(), (std::vector<int64_t>{20000, 17000, 17000, 17000}));
}

TEST_F(MainLoopTest, FramesKeepTheGameSpeedWhenSleepsEndLate) {
    static FakeClock* time;
    static int64_t late;
    time = &clock;
    Timing_SetSleepFunction([](int64_t microseconds) {
        Waits().push_back(microseconds);
        time->Advance(microseconds + late);
    });
    EventActions()[{0, EVENT_STEP, STEP_NORMAL}] = [this](CInstance*) { clock.Advance(3000); };
    Room_Current()->speed = 50;
    struct Case {
        const char* what;
        int64_t late;                  // each sleep ends this much after it was due
        std::vector<int64_t> waits;
    };
    const Case cases[] = {
        // The next wait is shorter by what the last one overran: frames start every 20 ms.
        {"a little late", 300, {20000, 16700, 16700, 16700}},
        // A frame more than a frame late starts when it wakes: no frames are run to catch up.
        {"a frame late", 25000, {20000, 17000, 17000, 17000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        late = c.late;
        Waits().clear();
        Spent(0);
        for (int32_t i = 0; i < 4; ++i) Runner_Tick();
        EXPECT_EQ(Waits(), c.waits);
    }
}

TEST_F(MainLoopTest, TheFrameMarksItsPartsForTheOverlay) {
    struct Marker {
        std::string name;
        uint32_t colour;
        bool operator==(const Marker&) const = default;
    };
    auto markers = [] {
        std::vector<Marker> out;
        for (const TimingMarker& m : DebugOverlay_Markers()) {
            out.push_back({m.name, m.colour});
            EXPECT_LE(m.start, m.end) << m.name;
        }
        return out;
    };
    Spent(2000);
    Runner_Tick();
    // The wait before the frame is not among them: the frame's begin drops what came before it.
    const std::vector<Marker> whole = {{"Total", 0xff000080u},   {"Garbage Collector", 0xffff0000u},
                                       {"IO&Qazo", 0xff00ff00u}, {"Update", 0xff0000ffu},
                                       {"Draw", 0xff00ffffu},    {"Scroll", 0xff008080u},
                                       {"Garbage Collector", 0xffff0000u}};
    EXPECT_EQ(markers(), whole);
    // A room change in a step ends the frame after its update.
    EventActions()[{0, EVENT_STEP, STEP_NORMAL}] = [](CInstance*) { Command_RoomGoto(1); };
    Spent(2000);
    Runner_Tick();
    const std::vector<Marker> cut(whole.begin(), whole.begin() + 4);
    EXPECT_EQ(markers(), cut);
}

TEST_F(MainLoopTest, AGameThatFreezesWhileInactiveRunsNoFrameWithoutFocus) {
    struct Case {
        bool freezes, focus;
        bool runs;
    };
    const Case cases[] = {{true, false, false}, {true, true, true}, {false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "freezes " << c.freezes << ", focus " << c.focus);
        GameOptions_EditSettings().freezeOnLostFocus = c.freezes;
        Window_State().focus = c.focus;
        Log().clear();
        Spent(2000);
        Runner_Tick();
        EXPECT_TRUE(Logged("IOUpdate"));
        EXPECT_EQ(Logged("step oActor 100001"), c.runs);
        EXPECT_EQ(Logged("DrawRoom"), c.runs);
        // The frame is over but the tick is not: it still presents what was drawn last.
        EXPECT_TRUE(Logged("present"));
    }
    GameOptions_SetDefaults();
    Window_State().focus = true;
}

TEST_F(MainLoopTest, AFrameRunsItsPassesInOrder) {
    Spent(40000);
    Runner_Tick();
    const std::vector<std::string> expected = {
        "ProfilerFrameBegin", "TimingWait", "AudioUpdate", "BeginScene", "ReapplyRenderStates",
        "ProcessPendingLoad", "IOUpdate", "PauseEventStep", "Animation", "LayerAnimation",
        "SequencesBeginStep", "BeginStep", "begin oActor 100001", "Network", "TimeSources", "Alarms",
        "Keyboard", "Joystick", "Mouse", "LayerEffectsStep", "SequencesUpdate", "SequencesStep", "Step",
        "step oActor 100001", "BroadcastMessages", "Motion", "OtherEvents", "AsyncEvents", "Collisions",
        "SequencesEndStep", "EndStep", "end oActor 100001", "Particles", "TextureLoaderStep", "DrawRoom",
        "ScrollBackgrounds", "VideoStep", "GarbageCollector", "VirtualKeysDraw", "EndScene", "present",
        "HandleRoomChange", "ProfilerFrameEnd", "DebuggerFrame"};
    EXPECT_EQ(Steps(), expected);
}

TEST_F(MainLoopTest, ARoomChangeInAStepSkipsTheRestOfTheFrame) {
    EventActions()[{0, EVENT_STEP, STEP_NORMAL}] = [](CInstance*) { Command_RoomGoto(1); };
    Runner_Tick();
    for (const char* skipped : {"Motion", "Collisions", "EndStep", "DrawRoom", "GarbageCollector", "present"})
        EXPECT_FALSE(Logged(skipped)) << skipped;
    EXPECT_TRUE(Logged("no-present"));
    EXPECT_TRUE(Logged("ProfilerFrameEnd"));
    // The switch happened at the end of the tick.
    EXPECT_EQ(Room_CurrentIndex(), 1);
    EXPECT_EQ(PendingRoom, kPendingNone);
    EXPECT_TRUE(Logged("roomstart oActor 100002"));
    EXPECT_EQ(CInstance::FindById(100001), nullptr);
    ExpectAudit();
}

TEST_F(MainLoopTest, EndingTheGameStopsTheLoopWithoutTheFrameEnd) {
    for (int32_t request : {kPendingGameEnd, kPendingFailureEnd}) {
        Log().clear();
        g_Running = true;
        EventActions()[{0, EVENT_STEP, STEP_BEGIN}] = [request](CInstance*) { PendingRoom = request; };
        EXPECT_EQ(Runner_Tick(), 60);
        EXPECT_FALSE(g_Running);
        EXPECT_FALSE(Logged("step oActor 100001"));
        EXPECT_FALSE(Logged("ProfilerFrameEnd"));
        PendingRoom = kPendingNone;
    }
}

TEST_F(MainLoopTest, TheLoopRunsUntilAQuitRequest) {
    static int32_t ticks;
    ticks = 0;
    g_HostProbe.frameStep = [](const char* step) {
        Log().push_back(step);
        if (std::string(step) == "ProcessMessages" && ++ticks == 3) g_QuitReceived = true;
    };
    Run_MainLoop();
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(g_Running);
    EXPECT_EQ(Lines("step oActor").size(), 3u);
}

TEST_F(MainLoopTest, FrameStatisticsCountWholeSeconds) {
    Timing_SetSleepFunction([](int64_t) {});
    clock.Set(0);
    g_FrameTiming = FrameTiming{};
    for (int64_t t : {100000, 400000, 700000, 1100000, 1500000}) {
        clock.Set(t);
        Runner_Tick();
    }
    // Three frames fell in the first second; delta_time measures from frame start to frame start.
    EXPECT_EQ(g_FrameTiming.fps, 3);
    EXPECT_EQ(g_FrameTiming.deltaTime, 400000);
    EXPECT_EQ(g_FrameTiming.drawnFrames, 5);
}

TEST_F(MainLoopTest, TheFlushAppliesDepthAndObjectChanges) {
    Object(1, "oOther", {});
    CRoom* room = Room_Current();
    CInstance* loose = CInstance::FindById(100001);
    CInstance* placed = CInstance::Create(0, 0, 0);
    room->AddInstance(placed);
    placed->layerId = room->CreateLayer(5, "Walls", false)->id;
    room->AddInstanceToLayer(placed);

    loose->SetDepth(10);
    placed->SetDepth(10);
    loose->ChangeObject(1);
    Run_FlushPending();

    // The automatic layer the loose instance is alone on follows its depth; the instance on the
    // named layer leaves it for the automatic layer of its new depth.
    const CLayer* layer = room->FindLayer(loose->layerId);
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->automatic);
    EXPECT_EQ(layer->depth, 10);
    EXPECT_EQ(placed->layerId, loose->layerId);
    EXPECT_EQ(room->FindLayerByName("Walls")->elementCount, 0);
    EXPECT_EQ(Members(Object_Find(1)->instances), std::vector<CInstance*>{loose});
    EXPECT_EQ(Members(Object_Find(0)->instances), std::vector<CInstance*>{placed});
    EXPECT_FALSE(loose->instanceFlags & INSTANCE_OBJECT_CHANGED);
    EXPECT_TRUE(g_PendingInstances.depthChanged.empty());
    EXPECT_TRUE(g_PendingInstances.objectChanged.empty());
    ExpectAudit();
}

TEST_F(MainLoopTest, PooledRecordsAreReleasedWithinTheBudget) {
    std::vector<QZObjectBase*> structs;
    for (int32_t i = 0; i < 20; ++i) structs.push_back(NewStruct());
    for (QZObjectBase* s : structs) QZObjectBase::FreeNow(s, false);
    int32_t pooled = 0;
    for (QZObjectBase* o = QZObjectBase::ReuseListHead(OBJECT_KIND_STRUCT); o; o = o->next) ++pooled;
    ASSERT_EQ(pooled, 20);
    // Every reading of the clock moves it on by 1 ms: the check after the 16th record finds the
    // 1.5 ms budget used.
    clock.SetStep(1000);
    EXPECT_EQ(Run_ReleasePooledObjects(1500), 0);
    int32_t left = 0;
    for (QZObjectBase* o = QZObjectBase::ReuseListHead(OBJECT_KIND_STRUCT); o; o = o->next) ++left;
    EXPECT_EQ(left, 4);
    clock.SetStep(0);
    EXPECT_EQ(Run_ReleasePooledObjects(1500), 1500);
    EXPECT_EQ(QZObjectBase::ReuseListHead(OBJECT_KIND_STRUCT), nullptr);
}

// The pages of a large set let go of (a fight's garbage, a room's objects) are freed into the C
// library's heap, which keeps them: a completed collection after gives them back once the
// process holds much more than just after the last give-back, and not again within a minute of
// the process's time, however much is let go in it (each page given back costs a fault when
// taken again). The mark stays where the last give-back left the process: a dip below it and a
// rise back that stays under the mark's growth is not given back (following the dip, a heap that
// swung about its level was given back every minute).
TEST_F(MainLoopTest, ACompletedCollectionGivesBackThePagesOfWhatGrewSinceTheLastGiveBackAtMostOnceAMinute) {
    if (test_support::TimeScale() != 1) GTEST_SKIP() << "by design: a sanitizer's allocator keeps freed blocks aside";
    FakeClock minutes(0);
    Run_SetGiveBackClock(&minutes);
    const auto resident = [] {
        HeldMemory now;
        EXPECT_TRUE(MemoryReserve_Held(&now));
        return int64_t(now.residentAnonymous);
    };
    const auto collect = [] {
        GC_RequestCollect();
        Run_FrameGC(nullptr);
        ASSERT_GE(GC_CompletedGeneration(), 0);
    };
    constexpr int64_t kMiB = int64_t(1) << 20, kMinute = int64_t(60) * 1000000;
    // Blocks the heap serves, written and freed, with a block of their size after them that stays
    // (so made at the heap's top), so that the freed ones lie inside the heap.
    constexpr size_t kBlock = size_t(32) << 10;
    // Freed through a pointer the compiler cannot see through, which would drop the blocks unmade.
    void (*volatile release)(void*) = std::free;
    std::vector<void*> kept;
    const auto letGo = [&](int64_t mebibytes) {
        std::vector<void*> blocks;
        const size_t count = size_t(mebibytes * kMiB) / kBlock;
        blocks.reserve(count);
        kept.reserve(kept.size() + 1);
        for (size_t i = 0; i < count; ++i) blocks.push_back(std::memset(std::malloc(kBlock), 1, kBlock));
        kept.push_back(std::malloc(kBlock));
        for (void* block : blocks) release(block);
    };
    // A block mapped on its own (past the heap's threshold for that), held across the first
    // give-back: its free is the dip.
    char* held = static_cast<char*>(std::malloc(size_t(24) * kMiB));
    std::memset(held, 1, size_t(24) * kMiB);
    collect();  // the mark
    const int64_t before = resident();
    letGo(48);
    ASSERT_GT(resident(), before + 32 * kMiB) << "the heap gave the freed blocks back by itself";
    collect();
    EXPECT_LT(resident(), before + 8 * kMiB) << "the first give-back waits for no minute";
    letGo(48);
    minutes.Advance(kMinute - 1);
    collect();
    EXPECT_GT(resident(), before + 32 * kMiB) << "given back again within the minute";
    minutes.Advance(1);
    collect();
    EXPECT_LT(resident(), before + 8 * kMiB) << "not given back a minute later";
    const int64_t mark = resident();
    release(held);
    ASSERT_LT(resident(), mark - 16 * kMiB) << "the block mapped on its own was not given back at its free";
    const int64_t dip = resident();
    collect();  // at the dip
    letGo(12);
    minutes.Advance(kMinute);
    collect();
    EXPECT_GT(resident(), dip + 8 * kMiB) << "given back past the dip, under the mark's growth";
    for (void* block : kept) std::free(block);
    Run_SetGiveBackClock(nullptr);
}

}  // namespace
}  // namespace frame_test
