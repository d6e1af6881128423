// The game in a real X window: the runner on an X server in memory (Xvfb, a 1280 x 720 display),
// with a window manager (openbox) or none, its first frame drawn through Mesa's software OpenGL
// and the others presented undrawn ("-drawframes": nothing here looks at the picture), and played with
// the display's own pointer and key events (xdotool), each click on the window pixel where its
// target is drawn: the target's room position (what the fixtures' watchers say, or where the
// screens lay their controls) through the runner's mapping, over the window's client area as the
// X server has it. Each click must be answered: the screen it leads to is shown (the watcher says
// the new screen), or the setting it changes is kept. Per window: the size the first room's end
// writes in the settings, the intro, the main menu's Settings, the hand-sorting row's arrow (the
// settings file keeps it), Play, the win screen's Next (menu fixture), a card of the hand dragged
// above it (fight fixture), the three cards of the card reward and the break screen's Fight (run
// fixture). And on a display of 1000 x 600 with a manager's frame: the size the first room's end
// writes, windowed at a size the display cannot hold and at a first, full-screen, start. And an
// event's answer pressed a moment after the pointer came to it, full screen with a manager;
// clicks let go as the pointer moves on, through the run fixture's screens and the menus; and quick
// input that falls in one frame on the settings screen, the runner stopped while it is sent.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/game_harness.h"
#include "tests/e2e/x_display.h"

namespace real_window_test {

using namespace game_harness;
using namespace x_display;

constexpr int32_t kDisplayWidth = 1280, kDisplayHeight = 720;
// Seconds a screen is given to answer, two cores in CI.
constexpr double kAnswer = 60;

struct At {
    double x, y;
};
// Where the menus lay their controls in a view 455 wide (see menu_test): the settings screen's
// arrows stand 0.8 of the view's width in, the win screen's Next at its middle.
constexpr At kAutosortMore{356, 178}, kWinNext{227, 192};
constexpr double kNarrowView = 455;

// The game's window on the display: its client area on the root.
struct Client {
    int32_t x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Client&) const = default;
};

void PrintTo(const Client& c, std::ostream* os) { *os << c.x << "," << c.y << " " << c.width << "x" << c.height; }

class GameWindow {
public:
    explicit GameWindow(const std::string& display) : display_(display) {}
    // The client area once it is as expected and has stood still for a few looks (a full-screen
    // switch and a window manager's fit come some frames after the window shows, later on a busy
    // machine); false when it never is, with the last one seen.
    template <class Expected>
    bool Settle(Client* out, const Expected& expected) {
        Client last;
        int32_t still = 0;
        for (int32_t i = 0; i < 400 && still < 3; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            Client now;
            if (!Read(&now)) continue;
            still = now == last && expected(now) ? still + 1 : 0;
            last = now;
        }
        *out = last;
        client_ = last;
        // The keyboard's focus on it, as a player's click would give it (a manager may give it to
        // none on its own).
        const std::string id = Run(display_, {"xdotool", "search", "--onlyvisible", "--name", "^Qazo$"});
        if (!id.empty()) Run(display_, {"xdotool", "windowfocus", id.substr(0, id.find('\n'))});
        return still >= 3;
    }
    // The window pixel on the root where a room point is drawn.
    void ToRoot(At at, int32_t* x, int32_t* y) const {
        const WindowPixel pixel = GameWindowPixel(at.x, at.y, client_.width, client_.height);
        *x = client_.x + pixel.x;
        *y = client_.y + pixel.y;
    }
    // The width of the room the game's view shows in the window.
    double ViewWidth() const { return GameScreen(client_.width, client_.height).viewWidth; }
    // The pointer on the room point for a while (the screens see it there first), then a press
    // and a release a fifth of a second apart; or as quick as asked, none of it waited for. With
    // a place to move on to, the pointer goes there at once after the release, in the same
    // command: the two reach the game together.
    void Click(At at, const char* rest = "0.3", const char* held = "0.2", std::optional<At> movingOn = std::nullopt) {
        int32_t x = 0, y = 0;
        ToRoot(at, &x, &y);
        std::vector<std::string> args{"xdotool", "mousemove", std::to_string(x), std::to_string(y), "sleep", rest, "mousedown", "1",
                                      "sleep", held, "mouseup", "1"};
        MoveOn(movingOn, &args);
        Run(display_, args);
    }
    void MoveTo(At at) {
        int32_t x = 0, y = 0;
        ToRoot(at, &x, &y);
        Run(display_, {"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
    }
    // Pressed on one room point, carried to another in steps and let go there (and moved on at
    // once, as Click).
    void Drag(At from, At to, std::optional<At> movingOn = std::nullopt) {
        int32_t x = 0, y = 0;
        ToRoot(from, &x, &y);
        std::vector<std::string> args{"xdotool", "mousemove", std::to_string(x), std::to_string(y), "sleep", "0.2", "mousedown", "1"};
        for (int32_t i = 1; i <= 5; ++i) {
            ToRoot({from.x + (to.x - from.x) * i / 5, from.y + (to.y - from.y) * i / 5}, &x, &y);
            args.insert(args.end(), {"sleep", "0.2", "mousemove", std::to_string(x), std::to_string(y)});
        }
        args.insert(args.end(), {"sleep", "0.3", "mouseup", "1"});
        MoveOn(movingOn, &args);
        Run(display_, args);
    }
    void Key(const char* name) { Run(display_, {"xdotool", "key", name}); }
    // Closed as a player closes it: made the manager's active window (waited for, a few seconds at
    // most), then Alt+F4, which the manager answers with its close request; false when the
    // window never became the active one.
    bool Close() {
        std::string id = Run(display_, {"xdotool", "search", "--onlyvisible", "--name", "^Qazo$"});
        id = id.substr(0, id.find('\n'));
        if (id.empty()) return false;
        Run(display_, {"xdotool", "windowactivate", id});
        bool active = false;
        for (int32_t i = 0; i < 100 && !active; ++i) {
            std::string now = Run(display_, {"xdotool", "getactivewindow"});
            active = now.substr(0, now.find('\n')) == id;
            if (!active) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (active) Key("alt+F4");
        return active;
    }

private:
    void MoveOn(std::optional<At> to, std::vector<std::string>* args) const {
        if (!to) return;
        int32_t x = 0, y = 0;
        ToRoot(*to, &x, &y);
        args->insert(args->end(), {"mousemove", std::to_string(x), std::to_string(y)});
    }
    bool Read(Client* out) const {
        const std::string id = Run(display_, {"xdotool", "search", "--onlyvisible", "--name", "^Qazo$"});
        if (id.empty()) return false;
        // The client area's place on the root as the server has it (xwininfo's absolute corner).
        const std::string info = Run(display_, {"xwininfo", "-id", id.substr(0, id.find('\n'))});
        int32_t x = 0, y = 0, w = 0, h = 0;
        for (size_t at = 0; at < info.size();) {
            const size_t end = info.find('\n', at);
            const std::string line = info.substr(at, end - at);
            std::sscanf(line.c_str(), " Absolute upper-left X: %d", &x), std::sscanf(line.c_str(), " Absolute upper-left Y: %d", &y);
            std::sscanf(line.c_str(), " Width: %d", &w), std::sscanf(line.c_str(), " Height: %d", &h);
            at = end == std::string::npos ? info.size() : end + 1;
        }
        *out = Client{x, y, w, h};
        return w > 0 && h > 0;
    }
    std::string display_;
    Client client_;
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// One window of the display: windowed at a size, or full screen; with a window manager or none.
struct Mode {
    bool windowManager;
    bool fullScreen;
    int32_t width, height;  // windowed
};

class RealWindow : public ::testing::Test {
protected:
    // The settings file gives the window; shaders off keep llvmpipe's frames cheap.
    void Settings(const Mode& mode) {
        harness.WindowSettings(mode.width, mode.height);  // the save area
        std::ofstream(harness.Folder() + "/qazo/save_settings.ini")
            << "[settings]\nfull_screen=\"" << (mode.fullScreen ? 1 : 0) << "\"\nresolution_width=\"" << mode.width
            << "\"\nresolution_height=\"" << mode.height << "\"\nshader_on=\"0\"\n";
    }
    // The window as the mode asks: full screen the display's own size from the first frame on
    // (with or without a manager); windowed at the size asked for where the display has room for
    // it with its frame, else the largest of its shape the display has room for, and wholly on
    // the display.
    static bool AsAsked(const Mode& mode, const Client& c) {
        if (mode.fullScreen) return c == Client{0, 0, kDisplayWidth, kDisplayHeight};
        // The shape asked for, to a pixel; no smaller than asked for, or than the display less a
        // window manager's frame on one side at least.
        return c.width <= std::min(mode.width, kDisplayWidth) && c.height <= std::min(mode.height, kDisplayHeight) && c.height > 0 &&
               std::abs(double(c.width) / c.height - double(mode.width) / mode.height) <= 1.5 / c.height &&
               (c.width >= std::min(mode.width, kDisplayWidth - 8) || c.height >= std::min(mode.height, kDisplayHeight - 40)) &&
               c.x >= 0 && c.y >= 0 && c.x + c.width <= kDisplayWidth && c.y + c.height <= kDisplayHeight;
    }
    // The first room's end has written the settings: they hold the window's own size, the one it
    // settles at (the display's, full screen), which a start without a quit keeps.
    static void ExpectWrittenSize(const std::string& written, const Client& c) {
        EXPECT_NE(written.find("resolution_width=\"" + std::to_string(c.width) + ".000000\""), std::string::npos) << written;
        EXPECT_NE(written.find("resolution_height=\"" + std::to_string(c.height) + ".000000\""), std::string::npos) << written;
    }
    // A start on a display of 1000 x 600 with a window manager, whose frame the window must fit in
    // with: the settings the first room's end writes hold the size the window settles at. Then
    // the window closed by the manager (Alt+F4): the game ends as a closed window ends it, the
    // close told once (the desktop brings it as two events).
    void FirstWrite(bool fullScreen) {
        const XDisplay x(true, 1000, 600);
        ASSERT_FALSE(x.Name().empty()) << "no X server (Xvfb) could start";
        // Windowed at a size the display cannot hold, or a first start (no settings: full screen).
        if (!fullScreen) Settings({true, false, 1280, 720});
        LiveRun run(harness, MENU_DATA_FILE, x.Name(), {"-drawframes", "0"});
        GameWindow window(x.Name());
        ASSERT_TRUE(run.WaitFor(": room 1 menu 0 game 0", kAnswer)) << run.Output();
        const std::string written = ReadFile(harness.Folder() + "/qazo/save_settings.ini");
        // Full screen the display's size; windowed within it, the frame's title bar above it.
        const Client whole{0, 0, 1000, 600};
        Client c;
        ASSERT_TRUE(window.Settle(&c, [&](const Client& now) { return fullScreen ? now == whole : now.width <= 1000 && now.height < 600; }))
            << ::testing::PrintToString(c) << run.Output();
        ExpectWrittenSize(written, c);
        // Pressed once: the close it brings is taken (a press the manager lost, its key bindings
        // let go at a new keyboard, is kept from happening by the display, x_display.h).
        ASSERT_TRUE(window.Close()) << run.Output();
        ASSERT_TRUE(run.WaitFor("The game ended: its window was closed", kAnswer)) << run.Output();
        const std::string& out = run.Output();
        const size_t told = out.find("###game_end###254\n");
        EXPECT_NE(told, std::string::npos) << out;
        EXPECT_EQ(out.find("###game_end###", told + 1), std::string::npos) << out;
    }
    // Clicks the room point until the runner says the answer (each click given a few seconds);
    // false when it never does.
    static bool ClickUntil(GameWindow& window, LiveRun& run, At at, const std::string& answer, int32_t tries = 10,
                           double seconds = 4) {
        for (int32_t i = 0; i < tries; ++i) {
            window.Click(at);
            if (run.WaitFor(answer, seconds)) return true;
        }
        return false;
    }

    // The menus and the hand on the game's own clock: the test acts at the pace of the display's
    // events, which the fight fixture's fight must outlast. The card reward on the stepped clock:
    // the fight before it played out at once.
    void Menus(const XDisplay& x, const Mode& mode) {
        LiveRun run(harness, MENU_DATA_FILE, x.Name(), {"-drawframes", "0", "-menu-win"});
        GameWindow window(x.Name());
        ASSERT_TRUE(run.WaitFor(": room 1 menu 0 game 0", kAnswer)) << run.Output();
        const std::string written = ReadFile(harness.Folder() + "/qazo/save_settings.ini");
        Client c;
        ASSERT_TRUE(window.Settle(&c, [&](const Client& now) { return AsAsked(mode, now); })) << ::testing::PrintToString(c) << run.Output();
        ExpectWrittenSize(written, c);
        // The intro gives way to the main menu at a click; Settings opens the settings screen.
        ASSERT_TRUE(ClickUntil(window, run, {227, 128}, ": room 1 menu 1 game 0")) << run.Output();
        ASSERT_TRUE(run.WaitFor("main menu: buttons at ", kAnswer)) << run.Output();
        // The buttons' left edges as the watcher says them: Play, Settings, Credits ...
        At play{0, 0}, settings{0, 0};
        const size_t said = run.Output().rfind("main menu: buttons at ") + 22;
        ASSERT_EQ(std::sscanf(run.Output().c_str() + said, "%lf %lf %*f %*f, y %lf", &play.x, &settings.x, &play.y), 3) << run.Output();
        play.x += 3, settings.x += 3, play.y += 1, settings.y = play.y;
        ASSERT_TRUE(ClickUntil(window, run, settings, ": room 1 menu 8 game 0")) << run.Output();
        const double wider = window.ViewWidth() - kNarrowView;
        // The hand-sorting row's increase arrow once the screen has slid in: sorting 1 becomes 2,
        // the last (another click keeps it there), which the settings file keeps from the next
        // room on.
        ASSERT_TRUE(run.WaitFor(": settings settled", kAnswer)) << run.Output();
        const At more{kAutosortMore.x + 0.8 * wider, kAutosortMore.y};
        ASSERT_TRUE(ClickUntil(window, run, more, ": autosort 2")) << run.Output();
        window.Click(more);
        window.Key("Escape");
        ASSERT_TRUE(run.WaitFor(": room 1 menu 1 game 0", kAnswer)) << run.Output();
        // Play: into the run room, where the run just won shows the win screen; its Next leaves.
        ASSERT_TRUE(ClickUntil(window, run, play, ": room 1 menu 6 game 0")) << run.Output();
        ASSERT_TRUE(run.WaitFor(": room 2 menu 7 game 0", kAnswer)) << run.Output();
        const std::string saved = ReadFile(harness.Folder() + "/qazo/save_settings.ini");
        EXPECT_NE(saved.find("autosort=\"2.000000\""), std::string::npos) << saved;
        // Next once the win screen has risen into place and rested (a click while it rises misses).
        ASSERT_TRUE(run.WaitFor(": win_screen settled", kAnswer)) << run.Output();
        ASSERT_TRUE(ClickUntil(window, run, {kWinNext.x + wider / 2, kWinNext.y}, ": room 1 menu 5 game 0")) << run.Output();
    }

    void Hand(const XDisplay& x, const Mode& mode) {
        LiveRun run(harness, FIGHT_DATA_FILE, x.Name(), {"-drawframes", "0"});
        GameWindow window(x.Name());
        ASSERT_TRUE(run.WaitFor(": hand: ", kAnswer)) << run.Output();
        ASSERT_TRUE(run.WaitFor("the fight is in Fighting", kAnswer)) << run.Output();
        const std::string& out = run.Output();
        const size_t hand = out.rfind(": hand: ");
        At card{0, 0};
        ASSERT_EQ(std::sscanf(out.c_str() + out.find(" Draw ", hand) + 6, "%lf,%lf", &card.x, &card.y), 2) << out;
        Client c;
        ASSERT_TRUE(window.Settle(&c, [&](const Client& now) { return AsAsked(mode, now); })) << ::testing::PrintToString(c);
        window.Drag(card, {card.x, card.y - 140});
        EXPECT_TRUE(run.WaitFor("played Draw", kAnswer)) << run.Output();
    }

    void Reward(const XDisplay& x, const Mode& mode) {
        LiveRun run(harness, RUN_DATA_FILE, x.Name(), {"-steppedclock", "-drawframes", "0"});
        GameWindow window(x.Name());
        At at{0, 0};
        Client c;
        ASSERT_TRUE(window.Settle(&c, [&](const Client& now) { return AsAsked(mode, now); })) << ::testing::PrintToString(c);
        // The satyr pokers fought, the break screen offers its cards.
        ASSERT_TRUE(run.WaitFor(": card at ", kAnswer * 3)) << run.Output();
        ASSERT_TRUE(run.WaitFor(": fight at ", kAnswer)) << run.Output();
        // The three cards the hero takes, the first three of the row, each answered by its pick.
        const std::string out = run.Output();
        size_t line = out.find(": card at ", out.find("run GetNewCards"));
        for (int32_t pick = 1; pick <= 3; ++pick) {
            ASSERT_NE(line, std::string::npos) << out;
            ASSERT_EQ(std::sscanf(out.c_str() + line + 10, "%lf %lf", &at.x, &at.y), 2);
            ASSERT_TRUE(ClickUntil(window, run, at, ": " + std::to_string(pick) + " picked")) << run.Output();
            line = out.find(": card at ", line + 1);
        }
        // The break screen's Fight (said with the cards), the picks made: the chest's fight begins.
        const size_t fight = out.find(": fight at ", out.find("run GetNewCards"));
        ASSERT_NE(fight, std::string::npos) << out;
        ASSERT_EQ(std::sscanf(out.c_str() + fight + 11, "%lf %lf", &at.x, &at.y), 2);
        EXPECT_TRUE(ClickUntil(window, run, at, "run Fighting, floor 0 stage 1")) << run.Output();
    }

    void Play(const Mode& mode) {
        const XDisplay x(mode.windowManager);
        ASSERT_FALSE(x.Name().empty()) << "no X server (Xvfb) could start";
        Settings(mode);
        {
            SCOPED_TRACE("menus");
            Menus(x, mode);
        }
        Settings(mode);
        {
            SCOPED_TRACE("the hand");
            Hand(x, mode);
        }
        Settings(mode);
        {
            SCOPED_TRACE("the card reward");
            Reward(x, mode);
        }
    }
    GameHarness harness;
};

// An event's answer pressed on the display's own events a moment after the pointer came to it,
// from a rest on the other answer's grown edge: the game started full screen on a display of
// 1280 x 720 or 998 x 561 with a window manager, as a new player's first start is, on the game's
// own clock, and the banana barrel's page open at once (the run fixture). The pointer comes onto
// the upper answer ("Eat one now", two lines), which grows, and rests just under the left end of
// its box at rest size, inside the grown one, where the upper answer stays selected; then it
// moves to the middle of the lower answer ("Pack some") and presses there 0.15 s later and lets
// go 0.08 s after that, or presses and lets go at once (the move, the press and the release in
// one frame): the lower answer is taken, whatever frames the three fall in, never the upper.
struct EventPress {
    int32_t width, height;
    bool atOnce;
};

void PrintTo(const EventPress& press, std::ostream* os) {
    *os << press.width << " x " << press.height << (press.atOnce ? ", all at once" : ", pressed a moment after the move");
}

struct Box {
    double left, top, right, bottom;
};
// An answer's box at rest size, as the watcher says it once the page has settled (the first time
// from `from` on).
Box AnswerBox(const std::string& out, int32_t answer, size_t from = 0) {
    Box b{};
    const std::string said = "answer " + std::to_string(answer) + " box ";
    const size_t at = out.find(said, from);
    if (at == std::string::npos || std::sscanf(out.c_str() + at + said.size(), "%lf %lf %lf %lf", &b.left, &b.top, &b.right, &b.bottom) != 4)
        ADD_FAILURE() << "no " << said << "in " << out;
    return b;
}
At Middle(const Box& b) { return {(b.left + b.right) / 2, (b.top + b.bottom) / 2}; }

// The run fixture full screen on a display of its own of that size with a window manager, as a
// new player's first start is, on the game's own clock, the banana barrel's page open at once:
// Open waits until the page's answers stand and the window is the display's.
struct OnTheBananaBarrel {
    OnTheBananaBarrel(const GameHarness& harness, int32_t width, int32_t height)
        : x(true, width, height), run(harness, RUN_DATA_FILE, x.Name(), {"-drawframes", "0", "-run-event-first", "4"}), window(x.Name()),
          width(width), height(height) {}
    void Open() {
        ASSERT_FALSE(x.Name().empty()) << "no X server (Xvfb) could start";
        ASSERT_TRUE(run.WaitFor("event page BananaBarbel0", kAnswer * 3)) << run.Output();
        ASSERT_TRUE(run.WaitFor(": answer 2 box ", kAnswer)) << run.Output();
        Client c;
        const Client whole{0, 0, width, height};
        ASSERT_TRUE(window.Settle(&c, [&](const Client& now) { return now == whole; })) << ::testing::PrintToString(c) << run.Output();
    }
    const XDisplay x;
    LiveRun run;
    GameWindow window;
    const int32_t width, height;
};

class EventAnswerInARealWindow : public ::testing::TestWithParam<EventPress> {
protected:
    // The next pointer the watcher says, read from the line after the one read before (seen):
    // where the last step read it, and the answer selected by it (0 none).
    static bool NextPointer(LiveRun& run, size_t* seen, At* at, int32_t* selected) {
        const std::string said = "event: pointer at ";
        if (!run.WaitFor(said, kAnswer)) return false;
        const size_t line = run.Output().find(said, *seen);
        *seen = line + said.size();
        return std::sscanf(run.Output().c_str() + *seen, "%lf %lf, answer %d selected", &at->x, &at->y, selected) == 3;
    }
    GameHarness harness;
};

INSTANTIATE_TEST_SUITE_P(FullScreen, EventAnswerInARealWindow,
                         ::testing::Values(EventPress{1280, 720, false}, EventPress{1280, 720, true}, EventPress{998, 561, false},
                                           EventPress{998, 561, true}),
                         [](const ::testing::TestParamInfo<EventPress>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) +
                                    (info.param.atOnce ? "AllInOneFrame" : "PressedAMomentAfterTheMove");
                         });

TEST_P(EventAnswerInARealWindow, APressAMomentAfterAMoveFromTheOtherAnswersGrownEdgeTakesTheAnswerUnderThePress) {
    const EventPress& press = GetParam();
    OnTheBananaBarrel page(harness, press.width, press.height);
    ASSERT_NO_FATAL_FAILURE(page.Open());
    LiveRun& run = page.run;
    GameWindow& window = page.window;
    const Box upper = AnswerBox(run.Output(), 1), lower = AnswerBox(run.Output(), 2);
    size_t seen = run.Output().find(": answer 2 box ");
    At at{0, 0};
    int32_t selected = 0;
    // Onto the upper answer: it is selected.
    window.MoveTo(Middle(upper));
    do ASSERT_TRUE(NextPointer(run, &seen, &at, &selected)) << run.Output();
    while (selected != 1);
    // Just under the left end of its box at rest size, within the tenth of its height its grown
    // box reaches below: still selected.
    const double height = upper.bottom - upper.top;
    window.MoveTo({upper.left + 0.02 * (upper.right - upper.left), upper.bottom + 0.05 * height});
    ASSERT_TRUE(NextPointer(run, &seen, &at, &selected)) << run.Output();
    ASSERT_GT(at.y, upper.bottom) << run.Output();
    ASSERT_LT(at.y, upper.top + 1.1 * height) << run.Output();
    ASSERT_EQ(selected, 1) << run.Output();
    // The lower answer's middle, pressed there: its page follows.
    const At middle = Middle(lower);
    if (press.atOnce) window.Click(middle, "0", "0");
    else window.Click(middle, "0.15", "0.08");
    ASSERT_TRUE(run.WaitFor("event page BananaBarbel", kAnswer)) << run.Output();
    ASSERT_TRUE(run.WaitFor("\n", kAnswer)) << run.Output();
    EXPECT_NE(run.Output().find("event page BananaBarbel2"), std::string::npos) << run.Output();
    EXPECT_EQ(run.Output().find("event page BananaBarbel1"), std::string::npos) << run.Output();
}

// A click let go as the pointer moves on: the release and a move away reach the game together
// (one xdotool command: "mouseup 1 mousemove X Y"), and it takes what was clicked. Full screen on
// a display of 1280 x 720 or 998 x 561 with a window manager, one start of the run fixture
// through its screens and the menus it leads to: the banana barrel's lower answer, the page of
// one answer after it, a card of the reward, the pause's Menu, the main menu's Play (into a run
// again, the pause's Menu back), and its Exit, which ends the game. A press begun on one control
// and let go on another, moving on, takes nothing: a reward card pressed and let go on the next,
// and Credits pressed and let go on Exit.
struct DisplaySize {
    int32_t width, height;
};

void PrintTo(const DisplaySize& size, std::ostream* os) { *os << size.width << " x " << size.height; }

class ClickLetGoAsThePointerMovesOn : public ::testing::TestWithParam<DisplaySize> {
protected:
    // The left edges of a row of buttons and its centre lines, as the watcher says them.
    static std::vector<At> Buttons(const std::string& out, const std::string& said, int32_t lines) {
        const size_t at = out.rfind(said);
        double x[4] = {}, y[4] = {};
        const int32_t read = at == std::string::npos ? 0
                             : lines == 1 ? std::sscanf(out.c_str() + at + said.size(), "%lf %lf %lf %lf, y %lf", &x[0], &x[1], &x[2], &x[3], &y[0])
                                          : std::sscanf(out.c_str() + at + said.size(), "%lf %lf %lf %lf, y %lf %lf %lf %lf", &x[0], &x[1], &x[2],
                                                        &x[3], &y[0], &y[1], &y[2], &y[3]);
        if (read != 4 + lines) ADD_FAILURE() << "no " << said << "in " << out;
        std::vector<At> buttons;
        for (int32_t i = 0; i < 4; ++i) buttons.push_back({x[i] + 3, (lines == 1 ? y[0] : y[i]) + 1});
        return buttons;
    }
    GameHarness harness;
};

INSTANTIATE_TEST_SUITE_P(FullScreen, ClickLetGoAsThePointerMovesOn, ::testing::Values(DisplaySize{1280, 720}, DisplaySize{998, 561}),
                         [](const ::testing::TestParamInfo<DisplaySize>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST_P(ClickLetGoAsThePointerMovesOn, TakesWhatWasClicked) {
    const DisplaySize& size = GetParam();
    OnTheBananaBarrel page(harness, size.width, size.height);
    ASSERT_NO_FATAL_FAILURE(page.Open());
    LiveRun& run = page.run;
    GameWindow& window = page.window;
    // Where the pointer moves on to: the view's top middle, on no control of these screens.
    const At away{window.ViewWidth() / 2, 6};
    const auto clickMovingOn = [&](At at) { window.Click(at, "0.15", "0.08", away); };
    {
        SCOPED_TRACE("the banana barrel's lower answer");
        clickMovingOn(Middle(AnswerBox(run.Output(), 2)));
        ASSERT_TRUE(run.WaitFor("event page BananaBarbel", kAnswer)) << run.Output();
        ASSERT_TRUE(run.WaitFor("\n", kAnswer)) << run.Output();
        ASSERT_NE(run.Output().find("event page BananaBarbel2"), std::string::npos) << run.Output();
        ASSERT_EQ(run.Output().find("event page BananaBarbel1"), std::string::npos) << run.Output();
    }
    {
        SCOPED_TRACE("the page of one answer");
        ASSERT_TRUE(run.WaitFor(": answer 1 box ", kAnswer)) << run.Output();
        clickMovingOn(Middle(AnswerBox(run.Output(), 1, run.Output().find("event page BananaBarbel2"))));
        ASSERT_TRUE(run.WaitFor("run GetNewCards", kAnswer)) << run.Output();
    }
    {
        SCOPED_TRACE("a reward card");
        ASSERT_TRUE(run.WaitFor(": fight at ", kAnswer)) << run.Output();
        std::vector<At> cards;
        for (size_t line = run.Output().find(": card at ", run.Output().find("run GetNewCards")); line != std::string::npos;
             line = run.Output().find(": card at ", line + 1)) {
            At card{0, 0};
            ASSERT_EQ(std::sscanf(run.Output().c_str() + line + 10, "%lf %lf", &card.x, &card.y), 2) << run.Output();
            cards.push_back(card);
        }
        ASSERT_GE(cards.size(), size_t(3)) << run.Output();
        window.Drag(cards[0], cards[1], away);
        clickMovingOn(cards[2]);
        ASSERT_TRUE(run.WaitFor(" picked, card ", kAnswer)) << run.Output();
        EXPECT_NE(run.Output().find(": 1 picked, card 3 of the offer"), std::string::npos) << run.Output();
    }
    const auto pauseMenu = [&] {
        window.Key("Escape");
        ASSERT_TRUE(run.WaitFor("pause menu: buttons at ", kAnswer)) << run.Output();
        clickMovingOn(Buttons(run.Output(), "pause menu: buttons at ", 4)[3]);
        ASSERT_TRUE(run.WaitFor(": room 1\n", kAnswer)) << run.Output();
        ASSERT_TRUE(run.WaitFor("main menu: buttons at ", kAnswer)) << run.Output();
    };
    {
        SCOPED_TRACE("the pause's Menu");
        pauseMenu();
    }
    std::vector<At> menu = Buttons(run.Output(), "main menu: buttons at ", 1);
    {
        SCOPED_TRACE("Credits pressed and let go on Exit, then Play");
        window.Drag(menu[2], menu[3], away);
        ASSERT_TRUE(run.WaitFor("main menu points at 3", kAnswer)) << run.Output();
        // The frame after the release reads the pointer where it went: the game went on.
        ASSERT_TRUE(run.WaitFor("main menu points at -1", kAnswer)) << run.Output();
        clickMovingOn(menu[0]);
        ASSERT_TRUE(run.WaitFor(": room 2\n", kAnswer)) << run.Output();
        ASSERT_TRUE(run.WaitFor(": run Fighting", kAnswer)) << run.Output();
        pauseMenu();
    }
    {
        SCOPED_TRACE("Exit");
        menu = Buttons(run.Output(), "main menu: buttons at ", 1);
        clickMovingOn(menu[3]);
        EXPECT_TRUE(run.WaitFor("The game ended: the game ended itself", kAnswer)) << run.Output();
    }
}

// Quick input that falls in one frame, through the display's own events: the runner stopped
// (SIGSTOP) while each input is sent and let go (SIGCONT) after it, so that all of it reaches one
// frame, as on a machine too busy for the game's pace; then the same at full speed. Full screen on
// a display of 1280 x 720 or 998 x 561 with a window manager, the menu fixture's settings screen:
// a tenth of a second's click on the master volume's step 4 sets 0.4; a double click on Shaders
// turns it twice; a click on Shaders then Escape turns it, then closes the screen; a click on a
// volume step then Escape sets it, then closes.
class QuickInputInOneFrame : public ClickLetGoAsThePointerMovesOn {};

INSTANTIATE_TEST_SUITE_P(FullScreen, QuickInputInOneFrame, ::testing::Values(DisplaySize{1280, 720}, DisplaySize{998, 561}),
                         [](const ::testing::TestParamInfo<DisplaySize>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST_P(QuickInputInOneFrame, EachPressAndReleaseActsInTheOrderItCame) {
    const DisplaySize& size = GetParam();
    const XDisplay x(true, size.width, size.height);
    ASSERT_FALSE(x.Name().empty()) << "no X server (Xvfb) could start";
    LiveRun run(harness, MENU_DATA_FILE, x.Name(), {"-drawframes", "0"});
    GameWindow window(x.Name());
    ASSERT_TRUE(run.WaitFor("main menu: buttons at ", kAnswer * 3)) << run.Output();
    Client c;
    const Client whole{0, 0, size.width, size.height};
    ASSERT_TRUE(window.Settle(&c, [&](const Client& now) { return now == whole; })) << ::testing::PrintToString(c) << run.Output();
    const std::vector<At> menu = Buttons(run.Output(), "main menu: buttons at ", 1);
    // The settings rows as the view lays them (menu_test): the Shaders switch's label, the master
    // volume's row 96 below it, its step i (from 0) 12 wide from 364 - 12 (10 - i).
    const At shaders{200, 114};
    const auto step = [](int32_t i) { return At{364 - 12.0 * (10 - i) + 6, 210}; };
    // From the main menu once it has settled (again after each close).
    bool settled = true;
    const auto openSettings = [&] {
        if (!settled) {
            ASSERT_TRUE(run.WaitFor("main_menu settled", kAnswer)) << run.Output();
        }
        settled = false;
        window.Click(menu[1]);
        ASSERT_TRUE(run.WaitFor("settings settled", kAnswer)) << run.Output();
    };
    // What the xdotool words send, in one command; with stop, all of it while the runner is stopped.
    const auto send = [&](bool stop, std::vector<std::string> words) {
        words.insert(words.begin(), "xdotool");
        if (stop) {
            ASSERT_EQ(kill(run.Pid(), SIGSTOP), 0);
            // Stopped once its state says so (each of its threads stops with it).
            for (int32_t i = 0; i < 1000; ++i) {
                std::ifstream stat("/proc/" + std::to_string(run.Pid()) + "/stat");
                std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
                const size_t paren = all.rfind(')');
                if (paren != std::string::npos && paren + 2 < all.size() && all[paren + 2] == 'T') break;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        x_display::Run(x.Name(), words);
        if (stop) {
            ASSERT_EQ(kill(run.Pid(), SIGCONT), 0);
        }
    };
    const auto to = [&](At at) {
        int32_t px = 0, py = 0;
        window.ToRoot(at, &px, &py);
        return std::vector<std::string>{"mousemove", std::to_string(px), std::to_string(py)};
    };
    const auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    ASSERT_NO_FATAL_FAILURE(openSettings());
    // The first frame says the switch and the volume as the game starts them.
    ASSERT_NE(run.Output().find(", master volume 1.0"), std::string::npos) << run.Output();
    int32_t on = run.Output().find("shaders 1, master volume 1.0") != std::string::npos ? 1 : 0;
    const auto switched = [&](const char* volume) {
        on = 1 - on;
        return "shaders " + std::to_string(on) + ", master volume " + volume;
    };
    // The settings close, after what came before Escape: the line before the close says it.
    const auto closedAfter = [&](const std::string& said) {
        ASSERT_TRUE(run.WaitFor(": room 1 menu 1 game 0", kAnswer)) << run.Output();
        const size_t close = run.Output().rfind(": room 1 menu 1 game 0");
        const size_t at = run.Output().rfind(said, close);
        EXPECT_NE(at, std::string::npos) << said << " before the close\n" << run.Output();
        EXPECT_GT(at, run.Output().rfind("settings settled", close)) << said << " before the close\n" << run.Output();
    };
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "the runner stopped while the input is sent" : "at full speed");
        const char* first = stop ? "0.4" : "0.2";
        {
            SCOPED_TRACE("a tenth of a second's click on a volume step");
            send(stop, with(to(step(stop ? 3 : 1)), {"mousedown", "1", "sleep", "0.1", "mouseup", "1"}));
            EXPECT_TRUE(run.WaitFor(std::string("master volume ") + first, kAnswer)) << run.Output();
        }
        {
            SCOPED_TRACE("a double click on Shaders");
            send(stop, with(to(shaders), {"click", "--repeat", "2", "--delay", "60", "1"}));
            EXPECT_TRUE(run.WaitFor(switched(first), kAnswer)) << run.Output();
            EXPECT_TRUE(run.WaitFor(switched(first), kAnswer)) << run.Output();
        }
        {
            SCOPED_TRACE("a click on Shaders, then Escape");
            send(stop, with(to(shaders), {"click", "1", "key", "Escape"}));
            closedAfter(switched(first));
        }
        {
            SCOPED_TRACE("a click on a volume step, then Escape");
            ASSERT_NO_FATAL_FAILURE(openSettings());
            const char* second = stop ? "0.7" : "0.9";
            send(stop, with(to(step(stop ? 6 : 8)), {"click", "1", "key", "Escape"}));
            closedAfter(std::string("master volume ") + second);
            ASSERT_NO_FATAL_FAILURE(openSettings());
        }
    }
}

TEST_F(RealWindow, FullScreenWithoutAWindowManager) { Play({false, true, 910, 512}); }
TEST_F(RealWindow, AWindowOf1280x720WithAWindowManager) { Play({true, false, 1280, 720}); }
TEST_F(RealWindow, AWindowOf1000x600WithoutAWindowManager) { Play({false, false, 1000, 600}); }
TEST_F(RealWindow, AWindowTooLargeForTheDisplayIsWrittenAtTheSizeItGets) { FirstWrite(false); }
TEST_F(RealWindow, AFirstFullScreenStartIsWrittenAtTheDisplaysSize) { FirstWrite(true); }

}  // namespace real_window_test
