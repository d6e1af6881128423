// The runner's standard streams as a launcher or a service may give them: closed (each is then
// /dev/null, none holds a file of the runner's own, and the game plays and ends at SIGTERM as it
// does with them open), or a reader that takes a little at a time (a stream socket on a slow link,
// a terminal): the game runs at its own pace, a library's warning into them holds no frame, the
// lines that found no room are counted, and at the end the reader gets the count and the last line.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "runner/platform/child_process.h"
#include "runner/platform/sanitizers.h"
#include "tests/e2e/process_test.h"
#include "tests/support/platform_test_support.h"
#include "tests/support/terminal_pair.h"
#include "tests/support/time_scale.h"

extern char** environ;

namespace standard_streams_e2e_test {
namespace {

using namespace script_game;

class StandardStreamsEndToEnd : public e2e::ProcessTest {
protected:
    // A game that says each of its steps ("step 1", "step 2" ...), each line `padding` long after.
    std::string SteppingGame(const std::string& padding = "") {
        Object o{"oGame", {{3, 0, CountUp("steps", "s") + Print(Add(Add(Str("step "), Text(Global("steps"))), Str(padding)))}}};
        Game g;
        g.objects.push_back(o);
        return WriteGame("data.win", g);
    }
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Looks at the file until it holds `part`; false when `seconds` pass first.
    static bool WaitForFile(const std::string& path, const std::string& part, double seconds) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds * test_support::TimeScale());
        while (ReadFile(path).find(part) == std::string::npos) {
            if (std::chrono::steady_clock::now() > limit) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
    // Starts the runner with `closed` descriptors closed and `streams` (>= 0) as its output and
    // errors; its pid, -1 when it could not be started.
    // `under`: a program the runner runs under (valgrind), its path first.
    static pid_t Spawn(const std::vector<std::string>& arguments, const std::vector<int>& closed, int streams = -1,
                       const std::vector<std::string>& under = {}) {
        std::vector<std::string> all = under;
        all.push_back(RUNNER_EXECUTABLE);
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (streams >= 0) {
            posix_spawn_file_actions_adddup2(&actions, streams, 1);
            posix_spawn_file_actions_adddup2(&actions, streams, 2);
        }
        for (const int fd : closed) posix_spawn_file_actions_addclose(&actions, fd);
        const ChildSignalDefaults signals;
        pid_t pid = -1;
        const int failed = posix_spawn(&pid, argv[0], &actions, signals.Get(), argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        return failed == 0 ? pid : -1;
    }
    // Its exit code after SIGTERM, -1 when it was killed after `seconds` or ended of a signal.
    static int EndWithSigterm(pid_t pid, double seconds) {
        kill(pid, SIGTERM);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds * test_support::TimeScale());
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) != pid) {
            if (std::chrono::steady_clock::now() > limit) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

// Started with 0, 1 and 2 closed, or stdout alone: each closed one is /dev/null while the game
// runs (the quit wake, the shared block and the sockets took their numbers, and the console
// wrote into them), and the game plays and ends at SIGTERM, saying so.
TEST_F(StandardStreamsEndToEnd, ClosedStandardStreamsAreNullAndTheGamePlaysAndEnds) {
    const struct {
        const char* what;
        std::vector<int> closed;
    } cases[] = {{"all three closed", {0, 1, 2}}, {"stdout alone closed", {1}}};
    const std::string game = SteppingGame();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string log = folder_ + "/log.txt";
        std::filesystem::remove(log);
        const pid_t pid = Spawn({"-game", game, "-steppedclock", "-debugoutput", log}, c.closed);
        ASSERT_GT(pid, 0);
        // Past the 8-byte lines ("step 10" to "step 99") an eventfd on 1 would have taken as counts.
        EXPECT_TRUE(WaitForFile(log, "step 120\n", 60)) << ReadFile(log);
        for (const int fd : c.closed) {
            std::error_code error;
            const auto target = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd), error);
            EXPECT_EQ(target.string(), "/dev/null") << "descriptor " << fd;
        }
        EXPECT_EQ(EndWithSigterm(pid, 60), 0) << ReadFile(log);
        EXPECT_NE(ReadFile(log).find("The game ended: SIGTERM"), std::string::npos) << ReadFile(log);
    }
}

// The reading end of the runner's output and errors, read on a thread of its own at a pace (`bytes`
// at a time, each `pause` apart) until told to take all; what it took so far.
class SlowReader {
public:
    SlowReader(int fd, size_t bytes, std::chrono::milliseconds pause) : fd_(fd) {
        thread_ = std::thread([this, bytes, pause] {
            char taken[4096];
            for (;;) {
                const ssize_t n = read(fd_, taken, fast_.load() ? sizeof taken : bytes);
                if (n <= 0) break;
                {
                    const std::lock_guard<std::mutex> lock(lock_);
                    text_.append(taken, size_t(n));
                }
                if (!fast_.load()) std::this_thread::sleep_for(pause);
            }
        });
    }
    // Waits for the end of the output (every writer gone).
    ~SlowReader() {
        fast_.store(true);
        thread_.join();
        close(fd_);
    }
    void TakeAll() { fast_.store(true); }
    std::string Text() {
        const std::lock_guard<std::mutex> lock(lock_);
        return text_;
    }
    // Looks at what it took until `done` holds for it; false when `seconds` pass first.
    bool WaitUntil(const std::function<bool(const std::string&)>& done, double seconds) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds * test_support::TimeScale());
        while (!done(Text())) {
            if (std::chrono::steady_clock::now() > limit) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
    // Waits until its output has ended; what it took.
    std::string Ended() {
        thread_.join();
        thread_ = std::thread([] {});
        return Text();
    }

private:
    int fd_;
    std::atomic<bool> fast_{false};
    std::mutex lock_;
    std::string text_;
    std::thread thread_;
};

// A stream socket pair (the runner's end first), its send room cut to `room` where given.
void SocketPair(int ends[2], int room = 0) {
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    if (room > 0) {
        setsockopt(pair[1], SOL_SOCKET, SO_SNDBUF, &room, sizeof room);
        setsockopt(pair[0], SOL_SOCKET, SO_RCVBUF, &room, sizeof room);
    }
    ends[0] = pair[1];
    ends[1] = pair[0];
}

// The lines of a text, each without its line end (a terminal's "\r\n" too).
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The lines a count of dropped lines says ("(12 lines dropped here: ...)"), 0 for another line.
uint64_t Counted(const std::string& line) {
    unsigned long long n = 0;
    char dropped[32] = {};
    if (std::sscanf(line.c_str(), "(%llu %31[^:]:", &n, dropped) != 2) return 0;
    return std::string(dropped) == "lines dropped here" || std::string(dropped) == "line dropped here" ? n : 0;
}

// The step a whole step line says ("step 12" and its padding), 0 for another line.
int Step(const std::string& line, const std::string& padding) {
    int step = 0;
    char rest[16] = {};
    if (std::sscanf(line.c_str(), "step %d%15s", &step, rest) < 1) return 0;
    return line == "step " + std::to_string(step) + padding ? step : 0;
}

// Between any two whole step lines, the steps missing are counted exactly by the counts there;
// `someStep`: at least one step line came (a terminal held from the start may get none, the relay
// dropping all but the newest once its reader has taken nothing for a second, and a reader slower
// than the start's lines neither, the steps given way to the end's line).
void ExpectEveryMissingStepCounted(const std::string& text, const std::string& padding, bool someStep = true) {
    int last = 0;
    uint64_t counted = 0;
    for (const std::string& line : Lines(text)) {
        counted += Counted(line);
        const int step = Step(line, padding);
        if (step == 0) continue;
        if (last > 0) {
            EXPECT_EQ(counted, uint64_t(step - last - 1)) << "between step " << last << " and step " << step;
        }
        last = step;
        counted = 0;
    }
    if (someStep) {
        EXPECT_GT(last, 0);
    }
}

// The runner's output and errors a stream socket (with a small buffer, as a slow link has) or a
// terminal, read a few bytes at a time: the game, a line a frame, runs on at its own pace (its
// log, a file, shows it far past what the reader took), and once the reader takes all the
// console carries on, every line that did not go counted in its place.
TEST_F(StandardStreamsEndToEnd, AReaderThatTakesALittleAtATimeDoesNotSetTheGamesPace) {
    // Lines of about 100 bytes, as a game's log lines are.
    const std::string padding = " " + std::string(90, '.');
    const std::string game = SteppingGame(padding);
    // Held to the reader's pace (8 bytes each 50 ms), the game would take minutes to reach its
    // step; at its own, it writes more by then than the reader took.
    const struct {
        const char* what;
        bool terminal;
        int step;
    } cases[] = {{"a stream socket", false, 1500}, {"a terminal", true, 2500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int ends[2] = {-1, -1};
        if (c.terminal) {
            ASSERT_TRUE(test_support::TerminalPair(&ends[1], &ends[0], false));
        } else {
            SocketPair(ends, 4096);
        }
        ASSERT_GE(ends[0], 0);
        const std::string log = folder_ + "/log.txt";
        std::filesystem::remove(log);
        const pid_t pid = Spawn({"-game", game, "-steppedclock", "-debugoutput", log}, {}, ends[0]);
        ASSERT_GT(pid, 0);
        close(ends[0]);
        SlowReader reader(ends[1], 8, std::chrono::milliseconds(50));
        EXPECT_TRUE(WaitForFile(log, "step " + std::to_string(c.step) + " ", 60)) << ReadFile(log).substr(ReadFile(log).rfind("step"));
        reader.TakeAll();
        const auto steppedOn = [&](const std::string& text) {
            const std::vector<std::string> lines = Lines(text);
            return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return Step(line, padding) > c.step; });
        };
        EXPECT_TRUE(reader.WaitUntil(steppedOn, 60));
        EXPECT_EQ(EndWithSigterm(pid, 60), 0);
        ExpectEveryMissingStepCounted(reader.Ended(), padding);
    }
}

// The pids a command line gives (pidof's answer).
std::vector<pid_t> Pids(const std::string& command) {
    std::vector<pid_t> pids;
    if (FILE* answer = popen(command.c_str(), "r")) {
        for (long pid; std::fscanf(answer, "%ld", &pid) == 1;) pids.push_back(pid_t(pid));
        pclose(answer);
    }
    return pids;
}

// The game in a terminal, as a developer's tools see it: `pidof runner` answers the runner and no
// process of its own beside it, `ps` shows the console's relay, a child of the runner's, by its
// own name and command line, and valgrind of the runner prints one summary (the relay is a
// program of its own, which valgrind does not follow).
TEST_F(StandardStreamsEndToEnd, InATerminalTheRunnerIsOneProcessAndItsRelayShowsAsItself) {
    const std::string game = SteppingGame();
    for (const bool valgrind : {false, true}) {
        SCOPED_TRACE(valgrind ? "under valgrind" : "as it is");
        if (valgrind && access("/usr/bin/valgrind", X_OK) != 0) GTEST_SKIP() << "no valgrind";
        // A sanitized runner reserves its shadow memory at start: valgrind refuses it, and grows
        // to tens of GiB before it gives up.
        if (valgrind && RUNNER_SANITIZED()) GTEST_SKIP() << "by design: a sanitized runner does not run under valgrind";
        int master = -1, terminal = -1;
        ASSERT_TRUE(test_support::TerminalPair(&master, &terminal, false));
        const std::string log = folder_ + "/log.txt";
        std::filesystem::remove(log);
        const pid_t pid = Spawn({"-game", game, "-steppedclock", "-debugoutput", log}, {}, terminal,
                                valgrind ? std::vector<std::string>{"/usr/bin/valgrind"} : std::vector<std::string>{});
        ASSERT_GT(pid, 0);
        close(terminal);
        SlowReader reader(master, 4096, std::chrono::milliseconds(0));
        EXPECT_TRUE(WaitForFile(log, "step 3\n", valgrind ? 120 : 60)) << ReadFile(log);
        if (!valgrind) {
            std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
            pid_t relay = 0;
            children >> relay;
            ASSERT_GT(relay, 0);
            std::ifstream cmdline("/proc/" + std::to_string(relay) + "/cmdline");
            std::string command;
            std::getline(cmdline, command, '\0');
            EXPECT_EQ(command, "runner-relay");
            const std::vector<pid_t> runners = Pids("pidof runner");
            EXPECT_NE(std::find(runners.begin(), runners.end(), pid), runners.end());
            EXPECT_EQ(std::find(runners.begin(), runners.end(), relay), runners.end()) << "pidof runner answers the relay";
            const std::vector<pid_t> relays = Pids("pidof runner-relay");
            EXPECT_NE(std::find(relays.begin(), relays.end(), relay), relays.end());
        }
        EXPECT_EQ(EndWithSigterm(pid, valgrind ? 120 : 60), 0);
        reader.TakeAll();
        const std::string text = reader.Ended();
        EXPECT_NE(text.find("The game ended: SIGTERM"), std::string::npos) << text;
        if (valgrind) {
            size_t summaries = 0;
            for (size_t at = 0; (at = text.find("ERROR SUMMARY:", at)) != std::string::npos; ++at) ++summaries;
            EXPECT_EQ(summaries, 1u) << text.substr(text.size() > 2000 ? text.size() - 2000 : 0);
        }
    }
}

// A recording named as the runner's own console: "/dev/stderr" and "/dev/stdout" with them a pipe
// (taken over), and the FIFO the runner's output goes to named by its path. Its records would be
// cut by the console's lines: the recording stays off, said in one line, and the game plays on.
TEST_F(StandardStreamsEndToEnd, ARecordingIntoTheRunnersOwnConsoleStaysOffAndTheGamePlays) {
    const std::string game = SteppingGame();
    const std::string fifo = folder_ + "/console.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string target : {"/dev/stderr", "/dev/stdout", fifo.c_str()}) {
        SCOPED_TRACE(target);
        int ends[2];
        if (target == fifo) {
            // The FIFO as a shell's "> console.fifo" gives it, its reader this test.
            ends[1] = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            ends[0] = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
            ASSERT_GE(ends[1], 0);
            fcntl(ends[1], F_SETFL, 0);
        } else {
            ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
            std::swap(ends[0], ends[1]);
        }
        ASSERT_GE(ends[0], 0);
        const pid_t pid = Spawn({"-game", game, "-steppedclock", "-record", target}, {}, ends[0]);
        ASSERT_GT(pid, 0);
        close(ends[0]);
        std::string got;
        char bytes[65536];
        for (ssize_t n; got.find("step 3\n") == std::string::npos && (n = read(ends[1], bytes, sizeof bytes)) > 0;)
            got.append(bytes, size_t(n));
        EXPECT_EQ(EndWithSigterm(pid, 60), 0);
        for (ssize_t n; (n = read(ends[1], bytes, sizeof bytes)) > 0;) got.append(bytes, size_t(n));
        close(ends[1]);
        const std::string line = "-record: " + target + " is the runner's own console";
        const size_t said = got.find(line);
        EXPECT_NE(said, std::string::npos) << got;
        EXPECT_EQ(got.find(line, said + 1), std::string::npos) << "said more than once: " << got;
        EXPECT_NE(got.find("step 3\n"), std::string::npos) << got;
        // Console lines alone: no record's bytes among them.
        for (const std::string& l : Lines(got)) EXPECT_TRUE(l.find_first_of(std::string(1, '\0')) == std::string::npos) << l;
    }
}

// The runner's output and errors a stream socket that a reader has left full and reads a byte a
// second, and a library that writes its warning to standard error as the display starts
// (libwayland, with XDG_RUNTIME_DIR unset, where no display is named): the game's first frame
// comes as with any other output, and a quit ends it.
TEST_F(StandardStreamsEndToEnd, ALibrarysWarningIntoAFullSocketDoesNotHoldTheFirstFrame) {
    std::vector<std::unique_ptr<platform_test::ScopedEnv>> unset;
    for (const char* name : {"XDG_RUNTIME_DIR", "DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        unset.push_back(std::make_unique<platform_test::ScopedEnv>(name, std::nullopt));
    int ends[2];
    SocketPair(ends);
    const std::string page(4096, '.');
    while (send(ends[0], page.data(), page.size(), MSG_DONTWAIT) > 0) {
    }
    const std::string log = folder_ + "/log.txt";
    const pid_t pid = Spawn({"-game", SteppingGame(), "-debugoutput", log}, {}, ends[0]);
    ASSERT_GT(pid, 0);
    close(ends[0]);
    SlowReader reader(ends[1], 1, std::chrono::milliseconds(1000));
    EXPECT_TRUE(WaitForFile(log, "step 1\n", 60)) << ReadFile(log);
    EXPECT_EQ(EndWithSigterm(pid, 60), 0) << ReadFile(log);
}

// The runner's output and errors a pipe read at 1,000 bytes a second, the game a line of some 100
// bytes a frame at its own pace, far ahead of the reader: at a quit the end waits while the reader
// takes (what the runner's room held beyond a pipe's worth counted), and a second quit ends it at
// once; what the reader gets last is the line that says what ended the game, whole, with its line
// end, after the count of every step it did not get.
TEST_F(StandardStreamsEndToEnd, ASlowReaderGetsTheEndsCountAndLastLineWhole) {
    const std::string padding = " " + std::string(90, '.');
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    std::swap(ends[0], ends[1]);
    const std::string log = folder_ + "/log.txt";
    const pid_t pid = Spawn({"-game", SteppingGame(padding), "-debugoutput", log}, {}, ends[0]);
    ASSERT_GT(pid, 0);
    close(ends[0]);
    SlowReader reader(ends[1], 100, std::chrono::milliseconds(100));
    // 6 KB a second: far more waits by then than the reader took.
    EXPECT_TRUE(WaitForFile(log, "step 600 ", 60)) << ReadFile(log);
    kill(pid, SIGTERM);
    // The end's line said; its end waits for the reader, which takes (some 20 KB wait at the end,
    // a pipe's worth, and the reader's own pipe has room for them only as it takes).
    EXPECT_TRUE(WaitForFile(log, "The game ended: ", 60)) << ReadFile(log);
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), 0) << "the end waited for no reader that takes";
    const auto second = std::chrono::steady_clock::now();
    EXPECT_EQ(EndWithSigterm(pid, 60), 0);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - second).count(), 2.0 * test_support::TimeScale());
    reader.TakeAll();
    const std::string text = reader.Ended();
    const std::vector<std::string> lines = Lines(text);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back().rfind("The game ended: SIGTERM from process ", 0), 0u) << lines.back();
    EXPECT_EQ(text.back(), '\n');
    ExpectEveryMissingStepCounted(text, padding, false);
    int written = 0;
    for (const std::string& line : Lines(ReadFile(log))) written = std::max(written, Step(line, padding));
    int taken = 0;
    uint64_t countedAfter = 0, counted = 0;
    for (const std::string& line : lines) {
        if (const int step = Step(line, padding)) {
            taken = step;
            countedAfter = 0;
        }
        countedAfter += Counted(line);
        counted += Counted(line);
    }
    // Behind: the steps after the last it got were dropped at the end, or on the way (the relay
    // drops all but the newest once the reader has taken nothing for a second, and the newest
    // may be the last step).
    ASSERT_TRUE(written > taken || counted > 0) << "the reader took every step";
    EXPECT_GE(countedAfter, uint64_t(written - taken)) << "after step " << taken << " of " << written << ":\n"
                                                       << text.substr(text.size() > 600 ? text.size() - 600 : 0);
}

// The runner's output and errors a terminal, the game's lines far ahead of its reader, which is
// held with Ctrl+S (a stopped terminal takes no byte) or reads a byte a second or 10,000 a second:
// at a quit the runner ends within its second where the reader takes nothing (a byte a second
// frees a terminal no room for a piece), exit 0, after the lines that wait where it takes, and
// once the reader takes all (Ctrl+Q) its last line is the one that says what ended the game,
// whole, after the count of the steps it did not get. A crash with the terminal held ends the runner too, and its line comes after what
// the reader got before, on a line of its own. A terminal read at full speed is let go at the
// runner's exit: no process of the runner's holds it.
TEST_F(StandardStreamsEndToEnd, AHeldOrSlowTerminalGetsTheEndsCountAndLastLineWhole) {
    const std::string padding = " " + std::string(90, '.');
    const std::string game = SteppingGame(padding);
    const struct {
        const char* what;
        bool held;
        size_t bytes;  // a read's bytes and the pause after it, while the runner runs
        int pauseMs;
        int signal;
        bool behind;  // the reader is far behind at the end, whatever the machine's load
    } cases[] = {{"held to the end", true, 0, 0, SIGTERM, true},
                 {"read at 1 byte a second", false, 1, 1000, SIGTERM, true},
                 {"read at 10,000 bytes a second", false, 100, 10, SIGTERM, false},
                 {"read at full speed", false, 4096, 0, SIGTERM, false},
                 {"held at a crash", true, 0, 0, SIGSEGV, true}};
    const platform_test::WithoutCheckerCrashHandlers plain;
    rlimit core{};
    ASSERT_EQ(getrlimit(RLIMIT_CORE, &core), 0);
    const rlimit none{0, core.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_CORE, &none), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int master = -1, terminal = -1;
        ASSERT_TRUE(test_support::TerminalPair(&master, &terminal, false));
        // What Ctrl+S does: the terminal takes no byte until it is let go.
        if (c.held) {
            ASSERT_EQ(tcflow(terminal, TCOOFF), 0);
        }
        const std::string log = folder_ + "/log.txt";
        std::filesystem::remove(log);
        const pid_t pid = Spawn({"-game", game, "-steppedclock", "-debugoutput", log}, {}, terminal);
        ASSERT_GT(pid, 0);
        if (!c.held) close(terminal);
        std::optional<SlowReader> reader;
        if (!c.held) reader.emplace(master, c.bytes, std::chrono::milliseconds(c.pauseMs));
        // Some 300 KB of lines by then: more than the terminal, the relay and its pipe hold.
        EXPECT_TRUE(WaitForFile(log, "step 3000 ", 60));
        const auto signalled = std::chrono::steady_clock::now();
        int status = 0;
        if (c.signal == SIGTERM) {
            EXPECT_EQ(EndWithSigterm(pid, 60), 0);
        } else {
            kill(pid, c.signal);
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
        }
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count();
        EXPECT_LT(took, (!c.behind ? 30.0 : c.signal == SIGTERM ? 2.0 : 4.0) * test_support::TimeScale());
        if (!c.held && c.pauseMs == 0) {
            // The relay, its last line written before the runner ended, ends with its input: the
            // terminal soon has no writer left.
            bool hungUp = false;
            const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(int64_t(test_support::PromptEndSeconds() * 1000));
            for (pollfd p{master, POLLIN, 0}; !hungUp && std::chrono::steady_clock::now() < limit;) {
                hungUp = poll(&p, 1, 0) == 1 && (p.revents & POLLHUP);
                if (!hungUp) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            EXPECT_TRUE(hungUp) << "a process still holds the terminal";
        }
        if (c.held) {
            // Ctrl+Q, and all is read to the terminal's end.
            EXPECT_EQ(tcflow(terminal, TCOON), 0);
            close(terminal);
            reader.emplace(master, 4096, std::chrono::milliseconds(0));
        }
        reader->TakeAll();
        const std::string text = reader->Ended();
        reader.reset();
        const std::vector<std::string> lines = Lines(text);
        ASSERT_GE(lines.size(), 2u);
        ExpectEveryMissingStepCounted(text, padding, !c.held);
        if (c.signal == SIGTERM) {
            EXPECT_EQ(lines.back().rfind("The game ended: SIGTERM from process ", 0), 0u) << lines.back();
            // The steps after the last it got are all counted after it.
            int written = 0, taken = 0;
            uint64_t countedAfter = 0, counted = 0;
            for (const std::string& line : Lines(ReadFile(log))) written = std::max(written, Step(line, padding));
            for (const std::string& line : lines) {
                if (const int step = Step(line, padding)) {
                    taken = step;
                    countedAfter = 0;
                }
                countedAfter += Counted(line);
                counted += Counted(line);
            }
            if (c.behind) {
                ASSERT_TRUE(written > taken || counted > 0) << "the reader took every step";
            }
            EXPECT_GE(countedAfter, uint64_t(written - taken)) << "after step " << taken << " of " << written;
            EXPECT_EQ(text.back(), '\n');
        } else {
            const auto crashed = std::find(lines.begin(), lines.end(), "The runner crashed: SIGSEGV (segmentation fault)");
            ASSERT_NE(crashed, lines.end()) << text.substr(text.size() > 600 ? text.size() - 600 : 0);
            ASSERT_NE(crashed, lines.begin());
            const std::string& before = *(crashed - 1);
            EXPECT_TRUE(Counted(before) > 0 || Step(before, padding) > 0) << before;
        }
    }
    setrlimit(RLIMIT_CORE, &core);
}


// A library's children start with the signals' defaults, as a plain program's do: a library
// (library_calls.c, preloaded) whose system() runs "yes | head -1" gets only "y", where yes met a
// closed pipe (SIGPIPE ignored, it said "Broken pipe").
TEST_F(StandardStreamsEndToEnd, ALibrarysChildStartsWithTheSignalsDefaults) {
    const std::string game = SteppingGame();
    // The library's child, for each of its calls: "list <file>".
    const std::string child = Write("child.sh", "#!/bin/sh\nyes 2> \"$2.errors\" | head -1 > \"$2.yes\"\n");
    std::filesystem::permissions(child, std::filesystem::perms::owner_all);
    const std::string report = folder_ + "/report", go = folder_ + "/go";
    e2e::RunnerProcess runner;
    ASSERT_TRUE(runner.Start({"-c",
                              "export LD_PRELOAD=\"$0\" LIBRARY_CALLS_REPORT=\"$1\" LIBRARY_CALLS_GO=\"$2\" LIBRARY_CALLS_FOLDER=\"$3\" "
                              "LIBRARY_CALLS_LISTER=\"$4\"; shift 5; exec \"$@\"",
                              e2e::Preloaded(LIBRARY_CALLS), report, go, folder_, child, "", RUNNER_EXECUTABLE, "-game", game,
                              "-steppedclock"},
                             "/bin/sh"));
    // The game runs: its signals are set.
    ASSERT_TRUE(runner.WaitFor("step 3\n", 60)) << runner.Output();
    std::ofstream(go).flush();
    ASSERT_TRUE(runner.WaitUntil([&report](const std::string&) { return ReadFile(report).find("\ndone: ") != std::string::npos; }, 60))
        << ReadFile(report) << runner.Output();
    runner.Signal(SIGTERM);
    EXPECT_EQ(runner.Wait(30), 0) << runner.Output();
    EXPECT_EQ(ReadFile(folder_ + "/system.list.yes"), "y\n");
    EXPECT_EQ(ReadFile(folder_ + "/system.list.errors"), "");
}

// Under a limit the shell sets, the game plays and ends as it does without. With too few
// descriptors for a relay beside the game's own files (`ulimit -n` 10 or 12) the game's files come
// first: the console is written as a plain program writes it, said once with the cause. Under a
// limit on the size of the files it writes (`ulimit -f`, in blocks of 512 bytes, below and above
// the relay's room) the console still reaches its reader: every step's line, the end's line last.
TEST_F(StandardStreamsEndToEnd, UnderALimitTheGamesOwnFilesComeFirstAndTheConsoleReachesItsReader) {
    const std::string game = SteppingGame();
    const std::string refused = "The console's relay cannot be started (too few descriptors: ";
    const struct {
        const char* option;
        std::string limit, said;
    } cases[] = {
        {"-n", "10", refused + "10 leave the game too few of its own); the console is written plainly\n"},
        {"-n", "12", refused + "12 leave the game too few of its own); the console is written plainly\n"},
        {"-f", "4", ""},
        {"-f", "1000", ""},
        {"-f", "100000", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " " + c.limit);
        e2e::RunnerProcess runner;
        const std::string shell = std::string("ulimit ") + c.option + " \"$0\"; exec \"$@\"";
        ASSERT_TRUE(runner.Start({"-c", shell, c.limit, RUNNER_EXECUTABLE, "-game", game, "-steppedclock"}, "/bin/sh"));
        ASSERT_TRUE(runner.WaitFor("step 3\n", 60)) << runner.Output();
        runner.Signal(SIGTERM);
        EXPECT_EQ(runner.Wait(30), 0) << runner.Output();
        const std::string& got = runner.Output();
        if (!c.said.empty()) {
            EXPECT_EQ(got.rfind(c.said, 0), 0u) << got.substr(0, 400);
            EXPECT_EQ(got.find(c.said, 1), std::string::npos);
        }
        for (const char* step : {"step 1\n", "step 2\n", "step 3\n"}) EXPECT_NE(got.find(step), std::string::npos) << step;
        const size_t end = got.rfind("The game ended: SIGTERM");
        ASSERT_NE(end, std::string::npos) << got;
        EXPECT_EQ(got.find('\n', end), got.size() - 1) << got.substr(end);
    }
}

// A game changed (game_change) into another runner writes into the console's relay it has: while
// the second game runs, the chain has one relay, and each line reaches the reader once.
TEST_F(StandardStreamsEndToEnd, AGameChangedIntoAnotherRunnerWritesIntoTheRelayItHas) {
    Object first{"oGame", {{0, 0, Print(Str("first game")) + Do(Call("game_change", {Str("second"), Str("-game data.win")}))}}};
    Game one;
    one.objects.push_back(first);
    WriteGame("first/data.win", one);
    Object second{"oGame", {{0, 0, Print(Str("second game"))}, {3, 0, CountUp("steps", "s") + Print(Add(Str("step "), Text(Global("steps"))))}}};
    Game two;
    two.objects.push_back(second);
    WriteGame("first/second/data.win", two);
    e2e::RunnerProcess owner;
    ASSERT_TRUE(owner.Start({"-game", "data.win", "-steppedclock"}, RUNNER_EXECUTABLE, folder_ + "/first"));
    ASSERT_TRUE(owner.WaitFor("step 3\n", 60)) << owner.Output();
    // The relays among the chain's processes: the owner's children and theirs.
    int relays = 0;
    std::vector<pid_t> chain{owner.Pid()};
    for (size_t i = 0; i < chain.size(); ++i) {
        std::ifstream children("/proc/" + std::to_string(chain[i]) + "/task/" + std::to_string(chain[i]) + "/children");
        for (pid_t pid; children >> pid;) {
            std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
            std::string name;
            std::getline(comm, name);
            if (name == "runner-relay") ++relays;
            else chain.push_back(pid);
        }
    }
    EXPECT_EQ(relays, 1);
    owner.Signal(SIGTERM);
    EXPECT_EQ(owner.Wait(60), 0) << owner.Output();
    const std::string& out = owner.Output();
    for (const char* line : {"first game\n", "second game\n", "step 1\n"}) {
        const size_t at = out.find(line);
        EXPECT_NE(at, std::string::npos) << line << out;
        EXPECT_EQ(out.find(line, at + 1), std::string::npos) << line << out;
    }
}

}  // namespace
}  // namespace standard_streams_e2e_test
