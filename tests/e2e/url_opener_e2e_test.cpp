// The desktop's opener url_open starts (a stand-in xdg-open first on the PATH), as the runner
// process sees it: an opener that runs on (as one does that runs the browser itself) holds no
// frame, one that fails later is said on the console and reaped, and what an opener writes comes
// onto the console as its first lines, each a line's worth, and a count of the rest.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/process_test.h"

namespace url_opener_e2e_test {
namespace {

using namespace script_game;

class UrlOpenerEndToEnd : public e2e::ProcessTest {
protected:
    // A game whose create event opens an address and says url_open's answer, then says each of
    // its steps ("step 1", "step 2" ...).
    std::string OpeningGame() {
        const std::string open = Call("url_open", {Str("http://example.invalid/")});
        Object o{"oGame",
                 {{0, 0, Print(Add(Str("url_open answered "), Text(open)))},
                  {3, 0, CountUp("steps", "s") + Print(Add(Str("step "), Text(Global("steps"))))}}};
        Game g;
        g.objects.push_back(o);
        return WriteGame("data.win", g);
    }
    // The step the game said last, 0 before the first.
    static int LastStep(const std::string& output) {
        const size_t at = output.rfind("\nstep ");
        return at == std::string::npos ? 0 : std::atoi(output.c_str() + at + 6);
    }
    // The children of the process that are zombies: ended, never reaped.
    static int Zombies(pid_t parent) {
        int zombies = 0;
        DIR* proc = opendir("/proc");
        while (dirent* entry = proc ? readdir(proc) : nullptr) {
            std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
            std::string line;
            if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) continue;
            std::istringstream rest(line.substr(line.rfind(')') + 2));
            char state = 0;
            pid_t ppid = 0;
            rest >> state >> ppid;
            zombies += ppid == parent && state == 'Z';
        }
        if (proc) closedir(proc);
        return zombies;
    }
    static size_t Count(const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
        return n;
    }
};

// The opener keeps the output it was given and never ends: url_open answers at once that the
// browser was started, and the game plays on at its rate.
TEST_F(UrlOpenerEndToEnd, AnOpenerThatNeverEndsHoldsNoFrame) {
    const auto opener = Opener("echo $$ > '" + folder_ + "/opener.pid'\necho opener up\nexec sleep 100000\n");
    e2e::RunnerProcess runner;
    ASSERT_TRUE(runner.Start({"-game", OpeningGame(), "-steppedclock"}));
    ASSERT_TRUE(runner.WaitFor("opener up\n", 60)) << runner.Output();
    const int after = LastStep(runner.Output()) + 30;
    EXPECT_TRUE(runner.WaitFor("step " + std::to_string(after) + "\n", 60)) << runner.Output();
    EXPECT_NE(runner.Output().find("url_open answered 1\n"), std::string::npos) << runner.Output();
    runner.Signal(SIGTERM);
    EXPECT_EQ(runner.Wait(30), 0) << runner.Output();
}

// An opener that fails once it has started: the answer was that it started, its failure is said
// when a frame sees it end, and the ended opener is reaped (the game goes on with no zombie).
TEST_F(UrlOpenerEndToEnd, AnOpenersLaterFailureIsSaidAndItIsReaped) {
    const struct {
        const char* what;
        std::string script, said;
    } cases[] = {
        {"an exit status", "echo no handler for it\nexit 3\n", "OpenURL: the browser's opener failed: it exited with status 3\n"},
        {"a signal", "echo no handler for it\nkill -KILL $$\n", "OpenURL: the browser's opener failed: it was ended by SIGKILL\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto opener = Opener(c.script);
        e2e::RunnerProcess runner;
        ASSERT_TRUE(runner.Start({"-game", OpeningGame(), "-steppedclock"}));
        ASSERT_TRUE(runner.WaitFor(c.said, 60)) << runner.Output();
        const std::string& out = runner.Output();
        EXPECT_NE(out.find("url_open answered 1\n"), std::string::npos) << out;
        EXPECT_LT(out.find("no handler for it\n"), out.find(c.said)) << out;
        EXPECT_EQ(out.find("could not be started"), std::string::npos) << out;
        const int after = LastStep(out) + 2;
        ASSERT_TRUE(runner.WaitFor("step " + std::to_string(after) + "\n", 60)) << out;
        EXPECT_EQ(Zombies(runner.Pid()), 0);
        runner.Signal(SIGTERM);
        EXPECT_EQ(runner.Wait(30), 0) << runner.Output();
        EXPECT_EQ(runner.Output().find("does not wait for it"), std::string::npos) << runner.Output();
    }
}

// An opener that writes a mebibyte: as 16,384 lines, the first sixteen are said and the rest
// counted; as one line, it is one console line, cut, with its length.
TEST_F(UrlOpenerEndToEnd, AnOpenersOutputIsItsFirstLinesAndACount) {
    const std::string row(63, 'r');
    const struct {
        const char* what;
        std::string script, shown;
        size_t times;
        std::string last;  // the opener's output said whole
    } cases[] = {
        {"many lines", "yes " + row + " | head -n 16384\n", row + "\n", 16,
         "OpenURL: the browser's opener wrote 16368 more lines, not shown\n"},
        {"one long line", "head -c 1048576 /dev/zero | tr '\\0' x\n", std::string(512, 'x') + "... (1048576 bytes)\n", 1,
         std::string(512, 'x') + "... (1048576 bytes)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto opener = Opener(c.script);
        e2e::RunnerProcess runner;
        ASSERT_TRUE(runner.Start({"-game", OpeningGame(), "-steppedclock"}));
        ASSERT_TRUE(runner.WaitFor(c.last, 60)) << runner.Output().substr(0, 4000);
        runner.Signal(SIGTERM);
        EXPECT_EQ(runner.Wait(30), 0);
        EXPECT_EQ(Count(runner.Output(), c.shown), c.times) << runner.Output().substr(0, 4000);
    }
}

// The openers at each end of the game that runs no frame after them: the game waits (as long as
// its create event spins) until its opener has said its line and, for one that fails, ended;
// then its end says what the opener wrote, its failure, or that it runs on.
TEST_F(UrlOpenerEndToEnd, AnOpenerIsSaidAtEveryEndOfTheGame) {
    // In the save area (the games are all "script_game"), the one place a game may look.
    const std::string said = folder_ + "/save/script_game/opener.said";
    const std::string runsOn =
        "echo $$ > '" + folder_ + "/opener.pid'\necho opener up\nmkdir -p \"$(dirname '" + said + "')\"\n: > '" + said + "'\nexec sleep 100000 < /dev/null > /dev/null 2>&1\n";
    // The marker once the opener has ended (a zombie the runner has not reaped yet).
    const std::string fails = "( while [ -e /proc/$$ ] && [ \"$(cut -d' ' -f3 /proc/$$/stat)\" != Z ]; do sleep 0.01; done; mkdir -p \"$(dirname '" + said + "')\"; : > '" +
                              said + "' ) < /dev/null > /dev/null 2>&1 &\necho opener up\nexit 3\n";
    const std::string ranOn = "OpenURL: the browser's opener was started; the game is quitting and does not wait for it\n";
    const std::string failed = "OpenURL: the browser's opener failed: it exited with status 3\n";
    // url_open, then a wait until the opener is where the case wants it.
    const std::string open = Do(Call("url_open", {Str("http://example.invalid/")})) + "said:\n" +
                             Call("file_exists", {Str("opener.said")}) + "    conv.v.b\n    bf said\n";
    auto game = [](const std::string& create) {
        Game g;
        g.objects.push_back(Object{"oGame", {{0, 0, create}}});
        return g;
    };
    auto change = [](const std::string& folder) {
        return Do(Call("game_change", {Str(folder), Str("-game data.win")}));
    };
    const struct {
        const char* what;
        std::string opener;
        std::vector<std::pair<std::string, Game>> games;  // the first is started
        std::vector<std::string> arguments;
        std::string last;  // the opener's last line said
        int exitCode;
    } cases[] = {
        {"-headless, the opener running on", runsOn, {{"data.win", game(open)}}, {"-headless"}, ranOn, 0},
        {"-headless, the opener failed", fails, {{"data.win", game(open)}}, {"-headless"}, failed, 0},
        {"an error nobody caught", runsOn, {{"data.win", game(open + Do(Call("show_error", {Str("broken on purpose"), Num(1)})))}},
         {}, ranOn, 1},
        // The window's owner follows the chain as its frames did: its opener is said as it ends.
        {"game_change, the window's owner",
         fails,
         {{"first/data.win", game(Do(Call("url_open", {Str("http://example.invalid/")})) + change("second"))},
          {"second/data.win", game(Print(Str("second game")) + "said:\n" + Call("file_exists", {Str("opener.said")}) +
                                   "    conv.v.b\n    bf said\n" + Do(Call("game_end")))}},
         {},
         failed,
         0},
        {"game_change, a game the owner started",
         runsOn,
         {{"first/data.win", game(change("second"))},
          {"second/data.win", game(open + change("../third"))},
          {"third/data.win", game(Do(Call("game_end")))}},
         {},
         ranOn,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(said);
        const auto opener = Opener(c.opener);
        for (const auto& [name, g] : c.games) WriteGame(name, g);
        std::vector<std::string> arguments{"-game", c.games.front().first};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        e2e::RunnerProcess runner;
        ASSERT_TRUE(runner.Start(arguments, RUNNER_EXECUTABLE, folder_));
        EXPECT_TRUE(runner.WaitFor(c.last, 30)) << runner.Output();
        EXPECT_EQ(runner.Wait(60), c.exitCode) << runner.Output();
        const std::string& out = runner.Output();
        EXPECT_LT(out.find("opener up\n"), out.find(c.last)) << out;
        EXPECT_EQ(Count(out, c.last), 1u) << out;
        if (!c.arguments.empty()) {
            EXPECT_LT(out.find(c.last), out.find("The game ended: -headless")) << out;
        }
        std::ifstream left(folder_ + "/opener.pid");
        if (pid_t pid = 0; left >> pid && pid > 0) kill(pid, SIGKILL);
    }
}

}  // namespace
}  // namespace url_opener_e2e_test
