// The runner and the signals of its process: a quit request that comes as it starts is kept, one
// that comes while a start made by game_change waits for its starter, or while the game waits for
// the desktop's opener (said as such, an opener that holds the runner's output not waited for), for
// a recording's reader or for a video's address, ends the wait, one that comes while the game runs
// (a hang-up too, and with its output a full pipe nobody reads) saves it and ends it, a reader that
// stops reading the output does not hold the game, the end says what ended the game, a crash says
// which signal it was on the console and in the log before the process ends of it, a killed one
// leaves its temporary folder only in the test program's own, a program the runner starts gets
// back the default of each signal the runner ignores or takes, and a census file nobody can write
// holds no exit up.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/inherited_start.h"
#include "tests/e2e/process_test.h"
#include "tests/support/platform_test_support.h"
#include "tests/support/time_scale.h"

namespace signals_e2e_test {
namespace {

using namespace script_game;

// A signal's disposition in this process while it lives, and so in the runners started meanwhile
// (whatever the tests' own launcher gave): put back after.
class ScopedDisposition {
public:
    ScopedDisposition(int signal, void (*handler)(int)) : signal_(signal) {
        struct sigaction action {};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, &old_);
    }
    ~ScopedDisposition() { sigaction(signal_, &old_, nullptr); }
    ScopedDisposition(const ScopedDisposition&) = delete;
    ScopedDisposition& operator=(const ScopedDisposition&) = delete;

private:
    int signal_;
    struct sigaction old_ {};
};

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
    // Looks at the file until it holds `part`; false when `seconds` pass first.
    bool WaitForFile(const std::string& path, const std::string& part, double seconds) const {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds * test_support::TimeScale());
        while (ReadFile(path).find(part) == std::string::npos) {
            if (std::chrono::steady_clock::now() > limit) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
};

// A quit signal (SIGTERM, SIGINT, a hang-up) sent the moment the runner is started, before it has
// printed or checked anything (its launcher holds the signal blocked until the runner takes it, so
// that it always comes at the first step): the runner ends with exit code 0 and runs no frame.
TEST_F(SignalsEndToEnd, AQuitSignalSentAsTheRunnerStartsEndsIt) {
    const std::string game = SteppingGame();
    const ScopedDisposition hangUp(SIGHUP, SIG_DFL);
    for (const int quit : {SIGTERM, SIGINT, SIGHUP}) {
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

// A runner started as game_change starts one (its starter's block and channel named in its
// environment) whose starter never lets it go on: a quit signal, sent as it starts or while it
// waits, ends it with exit code 0 and no frame.
TEST_F(SignalsEndToEnd, AQuitSignalEndsAStartWaitingForItsStarterToLetItGoOn) {
    const std::string game = SteppingGame();
    const std::string log = folder_ + "/log.txt";
    const ScopedDisposition hangUp(SIGHUP, SIG_DFL);
    for (const int quit : {SIGTERM, SIGINT, SIGHUP}) {
        for (const bool waiting : {false, true}) {
            SCOPED_TRACE(std::to_string(quit) + (waiting ? " while it waits" : " as it starts"));
            const e2e::InheritedStart inherited(e2e::InheritedStart::FirstRunnersBlock(), true);
            e2e::RunnerProcess runner;
            if (!waiting) runner.BlockAtStart({quit});
            ASSERT_TRUE(runner.Start({"-game", game, "-steppedclock", "-debugoutput", log}));
            if (waiting) {
                ASSERT_TRUE(runner.WaitFor("Waiting for the runner that started this one to let it go on\n", 60))
                    << runner.Output();
            }
            runner.Signal(quit);
            // The bound only guards against a hang: the wait ends at the signal.
            EXPECT_EQ(runner.Wait(10), 0) << runner.Output();
            EXPECT_EQ(runner.EndSignal(), 0) << runner.Output();
            EXPECT_EQ(runner.Output().find("step 1\n"), std::string::npos) << runner.Output();
        }
    }
}

#ifdef GAME_DATA_FILE
// A quit request at the running game: a hang-up (the terminal closed), SIGTERM or SIGINT ends the
// runner with exit code 0 and the game's end writes the save and both settings files, also when
// the runner's output is a pipe that is full and never read. A runner started with hang-ups
// ignored, as nohup starts it, runs on through one.
TEST_F(SignalsEndToEnd, AQuitSignalAtARunningGameWritesTheSaveAndEndsIt) {
    const std::string area = folder_ + "/save/qazo/";
    const char* const kWritten[] = {"save_data_release.sav", "save_settings.ini", "lag_potion.ini"};
    const struct {
        const char* what;
        int signal;
        bool ignored;
        bool stalled;
    } cases[] = {{"a hang-up", SIGHUP, false, false},
                 {"SIGTERM", SIGTERM, false, false},
                 {"SIGINT", SIGINT, false, false},
                 {"a hang-up, ignored from the start", SIGHUP, true, false},
                 {"SIGTERM, the output a full pipe nobody reads", SIGTERM, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ScopedDisposition hangUp(SIGHUP, c.ignored ? SIG_IGN : SIG_DFL);
        e2e::RunnerProcess runner;
        ASSERT_TRUE(runner.Start({"-game", GAME_DATA_FILE, "-steppedclock", "-framehashes"}));
        ASSERT_TRUE(runner.WaitFor("\nframe 10 hash", 60)) << runner.Output();
        // The start's own files go: what stands there at the end, the game's end wrote.
        for (const char* file : kWritten) std::filesystem::remove(area + file);
        if (c.stalled) {
            ASSERT_TRUE(runner.StallOutput());
        }
        const size_t sent = runner.Output().size();
        runner.Signal(c.signal);
        if (c.ignored) {
            const auto framesAfter = [sent](const std::string& text) {
                size_t frames = 0;
                for (size_t at = text.find(" hash ", sent); at != std::string::npos; at = text.find(" hash ", at + 1)) ++frames;
                return frames >= 30;
            };
            EXPECT_TRUE(runner.WaitUntil(framesAfter, 60)) << runner.Output();
            EXPECT_FALSE(runner.Ended()) << runner.Output();
            runner.Signal(SIGTERM);
        }
        EXPECT_EQ(runner.Wait(60), 0) << runner.Output();
        EXPECT_EQ(runner.EndSignal(), 0);
        for (const char* file : kWritten) EXPECT_TRUE(std::filesystem::exists(area + file)) << file;
    }
}
#endif

// Each fatal signal (here sent from outside while the game runs, as a crash would raise it) says
// its name in one line on the console and in the "-debugoutput" log, and the process still ends
// of that signal, as its default would end it (no dump is asked for).
TEST_F(SignalsEndToEnd, AFatalSignalSaysItsNameOnTheConsoleAndInTheLog) {
    const std::string game = SteppingGame();
    struct Case {
        int signal;
        const char* line;
    } cases[] = {
        {SIGSEGV, "The runner crashed: SIGSEGV (segmentation fault)\n"},
        {SIGBUS, "The runner crashed: SIGBUS (bus error)\n"},
        {SIGILL, "The runner crashed: SIGILL (illegal instruction)\n"},
        {SIGFPE, "The runner crashed: SIGFPE (arithmetic fault)\n"},
        {SIGABRT, "The runner crashed: SIGABRT (aborted)\n"},
    };
    const platform_test::WithoutCheckerCrashHandlers plain;
    // No core file is left by the crashes the test makes.
    rlimit core{};
    ASSERT_EQ(getrlimit(RLIMIT_CORE, &core), 0);
    const rlimit none{0, core.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_CORE, &none), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string log = folder_ + "/log-" + std::to_string(c.signal) + ".txt";
        e2e::RunnerProcess runner;
        ASSERT_TRUE(runner.Start({"-game", game, "-steppedclock", "-debugoutput", log}));
        ASSERT_TRUE(runner.WaitFor("step 3\n", 60)) << runner.Output();
        runner.Signal(c.signal);
        EXPECT_EQ(runner.Wait(60), -1) << runner.Output();
        EXPECT_EQ(runner.EndSignal(), c.signal) << runner.Output();
        const std::string& output = runner.Output();
        const size_t said = output.find(c.line);
        EXPECT_NE(said, std::string::npos) << output;
        EXPECT_EQ(output.find(c.line, said + 1), std::string::npos) << output;
        EXPECT_NE(ReadFile(log).find(c.line), std::string::npos) << ReadFile(log);
    }
    setrlimit(RLIMIT_CORE, &core);
}

// A runner ended by a signal it cannot answer (a SIGKILL, as a test's time limit or a harness's
// end sends it) leaves its temporary folder behind: in the folder the test program gives the
// runners it starts, which goes with the program, not in the machine's temporary folder.
TEST_F(SignalsEndToEnd, ARunnerKilledLeavesItsTemporaryFolderInTheTestProgramsOwn) {
    const char* tmpdir = std::getenv("TMPDIR");
    ASSERT_NE(tmpdir, nullptr) << "the runners this program starts make their folders in the machine's /tmp";
    const std::filesystem::path own = tmpdir;
    ASSERT_TRUE(std::filesystem::is_directory(own)) << own;
    EXPECT_NE(std::filesystem::canonical(own), std::filesystem::canonical("/tmp"));
    auto folders = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(own))
            if (entry.is_directory()) names.push_back(entry.path().filename().string());
        return names;
    };
    const std::vector<std::string> before = folders();
    e2e::RunnerProcess runner;
    ASSERT_TRUE(runner.Start({"-game", SteppingGame(), "-steppedclock"}));
    ASSERT_TRUE(runner.WaitFor("step 3\n", 60)) << runner.Output();
    runner.Signal(SIGKILL);
    runner.Wait(60);
    EXPECT_EQ(folders().size(), before.size() + 1) << runner.Output();
}

// A program the runner starts (the desktop's opener, for url_open) gets back the default of the
// signals the runner ignores for itself (a closed pipe, a file past the size limit) or takes as a
// quit request (a hang-up): a program that expects them to end it still ends. The opener here
// reports its own dispositions, and says so on the console the runner shows its output on.
TEST_F(SignalsEndToEnd, AProgramTheRunnerStartsGetsTheDefaultOfEverySignalTheRunnerIgnores) {
    const ScopedDisposition hangUp(SIGHUP, SIG_DFL);
    const std::string report = folder_ + "/dispositions.txt";
    const auto opener = Opener("grep '^SigIgn:' /proc/$$/status > '" + report + "'\necho dispositions noted\n");
    const std::string game = SteppingGame(Do(Call("url_open", {Str("http://example.invalid/")})));
    e2e::RunnerProcess runner;
    ASSERT_TRUE(runner.Start({"-game", game, "-steppedclock"}));
    ASSERT_TRUE(runner.WaitFor("dispositions noted\n", 60)) << runner.Output();
    runner.Signal(SIGTERM);
    EXPECT_EQ(runner.Wait(60), 0) << runner.Output();
    const std::string said = ReadFile(report);
    ASSERT_EQ(said.rfind("SigIgn:", 0), 0u) << said;
    const unsigned long long ignored = std::strtoull(said.c_str() + 7, nullptr, 16);
    for (const int signal : {SIGPIPE, SIGXFSZ, SIGHUP}) EXPECT_EQ(ignored & (1ull << (signal - 1)), 0u) << "signal " << signal << ": " << said;
}

// A quit request while the desktop's openers (url_open) run ends the game, neither opener waited
// for and both left to run: here the first opener asks its runner to quit and the second never
// ends.
TEST_F(SignalsEndToEnd, AQuitRequestWhileTheDesktopsOpenersRunEndsTheGame) {
    const std::string asked = folder_ + "/asked";
    const auto opener =
        Opener("if [ ! -e '" + asked + "' ]; then : > '" + asked + "'; kill -TERM $PPID; exit 0; fi\n" + NeverEndingOpener());
    const std::string open = Do(Call("url_open", {Str("http://example.invalid/")}));
    const std::string game = SteppingGame(open + open + Print(Str("both openers returned")));
    e2e::RunnerProcess runner;
    ASSERT_TRUE(runner.Start({"-game", game, "-steppedclock"}));
    EXPECT_EQ(runner.Wait(30), 0) << runner.Output();
    EXPECT_EQ(runner.EndSignal(), 0) << runner.Output();
    EXPECT_NE(runner.Output().find("both openers returned\n"), std::string::npos) << runner.Output();
}

// A recording played back from a FIFO whose first record is still awaited when a quit request
// has come (in the create event, through the opener: no signal is left to break the wait): the
// first frame waits for nothing and the runner ends, whether no writer has come yet or one holds
// the FIFO open and sends nothing.
TEST_F(SignalsEndToEnd, AQuitRequestEndsTheWaitForAPlaybackFifosRecord) {
    for (const bool writer : {false, true}) {
        SCOPED_TRACE(writer ? "a writer that sends nothing" : "no writer");
        const std::string asked = folder_ + "/asked" + std::to_string(writer);
        const auto opener = Opener("if [ ! -e '" + asked + "' ]; then : > '" + asked + "'; kill -TERM $PPID; fi\n");
        const std::string game = SteppingGame(Do(Call("url_open", {Str("http://example.invalid/")})));
        const std::string fifo = folder_ + "/input" + std::to_string(writer) + ".fifo";
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        // Both ends, so that the open does not wait for a reader; nothing is written.
        const int held = writer ? open(fifo.c_str(), O_RDWR | O_CLOEXEC) : -1;
        e2e::RunnerProcess runner;
        ASSERT_TRUE(runner.Start({"-game", game, "-steppedclock", "-playback", fifo}));
        EXPECT_EQ(runner.Wait(30), 0) << runner.Output();
        EXPECT_EQ(runner.EndSignal(), 0) << runner.Output();
        if (held >= 0) close(held);
    }
}

// The runner's output a pipe whose reader stops reading: the game goes on (its log, a file, shows
// it), and once the reader reads again it gets every line it missed, in order, no line dropped.
TEST_F(SignalsEndToEnd, AReaderThatStopsReadingTheOutputDoesNotHoldTheGame) {
    const std::string log = folder_ + "/log.txt";
    e2e::RunnerProcess runner;
    // At the game's own pace: the steps the test waits for cost no more than their frames.
    ASSERT_TRUE(runner.Start({"-game", SteppingGame(), "-debugoutput", log}));
    ASSERT_TRUE(runner.WaitFor("step 3\n", 60)) << runner.Output();
    ASSERT_TRUE(runner.StallOutput());
    // Steps past the last one the log held when the pipe was full: at the game's 60 a second, for
    // longer than a reader may take nothing before its lines are dropped.
    const std::string held = ReadFile(log);
    const size_t last = held.rfind("step ");
    ASSERT_NE(last, std::string::npos) << held;
    const int next = std::atoi(held.c_str() + last + 5) + 120;
    EXPECT_TRUE(WaitForFile(log, "step " + std::to_string(next) + "\n", 60)) << ReadFile(log);
    runner.ResumeOutput();
    const std::string after = "step " + std::to_string(next + 10) + "\n";
    EXPECT_TRUE(runner.WaitFor(after, 60)) << runner.Output().substr(runner.Output().find_last_of('.') + 1);
    const std::string got = runner.Output();
    EXPECT_EQ(got.find(" dropped here: "), std::string::npos) << got.substr(got.find_last_of('.') + 1);
    // Each step on a line of its own (the one after the stall after the test's filling dots).
    for (int step = 3; step <= next + 10; ++step) {
        const size_t at = got.find("step " + std::to_string(step) + "\n");
        EXPECT_TRUE(at != std::string::npos && at > 0 && (got[at - 1] == '\n' || got[at - 1] == '.')) << step;
    }
    runner.Signal(SIGTERM);
    EXPECT_EQ(runner.Wait(60), 0);
}

// A recording (-record) into a FIFO whose reader takes nothing more (it left room for part of a
// record only): a quit request ends the wait for it, with a line, and the runner exits 0.
TEST_F(SignalsEndToEnd, AQuitRequestEndsARecordingsWaitForItsReader) {
    const std::string fifo = folder_ + "/record.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The test is its reader: filled to the brim, then a page read back.
    const int reader = open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const std::string page(4096, 'x');
    while (write(reader, page.data(), page.size()) > 0) {
    }
    char back[4096];
    ASSERT_EQ(read(reader, back, sizeof back), ssize_t(sizeof back));
    e2e::RunnerProcess runner;
    ASSERT_TRUE(runner.Start({"-game", SteppingGame(), "-steppedclock", "-record", fifo}));
    ASSERT_TRUE(runner.WaitFor("Entering main loop.\n", 60)) << runner.Output();
    runner.Signal(SIGTERM);
    EXPECT_EQ(runner.Wait(60), 0) << runner.Output();
    EXPECT_NE(runner.Output().find("-record: the game quits while the recording's reader takes nothing; the recording ends "
                                   "here, its last record cut\n"),
              std::string::npos)
        << runner.Output();
    close(reader);
}

// video_open of a web address whose server takes the connection and sends nothing: a quit
// request ends the decoder's wait for it.
TEST_F(SignalsEndToEnd, AQuitRequestEndsTheWaitOfAVideoOpenForAnAddressThatSendsNothing) {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/video.mkv";
    e2e::RunnerProcess runner;
    ASSERT_TRUE(runner.Start({"-game", SteppingGame(Do(Call("video_open", {Str(url)}))), "-steppedclock"}));
    pollfd waiting{listener, POLLIN, 0};
    ASSERT_EQ(poll(&waiting, 1, 60000), 1) << runner.Output();
    const int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    ASSERT_GE(connection, 0);
    runner.Signal(SIGTERM);
    EXPECT_EQ(runner.Wait(60), 0) << runner.Output();
    close(connection);
    close(listener);
}

// A quit request that ends the wait for the desktop's opener says so (the opener was started: no
// "could not be started"), and an opener left running, which holds the runner's output as it was
// given it, does not hold the runner's end: the runner has ended while it still runs, and the
// output ends with it.
TEST_F(SignalsEndToEnd, AnOpenerLeftRunningAtAQuitIsSaidAndHoldsNotTheRunnersEnd) {
    const auto opener = Opener("echo $$ > '" + folder_ + "/opener.pid'\necho opener up\nexec sleep 100000\n");
    e2e::RunnerProcess runner;
    ASSERT_TRUE(runner.Start({"-game", SteppingGame(Do(Call("url_open", {Str("http://example.invalid/")}))), "-steppedclock"}));
    ASSERT_TRUE(runner.WaitFor("opener up\n", 60)) << runner.Output();
    runner.Signal(SIGTERM);
    ASSERT_TRUE(runner.WaitUntil([&runner](const std::string&) { return runner.Ended(); }, 30)) << runner.Output();
    pid_t pid = 0;
    std::ifstream(folder_ + "/opener.pid") >> pid;
    ASSERT_GT(pid, 0);
    EXPECT_EQ(kill(pid, 0), 0) << "the opener ended before the runner did";
    EXPECT_TRUE(runner.WaitFor("OpenURL: the browser's opener was started; the game is quitting and does not wait for it\n", 30))
        << runner.Output();
    kill(pid, SIGKILL);
    EXPECT_TRUE(runner.WaitUntil([&runner](const std::string&) { return runner.OutputEnded(); }, 30)) << runner.Output();
    EXPECT_EQ(runner.Wait(30), 0) << runner.Output();
    EXPECT_EQ(runner.Output().find("could not be started"), std::string::npos) << runner.Output();
}

// The runner's end says in one line what ended the game: the game itself, or a quit signal and
// the process that sent it (here this one).
TEST_F(SignalsEndToEnd, TheEndSaysWhatEndedTheGame) {
    const std::string sender = " from process " + std::to_string(getpid()) + " (";
    const struct {
        const char* what;
        int signal;
        std::string line;
    } cases[] = {{"game_end", 0, "The game ended: the game ended itself\n"},
                 {"SIGTERM", SIGTERM, "The game ended: SIGTERM" + sender},
                 {"SIGHUP", SIGHUP, "The game ended: SIGHUP" + sender}};
    const ScopedDisposition hangUp(SIGHUP, SIG_DFL);
    const std::string ends = SteppingGame();
    const std::string endsItself = WriteGame("ends.win", [] {
        Object o{"oGame", {{3, 0, CountUp("steps", "s") + Print(Add(Str("step "), Text(Global("steps")))) +
                                       IfEqual(Global("steps"), Num(3), Do(Call("game_end")), "e")}}};
        Game g;
        g.objects.push_back(o);
        return g;
    }());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        e2e::RunnerProcess runner;
        ASSERT_TRUE(runner.Start({"-game", c.signal ? ends : endsItself, "-steppedclock"}));
        ASSERT_TRUE(runner.WaitFor("step 3\n", 60)) << runner.Output();
        if (c.signal) runner.Signal(c.signal);
        EXPECT_EQ(runner.Wait(60), 0) << runner.Output();
        const size_t said = runner.Output().find(c.line);
        EXPECT_NE(said, std::string::npos) << runner.Output();
        EXPECT_EQ(runner.Output().find("The game ended:", said + 1), std::string::npos) << runner.Output();
    }
}

// RUNNER_GC_CENSUS naming a FIFO nobody reads: the census is not written, that is said once, and
// the runner's end (whose last collection writes a census) is not held up by it.
TEST_F(SignalsEndToEnd, ACensusFileThatIsAFifoHoldsNoExitUp) {
    const std::string game = SteppingGame();
    const std::string fifo = folder_ + "/census.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    platform_test::ScopedEnv census("RUNNER_GC_CENSUS", fifo);
    e2e::RunnerProcess runner;
    ASSERT_TRUE(runner.Start({"-game", game, "-steppedclock"}));
    ASSERT_TRUE(runner.WaitFor("step 3\n", 60)) << runner.Output();
    runner.Signal(SIGTERM);
    EXPECT_EQ(runner.Wait(60), 0) << runner.Output();
    const std::string line = "RUNNER_GC_CENSUS: " + fifo + " cannot be written (is a FIFO, not a regular file); no census is written\n";
    const size_t said = runner.Output().find(line);
    EXPECT_NE(said, std::string::npos) << runner.Output();
    EXPECT_EQ(runner.Output().find(line, said + 1), std::string::npos) << runner.Output();
}

}  // namespace
}  // namespace signals_e2e_test
