// Files from elsewhere that the host reads, past their bounds or meeting an allocation failure
// (in a fresh copy of this program under a limit on the address space): a script or answer file an
// option names is left out with its line and the game goes on, and "options.ini" with nothing of
// it applied; the store stand-in's file costs
// about twice its bytes, and one whose read runs out of memory is said and left as it is, never
// written over with this run's alone; a font file past what a font can need is not read.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "runner/file/platform_paths.h"
#include "runner/file/save_location.h"
#include "runner/graphics/font/font.h"
#include "runner/host/file_host.h"
#include "runner/host/game_options.h"
#include "runner/host/host_fonts.h"
#include "runner/host/host_state.h"
#include "runner/host/option_files.h"
#include "runner/host/store_standin.h"
#include "runner/platform/runner_options.h"
#include "runner/platform/sanitizers.h"
#include "runner/platform/timing.h"
#include "runner/script/registry/function_registry.h"
#include "tests/support/address_space.h"
#include "tests/support/builtin_call.h"
#include "tests/support/platform_test_support.h"
#include "tests/support/runtime_harness.h"

namespace outside_files_test {
namespace {


// A script or answer file past the 16 MiB an option's file may hold (sparse: nothing is written),
// or one within it that the memory cannot take: said on one line, and the game goes on without it.
TEST(OptionFilesPastTheirBound, AreLeftOutWithALineAndTheGameGoesOn) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers' shadow memory leaves no address-space limit to set";
#else
    struct Case {
        const char* option;
        std::string RunnerOptions::*file;
        off_t size;    // sparse, or
        size_t bytes;  // written
        size_t room;   // what the address space may grow by (0: no limit)
        const char* said;
    } cases[] = {
        {"-padplayback", &RunnerOptions::padPlaybackFile, off_t(17) << 20, 0, 0,
         "is 17825792 bytes, more than the 16777216 it may have; the game goes on without it\n"},
        {"-windowplayback", &RunnerOptions::windowPlaybackFile, off_t(17) << 20, 0, 0,
         "is 17825792 bytes, more than the 16777216 it may have; the game goes on without it\n"},
        {"-dialoganswers", &RunnerOptions::dialogAnswersFile, off_t(17) << 20, 0, 0,
         "is 17825792 bytes, more than the 16777216 it may have; the game goes on without it\n"},
        {"-windowplayback", &RunnerOptions::windowPlaybackFile, 0, size_t(16) << 20, size_t(8) << 20,
         "is 16777216 bytes, more than the memory can take now; the game goes on without it\n"},
    };
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " " + std::to_string(c.room));
        EXPECT_EXIT(
            {
                platform_test::TempFolder folder;
                const std::string path = folder.Write("script.txt", std::string(c.bytes, '#'));
                if (c.size > 0 && ::truncate(path.c_str(), c.size) != 0) std::_Exit(5);
                g_RunnerOptions = RunnerOptions{};
                g_RunnerOptions.*c.file = path;
                g_ExitCode = 0;
                platform_test::ConsoleCapture console;
                if (c.room > 0) test_support::LimitAddressSpace(c.room);
                const bool goesOn = OptionFiles_Check() && g_ExitCode == 0;
                const bool nothing = OptionFiles_TakePadScript().empty() && OptionFiles_TakeWindowScript().empty() &&
                                     OptionFiles_TakeDialogAnswers().empty();
                const bool told = console.Text() == std::string(c.option) + ": " + path + " " + c.said;
                std::_Exit(goesOn && nothing && told ? 0 : goesOn && nothing ? 2 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
    GTEST_FLAG_SET(death_test_style, style);
#endif
}

// "options.ini" beside the game at its costliest shape within its 1 MiB (the shortest section,
// some 18 times its bytes while it is parsed), past the bound, and parsed where the memory cannot
// take it (in a fresh copy of this program under a limit on the address space): applied, or said
// in one line with nothing of it applied.
TEST(OptionsIniFile, IsAppliedOrSaidWithNothingOfItApplied) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers' shadow memory leaves no address-space limit to set";
#else
    std::string sections = "[Windows]\nSleepMargin=7\n";
    while (sections.size() + 4 <= kOptionsIniMaxBytes) sections += "[s]\n";
    struct Case {
        const char* what;
        std::string text;  // empty: a sparse file past the bound
        size_t room;
        const char* said;  // after "Ignoring <path>: it " (null: applied)
    } cases[] = {
        {"the shortest sections", sections, size_t(96) << 20, nullptr},
        {"past the bound", "", 0, "is 2097152 bytes, more than the 1048576 it may have\n"},
        {"more than the memory takes", sections, size_t(4) << 20, "is 1048576 bytes, more than the memory can take now\n"},
    };
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(
            {
                platform_test::TempFolder folder;
                const std::string path = folder.Write("options.ini", c.text);
                if (c.text.empty() && ::truncate(path.c_str(), off_t(2) << 20) != 0) std::_Exit(5);
                g_RunnerOptions = RunnerOptions{};
                g_RunnerOptions.sleepMargin = 1;
                platform_test::ConsoleCapture console;
                if (c.room > 0) test_support::LimitAddressSpace(c.room);
                Options_ReadIniFile(path);
                const bool applied = g_RunnerOptions.sleepMargin == (c.said ? 1 : 7);
                const bool told = console.Text() == (c.said ? "Ignoring " + path + ": it " + c.said : std::string());
                std::_Exit(applied && told ? 0 : applied ? 2 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
    GTEST_FLAG_SET(death_test_style, style);
#endif
}

// A font file the game adds by name from the save area (in a fresh copy of this program under a
// limit on the address space): one past what a font can need (sparse: nothing is written) is not
// read, and one the memory cannot take is not either; each is said in a line.
TEST(FontFilesReadByName, PastTheirBoundOrTheMemoryAreNotRead) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers' shadow memory leaves no address-space limit to set";
#else
    struct Case {
        const char* what;
        off_t size;    // sparse, or
        size_t bytes;  // written
        size_t room;
        const char* said;  // after the path
    } cases[] = {
        {"past the bound", off_t(512) << 20, 0, size_t(64) << 20, " is 536870912 bytes, more than the 134217728 a font file can need: it is not read\n"},
        {"more than the memory takes", 0, size_t(32) << 20, size_t(8) << 20,
         " is 33554432 bytes, more than the memory can take now: it is not read\n"},
    };
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(
            {
                platform_test::TempFolder save;
                const platform_test::ScopedEnv area("XDG_DATA_HOME", save.Path());
                PlatformPaths_Reset();
                PlatformPaths_SetGameName("qazo");
                LoadSave_Reset();
                LoadSave_InstallFileAreas();
                g_FontServices = FontServices{};
                HostFonts_Install();
                const std::string path = save.Write("qazo/Fonts/big.ttf", std::string(c.bytes, 'f'));
                if (c.size > 0 && ::truncate(path.c_str(), c.size) != 0) std::_Exit(5);
                std::vector<uint8_t> bytes;
                platform_test::ConsoleCapture console;
                test_support::LimitAddressSpace(c.room);
                const bool read = g_FontServices.readFile("Fonts/big.ttf", &bytes);
                const bool told = console.Text() == path + c.said;
                std::_Exit(!read && bytes.empty() && told ? 0 : !read ? 2 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
    GTEST_FLAG_SET(death_test_style, style);
#endif
}

// The store stand-in's built-ins over a save area of the game's own name that holds "store.txt".
struct StoreArea {
    explicit StoreArea(const std::string& text) : runtime(&clock), area("XDG_DATA_HOME", save.Path()) {
        Builtins_Register(StoreStandIn_Rows());
        StoreStandIn_Reset();
        PlatformPaths_Reset();
        PlatformPaths_SetGameName("qazo");
        LoadSave_Reset();
        path = save.Write("qazo/store.txt", text);
    }
    FakeClock clock;
    test_support::RuntimeHarness runtime;
    FunctionTableScope table;
    platform_test::TempFolder save;
    const platform_test::ScopedEnv area;
    std::string path;
};

// "store.txt" at its costliest shapes within its 4 MiB (the shortest score, which a list of
// them held at five times its bytes, and achievements of short names each its own, which a tree
// held at six), read in a fresh copy of this program under a limit on the address space past the
// file: each costs about twice its bytes. One whose read runs out of memory (150,000 achievements
// with 4 MiB of room) is said in one line, the achievements asked for read as not unlocked, and the
// file is left as it is when the game unlocks one (a write would have kept only this run's).
TEST(StoreFile, CostsAboutTwiceItsBytesOrIsSaidAndLeftAsItIs) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers' shadow memory leaves no address-space limit to set";
#else
    auto lines = [](const char* line, size_t bytes, bool numbered) {
        std::string text;
        for (size_t n = 0;; ++n) {
            const std::string next = line + (numbered ? std::to_string(n) : std::string()) + "\n";
            if (text.size() + next.size() > bytes) return text;
            text += next;
        }
    };
    struct Case {
        const char* what;
        std::string text;
        size_t room;    // what the address space may grow by once the file is written
        bool read;      // whether "A7" reads as unlocked
        const char* said;
    } cases[] = {
        {"the shortest score", lines("score ", size_t(4) << 20, false), size_t(12) << 20, false, ""},
        {"achievements of short names", lines("achievement A", size_t(4) << 20, true), size_t(16) << 20, true, ""},
        {"a read out of memory", lines("achievement A", 150000 * 19, true), size_t(4) << 20, false,
         "store.txt: out of memory while reading it: this run keeps its achievements and scores apart and leaves the file as "
         "it is\n"},
    };
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(
            {
                StoreArea store(c.text);
                const std::string& path = store.path;
                BuiltinCaller caller;
                const RValue name = caller.Str("A7");
                const RValue unlocked = caller.Str("NEW");
                platform_test::ConsoleCapture console;
                test_support::LimitAddressSpace(c.room);
                const bool read = caller.Call("steam_get_achievement", {name}).real != 0;
                caller.Call("steam_set_achievement", {unlocked});
                // What the file holds after, compared a piece at a time (the limit leaves no room for
                // a copy of it): unread, it is as it was; the scores read, the unlocked achievement
                // is written before them.
                bool kept = c.read;
                if (!c.read) {
                    const std::string head = c.said[0] ? "" : "achievement NEW\n";
                    std::ifstream in(path, std::ios::binary);
                    char piece[65536];
                    kept = in.read(piece, std::streamsize(head.size())) && head.compare(0, head.size(), piece, head.size()) == 0;
                    for (size_t at = 0; kept && at < c.text.size(); at += sizeof piece) {
                        const size_t n = std::min(sizeof piece, c.text.size() - at);
                        kept = in.read(piece, std::streamsize(n)) && c.text.compare(at, n, piece, n) == 0;
                    }
                    kept = kept && in.peek() == std::ifstream::traits_type::eof();
                }
                const bool told = console.Text() == c.said;
                StoreStandIn_Reset();
                std::_Exit(read == c.read && kept && told ? 0 : kept ? 2 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
    GTEST_FLAG_SET(death_test_style, style);
#endif
}

// The leaderboard's download of a board that "store.txt" fills with the shortest scores, 4 MiB of
// them (349,525 rows), in a fresh copy of this program under a limit on the address space of the
// file read with 16 MiB to spare: the rows cost about their bytes (each row was copied whole with
// its texts, six times the file, and the download ended the program).
TEST(StoreFile, ABoardOfTheShortestScoresIsAnsweredWithinAboutItsBytes) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers' shadow memory leaves no address-space limit to set";
#else
    std::string text;
    for (size_t n = 0; text.size() + 13 <= (size_t(4) << 20); ++n) text += "score NGP " + std::to_string(n % 100) + "\n";
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            StoreArea store(text);
            BuiltinCaller caller;
            const RValue unlocked = caller.Str("NEW");
            // The file read first (it costs about twice its bytes), then the limit.
            caller.Call("steam_get_achievement", {unlocked});
            test_support::LimitAddressSpace(size_t(16) << 20);
            const double request = caller.Call("steam_download_scores", {caller.Str("NGP"), caller.Num(1), caller.Num(100)}).real;
            StoreStandIn_Reset();
            std::_Exit(request >= 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
#endif
}

}  // namespace
}  // namespace outside_files_test
