// The runner on a desktop: an X server of its own (Xvfb) with the runner's SDL window on it, the
// player's keys sent by xdotool. get_string is a form in the game's own window, typed into and
// entered; get_open_filename is the desktop's file chooser, given a path (and closed by a quit
// request); a game started by game_change draws into its starter's window and takes the keys
// pressed there, ends as at a quit once that window is gone, and opens its own when its block
// names no window its starter made for it; a live wallpaper covers the screen under every other
// window and takes the desktop's pointer.
#include <gtest/gtest.h>

#include <errno.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "runner/platform/sanitizers.h"
#include "tests/e2e/inherited_start.h"
#include "tests/e2e/process_test.h"
#include "tests/e2e/screen_forms.h"
#include "tests/support/time_scale.h"

using namespace script_game;

namespace {

// A bound of the test's own clock that only guards against a hang, stretched for a slower build
// (RunnerProcess stretches its own).
double Scaled(double seconds) { return seconds * test_support::TimeScale(); }

// Tries until it holds, a little apart, for at most the time given (scaled): the state the next
// step needs, never a span of time.
template <class F>
bool Eventually(F&& holds, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(Scaled(seconds));
    for (;;) {
        if (holds()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// The colour (0xRRGGBB) of a pixel of a screen dump of xwd (a true-colour screen's pixels of 24
// or 32 bits, least significant byte first).
uint32_t RootPixel(const std::string& path, int x, int y) {
    std::ifstream in(path, std::ios::binary);
    const std::string d((std::istreambuf_iterator<char>(in)), {});
    auto word = [&](size_t i) {
        const auto* p = reinterpret_cast<const unsigned char*>(d.data()) + i * 4;
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    };
    if (d.size() < 100) return 0xFFFFFFFFu;
    const uint32_t header = word(0), pixelBytes = word(11) / 8, lineBytes = word(12), colours = word(19);
    const size_t at = header + colours * 12 + size_t(y) * lineBytes + size_t(x) * pixelBytes;
    if (at + 4 > d.size()) return 0xFFFFFFFFu;
    const auto* p = reinterpret_cast<const unsigned char*>(d.data()) + at;
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

// No process of that pid is left: the game's end reaped its chooser, whatever ended it.
bool Gone(pid_t pid) { return pid > 0 && kill(pid, 0) != 0 && errno == ESRCH; }

class DesktopDialogs : public e2e::ProcessTest {
protected:
    void SetUp() override {
        ProcessTest::SetUp();
        ASSERT_TRUE(screen_forms::StartDisplay(server_, 1280, 1024, &display_)) << server_.Output();
        // GTK's chooser without the desktop's services this server lacks.
        setenv("GTK_USE_PORTAL", "0", 1);
        setenv("NO_AT_BRIDGE", "1", 1);
        setenv("GSETTINGS_BACKEND", "memory", 1);
    }
    void TearDown() override {
        server_.Signal(SIGTERM);
        server_.Wait(10);
        unsetenv("DISPLAY");
        ProcessTest::TearDown();
    }
    // xdotool on this display; its exit code (and what it wrote).
    int Xdotool(const std::vector<std::string>& arguments, std::string* output = nullptr) {
        e2e::RunnerProcess tool;
        if (!tool.Start(arguments, "/usr/bin/xdotool")) return -1;
        const int code = tool.Wait(20);
        if (output) *output = tool.Output();
        return code;
    }
    // The colour of a pixel of the screen, from a dump of it.
    uint32_t ScreenPixel(int x, int y) {
        const std::string shot = folder_ + "/screen.xwd";
        e2e::RunnerProcess xwd;
        if (!xwd.Start({"-root", "-display", display_, "-out", shot}, "/usr/bin/xwd") || xwd.Wait(20) != 0)
            return 0xFFFFFFFFu;
        return RootPixel(shot, x, y);
    }
    // The place and size of the visible window of that name (x, y, width, height).
    std::vector<int> Geometry(const std::string& name) {
        std::string text;
        EXPECT_EQ(Xdotool({"search", "--sync", "--onlyvisible", "--name", name, "getwindowgeometry", "--shell"}, &text), 0);
        int x = -1, y = -1, width = 0, height = 0;
        EXPECT_EQ(std::sscanf(text.c_str(), "WINDOW=%*d X=%d Y=%d WIDTH=%d HEIGHT=%d", &x, &y, &width, &height), 4) << text;
        return {x, y, width, height};
    }
    // The game's window (a game that draws red frames), focused, once it holds a form: its
    // middle is neither the black of the window before its first frame nor the game's red.
    bool FormShownIn(const std::string& title) {
        if (Xdotool({"search", "--sync", "--onlyvisible", "--name", "^" + title + "$", "windowfocus", "--sync"}) != 0) return false;
        const std::vector<int> window = Geometry("^" + title + "$");
        return Eventually(
            [&] {
                const uint32_t middle = ScreenPixel(window[0] + window[2] / 2, window[1] + window[3] / 2);
                return middle != 0x000000u && middle != 0xFF0000u && middle != 0xFFFFFFFFu;
            },
            20);
    }
    // Gives the desktop's chooser titled `title` a path typed (its field emptied first by the keys
    // `empty`) until the game has written `answer`; a question before an overwrite is answered
    // with Return. The chooser takes keys only once its widgets are up, which nothing outside it
    // shows: the path is given again (the field emptied first, or to the chooser the game opens
    // again) until the runner has the answer. An answer late to come finds the chooser gone, so
    // each try waits for the one or the other. The processes that showed a chooser go into `shown`;
    // true when a question came.
    bool GivePath(e2e::RunnerProcess& runner, const std::string& title, const std::vector<std::string>& empty,
                  const std::string& path, const std::string& answer, std::set<pid_t>* shown) {
        auto answered = [&] { return runner.WaitFor(answer, 0); };
        bool questioned = false;
        pid_t pid = -1;
        auto chooser = [&] {  // the mapped chooser's window, empty while there is none
            std::string ids, owner;
            if (Xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"}, &ids) != 0) return std::string();
            const std::string id = ids.substr(0, ids.find('\n'));
            if (Xdotool({"getwindowpid", id}, &owner) == 0) shown->insert(pid = pid_t(std::stol(owner)));
            return id;
        };
        // The chooser's question, a second window of its process; empty while there is none.
        auto question = [&](const std::string& window) {
            std::string ids;
            if (pid <= 0 || Xdotool({"search", "--onlyvisible", "--pid", std::to_string(pid)}, &ids) != 0) return std::string();
            for (size_t at = 0; at < ids.size();) {
                const size_t end = ids.find('\n', at);
                const std::string id = ids.substr(at, end - at);
                if (!id.empty() && id != window) return id;
                at = end == std::string::npos ? ids.size() : end + 1;
            }
            return std::string();
        };
        for (int attempt = 0; attempt < 8 && !answered(); ++attempt) {
            std::string window, asked;
            if (!Eventually([&] { return answered() || !(window = chooser()).empty(); }, 60)) {
                ADD_FAILURE() << "no chooser came: " << runner.Output();
                break;
            }
            if (window.empty()) break;
            EXPECT_EQ(Xdotool({"windowfocus", "--sync", window}), 0);
            std::vector<std::string> keys{"key"};
            keys.insert(keys.end(), empty.begin(), empty.end());
            EXPECT_EQ(Xdotool(keys), 0);
            EXPECT_EQ(Xdotool({"type", "--delay", "20", path}), 0);
            EXPECT_EQ(Xdotool({"key", "Return"}), 0);
            if (Eventually([&] { return answered() || !(asked = question(window)).empty(); }, 3) && !asked.empty()) {
                EXPECT_EQ(Xdotool({"windowfocus", "--sync", asked, "key", "Return"}), 0);
                questioned = true;
            }
            runner.WaitFor(answer, 3);
        }
        EXPECT_TRUE(answered()) << runner.Output();
        return questioned;
    }
    // Another program's window on this display (xlogo's, titled `title`): its id, 0 when none
    // came.
    uint64_t OtherProgramsWindow(e2e::RunnerProcess* program, const std::string& title) {
        std::string text;
        if (!program->Start({"-title", title}, "/usr/bin/xlogo")) return 0;
        const auto shown = [&] {
            return Xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"}, &text) == 0 || program->Ended();
        };
        if (Eventually(shown, 20) && !program->Ended()) return std::stoull(text);
        ADD_FAILURE() << program->Output();
        return 0;
    }
    std::string display_;
    e2e::RunnerProcess server_;
};

TEST_F(DesktopDialogs, TheTextFormIsTypedIntoInTheGameWindowAndTheChooserTakesAPath) {
    const std::string picked = folder_ + "/level one.txt";
    std::ofstream(picked) << "level\n";
    Game g;
    g.name = "desktop_dialogs";
    // The game's frames are red: the form is up once the window's middle is neither red nor the
    // black of a window not drawn yet. The chooser is asked again until it answers the file: keys
    // typed into a chooser still setting up its location field can reach it in part, and a slow
    // build has it answer with the path cut short.
    g.objects.push_back(
        {"oAsk",
         {{0, 0, SetGlobal("asking", Num(0))},
          {3, 0,
           CountUp("frames", "f") +
               IfEqual(Global("frames"), Num(10),
                       Print(Add(Str("name "), Call("get_string", {Str("Your name?"), Str("nobody")}))) +
                           SetGlobal("asking", Num(1)),
                       "ask") +
               IfEqual(Global("asking"), Num(1),
                       SetGlobal("answer", Call("get_open_filename", {Str("Text files|*.txt"), Str("")})) +
                           Print(Add(Str("open "), Global("answer"))) +
                           IfEqual(Global("answer"), Str(picked), Do(Call("game_end")), "picked"),
                       "open")},
          {8, 0, Do(Call("draw_clear", {Num(0x0000FF)}))}}});
    const std::string game = WriteGame("data.win", g);

    e2e::RunnerProcess runner;
    ASSERT_TRUE(runner.Start({"-game", game, "-inawindow"}));
    ASSERT_TRUE(FormShownIn("desktop_dialogs")) << runner.Output();
    EXPECT_EQ(Xdotool({"type", "--delay", "40", "Ann"}), 0);
    EXPECT_EQ(Xdotool({"key", "--delay", "80", "Return"}), 0);
    ASSERT_TRUE(runner.WaitFor("name Ann\n", 20)) << runner.Output();
    // The chooser: a window of its own; a path typed goes to its location field.
    const std::string answer = "open " + picked + "\n";
    std::set<pid_t> choosers;  // the processes that showed one
    GivePath(runner, "Open", {"ctrl+l", "ctrl+a"}, picked, answer, &choosers);
    EXPECT_EQ(runner.Wait(30), 0) << runner.Output();
    EXPECT_NE(runner.Output().find(answer), std::string::npos) << runner.Output();
    EXPECT_FALSE(choosers.empty());
    for (const pid_t pid : choosers) EXPECT_TRUE(Gone(pid)) << "the chooser " << pid << " is left";
}

// The desktop's save chooser: a name typed without an extension gets the filter's default one,
// and a file that exists is asked about before it is taken.
TEST_F(DesktopDialogs, TheSaveChooserAddsTheExtensionAndAsksBeforeAnOverwrite) {
    const std::string existing = folder_ + "/existing.txt";
    std::ofstream(existing) << "kept\n";
    const struct {
        const char* what;
        std::string typed, chosen;
        bool asked;
    } cases[] = {
        {"a new name without its extension", folder_ + "/new", folder_ + "/new.txt", false},
        {"a file that exists, its overwrite agreed to", existing, existing, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Game g;
        g.name = "save_chooser";
        // Asked again until the game has the path meant (a path typed in part is given again).
        g.objects.push_back(
            {"oAsk",
             {{3, 0,
               CountUp("frames", "f") +
                   IfEqual(Call("variable_global_exists", {Str("answer")}), Num(0), SetGlobal("answer", Str("")), "first") +
                   IfEqual(Global("frames"), Num(3), SetGlobal("asking", Num(1)), "start") +
                   IfEqual(Call("variable_global_exists", {Str("asking")}), Num(1),
                           SetGlobal("answer", Call("get_save_filename_ext", {Str("Text files|*.txt"), Str("out"), Str(""), Str("Save As")})) +
                               Print(Add(Add(Str("save ["), Global("answer")), Str("]"))) +
                               IfEqual(Global("answer"), Str(c.chosen), Do(Call("game_end")), "chosen"),
                           "ask")}}});
        const std::string game = WriteGame("data.win", g);
        e2e::RunnerProcess runner;
        ASSERT_TRUE(runner.Start({"-game", game, "-inawindow"}));
        std::set<pid_t> choosers;
        EXPECT_EQ(GivePath(runner, "Save As", {"ctrl+a"}, c.typed, "save [" + c.chosen + "]\n", &choosers), c.asked);
        EXPECT_EQ(runner.Wait(30), 0) << runner.Output();
        for (const pid_t pid : choosers) EXPECT_TRUE(Gone(pid)) << "the chooser " << pid << " is left";
    }
}

// The desktop's chooser stands over the game's window as its modal dialog; a quit request while
// it is up closes it as its Cancel would: the game gets no file and ends.
TEST_F(DesktopDialogs, AQuitRequestClosesTheDesktopsFileChooser) {
    const std::string game = WriteGame("data.win", FileChooserGame("chooser_quit"));
    e2e::RunnerProcess runner;
    ASSERT_TRUE(runner.Start({"-game", game, "-inawindow"}));
    std::string pid, chooser, window;
    ASSERT_EQ(Xdotool({"search", "--sync", "--onlyvisible", "--name", "^Open$", "getwindowpid"}, &pid), 0) << runner.Output();
    ASSERT_EQ(Xdotool({"search", "--onlyvisible", "--name", "^Open$"}, &chooser), 0);
    ASSERT_EQ(Xdotool({"search", "--onlyvisible", "--name", "^chooser_quit$"}, &window), 0);
    e2e::RunnerProcess xprop;
    ASSERT_TRUE(xprop.Start({"-id", chooser.substr(0, chooser.find('\n')), "WM_TRANSIENT_FOR", "_NET_WM_STATE"}, "/usr/bin/xprop"));
    ASSERT_EQ(xprop.Wait(20), 0);
    char transient[80];
    std::snprintf(transient, sizeof transient, "WM_TRANSIENT_FOR(WINDOW): window id # 0x%llx\n", std::stoull(window));
    EXPECT_NE(xprop.Output().find(transient), std::string::npos) << xprop.Output();
    EXPECT_NE(xprop.Output().find("_NET_WM_STATE_MODAL"), std::string::npos) << xprop.Output();
    runner.Signal(SIGTERM);
    EXPECT_EQ(runner.Wait(30), 0) << runner.Output();
    EXPECT_NE(runner.Output().find("answer []\n"), std::string::npos) << runner.Output();
    EXPECT_TRUE(Gone(pid_t(std::stol(pid)))) << "the chooser " << pid << " is left";
}

// The runner's resident memory in KiB (-1 where it cannot be read).
long ResidentKiB(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// A chooser program of a test's own beside a runner of its own (a link to the runner), in a
// folder of its own: the script it runs after its first lines, which say the runner's memory as
// it starts ("before"), its pid ("pids", where the script adds those it starts) and its channel
// ("channel").
std::string StandInChooser(const std::string& folder, const std::string& script) {
    std::filesystem::create_directories(folder);
    const std::string runnerLink = folder + "/runner";
    EXPECT_EQ(link(RUNNER_EXECUTABLE, runnerLink.c_str()), 0) << std::strerror(errno);
    const std::string chooser = folder + "/runner-file-chooser";
    std::ofstream(chooser) << "#!/bin/sh\nD='" + folder + "'\nawk '/^VmRSS:/ {print $2}' /proc/$PPID/status > \"$D/before\"\n" +
                                  "echo $$ >> \"$D/pids\"\nreadlink /proc/$$/fd/3 > \"$D/channel\"\n" + script;
    std::filesystem::permissions(chooser, std::filesystem::perms::owner_all);
    return runnerLink;
}

// Whether any process holds the channel named (as /proc names a socket: "socket:[inode]").
bool ChannelHeld(const std::string& channel) {
    std::error_code error;
    for (const auto& process : std::filesystem::directory_iterator("/proc", error)) {
        std::error_code gone;
        for (const auto& fd : std::filesystem::directory_iterator(process.path() / "fd", gone)) {
            std::error_code unread;
            if (std::filesystem::read_symlink(fd.path(), unread).string() == channel) return true;
        }
    }
    return false;
}

// A chooser program that has said all it had to (a path, or that GTK is absent here) never holds
// the game, whatever it does after: it does not end (held in its toolkit's teardown, its channel
// open), or it ends leaving a child of its own (forked without exec) holding the channel. The game
// has the path it gave (GTK absent: its own path form takes the chooser's place, and has the path
// typed into it) and its frames go on; the program and what it started are gone while the game
// runs, and nothing holds the channel. The runner took an answer only at the channel's close and
// then waited for the program's end, until a quit request: no frame ran meanwhile, and the path
// of a program whose child held the channel was lost.
TEST_F(DesktopDialogs, AChooserProgramThatHasAnsweredNeverHoldsTheGame) {
    const std::string typed = folder_ + "/typed level.txt";
    Game g = FileChooserGame("chooser_answered");
    // A line a frame, after the chooser's; red frames, for the form to be seen.
    g.objects.push_back(
        {"oTick", {{3, 0, Print(Add(Str("tick "), Text(Global("frames"))))}, {8, 0, Do(Call("draw_clear", {Num(0x0000FF)}))}}});
    const std::string game = WriteGame("data.win", g);
    const struct {
        const char* what;
        std::string script;
        std::string path;  // the path it gives ("": none, the game's own form takes the chooser's place)
    } cases[] = {
        {"it answers, then holds", "printf R >&3; cat <&3 >/dev/null; printf 'P/tmp/held.txt\\0' >&3; exec sleep 600\n",
         "/tmp/held.txt"},
        {"it says GTK is absent, then holds", "printf A >&3; exec sleep 600\n", ""},
        {"it answers and exits, a child of its holding the channel",
         "printf R >&3; cat <&3 >/dev/null; (while :; do sleep 1; done) & echo $! >> \"$D/pids\"\n"
         "printf 'P/tmp/child.txt\\0' >&3; exit 0\n",
         "/tmp/child.txt"},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = folder_ + "/answered" + std::to_string(index++);
        const std::string program = StandInChooser(folder, c.script);
        e2e::RunnerProcess runner;
        ASSERT_TRUE(runner.Start({"-game", game, "-inawindow"}, program));
        if (c.path.empty()) {
            ASSERT_TRUE(FormShownIn("chooser_answered")) << runner.Output();
            EXPECT_EQ(Xdotool({"type", "--delay", "20", typed}), 0);
            EXPECT_EQ(Xdotool({"key", "--delay", "80", "Return"}), 0);
        }
        const std::string answer = "answer [" + (c.path.empty() ? typed : c.path) + "]\n";
        ASSERT_TRUE(runner.WaitFor(answer, 60)) << runner.Output();
        // The frame after the chooser's.
        EXPECT_TRUE(runner.WaitFor("tick 4\n", 60)) << runner.Output();
        std::vector<pid_t> pids;
        std::ifstream listed(folder + "/pids");
        for (pid_t pid; listed >> pid;) pids.push_back(pid);
        std::string channel;
        std::ifstream named(folder + "/channel");
        std::getline(named, channel);
        EXPECT_FALSE(pids.empty());
        EXPECT_EQ(channel.rfind("socket:", 0), 0u) << channel;
        // Reaped as the frames go on: none of its processes is left, and nothing holds its channel.
        EXPECT_TRUE(runner.WaitUntil(
            [&](const std::string&) {
                for (const pid_t pid : pids)
                    if (!Gone(pid)) return false;
                return !ChannelHeld(channel);
            },
            60))
            << runner.Output();
        EXPECT_FALSE(runner.Ended()) << runner.Output();
        runner.Signal(SIGTERM);
        EXPECT_EQ(runner.Wait(test_support::PromptEndSeconds()), 0) << runner.Output();
    }
}

// A chooser program that does not keep to its part, beside a runner of its own: it says junk and
// holds, never answers, or writes a path without end. None holds the game: a quit request ends it
// saved at once, and an answer is read to its bound (the settings'), a longer one taken as a
// cancel with a line. The wait for the program's end after its first word blocked on it (SIGTERM then did
// nothing), and the answer was read whole, the runner's memory growing by gigabytes.
TEST_F(DesktopDialogs, AChooserProgramThatHoldsOrSaysTooMuchNeverHoldsTheGame) {
    Game g = FileChooserGame("chooser_held");
    g.objects.push_back({"oEnd",
                         {{7, 3,
                           SetGlobal("save", Call("file_text_open_write", {Str("progress.sav")})) +
                               Do(Call("file_text_write_string", {Global("save"), Str("floor 3")})) +
                               Do(Call("file_text_close", {Global("save")}))}}});
    const std::string game = WriteGame("data.win", g);
    const std::string area = folder_ + "/save/chooser_held";
    // Each says the runner's memory as it starts ("before"), then what it does ("held" once it has
    // begun to).
    const struct {
        const char* what;
        std::string script;
        std::string given;   // what the runner says before the quit, having given the program up ("": none)
        std::string answer;  // what the game has of the chooser
        bool form = false;   // the game's own path form takes the chooser's place (and its memory)
    } cases[] = {
        {"it says junk, then holds", ": > \"$D/held\"; printf X >&3; exec sleep 600\n", "", "answer []\n", true},
        {"it never answers", ": > \"$D/held\"; exec sleep 600\n", "", "answer []\n"},
        {"it writes a path without end",
         "printf R >&3; cat <&3 >/dev/null; : > \"$D/held\"; printf P >&3; exec tr '\\0' a < /dev/zero >&3\n",
         "The desktop's file chooser answered with more than 1048576 bytes, more than a path has: taken as a cancel\n",
         "answer []\n"},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(area);
        const std::string folder = folder_ + "/standin" + std::to_string(index++);
        const std::string runnerLink = StandInChooser(folder, c.script);
        e2e::RunnerProcess runner;
        ASSERT_TRUE(runner.Start({"-game", game, "-inawindow"}, runnerLink));
        ASSERT_TRUE(Eventually([&] { return std::filesystem::exists(folder + "/held"); }, 60)) << runner.Output();
        // Given up by the runner: once the game has its answer, what the runner read for it is let go.
        if (!c.given.empty()) {
            ASSERT_TRUE(runner.WaitFor(c.given, 60)) << runner.Output();
            ASSERT_TRUE(runner.WaitFor(c.answer, 60)) << runner.Output();
        }
        long before = -1;
        std::ifstream(folder + "/before") >> before;
        const long now = ResidentKiB(runner.Pid());
        EXPECT_GT(before, 0);
        // What the runner read goes back to the system with the answer; the address checker keeps
        // freed blocks in its quarantine, where what shows is that the answer was read only to its
        // bound (a megabyte), not without end.
        const long mostKiB = RUNNER_ADDRESS_SANITIZER() ? 16 * 1024 : 1024;
        if (!c.form) {
            EXPECT_LT(now - before, mostKiB) << "before the chooser " << before << " KiB, now " << now << " KiB";
        }
        runner.Signal(SIGTERM);
        EXPECT_EQ(runner.Wait(test_support::PromptEndSeconds()), 0) << runner.Output();
        EXPECT_NE(runner.Output().find(c.answer), std::string::npos) << runner.Output();
        EXPECT_TRUE(std::filesystem::exists(area + "/progress.sav")) << runner.Output();
    }
}

// Where the desktop's chooser cannot be shown (GTK cannot start on the display, or its program is
// not beside the runner), a path form in the game's own window takes its place.
TEST_F(DesktopDialogs, WithoutTheDesktopsChooserAPathFormInTheWindowTakesItsPlace) {
    const std::string picked = folder_ + "/level two.txt";
    std::ofstream(picked) << "level\n";
    Game g;
    g.name = "own_chooser";
    // Red frames, and the chooser asked for at the tenth.
    g.objects.push_back({"oAsk",
                         {{3, 0,
                           CountUp("frames", "f") +
                               IfEqual(Global("frames"), Num(10),
                                       Print(Add(Str("open "), Call("get_open_filename", {Str("Text files|*.txt"), Str("")}))) +
                                           Do(Call("game_end")),
                                       "ask")},
                          {8, 0, Do(Call("draw_clear", {Num(0x0000FF)}))}}});
    const std::string game = WriteGame("data.win", g);
    std::filesystem::create_directories(folder_ + "/alone");
    const std::string alone = folder_ + "/alone/runner";  // the runner without its chooser program
    ASSERT_EQ(link(RUNNER_EXECUTABLE, alone.c_str()), 0) << std::strerror(errno);
    const struct {
        const char* what;
        const char* backend;  // GDK's, where GTK finds no display of that kind
        std::string program;
        std::string line;
    } cases[] = {
        {"GTK cannot start on the display", "wayland", RUNNER_EXECUTABLE, ""},
        {"the chooser program not beside the runner", nullptr, alone,
         "The desktop's file chooser cannot be started (" + folder_ + "/alone/runner-file-chooser: No such file or directory); "
         "a path form in the window takes its place\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const platform_test::ScopedEnv backend("GDK_BACKEND", c.backend ? std::optional<std::string>(c.backend) : std::nullopt),
            wayland("WAYLAND_DISPLAY", std::nullopt);
        e2e::RunnerProcess runner;
        ASSERT_TRUE(runner.Start({"-game", game, "-inawindow"}, c.program));
        ASSERT_TRUE(FormShownIn("own_chooser")) << runner.Output();
        EXPECT_NE(Xdotool({"search", "--onlyvisible", "--name", "^Open$"}), 0) << "a desktop chooser is shown";
        EXPECT_EQ(Xdotool({"type", "--delay", "20", picked}), 0);
        EXPECT_EQ(Xdotool({"key", "--delay", "80", "Return"}), 0);
        EXPECT_EQ(runner.Wait(30), 0) << runner.Output();
        const std::string& out = runner.Output();
        EXPECT_NE(out.find("open " + picked + "\n"), std::string::npos) << out;
        const size_t said = out.find("The desktop's file chooser");
        EXPECT_EQ(said == std::string::npos ? std::string() : out.substr(said, c.line.size()), c.line) << out;
    }
}

TEST_F(DesktopDialogs, AGameStartedByGameChangeDrawsInTheOwnersWindowAndTakesItsKeys) {
    auto write = [&](const std::string& name, Game g) {
        g.name = name;
        WriteGame(name + "/data.win", g);
    };
    Game first;
    first.objects.push_back({"oFirst", {{3, 0, CountUp("frames", "f") + IfEqual(Global("frames"), Num(20),
        Do(Call("game_change", {Str("second"), Str("-game data.win")})), "change")}}});
    write("first", first);
    Game second;
    second.objects.push_back({"oSecond", {{0, 0, Print(Str("second game up"))},
        {3, 0, IfEqual(Call("keyboard_check_pressed", {Num(75)}), Num(1), Print(Str("K in the second game")) + Do(Call("game_end")), "k")},
        {8, 0, Do(Call("draw_clear", {Num(0x00FF00)}))}}});
    write("second", second);
    e2e::RunnerProcess owner;
    ASSERT_TRUE(owner.Start({"-game", "first/data.win", "-inawindow"}, RUNNER_EXECUTABLE, folder_));
    ASSERT_EQ(Xdotool({"search", "--sync", "--onlyvisible", "--name", "first", "windowfocus", "--sync"}), 0) << owner.Output();
    ASSERT_TRUE(owner.WaitFor("second game up\n", 30)) << owner.Output();
    // The screen: the one window there is, the first game's, shows the second game's green under
    // the second game's caption, once its first frame is presented.
    const std::vector<int> window = Geometry("^second$");
    const int x = window[0], y = window[1], width = window[2], height = window[3];
    EXPECT_TRUE(Eventually([&] { return ScreenPixel(x + width / 2, y + height / 2) == 0x00FF00u; }, 20));
    EXPECT_EQ(ScreenPixel(x > 20 ? x - 10 : x + width + 10, y + height / 2), 0x000000u);
    EXPECT_EQ(Xdotool({"key", "k"}), 0);
    EXPECT_EQ(owner.Wait(30), 0) << owner.Output();
    EXPECT_NE(owner.Output().find("K in the second game"), std::string::npos) << owner.Output();
}

// A block in the environment that says what no runner writes, or names a window the display
// does not know, or one no runner made for it (the display's root, another program's), is left
// with one line: the game opens a window of its own and runs, and the other window stays its
// program's.
TEST_F(DesktopDialogs, AJunkRunnerBlockIsLeftWithOneLineAndTheGameOpensItsOwnWindow) {
    std::mt19937 random(126);
    std::string noise(56, '\0');
    for (char& c : noise) c = char(random());
    const auto naming = [](uint64_t id) {
        std::string block = e2e::InheritedStart::FirstRunnersBlock();
        std::memcpy(&block[40], &id, sizeof id);
        return block;
    };
    e2e::RunnerProcess tree;
    ASSERT_TRUE(tree.Start({"-root", "-display", display_}, "/usr/bin/xwininfo"));
    ASSERT_EQ(tree.Wait(20), 0) << tree.Output();
    const size_t at = tree.Output().find("Window id: 0x");
    ASSERT_NE(at, std::string::npos) << tree.Output();
    const uint64_t root = std::stoull(tree.Output().substr(at + 11), nullptr, 16);
    e2e::RunnerProcess logo;
    const uint64_t other = OtherProgramsWindow(&logo, "other_program");
    ASSERT_NE(other, 0u);
    const std::vector<int> otherPlace = Geometry("^other_program$");
    const auto notMade = [](uint64_t id) {
        char line[200];
        std::snprintf(line, sizeof line,
                      "Ignoring the runner block of the runner that started this one: the window it names (0x%llX) is not one "
                      "a runner made for it; this runner opens its own\n",
                      static_cast<unsigned long long>(id));
        return std::string(line);
    };
    const struct {
        const char* what;
        std::string block;
        std::string line;
    } cases[] = {
        {"56 random bytes", noise, ": the runner block it names holds "},
        {"a window the display does not know", naming(0x1FFFFFFF),  // the last id of the last client: given to none here
         "Ignoring the runner block of the runner that started this one: the window it names (0x1FFFFFFF) is none this "
         "display knows; this runner opens its own\n"},
        {"the display's root window", naming(root), notMade(root)},
        {"another program's window", naming(other), notMade(other)},
    };
    Game g;
    g.name = "own_window";
    g.objects.push_back({"oGame", {{3, 0, CountUp("steps", "s") + Print(Add(Str("step "), Text(Global("steps"))))},
                                   {8, 0, Do(Call("draw_clear", {Num(0x0000FF)}))}}});
    const std::string game = WriteGame("data.win", g);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const e2e::InheritedStart inherited(c.block, false);
        e2e::RunnerProcess runner;
        ASSERT_TRUE(runner.Start({"-game", game, "-inawindow"}));
        EXPECT_EQ(Xdotool({"search", "--sync", "--onlyvisible", "--name", "^own_window$"}), 0) << runner.Output();
        EXPECT_TRUE(runner.WaitFor("step 3\n", 30)) << runner.Output();
        runner.Signal(SIGTERM);
        EXPECT_EQ(runner.Wait(30), 0) << runner.Output();
        const std::string& out = runner.Output();
        const size_t said = out.find(c.line);
        EXPECT_NE(said, std::string::npos) << out;
        // One line of it, and none other about the block or the window.
        EXPECT_EQ(out.find("Ignoring", out.find("Ignoring") + 1), std::string::npos) << out;
        EXPECT_EQ(out.find("X Error"), std::string::npos) << out;
    }
    EXPECT_EQ(Geometry("^other_program$"), otherPlace);
    logo.Signal(SIGTERM);
    logo.Wait(20);
}

// The window a runner made for the game it starts, gone while that game draws in it (its owner
// ended): one line, and the game ends as at a quit, its game end run, where X's error on the
// window ended the process with exit code 1.
TEST_F(DesktopDialogs, TheStartersWindowGoneWhileTheGameDrawsInItEndsTheGameAsAQuit) {
    e2e::RunnerProcess owner;
    const uint64_t window = OtherProgramsWindow(&owner, "owners_window");
    ASSERT_NE(window, 0u);
    std::string block = e2e::InheritedStart::FirstRunnersBlock();
    std::memcpy(&block[40], &window, sizeof window);
    const e2e::InheritedStart inherited(block, false);
    e2e::RunnerProcess mark;
    ASSERT_TRUE(mark.Start({"-display", display_, "-id", std::to_string(window), "-f",
                            "_ZORVANE_RUNNER_BLOCK", "32c", "-set", "_ZORVANE_RUNNER_BLOCK", inherited.WindowMark()},
                           "/usr/bin/xprop"));
    ASSERT_EQ(mark.Wait(20), 0) << mark.Output();
    Game g;
    g.name = "taken_window";
    g.objects.push_back({"oGame", {{3, 0, CountUp("steps", "s") + Print(Add(Str("step "), Text(Global("steps"))))},
                                   {8, 0, Do(Call("draw_clear", {Num(0x0000FF)}))},
                                   {7, 3, Print(Str("game end"))}}});
    const std::string game = WriteGame("data.win", g);
    e2e::RunnerProcess runner;
    ASSERT_TRUE(runner.Start({"-game", game, "-inawindow"}));
    ASSERT_TRUE(runner.WaitFor("step 3\n", 30)) << runner.Output();
    owner.Signal(SIGTERM);
    owner.Wait(20);
    EXPECT_EQ(runner.Wait(30), 0) << runner.Output();
    const std::string& out = runner.Output();
    EXPECT_EQ(out.find("Ignoring"), std::string::npos) << out;
    const std::string gone = "The window of the runner that started this one is gone (X error ";
    const size_t said = out.find(gone);
    EXPECT_NE(said, std::string::npos) << out;
    EXPECT_EQ(out.find(gone, said + 1), std::string::npos) << out;
    EXPECT_NE(out.find("game end\n", said), std::string::npos) << out;
    EXPECT_EQ(out.find("X Error"), std::string::npos) << out;
}

TEST_F(DesktopDialogs, ALiveWallpaperCoversTheScreenAndFollowsTheDesktopsPointer) {
    Game g;
    g.name = "wallpaper";
    g.objects.push_back(
        {"oWallpaper",
         {{0, 0, Do(Call("wallpaper_set_subscriptions", {Call("array_create", {Num(1), Str("desktop_mouse")})})) +
                     Print(Str("wallpaper up"))},
          {3, 0, IfEqual(Call("mouse_check_button_pressed", {Num(1)}), Num(1),
                         Print(Add(Add(Str("press at "), Text(Call("window_mouse_get_x"))),
                                   Add(Str(","), Text(Call("window_mouse_get_y"))))) +
                             Do(Call("game_end")),
                         "press") +
                     IfEqual(Call("window_mouse_get_x"), Num(300),
                             Print(Add(Str("pointer at 300,"), Text(Call("window_mouse_get_y")))), "pointer")}}});
    const std::string game = WriteGame("wallpaper.win", g);
    e2e::RunnerProcess runner;
    ASSERT_TRUE(runner.Start({"-game", game, "-wallpaper"}));
    ASSERT_TRUE(runner.WaitFor("wallpaper up\n", 30)) << runner.Output();
    const std::vector<int> area = Geometry("^wallpaper$");
    const int x = area[0], y = area[1], width = area[2], height = area[3];
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 1024);
    // A click on the desktop, wherever the window's own input would not come from: pressed once
    // the game has the pointer there, let go once it has seen the press.
    EXPECT_EQ(Xdotool({"mousemove", "300", "200"}), 0);
    ASSERT_TRUE(runner.WaitFor("pointer at 300,200\n", 20)) << runner.Output();
    EXPECT_EQ(Xdotool({"mousedown", "1"}), 0);
    EXPECT_TRUE(runner.WaitFor("press at 300,200\n", 20)) << runner.Output();
    EXPECT_EQ(Xdotool({"mouseup", "1"}), 0);
    EXPECT_EQ(runner.Wait(30), 0) << runner.Output();
    EXPECT_NE(runner.Output().find("press at 300,200\n"), std::string::npos) << runner.Output();
}

}  // namespace
