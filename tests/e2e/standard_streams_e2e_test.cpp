// The runner's standard streams as a launcher or a service may give them: closed (each is then
// /dev/null, none holds a file of the runner's own, and the game plays and ends at SIGTERM as it
// does with them open), or a reader that takes a little at a time (a stream socket on a slow link,
// a terminal): the game runs at its own pace, the lines that found no room dropped and counted.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "runner/platform/child_process.h"
#include "tests/e2e/process_test.h"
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
    static pid_t Spawn(const std::vector<std::string>& arguments, const std::vector<int>& closed, int streams = -1) {
        std::vector<std::string> all{RUNNER_EXECUTABLE};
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

// The runner's output and errors a stream socket (with a small buffer, as a slow link has) or a
// terminal, read a few bytes at a time: the game, a line a frame, runs on at its own pace (its
// log, a file, shows it far past what the reader took), and once the reader takes all the
// console says how many lines it dropped meanwhile.
TEST_F(StandardStreamsEndToEnd, AReaderThatTakesALittleAtATimeDoesNotSetTheGamesPace) {
    // Lines of about 100 bytes, as a game's log lines are.
    const std::string game = SteppingGame(" " + std::string(90, '.'));
    // Held to the reader's pace (8 bytes each 50 ms), the game would take minutes to reach its
    // step; at its own, it writes more by then than the reader took, the output holds (a terminal
    // keeps some 64 KiB) and the runner keeps waiting for it (kOutputQueueBytes).
    const struct {
        const char* what;
        bool terminal;
        int step;
    } cases[] = {{"a stream socket", false, 1500}, {"a terminal", true, 2500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const bool terminal = c.terminal;
        int reader = -1;
        int streams = -1;
        if (terminal) {
            reader = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
            ASSERT_GE(reader, 0);
            ASSERT_EQ(grantpt(reader), 0);
            ASSERT_EQ(unlockpt(reader), 0);
            streams = open(ptsname(reader), O_RDWR | O_NOCTTY | O_CLOEXEC);
        } else {
            int pair[2];
            ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
            const int small = 4096;
            setsockopt(pair[1], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
            setsockopt(pair[0], SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
            reader = pair[0];
            streams = pair[1];
        }
        ASSERT_GE(streams, 0);
        const std::string log = folder_ + "/log.txt";
        std::filesystem::remove(log);
        const pid_t pid = Spawn({"-game", game, "-steppedclock", "-debugoutput", log}, {}, streams);
        ASSERT_GT(pid, 0);
        close(streams);

        // The slow reader: a few bytes every few milliseconds, until told to take all.
        std::atomic<bool> fast{false}, done{false};
        std::mutex textLock;
        std::string text;
        std::thread slow([&] {
            char bytes[4096];
            while (!done.load()) {
                const ssize_t n = read(reader, bytes, fast.load() ? sizeof bytes : 8);
                if (n <= 0) break;
                {
                    const std::lock_guard<std::mutex> lock(textLock);
                    text.append(bytes, size_t(n));
                }
                if (!fast.load()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
        EXPECT_TRUE(WaitForFile(log, "step " + std::to_string(c.step) + " ", 60)) << ReadFile(log).substr(ReadFile(log).rfind("step"));
        fast.store(true);
        const auto saidAndStepped = [&] {
            const std::lock_guard<std::mutex> lock(textLock);
            const size_t said = text.find(" dropped here: nothing read them)");
            return said != std::string::npos && text.find("step ", said) != std::string::npos;
        };
        const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(60 * test_support::TimeScale());
        while (!saidAndStepped() && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_TRUE(saidAndStepped());
        EXPECT_EQ(EndWithSigterm(pid, 60), 0);
        // Its end ends the reading (the last writer gone).
        done.store(true);
        slow.join();
        close(reader);
    }
}

}  // namespace
}  // namespace standard_streams_e2e_test
