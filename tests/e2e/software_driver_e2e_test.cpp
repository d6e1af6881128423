// The runner on the software rasteriser (Mesa's llvmpipe, which draws the window in memory here):
// its frames are drawn on the runner's own thread. The rasteriser's drawing threads race its
// fences: a wait that finds a fence's count complete without taking its lock can free the fence
// while the last drawing thread still holds that lock, whose unlock then writes into the freed
// block; in a long session the heap failed at a later allocation. A number of drawing threads the
// player names in LP_NUM_THREADS is kept.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/process_test.h"

namespace software_driver_e2e_test {
namespace {

using namespace script_game;

class SoftwareDriverEndToEnd : public e2e::ProcessTest {
protected:
    // The threads of the process whose names begin with `prefix`.
    static int ThreadsNamed(pid_t pid, const std::string& prefix) {
        int count = 0;
        std::error_code error;
        for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
            std::string name;
            std::getline(std::ifstream(task.path() / "comm"), name);
            if (name.rfind(prefix, 0) == 0) ++count;
        }
        return count;
    }
};

TEST_F(SoftwareDriverEndToEnd, TheSoftwareRasteriserDrawsOnTheRunnersThreadUnlessThePlayerAsksForThreads) {
    // A game that draws each frame and says each of its steps.
    Game g;
    g.objects.push_back({"oGame",
                         {{3, 0, CountUp("steps", "s") + Print(Add(Str("step "), Text(Global("steps"))))},
                          {8, 0, Do(Call("draw_clear", {Num(0x205020)}))}}});
    const std::string game = WriteGame("data.win", g);
    const char* kept = std::getenv("LP_NUM_THREADS");
    const std::string before = kept ? kept : "";
    const struct {
        const char* what;
        const char* asked;  // LP_NUM_THREADS, or none
        int threads;
    } cases[] = {{"none asked", nullptr, 0}, {"two asked", "2", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.asked)
            setenv("LP_NUM_THREADS", c.asked, 1);
        else
            unsetenv("LP_NUM_THREADS");
        e2e::RunnerProcess runner;
        const bool started = runner.Start({"-game", game, "-steppedclock"});
        if (!before.empty())
            setenv("LP_NUM_THREADS", before.c_str(), 1);
        else
            unsetenv("LP_NUM_THREADS");
        ASSERT_TRUE(started);
        // Drawn frames: the window's context and the rasteriser's threads are there.
        ASSERT_TRUE(runner.WaitFor("step 3\n", 60)) << runner.Output();
        EXPECT_EQ(ThreadsNamed(runner.Pid(), "llvmpipe-"), c.threads) << runner.Output();
        runner.Signal(SIGTERM);
        EXPECT_EQ(runner.Wait(60), 0) << runner.Output();
    }
}

}  // namespace
}  // namespace software_driver_e2e_test
