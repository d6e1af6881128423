// The in-memory window's scripted dialog answers: the lines an answer file may hold, the order in
// which dialogs take them (a line for another kind waits), the asynchronous answers as the dialog
// event delivers them, the file choosers; and the desktop chooser's filter patterns and default
// extension.
#include "runner/window/null/null_dialogs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "runner/ds/ds_core.h"
#include "runner/ds/ds_map.h"
#include "runner/instance/frame_passes.h"
#include "runner/net/async_requests.h"
#include "runner/script/error/console.h"
#include "runner/script/value/ref_string.h"
#include "runner/window/dialogs.h"
#include "tests/support/ds_map_text.h"
#include "runner/window/gtk/gtk_file_dialogs.h"
#include "tests/support/platform_test_support.h"

namespace null_dialogs_test {
namespace {

std::vector<std::vector<std::string>> g_events;  // each delivered map: username, password, result, status
std::string g_console;

// Provider, answer queue, pending requests and hooks are process-wide, so each test starts from
// emptied ones and gives back the provider it found. The two globals above are what the hooks
// write into, since the hooks capture nothing.
class NullDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        NullDialogs_Reset();
        AsyncRequests_Reset();
        InputQuery_Reset();
        // Saved before the line below blanks it; the blank provider leaves only the dialogs that
        // NullDialogs_Install fills in.
        saved_ = g_DialogProvider;
        g_DialogProvider = DialogProvider{};
        NullDialogs_Install(g_DialogProvider);
        g_events.clear();
        g_console.clear();
        // The event's map is read while the event is being delivered and its texts are kept as
        // strings, so the tests can compare them after the delivery has ended.
        g_AsyncPassHooks.sequenceRoomEvent = [](int32_t, int32_t) {
            const int32_t m = g_DsAsyncEventMap;
            g_events.push_back({DsMapText(m, "username"), DsMapText(m, "password"), DsMapText(m, "result"), DsMapText(m, "status")});
        };
        Console_SetLogHook([](const char* text) { g_console += text; });
    }
    void TearDown() override {
        // Unhooked first, so nothing logged by the resets below reaches g_console.
        Console_SetLogHook(nullptr);
        g_AsyncPassHooks = AsyncPassHooks{};
        AsyncRequests_Reset();
        InputQuery_Reset();
        g_DialogProvider = saved_;
        NullDialogs_Reset();
        Ds_DestroyAll();
    }
    DialogProvider saved_;
};

// The text after "ok" runs to the end of the line, spaces included, as in "open ok /tmp/a b.txt".
// An input may be accepted with no text, but a file chooser's "ok" needs a path, and "cancel"
// takes nothing after it.
TEST_F(NullDialogsTest, AnAnswerLineNamesItsDialogAndWhatThePlayerDid) {
    const std::pair<const char*, bool> lines[] = {
        {"input ok Ann", true},          {"input ok", true},            {"input cancel", true},
        {"question yes", true},          {"question no", true},         {"message ok", true},
        {"login ok ann pass word", true}, {"login cancel", true},       {"open ok /tmp/a b.txt", true},
        {"open cancel", true},           {"save ok /tmp/out", true},    {"error ignore", true},
        {"error copy", true},            {"question maybe", false},     {"open ok", false},
        {"error retry", false},          {"input cancel now", false},   {"prompt ok x", false},
        {"", false},                     {"message cancel", false},
    };
    for (const auto& [line, valid] : lines) EXPECT_EQ(NullDialogs_Queue(line), valid) << line;
}

TEST_F(NullDialogsTest, DialogsTakeTheirAnswersInOrderAndOneForAnotherKindWaits) {
    for (const char* line : {"open ok /data/level.txt", "input ok 12abc", "question yes", "save ok /data/out.txt"})
        ASSERT_TRUE(NullDialogs_Queue(line));
    // The input dialog opens first: the open answer is not its own, so it is cancelled.
    std::string answer = "kept";
    // A cancelled query returns false and leaves the caller's string alone, which is why it starts
    // as "kept" and not empty.
    EXPECT_FALSE(InputQuery_GetString("Game", "Level?", "", answer));
    EXPECT_EQ(answer, "kept");
    EXPECT_NE(g_console.find("the next answer is for open, not for the input dialog now open"), std::string::npos) << g_console;
    // The open line was still at the front after the mismatch, so this chooser gets it, and the
    // input line behind it is then free for the next query.
    EXPECT_EQ(Dialog_GetOpenFileName("Text|*.txt", "", nullptr, nullptr), "/data/level.txt");
    EXPECT_TRUE(InputQuery_GetString("Game", "Level?", "", answer));
    EXPECT_EQ(answer, "12abc");
    EXPECT_EQ(Dialog_ShowQuestion("Game", "Sure?"), 1);
    EXPECT_EQ(Dialog_GetSaveFileName("Text|*.txt", "out", nullptr, nullptr), "/data/out.txt");
    // Nothing left: every dialog answers as cancelled.
    EXPECT_EQ(Dialog_ShowQuestion("Game", "Again?"), 0);
    EXPECT_EQ(Dialog_GetOpenFileName("", "", nullptr, nullptr), "");
    // With no answer queued the error dialog gives 0; the file test below gets 1 from a scripted
    // "error abort".
    EXPECT_EQ(ErrorDialog_Show("boom", true), 0);
}

TEST_F(NullDialogsTest, AsynchronousAnswersArriveAsTheDialogEventAndThePasswordStaysInIt) {
    // A login line splits at the first space after the name: "jo s3cret phrase" gives the name
    // "jo" and the password "s3cret phrase".
    for (const char* line : {"login ok jo s3cret phrase", "input ok blue", "login cancel"}) ASSERT_TRUE(NullDialogs_Queue(line));
    InputQuery_GetLoginAsync("", "");
    InputQuery_GetStringAsync("Game", "Colour?", "red");
    InputQuery_GetLoginAsync("x", "");
    for (int i = 0; i < 3; ++i) AsyncRequests_Deliver();
    ASSERT_EQ(g_events.size(), 3u);
    // An accepted login is expected with status 3 and no result text, an accepted input with
    // status 1, and a cancelled login with status 0 and empty name and password.
    EXPECT_EQ(g_events[0], (std::vector<std::string>{"jo", "s3cret phrase", "<none>", "3"}));
    EXPECT_EQ(g_events[1][2], "blue");
    EXPECT_EQ(g_events[1][3], "1");
    EXPECT_EQ(g_events[2], (std::vector<std::string>{"", "", "<none>", "0"}));
    EXPECT_EQ(g_console.find("s3cret"), std::string::npos);
}

TEST_F(NullDialogsTest, AFileOfAnswersLoadsWholeOrNotAtAllAndNeverRepeatsALine) {
    platform_test::TempFolder temp;
    const std::string good = temp.Dir() + "good.txt", bad = temp.Dir() + "bad.txt";
    // Comment and blank lines are skipped, and the carriage return must not end up in the path:
    // the chooser below expects exactly "/games/other.win".
    std::ofstream(good) << "# answers\n\nopen ok /games/other.win\r\nerror abort\n";
    // The first line is valid and the second has a tab where a space belongs. The good line must
    // not stay queued, and the error names the line by number only, because its text may hold a
    // password.
    std::ofstream(bad) << "input ok fine\nlogin ok\tme top-secret\n";
    std::string error;
    EXPECT_FALSE(NullDialogs_Load(bad, &error));
    EXPECT_EQ(error, bad + " line 2 is not a dialog answer");
    EXPECT_FALSE(NullDialogs_Scripted());
    EXPECT_FALSE(NullDialogs_Load(temp.Dir() + "none.txt", &error));
    ASSERT_TRUE(NullDialogs_Load(good, &error));
    EXPECT_TRUE(NullDialogs_Scripted());
    EXPECT_EQ(NullDialogs_ChooseGameFile(), "/games/other.win");
    EXPECT_EQ(ErrorDialog_Show("boom", false), 1);
    EXPECT_EQ(NullDialogs_ChooseGameFile(), "");
}

// Each letter becomes a bracket pair, while digits, "_", "?" and "*" pass through. "*.*" turns
// into "*" so that names without a dot match too. Patterns are split at ";", with surrounding
// spaces and empty pieces dropped, so ";;" yields none.
TEST(GtkFileDialogs, PatternsMatchEveryFileForStarDotStarAndLettersInEitherCase) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"*.txt", {"*.[tT][xX][tT]"}},
        {"*.*", {"*"}},
        {"*.png; *.JPG", {"*.[pP][nN][gG]", "*.[jJ][pP][gG]"}},
        {"save_1?.dat", {"[sS][aA][vV][eE]_1?.[dD][aA][tT]"}},
        {"", {}},
        {";;", {}},
    };
    for (const auto& [patterns, expected] : cases) EXPECT_EQ(GtkFileDialogs_Patterns(patterns), expected) << patterns;
}

// Only a dot in the last path component counts as an extension: "/home/ann.d/save" still gets
// ".txt". An empty path stays empty, so a cancelled chooser does not turn into a file called
// ".txt".
TEST(GtkFileDialogs, ANameWithoutAnExtensionGetsTheDefaultOne) {
    struct Case {
        const char* path;
        const char* extension;
        const char* expected;
    };
    const Case cases[] = {
        {"/home/ann/save", "txt", "/home/ann/save.txt"},
        {"/home/ann/save.dat", "txt", "/home/ann/save.dat"},
        {"/home/ann.d/save", "txt", "/home/ann.d/save.txt"},
        {"/home/ann/save", "", "/home/ann/save"},
        {"", "txt", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(GtkFileDialogs_WithExtension(c.path, c.extension), c.expected) << c.path;
}

}  // namespace
}  // namespace null_dialogs_test
