// How the game's own data file ends when memory runs out: started under limits on the address
// space stepped below what its own start takes, each start either plays to its tenth frame or ends
// for want of memory, saying so in the end's line with the exit code for it, and none crashes; so
// does a start drawn on OpenGL, in the in-memory window and in a real one, and one with no OpenGL
// to be had plays on undrawn. And the end of a "-headless" start, which says its line as every
// other end does. And a save whose read runs out of memory, in its decode or in its bytes' load,
// which ends the game with the save as it was, and a block the memory manager is refused. And a
// returning player's save read where the heap meets a mapping above the program break, through
// map_above_break.c. And starts whose copy of a member's name json-c is refused, through
// refuse_calls_from.c, and starts with a block refused from main's first line on, through
// refuse_block_at.c.
#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "runner/host/host_state.h"
#include "runner/platform/sanitizers.h"
#include "tests/e2e/process_test.h"
#include "tests/e2e/x_display.h"
#include "tests/support/platform_test_support.h"

namespace memory_ends_e2e_test {
namespace {

class MemoryEndsEndToEnd : public e2e::ProcessTest {
protected:
    // The game's save area in the test's folder, and a file of it written or read whole.
    std::string Area() const { return folder_ + "/save/qazo/"; }
    void WriteSaveFile(const std::string& name, const std::string& bytes) const {
        std::filesystem::create_directories(Area());
        std::ofstream(Area() + name, std::ios::binary | std::ios::trunc) << bytes;
    }
    std::string ReadSaveFile(const std::string& name) const {
        std::ifstream in(Area() + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The save a returning player's start writes back (a new player's start, then a second),
    // each of its numbers a real, in the game's save area.
    void ReturningPlayersSave(std::string* save) const {
        for (const char* start : {"a new player's", "a returning player's"}) {
            SCOPED_TRACE(start);
            e2e::RunnerProcess runner;
            ASSERT_TRUE(runner.Start({"-game", GAME_DATA_FILE, "-headless"}));
            ASSERT_EQ(runner.Wait(60), 0) << runner.Output().substr(0, 4000);
        }
        *save = ReadSaveFile("save_data_release.sav");
        ASSERT_FALSE(save->empty());
    }
    // The start's peak (run until `playing` holds for its output, then ended by SIGTERM), then
    // starts side by side under limits on the address space `belowMiB` below it, all of them with
    // the same rasteriser threads and heap arenas (without, the peak held a 64 MiB arena a thread,
    // some 1.1 GiB, which the starts under a limit did without), so that each step falls among
    // the start's own blocks and above what the loading of its libraries takes: each plays on (and
    // is ended so) or ends by itself, never by a signal nor in a crash. One that played on ends as
    // the quit does (exit code 0, its line), or runs out of memory in that end (the save written,
    // the collector's last sweeps); the others end for want of memory, their line saying what ran
    // out (the memory, the graphics device's, the game file that does not fit). `endedForMemory`:
    // how many ended so before playing on.
    static void StartUnderSteppedLimits(const std::vector<std::string>& arguments,
                                        const std::function<bool(const std::string&)>& playing,
                                        const std::vector<int64_t>& belowMiB, int* endedForMemory) {
        *endedForMemory = 0;
        const e2e::SameThreadsAndArenas alike;
        int64_t peakKiB = 0;
        {
            e2e::RunnerProcess runner;
            ASSERT_TRUE(runner.Start(arguments));
            ASSERT_TRUE(runner.WaitUntil(playing, 60)) << runner.Output().substr(0, 4000);
            peakKiB = runner.PeakKiB();
            runner.Signal(SIGTERM);
            ASSERT_EQ(runner.Wait(60), 0) << runner.Output().substr(0, 4000);
        }
        ASSERT_GT(peakKiB, 0);
        std::vector<std::unique_ptr<e2e::RunnerProcess>> runners;
        for (const int64_t below : belowMiB) {
            runners.push_back(std::make_unique<e2e::RunnerProcess>());
            ASSERT_TRUE(runners.back()->StartUnderLimit(arguments, peakKiB - (below << 10)));
        }
        for (size_t i = 0; i < runners.size(); ++i) {
            e2e::RunnerProcess& runner = *runners[i];
            SCOPED_TRACE(std::to_string(belowMiB[i]) + " MiB below the start's peak");
            const auto settled = [&](const std::string& text) {
                return playing(text) || text.find("The game ended: ") != std::string::npos ||
                       text.find("crashed") != std::string::npos;
            };
            EXPECT_TRUE(runner.WaitUntil(settled, 60)) << runner.Output().substr(0, 4000);
            const bool playedOn = playing(runner.Output());
            if (playedOn) runner.Signal(SIGTERM);
            const int code = runner.Wait(60);
            const std::string& output = runner.Output();
            EXPECT_EQ(runner.EndSignal(), 0) << output.substr(0, 4000);
            EXPECT_EQ(output.find("crashed"), std::string::npos) << output.substr(0, 4000);
            if (playedOn && code != kExitOutOfMemory) {
                EXPECT_EQ(code, 0) << output.substr(0, 4000);
                EXPECT_NE(output.find("The game ended: SIGTERM"), std::string::npos) << output.substr(0, 4000);
                continue;
            }
            if (!playedOn) ++*endedForMemory;
            EXPECT_EQ(code, kExitOutOfMemory) << output.substr(0, 4000);
            const size_t ended = output.find("The game ended: ");
            const std::string line = ended == std::string::npos ? "" : output.substr(ended, output.find('\n', ended) - ended);
            EXPECT_NE(line.find("out of memory"), std::string::npos) << output.substr(0, 4000);
        }
    }
};

// Starts under limits from a little below the start's own peak to 180 MiB below it: at
// some the object table could not grow (SIGABRT), a value cell's pool had no page (SIGSEGV) or a
// refused block's report was refused again and again (the stack overflowed); at others memory
// ran out in the first room's start and the game ended with exit code 0 and no line saying why,
// or the game file did not fit and the start ended with exit code 1 and no line. One that played on
// and then ran out in the end the SIGTERM began crashed there (the GC Thread's release list given
// null, SIGSEGV), or ended with exit code 3 under a line that said SIGTERM.
TEST_F(MemoryEndsEndToEnd, AStartThatRunsOutOfMemoryEndsWithItsLineAndItsExitCodeAndNeverCrashes) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers' shadow memory leaves no address-space limit to set";
#else
    int endedForMemory = 0;
    StartUnderSteppedLimits({"-game", GAME_DATA_FILE, "-steppedclock", "-framehashes", "-drawframes", "10"},
                            [](const std::string& text) { return text.find("\nframe 10 hash") != std::string::npos; },
                            {4, 16, 40, 70, 100, 140, 180}, &endedForMemory);
    EXPECT_GT(endedForMemory, 0);
#endif
}

// A drawn start (its first frames rasterised on OpenGL, the rest run undrawn, the menu fixture's
// watcher saying each screen) under limits on the address space stepped from 10 to 480 MiB below
// its own peak, in the in-memory window (EGL with no display) and in a real window on an X server
// of the test's own: each plays on to the main menu or ends for want of memory with its line and
// exit code, and none crashes. At those limits most crashed in the OpenGL driver (SIGSEGV in the
// compiler, from the shader chunk or the device's own programs), its GLSL scanner ended the
// process (exit code 2), Xlib's handler of GLX's refused context did (exit code 1), a refused
// block was raised as a script error (exit code 1), and the audio's pass read past a sync group
// half made (SIGSEGV) in the end that followed. Run eight at a time, a few in a hundred crashed in
// a compile of the device's programs or the game's shaders (SIGSEGV): the driver's threads, first
// run after the room was weighed, took the room it had been promised.
TEST_F(MemoryEndsEndToEnd, ADrawnStartThatMemoryCannotServeEndsWithItsLineAndItsExitCodeAndNeverCrashes) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers' shadow memory leaves no address-space limit to set";
#else
    const x_display::XDisplay display(false);
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    const struct {
        const char* window;
        const char* display;  // null: none
    } windows[] = {{"the in-memory window", nullptr}, {"a real window", display.Name().c_str()}};
    for (const auto& w : windows) {
        SCOPED_TRACE(w.window);
        const platform_test::ScopedEnv driver("SDL_VIDEODRIVER", w.display ? std::nullopt : std::optional<std::string>("dummy"));
        const platform_test::ScopedEnv named("DISPLAY", w.display ? std::optional<std::string>(w.display) : std::nullopt);
        // Nearer the peak too, where the driver's context is made and its compiles are met.
        int endedForMemory = 0;
        StartUnderSteppedLimits({"-game", MENU_DATA_FILE, "-steppedclock", "-drawframes", "0-2"},
                                [](const std::string& text) { return text.find(" menu 1 game ") != std::string::npos; },
                                {10, 50, 100, 150, 200, 250, 300, 350, 400, 480}, &endedForMemory);
        EXPECT_GT(endedForMemory, 0);
    }
#endif
}

// A display the test stands for, which takes each connection and closes it at once (Xlib's
// open fails): how many connections came is what it tells.
class ConnectionCounter {
public:
    ConnectionCounter() {
        for (int number = 200; number < 300 && listener_ < 0; ++number) {
            const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
            const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
            if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(fd, 16) == 0) {
                listener_ = fd;
                path_ = path;
                name_ = ":" + std::to_string(number);
            } else if (fd >= 0) {
                close(fd);
            }
        }
        if (listener_ >= 0) taker_ = std::thread([this] {
                for (;;) {
                    const int client = accept(listener_, nullptr, nullptr);
                    if (client < 0) return;
                    if (stop_.load()) {
                        close(client);
                        return;
                    }
                    ++connections_;
                    close(client);
                }
            });
    }
    ~ConnectionCounter() {
        if (listener_ < 0) return;
        stop_.store(true);
        // A connection of its own ends the wait in accept.
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path_.c_str());
        connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        taker_.join();
        close(fd);
        close(listener_);
        unlink(path_.c_str());
    }
    const std::string& Name() const { return name_; }
    int Connections() const { return connections_.load(); }

private:
    int listener_ = -1;
    std::string path_, name_;
    std::thread taker_;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
};

// A drawn start whose room, once the game file is read, is less than the least context takes
// ends with its memory line before it opens the display: Xlib does not live through a block it is
// refused (a reply left half read aborted the process, "Extra reply data still left in queue",
// a start or two in a hundred near the game file's own room).
TEST_F(MemoryEndsEndToEnd, AWindowTooLargeForTheRoomLeftIsNotBegunOnTheDisplay) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers' shadow memory leaves no address-space limit to set";
#else
    const e2e::SameThreadsAndArenas alike;
    const std::vector<std::string> arguments = {"-game", MENU_DATA_FILE, "-steppedclock", "-drawframes", "0-2"};
    const x_display::XDisplay display(false);
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    int64_t peakKiB = 0;
    {
        const platform_test::ScopedEnv driver("SDL_VIDEODRIVER", std::nullopt);
        const platform_test::ScopedEnv named("DISPLAY", display.Name());
        e2e::RunnerProcess runner;
        ASSERT_TRUE(runner.Start(arguments));
        ASSERT_TRUE(runner.WaitUntil([](const std::string& text) { return text.find(" menu 1 game ") != std::string::npos; }, 60))
            << runner.Output().substr(0, 4000);
        peakKiB = runner.PeakKiB();
        runner.Signal(SIGTERM);
        ASSERT_EQ(runner.Wait(60), 0) << runner.Output().substr(0, 4000);
    }
    const ConnectionCounter counter;
    ASSERT_FALSE(counter.Name().empty());
    const platform_test::ScopedEnv driver("SDL_VIDEODRIVER", std::nullopt);
    const platform_test::ScopedEnv named("DISPLAY", counter.Name());
    // The context with no thread takes 300 MiB: 360 to 400 MiB below the start's peak the game
    // file still fits and the context does not.
    int refused = 0;
    for (const int64_t below : {360, 380, 400}) {
        SCOPED_TRACE(std::to_string(below) + " MiB below the start's peak");
        const int before = counter.Connections();
        e2e::RunnerProcess runner;
        ASSERT_TRUE(runner.StartUnderLimit(arguments, peakKiB - (below << 10)));
        const int code = runner.Wait(60);
        const std::string& output = runner.Output();
        EXPECT_EQ(runner.EndSignal(), 0) << output.substr(0, 4000);
        EXPECT_EQ(code, kExitOutOfMemory) << output.substr(0, 4000);
        if (output.find("context needs") == std::string::npos) continue;
        ++refused;
        EXPECT_EQ(counter.Connections(), before) << output.substr(0, 4000);
    }
    EXPECT_GT(refused, 0);
#endif
}

// A drawn start of the game (the in-memory window, a returning player's save) under the limits
// on the address space of smaller machines, each played to its 900th frame (15 seconds of the
// game, the frames drawn at its start and a few of every 150 after) and ended there by
// SIGTERM: the driver's rasteriser is given the threads that leave the start its room. The
// context was given as many as it fit alone, and the start ended at its first frames with "The
// graphics device is out of memory" (exit code 3): on two processors under 2 GiB, with 8 threads
// asked for under 2 GiB, with 15 under 2, 3 and 3.5 GiB (given 3, 11 and 14); then one start in
// five with 15 under 2 GiB, where a texture was asked its texels beside the frame's room. And
// under a limit 16 MiB above its own peak, on one processor as on two: each texture's and frame's
// room asked 32 MiB more than the start went on to take; then, on one processor, where the driver
// makes no rasteriser thread that the limit could leave out, a window-sized target asked its
// 14 MiB of texels beside the frame's room, which the start, making it again in the heap's free
// room, did not take ("Texture of 1820 x 1023 could not be created on the device", exit code 3).
// The processors are those this test may run on: one, and two where it may run on two or more.
TEST_F(MemoryEndsEndToEnd, ADrawnStartWithAReturningPlayersSavePlaysUnderTheLimitsOfSmallerMachines) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers' shadow memory leaves no address-space limit to set";
#else
    for (int start = 0; start < 2; ++start) {
        e2e::RunnerProcess runner;
        ASSERT_TRUE(runner.Start({"-game", GAME_DATA_FILE, "-headless"}));
        ASSERT_EQ(runner.Wait(60), 0) << runner.Output().substr(0, 4000);
    }
    const std::string save = ReadSaveFile("save_data_release.sav");
    ASSERT_FALSE(save.empty());
    // One of the processors this test may run on, and two where it may run on more, as machines
    // of one and two have.
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    std::vector<std::string> machines;
    for (int cpu = 0; cpu < CPU_SETSIZE && machines.size() < 2; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) machines.push_back(machines.empty() ? std::to_string(cpu) : machines[0] + "," + std::to_string(cpu));
    constexpr int64_t kFrames = 900, kRecordBytes = 5146, kGiB = int64_t(1) << 20;  // in KiB
    std::string drawn = "0-10";
    for (int64_t frame = 150; frame < kFrames; frame += 150) drawn += "," + std::to_string(frame) + "-" + std::to_string(frame + 2);
    int made = 0;
    // Started in a save area of its own holding the save, on those processors (none: all this
    // test may run on), under the limit (none: 0); its input recorded, a record a frame, so that the frames it played are counted
    // in the file. The rasteriser's threads are what each case is about, so they are not fixed as
    // elsewhere; the start whose limit is taken from the measured one runs with it on the same
    // processors (the same threads) and, as it, in one heap arena: a thread's arena made late in
    // one of the two runs and not in the other is 64 MiB of address space, more than the 16 MiB
    // to spare.
    const auto startDrawn = [&](e2e::RunnerProcess& runner, const std::string& threads, const std::string& processors,
                                int64_t limitKiB, bool oneArena) {
        const std::string home = folder_ + "/drawn" + std::to_string(made++);
        std::filesystem::create_directories(home + "/qazo");
        std::ofstream(home + "/qazo/save_data_release.sav", std::ios::binary) << save;
        std::string command = "cd '" + home + "' && ";
        if (limitKiB > 0) command += "ulimit -v " + std::to_string(limitKiB) + " && ";
        command += "XDG_DATA_HOME='" + home + "' ";
        if (!threads.empty()) command += "LP_NUM_THREADS=" + threads + " ";
        if (oneArena) command += "MALLOC_ARENA_MAX=1 ";
        command += "exec " + std::string(processors.empty() ? "" : "taskset -c " + processors + " ") + "\"$0\" \"$@\"";
        return runner.Start({"-c", command, RUNNER_EXECUTABLE, "-game", GAME_DATA_FILE, "-steppedclock", "-drawframes", drawn,
                             "-record", home + "/frames.rec"},
                            "/bin/sh") ?
                   home :
                   std::string();
    };
    // Waits until it has played the frames or ended; its peak when it played them, else 0.
    const auto playTo = [&](e2e::RunnerProcess& runner, const std::string& home) {
        struct stat info {};
        while (!runner.Ended() && (stat((home + "/frames.rec").c_str(), &info) != 0 || info.st_size < kFrames * kRecordBytes))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const int64_t peakKiB = runner.PeakKiB();
        return runner.Ended() ? 0 : peakKiB;
    };
    struct Case {
        std::string what;
        std::string threads;  // "": one a processor
        std::string processors;
        int64_t limitKiB;
        bool oneArena;  // as the measured start
    };
    std::vector<Case> cases = {
        {"8 threads, 2 GiB", "8", "", 2 * kGiB, false},
        {"15 threads, 3 GiB", "15", "", 3 * kGiB, false},
        {"15 threads, 3.5 GiB", "15", "", 7 * kGiB / 2, false},
    };
    // Five alike, where one of five was refused a texture.
    for (int start = 1; start <= 5; ++start)
        cases.push_back({"15 threads, 2 GiB, start " + std::to_string(start) + " of 5", "15", "", 2 * kGiB, false});
    for (const std::string& processors : machines) {
        const std::string machine = processors.find(',') == std::string::npos ? "one processor" : "two processors";
        int64_t peakKiB = 0;
        {
            e2e::RunnerProcess runner;
            const std::string home = startDrawn(runner, "", processors, 0, true);
            ASSERT_FALSE(home.empty());
            peakKiB = playTo(runner, home);
            runner.Signal(SIGTERM);
            ASSERT_EQ(runner.Wait(60), 0) << runner.Output().substr(0, 4000);
            ASSERT_GT(peakKiB, 0) << runner.Output().substr(0, 4000);
        }
        cases.push_back({machine + ", 2 GiB", "", processors, 2 * kGiB, false});
        cases.push_back({machine + ", 16 MiB above the start's own peak", "", processors, peakKiB + (16 << 10), true});
    }
    std::vector<std::unique_ptr<e2e::RunnerProcess>> runners;
    std::vector<std::string> homes;
    for (const Case& c : cases) {
        runners.push_back(std::make_unique<e2e::RunnerProcess>());
        homes.push_back(startDrawn(*runners.back(), c.threads, c.processors, c.limitKiB, c.oneArena));
        ASSERT_FALSE(homes.back().empty());
    }
    for (size_t i = 0; i < runners.size(); ++i) {
        SCOPED_TRACE(cases[i].what + " (processors " + (cases[i].processors.empty() ? "all given" : cases[i].processors) + ")");
        e2e::RunnerProcess& runner = *runners[i];
        EXPECT_GT(playTo(runner, homes[i]), 0);
        runner.Signal(SIGTERM);
        EXPECT_EQ(runner.Wait(60), 0) << runner.Output().substr(0, 4000);
        EXPECT_NE(runner.Output().find("The game ended: SIGTERM"), std::string::npos) << runner.Output().substr(0, 4000);
    }
#endif
}

// With no OpenGL to be had (here EGL's vendor library missing) frames run undrawn and the game
// plays on to its main menu with no script error: the light system's reset of a surface its set
// had been refused ended the game with "Unbalanced surface stack" (exit code 1).
TEST_F(MemoryEndsEndToEnd, AStartWithNoOpenGLToBeHadPlaysOnUndrawn) {
    const platform_test::ScopedEnv vendor("__EGL_VENDOR_LIBRARY_FILENAMES", folder_ + "/no_vendor.json");
    e2e::RunnerProcess runner;
    ASSERT_TRUE(runner.Start({"-game", MENU_DATA_FILE, "-steppedclock"}));
    EXPECT_TRUE(runner.WaitUntil(
        [](const std::string& text) { return text.find(" menu 1 game ") != std::string::npos || text.find("ERROR") != std::string::npos; },
        60));
    runner.Signal(SIGTERM);
    EXPECT_EQ(runner.Wait(60), 0) << runner.Output().substr(0, 4000);
    EXPECT_NE(runner.Output().find("No display and no OpenGL without one: frames run undrawn"), std::string::npos)
        << runner.Output().substr(0, 4000);
    EXPECT_EQ(runner.Output().find("ERROR"), std::string::npos) << runner.Output().substr(0, 4000);
}

// A save within every bound whose read runs out of memory (340,000 objects of one text of 40
// characters, 16.6 MB, some 300 MB while json-c reads them and the maps are made, under a limit on
// the data the process may hold of what the start takes with a small save and 100 MiB more, which
// the read cannot weigh before it) says nothing of the save: the game ends for want of memory with
// its line and its exit code, and the save is neither set aside as a damaged one (it was renamed
// ".bad" and the game started afresh from the backup, whose copy wrote over it) nor written over.
TEST_F(MemoryEndsEndToEnd, ASaveWhoseReadRunsOutOfMemoryEndsTheGameWithTheSaveAsItWas) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers' shadow memory leaves no limit on the data to set";
#else
    namespace fs = std::filesystem;
    const e2e::SameThreadsAndArenas alike;
    const std::string area = Area();
    const std::string backup = std::string("{\"ROOT\":[{\"Gold\":555.0,\"SaveVersion\":1}]}") + '\0';
    const std::vector<std::string> arguments = {"-game", GAME_DATA_FILE, "-steppedclock", "-framehashes"};
    int64_t dataKiB = 0;
    {
        WriteSaveFile("save_data_backup.sav", backup);
        e2e::RunnerProcess runner;
        ASSERT_TRUE(runner.Start(arguments));
        ASSERT_TRUE(runner.WaitFor("\nframe 10 hash", 60)) << runner.Output().substr(0, 4000);
        std::ifstream status("/proc/" + std::to_string(runner.Pid()) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmData:", 0) == 0) dataKiB = std::stoll(line.substr(7));
        runner.Signal(SIGTERM);
        ASSERT_EQ(runner.Wait(60), 0) << runner.Output().substr(0, 4000);
    }
    ASSERT_GT(dataKiB, 0);
    std::error_code error;
    fs::remove_all(area, error);
    std::string save = "{\"ROOT\":[{\"Gold\":77.0,\"SaveVersion\":1,\"Pad\":[";
    for (size_t i = 0; i < 340000; ++i) save += std::string(i ? "," : "") + "{\"k\":\"abcdefghijklmnopqrstuvwxyz0123456789abcd\"}";
    save += std::string("]}]}") + '\0';
    WriteSaveFile("save_data_release.sav", save);
    WriteSaveFile("save_data_backup.sav", backup);
    e2e::RunnerProcess runner;
    ASSERT_TRUE(runner.Start({"-c", "ulimit -d " + std::to_string(dataKiB + (100 << 10)) + " && exec \"$0\" \"$@\"", RUNNER_EXECUTABLE,
                              "-game", GAME_DATA_FILE, "-steppedclock", "-framehashes"},
                             "/bin/sh"));
    const int code = runner.Wait(60);
    const std::string& output = runner.Output();
    EXPECT_EQ(runner.EndSignal(), 0) << output.substr(0, 4000);
    EXPECT_EQ(code, kExitOutOfMemory) << output.substr(0, 4000);
    EXPECT_NE(output.find("json_decode: out of memory while reading a text of " + std::to_string(save.size() - 1) + " bytes"),
              std::string::npos)
        << output.substr(0, 4000);
    EXPECT_NE(output.find("The game ended: out of memory\n"), std::string::npos) << output.substr(0, 4000);
    EXPECT_EQ(output.find("save_data_release.sav.bad"), std::string::npos) << output.substr(0, 4000);
    EXPECT_EQ(output.find("\nframe 10 hash"), std::string::npos) << output.substr(0, 4000);
    EXPECT_TRUE(ReadSaveFile("save_data_release.sav") == save);
    EXPECT_FALSE(fs::exists(area + "save_data_release.sav.bad"));
    EXPECT_EQ(ReadSaveFile("save_data_backup.sav"), backup);
#endif
}

// A save or a backup whose bytes do not fit in what memory is left (15 MiB, within the save's
// bound, in a runner whose every heap block of 8 MiB or more is refused, which its start never
// asks) says nothing of the file: the game ends for want of memory with its line and its exit
// code, the file named on the console line before, and neither file is set aside nor written
// over. Its load answered no bytes, taken as an "empty or unreadable" save: set aside as ".bad"
// and the backup copied over its name, or the backup set aside. A limit on the data would reach
// that read at a few limits only, moved by what the start leaves free in its heap; the refusal by
// size reaches it at every start.
TEST_F(MemoryEndsEndToEnd, ASaveOrBackupWhoseBytesDoNotFitEndsTheGameWithBothAsTheyWere) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers own the heap the preloaded refusal would take";
#else
    namespace fs = std::filesystem;
    const std::string area = Area();
    const std::string large = "{\"ROOT\":[{\"Gold\":77.0,\"SaveVersion\":1,\"Pad\":\"" + std::string(15 << 20, 'x') + "\"}]}" + '\0';
    const std::string good = std::string("{\"ROOT\":[{\"Gold\":555.0,\"SaveVersion\":1}]}") + '\0';
    const std::string damaged = std::string("not a save") + '\0';
    const struct {
        const char* what;
        const std::string& save;
        const std::string& backup;
        const char* unread;  // the file whose bytes do not fit
    } cases[] = {
        {"the save", large, good, "save_data_release.sav"},
        {"the backup beside a damaged save", damaged, large, "save_data_backup.sav"},
        {"the backup beside a good save", good, large, "save_data_backup.sav"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code error;
        fs::remove_all(area, error);
        WriteSaveFile("save_data_release.sav", c.save);
        WriteSaveFile("save_data_backup.sav", c.backup);
        e2e::RunnerProcess runner;
        ASSERT_TRUE(runner.Start({"-c", "LD_PRELOAD=\"$0\" REFUSE_BLOCKS_FROM=" + std::to_string(8 << 20) + " exec \"$@\"",
                                  REFUSE_LARGE_BLOCKS, RUNNER_EXECUTABLE, "-game", GAME_DATA_FILE, "-steppedclock", "-framehashes"},
                                 "/bin/sh"));
        const int code = runner.Wait(60);
        const std::string& output = runner.Output();
        EXPECT_EQ(runner.EndSignal(), 0) << output.substr(0, 4000);
        EXPECT_EQ(code, kExitOutOfMemory) << output.substr(0, 4000);
        EXPECT_NE(output.find(area + c.unread + " cannot be read: " + std::strerror(ENOMEM)), std::string::npos) << output.substr(0, 4000);
        EXPECT_NE(output.find("The game ended: out of memory\n"), std::string::npos) << output.substr(0, 4000);
        EXPECT_EQ(output.find(std::string(c.unread) + ".bad"), std::string::npos) << output.substr(0, 4000);
        // The damaged save was set aside before the backup was read, as any damaged save is.
        if (&c.save != &damaged) {
            EXPECT_TRUE(ReadSaveFile("save_data_release.sav") == c.save);
        }
        EXPECT_TRUE(ReadSaveFile("save_data_backup.sav") == c.backup);
        EXPECT_FALSE(fs::exists(area + c.unread + ".bad"));
    }
#endif
}

// A block the memory manager is refused on the main thread (a game's array of 32 MB, in a runner
// whose every heap block of 8 MiB or more is refused) is said and ends the game for want of
// memory with its line and its exit code, in the first room's start as in a frame: it was raised
// as a script error, its report shown and the game ended with exit code 1.
TEST_F(MemoryEndsEndToEnd, ABlockTheMemoryManagerIsRefusedEndsTheGameForWantOfMemory) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers own the heap the preloaded refusal would take";
#else
    using namespace script_game;
    const std::string large = Do(Call("array_create", {Num(2000000)}));
    const struct {
        const char* where;
        Event event;
    } cases[] = {
        {"the first room's start", {0, 0, large}},
        {"a frame", {3, 0, CountUp("frames", "f") + IfEqual(Global("frames"), Num(3), large, "large")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        Game g;
        g.objects.push_back({"oLarge", {c.event}});
        const std::string game = WriteGame("large.win", g);
        e2e::RunnerProcess runner;
        ASSERT_TRUE(runner.Start({"-c", "LD_PRELOAD=\"$0\" REFUSE_BLOCKS_FROM=" + std::to_string(8 << 20) + " exec \"$@\"",
                                  REFUSE_LARGE_BLOCKS, RUNNER_EXECUTABLE, "-game", game, "-steppedclock", "-framehashes"},
                                 "/bin/sh"));
        const int code = runner.Wait(60);
        const std::string& output = runner.Output();
        EXPECT_EQ(runner.EndSignal(), 0) << output.substr(0, 4000);
        EXPECT_EQ(code, kExitOutOfMemory) << output.substr(0, 4000);
        EXPECT_NE(output.find("Memory allocation failed: Attempting to allocate 32000000 bytes\n"), std::string::npos)
            << output.substr(0, 4000);
        EXPECT_NE(output.find("The game ended: out of memory\n"), std::string::npos) << output.substr(0, 4000);
        EXPECT_EQ(output.find("ERROR"), std::string::npos) << output.substr(0, 4000);
    }
#endif
}

// A returning player's save (the one a second start writes back, each of its numbers a real) read
// by starts whose heap meets a page mapped above the program break, placed from the break itself
// to 6 MiB above it: the heap's blocks from there on come from mappings of its own, each had and
// leaving errno ENOMEM from the break that could not move. The save was refused as out of memory
// at six places of seven ("json_decode: out of memory while reading a text of 21130 bytes: nothing
// of it is kept", exit code 3); now every start reads it, says nothing of memory and writes it
// back as it was.
TEST_F(MemoryEndsEndToEnd, AReturningPlayersSaveIsReadWhereTheHeapMeetsAMappingAboveTheBreak) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers' heap takes nothing from the program break";
#else
    std::string save;
    ASSERT_NO_FATAL_FAILURE(ReturningPlayersSave(&save));
    const int64_t aboveMiB[] = {0, 1, 2, 3, 4, 5, 6};
    std::vector<std::unique_ptr<e2e::RunnerProcess>> runners;
    for (const int64_t above : aboveMiB) {
        // Each start in a save area of its own, holding the save.
        const std::string home = folder_ + "/above" + std::to_string(above);
        std::filesystem::create_directories(home + "/qazo");
        std::filesystem::copy_file(Area() + "save_data_release.sav", home + "/qazo/save_data_release.sav");
        runners.push_back(std::make_unique<e2e::RunnerProcess>());
        ASSERT_TRUE(runners.back()->Start({"XDG_DATA_HOME=" + home, std::string("LD_PRELOAD=") + MAP_ABOVE_BREAK_LIBRARY,
                                           "MAP_ABOVE_BREAK=" + std::to_string(above << 20), RUNNER_EXECUTABLE, "-game",
                                           GAME_DATA_FILE, "-headless"},
                                          "/usr/bin/env"));
    }
    for (size_t i = 0; i < runners.size(); ++i) {
        SCOPED_TRACE(std::to_string(aboveMiB[i]) + " MiB above the break");
        e2e::RunnerProcess& runner = *runners[i];
        EXPECT_EQ(runner.Wait(60), 0) << runner.Output().substr(0, 4000);
        const std::string& output = runner.Output();
        EXPECT_EQ(output.find("out of memory"), std::string::npos) << output.substr(0, 4000);
        EXPECT_NE(output.find("The game ended: -headless:"), std::string::npos) << output.substr(0, 4000);
        std::ifstream in(folder_ + "/above" + std::to_string(aboveMiB[i]) + "/qazo/save_data_release.sav", std::ios::binary);
        EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) == save);
    }
#endif
}

// The runner's own function json-c's tokener copies a member's name through, "<start>:<size>" as
// `nm -S` gives it (REFUSE_CALLS_FROM of refuse_calls_from.c), or "" where it cannot be found.
std::string NameCopyInTheRunner() {
    std::string found;
    if (FILE* symbols = ::popen("nm -S --defined-only '" RUNNER_EXECUTABLE "'", "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, symbols)) {
            char start[64] = {}, size[64] = {}, kind[8] = {}, name[256] = {};
            if (std::sscanf(line, "%63s %63s %7s %255s", start, size, kind, name) == 4 && std::string(name) == "JsonCHeap_NameCopy")
                found = std::string(start) + ":" + size;
        }
        ::pclose(symbols);
    }
    return found;
}

// Starts of a returning player whose copies of member names json-c's tokener asks are refused,
// one a start: the first, the second and the last of the data file's effect definitions, read as
// the start begins, and the first, the second, the third and others spread to the last of the
// save's. Each ends the game for want of memory, exit code 3, the read's line and the end's line
// said, the save as it was: json-c added the null name to its object and the start crashed
// ("The runner crashed: SIGSEGV", exit 139, or SIGSEGV itself).
TEST_F(MemoryEndsEndToEnd, AStartWhoseMemberNameCopyJsonCIsRefusedEndsForWantOfMemory) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers own the heap the preloaded refusal would take";
#else
    const std::string copy = NameCopyInTheRunner();
    ASSERT_FALSE(copy.empty()) << "JsonCHeap_NameCopy is not among the runner's symbols";
    std::string save;
    ASSERT_NO_FATAL_FAILURE(ReturningPlayersSave(&save));
    // A start in a save area of its own (holding the save, or none), the copies refused from the
    // nth on (0: none), their count written into `count`.
    const auto home = [&](const std::string& name, bool withSave) {
        const std::string folder = folder_ + "/" + name;
        std::filesystem::create_directories(folder + "/qazo");
        if (withSave) std::filesystem::copy_file(Area() + "save_data_release.sav", folder + "/qazo/save_data_release.sav");
        return folder;
    };
    const auto starting = [&](const std::string& folder, int64_t at, const std::string& count) {
        auto runner = std::make_unique<e2e::RunnerProcess>();
        EXPECT_TRUE(runner->Start({"XDG_DATA_HOME=" + folder, std::string("LD_PRELOAD=") + REFUSE_CALLS_FROM, "REFUSE_CALLS_FROM=" + copy,
                                   "REFUSE_CALL_AT=" + std::to_string(at), "REFUSE_CALLS_COUNT=" + count, RUNNER_EXECUTABLE, "-game",
                                   GAME_DATA_FILE, "-headless"},
                                  "/usr/bin/env"));
        return runner;
    };
    const auto counted = [](const std::string& count) {
        std::ifstream in(count);
        int64_t asked = -1;
        in >> asked;
        return asked;
    };
    // The copies of a start with no save (the data file's), and of one with the save.
    int64_t dataFile = 0, whole = 0;
    for (const bool withSave : {false, true}) {
        const std::string folder = home(withSave ? "counted_save" : "counted_none", withSave);
        const auto runner = starting(folder, 0, folder + "/count");
        ASSERT_EQ(runner->Wait(60), 0) << runner->Output().substr(0, 4000);
        (withSave ? whole : dataFile) = counted(folder + "/count");
    }
    ASSERT_GT(dataFile, 2);
    ASSERT_GT(whole - dataFile, 20);
    std::vector<int64_t> refusing = {1, 2, dataFile, dataFile + 1, dataFile + 2, dataFile + 3};
    for (int64_t i = 1; i <= 6; ++i) refusing.push_back(dataFile + 3 + i * (whole - dataFile - 3) / 6);
    std::vector<std::unique_ptr<e2e::RunnerProcess>> runners;
    for (const int64_t at : refusing) {
        const std::string folder = home("refused" + std::to_string(at), true);
        runners.push_back(starting(folder, at, folder + "/count"));
    }
    for (size_t i = 0; i < runners.size(); ++i) {
        const int64_t at = refusing[i];
        SCOPED_TRACE("the copy " + std::to_string(at) + " refused (" + std::to_string(dataFile) + " the data file's, " +
                     std::to_string(whole) + " in all)");
        e2e::RunnerProcess& runner = *runners[i];
        const int code = runner.Wait(60);
        const std::string& output = runner.Output();
        EXPECT_EQ(runner.EndSignal(), 0) << output.substr(0, 4000);
        EXPECT_EQ(code, kExitOutOfMemory) << output.substr(0, 4000);
        EXPECT_EQ(output.find("crashed"), std::string::npos) << output.substr(0, 4000);
        const char* read = at <= dataFile ? "effect definition: out of memory while reading a text of "
                                          : "json_decode: out of memory while reading a text of ";
        EXPECT_NE(output.find(read), std::string::npos) << output.substr(0, 4000);
        EXPECT_NE(output.find("The game ended: out of memory"), std::string::npos) << output.substr(0, 4000);
        const std::string folder = folder_ + "/refused" + std::to_string(at) + "/qazo/";
        std::ifstream in(folder + "save_data_release.sav", std::ios::binary);
        EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) == save);
        EXPECT_FALSE(std::filesystem::exists(folder + "save_data_release.sav.bad"));
    }
#endif
}

// A headless start with the Nth block it asks from main's first line on refused (refuse_block_at.c),
// N every one of the start's first few hundred (its standard streams, its command line, its
// paths, the game file's load begun) and then spread over the whole start: each ends for want of
// memory with its lines and its exit code, or plays; none crashes. A block refused before the
// runner's own ends were in place (the command line's, the game file's path made absolute) was
// thrown out of main: "terminate called" and SIGABRT, or "The runner crashed: SIGABRT", exit code 1.
// And an end for want of memory after a -headless start had said its own end says memory's.
TEST_F(MemoryEndsEndToEnd, ABlockRefusedFromMainsFirstLineOnEndsForWantOfMemoryAndNeverCrashes) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers own the heap the preloaded refusal would take";
#else
    const auto start = [&](int64_t at, const std::string& count) {
        e2e::RunnerProcess runner;
        EXPECT_TRUE(runner.Start({"XDG_DATA_HOME=" + folder_ + "/save", std::string("LD_PRELOAD=") + REFUSE_BLOCK_AT,
                                  "REFUSE_BLOCK_AT=" + std::to_string(at), "REFUSE_BLOCKS_COUNT=" + count, RUNNER_EXECUTABLE,
                                  "-game", GAME_DATA_FILE, "-headless"},
                                 "/usr/bin/env"));
        const int code = runner.Wait(60);
        return std::make_tuple(code, runner.EndSignal(), runner.Output());
    };
    const std::string count = folder_ + "/count";
    const auto [played, playedSignal, playedOutput] = start(0, count);
    ASSERT_EQ(played, 0) << playedOutput.substr(0, 4000);
    int64_t whole = 0;
    std::ifstream(count) >> whole;
    ASSERT_GT(whole, 1000);
    std::vector<int64_t> refusing;
    for (int64_t at = 1; at <= 300; ++at) refusing.push_back(at);
    for (int64_t i = 1; i <= 60; ++i) refusing.push_back(300 + i * (whole - 300) / 60);
    int endedForMemory = 0;
    for (const int64_t at : refusing) {
        SCOPED_TRACE("the block " + std::to_string(at) + " refused (" + std::to_string(whole) + " in a start)");
        const auto [code, signal, output] = start(at, folder_ + "/refused_count");
        EXPECT_EQ(signal, 0) << output.substr(0, 4000);
        EXPECT_EQ(output.find("crashed"), std::string::npos) << output.substr(0, 4000);
        EXPECT_TRUE(code == kExitOutOfMemory || code == 0) << code << "\n" << output.substr(0, 4000);
        // The last line: memory's end (what ran out, where the runner knows it), or the start's.
        const size_t lastLine = output.rfind('\n', output.size() < 2 ? 0 : output.size() - 2);
        const std::string last = output.substr(lastLine == std::string::npos ? 0 : lastLine + 1);
        EXPECT_EQ(last.rfind(code == kExitOutOfMemory ? "The game ended: out of memory"
                                                      : "The game ended: -headless: the game and its first room started",
                             0),
                  0u)
            << output.substr(0, 4000);
        if (code == kExitOutOfMemory) {
            ++endedForMemory;
            EXPECT_NE(output.find("Out of memory"), std::string::npos) << output.substr(0, 4000);
        }
    }
    EXPECT_GT(endedForMemory, 0);
#endif
}

TEST_F(MemoryEndsEndToEnd, AHeadlessStartSaysWhatEndedIt) {
    e2e::RunnerProcess runner;
    ASSERT_TRUE(runner.Start({"-game", GAME_DATA_FILE, "-headless"}));
    EXPECT_EQ(runner.Wait(60), 0) << runner.Output().substr(0, 4000);
    EXPECT_NE(runner.Output().find("The game ended: -headless: the game and its first room started, and no frame runs\n"),
              std::string::npos)
        << runner.Output().substr(0, 4000);
}

}  // namespace
}  // namespace memory_ends_e2e_test
