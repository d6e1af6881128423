#include "runner/host/crash_handler.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/platform_test_support.h"
#include "runner/platform/child_process.h"
#include "runner/platform/runner_options.h"
#include "runner/platform/thread.h"
#include "runner/script/value/rvalue.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using platform_test::TempFolder;

TEST(CrashDumpNameTest, OneSeparatorBetweenDirectoryAndName) {
    struct Case {
        const char* directory;
        const char* name;
    } cases[] = {
        {"/dumps/", "/dumps/id.dmp"},
        {"/dumps", "/dumps/id.dmp"},
        {"C:\\dumps\\", "C:\\dumps\\id.dmp"},
        {"", "/id.dmp"},
    };
    for (const Case& c : cases) {
        char buffer[64];
        EXPECT_EQ(Crash_DumpFileName(c.directory, "id", buffer, sizeof buffer), std::strlen(c.name));
        EXPECT_STREQ(buffer, c.name) << c.directory;
    }
    char tiny[8];
    EXPECT_EQ(Crash_DumpFileName("/dumps/", "id", tiny, sizeof tiny), 7u);
    EXPECT_STREQ(tiny, "/dumps/");
    EXPECT_EQ(Crash_DumpFileName("/dumps/", "id", tiny, 0), 0u);
}

// Everything below crashes a forked child; the dump folders are made before the fork.
class CrashHandlerDeathTest : public ::testing::Test {
protected:
    // The child's standard output joins its standard error, which the death test matches.
    static void Crash(int signal, bool fullDump, const std::string& dumpDirectory) {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        g_RunnerOptions.crashHandling = true;
        g_RunnerOptions.fullMinidump = fullDump;
        g_RunnerOptions.minidumpDir = dumpDirectory;
        Crash_Install();
        static ScriptTraceFrame outer, inner, native;
        outer.Push("zvs_Script_outer");
        outer.line = 4;
        inner.Push("zvs_Script_inner");
        inner.line = 11;
        native.Push("draw_text");
        native.line = -1;
        raise(signal);
    }

    static std::vector<fs::path> Dumps(const std::string& directory) {
        std::vector<fs::path> dumps;
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(directory, ignored))
            if (entry.path().extension() == ".dmp") dumps.push_back(entry.path());
        return dumps;
    }

    static std::string Read(const fs::path& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

TEST_F(CrashHandlerDeathTest, EachCrashSignalPrintsTheScriptStackAndExitsWithOne) {
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        TempFolder dumps;
        EXPECT_EXIT(Crash(signal, false, dumps.Path()), ::testing::ExitedWithCode(1),
                    "\nException detected during headless!\nZVS stack frame is!\n"
                    "draw_text\nzvs_Script_inner:12\nzvs_Script_outer:5\n"
                    "Failing function is\ndraw_text\n"
                    "(.|\n)*Minidump created\\.\n"
                    "Minidump filepath is .*\\.dmp\\.\n"
                    "Exception happened code=0*[0-9a-f]+ address=0x[0-9a-f]+\n")
            << signal;
        const auto written = Dumps(dumps.Path());
        ASSERT_EQ(written.size(), 1u) << signal;
        EXPECT_EQ(written[0].stem().string().size(), 36u);  // a UUID
        const std::string body = Read(written[0]);
        EXPECT_NE(body.find("signal " + std::to_string(signal) + "\n"), std::string::npos);
        EXPECT_NE(body.find("zvs_Script_inner:12\n"), std::string::npos);
        EXPECT_EQ(body.find("memory map:"), std::string::npos);
    }
}

TEST_F(CrashHandlerDeathTest, FullDumpAddsTheMemoryMapAndMakesTheDirectory) {
    TempFolder parent;
    const std::string directory = parent.Dir() + "dumps/";  // made by the handler, one level
    EXPECT_EXIT(Crash(SIGSEGV, true, directory), ::testing::ExitedWithCode(1), "Minidump created");
    const auto written = Dumps(directory);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_NE(Read(written[0]).find("memory map:\n"), std::string::npos);
}

TEST_F(CrashHandlerDeathTest, AnUnwritableDumpIsReportedAndStillExitsWithOne) {
    TempFolder parent;
    const std::string directory = parent.Dir() + "missing/deeper";
    EXPECT_EXIT(Crash(SIGSEGV, false, directory), ::testing::ExitedWithCode(1),
                "CreateFile " + directory + "/[-0-9a-f]+\\.dmp failed\\. Error: [0-9]+ \n"
                "Exception happened");
}

// Endless recursion: only a handler on its own stack can report the overflow.
int RecurseForever(int depth) {
    volatile char pad[1024];
    pad[0] = static_cast<char>(depth);
    if (depth < 0) return 0;
    return RecurseForever(depth + 1) + pad[0];
}

TEST_F(CrashHandlerDeathTest, StackOverflowIsCaughtOnTheMainAndOnStartedThreads) {
    for (bool onThread : {false, true}) {
        TempFolder dumps;
        EXPECT_EXIT(
            {
                dup2(STDERR_FILENO, STDOUT_FILENO);
                g_RunnerOptions.crashHandling = true;
                g_RunnerOptions.minidumpDir = dumps.Path();
                Crash_Install();
                if (onThread) {
                    static Thread thread;
                    Thread_Start(&thread, [](Thread*) { return RecurseForever(0); }, nullptr, "overflow", 1);
                    Thread_Wait(&thread);
                } else {
                    RecurseForever(0);
                }
            },
            ::testing::ExitedWithCode(1), "Exception detected during headless!(.|\n)*Minidump created")
            << (onThread ? "started thread" : "main thread");
    }
}

TEST(CrashHandlerTest, NotInstalledWhileCrashHandlingIsOff) {
    // In a freshly started copy of this program: a start-up test run before this one installs
    // the handler for good, and a forked child would inherit it.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            g_RunnerOptions.crashHandling = false;
            Crash_Install();
            std::exit(Crash_IsInstalled() ? 2 : 0);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

// Without crash handling, a real fault (not a signal sent from outside) says its line, on the
// thread that faulted too, and the process still dies of it as it would have.
TEST(CrashHandlerTest, WithoutCrashHandlingACrashSaysItsSignalAndEndsOfIt) {
    // In a freshly started copy of this program: the dump's handler may be in already here. Under
    // the address or thread checker, that copy goes without the checker's own handlers, which
    // would take the signal after the line and end the process with a report.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const platform_test::WithoutCheckerCrashHandlers plain;
    struct Case {
        const char* what;
        void (*crash)();
        int signal;
        const char* line;
    } cases[] = {
        {"a write to a page that takes none",
         [] {
             void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
             *static_cast<volatile int*>(page) = 1;
         },
         SIGSEGV, "The runner crashed: SIGSEGV \\(segmentation fault\\)\n"},
        {"a stack overflow on a started thread",
         [] {
             static Thread thread;
             Thread_Start(&thread, [](Thread*) { return RecurseForever(0); }, nullptr, "overflow", 1);
             Thread_Wait(&thread);
         },
         SIGSEGV, "The runner crashed: SIGSEGV \\(segmentation fault\\)\n"},
        {"abort()", [] { std::abort(); }, SIGABRT, "The runner crashed: SIGABRT \\(aborted\\)\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                g_RunnerOptions.crashHandling = false;
                Crash_InstallLine();
                c.crash();
            },
            ::testing::KilledBySignal(c.signal), c.line)
            << c.what;
    }
    GTEST_FLAG_SET(death_test_style, style);
}

// The crash line test's child started as `how` says, its 1 and 2 `out`, its 3 and 4 `ready` and
// `go` (each closed here once it is the child's); its pid, -1 where it could not be started.
pid_t SpawnCrashLineChild(const char* how, int out, int ready, int go) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out, STDERR_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ready, 3);
    posix_spawn_file_actions_adddup2(&actions, go, 4);
    const ChildSignalDefaults signals;
    char* argv[] = {const_cast<char*>(CRASH_LINE_CHILD), const_cast<char*>(how), nullptr};
    pid_t child = -1;
    const int spawned = posix_spawn(&child, CRASH_LINE_CHILD, &actions, signals.Get(), argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    for (const int fd : {out, ready, go}) close(fd);
    return spawned == 0 ? child : -1;
}

// A crash while the console's relay still has the runner's lines to write (a long one that waits
// for the reader's pipe of a page, others behind it, a library's line among them): once the
// reader takes them, the crash's line comes after them all, on a line of its own.
TEST(CrashHandlerTest, ACrashsLineComesAfterTheLinesWrittenBeforeItOnALineOfItsOwn) {
    const platform_test::WithoutCheckerCrashHandlers plain;
    const struct Case {
        const char* how;
        const char* line;
    } cases[] = {
        {"fault taken", "The runner crashed: SIGSEGV (segmentation fault)"},
        {"abort taken", "The runner crashed: SIGABRT (aborted)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        int out[2], ready[2], go[2];
        ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
        ASSERT_EQ(pipe2(ready, O_CLOEXEC), 0);
        ASSERT_EQ(pipe2(go, O_CLOEXEC), 0);
        fcntl(out[1], F_SETPIPE_SZ, 4096);
        const pid_t child = SpawnCrashLineChild(c.how, out[1], ready[1], go[0]);
        ASSERT_GT(child, 0);
        char byte = 0;
        // The relay has written the first line (it has answered): on to the long one, which waits
        // for room, and the lines after it.
        int held = 0;
        for (int step = 0; step < 2; ++step) {
            ASSERT_EQ(read(ready[0], &byte, 1), 1);
            for (int i = 0; i < 60000 && (ioctl(out[0], FIONREAD, &held) != 0 || held < 6); ++i) usleep(1000);
            ASSERT_GE(held, 6);
            ASSERT_EQ(write(go[1], &byte, 1), 1);
        }
        std::string got;
        char bytes[65536];
        for (ssize_t n; (n = read(out[0], bytes, sizeof bytes)) > 0;) got.append(bytes, size_t(n));
        int status = 0;
        waitpid(child, &status, 0);
        for (const int fd : {out[0], ready[0], go[1]}) close(fd);
        const std::string before = "first\n" + std::string(9000, 'l') + "\n" +
                                   (std::strstr(c.how, "taken") ? "a library's line\n" : "") + "last\n";
        EXPECT_EQ(got, before + c.line + "\n") << got.substr(std::min(got.size(), size_t(4000)), 200);
        EXPECT_TRUE(WIFSIGNALED(status)) << status;
    }
}

// A crash with the runner's output a UNIX socket whose reader takes nothing (a service's journal
// that stopped): the process ends within a few seconds, and what the reader finds once it reads
// ends with the count of what did not go and the crash's line, each on a line of its own.
TEST(CrashHandlerTest, ACrashIntoAStalledSocketEndsWithTheCountAndItsLine) {
    const platform_test::WithoutCheckerCrashHandlers plain;
    int out[2], ready[2], go[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, out), 0);
    ASSERT_EQ(pipe2(ready, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(go, O_CLOEXEC), 0);
    const pid_t child = SpawnCrashLineChild("fault taken burst", out[1], ready[1], go[0]);
    ASSERT_GT(child, 0);
    char byte = 0;
    for (int step = 0; step < 2; ++step) {  // taken over: told twice to go on
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        ASSERT_EQ(write(go[1], &byte, 1), 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status)) << status;
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    std::string got;
    char bytes[65536];
    for (ssize_t n; (n = read(out[0], bytes, sizeof bytes)) > 0;) got.append(bytes, size_t(n));
    for (const int fd : {out[0], ready[0], go[1]}) close(fd);
    const std::string crash = "\nThe runner crashed: SIGSEGV (segmentation fault)\n";
    ASSERT_GE(got.size(), crash.size());
    EXPECT_EQ(got.substr(got.size() - crash.size()), crash) << got.substr(got.size() > 300 ? got.size() - 300 : 0);
    const size_t count = got.rfind("\n(", got.size() - crash.size());
    ASSERT_NE(count, std::string::npos);
    EXPECT_NE(got.substr(count, got.size() - crash.size() - count).find(" dropped here: "), std::string::npos)
        << got.substr(count, 200);
}

TEST(RuntimeCheckDeathTest, PrintsTheCheckAndExitsWithOne) {
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            Win32_RuntimeCheckError(3, "room.cpp", 42, "runner");
        },
        ::testing::ExitedWithCode(1), "Error type 3 at room\\.cpp line 42 in runner\n");
}

}  // namespace
