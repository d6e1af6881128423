// The menus in the real runner, played from input recordings on the menu fixture's data file (the
// game's own rooms, a watcher saying each change of room and screen, stand-ins of the run that
// is not built yet): from the first room through the intro to the main menu, the settings changed
// and kept by the next start, the credits with a link opened, a click within one frame taking the
// button under it, the tutorial's road into the run room with the pause opened and closed, a lost
// run's lose screen and a won run's win screen and ending; golden pictures of the main menu, the
// pause menu and the lose screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <regex>

#include "runner/graphics/image_decode.h"
#include "tests/e2e/game_harness.h"
#include "tests/support/golden_image.h"

namespace menu_e2e_test {

using namespace game_harness;

std::vector<InputFrame> Then(std::vector<InputFrame> a, const std::vector<InputFrame>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Where the screens' controls stand in the room (455 x 256, the game's font 41 pixels a line).
struct At {
    double x, y;
};
constexpr At kSettingButton{188, 235}, kCreditsButton{258, 235}, kPlayButton{128, 235}, kExitButton{312, 235};
// The floor under the main menu's row, left of its first button.
constexpr At kMenuFloor{60, 250};
constexpr At kFullScreenRow{200, 50}, kShadersRow{200, 114}, kShakeRow{200, 146}, kAutosortMore{356, 178};
constexpr At kFirstCreditLink{150, 80}, kCreditsBack{24, 24};
constexpr At kPauseContinue{80, 79}, kPauseMenu{40, 152}, kWinNext{227, 192}, kLoseBack{180, 205};
// The current language's flag in the top-right corner, and "RU", the second of its list below it.
constexpr At kLanguageFlag{435, 16}, kRussianFlag{435, 52};
constexpr int32_t kEscape = 27;

// Clicks go where the game draws their targets in its window (GameWindowPixel): one of 1820 x 1024
// unless the script is told another.
class Script {
public:
    explicit Script(int32_t windowWidth = 1820, int32_t windowHeight = 1024) : windowWidth_(windowWidth), windowHeight_(windowHeight) {}
    Script& Wait(int32_t frames) {
        all_ = Then(all_, Idle(frames, x_, y_));
        return *this;
    }
    Script& Click(At at) {
        const WindowPixel pixel = GameWindowPixel(at.x, at.y, windowWidth_, windowHeight_);
        x_ = pixel.x;
        y_ = pixel.y;
        all_ = Then(all_, Idle(2, x_, y_));
        all_ = Then(all_, game_harness::Click(x_, y_));
        return *this;
    }
    // The button pushed down at one place, carried to another and let go there.
    Script& Drag(At from, At to) {
        Point(from);
        all_ = Then(all_, Idle(2, x_, y_));
        InputFrame down;
        down.mouseX = x_, down.mouseY = y_, down.leftDown = down.leftPressed = true;
        all_.push_back(down);
        down.leftPressed = false;
        all_.push_back(down);
        Point(to);
        down.mouseX = x_, down.mouseY = y_;
        all_.insert(all_.end(), 3, down);
        InputFrame up;
        up.mouseX = x_, up.mouseY = y_, up.leftReleased = true;
        all_.push_back(up);
        return *this;
    }
    // The pointer moved to a pixel of the window and left there.
    Script& Rest(int32_t x, int32_t y) {
        x_ = x;
        y_ = y;
        return Wait(2);
    }
    Script& Key(int32_t key) {
        InputFrame frame;
        frame.mouseX = x_;
        frame.mouseY = y_;
        frame.keyReleased = key;
        all_.push_back(frame);
        return *this;
    }
    int32_t Length() const { return int32_t(all_.size()); }
    const std::vector<InputFrame>& Frames() const { return all_; }

private:
    void Point(At at) {
        const WindowPixel pixel = GameWindowPixel(at.x, at.y, windowWidth_, windowHeight_);
        x_ = pixel.x;
        y_ = pixel.y;
    }
    int32_t windowWidth_, windowHeight_;
    std::vector<InputFrame> all_;
    int32_t x_ = 0, y_ = 0;
};

class MenuEndToEnd : public ::testing::Test {
protected:
    std::string Area() const { return harness.Folder() + "/qazo/"; }
    std::string ReadFile(const std::string& name) const {
        std::ifstream in(Area() + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The script played on the menu fixture, the game asked to quit once it has run.
    GameRun Run(const std::string& name, const Script& script, const std::vector<std::string>& extra = {}) {
        return harness.Run(MENU_DATA_FILE, harness.Record(name, script.Frames()), extra, 120,
                           "frame " + std::to_string(script.Length() - 1) + " hash");
    }
    // The frame the watcher saw this room and these states first, or -1.
    static int32_t FirstFrame(const GameRun& run, const std::string& state, int32_t after = 0) {
        size_t from = 0;
        if (after > 0) from = run.output.find("frame " + std::to_string(after) + ":");
        if (from == std::string::npos) from = 0;
        const size_t at = run.output.find(": " + state + ",", from);
        if (at == std::string::npos) return -1;
        const size_t line = run.output.rfind("frame ", at);
        return std::atoi(run.output.c_str() + line + 6);
    }
    void SetUp() override { harness.WindowSettings(1820, 1024); }
    GameHarness harness;
};

// From a clean save area: the first room moves on at once, the intro gives way to the main menu
// in its 132nd frame, four settings are changed on the settings screen (full screen left) and
// Escape returns to the menu; the credits open a name's link through the desktop's opener and
// close by their back button; last, the flag's list gives the game Russian. The settings and the
// language are in the file at the end and the next start keeps them.
TEST_F(MenuEndToEnd, TheDoorTheIntroTheMainMenuTheSettingsKeptAndTheCredits) {
    std::filesystem::remove_all(Area());
    Script script;
    script.Wait(200).Click(kSettingButton).Wait(90).Click(kShadersRow).Click(kShakeRow).Click(kAutosortMore).Click(kFullScreenRow).Wait(5).Key(kEscape)
        .Wait(60).Click(kCreditsButton).Wait(90).Click(kFirstCreditLink).Wait(5).Click(kCreditsBack).Wait(60)
        .Click(kLanguageFlag).Wait(10).Click(kRussianFlag).Wait(30);
    const GameRun first = Run("first.rec", script);
    EXPECT_FALSE(first.signalled) << first.output;
    EXPECT_FALSE(first.Says("ERROR")) << first.output;
    EXPECT_TRUE(first.Says("the watcher made in room 0")) << first.output;
    EXPECT_EQ(FirstFrame(first, "room 1 menu 0 game 0"), 1) << first.output;
    EXPECT_EQ(FirstFrame(first, "room 1 menu 1 game 0"), 133) << first.output;
    EXPECT_GT(FirstFrame(first, "room 1 menu 8 game 0"), 200) << first.output;
    EXPECT_GT(FirstFrame(first, "room 1 menu 10 game 0"), FirstFrame(first, "room 1 menu 8 game 0")) << first.output;
    EXPECT_TRUE(first.Says("main menu: buttons at")) << first.output;
    EXPECT_EQ(harness.Opened(), std::vector<std::string>{"https://example.org/qazo/developer"});
    const std::string settings = ReadFile("save_settings.ini");
    for (const char* line : {"shader_on=\"0.000000\"", "shake_on=\"0.000000\"", "autosort=\"2.000000\"", "language=\"RU\"",
                             "full_screen=\"0.000000\""})
        EXPECT_NE(settings.find(line), std::string::npos) << line << "\n" << settings << first.output;

    // The next start applies the file without a word and writes the same lines back, the window's
    // read back from the window itself (the INI writes its keys in the order it holds them, which
    // a read turns round).
    const GameRun second = Run("second.rec", Script().Wait(150));
    EXPECT_FALSE(second.Says("ERROR")) << second.output;
    EXPECT_FALSE(second.Says("save_settings.ini: ")) << second.output;
    EXPECT_EQ(FirstFrame(second, "room 1 menu 1 game 0"), 133) << second.output;
    const auto lines = [](const std::string& text) {
        std::vector<std::string> out;
        for (size_t at = 0; at < text.size();) {
            const size_t end = std::min(text.find('\n', at), text.size());
            out.push_back(text.substr(at, end - at));
            at = end + 1;
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(lines(ReadFile("save_settings.ini")), lines(settings));
}

// A main-menu button acts only on the release of a press begun on it: a press begun on Credits or
// on the floor and let go over Exit leaves the game running, one begun on Exit ends it; with the
// flags' list open, a press begun on the floor and let go over a flag leaves the language as it
// was.
TEST_F(MenuEndToEnd, AMenuButtonTakesOnlyAPressBegunOnIt) {
    struct Case {
        const char* what;
        At from, to;
        bool ends;
    };
    for (const Case& c : {Case{"begun on Credits", kCreditsButton, kExitButton, false},
                          Case{"begun on the floor", kMenuFloor, kExitButton, false}, Case{"begun on Exit", kExitButton, kExitButton, true}}) {
        SCOPED_TRACE(c.what);
        Script script;
        script.Wait(200).Drag(c.from, c.to).Wait(30);
        const GameRun run = Run("drag.rec", script);
        EXPECT_FALSE(run.Says("ERROR")) << run.output;
        EXPECT_EQ(run.frameHashes.size() < size_t(script.Length()), c.ends) << run.frameHashes.size() << " frames\n" << run.output;
    }
    std::filesystem::remove_all(Area());
    Script flags;
    flags.Wait(200).Click(kLanguageFlag).Wait(10).Drag(kMenuFloor, kRussianFlag).Wait(30);
    const GameRun run = Run("flags.rec", flags);
    EXPECT_EQ(ReadFile("save_settings.ini").find("language=\"RU\""), std::string::npos) << run.output;
}

// A move, a press and its release that reach the game within one frame (a slow frame, or a quick
// click) take the main-menu button under the press, not the one the frame before had under the
// pointer, in windows of 1280 x 720 and 998 x 561: the pointer rests on Play's right edge (Play
// pointed, grown), then moves onto Credits and clicks there in the same frame, reported as the
// runner reports it (the release alone) and as a recording may hold it (both edges): the credits
// open, and no run starts. A click at the rest, its press and release a frame apart, takes Play.
TEST_F(MenuEndToEnd, AMoveAPressAndItsReleaseInOneFrameTakeTheButtonUnderThePress) {
    constexpr At kPlaysRightEdge{141, 235};
    enum Click { kReleaseAlone, kBothEdges, kAtTheRest };
    struct Case {
        int32_t width, height;
        Click click;
    };
    std::vector<Case> cases;
    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{998, 561}})
        for (const Click click : {kReleaseAlone, kBothEdges, kAtTheRest}) cases.push_back({width, height, click});
    std::vector<GameHarness> harnesses(cases.size());
    std::vector<std::future<GameRun>> runs;
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const WindowPixel rest = GameWindowPixel(kPlaysRightEdge.x, kPlaysRightEdge.y, c.width, c.height);
        const WindowPixel credits = GameWindowPixel(kCreditsButton.x, kCreditsButton.y, c.width, c.height);
        Script script(c.width, c.height);
        script.Wait(200).Rest(rest.x, rest.y).Wait(30);
        std::vector<InputFrame> frames = script.Frames();
        if (c.click == kAtTheRest) {
            frames = Then(frames, game_harness::Click(rest.x, rest.y));
        } else {
            InputFrame tap;
            tap.mouseX = credits.x, tap.mouseY = credits.y;
            tap.leftPressed = c.click == kBothEdges;
            tap.leftReleased = true;
            frames.push_back(tap);
        }
        frames = Then(frames, Idle(30, frames.back().mouseX, frames.back().mouseY));
        harnesses[i].WindowSettings(c.width, c.height);
        const std::string recording = harnesses[i].Record("one_frame.rec", frames);
        const std::string last = "frame " + std::to_string(frames.size() - 1) + " hash";
        runs.push_back(std::async(std::launch::async, [&, i, recording, last] { return harnesses[i].Run(MENU_DATA_FILE, recording, {}, 120, last); }));
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", "
                                        << (c.click == kReleaseAlone ? "the release alone" : c.click == kBothEdges ? "both edges" : "a click at the rest"));
        const GameRun run = runs[i].get();
        EXPECT_FALSE(run.Says("ERROR")) << run.output;
        const bool atRest = c.click == kAtTheRest;
        EXPECT_GT(FirstFrame(run, atRest ? "room 1 menu 6 game 0" : "room 1 menu 10 game 0"), 200) << run.output;
        EXPECT_EQ(FirstFrame(run, atRest ? "room 1 menu 10 game 0" : "room 1 menu 6 game 0"), -1) << run.output;
    }
}

// Shaders switched off, the window taken to full screen (which frees every surface; the window
// without a display keeps its size there) and shaders switched on again, on the settings screen
// that draws after the lighting: no script error, and both settings are kept.
TEST_F(MenuEndToEnd, ShadersSwitchedOnAfterTheWindowChangedRaiseNoError) {
    Script script;
    script.Wait(200).Click(kSettingButton).Wait(90).Click(kShadersRow).Click(kFullScreenRow).Wait(30)
        .Click(kShadersRow).Wait(10);
    const GameRun run = Run("shaders.rec", script);
    EXPECT_FALSE(run.Says("ERROR")) << run.output;
    const std::string settings = ReadFile("save_settings.ini");
    for (const char* line : {"shader_on=\"1.000000\"", "full_screen=\"1.000000\""})
        EXPECT_NE(settings.find(line), std::string::npos) << line << "\n" << settings << run.output;
}

// "Play" before the tutorial: the tutorial run starts (MenuState 6), the transition enters the
// run room; there Escape opens the pause (GameState 1) and "Continue" gives the run back.
TEST_F(MenuEndToEnd, PlayLeadsIntoTheRunRoomWhereThePauseOpensAndResumes) {
    Script script;
    script.Wait(200).Click(kPlayButton).Wait(150).Key(kEscape).Wait(80).Click(kPauseContinue).Wait(30);
    const GameRun run = Run("pause.rec", script);
    EXPECT_FALSE(run.Says("ERROR")) << run.output;
    const int32_t starting = FirstFrame(run, "room 1 menu 6 game 0");
    const int32_t inRun = FirstFrame(run, "room 2 menu 7 game 0");
    const int32_t paused = FirstFrame(run, "room 2 menu 7 game 1");
    EXPECT_GT(starting, 200) << run.output;
    EXPECT_GT(inRun, starting) << run.output;
    EXPECT_GT(paused, inRun) << run.output;
    EXPECT_NE(run.output.find(": room 2 menu 7 game 0,", run.output.find(": room 2 menu 7 game 1,")), std::string::npos)
        << run.output;
}

// Five trips from the main menu into the tutorial's run and back by the pause's Menu, in one
// process, on the game's own rooms (the hub fixture's): a room's end gives back its music groups
// (each with its thread and decoders), so each room holds only its own, and the fifth return to
// the menu holds what the first did.
TEST_F(MenuEndToEnd, TripsIntoTheRunAndBackLeaveNoMusicGroupsBehind) {
    Script script;
    script.Wait(200);
    for (int32_t trip = 0; trip < 5; ++trip)
        script.Click(kPlayButton).Wait(150).Key(kEscape).Wait(80).Click(kPauseMenu).Wait(120);
    const GameRun run = harness.Run(HUB_DATA_FILE, harness.Record("trips.rec", script.Frames()), {}, 120,
                                    "frame " + std::to_string(script.Length() - 1) + " hash");
    EXPECT_FALSE(run.Says("ERROR")) << run.output;
    std::vector<std::string> rooms;
    const std::regex line(": room (\\d+), sync groups (\\d+)");
    for (std::sregex_iterator it(run.output.begin(), run.output.end(), line), end; it != end; ++it)
        rooms.push_back((*it)[1].str() + ":" + (*it)[2].str());
    std::vector<std::string> expected{"1:2"};
    for (int32_t trip = 0; trip < 5; ++trip) expected.insert(expected.end(), {"2:1", "1:2"});
    EXPECT_EQ(rooms, expected) << run.output;
}

// The floor of a measure over the returns to the main menu from..to: the least it held at any of
// them. At some returns the collector (or the heap) holds a trip's worth more for a while and lets
// it go at a later one; what a trip leaves behind raises the floor itself.
int32_t Floor(const std::vector<int32_t>& returns, size_t from, size_t to) {
    return *std::min_element(returns.begin() + std::ptrdiff_t(from), returns.begin() + std::ptrdiff_t(to) + 1);
}

// Trips into the run and back leave nothing alive behind them. The collector's old generations at
// each return to the main menu (a full collection at the room's start) level off once the first
// trip's survivors have reached them (the second return: the static structs of the scripts the
// first run used, made once); from then on, read as a steady state over the later trips, the
// floor of the last three returns is that of the three after the warm-up, within a few objects,
// and within a small margin of what the first return left. The screens' lists, whose elements
// reach back at the screens, kept every screen and fight of every trip; the developer panel's map
// of card groups, made at each run room's start and never destroyed, kept itself and the six
// lists of that run's pool.
TEST_F(MenuEndToEnd, TripsIntoTheRunAndBackLeaveNoObjectsBehind) {
    constexpr int32_t kTrips = 8;
    Script script;
    script.Wait(200);
    for (int32_t trip = 0; trip < kTrips; ++trip)
        script.Click(kPlayButton).Wait(150).Key(kEscape).Wait(80).Click(kPauseMenu).Wait(120);
    const GameRun run = harness.Run(HUB_DATA_FILE, harness.Record("memory.rec", script.Frames()), {"-menu-memory"}, 120,
                                    "frame " + std::to_string(script.Length() - 1) + " hash");
    EXPECT_FALSE(run.Says("ERROR")) << run.output;
    std::vector<int32_t> menus;
    const std::regex line(": room 1, old objects (\\d+)");
    for (std::sregex_iterator it(run.output.begin(), run.output.end(), line), end; it != end; ++it)
        menus.push_back(std::stoi((*it)[1].str()));
    ASSERT_EQ(menus.size(), size_t(kTrips + 1)) << run.output;
    const int32_t settled = Floor(menus, 2, 4), last = Floor(menus, kTrips - 2, kTrips);
    EXPECT_LE(last, settled + 2) << run.output;
    EXPECT_LE(last, menus[1] + 2000) << run.output;
}

// Twelve trips into the tutorial's run and back in one process, drawn through GL on the window in
// memory (where a surface holds its pixels), read at each return to the main menu after a full
// collection as a steady state once the warm-up is over (the heap, and a sanitizer's own memory,
// settle over the first six trips): the floor of the last three returns holds the surfaces,
// lists, maps and buffers of the three after the warm-up, and memory within a few megabytes of
// theirs. Each room's light system kept its five surfaces, each fighter its buff ring's two, and
// each main menu the language picker's map. A frame of each run and of each return is drawn, so
// that every room's surfaces get their pixels.
TEST_F(MenuEndToEnd, TripsIntoTheRunAndBackKeepNoSurfacesAndHoldTheirMemory) {
    constexpr int32_t kTrips = 12, kWarmUp = 6;
    Script script;
    script.Wait(200);
    std::string drawn;
    const auto draw = [&] {
        const int32_t frame = script.Length() - 1;
        drawn += (drawn.empty() ? "" : ",") + std::to_string(frame - 1) + "-" + std::to_string(frame);
    };
    for (int32_t trip = 0; trip < kTrips; ++trip) {
        script.Click(kPlayButton).Wait(150);
        draw();
        script.Key(kEscape).Wait(80).Click(kPauseMenu).Wait(120);
        draw();
    }
    // The settings, opened once the last return is counted, end the run.
    script.Click(kSettingButton).Wait(5);
    const GameRun run = harness.RunDrawn(HUB_DATA_FILE, harness.Record("surfaces.rec", script.Frames()),
                                         {"-menu-memory", "-drawframes", drawn}, 120, ": room 1 menu 8 game 0,");
    EXPECT_FALSE(run.Says("ERROR")) << run.output;
    struct Measure {
        const char* name;
        int32_t margin;  // 0: the same count
        std::vector<int32_t> returns;
    };
    Measure measures[] = {{"surfaces", 0, {}}, {"lists", 0, {}}, {"maps", 0, {}}, {"buffers", 0, {}}, {"memory (kB)", 16 * 1024, {}}};
    const std::regex line(": room 1, surfaces (\\d+), lists (\\d+), maps (\\d+), buffers (\\d+), memory (\\d+) kB");
    for (std::sregex_iterator it(run.output.begin(), run.output.end(), line), end; it != end; ++it)
        for (size_t m = 0; m < std::size(measures); ++m) measures[m].returns.push_back(std::stoi((*it)[std::ptrdiff_t(m) + 1].str()));
    for (const Measure& measure : measures) {
        SCOPED_TRACE(measure.name);
        ASSERT_EQ(measure.returns.size(), size_t(kTrips + 1)) << run.output;
        const int32_t settled = Floor(measure.returns, kWarmUp, kWarmUp + 2), last = Floor(measure.returns, kTrips - 2, kTrips);
        if (measure.margin == 0) EXPECT_EQ(last, settled) << run.output;
        else EXPECT_LE(last, settled + measure.margin) << run.output;
    }
}

// The pause in a fight of the game's own run room (the run fixture's test level, its satyr
// pokers): Escape holds the first fight (GameState 1) and Continue gives it back; the fight then
// ends (the boss's banner) later than the same fight unpaused by exactly the frames the pause
// stood open.
TEST_F(MenuEndToEnd, ThePauseHoldsAFightAndContinueGivesItBack) {
    const auto said = [](const GameRun& run, const std::string& text, int32_t after = 0) {
        for (size_t at = run.output.find(": " + text); at != std::string::npos; at = run.output.find(": " + text, at + 1)) {
            const int32_t frame = std::atoi(run.output.c_str() + run.output.rfind("frame ", at) + 6);
            if (frame > after) return frame;
        }
        return -1;
    };
    const std::string fighting = "run Fighting, floor 0 stage 0, game ", won = "run Banner, floor 0 stage 1";
    Script plain;
    plain.Wait(850);
    Script paused;
    paused.Wait(300).Key(kEscape).Wait(120).Click(kPauseContinue).Wait(550);
    GameHarness other;
    other.WindowSettings(1820, 1024);
    const std::string plainRecording = other.Record("plain.rec", plain.Frames());
    const std::string pausedRecording = harness.Record("paused.rec", paused.Frames());
    auto plainRun = std::async(std::launch::async, [&] {
        return other.Run(RUN_DATA_FILE, plainRecording, {}, 120, "frame " + std::to_string(plain.Length() - 1) + " hash");
    });
    const GameRun b = harness.Run(RUN_DATA_FILE, pausedRecording, {}, 120, "frame " + std::to_string(paused.Length() - 1) + " hash");
    const GameRun a = plainRun.get();
    EXPECT_FALSE(b.Says("ERROR")) << b.output;
    const int32_t fight = said(b, fighting + "0"), held = said(b, fighting + "1"), back = said(b, fighting + "0", held);
    EXPECT_GT(fight, 0) << b.output;
    EXPECT_GT(held, 300) << b.output;
    EXPECT_GT(back, held + 120) << b.output;
    const int32_t plainEnd = said(a, won), pausedEnd = said(b, won);
    ASSERT_GT(plainEnd, 300) << a.output;
    EXPECT_EQ(pausedEnd - plainEnd, back - held) << a.output << b.output;
}

// A lost run: the lose screen's phases, its summary settled and its Back to the hub. A won run:
// the win screen's Next to the level map. The final level won: the ending plays and its credits,
// skipped by a click, end on the main menu.
TEST_F(MenuEndToEnd, TheEndScreensThatAFinishedRunLeaves) {
    {
        Script script;
        script.Wait(200).Click(kPlayButton).Wait(370).Click(kLoseBack).Wait(20);
        const GameRun run = Run("lose.rec", script, {"-menu-lose"});
        EXPECT_FALSE(run.Says("ERROR")) << run.output;
        EXPECT_TRUE(run.Says("the run's score upload was asked")) << run.output;
        // Into the run room, the screen's third phase settles 60 frames after the review.
        const int32_t inRun = FirstFrame(run, "room 2 menu 7 game 0");
        EXPECT_GT(inRun, 0) << run.output;
        EXPECT_TRUE(run.Says("lose: back at 179.8 205.1")) << run.output;
        // The summary: died on the eighth of ten stages, the strip come down to its place and the
        // share counting up to the seven stages cleared.
        EXPECT_TRUE(run.Says("lose: summary of stage 8 of 10, strip at y 7.6, share 61%")) << run.output;
        EXPECT_GT(FirstFrame(run, "room 1 menu 4 game 0"), inRun) << run.output;
    }
    {
        Script script;
        script.Wait(200).Click(kPlayButton).Wait(420).Click(kWinNext).Wait(20);
        const GameRun run = Run("win.rec", script, {"-menu-win"});
        EXPECT_FALSE(run.Says("ERROR")) << run.output;
        const int32_t inRun = FirstFrame(run, "room 2 menu 7 game 0");
        EXPECT_GT(inRun, 0) << run.output;
        EXPECT_GT(FirstFrame(run, "room 1 menu 5 game 0"), inRun) << run.output;
    }
    {
        Script script;
        script.Wait(200).Click(kPlayButton).Wait(1400).Click(kWinNext).Wait(20);
        const GameRun run = Run("ending.rec", script, {"-menu-ending"});
        EXPECT_FALSE(run.Says("ERROR")) << run.output;
        EXPECT_TRUE(run.Says("the run's score upload was asked")) << run.output;
        const int32_t inRun = FirstFrame(run, "room 2 menu 7 game 0");
        const int32_t ending = FirstFrame(run, "room 3 menu 7 game 0");
        // The veil rises to 2 in 100 steps; the opening and three pictures take 1122 frames.
        EXPECT_EQ(ending - inRun, 100) << run.output;
        const int32_t back = FirstFrame(run, "room 1 menu 1 game 0", ending);
        EXPECT_GT(back, ending + 1122) << run.output;
    }
}

// Pictures of the main menu, the pause menu and the lose screen once each has settled, drawn on
// the OpenGL device ("-menu-shots") in a window of 1280 x 720, compared with tests/e2e/golden
// (RUNNER_UPDATE_GOLDEN=1 writes them): lit and glitched on llvmpipe, which rasterises only the
// frames the pictures are taken in (the main menu's in both runs). Each run ends with its run
// room's picture.
TEST_F(MenuEndToEnd, GoldenPicturesOfTheMainMenuThePauseMenuAndTheLoseScreen) {
    harness.WindowSettings(1280, 720);
    Script pause(1280, 720);
    pause.Wait(200).Click(kPlayButton).Wait(150).Key(kEscape).Wait(80);
    Script lose(1280, 720);
    lose.Wait(200).Click(kPlayButton).Wait(380);
    struct Shot {
        const Script* script;
        const char* mode;
        std::vector<const char*> names;
        std::vector<std::string> frames;
    };
    // Each screen settled (the watcher's "settled" frame, less one: the runner counts from 0).
    constexpr int32_t kMainMenu = 191, kPauseMenu = 414, kLoseScreen = 553;
    for (const Shot& shot : {Shot{&pause, "", {"main_menu", "pause_menu"}, DrawOnly({kMainMenu, kPauseMenu})},
                             Shot{&lose, "-menu-lose", {"lose_screen"}, DrawOnly({kMainMenu, kLoseScreen})}}) {
        std::vector<std::string> extra{"-menu-shots"};
        extra.insert(extra.end(), shot.frames.begin(), shot.frames.end());
        if (*shot.mode) extra.push_back(shot.mode);
        const GameRun run = harness.RunDrawn(MENU_DATA_FILE, harness.Record("shots.rec", shot.script->Frames()), extra, 300);
        for (const char* name : shot.names)
            test_support::ExpectGoldenFile(RUNNER_E2E_GOLDEN, name, Area() + name + ".png", 1280, 720, 0, run.output);
    }
}

// The pointer's tip is the pixel a press takes: with the mouse resting on a plain part of the main
// menu, its picture shows the arrow's tip there (the arrow's topmost pixel is the leftmost of its
// row, and nothing of it lies left of that), in windows of 1280 x 720, 1000 x 600 (between bars)
// and 1820 x 1024 (a picture of 1023 rows) and in full screen, where the game scales the pointer
// with the GUI to other sizes. Only the picture's frame is drawn.
TEST_F(MenuEndToEnd, ThePointersTipIsDrawnAtThePixelAPressTakes) {
    struct Window {
        const char* what;
        int32_t width, height;
        bool fullScreen;  // switched to at frame 10, the window keeping its size as the display's
        int32_t x, y;     // the mouse, in window pixels
    };
    for (const Window& window : {Window{"1280 x 720", 1280, 720, false, 641, 203}, Window{"1000 x 600", 1000, 600, false, 517, 211},
                                 Window{"1820 x 1024", 1820, 1024, false, 733, 187}, Window{"full screen", 1920, 1080, true, 1001, 263}}) {
        SCOPED_TRACE(window.what);
        std::filesystem::remove_all(Area());
        harness.WindowSettings(window.width, window.height);
        Script script(window.width, window.height);
        script.Wait(150).Rest(window.x, window.y).Wait(60);
        std::vector<std::string> extra{"-menu-shots"};
        for (const std::string& arg : DrawOnly({191})) extra.push_back(arg);
        if (window.fullScreen) {
            std::ofstream(harness.Folder() + "/full.window") << "10 fullscreen\n";
            extra.insert(extra.end(), {"-windowplayback", harness.Folder() + "/full.window"});
        }
        const GameRun run = harness.RunDrawn(MENU_DATA_FILE, harness.Record("pointer.rec", script.Frames()), extra, 300, "shot main_menu");
        // The picture is of the game's screen, which a window of another shape holds between bars.
        const ScreenRect shown = Screen_SurfaceRect(GameScreen(window.width, window.height));
        const int32_t left = int32_t(shown.x1), top = int32_t(shown.y1);
        std::ifstream file(Area() + "main_menu.png", std::ios::binary);
        ASSERT_TRUE(file) << run.output;
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        int32_t w = 0, h = 0;
        std::unique_ptr<uint8_t, void (*)(uint8_t*)> pixels(PNG_Decode(bytes.data(), uint32_t(bytes.size()), &w, &h), Image_FreePixels);
        ASSERT_NE(pixels, nullptr);
        // The arrow's white and its dark outline, neither of which the sky around the mouse holds.
        const auto arrow = [&](int32_t x, int32_t y) {
            const uint8_t* p = pixels.get() + (size_t(y - top) * size_t(w) + size_t(x - left)) * 4;
            return std::min({p[0], p[1], p[2]}) >= 200 || std::max({p[0], p[1], p[2]}) <= 30;
        };
        int32_t tipX = -1, tipY = -1, leftmost = 1 << 30;
        for (int32_t y = window.y - 12; y < window.y + 60; ++y)
            for (int32_t x = window.x - 12; x < window.x + 40; ++x)
                if (arrow(x, y)) {
                    if (tipY < 0) tipX = x, tipY = y;
                    leftmost = std::min(leftmost, x);
                }
        EXPECT_EQ(tipX, window.x) << run.output;
        EXPECT_EQ(tipY, window.y);
        EXPECT_EQ(leftmost, window.x);
    }
}

// The win screen once its Next button has come up, drawn on the OpenGL device ("-menu-shots") in a
// window of 1280 x 720 and one of 1000 x 600, compared with tests/e2e/golden (RUNNER_UPDATE_GOLDEN=1
// writes them): "Victory" alone over what is left of the KO, the counts and the button. Each run
// ends on the picture; its texts all have their words.
TEST_F(MenuEndToEnd, GoldenPicturesOfTheWinScreen) {
    struct Size {
        int32_t width, height;
        const char* name;
    };
    for (const Size& size : {Size{1280, 720, "win_screen"}, Size{1000, 600, "win_screen_1000x600"}}) {
        SCOPED_TRACE(size.name);
        harness.WindowSettings(size.width, size.height);
        Script script(size.width, size.height);
        script.Wait(200).Click(kPlayButton).Wait(400);
        // Only the pictures' frames are rasterised: the main menu's (taken on the way) and the win
        // screen's, the watcher's shots less one (the runner counts from 0).
        std::vector<std::string> extra{"-menu-shots", "-menu-win"};
        for (const std::string& arg : DrawOnly({191, 499})) extra.push_back(arg);
        const GameRun run = harness.RunDrawn(MENU_DATA_FILE, harness.Record("win.rec", script.Frames()), extra, 300);
        EXPECT_FALSE(run.Says("ERROR")) << run.output;
        EXPECT_EQ(run.MissingTexts(), std::vector<std::string>{}) << run.output;
        // A window narrower than 16:9 shows the 16:9 picture between bars.
        test_support::ExpectGoldenFile(RUNNER_E2E_GOLDEN, size.name, Area() + "win_screen.png", size.width,
                                       GameScreen(size.width, size.height).surfaceHeight, 0, run.output);
    }
}

// What ./play starts: the game's own data file from a clean save area runs through its first
// room and the intro onto the main menu (from frame 133) and rests there without an error, frame
// for frame as the menu fixture does.
TEST_F(MenuEndToEnd, TheGamesOwnDataFileReachesTheMainMenuCleanly) {
    std::filesystem::remove_all(Area());
    harness.WindowSettings(1820, 1024);
    const Script script = Script().Wait(240);
    const GameRun run = harness.Run(GAME_DATA_FILE, harness.Record("play.rec", script.Frames()), {}, 120,
                                    "frame " + std::to_string(script.Length() - 1) + " hash");
    EXPECT_FALSE(run.signalled) << run.output;
    EXPECT_FALSE(run.Says("ERROR")) << run.output;
    // The quit arrives a frame or so after the line it answers: frames run unpaced.
    ASSERT_GE(run.frameHashes.size(), size_t(script.Length())) << run.output;
    // The menu fixture is the game's own rooms with a watcher that draws nothing: the same frames,
    // which its watcher sees reach the main menu.
    GameHarness fixture;
    fixture.WindowSettings(1820, 1024);
    const GameRun watched = fixture.Run(MENU_DATA_FILE, fixture.Record("play.rec", script.Frames()), {}, 120,
                                        "frame " + std::to_string(script.Length() - 1) + " hash");
    ASSERT_GE(watched.frameHashes.size(), size_t(script.Length())) << watched.output;
    size_t differ = 0;
    while (differ < size_t(script.Length()) && run.frameHashes[differ] == watched.frameHashes[differ]) ++differ;
    EXPECT_EQ(differ, size_t(script.Length())) << "the frames differ from frame " << differ;
    EXPECT_TRUE(watched.Says(": room 1 menu 1 game 0,")) << watched.output;
    // The intro at rest and the main menu are different pictures.
    EXPECT_NE(run.frameHashes[60], run.frameHashes[size_t(script.Length()) - 1]);
}

// The pad script that docs/testing.md gives, read from the file as a reader copies it (the
// fenced block after its "This script moves the main menu's selection"), played on a clean start
// with no recording, the pointer the window's own: the pointer steered by the left stick passes over "Play" and onto "Setting",
// and the bottom face button let go there opens the settings screen; in the windows of the
// settings' 16:9 sizes.
TEST_F(MenuEndToEnd, TheDocsPadScriptMovesTheMainMenusSelectionAndOpensTheSettings) {
    std::ifstream doc(std::string(DOCS_DIR) + "/testing.md");
    const std::string text((std::istreambuf_iterator<char>(doc)), std::istreambuf_iterator<char>());
    const size_t said = text.find("This script moves the main menu's selection");
    ASSERT_NE(said, std::string::npos);
    const size_t open = text.find("```", said), body = text.find('\n', open) + 1, close = text.find("```", body);
    ASSERT_NE(close, std::string::npos);
    // Markdown shows the block without the list item's indentation.
    std::string script;
    const std::string block = text.substr(body, text.rfind('\n', close) + 1 - body);
    for (size_t at = 0; at < block.size();) {
        const size_t end = block.find('\n', at);
        const std::string line = block.substr(at, end - at);
        script += line.substr(std::min(line.find_first_not_of(' '), line.size())) + "\n";
        at = end + 1;
    }
    struct Window {
        int32_t width, height;
    };
    for (const Window& window : {Window{1820, 1024}, Window{1280, 720}, Window{998, 561}}) {
        SCOPED_TRACE(std::to_string(window.width) + " x " + std::to_string(window.height));
        std::filesystem::remove_all(Area());
        harness.WindowSettings(window.width, window.height);
        const std::string pad = harness.Folder() + "/menu.pad";
        std::ofstream(pad) << script;
        const GameRun run = harness.RunUnrecorded(MENU_DATA_FILE, {"-padplayback", pad}, 120, "settings settled");
        EXPECT_FALSE(run.Says("Ignoring the pad script")) << run.output;
        EXPECT_FALSE(run.Says("ERROR")) << run.output;
        const size_t play = run.output.find("main menu points at 0,");
        const size_t setting = run.output.find("main menu points at 1,", play);
        const size_t opened = run.output.find(": room 1 menu 8 game 0,", setting);
        EXPECT_NE(play, std::string::npos) << run.output;
        EXPECT_NE(setting, std::string::npos) << run.output;
        EXPECT_NE(opened, std::string::npos) << run.output;
        EXPECT_TRUE(run.Says("settings settled")) << run.output;
    }
}

}  // namespace menu_e2e_test
