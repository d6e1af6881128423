// The save file and the settings files: what SaveData writes (shape, keys, kinds), a save read
// back into fresh catalogues, the loader's rule for each key, the files' damaged and missing
// cases (a damaged save kept aside, the backup taken, a fresh start), the settings applied at
// start, and a writer killed hundreds of times mid-save leaving the old or the new save whole.
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "runner/platform/sanitizers.h"
#include "tests/support/file_overrides.h"
#include "tests/support/json_c_refusal.h"
#include "tests/support/platform_test_support.h"
#include "tests/support/time_scale.h"
#include "runner/host/input_host.h"
#include "runner/input/interaction_builtins.h"
#include "runner/net/async_requests.h"
#include "runner/platform/json_c_heap.h"
#include "runner/platform/thread.h"
#include "runner/window/dialogs.h"
#include "runner/window/window.h"
#include "tests/support/user_locale.h"
#include "tests/game/meta/meta_files_world.h"

extern char** environ;

namespace game_test {
namespace meta_save_test {

using namespace zvs;

constexpr const char* kSave = "save_data_release.sav";
constexpr const char* kBackup = "save_data_backup.sav";
constexpr const char* kDamaged = "save_data_release.sav.bad";

// A save area that refuses writes while the result lives: files past `bytes` (the process's file
// size limit, as a full disk refuses the bytes past its room), or every new file in `folder` (made
// read-only, as a player's process finds it also when the test runs as root).
std::shared_ptr<void> FileSizeLimit(rlim_t bytes) {
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit small{bytes, saved.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &small);
    return std::shared_ptr<void>(nullptr, [saved](void*) {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        ::signal(SIGXFSZ, SIG_DFL);
    });
}
std::shared_ptr<void> ReadOnly(const std::string& folder) {
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    auto lowered = std::make_shared<WithoutFileOverrides>();
    return std::shared_ptr<void>(nullptr, [lowered, folder](void*) mutable {
        lowered.reset();
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    });
}

class MetaSaveTest : public MetaFilesWorld {
protected:
    void SetUp() override {
        MetaFilesWorld::SetUp();
        testing::internal::CaptureStdout();
        StartGame();
        testing::internal::GetCapturedStdout();
    }
    void TearDown() override {
        if (!(document == Value())) top->Call(fn<"ds_map_destroy">, document);
        MetaFilesWorld::TearDown();
    }
    // The game as a new start finds it: first-start catalogues and fields.
    void FreshState() {
        meta.Call(v<"SetStuff">);
        Global()[v<"Gold">] = 0;
        meta[v<"CardsPick">] = 4;
        meta[v<"Trained">] = false;
        meta[v<"PlusOpen">] = false;
        meta[v<"HeroChosen">] = 0;
        meta[v<"PotionPull">] = top->Call(fn<"array_create">, 3, noone);
    }
    // LoadData, its output kept.
    std::string Load() {
        testing::internal::CaptureStdout();
        meta.Call(v<"LoadData">);
        return testing::internal::GetCapturedStdout();
    }
    std::string SaveBytes() { return Read(save + kSave); }
    bool Has(const char* file) { return std::filesystem::exists(save + file); }
    // The settings file of that text read by LoadSettings, the calls it makes recorded afresh:
    // what it said, each line's file name left out.
    std::string LoadSettingsOf(const std::string& text) {
        SaveFile("save_settings.ini", text);
        Seen() = Calls{};
        testing::internal::CaptureStdout();
        meta.Call(v<"LoadSettings">);
        std::string said = testing::internal::GetCapturedStdout();
        for (size_t at = 0; (at = said.find("save_settings.ini: ", at)) != std::string::npos;) said.erase(at, 19);
        return said;
    }
};

TEST_F(MetaSaveTest, TheSaveIsOneJsonObjectAndAZeroByteWithEveryKeyOfItsKind) {
    meta.Call(v<"SaveData">);
    const std::string bytes = SaveBytes();
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.back(), '\0');
    EXPECT_EQ(bytes.find('\0'), bytes.size() - 1);
    EXPECT_EQ(bytes.rfind("{\"ROOT\":[{", 0), 0u);
    EXPECT_EQ(bytes.find(' '), std::string::npos);
    const Value map = SaveMapOf(bytes);
    // 116 gear keys less the shared one, 15 heroes, 157 artifacts less the shared PetArmor, 16
    // potions by 3, 17 levels by 3, 35 fixed keys, and the format's version.
    EXPECT_EQ(top->Call(fn<"ds_map_size">, map).AsInt32(), 115 + 15 + 156 + 48 + 51 + 69 * 4 + 29 + 1);
    struct Key {
        const char* key;
        const char* text;  // as written in the file
    };
    const Key keys[] = {
        {"Gold", "\"Gold\":0.0"},           {"CardsPick", "\"CardsPick\":4.0"},   {"Trained", "\"Trained\":false"},
        {"HeroChosen", "\"HeroChosen\":0"}, {"LevelChosen", "\"LevelChosen\":0.0"}, {"PotionPull", "\"PotionPull\":[-4.0,-4.0,-4.0]"},
        {"BarelyCards", "\"BarelyCards\":[]"}, {"BarelyGear", "\"BarelyGear\":[]"}, {"PlusMode", "\"PlusMode\":false"},
        {"SaveVersion", "\"SaveVersion\":1"},
        // Each catalogue's state in the kind its entries are made with: integers, reals, booleans.
        {"gear", "\"WeaponMarkAvailable\":1"}, {"free gear", "\"WeaponSlowdownAvailable\":2"},
        {"hero", "\"HungryGuyAvailable\":0"}, {"artifact", "\"AttacksMaimAvailable\":2"},
        {"potion", "\"CardPotionAvailable\":0"}, {"potion level", "\"CardPotionLvl\":1.0"},
        {"level", "\"JungleAvailable\":0"}, {"level completed", "\"JungleCompleted\":false"},
        {"quest", "\"HungryGuyNumCurrent\":0.0"}, {"feature", "\"CardsSortingAvailable\":1"},
        {"feature stage", "\"CardsPickStage\":0.0"},
    };
    // A whole member: its value ends where the text does.
    for (const Key& k : keys) {
        const size_t at = bytes.find(k.text);
        ASSERT_NE(at, std::string::npos) << k.key;
        const char after = bytes[at + std::string(k.text).size()];
        EXPECT_TRUE(after == ',' || after == '}') << k.key << ": " << bytes.substr(at, 40);
    }
    EXPECT_EQ(top->Call(fn<"ds_list_size">, top->Call(fn<"ds_map_find_value">, map, "JungleCompletedByHero")).AsInt32(), 15);
    EXPECT_EQ(top->Call(fn<"ds_map_find_value">, map, "WeaponAttackUpAvailable").AsInt32(), 1);
    EXPECT_EQ(top->Call(fn<"ds_map_find_value">, map, "KnightGuyAvailable").AsInt32(), 3);
}

TEST_F(MetaSaveTest, ProgressSavedIsProgressLoaded) {
    Entry("Gears", "WeaponShowel")[v<"Available">] = 3;
    Entry("Heroes", "BombGuy")[v<"Available">] = 3;
    Entry("Artifacts", "ExhaustDoubleExhaust")[v<"Available">] = 3;
    const Value card = Entry("Potions", "CardPotion");
    card[v<"Available">] = 1;
    card[v<"Lvl">] = 3;
    card[v<"SelectedLvl">] = 2;
    Entry("Levels", "Jungle")[v<"Completed">] = true;
    Entry("Levels", "Jungle")[v<"Available">] = 3;
    Entry("Levels", "Jungle").Call(v<"CompletedByHeroSet">, 2, true);
    Entry("GameplayStuff", "CardsPick").Call(v<"BuyFunc">);
    Entry("GameplayStuff", "CardsPick").Call(v<"BuyFunc">);
    Global()[v<"Gold">] = 321;
    meta[v<"Trained">] = true;
    meta[v<"PlusOpen">] = true;
    Value pull = meta[v<"PotionPull">];
    pull[1] = Entry("Potions", "EventPotion");
    meta[v<"PotionPull">] = pull;
    meta.Call(v<"SetHero">, 2);
    Member(Catalogue("Gears"), "BarelyGear").Call(v<"Add">, Entry("Gears", "WeaponShowel"));
    Member(Catalogue("Gears"), "BarelyGear").Call(v<"Add">, Entry("Gears", "WeaponMark"));
    Member(Catalogue("Artifacts"), "BarelyArtifacts").Call(v<"Add">, Entry("Artifacts", "Stances"));
    meta.Call(v<"SaveData">);

    FreshState();
    Load();
    EXPECT_EQ(Value(Entry("Gears", "WeaponShowel")[v<"Available">]).AsInt32(), 3);
    EXPECT_EQ(Value(Entry("Heroes", "BombGuy")[v<"Available">]).AsInt32(), 3);
    EXPECT_EQ(Value(Entry("Artifacts", "ExhaustDoubleExhaust")[v<"Available">]).AsInt32(), 3);
    EXPECT_EQ(Value(Entry("Potions", "CardPotion")[v<"Lvl">]).AsInt32(), 3);
    EXPECT_EQ(Value(Entry("Potions", "CardPotion")[v<"SelectedLvl">]).AsInt32(), 2);
    EXPECT_EQ(Value(Entry("Potions", "CardPotion")[v<"Available">]).AsInt32(), 1);
    EXPECT_TRUE(Value(Entry("Levels", "Jungle")[v<"Completed">]).AsBool());
    EXPECT_TRUE(Entry("Levels", "Jungle").Call(v<"CompletedByHeroGet">, 2).AsBool());
    EXPECT_FALSE(Entry("Levels", "Jungle").Call(v<"CompletedByHeroGet">, 1).AsBool());
    EXPECT_EQ(Value(Entry("GameplayStuff", "CardsPick")[v<"Stage">]).AsInt32(), 2);
    EXPECT_EQ(Value(Entry("GameplayStuff", "CardsPick")[v<"Price">]).AsInt32(), 40);
    EXPECT_EQ(Value(meta[v<"CardsPick">]).AsInt32(), 6);
    EXPECT_EQ(Value(Global()[v<"Gold">]).AsInt32(), 321);
    EXPECT_TRUE(Value(meta[v<"Trained">]).AsBool());
    EXPECT_TRUE(Value(meta[v<"PlusOpen">]).AsBool());
    EXPECT_TRUE(Value(meta[v<"PotionPull">])[1] == Entry("Potions", "EventPotion"));
    EXPECT_TRUE(Value(meta[v<"PotionPull">])[0] == noone);
    EXPECT_TRUE(Value(meta[v<"HeroStructChosen">]) == Entry("Heroes", "BowGuy"));
    const Value barelyGear = Member(Catalogue("Gears"), "BarelyGear");
    ASSERT_EQ(barelyGear.Call(v<"Length">).AsInt32(), 2);
    EXPECT_TRUE(barelyGear.Call(v<"Find">, 0) == Entry("Gears", "WeaponShowel"));
    EXPECT_TRUE(barelyGear.Call(v<"Find">, 1) == Entry("Gears", "WeaponMark"));
    EXPECT_TRUE(Member(Catalogue("Artifacts"), "BarelyArtifacts").Call(v<"Find">, 0) == Entry("Artifacts", "Stances"));
    // A complete load leaves the backup a copy of the save.
    EXPECT_EQ(Read(save + kBackup), SaveBytes());
}

// A returning player's save read with each of json-c's blocks refused in turn, through the parse
// and past it: where one was refused the read ends the game for want of memory (std::bad_alloc,
// the runner's end for it), the save and its backup as they were and nothing set aside; where
// none was the progress is read. A refused copy of a member's name crashed inside json-c.
TEST_F(MetaSaveTest, ASaveReadWhoseBlocksJsonCIsRefusedEndsForWantOfMemoryWithTheSaveAsItWas) {
    Global()[v<"Gold">] = 321;
    Entry("Heroes", "BombGuy")[v<"Available">] = 3;
    meta.Call(v<"SaveData">);
    const std::string good = SaveBytes();
    // The blocks a whole read asks; each of the first 200 refused, then some 100 spread past them
    // to one past the last.
    constexpr int64_t kFar = int64_t(1) << 40;
    // A first read writes the backup, which every read after it reads too.
    FreshState();
    Load();
    FreshState();
    JsonCHeap_FailAfter(kFar);
    Load();
    const int64_t blocks = kFar - JsonCHeap_FailAfter(-1);
    ASSERT_GT(blocks, 200);
    std::vector<int64_t> refusing;
    for (int64_t n = 0; n < blocks; n += n < 200 ? 1 : std::max<int64_t>(1, (blocks - 200) / 100)) refusing.push_back(n);
    refusing.push_back(blocks);
    int64_t ended = 0;
    for (const int64_t n : refusing) {
        SCOPED_TRACE("block " + std::to_string(n + 1) + " of " + std::to_string(blocks) + " refused");
        FreshState();
        const bool backup = Has(kBackup);
        const std::string backupBytes = backup ? Read(save + kBackup) : "";
        bool thrown = false, pastTheRead = false;
        platform_test::ConsoleCapture console;
        testing::internal::CaptureStdout();
        {
            const test_support::JsonCRefusal refusal(n);
            try {
                meta.Call(v<"LoadData">);
            } catch (const std::bad_alloc&) {
                thrown = true;
            }
            pastTheRead = !refusal.Refused();
        }
        testing::internal::GetCapturedStdout();
        const std::string said = console.Text();
        EXPECT_EQ(pastTheRead, n == blocks);
        EXPECT_EQ(SaveBytes(), good);
        EXPECT_FALSE(Has("save_data_release.sav.bad"));
        if (pastTheRead) {
            EXPECT_FALSE(thrown) << said;
            EXPECT_EQ(Value(Global()[v<"Gold">]).AsInt32(), 321);
            EXPECT_EQ(Value(Entry("Heroes", "BombGuy")[v<"Available">]).AsInt32(), 3);
        } else {
            ended += thrown;
            EXPECT_TRUE(thrown) << said;
            EXPECT_NE(said.find("json_decode: out of memory while reading a text of "), std::string::npos) << said;
            EXPECT_EQ(Has(kBackup), backup);
            if (backup) {
                EXPECT_EQ(Read(save + kBackup), backupBytes);
            }
        }
    }
    EXPECT_GT(ended, 200);
}

TEST_F(MetaSaveTest, EachKeyPassesItsCheck) {
    struct Case {
        const char* what;
        const char* saveMap;
        std::function<void(MetaSaveTest&)> check;
    };
    auto available = [&](const char* catalogue, const char* entry) {
        return Value(Entry(catalogue, entry)[v<"Available">]).AsReal();
    };
    const Case cases[] = {
        {"a gear state stored as text is ignored", R"({"WeaponMarkAvailable":"2"})",
         [&](MetaSaveTest&) { EXPECT_EQ(available("Gears", "WeaponMark"), 1); }},
        {"artifacts only rise", R"({"CritChanceAvailable":1,"BlockMarkAvailable":3})",
         [&](MetaSaveTest&) {
             EXPECT_EQ(available("Artifacts", "KnightCritChance"), 2);
             EXPECT_EQ(available("Artifacts", "KnightBlockMark"), 3);
         }},
        {"more cards than eight are eight", R"({"CardsPick":12})",
         [&](MetaSaveTest&) { EXPECT_EQ(Value(meta[v<"CardsPick">]).AsInt32(), 8); }},
        {"five cards are five", R"({"CardsPick":5})", [&](MetaSaveTest&) { EXPECT_EQ(Value(meta[v<"CardsPick">]).AsInt32(), 5); }},
        {"a fourth stage ends the offer whatever was stored", R"({"CardsPickStage":4,"CardsPickAvailable":1})",
         [&](MetaSaveTest&) { EXPECT_EQ(available("GameplayStuff", "CardsPick"), 3); }},
        {"the tutorial keeps its state", R"({"TutorialAvailable":0,"TutorialCompleted":true})",
         [&](MetaSaveTest&) {
             EXPECT_EQ(available("Levels", "Tutorial"), 3);
             EXPECT_TRUE(Value(Entry("Levels", "Tutorial")[v<"Completed">]).AsBool());
         }},
        {"short completions are padded to every hero, long ones cut to them (the game writes one a hero)",
         R"({"JungleCompletedByHero":[true,false],"TownCompletedByHero":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,1,0,1]})",
         [&](MetaSaveTest&) {
             const Value jungle = Entry("Levels", "Jungle")[v<"CompletedByHero">];
             EXPECT_EQ(jungle.Length(), 15);
             EXPECT_TRUE(jungle[0].AsBool());
             EXPECT_TRUE(jungle[14] == Value(false));
             const Value town = Entry("Levels", "Town")[v<"CompletedByHero">];
             EXPECT_EQ(town.Length(), 15);
             EXPECT_TRUE(town[14].AsBool());
         }},
        {"potion slots: a position, an empty slot, text, a position of no potion", R"({"PotionPull":[3,-4,"x"]})",
         [&](MetaSaveTest&) {
             const Value pull = meta[v<"PotionPull">];
             EXPECT_TRUE(pull[0] == Entry("Potions", "EventPotion"));
             EXPECT_TRUE(pull[1] == noone);
             EXPECT_TRUE(pull[2] == noone);
         }},
        {"a slot naming no potion stays empty", R"({"PotionPull":[99]})",
         [&](MetaSaveTest&) { EXPECT_TRUE(Value(meta[v<"PotionPull">])[0] == noone); }},
        {"a loadout id twice is listed once (the loadout takes an entry once); an id of no entry adds nothing",
         R"({"BarelyGear":[5,999,5,2]})",
         [&](MetaSaveTest&) {
             const Value gear = Member(Catalogue("Gears"), "BarelyGear");
             EXPECT_EQ(gear.Call(v<"Length">).AsInt32(), 2);
             EXPECT_TRUE(gear.Call(v<"Find">, 0) == Entry("Gears", "HeadBlockAttackTime"));
         }},
        {"potion levels stay within the potion's prices", R"({"CardPotionLvl":7,"CardPotionSelectedLvl":9,"EarnPotionSelectedLvl":-2})",
         [&](MetaSaveTest&) {
             EXPECT_EQ(Value(Entry("Potions", "CardPotion")[v<"Lvl">]).AsInt32(), 3);
             EXPECT_EQ(Value(Entry("Potions", "CardPotion")[v<"SelectedLvl">]).AsInt32(), 3);
             EXPECT_EQ(Value(Entry("Potions", "EarnPotion")[v<"SelectedLvl">]).AsInt32(), 1);
         }},
        {"gold that is no number leaves the gold", R"({"Gold":"lots"})",
         [&](MetaSaveTest&) { EXPECT_EQ(Value(Global()[v<"Gold">]).AsInt32(), 55); }},
        {"a hero number of no hero chooses the first hero", R"({"HeroChosen":99})",
         [&](MetaSaveTest&) { EXPECT_TRUE(Value(meta[v<"HeroStructChosen">]) == Entry("Heroes", "KnightGuy")); }},
        {"numbers far out of range choose the first hero and level and leave the slots empty",
         R"({"HeroChosen":1e300,"LevelChosen":-7,"PotionPull":[1e300,-1e300,2.5],"BarelyArtifacts":[1e300]})",
         [&](MetaSaveTest&) {
             EXPECT_TRUE(Value(meta[v<"HeroStructChosen">]) == Entry("Heroes", "KnightGuy"));
             EXPECT_TRUE(Value(meta[v<"LevelStructChosen">]) == Value(meta[v<"Levels">][v<"All">]).Call(v<"Find">, 0));
             const Value pull = meta[v<"PotionPull">];
             EXPECT_TRUE(pull[0] == noone);
             EXPECT_TRUE(pull[1] == noone);
             EXPECT_EQ(Member(Catalogue("Artifacts"), "BarelyArtifacts").Call(v<"Length">).AsInt32(), 0);
         }},
        {"quests take their four keys; one the save lacks (a quest newer than the save) starts open",
         R"({"HungryGuyNumCurrent":3,"HungryGuyCompleted":true,"HungryGuyShowed":"yes"})",
         [&](MetaSaveTest&) {
             const Value hungry = Entry("Quests", "HungryGuy");
             EXPECT_EQ(Value(hungry[v<"NumCurrent">]).AsReal(), 3);
             EXPECT_TRUE(Value(hungry[v<"Completed">]).AsBool());
             EXPECT_FALSE(Value(hungry[v<"Showed">]).AsBool());
             const Value bow = Entry("Quests", "BowGuy");
             EXPECT_EQ(Value(bow[v<"NumCurrent">]).AsReal(), 0);
             EXPECT_FALSE(Value(bow[v<"Awarded">]).AsBool());
         }},
        {"no keys at all: defaults where the loader has them", R"({})",
         [&](MetaSaveTest&) {
             EXPECT_EQ(available("GameplayStuff", "Communism"), 1);
             EXPECT_FALSE(Value(meta[v<"Bestiary">]).AsBool());
             EXPECT_EQ(Value(meta[v<"HeroChosen">]).AsInt32(), 0);
             EXPECT_TRUE(Value(meta[v<"LevelStructChosen">]) == Value(meta[v<"Levels">][v<"All">]).Call(v<"Find">, 0));
             EXPECT_EQ(Value(Global()[v<"Gold">]).AsInt32(), 55);
             EXPECT_EQ(Member(Catalogue("Gears"), "BarelyGear").Call(v<"Length">).AsInt32(), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreshState();
        Global()[v<"Gold">] = 55;
        meta[v<"Bestiary">] = true;
        Entry("Quests", "BowGuy")[v<"NumCurrent">] = 4;
        Entry("Quests", "BowGuy")[v<"Awarded">] = true;
        SaveFile(kSave, SaveText(c.saveMap));
        Load();
        c.check(*this);
    }
}

// A number no save of the game holds, in every spelling JSON and the game's own writer give it
// (json-c reads NaN, Infinity and 1e400; the runner's writer marks them as strings), in the gold,
// the potions, a level's state and completions, a quest's count, the shop's stage, the chosen
// hero and level and the potion slots: each field starts with its default, the console says so,
// and the next save holds no number that is not finite.
TEST_F(MetaSaveTest, ANumberNoSaveHoldsIsTheFieldsDefaultAndIsNeverWrittenBack) {
    const char* spellings[] = {"NaN", "Infinity", "-Infinity", "1e400", "-1e400", "\"@@nan$$\"", "\"@@infinity$$\"", "\"@@-infinity$$\"",
                               "\"@@inf$$\""};
    const char* keys[] = {"Gold", "CardPotionAvailable", "CardPotionLvl", "CardPotionSelectedLvl", "EventPotionSelectedLvl",
                          "JungleAvailable", "JungleCompleted", "HungryGuyNumCurrent", "CardsPickStage", "CardsPick",
                          "HeroChosen", "LevelChosen"};
    for (const char* spelling : spellings) {
        SCOPED_TRACE(spelling);
        FreshState();
        std::string map = "{";
        for (const char* key : keys) map += std::string("\"") + key + "\":" + spelling + ",";
        map += std::string("\"JungleCompletedByHero\":[") + spelling + ",true," + spelling + "],\"PotionPull\":[" + spelling + ",1," +
               spelling + "],\"SaveVersion\":1}";
        SaveFile(kSave, SaveText(map));
        const std::string said = Load();
        EXPECT_EQ(Value(Global()[v<"Gold">]).AsReal(), 0);
        const Value card = Entry("Potions", "CardPotion");
        EXPECT_EQ(Value(card[v<"Available">]).AsReal(), 0);
        EXPECT_EQ(Value(card[v<"Lvl">]).AsReal(), 1);
        EXPECT_EQ(Value(card[v<"SelectedLvl">]).AsReal(), 1);
        EXPECT_EQ(Value(Entry("Potions", "EventPotion")[v<"SelectedLvl">]).AsReal(), 1);
        const Value jungle = Entry("Levels", "Jungle");
        EXPECT_EQ(Value(jungle[v<"Available">]).AsReal(), 0);
        EXPECT_FALSE(Value(jungle[v<"Completed">]).AsBool());
        const Value completed = jungle[v<"CompletedByHero">];
        ASSERT_EQ(completed.Length(), 15);
        EXPECT_TRUE(completed[0] == Value(false));
        EXPECT_TRUE(completed[1].AsBool());
        EXPECT_TRUE(completed[2] == Value(false));
        EXPECT_EQ(Value(Entry("Quests", "HungryGuy")[v<"NumCurrent">]).AsReal(), 0);
        EXPECT_EQ(Value(Entry("GameplayStuff", "CardsPick")[v<"Stage">]).AsReal(), 0);
        EXPECT_EQ(Value(meta[v<"CardsPick">]).AsReal(), 4);
        EXPECT_TRUE(Value(meta[v<"HeroStructChosen">]) == Entry("Heroes", "KnightGuy"));
        EXPECT_EQ(Value(meta[v<"LevelChosen">]).AsReal(), 0);
        const Value pull = meta[v<"PotionPull">];
        EXPECT_TRUE(pull[0] == noone);
        EXPECT_TRUE(pull[1] == Entry("Potions", "RebornPotion"));
        EXPECT_TRUE(pull[2] == noone);
        // A line a value, the first ones in full, the rest counted.
        EXPECT_NE(said.find("save_data_release.sav: CardPotionAvailable was "), std::string::npos) << said;
        EXPECT_NE(said.find(", 0 is used\n"), std::string::npos) << said;
        EXPECT_NE(said.find("save_data_release.sav: and "), std::string::npos) << said;
        meta.Call(v<"SaveData">);
        const std::string written = SaveBytes();
        EXPECT_EQ(written.find("@@"), std::string::npos) << written.substr(0, 300);
        EXPECT_NE(written.find("\"Gold\":0.0"), std::string::npos);
    }
    // A number that is not finite in memory (an operation's) is written as its field's default.
    FreshState();
    const double nan = std::nan(""), inf = HUGE_VAL;
    Global()[v<"Gold">] = nan;
    Entry("Quests", "HungryGuy")[v<"NumCurrent">] = inf;
    Entry("Potions", "CardPotion")[v<"Lvl">] = -inf;
    Entry("GameplayStuff", "CardsPick")[v<"Stage">] = nan;
    Value completed = Entry("Levels", "Jungle")[v<"CompletedByHero">];
    completed[3] = nan;
    Entry("Levels", "Jungle")[v<"CompletedByHero">] = completed;
    meta[v<"CardsPick">] = inf;
    meta.Call(v<"SaveData">);
    const std::string written = SaveBytes();
    EXPECT_EQ(written.find("@@"), std::string::npos) << written.substr(0, 300);
    for (const char* member : {"\"Gold\":0.0,", "\"HungryGuyNumCurrent\":0.0,", "\"CardPotionLvl\":1.0,", "\"CardsPickStage\":0.0,",
                               "\"CardsPick\":4.0,", "\"JungleCompletedByHero\":[false,false,false,false,false"}) {
        std::string also = member;
        if (also.back() == ',') also.back() = '}';
        EXPECT_TRUE(written.find(member) != std::string::npos || written.find(also) != std::string::npos) << member;
    }
}

// A loadout list, a level's completions and the potion slots hold numbers: ids, completions,
// positions. A list or a map among them (which the JSON read stores as the number of the list or
// map it made for it, a number in the catalogues' range), a text or a null is no number of its
// kind: each is dropped with its line (a completion false, a slot empty, an id left out), and the
// next save holds none of them.
TEST_F(MetaSaveTest, AListsEntriesAreTakenOnlyWhenTheyAreNumbersOfTheirKind) {
    std::string maps;
    for (int i = 0; i < 25; ++i) maps += (i ? "," : "") + std::string("{\"Id\":") + std::to_string(i) + "}";
    auto length = [&](const char* catalogue, const char* list) { return Member(Catalogue(catalogue), list).Call(v<"Length">).AsInt32(); };
    const struct {
        const char* what;
        std::string saveMap;
        std::string said;  // the whole console output of the load
        std::function<void()> check;
        std::vector<std::string> written;  // in the next save
    } cases[] = {
        {"loadout lists of only lists and maps: a new player's loadout",
         R"({"BarelyCards":[)" + maps + R"(],"BarelyArtifacts":[[0],[1],{}],"BarelyGear":[{"Id":5},[5]]})",
         [] {
             std::string said;
             for (int i = 0; i < 10; ++i) said += "save_data_release.sav: BarelyCards[" + std::to_string(i) + "] was a map, not an id: dropped\n";
             return said + "save_data_release.sav: and 20 more values that the game does not write there, not taken\n";
         }(),
         [&] {
             EXPECT_EQ(length("Cards", "BarelyCards"), 0);
             EXPECT_EQ(length("Artifacts", "BarelyArtifacts"), 0);
             EXPECT_EQ(length("Gears", "BarelyGear"), 0);
         },
         {"\"BarelyCards\":[]", "\"BarelyArtifacts\":[]", "\"BarelyGear\":[]"}},
        {"lists, maps, a text and a null among ids: the ids are taken", R"({"BarelyGear":[{"Id":5},5,[2],2,"2",null]})",
         "save_data_release.sav: BarelyGear[0] was a map, not an id: dropped\n"
         "save_data_release.sav: BarelyGear[2] was a list, not an id: dropped\n"
         "save_data_release.sav: BarelyGear[4] was \"2\", not an id: dropped\n"
         "save_data_release.sav: BarelyGear[5] was null, not an id: dropped\n",
         [&] {
             const Value gear = Member(Catalogue("Gears"), "BarelyGear");
             ASSERT_EQ(gear.Call(v<"Length">).AsInt32(), 2);
             EXPECT_TRUE(gear.Call(v<"Find">, 0) == Entry("Gears", "HeadBlockAttackTime"));
         },
         {"\"BarelyGear\":[5.0,2.0]"}},
        {"a level's completions", R"({"JungleCompletedByHero":[[true],{"Done":true},true,"true"]})",
         "save_data_release.sav: JungleCompletedByHero[0] was a list, false is used\n"
         "save_data_release.sav: JungleCompletedByHero[1] was a map, false is used\n"
         "save_data_release.sav: JungleCompletedByHero[3] was \"true\", false is used\n",
         [&] {
             const Value jungle = Entry("Levels", "Jungle")[v<"CompletedByHero">];
             ASSERT_EQ(jungle.Length(), 15);
             EXPECT_TRUE(jungle[0] == Value(false));
             EXPECT_TRUE(jungle[1] == Value(false));
             EXPECT_TRUE(jungle[2].AsBool());
             EXPECT_TRUE(jungle[3] == Value(false));
         },
         {"\"JungleCompletedByHero\":[false,false,1.0,false,"}},
        {"the dark tutorial's completions past the heroes", R"({"DarkTutorialCompletedByHero":[)" + [] {
             std::string entries;
             for (int i = 0; i < 16; ++i) entries += i ? ",true" : "true";
             return entries;
         }() + "]}",
         // Once: the dark tutorial is one level, though the catalogue lists it apart too.
         "save_data_release.sav: DarkTutorialCompletedByHero holds 16 values, more than the 15 the game saves there: the rest are dropped\n",
         [&] { EXPECT_EQ(Entry("Levels", "DarkTutorial")[v<"CompletedByHero">].Length(), 15); },
         {"\"DarkTutorialCompletedByHero\":[1.0,1.0,1.0,1.0,1.0,1.0,1.0,1.0,1.0,1.0,1.0,1.0,1.0,1.0,1.0]"}},
        {"the potion slots", R"({"PotionPull":[{"Index":3},[3],3]})",
         "save_data_release.sav: PotionPull[0] was a map, -4 is used\n"
         "save_data_release.sav: PotionPull[1] was a list, -4 is used\n",
         [&] {
             const Value pull = meta[v<"PotionPull">];
             EXPECT_TRUE(pull[0] == noone);
             EXPECT_TRUE(pull[1] == noone);
             EXPECT_TRUE(pull[2] == Entry("Potions", "EventPotion"));
         },
         {"\"PotionPull\":[-4.0,-4.0,3.0]"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FreshState();
        SaveFile(kSave, SaveText(c.saveMap));
        EXPECT_EQ(Load(), c.said);
        c.check();
        testing::internal::CaptureStdout();
        meta.Call(v<"SaveData">);
        testing::internal::GetCapturedStdout();
        const std::string written = SaveBytes();
        for (const std::string& member : c.written) EXPECT_NE(written.find(member), std::string::npos) << member;
    }
}

// A line shows a value the restore does not take as the file holds it: its bytes, whatever the
// read made of them (a number past 32 bits it keeps as 2147483647, a number shown to its last
// digit, a hand edit's spaces, comments and quotes), a long one cut short with its length.
TEST_F(MetaSaveTest, ALineShowsTheValueAsTheFileHoldsIt) {
    const struct {
        const char* what;
        std::string saveMap;
        std::string said;
    } cases[] = {
        {"a hero a hair below three", R"({"HeroChosen":2.9999999999999996})", "HeroChosen was 2.9999999999999996, 0 is used"},
        {"a level of next to nothing", R"({"LevelChosen":1e-320})", "LevelChosen was 1e-320, 0 is used"},
        {"a hero past 32 bits", R"({"HeroChosen":4294967296})", "HeroChosen was 4294967296, 0 is used"},
        {"a stage far below nothing", R"({"CardsPickStage":-1.5E+300})", "CardsPickStage was -1.5E+300, 0 is used"},
        {"a hand edit's spaces and comment", "{\"HungryGuyNumCurrent\" :  -1e-7 /* edited */ }", "HungryGuyNumCurrent was -1e-7, 0 is used"},
        {"a key written with an escape", R"({"Hero\u0043hosen":15})", "HeroChosen was 15, 0 is used"},
        {"a key written twice: the last is read", R"({"HeroChosen":99,"HeroChosen":-3})", "HeroChosen was -3, 0 is used"},
        // As the read takes them: a comment closes at a star-slash whose star follows no star it
        // passed ("/***/" does not close), and a name ends at an escaped NUL.
        {"a comment that runs on past /***/", R"({"HeroChosen":/***/1,"Gold":/* */4294967296})", "HeroChosen was 4294967296, 0 is used"},
        {"a key that ends at an escaped NUL", R"({"HeroChosen":0,"HeroChosen\u0000x":4294967296})", "HeroChosen was 4294967296, 0 is used"},
        {"a text in single quotes", R"({"Gold":'lots'})", "Gold was 'lots', 0 is used"},
        {"a long text", "{\"Gold\":\"" + std::string(40, 'x') + "\"}", "Gold was \"" + std::string(31, 'x') + "... (42 characters), 0 is used"},
        {"a completion", R"({"JungleCompletedByHero":[ 0.5e0 ,true]})", "JungleCompletedByHero[0] was 0.5e0, false is used"},
        {"a potion slot past 32 bits", R"({"PotionPull":[4294967296,-4,-4]})", "PotionPull[0] was 4294967296, -4 is used"},
        {"a completion after a list and a map that hold brackets in texts",
         R"({"JungleCompletedByHero":[[1,"]"],{"a":"]}\"[","b":[{}]},2]})",
         "JungleCompletedByHero[0] was a list, false is used\nsave_data_release.sav: JungleCompletedByHero[1] was a map, false is used\n"
         "save_data_release.sav: JungleCompletedByHero[2] was 2, false is used"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FreshState();
        SaveFile(kSave, SaveText(c.saveMap));
        EXPECT_EQ(Load(), "save_data_release.sav: " + c.said + "\n");
    }
}

// The game writes its save's version as the whole number 1: a higher whole number is a newer
// game's (the save is set aside), and anything else (a number below 1 or between two, a boolean
// the read takes as 1, a text, a list) is no version a game wrote: the save is read as version 1,
// and its line says what the file holds.
TEST_F(MetaSaveTest, ASaveVersionNoGameWroteIsToldAndTheSaveIsReadAsTheFirst) {
    const struct {
        const char* version;
        const char* said;  // the line's value; null: nothing said
        bool newer = false;
    } cases[] = {
        {"1", nullptr}, {"1.0", nullptr}, {"-1", "-1"}, {"-5", "-5"}, {"0.5", "0.5"}, {"1.5", "1.5"}, {"true", "true"},
        {"false", "false"}, {"\"2\"", "\"2\""}, {"[2]", "a list"}, {"null", "null"}, {"2", nullptr, true}, {"1e300", nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        for (const char* file : {kDamaged, kBackup}) std::filesystem::remove(save + file);
        FreshState();
        SaveFile(kSave, SaveText(std::string(R"({"Gold":77.0,"SaveVersion":)") + c.version + "}"));
        const std::string said = Load();
        if (c.newer) {
            // Said as what it is: no damaged save.
            EXPECT_NE(said.find("save save_data_release.sav: written by a newer version of the game\n"
                                "the save written by a newer version of the game is kept as save_data_release.sav.bad\n"),
                      std::string::npos)
                << said;
            EXPECT_EQ(said.find("damaged"), std::string::npos) << said;
            EXPECT_TRUE(Has(kDamaged));
            continue;
        }
        EXPECT_EQ(said, c.said ? std::string("save_data_release.sav: SaveVersion was ") + c.said + ", 1 is used\n" : "");
        EXPECT_EQ(Value(Global()[v<"Gold">]).AsReal(), 77);
    }
}

// A save that is not JSON (a number in a form JSON has not, a text cut short) is set aside, and
// said to be not JSON, after the read's own line of where it stopped: the byte, and its line and
// column.
// A limit on the data this process may hold, its own (soft) part only, so that it can be let go:
// what it holds now and `extra` bytes more.
std::shared_ptr<void> DataLimit(rlim_t extra) {
    rlimit saved{};
    ::getrlimit(RLIMIT_DATA, &saved);
    std::ifstream status("/proc/self/status");
    rlim_t kib = 0;
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmData:", 0) == 0) kib = std::stoul(line.substr(7));
    const rlimit small{kib * 1024 + extra, saved.rlim_max};
    if (kib == 0 || ::setrlimit(RLIMIT_DATA, &small) != 0) std::_Exit(4);
    return std::shared_ptr<void>(nullptr, [saved](void*) { ::setrlimit(RLIMIT_DATA, &saved); });
}

// A file of the game's own whose bytes do not fit in what memory is left (a save or a backup of
// 15 MiB within the save's bound, a settings file of nearly 1 MiB within the settings' bound, each
// read under a limit of 64 KiB past what the game holds) ends the game for want of memory, as
// std::bad_alloc does, and stays as it was. Its read was refused as a file that cannot be read:
// the save was set aside as "empty or unreadable" and the backup copied over it, the backup set
// aside, and the settings read as missing, their defaults written over them at the next save.
// In a fresh copy of this program.
TEST_F(MetaSaveTest, AFileOfTheGamesWhoseReadRunsOutOfMemoryEndsTheGameAndStaysAsItWas) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers' shadow memory leaves no limit on the data to set";
#else
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Global()[v<"Gold">] = 700;
    meta.Call(v<"SaveData">);
    const std::string good = SaveBytes();
    const std::string large = SaveText("{\"Gold\":77.0,\"SaveVersion\":1,\"Pad\":\"" + std::string(15 << 20, 'x') + "\"}");
    const std::string settings = "[settings]\r\nmaster_valume=\"0.250000\"\r\n;" + std::string((1 << 20) - 64, 'x') + "\r\n";
    struct Case {
        const char* what;
        const char* file;  // the file that does not fit
        std::string bytes;
        const char* save;  // what stands under the save's name beside it: null none, "" the good save
        bool settings;     // read by LoadSettings, else by LoadData
    };
    const Case cases[] = {
        {"the save", kSave, large, nullptr, false},
        {"the backup beside a damaged save", kBackup, large, "damaged", false},
        {"the backup beside a good save", kBackup, large, "", false},
        {"the settings", "save_settings.ini", settings, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(
            {
                std::filesystem::remove_all(save);
                SaveFile(c.file, c.bytes);
                if (c.save) SaveFile(kSave, *c.save ? std::string(c.save) : good);
                testing::internal::CaptureStdout();
                bool ended = false;
                {
                    const std::shared_ptr<void> limit = DataLimit(64 << 10);
                    try {
                        if (c.settings) meta.Call(v<"LoadSettings">);
                        else meta.Call(v<"LoadData">);
                        // The room's end writes both files, as the game's next save does.
                        meta.Call(v<"SaveData">);
                        meta.Call(v<"SaveSettings">);
                    } catch (const std::bad_alloc&) {
                        ended = true;
                    }
                }
                testing::internal::GetCapturedStdout();
                const bool asItWas = Read(save + c.file) == c.bytes && !Has((std::string(c.file) + ".bad").c_str());
                std::_Exit(!asItWas ? 2 : !ended ? 1 : 0);
            },
            // Said on the console, with the reason.
            ::testing::ExitedWithCode(0), std::string(c.file) + " cannot be read: " + std::strerror(ENOMEM));
    }
    GTEST_FLAG_SET(death_test_style, style);
#endif
}

// A save under a mebibyte, whose read is not weighed against the room left before it, read under
// a limit its bytes fit in and json-c's tree does not (4 MiB past what the game holds, the tree
// some tens): the limit met inside the parse ends the game for want of memory, its line said, the
// save as it was. In a fresh copy of this program.
TEST_F(MetaSaveTest, ASaveUnderAMebibyteWhoseParseMeetsTheLimitEndsTheGameAndStaysAsItWas) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers' shadow memory leaves no limit on the data to set";
#else
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string pad;
    for (int i = 0; i < 70000; ++i) pad += std::string(i ? "," : "") + "{\"k\":1}";
    const std::string bytes = SaveText("{\"Gold\":77.0,\"SaveVersion\":1,\"Pad\":[" + pad + "]}");
    ASSERT_LT(bytes.size(), size_t(1) << 20);
    EXPECT_EXIT(
        {
            std::filesystem::remove_all(save);
            SaveFile(kSave, bytes);
            testing::internal::CaptureStdout();
            bool ended = false;
            {
                const std::shared_ptr<void> limit = DataLimit(4 << 20);
                try {
                    meta.Call(v<"LoadData">);
                } catch (const std::bad_alloc&) {
                    ended = true;
                }
            }
            testing::internal::GetCapturedStdout();
            const bool asItWas = SaveBytes() == bytes && !Has("save_data_release.sav.bad");
            std::_Exit(!asItWas ? 2 : !ended ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "json_decode: out of memory while reading a text of " + std::to_string(bytes.size() - 1) + " bytes");
    GTEST_FLAG_SET(death_test_style, style);
#endif
}

TEST_F(MetaSaveTest, ASaveThatIsNotJsonIsSetAsideSayingWhereItsReadStopped) {
    const struct {
        std::string text;
        const char* where;
    } cases[] = {
        {"{\"ROOT\":[{\"Gold\":0x10}]}", "byte 19 (line 1, column 19): number expected"},
        {"{\"ROOT\":[{\"Gold\":+5}]}", "byte 18 (line 1, column 18): unexpected character"},
        {"{\"ROOT\":[{\"Gold\":.5}]}", "byte 18 (line 1, column 18): unexpected character"},
        {"{\"ROOT\":[{\n  \"Gold\":1,\n  \"Trained\":yes}]}", "byte 36 (line 3, column 13): unexpected character"},
        // Cut short after a comment's slashes: not the last value the read completed.
        {"{\"ROOT\":[{\"Gold\":5,\"SaveVersion\":1}//", "byte 38, past its end (line 1, column 38): unexpected end of data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::filesystem::remove(save + kDamaged);
        FreshState();
        SaveFile(kSave, c.text + '\0');
        // The read's line goes to the runner's console, the game's to the game's.
        testing::internal::CaptureStderr();
        const std::string said = Load();
        const std::string runnerSaid = testing::internal::GetCapturedStderr();
        EXPECT_EQ(runnerSaid, "json_decode: a text of " + std::to_string(c.text.size()) + " bytes is not JSON: its read stops at " + c.where + "\n");
        EXPECT_EQ(said.rfind("save save_data_release.sav: not JSON (the line before says where the read stopped)\n", 0), 0u) << said;
        EXPECT_EQ(said.find("no ROOT"), std::string::npos) << said;
        EXPECT_EQ(Read(save + kDamaged), c.text + '\0');
    }
}

// The game's own values at the top of every range the restore keeps are read back as they were
// written: the last hero and level, every feature bought (the cards a reward offers at their
// last stage, eight), every state at its highest, full loadouts and potion slots (the last potion
// among them), gold past 2^53 and a quest's count in the millions. The load says nothing, every
// value comes back (the integers the game writes come back as the equal reals, as every load
// makes them), and the save the load writes reads back byte for byte.
TEST_F(MetaSaveTest, AGamesSaveAtTheTopOfEveryRangeReadsBackAsItWasWritten) {
    FreshState();
    auto all = [&](const char* catalogue, const char* list = "All") { return Member(Catalogue(catalogue), list).Call(v<"GetArray">); };
    const Value three = top->Call(fn<"int64">, 3);
    for (const char* catalogue : {"Gears", "Artifacts"})
        for (Value entry : all(catalogue).Elements()) entry[v<"Available">] = three;
    for (Value hero : all("Heroes", "Save").Elements()) hero[v<"Available">] = three;
    for (Value potion : all("Potions").Elements()) {
        potion[v<"Available">] = top->Call(fn<"int64">, 1);
        potion[v<"Lvl">] = Value(potion[v<"Price">]).Length();
        potion[v<"SelectedLvl">] = Value(potion[v<"Lvl">]);
    }
    const Value heroes = all("Heroes");
    for (Value level : all("Levels", "Save").Elements()) {
        // The tutorials keep their catalogue's state.
        if (!(Value(level[v<"Name">]) == Value("Tutorial")) && !(Value(level[v<"Name">]) == Value("DarkTutorial"))) level[v<"Available">] = three;
        level[v<"Completed">] = true;
        for (int32_t h = 0; h < heroes.Length(); ++h) level.Call(v<"CompletedByHeroSet">, h, true);
    }
    for (Value quest : all("Quests").Elements()) {
        quest[v<"NumCurrent">] = 12345678;
        for (const char* flag : {"Completed", "Awarded", "Showed"}) top->Call(fn<"variable_struct_set">, quest, flag, true);
    }
    // Every feature bought as the shop buys it: the cards' pick four times.
    for (const char* feature : {"EquipAvailable", "CardsPick", "CardsPick", "CardsPick", "CardsPick", "CardsSorting", "PlayCardsByNum",
                                "BulletTime", "Communism"})
        Entry("GameplayStuff", feature).Call(v<"BuyFunc">);
    for (const char* flag : {"Trained", "EquipTrained", "TargetTrained", "PlayDark", "PlayedSwamp", "EquipAvailable", "Bestiary", "Potion",
                             "PlusOpen", "PlusMode"})
        top->Call(fn<"variable_instance_set">, meta, flag, true);
    Global()[v<"Gold">] = 9007199254740994.0;  // 2^53 + 2
    const Value potions = all("Potions");
    Value pull = meta[v<"PotionPull">];
    for (int32_t k = 0; k < 3; ++k) pull[k] = potions[potions.Length() - 1 - k];
    meta[v<"PotionPull">] = pull;
    meta.Call(v<"SetHero">, heroes.Length() - 1);
    meta.Call(v<"SetLevelIndex">, Member(Catalogue("Levels"), "All").Call(v<"Length">) - 1);
    // Full loadouts from the catalogues' ends, the cards within the loadout screen's rarity limits.
    const int32_t mostOfRarity[] = {5, 10, 10, 6, 4, 2};
    int32_t ofRarity[6] = {};
    const Value cards = all("Cards");
    const Value chosenCards = Member(Catalogue("Cards"), "BarelyCards");
    for (int32_t i = cards.Length() - 1; i >= 0 && chosenCards.Call(v<"Length">).AsInt32() < 25; --i) {
        const int32_t rarity = Value(cards[i][v<"Rarity">]).AsInt32();
        if (rarity < 0 || rarity > 5 || ofRarity[rarity] == mostOfRarity[rarity]) continue;
        ++ofRarity[rarity];
        chosenCards.Call(v<"Add">, cards[i]);
    }
    ASSERT_EQ(chosenCards.Call(v<"Length">).AsInt32(), 25);
    for (const auto& [catalogue, list, most] : {std::tuple{"Artifacts", "BarelyArtifacts", 6}, std::tuple{"Gears", "BarelyGear", 9}}) {
        const Value entries = all(catalogue);
        for (int32_t i = 0; i < most; ++i) Member(Catalogue(catalogue), list).Call(v<"Add">, entries[entries.Length() - 1 - i]);
    }
    auto saved = [&] {
        testing::internal::CaptureStdout();
        meta.Call(v<"SaveData">);
        testing::internal::GetCapturedStdout();
        return SaveBytes();
    };
    const std::string made = saved();
    for (const char* member : {"\"Gold\":9007199254740994.0", "\"CardsPick\":8.0", "\"CardsPickStage\":4.0", "\"HeroChosen\":14",
                               "\"HungryGuyNumCurrent\":12345678"})
        EXPECT_NE(made.find(member), std::string::npos) << member;
    FreshState();
    EXPECT_EQ(Load(), "");
    // The three slots each hold their potion again.
    const Value slots = meta[v<"PotionPull">];
    ASSERT_EQ(slots.Length(), 3);
    for (int32_t k = 0; k < 3; ++k) EXPECT_TRUE(slots[k] == all("Potions")[potions.Length() - 1 - k]) << k;
    const std::string loaded = saved();
    FreshState();
    EXPECT_EQ(Load(), "");
    EXPECT_EQ(saved(), loaded);
    // Every value the game made came back.
    const Value first = SaveMapOf(made);
    const Value firstDocument = document;
    const Value again = SaveMapOf(loaded);
    EXPECT_EQ(top->Call(fn<"ds_map_size">, again).AsInt32(), top->Call(fn<"ds_map_size">, first).AsInt32());
    for (Value key = top->Call(fn<"ds_map_find_first">, first); !key.IsUndefined(); key = top->Call(fn<"ds_map_find_next">, first, key)) {
        SCOPED_TRACE(Text(key));
        const Value was = top->Call(fn<"ds_map_find_value">, first, key), is = top->Call(fn<"ds_map_find_value">, again, key);
        if (!top->Call(fn<"ds_map_is_list">, first, key).AsBool()) {
            EXPECT_EQ(Value(is).AsReal(), Value(was).AsReal());
            continue;
        }
        ASSERT_TRUE(top->Call(fn<"ds_map_is_list">, again, key).AsBool());
        ASSERT_EQ(top->Call(fn<"ds_list_size">, is).AsInt32(), top->Call(fn<"ds_list_size">, was).AsInt32());
        for (int32_t i = 0; i < top->Call(fn<"ds_list_size">, was).AsInt32(); ++i)
            EXPECT_EQ(top->Call(fn<"ds_list_find_value">, is, i).AsReal(), top->Call(fn<"ds_list_find_value">, was, i).AsReal()) << i;
    }
    top->Call(fn<"ds_map_destroy">, firstDocument);
}

// A list holds what the game could have made there, read as such: a level's completions one a
// hero, three potion slots, a loadout list of at most the loadout's entries, each once, its ids
// looked up rather than searched. A list of two million entries, or of as many maps as one read
// of the save may cost, costs the load no more than the game's own save does (the values it
// reads, counted), and the next save is the game's own size.
class ListValuesCounted : public MetaSaveTest {
protected:
    static int64_t& Reads() {
        static int64_t reads = 0;
        return reads;
    }
    static BuiltinRoutine& Original() {
        static BuiltinRoutine original = nullptr;
        return original;
    }
    static void Counting(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args) {
        ++Reads();
        Original()(result, self, other, argc, args);
    }
    void SetUp() override {
        MetaSaveTest::SetUp();
        int32_t index = -1;
        ASSERT_TRUE(Function_Find("ds_list_find_value", &index));
        const char* name = nullptr;
        int32_t count = 0;
        Function_GetEntry(index, &name, &Original(), &count);
        Function_Replace("ds_list_find_value", Counting);
    }
    void TearDown() override {
        Function_Replace("ds_list_find_value", Original());
        MetaSaveTest::TearDown();
    }
    // The values of stored lists the load of this save map reads.
    int64_t ReadsToLoad(const std::string& saveMap) {
        FreshState();
        SaveFile(kSave, SaveText(saveMap));
        Reads() = 0;
        Load();
        return Reads();
    }
};

TEST_F(ListValuesCounted, AListOfMillionsCostsWhatTheGamesOwnDoesAndTheSaveShrinksBack) {
    FreshState();
    meta.Call(v<"SaveData">);
    const std::string own = SaveBytes();
    const std::string ownMap = own.substr(std::string("{\"ROOT\":[").size(), own.size() - std::string("{\"ROOT\":[]}").size() - 1);
    // Loaded twice: from the second load on, the backup the first made is read too.
    ReadsToLoad(ownMap);
    const int64_t ownReads = ReadsToLoad(ownMap);
    auto replaced = [&](const std::string& key, const std::string& values) {
        std::string map = ownMap;
        const size_t at = map.find("\"" + key + "\":[");
        const size_t end = map.find(']', at);
        return map.replace(at, end + 1 - at, "\"" + key + "\":[" + values + "]");
    };
    auto repeated = [](const char* value, size_t n) {
        std::string text;
        text.reserve(n * (std::strlen(value) + 1));
        for (size_t i = 0; i < n; ++i) text += (i ? "," : "") + std::string(value);
        return text;
    };
    const struct {
        const char* what;
        std::string map;
        std::function<void()> check;
    } cases[] = {
        {"two million card ids that name no card", replaced("BarelyCards", repeated("100000", 2000000)),
         [&] { EXPECT_EQ(Member(Catalogue("Cards"), "BarelyCards").Call(v<"Length">).AsInt32(), 0); }},
        {"two million completions of a level", replaced("SwampCompletedByHero", repeated("true", 2000000)),
         [&] {
             const Value swamp = Entry("Levels", "Swamp")[v<"CompletedByHero">];
             ASSERT_EQ(swamp.Length(), 15);
             EXPECT_TRUE(swamp[14].AsBool());
         }},
        {"ten thousand potion slots", replaced("PotionPull", repeated("2", 10000)),
         [&] {
             const Value pull = meta[v<"PotionPull">];
             ASSERT_EQ(pull.Length(), 3);
             EXPECT_TRUE(pull[2] == Entry("Potions", "DamagePotion"));
         }},
        // (Half a million would cost the read hundreds of MiB: that save is not read at all.)
        {"fifty thousand maps for card ids (the read makes each a map of its own)", replaced("BarelyCards", repeated("{}", 50000)),
         [&] { EXPECT_EQ(Member(Catalogue("Cards"), "BarelyCards").Call(v<"Length">).AsInt32(), 0); }},
        {"one gear id ten thousand times", replaced("BarelyGear", repeated("5", 10000)),
         [&] { EXPECT_EQ(Member(Catalogue("Gears"), "BarelyGear").Call(v<"Length">).AsInt32(), 1); }},
        {"thirty card ids of the catalogue", replaced("BarelyCards", "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29"),
         [&] { EXPECT_EQ(Member(Catalogue("Cards"), "BarelyCards").Call(v<"Length">).AsInt32(), 25); }},
    };
    // The game's own save as a load writes it back (its states then reals, as every load makes them).
    meta.Call(v<"SaveData">);
    const size_t ownReadBack = SaveBytes().size();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_LE(ReadsToLoad(c.map), ownReads + 25);
        c.check();
        // What was dropped is not written back: the save is the size of one the game made (with a
        // loadout of at most 25 ids).
        meta.Call(v<"SaveData">);
        EXPECT_LE(SaveBytes().size(), ownReadBack + 200);
    }
}

// A save that loads; another state's save, for the backup.
TEST_F(MetaSaveTest, ADamagedSaveIsKeptAsideAndTheBackupOrAFreshStartTakesOver) {
    Global()[v<"Gold">] = 700;
    meta.Call(v<"SaveData">);
    const std::string good = SaveBytes();
    const std::string future = SaveText(R"({"Gold":9000.0,"SaveVersion":2})");
    struct Case {
        const char* what;
        const char* save;  // null: no save file
        std::string saveBytes;
        const char* backup;  // null: none; "good": the good save; else this text
        int gold;            // after the load
        const char* says;
        bool keptAside;
        bool locked = false;  // the save may not be read (mode 000, as a player's process finds it)
        bool backupKeptAside = false;  // the backup did not read: it is kept as "save_data_backup.sav.bad"
    };
    const Case cases[] = {
        {"no save, no backup", nullptr, "", nullptr, 0, "file is cringe", false},
        {"no save, a backup", nullptr, "", "good", 700, "the save is missing: the backup is loaded", false},
        {"an empty save and a backup", "", "", "good", 700, "empty or unreadable", true},
        {"a save cut short and a backup", "cut", good.substr(0, good.size() / 2), "good", 700, "cut short", true},
        {"a save that is no JSON and no backup", "junk", std::string("not a save at all") + '\0', nullptr, 0, "not JSON", true},
        {"a save of JSON that is no save and no backup", "list", std::string("[1]") + '\0', nullptr, 0, "no ROOT", true},
        {"a save of a list and a backup without ROOT", "list", std::string("[]") + '\0', "{}", 0,
         "no good backup: the game starts afresh", true, false, true},
        {"a save of a newer game and a backup", "future", future, "good", 700, "written by a newer version", true},
        {"a good save", "good", good, nullptr, 700, "", false},
        {"a good save and a backup cut short", "good", good, "{\"ROOT\":[", 700,
         "the damaged backup is kept as save_data_backup.sav.bad", false, false, true},
        {"a save that may not be read and a backup", "locked", good, "good", 700, "the damaged save is kept as save_data_release.sav.bad", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* file : {kSave, kBackup, kDamaged, "save_data_backup.sav.bad"}) std::filesystem::remove(save + file);
        if (c.save) SaveFile(kSave, c.saveBytes);
        if (c.locked) std::filesystem::permissions(save + kSave, std::filesystem::perms::none);
        if (c.backup) SaveFile(kBackup, std::string(c.backup) == "good" ? good : std::string(c.backup) + '\0');
        FreshState();
        std::optional<WithoutFileOverrides> asAPlayer;
        if (c.locked) asAPlayer.emplace();
        const std::string out = Load();
        asAPlayer.reset();
        EXPECT_EQ(Value(Global()[v<"Gold">]).AsInt32(), c.gold);
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
        // The damaged bytes are kept whole before anything writes over the save's name.
        EXPECT_EQ(Has(kDamaged), c.keptAside);
        if (c.keptAside) {
            EXPECT_EQ(Read(save + kDamaged), c.saveBytes);
        }
        EXPECT_EQ(Has("save_data_backup.sav.bad"), c.backupKeptAside);
        if (c.backupKeptAside) {
            EXPECT_EQ(Read(save + "save_data_backup.sav.bad"), std::string(c.backup) + '\0');
        }
        // Whatever loaded is now both the save and the backup; nothing loaded: nothing written.
        if (c.gold == 700) {
            EXPECT_EQ(SaveBytes(), good);
            EXPECT_EQ(Read(save + kBackup), good);
        }
        if (!c.save && !c.backup) {
            EXPECT_FALSE(Has(kSave));
        }
    }
}

TEST_F(MetaSaveTest, SettingsRoundTripAndApplyAtStart) {
    // Written while windowed at 1280 by 720, after the player's changes.
    Seen().isFullscreen = false;
    meta[v<"ShaderOn">] = false;
    meta[v<"Autosort">] = 2;
    meta[v<"MasterValume">] = 0.3;
    meta[v<"SfxValume">] = 0.7;
    meta.Call(v<"InitLanguage">, "DE");
    Entry("Potions", "LagPotion")[v<"Available">] = 1;
    meta.Call(v<"SaveSettings">);
    const std::string ini = Read(save + "save_settings.ini");
    for (const char* line : {"[global]\r\n", "version=\"1.000000\"\r\n", "language=\"DE\"\r\n", "full_screen=\"0.000000\"\r\n",
                             "master_valume=\"0.300000\"\r\n", "autosort=\"2.000000\"\r\n"})
        EXPECT_NE(ini.find(line), std::string::npos) << line;
    EXPECT_NE(Read(save + "lag_potion.ini").find("lag_potion=\"1.000000\""), std::string::npos);

    struct Case {
        const char* what;
        const char* settings;  // null: no file
        const char* lag;
        std::vector<double> fullscreen;
        std::vector<std::pair<double, double>> size;
        double gain;
        const char* language;
        double lagAvailable;
    };
    const Case cases[] = {
        {"no files: full screen, defaults", nullptr, nullptr, {1}, {}, 1, "EN", 0},
        {"windowed at 1600 by 900",
         "[settings]\r\nfull_screen=\"0.000000\"\r\nresolution_width=\"1600.000000\"\r\nresolution_height=\"900.000000\"\r\n"
         "master_valume=\"0.400000\"\r\nlanguage=\"DE\"\r\n",
         "[potions]\r\nlag_potion=\"1.000000\"\r\n", {0}, {{1600, 900}}, 0.4, "DE", 1},
        {"text where a number goes is its default", "[settings]\r\nfull_screen=\"yes\"\r\n", nullptr, {1}, {}, 1, "EN", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(save + "save_settings.ini");
        std::filesystem::remove(save + "lag_potion.ini");
        if (c.settings) SaveFile("save_settings.ini", c.settings);
        if (c.lag) SaveFile("lag_potion.ini", c.lag);
        Seen() = Calls{};
        Entry("Potions", "LagPotion")[v<"Available">] = 1;
        meta.Call(v<"LoadSettings">);
        EXPECT_EQ(Seen().fullscreen, c.fullscreen);
        EXPECT_EQ(Seen().size, c.size);
        ASSERT_FALSE(Seen().gain.empty());
        EXPECT_DOUBLE_EQ(Seen().gain.back(), c.gain);
        EXPECT_EQ(Text(Global()[v<"TargetLanguage">]), c.language);
        EXPECT_EQ(Value(Entry("Potions", "LagPotion")[v<"Available">]).AsReal(), c.lagAvailable);
    }
    // The round trip: what SaveSettings wrote comes back.
    SaveFile("save_settings.ini", ini);
    meta[v<"ShaderOn">] = true;
    meta.Call(v<"LoadSettings">);
    EXPECT_EQ(Value(meta[v<"ShaderOn">]).AsReal(), 0);
    EXPECT_EQ(Value(meta[v<"Autosort">]).AsReal(), 2);
    EXPECT_DOUBLE_EQ(Value(meta[v<"SfxValume">]).AsReal(), 0.7);
    EXPECT_EQ(Text(Global()[v<"TargetLanguage">]), "DE");
}

// Values no save writes (a damaged or hand-made file) are kept to what the runner and the game
// allow, so a start never fails on a setting, and the next save writes the kept values back. A
// window larger than the display is the window layer's to fit, which keeps its shape.
TEST_F(MetaSaveTest, SettingsPastWhatTheDisplayAndTheGameAllowAreKeptInside) {
    struct Case {
        const char* what;
        const char* settings;
        double displayWidth, displayHeight;
        std::pair<double, double> size;
        double gain, music, sfx, autosort, shader;
    } cases[] = {
        {"a window larger than the display", "resolution_width=\"2560.000000\"\r\nresolution_height=\"1440.000000\"\r\n",
         1920, 1080, {2560, 1440}, 1, 1, 1, 1, 1},
        {"no display size known", "resolution_width=\"2560.000000\"\r\n", 0, 0, {2560, 720}, 1, 1, 1, 1, 1},
        {"a window larger than the runner makes", "resolution_width=\"16384.000000\"\r\nresolution_height=\"9000.000000\"\r\n",
         1920, 1080, {1280, 720}, 1, 1, 1, 1, 1},
        {"a window of no size", "resolution_width=\"0.000000\"\r\n", 1920, 1080, {1280, 720}, 1, 1, 1, 1, 1},
        {"gains and modes past their ends",
         "master_valume=\"7.000000\"\r\nmusic_valume=\"-3.000000\"\r\nsfx_valume=\"1e999\"\r\nautosort=\"9.000000\"\r\n"
         "shader_on=\"5.000000\"\r\n",
         1920, 1080, {1280, 720}, 1, 0, 1, 2, 1},
        {"a mode between two", "autosort=\"1.400000\"\r\n", 1920, 1080, {1280, 720}, 1, 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveFile("save_settings.ini", std::string("[settings]\r\nfull_screen=\"0.000000\"\r\n") + c.settings);
        Seen() = Calls{};
        Seen().displayWidth = c.displayWidth;
        Seen().displayHeight = c.displayHeight;
        meta.Call(v<"LoadSettings">);
        EXPECT_EQ(Seen().size, (std::vector<std::pair<double, double>>{c.size}));
        ASSERT_EQ(Seen().gain.size(), 1u);
        EXPECT_EQ(Seen().gain[0], c.gain);
        EXPECT_EQ(Value(meta[v<"MusicValume">]).AsReal(), c.music);
        EXPECT_EQ(Value(meta[v<"SfxValume">]).AsReal(), c.sfx);
        EXPECT_EQ(Value(meta[v<"Autosort">]).AsReal(), c.autosort);
        EXPECT_EQ(Value(meta[v<"ShaderOn">]).AsReal(), c.shader);
    }
}

// A window the display cannot hold opens as the window layer fits it, keeping its shape, into a
// 1280 x 720 display less a window manager's frame (24 above, 1 on the other sides): 1278 x 695
// at most; no side is made smaller than 320 x 180 for it, and every side that is not the one the
// file holds is told.
TEST_F(MetaSaveTest, AWindowTheDisplayCannotHoldIsFittedNoSmallerThanTheLeastAndEachChangedSideTold) {
    WindowBackend desktop{};
    desktop.name = "desktop";
    desktop.getPosition = [](int32_t* x, int32_t* y) { *x = 1, *y = 24; };
    desktop.monitors = [](WindowMonitor* out, int32_t max) {
        if (max > 0) out[0] = WindowMonitor{0, 0, 1280, 720};
        return 1;
    };
    desktop.borders = [](int32_t* top, int32_t* left, int32_t* bottom, int32_t* right) {
        *top = 24, *left = *bottom = *right = 1;
        return true;
    };
    const WindowBackend* before = Window_Backend();
    Window_SetBackend(&desktop);
    const struct {
        const char* what;
        const char* width;
        const char* height;
        std::string said;
        std::pair<double, double> size;
    } cases[] = {
        {"a narrow window taller than the display", "320.000000", "720.000000", "resolution_height was \"720.000000\", 695 is used\n",
         {320, 695}},
        {"a height past the largest window, so the default's", "600.000000", "8193.000000",
         "resolution_width was \"600.000000\", 579 is used\nresolution_height was \"8193.000000\", 695 is used\n", {579, 695}},
        {"a width with its thousands marked by a point", "1.280", "720.000000",
         "resolution_width was \"1.280\", 1235 is used\nresolution_height was \"720.000000\", 695 is used\n", {1235, 695}},
        {"a window the display holds", "1000.000000", "600.000000", "", {1000, 600}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LoadSettingsOf(std::string("[settings]\r\nfull_screen=\"0.000000\"\r\nresolution_width=\"") + c.width +
                                 "\"\r\nresolution_height=\"" + c.height + "\"\r\n"),
                  c.said);
        EXPECT_EQ(Seen().size, (std::vector<std::pair<double, double>>{c.size}));
    }
    Window_SetBackend(before);
}

// The window's size as the window says it, which a resize may make anything.
struct SaidWindow {
    static inline double width = 0, height = 0;
    static void Width(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { result.SetReal(width); }
    static void Height(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { result.SetReal(height); }
};

// The settings file takes only what the settings screen could have set: a window the runtime
// says is of no size (a resize to nothing, or to the lowest integer) is written as the size a
// start would make of it, and a language the game does not have as English, so that a long one
// is not rewritten into every save.
TEST_F(MetaSaveTest, TheSettingsWrittenAreOnesTheSettingsScreenCouldSet) {
    Function_Replace("window_get_width", SaidWindow::Width);
    Function_Replace("window_get_height", SaidWindow::Height);
    const std::string longLanguage(100000, 'Q');
    struct Case {
        const char* what;
        double width, height;
        std::string language;
        std::vector<std::string> written;
    };
    const Case cases[] = {
        {"a window of 1600 by 900 in German, as it is", 1600, 900, "DE",
         {"resolution_width=\"1600.000000\"", "resolution_height=\"900.000000\"", "language=\"DE\""}},
        {"a resize to nothing", 0, 0, "EN", {"resolution_width=\"1280.000000\"", "resolution_height=\"720.000000\""}},
        {"a resize to the lowest integer", INT32_MIN, INT32_MIN, "JA",
         {"resolution_width=\"1280.000000\"", "resolution_height=\"720.000000\"", "language=\"JA\""}},
        {"a language of 100,000 characters", 1280, 720, longLanguage, {"language=\"EN\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Seen().isFullscreen = false;
        SaidWindow::width = c.width;
        SaidWindow::height = c.height;
        Global()[v<"TargetLanguage">] = c.language.c_str();
        meta.Call(v<"SaveSettings">);
        const std::string ini = Read(save + "save_settings.ini");
        for (const std::string& line : c.written) EXPECT_NE(ini.find(line), std::string::npos) << line << "\n" << ini.substr(0, 600);
        EXPECT_LT(ini.size(), 1000u);
    }
}

// An absurd value read is corrected, and the console says so in one line: the key, the value
// read and the value used. A file the game wrote reads without a word.
TEST_F(MetaSaveTest, AnAbsurdSettingReadIsCorrectedWithOneConsoleLine) {
    struct Case {
        const char* what;
        std::string settings;
        std::string said;  // the console's whole output
        std::pair<double, double> size;
        const char* language;
        double gain, autosort;
    };
    const std::string longLanguage(100000, 'Q');
    const Case cases[] = {
        {"what the game writes",
         "full_screen=\"0.000000\"\r\nresolution_width=\"1600.000000\"\r\nresolution_height=\"900.000000\"\r\nlanguage=\"DE\"\r\n"
         "shader_on=\"0.000000\"\r\nshake_on=\"1.000000\"\r\nautosort=\"2.000000\"\r\nmaster_valume=\"0.300000\"\r\n"
         "music_valume=\"1.000000\"\r\nsfx_valume=\"0.600000\"\r\n[global]\r\nversion=\"1.000000\"\r\n",
         "", {1600, 900}, "DE", 0.3, 2},
        {"a version of junk", "[global]\r\nversion=\"junk\"\r\n", "save_settings.ini: version was \"junk\", 1 is used\n", {}, "EN", 1, 1},
        {"a window of no width", "full_screen=\"0.000000\"\r\nresolution_width=\"0.000000\"\r\n",
         "save_settings.ini: resolution_width was \"0.000000\", 1280 is used\n", {1280, 720}, "EN", 1, 1},
        {"a window of the lowest integer high", "full_screen=\"0.000000\"\r\nresolution_height=\"-2147483648.000000\"\r\n",
         "save_settings.ini: resolution_height was \"-2147483648.000000\", 720 is used\n", {1280, 720}, "EN", 1, 1},
        {"a window wider than any the runner makes", "full_screen=\"0.000000\"\r\nresolution_width=\"16384.000000\"\r\n",
         "save_settings.ini: resolution_width was \"16384.000000\", 1280 is used\n", {1280, 720}, "EN", 1, 1},
        {"a language the game does not have", "language=\"KO_fake\"\r\n",
         "save_settings.ini: language was \"KO_fake\", \"EN\" is used\n", {}, "EN", 1, 1},
        {"a language of 100,000 characters, shown shortened", "language=\"" + longLanguage + "\"\r\n",
         "save_settings.ini: language was \"" + std::string(32, 'Q') + "...\" (100000 characters), \"EN\" is used\n", {}, "EN",
         1, 1},
        {"a gain past its end and a mode between two", "master_valume=\"7.000000\"\r\nautosort=\"1.400000\"\r\n",
         "save_settings.ini: autosort was \"1.400000\", 1 is used\nsave_settings.ini: master_valume was \"7.000000\", 1 is used\n", {}, "EN", 1,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveFile("save_settings.ini", std::string("[settings]\r\n") + c.settings);
        Seen() = Calls{};
        testing::internal::CaptureStdout();
        meta.Call(v<"LoadSettings">);
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_EQ(said, c.said);
        if (c.size.first > 0) {
            EXPECT_EQ(Seen().size, (std::vector<std::pair<double, double>>{c.size}));
        }
        const std::string language = Text(Global()[v<"TargetLanguage">]);
        EXPECT_TRUE(language == c.language) << language.substr(0, 40);
        ASSERT_EQ(Seen().gain.size(), 1u);
        EXPECT_DOUBLE_EQ(Seen().gain[0], c.gain);
        EXPECT_EQ(Value(meta[v<"Autosort">]).AsReal(), c.autosort);
    }
}

// The lag potion's settings file holds its state, locked 0 or unlocked 1: a number that is no state,
// or a text that is no number ("nan", "inf"), locks it, in one line, and a state that is not
// finite in memory is written as locked.
TEST_F(MetaSaveTest, ALagPotionStateThatIsNoStateIsLocked) {
    const struct {
        const char* stored;
        double used;
        const char* said;
    } cases[] = {
        {"1.000000", 1, ""},
        {"0.000000", 0, ""},
        {"nan", 0, "lag_potion.ini: lag_potion was \"nan\", 0 is used\n"},
        {"inf", 0, "lag_potion.ini: lag_potion was \"inf\", 0 is used\n"},
        {"7.000000", 0, "lag_potion.ini: lag_potion was \"7.000000\", 0 is used\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        SaveFile("lag_potion.ini", std::string("[potions]\r\nlag_potion=\"") + c.stored + "\"\r\n");
        testing::internal::CaptureStdout();
        meta.Call(v<"LoadSettings">);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.said);
        EXPECT_EQ(Value(Entry("Potions", "LagPotion")[v<"Available">]).AsReal(), c.used);
    }
    Entry("Potions", "LagPotion")[v<"Available">] = std::nan("");
    meta.Call(v<"SaveSettings">);
    EXPECT_NE(Read(save + "lag_potion.ini").find("lag_potion=\"0.000000\""), std::string::npos) << Read(save + "lag_potion.ini");
}

// A setting of no number (a hand edit's decimal comma, a word, an empty text) is never read as 0,
// which would mute the game or make its window windowed: it takes the number it plainly means or
// its default, told in a line that names the key and shows the text as the file holds it, and
// the next save writes what was used. Every numeric setting of both files, alike.
TEST_F(MetaSaveTest, ASettingOfNoNumberIsToldAndNeverReadAsZero) {
    const char* const windowed = "full_screen=\"0.000000\"\r\n";
    const struct {
        const char* file;
        const char* key;
        const char* held;  // the key's text in the file
        const char* said;  // the value as the line shows it, and the one used
        std::function<void()> check;
        const char* written;  // the key's text in the next save; null: the window's, not the setting's
    } cases[] = {
        {"save_settings.ini", "master_valume", "0,5", "\"0,5\", 0.5", [&] { EXPECT_EQ(Seen().gain, std::vector<double>{0.5}); }, "0.500000"},
        {"save_settings.ini", "master_valume", "x", "\"x\", 1", [&] { EXPECT_EQ(Seen().gain, std::vector<double>{1}); }, "1.000000"},
        {"save_settings.ini", "master_valume", "", "\"\", 1", [&] { EXPECT_EQ(Seen().gain, std::vector<double>{1}); }, "1.000000"},
        {"save_settings.ini", "music_valume", " 0.3 ", "\" 0.3 \", 0.3", [&] { EXPECT_EQ(Value(meta[v<"MusicValume">]).AsReal(), 0.3); }, "0.300000"},
        {"save_settings.ini", "sfx_valume", "loud", "\"loud\", 1", [&] { EXPECT_EQ(Value(meta[v<"SfxValume">]).AsReal(), 1); }, "1.000000"},
        {"save_settings.ini", "shader_on", "off", "\"off\", 1", [&] { EXPECT_EQ(Value(meta[v<"ShaderOn">]).AsReal(), 1); }, "1.000000"},
        {"save_settings.ini", "shake_on", "0x0", "\"0x0\", 1", [&] { EXPECT_EQ(Value(meta[v<"ShakeOn">]).AsReal(), 1); }, "1.000000"},
        {"save_settings.ini", "autosort", "2,0", "\"2,0\", 2", [&] { EXPECT_EQ(Value(meta[v<"Autosort">]).AsReal(), 2); }, "2.000000"},
        {"save_settings.ini", "full_screen", "yes", "\"yes\", 1", [&] { EXPECT_EQ(Seen().fullscreen, std::vector<double>{1}); }, nullptr},
        {"save_settings.ini", "resolution_width", "1600,0", "\"1600,0\", 1600",
         [&] { EXPECT_EQ(Seen().size, (std::vector<std::pair<double, double>>{{1600, 720}})); }, nullptr},
        {"save_settings.ini", "resolution_height", "nan", "\"nan\", 720",
         [&] { EXPECT_EQ(Seen().size, (std::vector<std::pair<double, double>>{{1280, 720}})); }, nullptr},
        {"lag_potion.ini", "lag_potion", "1,0", "\"1,0\", 1", [&] { EXPECT_EQ(Value(Entry("Potions", "LagPotion")[v<"Available">]).AsReal(), 1); },
         "1.000000"},
        {"lag_potion.ini", "lag_potion", "unlocked", "\"unlocked\", 0",
         [&] { EXPECT_EQ(Value(Entry("Potions", "LagPotion")[v<"Available">]).AsReal(), 0); }, "0.000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.held);
        const bool lag = std::string(c.file) == "lag_potion.ini";
        const std::string line = std::string(c.key) + "=\"" + c.held + "\"\r\n";
        SaveFile("save_settings.ini", "[settings]\r\n" + std::string(std::strstr(c.key, "resolution") ? windowed : "") + (lag ? "" : line));
        SaveFile("lag_potion.ini", "[potions]\r\n" + (lag ? line : std::string()));
        Seen() = Calls{};
        testing::internal::CaptureStdout();
        meta.Call(v<"LoadSettings">);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(c.file) + ": " + c.key + " was " + c.said + " is used\n");
        c.check();
        if (!c.written) continue;
        meta.Call(v<"SaveSettings">);
        const std::string ini = Read(save + c.file);
        EXPECT_NE(ini.find(std::string(c.key) + "=\"" + c.written + "\""), std::string::npos) << ini;
    }
}

// A hand-typed number is read as it plainly means, a window side whole and no smaller than 320 x
// 180, and every text other than the one the game writes is told in its line; what the next save
// writes is the game's own form.
TEST_F(MetaSaveTest, AHandTypedSettingIsReadAsItPlainlyMeansAndToldUnlessTheGameWroteIt) {
    const struct {
        const char* what;
        std::string settings;  // after the windowed full_screen line
        std::string said;
        std::pair<double, double> size;
        double gain;
        const char* written;  // a line of the next save; null: none looked at
    } cases[] = {
        {"a side with its thousands marked", "resolution_width=\"1,280\"\r\n",
         "resolution_width was \"1,280\", 1280 is used\n", {1280, 720}, 1, nullptr},
        {"a side with its thousands marked by a point", "resolution_width=\"1.280\"\r\n",
         "resolution_width was \"1.280\", 1280 is used\n", {1280, 720}, 1, nullptr},
        {"a side with its thousands marked by a point and a decimal comma", "resolution_width=\"1.600,4\"\r\n",
         "resolution_width was \"1.600,4\", 1600 is used\n", {1600, 720}, 1, nullptr},
        {"a side as a plain count", "resolution_width=\"1280\"\r\n", "resolution_width was \"1280\", 1280 is used\n", {1280, 720}, 1,
         nullptr},
        {"a side with a point and no decimals", "resolution_height=\"5.\"\r\n", "resolution_height was \"5.\", 180 is used\n",
         {1280, 180}, 1, nullptr},
        {"a side with a plus", "resolution_height=\"+5\"\r\n", "resolution_height was \"+5\", 180 is used\n", {1280, 180}, 1, nullptr},
        {"a side with an exponent", "resolution_width=\"1e3\"\r\n", "resolution_width was \"1e3\", 1000 is used\n", {1000, 720}, 1,
         nullptr},
        {"a window of 16 x 16 in the game's form", "resolution_width=\"16.000000\"\r\nresolution_height=\"16.000000\"\r\n",
         "resolution_width was \"16.000000\", 320 is used\nresolution_height was \"16.000000\", 180 is used\n", {320, 180}, 1, nullptr},
        {"a side of part of a pixel", "resolution_width=\"1600.4\"\r\n", "resolution_width was \"1600.4\", 1600 is used\n", {1600, 720},
         1, nullptr},
        {"a volume below the doubles' least", "master_valume=\"1e-999\"\r\n", "master_valume was \"1e-999\", 0 is used\n",
         {1280, 720}, 0, "master_valume=\"0.000000\""},
        {"a volume of minus nothing", "master_valume=\"-0\"\r\n", "master_valume was \"-0\", 0 is used\n", {1280, 720}, 0,
         "master_valume=\"0.000000\""},
        {"a volume of minus nothing in the game's form", "master_valume=\"-0.000000\"\r\n",
         "master_valume was \"-0.000000\", 0 is used\n", {1280, 720}, 0, "master_valume=\"0.000000\""},
        {"a volume, a zero byte and more", std::string("master_valume=\"0.5") + '\0' + "more\"\r\n",
         "master_valume was \"0.5\\0more\", 1 is used\n", {1280, 720}, 1, "master_valume=\"1.000000\""},
        {"a volume's comma before three digits is its point", "master_valume=\"0,250\"\r\n", "master_valume was \"0,250\", 0.25 is used\n",
         {1280, 720}, 0.25, "master_valume=\"0.250000\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LoadSettingsOf("[settings]\r\nfull_screen=\"0.000000\"\r\n" + c.settings), c.said);
        EXPECT_EQ(Seen().size, (std::vector<std::pair<double, double>>{c.size}));
        ASSERT_EQ(Seen().gain.size(), 1u);
        EXPECT_EQ(Seen().gain[0], c.gain);
        EXPECT_FALSE(std::signbit(Seen().gain[0]));
        if (!c.written) continue;
        meta.Call(v<"SaveSettings">);
        const std::string ini = Read(save + "save_settings.ini");
        EXPECT_NE(ini.find(c.written), std::string::npos) << ini;
    }
}

// A library may set the user's locale partway through a run (GTK's file chooser does): the
// settings the game wrote still read without a word, and are written with their points.
TEST_F(MetaSaveTest, TheSettingsReadAndWriteTheirPointsInALocaleOfDecimalCommas) {
    const std::string own = "[settings]\r\nfull_screen=\"0.000000\"\r\nresolution_width=\"1600.000000\"\r\n"
                            "resolution_height=\"900.000000\"\r\nmaster_valume=\"0.500000\"\r\nmusic_valume=\"0.300000\"\r\n";
    SaveFile("save_settings.ini", own);
    const test_support::UserLocale german;
    ASSERT_TRUE(german.Taken());
    Seen() = Calls{};
    testing::internal::CaptureStdout();
    meta.Call(v<"LoadSettings">);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(Seen().size, (std::vector<std::pair<double, double>>{{1600, 900}}));
    EXPECT_EQ(Seen().gain, std::vector<double>{0.5});
    EXPECT_EQ(Value(meta[v<"MusicValume">]).AsReal(), 0.3);
    meta.Call(v<"SaveSettings">);
    const std::string ini = Read(save + "save_settings.ini");
    for (const char* line : {"version=\"1.000000\"\r\n", "full_screen=\"0.000000\"\r\n", "master_valume=\"0.500000\"\r\n",
                             "music_valume=\"0.300000\"\r\n", "lag_potion=\"0.000000\"\r\n"})
        EXPECT_NE((ini + Read(save + "lag_potion.ini")).find(line), std::string::npos) << line << ini;
}

// Progress that cannot be saved is told to the player: once a run, in the runner's message, with
// the save folder and the reason; the save that was there stays whole and the game goes on.
TEST_F(MetaSaveTest, ASaveFolderThatTakesNoSaveTellsThePlayerOnceAndKeepsTheOldSave) {
    Thread_MarkMainThread();
    meta.Call(v<"SaveData">);
    const std::string old = Read(save + "save_data_release.sav");
    ASSERT_FALSE(old.empty());
    static std::vector<std::string> shown;
    g_DialogProvider.showAsync = [](int32_t id, int32_t kind, const char*, const char* text, const char*) {
        if (kind == DIALOG_MESSAGE) shown.push_back(text);
        InputQuery_Complete(id, 1, "OK");
    };
    // The game's own texts, whose words the notice takes.
    BundleFile("Texts/game_text - SheetMaster.csv", Read(CONTENT_DIR "/Texts/game_text - SheetMaster.csv"));
    meta[v<"Language">] = top->New(script<"StructLanguage">);
    struct Case {
        const char* what;
        std::function<std::shared_ptr<void>()> fail;  // the failure lasts while its result lives
        const char* reason;
    } cases[] = {
        {"a full disk", [] { return FileSizeLimit(16); }, "the file would be larger than the system lets the game write"},
        {"a folder made read-only", [this] { return ReadOnly(save); }, "the system does not let the game write there"},
        {"a save folder that cannot be made",  // the reason is why, not the folder then missing
         [this] {
             const std::filesystem::path folder = std::filesystem::path(save).parent_path(), aside = folder.string() + ".aside";
             std::filesystem::rename(folder, aside);
             std::filesystem::permissions(folder.parent_path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
             auto lowered = std::make_shared<WithoutFileOverrides>();
             return std::shared_ptr<void>(nullptr, [lowered, folder, aside](void*) mutable {
                 lowered.reset();
                 std::filesystem::permissions(folder.parent_path(), std::filesystem::perms::owner_all);
                 std::filesystem::rename(aside, folder);
             });
         },
         "the system does not let the game write there"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new run: not told yet, no message of the last on screen, and the notice given its
        // words as the game's start gives them.
        AsyncRequests_Reset();
        InputQuery_Reset();
        LoadSave_InstallFileAreas();
        meta.Call(v<"GiveSaveWords">);
        shown.clear();
        Global()[v<"Gold">] = 4321;  // progress the failed save would have held
        {
            const std::shared_ptr<void> failing = c.fail();
            meta.Call(v<"SaveData">);
            meta.Call(v<"SaveSettings">);
            meta.Call(v<"SaveData">);
        }
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(shown[0].find(save.substr(0, save.size() - 1)), std::string::npos) << shown[0];
        EXPECT_NE(shown[0].find(c.reason), std::string::npos) << shown[0];
        EXPECT_EQ(Read(save + "save_data_release.sav"), old);
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(save)) names.push_back(entry.path().filename().string());
        for (const std::string& name : names) EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
    }
    // Once the folder takes files again, the progress is saved.
    meta.Call(v<"SaveData">);
    EXPECT_NE(Read(save + "save_data_release.sav").find("\"Gold\":4321"), std::string::npos);
    EXPECT_EQ(shown.size(), 1u);
    g_DialogProvider.showAsync = nullptr;
    AsyncRequests_Reset();
    InputQuery_Reset();
}

// A save the game could not read nor set aside is held: nothing writes over it in that run. The
// player is told so on screen once, at the start, with the folder it is in and the remedy for its
// cause (a folder that takes no file; the names it could be set aside under all taken), in the
// player's language; the room ends and saves after it, whose settings a folder that takes no file
// refuses too, tell nothing more. A save read whole, one set aside, or none tells nothing. Every
// message the game or the runner shows is seen where the runner hands it to its dialogs.
class SaveHeldNotice : public MetaFilesWorld {
protected:
    static std::vector<std::string>& Shown() {
        static std::vector<std::string> shown;
        return shown;
    }
    void SetUp() override {
        MetaFilesWorld::SetUp();
        interaction = g_InteractionServices;
        InputHost_InstallDialogs();
        Thread_MarkMainThread();
        g_DialogProvider.showAsync = [](int32_t id, int32_t kind, const char*, const char* text, const char*) {
            if (kind == DIALOG_MESSAGE) Shown().push_back(text);
            InputQuery_Complete(id, 1, "OK");
        };
        Shown().clear();
        // The game's own text sheet, as its data file carries it.
        BundleFile("Texts/game_text - SheetMaster.csv", Read(CONTENT_DIR "/Texts/game_text - SheetMaster.csv"));
    }
    void TearDown() override {
        g_DialogProvider.showAsync = nullptr;
        AsyncRequests_Reset();
        InputQuery_Reset();
        g_InteractionServices = interaction;
        MetaFilesWorld::TearDown();
    }
    std::string Folder() const { return save.substr(0, save.size() - 1); }
    // A start in the save area the environment names, its first room's end and a save of the
    // data and the settings: what the console said meanwhile.
    std::string StartAndSave() {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        PlatformPaths_Reset();
        PlatformPaths_SetGameName("game");
        StartGame();
        g<"room"> = 1;
        RunFrames(1);  // the first room's end saves
        meta.Call(v<"SaveData">);
        meta.Call(v<"SaveSettings">);
        return testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    }
    // A world afresh over a save folder of these files: the save and its backup (none where
    // empty), and the settings in the language.
    void Afresh(const std::string& saveBytes, const std::string& backupBytes, const char* language) {
        TearDown();
        SetUp();
        std::filesystem::remove_all(save);
        std::filesystem::create_directories(save);
        if (!saveBytes.empty()) SaveFile(kSave, saveBytes);
        if (!backupBytes.empty()) SaveFile(kBackup, backupBytes);
        SaveFile("save_settings.ini", std::string("[settings]\r\nlanguage=\"") + language + "\"\r\n");
    }
    // The messages asked for: those shown, and those waiting behind the one on screen (which the
    // waiting list holds too until its answer is delivered).
    static size_t Told() { return Shown().size() + InputQuery_Waiting().size() - (InputQuery_OnScreen() >= 0 ? 1 : 0); }
    InteractionServices interaction;
};

TEST_F(SaveHeldNotice, ASaveThatCannotBeSetAsideIsToldOnceAtTheStartWithTheRemedyForItsCause) {
    enum Where { kTakesFiles, kTakesNoFile, kNamesTaken };
    struct Case {
        const char* what;
        std::string save;  // empty: none
        Where folder;
        const char* remedy;  // null: the save is not held
        const char* notRemedy;
        size_t told;  // notices in all (a save set aside has one of its own)
    };
    const std::string good = SaveText(R"({"Gold":300.0,"SaveVersion":1})");
    const std::string damaged = "{\"ROOT\":[{\"Gold\":77";
    const Case cases[] = {
        {"a damaged save in a folder that takes no file", damaged, kTakesNoFile,
         "the folder cannot be written to, so the game can neither set the save aside nor write over it, and keeps no "
         "settings either. Let the folder be written to, or move save_data_release.sav out of it, and start the game again.",
         "every name", 1},
        {"a damaged save whose set-aside names are all taken", damaged, kNamesTaken,
         "the files set aside before it take every name it could have, from save_data_release.sav.bad to "
         "save_data_release.sav.bad100, so the game does not write over it. Move those files, or save_data_release.sav, out of "
         "the folder and start the game again.",
         "written to", 1},
        {"a damaged save set aside", damaged, kTakesFiles, nullptr, nullptr, 1},
        {"a save read whole", good, kTakesFiles, nullptr, nullptr, 0},
        {"no save", "", kTakesFiles, nullptr, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        std::filesystem::remove_all(save);
        std::filesystem::create_directories(save);
        if (!c.save.empty()) SaveFile(kSave, c.save);
        if (c.folder == kNamesTaken)
            for (int n = 1; n <= 100; ++n) std::filesystem::create_directories(save + kDamaged + (n > 1 ? std::to_string(n) : "") + "/kept");
        {
            std::shared_ptr<WithoutFileOverrides> lowered;
            if (c.folder == kTakesNoFile) {
                std::filesystem::permissions(save, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
                lowered = std::make_shared<WithoutFileOverrides>();
            }
            testing::internal::CaptureStdout();
            testing::internal::CaptureStderr();
            StartGame();
            g<"room"> = 1;
            RunFrames(1);  // the first room's end saves (the settings too)
            meta.Call(v<"SaveData">);
            meta.Call(v<"SaveSettings">);
            const std::string said = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
            lowered.reset();
            std::filesystem::permissions(save, std::filesystem::perms::owner_all);
            if (c.folder == kTakesNoFile) {
                EXPECT_NE(said.find("Could not save \"" + save + "save_settings.ini\""), std::string::npos) << said;
            }
            // The names looked at for the remedy are looked at quietly.
            EXPECT_EQ(said.find("is a directory, not a file"), std::string::npos) << said.substr(0, 2000);
        }
        EXPECT_EQ(Told(), c.told) << (Shown().empty() ? "" : Shown().back());
        if (!c.remedy || Shown().empty()) {
            for (const std::string& notice : Shown()) EXPECT_EQ(notice.find("Your progress is not being saved"), std::string::npos) << notice;
            continue;
        }
        const std::string& notice = Shown()[0];
        EXPECT_EQ(notice.rfind("Your progress is not being saved: the save in the folder " + Folder() + " could not be read, ", 0), 0u)
            << notice;
        EXPECT_NE(notice.find(c.remedy), std::string::npos) << notice;
        EXPECT_EQ(notice.find(c.notRemedy), std::string::npos) << notice;
        EXPECT_EQ(Read(save + kSave), c.save);
    }
}

// The notice's words come from the game's text sheet, in the player's language: at the start,
// and when the clear of all progress is refused over the held save.
TEST_F(SaveHeldNotice, TheNoticeIsInThePlayersLanguage) {
    struct Case {
        const char* language;
        bool clearing;
        const char* begins;  // then the folder
        const char* ends;
    };
    const Case cases[] = {
        {"EN", false, "Your progress is not being saved: the save in the folder ",
         "and start the game again. Until then the game goes on without saving."},
        {"EN", true, "Your progress cannot be cleared: the save in the folder ", "and start the game again."},
        {"RU", false, "Ваш прогресс не сохраняется: сохранение в папке ",
         "и запустите игру снова. До тех пор игра идёт без сохранения."},
        {"RU", true, "Ваш прогресс нельзя стереть: сохранение в папке ", "и запустите игру снова."},
        // A language without a column of its own in the sheet reads English.
        {"DE", false, "Your progress is not being saved: the save in the folder ", "Until then the game goes on without saving."},
    };
    testing::internal::CaptureStdout();
    StartGame();
    testing::internal::GetCapturedStdout();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + (c.clearing ? ", clearing" : ", at the start"));
        Global()[v<"TargetLanguage">] = c.language;
        // No message of the case before on screen.
        AsyncRequests_Reset();
        InputQuery_Reset();
        Shown().clear();
        meta.Call(v<"TellSaveHeld">, c.clearing);
        ASSERT_EQ(Shown().size(), 1u);
        const std::string& notice = Shown()[0];
        EXPECT_EQ(notice.rfind(c.begins + Folder() + " ", 0), 0u) << notice;
        const std::string ends = c.ends;
        EXPECT_TRUE(notice.size() > ends.size() && notice.compare(notice.size() - ends.size(), ends.size(), ends) == 0) << notice;
    }
}

// The clear of all progress refused over a held save says why, in the same notice.
TEST_F(SaveHeldNotice, ARefusedClearSaysItCouldNotClear) {
    testing::internal::CaptureStdout();
    StartGame();
    testing::internal::GetCapturedStdout();
    meta.Call(v<"TellSaveHeld">, true);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].rfind("Your progress cannot be cleared: ", 0), 0u) << Shown()[0];
    EXPECT_NE(Shown()[0].find(" " + Folder() + " "), std::string::npos) << Shown()[0];
}

// What a start's load costs the player is told on screen once, as the held save is, from the text
// sheet in the player's language: a save that could not be read and is set aside (why, what the
// game goes on from, where the save is kept), a save gone from beside its backup (what the game
// goes on from), a damaged backup set aside beside a save that reads
// (why, where it is kept; the next start, whose backup is the save's copy, tells nothing) and a
// damaged backup that cannot be set aside either, so that the save is never copied over it (why,
// and what to do). The room ends and saves after the start tell nothing more; a start that loses
// nothing tells nothing.
TEST_F(SaveHeldNotice, ASaveSetAsideAndABackupHeldAreEachToldOnceInThePlayersLanguage) {
    const std::string good = SaveText(R"({"Gold":300.0,"SaveVersion":1})");
    const std::string cut = "{\"ROOT\":[{\"Gold\":77";
    const std::string newer = SaveText(R"({"Gold":900.0,"SaveVersion":2})");
    struct Case {
        const char* what;
        const char* language;
        std::string save, backup;  // empty: none
        bool backupNamesTaken;
        std::vector<std::vector<std::string>> told;  // each notice by the parts it holds, in order
        int starts = 1;                              // the game started that many times over the files
    };
    const std::string backupNames = "save_data_backup.sav.bad to save_data_backup.sav.bad100";
    const Case cases[] = {
        {"a good save and a damaged backup, started twice", "EN", good, cut, false,
         {{"The backup of your save could not be read: it is cut short. It is kept whole in the folder " + Folder() +
           " as save_data_backup.sav.bad. The game does not read it again: you may move it out of the folder or delete it. "
           "Your save itself read whole, and the game goes on from it."}},
         2},
        {"a good save and a damaged backup, started twice", "RU", good, cut, false,
         {{"Резервную копию вашего сохранения не удалось прочитать: файл обрывается на середине. Она целиком лежит в папке " +
           Folder() + " под именем save_data_backup.sav.bad. Игра больше её не читает: её можно убрать из папки или удалить. "
           "Само сохранение прочитано целиком, и игра продолжается с него."}},
         2},
        {"a damaged save and a good backup", "EN", cut, good, false,
         {{"Your save could not be read: it is cut short. The game goes on from its backup, made the last time the game "
           "started: what was played after that is not in it. The save is kept whole in the folder " + Folder() +
           " as save_data_release.sav.bad. The game does not read it again: you may move it out of the folder or delete it."}}},
        {"a damaged save and a good backup", "RU", cut, good, false,
         {{"Ваше сохранение не удалось прочитать: файл обрывается на середине. Игра продолжается с его резервной копии",
           "Сохранение целиком лежит в папке " + Folder() + " под именем save_data_release.sav.bad."}}},
        {"a damaged save and no backup", "EN", cut, "", false,
         {{"Your save could not be read: it is cut short. There is no backup of it, so the game starts afresh. The save is kept"}}},
        {"a save of no save and a damaged backup", "EN", std::string("[]") + '\0', cut, false,
         {{"Your save could not be read: it holds no save. Its backup could not be read either, so the game starts afresh.",
           " as save_data_release.sav.bad.", "The backup is kept there too, as save_data_backup.sav.bad."}}},
        {"a good save and a damaged backup whose names are all taken", "EN", good, cut, true,
         {{"The backup of your save in the folder " + Folder() + " could not be read, and it cannot be set aside there: ",
           backupNames, "your progress is saved, but with no backup that works. Move those files, or save_data_backup.sav, out"}}},
        {"a good save and a damaged backup whose names are all taken", "RU", good, cut, true,
         {{"Резервную копию вашего сохранения в папке " + Folder() + " не удалось прочитать, и её нельзя отложить",
           "save_data_backup.sav.bad до save_data_backup.sav.bad100",
           "прогресс сохраняется, но рабочей резервной копии нет."}}},
        {"a damaged save and a damaged backup whose names are all taken", "EN", cut, cut, true,
         {{"Your save could not be read: it is cut short. Its backup could not be read either, so the game starts afresh."},
          {"The backup of your save in the folder ", backupNames}}},
        {"no save and a good backup", "EN", "", good, false,
         {{"Your save is not in the folder " + Folder() +
           ". The game goes on from its backup, made the last time the game started: what was played after that is not in it."}}},
        {"no save and a good backup", "RU", "", good, false,
         {{"Вашего сохранения нет в папке " + Folder() +
           ". Игра продолжается с его резервной копии, сделанной при прошлом запуске игры: того, что было сыграно после, в ней нет."}}},
        {"no save and a damaged backup", "EN", "", cut, false,
         {{"Your save is not in the folder " + Folder() +
           ". Its backup could not be read, so the game starts afresh. The backup is kept whole there, as save_data_backup.sav.bad. The "
           "game does not read it again: you may move it out of the folder or delete it."}}},
        // A newer game's save or backup is kept for that game, not as a damaged one.
        {"a newer game's save and a good backup", "EN", newer, good, false,
         {{"Your save could not be read: it was written by a newer version of the game. The game goes on from its backup",
           "The save is kept whole in the folder " + Folder() +
               " as save_data_release.sav.bad. This version of the game does not read it again; the newer one reads it once it is named "
               "save_data_release.sav again."}}},
        {"a newer game's save and a good backup", "RU", newer, good, false,
         {{"Ваше сохранение не удалось прочитать: файл записан более новой версией игры.",
           "под именем save_data_release.sav.bad. Эта версия игры больше его не читает; более новая прочтёт его, если снова назвать его "
           "save_data_release.sav."}}},
        {"a good save and a newer game's backup", "EN", good, newer, false,
         {{"The backup of your save could not be read: it was written by a newer version of the game. It is kept whole in the folder " +
           Folder() +
           " as save_data_backup.sav.bad. This version of the game does not read it again; the newer one reads it once it is named "
           "save_data_backup.sav again. Your save itself read whole, and the game goes on from it."}}},
        {"no save and a newer game's backup", "EN", "", newer, false,
         {{"Your save is not in the folder " + Folder() +
           ". Its backup was written by a newer version of the game, which this one cannot read, so the game starts afresh. The backup "
           "is kept whole there, as save_data_backup.sav.bad. This version of the game does not read it again; the newer one reads it "
           "once it is named save_data_backup.sav again."}}},
        {"a good save and a good backup", "EN", good, good, false, {}},
        {"no save and no backup: a first start", "EN", "", "", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", " + c.language);
        Afresh(c.save, c.backup, c.language);
        if (c.backupNamesTaken)
            for (int n = 1; n <= 100; ++n) std::filesystem::create_directories(save + kBackup + ".bad" + (n > 1 ? std::to_string(n) : "") + "/kept");
        std::vector<std::string> shown;
        size_t told = 0;
        for (int start = 0; start < c.starts; ++start) {
            if (start > 0) {
                TearDown();
                SetUp();
            }
            testing::internal::CaptureStdout();
            StartGame();
            g<"room"> = 1;
            RunFrames(1);  // the first room's end saves
            meta.Call(v<"SaveData">);
            testing::internal::GetCapturedStdout();
            told += Told();
            shown.insert(shown.end(), Shown().begin(), Shown().end());
        }
        Shown() = shown;
        ASSERT_EQ(told, c.told.size()) << (Shown().empty() ? "" : Shown().back());
        for (size_t i = 0; i < c.told.size() && i < Shown().size(); ++i)
            for (const std::string& part : c.told[i]) EXPECT_NE(Shown()[i].find(part), std::string::npos) << part << "\n" << Shown()[i];
        if (c.backupNamesTaken) {
            EXPECT_EQ(Read(save + kBackup), c.backup);
        }
    }
}

// A write that fails is told once a run in the player's language, with its cause in the game's
// words: the language the settings chose at the start, or one the player chose since (the step
// after the choice gives the runner the words).
TEST_F(SaveHeldNotice, AFailedWriteIsToldInThePlayersLanguageWithItsCause) {
    const std::string en = "Your progress cannot be saved: writing into the folder ", ru = "Ваш прогресс не удаётся сохранить: запись в папку ";
    const std::string enThen = "; the game tries again at each save, and your last save stays as it was.";
    const std::string ruThen = "; игра пробует снова при каждом сохранении, а ваше последнее сохранение остаётся как было.";
    const std::string enNotAllowed = " failed: the system does not let the game write there. Let the folder be written to" + enThen;
    const std::string ruNotAllowed = " не удалась: система не даёт игре записывать туда. Разрешите запись в папку" + ruThen;
    struct Case {
        const char* what;
        const char* atStart;  // the settings' language
        const char* chosen;   // the language chosen in the run, before the write
        bool readOnly;        // else a file size limit
        std::string begins, ends;  // the notice, the folder between
    };
    const Case cases[] = {
        {"a read-only folder", "EN", "EN", true, en, enNotAllowed},
        {"a read-only folder", "RU", "RU", true, ru, ruNotAllowed},
        {"a file size limit", "EN", "EN", false, en,
         " failed: the file would be larger than the system lets the game write. Start the game again without a limit on the size of the "
         "files it writes (ulimit -f)" + enThen},
        {"a file size limit", "RU", "RU", false, ru,
         " не удалась: файл вышел бы больше, чем система позволяет игре записать. Запустите игру снова без ограничения на размер "
         "записываемых файлов (ulimit -f)" + ruThen},
        {"a read-only folder, Russian chosen in the run", "EN", "RU", true, ru, ruNotAllowed},
        {"a read-only folder, English chosen in the run", "RU", "EN", true, en, enNotAllowed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", " + c.atStart);
        Afresh(SaveText(R"({"Gold":300.0,"SaveVersion":1})"), "", c.atStart);
        testing::internal::CaptureStdout();
        StartGame();
        g<"room"> = 1;
        RunFrames(1);  // the first room's end saves
        Global()[v<"TargetLanguage">] = c.chosen;
        RunFrames(1);
        {
            const std::shared_ptr<void> failing = c.readOnly ? ReadOnly(save) : FileSizeLimit(16);
            meta.Call(v<"SaveData">);
            meta.Call(v<"SaveSettings">);
            meta.Call(v<"SaveData">);
        }
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(Told(), 1u);
        EXPECT_EQ(Shown()[0], c.begins + Folder() + c.ends);
    }
}

// Where the settings alone cannot be written the player is told that of the settings, naming the
// file, and the save goes on being written: a folder others share (its sticky bit set) whose
// settings file another user owns, or a folder standing under the settings file's name. In the
// player's language, or the runner's words before the game gives its own. Progress lost later in
// the run is still told, in a notice of its own; the settings' notice is not told again.
TEST_F(SaveHeldNotice, TheSettingsAloneThatCannotBeWrittenAreToldAsTheSettingsWithTheProgressSaved) {
    enum Obstacle { kAnotherUsersFile, kAFolder };
    struct Case {
        const char* what;
        Obstacle obstacle;
        const char* language;  // null: the runner's own words
        std::string notice;    // the folder after its first part
        std::string then;
    };
    const std::string failedAt = " failed: the system does not let the game write there. Let the file and its folder be written to (in a "
                                 "folder others share, the file must be your own); the game tries again at each save. Your progress is saved.";
    const Case cases[] = {
        {"another user's settings file in a shared folder", kAnotherUsersFile, "EN",
         "Your settings cannot be saved: writing save_settings.ini into the folder ", failedAt},
        {"another user's settings file in a shared folder", kAnotherUsersFile, "RU",
         "Ваши настройки не удаётся сохранить: запись файла save_settings.ini в папку ",
         " не удалась: система не даёт игре записывать туда. Разрешите запись в файл и его папку (в общей папке файл должен "
         "принадлежать вам); игра пробует снова при каждом сохранении. Ваш прогресс сохраняется."},
        {"another user's settings file in a shared folder", kAnotherUsersFile, nullptr,
         "Your settings cannot be saved: writing save_settings.ini into the folder ",
         " failed (Operation not permitted). Let the file and its folder be written to (in a folder others share, the file must be "
         "your own); the game tries again at each save. Your progress is saved."},
        {"a folder under the settings file's name", kAFolder, "EN", "Your settings cannot be saved: writing save_settings.ini into the folder ",
         " failed: Is a directory. Make room on its disk or let the folder be written to; the game tries again at each save. Your "
         "progress is saved."},
    };
    // Root replaces any file: the test gives the folder and the settings file to another user and
    // goes without its overrides, as a player's process finds them.
    constexpr uid_t kNobody = 65534;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", " + (c.language ? c.language : "the runner's words"));
        if (c.obstacle == kAnotherUsersFile && ::geteuid() != 0) continue;  // only root gives a file away
        Afresh(SaveText(R"({"Gold":300.0,"SaveVersion":1})"), "", c.language ? c.language : "EN");
        const std::string settings = save + "save_settings.ini";
        if (c.obstacle == kAFolder) {
            std::filesystem::remove(settings);
            std::filesystem::create_directories(settings + "/kept");
        } else {
            ASSERT_EQ(::chown(settings.c_str(), kNobody, kNobody), 0);
            ASSERT_EQ(::chown(Folder().c_str(), kNobody, kNobody), 0);
            ASSERT_EQ(::chmod(Folder().c_str(), 01777), 0);
        }
        const std::string before = c.obstacle == kAFolder ? "" : Read(settings);
        {
            const WithoutFileOverrides lowered;
            testing::internal::CaptureStdout();
            StartGame();
            g<"room"> = 1;
            RunFrames(1);  // the first room's end saves
            if (!c.language) {  // a run whose game gives no words, from here
                AsyncRequests_Reset();
                InputQuery_Reset();
                LoadSave_InstallFileAreas();
                Shown().clear();
            }
            Global()[v<"Gold">] = 4321;
            meta.Call(v<"SaveData">);
            meta.Call(v<"SaveSettings">);
            meta.Call(v<"SaveData">);
            meta.Call(v<"SaveSettings">);
            testing::internal::GetCapturedStdout();
        }
        ASSERT_EQ(Told(), 1u) << (Shown().empty() ? "" : Shown().back());
        EXPECT_EQ(Shown()[0], c.notice + Folder() + c.then);
        EXPECT_NE(Read(save + kSave).find("\"Gold\":4321"), std::string::npos);
        if (c.obstacle == kAnotherUsersFile) {
            EXPECT_EQ(Read(settings), before);
        }
        // The progress lost after it is told as the progress.
        {
            const std::shared_ptr<void> failing = FileSizeLimit(16);
            testing::internal::CaptureStdout();
            meta.Call(v<"SaveData">);
            meta.Call(v<"SaveSettings">);
            testing::internal::GetCapturedStdout();
        }
        ASSERT_EQ(Told(), 2u);
        RunFrames(1);  // the first notice's answer delivered, the second is shown
        ASSERT_EQ(Shown().size(), 2u);
        const bool russian = c.language && std::string(c.language) == "RU";
        EXPECT_EQ(Shown()[1].rfind(russian ? "Ваш прогресс не удаётся сохранить" : "Your progress cannot be saved", 0), 0u) << Shown()[1];
    }
}

// A settings file that fails while the runner waits for the game's words (before the settings
// chose the language) is told once they come, by the runner, as the settings': the game, which
// tells a waiting failure of the progress itself, is handed none.
// The settings are the files the game names its settings (save_settings.ini and lag_potion.ini),
// not any INI file: a game's progress kept in an INI file whose write fails is told as the
// progress lost (it was told "Your settings cannot be saved ... Your progress is saved"), and each
// of the game's own settings files as the settings. Each file has a folder under its name.
TEST_F(SaveHeldNotice, TheSettingsNoticeIsForTheFilesTheGameNamesItsSettings) {
    const struct {
        const char* file;
        bool settings;
    } cases[] = {
        {"progress.ini", false},
        {"lag_potion.ini", true},
        {"save_settings.ini", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Afresh(SaveText(R"({"Gold":300.0,"SaveVersion":1})"), "", "EN");
        testing::internal::CaptureStdout();
        StartGame();
        g<"room"> = 1;
        RunFrames(1);  // the first room's end saves
        std::filesystem::remove(save + c.file);
        std::filesystem::create_directories(save + c.file + "/kept");
        if (c.settings) {
            meta.Call(v<"SaveSettings">);
        } else {
            // A game's progress as INI keys, written as the game's settings are.
            top->Call(fn<"ini_open">, c.file);
            top->Call(fn<"ini_write_real">, "progress", "gold", 4321);
            top->Call(fn<"ini_close">);
        }
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(Told(), 1u);
        const std::string& shown = Shown()[0];
        if (c.settings) {
            EXPECT_EQ(shown.rfind(std::string("Your settings cannot be saved: writing ") + c.file + " into the folder ", 0), 0u) << shown;
            EXPECT_NE(shown.find("Your progress is saved."), std::string::npos) << shown;
        } else {
            EXPECT_EQ(shown.rfind("Your progress cannot be saved", 0), 0u) << shown;
            EXPECT_EQ(shown.find("Your progress is saved"), std::string::npos) << shown;
        }
    }
}

TEST_F(SaveHeldNotice, ASettingsFailureThatWaitsForTheWordsIsToldAsTheSettingsOnceTheyCome) {
    Afresh(SaveText(R"({"Gold":300.0,"SaveVersion":1})"), "", "EN");
    testing::internal::CaptureStdout();
    StartGame();
    AsyncRequests_Reset();
    InputQuery_Reset();
    LoadSave_InstallFileAreas();
    Shown().clear();
    top->Call(fn<"save_failure_wait">);
    g_FileAreas.writeFailed(save + "save_settings.ini", ENOSPC);
    EXPECT_EQ(Told(), 0u);
    EXPECT_EQ(meta.Call(v<"GiveSaveWords">), Value(""));
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(Told(), 1u);
    EXPECT_EQ(Shown()[0], "Your settings cannot be saved: writing save_settings.ini into the folder " + Folder() +
                              " failed: there is no room left on its disk. Make room on its disk; the game tries again at each save. "
                              "Your progress is saved.");
}

// A write that fails at the start, before the settings chose the language (the copy of the save
// over its backup, or of the backup over a save set aside), waits for it: it is told once, in the
// player's language, in the notice of what else the start cost when there is one. After a save
// set aside that notice does not say that the last save stays as it was: the save is set aside
// and the game goes on from the backup, as the notice says.
TEST_F(SaveHeldNotice, AWriteThatFailsAtTheStartIsToldOnceWithWhatElseTheStartCost) {
    const std::string good = SaveText(R"({"Gold":300.0,"SaveVersion":1})");
    const std::string cut = "{\"ROOT\":[{\"Gold\":77";
    const std::string failed = "Your progress cannot be saved: writing into the folder " + Folder() +
                               " failed: the file would be larger than the system lets the game write. Start the game again without a "
                               "limit on the size of the files it writes (ulimit -f); the game tries again at each save";
    struct Case {
        const char* what;
        const char* language;
        std::string save, backup;      // empty: none
        std::vector<std::string> said;  // the one notice's parts, in order
        const char* notSaid;
    };
    const Case cases[] = {
        {"a damaged save and a good backup", "EN", cut, good,
         {"Your save could not be read: it is cut short. The game goes on from its backup",
          " as save_data_release.sav.bad. The game does not read it again: you may move it out of the folder or delete it.\n\n" + failed + "."},
         "stays as it was"},
        {"a damaged save and a good backup", "RU", cut, good,
         {"Ваше сохранение не удалось прочитать: файл обрывается на середине. Игра продолжается с его резервной копии",
          " под именем save_data_release.sav.bad. Игра больше его не читает: его можно убрать из папки или удалить.\n\nВаш прогресс не "
          "удаётся сохранить: запись в папку " + Folder() +
              " не удалась: файл вышел бы больше, чем система позволяет игре записать. Запустите игру снова без ограничения на размер "
              "записываемых файлов (ulimit -f); игра пробует снова при каждом сохранении."},
         "остаётся как было"},
        {"a good save and a damaged backup", "EN", good, cut,
         {"The backup of your save could not be read: it is cut short.",
          "Your save itself read whole, and the game goes on from it.\n\n" + failed + ", and your last save stays as it was."},
         nullptr},
        {"a good save and no backup", "EN", good, "", {failed + ", and your last save stays as it was."}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", " + c.language);
        Afresh(c.save, c.backup, c.language);
        testing::internal::CaptureStdout();
        {
            const std::shared_ptr<void> failing = FileSizeLimit(16);
            StartGame();
            g<"room"> = 1;
            RunFrames(1);  // the first room's end saves, and fails too
            meta.Call(v<"SaveData">);
        }
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(Told(), 1u) << (Shown().empty() ? "" : Shown().back());
        const std::string& notice = Shown()[0];
        size_t at = 0;
        for (const std::string& part : c.said) {
            at = notice.find(part, at);
            ASSERT_NE(at, std::string::npos) << part << "\n" << notice;
        }
        if (c.notSaid) {
            EXPECT_EQ(notice.find(c.notSaid), std::string::npos) << notice;
        }
    }
}

// With no folder to save in (neither XDG_DATA_HOME nor HOME names one) the game goes on and saves
// nothing: told once at the start, and the console says it in one line, not a line a file.
TEST_F(SaveHeldNotice, AGameWithNoFolderToSaveInSaysSoOnce) {
    const platform_test::ScopedEnv noData("XDG_DATA_HOME", std::nullopt), noHome("HOME", std::nullopt);
    const std::string said = StartAndSave();
    ASSERT_EQ(Told(), 1u);
    EXPECT_EQ(Shown()[0],
              "Your progress is not being saved: neither HOME nor XDG_DATA_HOME names a folder, so the game has nowhere to keep its save "
              "and settings. Start the game with HOME set to your home folder.");
    size_t lines = 0;
    for (size_t at = said.find("no save area"); at != std::string::npos; at = said.find("no save area", at + 1)) ++lines;
    EXPECT_EQ(lines, 1u) << said;
    EXPECT_EQ(said.find("not allowing file operation"), std::string::npos) << said;
    EXPECT_EQ(said.find("could not write the file"), std::string::npos) << said;
}

// A save area that cannot be used, for its path or for what stands on it as the player's process
// finds them, is told as no folder at all is: once at the start, with what stands in the way and
// what to do, and in one console line; no file operation after it says anything. A folder there
// that takes no file is read, and nothing is written into it: the settings it holds choose the
// notice's language.
TEST_F(SaveHeldNotice, ASaveAreaThatCannotBeUsedIsToldOnceWithWhatStandsInTheWay) {
    const std::string good = SaveText(R"({"Gold":300.0,"SaveVersion":1})");
    const std::string areas = temp.Dir() + "areas/";
    const std::string notSaved = "Your progress is not being saved: ";
    const std::string noArea = ": no save area, so nothing is saved and no save or settings are read\n";
    enum Make { kNothing, kFile, kClosed, kLocked, kLoop, kAreaReadOnly };
    struct Case {
        const char* what;
        Make make;
        std::optional<std::string> xdg, home;
        std::string notice, line;
    };
    const std::string longest = "/" + std::string(4094, 'x');
    const Case cases[] = {
        {"a folder of 4,095 bytes", kNothing, longest, std::nullopt,
         notSaved + "the folder XDG_DATA_HOME names is a path of 4095 bytes, too long for the game's files to be kept in it, so the game "
                    "has nowhere to keep its save and settings. Start the game with XDG_DATA_HOME naming a folder of a shorter path.",
         "XDG_DATA_HOME names a folder of 4095 bytes, too long a path to hold the game's files" + noArea},
        {"a file for XDG_DATA_HOME", kFile, areas + "file", std::nullopt,
         notSaved + "the game's save folder " + areas + "file/game lies under " + areas +
             "file, which is not a folder, so the game has nowhere to keep its save and settings. Move it out of the way, or start the "
             "game with XDG_DATA_HOME naming a folder.",
         "\"" + areas + "file\" is not a folder, and the save area \"" + areas + "file/game/\" lies under it" + noArea},
        {"a file for HOME", kFile, std::nullopt, areas + "file",
         notSaved + "the game's save folder " + areas + "file/.local/share/game lies under " + areas +
             "file, which is not a folder, so the game has nowhere to keep its save and settings. Move it out of the way, or start the "
             "game with HOME naming a folder.",
         "\"" + areas + "file\" is not a folder, and the save area \"" + areas + "file/.local/share/game/\" lies under it" + noArea},
        {"a folder without search permission", kClosed, areas + "closed", std::nullopt,
         notSaved + "the game's save folder " + areas + "closed/game lies under the folder " + areas +
             "closed, which the system does not let the game open, so the game has nowhere to keep its save and settings. Let the game "
             "open that folder (give your user the x permission on it), or start the game with XDG_DATA_HOME naming another folder.",
         "The folder \"" + areas + "closed\" may not be searched (Permission denied), and the save area \"" + areas +
             "closed/game/\" lies under it" + noArea},
        {"a folder that takes no new folder", kLocked, areas + "locked", std::nullopt,
         notSaved + "the game cannot make its save folder " + areas + "locked/game in the folder " + areas +
             "locked, since the system does not let the game write there. Let the folder be written to, or start the game with "
             "XDG_DATA_HOME naming a folder the game may write to.",
         "The save area \"" + areas + "locked/game/\" cannot be made in \"" + areas + "locked\" (Permission denied)" + noArea},
        {"a link that leads to itself", kLoop, areas + "loop", std::nullopt,
         notSaved + "the game cannot reach its save folder " + areas +
             "loop/game, since the system answers: Too many levels of symbolic links. The game has nowhere to keep its save and settings: "
             "start the game with XDG_DATA_HOME naming another folder.",
         "The save area \"" + areas + "loop/game/\" cannot be reached (\"" + areas + "loop\": Too many levels of symbolic links)" + noArea},
        {"a save folder that takes no file, its settings in Russian", kAreaReadOnly, temp.Dir() + "xdg", std::nullopt,
         "Ваш прогресс не сохраняется: папка сохранений игры " + Folder() +
             " недоступна для записи, так как система не даёт игре записывать туда, поэтому игра продолжает с тем, что в ней есть, и "
             "ничего в неё не сохраняет. Разрешите запись в папку и запустите игру снова.",
         "The save area \"" + save + "\" cannot be written to (Permission denied): its files are read, and nothing is saved in it\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Afresh(good, "", "RU");
        std::filesystem::create_directories(areas);
        switch (c.make) {
        case kNothing: break;
        case kFile: Write(areas + "file", "not a folder"); break;
        case kClosed: ASSERT_EQ(::mkdir((areas + "closed").c_str(), 0600), 0); break;
        case kLocked: ASSERT_EQ(::mkdir((areas + "locked").c_str(), 0500), 0); break;
        case kLoop: ASSERT_EQ(::symlink((areas + "loop").c_str(), (areas + "loop").c_str()), 0); break;
        case kAreaReadOnly: ASSERT_EQ(::chmod(save.c_str(), 0500), 0); break;
        }
        const std::string before = Read(save + kSave);
        std::string said;
        {
            const platform_test::ScopedEnv xdg("XDG_DATA_HOME", c.xdg), home("HOME", c.home);
            const WithoutFileOverrides asAPlayer;
            said = StartAndSave();
        }
        ::chmod(save.c_str(), 0700);
        ::chmod((areas + "closed").c_str(), 0700);
        ::chmod((areas + "locked").c_str(), 0700);
        ASSERT_EQ(Told(), 1u);
        EXPECT_EQ(Shown()[0], c.notice);
        EXPECT_NE(said.find(c.line), std::string::npos) << said;
        size_t lines = 0;
        for (size_t at = said.find("save area"); at != std::string::npos; at = said.find("save area", said.find('\n', at))) ++lines;
        EXPECT_EQ(lines, 1u) << said;
        for (const char* more : {"not allowing file operation", "could not write the file", "Could not save", "Unable to open", "Error creating directory"})
            EXPECT_EQ(said.find(more), std::string::npos) << more << "\n" << said;
        // The save the area holds is read where it can be, and never written over.
        EXPECT_EQ(Value(Global()[v<"Gold">]).AsReal(), c.make == kAreaReadOnly ? 300 : 0);
        EXPECT_EQ(Read(save + kSave), before);
        EXPECT_FALSE(std::filesystem::exists(save + kBackup));
        std::filesystem::remove_all(areas);
        if (c.make != kAreaReadOnly) continue;
        // Nor cleared: the restart would read it again.
        EXPECT_TRUE(meta[v<"SaveAreaClosed">].AsBool());
        meta.Call(v<"TellSaveHeld">, true);
        RunFrames(2);  // the first notice's answer delivered, the second shown
        ASSERT_EQ(Shown().size(), 2u);
        EXPECT_EQ(Shown()[1], "Ваш прогресс нельзя стереть: папка сохранений игры " + Folder() +
                                  " недоступна для записи, так как система не даёт игре записывать туда. Разрешите запись в папку и "
                                  "запустите игру снова.");
    }
}

// Each cause of a failed write is told with what to do for it: room made on the disk, the disk
// mounted for writing, the folder let be written to, the file-size limit lifted, the disk
// checked; a cause the game has no words for, in the system's words with both remedies that
// fit most. In the runner's own words until the game gives its own, then in the player's language.
TEST_F(SaveHeldNotice, AFailedWriteSaysWhatToDoForItsCause) {
    struct Case {
        int error;
        const char* runner;  // the runner's words: the system's reason and what to do
        const char* en;      // the game's words: the reason and what to do
        const char* ru;
    };
    const Case cases[] = {
        {ENOSPC, "(No space left on device). Make room on its disk;", "there is no room left on its disk. Make room on its disk;",
         "на её диске не осталось места. Освободите место на её диске;"},
        {EDQUOT, "(Disk quota exceeded). Make room on its disk;", "there is no room left on its disk. Make room on its disk;",
         "на её диске не осталось места. Освободите место на её диске;"},
        {EROFS, "(Read-only file system). Mount its disk for writing;", "its disk is read-only. Mount its disk for writing;",
         "её диск доступен только для чтения. Подключите её диск с правом записи;"},
        {EACCES, "(Permission denied). Let the folder be written to;", "the system does not let the game write there. Let the folder be written to;",
         "система не даёт игре записывать туда. Разрешите запись в папку;"},
        {EPERM, "(Operation not permitted). Let the folder be written to;",
         "the system does not let the game write there. Let the folder be written to;", "система не даёт игре записывать туда. Разрешите запись в папку;"},
        {EFBIG, "(File too large). Start the game again without a limit on the size of the files it writes (ulimit -f);",
         "the file would be larger than the system lets the game write. Start the game again without a limit on the size of the files it "
         "writes (ulimit -f);",
         "файл вышел бы больше, чем система позволяет игре записать. Запустите игру снова без ограничения на размер записываемых файлов "
         "(ulimit -f);"},
        {EIO, "(Input/output error). Check its disk and how it is connected;",
         "the disk could not be written to (an input/output error). Check its disk and how it is connected;",
         "не удалось записать на диск (ошибка ввода-вывода). Проверьте её диск и его подключение;"},
        {ENAMETOOLONG, "(File name too long). Make room on its disk or let the folder be written to;",
         "File name too long. Make room on its disk or let the folder be written to;",
         "File name too long. Освободите место на диске или разрешите запись в папку;"},
    };
    Afresh(SaveText(R"({"Gold":300.0,"SaveVersion":1})"), "", "EN");
    testing::internal::CaptureStdout();
    StartGame();
    testing::internal::GetCapturedStdout();
    for (const Case& c : cases) {
        for (const char* words : {"", "EN", "RU"}) {
            SCOPED_TRACE(std::string(std::strerror(c.error)) + " in the words of " + (*words ? words : "the runner"));
            // A new run, the game's words given as its start gives them.
            AsyncRequests_Reset();
            InputQuery_Reset();
            LoadSave_InstallFileAreas();
            Shown().clear();
            if (*words) {
                Global()[v<"TargetLanguage">] = words;
                meta.Call(v<"GiveSaveWords">);
            }
            testing::internal::CaptureStdout();
            g_FileAreas.writeFailed(save + kSave, c.error);
            testing::internal::GetCapturedStdout();
            ASSERT_EQ(Shown().size(), 1u);
            const std::string expected = !*words ? c.runner : std::string(words) == "EN" ? c.en : c.ru;
            EXPECT_NE(Shown()[0].find(expected), std::string::npos) << Shown()[0];
        }
    }
}

// The held notices' cause is asked of the set-aside names and of the folder themselves: anything
// under a name takes it, a FIFO, a file of mode 000 or a link to nothing as much as a file, so a
// save or backup whose names are all taken by such is told as such, and never as one in a folder
// that takes no file (the folder takes files, and the settings are written). As a player's
// process finds them (also when the test runs as root).
TEST_F(SaveHeldNotice, TheHeldNoticesCauseIsWhatStandsUnderTheNamesNotWhatFileExistsSees) {
    const std::string cut = "{\"ROOT\":[{\"Gold\":77";
    const struct {
        const char* what;
        std::function<void(const std::string&)> make;
    } kinds[] = {
        {"a FIFO", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"a file of mode 000", [](const std::string& path) {
             std::ofstream(path) << "kept";
             ASSERT_EQ(::chmod(path.c_str(), 0), 0);
         }},
        {"a link to nothing", [](const std::string& path) { ASSERT_EQ(::symlink("nowhere", path.c_str()), 0); }},
    };
    for (const char* file : {kSave, kBackup}) {
        for (const auto& kind : kinds) {
            SCOPED_TRACE(std::string(file) + " with " + kind.what + " among its names");
            TearDown();
            SetUp();
            std::filesystem::remove_all(save);
            std::filesystem::create_directories(save);
            SaveFile(file, cut);
            if (file == std::string(kBackup)) SaveFile(kSave, SaveText(R"({"Gold":300.0,"SaveVersion":1})"));
            // The first name the thing itself, the others folders with something in them.
            kind.make(save + file + ".bad");
            for (int n = 2; n <= 100; ++n) std::filesystem::create_directories(save + file + ".bad" + std::to_string(n) + "/kept");
            {
                const WithoutFileOverrides asAPlayer;
                testing::internal::CaptureStdout();
                StartGame();
                meta.Call(v<"SaveSettings">);
                testing::internal::GetCapturedStdout();
            }
            ASSERT_EQ(Shown().size(), 1u);
            const std::string& notice = Shown()[0];
            EXPECT_NE(notice.find("the files set aside before it take every name it could have, from " + std::string(file) + ".bad to " +
                                  file + ".bad100"),
                      std::string::npos)
                << notice;
            EXPECT_EQ(notice.find("cannot be written to"), std::string::npos) << notice;
            EXPECT_EQ(Read(save + file), cut);
            EXPECT_TRUE(std::filesystem::exists(save + "save_settings.ini"));
        }
    }
}

// A writer killed at random moments of a save loop: each time the file is the old save or the
// new one, whole, never a mixture, a cut or nothing. The writer (helpers/save_writer.cpp) writes
// two real saves in turn through the runner's atomic file write, the one SaveData's buffer_save
// goes through (a temporary file, flushed, renamed into place), so each file the test finds is
// compared byte for byte; the game then loads what is left, and its own next save clears the
// temporary file a killed save leaves.
TEST_F(MetaSaveTest, AWriterKilledMidSaveLeavesTheOldOrTheNewSaveWhole) {
    // A kill tests the rename, not the disk: the save goes to memory where the machine has it,
    // since a flush to disk on every write makes hundreds of rounds slow.
    std::string memory = "/dev/shm/meta-save-XXXXXX";
    const std::string folder = mkdtemp(memory.data()) ? memory + "/" : save;
    struct RemoveAfter {
        std::string dir;
        ~RemoveAfter() {
            std::error_code ignored;
            if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
        }
    } removeAfter{folder == save ? std::string() : memory};
    const std::string target = folder + kSave;
    Global()[v<"Gold">] = 111;
    meta.Call(v<"SaveData">);
    const std::string first = SaveBytes();
    Global()[v<"Gold">] = 222;
    meta.Call(v<"SaveData">);
    const std::string second = SaveBytes();
    ASSERT_NE(first, second);
    Write(folder + "first.save", first);
    Write(folder + "second.save", second);
    Write(target, first);
    std::set<std::string> seen;
    std::mt19937 random(7);
    const auto start = std::chrono::steady_clock::now();
    int kills = 0, rounds = 0;
    // 200 rounds, fewer only when a loaded machine makes them take longer than the time given.
    const auto given = std::chrono::duration<double>(15 * test_support::TimeScale());
    for (int round = 0; round < 200 && std::chrono::steady_clock::now() - start < given; ++round) {
        ++rounds;
        const std::string before = Read(target);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ready[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, ready[0]);
        const std::string a = folder + "first.save", b = folder + "second.save";
        // Each round starts from another of the two, so both old-to-new directions are met.
        std::string arguments[] = {META_SAVE_WRITER, target, round % 2 ? b : a, round % 2 ? a : b};
        char* argv[] = {arguments[0].data(), arguments[1].data(), arguments[2].data(), arguments[3].data(), nullptr};
        pid_t child = -1;
        ASSERT_EQ(posix_spawn(&child, argv[0], &actions, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        close(ready[1]);
        char go = 0;
        ASSERT_EQ(read(ready[0], &go, 1), 1) << "the writer did not start";
        close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        kills += WIFSIGNALED(status);
        const std::string after = Read(target);
        ASSERT_TRUE(after == first || after == second) << "round " << round << ": " << after.size() << " bytes";
        seen.insert(after == before ? "old" : "new");
    }
    EXPECT_EQ(kills, rounds);
    EXPECT_GE(rounds, 50);
    // Killed both before a write landed and after.
    EXPECT_EQ(seen.size(), 2u);
    // What is left loads as the game's save, and no temporary file stands in for it.
    Write(save + kSave, Read(target));
    testing::internal::CaptureStdout();
    FreshState();
    meta.Call(v<"LoadData">);
    testing::internal::GetCapturedStdout();
    const int gold = Value(Global()[v<"Gold">]).AsInt32();
    EXPECT_TRUE(gold == 111 || gold == 222) << gold;
    // The game's own save goes through that write: the temporary a killed save leaves behind is
    // cleared by the next one.
    const std::string left = save + kSave + ".tmp-Ab12Cd";
    Write(left, first.substr(0, first.size() / 3));
    meta.Call(v<"SaveData">);
    EXPECT_FALSE(std::filesystem::exists(left));
    EXPECT_EQ(SaveBytes().back(), '\0');
}

}  // namespace meta_save_test
}  // namespace game_test
