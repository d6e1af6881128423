// The game's display going away under it: the game at its main menu in a real window (Xvfb of
// the test's own), its X server killed or ended, as an ended desktop session or a dropped
// forwarded display leaves it, or its connection closed by xkill. The game ends as at a quit: its end saved, the settings written,
// "The game ended: the display went away" its last line and an exit code that says so.
#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/e2e/process_test.h"
#include "tests/e2e/x_display.h"
#include "tests/support/platform_test_support.h"

namespace display_lost_e2e_test {
namespace {

class DisplayLostEndToEnd : public e2e::ProcessTest {};

TEST_F(DisplayLostEndToEnd, TheGameEndsSavedWhenItsDisplayGoesAway) {
    const std::string area = folder_ + "/save/qazo";
    const struct {
        const char* what;
        int signal;  // 0: the game's connection closed by xkill, the server left running
    } cases[] = {{"the server killed", SIGKILL}, {"the server ended", SIGTERM}, {"xkill on the game's window", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        x_display::XDisplay x(false);
        ASSERT_FALSE(x.Name().empty()) << "no X server (Xvfb) could start";
        const platform_test::ScopedEnv display("DISPLAY", x.Name()), video("SDL_VIDEODRIVER", std::nullopt);
        // Windowed, shaders off: llvmpipe's frames stay cheap.
        std::filesystem::remove_all(area);
        Write("save/qazo/save_settings.ini",
              "[settings]\nfull_screen=\"0\"\nresolution_width=\"910\"\nresolution_height=\"512\"\nshader_on=\"0\"\n");
        e2e::RunnerProcess runner;
        ASSERT_TRUE(runner.Start({"-game", MENU_DATA_FILE, "-drawframes", "0"}));
        ASSERT_TRUE(runner.WaitFor("main_menu settled", 120)) << runner.Output();
        // No news of the root's properties (a window manager changes them all the time) comes to
        // the game: each would cost a question of the server that, met by the loss, crashed it.
        EXPECT_EQ(x_display::Run(x.Name(), {"xwininfo", "-root", "-events"}).find("PropertyChange"), std::string::npos);
        // What the start wrote goes: what is there after is the end's.
        for (const char* file : {"/save_settings.ini", "/save_data_release.sav"}) std::filesystem::remove(area + file);
        if (c.signal != 0) {
            x.End(c.signal);
        } else {
            const std::string id = x_display::Run(x.Name(), {"xdotool", "search", "--name", "^Qazo$"});
            ASSERT_FALSE(id.empty()) << runner.Output();
            x_display::Run(x.Name(), {"xkill", "-id", id.substr(0, id.find('\n'))});
        }
        EXPECT_EQ(runner.Wait(60), 4) << runner.Output();
        const std::string& out = runner.Output();
        const std::string last = "The game ended: the display went away\n";
        EXPECT_TRUE(out.size() >= last.size() && out.compare(out.size() - last.size(), last.size(), last) == 0) << out;
        EXPECT_TRUE(std::filesystem::exists(area + "/save_settings.ini"));
        EXPECT_TRUE(std::filesystem::exists(area + "/save_data_release.sav"));
    }
}

// The same with the desktop's file chooser (a program of its own, GTK's, which ends at the loss of
// its connection), open as the display goes, or closed with Escape before; or the game's own
// connection closed by xkill while the chooser is open on its own. No chooser is left after the
// game.
TEST_F(DisplayLostEndToEnd, TheGameEndsSavedWhenItsDisplayGoesAwayWithTheFileChooser) {
    using namespace script_game;
    Game g = FileChooserGame("chooser_lost");
    // The game's end writes its settings and its progress, as the game's own does.
    g.objects.push_back({"oEnd",
                         {{7, 3,
                           Do(Call("ini_open", {Str("settings.ini")})) +
                               Do(Call("ini_write_string", {Str("settings"), Str("volume"), Str("7")})) + Do(Call("ini_close")) +
                               SetGlobal("save", Call("file_text_open_write", {Str("progress.sav")})) +
                               Do(Call("file_text_write_string", {Global("save"), Str("floor 3")})) +
                               Do(Call("file_text_close", {Global("save")}))}}});
    const std::string game = WriteGame("data.win", g);
    const std::string area = folder_ + "/save/chooser_lost";
    const struct {
        const char* what;
        bool closedFirst;
        bool xkill;  // the game's connection closed by xkill, the server and the chooser's left running
    } cases[] = {{"the chooser open", false, false},
                 {"the chooser closed with Escape first", true, false},
                 {"xkill on the game's window with the chooser open", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(area);
        x_display::XDisplay x(false);
        ASSERT_FALSE(x.Name().empty()) << "no X server (Xvfb) could start";
        const platform_test::ScopedEnv display("DISPLAY", x.Name()), video("SDL_VIDEODRIVER", std::nullopt),
            portal("GTK_USE_PORTAL", "0"), bridge("NO_AT_BRIDGE", "1"), settings("GSETTINGS_BACKEND", "memory");
        e2e::RunnerProcess runner;
        ASSERT_TRUE(runner.Start({"-game", game, "-inawindow"}));
        // The chooser's window mapped, and the process that shows it.
        e2e::RunnerProcess shown;
        ASSERT_TRUE(shown.Start({"search", "--sync", "--onlyvisible", "--name", "^Open$", "getwindowpid"}, "/usr/bin/xdotool"));
        ASSERT_EQ(shown.Wait(60), 0) << runner.Output();
        const pid_t chooser = pid_t(std::stol(shown.Output()));
        ASSERT_GT(chooser, 0);
        if (c.closedFirst) {
            // Escape into the chooser until it answers (a key sent before it takes keys is lost).
            ASSERT_TRUE(runner.WaitUntil(
                [](const std::string& out) {
                    if (out.find("answer []\n") != std::string::npos) return true;
                    e2e::RunnerProcess key;
                    if (key.Start({"search", "--onlyvisible", "--name", "^Open$", "windowfocus", "--sync", "%1", "key", "Escape"},
                                  "/usr/bin/xdotool"))
                        key.Wait(20);
                    return false;
                },
                60))
                << runner.Output();
        }
        if (c.xkill) {
            const std::string id = x_display::Run(x.Name(), {"xdotool", "search", "--name", "^chooser_lost$"});
            ASSERT_FALSE(id.empty()) << runner.Output();
            x_display::Run(x.Name(), {"xkill", "-id", id.substr(0, id.find('\n'))});
        } else {
            x.End(SIGKILL);
        }
        EXPECT_EQ(runner.Wait(60), 4) << runner.Output();
        const std::string& out = runner.Output();
        const std::string last = "The game ended: the display went away\n";
        EXPECT_TRUE(out.size() >= last.size() && out.compare(out.size() - last.size(), last.size(), last) == 0) << out;
        EXPECT_TRUE(std::filesystem::exists(area + "/settings.ini")) << out;
        EXPECT_TRUE(std::filesystem::exists(area + "/progress.sav")) << out;
        // Gone with the game (the runner has reaped it): no process of that pid is left.
        EXPECT_TRUE(kill(chooser, 0) != 0 && errno == ESRCH) << "the chooser " << chooser << " is left";
    }
}

}  // namespace
}  // namespace display_lost_e2e_test
