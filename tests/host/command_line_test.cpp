/*
 * Runs whole command lines through Runner_ParseCommandLine and checks what they leave in the
 * global options, error settings, game path and parameter list. The tests go from splitting a line
 * into tokens, through the limits on tokens and lists, to the effect of each option and the
 * refusal of bad values. All of them share those globals, so the fixture puts them back before and
 * after each test, and the table tests do it again between cases where one line's switches could
 * reach the next. Text_ReadDecimal, the lenient number reader, is tested apart at the end.
 */
#include "runner/host/command_line.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "runner/host/host_state.h"
#include "runner/platform/runner_options.h"
#include "runner/script/code/code.h"
#include "runner/script/error/console.h"
#include "runner/script/error/error.h"
#include "tests/support/platform_test_support.h"

namespace {

class CommandLineTest : public testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    // Static and callable from inside a test, so that a table can start every case afresh. Parsing
    // alone would not be enough: a switch such as headless outlives a new parse, so the whole
    // options struct is replaced first.
    static void Reset() {
        g_RunnerOptions = RunnerOptions{};
        g_GameFilePath.clear();
        g_ErrorSettings = ErrorSettings{};
        g_OldExec = false;
        Console_SetOutputFile(nullptr);
        // An empty line empties the parameter list, which the assignments above do not touch; a
        // null line would leave it as it was.
        Runner_ParseCommandLine("");
    }
    // Copies the list into strings, so the result stays valid when a later parse replaces the
    // parameters.
    static std::vector<std::string> Parameters() {
        std::vector<std::string> out;
        for (int32_t i = 0; i < CommandLine_ParameterCount(); ++i) out.push_back(CommandLine_Parameter(i));
        return out;
    }
};

// Quotes group characters but are not kept, and they may open in the middle of a token: a"b c"d is
// the one token "ab cd". An empty pair still makes a token, control characters such as \x01
// separate like blanks, and bytes above 0x7F belong to the token, so UTF-8 text passes through
// unchanged.
TEST_F(CommandLineTest, SplitsTokensAtBlanksOutsideQuotes) {
    using Tokens = std::vector<std::string>;
    struct Case {
        const char* line;
        Tokens tokens;
    } cases[] = {
        {"", {}},
        {"   \t \r\n ", {}},
        {"a b  c", {"a", "b", "c"}},
        {"-game \"/home/me/my games/data.win\"", {"-game", "/home/me/my games/data.win"}},
        {"a\"b c\"d", {"ab cd"}},
        {"x\x01y\x1fz", {"x", "y", "z"}},
        {"\"\" next", {"", "next"}},
        {"\"unclosed quote runs on", {"unclosed quote runs on"}},
        {"caf\xC3\xA9 \xE6\x97\xA5", {"caf\xC3\xA9", "\xE6\x97\xA5"}},
        {"-DEBUG -Debug", {"-DEBUG", "-Debug"}},
    };
    for (const Case& c : cases) {
        Runner_ParseCommandLine(c.line);
        EXPECT_EQ(Parameters(), c.tokens) << c.line;
    }
    EXPECT_FALSE(g_RunnerOptions.debugMode);  // option names are case-sensitive
}

// The returned position is the index just after the token, ready to be passed to the next call. In
// this line "ab" takes indexes 2 and 3, which gives 4; the quoted token runs from 5 to its closing
// quote at 9, which gives 10; the two blanks left lead to the length, 12.
TEST_F(CommandLineTest, NextTokenReportsWhereItStopped) {
    const char* line = "  ab \"c d\"  ";
    int32_t p = CommandLine_NextToken(0, line);
    EXPECT_EQ(p, 4);
    EXPECT_STREQ(CommandLine_Token(), "ab");
    p = CommandLine_NextToken(p, line);
    EXPECT_EQ(p, 10);
    EXPECT_STREQ(CommandLine_Token(), "c d");
    // Only blanks left: the end of the line, nothing added.
    p = CommandLine_NextToken(p, line);
    EXPECT_EQ(p, 12);
    EXPECT_STREQ(CommandLine_Token(), "");
    // A null line gives back the position it was handed and adds no parameter.
    EXPECT_EQ(CommandLine_NextToken(3, nullptr), 3);
    // Each token found was also appended to the parameter list, while the call that met only
    // blanks added nothing.
    EXPECT_EQ(Parameters(), (std::vector<std::string>{"ab", "c d"}));
}

TEST_F(CommandLineTest, LongTokensAndLongListsAreBounded) {
    // Longer than kCommandLineMaxTokenBytes. The surplus is dropped and does not become a further
    // token, so the line still yields three parameters and -trace is still recognised.
    std::string longToken(5000, 'x');
    Runner_ParseCommandLine((longToken + " \"" + longToken + "\" -trace").c_str());
    std::vector<std::string> params = Parameters();
    ASSERT_EQ(params.size(), 3u);
    EXPECT_EQ(params[0], std::string(kCommandLineMaxTokenBytes, 'x'));
    EXPECT_EQ(params[1], std::string(kCommandLineMaxTokenBytes, 'x'));
    EXPECT_EQ(params[2], "-trace");
    EXPECT_TRUE(g_RunnerOptions.trace);

    std::string line;
    // Fills the list exactly, with p0 to p99, so the options added next find no room in it.
    for (int i = 0; i < kCommandLineMaxParameters; ++i) line += "p" + std::to_string(i) + " ";
    line += "-noaudio -sleepmargin 4";
    Runner_ParseCommandLine(line.c_str());
    EXPECT_EQ(CommandLine_ParameterCount(), kCommandLineMaxParameters);
    EXPECT_STREQ(CommandLine_Parameter(kCommandLineMaxParameters - 1), "p99");
    EXPECT_EQ(CommandLine_Parameter(kCommandLineMaxParameters), nullptr);
    EXPECT_EQ(CommandLine_Parameter(-1), nullptr);
    EXPECT_TRUE(g_RunnerOptions.noAudio);  // still acts
    // The option and its value are both beyond the list's limit, yet the 4 is taken: the limit
    // bounds what is kept for CommandLine_Parameter, not what is parsed.
    EXPECT_EQ(g_RunnerOptions.sleepMargin, 4);
}

// Order matters for -debug: before -game it turns debug mode on, after -game it does nothing. With
// -debug on, -audiodebug adds 0x10 to the open mask (0x40000002 becomes 0x40000012) and leaves the
// collapsed mask alone. Names without a switch to check, "unknown" among them, are accepted and
// still count as parameters.
TEST_F(CommandLineTest, OptionsSetTheirSwitches) {
    // A reference to the global itself, so the lambdas see each case's values after Reset has
    // assigned a new struct over the old one.
    const RunnerOptions& o = g_RunnerOptions;
    struct Case {
        const char* line;
        // A std::function and not a plain function pointer, because most of the checks capture
        // `o`.
        std::function<bool()> holds;
    } cases[] = {
        {"-game \"/games/my game/data.win\"", [] { return g_GameFilePath == "/games/my game/data.win"; }},
        {"-debug", [&] { return o.debugMode && o.physicsAssertHandler && o.overlayOpenMask == 0x40000002u &&
                                o.overlayCollapsedMask == 0x40000002u; }},
        {"-debug -game g.win", [&] { return o.debugMode && g_GameFilePath == "g.win"; }},
        {"-game g.win -debug", [&] { return !o.debugMode && o.overlayOpenMask == 0; }},
        {"-debug -audiodebug", [&] { return o.overlayOpenMask == 0x40000012u && o.overlayCollapsedMask == 0x40000002u; }},
        // The overlay's key for a developer, whatever game file is known; the overlay stays shut.
        {"-game g.win -debugoverlay", [&] { return o.overlayKey && !o.debugMode && o.overlayOpenMask == 0; }},
        {"-trace -vmtrace -ext", [&] { return o.trace && o.vmTrace && o.extensionsOff; }},
        {"-noerrors", [] { return g_ErrorSettings.noErrorDialogs; }},
        {"-oldexec", [&] { return g_OldExec && !o.codeRunning; }},
        {"-noaudio -inawindow -steam -networkdebug -nodirectinput -wallpaper -outputdebugstring",
         [&] { return o.noAudio && o.inAWindow && o.steam && o.networkDebug && o.directInputOff && o.wallpaper &&
                      o.outputDebugString; }},
        {"-minidump", [&] { return o.crashHandling && !o.fullMinidump; }},
        {"-fullminidump", [&] { return o.crashHandling && o.fullMinidump; }},
        {"-headless", [&] { return o.headless && o.crashHandling && g_ErrorSettings.headless; }},
        {"-minidumpdir /tmp/d -exit next.win -dir w -qzdebugpath q",
         [&] { return o.minidumpDir == "/tmp/d" && o.exitGame == "next.win" && o.dir == "w" && o.qzdebugPath == "q"; }},
        {"-record in.rec", [&] { return o.recording && o.recordFile == "in.rec" && !o.playback; }},
        {"-playback in.rec", [&] { return o.playback && o.playbackFile == "in.rec" && !o.recording; }},
        {"-profiledump prof.txt 15", [&] { return o.profileDumpFile == "prof.txt" && o.profileDumpInterval == 15; }},
        {"-debuggerport 6509", [&] { return o.debuggerPort == 6509; }},
        {"-debuggerport 1", [&] { return o.debuggerPort == 1; }},
        {"-debuggerport 065535", [&] { return o.debuggerPort == 65535; }},
        {"-networkidle 0", [&] { return o.networkIdleSeconds == 0; }},
        {"-networkidle 2147483647", [&] { return o.networkIdleSeconds == INT32_MAX; }},
        {"-debuggerping 127.0.0.1:6510", [&] { return o.debuggerPing == "127.0.0.1:6510"; }},
        {"-sleepmargin 3", [&] { return o.sleepMargin == 3 && o.sleepMarginFromCommandLine; }},
        {"-sleepmargin 0", [&] { return o.sleepMargin == 0 && o.sleepMarginFromCommandLine; }},
        // A value is taken whole: one that only looks like an option is not one.
        {"-exit -Trace", [&] { return o.exitGame == "-Trace" && !o.trace; }},
        {"-multivb", [&] { return o.vertexBufferMethod == 1 && o.vertexBufferMethodFromCommandLine; }},
        {"-novb", [&] { return o.vertexBufferMethod == 2 && o.vertexBufferMethodFromCommandLine; }},
        {"-manualvsync", [&] { return o.alternateSyncMethod && o.alternateSyncFromCommandLine; }},
        {"-monitor 2", [&] { return o.monitorMode == 1 && o.monitorIndex == 2; }},
        {"-monitor span", [&] { return o.monitorMode == 2; }},
        {"-monitor main", [&] { return o.monitorMode == 0; }},
        {"-software -intel -vanillaGFX -compresstextures -runTest -nosteamrestart unknown",
         [&] { return CommandLine_ParameterCount() == 7; }},
        {"-padplayback p.pad -windowplayback w.txt", [&] { return o.padPlaybackFile == "p.pad" && o.windowPlaybackFile == "w.txt"; }},
        {"-help", [&] { return o.help; }},
        {"--help", [&] { return o.help; }},
        {"-game g.win -h", [&] { return o.help && g_GameFilePath == "g.win"; }},
    };
    for (const Case& c : cases) {
        // Needed for each case: a switch left by the line before could make a check hold that this
        // line does not satisfy.
        Reset();
        EXPECT_TRUE(Runner_ParseCommandLine(c.line)) << c.line;
        EXPECT_TRUE(c.holds()) << c.line;
    }
}

// A value that cannot be taken ends the reading with one line naming the option and the value:
// a number option's anything but decimal digits in its range, and any option's value missing,
// empty or itself an option.
TEST_F(CommandLineTest, ValuesThatCannotBeTakenAreRefusedOnOneLine) {
    // Static so that the hook below can append to it without a capture.
    static std::string said;
    Console_SetLogHook([](const char* text) { said += text; });
    struct Case {
        const char* line;
        // Only the start of the expected message, so a case may leave out the explanation in
        // brackets once another case has covered it.
        const char* refusal;
    } cases[] = {
        {"-debuggerport 1e309", "-debuggerport: \"1e309\" is not a port (a whole number from 1 to 65535)"},
        {"-debuggerport 5abc -trace", "-debuggerport: \"5abc\" is not a port"},
        {"-debuggerport 0", "-debuggerport: \"0\" is not a port"},
        {"-debuggerport 65536", "-debuggerport: \"65536\" is not a port"},
        {"-debuggerport 99999999999999999999", "-debuggerport: \"99999999999999999999\" is not a port"},
        {"-debuggerport \" 7\"", "-debuggerport: \" 7\" is not a port"},
        // The ping target's port is read whole too.
        {"-debuggerping 127.0.0.1:1e309", "-debuggerping: \"1e309\" is not a port (a whole number from 1 to 65535)"},
        {"-debuggerping 127.0.0.1:5x", "-debuggerping: \"5x\" is not a port"},
        {"-debuggerping 127.0.0.1:0", "-debuggerping: \"0\" is not a port"},
        {"-debuggerping 127.0.0.1:", "-debuggerping: \"\" is not a port"},
        {"-debuggerping 127.0.0.1", "-debuggerping: \"127.0.0.1\" is not an address and a port (<address>:<port>)"},
        {"-networkidle abc", "-networkidle: \"abc\" is not a count of seconds (a whole number from 0 to 2147483647)"},
        {"-networkidle 2147483648", "-networkidle: \"2147483648\" is not a count of seconds"},
        {"-sleepmargin abc", "-sleepmargin: \"abc\" is not a count of milliseconds"},
        {"-sleepmargin -4", "-sleepmargin: \"-4\" is not a count of milliseconds"},
        {"-sleepmargin +4", "-sleepmargin: \"+4\" is not a count of milliseconds"},
        {"-profiledump p.txt 1.5", "-profiledump: \"1.5\" is not a count of seconds"},
        {"-monitor left", "-monitor: \"left\" is not main, span or a monitor's index"},
        {"-record", "-record: no value given (-record <file>)"},
        {"-debuggerport", "-debuggerport: no value given (-debuggerport <port>)"},
        {"-profiledump p.txt", "-profiledump: no value given (-profiledump <file> <seconds>)"},
        {"-game", "-game: no value given (-game <file>)"},
        {"-dir", "-dir: no value given (-dir <value>)"},
        {"-playback \"\"", "-playback: an empty value (-playback <file>)"},
        {"-sleepmargin \"\" -trace", "-sleepmargin: an empty value (-sleepmargin <ms>)"},
        {"-record -headless", "-record: \"-headless\" is one of the runner's options, not a value for it (-record <file>)"},
        {"-exit -trace", "-exit: \"-trace\" is one of the runner's options"},
        {"-record -h", "-record: \"-h\" is one of the runner's options"},
        {"-profiledump -noaudio 5", "-profiledump: \"-noaudio\" is one of the runner's options"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Reset();
        said.clear();
        EXPECT_FALSE(Runner_ParseCommandLine(c.line));
        // rfind with position 0 can match only at the very start, which makes this a test for a
        // prefix.
        EXPECT_EQ(said.rfind(c.refusal, 0), 0u) << said;
        // The first newline must also be the last character, so the refusal is a single complete
        // line.
        EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
        EXPECT_NE(said.find("; the game does not start\n"), std::string::npos) << said;
        // The reading stopped at the refusal: what follows was not taken.
        EXPECT_FALSE(g_RunnerOptions.trace);
        EXPECT_FALSE(g_RunnerOptions.headless);
    }
    // Reset does not touch the hook, so it is removed here, or later tests would go on adding to
    // `said`.
    Console_SetLogHook(nullptr);
}

TEST_F(CommandLineTest, EachParseResetsThePerPassSwitches) {
    // Ten tokens, counting the values r and p; the parameter count is compared with this further
    // down.
    Runner_ParseCommandLine("-debug -oldexec -noaudio -inawindow -ext -record r -playback p -headless");
    // A null line still resets the switches that belong to a single pass.
    Runner_ParseCommandLine(nullptr);
    const RunnerOptions& o = g_RunnerOptions;
    EXPECT_FALSE(o.debugMode);
    EXPECT_FALSE(g_OldExec);
    // The counterpart of -oldexec, which turns it off: a pass without that option leaves it on.
    EXPECT_TRUE(o.codeRunning);
    EXPECT_EQ(o.overlayOpenMask, 0u);
    EXPECT_FALSE(o.noAudio || o.inAWindow || o.extensionsOff || o.recording || o.playback);
    // Without a line the parameter list is left alone; the run's other switches carry over.
    EXPECT_EQ(CommandLine_ParameterCount(), 10);
    EXPECT_TRUE(o.headless);
    // An empty line, unlike a null one, does replace the list, with nothing.
    Runner_ParseCommandLine("");
    EXPECT_EQ(CommandLine_ParameterCount(), 0);
}

// "-drawframes": the frames it names are drawn, the others not; text that names no frames
// leaves every frame drawn.
TEST_F(CommandLineTest, DrawFramesNamesTheFramesTheDeviceRasterises) {
    struct Case {
        const char* list;
        bool taken;
        // Both ends of a range belong to it: 200-260 draws 200 and 260 but not 199 or 261. A range
        // without an end, 1500-, goes on for good, which 99999 stands for. Lists that are refused
        // have no frames to check, only the flag.
        std::vector<int64_t> drawn, undrawn;
    } cases[] = {
        {"7", true, {7}, {0, 6, 8}},
        {"200-260,900,1500-", true, {200, 230, 260, 900, 1500, 99999}, {0, 199, 261, 899, 901, 1499}},
        {"0-0,3-4", true, {0, 3, 4}, {1, 2, 5}},
        {"5-3", false, {}, {}},
        {"1,,2", false, {}, {}},
        {"1,", false, {}, {}},
        {"-5", false, {}, {}},
        {"x", false, {}, {}},
        {"", false, {}, {}},
    };
    for (const Case& c : cases) {
        Reset();
        // The quotes let the empty list arrive as an empty value, where without them the option
        // would have no value at all.
        Runner_ParseCommandLine((std::string("-drawframes \"") + c.list + "\"").c_str());
        const RunnerOptions& o = g_RunnerOptions;
        EXPECT_EQ(o.drawSomeFrames, c.taken) << c.list;
        for (const int64_t frame : c.drawn) EXPECT_TRUE(o.drawFrames.Contains(frame)) << c.list << " " << frame;
        for (const int64_t frame : c.undrawn) EXPECT_FALSE(o.drawFrames.Contains(frame)) << c.list << " " << frame;
    }
}

TEST_F(CommandLineTest, OutputSwitchSendsStatusLinesToTheFile) {
    const platform_test::TempFolder folder;  // this run's own: two test programs may run at once
    const std::filesystem::path file = std::filesystem::path(folder.Path()) / "command_line_output.txt";
    // Quoted because the temporary folder's path may contain blanks.
    Runner_ParseCommandLine(("-output \"" + file.string() + "\"").c_str());
    EXPECT_EQ(g_RunnerOptions.outputFile, file.string());
    StatusConsole.Output("status line %d\n", 7);
    // Done here and not left to TearDown, because `folder` is destroyed when the test body ends,
    // before TearDown runs.
    Console_SetOutputFile(nullptr);
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("status line 7"), std::string::npos);
}

// Reading skips leading blanks, takes one sign and stops at the first character that is no digit,
// so "-7x" gives -7 and "0x10" gives 0. A sign followed by a blank gives 0. Values out of range
// are held at the int32_t limits. The number options are stricter: they refuse a value like "5abc"
// outright.
TEST(TextReadDecimalTest, ReadsLikeAtoiWithoutOverflow) {
    struct Case {
        const char* text;
        int32_t value;
    } cases[] = {
        {"42", 42},         {"  \t-7x", -7},       {"+3", 3},
        {"abc", 0},         {"", 0},               {"- 5", 0},
        {"0x10", 0},        {"99999999999", INT32_MAX}, {"-99999999999", INT32_MIN},
        {"-2147483648", INT32_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(Text_ReadDecimal(c.text), c.value) << c.text;
    EXPECT_EQ(Text_ReadDecimal(nullptr), 0);
}

}  // namespace
