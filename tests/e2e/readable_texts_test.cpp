// What a player reads, in the real runner on the tutorial fixture's data file (the game's own
// content with a watcher that says what the screens show and saves pictures at frames asked for,
// changing nothing): the tutorial's bubbles in Russian, the language list's flags, the quest
// board's titles and counts over their progress bars, and in a real window (Xvfb) the hub's
// knight named in Russian as in the fight and the bestiary's cards each with its text on its
// plate; the pictures compared with tests/e2e/golden (RUNNER_UPDATE_GOLDEN=1 writes them).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/game_harness.h"
#include "tests/e2e/tutorial_script.h"
#include "tests/e2e/x_display.h"
#include "tests/support/golden_image.h"

namespace readable_texts_e2e_test {

using namespace game_harness;
using namespace tutorial_script;

// The main menu's current language's flag in the top-right corner and, in the list it opens, the
// second flag of the first column (Russian); a point of the menu clear of both.
constexpr At kFlag{435, 16}, kRussianFlag{435, 52}, kClear{220, 120};
// The hub's quest board button, the board's gold section and a point of the board below its rows;
// the hub's bestiary button; the knight's figure on the hub.
constexpr At kHubQuests{443, 48}, kGoldSection{280, 20}, kBelowRows{220, 230};
constexpr At kHubBestiary{443, 76}, kKnight{227.5, 180};

class ReadableTextsEndToEnd : public ::testing::Test {
protected:
    // A new player's settings: windowed at the size, in the language, the lights' shaders off (their
    // passes would only slow llvmpipe down).
    void Settings(int32_t width, int32_t height, const char* language) {
        std::filesystem::remove_all(harness.Folder() + "/qazo");
        harness.WindowSettings(width, height);
        std::ofstream(harness.Folder() + "/qazo/save_settings.ini", std::ios::app)
            << "language=\"" << language << "\"\nshader_on=\"0\"\n";
    }
    // The player's save: the JSON of its ROOT's map.
    void Save(const std::string& fields) {
        std::ofstream(harness.Folder() + "/qazo/save_data_release.sav", std::ios::binary | std::ios::trunc)
            << R"({"ROOT":[)" << fields << "]}" << '\0';
    }
    // The pictures at the frames (the watcher's, counted from 1), only they rasterised.
    GameRun Shots(const Script& script, std::initializer_list<int32_t> frames, const std::string& display = "") {
        std::vector<std::string> extra;
        std::vector<int32_t> drawn;
        for (int32_t frame : frames) {
            extra.insert(extra.end(), {"-tutorial-shot-at", std::to_string(frame)});
            drawn.push_back(frame - 1);
        }
        for (const std::string& arg : DrawOnly(drawn)) extra.push_back(arg);
        return harness.RunDrawn(TUTORIAL_DATA_FILE, harness.Record("shots.rec", script.Frames()), extra, 600, "", display);
    }
    std::string Shot(int32_t frame) const { return harness.Folder() + "/qazo/tutorial_" + std::to_string(frame) + ".png"; }

    GameHarness harness;
};

// With Russian chosen, every bubble of the tutorial from its first line to the boss's reward has
// its words (the Russian sheet's where it has them, else the English ones), never the portrait and
// the arrow alone; the lessons run their whole course.
TEST_F(ReadableTextsEndToEnd, InRussianEveryBubbleOfTheTutorialHasItsWords) {
    Settings(1820, 1024, "RU");
    Script script(1820, 1024);
    script.Wait(200).Click(kPlayButton).Until(592).Talk(4).Until(1084).Talk(1).Until(1787).Talk(2).Until(2020).TakeThreeCards();
    script.Until(2237).Talk(4).Until(3595).TakeThreeCards().Until(4326).Talk(3).Until(4786).Talk(4).Until(5187).TakeThreeCards(kBossCards);
    script.Wait(60);
    const GameRun run = harness.Run(TUTORIAL_DATA_FILE, harness.Record("ru.rec", script.Frames()), {}, 240,
                                    "frame " + std::to_string(script.Length() - 1) + " hash");
    EXPECT_FALSE(run.Says("ERROR")) << run.output;
    // The watcher's "bubble: <text>", said at each change of the bubble on show.
    std::vector<std::string> bubbles;
    const std::string said = ": bubble: ";
    for (size_t at = run.output.find(said); at != std::string::npos; at = run.output.find(said, at + 1)) {
        const size_t end = run.output.find('\n', at);
        bubbles.push_back(run.output.substr(at + said.size(), end - at - said.size()));
    }
    // The welcome's four, the cursed deck's, the first reward's two, the hand lesson's four, the
    // artifact lesson's three and the boss reward's four.
    EXPECT_GE(bubbles.size(), 18u) << run.output;
    for (const std::string& bubble : bubbles) EXPECT_NE(bubble.find_first_not_of(' '), std::string::npos) << run.output;
    EXPECT_TRUE(run.Says(": enemies MrHuggles") || run.Says(": run GetNewCards, floor 0 stage 3")) << run.output;
}

// The language list, opened from the main menu's flag, after Russian was chosen from it: each
// flag shows its language's code, the current one (top right) "RU", the menu in Russian.
TEST_F(ReadableTextsEndToEnd, GoldenPictureOfTheLanguageListEachFlagNamingItsLanguage) {
    Settings(1280, 720, "EN");
    Script script(1280, 720);
    script.Wait(200).Click(kFlag).Wait(20).Click(kRussianFlag).Wait(20).Click(kFlag).Point(kClear).Wait(40);
    const int32_t shot = script.Length() - 5;
    const GameRun run = Shots(script, {shot});
    EXPECT_FALSE(run.Says("ERROR")) << run.output;
    test_support::ExpectGoldenFile(RUNNER_E2E_GOLDEN, "language_list", Shot(shot), 1280, 720, 0, run.output);
    std::ifstream settings(harness.Folder() + "/qazo/save_settings.ini");
    const std::string kept((std::istreambuf_iterator<char>(settings)), std::istreambuf_iterator<char>());
    EXPECT_NE(kept.find("language=\"RU\""), std::string::npos) << kept;
}

// The quest board's gold section for a player partway through two of its quests: the titles
// white and the counts light on the dark rows, over the green of the progress bars as beside them.
TEST_F(ReadableTextsEndToEnd, GoldenPictureOfTheQuestBoardsTitlesAndCountsOverTheirBars) {
    Settings(1280, 720, "EN");
    Save(R"({"Trained":true,"Gold":25.0,"GoldForEnemiesNumCurrent":40.0,"GoldForGoblinsNumCurrent":9.0})");
    Script script(1280, 720);
    script.Wait(200).Click(kPlayButton).Wait(70).Click(kHubQuests).Wait(40).Click(kGoldSection).Point(kBelowRows).Wait(60);
    const int32_t shot = script.Length() - 5;
    const GameRun run = Shots(script, {shot});
    EXPECT_FALSE(run.Says("ERROR")) << run.output;
    test_support::ExpectGoldenFile(RUNNER_E2E_GOLDEN, "quest_board", Shot(shot), 1280, 720, 0, run.output);
}

// In a real window, in Russian: the hub names the knight as the fight does ("Рыцарь", from the
// Names sheet, where the Game sheet's row has no Russian), over his figure and on the hero panel
// a click on him opens.
TEST_F(ReadableTextsEndToEnd, GoldenPicturesInARealWindowOfTheHubNamingTheKnightInRussianAsTheFightDoes) {
    const x_display::XDisplay x(false);
    ASSERT_FALSE(x.Name().empty()) << "no X server";
    Settings(1280, 720, "RU");
    Save(R"({"Trained":true})");
    Script script(1280, 720);
    script.Wait(200).Click(kPlayButton).Point(kClear).Wait(70);
    const int32_t hub = script.Length() - 5;
    script.Click(kKnight).Point(kClear).Wait(60);
    const int32_t panel = script.Length() - 5;
    const GameRun run = Shots(script, {hub, panel}, x.Name());
    EXPECT_FALSE(run.Says("ERROR")) << run.output;
    test_support::ExpectGoldenFile(RUNNER_E2E_GOLDEN, "hub_russian", Shot(hub), 1280, 720, 0, run.output);
    test_support::ExpectGoldenFile(RUNNER_E2E_GOLDEN, "hero_panel_russian", Shot(panel), 1280, 720, 0, run.output);
}

// In a real window of 998 x 560: the bestiary's knight cards of the mythical and epic rows, each
// card's text inside its plate ("Attack 1 times; once more each time it is played this run" ran
// its fourth line over the plate and the picture's frame).
TEST_F(ReadableTextsEndToEnd, GoldenPictureInARealWindowOfTheBestiarysCardsEachTextOnItsPlate) {
    const x_display::XDisplay x(false);
    ASSERT_FALSE(x.Name().empty()) << "no X server";
    Settings(998, 560, "EN");
    Save(R"({"Trained":true})");
    Script script(998, 560);
    script.Wait(200).Click(kPlayButton).Wait(70).Click(kHubBestiary).Wait(40).Point(kBelowRows).Wheel(true, 5).Wait(60);
    const int32_t shot = script.Length() - 5;
    const GameRun run = Shots(script, {shot}, x.Name());
    EXPECT_FALSE(run.Says("ERROR")) << run.output;
    test_support::ExpectGoldenFile(RUNNER_E2E_GOLDEN, "bestiary_cards", Shot(shot), 998, 560, 0, run.output);
}

}  // namespace readable_texts_e2e_test
