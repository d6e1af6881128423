// The run in the real runner, on the run fixture's data file (the game's own run room on the
// game's test level), played from input recordings: the run's start, the first fight against
// four satyr pokers, the chest boss's banner, the card reward on the break screen, the chest, the
// artifact reward, the hero change (the knight taken), the path choice (the giant hand it puts at
// the second floor's end), the card reward again, the floor change with the new hero, the
// second floor's chest, its event answered to the hero's death and the lose screen; the same
// frames twice; as a New Game Plus final the standing uploaded at the floor's end and at the win
// that the developer panel gives (the store stand-in's file); the developer panel, switched on
// as the debug overlay's command line switches it, skipping the run to the floor's end; a hand
// card pointed as the first fight ends, let go while the hand hides and kept off "Fight"; a tap on
// an event's answer as its page drops in, which never takes the answer above; the first frame of
// an event's result page, its text over its box; each reward item taking a click once it looks
// still, and one the pointer has just come onto whatever its lean; the last fight's hand kept
// below the card reward while "Fight" is pressed too early, and below it while the gear lesson's
// bubbles hold the game, and below the event pages that give cards; a move, a press and its
// release in one frame taking the answer or the card under the press; the first mouse click after
// the pad was used; the lose screen's killed-by panel kept out of the quest review; the run veiled
// under the settings opened from the pause; and golden
// pictures of the artifact reward with two keyword lines, of an event whose answers take two
// lines, of the break screen's keyword band and deck page at 998 x 560, and of a fight against
// two different enemies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <string>
#include <vector>

#include "runner/input/input_state.h"
#include "runner/input/state_file.h"
#include "tests/e2e/game_harness.h"
#include "tests/support/golden_image.h"
#include "tests/support/same_sequence.h"

namespace run_e2e_test {

using namespace game_harness;


struct At {
    double x, y;
};
// Where the screens' controls stand in the room once they have settled (the fixture says them:
// "card at", "fight at", "deck at", "back at", "artifact at", "hero at", "next at", "path at",
// "second path at", "answer at", "lose back at").
constexpr At kDeck{439.0, 16.0}, kDeckBack{50.0, 128.0}, kFight{405.0, 204.8}, kArtifact{128.1, 97.2}, kTake{405.0, 204.8},
             kHero{223.5, 128.0}, kNext{428.4, 243.8}, kPath{149.2, 112.0}, kSecondPath{149.2, 144.0}, kLoseBack{179.8, 205.1};
// The card rewards' rows of four, of which the hero takes three: the bomb guy's, then the knight's.
constexpr At kCards[] = {{95.6, 88.9}, {156.0, 88.9}, {216.2, 88.9}, {276.2, 88.9}};
constexpr At kKnightCards[] = {{87.0, 81.8}, {150.4, 81.8}, {212.8, 81.8}, {273.4, 81.8}};
// The second floor's event, page by page: on to the next page, on to the choice, the death.
constexpr At kMemoriesOn{318.5, 127.8}, kMemoriesChoice{318.5, 118.7}, kMemoriesDeath{318.5, 127.8};

// One frame of input: the mouse, its left button, and a key held, pressed or let go with the
// character it types.
struct Frame {
    int32_t x = 0, y = 0;
    bool down = false, pressed = false, released = false;
    int32_t keyDown = 0, keyPressed = 0, keyReleased = 0, typed = 0;
};

// Clicks go where the game draws their targets in its window: the settings file's size, the
// runs' 1820 x 1024 unless a script is made for another.
class Script {
public:
    explicit Script(int32_t width = 1820, int32_t height = 1024) : width_(width), height_(height) {}
    Script& Wait(int32_t frames) {
        for (int32_t i = 0; i < frames; ++i) frames_.push_back(Rest());
        return *this;
    }
    // The pointer moved there, resting.
    Script& MoveTo(At at) {
        x_ = GameWindowPixel(at.x, at.y, width_, height_).x;
        y_ = GameWindowPixel(at.x, at.y, width_, height_).y;
        return *this;
    }
    // The pointer moved to that pixel of the window.
    Script& PointAt(WindowPixel at) {
        x_ = at.x;
        y_ = at.y;
        return Wait(1);
    }
    Script& Click(At at) {
        MoveTo(at);
        Wait(2);
        Frame press = Rest();
        press.down = press.pressed = true;
        Frame release = Rest();
        release.released = true;
        frames_.push_back(press);
        frames_.push_back(release);
        return *this;
    }
    // The pointer glides from `from` to `to` over `frames` frames: the frames before the last are
    // pushed, the next frame pushed has it at `to`.
    Script& Glide(At from, At to, int32_t frames) {
        for (int32_t k = 1; k < frames; ++k) {
            MoveTo({from.x + (to.x - from.x) * k / frames, from.y + (to.y - from.y) * k / frames});
            frames_.push_back(Rest());
        }
        return MoveTo(to);
    }
    // The left button pressed where the pointer is, held, and let go `held` frames later.
    Script& Press(int32_t held) {
        Frame frame = Rest();
        frame.down = frame.pressed = true;
        frames_.push_back(frame);
        frame.pressed = false;
        for (int32_t i = 1; i < held; ++i) frames_.push_back(frame);
        frame = Rest();
        frame.released = true;
        frames_.push_back(frame);
        return *this;
    }
    // The pointer moved to `at`, the left button pressed and let go there, all within one frame: a
    // touchpad's tap, a click the desktop hands over at once, or any click on a slow frame. The
    // runner reports a press and its release that come between two frames by the release alone;
    // a recording may hold both edges (pressEdge).
    Script& Tap(At at, bool pressEdge = true) {
        MoveTo(at);
        Frame tap = Rest();
        tap.pressed = pressEdge;
        tap.released = true;
        frames_.push_back(tap);
        return *this;
    }
    // The left button pressed where the pointer is, then held, the pointer moved to `to`, until
    // the recording reaches frame `letGo`, where it is let go.
    Script& Hold(At to, int32_t letGo) {
        Frame frame = Rest();
        frame.down = frame.pressed = true;
        frames_.push_back(frame);
        MoveTo(to);
        while (Length() < letGo) {
            frame = Rest();
            frame.down = true;
            frames_.push_back(frame);
        }
        frame = Rest();
        frame.released = true;
        frames_.push_back(frame);
        return *this;
    }
    // A key pressed on one frame and let go on the next, typing `typed`.
    Script& Key(int32_t key, int32_t typed = 0) {
        Frame press = Rest();
        press.keyDown = press.keyPressed = key;
        press.typed = typed;
        Frame release = Rest();
        release.keyReleased = key;
        release.typed = typed;
        frames_.push_back(press);
        frames_.push_back(release);
        return *this;
    }
    // Rest until the recording reaches that frame.
    Script& Until(int32_t frame) { return Wait(frame - Length()); }
    int32_t Length() const { return int32_t(frames_.size()); }
    // The frames as a recording in the runner's own format.
    std::string Write(const std::string& path) const {
        std::ofstream out(path, std::ios::binary);
        std::vector<uint8_t> record(kStateFileRecordSize);
        for (const Frame& f : frames_) {
            std::memset(&g_IOState, 0, sizeof g_IOState);
            g_IOState.mouseX = f.x;
            g_IOState.mouseY = f.y;
            g_IOState.buttonDown[0][0] = f.down;
            g_IOState.buttonPressed[0][0] = f.pressed;
            g_IOState.buttonReleased[0][0] = f.released;
            if (f.keyDown) g_IOState.keyDown[f.keyDown] = 1, g_IOState.anyHeld = 1;
            if (f.keyPressed) g_IOState.keyPressed[f.keyPressed] = 1, g_IOState.anyPressed = 1;
            if (f.keyReleased) g_IOState.keyReleased[f.keyReleased] = 1, g_IOState.anyReleased = 1;
            g_IOState.lastChar = f.typed;
            StateFile_Encode(record.data());
            out.write(reinterpret_cast<const char*>(record.data()), std::streamsize(record.size()));
        }
        std::memset(&g_IOState, 0, sizeof g_IOState);
        return path;
    }

private:
    Frame Rest() const {
        Frame f;
        f.x = x_;
        f.y = y_;
        return f;
    }
    std::vector<Frame> frames_;
    int32_t width_, height_;
    int32_t x_ = 0, y_ = 0;
};

class RunEndToEnd : public ::testing::Test {
protected:
    // The recording written (on the calling thread: the writer goes through the runner's one input
    // state), then played; the game asked to quit once it has run.
    static std::string Prepare(GameHarness& harness, const std::string& name, const Script& script) {
        harness.WindowSettings(1820, 1024);
        return script.Write(harness.Folder() + "/" + name);
    }
    static GameRun Run(GameHarness& harness, const std::string& recording, const Script& script, const std::vector<std::string>& extra = {}) {
        return harness.Run(RUN_DATA_FILE, recording, extra, 240, "frame " + std::to_string(script.Length() - 1) + " hash");
    }
    static GameRun Play(GameHarness& harness, const std::string& name, const Script& script, const std::vector<std::string>& extra = {}) {
        return Run(harness, Prepare(harness, name, script), script, extra);
    }
    // The frame at which the fixture said this (from frame `after` on), or -1.
    static int32_t FrameOf(const GameRun& run, const std::string& said, int32_t after = 0) {
        for (size_t at = run.output.find(": " + said); at != std::string::npos; at = run.output.find(": " + said, at + 1)) {
            const int32_t frame = std::atoi(run.output.c_str() + run.output.rfind("frame ", at) + 6);
            if (frame >= after) return frame;
        }
        return -1;
    }
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // A run drawn at each of 1280 x 720 and 998 x 561, both at once: the recording `script` makes
    // for the size (the save area prepared first, when asked), the pictures of `shots` saved and
    // only their frames rasterised. Each size's run and its pictures, in the order of the shots.
    struct SizedRun {
        int32_t width, height;
        GameRun run;
        std::vector<Picture> pictures;
    };
    static std::vector<SizedRun> DrawnAtBothSizes(const std::function<Script(int32_t, int32_t)>& script, const std::vector<int32_t>& shots,
                                                  std::vector<std::string> extra, const std::function<void(GameHarness&)>& prepare = {}) {
        constexpr std::pair<int32_t, int32_t> kSizes[] = {{1280, 720}, {998, 561}};
        GameHarness harnesses[2];
        std::string recordings[2];
        std::vector<int32_t> drawn;
        for (const int32_t shot : shots) {
            extra.insert(extra.end(), {"-run-shot-at", std::to_string(shot)});
            drawn.push_back(shot - 1);
        }
        for (const std::string& arg : DrawOnly(drawn)) extra.push_back(arg);
        for (int32_t i = 0; i < 2; ++i) {
            harnesses[i].WindowSettings(kSizes[i].first, kSizes[i].second);
            if (prepare) prepare(harnesses[i]);
            recordings[i] = script(kSizes[i].first, kSizes[i].second).Write(harnesses[i].Folder() + "/drawn.rec");
        }
        std::future<GameRun> runs[2];
        for (int32_t i = 0; i < 2; ++i)
            runs[i] = std::async(std::launch::async, [&, i] { return harnesses[i].RunDrawn(RUN_DATA_FILE, recordings[i], extra, 240); });
        std::vector<SizedRun> sized;
        for (int32_t i = 0; i < 2; ++i) {
            sized.push_back({kSizes[i].first, kSizes[i].second, runs[i].get(), {}});
            for (const int32_t shot : shots) sized.back().pictures.emplace_back(harnesses[i].Folder() + "/qazo/run_" + std::to_string(shot) + ".png");
        }
        return sized;
    }
};

namespace {
constexpr At kWinNext{227.5, 192};
// Buttons of the developer panel: a column at x 80 from y 32, a line of 16 apart.
constexpr At kWinLevel{80, 32}, kCompleteFloor{80, 48};

// The first floor and the choices between the floors: three cards, the chest, the first artifact,
// the knight, the path (the first or the second), three of the knight's cards; the second floor
// comes in. Clicked in a window of the size given.
Script FirstFloorAndChoices(At path, int32_t width = 1820, int32_t height = 1024) {
    Script script(width, height);
    script.Until(967);
    for (int32_t i = 0; i < 3; ++i) script.Click(kCards[i]).Wait(5);
    script.Click(kFight).Until(1300).Click(kArtifact).Wait(5).Click(kTake).Wait(80).Click(kHero).Wait(5).Click(kNext).Until(1470).Click(path).Until(1540);
    for (int32_t i = 0; i < 3; ++i) script.Click(kKnightCards[i]).Wait(5);
    return script.Click(kFight);
}

// The whole level: the first floor and the first path, the second floor's chest, its event
// answered to the death, the lose screen's Back.
Script WholeLevel() {
    Script script = FirstFloorAndChoices(kPath);
    // Each page takes input once it looks still, some 45 frames after it opens; these come later.
    script.Until(2450).Click(kMemoriesOn).Until(2540).Click(kMemoriesChoice).Until(2630).Click(kMemoriesDeath).Until(3055).Click(kLoseBack).Wait(60);
    return script;
}

// The base64 text's bytes.
std::vector<uint8_t> Base64(const std::string& text) {
    std::vector<uint8_t> out;
    uint32_t bits = 0;
    int32_t count = 0;
    for (char c : text) {
        const char* at = std::strchr("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/", c);
        if (!at || c == 0) break;
        bits = bits << 6 | uint32_t(at - "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(uint8_t(bits >> count));
        }
    }
    return out;
}
}  // namespace

// Every state of the level's course, in order, at the frames the recording expects: the four
// satyr pokers, the chest as the first floor's boss, the knight taken at the hero change and
// fighting from the second floor on, the first path's giant hand at that floor's end, the chest
// of its fight, its event answered to the hero's death, the lose screen and its Back to the menu
// room; the same frames in both runs.
TEST_F(RunEndToEnd, TheTestLevelIsPlayedThroughItsStatesToTheHerosDeath) {
    const Script script = WholeLevel();
    GameHarness one, two;
    const std::string a = Prepare(one, "level.rec", script), b = Prepare(two, "level.rec", script);
    auto firstRun = std::async(std::launch::async, [&] { return Run(one, a, script); });
    auto secondRun = std::async(std::launch::async, [&] { return Run(two, b, script); });
    const GameRun first = firstRun.get();
    const GameRun second = secondRun.get();
    EXPECT_FALSE(first.signalled);
    EXPECT_FALSE(first.Says("ERROR")) << first.output;
    // The level's music went into its sync group (the audio refuses plain sounds there, aloud).
    EXPECT_FALSE(first.Says("sync group")) << first.output;
    const char* course[] = {"run Started, floor 0 stage -1",
                            "run Fighting, floor 0 stage 0",
                            "fighting, SatyrPoker, SatyrPoker, SatyrPoker, SatyrPoker",
                            "run Banner, floor 0 stage 1",
                            "run GetNewCards, floor 0 stage 1",
                            "3 picked",
                            "run Fighting, floor 0 stage 1",
                            "fighting, Tutorial Chest",
                            "run GetNewArtifact, floor 0 stage 1",
                            "run ChangeHero, floor 1 stage 0",
                            "run ChangePath, floor 1 stage 0",
                            "run GetNewCards, floor 1 stage 0",
                            "path taken, boss GiantHandGun",
                            "3 picked",
                            "run NextFloor, floor 1 stage 0",
                            "hero KnightGuy",
                            "run Started, floor 1 stage 0",
                            "run Fighting, floor 1 stage 0",
                            "fighting, Tutorial Chest",
                            "run Progress, floor 1 stage 1",
                            "run Neutral, floor 1 stage 1",
                            "run Lose, floor 1 stage 2",
                            "lose screen 3",
                            "room 1"};
    int32_t last = 0;
    for (const char* step : course) {
        const int32_t at = FrameOf(first, step, last);
        EXPECT_GE(at, last) << step << "\n" << first.output;
        if (at >= last) last = at;
    }
    EXPECT_FALSE(first.Says("hero BombGuy")) << first.output;
    // The first path leaves no flesh behind the dead.
    EXPECT_FALSE(first.Says("joins, Flesh")) << first.output;
    // The runner is asked to quit once the recording's last frame is hashed, and may draw a frame or
    // two more before the request lands: only the recording's frames are compared.
    const size_t recorded = size_t(script.Length());
    ASSERT_GT(recorded, size_t(2990));
    ASSERT_GE(first.frameHashes.size(), recorded);
    ASSERT_GE(second.frameHashes.size(), recorded);
    const auto upTo = [recorded](const GameRun& run) {
        return std::vector<uint64_t>(run.frameHashes.begin(), run.frameHashes.begin() + std::ptrdiff_t(recorded));
    };
    EXPECT_TRUE(test_support::SameSequence(upTo(first), upTo(second))) << first.output << "\n" << second.output;
}

// A release over a reward card or an event's answer takes or chooses it only when its press began
// on that screen once it had come in: a press made in the fight before it and held while it
// opens, or made as it opens (the reward's cards flying in, the event's page dropping in before
// its question shows), and let go over the first card or answer once it has settled, does
// nothing; a click on it takes the card, or chooses the answer (whose next page has three).
TEST_F(RunEndToEnd, AReleaseTakesACardOrChoosesAnAnswerOnlyWhenItsPressBeganOnTheOpenScreen) {
    struct Screen {
        const char* name;
        Script before;  // the recording up to the fight before the screen
        At rest, item;  // where a press lands on nothing (above the fight, beside what comes in); the item
        int32_t fight, opening, letGo;  // frames of the fight and of the opening, and the let-go
        const char* opened;             // what the fixture says as the screen opens
        const char* done;               // and once the item is taken or chosen
    };
    // The reward opens at frame 907 (the recording's 906) and has settled by 967; the event opens at
    // 2366 and takes input once it looks still, some 45 frames on.
    const Screen screens[] = {
        {"the card reward", Script(), {300, 40}, kCards[0], 600, 910, 1000, "run GetNewCards, floor 0 stage 1", "1 picked"},
        {"the event", FirstFloorAndChoices(kPath), {100, 40}, kMemoriesOn, 2200, 2370, 2450, "run Neutral, floor 1 stage 1", "answer 3 at"},
    };
    enum Press { kInTheFight, kAsItOpens, kAClick };
    for (const Screen& screen : screens) {
        for (const Press press : {kInTheFight, kAsItOpens, kAClick}) {
            SCOPED_TRACE(testing::Message() << screen.name << ", " << (press == kInTheFight ? "pressed in the fight" : press == kAsItOpens ? "pressed as it opens" : "a click"));
            Script script = screen.before;
            if (press == kAClick) script.MoveTo(screen.item).Until(screen.letGo).Click(screen.item);
            else script.MoveTo(screen.rest).Until(press == kInTheFight ? screen.fight : screen.opening).Hold(screen.item, screen.letGo);
            script.Wait(100);
            GameHarness harness;
            const GameRun run = Play(harness, "held.rec", script);
            EXPECT_FALSE(run.Says("ERROR")) << run.output;
            const int32_t opened = FrameOf(run, screen.opened);
            ASSERT_GT(opened, 0) << run.output;
            ASSERT_LT(opened, screen.letGo) << run.output;
            EXPECT_EQ(FrameOf(run, screen.done, opened) > 0, press == kAClick) << run.output;
        }
    }
}

// The banana barrel's event in place of the second floor's, at 1280 x 720: its first answer
// ("Eat one now", of two lines) above "Pack some". As the page drops in, its answers move down a
// little each step; a tap on the top row of "Pack some" as drawn two frames before (a screen may
// show a frame late) lies where the step's own layout put "Eat one now" by then. It chooses
// nothing (the page moves still); a click on "Pack some" once the page stands chooses it.
TEST_F(RunEndToEnd, ATapOnTheDroppingEventPageNeverTakesTheAnswerAboveTheOneSeen) {
    // The page's first step is at frame 2365 (the fixture says each state a frame later); from its
    // 22nd, at 2386 (its scale 0.9), the page took input while it still moved: the top of "Pack
    // some" is drawn at 135.3 at frame 2385 and at 136.7 at 2386, where "Eat one now" ends at
    // 133.1; the tap comes at 2387, whose step placed "Eat one now" from 112.0 to 136.5 at its
    // full height. The page now takes input once it looks still.
    constexpr At kPackTopAsItDrops{318.6, 135.8}, kPack{318.6, 156.3};
    GameHarness harness;
    harness.WindowSettings(1280, 720);
    Script script = FirstFloorAndChoices(kPath, 1280, 720);
    script.Until(2386).Tap(kPackTopAsItDrops).Until(2450).Click(kPack).Wait(10);
    const GameRun run = Run(harness, script.Write(harness.Folder() + "/banana.rec"), script, {"-run-event", "4"});
    EXPECT_FALSE(run.Says("ERROR")) << run.output;
    ASSERT_EQ(FrameOf(run, "run Neutral, floor 1 stage 1"), 2366) << run.output;
    EXPECT_LT(FrameOf(run, "event page BananaBarbel1"), 0) << "the tap took the answer above\n" << run.output;
    ASSERT_GT(FrameOf(run, "answer 2 at 318.6 156.3"), 0) << "the page's layout moved: the tap's place needs its new one\n" << run.output;
    EXPECT_GT(FrameOf(run, "event page BananaBarbel2"), 2450) << run.output;
}

// The first frame of an event's result page draws its text and its answer over its box, in
// windows of 1280 x 720 and 998 x 561: the banana barrel's "Pack some" chosen, in each row of the
// frame that shows the page's text ("Three bananas for the road.", "Keep running": thirty pixels
// or more near white across the box) the box's left margin is the box's fill, as the page at rest
// shows it. The page the choice led to was drawn where the page before had laid out its text and
// answers, over its box entered in the middle of the view: its text flashed above an empty box.
TEST_F(RunEndToEnd, TheResultPagesFirstFrameDrawsItsTextOverItsBox) {
    constexpr At kPack{318.6, 156.3};
    constexpr int32_t kFirst = 2454, kAtRest = kFirst + 80;  // the choosing release's frame, as the fixture counts
    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{998, 561}}) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        GameHarness harness;
        harness.WindowSettings(width, height);
        Script script = FirstFloorAndChoices(kPath, width, height);
        script.Until(2450).Click(kPack).Until(kAtRest + 2);
        std::vector<std::string> extra{"-run-event", "4", "-run-shot-at", std::to_string(kFirst), "-run-shot-at", std::to_string(kAtRest)};
        for (const std::string& arg : DrawOnly({kFirst - 1, kAtRest - 1})) extra.push_back(arg);
        const GameRun run = harness.RunDrawn(RUN_DATA_FILE, script.Write(harness.Folder() + "/result.rec"), extra, 120);
        EXPECT_FALSE(run.Says("ERROR")) << run.output;
        ASSERT_EQ(FrameOf(run, "event page BananaBarbel2"), kFirst + 1) << "the fixture says a page a frame after it is entered\n" << run.output;
        const Picture first(harness.Folder() + "/qazo/run_" + std::to_string(kFirst) + ".png");
        const Picture atRest(harness.Folder() + "/qazo/run_" + std::to_string(kAtRest) + ".png");
        ASSERT_EQ(first.width, width) << run.output;
        ASSERT_EQ(atRest.width, width) << run.output;
        const double viewWidth = GameScreen(width, height).viewWidth;
        const int32_t left = GameWindowPixel(viewWidth * 0.45, 0, width, height).x, right = GameWindowPixel(viewWidth * 0.95, 0, width, height).x;
        const int32_t margin = left + 6;
        const uint8_t* fill = atRest.At(margin, GameWindowPixel(0, 128, width, height).y);
        int32_t textRows = 0;
        std::string offTheBox;  // the rows of text whose margin is not the box's
        for (int32_t y = 0; y < GameWindowPixel(0, 256 * 0.8, width, height).y; ++y) {
            int32_t white = 0;
            for (int32_t x = left + 8; x < right - 8; ++x) white += std::min({first.At(x, y)[0], first.At(x, y)[1], first.At(x, y)[2]}) >= 200;
            if (white < 30) continue;
            ++textRows;
            bool onTheBox = true;
            for (int32_t c = 0; c < 3; ++c) onTheBox = onTheBox && std::abs(int32_t(first.At(margin, y)[c]) - int32_t(fill[c])) <= 10;
            if (!onTheBox) offTheBox += " " + std::to_string(y);
        }
        EXPECT_GT(textRows, 10);
        EXPECT_EQ(offTheBox, "") << "rows of the page's text beside no box";
    }
}

// After "Fight" presses refused for too few picks, the pointer resting on the plate, no part of
// the last fight's hand is drawn on the card reward, in windows of 1280 x 720 and 998 x 561: left
// of the plate, the view's lowest seventh is the dimmed floor, nothing in it brighter than 40 of
// 255, 30 and 60 frames after the last press. The hand's peek rose as the pointer came down to
// "Fight" and drew its cards' tops there until the pointer left it.
TEST_F(RunEndToEnd, AfterRefusedFightPressesNoPartOfTheHandIsDrawnOnTheReward) {
    constexpr int32_t kPressed = 1005, kShots[] = {kPressed + 30, kPressed + 60};
    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{998, 561}}) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        GameHarness harness;
        harness.WindowSettings(width, height);
        Script script(width, height);
        script.Until(967).Click(kFight).Wait(30).Click(kFight).Until(kShots[1] + 2);
        std::vector<std::string> extra;
        for (const int32_t shot : kShots) extra.insert(extra.end(), {"-run-shot-at", std::to_string(shot)});
        for (const std::string& arg : DrawOnly({kShots[0] - 1, kShots[1] - 1})) extra.push_back(arg);
        const GameRun run = harness.RunDrawn(RUN_DATA_FILE, script.Write(harness.Folder() + "/refused.rec"), extra, 120);
        EXPECT_FALSE(run.Says("ERROR")) << run.output;
        const int32_t reward = FrameOf(run, "run GetNewCards, floor 0 stage 1");
        ASSERT_GT(reward, 0) << run.output;
        ASSERT_LT(reward, 940) << run.output;
        ASSERT_LT(FrameOf(run, "run Fighting, floor 0 stage 1"), 0) << "Fight was refused\n" << run.output;
        const WindowPixel corner = GameWindowPixel(350, 256 * 6.0 / 7, width, height);
        for (const int32_t shot : kShots) {
            const Picture picture(harness.Folder() + "/qazo/run_" + std::to_string(shot) + ".png");
            ASSERT_EQ(picture.width, width) << run.output;
            EXPECT_LE(picture.Brightest(0, corner.y, corner.x, height), 40) << "frame " << shot;
        }
    }
}

// The event's first page takes a click from the first frame it looks still, in the run's window of
// 1820 x 1024: one while the page still moves a pixel or more a frame (at 2390, its 24th step)
// chooses nothing, one 49 frames after it opens (2415) chooses the answer, where it waited for
// the page's 78th step.
TEST_F(RunEndToEnd, TheEventPageTakesAClickOnceItLooksStill) {
    const std::pair<int32_t, bool> clicks[] = {{2390, false}, {2415, true}};
    for (const auto& [at, chosen] : clicks) {
        SCOPED_TRACE(testing::Message() << "a click at frame " << at);
        Script script = FirstFloorAndChoices(kPath);
        script.MoveTo(kMemoriesOn).Until(at).Click(kMemoriesOn).Wait(20);
        GameHarness harness;
        const GameRun run = Play(harness, "still.rec", script);
        EXPECT_FALSE(run.Says("ERROR")) << run.output;
        ASSERT_EQ(FrameOf(run, "run Neutral, floor 1 stage 1"), 2366) << run.output;
        EXPECT_EQ(FrameOf(run, "event page Memories1") > 0, chosen) << run.output;
    }
}

// Each item of the card and artifact rewards takes a click from the first frame it looks still
// itself, moving under a pixel a frame (as drawn, or leaned by nothing), whatever the others do,
// in the run's window of 1820 x 1024. The card reward opens at 907: the first card takes one at
// 939 (none at 938, where it still moves a pixel or more), while the farthest (the fourth) still
// slides in and takes none, nor at 948, and takes one at 949 (the count of 35 steps took any from
// 938; the whole offer waiting for its farthest card, the first too waited for 949). The artifact
// reward opens at 1237: the first artifact takes one at 1272, none at 1271 (the count took one
// from 1268, the whole offer none before 1281; where the place drawn counted alone, none before
// 1273: it moved a pixel or more until then, its lean away from the pointer resting on it still
// easing in); its "Next" then leads on to the change of hero.
TEST_F(RunEndToEnd, TheRewardsTakeAClickOnEachItemOnceItLooksStill) {
    struct Case {
        const char* what;
        At item;
        int32_t at;
        bool taken;
    };
    const Case cases[] = {{"the first card", kCards[0], 938, false},  {"the first card", kCards[0], 939, true},
                          {"the fourth card", kCards[3], 939, false}, {"the fourth card", kCards[3], 948, false},
                          {"the fourth card", kCards[3], 949, true},  {"the first artifact", kArtifact, 1271, false},
                          {"the first artifact", kArtifact, 1272, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "a click on " << c.what << " at frame " << c.at);
        const bool card = std::string(c.what).find("card") != std::string::npos;
        Script script;
        if (card) {
            script.MoveTo(c.item).Until(c.at).Click(c.item).Wait(20);
        } else {
            script.Until(967);
            for (int32_t i = 0; i < 3; ++i) script.Click(kCards[i]).Wait(5);
            script.Click(kFight).MoveTo(c.item).Until(c.at).Click(c.item).Wait(5).Click(kTake).Wait(60);
        }
        GameHarness harness;
        const GameRun run = Play(harness, "reward.rec", script);
        EXPECT_FALSE(run.Says("ERROR")) << run.output;
        if (card) {
            ASSERT_EQ(FrameOf(run, "run GetNewCards, floor 0 stage 1"), 907) << run.output;
            EXPECT_EQ(FrameOf(run, "1 picked") > 0, c.taken) << run.output;
        } else {
            ASSERT_EQ(FrameOf(run, "run GetNewArtifact, floor 0 stage 1"), 1237) << run.output;
            EXPECT_EQ(FrameOf(run, "run ChangeHero, floor 1 stage 0") > 0, c.taken) << run.output;
        }
    }
}

// A click on the first card or the first artifact of a reward, the pointer just come onto it,
// takes it, in the run's window of 1820 x 1024: the pointer rests on the floor (the card reward's
// bottom left corner, the artifact reward's "Fight" plate) while the offer comes in, glides onto
// the item once it has come in (in 0.3 s: 6, 9 and 18 frames at 20, 30 and 60 frames a second),
// arriving in frame 945 as the fixture counts them (the card takes a press from 942 with the
// pointer resting on it) or 1280 (the artifact from 1275), and presses 0, 3, 7 or 20 frames later,
// held a tenth of a second. The item leans away from the pointer as it comes, its drawn place
// moving a pixel or more a frame for some frames more: the lean counted as movement, and a click
// then took nothing (at 20 frames a second, a click a third of a second after the pointer came).
// A case an item, so that neither holds a run of the suite past a minute on two busy cores (both
// in one took 67 s).
class RewardItemEndToEnd : public RunEndToEnd, public ::testing::WithParamInterface<int> {};

INSTANTIATE_TEST_SUITE_P(Item, RewardItemEndToEnd, ::testing::Range(0, 2),
                         [](const ::testing::TestParamInfo<int>& info) { return info.param ? "TheFirstArtifact" : "TheFirstCard"; });

TEST_P(RewardItemEndToEnd, AClickOnARewardItemThePointerHasJustComeOntoTakesIt) {
    constexpr At kFloor{20.0, 240.0};
    struct Item {
        const char* what;
        At rest, item;
        int32_t arrive;
    };
    const Item items[] = {{"the first card", kFloor, kCards[0], 945}, {"the first artifact", kFight, kArtifact, 1280}};
    const Item& it = items[GetParam()];
    const bool card = it.arrive < 1000;
    for (const int32_t rate : {20, 30, 60}) {
        const int32_t glide = rate * 3 / 10;
        for (const int32_t after : {0, 3, 7, 20}) {
            SCOPED_TRACE(testing::Message() << it.what << " at " << rate << " frames a second, a click " << after << " frames after arriving");
            Script script;
            if (card) {
                script.MoveTo(it.rest);
            } else {
                script.Until(967);
                for (int32_t i = 0; i < 3; ++i) script.Click(kCards[i]).Wait(5);
                script.Click(kFight);
            }
            script.Until(it.arrive - glide).Glide(it.rest, it.item, glide).Wait(after).Press(rate / 10).Wait(5);
            if (!card) script.Click(kTake).Wait(60);
            GameHarness harness;
            const GameRun run = Play(harness, "come_onto.rec", script);
            EXPECT_FALSE(run.Says("ERROR")) << run.output;
            if (card) {
                ASSERT_EQ(FrameOf(run, "run GetNewCards, floor 0 stage 1"), 907) << run.output;
                EXPECT_GT(FrameOf(run, "1 picked"), it.arrive + after) << run.output;
            } else {
                ASSERT_EQ(FrameOf(run, "run GetNewArtifact, floor 0 stage 1"), 1237) << run.output;
                EXPECT_GT(FrameOf(run, "run ChangeHero, floor 1 stage 0"), 0) << run.output;
            }
        }
    }
}

// The first mouse click after the pad was used counts: the pad's Cross, let go on the card
// reward with the pointer on the floor, gives the game to the pad; a click on the first card then
// picks it (its press gives the mouse back, where only its release did: the press, come while the
// pad had the game, was never taken and its release found none).
TEST_F(RunEndToEnd, TheFirstClickAfterThePadWasUsedTakesACard) {
    constexpr int32_t kCross = 32769;
    constexpr At kFloor{20.0, 240.0};
    Script script;
    script.MoveTo(kFloor).Until(970).Click(kCards[0]).Wait(20);
    GameHarness harness;
    const std::vector<PadStep> pad = {{0, PadStep::kConnect}, {955, PadStep::kButton, kCross, 1}, {957, PadStep::kButton, kCross, 0}};
    const GameRun run = Play(harness, "after_pad.rec", script, {"-padplayback", harness.RecordPad("after_pad.pad", pad)});
    EXPECT_FALSE(run.Says("ERROR")) << run.output;
    ASSERT_EQ(FrameOf(run, "run GetNewCards, floor 0 stage 1"), 907) << run.output;
    EXPECT_GT(FrameOf(run, "1 picked"), 970) << run.output;
}

// On the break screen of a player past the first lessons, the deck button opens the deck view,
// whose back button (where the screen draws it) leads back to the reward: the picks and "Fight"
// go on from there into the chest's fight.
TEST_F(RunEndToEnd, TheDeckViewOfTheBreakScreenIsLeftByItsBackButton) {
    Script script;
    script.Until(967).Click(kDeck).Wait(80).Click(kDeckBack).Wait(40);
    for (int32_t i = 0; i < 3; ++i) script.Click(kCards[i]).Wait(5);
    script.Click(kFight).Wait(120);
    GameHarness harness;
    const std::string recording = Prepare(harness, "deck.rec", script);
    std::ofstream(harness.Folder() + "/qazo/save_data_release.sav", std::ios::binary)
            << "{\"ROOT\":[{\"Trained\":1.0,\"EquipTrained\":1.0,\"TargetTrained\":1.0}]}" << '\0';
    const GameRun run = Run(harness, recording, script);
    EXPECT_FALSE(run.Says("ERROR")) << run.output;
    int32_t last = 0;
    for (const char* step : {"run GetNewCards, floor 0 stage 1", "deck at", "break view Deck", "back at", "break view Cards", "3 picked",
                             "run Fighting, floor 0 stage 1"}) {
        const int32_t at = FrameOf(run, step, last);
        EXPECT_GE(at, last) << step << "\n" << run.output;
        if (at >= last) last = at;
    }
}

// As a New Game Plus final, on the second path (its giant hand at the second floor's end; the
// chest of that floor's fight leaves a flesh enemy as it dies), the floor's end uploads the
// standing (one level completed, floor 1, the bomb guy) and the win the developer panel gives in
// the second floor's fight uploads the won run (the knight's by then), each with its score
// buffer, into the store stand-in's file; the win screen's Next leaves for the menu room.
TEST_F(RunEndToEnd, ANewGamePlusFinalUploadsItsStandingAtTheFloorsEndAndTheWin) {
    Script script = FirstFloorAndChoices(kSecondPath);
    script.Until(2200).Click(kWinLevel).Until(2800).Click(kWinNext).Wait(60);
    GameHarness harness;
    const GameRun run = Play(harness, "plus.rec", script, {"-run-plus", "-run-developer"});
    EXPECT_FALSE(run.Says("ERROR")) << run.output;
    int32_t last = 0;
    for (const char* step : {"path taken, boss GiantHandEyes", "run Fighting, floor 1 stage 0", "fighting, Tutorial Chest", "joins, Flesh",
                             "run WinLevel, floor 1 stage 0", "win screen 2", "win screen 4", "room 1"}) {
        const int32_t at = FrameOf(run, step, last);
        EXPECT_GE(at, last) << step << "\n" << run.output;
        if (at >= last) last = at;
    }
    const std::string store = ReadFile(harness.Folder() + "/qazo/store.txt");
    std::vector<std::vector<std::string>> scores;
    for (size_t at = store.find("score "); at != std::string::npos; at = store.find("score ", at + 1)) {
        std::vector<std::string> words;
        const std::string line = store.substr(at, store.find('\n', at) - at);
        for (size_t from = 0; from < line.size();) {
            size_t end = line.find(' ', from);
            if (end == std::string::npos) end = line.size();
            words.push_back(line.substr(from, end - from));
            from = end + 1;
        }
        scores.push_back(words);
    }
    ASSERT_EQ(scores.size(), size_t(2)) << store;
    struct Expected {
        bool win;
        int32_t floor, hero;
    };
    const Expected expected[] = {{false, 1, 11}, {true, 1, 0}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(scores[i].size(), size_t(4));
        EXPECT_EQ(scores[i][1], "NGP");
        const std::vector<uint8_t> bytes = Base64(scores[i][3]);
        ASSERT_GE(bytes.size(), size_t(8));
        EXPECT_EQ(bytes[0], expected[i].win ? 1 : 0);
        EXPECT_EQ(bytes[1], expected[i].hero);
        EXPECT_EQ(bytes[2], 1);   // New Game Plus levels completed
        EXPECT_EQ(bytes[3], expected[i].floor);
        const int64_t seconds = bytes[4] | bytes[5] << 8 | bytes[6] << 16 | int64_t(bytes[7]) << 24;
        EXPECT_GT(seconds, 10);
        const int64_t bonus = 9999 - seconds;
        EXPECT_EQ(std::atoll(scores[i][2].c_str()), expected[i].win ? 10000000 + bonus : 100000 + expected[i].floor * 10000 + bonus);
    }
}

// The developer panel switched on (the watcher's "-run-developer", as the overlay's command line
// does); in the middle of the first fight its "Complete Floor" skips the run to the floor's end,
// where the artifact reward opens.
TEST_F(RunEndToEnd, TheDeveloperPanelSwitchedOnSkipsTheRunToTheFloorsEnd) {
    Script script;
    script.Until(162).Click(kCompleteFloor).Wait(90);
    GameHarness harness;
    const GameRun run = Play(harness, "panel.rec", script, {"-run-developer"});
    EXPECT_FALSE(run.Says("ERROR")) << run.output;
    const int32_t fighting = FrameOf(run, "run Fighting, floor 0 stage 0");
    const int32_t skipped = FrameOf(run, "run GetNewArtifact, floor 0 stage 0");
    EXPECT_GT(fighting, 0) << run.output;
    EXPECT_GT(skipped, fighting) << run.output;
    EXPECT_GT(FrameOf(run, "artifact at"), skipped) << run.output;
}

// The card reward stands where it opens and the next enemy's panel keeps inside the view: the
// pointer in the view's rightmost fifth as the reward opens (the panel open), then over the offer
// (the panel closed) and back, at 1280 x 720 and 998 x 560. From the offer's settling on, the first
// card keeps its place (give or take the few pixels it leans away from the pointer), and the
// panel's drawn edges stay inside the view throughout.
TEST_F(RunEndToEnd, TheCardRewardStandsWhereItOpensAndItsEnemyPanelKeepsInsideTheView) {
    constexpr int32_t kSettled = 968, kLean = 6;
    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{998, 560}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        GameHarness harness;
        Script script(width, height);
        script.MoveTo({418, 150}).Until(1000).MoveTo({227, 150}).Until(1050).MoveTo({418, 150}).Until(1100);
        harness.WindowSettings(width, height);
        const GameRun run = Run(harness, script.Write(harness.Folder() + "/reward.rec"), script);
        EXPECT_FALSE(run.Says("ERROR")) << run.output;
        double low = 1e9, high = -1e9;
        int32_t places = 0;
        const std::string said = "reward: first card at ";
        for (size_t at = run.output.find(said); at != std::string::npos; at = run.output.find(said, at + 1)) {
            const int32_t frame = std::atoi(run.output.c_str() + run.output.rfind("frame ", at) + 6);
            double card = 0, left = 0, right = 0, view = 0;
            ASSERT_EQ(std::sscanf(run.output.c_str() + at + said.size(), "%lf, panel from %lf to %lf of %lf", &card, &left, &right, &view), 4);
            EXPECT_GE(left, 0) << "frame " << frame;
            EXPECT_LE(right, view) << "the panel is cut at the view's right edge, frame " << frame;
            if (frame < kSettled) continue;
            low = std::min(low, card), high = std::max(high, card);
            ++places;
        }
        ASSERT_GT(places, 0) << run.output;
        EXPECT_LE(high - low, kLean) << "the first card moved between " << low << " and " << high;
    }
}

// A hand of eight cards (the fixture's "-run-hand 8"), the pointer resting on its rightmost card as
// the first fight ends: while the banner hides the hand no card stays or becomes pointed (none
// drawn enlarged with its details over the screens to come). On the card reward the three picks,
// then the pointer back on that card low in the view (pointed again: the hand shows there), then
// up onto the "Fight" plate over the card's left part, where it rests and clicks: no hand card is
// pointed while the pointer is on the plate, none is picked up, and "Fight" takes the click (the
// chest's fight begins).
TEST_F(RunEndToEnd, AHandCardPointedAsTheFightEndsLetsGoWhileTheHandHidesAndLeavesFightItsPlateAndItsClick) {
    constexpr At kLastHandCard{371, 250}, kOnFight{385, 204.8};
    Script script;
    script.Until(300).MoveTo(kLastHandCard).Until(967);
    for (int32_t i = 0; i < 3; ++i) script.Click(kCards[i]).Wait(5);
    script.MoveTo(kLastHandCard).Wait(60);
    const int32_t onFight = script.Length() + 1;  // the watcher's frame of the first step there
    script.MoveTo(kOnFight).Wait(60);
    const int32_t click = script.Length() + 3;
    script.Click(kOnFight).Wait(60);
    GameHarness harness;
    const GameRun run = Play(harness, "fight.rec", script, {"-run-hand", "8"});
    EXPECT_FALSE(run.Says("ERROR")) << run.output;
    const int32_t banner = FrameOf(run, "run Banner, floor 0 stage 1");
    const int32_t reward = FrameOf(run, "run GetNewCards, floor 0 stage 1");
    const int32_t fighting = FrameOf(run, "run Fighting, floor 0 stage 1");
    ASSERT_GT(banner, 0) << run.output;
    ASSERT_GT(reward, banner) << run.output;
    // The hand's lines, in order: frame and text after "hand: ".
    std::vector<std::pair<int32_t, std::string>> hand;
    const std::string said = ": hand: ";
    for (size_t at = run.output.find(said); at != std::string::npos; at = run.output.find(said, at + 1)) {
        const int32_t frame = std::atoi(run.output.c_str() + run.output.rfind("frame ", at) + 6);
        hand.emplace_back(frame, run.output.substr(at + said.size(), run.output.find('\n', at) - at - said.size()));
    }
    // As the fight ends the rightmost of the eight cards is pointed (it lets go for a few steps
    // whenever the hero's draw stacks a copy onto a card).
    bool pointedAsItEnds = false;
    for (const auto& [frame, text] : hand) pointedAsItEnds = pointedAsItEnds || (frame > banner - 30 && frame < banner && text == "Point 7 of 8, shown Yes");
    EXPECT_TRUE(pointedAsItEnds) << run.output;
    for (const auto& [frame, text] : hand) {
        if (text.find("shown No") != std::string::npos) {
            EXPECT_EQ(text, "Idle -1 of 8, shown No") << "frame " << frame << "\n" << run.output;
        }
        if (frame < fighting) {
            EXPECT_EQ(text.find("Select"), std::string::npos) << "frame " << frame << "\n" << run.output;
        }
    }
    // Back on the card low in the view, it is pointed again; on the plate, from the next step on,
    // none is until the run goes on.
    bool again = false;
    std::string onPlate;
    for (const auto& [frame, text] : hand) {
        if (frame > reward && frame < onFight && text == "Point 7 of 8, shown So so") again = true;
        if (frame <= onFight + 1) onPlate = text;
        else if (frame < fighting) {
            EXPECT_EQ(text.find("Idle"), 0u) << "frame " << frame << "\n" << run.output;
        }
    }
    EXPECT_TRUE(again) << run.output;
    EXPECT_EQ(onPlate.find("Idle"), 0u) << onPlate << "\n" << run.output;
    EXPECT_GT(fighting, click) << "\"Fight\" did not take the click\n" << run.output;
}

// What a player sees of the first card reward once it has settled, the pointer in the view's
// rightmost fifth: the next fight's enemy panel (the floor's boss, the chest) open and whole beside
// the offer, at 1280 x 720 and in a 1000 x 600 window (its 16:9 picture between bars above and below), compared
// with tests/e2e/golden (RUNNER_UPDATE_GOLDEN=1 writes them).
TEST_F(RunEndToEnd, GoldenPicturesOfTheCardRewardWithTheNextEnemyPanelOpen) {
    struct Size {
        int32_t width, height;
        const char* golden;
    };
    const Size sizes[] = {{1280, 720, "card_reward_panel_1280x720"}, {1000, 600, "card_reward_panel_1000x600"}};
    constexpr int32_t kShot = 1000;  // the reward settled at frame 968, the panel open since
    GameHarness harnesses[2];
    std::string recordings[2];
    for (int32_t i = 0; i < 2; ++i) {
        Script script(sizes[i].width, sizes[i].height);
        script.Until(960).MoveTo({418, 150}).Until(kShot + 10);
        harnesses[i].WindowSettings(sizes[i].width, sizes[i].height);
        recordings[i] = script.Write(harnesses[i].Folder() + "/panel.rec");
    }
    // Only the picture's frame is rasterised (the runner counts frames from 0, the watcher from 1).
    std::vector<std::string> extra{"-run-shot-at", std::to_string(kShot)};
    for (const std::string& arg : DrawOnly({kShot - 1})) extra.push_back(arg);
    std::future<GameRun> runs[2];
    for (int32_t i = 0; i < 2; ++i)
        runs[i] = std::async(std::launch::async, [&, i] { return harnesses[i].RunDrawn(RUN_DATA_FILE, recordings[i], extra, 120); });
    for (int32_t i = 0; i < 2; ++i) {
        const GameRun run = runs[i].get();
        EXPECT_FALSE(run.Says("ERROR")) << run.output;
        EXPECT_TRUE(run.Says("run GetNewCards, floor 0 stage 1")) << run.output;
        // The picture is the game's surface: the 1000 x 600 window's is 1000 x 562.
        const ScreenPlacement screen = GameScreen(sizes[i].width, sizes[i].height);
        test_support::ExpectGoldenFile(RUNNER_E2E_GOLDEN, sizes[i].golden,
                                       harnesses[i].Folder() + "/qazo/run_" + std::to_string(kShot) + ".png", screen.surfaceWidth,
                                       screen.surfaceHeight, 0, run.output);
    }
}

// The floor's artifact reward at 1280 x 720 offering the knight's block-and-mark artifact, pointed
// at: its description, and at the bottom the two keyword lines ("Blocking: ...", "Mark: ...") one
// under the other on their band, compared with tests/e2e/golden (RUNNER_UPDATE_GOLDEN=1 writes it).
TEST_F(RunEndToEnd, GoldenPictureOfTheArtifactRewardWithTwoKeywordLines) {
    constexpr int32_t kShot = 1380;  // the reward open at frame 1237, its offer settled at 1297
    Script script(1280, 720);
    script.Until(967);
    for (int32_t i = 0; i < 3; ++i) script.Click(kCards[i]).Wait(5);
    script.Click(kFight).Until(1300).MoveTo(kArtifact).Until(kShot + 10);
    GameHarness harness;
    harness.WindowSettings(1280, 720);
    const std::string recording = script.Write(harness.Folder() + "/artifact.rec");
    std::vector<std::string> extra{"-run-artifacts", "KnightBlockMark", "-run-shot-at", std::to_string(kShot)};
    // Only the picture's frame is rasterised (the runner counts frames from 0, the watcher from 1).
    for (const std::string& arg : DrawOnly({kShot - 1})) extra.push_back(arg);
    const GameRun run = harness.RunDrawn(RUN_DATA_FILE, recording, extra, 120);
    EXPECT_FALSE(run.Says("ERROR")) << run.output;
    const int32_t offered = FrameOf(run, "artifact at 128.1 97.2");
    EXPECT_GT(offered, 0) << run.output;
    EXPECT_LT(offered, kShot) << run.output;
    test_support::ExpectGoldenFile(RUNNER_E2E_GOLDEN, "artifact_reward_keywords", harness.Folder() + "/qazo/run_" + std::to_string(kShot) + ".png",
                                   1280, 720, 0, run.output);
}

// The mirror's event in place of the second floor's (its three answers of two lines each, the
// last one pointed at) at 1280 x 720, compared with tests/e2e/golden (RUNNER_UPDATE_GOLDEN=1
// writes it): each answer's lines inside its button, the buttons apart, the page round them.
TEST_F(RunEndToEnd, GoldenPictureOfAnEventWhoseAnswersTakeTwoLines) {
    constexpr int32_t kShot = 2440;  // the event open at frame 2366, settled by 2426
    GameHarness harness;
    harness.WindowSettings(1280, 720);
    Script script = FirstFloorAndChoices(kPath, 1280, 720);
    script.Until(2400).MoveTo({318.5, 170}).Until(kShot + 10);
    const std::string recording = script.Write(harness.Folder() + "/event.rec");
    std::vector<std::string> extra{"-run-event", "6", "-run-shot-at", std::to_string(kShot)};
    for (const std::string& arg : DrawOnly({kShot - 1})) extra.push_back(arg);
    const GameRun run = harness.RunDrawn(RUN_DATA_FILE, recording, extra, 120);
    EXPECT_FALSE(run.Says("ERROR")) << run.output;
    const int32_t opened = FrameOf(run, "run Neutral, floor 1 stage 1");
    ASSERT_GT(opened, 0) << run.output;
    ASSERT_LT(opened, kShot - 60) << run.output;
    test_support::ExpectGoldenFile(RUNNER_E2E_GOLDEN, "event_two_line_answers", harness.Folder() + "/qazo/run_" + std::to_string(kShot) + ".png",
                                   1280, 720, 0, run.output);
}

// The break screen at 998 x 560 (a player past the first lessons, the chest's fight given the
// jungle's bulldog, whose marks the keyword band explains), compared with tests/e2e/golden
// (RUNNER_UPDATE_GOLDEN=1 writes them): the pointer on "Fight", in the lower fifth, puts the band
// at the top, where the title the pointer raised would lie: "Cards to pick: 3" stands below it; the
// hand stays below the view (the tops of its cards showed under the offer). Then
// two cards picked (they join the hand half seen), the deck page and the pointer at the bottom:
// the hand stays down, nothing of it between the page's rows.
TEST_F(RunEndToEnd, GoldenPicturesOfTheBreakScreensKeywordBandAndDeckPageAt998x560) {
    constexpr int32_t kBand = 999, kDeckPage = 1099;
    constexpr At kFightLow{406.2, 210}, kDeckButton{440.2, 16};
    GameHarness harness;
    harness.WindowSettings(998, 560);
    std::ofstream(harness.Folder() + "/qazo/save_data_release.sav", std::ios::binary)
            << "{\"ROOT\":[{\"Trained\":1.0,\"EquipTrained\":1.0,\"TargetTrained\":1.0}]}" << '\0';
    Script script(998, 560);
    script.Until(970).MoveTo(kFightLow).Until(kBand + 1).Click(kCards[0]).Wait(5).Click(kCards[1]).Wait(5).Click(kDeckButton).Wait(3);
    script.MoveTo({300, 250}).Until(kDeckPage + 1);
    const std::string recording = script.Write(harness.Folder() + "/break.rec");
    std::vector<std::string> extra{"-run-chest-foes", "EnemyBulldog", "-run-shot-at", std::to_string(kBand), "-run-shot-at", std::to_string(kDeckPage)};
    for (const std::string& arg : DrawOnly({kBand - 1, kDeckPage - 1})) extra.push_back(arg);
    const GameRun run = harness.RunDrawn(RUN_DATA_FILE, recording, extra, 120);
    EXPECT_FALSE(run.Says("ERROR")) << run.output;
    ASSERT_GT(FrameOf(run, "break view Deck"), kBand) << run.output;
    ASSERT_LT(FrameOf(run, "break view Deck"), kDeckPage - 60) << run.output;
    for (const auto& [name, frame] : {std::pair{"break_keyword_band_998x560", kBand}, std::pair{"break_deck_page_998x560", kDeckPage}})
        test_support::ExpectGoldenFile(RUNNER_E2E_GOLDEN, name, harness.Folder() + "/qazo/run_" + std::to_string(frame) + ".png", 998, 560, 0,
                                       run.output);
}

// A fight against two different enemies, the town's first boss (the minigun gobbo) and his ammo
// box, as a player sees it once the fighters stand in their places, in windows of 1280 x 720 and
// of 1000 x 600 (the game's screen 1000 x 562 between bars), drawn on the OpenGL device and
// compared with tests/e2e/golden (RUNNER_UPDATE_GOLDEN=1 writes them): the hero and each enemy of
// a silhouette and colour of its own, the boss larger. Nothing is clicked: the run plays itself
// into its first fight, and the game ends with the picture.
TEST_F(RunEndToEnd, GoldenPicturesOfAFightAgainstTwoDifferentEnemies) {
    struct Shot {
        int32_t width, height, shown;  // the window, and the height of the game's screen in it
    };
    for (const Shot& shot : {Shot{1280, 720, 720}, Shot{1000, 600, 562}}) {
        const int32_t width = shot.width, height = shot.height;
        const std::string name = "two_enemies_" + std::to_string(width) + "x" + std::to_string(height);
        SCOPED_TRACE(name);
        GameHarness harness;
        harness.WindowSettings(width, height);
        // The pointer rests on the empty floor at the right, in this window's pixels.
        Script script;
        script.PointAt(GameWindowPixel(440, 128, width, height)).Wait(400);
        // Only the picture's frame is rasterised: the frame of the shot the same run takes on the
        // recording device, less one (the runner counts from 0).
        const std::string recording = script.Write(harness.Folder() + "/shot.rec");
        std::vector<std::string> extra{"-run-foes", "EnemyMiniganGobbo,EnemyAmmoBoxForGobbo", "-run-shot", name};
        const GameRun recorded = harness.Run(RUN_DATA_FILE, recording, extra);
        const int32_t shotFrame = FrameOf(recorded, "shot " + name);
        ASSERT_GT(shotFrame, 0) << recorded.output;
        for (const std::string& arg : DrawOnly({shotFrame - 1})) extra.push_back(arg);
        const GameRun run = harness.RunDrawn(RUN_DATA_FILE, recording, extra, 120);
        EXPECT_FALSE(run.Says("ERROR")) << run.output;
        EXPECT_TRUE(run.Says("fighting, MiniganGobbo, AmmoBoxForGobbo")) << run.output;
        test_support::ExpectGoldenFile(RUNNER_E2E_GOLDEN, name, harness.Folder() + "/qazo/" + name + ".png", width, shot.shown, 0, run.output);
    }
}

// The first reward of a player past the tutorial's fights but not its gear lesson, at 1280 x 720 and
// 998 x 561, the hand filled with cards in the first fight: the pointer low in the view as the reward opens (the
// hand's peek rises), then up over the offer a few frames before the lesson's bubbles come up (the
// peek on its way down below the view). Each frame drawn while a bubble is up (the game held, its
// bubbles confirmed one by one) has the view's bottom 8 rows the dimmed floor, nothing brighter
// than 40 of 255: the hand, held while the bubbles talk, was held on its way down, the tops of its
// cards standing along the bottom edge to the lesson's end.
TEST_F(RunEndToEnd, NoCardStandsAlongTheRewardsBottomEdgeWhileTheGearLessonTalks) {
    constexpr int32_t kUp = 935, kRows = 8, kFloor = 40;
    const std::vector<int32_t> shots = {960, 1040, 1120, 1200};
    constexpr At kLow{227, 240}, kOver{227, 130};
    const auto script = [&](int32_t width, int32_t height) {
        Script script(width, height);
        script.MoveTo(kLow).Until(kUp).MoveTo(kOver).Until(shots[0] + 1);
        for (size_t k = 1; k < shots.size(); ++k) script.Until(shots[k] - 40).Click(kOver).Until(shots[k] + 1);
        return script;
    };
    const auto trained = [](GameHarness& harness) {
        std::ofstream(harness.Folder() + "/qazo/save_data_release.sav", std::ios::binary) << "{\"ROOT\":[{\"Trained\":1.0}]}" << '\0';
    };
    for (const SizedRun& sized : DrawnAtBothSizes(script, shots, {"-run-hand", "3"}, trained)) {
        SCOPED_TRACE(testing::Message() << sized.width << " x " << sized.height);
        const GameRun& run = sized.run;
        EXPECT_FALSE(run.Says("ERROR")) << run.output;
        // The lesson holds the game from before the first picture to after the last.
        const int32_t held = FrameOf(run, "run GetNewCards, floor 0 stage 1, game 2");
        ASSERT_GT(held, kUp) << run.output;
        ASSERT_LT(held, shots[0]) << run.output;
        EXPECT_EQ(FrameOf(run, "run GetNewCards, floor 0 stage 1, game 0", held), -1) << run.output;
        for (size_t k = 0; k < shots.size(); ++k) {
            const Picture& picture = sized.pictures[k];
            ASSERT_EQ(picture.width, sized.width) << run.output;
            EXPECT_LE(picture.Brightest(0, picture.height - kRows, sized.width, picture.height), kFloor) << "frame " << shots[k];
        }
    }
}

// The event pages that give cards, in place of the second floor's event, at 1280 x 720 and 998 x
// 561: the mirror's first answer ("The mirror hands back two copies.") and the loot boxes' third
// ("Cards of your kind tumble out."), chosen, the pointer then at 68 % of the view's height, above
// the hand: 60 and 120 frames on, nothing of the hand shows in the view's bottom 8 rows (the
// fight's floor under the page, lit up to about 55 of 255, and nothing brighter than 80); with the
// pointer at the view's bottom the hand's cards show their upper halves (the band from 0.86 to 0.9
// of the view's height, left of the page, brighter than that). The tops of the cards, their cost
// and mark badges, stood along the bottom edge for as long as the pointer rested above the hand.
TEST_F(RunEndToEnd, NoCardStandsAlongTheBottomEdgeOfAnEventPageThatGaveCards) {
    constexpr int32_t kChosen = 2454, kRows = 8, kFloor = 80;
    constexpr int32_t kShots[] = {kChosen + 60, kChosen + 120, kChosen + 180};
    constexpr At kAbove{100, 256 * 0.68}, kLow{100, 250};
    struct Page {
        const char* event;
        At answer;
        const char* page;
    };
    const Page pages[] = {{"6", {318.6, 113.6}, "DoubleCard1"}, {"5", {318.6, 170.5}, "Lootbox3"}};
    const std::pair<int32_t, int32_t> sizes[] = {{1280, 720}, {998, 561}};
    constexpr int32_t kRuns = int32_t(std::size(pages) * std::size(sizes));
    GameHarness harnesses[kRuns];
    std::future<GameRun> runs[kRuns];
    for (int32_t i = 0; i < kRuns; ++i) {
        const Page& page = pages[i / 2];
        const auto [width, height] = sizes[i % 2];
        Script script = FirstFloorAndChoices(kPath, width, height);
        script.Until(2450).Click(page.answer).MoveTo(kAbove).Until(kShots[1] + 1).MoveTo(kLow).Until(kShots[2] + 2);
        harnesses[i].WindowSettings(width, height);
        std::vector<std::string> extra{"-run-event", page.event};
        std::vector<int32_t> drawn;
        for (const int32_t shot : kShots) {
            extra.insert(extra.end(), {"-run-shot-at", std::to_string(shot)});
            drawn.push_back(shot - 1);
        }
        for (const std::string& arg : DrawOnly(drawn)) extra.push_back(arg);
        const std::string recording = script.Write(harnesses[i].Folder() + "/gift.rec");
        runs[i] = std::async(std::launch::async, [&, i, recording, extra] { return harnesses[i].RunDrawn(RUN_DATA_FILE, recording, extra, 240); });
    }
    for (int32_t i = 0; i < kRuns; ++i) {
        const auto [width, height] = sizes[i % 2];
        SCOPED_TRACE(testing::Message() << "event " << pages[i / 2].event << ", " << width << " x " << height);
        const GameRun run = runs[i].get();
        EXPECT_FALSE(run.Says("ERROR")) << run.output;
        ASSERT_EQ(FrameOf(run, std::string("event page ") + pages[i / 2].page), kChosen + 1) << run.output;
        for (size_t k = 0; k < std::size(kShots); ++k) {
            const Picture picture(harnesses[i].Folder() + "/qazo/run_" + std::to_string(kShots[k]) + ".png");
            ASSERT_EQ(picture.width, width) << run.output;
            const int32_t h = picture.height;
            if (k < 2) {
                EXPECT_LE(picture.Brightest(0, h - kRows, width, h), kFloor) << "frame " << kShots[k] << ", the pointer above the hand";
            } else {
                EXPECT_GT(picture.Brightest(0, h * 86 / 100, width * 4 / 10, h * 90 / 100), kFloor) << "the hand's peek with the pointer low";
            }
        }
    }
}

// The lose screen at 1280 x 720 and 998 x 561, the pointer in the view's right fifth from the
// hero's death on: while the quest review's column stands in the middle (a panel half the view
// wide, its text up to three quarters of it), the killed-by panel rests outside the view, and the
// view right of the column (the panel's name, stats and fighter) is the veiled floor, nothing
// brighter than 60 of 255; once the review has closed the panel slides in there. It came in
// over the review, its name and stats at 72.5 % of the view, over the end of a quest's line.
TEST_F(RunEndToEnd, TheKilledByPanelComesInOnceTheQuestReviewHasClosed) {
    constexpr int32_t kReview = 2900, kAfter = 3100, kVeiled = 60, kShown = 150;
    const auto script = [](int32_t width, int32_t height) {
        Script script = FirstFloorAndChoices(kPath, width, height);
        script.Until(2450).Click(kMemoriesOn).Until(2540).Click(kMemoriesChoice).Until(2630).Click(kMemoriesDeath).MoveTo({440, 240}).Until(kAfter + 1);
        return script;
    };
    for (const SizedRun& sized : DrawnAtBothSizes(script, {kReview, kAfter}, {})) {
        const int32_t width = sized.width, height = sized.height;
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        const GameRun& run = sized.run;
        EXPECT_FALSE(run.Says("ERROR")) << run.output;
        const int32_t review = FrameOf(run, "lose screen 2"), after = FrameOf(run, "lose screen 3");
        ASSERT_GT(review, 0) << run.output;
        ASSERT_LT(review, kReview) << run.output;
        ASSERT_GT(after, kReview) << run.output;
        ASSERT_LT(after, kAfter - 30) << run.output;
        const Picture &during = sized.pictures[0], &later = sized.pictures[1];
        ASSERT_EQ(during.width, width) << run.output;
        ASSERT_EQ(later.width, width) << run.output;
        const int32_t x1 = width * 78 / 100, x2 = width * 95 / 100, y1 = height * 28 / 100, y2 = height * 55 / 100;
        EXPECT_GT(during.Brightest(width / 4, height / 10, width * 3 / 4, height * 3 / 10), kShown) << "the review's column";
        EXPECT_LE(during.Brightest(x1, y1, x2, y2), kVeiled) << "the killed-by panel over the review";
        EXPECT_GT(later.Brightest(x1, y1, x2, y2), kShown) << "the killed-by panel after the review";
    }
}

// The settings opened from the pause in the first fight, at 1280 x 720 and 998 x 561, once they
// have slid in: the run they were opened over lies under the screen's own veil (the pause draws no
// dim of its own while they show), so that it shows through at no more than a fifth of its light
// where the screen's labels are bright: the hero's stats at the view's top left, beside the back
// arrow, the enemy's at its top right and the hand's cards under the volume rows (31-43 of 255
// measured, white under the veil is 51).
TEST_F(RunEndToEnd, TheSettingsOpenedFromThePauseVeilTheRunUnder) {
    constexpr int32_t kEscape = 27, kShot = 420, kVeiled = 60, kShown = 200;
    constexpr At kPauseSetting{60, 128}, kAside{227, 4};
    const auto script = [&](int32_t width, int32_t height) {
        Script script(width, height);
        script.MoveTo(kAside).Until(200).Key(kEscape).Until(280).Click(kPauseSetting).MoveTo(kAside).Until(kShot + 1);
        return script;
    };
    for (const SizedRun& sized : DrawnAtBothSizes(script, {kShot}, {"-run-hand", "5"})) {
        const int32_t width = sized.width, height = sized.height;
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        const GameRun& run = sized.run;
        EXPECT_FALSE(run.Says("ERROR")) << run.output;
        ASSERT_GT(FrameOf(run, "run Fighting, floor 0 stage 0, game 3"), 280) << run.output;
        const Picture& picture = sized.pictures[0];
        ASSERT_EQ(picture.width, width) << run.output;
        EXPECT_GT(picture.Brightest(width * 20 / 100, height * 31 / 100, width * 34 / 100, height * 37 / 100), kShown) << "a row's label";
        EXPECT_LE(picture.Brightest(0, 0, width * 3 / 100, height * 16 / 100), kVeiled) << "the hero's stats, beside the back arrow";
        EXPECT_LE(picture.Brightest(width * 85 / 100, 0, width, height * 15 / 100), kVeiled) << "the enemy's stats";
        EXPECT_LE(picture.Brightest(width * 30 / 100, height * 88 / 100, width * 50 / 100, height), kVeiled) << "the hand's cards";
    }
}

// A move, a press and its release that reach the game within one frame (a slow frame, or a quick
// click) take what lies under the press, not what the frame before had under the pointer, in
// windows of 1280 x 720 and 998 x 561: the pointer rests on the edge of one item (the banana
// barrel's "Eat one now", at its bottom left, in place of the second floor's event; the card
// reward's first card, at its right edge), which it selects, then moves onto the middle of
// another ("Pack some"; the second card) and clicks there in the same frame, reported as the
// runner reports it (the release alone) and as a recording may hold it (both edges): the other
// is taken. A click at the rest, its press and release a frame apart, takes the item rested on.
class OneFrameClickEndToEnd : public RunEndToEnd, public ::testing::WithParamInterface<int> {};

INSTANTIATE_TEST_SUITE_P(Item, OneFrameClickEndToEnd, ::testing::Range(0, 2),
                         [](const ::testing::TestParamInfo<int>& info) { return info.param ? "TheRewardsCard" : "TheEventsAnswer"; });

TEST_P(OneFrameClickEndToEnd, AMoveAPressAndItsReleaseInOneFrameTakeWhatIsUnderThePress) {
    struct Item {
        const char* event;  // the second floor's event, or none
        At rest, other;
        int32_t at;                       // the frame of the click
        const char *restTaken, *otherTaken;  // what the fixture says as each is taken
    };
    const Item items[] = {
            {"4", {230, 144}, {318.6, 156.3}, 2450, "event page BananaBarbel1", "event page BananaBarbel2"},
            {nullptr, {kCards[0].x + 16, kCards[0].y}, kCards[1], 1000, "1 picked, card 1 of the offer", "1 picked, card 2 of the offer"},
    };
    const Item& item = items[GetParam()];
    enum Click { kReleaseAlone, kBothEdges, kAtTheRest };
    const std::pair<int32_t, int32_t> sizes[] = {{1280, 720}, {998, 561}};
    struct Case {
        std::pair<int32_t, int32_t> size;
        Click click;
    };
    std::vector<Case> cases;
    for (const auto& size : sizes)
        for (const Click click : {kReleaseAlone, kBothEdges, kAtTheRest}) cases.push_back({size, click});
    std::vector<GameHarness> harnesses(cases.size());
    std::vector<std::future<GameRun>> runs;
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto [width, height] = cases[i].size;
        Script script = item.event ? FirstFloorAndChoices(kPath, width, height) : Script(width, height);
        script.MoveTo(item.rest).Until(item.at);
        if (cases[i].click == kAtTheRest) script.Click(item.rest);
        else script.Tap(item.other, cases[i].click == kBothEdges);
        script.Wait(10);
        harnesses[i].WindowSettings(width, height);
        const std::string recording = script.Write(harnesses[i].Folder() + "/one_frame.rec");
        std::vector<std::string> extra;
        if (item.event) extra = {"-run-event", item.event};
        const std::string last = "frame " + std::to_string(script.Length() - 1) + " hash";
        runs.push_back(std::async(std::launch::async, [&, i, recording, extra, last] {
            return harnesses[i].Run(RUN_DATA_FILE, recording, extra, 240, last);
        }));
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto [width, height] = cases[i].size;
        const Click click = cases[i].click;
        SCOPED_TRACE(testing::Message() << width << " x " << height << ", "
                                        << (click == kReleaseAlone ? "the release alone" : click == kBothEdges ? "both edges" : "a click at the rest"));
        const GameRun run = runs[i].get();
        EXPECT_FALSE(run.Says("ERROR")) << run.output;
        const bool atRest = click == kAtTheRest;
        EXPECT_GT(FrameOf(run, atRest ? item.restTaken : item.otherTaken), item.at) << run.output;
        EXPECT_EQ(FrameOf(run, atRest ? item.otherTaken : item.restTaken), -1) << run.output;
    }
}

}  // namespace run_e2e_test

