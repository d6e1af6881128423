// The runner as a program: `runner -game <file>` with no display on data files written here, checked
// by exit code and output (and that a paced run takes at least its game time: never a most, which
// would depend on the machine).
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/demo/demo_data.h"
#include "fixtures/demo/demo_game.h"
#include "runner/graphics/image_decode.h"
#include "tests/support/golden_image.h"
#include "tests/support/platform_test_support.h"
#include "tests/support/output_pipe.h"
#include "tests/support/same_sequence.h"
#include "tests/support/time_scale.h"

extern char** environ;

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

namespace {

struct RunResult {
    int exitCode = -1;  // -1: killed after the time limit
    std::string output;  // standard output and standard error together
    double seconds = 0;
};

// Runs the runner with the arguments; with `quitOnFirstFrame` SIGTERM is sent once, when the first
// frame line comes out. `limit` only ends a runner that hangs.
RunResult RunRunner(const std::vector<std::string>& arguments, bool quitOnFirstFrame = false, double limit = 60,
                    const std::string& program = RUNNER_EXECUTABLE) {
    std::vector<std::string> all{program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    int pipeFds[2];
    EXPECT_EQ(test_support::OutputPipe(pipeFds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    RunResult result;
    const SteadyClock::time_point start = SteadyClock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        ADD_FAILURE() << "cannot start " << argv[0];
        return result;
    }
    bool signalled = !quitOnFirstFrame;
    for (;;) {
        const double elapsed = std::chrono::duration<double>(SteadyClock::now() - start).count();
        // The frame line tells that the loop runs, whatever the time it took to get there.
        if (!signalled && result.output.find("frames ") != std::string::npos) {
            kill(pid, SIGTERM);
            signalled = true;
        }
        if (elapsed > limit) {
            kill(pid, SIGKILL);
            break;
        }
        pollfd fd{pipeFds[0], POLLIN, 0};
        if (poll(&fd, 1, 20) > 0) {
            char buffer[4096];
            const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
            if (n <= 0) break;
            result.output.append(buffer, size_t(n));
        }
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    return result;
}

class RunnerEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/runner_e2e_XXXXXX";
        folder_ = mkdtemp(pattern);
        // The save area goes to the temporary folder, never to the user's.
        setenv("XDG_DATA_HOME", (folder_ + "/save").c_str(), 1);
        // Frames run in the in-memory window, drawing with no display, and sound goes nowhere.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    void TearDown() override {
        std::error_code error;
        fs::remove_all(folder_, error);
    }

    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = folder_ + "/" + name;
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                     std::streamsize(bytes.size()));
        return path;
    }
    std::string WriteDemo(const std::string& name, DemoScene scene, float speed) {
        const std::vector<uint8_t> image = DemoData_Build({.scene = scene, .gameSpeed = speed});
        EXPECT_FALSE(image.empty());
        return Write(name, image);
    }

    static size_t Count(const std::string& text, const std::string& part) {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
        return count;
    }

    std::string folder_;
};

}  // namespace

TEST_F(RunnerEndToEnd, TheDemoRunsFramesAtTheGameSpeedChangesRoomAndEnds) {
    const std::string game = WriteDemo("demo/data.win", DemoScene::Demo, 100);
    const std::string log = folder_ + "/debug.txt";

    const RunResult run = RunRunner({"-game", game, "-debugoutput", log});

    EXPECT_EQ(run.exitCode, 0) << run.output;
    for (const char* line : {"frames 30, ", "frames 60, ", "frames 90, ", "frames 120, "})
        EXPECT_EQ(Count(run.output, line), 1u) << line << "\n" << run.output;
    // One demo object per room: the second is made when the room changes at frame 60.
    EXPECT_NE(run.output.find("demo object created at frame 0\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("demo object created at frame 60\n"), std::string::npos) << run.output;
    // 120 frames at 100 per second.
    EXPECT_GT(run.seconds, 1.0);
    // The high scores and the gamepad mappings are looked for in the game's save area, which is
    // known once the header is read: nothing is refused as lying outside it.
    EXPECT_EQ(run.output.find("not allowing file operation"), std::string::npos) << run.output;
    // Every chunk was walked.
    std::ifstream in(log);
    const std::string debug((std::istreambuf_iterator<char>(in)), {});
    for (const char* chunk : {"GEN8", "OPTN", "OBJT", "ROOM", "STRG"})
        EXPECT_NE(debug.find(std::string("Process Chunk: ") + chunk), std::string::npos) << chunk;
}

// Under "-steppedclock" the game's clock moves by one frame's time each frame: the demo's timer
// reads its frames at 100 a second exactly, however fast or slow the machine ran them.
TEST_F(RunnerEndToEnd, UnderTheSteppedClockEachFrameLastsItsTargetTime) {
    const std::string game = WriteDemo("stepped/data.win", DemoScene::Demo, 100);

    const RunResult run = RunRunner({"-game", game, "-steppedclock"});

    EXPECT_EQ(run.exitCode, 0) << run.output;
    for (const char* line : {"frames 30, game time 0.3 s\n", "frames 60, game time 0.6 s\n", "frames 120, game time 1.2 s\n"})
        EXPECT_EQ(Count(run.output, line), 1u) << line << "\n" << run.output;
}

TEST_F(RunnerEndToEnd, TheRoomSceneDrawsItsLayersAndItsMoversBounceUntilTheEnd) {
    const std::string game = WriteDemo("room/demo_room.win", DemoScene::Room, 400);
    const std::string log = folder_ + "/debug.txt";

    const RunResult run = RunRunner({"-game", game, "-debugoutput", log});

    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The first mover starts at (24, 40) moving (+3, +1.5), reports every 30 frames (the first
    // after 29 moves) and bounces off the edges: ten reports, every one inside the room.
    std::vector<std::pair<int, int>> places;
    for (size_t at = run.output.find("mover at "); at != std::string::npos; at = run.output.find("mover at ", at + 1)) {
        int x = 0, y = 0;
        ASSERT_EQ(std::sscanf(run.output.c_str() + at, "mover at %d,%d", &x, &y), 2) << run.output;
        places.emplace_back(x, y);
    }
    ASSERT_EQ(places.size(), 10u) << run.output;
    EXPECT_EQ(places[0], std::make_pair(111, 83));
    for (auto [x, y] : places) {
        EXPECT_GE(x, -4);
        EXPECT_LE(x, 320);
        EXPECT_GE(y, -4);
        EXPECT_LE(y, 240);
    }
    EXPECT_NE(places[0], places[1]);
    // Then the physics room: the first crate, dropped at (150, 20), falls; six reports. At this
    // game speed a frame is 1/400 s of physics, so it is still falling when the game ends.
    std::vector<std::pair<int, int>> crate;
    for (size_t at = run.output.find("crate at "); at != std::string::npos; at = run.output.find("crate at ", at + 1)) {
        int x = 0, y = 0, turned = 0;
        ASSERT_EQ(std::sscanf(run.output.c_str() + at, "crate at %d,%d turned %d", &x, &y, &turned), 3) << run.output;
        crate.emplace_back(x, y);
    }
    ASSERT_EQ(crate.size(), 6u) << run.output;
    for (size_t i = 1; i < crate.size(); ++i) EXPECT_GT(crate[i].second, crate[i - 1].second) << i;
    EXPECT_GT(crate.back().second, 25);  // about 0.5 x 10 x 0.45^2 m = 10 pixels
    // The chunks of a drawn room were all read.
    std::ifstream in(log);
    const std::string debug((std::istreambuf_iterator<char>(in)), {});
    for (const char* chunk : {"TPAG", "SPRT", "BGND", "ROOM", "TXTR"})
        EXPECT_NE(debug.find(std::string("Process Chunk: ") + chunk), std::string::npos) << chunk;
}

// What ./play --demo shows, on the data file the build writes: the room scene's movers (each with
// its number) over the tiles and the sky, then the physics room's crates fallen onto the floor and
// the ledge, drawn on the OpenGL device and compared with tests/e2e/golden (RUNNER_UPDATE_GOLDEN=1
// writes them). Only the pictures' frames are rasterised.
TEST_F(RunnerEndToEnd, TheDemoRoomAndItsPhysicsRoomShowEverySprite) {
    const RunResult run = RunRunner({"-game", RUNNER_DEMO_ROOM_DATA, "-steppedclock", "-demo-shot", "60", "-demo-shot", "420",
                                     "-drawframes", "58-59,418-419"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("was read back but not drawn"), std::string::npos) << run.output;
    for (const char* name : {"demo_60", "demo_420"})
        test_support::ExpectGoldenFile(RUNNER_E2E_GOLDEN, name, folder_ + "/save/qazo_demo/" + name + ".png", demo::kRoomWidth,
                                       demo::kRoomHeight, 0, run.output);
}

TEST_F(RunnerEndToEnd, WithoutGameFileTheRunnerUsesDataWinBesideItOrExitsOne) {
    const std::string copy = folder_ + "/alone/runner";
    fs::create_directories(folder_ + "/alone");
    fs::copy_file(RUNNER_EXECUTABLE, copy);

    RunResult run = RunRunner({}, false, 60, copy);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("No game file"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Entering main loop"), std::string::npos) << run.output;

    WriteDemo("alone/data.win", DemoScene::Restart, 400);
    run = RunRunner({}, false, 60, copy);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("start 2\n"), std::string::npos) << run.output;
}

TEST_F(RunnerEndToEnd, ScriptsEndTheGameWithTheirExitCode) {
    struct Case {
        DemoScene scene;
        int exitCode;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {DemoScene::Restart, 0, {"start 1\n", "start 2\n"}},
        {DemoScene::Fail, 1, {"for object oDemoFail", "argument is not a method, unable to call"}},
    };
    // The runner's temporary folder goes on every way out, an uncaught error's too.
    const std::string temp = folder_ + "/temp";
    std::filesystem::create_directories(temp);
    const platform_test::ScopedEnv tmpdir("TMPDIR", temp);
    for (const Case& c : cases) {
        const std::string game = WriteDemo("scene/data.win", c.scene, 200);
        const RunResult run = RunRunner({"-game", game});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_TRUE(std::filesystem::is_empty(temp)) << run.output;
        for (const std::string& line : c.lines) EXPECT_NE(run.output.find(line), std::string::npos) << run.output;
        EXPECT_EQ(Count(run.output, "start 3"), 0u);
    }
}

TEST_F(RunnerEndToEnd, ExitRunsTheSecondGameAfterTheFirst) {
    const std::string first = WriteDemo("first/data.win", DemoScene::Demo, 400);
    const std::string second = WriteDemo("second game/data.win", DemoScene::Restart, 400);

    const RunResult run = RunRunner({"-game", first, "-exit", second});

    EXPECT_EQ(run.exitCode, 0) << run.output;
    const size_t firstEnd = run.output.find("frames 120, ");
    const size_t secondStart = run.output.find("start 1\n");
    ASSERT_NE(firstEnd, std::string::npos) << run.output;
    ASSERT_NE(secondStart, std::string::npos) << run.output;
    EXPECT_LT(firstEnd, secondStart);
    EXPECT_NE(run.output.find("start 2\n"), std::string::npos) << run.output;
}

// The game to run next is looked at whole at start-up, not once the first has been played: an
// empty file, one past what a game file can hold (sparse: nothing is written) and one that is no
// game data file are each refused with one line and exit 1 before the first game starts.
TEST_F(RunnerEndToEnd, AGameToRunNextThatIsNoGameFileIsRefusedAtStartUp) {
    const std::string first = WriteDemo("first/data.win", DemoScene::Demo, 400);
    const std::string huge = Write("next/huge.win", {});
    ASSERT_EQ(truncate(huge.c_str(), off_t(5) << 30), 0);
    const struct {
        std::string path;
        std::string said;
    } cases[] = {
        {Write("next/empty.win", {}), "is empty, not a game data file"},
        {huge, "is 5368709120 bytes, more than the 4294967295 a game file can hold"},
        {Write("next/text.win", std::vector<uint8_t>(100, 'x')), "is not a game data file (its size does not match the size its header gives)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const RunResult run = RunRunner({"-game", first, "-exit", c.path, "-headless"});
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_EQ(Count(run.output, "-exit: " + c.path + " " + c.said + "; the game does not start\n"), 1u) << run.output;
        EXPECT_EQ(run.output.find("demo object created"), std::string::npos) << run.output;
    }
}

TEST_F(RunnerEndToEnd, AQuitSignalStopsTheLoop) {
    // 12 seconds of frames: the signal comes at the first frame line, 9 seconds of game before
    // the end, however long the start took.
    const std::string game = WriteDemo("slow/data.win", DemoScene::Demo, 10);
    const RunResult run = RunRunner({"-game", game}, true);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("frames 30, "), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("frames 120, "), std::string::npos) << run.output;
}

TEST_F(RunnerEndToEnd, HeadlessStartsTheFirstRoomAndRunsNoFrame) {
    const std::string game = WriteDemo("headless/data.win", DemoScene::Demo, 100);
    const RunResult run = RunRunner({"-game", game, "-headless"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("demo object created at frame 0\n"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("frames "), std::string::npos) << run.output;
}

// With no sound device the start says so in one line and the game runs on the dummy output: the
// sound library's own complaints stay off the console. An ALSA configuration that names no device
// fails the open on any machine, one with a sound card too.
TEST_F(RunnerEndToEnd, WithoutASoundDeviceTheStartSaysSoInOneLine) {
    const std::string game = WriteDemo("silent/data.win", DemoScene::Demo, 100);
    const std::string config = folder_ + "/asound.conf";
    std::ofstream(config).flush();
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("ALSA_CONFIG_PATH", config.c_str(), 1);

    const RunResult run = RunRunner({"-game", game, "-steppedclock"});
    unsetenv("ALSA_CONFIG_PATH");

    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("ALSA lib"), std::string::npos) << run.output;
    const size_t start = run.output.find("Audio_Init()\n");
    const size_t end = run.output.find("Game_Prepare()\n");
    ASSERT_NE(start, std::string::npos) << run.output;
    ASSERT_NE(end, std::string::npos) << run.output;
    const size_t after = start + std::strlen("Audio_Init()\n");
    ASSERT_LE(after, end) << run.output;
    EXPECT_EQ(run.output.substr(after, end - after),
              "Could not initialize audio output device.  Falling back to use dummy output.\n")
        << run.output;
    EXPECT_NE(run.output.find("frames 120, "), std::string::npos) << run.output;
}

// "--help", "-help" and "-h" print the options with what they take and end with 0, wherever they
// stand: the game named beside them does not start.
TEST_F(RunnerEndToEnd, HelpPrintsTheOptionsAndStartsNoGame) {
    const std::string game = WriteDemo("help/data.win", DemoScene::Demo, 100);
    for (const char* help : {"--help", "-help", "-h"}) {
        SCOPED_TRACE(help);
        const RunResult run = RunRunner({help, "-game", game});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.output.rfind("usage: runner [options]\n", 0), 0u) << run.output;
        for (const char* option : {"  -game <file> ", "  -playback <file> ", "  -windowplayback <file> ", "  -headless ",
                                   "  -profiledump <file> <seconds> "})
            EXPECT_NE(run.output.find(option), std::string::npos) << option << "\n" << run.output;
        // An option that is only accepted is not offered.
        EXPECT_EQ(run.output.find("-vanillaGFX"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("demo object created"), std::string::npos) << run.output;
    }
}

// --- the files the options name ---

// Every option of "-help" that names a file, given what is no file for it. One the runner reads
// ends the run with exit code 1 before the game starts; one it writes is dropped and the game goes
// on. Either says so on one line: the option, the path, the reason. Nothing waits on a FIFO.
namespace {

struct FileOption {
    const char* name;
    bool reads;
    std::vector<std::string> after;  // the option's other arguments
};

const FileOption kFileOptions[] = {
    {"-game", true, {}},          {"-exit", true, {}},          {"-playback", true, {}},
    {"-padplayback", true, {}},   {"-windowplayback", true, {}}, {"-dialoganswers", true, {}},
    {"-record", false, {}},       {"-output", false, {}},       {"-debugoutput", false, {}},
    {"-gcsteps", false, {}},      {"-profiledump", false, {"1"}},
};

void PrintTo(const FileOption& option, std::ostream* out) { *out << option.name; }

class FileOptionEndToEnd : public RunnerEndToEnd, public ::testing::WithParamInterface<FileOption> {};

}  // namespace

TEST_P(FileOptionEndToEnd, WhatIsNoFileForItIsSaidOnOneLine) {
    const FileOption& option = GetParam();
    const std::string game = WriteDemo("game/data.win", DemoScene::Demo, 100);
    const std::string folder = folder_ + "/a folder";
    fs::create_directories(folder);
    const std::string fifo = folder_ + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string locked = Write("locked", {'x'});
    fs::permissions(locked, fs::perms::none);
    // Root reads and writes whatever its mode: the runner then goes without the capabilities.
    std::string program = RUNNER_EXECUTABLE;
    std::vector<std::string> wrapper;
    if (geteuid() == 0) {
        program = "/usr/bin/setpriv";
        wrapper = {"--bounding-set=-dac_override,-dac_read_search,-fowner", "--", RUNNER_EXECUTABLE};
        if (RunRunner({wrapper[0], "--", "/bin/true"}, false, 60, program).exitCode != 0) {
            std::printf("this machine cannot run the runner without root's capabilities: no row for a file it may not open\n");
            program = RUNNER_EXECUTABLE;
            wrapper.clear();
        }
    }
    struct Case {
        const char* what;
        std::string path;
        const char* unread;     // what is said of it as a file to read (null: it is read)
        const char* unwritten;  // what is said of it as a file to write (null: it is written)
    };
    std::vector<Case> cases = {
        {"a folder", folder, "is a directory, not a file", "Is a directory"},
        // The recording is held open: a FIFO is refused only when nobody reads it.
        {"a FIFO", fifo, option.name == std::string("-playback") ? nullptr : "is a FIFO, not a regular file",
         option.name == std::string("-record") ? "is a FIFO with no reader" : "is a FIFO, not a regular file"},
        {"a device", "/dev/zero", "is a device, not a regular file", nullptr},
        {"a path in no folder", folder_ + "/none/file", "cannot be opened: No such file or directory",
         "No such file or directory"},
    };
    // The pipe the runner's output goes into (the test reads it) takes what is written to it; a
    // recording there is refused before the start (standard_streams_e2e_test): the console's lines
    // would cut its records.
    if (!option.reads && option.name != std::string("-record"))
        cases.push_back({"the pipe of its own output", "/dev/stdout", nullptr, nullptr});
    if (geteuid() != 0 || !wrapper.empty())
        cases.push_back({"a file it may not open", locked, "cannot be opened: Permission denied", "Permission denied"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = wrapper;
        if (option.name != std::string("-game")) args.insert(args.end(), {"-game", game});
        args.insert(args.end(), {option.name, c.path});
        args.insert(args.end(), option.after.begin(), option.after.end());
        args.push_back("-headless");
        const RunResult run = RunRunner(args, false, 60, program);
        const char* said = option.reads ? c.unread : c.unwritten;
        const std::string named = std::string(option.name) + ": " + c.path + " ";
        EXPECT_EQ(run.exitCode, option.reads && said ? 1 : 0) << run.output;
        if (!said) {
            EXPECT_EQ(run.output.find(named), std::string::npos) << run.output;
        } else {
            const std::string line = named + (option.reads ? std::string(said) : "cannot be written (" + std::string(said) + ")");
            EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
        }
        // A file to read stops the game before it starts ("-exit" too: not after a whole game);
        // without a file to write it goes on.
        const bool started = !(option.reads && said);
        EXPECT_EQ(run.output.find("demo object created at frame 0\n") != std::string::npos, started) << run.output;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFileOption, FileOptionEndToEnd, ::testing::ValuesIn(kFileOptions),
                         [](const ::testing::TestParamInfo<FileOption>& info) { return std::string(info.param.name + 1); });

// The folder crash dumps go to is looked at as the runner starts: one that cannot take them is
// said once, the dumps go to the save area, and the game goes on. One not there yet in a folder
// that can take it is made by the dump.
TEST_F(RunnerEndToEnd, AFolderForCrashDumpsThatCannotTakeThemIsSaidAtStartUp) {
    const std::string game = WriteDemo("dumps/data.win", DemoScene::Demo, 100);
    const std::string fifo = folder_ + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string file = Write("file", {'x'});
    fs::create_directories(folder_ + "/folder");
    struct Case {
        const char* what;
        std::string path;
        const char* reason;  // null: taken
    };
    std::vector<Case> cases = {
        {"a FIFO", fifo, "Not a directory"},
        {"a file", file, "Not a directory"},
        {"a folder in no folder", folder_ + "/none/dumps", "No such file or directory"},
        {"a folder", folder_ + "/folder", nullptr},
        {"a folder not there yet", folder_ + "/folder/dumps/", nullptr},
    };
    if (geteuid() != 0) {
        fs::create_directories(folder_ + "/locked");
        fs::permissions(folder_ + "/locked", fs::perms::owner_read | fs::perms::owner_exec);
        cases.push_back({"a folder it may not write", folder_ + "/locked", "Permission denied"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult run = RunRunner({"-game", game, "-minidumpdir", c.path, "-headless"});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find("demo object created at frame 0\n"), std::string::npos) << run.output;
        const std::string said = "-minidumpdir: " + c.path + " cannot take crash dumps";
        EXPECT_EQ(Count(run.output, said), c.reason ? 1u : 0u) << run.output;
        if (c.reason) {
            EXPECT_NE(run.output.find(said + " (" + c.reason + "); they go to the save area\n"), std::string::npos) << run.output;
        }
    }
}

// A recording into a pipe that has a reader (a named pipe, or a shell's ">(gzip > file)") gets the
// very records a file gets; its writer's close ends the reader's input.
TEST_F(RunnerEndToEnd, ARecordingIntoAPipeWithAReaderIsWritten) {
    const std::string game = WriteDemo("record/data.win", DemoScene::Demo, 100);
    const std::string fifo = folder_ + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The reader is there before the runner starts; until a writer comes, poll waits.
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    std::string piped;
    std::atomic<bool> stop{false};
    std::thread drain([&] {
        char buffer[65536];
        for (;;) {
            // Once the runner has ended, whatever it wrote is still read to the end.
            pollfd p{reader, POLLIN, 0};
            const int ready = poll(&p, 1, 200);
            if (ready == 0 && stop) break;
            if (ready <= 0) continue;
            const ssize_t n = read(reader, buffer, sizeof buffer);
            if (n == 0) break;  // the writer has closed it
            if (n > 0) piped.append(buffer, size_t(n));
        }
    });
    const RunResult run = RunRunner({"-game", game, "-steppedclock", "-record", fifo});
    stop = true;
    drain.join();
    close(reader);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("-record:"), std::string::npos) << run.output;

    const std::string file = folder_ + "/record.bin";
    const RunResult filed = RunRunner({"-game", game, "-steppedclock", "-record", file});
    EXPECT_EQ(filed.exitCode, 0) << filed.output;
    std::ifstream in(file, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(piped.size(), written.size());
    EXPECT_TRUE(piped == written);
}

// An argument longer than a command-line token can hold is refused, never cut: cut, a path names
// another file and a list of frames loses its end. One of the longest length is taken as it is.
TEST_F(RunnerEndToEnd, AnArgumentTooLongForTheCommandLineIsRefused) {
    constexpr size_t kLongest = 4095;
    // A game at a path of the longest length: one byte more names a file that is not there, and
    // the cut would run this one.
    std::string deep = folder_;
    while (deep.size() + 201 < kLongest - 20) deep += "/" + std::string(200, 'd');
    const std::string game = WriteDemo(deep.substr(folder_.size() + 1) + "/" + std::string(kLongest - deep.size() - 1, 'g'),
                                       DemoScene::Demo, 100);
    ASSERT_EQ(game.size(), kLongest);
    std::string frames = "0";
    while (frames.size() + 2 <= kLongest) frames += ",0";
    ASSERT_EQ(frames.size(), kLongest);
    struct Case {
        const char* what;
        std::vector<std::string> args;
        bool refused;
    };
    const Case cases[] = {
        {"a game path of the longest length", {"-game", game}, false},
        {"a list of frames of the longest length", {"-game", WriteDemo("short/data.win", DemoScene::Demo, 100), "-drawframes", frames}, false},
        {"a game path one byte longer", {"-game", game + "x"}, true},
        {"a list of frames one byte longer", {"-game", game, "-drawframes", frames + "0"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = c.args;
        args.push_back("-headless");
        const RunResult run = RunRunner(args);
        EXPECT_EQ(run.exitCode, c.refused ? 1 : 0) << run.output;
        EXPECT_EQ(run.output.find("is 4096 bytes long, more than the 4095 an argument may have") != std::string::npos, c.refused)
            << run.output;
        EXPECT_EQ(run.output.find("demo object created") != std::string::npos, !c.refused) << run.output;
    }
}

// A number option takes decimal digits in its range, and every option its value, given and not
// empty nor another option: anything else ends the runner with exit code 1 and one line naming
// the option and the value, before the game starts.
TEST_F(RunnerEndToEnd, ValuesTheOptionsCannotTakeAreRefused) {
    const std::string game = WriteDemo("values/data.win", DemoScene::Demo, 100);
    struct Case {
        std::vector<std::string> args;
        const char* line;  // null: taken, the game starts
    };
    const Case cases[] = {
        {{"-debuggerport", "1e309"}, "-debuggerport: \"1e309\" is not a port (a whole number from 1 to 65535)"},
        {{"-debuggerport", "5abc"}, "-debuggerport: \"5abc\" is not a port"},
        {{"-debuggerport", "70000"}, "-debuggerport: \"70000\" is not a port"},
        {{"-debuggerport", "-1"}, "-debuggerport: \"-1\" is not a port"},
        {{"-debuggerport", "99999999999999999999"}, "-debuggerport: \"99999999999999999999\" is not a port"},
        {{"-debuggerport", "6509", "-debuggerping", "127.0.0.1:1e309"}, "-debuggerping: \"1e309\" is not a port (a whole number from 1 to 65535)"},
        {{"-debuggerport", "6509", "-debuggerping", "127.0.0.1:5x"}, "-debuggerping: \"5x\" is not a port"},
        {{"-networkidle", "abc"}, "-networkidle: \"abc\" is not a count of seconds (a whole number from 0 to 2147483647)"},
        {{"-sleepmargin", "abc"}, "-sleepmargin: \"abc\" is not a count of milliseconds"},
        {{"-profiledump", folder_ + "/profile.txt", "4294967296"}, "-profiledump: \"4294967296\" is not a count of seconds"},
        {{"-record"}, "-record: no value given (-record <file>)"},
        {{"-debuggerport"}, "-debuggerport: no value given (-debuggerport <port>)"},
        {{"-profiledump", folder_ + "/profile.txt"}, "-profiledump: no value given (-profiledump <file> <seconds>)"},
        {{"-playback", ""}, "-playback: an empty value (-playback <file>)"},
        {{"-record", "-headless"}, "-record: \"-headless\" is one of the runner's options, not a value for it"},
        {{"-networkidle", "0", "-sleepmargin", "2147483647"}, nullptr},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"-game", game, "-headless"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(args.back());
        const RunResult run = RunRunner(args);
        EXPECT_EQ(run.exitCode, c.line ? 1 : 0) << run.output;
        EXPECT_EQ(run.output.find("demo object created") == std::string::npos, c.line != nullptr) << run.output;
        if (!c.line) continue;
        EXPECT_EQ(Count(run.output, "; the game does not start\n"), 1u) << run.output;
        EXPECT_NE(run.output.find(c.line), std::string::npos) << c.line << "\n" << run.output;
    }
}

namespace {

// Where a chunk of the data file starts (its tag), walking the chunks from the container's start.
size_t ChunkIn(const std::vector<uint8_t>& file, const char* tag) {
    for (size_t at = 8; at + 8 <= file.size();) {
        if (std::memcmp(file.data() + at, tag, 4) == 0) return at;
        uint32_t length;
        std::memcpy(&length, file.data() + at + 4, 4);
        at += 8 + length;
    }
    ADD_FAILURE() << "no chunk " << tag;
    return size_t(8);
}

}  // namespace

TEST_F(RunnerEndToEnd, MalformedDataFilesEndWithExitCodeOneAndAMessage) {
    const std::vector<uint8_t> good = DemoData_Build({.gameSpeed = 400});
    ASSERT_GT(good.size(), 64u);
    auto withU32 = [&](size_t at, uint32_t value) {
        std::vector<uint8_t> bytes = good;
        std::memcpy(bytes.data() + at, &value, 4);
        return bytes;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* message;
        const char* notReached = "Entering main loop";
    };
    auto chunkAt = [&](const char* tag) { return ChunkIn(good, tag); };
    std::vector<uint8_t> longer = good;
    longer.resize(good.size() + 100, 0);
    std::vector<Case> cases = {
        {"empty", {}, "Unable to find game!!: "},
        {"truncated", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2), "is not a game data file"},
        {"longer than its container", longer, "Failed to load the game"},
        {"a container length beyond the file", withU32(4, 0x7FFFFFF0u), "Failed to load the game"},
        {"a header chunk longer than the file", withU32(12, 0xFFFFFF00u), "GEN8"},
        {"not a data file", std::vector<uint8_t>(256, 'x'), "is not a game data file"},
        {"an object count beyond its chunk", withU32(chunkAt("OBJT") + 8, 0x10000000u), "OBJT"},
        {"a room count beyond its chunk", withU32(chunkAt("ROOM") + 8, 0x10000000u), "ROOM"},
    };
#ifdef GAME_DATA_FILE
    // The game's own file, damaged in two words.
    std::ifstream in(GAME_DATA_FILE, std::ios::binary);
    const std::vector<uint8_t> game((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(game.size(), 64u);
    auto gameWith = [&](size_t at, uint32_t value) {
        std::vector<uint8_t> bytes = game;
        std::memcpy(bytes.data() + at, &value, 4);
        return bytes;
    };
    uint32_t effect = 0, effectName = 0;
    std::memcpy(&effect, game.data() + ChunkIn(game, "FEDS") + 16, 4);
    std::memcpy(&effectName, game.data() + effect, 4);
    // A window height of -1: refused before a window is made, not by the first surface made from it.
    cases.push_back({"a window size no window can have", gameWith(ChunkIn(game, "GEN8") + 8 + 64, 0xFFFFFFFFu),
                     "a window of 910 x -1 pixels cannot be made"});
    // The effect's JSON text is its name: the error it raises ends the start, a failed one.
    cases.push_back({"an effect whose text is its name", gameWith(effect + 4, effectName), "Game ended before loading first room",
                     "About to startroom"});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = Write(std::string("bad/") + c.name + ".win", c.bytes);
        const RunResult run = RunRunner({"-game", file, "-headless"});
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find(c.notReached), std::string::npos) << run.output;
    }
}

#ifdef GAME_DATA_FILE
// An error form nobody can see never waits: without a display and without -headless (SDL then
// takes its offscreen driver by itself), with SDL's dummy or offscreen driver named, and with a
// display named where no server is (the game says that it runs unseen, and why: SDL took a driver
// that shows nothing, or, with the X11 driver named, its video did not start), the game's own
// data file with no first room prints its error and ends with exit 1 within seconds, as headless.
TEST_F(RunnerEndToEnd, AFatalErrorWhereNobodyCanSeeTheFormEndsWithItsLineAndExitCodeOne) {
    std::ifstream in(GAME_DATA_FILE, std::ios::binary);
    std::vector<uint8_t> game((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(game.size(), 64u);
    const size_t order = ChunkIn(game, "GEN8") + 8 + 128;
    uint32_t orderCount = 0;
    std::memcpy(&orderCount, game.data() + order, 4);
    ASSERT_GT(orderCount, 0u);
    for (uint32_t i = 0; i < orderCount; ++i) std::memset(game.data() + order + 4 + 4 * i, 0xFF, 4);
    const std::string file = Write("noroom/data.win", game);
    int unserved = 3000;
    while (fs::exists("/tmp/.X" + std::to_string(unserved) + "-lock") || fs::exists("/tmp/.X11-unix/X" + std::to_string(unserved)))
        ++unserved;
    const std::string nobody = ":" + std::to_string(unserved);
    std::vector<std::pair<const char*, std::string>> kept;
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        kept.emplace_back(variable, value ? value : "");
        unsetenv(variable);
    }
    const struct {
        const char* driver;
        std::string display;
        const char* why;  // after "No window could be opened on the display <display>: "
    } cases[] = {{"", "", nullptr},
                 {"dummy", "", nullptr},
                 {"offscreen", "", nullptr},
                 {"", nobody, "SDL's video took its offscreen driver, which shows nothing"},
                 {"x11", nobody, "SDL's video did not start (x11 not available)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(*c.driver ? c.driver : "no driver named") + (c.display.empty() ? "" : " on " + c.display));
        if (*c.driver)
            setenv("SDL_VIDEODRIVER", c.driver, 1);
        else
            unsetenv("SDL_VIDEODRIVER");
        if (!c.display.empty()) setenv("DISPLAY", c.display.c_str(), 1);
        const RunResult run = RunRunner({"-game", file}, false, 60 * test_support::TimeScale());
        unsetenv("DISPLAY");
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_EQ(Count(run.output, "ERROR!!! :: Unexisting room number: -1\n"), 1u) << run.output;
        EXPECT_EQ(Count(run.output, "No window could be opened"), c.display.empty() ? 0u : 1u) << run.output;
        if (!c.display.empty()) {
            EXPECT_EQ(Count(run.output, "No window could be opened on the display " + c.display + ": " + c.why + ": the game runs unseen\n"),
                      1u)
                << run.output;
        }
        EXPECT_LT(run.seconds, test_support::PromptEndSeconds()) << run.output;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    for (const auto& [variable, value] : kept)
        if (!value.empty()) setenv(variable, value.c_str(), 1);
}
#endif

// A data file whose room order leads to no room cannot enter its first room: a failed start, said
// once, before any frame, headless or with frames to run.
TEST_F(RunnerEndToEnd, ADataFileWithNoFirstRoomEndsWithExitCodeOne) {
    const std::vector<uint8_t> good = DemoData_Build({.gameSpeed = 400});
    auto chunkAt = [&](const char* tag) { return ChunkIn(good, tag); };
    // The header of version 15 keeps its room order 128 bytes into its body: a count, the rooms.
    ASSERT_EQ(good[chunkAt("GEN8") + 9], 15);
    const size_t order = chunkAt("GEN8") + 8 + 128;
    uint32_t orderCount = 0, rooms = 0;
    std::memcpy(&orderCount, good.data() + order, 4);
    std::memcpy(&rooms, good.data() + chunkAt("ROOM") + 8, 4);
    ASSERT_GT(orderCount, 0u);
    ASSERT_GT(rooms, 0u);
    auto with = [&](const std::vector<std::pair<size_t, uint32_t>>& words) {
        std::vector<uint8_t> bytes = good;
        for (const auto& [at, value] : words) std::memcpy(bytes.data() + at, &value, 4);
        return bytes;
    };
    std::vector<std::pair<size_t, uint32_t>> allNone;
    for (uint32_t i = 0; i < orderCount; ++i) allNone.push_back({order + 4 + 4 * i, 0xFFFFFFFFu});
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string line;
    };
    const Case cases[] = {
        {"a room order of none but -1", with(allNone), "Unexisting room number: -1"},
        {"a first room of the largest index", with({{order + 4, 0x7FFFFFFFu}}), "Unexisting room number: 2147483647"},
        {"a first room past the rooms", with({{order + 4, rooms}}), "Unexisting room number: " + std::to_string(rooms)},
        {"a room order of no room", with({{order, 0}}), "Unexisting room number: -1"},
        {"a room list of no room", with({{chunkAt("ROOM") + 8, 0}}), "Unexisting room number: 0"},
    };
    for (const Case& c : cases) {
        const std::string file = Write(std::string("bad/") + c.name + ".win", c.bytes);
        for (const char* mode : {"-headless", "-steppedclock"}) {
            SCOPED_TRACE(std::string(c.name) + " " + mode);
            const RunResult run = RunRunner({"-game", file, mode});
            EXPECT_EQ(run.exitCode, 1) << run.output;
            EXPECT_EQ(Count(run.output, c.line), 1u) << run.output;
            EXPECT_EQ(run.output.find("frames "), std::string::npos) << run.output;
        }
    }
}

// --- the seams between the runner's parts, each through the real executable ---

TEST_F(RunnerEndToEnd, AnAnimatedInstanceWrapsItsFrameAndReadsItsSprite) {
    const std::string game = WriteDemo("anim/data.win", DemoScene::Animation, 200);
    const RunResult run = RunRunner({"-game", game});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // Three frames of 8 x 8 drawn twice as wide, the sprite playing 400 frames a second at 200 game
    // frames a second: two frames a step, wrapped past the last.
    EXPECT_NE(run.output.find("anim 2 of 3, 16x8\nanim 1 of 3, 16x8\nanim 0 of 3, 16x8\nanim 2 of 3, 16x8\n"),
              std::string::npos)
        << run.output;
    // The window carries the game's display name.
    EXPECT_NE(run.output.find("caption Qazo Seam Scene\n"), std::string::npos) << run.output;
}

TEST_F(RunnerEndToEnd, PlaceFreeAndMoveContactSolidMeetASolidWall) {
    const std::string game = WriteDemo("collision/data.win", DemoScene::Collision, 200);
    const RunResult run = RunRunner({"-game", game});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("free 0 1\n"), std::string::npos) << run.output;
    // The probe's right edge (x + 15) stops one pixel before the wall at 64.
    EXPECT_NE(run.output.find("contact at 48,8\n"), std::string::npos) << run.output;
}

TEST_F(RunnerEndToEnd, ALayersBeginAndEndScriptsRunAroundItsLayer) {
    const std::string game = WriteDemo("layers/data.win", DemoScene::LayerScripts, 200);
    const RunResult run = RunRunner({"-game", game});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The begin script is a method, the end script a script index run on the layer-script
    // instance, whose layer is the layer's id (2) meanwhile.
    const size_t begin = run.output.find("layer begin 8/0 on 2\n");
    const size_t draw = run.output.find("layered draw\n");
    const size_t end = run.output.find("layer end 8/0 on 2, layer 2\n");
    ASSERT_NE(begin, std::string::npos) << run.output;
    ASSERT_NE(draw, std::string::npos) << run.output;
    ASSERT_NE(end, std::string::npos) << run.output;
    EXPECT_LT(begin, draw);
    EXPECT_LT(draw, end);
    // The other draw events of the frame walk the layers with their scripts too.
    EXPECT_NE(run.output.find("layer begin 8/72 on 2\n"), std::string::npos) << run.output;
    // The layer without scripts runs none.
    EXPECT_EQ(run.output.find(" on 1"), std::string::npos) << run.output;
}

// The sprite font scene's picture (its second frame, saved in its third), as the run saved it.
std::vector<uint8_t> GlyphsPicture(const std::string& saved) {
    std::ifstream in(saved, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    int32_t width = 0, height = 0;
    std::unique_ptr<uint8_t, void (*)(uint8_t*)> pixels(PNG_Decode(bytes.data(), uint32_t(bytes.size()), &width, &height),
                                                        Image_FreePixels);
    if (!pixels || width != demo::kSeamRoomSize || height != demo::kSeamRoomSize) return {};
    return std::vector<uint8_t>(pixels.get(), pixels.get() + size_t(width) * size_t(height) * 4);
}

TEST_F(RunnerEndToEnd, ASpriteFontDrawsItsGlyphs) {
    const std::string game = WriteDemo("font/data.win", DemoScene::SpriteFont, 200);
    const RunResult run = RunRunner({"-game", game});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const std::vector<uint8_t> picture = GlyphsPicture(folder_ + "/save/qazo_demo/glyphs.png");
    ASSERT_FALSE(picture.empty()) << run.output;
    test_support::ExpectGoldenImage(RUNNER_E2E_GOLDEN, "sprite_font", picture, demo::kSeamRoomSize, 0);
}

// "-drawframes": the frames it names are drawn as in a run that draws every frame, the others not
// at all; a picture read in a frame left undrawn is named on the output; a list that names no
// frames is refused and every frame drawn.
TEST_F(RunnerEndToEnd, DrawFramesDrawsOnlyTheFramesItNamesAsEveryFrameDrawnWould) {
    const std::string game = WriteDemo("font/data.win", DemoScene::SpriteFont, 200);
    struct Case {
        const char* frames;
        bool golden;
        const char* says;
    } cases[] = {
        {"1-2", true, nullptr},
        {"9", false, "-drawframes: frame 2 was read back but not drawn\n"},
        {"2-1", true, "-drawframes: \"2-1\" is not a list of frames"},
    };
    std::vector<uint8_t> drawn;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        const std::string saved = folder_ + "/save/qazo_demo/glyphs.png";
        fs::remove(saved);
        const RunResult run = RunRunner({"-game", game, "-drawframes", c.frames});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.output.find("was read back but not drawn") != std::string::npos, !c.golden) << run.output;
        if (c.says) {
            EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        }
        const std::vector<uint8_t> picture = GlyphsPicture(saved);
        ASSERT_FALSE(picture.empty()) << run.output;
        if (c.golden) {
            test_support::ExpectGoldenImage(RUNNER_E2E_GOLDEN, "sprite_font", picture, demo::kSeamRoomSize, 0);
            drawn = picture;
        } else {
            EXPECT_NE(picture, drawn) << "the undrawn frame shows the drawn picture";
        }
    }
}

// "-drawframes" on the recording device ("-framehashes"): the frames it names give their hash
// line, the same as in a run that records every frame; the others record nothing and give none.
TEST_F(RunnerEndToEnd, DrawFramesOnTheRecordingDeviceHashesOnlyTheFramesItNames) {
    const std::string game = WriteDemo("hashes/data.win", DemoScene::Room, 400);
    const auto hashLines = [](const std::string& output) {
        std::vector<std::string> lines;
        std::istringstream in(output);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("frame ", 0) == 0 && line.find(" hash ") != std::string::npos) lines.push_back(line);
        return lines;
    };
    const RunResult every = RunRunner({"-game", game, "-framehashes", "-steppedclock"});
    const RunResult some = RunRunner({"-game", game, "-framehashes", "-steppedclock", "-drawframes", "1-2,50"});
    ASSERT_EQ(every.exitCode, 0) << every.output;
    ASSERT_EQ(some.exitCode, 0) << some.output;
    const std::vector<std::string> all = hashLines(every.output), named = hashLines(some.output);
    ASSERT_GT(all.size(), 50u) << every.output;
    EXPECT_EQ(named, (std::vector<std::string>{all[1], all[2], all[50]})) << some.output;
}

TEST_F(RunnerEndToEnd, AnUncaughtErrorGoesToTheScriptsHandlerWhichGivesTheExitCode) {
    const std::string game = WriteDemo("handled/data.win", DemoScene::Handled, 200);
    const RunResult run = RunRunner({"-game", game});
    EXPECT_EQ(run.exitCode, 3) << run.output;
    EXPECT_NE(run.output.find("handled: argument is not a method, unable to call"), std::string::npos) << run.output;
}

// --- the seam report ---

TEST_F(RunnerEndToEnd, EverySeamIsFilledOrWaitsForAnAbsentFeature) {
    std::vector<std::string> files = {RUNNER_DEMO_DATA, RUNNER_DEMO_ROOM_DATA,
                                      WriteDemo("seams/font.win", DemoScene::SpriteFont, 200)};
#ifdef RUNNER_GAME_DATA
    files.insert(files.begin(), RUNNER_GAME_DATA);
#endif
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const RunResult run = RunRunner({"-game", file, "-headless", "-seamreport"});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        ASSERT_NE(run.output.find("Seam report: "), std::string::npos) << run.output;
        // Each line of a seam filled by nothing, or of a list entry that is out of date.
        for (size_t at = run.output.find("Seam "); at != std::string::npos; at = run.output.find("Seam ", at + 1)) {
            const std::string line = run.output.substr(at, run.output.find('\n', at) - at);
            EXPECT_EQ(line.find("EMPTY"), std::string::npos) << line;
            EXPECT_EQ(line.find("LISTED"), std::string::npos) << line;
        }
        EXPECT_NE(run.output.find(" 0 empty seams filled by nothing, 0 listed seams out of date"), std::string::npos)
            << run.output;
    }
}

// A sequence of our own plays on the room's sequence layer: its instance track places the watcher
// where the position track says, coloured as the colour track says; the messages and the moment
// arrive once each, in the order the head passes them.
TEST_F(RunnerEndToEnd, ASequencePlaysOnALayer) {
    const std::string game = WriteDemo("sequence/data.win", DemoScene::Sequence, 60);
    const RunResult run = RunRunner({"-game", game});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // Head h (one frame a step): x = 2h and y = 10 + h up to frame 30; red falls from 255 and blue
    // rises to it over the 60 frames, each byte truncated (blue << 16 | red).
    const char* expected[] = {
        "watch at frame 1: 2,11 blend 262394 alpha 1.000",
        "message hello at frame 5",
        "message world at frame 5",
        "moment at frame 7",
        "message later at frame 10",
        "watch at frame 15: 30,25 blend 4128959 alpha 1.000",
        "watch at frame 30: 60,40 blend 8323199 alpha 1.000",
        "watch at frame 45: 60,40 blend 12517439 alpha 1.000",
    };
    size_t at = 0;
    for (const char* line : expected) {
        const size_t found = run.output.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << run.output;
        at = found;
    }
    EXPECT_EQ(Count(run.output, "message hello"), 1u) << run.output;
    EXPECT_EQ(Count(run.output, "moment at"), 1u) << run.output;
}

// --- the demo as bytecode ---

// Each scene twice through the real runner: once on the compiled events, once on a data file that
// carries the same events as bytecode entries (the interpreter runs them: "-trace" names every
// bytecode run, and only those). Both print the same lines and draw the same frames.
TEST_F(RunnerEndToEnd, TheDemoScenesRunTheSameWithTheirEventsAsBytecode) {
    struct Case {
        DemoScene scene;
        float speed;
        int exitCode;
        std::vector<std::string> traced;  // bytecode entries the run must enter
    };
    const Case cases[] = {
        {DemoScene::Demo, 400, 0, {"zvs_Object_oDemo_Create_0", "zvs_Object_oDemo_Step_0"}},
        {DemoScene::Restart, 400, 0, {"zvs_Object_oDemoRestart_Create_0", "zvs_Object_oDemoRestart_Step_0"}},
        {DemoScene::Room, 400, 0,
         {"zvs_Object_oMover_Create_0", "zvs_Object_oMover_Step_0", "zvs_Object_oMover_Draw_0",
          "zvs_Object_oCrate_Step_0"}},
        {DemoScene::Sequence, 60, 0,
         {"zvs_Object_oSeqWatch_Step_0", "zvs_Object_oSeqWatch_Other_76", "zvs_Script_demo_seq_moment"}},
        {DemoScene::Animation, 200, 0, {"zvs_Object_oAnim_Create_0", "zvs_Object_oAnim_Step_0"}},
        {DemoScene::Collision, 200, 0, {"zvs_Object_oProbe_Step_0"}},
        {DemoScene::LayerScripts, 200, 0,
         {"zvs_Object_oLayered_Create_0", "zvs_Object_oLayered_Draw_0", "zvs_Script_DemoLayerBegin",
          "zvs_Script_DemoLayerEnd"}},
        {DemoScene::SpriteFont, 200, 0, {"zvs_Object_oGlyphs_Create_0", "zvs_Object_oGlyphs_Draw_0"}},
    };
    // The lines a run prints, without the trace and without wall-clock times.
    auto lines = [](const std::string& output) {
        std::vector<std::string> out;
        size_t at = 0;
        while (at < output.size()) {
            size_t end = output.find('\n', at);
            if (end == std::string::npos) end = output.size();
            std::string line = output.substr(at, end - at);
            at = end + 1;
            if (line.rfind("script = ", 0) == 0 || line.rfind("script call = ", 0) == 0) continue;
            if (line.find("usecs") != std::string::npos || line.find("microsecs") != std::string::npos) continue;
            if (const size_t time = line.find(", game time "); time != std::string::npos) line.resize(time);
            out.push_back(line);
        }
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.scene));
        RunResult runs[2];
        for (int form = 0; form < 2; ++form) {
            // One path for both forms: the runner's lines may name the file.
            const std::vector<uint8_t> image =
                DemoData_Build({.scene = c.scene, .gameSpeed = c.speed, .bytecode = form == 1});
            ASSERT_FALSE(image.empty());
            const std::string game = Write("forms/data.win", image);
            runs[form] = RunRunner({"-game", game, "-framehashes", "-steppedclock", "-trace"});
            EXPECT_EQ(runs[form].exitCode, c.exitCode) << runs[form].output;
        }
        EXPECT_EQ(runs[0].output.find("script = "), std::string::npos) << runs[0].output;
        for (const std::string& name : c.traced)
            EXPECT_NE(runs[1].output.find("script = " + name + "\n"), std::string::npos) << name << "\n" << runs[1].output;
        const std::vector<std::string> compiled = lines(runs[0].output), bytecode = lines(runs[1].output);
        EXPECT_GT(Count(runs[0].output, " hash "), 0u) << runs[0].output;
        EXPECT_TRUE(test_support::SameSequence(compiled, bytecode)) << "scene " << int(c.scene) << ", compiled:\n" << runs[0].output << "\nbytecode:\n" << runs[1].output;
    }

    // Calling what is no method fails in both forms, each with its own message: the compiled
    // call's, and the interpreter's for a callee that is no function; the script's handler of
    // uncaught errors (a bytecode method) receives it and gives the exit code.
    struct Failing {
        DemoScene scene;
        int exitCode;
        const char* compiled;
        const char* bytecode;
    };
    const Failing failing[] = {
        {DemoScene::Fail, 1, "argument is not a method, unable to call", "Invalid callv target #2"},
        {DemoScene::Handled, 3, "handled: argument is not a method, unable to call", "handled: Invalid callv target #2"},
    };
    for (const Failing& f : failing) {
        SCOPED_TRACE(int(f.scene));
        for (int form = 0; form < 2; ++form) {
            const std::vector<uint8_t> image = DemoData_Build({.scene = f.scene, .gameSpeed = 200, .bytecode = form == 1});
            ASSERT_FALSE(image.empty());
            const RunResult run = RunRunner({"-game", Write("forms/data.win", image)});
            EXPECT_EQ(run.exitCode, f.exitCode) << run.output;
            EXPECT_NE(run.output.find(form == 0 ? f.compiled : f.bytecode), std::string::npos) << run.output;
        }
    }
}
