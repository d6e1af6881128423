// The game started on a system that refuses new threads (a limit on processes, stood in for by a
// filter that binds root too: without_new_threads), in a real window: it sat at its first frame
// for ever in the GL driver, waiting on rasteriser threads it could not make, and no quit request
// ended it. It reaches the menu, says in a line each what it runs without, and SIGINT ends it.
#include <gtest/gtest.h>

#include <signal.h>

#include <sstream>
#include <string>

#include "runner/platform/sanitizers.h"
#include "tests/e2e/process_test.h"
#include "tests/e2e/screen_forms.h"

namespace refused_threads_e2e_test {
namespace {

class RefusedThreadsEndToEnd : public e2e::ProcessTest {};

size_t LinesWith(const std::string& output, const std::string& part) {
    size_t count = 0;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) count += line.find(part) != std::string::npos;
    return count;
}

TEST_F(RefusedThreadsEndToEnd, AStartRefusedNewThreadsReachesTheMenuInARealWindowAndEndsAtSigint) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers start threads of their own";
#else
    e2e::RunnerProcess server;
    std::string display;
    ASSERT_TRUE(screen_forms::StartDisplay(server, 1280, 720, &display));
    e2e::RunnerProcess runner;
    // The first frames drawn, where the driver waited; the rest draw nothing, at no cost.
    ASSERT_TRUE(runner.Start({RUNNER_EXECUTABLE, "-game", MENU_DATA_FILE, "-steppedclock", "-drawframes", "1-2"}, WITHOUT_NEW_THREADS));
    EXPECT_TRUE(runner.WaitFor(": room 1 menu 1 game 0", 60)) << runner.Output().substr(0, 4000);
    runner.Signal(SIGINT);
    EXPECT_EQ(runner.Wait(60), 0) << runner.Output().substr(0, 4000);
    const std::string& output = runner.Output();
    EXPECT_EQ(LinesWith(output, "New threads cannot be started (Resource temporarily unavailable): the game runs without them"), 1u)
        << output.substr(0, 4000);
    EXPECT_EQ(LinesWith(output, "JobManager::StartWorkers()"), 1u) << output.substr(0, 4000);
    EXPECT_EQ(output.find("crashed"), std::string::npos) << output.substr(0, 4000);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
#endif
}

}  // namespace
}  // namespace refused_threads_e2e_test
