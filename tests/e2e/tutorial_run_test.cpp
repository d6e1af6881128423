// A new player's first run in the real runner, on the game's own data file from a clean save
// area, played from input recordings: the main menu's Play chooses the tutorial level, whose
// lessons talk the player through three training fights and their card rewards to Mr Huggles,
// who gives up when no card comes; the level is won, its artifact handed out and the win screen
// shown, with the progress saved. The same recording is played on the tutorial fixture's data
// file (the game's content with a watcher that changes nothing), whose frames must be the game
// file's frame for frame: what the watcher says is what the game's own file went through.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/game_harness.h"
#include "tests/e2e/tutorial_script.h"
#include "tests/support/golden_image.h"

namespace tutorial_run_e2e_test {

using namespace game_harness;
using namespace tutorial_script;

// Where the win screen's Next and a card of the hand stand once their screen has settled (the
// watcher says them: "next at", "hand card at"), and a point above the hand.
constexpr At kWinNext{227.5, 192.3}, kHandCard{206.2, 232.8}, kAboveHand{206.2, 120};

// From the main menu to the boss fight's start: Play; the four welcome bubbles and the cursed
// deck's one; the first card reward's two bubbles and three cards; the hand lesson's four
// bubbles; the second reward's cards; the artifact lesson after the third fight; the boss
// reward's four bubbles and its cards.
Script ToTheBoss(int32_t width = 1820, int32_t height = 1024) {
    Script script(width, height);
    script.Wait(200).Click(kPlayButton).Until(592).Talk(4).Until(1084).Talk(1).Until(1787).Talk(2).Until(2020).TakeThreeCards();
    script.Until(2237).Talk(4).Until(3595).TakeThreeCards().Until(4326).Talk(3).Until(4786).Talk(4).Until(5187).TakeThreeCards(kBossCards);
    return script;
}

class TutorialRunEndToEnd : public ::testing::Test {
protected:
    static std::string Prepare(GameHarness& harness, const std::string& name, const Script& script) {
        std::filesystem::remove_all(harness.Folder() + "/qazo");
        harness.WindowSettings(1820, 1024);
        return harness.Record(name, script.Frames());
    }
    static GameRun Run(GameHarness& harness, const char* dataFile, const std::string& recording, const Script& script) {
        return harness.Run(dataFile, recording, {}, 240, "frame " + std::to_string(script.Length() - 1) + " hash");
    }
    // The recording played on the game's own data file twice and on the watched one, at once.
    struct Runs {
        GameRun first, second, watched;
        std::string save;  // the game's save after the first run
    };
    static Runs PlayThreeTimes(const Script& script) {
        GameHarness one, two, three;
        const std::string a = Prepare(one, "run.rec", script), b = Prepare(two, "run.rec", script), c = Prepare(three, "run.rec", script);
        auto first = std::async(std::launch::async, [&] { return Run(one, GAME_DATA_FILE, a, script); });
        auto second = std::async(std::launch::async, [&] { return Run(two, GAME_DATA_FILE, b, script); });
        auto watched = std::async(std::launch::async, [&] { return Run(three, TUTORIAL_DATA_FILE, c, script); });
        Runs runs{first.get(), second.get(), watched.get(), ""};
        std::ifstream in(one.Folder() + "/qazo/save_data_release.sav", std::ios::binary);
        runs.save.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return runs;
    }
    // The frame at which the watcher said this (from frame `after` on), or -1.
    static int32_t FrameOf(const GameRun& run, const std::string& said, int32_t after = 0) {
        for (size_t at = run.output.find(": " + said + "\n"); at != std::string::npos; at = run.output.find(": " + said + "\n", at + 1)) {
            const size_t line = run.output.rfind("frame ", at);
            const int32_t frame = std::atoi(run.output.c_str() + line + 6);
            if (frame >= after) return frame;
        }
        return -1;
    }
    // The last line the watcher said at or before that frame that begins with the prefix, or "".
    static std::string LastSaid(const GameRun& run, const std::string& prefix, int32_t frame) {
        std::string last;
        std::istringstream in(run.output);
        for (std::string line; std::getline(in, line);) {
            int32_t at = 0, used = 0;
            if (std::sscanf(line.c_str(), "frame %d: %n", &at, &used) != 1 || used == 0 || at > frame) continue;
            if (line.compare(size_t(used), prefix.size(), prefix) == 0) last = line.substr(size_t(used));
        }
        return last;
    }
    // Each of the steps said in order.
    static void ExpectCourse(const GameRun& run, const std::vector<std::string>& course) {
        int32_t last = 0;
        for (const std::string& step : course) {
            const int32_t at = FrameOf(run, step, last);
            EXPECT_GE(at, last) << step << "\n" << run.output;
            if (at >= last) last = at;
        }
    }
    // The recording's own frames the same in all three runs: the game file's twice and the
    // watched file's (the runner may draw a frame or two more before the quit request lands).
    static void ExpectSameFrames(const Runs& runs, const Script& script) {
        const size_t recorded = size_t(script.Length());
        for (const GameRun* run : {&runs.first, &runs.second, &runs.watched}) {
            EXPECT_FALSE(run->signalled) << run->output;
            EXPECT_FALSE(run->Says("ERROR")) << run->output;
            ASSERT_GE(run->frameHashes.size(), recorded) << run->output;
        }
        for (const GameRun* run : {&runs.second, &runs.watched}) {
            size_t differ = 0;
            while (differ < recorded && runs.first.frameHashes[differ] == run->frameHashes[differ]) ++differ;
            EXPECT_EQ(differ, recorded) << "the runs' frames differ from frame " << differ;
        }
    }
};

// The first run won: the lessons' bubbles in order, the three training enemies, Mr Huggles'
// countdown from 5 to 1 and his giving up, the level won with its last lesson and the win
// screen's phases to its Next; the save holds the tutorial level completed. Next leads back to
// the hub, which is built with no error (its quests awarded first), and the hub's lesson starts.
TEST_F(TutorialRunEndToEnd, ANewPlayersFirstRunIsTheTutorialWonOnTheWinScreenWithTheProgressSaved) {
    Script script = ToTheBoss();
    // Next comes after the quests' pop-up: the tutorial's fallen fighters count for the gold quest.
    script.Until(5777).Talk(3).Until(6330).Click(kWinNext).Wait(400);
    const Runs runs = PlayThreeTimes(script);
    ExpectSameFrames(runs, script);
    ExpectCourse(runs.watched, {"progress trained 0, tutorial completed 0", "menu state 1", "menu state 6", "room 2",
                                "lesson Tutorial stage -1", "run Fighting, floor 0 stage 0", "enemies CursedDeck",
                                "bubble: Welcome, knight. Your journey starts here.", "bubble: A cursed deck! Watch it closely.",
                                "run GetNewCards, floor 0 stage 1", "bubble: Click the cards you want to take them.", "3 picked",
                                "run Fighting, floor 0 stage 1", "enemies ArmorRack", "bubble: Drag a card above the hand to play it.",
                                "run GetNewCards, floor 0 stage 2", "3 picked", "run Fighting, floor 0 stage 2", "enemies Cone",
                                "bubble: This is your artifact.", "run Banner, floor 0 stage 3", "run GetNewCards, floor 0 stage 3",
                                "bubble: He gives up if you keep him waiting. Play fast!", "3 picked", "run Fighting, floor 0 stage 3",
                                "enemies MrHuggles", "give-up in 5", "give-up in 4", "give-up in 3", "give-up in 2", "give-up in 1",
                                "enemies", "progress trained 0, tutorial completed 1", "run WinLevel, floor 0 stage 3",
                                "win screen 1", "bubble: Well done! That was the tutorial.", "lesson Tutorial stage 7",
                                "win screen 4", "next at 227.5 192.3", "room 1", "menu state 4",
                                "bubble: This is the hub, your home between runs."});
    // Mr Huggles gave up: the hero never fell.
    EXPECT_EQ(FrameOf(runs.watched, "bubble: You fell, but that was only practice."), -1) << runs.watched.output;
    EXPECT_NE(runs.save.find("\"TutorialCompleted\":true"), std::string::npos) << runs.save;
}

// A card played on Mr Huggles: he hits harder at once and no longer gives up, the hero falls and
// the run is lost; in the tutorial the lose screen gives way to the last lesson ("only
// practice") and the level is won all the same, with the progress saved.
TEST_F(TutorialRunEndToEnd, TheTutorialLostToMrHugglesIsWonAllTheSame) {
    Script script = ToTheBoss();
    script.Until(5290).PlayCard(kHandCard, kAboveHand).Until(5519).Talk(3).Wait(400);
    const Runs runs = PlayThreeTimes(script);
    ExpectSameFrames(runs, script);
    ExpectCourse(runs.watched, {"run Fighting, floor 0 stage 3", "enemies MrHuggles", "give-up in 5",
                                "progress trained 0, tutorial completed 1", "bubble: You fell, but that was only practice.",
                                "run WinLevel, floor 0 stage 3", "bubble: Now the real journey begins.", "win screen 4"});
    EXPECT_EQ(FrameOf(runs.watched, "give-up in 4"), -1) << runs.watched.output;
    EXPECT_NE(runs.save.find("\"TutorialCompleted\":true"), std::string::npos) << runs.save;
}

// What a player sees at 1280 x 720 as the hero steps out of the level's door (whole and upright,
// his feet on the floor line, nowhere over the door itself), on the first card reward once it
// has settled, and in the hand lesson's fight, its first bubble typed out over the hero, the armour
// rack and the dealt hand, compared with tests/e2e/golden (RUNNER_UPDATE_GOLDEN=1 writes them):
// every piece in front of the room's backdrop, the cards' names and effects and the bubble's
// words readable.
TEST_F(TutorialRunEndToEnd, GoldenPicturesOfTheDoorSceneTheCardRewardAndAFightWithItsBubble) {
    GameHarness harness;
    Script script(1280, 720);
    script.Wait(200).Click(kPlayButton).Until(592).Talk(4).Until(1084).Talk(1).Until(1787).Talk(2).Until(2020).TakeThreeCards().Until(2320);
    std::filesystem::remove_all(harness.Folder() + "/qazo");
    harness.WindowSettings(1280, 720);
    // Shaders off: the lights' passes would double llvmpipe's work over 2300 frames of this size.
    std::ofstream(harness.Folder() + "/qazo/save_settings.ini", std::ios::app) << "shader_on=\"0\"\n";
    // Only the pictures' frames are rasterised (the watcher's shots, less one: the runner counts
    // from 0); llvmpipe draws on several threads: the processor time is some times the wall time.
    std::vector<std::string> extra{"-tutorial-shots"};
    for (const std::string& arg : DrawOnly({374, 1843, 2294})) extra.push_back(arg);
    const GameRun run = harness.RunDrawn(TUTORIAL_DATA_FILE, harness.Record("shots.rec", script.Frames()), extra, 600);
    EXPECT_FALSE(run.Says("ERROR")) << run.output;
    for (const char* name : {"door", "card_reward", "fight"})
        test_support::ExpectGoldenFile(RUNNER_E2E_GOLDEN, name, harness.Folder() + "/qazo/" + name + ".png", 1280, 720, 0, run.output);
}

// What a player sees at 1280 x 720 around the boss of the tutorial, compared with tests/e2e/golden
// (RUNNER_UPDATE_GOLDEN=1 writes them): a card played on the cone, another dragged above the hand
// once the fight is over, whose "Only in a fight" notice has shrunk with its shadow kept under it
// ("tutorial_notice"); the artifact lesson's first bubble typed out, the notice gone with the
// fight's numbers ("tutorial_bubble"); the boss banner, Mr Huggles' name inside its box
// ("tutorial_boss_banner"); and the boss reward's first bubble with the enemy panel open, his
// name beside his picture ("tutorial_boss_panel").
TEST_F(TutorialRunEndToEnd, GoldenPicturesOfANoticeTheBubbleAfterItTheBossBannerAndTheBossPanel) {
    struct Shot {
        int32_t frame;
        const char* golden;
    };
    const Shot shots[] = {{4326, "tutorial_notice"}, {4400, "tutorial_bubble"}, {4700, "tutorial_boss_banner"}, {4830, "tutorial_boss_panel"}};
    constexpr At kConeHandCard{209, 235}, kAboveConeHand{209, 120};
    Script script(1280, 720);
    script.Wait(200).Click(kPlayButton).Until(592).Talk(4).Until(1084).Talk(1).Until(1787).Talk(2).Until(2020).TakeThreeCards();
    script.Until(2237).Talk(4).Until(3595).TakeThreeCards().Until(4200).PlayCard(kConeHandCard, kAboveConeHand);
    script.Until(4300).PlayCard(kConeHandCard, kAboveConeHand).Until(4330).Talk(3).Until(shots[3].frame + 10);
    GameHarness harness;
    std::filesystem::remove_all(harness.Folder() + "/qazo");
    harness.WindowSettings(1280, 720);
    // Shaders off, as for the pictures above.
    std::ofstream(harness.Folder() + "/qazo/save_settings.ini", std::ios::app) << "shader_on=\"0\"\n";
    std::vector<std::string> extra;
    for (const Shot& shot : shots) extra.insert(extra.end(), {"-tutorial-shot-at", std::to_string(shot.frame)});
    // Only the pictures' frames are rasterised (the runner counts from 0, the watcher from 1).
    for (const std::string& arg : DrawOnly({shots[0].frame - 1, shots[1].frame - 1, shots[2].frame - 1, shots[3].frame - 1}))
        extra.push_back(arg);
    const GameRun run = harness.RunDrawn(TUTORIAL_DATA_FILE, harness.Record("shots.rec", script.Frames()), extra, 600);
    EXPECT_FALSE(run.Says("ERROR")) << run.output;
    // Each picture shows the moment it is named after.
    const int32_t lesson = FrameOf(run, "bubble: This is your artifact.");
    EXPECT_GT(lesson, shots[0].frame) << run.output;
    EXPECT_LT(lesson, shots[1].frame) << run.output;
    const int32_t banner = FrameOf(run, "run Banner, floor 0 stage 3");
    EXPECT_GT(banner, shots[1].frame) << run.output;
    EXPECT_LT(banner, shots[2].frame) << run.output;
    const int32_t boss = FrameOf(run, "bubble: The boss is next.");
    EXPECT_GT(boss, shots[2].frame) << run.output;
    EXPECT_LT(boss, shots[3].frame) << run.output;
    for (const Shot& shot : shots)
        test_support::ExpectGoldenFile(RUNNER_E2E_GOLDEN, shot.golden,
                                       harness.Folder() + "/qazo/tutorial_" + std::to_string(shot.frame) + ".png", 1280, 720, 0, run.output);
}

// A card of the hand grabbed in the hand lesson's fight and held, aimed above the hand, while the
// armour rack falls and the second card reward settles; let go over the reward's first card, it
// takes nothing (its press was made in the fight). A click of the reward's own then takes a card.
TEST_F(TutorialRunEndToEnd, ACardHeldWhileTheFightEndsIsLetGoOverTheRewardAndTakesNothing) {
    constexpr At kRackHandCard{250.4, 252.0}, kSecondReward{131.5, 88.4};
    constexpr int32_t kLetGo = 3600;
    Script script;
    script.Wait(200).Click(kPlayButton).Until(592).Talk(4).Until(1084).Talk(1).Until(1787).Talk(2).Until(2020).TakeThreeCards();
    script.Until(2237).Talk(4).Until(2700).Grab(kRackHandCard, kSecondReward).HoldUntil(kLetGo).LetGo().Wait(20);
    const int32_t clicked = script.Length();
    script.Click(kCards[1]).Wait(20);
    GameHarness harness;
    const GameRun run = Run(harness, TUTORIAL_DATA_FILE, Prepare(harness, "held.rec", script), script);
    EXPECT_FALSE(run.Says("ERROR")) << run.output;
    const int32_t reward = FrameOf(run, "run GetNewCards, floor 0 stage 2");
    ASSERT_GT(reward, 0) << run.output;
    ASSERT_LT(reward, kLetGo) << "the reward must be open when the card is let go\n" << run.output;
    EXPECT_GT(FrameOf(run, "1 picked", reward), clicked) << run.output;
}

// The card the player holds, or has just let go above the hand, as the hero falls to Mr Huggles
// goes with him: from the tutor's first closing line on the hand holds no card and no card's
// animation is drawn over the scene. The dialogue that starts at the fall holds the hand and the
// foreground still; they kept the card drawn large over the scene until the win screen.
TEST_F(TutorialRunEndToEnd, NoCardOfTheHeroStaysDrawnOverTheSceneOnceHeFalls) {
    struct Case {
        const char* name;
        bool letGo;         // let go above the hand a few frames before the fall: being played
        const char* atFall;  // what the watcher said of the hand last before the fall
    } cases[] = {{"held", false, "hand Select, card animations 0"}, {"played", true, "hand Idle, card animations 1"}};
    constexpr At kBossHandCard{254.4, 246.3}, kHeldInTheHand{254.4, 215}, kPlayed{254.4, 150};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Script script = ToTheBoss();
        script.Until(5290).PlayCard(kHandCard, kAboveHand);
        if (c.letGo) script.Until(5500).PlayCard(kBossHandCard, kPlayed).Wait(120);
        else script.Until(5450).Grab(kBossHandCard, kHeldInTheHand).HoldUntil(5640).LetGo().Wait(20);
        GameHarness harness;
        const GameRun run = Run(harness, TUTORIAL_DATA_FILE, Prepare(harness, "fall.rec", script), script);
        EXPECT_FALSE(run.Says("ERROR")) << run.output;
        const int32_t fall = FrameOf(run, "bubble: You fell, but that was only practice.");
        ASSERT_GT(fall, 0) << run.output;
        EXPECT_EQ(LastSaid(run, "hand ", fall - 1), c.atFall) << run.output;
        // Through the closing lines, up to the held card's release.
        for (const int32_t frame : {fall, fall + 60, 5640})
            EXPECT_EQ(LastSaid(run, "hand ", frame), "hand Idle, card animations 0") << frame << "\n" << run.output;
    }
}

// As the first fight's approach begins the door the hero came through shuts behind him and
// scrolls away with the wall, at 1280 x 720: nothing dark stands at the left edge, over the
// artifact column, in the frames where the open doorway stood (its dark fill from y 255 to the
// bottom, sliding out of the view over some forty frames).
TEST_F(TutorialRunEndToEnd, TheDoorShutsBehindTheHeroAndNothingDarkStandsAtTheLeftEdge) {
    const int32_t shots[] = {396, 404, 412, 420};
    Script script(1280, 720);
    script.Wait(200).Click(kPlayButton).Until(shots[3] + 10);
    GameHarness harness;
    std::filesystem::remove_all(harness.Folder() + "/qazo");
    harness.WindowSettings(1280, 720);
    std::ofstream(harness.Folder() + "/qazo/save_settings.ini", std::ios::app) << "shader_on=\"0\"\n";
    std::vector<std::string> extra;
    for (const int32_t shot : shots) extra.insert(extra.end(), {"-tutorial-shot-at", std::to_string(shot)});
    for (const std::string& arg : DrawOnly({shots[0] - 1, shots[1] - 1, shots[2] - 1, shots[3] - 1})) extra.push_back(arg);
    const GameRun run = harness.RunDrawn(TUTORIAL_DATA_FILE, harness.Record("door.rec", script.Frames()), extra, 600);
    EXPECT_FALSE(run.Says("ERROR")) << run.output;
    // The fight's approach is on in every picture.
    const int32_t approach = FrameOf(run, "run Fighting, floor 0 stage 0");
    ASSERT_GT(approach, 0) << run.output;
    ASSERT_LT(approach, shots[0]) << run.output;
    for (const int32_t shot : shots) {
        SCOPED_TRACE(shot);
        const Picture picture(harness.Folder() + "/qazo/tutorial_" + std::to_string(shot) + ".png");
        ASSERT_EQ(picture.width, 1280) << run.output;
        ASSERT_EQ(picture.height, 720);
        // The left edge below the artifact column: x 0 to 59, y 320 to 539.
        int32_t dark = 0, all = 0;
        for (int32_t y = 320; y < 540; ++y)
            for (int32_t x = 0; x < 60; ++x, ++all) {
                const uint8_t* p = picture.At(x, y);
                if (std::max({p[0], p[1], p[2]}) < 16) ++dark;
            }
        EXPECT_LT(dark * 20, all) << dark << " of " << all << " pixels near black";
    }
}

// The picks of the first card reward, each followed by the pointer coming down under the offer
// and resting there (at 170, 180 and 190 of the view's 256, above the hand's fifth), at 998 x 561
// and 1280 x 720: the hand, which holds only the picks, stays wholly below the view, the bottom
// rows of the frame the dimmed floor (nothing brighter than 40 of 255). The peek's tops, the
// picks' cost badges, stood as a strip along the bottom edge there. With the pointer in the
// lowest fifth the picks show.
TEST_F(TutorialRunEndToEnd, NoPickStandsAlongTheRewardsBottomEdgeWhileThePointerRestsAboveTheHand) {
    constexpr double kRests[] = {170, 180, 190};
    constexpr At kLow{150, 235};
    constexpr int32_t kRows = 8, kFloor = 40;
    const std::pair<int32_t, int32_t> sizes[] = {{998, 561}, {1280, 720}};
    std::vector<int32_t> shots;
    Script scripts[2] = {Script(998, 561), Script(1280, 720)};
    for (Script& script : scripts) {
        shots.clear();
        script.Wait(200).Click(kPlayButton).Until(592).Talk(4).Until(1084).Talk(1).Until(1787).Talk(2).Until(2020);
        for (int32_t i = 0; i < 3; ++i) {
            script.Click(kCards[i]).Wait(5).Point({kCards[i].x, kRests[i]}).Wait(60);
            shots.push_back(script.Length());
        }
        script.Point(kLow).Wait(60);
        shots.push_back(script.Length());
        script.Wait(10);
    }
    GameHarness harnesses[2];
    std::future<GameRun> runs[2];
    std::vector<std::string> extra;
    for (const int32_t shot : shots) extra.insert(extra.end(), {"-tutorial-shot-at", std::to_string(shot)});
    std::vector<int32_t> drawn;
    for (const int32_t shot : shots) drawn.push_back(shot - 1);
    for (const std::string& arg : DrawOnly(drawn)) extra.push_back(arg);
    for (int32_t i = 0; i < 2; ++i) {
        std::filesystem::remove_all(harnesses[i].Folder() + "/qazo");
        harnesses[i].WindowSettings(sizes[i].first, sizes[i].second);
        std::ofstream(harnesses[i].Folder() + "/qazo/save_settings.ini", std::ios::app) << "shader_on=\"0\"\n";
        const std::string recording = harnesses[i].Record("rest.rec", scripts[i].Frames());
        runs[i] = std::async(std::launch::async, [&, i, recording] { return harnesses[i].RunDrawn(TUTORIAL_DATA_FILE, recording, extra, 600); });
    }
    for (int32_t i = 0; i < 2; ++i) {
        const auto [width, height] = sizes[i];
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        const GameRun run = runs[i].get();
        EXPECT_FALSE(run.Says("ERROR")) << run.output;
        ASSERT_LT(FrameOf(run, "3 picked"), shots[2]) << run.output;
        for (size_t k = 0; k < shots.size(); ++k) {
            const Picture picture(harnesses[i].Folder() + "/qazo/tutorial_" + std::to_string(shots[k]) + ".png");
            ASSERT_EQ(picture.width, width) << run.output;
            ASSERT_EQ(picture.height, height);
            const int32_t brightest = picture.Brightest(0, height - kRows, width, height);
            if (k < 3) {
                EXPECT_LE(brightest, kFloor) << "after pick " << k + 1 << ", the pointer at " << kRests[k];
            } else {
                EXPECT_GT(brightest, kFloor) << "the picks' peek with the pointer low";
            }
        }
    }
}

// The boss reward's lesson ("Click a card to choose it.") confirmed bubble by bubble with clicks
// on the first card of the offer, as a player who does as told: while a bubble is up a click moves
// the dialogue on and takes no card (the run, the offer with it, holds still while the tutor
// talks); once the last bubble is gone a click on the card takes it.
TEST_F(TutorialRunEndToEnd, WhileTheTutorTalksAClickOnACardMovesTheBubbleOnAndTakesNoCard) {
    Script script(1820, 1024);
    script.Wait(200).Click(kPlayButton).Until(592).Talk(4).Until(1084).Talk(1).Until(1787).Talk(2).Until(2020).TakeThreeCards();
    script.Until(2237).Talk(4).Until(3595).TakeThreeCards().Until(4326).Talk(3).Until(4786);
    for (int32_t i = 0; i < 4; ++i) script.Wait(80).Click(kBossCards[0]);
    const int32_t talked = script.Length();
    script.Until(5187).Click(kBossCards[0]).Wait(20);
    GameHarness harness;
    const GameRun run = Run(harness, TUTORIAL_DATA_FILE, Prepare(harness, "told.rec", script), script);
    EXPECT_FALSE(run.Says("ERROR")) << run.output;
    const int32_t reward = FrameOf(run, "run GetNewCards, floor 0 stage 3");
    ASSERT_GT(reward, 0) << run.output;
    ASSERT_LT(reward, 4786) << run.output;
    ExpectCourse(run, {"run GetNewCards, floor 0 stage 3", "bubble: The boss is next.", "bubble: From now on you take three cards.",
                       "bubble: Click a card to choose it.", "bubble: He gives up if you keep him waiting. Play fast!"});
    EXPECT_GT(FrameOf(run, "1 picked", reward), talked) << run.output;
    EXPECT_LT(FrameOf(run, "1 picked", reward), script.Length()) << run.output;
}

// The second card reward, the hand holding the first reward's picks and the ones just taken, in
// windows of 998 x 561, 1280 x 720 and 1000 x 600 (the game's screen 1000 x 562 between bars): with
// the pointer in the lowest fifth of the view (at 0.91 of its height and at its bottom row) the
// hand's cards show their upper halves above the bottom edge (the band from 0.86 to 0.9 of the
// view's height, left of "Fight", brighter than the dimmed floor), and with the pointer above the
// hand nothing of them shows in the view's bottom 8 rows. At 998 x 561 the peek never came.
TEST_F(TutorialRunEndToEnd, ThePicksPeekWithThePointerInTheLowestFifthAtEveryWindowSize) {
    constexpr At kLow[] = {{150, 233}, {150, 255}}, kAbove{150, 180};
    constexpr int32_t kRows = 8, kFloor = 40;
    struct Size {
        int32_t width, height, shown;  // the window, and the height of the game's screen in it
    };
    const Size sizes[] = {{998, 561, 561}, {1280, 720, 720}, {1000, 600, 562}};
    constexpr int32_t kCount = int32_t(std::size(sizes));
    std::vector<int32_t> shots;
    std::vector<Script> scripts;
    for (const Size& size : sizes) {
        shots.clear();
        Script script(size.width, size.height);
        script.Wait(200).Click(kPlayButton).Until(592).Talk(4).Until(1084).Talk(1).Until(1787).Talk(2).Until(2020).TakeThreeCards();
        script.Until(2237).Talk(4).Until(3595);
        for (const At& card : kCards) script.Click(card).Wait(5);
        for (const At& low : kLow) {
            script.Point(low).Wait(60);
            shots.push_back(script.Length());
        }
        script.Point(kAbove).Wait(60);
        shots.push_back(script.Length());
        script.Wait(10);
        scripts.push_back(script);
    }
    GameHarness harnesses[kCount];
    std::future<GameRun> runs[kCount];
    std::vector<std::string> extra;
    for (const int32_t shot : shots) extra.insert(extra.end(), {"-tutorial-shot-at", std::to_string(shot)});
    std::vector<int32_t> drawn;
    for (const int32_t shot : shots) drawn.push_back(shot - 1);
    for (const std::string& arg : DrawOnly(drawn)) extra.push_back(arg);
    for (int32_t i = 0; i < kCount; ++i) {
        std::filesystem::remove_all(harnesses[i].Folder() + "/qazo");
        harnesses[i].WindowSettings(sizes[i].width, sizes[i].height);
        std::ofstream(harnesses[i].Folder() + "/qazo/save_settings.ini", std::ios::app) << "shader_on=\"0\"\n";
        const std::string recording = harnesses[i].Record("peek.rec", scripts[i].Frames());
        runs[i] = std::async(std::launch::async, [&, i, recording] { return harnesses[i].RunDrawn(TUTORIAL_DATA_FILE, recording, extra, 600); });
    }
    for (int32_t i = 0; i < kCount; ++i) {
        const Size size = sizes[i];
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        const GameRun run = runs[i].get();
        EXPECT_FALSE(run.Says("ERROR")) << run.output;
        const int32_t reward = FrameOf(run, "run GetNewCards, floor 0 stage 2");
        ASSERT_GT(reward, 0) << run.output;
        ASSERT_LT(FrameOf(run, "3 picked", reward), shots[0] - 60) << run.output;
        for (size_t k = 0; k < shots.size(); ++k) {
            const Picture picture(harnesses[i].Folder() + "/qazo/tutorial_" + std::to_string(shots[k]) + ".png");
            ASSERT_EQ(picture.width, size.width) << run.output;
            ASSERT_EQ(picture.height, size.shown);
            const int32_t h = picture.height;
            if (k < std::size(kLow)) {
                EXPECT_GT(picture.Brightest(0, h * 86 / 100, size.width * 8 / 10, h * 90 / 100), kFloor)
                    << "the picks' upper halves with the pointer at " << kLow[k].y;
            } else {
                EXPECT_LE(picture.Brightest(0, h - kRows, size.width, h), kFloor) << "nothing with the pointer above the hand";
            }
        }
    }
}

}  // namespace tutorial_run_e2e_test
