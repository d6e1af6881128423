// The desktop's opener url_open starts (a stand-in xdg-open first on the PATH), as the runner
// process sees it: an opener that runs on (as one does that runs the browser itself) holds no
// frame, one that fails later is said on the console and reaped, and what an opener and its
// browser write reach the console as the runner's own lines do. An opener and the browser it
// starts hold only their own descriptors and the runner's output, a browser outlives the game
// whatever it writes after and costs the game's end nothing, and presses without end leave the
// runner's descriptors bounded.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/process_test.h"
#include "tests/support/time_scale.h"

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
    // The descriptors a process holds, each with what it links to ("/dev/null", "socket:[7]").
    static std::map<int, std::string> Descriptors(pid_t pid) {
        std::map<int, std::string> held;
        const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), error);
            if (!error) held[std::atoi(entry.path().filename().c_str())] = target.string();
        }
        return held;
    }
    // Whether the process (no child of this one) ends within the bound, or has ended.
    static bool EndsWithin(pid_t pid, double seconds) {
        const int ended = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
        if (ended < 0) return errno == ESRCH;
        pollfd p{ended, POLLIN, 0};
        const bool over = poll(&p, 1, int(seconds * test_support::TimeScale() * 1000)) == 1;
        close(ended);
        return over;
    }
    // The descriptors past 2 that this process holds and a program it starts inherits: a runner
    // it starts holds them too, none of the runner's own making.
    static std::set<int> Inheritable() {
        std::set<int> inherited;
        for (const auto& [fd, target] : Descriptors(getpid()))
            if (fd > 2 && fcntl(fd, F_GETFD) == 0) inherited.insert(fd);
        return inherited;
    }
    // Whether the process's descriptor is close-on-exec, as its flags in /proc say.
    static bool CloseOnExec(pid_t pid, int fd) {
        std::ifstream info("/proc/" + std::to_string(pid) + "/fdinfo/" + std::to_string(fd));
        for (std::string line; std::getline(info, line);)
            if (line.rfind("flags:", 0) == 0) return (std::stoul(line.substr(6), nullptr, 8) & O_CLOEXEC) != 0;
        return false;
    }
    static pid_t ParentOf(pid_t pid) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) return -1;
        std::istringstream rest(line.substr(line.rfind(')') + 2));
        char state = 0;
        pid_t parent = -1;
        rest >> state >> parent;
        return parent;
    }
    // The process ids the stand-ins wrote into the list of those the test ends, in order.
    std::vector<pid_t> ListedPids() const {
        std::ifstream in(folder_ + "/opener.pid");
        std::vector<pid_t> pids;
        for (pid_t next = 0; in >> next;) pids.push_back(next);
        return pids;
    }
    // Whether the process runs the program `name` (it has made its exec).
    static bool Runs(pid_t pid, const std::string& name) {
        std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
        std::string line;
        return std::getline(comm, line) && line == name;
    }
    // Whether `pid` waits in its sleep: past its own start, whose files (the locale's) it opens
    // and closes again.
    static bool Sleeping(pid_t pid) {
        std::ifstream call("/proc/" + std::to_string(pid) + "/syscall");
        long nr = -1;
        return call >> nr && (nr == SYS_clock_nanosleep || nr == SYS_nanosleep);
    }
    // A stand-in browser (bin/browser) that writes its process id into the list of those the test
    // ends, then runs the shell's `rest`.
    void WriteBrowser(const std::string& rest) {
        const std::string browser = Write("bin/browser", "#!/bin/sh\necho $$ >> '" + folder_ + "/opener.pid'\n" + rest);
        std::filesystem::permissions(browser, std::filesystem::perms::owner_all);
    }
};

// The opener keeps the output it was given and never ends: url_open answers at once that the
// browser was started, and the game plays on at its rate.
TEST_F(UrlOpenerEndToEnd, AnOpenerThatNeverEndsHoldsNoFrame) {
    const auto opener = Opener(NeverEndingOpener());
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

// An opener that writes lines and starts a browser that writes lines and lives on, then ends: every
// line of both reaches the console whole, as the runner's own do. At the game's end the browser
// still runs (the end waited for no child), and what it writes after the game reaches the console
// too; nothing the runner started lives on but the browser and what passes its lines on.
TEST_F(UrlOpenerEndToEnd, AnOpenersLinesAndItsBrowsersReachTheConsole) {
    const std::string row(40, 'r');
    // The browser writes its lines, then, once the runner (its first argument) has ended, a line
    // more, and ends once the test has seen it.
    WriteBrowser("i=0; while [ $i -lt 2000 ]; do i=$((i+1)); echo \"browser $i " + row + "\"; done\n"
                 "while [ -e /proc/$1 ] && [ \"$(cut -d' ' -f3 /proc/$1/stat)\" != Z ]; do sleep 0.01; done\n"
                 "echo 'browser: a line after the game'\n"
                 "while [ ! -e '" + folder_ + "/browser.stop' ]; do sleep 0.01; done\n");
    const auto opener = Opener("i=0; while [ $i -lt 2000 ]; do i=$((i+1)); echo \"opener $i " + row + "\" >&2; done\n'" + folder_ +
                               "/bin/browser' $PPID &\nexit 0\n");
    // Every process the game starts carries this in its environment, and keeps it past the game.
    const std::string mark = "URL_OPENER_TEST_MARK=" + folder_;
    e2e::RunnerProcess runner;
    ASSERT_TRUE(runner.Start({"-c", "export " + mark + "; exec \"$0\" \"$@\"", RUNNER_EXECUTABLE, "-game", OpeningGame(), "-steppedclock"}, "/bin/sh"));
    ASSERT_TRUE(runner.WaitUntil(
        [&](const std::string& out) { return out.find("\nopener 2000 " + row + "\n") != std::string::npos && out.find("\nbrowser 2000 " + row + "\n") != std::string::npos; },
        60))
        << runner.Output().substr(0, 4000);
    const pid_t browser = ListedPids().back();
    runner.Signal(SIGTERM);
    // The runner's end, read on meanwhile; the browser is still there when it comes.
    ASSERT_TRUE(runner.WaitUntil([&runner](const std::string&) { return runner.Ended(); }, 30)) << runner.Output().substr(0, 4000);
    EXPECT_EQ(runner.Wait(0), 0);
    EXPECT_EQ(kill(browser, 0), 0) << "the browser ended before the game did";
    EXPECT_TRUE(runner.WaitFor("browser: a line after the game\n", 60)) << runner.Output().substr(runner.Output().size() - std::min<size_t>(runner.Output().size(), 2000));
    // What of the game's still runs: the browser and its own children, and the console's relay
    // that passes the browser's lines on; no shell, no cat.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const pid_t pid = std::atoi(entry.path().filename().c_str());
        if (pid <= 0 || pid == browser || ParentOf(pid) == browser) continue;
        std::ifstream environment(entry.path() / "environ");
        std::string all((std::istreambuf_iterator<char>(environment)), std::istreambuf_iterator<char>());
        if (all.find(mark + '\0') == std::string::npos) continue;
        std::ifstream comm(entry.path() / "comm");
        std::string name;
        std::getline(comm, name);
        left.push_back(name);
    }
    EXPECT_EQ(left, std::vector<std::string>{"runner-relay"});
    std::ofstream(folder_ + "/browser.stop").flush();
    const std::string& out = runner.Output();
    for (const char* who : {"opener", "browser"}) {
        SCOPED_TRACE(who);
        EXPECT_EQ(Count(out, std::string(" ") + row + "\n"), 4000u);
        for (int line = 1; line <= 2000; line += 333)
            EXPECT_EQ(Count(out, std::string("\n") + who + " " + std::to_string(line) + " " + row + "\n"), 1u) << line;
    }
    EXPECT_EQ(out.find("OpenURL: the browser's opener failed"), std::string::npos) << out.substr(0, 4000);
}

// An opener that writes as a wrapper script may: a redirection that opens its output again, one
// that appends to its errors, and a mebibyte in all, then a browser handed on that writes a
// mebibyte more once the opener has ended. No write fails, and every line reaches the console.
TEST_F(UrlOpenerEndToEnd, EveryFormOfWritingWorksForTheOpenerAndWhatItStarts) {
    const std::string failures = "'" + folder_ + "/failures'";
    const std::string row(63, 'r');
    // The browser writes once the runner has reaped the opener (its first argument): what it
    // writes is then no longer the opener's.
    WriteBrowser("while [ -e /proc/$1 ]; do sleep 0.01; done\nyes " + row + " | head -n 16384 || echo browser >> " + failures +
                 "\n: > '" + folder_ + "/browser.done'\n");
    const auto opener = Opener("echo 'to its output' > /dev/stdout || echo stdout >> " + failures +
                               "\necho 'to its errors' >> /dev/stderr || echo stderr >> " + failures + "\nyes " + row +
                               " | head -n 16382 || echo rows >> " + failures + "\n'" + folder_ + "/bin/browser' $$ &\n");
    e2e::RunnerProcess runner;
    ASSERT_TRUE(runner.Start({"-game", OpeningGame(), "-steppedclock"}));
    ASSERT_TRUE(runner.WaitUntil([this](const std::string&) { return std::filesystem::exists(folder_ + "/browser.done"); }, 60));
    ASSERT_TRUE(runner.WaitUntil([&row](const std::string& out) { return Count(out, row + "\n") >= 32766; }, 60))
        << Count(runner.Output(), row + "\n");
    runner.Signal(SIGTERM);
    EXPECT_EQ(runner.Wait(30), 0);
    const std::string& out = runner.Output();
    EXPECT_LT(out.find("\nto its output\n"), out.find("\nto its errors\n" + row + "\n")) << out.substr(0, 4000);
    EXPECT_EQ(Count(out, row + "\n"), 32766u);
    EXPECT_EQ(out.find("failed"), std::string::npos) << out.substr(0, 4000);
    EXPECT_FALSE(std::filesystem::exists(folder_ + "/failures")) << std::ifstream(folder_ + "/failures").rdbuf();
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

// What the opener and the browser it starts are handed: nothing of the runner's but its output
// and errors, their input from /dev/null; a runner that
// game_change started (which holds the chain's block and channel, and no descriptor its starter
// was started with) hands on no more. Each stand-in becomes a `sleep` that holds what it was
// handed, and is looked at then. The runner that started it holds every descriptor of its own
// close-on-exec, so that no program it starts inherits one.
TEST_F(UrlOpenerEndToEnd, AnOpenerAndItsBrowserHoldOnlyTheirOwnDescriptors) {
    WriteBrowser("exec sleep 100000\n");
    const auto opener = Opener("echo $$ >> '" + folder_ + "/opener.pid'\n'" + folder_ + "/bin/browser' &\nexec sleep 100000\n");
    const std::string open = Do(Call("url_open", {Str("http://example.invalid/")}));
    auto game = [](const std::string& create) {
        Game g;
        g.objects.push_back(Object{"oGame", {{0, 0, create}, {3, 0, CountUp("steps", "s")}}});
        return g;
    };
    const struct {
        const char* what;
        std::vector<std::pair<std::string, Game>> games;  // the first is started
    } cases[] = {
        {"the first runner", {{"data.win", game(open)}}},
        {"a runner game_change started",
         {{"first/data.win", game(Do(Call("game_change", {Str("second"), Str("-game data.win")})))},
          {"second/data.win", game(open)}}},
    };
    // One the first runner is started with, as a launcher may hand it one (or a library leave one
    // without close-on-exec): the runner game_change starts holds none of it.
    const std::string startedWithPath = Write("started-with", "");
    const int startedWith = ::open(startedWithPath.c_str(), O_RDONLY);
    ASSERT_GE(startedWith, 0);
    const std::set<int> inherited = Inheritable();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(folder_ + "/opener.pid");
        for (const auto& [name, g] : c.games) WriteGame(name, g);
        e2e::RunnerProcess runner;
        ASSERT_TRUE(runner.Start({"-game", c.games.front().first}, RUNNER_EXECUTABLE, folder_));
        std::vector<pid_t> stand_ins;
        ASSERT_TRUE(runner.WaitUntil(
            [&](const std::string&) {
                stand_ins = ListedPids();
                return stand_ins.size() == 2 && Runs(stand_ins[0], "sleep") && Runs(stand_ins[1], "sleep") && Sleeping(stand_ins[0]) &&
                       Sleeping(stand_ins[1]);
            },
            60))
            << runner.Output();
        const pid_t starter = ParentOf(stand_ins[0]);
        const std::map<int, std::string> starters = Descriptors(starter);
        for (const auto& [fd, target] : starters) {
            EXPECT_TRUE(c.games.size() == 1 || target != startedWithPath) << "handed on by game_change as " << fd;
            if (fd <= 2 || inherited.count(fd)) continue;
            EXPECT_TRUE(CloseOnExec(starter, fd)) << "the opener's runner's " << fd << " -> " << target;
        }
        for (const pid_t pid : stand_ins) {
            SCOPED_TRACE(pid == stand_ins[0] ? "the opener" : "the browser");
            const std::map<int, std::string> held = Descriptors(pid);
            ASSERT_EQ(held.size(), 3u) << ::testing::PrintToString(held);
            EXPECT_EQ(held.at(0), "/dev/null");
            EXPECT_EQ(held.at(1), starters.at(1));
            EXPECT_EQ(held.at(2), starters.at(2));
        }
        runner.Signal(SIGTERM);
        // They hold the console: its end comes with theirs.
        for (const pid_t pid : stand_ins) kill(pid, SIGKILL);
        EXPECT_EQ(runner.Wait(60), 0) << runner.Output();
    }
    close(startedWith);
}

// A browser the opener started, left running when the game ends, writes a line onto its output
// and one onto its errors after the game has gone, and lives on: whether the opener handed it on
// and ended or ran it and waited for it, and whether the runner alone was asked to quit or its
// whole process group was hung up, as a terminal that closes hangs up the game started in it.
TEST_F(UrlOpenerEndToEnd, ABrowserLeftRunningLivesOnPastTheGame) {
    // Says it is up (in a file: what a browser handed on writes is not the opener's, which the
    // console shows), waits until the runner (its first argument) has ended, then writes.
    WriteBrowser(": > '" + folder_ + "/browser.up'\nwhile [ -e /proc/$1 ] && [ \"$(cut -d' ' -f3 /proc/$1/stat)\" != Z ]; do sleep 0.01; done\n"
                 "echo 'browser: a line after the game'\necho 'browser: an error after the game' >&2\n: > '" +
                 folder_ + "/browser.lived'\n");
    const std::string browser = "'" + folder_ + "/bin/browser' $PPID";
    const std::string handedOn = browser + " &\nexit 0\n", runByTheOpener = browser + "\n";
    const struct {
        const char* what;
        std::string opener;
        bool hangUpTheGroup;  // else SIGTERM to the runner alone
    } cases[] = {
        {"handed on, the runner asked to quit", handedOn, false},
        {"run by the opener, the runner asked to quit", runByTheOpener, false},
        {"handed on, the game's group hung up", handedOn, true},
        {"run by the opener, the game's group hung up", runByTheOpener, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* file : {"/browser.up", "/browser.lived"}) std::filesystem::remove(folder_ + file);
        const auto opener = Opener(c.opener);
        e2e::RunnerProcess runner;
        const std::vector<std::string> arguments{"-game", OpeningGame(), "-steppedclock"};
        // The runner leads a process group (and session) of its own, as a terminal's foreground job.
        std::vector<std::string> led{RUNNER_EXECUTABLE};
        led.insert(led.end(), arguments.begin(), arguments.end());
        ASSERT_TRUE(c.hangUpTheGroup ? runner.Start(led, "/usr/bin/setsid") : runner.Start(arguments));
        ASSERT_TRUE(runner.WaitUntil([this](const std::string&) { return std::filesystem::exists(folder_ + "/browser.up"); }, 60))
            << runner.Output();
        const pid_t pid = ListedPids().back();
        if (c.hangUpTheGroup)
            kill(-runner.Pid(), SIGHUP);
        else
            runner.Signal(SIGTERM);
        EXPECT_EQ(runner.Wait(30), 0) << runner.Output();
        ASSERT_TRUE(EndsWithin(pid, 60));
        EXPECT_TRUE(std::filesystem::exists(folder_ + "/browser.lived")) << runner.Output();
    }
}

// 200 presses, each starting an opener that runs on (or leaves what it started running), under a
// limit of 64 descriptors: every one starts, and the runner holds about as many descriptors after
// the last as after the first.
TEST_F(UrlOpenerEndToEnd, PressesWithoutEndLeaveTheRunnersDescriptorsBounded) {
    const std::string pids = "'" + folder_ + "/opener.pid'";
    const struct {
        const char* what;
        std::string opener;
    } cases[] = {
        {"openers that run on", "echo $$ >> " + pids + "\nexec sleep 100000 < /dev/null > /dev/null 2>&1\n"},
        {"openers that leave what they started running", "sleep 100000 < /dev/null > /dev/null 2>&1 &\necho $! >> " + pids + "\n"},
    };
    // A press a frame up to the 200th, then a count of the frames after.
    const std::string press = CountUp("presses", "p") + Do(Call("url_open", {Str("http://example.invalid/")})) +
                              Print(Add(Str("press "), Text(Global("presses")))) +
                              IfEqual(Global("presses"), Num(200), SetGlobal("pressing", Num(0)), "last");
    const std::string after = CountUp("after", "a") + Print(Add(Str("after "), Text(Global("after"))));
    Game g;
    g.objects.push_back(Object{"oGame",
                               {{0, 0, SetGlobal("pressing", Num(1))},
                                {3, 0, IfEqual(Global("pressing"), Num(1), press, "pressing") + IfEqual(Global("pressing"), Num(0), after, "after")}}});
    const std::string data = WriteGame("data.win", g);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto opener = Opener(c.opener);
        e2e::RunnerProcess runner;
        rlimit saved {};
        ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
        rlimit tight = saved;
        tight.rlim_cur = 64;
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
        const bool started = runner.Start({"-game", data, "-steppedclock"});
        setrlimit(RLIMIT_NOFILE, &saved);
        ASSERT_TRUE(started);
        ASSERT_TRUE(runner.WaitFor("press 1\n", 60)) << runner.Output();
        const size_t first = Descriptors(runner.Pid()).size();
        ASSERT_TRUE(runner.WaitFor("after 30\n", 120)) << runner.Output().substr(0, 4000);
        const size_t last = Descriptors(runner.Pid()).size();
        EXPECT_LE(last, first + 16) << "after the first press " << first << ", after the last " << last;
        EXPECT_EQ(runner.Output().find("could not be started"), std::string::npos) << runner.Output().substr(0, 4000);
        runner.Signal(SIGTERM);
        EXPECT_EQ(runner.Wait(60), 0) << runner.Output().substr(0, 4000);
    }
}

}  // namespace
}  // namespace url_opener_e2e_test
