// The start-up sequence: its order, the restart loop, the ways a pass ends early (and what it
// says), a quit request at any step, the files read beside the game, the audio stopped before the
// game image goes, and the "@" file move.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "runner/audio/stream/ogg_audio.h"
#include "runner/fx/effects_manager.h"
#include "runner/host/command_line.h"
#include "runner/host/game_options.h"
#include "runner/host/host_probe.h"
#include "runner/host/host_state.h"
#include "runner/host/startup.h"
#include "runner/window/dialogs.h"
#include "runner/window/window.h"
#include "runner/platform/runner_options.h"
#include "runner/instance/game_builtins.h"
#include "runner/instance/variables/builtin_variables_init.h"
#include "runner/instance/object_type.h"
#include "runner/room/room.h"
#include "runner/script/code/compiled_code.h"
#include "runner/script/error/console.h"
#include "runner/script/error/error.h"
#include "runner/script/value/js_protocol.h"
#include "runner/script/value/object_base.h"
#include "tools/datafile/audio_chunks.h"
#include "tools/datafile/datafile_builder.h"
#include "tools/datafile/effect_chunks.h"
#include "tools/datafile/object_chunks.h"
#include "tests/support/builtin_call.h"
#include "tests/support/host_seams_scope.h"
#include "tools/datafile/room_chunks.h"

namespace fs = std::filesystem;

namespace {

// These records are globals because the probe and the log hook take plain functions, which carry
// no state of their own. They keep growing over several passes, so a test that runs more than one
// case clears them in between.
std::vector<std::string> g_steps;
std::vector<std::string> g_lines;
std::vector<std::string> g_commandLines;  // the command line each pass parsed

// What a test does once the game runs, at the main loop's step, in place of any frame (the passes
// run headless, where no frame runs).
void (*g_whileRunning)() = nullptr;

// Stands behind the host's step probe. The step is recorded before the test's own action runs, so
// "MainLoop" is in the list even while that action looks at the state. The command line is copied
// at its parse step because a second pass replaces it.
void RecordStep(const char* step) {
    g_steps.push_back(step);
    if (std::string(step) == "Runner_ParseCommandLine") g_commandLines.push_back(g_CommandLine);
    if (std::string(step) == "MainLoop" && g_whileRunning) g_whileRunning();
}

// The start-up steps a test makes fail, as a subsystem that refuses would.
std::vector<std::string> g_failing;

// Answers the probe's question whether a step should fail. With an empty list no step does.
bool Fails(const char* step) { return std::find(g_failing.begin(), g_failing.end(), step) != g_failing.end(); }
void RecordLine(const char* text) { g_lines.push_back(text); }

// A folder of its own under /tmp for one test, removed with everything in it when the object goes.
class ScratchFolder {
public:
    ScratchFolder() {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/runner_startup_XXXXXX";
        path_ = mkdtemp(pattern);
    }
    ~ScratchFolder() {
        std::error_code error;
        // Gives the owner full rights on the folder first, since its entries cannot be removed
        // without them. Errors go into the code, because an exception leaving a destructor would
        // end the program.
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, error);
        fs::remove_all(path_, error);
    }
    // A copy would delete the folder while the other object still uses it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& path() const { return path_; }
    // Joins like a path but gives a string. The slash binds tighter than plus, so "text" + folder
    // / "name" first joins the path and then adds it to the text.
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

void WriteFile(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    // The temporary stream closes at the end of the statement, so the text is in the file when the
    // function returns.
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A file of `size` bytes of which only the first `text` is written: sparse, so gigabytes cost
// no disk.
void SparseFile(const std::string& path, const std::string& text, uint64_t size) {
    fs::create_directories(fs::path(path).parent_path());
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path;
    EXPECT_EQ(write(fd, text.data(), text.size()), ssize_t(text.size()));
    // Sets the length after the write. The part past the text is a hole that reads as zeros and
    // takes no blocks on a file system with sparse files.
    EXPECT_EQ(ftruncate(fd, off_t(size)), 0);
    close(fd);
}

}  // namespace

// --- the command line text ---

TEST(StartupCommandLine, ArgumentsComeBackAsTheSameTokens) {
    // Joins the arguments into one line and splits it again; the tokens must equal the arguments.
    // Spaces, empty arguments, tabs, bytes above ASCII and double quotes are the cases a plain
    // join with blanks would lose or change.
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> tokens;
    };
    const Case cases[] = {
        {{"runner", "-game", "/games/my game/data.win"}, {"runner", "-game", "/games/my game/data.win"}},
        {{"runner", "-output", "", "-headless"}, {"runner", "-output", "", "-headless"}},
        {{"runner", "tab\there", "caf\xc3\xa9"}, {"runner", "tab\there", "caf\xc3\xa9"}},
        // Double quotes are kept, wherever they are.
        {{"runner", "say \"hi\""}, {"runner", "say \"hi\""}},
        {{"runner", "-game", "/games/\"quoted\".win"}, {"runner", "-game", "/games/\"quoted\".win"}},
        {{"runner", "\"", "\"\"", "a\"\"b", "\"a b\""}, {"runner", "\"", "\"\"", "a\"\"b", "\"a b\""}},
    };
    for (const Case& c : cases) {
        std::vector<char*> argv;
        // The pointers lead into the case's own strings, which outlive the call.
        for (const std::string& a : c.arguments) argv.push_back(const_cast<char*>(a.c_str()));
        const std::string line = Runner_BuildCommandLine(int(argv.size()), argv.data());
        EXPECT_EQ(CommandLine_Split(line.c_str()), c.tokens) << line;
    }
}

// --- the "@" move ---

TEST(StartupMoveAtFiles, RestoresNestedPathsInsideTheFolderOnly) {
    ScratchFolder game;
    ScratchFolder outside;
    WriteFile(game / "a@b@c.txt", "nested");
    WriteFile(game / "plain.txt", "plain");
    WriteFile(game / ".hidden@x.txt", "hidden");
    WriteFile(game / "locked@x.txt", "locked");
    // Read-only for everybody, which is enough to keep the file where it is although its target
    // path is fine.
    chmod((game / "locked@x.txt").c_str(), 0444);
    // Would become "../escape.txt", one level above the game's folder; the next name climbs out in
    // the same way after first going into "a".
    WriteFile(game / "..@escape.txt", "up");
    WriteFile(game / "a@..@..@escape.txt", "up");
    WriteFile(game / "@lead.txt", "empty part");
    WriteFile(game / "x@@y.txt", "empty part");
    WriteFile(game / ".@dot.txt", "dot");
    WriteFile(game / "win\\dir@f.txt", "backslash");
    // Its target "keep/old.txt" is written on the next line, so moving it would replace an
    // existing file.
    WriteFile(game / "keep@old.txt", "new");
    WriteFile(game / "keep/old.txt", "old");
    // A folder inside the game that leads outside it: "link/stolen.txt" looks nested but would
    // land in the other scratch folder.
    fs::create_symlink(outside.path(), game / "link");
    WriteFile(game / "link@stolen.txt", "through a link");
    // A folder whose name has an "@" in it; the move is for files.
    fs::create_directory(game / "dir@name");

    EXPECT_EQ(Runner_MoveAtFiles(game.path()), 1);

    EXPECT_EQ(ReadFile(game / "a/b/c.txt"), "nested");
    EXPECT_FALSE(fs::exists(game / "a@b@c.txt"));
    // Everything else stays where it is, and nothing was written outside or overwritten.
    for (const char* name : {"plain.txt", ".hidden@x.txt", "locked@x.txt", "..@escape.txt", "a@..@..@escape.txt",
                             "@lead.txt", "x@@y.txt", ".@dot.txt", "win\\dir@f.txt", "keep@old.txt",
                             "link@stolen.txt", "dir@name"})
        EXPECT_TRUE(fs::exists(game / name)) << name;
    // A refused name leaves no half-made path either: "x@@y.txt" must not have created its first
    // folder.
    EXPECT_FALSE(fs::exists(game / "x"));
    EXPECT_EQ(ReadFile(game / "keep/old.txt"), "old");
    EXPECT_TRUE(fs::is_empty(outside.path()));
    // Both climbing names would have ended here, next to the game's folder.
    EXPECT_FALSE(fs::exists(fs::path(game.path()).parent_path() / "escape.txt"));
}

TEST(StartupMoveAtFiles, MissingFolderMovesNothing) {
    EXPECT_EQ(Runner_MoveAtFiles("/nonexistent/folder/of/runner/tests"), 0);
}

// --- the game's preparation ---

// A new game starts with its score, lives and transition as the runner first has them.
TEST(StartupGamePrepare, ResetsTheGameVariables) {
    // The variables are global to the test program, so the whole state is copied and put back at
    // the end.
    const GameVariablesState saved = g_GameVariables;
    // All three values differ from the ones expected after the reset, so a field left untouched
    // shows up.
    g_GameVariables.score = 5;
    g_GameVariables.lives = 3;
    g_GameVariables.transitionKind = 2;

    Game_Prepare();

    EXPECT_EQ(g_GameVariables.score, 0);
    EXPECT_EQ(g_GameVariables.lives, -1);
    EXPECT_EQ(g_GameVariables.transitionKind, 0);
    g_GameVariables = saved;
}

// --- the sequence ---

namespace {

// A game with a header, its options and its first room, "rStart"; `extra` adds chunks.
std::string WriteGame(const std::string& path, void (*extra)(DataFileBuilder&) = nullptr) {
    // Builds the smallest game the tests start from. The callback is a plain function pointer, so
    // lambdas passed to it capture nothing and tests hand data over through statics.
    DataFileBuilder builder;
    DataFileBuilder::Header header;
    header.gameName = "startup_test";
    header.displayName = "Start-up Test";
    header.windowWidth = 320;
    header.windowHeight = 200;
    // Room index 0, which is the single room written below, so it is the one the game starts in.
    header.roomOrder = {0};
    builder.Gen8(header);
    builder.Optn({});
    if (extra) extra(builder);
    RoomRecord room;
    room.name = "rStart";
    WriteRoom(builder, {room});
    fs::create_directories(fs::path(path).parent_path());
    EXPECT_TRUE(builder.WriteFile(path));
    return path;
}

// Runs the whole program entry point inside the test process. Probes record each start-up step and
// log line, and a callback at the main loop's step looks at the running game and then ends it.
// SetUp and TearDown put the globals back so that passes do not affect each other, and one test
// calls them by hand between its cases.
class StartupSequenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An unset variable and an empty one are both kept as the empty string; TearDown unsets it
        // in either case.
        savedXdg_ = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
        // Points the user's data folder into the scratch folder, so that a pass does not touch the
        // real one.
        setenv("XDG_DATA_HOME", (folder_ / "save").c_str(), 1);
        fs::create_directories(folder_ / "program");
        // An existing but empty program folder: a run that names no game finds none unless the
        // test writes a data.win there.
        Startup_SetDefaultGameDirectory(folder_ / "program");
        savedVerbose_ = VerboseLog;
        // Sends the verbose lines to the debug console, so that the log hook set next can collect
        // them for the tests.
        VerboseLog = &DebugConsole;
        Console_SetLogHook(RecordLine);
        g_HostProbe = HostProbe{};
        g_HostProbe.startupStep = RecordStep;
        g_HostProbe.failStep = Fails;
        g_failing.clear();
        // One look at the state, then the game ends as a window close would.
        g_whileRunning = [] {
            g_Running = false;
            g_QuitReceived = true;
        };
        g_steps.clear();
        g_lines.clear();
        g_commandLines.clear();
    }
    void TearDown() override {
        g_HostProbe = HostProbe{};
        g_whileRunning = nullptr;
        g_failing.clear();
        // A finished pass leaves this false, as one of the tests below checks, so it is set again
        // for whatever runs next in this process.
        g_GameRunning = true;
        Console_SetLogHook(nullptr);
        VerboseLog = savedVerbose_;
        Startup_SetDefaultGameDirectory("");
        if (savedXdg_.empty())
            unsetenv("XDG_DATA_HOME");
        else
            setenv("XDG_DATA_HOME", savedXdg_.c_str(), 1);
        // Parses an empty line last, so that the options of the test's final run do not stay in
        // force. The probe is already reset, so this adds no step to the record.
        Runner_ParseCommandLine("");
    }

    // Takes the list by value because the entry point wants writable arguments. The program name
    // goes in before any pointer is taken, since the insert can move the strings.
    static int Run(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "runner");
        std::vector<char*> argv;
        for (std::string& a : arguments) argv.push_back(a.data());
        return Runner_Main(int(argv.size()), argv.data());
    }

    static bool Stepped(const std::string& step) {
        return std::find(g_steps.begin(), g_steps.end(), step) != g_steps.end();
    }
    static int Count(const std::string& step) { return int(std::count(g_steps.begin(), g_steps.end(), step)); }
    // Compares the start of each line, so a test can leave out a tail that varies, such as a size.
    static bool Logged(const std::string& start) {
        return std::any_of(g_lines.begin(), g_lines.end(),
                           [&](const std::string& line) { return line.rfind(start, 0) == 0; });
    }
    // True when `expected` appears in `seen` in this order (other entries may lie between).
    static bool InOrder(const std::vector<std::string>& seen, const std::vector<std::string>& expected,
                        bool prefix = false) {
        // Counts how many expected entries have been met so far. With A, X, B seen and A, B
        // expected it goes 1, 1, 2 and ends true; with B before A it stops at 1 and the result is
        // false.
        size_t next = 0;
        for (const std::string& s : seen) {
            // Stops before the index runs past the end of the expected list.
            if (next == expected.size()) break;
            const bool match = prefix ? s.rfind(expected[next], 0) == 0 : s == expected[next];
            if (match) ++next;
        }
        return next == expected.size();
    }

    // Every pass fills the host's seams.
    test_support::HostSeamsScope seams_;
    ScratchFolder folder_;
    tagIConsole* savedVerbose_ = nullptr;
    std::string savedXdg_;
};

}  // namespace

TEST_F(StartupSequenceTest, APassRunsEveryStepInItsOrder) {
    const std::string game = WriteGame(folder_ / "bundle/data.win");
    // The window's size as the graphics start on it.
    static std::pair<int32_t, int32_t> windowSize;
    // Takes the place of the plain recorder, so it must call it: that call also runs the test's
    // main loop action, which ends the game.
    g_HostProbe.startupStep = [](const char* step) {
        if (std::string(step) == "GraphicsInit") windowSize = {Window_State().clientWidth, Window_State().clientHeight};
        RecordStep(step);
    };

    EXPECT_EQ(Run({"-game", game, "-headless"}), 0);

    // The size in the game's header is already in force when the graphics start.
    EXPECT_EQ(windowSize, std::make_pair(320, 200));
    // Steps not listed may lie in between; what is pinned is the order. The shutdown part matters
    // as much as the start: for instance, rooms and objects are freed before the game file is
    // released.
    EXPECT_TRUE(InOrder(g_steps, {"Runner_ParseCommandLine", "Crash_Install", "SetOutOfMemoryHandler", "Timing_Init",
                                  "Crc32Table", "ScriptRuntime_Init", "Variable_BuiltIn_Init", "ProcessMessages",
                                  "Timing_SetSchedulerResolution", "MarkMainThread", "JobManager",
                                  "MemoryManager_Init", "Code_FillLinkRecord", "Options_ReadWindowsIni",
                                  "DebugInfo_Load", "ReadGameFile", "LoadGame_PrePass", "Window_Create",
                                  "GraphicsInit", "IO_Init", "BeginScene", "ResetCallStack", "LoadGameData",
                                  "Variable_Global_Init", "PrepareGame", "Audio_Init", "Game_Prepare",
                                  "Script_Prepare", "TimeLine_Prepare", "Object_Prepare", "Room_Prepare",
                                  "Sequence_Prepare", "PushRenderState", "Run_Start", "FocusWindow",
                                  "SetupFrameTimer", "MainLoop", "Run_GameEnd", "IO_Shutdown",
                                  "Profiler_Shutdown", "Function_Clear", "Room_FreeAll", "Object_FreeAll",
                                  "Script_Free", "BuiltinVar_Clear", "DataFile_Release", "JobManager_Shutdown",
                                  "GC_Shutdown", "ResetRoomBookkeeping"}));
    EXPECT_TRUE(InOrder(g_lines,
                        {"Create Error Form\n", "\n***************************************\n", "RunnerLoadGame: ",
                         "RunnerLoadGame() - " + game, "QZG Game launching. Game file: " + game,
                         "Checking if INIFile exists at " + folder_ / "bundle/options.ini", "Reading File ",
                         "Loaded File ", "Get Resolution\n", "Create Window\n", "Init Graphics\n", "GR_D3D_Init()\n",
                         "Background_InitTextures()\n", "Sprite_InitTextures()\n", "IO Init\n",
                         "Process Messages\n", "Splash!\n", "Start Frame\n", "Part Create Textures\n",
                         "Debug Init Remote Interface\n", "VM Init\n", "Create Load Form\n", "Do The Work\n",
                         "LoadGameData()\n", "Variable_Global_Init()\n", "PrepareGame()\n", "Audio_Init()\n",
                         "Game_Prepare()\n", "Script_Prepare() \n", "TimeLine_Prepare() \n", "Object_Prepare() \n",
                         "Room_Prepare() \n", "Finished PrepareGame() \n", "Run_Start\n"},
                        true));
    // The bundle has no options.ini. The pass says that it checks for one, but the line that
    // reports the file as found must be absent.
    EXPECT_FALSE(Logged("INIFile "));
    EXPECT_EQ(Count("Runner_ParseCommandLine"), 1);
}

TEST_F(StartupSequenceTest, FilesBesideTheGameAreReadFromTheBundle) {
    const std::string game = WriteGame(folder_ / "bundle/data.win");
    // The margin of 4 is read back while the game runs, which shows that the file was parsed and
    // not just found.
    WriteFile(folder_ / "bundle/options.ini", "[Windows]\nSleepMargin=4\n");
    // Starts with the right tag, but the bytes where the length belongs are plain text, so the
    // reader has to reject it.
    WriteFile(folder_ / "bundle/data.qzdebug", "FORM but not the size it says");
    static int32_t marginWhileRunning;
    // Replaces the default action and only clears the running flag, with no quit received. The
    // pass still ends with exit code 0.
    g_whileRunning = [] {
        marginWhileRunning = g_RunnerOptions.sleepMargin;
        g_Running = false;
    };

    EXPECT_EQ(Run({"-game", game, "-headless"}), 0);

    EXPECT_TRUE(Logged("INIFile " + folder_ / "bundle/options.ini" + " Exists, loading....\n"));
    EXPECT_EQ(marginWhileRunning, 4);
    // Broken debug information is no reason to stop the game.
    EXPECT_TRUE(Logged("Ignoring malformed debug information " + folder_ / "bundle/data.qzdebug"));
    EXPECT_TRUE(Stepped("MainLoop"));
}

TEST_F(StartupSequenceTest, TheGameOptionsTurnErrorDialogsBackOn) {
    const std::string game = WriteGame(folder_ / "bundle/data.win");
    static bool dialogsOffWhileRunning;
    g_whileRunning = [] {
        dialogsOffWhileRunning = g_ErrorSettings.noErrorDialogs;
        g_Running = false;
    };

    // The command line asks for no error dialogs, yet they are on by the time the game runs: the
    // options stored in the game are applied after the command line.
    EXPECT_EQ(Run({"-noerrors", "-game", game, "-headless"}), 0);

    EXPECT_FALSE(dialogsOffWhileRunning);
}

// Start-up gives the game's display name to the one caption: a dialog is titled with it (as the
// window is) until a script sets another.
TEST_F(StartupSequenceTest, ADialogIsTitledWithTheGamesDisplayName) {
    const std::string game = WriteGame(folder_ / "bundle/data.win");
    static std::vector<std::string> seen;  // each dialog's title, and window_get_caption's text after it
    seen.clear();
    g_whileRunning = [] {
        const DialogProvider saved = g_DialogProvider;
        g_DialogProvider.question = [](const char* caption, const char*) {
            seen.push_back(caption);
            return false;
        };
        // Calls a builtin by name with one text or with no argument. A null text passes a count of
        // 0, although the array still holds one undefined value.
        auto call = [](const char* name, const char* text) {
            RValue arg, result;
            if (text) RValue_InitString(&arg, text);
            else arg.InitUndefined();
            RValue* args[] = {&arg};
            Builtin_CallByName(name, result, text ? 1 : 0, args);
            // Keeps only text results, so window_get_caption adds an entry while the question's
            // answer and window_set_caption add none. That is why four entries are expected from
            // five calls.
            if (result.Kind() == VALUE_STRING) seen.push_back(RValue_StringText(result));
            // After the text has been copied out, since freeing the result releases its string.
            result.Free();
            arg.Free();
        };
        call("show_question", "Quit?");
        call("window_get_caption", nullptr);
        call("window_set_caption", "Renamed");
        call("show_question", "Quit?");
        call("window_get_caption", nullptr);
        g_DialogProvider = saved;
        g_Running = false;
        g_QuitReceived = true;
    };

    EXPECT_EQ(Run({"-game", game, "-headless"}), 0);

    EXPECT_EQ(seen, (std::vector<std::string>{"Start-up Test", "Start-up Test", "Renamed", "Renamed"}));
}

// Start-up registers each module's chunk readers with the walker: the host's options, the
// instances' object types and the rooms are all read.
TEST_F(StartupSequenceTest, EachModulesChunksReachTheirReaders) {
    const std::string game = WriteGame(folder_ / "bundle/data.win", [](DataFileBuilder& b) {
        ObjtObject object;
        object.name = "oProbe";
        WriteObjt(b, {object});
    });
    static uint64_t optionBits;
    static int32_t object, room;
    // Reset to values the checks reject, so a loop action that did not run cannot pass for a
    // successful read.
    optionBits = 0;
    object = room = -1;
    g_whileRunning = [] {
        optionBits = GameOptions_Settings().optionBits;
        object = Object_FindByName("oProbe");
        room = Room_FindByName("rStart");
        g_Running = false;
    };

    EXPECT_EQ(Run({"-game", game, "-headless"}), 0);

    EXPECT_NE(optionBits, 0u);
    EXPECT_GE(object, 0);
    // Index 0, because the game writer puts this room first and adds no other.
    EXPECT_EQ(room, 0);
}

// --- the game's end as the runtime sees it ---

namespace startup_test_end {

std::vector<std::string> g_globalsRun;

// The name is a template argument because a compiled function has no place to carry data: each
// instance is a separate function that records its own name. With the flag set it also asks for
// the game's end, just as a script would.
template <const char* Name, bool EndsTheGame>
RValue& GlobalScript(QZObjectBase*, QZObjectBase*, RValue& result, int32_t, RValue**) {
    g_globalsRun.push_back(Name);
    if (EndsTheGame) {
        RValue unused;
        unused.InitUnset();
        F_GameEnd(unused, nullptr, nullptr, 0, nullptr);
    }
    return result;
}
// Arrays at namespace scope, because a template argument of pointer type needs an object with a
// fixed address; a string literal would not do.
constexpr char kEnds[] = "zvs_GlobalScript_Ends";
constexpr char kLater[] = "zvs_GlobalScript_Later";

int g_disposals = 0;
void CountDisposal(RValue&, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { ++g_disposals; }

}  // namespace startup_test_end

TEST_F(StartupSequenceTest, AGameEndAGlobalScriptAsksForStopsTheLaterGlobalScripts) {
    using namespace startup_test_end;
    CompiledCodeScope compiled;
    CompiledCode_AddFunction(kEnds, reinterpret_cast<CompiledFunction>(&GlobalScript<kEnds, true>), nullptr);
    CompiledCode_AddFunction(kLater, reinterpret_cast<CompiledFunction>(&GlobalScript<kLater, false>), nullptr);
    // Looked up after both functions are registered. The game's list of global scripts refers to
    // them by these indices.
    const int32_t ends = CompiledCode_FindFunction(kEnds), later = CompiledCode_FindFunction(kLater);
    static std::vector<int32_t> order;
    // The script that ends the game comes first, so the later one would run if the request were
    // not noticed between them.
    order = {ends, later};
    const std::string game =
        WriteGame(folder_ / "bundle/data.win", [](DataFileBuilder& b) { b.Glob(order); });
    g_globalsRun.clear();

    EXPECT_EQ(Run({"-game", game, "-headless"}), 0);

    // Just the first script ran. The exit code is still 0, since a game that ends itself has not
    // failed.
    EXPECT_EQ(g_globalsRun, std::vector<std::string>{kEnds});
    EXPECT_TRUE(Logged("Game ended before loading first room"));
}

// Dispose handlers run only while the game runs: a struct left for the collector when the loop
// stops is freed at the game's end without its handler.
TEST_F(StartupSequenceTest, NoDisposeHandlerRunsOnceTheGameHasStopped) {
    using namespace startup_test_end;
    const std::string game = WriteGame(folder_ / "bundle/data.win");
    g_disposals = 0;
    static bool runningInLoop;
    g_whileRunning = [] {
        runningInLoop = g_GameRunning;
        // Made inside the loop and kept by no variable of the game, so it is left for the
        // collector. With the handler attached on the next line, a disposal would raise the
        // counter.
        QZObjectBase* left = QZObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
        left->AddNamedObject("@@Dispose@@", JS_NewFunctionObject(CountDisposal, 0, false), 0);
        g_Running = false;
    };

    EXPECT_EQ(Run({"-game", game, "-headless"}), 0);

    // Shows that the flag was up while the struct was made; the next check shows that it was down
    // after the pass. Without the first, a count of zero would say little.
    EXPECT_TRUE(runningInLoop);
    EXPECT_FALSE(g_GameRunning);
    EXPECT_EQ(g_disposals, 0);
}

// Some cases break the data file itself, others make a named step report failure through the
// probe. Either way the pass must return 1, log the message for that step and skip the first room.
TEST_F(StartupSequenceTest, AFailedStepNeverEntersTheFirstRoom) {
    struct Case {
        const char* name;
        void (*setUp)();
        void (*extraChunks)(DataFileBuilder&);
        const char* message;
    };
    const Case cases[] = {
        {"the data file's second walk", nullptr, [](DataFileBuilder& b) { b.RawChunk("ZZZZ", {1, 2, 3, 4}); },
         "Failed to load the game\n"},
        {"a script without code", nullptr, [](DataFileBuilder& b) { b.Scpt({{"zvs_Script_Missing", 99999}}); },
         "Failed to compile the scripts.\n"},
        {"time lines", [] { g_failing = {"TimeLine_Prepare"}; }, nullptr,
         "Failed to compile the actions in the time lines.\n"},
        {"objects", [] { g_failing = {"Object_Prepare"}; }, nullptr,
         "Failed to compile the actions in the objects.\n"},
        {"sequences", [] { g_failing = {"Sequence_Prepare"}; }, nullptr, "Failed to prepare Sequences\n"},
        {"the graphics device", [] { g_failing = {"GraphicsInit"}; }, nullptr,
         "Failed to start the graphics device\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's name is its folder, so no case reads a file left by another.
        const std::string game = WriteGame(folder_ / (std::string(c.name) + "/data.win"), c.extraChunks);
        g_steps.clear();
        g_lines.clear();
        // Comes after the clearing done by SetUp, which would otherwise empty the list of failing
        // steps again.
        if (c.setUp) c.setUp();

        EXPECT_EQ(Run({"-game", game, "-headless"}), 1);

        EXPECT_TRUE(Logged(c.message));
        EXPECT_FALSE(Stepped("Run_Start"));
        EXPECT_FALSE(Stepped("MainLoop"));
        // The pass still ends with shutdown and release.
        EXPECT_TRUE(Stepped("IO_Shutdown"));
        EXPECT_TRUE(Stepped("GC_Shutdown"));
        // Clears the failing steps and the probes between cases. The scratch folder is a member
        // and not made in SetUp, so it stays for the next case.
        TearDown();
        SetUp();
    }
}

TEST_F(StartupSequenceTest, WithoutAGameToReadThePassEndsWithExitCodeOne) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string message;
    };
    // A folder with a game file's name: the path exists, so the check has to look at what kind of
    // entry it is.
    fs::create_directories(folder_ / "folder.win");
    // The first two cases name no game and rely on the program folder being empty. The second also
    // leaves out "-headless", so the runner may ask for a file, but no dialog is there to answer.
    const Case cases[] = {
        {"no game file, headless", {"-headless"}, "No game file"},
        {"no game file, no file dialog", {}, "No game file"},
        {"a missing file", {"-game", folder_ / "missing.win", "-headless"},
         "Unable to find game!!: " + folder_ / "missing.win"},
        {"a folder", {"-game", folder_ / "folder.win", "-headless"}, "Unable to find game!!: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_steps.clear();
        g_lines.clear();
        EXPECT_EQ(Run(c.arguments), 1);
        EXPECT_TRUE(Logged(c.message));
        EXPECT_FALSE(Stepped("LoadGame_PrePass"));
        EXPECT_FALSE(Stepped("Run_Start"));
        // A pass without a game does not lead to another attempt.
        EXPECT_EQ(Count("Runner_ParseCommandLine"), 1);
    }
}

TEST_F(StartupSequenceTest, DefaultGameIsDataWinBesideTheProgramUnlessTheCommandLineNamesOne) {
    const std::string beside = WriteGame(folder_ / "program/data.win");
    const std::string other = WriteGame(folder_ / "other/game.win");
    static std::string loaded;
    // Does not record steps, so it has to run the main loop action itself; otherwise nothing would
    // end the game.
    g_HostProbe.startupStep = [](const char* step) {
        if (std::string(step) == "LoadGame_PrePass") loaded = g_GameFilePath;
        if (std::string(step) == "MainLoop") g_whileRunning();
    };

    EXPECT_EQ(Run({"-headless"}), 0);
    EXPECT_EQ(loaded, beside);
    EXPECT_EQ(Run({"-game", other, "-headless"}), 0);
    EXPECT_EQ(loaded, other);
    // A relative path is made absolute.
    const fs::path working = fs::current_path();
    fs::current_path(folder_.path());
    // The path goes through "other" twice, so the equality below shows that it was resolved
    // against the working directory and its ".." taken out.
    EXPECT_EQ(Run({"-game", "other/../other/game.win", "-headless"}), 0);
    fs::current_path(working);
    EXPECT_EQ(loaded, other);
}

TEST_F(StartupSequenceTest, ExitNamesASecondGameRunInAnotherPass) {
    const std::string first = WriteGame(folder_ / "first/data.win");
    // The space in the folder's name makes the second pass depend on the quotes around the path.
    const std::string second = WriteGame(folder_ / "second dir/data.win");

    EXPECT_EQ(Run({"-game", first, "-exit", second, "-headless"}), 0);

    ASSERT_EQ(g_commandLines.size(), 2u);
    // The second pass gets a command line built for it, with just the game's path. The "-headless"
    // of the first is not in it either.
    EXPECT_EQ(g_commandLines[1], "-game \"" + second + "\"");
    EXPECT_EQ(Count("Run_Start"), 2);
    EXPECT_TRUE(Logged("Loaded File " + first));
    EXPECT_TRUE(Logged("Loaded File " + second));
    // The second pass parsed only "-game": no "-exit" carried over, no third pass.
    EXPECT_TRUE(g_RunnerOptions.exitGame.empty());
}

TEST_F(StartupSequenceTest, TheSecondGameKnowsNothingOfTheFirstGamesEffects) {
    const std::string first = WriteGame(folder_ / "first/data.win", [](DataFileBuilder& b) {
        WriteEffects(b, {{"_filter_glow", R"({"name":"filter_glow","type":"filter"})"}});
    });
    const std::string second = WriteGame(folder_ / "second/data.win");
    // Gets one entry for each pass, in order, because the same loop action runs in both.
    static std::vector<bool> glowKnown;
    glowKnown.clear();
    g_whileRunning = [] {
        glowKnown.push_back(g_EffectsManager.definitions.count("_filter_glow") != 0);
        g_Running = false;
    };

    EXPECT_EQ(Run({"-game", first, "-exit", second, "-headless"}), 0);

    // The second game has no effects of its own, so an effect found there could only be left over
    // from the first.
    EXPECT_EQ(glowKnown, (std::vector<bool>{true, false}));
    EXPECT_EQ(g_EffectsManager.hiddenInstance, nullptr);
    EXPECT_FALSE(g_EffectsManager.initialised);
}

namespace {

// The names of the process's threads whose name starts with one of `prefixes`.
std::vector<std::string> ThreadsNamed(const std::vector<std::string>& prefixes) {
    std::vector<std::string> found;
    for (const fs::directory_entry& task : fs::directory_iterator("/proc/self/task")) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        for (const std::string& prefix : prefixes)
            if (name.rfind(prefix, 0) == 0) found.push_back(name);
    }
    return found;
}

// The first prefix also matches longer names such as "Audio Sync", the thread this test starts.
const std::vector<std::string> kAudioThreads{"Audio", "Ogg Stream"};
std::vector<std::string> g_audioThreadsAtImageRelease;

}  // namespace

// A looping sync group decodes its Ogg track from the game image on its own thread: when the
// image goes, no audio thread is left to read it.
TEST_F(StartupSequenceTest, TheAudioThreadsHaveStoppedWhenTheGameImageGoes) {
    // The track is packed into the game's data file, so the decoding thread reads from the very
    // memory that is released at the end.
    const std::string game = WriteGame(folder_ / "bundle/data.win", [](DataFileBuilder& b) {
        SoundRecord music;
        music.fileName = "mus_loop";
        music.kind = 102;
        WriteSond(b, {music});
        std::ifstream in(std::string(HOST_TEST_AUDIO_DATA) + "/mono_48k.ogg", std::ios::binary);
        WriteAudo(b, {std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {})});
    });
    static std::vector<std::string> whilePlaying;
    whilePlaying.clear();
    // A placeholder that fails the last check if the release step is never reached; an empty list
    // here would pass without proof.
    g_audioThreadsAtImageRelease = {"not released"};
    g_whileRunning = [] {
        const int32_t group = Audio_SyncGroupCreateCore(true);
        EXPECT_EQ(Audio_PlayInSyncGroupCore(group, 0), 0);
        Audio_StartSyncGroupCore(group);
        // The group's thread takes the start at its next pass: once it plays, it has named
        // itself and decodes from the image.
        for (int i = 0; i < 1000 && !Audio_SyncGroupIsPlayingCore(group); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Proof that the thread was there in mid-game. Without it, finding no audio thread at the
        // release would prove nothing.
        whilePlaying = ThreadsNamed({"Audio Sync"});
        g_Running = false;
    };
    g_HostProbe.startupStep = [](const char* step) {
        RecordStep(step);
        // Looks at the release step itself, not after the run, because a thread that stops a
        // little later would already have read freed memory.
        if (std::string(step) == "DataFile_Release") g_audioThreadsAtImageRelease = ThreadsNamed(kAudioThreads);
    };

    EXPECT_EQ(Run({"-game", game, "-headless"}), 0);

    EXPECT_EQ(whilePlaying, std::vector<std::string>{"Audio Sync"});
    EXPECT_EQ(g_audioThreadsAtImageRelease, std::vector<std::string>{});
}

TEST_F(StartupSequenceTest, APathWithDoubleQuotesReachesTheGameUnchanged) {
    const std::string first = WriteGame(folder_ / "the \"first\"/data.win");
    // This path begins with a quote and reaches its pass through the command line built for the
    // second game, so it is joined and split once more than the first.
    const std::string second = WriteGame(folder_ / "\"second\"/data.win");

    EXPECT_EQ(Run({"-game", first, "-exit", second, "-headless"}), 0);

    EXPECT_EQ(Count("Run_Start"), 2);
    // The bracket follows the path directly in the log line, so a path cut short or with an extra
    // quote at its end does not match.
    EXPECT_TRUE(Logged("Loaded File " + first + "("));
    EXPECT_TRUE(Logged("Loaded File " + second + "("));
}

TEST_F(StartupSequenceTest, WhatIsNoGameFileIsRefusedWithTheReason) {
    fs::create_directories(folder_ / "folder.win");
    // Opening a FIFO for reading normally blocks until someone writes to it, so the run would hang
    // here if its kind were not checked without waiting.
    ASSERT_EQ(mkfifo((folder_ / "fifo.win").c_str(), 0644), 0);
    WriteFile(folder_ / "empty.win", "");
    // 5 shifted by 30 is 5368709120 bytes, more than the 4294967295 that fit in 32 bits. The tag
    // at its start is right, so the size alone is the reason to refuse it.
    SparseFile(folder_ / "huge.win", "FORM", uint64_t(5) << 30);
    struct Case {
        std::string path;
        std::string reason;
    };
    const Case cases[] = {
        {folder_ / "missing.win", "cannot be opened: No such file or directory"},
        {folder_ / "folder.win", "is a directory, not a file"},
        {folder_ / "fifo.win", "is a FIFO, not a regular file"},  // and no wait for a writer
        {folder_ / "empty.win", "is empty"},
        {folder_ / "huge.win", "is 5368709120 bytes, more than the 4294967295 a game file can hold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        g_steps.clear();
        g_lines.clear();
        EXPECT_EQ(Run({"-game", c.path, "-headless"}), 1);
        // Both parts are one logged text: the general message with the path, then the path again
        // with the particular reason.
        EXPECT_TRUE(Logged("Unable to find game!!: " + c.path + "\n-game: " + c.path + " " + c.reason + ".\n"));
        EXPECT_FALSE(Stepped("LoadGame_PrePass"));
    }
}

TEST_F(StartupSequenceTest, ADataFileTheLoaderRefusesSaysWhatIsWrong) {
    struct Case {
        const char* name;
        std::string (*write)(const std::string& path);
        std::string message;
    };
    // Unlike the cases above, these files can be opened and are not empty; the fault lies in their
    // contents, and the loader has to name it.
    const Case cases[] = {
        {"no header chunk",
         [](const std::string& path) {
             DataFileBuilder builder;
             // Options but no header, so the file is a sound container that still lacks what a
             // game needs.
             builder.Optn({});
             fs::create_directories(fs::path(path).parent_path());
             EXPECT_TRUE(builder.WriteFile(path));
             return path;
         },
         "Data file is malformed: it has no header chunk (GEN8)\n"},
        {"a container length of all ones",
         [](const std::string& path) {
             // The length of 8 is given because the text is bytes, not a C string. It makes the
             // whole file a tag and a length field of 4294967295, while the real size is 8, and
             // the message quotes both.
             WriteFile(path, std::string("FORM\xff\xff\xff\xff", 8));
             return path;
         },
         "Error attempting to load wad file with unexpected size 8 szFORM 4294967295\n"},
        {"a chunk tag with its high bit set",
         [](const std::string& path) {
             // The message shows the unprintable byte as a question mark and adds the tag as an
             // unsigned number: the bytes 5A 5A 5A FF, lowest first, are 0xFF5A5A5A, or
             // 4284111450. A signed reading would come out negative.
             return WriteGame(path, [](DataFileBuilder& b) { b.RawChunk("ZZZ\xff", {1, 2, 3, 4}); });
         },
         "unknown Chunk ZZZ?:4284111450\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string game = c.write(folder_ / (std::string(c.name) + "/data.win"));
        g_steps.clear();
        g_lines.clear();

        EXPECT_EQ(Run({"-game", game, "-headless"}), 1);

        EXPECT_TRUE(Logged(c.message));
        EXPECT_TRUE(Logged("Failed to load the game\n"));
        // The load stops at the first fault, so no later error about a missing function may pile
        // up on it.
        EXPECT_FALSE(Logged("Error on load\nUnable to find function"));
        EXPECT_FALSE(Stepped("Run_Start"));
    }
}

// These files are extras, so a bad one costs a log line with its reason while the game still runs
// and returns 0.
TEST_F(StartupSequenceTest, FilesBesideTheGameThatCannotBeReadAreIgnoredWithTheReason) {
    struct Case {
        const char* name;
        void (*make)(const std::string& path);
        std::string reason;
    };
    const Case cases[] = {
        // Refused from their size alone: neither is read.
        {"2 GiB", [](const std::string& path) { SparseFile(path, "[Windows]\nSleepMargin=4\n", uint64_t(2) << 30); },
         "is 2147483648 bytes, more than the "},
        {"a directory", [](const std::string& path) { fs::create_directories(path); }, "is a directory, not a file"},
        {"a FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }, "is a FIFO, not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bundle = folder_ / c.name;
        const std::string game = WriteGame(bundle + "/data.win");
        // Both side files get the same defect, so one run checks both messages.
        c.make(bundle + "/options.ini");
        c.make(bundle + "/data.qzdebug");
        // Static, as the loop action captures nothing. Each case's run writes it anew before the
        // check below.
        static int32_t marginWhileRunning;
        g_whileRunning = [] {
            marginWhileRunning = g_RunnerOptions.sleepMargin;
            g_Running = false;
        };
        g_lines.clear();

        EXPECT_EQ(Run({"-game", game, "-headless"}), 0);

        EXPECT_TRUE(Logged("Ignoring " + bundle + "/options.ini: it " + c.reason));
        EXPECT_TRUE(Logged("Ignoring debug information " + bundle + "/data.qzdebug: it " + c.reason));
        EXPECT_FALSE(Logged("INIFile "));
        // The large file begins with a valid setting of 4, so any other margin shows that its text
        // was not used.
        EXPECT_NE(marginWhileRunning, 4);
    }
}

TEST(StartupSideFile, IsReadWholeUpToItsLimit) {
    ScratchFolder folder;
    // One file exactly at the limit of 16 and one a single byte past it, so a comparison that is
    // off by one fails on one side.
    WriteFile(folder / "16.txt", std::string(16, 'x'));
    WriteFile(folder / "17.txt", std::string(17, 'x'));
    struct Case {
        std::string name;
        bool stop;
        SideFileRead result;
        size_t size;
        std::string why;
    };
    const Case cases[] = {
        {"16.txt", 0, SideFileRead::kRead, 16, ""},
        {"17.txt", 0, SideFileRead::kTooLarge, 0, "is 17 bytes, more than the 16 it may have"},
        {"missing.txt", 0, SideFileRead::kMissing, 0, "cannot be opened: No such file or directory"},
        {"16.txt", 1, SideFileRead::kRefused, 0, "was not read to its end: a quit was requested"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both outputs start with leftovers, which shows that the call replaces them: a failed
        // read empties the bytes and a good one clears the reason.
        std::vector<uint8_t> bytes{1};
        std::string why = "stale";
        // Already set before the call in the last case, so even a small file within the limit is
        // refused.
        const std::atomic<bool> stop{c.stop};
        EXPECT_EQ(Runner_ReadSideFile(folder / c.name, 16, &bytes, &why, &stop), c.result);
        EXPECT_EQ(bytes.size(), c.size);
        EXPECT_EQ(why, c.why);
    }
}

namespace {
const char* g_quitAt = nullptr;  // the step during which the test's quit signal arrives
}  // namespace

// Raises the signal at one step per case and checks that the next listed step is not reached. A
// quit is a normal end, so the exit code is 0, but it also cancels the second game named with
// "-exit".
TEST_F(StartupSequenceTest, AQuitSignalAtAnyStepEndsThePassAndTheProcess) {
    struct Case {
        const char* quitAt;
        const char* neverRuns;  // the step after it, or null when the game was running
    };
    const Case cases[] = {
        {"ProcessMessages", "Timing_SetSchedulerResolution"},
        {"MemoryManager_Init", "Code_FillLinkRecord"},
        {"Options_ReadWindowsIni", "DebugInfo_Load"},
        {"ReadGameFile", "LoadGame_PrePass"},
        {"LoadGame_PrePass", "Window_Create"},
        {"LoadGameData", "Variable_Global_Init"},
        {"Script_Prepare", "TimeLine_Prepare"},
        {"MainLoop", nullptr},
    };
    const std::string first = WriteGame(folder_ / "first/data.win");
    const std::string second = WriteGame(folder_ / "second/data.win");
    // Gives the options step a real file to read, so the quit at that step arrives with work at
    // hand.
    WriteFile(folder_ / "first/options.ini", "[Windows]\nSleepMargin=4\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quitAt);
        g_steps.clear();
        g_lines.clear();
        g_quitAt = c.quitAt;
        g_HostProbe.startupStep = [](const char* step) {
            RecordStep(step);
            if (g_quitAt && std::string(step) == g_quitAt) {
                // Cleared first, so the signal is sent once per case.
                g_quitAt = nullptr;
                // raise returns only after the handler has run on this thread, so the request is
                // already noted when the step goes on.
                std::raise(SIGTERM);
            }
        };

        EXPECT_EQ(Run({"-game", first, "-exit", second, "-headless"}), 0);

        EXPECT_TRUE(Stepped(c.quitAt));
        if (c.neverRuns) {
            EXPECT_FALSE(Stepped(c.neverRuns));
            EXPECT_FALSE(Stepped("Run_Start"));
            EXPECT_FALSE(Stepped("MainLoop"));
        }
        // A quit during the reading of the game file must not be reported as a missing game.
        EXPECT_FALSE(Logged("Unable to find game"));
        // The pass still ends with shutdown and release, and no second game follows.
        EXPECT_TRUE(Stepped("IO_Shutdown"));
        EXPECT_TRUE(Stepped("GC_Shutdown"));
        // A single parse means a single pass: the second game was named but not started.
        EXPECT_EQ(Count("Runner_ParseCommandLine"), 1);
    }
}
