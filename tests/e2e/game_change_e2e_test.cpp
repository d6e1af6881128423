// game_change with real processes: the runner starts itself on another game file in the folder it
// names, with the parameters split as a command line; the window's owner waits while the chain
// runs (a second game_change in the child hands the game on again) and ends after the last game;
// a quit asked of the owner reaches the game running now as the window closing, and as its own
// quit request, which ends a wait of its that takes no window event; a start that cannot be made
// is said and the game goes on.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/process_test.h"

namespace fs = std::filesystem;
using namespace script_game;

namespace {

class GameChangeEndToEnd : public e2e::ProcessTest {
protected:
    // A game named after its folder.
    void WriteGame(const std::string& name, Game game) {
        game.name = fs::path(name).parent_path().filename().string();
        ProcessTest::WriteGame(name, game);
    }
    static Game OneObject(const std::string& create, const std::string& step = "") {
        Object o{"oGame", {{0, 0, create}}};
        if (!step.empty()) o.events.push_back({3, 0, step});
        Game g;
        g.objects.push_back(o);
        return g;
    }
    // The game changes to the one in `folder` with the parameters.
    static std::string Change(const std::string& folder, const std::string& parameters) {
        return Do(Call("game_change", {Str(folder), Str(parameters)}));
    }
};

TEST_F(GameChangeEndToEnd, TheGameChangesTwiceAndTheWindowsOwnerEndsAfterTheLast) {
    WriteGame("first/data.win", OneObject(Print(Str("first game")) + Change("second", "-game data.win \"two words\" tail")));
    // The child: its working directory, its parameters as the command line split them.
    WriteGame("second/data.win",
              OneObject(Print(Add(Str("second game in "), Builtin("working_directory"))) +
                        Print(Add(Str("parameters "), Text(Call("parameter_count")))) +
                        Print(Add(Str("third parameter ["), Add(Call("parameter_string", {Num(3)}), Str("]")))) +
                        Change("../third", "-game data.win")));
    WriteGame("third/data.win", OneObject(Print(Str("third game")), CountUp("frames", "f") +
                                                                        IfEqual(Global("frames"), Num(3), Do(Call("game_end")), "end")));
    e2e::RunnerProcess owner;
    ASSERT_TRUE(owner.Start({"-game", "first/data.win"}, RUNNER_EXECUTABLE, folder_));
    EXPECT_EQ(owner.Wait(60), 0) << owner.Output();
    const std::string& out = owner.Output();
    const size_t first = out.find("first game\n"), second = out.find("second game in " + folder_ + "/second"),
                 third = out.find("third game\n");
    ASSERT_NE(first, std::string::npos) << out;
    ASSERT_NE(second, std::string::npos) << out;
    ASSERT_NE(third, std::string::npos) << out;
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    EXPECT_NE(out.find("Setting workingdir to " + folder_ + "/second"), std::string::npos) << out;
    // The program, -game, data.win, "two words", tail.
    EXPECT_NE(out.find("parameters 5\n"), std::string::npos) << out;
    EXPECT_NE(out.find("third parameter [two words]\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("CreateProcess() failed"), std::string::npos) << out;
}

TEST_F(GameChangeEndToEnd, AQuitAskedOfTheOwnerClosesTheWindowOfTheGameRunningNow) {
    WriteGame("first/data.win", OneObject(Change("second", "-game data.win")));
    WriteGame("second/data.win", OneObject(Print(Str("second game running"))));
    e2e::RunnerProcess owner;
    ASSERT_TRUE(owner.Start({"-game", "first/data.win"}, RUNNER_EXECUTABLE, folder_));
    ASSERT_TRUE(owner.WaitFor("second game running\n", 30)) << owner.Output();
    owner.Signal(SIGTERM);
    EXPECT_EQ(owner.Wait(30), 0) << owner.Output();
    // The second game ended as a closed window ends a game.
    EXPECT_NE(owner.Output().find("###game_end###254"), std::string::npos) << owner.Output();
}

// The quit reaches the game running now as its window closing and as its own quit request: it
// ends as a closed window, its opener that never ends left running and said. The quit is asked
// as the game's frame says its opener's line, just after that frame took its window's events, so
// that the close forwarded ahead of the request comes after them, and often the request is seen
// first: the close is taken all the same. A few attempts, for the order is the scheduler's.
TEST_F(GameChangeEndToEnd, AQuitAskedOfTheOwnerEndsTheGameRunningNowWithItsOpenerLeftRunning) {
    WriteGame("first/data.win", OneObject(Change("second", "-game data.win")));
    WriteGame("second/data.win", OneObject(Do(Call("url_open", {Str("http://example.invalid/")}))));
    for (int attempt = 1; attempt <= 5; ++attempt) {
        SCOPED_TRACE("attempt " + std::to_string(attempt));
        const auto opener = Opener(NeverEndingOpener());
        e2e::RunnerProcess owner;
        ASSERT_TRUE(owner.Start({"-game", "first/data.win"}, RUNNER_EXECUTABLE, folder_));
        ASSERT_TRUE(owner.WaitFor("opener up\n", 30)) << owner.Output();
        owner.Signal(SIGTERM);
        EXPECT_EQ(owner.Wait(30), 0) << owner.Output();
        const std::string& out = owner.Output();
        EXPECT_NE(out.find("###game_end###254"), std::string::npos) << out;
        EXPECT_NE(out.find("the browser's opener was started; the game is quitting and does not wait for it"),
                  std::string::npos)
            << out;
        std::ifstream left(folder_ + "/opener.pid");
        if (pid_t pid = 0; left >> pid && pid > 0) kill(pid, SIGKILL);
    }
}

TEST_F(GameChangeEndToEnd, AStartThatCannotBeMadeIsSaidAndTheGameGoesOn) {
    WriteGame("first/data.win", OneObject(Change("no such folder", "-game data.win") + Print(Str("still the first game")) +
                                          Do(Call("game_end"))));
    e2e::RunnerProcess owner;
    ASSERT_TRUE(owner.Start({"-game", "first/data.win"}, RUNNER_EXECUTABLE, folder_));
    EXPECT_EQ(owner.Wait(30), 0) << owner.Output();
    EXPECT_NE(owner.Output().find("CreateProcess() failed with error code: 0x2\n"), std::string::npos) << owner.Output();
    EXPECT_NE(owner.Output().find("still the first game\n"), std::string::npos) << owner.Output();
}

}  // namespace
