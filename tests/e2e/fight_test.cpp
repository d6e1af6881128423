// The fight fixture in the real runner: a run of two stages played by the game's fight controller
// and hand from an input recording: the hero's break-in, the run, each stage's approach and fight,
// the pause after it, the next stage and the level won (or, with a second stage too strong, the
// death sequence), the same frames every run; the player's click retargets the hero; a whole run
// played with the fixture's test cards by pointer and pad (pad scripts), every text it shows in the
// sheets; the first fight as a player sees it (a golden picture); and a reward no spell can earn
// stops the game with a clear error, not a crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <string>
#include <vector>

#include "tests/e2e/game_harness.h"
#include "tests/support/golden_image.h"
#include "tests/support/same_sequence.h"

namespace fight_test {

using namespace game_harness;

// The fixture's window (no settings file): the data file's 910 x 512, which the game doubles,
// over which the game's screen shows the 455 x 256 room.
constexpr int32_t kWindowWidth = 1820, kWindowHeight = 1024;
// The first stage's second enemy (room pixels 353, 180: enemies stand rightwards from the centre,
// their feet on the fixture's ground at 200) where it is drawn in the window.
const int32_t kBatX = GameWindowPixel(353, 180, kWindowWidth, kWindowHeight).x;
const int32_t kBatY = GameWindowPixel(353, 180, kWindowWidth, kWindowHeight).y;

std::vector<InputFrame> Then(std::vector<InputFrame> a, const std::vector<InputFrame>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class FightEndToEnd : public ::testing::Test {
protected:
    GameHarness harness;
};

TEST_F(FightEndToEnd, TheHeroWinsTwoStagesAndEveryRunDrawsTheSameFrames) {
    const std::string clicked = harness.Record(
        "clicked.rec", Then(Then(Idle(260, kBatX, kBatY), Click(kBatX, kBatY)), Idle(10, kBatX, kBatY)));
    const std::string idleRecording = harness.Record("idle.rec", Idle(100));
    auto firstRun = std::async(std::launch::async, [&] { return harness.Run(FIGHT_DATA_FILE, clicked); });
    auto secondRun = std::async(std::launch::async, [&] { return harness.Run(FIGHT_DATA_FILE, clicked); });
    auto idleRun = std::async(std::launch::async, [&] { return harness.Run(FIGHT_DATA_FILE, idleRecording); });
    auto lostRun = std::async(std::launch::async, [&] { return harness.Run(FIGHT_DATA_FILE, idleRecording, {"-fight-lose"}); });
    const GameRun first = firstRun.get();
    const GameRun second = secondRun.get();
    const GameRun idle = idleRun.get();
    const GameRun lost = lostRun.get();

    for (const GameRun* run : {&first, &second}) {
        EXPECT_EQ(run->exitCode, 0) << run->output;
        EXPECT_FALSE(run->signalled);
        EXPECT_TRUE(run->Says("frame 118: fight 1 begins")) << run->output;
        EXPECT_TRUE(run->Says("frame 262: the hero aims at Bat")) << run->output;
        EXPECT_TRUE(run->Says(": fight 2 begins")) << run->output;
        EXPECT_TRUE(run->Says(": the hero won")) << run->output;
        EXPECT_FALSE(run->Says("the enemies won")) << run->output;
    }
    ASSERT_GT(first.frameHashes.size(), 600u) << first.output;
    EXPECT_TRUE(test_support::SameSequence(first.frameHashes, second.frameHashes));
    // The frames move: a fight is not one picture held.
    EXPECT_GT(std::count_if(first.frameHashes.begin() + 1, first.frameHashes.end(),
                            [&, i = size_t(0)](uint64_t h) mutable { return h != first.frameHashes[i++]; }),
              400);

    // Without the click the hero keeps its first target until it falls: another fight, other
    // frames, the same ending.
    EXPECT_EQ(idle.exitCode, 0) << idle.output;
    EXPECT_FALSE(idle.Says("frame 262: the hero aims at Bat")) << idle.output;
    EXPECT_TRUE(idle.Says(": the hero won")) << idle.output;
    EXPECT_NE(idle.frameHashes, first.frameHashes);

    // Too strong an enemy: the run is lost once and the death sequence plays to its end.
    EXPECT_EQ(lost.exitCode, 0) << lost.output;
    EXPECT_TRUE(lost.Says(": fight 2 begins")) << lost.output;
    EXPECT_TRUE(lost.Says(": the enemies won")) << lost.output;
    EXPECT_FALSE(lost.Says("the hero won")) << lost.output;
}

// The pointer on a room pixel.
InputFrame At(int32_t roomX, int32_t roomY) {
    const WindowPixel pixel = GameWindowPixel(roomX, roomY, kWindowWidth, kWindowHeight);
    return InputFrame{pixel.x, pixel.y};
}
std::vector<InputFrame> RestAt(int32_t frames, int32_t roomX, int32_t roomY) { return std::vector<InputFrame>(size_t(frames), At(roomX, roomY)); }
// A card dragged from (x, y) up to (toX, toY), room pixels: pointed, picked up, carried over six
// frames and let go.
std::vector<InputFrame> Drag(int32_t x, int32_t y, int32_t toX, int32_t toY) {
    std::vector<InputFrame> frames(6, At(x, y));
    InputFrame press = At(x, y);
    press.leftDown = press.leftPressed = true;
    frames.push_back(press);
    for (int32_t i = 1; i <= 6; ++i) {
        InputFrame held = At(x + (toX - x) * i / 6, y + (toY - y) * i / 6);
        held.leftDown = true;
        frames.push_back(held);
    }
    InputFrame release = At(toX, toY);
    release.leftReleased = true;
    frames.push_back(release);
    return Then(frames, std::vector<InputFrame>(2, At(toX, toY)));
}
// The pad's buttons by the runner's code.
constexpr int32_t kCross = 32769, kL2 = 32775, kR2 = 32776, kPadRight = 32784;
// A pad button pressed at a frame and let go two frames later.
std::vector<PadStep> Tap(int32_t frame, int32_t code) { return {{frame, PadStep::kButton, code, 1}, {frame + 2, PadStep::kButton, code, 0}}; }

// What the fixture said, in order, without the frames.
std::vector<std::string> Said(const GameRun& run) {
    std::vector<std::string> said;
    for (size_t at = run.output.find("frame "); at != std::string::npos; at = run.output.find("frame ", at + 1)) {
        const size_t end = run.output.find('\n', at);
        const std::string line = run.output.substr(at, end - at);
        const size_t colon = line.find(": ");
        if (line.find(" hash ") == std::string::npos && colon != std::string::npos) said.push_back(line.substr(colon + 2));
    }
    return said;
}
// The lines appear in this order (others may come between them).
::testing::AssertionResult SaysInOrder(const GameRun& run, const std::vector<std::string>& lines) {
    const std::vector<std::string> said = Said(run);
    size_t at = 0;
    for (const std::string& line : lines) {
        while (at < said.size() && said[at] != line) ++at;
        if (at == said.size()) return ::testing::AssertionFailure() << "\"" << line << "\" missing or out of order in:\n" << run.output;
        ++at;
    }
    return ::testing::AssertionSuccess();
}

// A whole run with cards: the break-in deals the opening hand (three drawing cards), the pet's
// card joins it before each fight; in the first fight the player drags two drawing cards into
// play (four cards dealt: an ethereal strike, a strike, an exhausting and a hyper-exhausting
// card), the pad takes over and plays the pet's card with L2 (another takes its place), steps
// right twice and plays the exhausting card and then the hyper-exhausting one with Cross; the
// ethereal card left in the hand is discarded as the fight ends, the pet's cards leave on the run;
// in the second fight R2 plays the last card; the hero wins with the two exhausted entries out of
// the deck. Two runs draw the same frames; with the second stage too strong the run ends in death.
TEST_F(FightEndToEnd, AWholeRunIsPlayedWithCardsByPointerAndPad) {
    std::vector<InputFrame> input = Idle(210);
    input = Then(input, Drag(219, 240, 219, 100));
    input = Then(input, RestAt(40, 440, 20));
    input = Then(input, Drag(216, 240, 216, 100));
    input = Then(input, RestAt(1000, 440, 20));
    std::vector<PadStep> pad = {{0, PadStep::kConnect}};
    for (const auto& steps : {Tap(330, kCross), Tap(340, kL2), Tap(350, kPadRight), Tap(356, kPadRight), Tap(362, kCross), Tap(372, kCross),
                              Tap(760, kR2)})
        pad.insert(pad.end(), steps.begin(), steps.end());
    const std::string recording = harness.Record("cards.rec", input);
    const std::vector<std::string> args = {"-padplayback", harness.RecordPad("cards.pad", pad)};
    auto firstRun = std::async(std::launch::async, [&] { return harness.Run(FIGHT_DATA_FILE, recording, args); });
    auto secondRun = std::async(std::launch::async, [&] { return harness.Run(FIGHT_DATA_FILE, recording, args); });
    std::vector<std::string> loseArgs = args;
    loseArgs.push_back("-fight-lose");
    auto lostRun = std::async(std::launch::async, [&] { return harness.Run(FIGHT_DATA_FILE, recording, loseArgs); });
    const GameRun first = firstRun.get();
    const GameRun second = secondRun.get();
    const GameRun lost = lostRun.get();

    EXPECT_EQ(first.exitCode, 0) << first.output;
    EXPECT_FALSE(first.signalled);
    EXPECT_TRUE(SaysInOrder(first, {"the fight is in Started", "drew Draw", "drew Draw", "drew Draw", "the fight is in Run",
                                    "fight 1 begins", "the fight is in PreFight",
                                    "hand: Bite 170,264 Draw 219,258 Draw 265,253 Draw 311,258", "the fight is in Fighting",
                                    // the pointer: two drawing cards dragged into play
                                    "drew Mist", "drew Strike", "played Draw", "drew Spark", "drew Flare", "played Draw",
                                    // the pad: the pet's card, then two steps right and the exhausting cards
                                    "the pad takes over", "played Bite", "played Spark", "exhausted Spark", "played Flare",
                                    "exhausted Flare", "hand: Bite 147,254 Draw 188,248 Mist 218,243 Strike 295,225",
                                    // the fight's end: the ethereal card and the pets' cards go
                                    "discarded Mist", "the fight is in PostFight", "the fight is in Run", "discarded Bite",
                                    // the next stage, R2, victory
                                    "fight 2 begins", "the fight is in PreFight", "the fight is in Fighting", "played Strike",
                                    "the fight is in PostFight", "the hero won",
                                    "deck: Strike Draw Mist Haze; exhausted: Spark; hyper-exhausted: Flare", "the fight is in Win"}));
    EXPECT_FALSE(first.Says("the enemies won"));
    // Every card of the deck has been shown and every fighter named: no text is missing.
    EXPECT_EQ(first.MissingTexts(), std::vector<std::string>{}) << first.output;
    ASSERT_GT(first.frameHashes.size(), 1000u);
    EXPECT_TRUE(test_support::SameSequence(first.frameHashes, second.frameHashes));
    EXPECT_TRUE(test_support::SameSequence(Said(first), Said(second)));

    EXPECT_EQ(lost.exitCode, 0) << lost.output;
    EXPECT_TRUE(SaysInOrder(lost, {"played Flare", "discarded Mist", "fight 2 begins", "the fight is in Fighting", "played Strike",
                                   "the enemies won", "the fight is in Dead"}));
    EXPECT_FALSE(lost.Says("the hero won"));
}

// The first fight under way as a player sees it in a 1280 x 720 window, drawn on the OpenGL
// device and compared with tests/e2e/golden (RUNNER_UPDATE_GOLDEN=1 writes it): over the level's
// door the hero, the pet, the rat and the bat, each of a figure of its own, with their bars, and
// the hand below them.
TEST_F(FightEndToEnd, TheFirstFightShowsEveryFighterInFrontOfTheLevel) {
    constexpr int32_t kShot = 240;  // fighting since frame 198
    harness.WindowSettings(1280, 720);
    // Only the picture's frame is rasterised (the runner counts frames from 0, the fixture from 1).
    std::vector<std::string> extra{"-fight-shot", std::to_string(kShot)};
    for (const std::string& arg : DrawOnly({kShot - 1})) extra.push_back(arg);
    const GameRun run = harness.RunDrawn(FIGHT_DATA_FILE, harness.Record("idle.rec", Idle(kShot + 10)), extra);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.Says("frame 240: shot fight_240")) << run.output;
    test_support::ExpectGoldenFile(RUNNER_E2E_GOLDEN, "fight_fixture", harness.Folder() + "/qazo/fight_240.png", 1280, 720, 0,
                                   run.output);
}

TEST_F(FightEndToEnd, ARewardWrittenAsTextStopsTheFirstKillWithAClearError) {
    const GameRun run = harness.Run(FIGHT_DATA_FILE, harness.Record("idle.rec", Idle(10)), {"-fight-fault"});

    EXPECT_FALSE(run.signalled) << run.output;
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_TRUE(run.Says("invalid type for *")) << run.output;
    EXPECT_TRUE(run.Says("SpellEarn")) << run.output;
    EXPECT_TRUE(run.Says("DeathStep")) << run.output;
    EXPECT_FALSE(run.Says(" won")) << run.output;
}

}  // namespace fight_test
