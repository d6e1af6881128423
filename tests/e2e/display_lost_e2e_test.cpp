// The game's display going away under it: the game at its main menu or in a fight, in a real
// window or full screen (Xvfb of the test's own, with a window manager or none), its X server
// killed or ended, as an ended desktop session or a dropped forwarded display leaves it, or its
// connection closed by xkill; or a library's own connection lost. The game ends as at a quit: its
// end saved, the settings written, "The game ended: the display :1 went away" (the display named)
// its last line and an exit code that says so. And a display that stops answering holds no quit.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sched.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "runner/platform/sanitizers.h"
#include "tests/e2e/process_test.h"
#include "tests/e2e/x_display.h"
#include "tests/support/platform_test_support.h"
#include "tests/support/time_scale.h"

namespace display_lost_e2e_test {
namespace {

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The last line of a game ended by a display's loss: the display named as it was opened.
std::string LossLine(const std::string& display) { return "The game ended: the display " + display + " went away\n"; }

// The temporaries of writes a killed or cut end left in the folder (none: every file whole).
std::string TemporariesIn(const std::string& folder) {
    std::string left;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error))
        if (entry.path().filename().string().find(".tmp-") != std::string::npos) left += entry.path().string() + "\n";
    return left;
}

// A game ended as at a lost display: exit 4, its last line naming `display`, the settings and the
// save written in `area`, no temporary left.
void ExpectEndedAsAtALoss(e2e::RunnerProcess& runner, const std::string& display, const std::string& area) {
    EXPECT_EQ(runner.Wait(test_support::PromptEndSeconds()), 4) << runner.Output();
    const std::string& out = runner.Output();
    EXPECT_TRUE(EndsWith(out, LossLine(display))) << out;
    EXPECT_TRUE(std::filesystem::exists(area + "/save_settings.ini"));
    EXPECT_TRUE(std::filesystem::exists(area + "/save_data_release.sav"));
    EXPECT_EQ(TemporariesIn(area), "");
}

// The ids of the windows named so on the display, once there is one (none: the runner ended or
// the wait gave up). The game's lines run ahead of the server: on a busy machine it may not yet
// have taken the window's making when the game says its menu has settled.
std::string WindowNamed(e2e::RunnerProcess& runner, const std::string& display, const char* name) {
    std::string ids;
    runner.WaitUntil(
        [&](const std::string&) {
            ids = x_display::Run(display, {"xdotool", "search", "--name", name});
            return !ids.empty();
        },
        60);
    return ids;
}

class DisplayLostEndToEnd : public e2e::ProcessTest {
protected:
    enum class Loss { kServerKilled, kServerEnded, kXkill };
    struct Start {
        bool manager = false;     // openbox on the display
        bool fullScreen = false;  // the game's first start's mode; windowed else
        const char* game = MENU_DATA_FILE;
        const char* at = "main_menu settled";  // the line the display goes after
        Loss loss = Loss::kServerKilled;
        std::vector<std::string> runnerFirst;  // what runs the runner (empty: itself)
    };

    // The menu game's first start, full screen or windowed, in a fresh save area: shaders off,
    // and no frame rasterised (-drawframes 0): llvmpipe's frames stay cheap.
    void FirstStart(bool fullScreen) {
        std::filesystem::remove_all(folder_ + "/save/qazo");
        Write("save/qazo/save_settings.ini", std::string("[settings]\nfull_screen=\"") + (fullScreen ? "1" : "0") +
                                                 "\"\nresolution_width=\"640\"\nresolution_height=\"360\"\nshader_on=\"0\"\n");
    }

    // The game started on an X server of its own, its display gone once it has said `at`: its
    // end saved (the settings and the save written anew), said last, with the exit code that says
    // it, promptly.
    void EndsSavedWhenItsDisplayGoesAway(const Start& s) {
        const std::string area = folder_ + "/save/qazo";
        x_display::XDisplay x(s.manager, 800, 450);
        ASSERT_FALSE(x.Name().empty()) << "no X server (Xvfb) could start";
        const platform_test::ScopedEnv display("DISPLAY", x.Name()), video("SDL_VIDEODRIVER", std::nullopt);
        FirstStart(s.fullScreen);
        e2e::RunnerProcess runner;
        std::vector<std::string> arguments = s.runnerFirst;
        for (const char* a : {RUNNER_EXECUTABLE, "-game", s.game, "-drawframes", "0"}) arguments.emplace_back(a);
        const std::string program = arguments.front();
        arguments.erase(arguments.begin());
        ASSERT_TRUE(runner.Start(arguments, program));
        ASSERT_TRUE(runner.WaitFor(s.at, 120)) << runner.Output();
        // No news of the root's properties (a window manager changes them all the time) comes to
        // the game: each would cost a question of the server that, met by the loss, crashed it.
        // (The manager takes them itself.)
        if (!s.manager) {
            EXPECT_EQ(x_display::Run(x.Name(), {"xwininfo", "-root", "-events"}).find("PropertyChange"), std::string::npos);
        }
        // What the start wrote goes: what is there after is the end's.
        for (const char* file : {"/save_settings.ini", "/save_data_release.sav"}) std::filesystem::remove(area + file);
        if (s.loss == Loss::kXkill) {
            const std::string id = WindowNamed(runner, x.Name(), "^Qazo$");
            ASSERT_FALSE(id.empty()) << runner.Output();
            x_display::Run(x.Name(), {"xkill", "-id", id.substr(0, id.find('\n'))});
        } else {
            x.End(s.loss == Loss::kServerKilled ? SIGKILL : SIGTERM);
        }
        ExpectEndedAsAtALoss(runner, x.Name(), area);
    }
};

// In a window or full screen (the first start's mode), with a window manager or none, at the menu
// or in a fight. Once the display is lost the runner asks nothing more of it: the window's end
// (its hiding, which waits for the display's word that it is unmapped) and the context's waited
// on the dead connection for ever, a shown full-screen window every time.
TEST_F(DisplayLostEndToEnd, TheGameEndsSavedWhenItsDisplayGoesAway) {
    const struct {
        const char* what;
        Start start;
    } cases[] = {
        {"windowed, the server killed", {.loss = Loss::kServerKilled}},
        {"windowed, the server ended", {.loss = Loss::kServerEnded}},
        {"windowed, xkill on the game's window", {.loss = Loss::kXkill}},
        {"windowed under a window manager, xkill mid-fight",
         {.manager = true, .game = FIGHT_DATA_FILE, .at = "fight 1 begins", .loss = Loss::kXkill}},
        {"full screen under a window manager, the server killed at the menu", {.manager = true, .fullScreen = true}},
        {"full screen under a window manager, the server killed mid-fight",
         {.manager = true, .fullScreen = true, .game = FIGHT_DATA_FILE, .at = "fight 1 begins"}},
        {"full screen under a window manager, xkill on the game's window",
         {.manager = true, .fullScreen = true, .loss = Loss::kXkill}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EndsSavedWhenItsDisplayGoesAway(c.start);
    }
}

// The server's open descriptors that are sockets: its listening ones and one a client.
int ServerSockets(pid_t server) {
    int sockets = 0;
    std::error_code error;
    const std::string folder = "/proc/" + std::to_string(server) + "/fd";
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::error_code unread;
        if (std::filesystem::read_symlink(entry.path(), unread).string().rfind("socket:", 0) == 0) ++sockets;
    }
    return sockets;
}

// The display gone while the game's window is made, at each state of the making that can be
// seen from outside: the making about to begin (the runner's line), SDL's connection accepted (the
// server's sockets), the window made (the server knows its name, not shown yet), the window's
// context made and the making done (the runner's line), the window mapped (shown by its first
// frame). A start that reached the server ends as any loss does, its line last and its exit code;
// one the server was gone for runs unseen, as a start without a display does, until it is quit.
// Xlib's own handler ended it with exit code 1 and no line (the connection lost before the
// window outlived its loss), the GL driver crashed on the answers it did not get (the window's
// visual, its context) or Xlib aborted reading a reply past its end.
TEST_F(DisplayLostEndToEnd, TheGameEndsAsAtAnyLossWhenItsDisplayGoesWhileItsWindowIsMade) {
    enum class At { kMakingBegins, kConnected, kWindowMade, kMakingDone, kWindowShown };
    const struct {
        const char* what;
        At at;
    } states[] = {{"as the making begins", At::kMakingBegins},
                  {"once SDL's connection is accepted", At::kConnected},
                  {"once the window is made", At::kWindowMade},
                  {"once the context is made", At::kMakingDone},
                  {"once the window is shown", At::kWindowShown}};
    const struct {
        const char* what;
        bool manager, fullScreen;
    } desktops[] = {{"full screen under a window manager", true, true}, {"windowed, no window manager", false, false}};
    for (const auto& desktop : desktops) {
        for (const auto& state : states) {
            SCOPED_TRACE(std::string(desktop.what) + ", the server killed " + state.what);
            x_display::XDisplay x(desktop.manager, 800, 450);
            ASSERT_FALSE(x.Name().empty()) << "no X server (Xvfb) could start";
            const platform_test::ScopedEnv display("DISPLAY", x.Name()), video("SDL_VIDEODRIVER", std::nullopt);
            FirstStart(desktop.fullScreen);
            const int idle = ServerSockets(x.Server());
            e2e::RunnerProcess runner;
            // "-debugoutput": the start's steps said, the making's among them.
            ASSERT_TRUE(runner.Start({"-game", MENU_DATA_FILE, "-drawframes", "0", "-debugoutput", folder_ + "/verbose.log"}));
            const auto windowNamed = [&](bool shown) {
                std::vector<std::string> search{"xdotool", "search"};
                if (shown) search.emplace_back("--onlyvisible");
                for (const char* a : {"--name", "^Qazo$"}) search.emplace_back(a);
                return !x_display::Run(x.Name(), search).empty();
            };
            switch (state.at) {
                case At::kMakingBegins: ASSERT_TRUE(runner.WaitFor("Create Window\n", 60)) << runner.Output(); break;
                case At::kConnected:
                    ASSERT_TRUE(runner.WaitFor("Create Window\n", 60)) << runner.Output();
                    // Watched as closely as the server's descriptors can be: the output read
                    // after the kill (the start says little meanwhile).
                    for (int i = 0; i < 60000 && ServerSockets(x.Server()) <= idle && !runner.Ended(); ++i) usleep(500);
                    break;
                case At::kWindowMade:
                    ASSERT_TRUE(runner.WaitUntil([&](const std::string&) { return windowNamed(false); }, 60)) << runner.Output();
                    break;
                case At::kMakingDone: ASSERT_TRUE(runner.WaitFor("Init Graphics\n", 60)) << runner.Output(); break;
                case At::kWindowShown:
                    ASSERT_TRUE(runner.WaitUntil([&](const std::string&) { return windowNamed(true); }, 60)) << runner.Output();
                    break;
            }
            x.End(SIGKILL);
            // The end, or the line of a start that found no display to open its window on.
            const std::string unseen = "the game runs unseen\n", last = LossLine(x.Name());
            ASSERT_TRUE(runner.WaitUntil(
                [&](const std::string& out) { return out.find(unseen) != std::string::npos || runner.OutputEnded(); },
                test_support::PromptEndSeconds()))
                << runner.Output();
            if (runner.Output().find(unseen) != std::string::npos) {
                runner.Signal(SIGTERM);
                EXPECT_EQ(runner.Wait(test_support::PromptEndSeconds()), 0) << runner.Output();
                continue;
            }
            EXPECT_EQ(runner.Wait(test_support::PromptEndSeconds()), 4) << runner.Output();
            const std::string& out = runner.Output();
            EXPECT_TRUE(EndsWith(out, last)) << out;
        }
    }
}

// The same on one CPU, full screen with no window manager, whatever the length of the
// environment: what SDL read on the stack of the window's end, met by the loss, changed with it,
// and a start now and then waited for ever.
TEST_F(DisplayLostEndToEnd, TheGameEndsSavedWhenItsDisplayGoesAwayOnOneCpuWhateverItsEnvironment) {
    cpu_set_t cpus;
    ASSERT_EQ(sched_getaffinity(0, sizeof cpus, &cpus), 0);
    int cpu = 0;
    while (cpu < CPU_SETSIZE && !CPU_ISSET(cpu, &cpus)) ++cpu;
    for (int i = 0; i < 8; ++i) {
        const std::string padding(size_t(1 + i * 23), 'x');
        SCOPED_TRACE("an environment " + std::to_string(padding.size()) + " bytes longer");
        const platform_test::ScopedEnv length("DISPLAY_LOST_TEST_PADDING", padding);
        EndsSavedWhenItsDisplayGoesAway({.fullScreen = true, .runnerFirst = {"/usr/bin/taskset", "-c", std::to_string(cpu)}});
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
            const std::string id = WindowNamed(runner, x.Name(), "^chooser_lost$");
            ASSERT_FALSE(id.empty()) << runner.Output();
            x_display::Run(x.Name(), {"xkill", "-id", id.substr(0, id.find('\n'))});
        } else {
            x.End(SIGKILL);
        }
        EXPECT_EQ(runner.Wait(60), 4) << runner.Output();
        const std::string& out = runner.Output();
        EXPECT_TRUE(EndsWith(out, LossLine(x.Name()))) << out;
        EXPECT_TRUE(std::filesystem::exists(area + "/settings.ini")) << out;
        EXPECT_TRUE(std::filesystem::exists(area + "/progress.sav")) << out;
        // Gone with the game (the runner has reaped it): no process of that pid is left.
        EXPECT_TRUE(kill(chooser, 0) != 0 && errno == ESRCH) << "the chooser " << chooser << " is left";
    }
}

// The menu game's first start, windowed, on an X server of its own with no window manager, with
// display_calls.c preloaded and given `settings` (its DISPLAY_CALLS_... variables), and the
// runner's `arguments` after the game's.
void StartWithDisplayCalls(e2e::RunnerProcess& runner, const std::vector<std::string>& settings,
                           const std::vector<std::string>& arguments) {
    std::vector<std::string> line{"LD_PRELOAD=" + e2e::Preloaded(DISPLAY_CALLS)};
    line.insert(line.end(), settings.begin(), settings.end());
    for (const char* a : {RUNNER_EXECUTABLE, "-game", MENU_DATA_FILE, "-drawframes", "0"}) line.emplace_back(a);
    line.insert(line.end(), arguments.begin(), arguments.end());
    ASSERT_TRUE(runner.Start(line, "/usr/bin/env"));
}

// A fault inside a call the runner ends at the display's loss (here the frame's event pump, made
// to fault by display_calls.c) is the crash it is unless it is the loss: reported under -minidump
// with its own signal and address, where the fault's handler raised it anew and the report gave
// the process's id as its address; a stack overflow there gets its crash line, where the handler
// had no stack to run on and the process died without one; an illegal instruction or an
// arithmetic fault once the display is gone is a crash too, where it was taken for the loss and
// the game ended as at one.
TEST_F(DisplayLostEndToEnd, AFaultInsideTheWindowsCallsIsTheCrashItIs) {
    const struct {
        const char* what;
        const char* pump;
        bool displayGone;  // the server killed before the fault
        const char* line;
        const char* report;  // the report's line of the signal and its address, where it is known
    } cases[] = {
        {"a bad address in the event pump, the display there", "segv", false,
         "The runner crashed: SIGSEGV (segmentation fault)\n", "Exception happened code=0000000b address=0x0000000000000008\n"},
        {"a stack overflow in the event pump", "overflow", false, "The runner crashed: SIGSEGV (segmentation fault)\n", nullptr},
        {"an illegal instruction in the event pump, the display gone", "ill", true, "The runner crashed: SIGILL (illegal instruction)\n",
         nullptr},
        {"a division by zero in the event pump, the display gone", "fpe", true, "The runner crashed: SIGFPE (arithmetic fault)\n",
         nullptr},
    };
    const platform_test::WithoutCheckerCrashHandlers plain;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        x_display::XDisplay x(false, 800, 450);
        ASSERT_FALSE(x.Name().empty()) << "no X server (Xvfb) could start";
        const platform_test::ScopedEnv display("DISPLAY", x.Name()), video("SDL_VIDEODRIVER", std::nullopt);
        FirstStart(false);
        const std::string ready = folder_ + "/pump-" + c.pump;
        e2e::RunnerProcess runner;
        StartWithDisplayCalls(runner, {std::string("DISPLAY_CALLS_PUMP=") + c.pump, "DISPLAY_CALLS_READY=" + ready},
                              {"-minidump", "-minidumpdir", folder_ + "/dumps"});
        if (c.displayGone) {
            // The pump waits until its connections are hung up before it faults.
            ASSERT_TRUE(runner.WaitUntil([&](const std::string&) { return std::filesystem::exists(ready); }, 120)) << runner.Output();
            x.End(SIGKILL);
        }
        EXPECT_EQ(runner.Wait(120 * test_support::TimeScale()), 1) << runner.Output();
        const std::string& out = runner.Output();
        EXPECT_NE(out.find(c.line), std::string::npos) << out;
        if (c.report) {
            EXPECT_NE(out.find(c.report), std::string::npos) << out;
        }
        EXPECT_EQ(out.find("The game ended"), std::string::npos) << out;
    }
}

// The end after a loss is bounded: with what the save and the end take never coming back after
// the loss, as a lock a call ended at the loss left held would hold them (display_calls.c holds
// the main thread's heap blocks, standard output's lock, or a save's sync to the disk), the game
// ends within seconds from the signal path, exit code 4 and its line last, where it waited for
// ever; the save it was writing is not left half made beside the old one (its temporary was).
// (Where the end's line was said before the hold, the end is only cut short.)
TEST_F(DisplayLostEndToEnd, TheEndAfterALossIsBoundedWhateverLockItMeets) {
    const struct {
        const char* what;
        const char* hold;
        bool heldBeforeTheLine;
    } cases[] = {{"the heap held", "malloc", true}, {"standard output's lock held", "stdio", false}, {"a save's sync held", "sync", true}};
    int ran = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The checkers own the heap the preloaded hold would take; the thread checker holds the
        // bound's signal back from a thread that waits on a lock of the C library's, which it
        // does not see (the end then waits for ever there, as it did before the bound).
        if ((RUNNER_SANITIZED() && c.hold[0] == 'm') || (RUNNER_THREAD_SANITIZER() && c.hold[1] == 't')) continue;
        ++ran;
        x_display::XDisplay x(false, 800, 450);
        ASSERT_FALSE(x.Name().empty()) << "no X server (Xvfb) could start";
        const platform_test::ScopedEnv display("DISPLAY", x.Name()), video("SDL_VIDEODRIVER", std::nullopt);
        FirstStart(false);
        e2e::RunnerProcess runner;
        StartWithDisplayCalls(runner, {std::string("DISPLAY_CALLS_HOLD=") + c.hold}, {});
        ASSERT_TRUE(runner.WaitFor("main_menu settled", 120)) << runner.Output();
        x.End(SIGKILL);
        EXPECT_EQ(runner.Wait(test_support::PromptEndSeconds()), 4) << runner.Output();
        const std::string& out = runner.Output();
        EXPECT_TRUE(EndsWith(out, LossLine(x.Name()))) << out;
        EXPECT_EQ(out.find("The game did not end within ") != std::string::npos, c.heldBeforeTheLine) << out;
        EXPECT_EQ(TemporariesIn(folder_ + "/save"), "");
    }
    if (ran == 0) GTEST_SKIP() << "by design: the thread checker holds the bound's signal back from a lock it does not see";
}

// A connection a library of the process opens for itself (display_calls.c's, once the game runs),
// waited on by the library's own thread (XNextEvent) or polled by the game's (an XSync each
// frame), its display gone: a second display, or the game's own. The ending is the library's,
// which Xlib's own gives it (the process ends there), not the window's: its call never comes back
// into it, where it came back and the library went on over the dead connection (a crash in
// XNextEvent, the save's temporary left beside it). The game ends as at a lost display, saved,
// the lost display named in its last line, exit code 4.
TEST_F(DisplayLostEndToEnd, ALibrarysOwnConnectionLostEndsTheGameAsAtALostDisplay) {
    const struct {
        const char* what;
        const char* on;
        bool gamesDisplay;
    } cases[] = {
        {"a library's thread on a second display", "thread", false},
        {"the game's thread on a second display", "game", false},
        {"a library's thread on the game's display", "thread", true},
        {"the game's thread on the game's display", "game", true},
    };
    const std::string area = folder_ + "/save/qazo";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        x_display::XDisplay x(false, 800, 450), second(false, 320, 200);
        ASSERT_FALSE(x.Name().empty() || second.Name().empty()) << "no X server (Xvfb) could start";
        x_display::XDisplay& lost = c.gamesDisplay ? x : second;
        const platform_test::ScopedEnv display("DISPLAY", x.Name()), video("SDL_VIDEODRIVER", std::nullopt);
        FirstStart(false);
        const std::string ready = folder_ + "/own-" + c.on;
        e2e::RunnerProcess runner;
        StartWithDisplayCalls(runner,
                              {"DISPLAY_CALLS_OWN=" + lost.Name(), std::string("DISPLAY_CALLS_OWN_ON=") + c.on, "DISPLAY_CALLS_READY=" + ready},
                              {});
        ASSERT_TRUE(runner.WaitFor("main_menu settled", 120)) << runner.Output();
        ASSERT_TRUE(runner.WaitUntil([&](const std::string&) { return std::filesystem::exists(ready); }, 120)) << runner.Output();
        std::filesystem::remove(ready);
        for (const char* file : {"/save_settings.ini", "/save_data_release.sav"}) std::filesystem::remove(area + file);
        lost.End(SIGKILL);
        ExpectEndedAsAtALoss(runner, lost.Name(), area);
    }
}

// A TCP display before an X server of the test's: each connection to 127.0.0.1 on the display's
// port carried to the server's own socket, until the link stops carrying (its connections kept
// open, nothing passed either way, as a link that drops silently leaves them). Stopped from the
// start, it is a display that takes a connection and never answers.
class TcpDisplay {
public:
    explicit TcpDisplay(const std::string& server) : server_("/tmp/.X11-unix/X" + server.substr(server.find(':') + 1)) {
        listening_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Display numbers past those a desktop takes: the first whose port is free.
        for (int number = 100; listening_ >= 0 && number < 1000 && name_.empty(); ++number) {
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(uint16_t(6000 + number));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (bind(listening_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 && listen(listening_, 8) == 0)
                name_ = "127.0.0.1:" + std::to_string(number);
        }
        if (name_.empty() || pipe2(wake_, O_CLOEXEC) != 0) return;
        carrier_ = std::thread([this] { Carry(); });
    }
    ~TcpDisplay() {
        if (carrier_.joinable()) {
            ending_.store(true);
            (void)!write(wake_[1], "", 1);
            carrier_.join();
        }
        for (const int fd : {listening_, wake_[0], wake_[1]})
            if (fd >= 0) close(fd);
    }
    const std::string& Name() const { return name_; }
    int Accepted() const { return accepted_.load(); }
    void Stop() {
        stopped_.store(true);
        (void)!write(wake_[1], "", 1);
    }

private:
    void Carry() {
        std::vector<std::pair<int, int>> links;  // the client's socket, the server's
        std::vector<pollfd> watched;
        while (!ending_.load()) {
            const bool carrying = !stopped_.load();
            watched = {{listening_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
            for (const auto& [client, server] : links)
                if (carrying) watched.push_back({client, POLLIN, 0}), watched.push_back({server, POLLIN, 0});
            if (poll(watched.data(), watched.size(), -1) <= 0) continue;
            if (watched[1].revents) {
                char drained[16];
                (void)!read(wake_[0], drained, sizeof drained);
            }
            if (watched[0].revents & POLLIN) {
                const int client = accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
                int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                sockaddr_un address{};
                address.sun_family = AF_UNIX;
                std::memcpy(address.sun_path, server_.c_str(), server_.size());
                if (server >= 0 && connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
                    close(server), server = -1;
                // One the server does not take is kept open, answered by nobody.
                if (client >= 0) links.emplace_back(client, server), ++accepted_;
            }
            for (size_t i = 2; i < watched.size(); ++i) {
                if (!(watched[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                auto& link = links[(i - 2) / 2];
                const int from = watched[i].fd, to = from == link.first ? link.second : link.first;
                char bytes[65536];
                const ssize_t got = from < 0 || to < 0 ? 0 : read(from, bytes, sizeof bytes);
                for (ssize_t at = 0; got > 0 && at < got;) {
                    const ssize_t put = write(to, bytes + at, size_t(got - at));
                    if (put <= 0) break;
                    at += put;
                }
                // An end of either side ends the link (poll passes over its -1s).
                if (got <= 0 && link.first >= 0) close(link.first), close(link.second), link = {-1, -1};
            }
        }
        for (const auto& [client, server] : links) {
            if (client >= 0) close(client);
            if (server >= 0) close(server);
        }
    }
    std::string server_, name_;
    int listening_ = -1, wake_[2] = {-1, -1};
    std::atomic<bool> stopped_{false}, ending_{false};
    std::atomic<int> accepted_{0};
    std::thread carrier_;
};

// The quit signal this test sends, as the runner's end says it.
std::string QuitCause(int signal) {
    std::string program;
    std::getline(std::ifstream("/proc/self/comm"), program);
    return std::string(signal == SIGINT ? "SIGINT" : signal == SIGHUP ? "SIGHUP" : "SIGTERM") + " from process " +
           std::to_string(getpid()) + " (" + program + ")";
}

// A display that stops answering (its server stopped, as a hung server leaves it; a TCP display
// whose link stops carrying, its connection kept, as a forwarded display over a link that drops
// silently) holds no quit: a SIGTERM or a SIGINT the game's thread cannot act on (held in a call
// that waits for the display) ends the game within seconds, a line saying what was not saved and
// its last what ended it, with the quit's exit code, every file whole (no temporary of a write
// under way left beside it). It waited as long as the display did. A display that answers again
// before the bound changes nothing: the game ends as at any quit, saved.
TEST_F(DisplayLostEndToEnd, ADisplayThatStopsAnsweringHoldsNoQuit) {
    enum class Stop { kServer, kLink, kServerBackAtOnce };
    const struct {
        const char* what;
        Stop stop;
        int signal;
    } cases[] = {
        {"the server stopped, SIGTERM", Stop::kServer, SIGTERM},
        {"the server stopped, SIGINT", Stop::kServer, SIGINT},
        {"a TCP display's link stopped, SIGTERM", Stop::kLink, SIGTERM},
        {"the server stopped and let go at once, SIGTERM", Stop::kServerBackAtOnce, SIGTERM},
    };
    const std::string area = folder_ + "/save/qazo";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        x_display::XDisplay x(false, 800, 450);
        ASSERT_FALSE(x.Name().empty()) << "no X server (Xvfb) could start";
        TcpDisplay link(x.Name());
        ASSERT_FALSE(link.Name().empty()) << "no port for a TCP display";
        const platform_test::ScopedEnv display("DISPLAY", c.stop == Stop::kLink ? link.Name() : x.Name()),
            video("SDL_VIDEODRIVER", std::nullopt);
        FirstStart(false);
        e2e::RunnerProcess runner;
        ASSERT_TRUE(runner.Start({"-game", MENU_DATA_FILE, "-drawframes", "0"}));
        ASSERT_TRUE(runner.WaitFor("main_menu settled", 120)) << runner.Output();
        // A display back in time: what is there after is the end's.
        if (c.stop == Stop::kServerBackAtOnce)
            for (const char* file : {"/save_settings.ini", "/save_data_release.sav"}) std::filesystem::remove(area + file);
        if (c.stop == Stop::kLink) link.Stop();
        else kill(x.Server(), SIGSTOP);
        runner.Signal(c.signal);
        if (c.stop == Stop::kServerBackAtOnce) kill(x.Server(), SIGCONT);
        EXPECT_EQ(runner.Wait(test_support::PromptEndSeconds()), 0) << runner.Output();
        if (c.stop == Stop::kServer) kill(x.Server(), SIGCONT);
        const std::string& out = runner.Output();
        const std::string cause = QuitCause(c.signal);
        EXPECT_TRUE(EndsWith(out, "The game ended: " + cause + "\n")) << out;
        const bool held = out.find("The game was held for 2 seconds after " + cause) != std::string::npos;
        EXPECT_EQ(held, c.stop != Stop::kServerBackAtOnce) << out;
        // The start's files, or the end's where it wrote them: whole either way.
        for (const char* file : {"/save_settings.ini", "/save_data_release.sav"})
            EXPECT_GT(std::filesystem::exists(area + file) ? std::filesystem::file_size(area + file) : 0, 0u) << file;
        EXPECT_EQ(TemporariesIn(area), "");
    }
}

// The same at the start: a display that takes the connection and never answers (a TCP display
// stopped from the first) holds the window's making; a quit signal ends the runner within seconds
// with its lines and the quit's exit code, where it waited for ever.
TEST_F(DisplayLostEndToEnd, ADisplayThatNeverAnswersHoldsNoQuitAtTheStart) {
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGHUP");
        TcpDisplay mute(":0");
        ASSERT_FALSE(mute.Name().empty()) << "no port for a TCP display";
        mute.Stop();
        const platform_test::ScopedEnv display("DISPLAY", mute.Name()), video("SDL_VIDEODRIVER", std::nullopt);
        FirstStart(false);
        e2e::RunnerProcess runner;
        ASSERT_TRUE(runner.Start({"-game", MENU_DATA_FILE, "-drawframes", "0"}));
        ASSERT_TRUE(runner.WaitUntil([&](const std::string&) { return mute.Accepted() > 0; }, 120)) << runner.Output();
        runner.Signal(signal);
        EXPECT_EQ(runner.Wait(test_support::PromptEndSeconds()), 0) << runner.Output();
        const std::string& out = runner.Output();
        const std::string cause = QuitCause(signal);
        EXPECT_NE(out.find("The game was held for 2 seconds after " + cause), std::string::npos) << out;
        EXPECT_TRUE(EndsWith(out, "The game ended: " + cause + "\n")) << out;
    }
}

}  // namespace
}  // namespace display_lost_e2e_test
