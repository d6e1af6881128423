// The profiler in the real frame: the host starts it with the "-profiledump" values, the tick
// measures its frame and step, the passes and the events' code entries are sections of the tree,
// and the runner's shutdown writes the dump.
#include "runner/host/profiler_host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "runner/debugger/debug_link.h"
#include "runner/file/save_location.h"
#include "runner/host/host_seams.h"
#include "runner/host/main_loop.h"
#include "runner/physics/physics_world.h"
#include "runner/platform/runner_options.h"
#include "runner/profiler/profiler.h"
#include "tests/instance/frame_fixture.h"
#include "tests/support/platform_test_support.h"

namespace frame_test {
namespace {

class ProfilerHostTest : public FrameWorld {
protected:
    void SetUp() override {
        FrameWorld::SetUp();
        Object(0, "oWalker", {{EVENT_STEP, STEP_BEGIN}, {EVENT_STEP, STEP_NORMAL}, {EVENT_STEP, STEP_END}});
        Room(0, "rWalk", {{0, 100001}, {0, 100002}})->speed = 30;
        Room_SetOrder({0});
        Object_BuildEventLists();
        g_Running = true;
        Room_Start(0, true);
        // Each walker's step takes 2 ms.
        EventActions()[{0, EVENT_STEP, STEP_NORMAL}] = [this](CInstance*) { clock.Advance(2000); };
    }
    void TearDown() override {
        g_Profiler.Shutdown();
        g_RunnerOptions = RunnerOptions{};
        FrameWorld::TearDown();
    }
    // The dump's line that begins with name.
    static std::string LineOf(const std::string& text, const std::string& name) {
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);)
            if (line.compare(0, name.size() + 1, name + " ") == 0) return line;
        return "";
    }
    const platform_test::TempFolder folder;  // this run's own: two test programs may run at once
    const std::filesystem::path dir{folder.Path()};
};

TEST_F(ProfilerHostTest, TicksAreMeasuredWithTheirPassesAndEventCode) {
    g_RunnerOptions.profileDumpFile = (dir / "profile.txt").string();
    g_RunnerOptions.profileDumpInterval = 0;
    ProfilerHost_Start();
    ASSERT_TRUE(g_Profiler.fileMode);
    for (int i = 0; i < 3; ++i) {
        clock.Advance(40000);
        Runner_Tick();
    }
    EXPECT_EQ(g_Profiler.frameCount, 3);
    g_Profiler.DumpAtExit();
    std::ifstream in(dir / "profile.txt");
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string text = whole.str();
    // Three step passes a frame, 4 ms of walking in each frame's normal step.
    EXPECT_EQ(LineOf(text, "[HandleStep]"),
              "[HandleStep]                                       4.000        1.333        3.000") << text;
    EXPECT_NE(LineOf(text, "[DoAStep]"), "") << text;
    EXPECT_NE(LineOf(text, "[HandleCollision]"), "") << text;
    // The events share one code entry: six runs a frame, one line.
    EXPECT_EQ(LineOf(text, "zvs_Object_Any_Event_0"),
              "zvs_Object_Any_Event_0                             4.000        0.667        6.000") << text;
}

TEST_F(ProfilerHostTest, TheMotionAndTheSceneAreSectionsAndAPhysicsRoomsStepIsOneOfThem) {
    g_RunnerOptions.profileDumpFile = (dir / "profile.txt").string();
    g_RunnerOptions.profileDumpInterval = 0;
    ProfilerHost_Start();
    for (const bool physics : {false, true}) {
        SCOPED_TRACE(physics);
        if (physics) Physics_CreateRoomWorld(Room_Current());
        const int64_t before = g_Profiler.frameCount;
        clock.Advance(40000);
        Runner_Tick();
        ASSERT_EQ(g_Profiler.frameCount, before + 1);
    }
    g_Profiler.DumpAtExit();
    std::ifstream in(dir / "profile.txt");
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string text = whole.str();
    for (const char* section : {"[HandleInstanceMovement]", "[UpdateActiveLists]", "[Start_Frame]", "[End_Frame]"})
        EXPECT_NE(LineOf(text, section), "") << section << "\n" << text;
    // One world step in the two frames: half a call a frame (the line's last column).
    const std::string world = LineOf(text, "[PhysicsWorldUpdate]");
    ASSERT_GT(world.size(), 5u) << text;
    EXPECT_EQ(world.substr(world.size() - 5), "0.500") << text;
    delete Room_Current()->physics;
    Room_Current()->physics = nullptr;
}

TEST_F(ProfilerHostTest, ABareDumpNameGoesThroughTheSaveRuleAndAGameWithoutOneIsNotProfiled) {
    // A bare name goes through the save rule; a path is kept as it is.
    g_RunnerOptions.profileDumpFile = "profile.txt";
    g_RunnerOptions.profileDumpInterval = 5;
    ProfilerHost_Start();
    std::string expected;
    LoadSave_SavePath(expected, "profile.txt");
    EXPECT_EQ(g_Profiler.dumpFile, expected.empty() ? "profile.txt" : expected);
    g_Profiler.Shutdown();
    g_RunnerOptions.profileDumpFile = (dir / "profile.txt").string();
    ProfilerHost_Start();
    EXPECT_EQ(g_Profiler.dumpFile, (dir / "profile.txt").string());
    EXPECT_EQ(g_Profiler.dumpInterval, 5);

    // The next pass of the restart loop, without the option.
    g_Profiler.Shutdown();
    g_RunnerOptions = RunnerOptions{};
    ProfilerHost_Start();
    EXPECT_FALSE(g_Profiler.fileMode);
    EXPECT_FALSE(g_Profiler.enabled);  // until the debugger asks
    g_Profiler.BeginFrame();
    EXPECT_FALSE(Profiler_IsActive);
}

TEST_F(ProfilerHostTest, StartUpFillsTheProfilersAndTheDebuggerLinksServices) {
    g_ProfilerServices = ProfilerServices{};
    g_DebugLinkServices = DebugLinkServices{};
    HostSeams_InstallGameWorld();
    const ProfilerServices& s = g_ProfilerServices;
    EXPECT_TRUE(s.builtinName && s.builtinCount && s.codeNames && s.codeCount && s.gameFilePath && s.osType &&
                s.print);
    const DebugLinkServices& d = g_DebugLinkServices;
    EXPECT_TRUE(d.pumpMessages && d.quitting && d.fpsReal && d.setPacing && d.print);
}

}  // namespace
}  // namespace frame_test
