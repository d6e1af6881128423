// The desktop's file chooser as a program of its own: the settings the runner sends it over its
// channel come out as they went in, whatever a game's texts hold, and bytes the runner never sends
// are refused; the program itself says when GTK cannot start, and ends without an answer when it
// is not started by the runner, its runner went before the settings, or they are not settings.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "runner/window/gtk/file_chooser_protocol.h"
#include "tests/e2e/x_display.h"

extern char** environ;

namespace file_chooser_test {
namespace {

using namespace std::string_literals;

TEST(FileChooserSettings, ComeThroughTheChannelAsTheyWereSent) {
    const FileChooserSettings plain{false, 0, "Open", "", "", {}};
    const FileChooserSettings save{true, 0x1A00005, "Save As", "/home/ann/saves", "slot 1.sav",
                                   {{"Saves", {"*.[sS][aA][vV]"}}, {"All", {"*"}}, {"Images", {"*.png", "*.jpg", "*.gif"}}}};
    // What a game may write: a shell's quotes and separators, an option's dash, new lines, letters
    // past ASCII, empty names, a filter of no pattern.
    const FileChooserSettings hostile{false, 0x1FFFFFFF, "'; rm -rf ~ #\n$(reboot)", "-folder", "--name=\"x\"\n\ty",
                                      {{"", {"-*", "\xC3\xA4*;|"}}, {"none", {}}, {"\n", {"\n"}}}};
    for (const FileChooserSettings& sent : {plain, save, hostile}) {
        SCOPED_TRACE(sent.title);
        std::string bytes;
        ASSERT_TRUE(FileChooser_EncodeSettings(sent, &bytes));
        FileChooserSettings got;
        ASSERT_TRUE(FileChooser_DecodeSettings(bytes, &got));
        EXPECT_EQ(got, sent);
    }
    // A field with a NUL in it would read as two: it is not sent.
    std::string bytes;
    EXPECT_FALSE(FileChooser_EncodeSettings(FileChooserSettings{false, 0, "a\0b"s, "", "", {}}, &bytes));
    EXPECT_FALSE(FileChooser_EncodeSettings(FileChooserSettings{false, 0, "", "", "", {{"f", {"*\0x"s}}}}, &bytes));
}

TEST(FileChooserSettings, BytesTheRunnerNeverSendsAreRefused) {
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"nothing", ""},
        {"an action of neither kind", "delete\0"s "0\0t\0f\0n\0"s},
        {"a field without its end", "open\0"s "0\0t\0f\0n"s},
        {"a field short", "open\0"s "0\0t\0f\0"s},
        {"a parent not a number", "open\0"s "x1\0t\0f\0n\0"s},
        {"a parent past 64 bits", "open\0"s "99999999999999999999\0t\0f\0n\0"s},
        {"a negative count", "open\0"s "0\0t\0f\0n\0F\0-1\0*\0"s},
        {"a count past the patterns there are", "open\0"s "0\0t\0f\0n\0F\0" "3\0*\0*\0"s},
        {"a count past any size", "open\0"s "0\0t\0f\0n\0F\0" "18446744073709551615\0"s},
        {"a filter without its count", "open\0"s "0\0t\0f\0n\0F\0"s},
        {"more than the bound", "open\0"s "0\0t\0f\0"s + std::string(kFileChooserSettingsMost, 'n') + "\0"s},
    };
    for (const auto& c : cases) {
        FileChooserSettings got;
        EXPECT_FALSE(FileChooser_DecodeSettings(c.bytes, &got)) << c.what;
    }
}

// The program's answer is whole by its own end, whatever comes after it on the channel: the
// runner takes it as it comes, without waiting for the channel's close.
TEST(FileChooserAnswer, IsWholeByItsOwnEnd) {
    const struct {
        std::string bytes;
        FileChooserAnswer kind;
        std::string path;
    } cases[] = {
        {"", FileChooserAnswer::kPartial, ""},
        {"P/home/ann/level one.txt", FileChooserAnswer::kPartial, ""},
        {"N", FileChooserAnswer::kPartial, ""},
        {"P/home/ann/level one.txt\0"s, FileChooserAnswer::kChosen, "/home/ann/level one.txt"},
        {"P/a\0whatever the channel says after it"s, FileChooserAnswer::kChosen, "/a"},
        {"N\0"s, FileChooserAnswer::kNone, ""},
        {"N\0P/a\0"s, FileChooserAnswer::kNone, ""},
        {"P\0"s, FileChooserAnswer::kJunk, ""},
        {"N/a\0"s, FileChooserAnswer::kJunk, ""},
        {"R", FileChooserAnswer::kJunk, ""},
        {"\0"s, FileChooserAnswer::kJunk, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        std::string path;
        EXPECT_EQ(FileChooser_DecodeAnswer(c.bytes, &path), c.kind);
        EXPECT_EQ(path, c.path);
    }
    // What the program sends reads back as it went.
    for (const std::string& sent : {"/home/ann/slot 1.sav"s, ""s}) {
        std::string bytes, path;
        ASSERT_TRUE(FileChooser_EncodeAnswer(sent, &bytes));
        EXPECT_EQ(FileChooser_DecodeAnswer(bytes, &path), sent.empty() ? FileChooserAnswer::kNone : FileChooserAnswer::kChosen);
        EXPECT_EQ(path, sent);
    }
    std::string bytes;
    EXPECT_FALSE(FileChooser_EncodeAnswer("/a\0b"s, &bytes));
}

// The program started as the runner starts it (its channel as descriptor 3, or none), in an
// environment of the test's; what it said on the channel and its exit code.
struct Heard {
    std::string said;
    int code = -1;
};

Heard RunProgram(bool channel, const std::optional<std::string>& display, const std::optional<std::string>& settings) {
    std::vector<std::string> environment{"GTK_USE_PORTAL=0", "NO_AT_BRIDGE=1", "GSETTINGS_BACKEND=memory", "GDK_BACKEND=x11"};
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("HOME=", 0) == 0 || std::string(*e).rfind("PATH=", 0) == 0) environment.emplace_back(*e);
    if (display) environment.push_back("DISPLAY=" + *display);
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    int ends[2] = {-1, -1};
    if (channel && socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (channel) posix_spawn_file_actions_adddup2(&actions, ends[1], kFileChooserChannel);
    else posix_spawn_file_actions_addopen(&actions, kFileChooserChannel, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, kFileChooserChannel + 1);
    char name[] = "runner-file-chooser";
    char* argv[] = {name, nullptr};
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, FILE_CHOOSER_PROGRAM, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    Heard heard;
    if (channel) {
        close(ends[1]);
        char first = 0;
        // Its first word; then the settings (or none: the runner's side closed) and the rest.
        if (failed == 0 && recv(ends[0], &first, 1, 0) == 1) {
            heard.said += first;
            if (settings) (void)send(ends[0], settings->data(), settings->size(), MSG_NOSIGNAL);
            shutdown(ends[0], SHUT_WR);
            char bytes[256];
            for (ssize_t n; (n = recv(ends[0], bytes, sizeof bytes, 0)) > 0;) heard.said.append(bytes, size_t(n));
        }
        close(ends[0]);
    }
    int status = 0;
    if (failed == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) heard.code = WEXITSTATUS(status);
    return heard;
}

TEST(FileChooserProgram, SaysWhetherTheToolkitStartsAndAnswersOnlyItsRunnersSettings) {
    x_display::XDisplay x(false);
    ASSERT_FALSE(x.Name().empty()) << "no X server (Xvfb) could start";
    const struct {
        const char* what;
        bool channel;
        std::optional<std::string> display, settings;
        Heard expected;
    } cases[] = {
        {"no display: the toolkit cannot start", true, std::nullopt, std::nullopt, {"A", 0}},
        {"not started by the runner", false, x.Name(), std::nullopt, {"", 2}},
        {"its runner gone before the settings", true, x.Name(), std::nullopt, {"R", 2}},
        {"bytes that are no settings", true, x.Name(), "rm -rf /\n"s, {"R", 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Heard heard = RunProgram(c.channel, c.display, c.settings);
        EXPECT_EQ(heard.said, c.expected.said);
        EXPECT_EQ(heard.code, c.expected.code);
    }
}

}  // namespace
}  // namespace file_chooser_test
