// The game's own data files with the files the runner reads from elsewhere at their costliest
// shape within their byte bounds: the controller mappings, the store stand-in's file and the text
// sheets in the save area, the scripts and answers the options name. Each start reaches the menu
// (or its tenth frame) under a limit on the address space that the game's own start fits in,
// without a window and in a real one, says what it refused in a few lines that each end, and goes
// on.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "runner/host/host_state.h"
#include "runner/platform/sanitizers.h"
#include "tests/e2e/process_test.h"
#include "tests/e2e/screen_forms.h"
#include "tests/support/platform_test_support.h"

namespace outside_files_e2e_test {
namespace {

namespace fs = std::filesystem;

// Where the menu fixture's watcher sees the main menu (the intro gone by itself).
constexpr const char* kMenuShown = ": room 1 menu 1 game 0";
// The game's text sheets, and the most bytes one of them may hold.
constexpr const char* kSheets[] = {"game", "cards", "artifacts", "gear", "keyword", "names",
                                   "ability", "neutral_events", "dialogue", "quest", "buffs"};
constexpr size_t kSheetMost = size_t(4) << 20;

class OutsideFilesEndToEnd : public e2e::ProcessTest {
protected:
    const e2e::SameThreadsAndArenas alike_;
    std::string Area() const { return folder_ + "/save/qazo/"; }
    void WriteArea(const std::string& name, const std::string& bytes) {
        fs::create_directories(fs::path(Area() + name).parent_path());
        std::ofstream(Area() + name, std::ios::binary | std::ios::trunc) << bytes;
    }
    static std::string Repeat(size_t n, const std::string& line) {
        std::string text;
        text.reserve(n * line.size());
        for (; n > 0; --n) text += line;
        return text;
    }
    // Lines "achievement <n>" of distinct numbers, to that many bytes at most.
    static std::string Achievements(size_t bytes) {
        std::string text;
        for (size_t n = 0;; ++n) {
            const std::string line = "achievement " + std::to_string(n) + "\n";
            if (text.size() + line.size() > bytes) return text;
            text += line;
        }
    }
    // Without a window the frames are hashed; with one (windowed) they are drawn into it.
    static std::vector<std::string> Arguments(const char* game, bool windowed = false) {
        if (windowed) return {"-game", game, "-steppedclock"};
        return {"-game", game, "-steppedclock", "-framehashes"};
    }

    // The peak address space (KiB) of the game started with the save area as it is, once it has
    // said `when`; its output in *output.
    static int64_t PeakAddressSpaceKiB(const char* game, const std::string& when, std::string* output, bool windowed = false) {
        e2e::RunnerProcess runner;
        EXPECT_TRUE(runner.Start(Arguments(game, windowed)));
        EXPECT_TRUE(runner.WaitFor(when, 60)) << runner.Output().substr(0, 4000);
        const int64_t kib = runner.PeakKiB();
        runner.Signal(SIGTERM);
        EXPECT_EQ(runner.Wait(60), 0) << runner.Output().substr(0, 4000);
        *output = runner.Output();
        return kib;
    }

    // Starts the game (with `extra` arguments) under `ulimit -v` of that many KiB until it says
    // `when`, then ends it with SIGTERM, which it must take as usual; its output.
    static std::string RunUnderLimit(const char* game, int64_t limitKiB, const std::string& when,
                                     const std::vector<std::string>& extra = {}, bool windowed = false) {
        std::vector<std::string> arguments = Arguments(game, windowed);
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        e2e::RunnerProcess runner;
        EXPECT_TRUE(runner.StartUnderLimit(arguments, limitKiB));
        EXPECT_TRUE(runner.WaitFor(when, 60)) << runner.Output().substr(0, 4000);
        runner.Signal(SIGTERM);
        EXPECT_EQ(runner.Wait(60), 0) << runner.Output().substr(0, 4000);
        return runner.Output();
    }

    // body(windowed, peakKiB, plain) without a window or in a real one on a display of its own,
    // once the menu fixture's own start there, over an empty save area, has been measured (its
    // peak address space in KiB, its output plain).
    template <class Body>
    void InTheWindow(bool windowed, Body body) {
        e2e::RunnerProcess server;
        std::string display;
        if (windowed) {
            ASSERT_TRUE(screen_forms::StartDisplay(server, 1280, 720, &display)) << server.Output();
        }
        std::error_code error;
        fs::remove_all(Area(), error);
        std::string plain;
        const int64_t peakKiB = PeakAddressSpaceKiB(MENU_DATA_FILE, kMenuShown, &plain, windowed);
        ASSERT_GT(peakKiB, 0);
        body(windowed, peakKiB, plain);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    }

    // The lines of the output that hold `part`, each with its line end.
    static std::vector<std::string> LinesWith(const std::string& output, const std::string& part) {
        std::vector<std::string> lines;
        std::istringstream in(output);
        for (std::string line; std::getline(in, line);)
            if (line.find(part) != std::string::npos) lines.push_back(line + "\n");
        return lines;
    }
    static size_t LongestLine(const std::string& output) {
        size_t longest = 0;
        std::istringstream in(output);
        for (std::string line; std::getline(in, line);) longest = std::max(longest, line.size());
        return longest;
    }
};

// "gamecontrollerdb.txt" of 8 MiB at its costliest shapes (the shortest mapping, which made two
// million records and 1.2 GB; lines that are no mapping, one said a line; a mapping of two
// million values that cannot be parsed, said on one endless line), and "store.txt" of 4 MiB at
// its own: the start fits the address space of the game's own start with 32 MiB to spare, reaches
// the menu, and says a few lines and a count, or one line for a file that adds nothing.
TEST_F(OutsideFilesEndToEnd, AFloodedSaveAreaFileStartsTheGameToTheMenuWithinItsOwnStartsMemory) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers' shadow memory leaves no address-space limit to set";
#else
    struct Game {
        const char* file;
        std::string when;
        int64_t peakKiB = 0;
        std::string output;
    } games[] = {{GAME_DATA_FILE, "\nframe 10 hash"}, {MENU_DATA_FILE, kMenuShown}};
    for (Game& game : games) {
        std::error_code error;
        fs::remove_all(Area(), error);
        game.peakKiB = PeakAddressSpaceKiB(game.file, game.when, &game.output);
        ASSERT_GT(game.peakKiB, 0) << game.file;
    }
    const std::string none = "gamecontrollerdb.txt: more than 16384 mappings, more than a controller database holds: "
                             "none of them is added\n";
    struct Case {
        const char* what;
        const char* name;
        std::string text;
        std::vector<std::string> said;
    } cases[] = {
        {"the shortest mapping", "gamecontrollerdb.txt", Repeat(2 << 20, "0,,\n"), {none}},
        {"lines that are no mapping", "gamecontrollerdb.txt", Repeat(4 << 20, "x\n"),
         {"Unable to parse mapping string - x\n", "Unable to parse mapping string - x\n", "Unable to parse mapping string - x\n",
          "Unable to parse mapping string - x\n", "gamecontrollerdb.txt: 4194300 more lines are no mapping\n"}},
        {"a mapping of values that cannot be parsed", "gamecontrollerdb.txt", "0,," + Repeat((2 << 20) - 1, "a:q,") + "\n",
         {"Unable to parse gamepad mapping value - q\n", "Unable to parse gamepad mapping value - q\n",
          "Unable to parse gamepad mapping value - q\n", "Unable to parse gamepad mapping value - q\n",
          "gamecontrollerdb.txt: 2097147 more mapping values cannot be parsed\n"}},
        // The store's costliest lines: achievements of short names each its own, which a tree of
        // them held at five times their bytes.
        {"the shortest achievements", "store.txt", Achievements(size_t(4) << 20), {}},
    };
    for (const Case& c : cases) {
        for (const Game& game : games) {
            SCOPED_TRACE(std::string(c.what) + " on " + game.file);
            std::error_code error;
            fs::remove_all(Area(), error);
            WriteArea(c.name, c.text);
            const std::string output = RunUnderLimit(game.file, game.peakKiB + (32 << 10), game.when);
            EXPECT_EQ(LinesWith(output, c.name == std::string("store.txt") ? "store" : "mapping"), c.said) << output.substr(0, 4000);
            EXPECT_LE(LongestLine(output), LongestLine(game.output) + 64) << output.substr(0, 4000);
            EXPECT_EQ(output.find("ERROR"), std::string::npos) << output.substr(0, 4000);
        }
    }
#endif
}

// The scripts and answers the options name, at their costliest shapes within the 16 MiB such a
// file may hold (the shortest line, the shortest event, a line of millions of words, the shortest
// answer, a million events in one frame; each of them made hundreds of MB), and each past the
// bound: the game reaches its tenth frame in the address space of its own start with 64 MiB to
// spare, says in one line what it left out, and goes on.
TEST_F(OutsideFilesEndToEnd, AFloodedOptionFileStartsTheGameWithinItsOwnStartsMemory) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers' shadow memory leaves no address-space limit to set";
#else
    std::error_code error;
    fs::remove_all(Area(), error);
    std::string plain;
    const int64_t peakKiB = PeakAddressSpaceKiB(GAME_DATA_FILE, "\nframe 10 hash", &plain);
    ASSERT_GT(peakKiB, 0);
    constexpr size_t kMost = size_t(16) << 20;
    const std::string words = "0" + Repeat(kMost / 2 - 1, " a") + "\n";
    const std::string noChange = ": window script line 1: the change is not \"size <width> <height>\" or \"fullscreen\"\n";
    const std::string past = " is 17825792 bytes, more than the 16777216 it may have; the game goes on without it\n";
    struct Case {
        const char* option;
        const char* what;
        std::string text;  // empty: a sparse file past the bound
        std::string said;  // after the path (empty: nothing said)
        const char* saidAs;
    } cases[] = {
        {"-padplayback", "frames alone", Repeat(kMost / 2, "0\n"), ": pad script line 1: no pad slot from 0 to 63\n",
         "Ignoring the pad script "},
        {"-padplayback", "the shortest event", Repeat(kMost / 12, "0 connect 0\n"), "", "Ignoring the pad script "},
        {"-padplayback", "a line of millions of words", words, ": pad script line 1: no pad slot from 0 to 63\n",
         "Ignoring the pad script "},
        // Each connection and loss is an event for the game: a million of them in one frame held
        // the first frame for seconds and took 900 MB.
        {"-padplayback", "a pad connected and lost again and again in one frame", Repeat(kMost / 27, "0 connect 0\n0 disconnect 0\n"), "",
         "Ignoring the pad script "},
        {"-padplayback", "past the bound", "", past, "-padplayback: "},
        {"-windowplayback", "frames alone", Repeat(kMost / 2, "0\n"), noChange, "Ignoring the window script "},
        {"-windowplayback", "the shortest event", Repeat(kMost / 13, "0 fullscreen\n"), "", "Ignoring the window script "},
        {"-windowplayback", "a line of millions of words", words, noChange, "Ignoring the window script "},
        {"-windowplayback", "past the bound", "", past, "-windowplayback: "},
        {"-dialoganswers", "the shortest answer", Repeat(kMost / 11, "message ok\n"), " holds more than 65536 answers\n",
         "Ignoring the dialog answers: "},
        {"-dialoganswers", "past the bound", "", past, "-dialoganswers: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " " + c.what);
        const std::string path = Write("option.txt", c.text);
        if (c.text.empty()) {
            ASSERT_EQ(::truncate(path.c_str(), off_t(17) << 20), 0);
        }
        const std::string output = RunUnderLimit(GAME_DATA_FILE, peakKiB + (64 << 10), "\nframe 10 hash", {c.option, path});
        const std::vector<std::string> said = LinesWith(output, c.saidAs);
        if (c.said.empty()) {
            EXPECT_TRUE(said.empty()) << output.substr(0, 4000);
        } else {
            EXPECT_EQ(said, std::vector<std::string>{c.saidAs + path + c.said}) << output.substr(0, 4000);
        }
        EXPECT_LE(LongestLine(output), LongestLine(plain) + path.size() + 128) << output.substr(0, 4000);
    }
#endif
}

// The text sheets' tests without a window and in a real one on a display of its own, a case
// each, so that neither holds a run of the suite past a minute on two busy cores (both in one
// took two).
class OutsideFilesInEitherWindow : public OutsideFilesEndToEnd, public ::testing::WithParamInterface<bool> {};

INSTANTIATE_TEST_SUITE_P(Window, OutsideFilesInEitherWindow, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Real" : "None"; });

// The text sheets' costliest shapes, a case each in each window, so that no case holds a run of
// the suite past a minute on two busy cores (the six in a real window took 100 s).
class TextSheetsInEitherWindow : public OutsideFilesEndToEnd, public ::testing::WithParamInterface<std::tuple<bool, int>> {
public:
    enum Shape { kOneCell, kOneCellOfLines, kCommas, kLanguageAColumn, kLongEnglish, kShortestRows, kShapes };
    static const char* Name(int shape) {
        constexpr const char* kNames[kShapes] = {"OneCell", "OneCellOfLines", "Commas", "ALanguageAColumn", "LongEnglish", "ShortestRows"};
        return kNames[shape];
    }

protected:
    static std::string File(const std::string& sheet) { return "Texts/" + sheet + "_text - SheetMaster.csv"; }
    // The game's "Play" text as the only row of its sheet, its English cell filling the sheet.
    static std::string Play(const std::string& piece, bool quoted) {
        const std::string head = "Game,EN,RU\nPlay,", tail = quoted ? "\",x\n" : ",x\n";
        const size_t room = kSheetMost - head.size() - tail.size() - (quoted ? 1 : 0);
        return head + (quoted ? "\"" : "") + Repeat(room / piece.size(), piece) + tail;
    }
    // 1,024 language codes, then rows of a key each and empty cells.
    static std::string Columns(size_t index) {
        std::string text = "S" + std::to_string(index);
        for (int32_t c = 0; c < 1023; ++c) text += "," + std::to_string(c);
        text += "\n";
        const std::string commas(1023, ',');
        for (size_t r = 0;; ++r) {
            const std::string row = std::to_string(r) + commas + "\n";
            if (text.size() + row.size() > kSheetMost) return text;
            text += row;
        }
    }
    // Rows of a key and a one-letter text, as many as fit.
    static std::string Shortest(size_t index) {
        std::string text = "S" + std::to_string(index) + ",EN\n";
        for (size_t r = 0;; ++r) {
            const std::string row = std::to_string(r) + ",a\n";
            if (text.size() + row.size() > kSheetMost) return text;
            text += row;
        }
    }
    // The game's own sheet with every English cell 10 KB long (a sheet that grows past 4 MiB is
    // refused for the bundle's).
    static std::string LongEnglish(const std::string& name) {
        std::ifstream in(std::string(CONTENT_DIR) + "/" + name, std::ios::binary);
        std::string out;
        for (std::string line; std::getline(in, line);) {
            if (!out.empty() && line.find(',') != std::string::npos) {
                const size_t comma = line.find(',');
                const size_t next = line.find(',', comma + 1);
                line = line.substr(0, comma + 1) + std::string(10239, 'x') + " " + (next == std::string::npos ? "" : line.substr(next));
            }
            out += line + "\n";
        }
        return out;
    }
    // The sheets of the shape, each its name in the save area and its bytes.
    static std::vector<std::pair<std::string, std::string>> Sheets(int shape) {
        if (shape == kOneCell) return {{File("game"), Play("P", false)}};
        if (shape == kOneCellOfLines) return {{File("game"), Play("\n", true)}};
        std::vector<std::pair<std::string, std::string>> files;
        for (size_t i = 0; i < std::size(kSheets); ++i) {
            const std::string name = File(kSheets[i]);
            files.push_back({name, shape == kCommas          ? std::string(kSheetMost, ',')
                                   : shape == kLanguageAColumn ? Columns(i)
                                   : shape == kLongEnglish     ? LongEnglish(name)
                                                               : Shortest(i)});
        }
        return files;
    }
};

INSTANTIATE_TEST_SUITE_P(Window, TextSheetsInEitherWindow,
                         ::testing::Combine(::testing::Bool(), ::testing::Range(0, int(TextSheetsInEitherWindow::kShapes))),
                         [](const ::testing::TestParamInfo<std::tuple<bool, int>>& info) {
                             return std::string(std::get<0>(info.param) ? "Real" : "None") + "_" +
                                    TextSheetsInEitherWindow::Name(std::get<1>(info.param));
                         });

// The text sheets in the save area at their costliest shapes within the 4 MiB a sheet may hold:
// one cell of 4 MiB where the main menu measures and draws it every frame (as one word, and as
// lines), and all eleven sheets of commas, of a language a column, of the shortest rows, and the
// game's own with every English cell 10 KB long. One cell cost 1.2 GB without a window (the recording device kept six
// vertices a character of every draw) and 330 MB in a window (a laid glyph a character); the
// eleven sheets 0.8 to 1.4 GB (eleven grids at once, a map a column). Each start reaches the menu
// in the address space of the game's own start with 32 MiB to spare and three times the sheets'
// bytes, without a window and in a real one, and nothing ends it.
TEST_P(TextSheetsInEitherWindow, TextSheetsAtTheirCostliestShapesStartTheGameToTheMenuWithinItsOwnStartsMemory) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers' shadow memory leaves no address-space limit to set";
#else
    const auto [windowed, shape] = GetParam();
    const std::vector<std::pair<std::string, std::string>> sheets = Sheets(shape);
    // One heap arena (the fixture's): with one a thread, whether a thread's heap grew inside its
    // own or in the shared one (and whether a new one was made through a passing mapping of
    // 128 MiB) varied from start to start, and the peak of one start differed from the next by
    // 56 MiB, more than the 32 MiB to spare. With one arena the starts' peaks agree within a
    // mebibyte.
    InTheWindow(windowed, [&](bool inWindow, int64_t peakKiB, const std::string& plain) {
        std::error_code error;
        fs::remove_all(Area(), error);
        int64_t sheetsKiB = 0;
        for (const auto& [name, bytes] : sheets) WriteArea(name, bytes), sheetsKiB += int64_t(bytes.size() >> 10);
        // What the sheets may cost: a few times their bytes (the eleven of the shortest rows take
        // about twice theirs), past the start's own and what it has to spare.
        const std::string output = RunUnderLimit(MENU_DATA_FILE, peakKiB + (32 << 10) + 3 * sheetsKiB, kMenuShown, {}, inWindow);
        EXPECT_EQ(output.find("crashed"), std::string::npos) << output.substr(0, 4000);
        EXPECT_EQ(output.find("ERROR"), std::string::npos) << output.substr(0, 4000);
        EXPECT_LE(LongestLine(output), LongestLine(plain) + 256) << output.substr(0, 4000);
    });
#endif
}

// The eleven text sheets at their bound, 64 languages a row and 1,024 rows, each within its 4 MiB
// (45 MB): the start takes some 140 MiB more for them, and in the address space of the game's own
// start with only 64 MiB to spare something cannot be had (a sheet, an image, a sound's decoder,
// a texture, the script runtime's next block). That ended the start in a crash in the sound
// decoder, in the GL driver or at an uncaught std::bad_alloc, or in the script error "Unbalanced
// surface stack". Now it reaches the menu, going without what it could not make, or ends as a
// quit does, in one line, its save written: without a window and in a real one.
TEST_P(OutsideFilesInEitherWindow, TheElevenSheetsAtTheirBoundInLessMemoryThanTheyTakeNeverCrashTheGame) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers' shadow memory leaves no address-space limit to set";
#else
    std::vector<std::string> sheets;
    for (size_t i = 0; i < std::size(kSheets); ++i) {
        std::string text = "S" + std::to_string(i);
        for (int32_t c = 0; c < 64; ++c) text += ",L" + std::to_string(c);
        text += "\n";
        const size_t cell = (kSheetMost - text.size()) / 1024 / 64 - 2;
        for (int32_t r = 0; r < 1024; ++r) {
            text += std::to_string(r);
            for (int32_t c = 0; c < 64; ++c) text += "," + std::string(cell, 'x');
            text += "\n";
        }
        ASSERT_LE(text.size(), kSheetMost);
        sheets.push_back(std::move(text));
    }
    InTheWindow(GetParam(), [&](bool windowed, int64_t peakKiB, const std::string& plain) {
        std::error_code error;
        fs::remove_all(Area(), error);
        for (size_t i = 0; i < sheets.size(); ++i) WriteArea("Texts/" + std::string(kSheets[i]) + "_text - SheetMaster.csv", sheets[i]);
        e2e::RunnerProcess runner;
        ASSERT_TRUE(runner.StartUnderLimit(Arguments(MENU_DATA_FILE, windowed), peakKiB + (64 << 10)));
        const auto settled = [](const std::string& text) {
            return text.find(kMenuShown) != std::string::npos || text.find(": the game ends\n") != std::string::npos;
        };
        EXPECT_TRUE(runner.WaitUntil(settled, 60)) << runner.Output().substr(0, 4000);
        const bool ended = runner.Output().find(": the game ends\n") != std::string::npos;
        if (!ended) runner.Signal(SIGTERM);
        // An end for want of memory is a failure, and says so in its exit code.
        EXPECT_EQ(runner.Wait(60), ended ? kExitOutOfMemory : 0) << runner.Output().substr(0, 4000);
        const std::string output = runner.Output();
        EXPECT_EQ(output.find("crashed"), std::string::npos) << output.substr(0, 4000);
        EXPECT_EQ(output.find("ERROR"), std::string::npos) << output.substr(0, 4000);
        EXPECT_LE(LongestLine(output), LongestLine(plain) + 256) << output.substr(0, 4000);
        if (ended) {
            EXPECT_EQ(LinesWith(output, ": the game ends").size(), 1u) << output.substr(0, 4000);
            EXPECT_TRUE(fs::exists(Area() + "save_data_release.sav")) << output.substr(0, 4000);
        }
    });
#endif
}

}  // namespace
}  // namespace outside_files_e2e_test
