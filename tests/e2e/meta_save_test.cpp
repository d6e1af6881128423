// The game's save in the real runner: a first start writes the save, its backup is made by the
// next start's load, progress and settings put into the files are loaded by the next run (the
// window made as the settings say) and written back at its end, and a save cut short is kept
// aside while the backup carries the progress on.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/e2e/game_harness.h"

namespace meta_save_e2e_test {

using namespace game_harness;

class MetaSaveEndToEnd : public ::testing::Test {
protected:
    std::string Area() const { return harness.Folder() + "/qazo/"; }
    std::string ReadFile(const std::string& name) const {
        std::ifstream in(Area() + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void WriteFile(const std::string& name, const std::string& bytes) const {
        std::ofstream(Area() + name, std::ios::binary | std::ios::trunc) << bytes;
    }
    // One start of the game, ended as Ctrl+C ends it once a few frames have run.
    GameRun Start(const char* label) {
        return harness.Run(GAME_DATA_FILE, harness.Record(std::string(label) + ".rec", Idle(600)), {}, 60, "frame 10 hash");
    }
    GameHarness harness;
};

TEST_F(MetaSaveEndToEnd, ASaveWrittenByOneRunIsLoadedByTheNext) {
    const GameRun first = Start("first");
    EXPECT_FALSE(first.signalled) << first.output;
    EXPECT_TRUE(first.Says("file is cringe")) << first.output;
    const std::string written = ReadFile("save_data_release.sav");
    ASSERT_FALSE(written.empty()) << first.output;
    EXPECT_EQ(written.back(), '\0');
    EXPECT_NE(written.find("\"Gold\":0.0"), std::string::npos);
    EXPECT_NE(ReadFile("save_settings.ini").find("language=\"EN\""), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(Area() + "save_data_backup.sav"));

    // Progress the next run must find: gold and an unlocked hero.
    std::string edited = written;
    edited.replace(edited.find("\"Gold\":0.0"), 10, "\"Gold\":1234.0");
    const size_t bomb = edited.find("\"BombGuyAvailable\":");
    ASSERT_NE(bomb, std::string::npos);
    edited.replace(bomb, edited.find_first_of(",}", bomb) - bomb, "\"BombGuyAvailable\":3");
    WriteFile("save_data_release.sav", edited);
    // And settings the player chose: the next run applies them at start and writes them back.
    WriteFile("save_settings.ini",
              "[settings]\r\nlanguage=\"DE\"\r\nfull_screen=\"0.000000\"\r\nresolution_width=\"700.000000\"\r\n"
              "resolution_height=\"400.000000\"\r\nshader_on=\"0.000000\"\r\nautosort=\"2.000000\"\r\n"
              "master_valume=\"0.300000\"\r\nsfx_valume=\"0.600000\"\r\n");

    const GameRun second = Start("second");
    EXPECT_FALSE(second.signalled) << second.output;
    EXPECT_FALSE(second.Says("file is cringe")) << second.output;
    const std::string again = ReadFile("save_data_release.sav");
    EXPECT_NE(again.find("\"Gold\":1234.0"), std::string::npos) << again.substr(0, 200);
    EXPECT_NE(again.find("\"BombGuyAvailable\":3"), std::string::npos);
    // The complete load made the backup.
    EXPECT_EQ(ReadFile("save_data_backup.sav"), edited);
    const std::string settings = ReadFile("save_settings.ini");
    for (const char* line : {"language=\"DE\"", "full_screen=\"0.000000\"", "resolution_width=\"700.000000\"",
                             "resolution_height=\"400.000000\"", "shader_on=\"0.000000\"", "shake_on=\"1.000000\"",
                             "autosort=\"2.000000\"", "master_valume=\"0.300000\"", "music_valume=\"1.000000\"",
                             "sfx_valume=\"0.600000\""})
        EXPECT_NE(settings.find(line), std::string::npos) << line << "\n" << settings;

    // A save cut short: kept aside, the backup's progress goes on.
    WriteFile("save_data_release.sav", again.substr(0, again.size() / 2));
    const GameRun third = Start("third");
    EXPECT_FALSE(third.signalled) << third.output;
    EXPECT_TRUE(third.Says("cut short")) << third.output;
    EXPECT_EQ(ReadFile("save_data_release.sav.bad"), again.substr(0, again.size() / 2));
    EXPECT_NE(ReadFile("save_data_release.sav").find("\"Gold\":1234.0"), std::string::npos);
}

// A save from elsewhere whose numbers no save of the game holds (NaN, infinities, 1e400, and the
// marks the runner's own writer gives them) in the gold, the potions, a level and a quest: the
// game starts with the fields' defaults, says each in a line, and writes none of them back.
TEST_F(MetaSaveEndToEnd, ASaveOfNumbersTheGameNeverWritesStartsWithTheDefaultsAndWritesNoneBack) {
    const GameRun first = Start("first");
    std::string edited = ReadFile("save_data_release.sav");
    ASSERT_FALSE(edited.empty()) << first.output;
    const struct {
        const char* key;
        const char* planted;
        const char* said;  // the value as the file holds it, and what is used
    } planted[] = {
        {"Gold", "NaN", "NaN, 0"},
        {"CardPotionLvl", "Infinity", "Infinity, 1"},
        {"EventPotionSelectedLvl", "\"@@nan$$\"", "\"@@nan$$\", 1"},
        {"JungleAvailable", "1e400", "1e400, 0"},
        {"HungryGuyNumCurrent", "\"@@-infinity$$\"", "\"@@-infinity$$\", 0"},
        {"CardsPickStage", "\"@@inf$$\"", "\"@@inf$$\", 0"},
    };
    for (const auto& p : planted) {
        const size_t at = edited.find(std::string("\"") + p.key + "\":");
        ASSERT_NE(at, std::string::npos) << p.key;
        const size_t value = at + std::strlen(p.key) + 3;
        edited.replace(value, edited.find_first_of(",}", value) - value, p.planted);
    }
    const size_t completions = edited.find("\"JungleCompletedByHero\":[false");
    ASSERT_NE(completions, std::string::npos);
    edited.replace(completions + std::strlen("\"JungleCompletedByHero\":["), 5, "NaN");
    WriteFile("save_data_release.sav", edited);

    const GameRun second = Start("second");
    EXPECT_FALSE(second.signalled) << second.output;
    for (const auto& p : planted) {
        EXPECT_TRUE(second.Says(std::string("save_data_release.sav: ") + p.key + " was " + p.said + " is used\n")) << p.key << second.output;
    }
    EXPECT_TRUE(second.Says("save_data_release.sav: JungleCompletedByHero[0] was NaN, false is used\n")) << second.output;
    const std::string again = ReadFile("save_data_release.sav");
    EXPECT_EQ(again.find("@@"), std::string::npos) << again.substr(0, 400);
    for (const char* member : {"\"Gold\":0.0", "\"CardPotionLvl\":1.0", "\"EventPotionSelectedLvl\":1.0", "\"JungleCompletedByHero\":[false"})
        EXPECT_NE(again.find(member), std::string::npos) << member;
}

// A list of two million entries (card ids of no card, completions of a level) starts the game as
// its own save does and is not written back: the next save is the size of the game's own, and the
// start after it makes the backup so too.
TEST_F(MetaSaveEndToEnd, ListsOfMillionsStartAndTheSaveShrinksBackToTheGamesOwnSize) {
    Start("first");
    Start("own");  // the game's own save as a load writes it back
    const std::string own = ReadFile("save_data_release.sav");
    ASSERT_FALSE(own.empty());
    auto repeated = [](const char* value, size_t n) {
        std::string text;
        text.reserve(n * (std::strlen(value) + 1));
        for (size_t i = 0; i < n; ++i) text += (i ? "," : "") + std::string(value);
        return text;
    };
    const struct {
        const char* key;
        const char* value;
    } lists[] = {{"BarelyCards", "100000"}, {"SwampCompletedByHero", "true"}};
    for (const auto& list : lists) {
        SCOPED_TRACE(list.key);
        std::string save = own;
        const size_t at = save.find(std::string("\"") + list.key + "\":[");
        ASSERT_NE(at, std::string::npos);
        const size_t open = save.find('[', at), close = save.find(']', open);
        save.replace(open + 1, close - open - 1, repeated(list.value, 2000000));
        WriteFile("save_data_release.sav", save);
        const GameRun run = Start(list.key);
        EXPECT_FALSE(run.signalled) << run.output.substr(0, 2000);
        EXPECT_TRUE(run.Says(std::string("save_data_release.sav: ") + list.key + " holds 2000000 values, more than the "))
            << run.output.substr(0, 2000);
        EXPECT_EQ(ReadFile("save_data_release.sav").size(), own.size());
        Start("after");
        EXPECT_EQ(ReadFile("save_data_backup.sav").size(), own.size());
    }
}

// A window size no display shows, written into the settings by hand or by a damaged file, and
// volumes of no number (a decimal comma, a word): the game starts and runs all the same, says
// what it used instead, and writes back a size the display holds and the volumes it used, none
// of them 0.
TEST_F(MetaSaveEndToEnd, ASettingNoDisplayShowsNeverStopsAStart) {
    std::filesystem::create_directories(Area());
    WriteFile("save_settings.ini", "[settings]\r\nfull_screen=\"0.000000\"\r\nresolution_width=\"16384.000000\"\r\n"
                                   "resolution_height=\"16384.000000\"\r\nmaster_valume=\"40.000000\"\r\n"
                                   "music_valume=\"0,5\"\r\nsfx_valume=\"x\"\r\n");
    const GameRun run = Start("huge");
    EXPECT_FALSE(run.signalled) << run.output;
    EXPECT_FALSE(run.Says("Invalid surface dimensions")) << run.output;
    EXPECT_TRUE(run.Says("frame 10 hash")) << run.output;
    for (const char* said : {"save_settings.ini: resolution_width was \"16384.000000\", 1280 is used",
                             "save_settings.ini: resolution_height was \"16384.000000\", 720 is used",
                             "save_settings.ini: master_valume was \"40.000000\", 1 is used",
                             "save_settings.ini: music_valume was \"0,5\", 0.5 is used", "save_settings.ini: sfx_valume was \"x\", 1 is used"})
        EXPECT_TRUE(run.Says(said)) << said << "\n" << run.output;
    const std::string settings = ReadFile("save_settings.ini");
    EXPECT_EQ(settings.find("16384"), std::string::npos) << settings;
    for (const char* line : {"master_valume=\"1.000000\"", "music_valume=\"0.500000\"", "sfx_valume=\"1.000000\""})
        EXPECT_NE(settings.find(line), std::string::npos) << line << "\n" << settings;
}

}  // namespace meta_save_e2e_test
