// The profiler: frames and their starts, the call tree with the profiler's own overhead taken out,
// switching off mid-frame, the dump's text (a known call tree) and its file written every interval
// and at exit, and the debugger's report with the per-frame stream.
#include "runner/profiler/profiler.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runner/platform/timing.h"
#include "tests/support/platform_test_support.h"
#include "tests/support/user_locale.h"

namespace profiler_test {

std::vector<std::string> g_printed;

class ProfilerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Timing_SetClock(&clock);
        g_Profiler = Profiler{};
        Profiler_IsActive = false;
        Profiler_LastFrameOverhead = 0;
        g_printed.clear();
        ProfilerServices& s = g_ProfilerServices;
        s = ProfilerServices{};
        s.builtinName = [](int32_t index) -> const char* { return index == 4 ? "show_debug_message" : nullptr; };
        s.codeNames = [](std::vector<std::string>* names) {
            *names = {"", "gml_Object_obj_a_Step_0", "gml_Object_obj_b_Step_0", "gml_Script_scr_walk"};
        };
        s.gameFilePath = [] { return "/games/test/data.win"; };
        s.print = [](const char* text) { g_printed.push_back(text); };
    }
    void TearDown() override {
        Timing_SetClock(nullptr);
        g_Profiler.Shutdown();
        Profiler_IsActive = false;
        g_ProfilerServices = ProfilerServices{};
    }
    // A frame of the given length (microseconds) around body.
    template <typename Body>
    void Frame(int64_t length, Body&& body) {
        g_Profiler.BeginFrame();
        body();
        clock.Advance(length);
        g_Profiler.EndFrame();
    }
    // A section of the given length.
    void Section(int32_t category, int32_t id, int64_t length) {
        g_Profiler.Push(category, id);
        clock.Advance(length);
        g_Profiler.Pop();
    }
    FakeClock clock{1000};
    Profiler& p = g_Profiler;
};

TEST_F(ProfilerTest, FrameStartResetsTheFrameAndAddsTheIntervalBetweenStarts) {
    p.Init("", 0, false);
    p.SetEnabled(true);
    p.overhead = 42;
    p.BeginFrame();
    EXPECT_TRUE(Profiler_IsActive);
    EXPECT_TRUE(p.inFrame);
    EXPECT_EQ(Profiler_LastFrameOverhead, 42);
    EXPECT_EQ(p.overhead, 0);
    EXPECT_EQ(p.frameStart, 1000);
    EXPECT_EQ(p.totalFramePeriod, 0);  // the first start adds nothing
    clock.Set(1700);
    p.BeginFrame();
    EXPECT_EQ(p.totalFramePeriod, 700);
    // Time spent off never counts: the next measured start finds no start time.
    p.SetDebugFlag(true);
    EXPECT_FALSE(Profiler_IsActive);
    clock.Set(5000);
    p.BeginFrame();
    EXPECT_FALSE(Profiler_IsActive);
    EXPECT_EQ(p.frameStart, 0);
    p.SetDebugFlag(false);
    clock.Set(9000);
    p.BeginFrame();
    EXPECT_TRUE(Profiler_IsActive);
    EXPECT_EQ(p.totalFramePeriod, 700);
}

TEST_F(ProfilerTest, SectionsFormATreeInTheOrderTheyFirstAppear) {
    p.Init("", 0, false);
    p.SetEnabled(true);
    Frame(0, [&] {
        g_Profiler.Push(kProfileRunner, kProfHandleStep);
        Section(kProfileCode, 2, 10);
        Section(kProfileCode, 1, 20);
        Section(kProfileCode, 2, 30);
        g_Profiler.Pop();
        Section(kProfileCode, 2, 5);
    });
    const auto& n = p.Nodes();
    ASSERT_EQ(n.size(), 5u);
    EXPECT_EQ(n[0].firstChild, 1);
    EXPECT_EQ(n[1].key, (6u << 28) | kProfHandleStep);
    EXPECT_EQ(n[1].firstChild, 2);
    EXPECT_EQ(n[2].key, (1u << 28) | 2u);
    EXPECT_EQ(n[2].calls, 2);
    EXPECT_EQ(n[2].total, 40);
    EXPECT_EQ(n[2].nextSibling, 3);
    EXPECT_EQ(n[3].key, (1u << 28) | 1u);
    EXPECT_EQ(n[3].nextSibling, -1);
    EXPECT_EQ(n[1].nextSibling, 4);  // the same code under the root is a node of its own
    EXPECT_EQ(n[4].total, 5);
    EXPECT_EQ(n[1].total, 60);
    EXPECT_EQ(p.currentNode, 0);
}

TEST_F(ProfilerTest, TheProfilersOwnTimeIsTakenOutOfEverySection) {
    // Every reading of this clock moves it on by 1 µs: each push costs 1 µs of bookkeeping.
    p.Init("", 0, false);
    p.SetEnabled(true);
    p.BeginFrame();
    clock.SetStep(1);
    p.Push(kProfileCode, 1);
    p.Push(kProfileCode, 2);
    clock.Advance(1000);
    p.Pop();
    p.Pop();
    clock.SetStep(0);
    EXPECT_EQ(p.overhead, 2);
    // The inner section: 1002 µs between its start and its end, less its own push.
    EXPECT_EQ(p.Nodes()[2].total, 1001);
    // The outer: 1005 µs, less both pushes.
    EXPECT_EQ(p.Nodes()[1].total, 1003);
}

TEST_F(ProfilerTest, SwitchingOffMidFrameStopsAtOnceAndTheFrameIsNotCounted) {
    p.Init("", 0, false);
    p.SetEnabled(true);
    Frame(100, [] {});
    p.BeginFrame();
    {
        ProfileScope outer(kProfileRunner, kProfDrawRoom);
        p.SetEnabled(false);
        ProfileScope inner(kProfileCode, 1);  // not pushed
    }  // nothing popped
    p.EndFrame();
    EXPECT_EQ(p.frameCount, 1);
    EXPECT_EQ(p.Nodes().size(), 2u);
    EXPECT_EQ(p.Nodes()[1].calls, 0);
    // Back on: the next frame starts clean, whatever was left open.
    p.SetEnabled(true);
    Frame(100, [&] { Section(kProfileCode, 1, 7); });
    EXPECT_EQ(p.frameCount, 2);
    EXPECT_EQ(p.Nodes()[0].firstChild, 1);
    EXPECT_EQ(p.Nodes()[p.Nodes().size() - 1].total, 7);
    // A pop with nothing open changes nothing.
    p.Pop();
}

TEST_F(ProfilerTest, StepsAreTimedAsTheDoAStepSection) {
    p.Init("", 0, false);
    p.SetEnabled(true);
    for (int i = 0; i < 2; ++i)
        Frame(50, [&] {
            p.BeginStep();
            clock.Advance(300);
            p.EndStep();
        });
    EXPECT_EQ(p.totalStepTime, 600);
    EXPECT_EQ(p.lastStepTime, 300);
    EXPECT_EQ(p.totalFrameTime, 700);
    EXPECT_EQ(p.Nodes()[1].key, (6u << 28) | kProfDoAStep);
    EXPECT_EQ(p.Nodes()[1].calls, 2);
}

// A known call tree: the walking script is called from the step events of two objects. The dump
// merges it into one line, sorted by total time, names every kind of section and gives
// per-frame figures.
TEST_F(ProfilerTest, DumpMergesEqualSectionsAndSortsByTotalTime) {
    p.Init("", 0, false);
    p.SetEnabled(true);
    for (int frame = 0; frame < 2; ++frame)
        Frame(1000, [&] {
            p.BeginStep();
            p.Push(kProfileRunner, kProfHandleStep);
            p.Push(kProfileCode, 1);
            Section(kProfileCode, 3, 400);
            p.Pop();
            p.Push(kProfileCode, 2);
            Section(kProfileCode, 3, 200);
            Section(kProfileBuiltin, 4, 100);
            Section(kProfileBuiltin, 9, 50);  // a built-in without a name
            p.Pop();
            p.Pop();
            p.EndStep();
            Section(kProfileCode, 77, 10);  // outside the code table
        });
    const std::string expected =
        "/games/test/data.win (Win32)\n"
        "Frame Count:                   2\n"
        "Frame total ms:                3\n"
        "Average frame time(ms):        1.76\n"
        "Average step time(ms):         0.75\n"
        "\n"
        "CALL                                               MS/FRAME     MS/CALL      CALLS/FRAME\n"
        "[DoAStep]                                          0.750        0.750        1.000\n"
        "[HandleStep]                                       0.750        0.750        1.000\n"
        "gml_Script_scr_walk                                0.600        0.300        2.000\n"
        "gml_Object_obj_a_Step_0                            0.400        0.400        1.000\n"
        "gml_Object_obj_b_Step_0                            0.350        0.350        1.000\n"
        "show_debug_message                                 0.100        0.100        1.000\n"
        "<?>                                                0.050        0.050        1.000\n"
        "<?>                                                0.010        0.010        1.000\n";
    // Sorted by total, largest first; a tie keeps the order of the tree.
    EXPECT_EQ(p.DumpText(), expected);
    // The same text once a library has set the user's locale for the whole process.
    const test_support::UserLocale german;
    ASSERT_TRUE(german.Taken());
    EXPECT_EQ(p.DumpText(), expected);
}

TEST_F(ProfilerTest, DumpFileIsRewrittenEveryIntervalAndAtExitWithWholeRunTotals) {
    const platform_test::TempFolder folder;  // this run's own: two test programs may run at once
    const std::filesystem::path dir = std::filesystem::path(folder.Path()) / "dump";
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "profile.txt").string();
    auto framesIn = [&] {
        std::ifstream in(file);
        std::string line;
        std::getline(in, line);
        std::getline(in, line);
        return line;
    };
    p.Init(file, 5, true);
    EXPECT_TRUE(p.enabled);  // file mode switches it on
    EXPECT_FALSE(p.streamMode);
    // One frame a second: the first sets the time; a dump follows once more than 5 s have passed.
    for (int i = 0; i < 6; ++i) Frame(1000000, [] {});
    EXPECT_FALSE(std::filesystem::exists(file));
    Frame(1000000, [] {});
    EXPECT_EQ(framesIn(), "Frame Count:                   7");
    EXPECT_EQ(g_printed.back(), "Dumping profile data to " + file + "\n");
    for (int i = 0; i < 3; ++i) Frame(1000000, [] {});
    EXPECT_EQ(framesIn(), "Frame Count:                   7");
    p.DumpAtExit();
    EXPECT_EQ(framesIn(), "Frame Count:                   10");

    // A file that cannot be opened is said and skipped; the next interval tries again.
    std::filesystem::remove_all(dir);
    g_printed.clear();
    for (int i = 0; i < 7; ++i) Frame(1000000, [] {});
    ASSERT_EQ(g_printed.size(), 2u);
    EXPECT_EQ(g_printed[1], "...FAILED to open file\n");
    std::filesystem::create_directories(dir);
    for (int i = 0; i < 6; ++i) Frame(1000000, [] {});
    EXPECT_EQ(framesIn(), "Frame Count:                   19");
}

// The report's numbers, read back.
struct Reader {
    const std::vector<uint8_t>& bytes;
    size_t at = 0;
    template <typename T>
    T Get() {
        T value{};
        EXPECT_LE(at + sizeof(T), bytes.size());
        if (at + sizeof(T) <= bytes.size()) std::memcpy(&value, bytes.data() + at, sizeof(T));
        at += sizeof(T);
        return value;
    }
};

TEST_F(ProfilerTest, ReportGivesTheTreeAndTheStreamThenStartsAgain) {
    p.Init("", 0, true);
    EXPECT_TRUE(p.streamMode);
    std::vector<uint8_t> out;
    p.WriteReport(&out);  // before any frame
    EXPECT_EQ(out, std::vector<uint8_t>(4, 0));
    p.SetEnabled(true);
    Frame(250, [&] {
        p.Push(kProfileRunner, kProfDrawRoom);
        Section(kProfileBuiltin, 12, 250);
        p.Pop();
    });
    p.BeginFrame();
    out.clear();
    p.WriteReport(&out);  // inside a frame
    EXPECT_EQ(out, std::vector<uint8_t>(4, 0));
    clock.Advance(100);
    p.EndFrame();

    out.clear();
    p.WriteReport(&out);
    Reader r{out};
    EXPECT_EQ(r.Get<int32_t>(), 2);
    EXPECT_FLOAT_EQ(r.Get<float>(), 0.6f);  // frame ms
    EXPECT_FLOAT_EQ(r.Get<float>(), 0.0f);   // step ms
    EXPECT_FLOAT_EQ(r.Get<float>(), 0.5f);  // period ms
    ASSERT_EQ(r.Get<int32_t>(), 3);
    const uint32_t keys[] = {0, 600012, 12};  // id + 100,000 x category
    const uint32_t calls[] = {0, 1, 1};
    const uint32_t totals[] = {0, 250, 250};
    const int32_t children[] = {1, 2, -1};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r.Get<uint32_t>(), keys[i]);
        EXPECT_EQ(r.Get<uint32_t>(), calls[i]);
        EXPECT_EQ(r.Get<uint32_t>(), totals[i]);
        EXPECT_EQ(r.Get<int32_t>(), children[i]);
        EXPECT_EQ(r.Get<int32_t>(), -1);
    }
    EXPECT_EQ(r.Get<uint32_t>(), 1u);
    // Per frame: frame time, last step time, node count, then key, time this frame and links.
    const int32_t first[] = {500, 0, 3, 0, 0, -65536 + 1, 600012, 250, -65536 + 2, 12, 250, -65537};
    for (int32_t v : first) EXPECT_EQ(r.Get<int32_t>(), v);
    const int32_t second[] = {100, 0, 3, 0, 0, -65536 + 1, 600012, 0, -65536 + 2, 12, 0, -65537};
    for (int32_t v : second) EXPECT_EQ(r.Get<int32_t>(), v);
    EXPECT_EQ(r.at, out.size());
    // Everything starts again.
    EXPECT_EQ(p.frameCount, 0);
    EXPECT_EQ(p.Nodes().size(), 1u);
    EXPECT_TRUE(p.Stream().empty());
}

TEST_F(ProfilerTest, SectionNamesRoundTrip) {
    EXPECT_EQ(Profiler_SectionByName("PreciseCollision"), kProfPreciseCollision);
    EXPECT_STREQ(Profiler_SectionName(kProfEndFrame), "End_Frame");
    EXPECT_EQ(Profiler_SectionByName("NoSuchPass"), -1);
    EXPECT_EQ(Profiler_SectionName(kProfSectionCount), nullptr);
}

}  // namespace profiler_test
