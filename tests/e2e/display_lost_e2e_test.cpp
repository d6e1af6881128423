// The game's display going away under it: the game at its main menu in a real window (Xvfb of
// the test's own), its X server killed or ended, as an ended desktop session or a dropped
// forwarded display leaves it, or its connection closed by xkill. The game ends as at a quit: its end saved, the settings written,
// "The game ended: the display went away" its last line and an exit code that says so.
#include <gtest/gtest.h>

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

// The same once the desktop's file chooser has been open (GTK, as it starts, puts its own handler
// of a lost connection, which ends the process): closed with Escape, then the display goes.
TEST_F(DisplayLostEndToEnd, TheGameEndsWhenItsDisplayGoesAwayAfterTheFileChooser) {
    using namespace script_game;
    const std::string game = WriteGame("data.win", FileChooserGame("chooser_lost"));
    x_display::XDisplay x(false);
    ASSERT_FALSE(x.Name().empty()) << "no X server (Xvfb) could start";
    const platform_test::ScopedEnv display("DISPLAY", x.Name()), video("SDL_VIDEODRIVER", std::nullopt), portal("GTK_USE_PORTAL", "0"),
        bridge("NO_AT_BRIDGE", "1"), settings("GSETTINGS_BACKEND", "memory");
    e2e::RunnerProcess runner;
    ASSERT_TRUE(runner.Start({"-game", game, "-inawindow"}));
    // Escape into the chooser until it answers (a key sent before it takes keys is lost).
    ASSERT_TRUE(runner.WaitUntil(
        [](const std::string& out) {
            if (out.find("answer []\n") != std::string::npos) return true;
            e2e::RunnerProcess key;
            if (key.Start({"search", "--onlyvisible", "--name", "^Open$", "windowfocus", "--sync", "%1", "key", "Escape"}, "/usr/bin/xdotool"))
                key.Wait(20);
            return false;
        },
        60))
        << runner.Output();
    x.End(SIGKILL);
    EXPECT_EQ(runner.Wait(60), 4) << runner.Output();
    const std::string& out = runner.Output();
    const std::string last = "The game ended: the display went away\n";
    EXPECT_TRUE(out.size() >= last.size() && out.compare(out.size() - last.size(), last.size(), last) == 0) << out;
}

}  // namespace
}  // namespace display_lost_e2e_test
