// The consoles: which stream each writes, the "-output" and "-debugoutput" files, the log hook,
// line-end reduction and the growing text of the error-stream console.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "runner/script/error/console.h"
#include "runner/script/value/err_stream_console.h"
#include "runner/script/error/error.h"
#include "tests/support/user_locale.h"

namespace {

// Checks where console text ends up: the standard streams, the optional files, the log hook and
// the buffer of TErrStreamConsole. Console settings are process-wide, so the Consoles fixture
// resets them after each test and gives each one its own directory. The hooks installed here are
// lambdas without captures and leave their text in g_hooked, which is cleared before each test.
// The two tests outside the fixture work on local objects and need none of this.
std::string g_hooked;

class Consoles : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/console_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        g_hooked.clear();
    }
    // The consoles let go of their files before the directory holding them is removed.
    void TearDown() override {
        Console_SetOutputFile(nullptr);
        Console_SetDebugOutputFile(nullptr);
        Console_SetReduceLineEnds(false);
        Console_SetLogHook(nullptr);
        std::filesystem::remove_all(dir_);
    }

    std::string Path(const char* name) const { return (dir_ / name).string(); }
    // Binary mode keeps line ends as written. A file that cannot be opened yields an empty string,
    // so a missing file shows up as a failed comparison in the caller.
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path dir_;
};

TEST_F(Consoles, TheDebugConsoleWritesStandardErrorAndTheStatusConsoleStandardOutput) {
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    DebugConsole.Output("warning %d\n", 1);
    DebugConsole_Output("failure %s\n", "two");
    StatusConsole.Output("step %d\n", 3);
    // A null format must be accepted and print nothing.
    DebugConsole.Output(nullptr);
    VerboseLog->Output("silent\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "step 3\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "warning 1\nfailure two\n");
}

TEST_F(Consoles, OutputFilesAreAppendedToPerConsole) {
    const std::string status = Path("output.txt");
    const std::string debug = Path("debug.txt");
    // The temporary stream closes at the end of this statement, so the earlier text is in the file
    // before the console opens it and an overwrite would be noticed.
    std::ofstream(status) << "earlier run\n";
    Console_SetOutputFile(status.c_str());
    Console_SetDebugOutputFile(debug.c_str());

    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    StatusConsole.Output("Init %s\n", "audio");
    DebugConsole.Output("missing sprite %d\n", 4);
    VerboseLog->Output("verbose %d\n", 5);  // "-debugoutput" gives it the debug console's voice
    StatusConsole.Output("Init %s\n", "rooms");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Init audio\nInit rooms\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "missing sprite 4\nverbose 5\n");

    // Both files are read while still attached, so each output has to reach its file without
    // waiting for the console to close it.
    EXPECT_EQ(Read(status), "earlier run\nInit audio\nInit rooms\n");
    EXPECT_EQ(Read(debug), "missing sprite 4\nverbose 5\n");

    // Detaching the file also silences VerboseLog again, while DebugConsole keeps writing to
    // standard error.
    Console_SetDebugOutputFile(nullptr);
    testing::internal::CaptureStderr();
    VerboseLog->Output("silent again\n");
    DebugConsole.Output("not in the file\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "not in the file\n");
    EXPECT_EQ(Read(debug), "missing sprite 4\nverbose 5\n");
}

TEST_F(Consoles, TheLogHookAndTheFileGetALineCutTo4095Bytes) {
    // Assigns instead of appending, so the check below also requires the line to arrive in one
    // call.
    Console_SetLogHook([](const char* text) { g_hooked = text; });
    const std::string debug = Path("debug.txt");
    Console_SetDebugOutputFile(debug.c_str());
    const std::string longLine(5000, 'x');
    testing::internal::CaptureStderr();
    DebugConsole.Output("%s", longLine.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), longLine);  // the stream gets it whole
    // The buffer's last byte is kept for the terminator: of 5000 characters the hook and the file
    // get 4096 - 1 = 4095.
    EXPECT_EQ(g_hooked, longLine.substr(0, TConsole::kLineBufferSize - 1));
    EXPECT_EQ(Read(debug), g_hooked);
}

// Either order of the pair, \r\n or \n\r, becomes one \n. A lone \n or a lone \r stays, so the \r
// between d and e survives.
TEST_F(Consoles, LineEndPairsAreReducedWhenAsked) {
    Console_SetReduceLineEnds(true);
    testing::internal::CaptureStdout();
    StatusConsole.Output("a\r\nb\n\rc\nd\re\r\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "a\nb\nc\nd\re\n");
}

TEST_F(Consoles, DebugPrintfCutsItsTextTo1023Bytes) {
    const std::string longText(2000, 'y');
    testing::internal::CaptureStderr();
    Console_DebugPrintf("%s", longText.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), longText.substr(0, 1023));
}

// A line's numbers are written with the decimal point though a library set the user's locale for
// the whole process: on the stream and to the log hook alike.
TEST_F(Consoles, NumbersKeepTheirDecimalPointInTheUsersLocale) {
    // Appends, because two outputs are collected and compared as one text.
    Console_SetLogHook([](const char* text) { g_hooked += text; });
    const test_support::UserLocale german;
    // If the locale could not be set, a decimal point in the output would prove nothing, so the
    // test stops here.
    ASSERT_TRUE(german.Taken());
    testing::internal::CaptureStderr();
    DebugConsole.Output("value %f\n", 3.0);
    Console_DebugPrintf("speed %g\n", 0.5);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "value 3.000000\nspeed 0.5\n");
    EXPECT_EQ(g_hooked, "value 3.000000\nspeed 0.5\n");
}

TEST(ErrStreamConsole, AppendsGrowsAndAnswersWhereEachOutputStarts) {
    TErrStreamConsole stream;
    EXPECT_EQ(stream.Capacity(), TErrStreamConsole::kInitialCapacity);
    const char* first = stream.Output("%s %d\n", "line", 1);
    // Checked before the next output, because the pointer leads into the shared text: later output
    // continues it, and growth may move the buffer.
    EXPECT_STREQ(first, "line 1\n");
    const char* second = stream.Output("next");
    EXPECT_STREQ(second, "next");
    EXPECT_STREQ(stream.Text(), "line 1\nnext");

    // Grows by the new text's length + 1024 once the text and two more bytes would not fit; one
    // output is cut to the scratch buffer's size.
    const std::string chunk(TErrStreamConsole::kScratchSize + 100, 'z');
    const std::string kept = chunk.substr(0, TErrStreamConsole::kScratchSize - 1);
    int32_t length = stream.Length();
    int32_t capacity = stream.Capacity();
    // Mirrors the growth condition, so each output inside the loop must fit without a change of
    // capacity, and the first one after it must grow the buffer.
    while (length + int32_t(kept.size()) + 2 < capacity) {
        EXPECT_EQ(stream.Output("%s", chunk.c_str()), kept);
        length += int32_t(kept.size());
    }
    EXPECT_EQ(stream.Capacity(), capacity);
    const char* grown = stream.Output("%s", chunk.c_str());
    EXPECT_EQ(stream.Capacity(), capacity + int32_t(kept.size()) + 1024);
    EXPECT_EQ(grown, kept);
    EXPECT_EQ(stream.Length(), length + int32_t(kept.size()));
    // The first two outputs take 7 + 4 = 11 characters and must survive the growth unchanged.
    EXPECT_EQ(std::string(stream.Text()).substr(0, 11), "line 1\nnext");
}

// Output returns null here, not the start of a text, so a caller must not read the result. The
// console still reports itself active, so IsActive does not tell whether text is kept.
TEST(DummyConsoleTest, DiscardsItsText) {
    DummyConsole dummy;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(dummy.Output("nothing %d", 1), nullptr);
    EXPECT_TRUE(dummy.IsActive());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace
