/*
 * Checks how a game's options reach the runner's global settings from the "OPTN" chunk of a data
 * file, from options.ini and from the command line. Layout1 and Layout2 write a chunk body,
 * OptionsImage wraps it in a data file and hands the body to GameOptions_Load, and the tests read
 * the resulting globals. The ini tests pass text through IniFile to Options_ReadWindowsIni. As the
 * settings are shared globals, the fixtures put them back around each test. Where sources are
 * combined, the command line is parsed first, then the ini, then the chunk.
 */
#include "runner/host/game_options.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/platform_test_support.h"
#include "runner/builtin/ini_file.h"
#include "runner/host/command_line.h"
#include "runner/datafile/data_file.h"
#include "runner/host/host_state.h"
#include "runner/file/platform_paths.h"
#include "runner/platform/runner_options.h"
#include "runner/file/save_location.h"
#include "runner/script/error/error.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/rvalue.h"
#include "tools/datafile/datafile_builder.h"

namespace {

using platform_test::ConsoleCapture;

// A data file with a header of the given format version and an "OPTN" chunk written by `body`;
// the image is loaded far enough for string references to resolve.
class OptionsImage {
public:
    // The header chunk comes first because it carries the format version, which decides how some
    // option bits are treated. The body is written by the caller's function, so a test can make it
    // as malformed as it likes.
    OptionsImage(uint8_t version, const std::function<void(DataFileBuilder&)>& body) {
        DataFileBuilder b;
        DataFileBuilder::Header header;
        header.version = version;
        b.Gen8(header);
        b.BeginChunk("OPTN");
        body(b);
        b.EndChunk();
        image_ = b.Build();
        // Must succeed for malformed "OPTN" bodies too: the refusal under test is the one by
        // GameOptions_Load, not by the first pass.
        EXPECT_TRUE(LoadGame_PrePass(image_.data(), uint32_t(image_.size())));
        // Walks the chunks after the eight-byte outer header. Each has a four-byte name, a
        // four-byte length and its body, so a chunk at 8 with length 20 puts the next one at 36.
        // The loop condition keeps the header read inside the image.
        for (uint32_t at = 8; at + 8 <= image_.size();) {
            uint32_t length;
            std::memcpy(&length, &image_[at + 4], 4);
            if (std::memcmp(&image_[at], "OPTN", 4) == 0) {
                // Points into image_, which must therefore not be changed or resized after this.
                body_ = &image_[at + 8];
                length_ = length;
            }
            at += 8 + length;
        }
        // A non-fatal check, since googletest's fatal ones return from the function and cannot be
        // used in a constructor.
        EXPECT_NE(body_, nullptr);
    }
    // The destructor body runs before the members are destroyed, so the data file is released
    // while image_ still exists.
    ~OptionsImage() { DataFile_Release(); }
    bool Load() const { return GameOptions_Load(body_, length_); }
    // Passes a shorter length over the same bytes, to stand for a truncated chunk. The length is
    // not checked here and must not exceed Length().
    bool LoadFirst(uint32_t length) const { return GameOptions_Load(body_, length); }
    uint32_t Length() const { return length_; }

private:
    std::vector<uint8_t> image_;
    const uint8_t* body_ = nullptr;
    uint32_t length_ = 0;
};

// The second layout as the data-file tools write it, with room to vary the marker and version.
void Layout2(DataFileBuilder& b, uint64_t bits, int32_t colour, const std::vector<DataFileBuilder::Option>& constants,
             int32_t layoutVersion = 2) {
    // The marker stands where Layout1 has its first option word, which is how the two layouts can
    // be told apart.
    b.I32(-1);
    b.I32(layoutVersion);
    b.U64(bits);
    b.I32(0);
    b.I32(colour);
    b.Zeros(12 + 4 + 4 + 8 + 4 + 4);
    // The part up to and including this count is 64 bytes, and each constant adds two four-byte
    // references. With no constants the count is the last word written, which the malformed cases
    // rely on when they patch it at Position() - 4.
    b.U32(uint32_t(constants.size()));
    for (const auto& c : constants) {
        b.StringRef(c.name);
        b.StringRef(c.value);
    }
}

// The first layout: 36 words with the named ones set, then the constants.
void Layout1(DataFileBuilder& b, const std::vector<std::pair<uint32_t, int32_t>>& words,
             const std::vector<DataFileBuilder::Option>& constants) {
    // 35 words here, the count being the 36th. The keys in `words` are byte offsets, as in the
    // chunk: 32 sets w[8] and 136 sets w[34], the last. An offset must be a multiple of 4 and no
    // more than 136.
    std::vector<int32_t> w(35, 0);
    for (auto [offset, value] : words) w[offset / 4] = value;
    for (int32_t v : w) b.I32(v);
    b.U32(uint32_t(constants.size()));
    for (const auto& c : constants) {
        b.StringRef(c.name);
        b.StringRef(c.value);
    }
}

// Gives each test the default options, whatever ran before it, and leaves none of its own settings
// behind.
class GameOptionsTest : public testing::Test {
protected:
    // The options are read without the families that tests run before may have installed (the
    // data file's first pass would register them and load the high scores).
    RegistrarScope registrars_;
    void SetUp() override { Reset(); }
    void TearDown() override {
        Reset();
        // Set by hand because neither Reset nor GameOptions_SetDefaults touches it, while loading
        // a second-layout chunk can switch it off.
        g_CopyOnWriteEnabled = true;
    }
    // Static and separate from SetUp so that tests can also call it between the rounds of a table.
    // It clears the library hooks and the game's path as well, so a fixture that needs those sets
    // them afterwards.
    static void Reset() {
        g_RunnerOptions = RunnerOptions{};
        g_ErrorSettings = ErrorSettings{};
        g_GameOptionsHooks = GameOptionsHooks{};
        g_GameFilePath.clear();
        PlatformPaths_Reset();
        LoadSave_Reset();
        GameOptions_SetDefaults();
    }
};

TEST_F(GameOptionsTest, SecondLayoutSetsTheOptionsAndConstants) {
    OptionsImage image(15, [](DataFileBuilder& b) {
        // Bits left out matter as much as those set. The cursor and alt-enter options are on by
        // default, so finding them off shows that a clear bit switches an option off; a clear bit
        // 29 does the same to copy-on-write.
        Layout2(b, (1ull << 0) | (1ull << 1) | (1ull << 15) | (1ull << 21) | (1ull << 27) | (1ull << 28) | (1ull << 3),
                0x102030,
                {{"@@SleepMargin", "4"},
                 {"@@DrawColour", "0x00FF00"},
                 {"@@VersionMajor", "1"},
                 {"@@VersionMinor", "2"},
                 {"@@VersionBuild", "3"},
                 {"@@VersionRevision", "4"},
                 {"difficulty", "hard"}});
    });
    ASSERT_TRUE(image.Load());
    const GameOptionsSettings& s = GameOptions_Settings();
    EXPECT_TRUE(s.fullscreen);
    EXPECT_TRUE(s.interpolate);
    EXPECT_FALSE(s.showCursor);
    EXPECT_FALSE(s.altEnterFullscreen);
    EXPECT_TRUE(s.freezeOnLostFocus);
    EXPECT_TRUE(s.errorsFatal);
    EXPECT_TRUE(g_ErrorSettings.abortOnAllErrors);
    EXPECT_TRUE(s.collisionFarEdges);
    EXPECT_TRUE(LoadSave_Unrestricted());
    EXPECT_FALSE(g_CopyOnWriteEnabled);
    EXPECT_EQ(s.optionBits & (1ull << 3), 1ull << 3);  // kept though nothing acts on it
    EXPECT_EQ(s.windowColour, 0x102030u);
    EXPECT_EQ(g_RunnerOptions.sleepMargin, 4);
    EXPECT_EQ(s.drawColour, 0x00FF00u);
    EXPECT_EQ(s.versionMajor, 1);
    EXPECT_EQ(s.versionMinor, 2);
    EXPECT_EQ(s.versionBuild, 3);
    EXPECT_EQ(s.versionRevision, 4);
    // The six names starting with "@@" are taken as settings and not kept, which leaves
    // "difficulty" alone. Fatal, since the next lines index the list.
    ASSERT_EQ(s.constants.size(), 1u);
    EXPECT_EQ(s.constants[0].first, "difficulty");
    EXPECT_EQ(s.constants[0].second, "hard");
}

// Each case names a switch, a prior state or a format version that changes what a bit does. A
// dropped bit is gone from optionBits too: with inAWindow set, bits of 1 end as 0. Bit 23 survives
// in format 15 but not in format 4, and bit 40 is dropped even in the newer format.
TEST_F(GameOptionsTest, SwitchesAndVersionsGateSomeBits) {
    struct Case {
        const char* name;
        uint8_t formatVersion;
        uint64_t bits;
        std::function<void()> before;
        std::function<bool()> holds;
    } cases[] = {
        {"in a window", 15, 1, [] { g_RunnerOptions.inAWindow = true; },
         [] { return !GameOptions_Settings().fullscreen && GameOptions_Settings().optionBits == 0; }},
        {"wallpaper keeps files restricted", 15, 1ull << 28, [] { g_RunnerOptions.wallpaper = true; },
         [] { return !LoadSave_Unrestricted(); }},
        {"header already unrestricted", 15, 0, [] { LoadSave_SetUnrestricted(true); },
         [] { return LoadSave_Unrestricted(); }},
        {"copy-on-write on", 15, 1ull << 29, [] { g_CopyOnWriteEnabled = false; }, [] { return g_CopyOnWriteEnabled; }},
        {"bit 23 in a newer file", 15, 1ull << 23, [] {}, [] { return GameOptions_Settings().optionBits == 1ull << 23; }},
        {"bit 23 in an old file", 4, 1ull << 23, [] {}, [] { return GameOptions_Settings().optionBits == 0; }},
        {"unknown bits dropped", 15, 1ull << 40, [] {}, [] { return GameOptions_Settings().optionBits == 0; }},
    };
    for (const Case& c : cases) {
        Reset();
        // Runs after Reset, which would undo it, and before the image is built, so the state it
        // sets has to last through the first pass as well as the load.
        c.before();
        OptionsImage image(c.formatVersion, [&](DataFileBuilder& b) { Layout2(b, c.bits, 0, {}); });
        ASSERT_TRUE(image.Load()) << c.name;
        EXPECT_TRUE(c.holds()) << c.name;
    }
}

// The prefix picks the base: "0xFF00" is hexadecimal, "010" is octal and gives 8, "255" is
// decimal.
TEST_F(GameOptionsTest, NumbersInConstantsFollowTheirPrefix) {
    struct Case {
        const char* text;
        uint32_t colour;
    } cases[] = {{"255", 255}, {"0xFF00", 0xFF00}, {"010", 8}, {"junk", 0}};
    // No Reset between rounds, so "junk" starts from the 8 of the round before: ending at 0 shows
    // that text without a number stores 0 and does not leave the old value.
    for (const Case& c : cases) {
        OptionsImage image(15, [&](DataFileBuilder& b) { Layout2(b, 0, 0, {{"@@DrawColour", c.text}}); });
        ASSERT_TRUE(image.Load());
        EXPECT_EQ(GameOptions_Settings().drawColour, c.colour) << c.text;
        EXPECT_TRUE(GameOptions_Settings().constants.empty());
    }
}

// An unknown layout version is not an error: the load answers true, prints nothing and leaves the
// defaults. The chunk's colour, fullscreen bit and margin all differ from the defaults, so any of
// them being applied would show.
TEST_F(GameOptionsTest, UnknownLayoutVersionIsIgnored) {
    ConsoleCapture console;
    OptionsImage image(15, [](DataFileBuilder& b) { Layout2(b, 1, 0x123456, {{"@@SleepMargin", "1"}}, 3); });
    EXPECT_TRUE(image.Load());
    EXPECT_EQ(GameOptions_Settings().windowColour, 0xFFFFFFu);
    EXPECT_FALSE(GameOptions_Settings().fullscreen);
    EXPECT_EQ(g_RunnerOptions.sleepMargin, 10);
    EXPECT_EQ(console.Text(), "");
}

// A refused chunk must name "OPTN" on the console and leave the settings alone. The bodies carry
// the colour 0x123456, and most set the fullscreen bit, so a loader that stored values before it
// had checked the whole chunk would fail here.
TEST_F(GameOptionsTest, MalformedChunksAreRefusedAndChangeNothing) {
    struct Case {
        const char* name;
        std::function<void(DataFileBuilder&)> body;
        // One byte is enough to break a fixed part; 4 takes away the value reference of the only
        // constant and leaves its name.
        uint32_t cut;  // bytes removed from the end of the body
    } cases[] = {
        {"too short for a marker", [](DataFileBuilder& b) { b.U8(1); }, 0},
        {"second layout cut short", [](DataFileBuilder& b) { Layout2(b, 1, 0x123456, {}); }, 1},
        {"first layout cut short", [](DataFileBuilder& b) { Layout1(b, {{32, 0x123456}}, {}); }, 1},
        {"constant past the end", [](DataFileBuilder& b) { Layout2(b, 1, 0x123456, {{"a", "b"}}); }, 4},
        {"huge constant count",
         [](DataFileBuilder& b) {
             Layout2(b, 1, 0x123456, {});
             // At eight bytes a constant this count needs more than 32 bits. In 32-bit arithmetic
             // 64 + 0xFFFFFFFF * 8 wraps to 56, which would pass as fitting, so the size check has
             // to avoid the wrap.
             b.PatchU32(b.Position() - 4, 0xFFFFFFFFu);
         },
         0},
        {"reference outside the image",
         [](DataFileBuilder& b) {
             Layout2(b, 1, 0x123456, {});
             // Patched before the two words are added, because Position() moves with them. They
             // then serve as the name and value of one constant, so the length is right and only
             // the references are wrong.
             b.PatchU32(b.Position() - 4, 1);
             b.U32(0x7FFFFFF0u);
             b.U32(0x7FFFFFF0u);
         },
         0},
        {"null reference",
         [](DataFileBuilder& b) {
             Layout2(b, 1, 0x123456, {});
             // As above, with references of zero, which must be refused like those outside the
             // image.
             b.PatchU32(b.Position() - 4, 1);
             b.U32(0);
             b.U32(0);
         },
         0},
    };
    for (const Case& c : cases) {
        Reset();
        ConsoleCapture console;
        OptionsImage image(15, c.body);
        EXPECT_FALSE(image.LoadFirst(image.Length() - c.cut)) << c.name;
        EXPECT_NE(console.Text().find("OPTN"), std::string::npos) << c.name;
        EXPECT_EQ(GameOptions_Settings().windowColour, 0xFFFFFFu) << c.name;
        EXPECT_FALSE(GameOptions_Settings().fullscreen) << c.name;
    }
    // A null body is refused even when the length claims there is something to read.
    EXPECT_FALSE(GameOptions_Load(nullptr, 100));
}

TEST_F(GameOptionsTest, FirstLayoutReadsItsWords) {
    // Switched off beforehand so that the last check can show this layout does not switch it on,
    // as the second does with bit 29.
    g_CopyOnWriteEnabled = false;
    OptionsImage image(4, [](DataFileBuilder& b) {
        // The first word is 1, not the marker -1, so the body is read as the first layout.
        // Constants work as in the second: "@@SleepMargin" becomes a setting and "name" is kept.
        Layout1(b, {{0, 1}, {4, 1}, {16, 0}, {32, 0x0000FF}, {60, 0}, {88, 7}, {128, 1}, {136, -1}},
                {{"@@SleepMargin", "2"}, {"name", "value"}});
    });
    ASSERT_TRUE(image.Load());
    const GameOptionsSettings& s = GameOptions_Settings();
    EXPECT_TRUE(s.fullscreen);
    EXPECT_TRUE(s.interpolate);
    EXPECT_FALSE(s.showCursor);
    EXPECT_EQ(s.windowColour, 0x0000FFu);
    EXPECT_FALSE(s.altEnterFullscreen);
    EXPECT_TRUE(s.freezeOnLostFocus);
    EXPECT_TRUE(s.errorsFatal);
    EXPECT_EQ(g_RunnerOptions.sleepMargin, 2);
    ASSERT_EQ(s.constants.size(), 1u);
    EXPECT_EQ(s.constants[0].first, "name");
    // Only the second layout carries these.
    EXPECT_FALSE(s.collisionFarEdges);
    EXPECT_FALSE(LoadSave_Unrestricted());
    EXPECT_FALSE(g_CopyOnWriteEnabled);
}

// Setting the defaults undoes both what the chunk set and what the command line's "-noerrors" did,
// so a switch that has to last must be parsed after it.
TEST_F(GameOptionsTest, DefaultsComeBackAtTheSecondWalk) {
    Runner_ParseCommandLine("-noerrors");
    EXPECT_TRUE(g_ErrorSettings.noErrorDialogs);
    OptionsImage image(15, [](DataFileBuilder& b) { Layout2(b, (1ull << 21) | (1ull << 28), 0x123456, {{"k", "v"}}); });
    ASSERT_TRUE(image.Load());
    g_CopyOnWriteEnabled = false;
    GameOptions_SetDefaults();
    const GameOptionsSettings& s = GameOptions_Settings();
    EXPECT_FALSE(g_ErrorSettings.noErrorDialogs);
    EXPECT_FALSE(g_ErrorSettings.abortOnAllErrors);
    EXPECT_FALSE(LoadSave_Unrestricted());
    EXPECT_TRUE(s.showCursor && s.altEnterFullscreen && !s.freezeOnLostFocus);
    EXPECT_EQ(s.windowColour, 0xFFFFFFu);
    EXPECT_TRUE(s.constants.empty());
    EXPECT_FALSE(g_CopyOnWriteEnabled);  // left as it was
}

// --- options.ini ---

std::vector<std::string> g_libraryCalls;

// Takes the place of the library loader, so nothing is loaded. Joining path and argument as
// "path|argument" lets one comparison cover both and the order of the calls.
void RecordLibrary(const char* path, const char* argument) { g_libraryCalls.push_back(std::string(path) + "|" + argument); }

class OptionsIniTest : public GameOptionsTest {
protected:
    void SetUp() override {
        // First, since its Reset clears the game path and the hooks that are set below.
        GameOptionsTest::SetUp();
        g_libraryCalls.clear();
        g_GameFilePath = "/games/demo/data.win";
        g_GameOptionsHooks.preGraphicsInit = RecordLibrary;
    }
    // Parses the text in memory, so no options.ini has to exist on disk.
    static void Apply(const char* text) {
        IniFile ini;
        ini.OpenFromString(text);
        Options_ReadWindowsIni(&ini);
    }
};

TEST_F(OptionsIniTest, WindowsSectionUnlessTheCommandLineSaidOtherwise) {
    // Stays valid through Reset, which assigns to the global in place.
    const RunnerOptions& o = g_RunnerOptions;
    struct Case {
        const char* commandLine;
        const char* ini;
        int32_t vertexBuffer;
        bool alternateSync;
        int32_t sleepMargin;
    } cases[] = {
        {"", "[Windows]\nVertexBufferMethod=1\nAlternateSyncMethod=1\nSleepMargin=7\n", 1, true, 7},
        {"", "[Windows]\nVertexBufferMethod=5\nSleepMargin=-5\n", 0, false, 0},
        {"", "[Windows]\nAlternateSyncMethod=0\nSleepMargin=abc\n", 0, false, 0},
        {"", "[windows]\nSleepMargin=7\n", 0, false, 10},
        {"-novb -manualvsync -sleepmargin 3", "[Windows]\nVertexBufferMethod=1\nAlternateSyncMethod=0\nSleepMargin=7\n",
         2, true, 3},
    };
    // The command line comes first because its choices must hold against the ini: "-sleepmargin 3"
    // beats SleepMargin=7. Otherwise a vertex buffer method of 5 ends as 0, a margin of -5 or
    // "abc" ends as 0, and "[windows]" in lower case is not the section, so the margin keeps its
    // default of 10.
    for (const Case& c : cases) {
        Reset();
        Runner_ParseCommandLine(c.commandLine);
        Apply(c.ini);
        EXPECT_EQ(o.vertexBufferMethod, c.vertexBuffer) << c.ini;
        EXPECT_EQ(o.alternateSyncMethod, c.alternateSync) << c.ini;
        EXPECT_EQ(o.sleepMargin, c.sleepMargin) << c.ini;
    }
    Options_ReadWindowsIni(nullptr);  // no file: nothing happens
    // The 3 is left over from the table's last case, so a case added after that one changes what
    // is expected here.
    EXPECT_EQ(o.sleepMargin, 3);
}

// Three sources in rising rank: the ini's 7 loses to the command line's 3, which loses to the
// game's own 1. A negative margin in the chunk becomes 0, as in the ini.
TEST_F(OptionsIniTest, GameOptionsSleepMarginWinsOverBoth) {
    Runner_ParseCommandLine("-sleepmargin 3");
    Apply("[Windows]\nSleepMargin=7\n");
    EXPECT_EQ(g_RunnerOptions.sleepMargin, 3);
    OptionsImage image(15, [](DataFileBuilder& b) { Layout2(b, 0, 0, {{"@@SleepMargin", "1"}}); });
    ASSERT_TRUE(image.Load());
    EXPECT_EQ(g_RunnerOptions.sleepMargin, 1);
    OptionsImage negative(15, [](DataFileBuilder& b) { Layout2(b, 0, 0, {{"@@SleepMargin", "-2"}}); });
    ASSERT_TRUE(negative.Load());
    EXPECT_EQ(g_RunnerOptions.sleepMargin, 0);
}

// The orientation keys are read too; on this platform they go nowhere (Platform_SetAllowedOrientations).
TEST_F(OptionsIniTest, DefaultSectionSetsDebugAndTrace) {
    const RunnerOptions& o = g_RunnerOptions;
    // A number other than 1 also switches an option on, as Trace=2 shows. Debug sets the physics
    // handler and the overlay mask along with debugMode.
    Apply("[DEFAULT]\nDebug=1\nTrace=2\nOrientLandscape=False\nOrientLandscapeFlipped=True\nOrientPortrait=0\n");
    EXPECT_TRUE(o.debugMode);
    EXPECT_TRUE(o.physicsAssertHandler);
    EXPECT_EQ(o.overlayOpenMask, 0x40000002u);
    EXPECT_TRUE(o.trace);

    // Applied over the state above without a Reset, so zeros must actively switch the options off.
    Apply("[DEFAULT]\nDebug=0\nTrace=0\nOrientPortrait=5\n");
    EXPECT_FALSE(o.debugMode);
    EXPECT_FALSE(o.trace);

    Runner_ParseCommandLine("-trace");
    // Without a [DEFAULT] section nothing is changed: the trace asked for on the command line
    // stays on, and a Debug key elsewhere does not count.
    Apply("[Other]\nDebug=1\n");
    EXPECT_FALSE(o.debugMode);
    EXPECT_TRUE(o.trace);
}

TEST_F(OptionsIniTest, PreGraphicsLibrariesComeFromTheGamesFolderInFileOrder) {
    ConsoleCapture console;
    // Section names do not matter here; each section with a file makes one call. An argument
    // without a file is ignored, and a file without an argument gets an empty one. Backslashes
    // become slashes. The last three paths leave the game's folder, "libs/../../up.so" by climbing
    // twice after one step down, so they are named on the console and not passed on.
    Apply("[one]\nPreGraphicsInitFile=first.so\nPreGraphicsInitArg=alpha\n"
          "[two]\nPreGraphicsInitArg=ignored\n"
          "[three]\nPreGraphicsInitFile=libs\\second.so\n"
          "[four]\nPreGraphicsInitFile=../outside.so\n"
          "[five]\nPreGraphicsInitFile=/usr/lib/abs.so\n"
          "[six]\nPreGraphicsInitFile=libs/../../up.so\n");
    EXPECT_EQ(g_libraryCalls,
              (std::vector<std::string>{"/games/demo/first.so|alpha", "/games/demo/libs/second.so|"}));
    EXPECT_NE(console.Text().find("../outside.so"), std::string::npos);
    EXPECT_NE(console.Text().find("/usr/lib/abs.so"), std::string::npos);
    EXPECT_NE(console.Text().find("libs/../../up.so"), std::string::npos);
}

// A plain test without the fixture, so it sets and clears the path globals itself.
TEST(OptionsLibraryPathTest, StaysInsideTheGamesFolder) {
    g_GameFilePath = "/games/demo/data.win";
    PlatformPaths_Reset();
    struct Case {
        const char* name;
        const char* path;
    } cases[] = {
        {"a.so", "/games/demo/a.so"},   {"sub/a.so", "/games/demo/sub/a.so"}, {"sub\\a.so", "/games/demo/sub/a.so"},
        {"..a.so", "/games/demo/..a.so"}, {"", ""},                         {"..", ""},
        {"sub/..", ""},                  {"/abs.so", ""},                     {"\\abs.so", ""},
        {"sub/", ""},
    };
    // A refused name gives an empty path. "..a.so" is accepted, so ".." counts only as a whole
    // component, not as a piece of a name. A leading slash of either kind makes the name absolute,
    // and "sub/" is refused because no file name follows.
    for (const Case& c : cases) EXPECT_EQ(Options_BundleLibraryPath(c.name), c.path) << c.name;
    g_GameFilePath.clear();
    PlatformPaths_Reset();
}

}  // namespace
