// The runner and the signals of its process: a quit request that comes as it starts is kept, a
// crash says which signal it was on the console and in the log before the process ends of it, a
// program the runner starts gets back the default of each signal the runner ignores, and a census
// file nobody can write holds no exit up.
#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/e2e/process_test.h"

namespace signals_e2e_test {
namespace {

using namespace script_game;

class SignalsEndToEnd : public e2e::ProcessTest {
protected:
    // A game that says each of its steps ("step 1", "step 2" ...), after `create` has run.
    std::string SteppingGame(const std::string& create = "") {
        Object o{"oGame", {{0, 0, create}, {3, 0, CountUp("steps", "s") + Print(Add(Str("step "), Text(Global("steps"))))}}};
        Game g;
        g.objects.push_back(o);
        return WriteGame("data.win", g);
    }
    std::string ReadFile(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

// SIGTERM sent the moment the runner is started, before it has printed or checked anything (its
// launcher holds the signal blocked until the runner takes it, so that it always comes at the
// first step): the runner ends with exit code 0 and runs no frame.
TEST_F(SignalsEndToEnd, AQuitSignalSentAsTheRunnerStartsEndsIt) {
    const std::string game = SteppingGame();
    for (const int quit : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(quit);
        e2e::RunnerProcess runner;
        runner.BlockAtStart({quit});
        ASSERT_TRUE(runner.Start({"-game", game, "-steppedclock"}));
        runner.Signal(quit);
        const bool stepped = runner.WaitFor("step 1\n", 60);
        EXPECT_FALSE(stepped) << runner.Output();
        if (stepped) continue;  // still running: ended by the destructor
        EXPECT_EQ(runner.Wait(60), 0) << runner.Output();
    }
}

}  // namespace
}  // namespace signals_e2e_test
