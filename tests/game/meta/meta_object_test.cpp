// The meta object started as the game starts it (no save, no settings), its methods (tickets,
// language, hero and level choice, the room-start refresh, a second SetStuff), the level and
// potion catalogues it builds, against their tables and rules, and the entries whose items are
// not built yet.
#include <string>
#include <vector>

#include "runner/instance/game_state.h"
#include "tests/game/meta/meta_files_world.h"

namespace meta {
// Declared by hand so that the tests can call these functions directly. Namespace and parameter
// types have to match the definitions, or the link fails. The fixture also has a member named
// meta, but a name in front of :: is looked up among namespaces and types only, so meta:: still
// means this namespace.
void zvs_Object_Meta_Other_69(QZObjectBase* self, QZObjectBase* other);
RValue& zvs_GlobalScript_MetaGearStock(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
RValue& zvs_GlobalScript_MetaPotionStock(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
RValue& zvs_GlobalScript_MetaLevelsStock(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}
namespace quest {
RValue& zvs_GlobalScript_MetaQuestsStock(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}

namespace game_test {
namespace meta_object_test {

using namespace zvs;

class MetaObjectTest : public MetaFilesWorld {
protected:
    // Output is captured only while the game starts. GoogleTest allows one capture of standard
    // output at a time, so this one has to be ended here before a test body begins its own.
    void SetUp() override {
        MetaFilesWorld::SetUp();
        testing::internal::CaptureStdout();
        StartGame();
        startOutput = testing::internal::GetCapturedStdout();
    }
    std::string startOutput;
};

TEST_F(MetaObjectTest, AFirstStartHoldsTheCreateValuesAndWritesBothFilesAtTheRoomEnd) {
    EXPECT_NE(startOutput.find("file is cringe"), std::string::npos);
    struct Field {
        const char* name;
        double value;
    };
    // A score_get of -1 means that no leaderboard request is open; the leaderboard test relies on
    // it.
    const Field fields[] = {{"Tickets", 0},      {"CardsPick", 4},     {"Trained", 0},        {"Potion", 0},
                            {"HeroChosen", 0},   {"LevelChosen", 0},   {"PlusLevelCompleted", 1}, {"Autosort", 1},
                            {"MasterValume", 1}, {"Red", 6697726},     {"Yellow", 3067380},   {"Dark", 4601661},
                            {"DieTextCount", 10}, {"score_get", -1}};
    for (const Field& f : fields) EXPECT_EQ(Catalogue(f.name).AsReal(), f.value) << f.name;
    // HeroChosen is 0 at the start, yet no hero entry is chosen until SetHero is called. The level
    // differs: its entry is already the tutorial's.
    EXPECT_TRUE(Value(meta[v<"HeroStructChosen">]) == noone);
    EXPECT_TRUE(Value(meta[v<"LevelStructChosen">]) == Entry("Levels", "Tutorial"));
    EXPECT_EQ(Text(Global()[v<"TargetLanguage">]), "EN");
    EXPECT_EQ(Value(Global()[v<"Gold">]).AsReal(), 0);
    // Distinct arrays: a write to one slot changes no other field.
    Value row = Value(meta[v<"LevelComplete">])[0];
    // Writes through the first row and then reads the second. If all rows were one array, the true
    // written here could turn up there too.
    row[0] = true;
    const Value complete = meta[v<"LevelComplete">];
    EXPECT_TRUE(Value(complete[1])[0] == Value(false));
    EXPECT_TRUE(Value(meta[v<"PotionPull">])[0] == noone);
    EXPECT_EQ(Value(meta[v<"steam_name">]).Length(), 0);
    // No store platform: nobody signed in (the frames below run the store's pump as well).
    EXPECT_EQ(Text(meta[v<"playerName">]), "");
    // No settings file: full screen asked, no size; the stored master volume applied.
    EXPECT_EQ(Seen().fullscreen, std::vector<double>{1});
    EXPECT_TRUE(Seen().size.empty());
    // Only the last gain call is compared, since that is the one left in force.
    EXPECT_EQ(Seen().gain.back(), 1);
    // Starting alone writes no save. The file has to come from the room end below.
    EXPECT_FALSE(std::filesystem::exists(save + "save_data_release.sav"));
    // Setting the room only asks for the change. It happens while the frame runs, and that is when
    // the meta object gets its room end event.
    g<"room"> = 1;
    RunFrames(1);
    EXPECT_TRUE(std::filesystem::exists(save + "save_data_release.sav"));
    EXPECT_TRUE(std::filesystem::exists(save + "save_settings.ini"));
    EXPECT_TRUE(std::filesystem::exists(save + "lag_potion.ini"));
}

TEST_F(MetaObjectTest, TicketsCountLevelsByHeroButTheTutorial) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, int>> completed;  // level, hero
        int tickets;
    };
    // Tickets count pairs of level and hero: Jungle, Town and Lab with two heroes each give 2 + 2
    // + 2 = 6, not the 3 levels and not the 5 different heroes.
    const Case cases[] = {
        {"none", {}, 0},
        {"three levels by two heroes", {{"Jungle", 0}, {"Jungle", 3}, {"Town", 0}, {"Town", 1}, {"Lab", 2}, {"Lab", 14}}, 6},
        {"the tutorial never counts", {{"Tutorial", 0}, {"Tutorial", 5}}, 0},
        {"the dark tutorial counts", {{"DarkTutorial", 4}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // New catalogues drop the completions of the case before. Without this the tutorial case
        // would still find the six pairs and not give 0.
        meta.Call(v<"SetStuff">);
        for (const auto& [level, hero] : c.completed) Entry("Levels", level).Call(v<"CompletedByHeroSet">, hero, true);
        meta.Call(v<"ColculateTickets">);
        EXPECT_EQ(Value(meta[v<"Tickets">]).AsInt32(), c.tickets);
    }
}

TEST_F(MetaObjectTest, LanguagesChooseTheirFontsAndWordSpacing) {
    struct Case {
        Value lang;
        const char* target;
        bool charSpace;
        bool fileFont;
    };
    // Fonts and spacing are separate columns because they do not go together: KO and TH load a
    // font file and keep the spaces, ZH and JA load one and drop them. The first row passes a
    // Value made from nothing and must end up as EN.
    const Case cases[] = {
        {Value(), "EN", true, false},      {Value("DE"), "DE", true, false},  {Value("KO"), "KO", true, true},
        {Value("ZH"), "ZH", false, true},  {Value("JA"), "JA", false, true},  {Value("TH"), "TH", true, true},
    };
    // Static, so that the fake below can use it without a capture; a lambda that captures could
    // not be turned into a plain function pointer. It outlives the test, hence the clear.
    static std::vector<std::string> loaded;
    loaded.clear();
    Function_Replace("font_add", [](RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue* args) {
        loaded.push_back(Text(Value(args[0])) + (Value(args[2]).AsBool() ? " bold" : ""));
        result.Free();
        // Each load answers a number of its own, 41 for the first, 42 for the second and so on, so
        // a test can tell which load a font field came from.
        result.InitReal(40 + double(loaded.size()));
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const size_t before = loaded.size();
        meta.Call(v<"InitLanguage">, c.lang);
        EXPECT_EQ(Text(Global()[v<"TargetLanguage">]), c.target);
        EXPECT_EQ(Value(meta[v<"CharSpace">]).AsBool(), c.charSpace);
        EXPECT_EQ(Value(Global()[v<"FontDigital">]).AsInt32(), 2);
        // Compared with the count before the call, so a needless load for EN or DE is noticed as
        // well as a missing one for the others.
        EXPECT_EQ(loaded.size(), before + (c.fileFont ? 1 : 0));
        if (c.fileFont) {
            // The font has to be the one just loaded: 41 for KO, 42 for ZH, 43 for JA, 44 for TH.
            // A font left from the language before would be one too low.
            EXPECT_EQ(Value(Global()[v<"FontGeneral">]).AsInt32(), 40 + int(loaded.size()));
            EXPECT_TRUE(Value(Global()[v<"FontDarkSouls">]) == Value(Global()[v<"FontGeneral">]));
        } else {
            EXPECT_EQ(Value(Global()[v<"FontGeneral">]).AsInt32(), 2);
            EXPECT_EQ(Value(Global()[v<"FontDarkSouls">]).AsInt32(), 1);
        }
    }
    // The second load belongs to ZH, as KO is the first row that loads a file. The suffix shows
    // that the bold argument was set.
    EXPECT_EQ(loaded[1], "Fonts/Cang_Er_Yu_Yang_Ti-W05china_common.ttf bold");
}

// A language whose font file the bundle lacks (font_add answers no font) keeps the game's fonts
// and its spaces: its texts, English where it has none, stay in the game's own letters.
TEST_F(MetaObjectTest, ALanguageWhoseFontCannotBeHadKeepsTheGamesFonts) {
    // The failure comes as a font reference whose number is -1, not as a plain real, so
    // InitLanguage has to recognise it in that form.
    Function_Replace("font_add", [](RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue*) {
        result.Free();
        result.InitRef(REFTYPE_FONT, uint32_t(-1));
    });
    for (const char* lang : {"ZH", "JA", "KO", "TH"}) {
        SCOPED_TRACE(lang);
        meta.Call(v<"InitLanguage">, lang);
        EXPECT_EQ(Text(Global()[v<"TargetLanguage">]), lang);
        // For ZH and JA this is the opposite of the test above: the spaces go only when the font
        // was really had, not because of the language alone.
        EXPECT_TRUE(Value(meta[v<"CharSpace">]).AsBool());
        EXPECT_EQ(Value(Global()[v<"FontGeneral">]).AsInt32(), 2);
        EXPECT_EQ(Value(Global()[v<"FontDarkSouls">]).AsInt32(), 1);
        EXPECT_EQ(Value(Global()[v<"FontDigital">]).AsInt32(), 2);
    }
}

TEST_F(MetaObjectTest, ChoicesRefreshAndRebuildingKeepTheObjectsOwnFields) {
    // SetHero and SetLevelIndex take a number and have to find the entry; SetLevel takes the entry
    // and has to find the number, which is 10 for Lab. Number and entry must agree whichever way
    // the choice was made.
    meta.Call(v<"SetHero">, 4);
    EXPECT_TRUE(Value(meta[v<"HeroStructChosen">]) == Entry("Heroes", "GunGuy"));
    meta.Call(v<"SetLevelIndex">, 2);
    EXPECT_TRUE(Value(meta[v<"LevelStructChosen">]) == Entry("Levels", "Graveyard"));
    meta.Call(v<"SetLevel">, Entry("Levels", "Lab"));
    EXPECT_EQ(Value(meta[v<"LevelChosen">]).AsInt32(), 10);
    // Room start: only the menu room ends a new-game-plus run.
    meta[v<"PlusRunStarted">] = true;
    // 3 instead of the starting 1, so that the reset in the menu room can be seen.
    meta[v<"PlusLevelCompleted">] = 3;
    Entry("Artifacts", "MetaCurseRadiation")[v<"Lvl">] = 3;
    // Called while the game is still in room 0, which is not the menu: the run goes on, but the
    // curse's level drops from 3 back to 1.
    meta.Call(v<"UpdateStuff">);
    EXPECT_TRUE(Value(meta[v<"PlusRunStarted">]).AsBool());
    EXPECT_EQ(Value(Entry("Artifacts", "MetaCurseRadiation")[v<"Lvl">]).AsInt32(), 1);
    // Room 1 is the menu. Its room start has to do the refresh by itself, as UpdateStuff is not
    // called here again.
    g<"room"> = 1;
    RunFrames(1);
    EXPECT_FALSE(Value(meta[v<"PlusRunStarted">]).AsBool());
    EXPECT_EQ(Value(meta[v<"PlusLevelCompleted">]).AsInt32(), 1);
    // The hero number given to SetHero at the top of the test.
    EXPECT_EQ(Value(meta[v<"PlusHeroSelected">]).AsInt32(), 4);
    // A second SetStuff: new catalogues, the object's own fields as they were.
    const Value oldGears = meta[v<"Gears">];
    Global()[v<"Gold">] = 77;
    meta.Call(v<"SetStuff">);
    // Compares the structs themselves: a catalogue merely refilled in place would still equal the
    // old one and fail here.
    EXPECT_FALSE(Value(meta[v<"Gears">]) == oldGears);
    EXPECT_EQ(Value(Global()[v<"Gold">]).AsInt32(), 77);
    EXPECT_EQ(Value(meta[v<"HeroChosen">]).AsInt32(), 4);
}

TEST_F(MetaObjectTest, TheLevelCatalogueFollowsItsTable) {
    const Value levels = meta[v<"Levels">];
    EXPECT_EQ(Value(levels[v<"All">]).Call(v<"Length">).AsInt32(), 16);
    // One more than in All. The lone extra is explained by the two tutorials, which take turns at
    // the first position of All while the save needs both.
    EXPECT_EQ(Value(levels[v<"Save">]).Call(v<"Length">).AsInt32(), 17);
    EXPECT_EQ(Value(levels[v<"LevelIndex">]).AsInt32(), 16);
    EXPECT_EQ(Value(levels[v<"GoldForEnemy">]).AsInt32(), 5);
    // Both tutorials are in state 3, but only one of them stands in All, so the count is 1 and not
    // 2.
    EXPECT_EQ(levels.Call(v<"Count">).AsInt32(), 1);
    struct Row {
        const char* name;
        int index, reward, gold, available, features;
        double prediction;
    };
    const Row rows[] = {
        {"Tutorial", 0, 1, 0, 3, 0, 0},       {"DarkTutorial", 1, 50, 2, 3, 0, 40}, {"Jungle", 1, 50, 1, 0, 0, 8},
        {"Graveyard", 2, 75, 1, 0, 0, 15},   {"Sewers", 3, 100, 2, 0, 1, 16},     {"Nursery", 7, 200, 2, 0, 1, 30},
        {"BigCages", 8, 225, 3, 0, 1, 50},   {"Bridge", 11, 300, 3, 0, 2, 150},   {"Swamp", 13, 350, 5, 0, 0, 300},
        {"MeatPit", 15, 1000, 5, 0, 1, 300},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const Value level = Entry("Levels", r.name);
        EXPECT_EQ(Value(level[v<"Index">]).AsInt32(), r.index);
        EXPECT_EQ(Value(level[v<"Reward">]).AsInt32(), r.reward);
        EXPECT_EQ(Value(level[v<"GoldForEnemy">]).AsInt32(), r.gold);
        EXPECT_EQ(Value(level[v<"Available">]).AsInt32(), r.available);
        EXPECT_EQ(Value(level[v<"Features">]).Length(), r.features);
        EXPECT_EQ(Value(level[v<"PredictionEarn">]).AsReal(), r.prediction);
        EXPECT_EQ(Value(level[v<"CompletedByHero">]).Length(), 15);
        EXPECT_EQ(Text(level[v<"Description">]), std::string(r.name) + "Description");
    }
    // Markers are shared, never copied.
    EXPECT_TRUE(Value(Entry("Levels", "Bridge")[v<"Features">])[0] == Value(Entry("Levels", "Church")[v<"Features">])[0]);
    // CompletedByHero positions are clamped into the array.
    const Value jungle = Entry("Levels", "Jungle");
    // Fifteen heroes give positions 0 to 14, so 99 ends up at 14 and -3 at 0.
    jungle.Call(v<"CompletedByHeroSet">, 99, true);
    EXPECT_TRUE(jungle.Call(v<"CompletedByHeroGet">, 14).AsBool());
    jungle.Call(v<"CompletedByHeroSet">, -3, true);
    EXPECT_TRUE(jungle.Call(v<"CompletedByHeroGet">, 0).AsBool());
    // A fraction inside the range must not fail. 1.7 lies between positions 1 and 2, and neither
    // has been set, so the answer is false.
    EXPECT_FALSE(jungle.Call(v<"CompletedByHeroGet">, 1.7).AsBool());
}

TEST_F(MetaObjectTest, LevelsOpenAsCompletionsGrowAndTheDarkTutorialSwapsIn) {
    struct Case {
        const char* what;
        std::vector<const char*> completed;
        bool darkCompleted;
        std::vector<const char*> open;
        std::vector<const char*> closed;
    };
    // The steps on both sides of each limit: two completions open Graveyard and Sewers but not
    // Town, and the tutorial is one of the two. Seven open Nursery, while BigCages also waits for
    // the dark tutorial.
    const Case cases[] = {
        {"none", {}, false, {"Jungle"}, {"Graveyard", "Sewers"}},
        {"two", {"Tutorial", "Jungle"}, false, {"Jungle", "Graveyard", "Sewers"}, {"Town"}},
        {"seven without the dark tutorial", {"Tutorial", "Jungle", "Graveyard", "Sewers", "Town", "Church", "Dungeon"}, false,
         {"Nursery"}, {"BigCages", "Maintenance"}},
        {"seven with it", {"Tutorial", "Jungle", "Graveyard", "Sewers", "Town", "Church", "Dungeon"}, true,
         {"BigCages"}, {"Maintenance"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An opened level keeps its state 3, so each case needs new catalogues for its closed list
        // to mean anything.
        meta.Call(v<"SetStuff">);
        for (const char* name : c.completed) Entry("Levels", name)[v<"Completed">] = true;
        // Set apart from the list because it is a condition of its own: the last two cases differ
        // in nothing else.
        Entry("Levels", "DarkTutorial")[v<"Completed">] = c.darkCompleted;
        // Keeps what CheckOpen prints out of the test's output; the text is dropped.
        testing::internal::CaptureStdout();
        meta[v<"Levels">].Call(v<"CheckOpen">);
        testing::internal::GetCapturedStdout();
        for (const char* name : c.open) EXPECT_EQ(Value(Entry("Levels", name)[v<"Available">]).AsInt32(), 3) << name;
        for (const char* name : c.closed) EXPECT_EQ(Value(Entry("Levels", name)[v<"Available">]).AsInt32(), 0) << name;
    }
    // Each opening writes the save once; a second check opens nothing and writes nothing.
    meta.Call(v<"SetStuff">);
    // The file is removed before each check, so finding it afterwards proves a new write. Removing
    // a file that is not there is no error.
    std::filesystem::remove(save + "save_data_release.sav");
    // With nothing completed this opens Jungle, as in the first case above, and that opening is
    // what writes the save.
    meta[v<"Levels">].Call(v<"CheckOpen">);
    EXPECT_TRUE(std::filesystem::exists(save + "save_data_release.sav"));
    std::filesystem::remove(save + "save_data_release.sav");
    meta[v<"Levels">].Call(v<"CheckOpen">);
    EXPECT_FALSE(std::filesystem::exists(save + "save_data_release.sav"));
    // The swap: at 8 completions, not 7.
    for (int completions : {7, 8}) {
        meta.Call(v<"SetStuff">);
        // The array is taken before the swap, so the completions go to the first 7 or 8 entries of
        // All, beginning with the ordinary tutorial.
        const Value all = Value(meta[v<"Levels">][v<"All">]).Call(v<"GetArray">);
        for (int i = 0; i < completions; ++i) all[i][v<"Completed">] = true;
        meta[v<"Levels">].Call(v<"UpdateTutorial">);
        // The second call must neither swap back nor add an entry: the first position and the
        // length of 16 are checked after both.
        meta[v<"Levels">].Call(v<"UpdateTutorial">);
        const Value first = Value(meta[v<"Levels">][v<"All">]).Call(v<"Find">, 0);
        EXPECT_TRUE(first == Entry("Levels", completions == 8 ? "DarkTutorial" : "Tutorial")) << completions;
        EXPECT_EQ(Value(meta[v<"Levels">][v<"All">]).Call(v<"Length">).AsInt32(), 16);
    }
}

TEST_F(MetaObjectTest, ThePotionCatalogueFollowsItsTable) {
    const Value potions = meta[v<"Potions">];
    EXPECT_EQ(Value(potions[v<"PotionIndex">]).AsInt32(), 16);
    const Value all = Value(potions[v<"All">]).Call(v<"GetArray">);
    ASSERT_EQ(all.Length(), 16);
    // Counts potions by the number of their prices, with slots for 0 to 3. A potion with a fourth
    // price would need a larger array. The expected 11 + 2 + 3 make up all 16, so none is without
    // a price.
    int levelsOf[4] = {};
    for (int32_t i = 0; i < 16; ++i) {
        const Value potion = all[i];
        EXPECT_EQ(Value(potion[v<"Index">]).AsInt32(), i);
        EXPECT_EQ(Value(potion[v<"Available">]).AsInt32(), 0);
        EXPECT_EQ(Value(potion[v<"Lvl">]).AsInt32(), 1);
        EXPECT_EQ(Value(potion[v<"SelectedLvl">]).AsInt32(), 1);
        EXPECT_EQ(Text(potion[v<"Description">]), Text(potion[v<"Name">]) + "Description");
        ++levelsOf[Value(potion[v<"Price">]).Length()];
    }
    EXPECT_EQ(levelsOf[1], 11);
    EXPECT_EQ(levelsOf[2], 2);
    EXPECT_EQ(levelsOf[3], 3);
    struct Row {
        const char* name;
        std::vector<double> price;
        int sprite;
    };
    const Row rows[] = {{"CardPotion", {5, 30, 50}, 1049}, {"EventPotion", {100, 250}, 169}, {"EarnPotion", {100}, 392},
                        {"RoboPotion", {70, 200}, 300},     {"LagPotion", {1}, 84}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const Value price = Entry("Potions", r.name)[v<"Price">];
        // Ends the test on a wrong length, because the loop below reads as many prices as the row
        // lists.
        ASSERT_EQ(price.Length(), int32_t(r.price.size()));
        for (size_t k = 0; k < r.price.size(); ++k) EXPECT_EQ(price[int32_t(k)].AsReal(), r.price[k]);
        EXPECT_EQ(Value(Entry("Potions", r.name)[v<"Sprite">]).AsInt32(), r.sprite);
    }
}

// Entries whose items other areas write are listed all the same; making the item of one whose
// constructor is not built yet stops with an error that names the missing constructor.
TEST_F(MetaObjectTest, AnEntryWhoseItemIsNotBuiltIsListedAndRefusedByName) {
    struct Case {
        const char* catalogue;
        const char* entry;
        const char* field;
        const char* item;
        const char* factory;  // null: made outside this area (the run's level controller)
    };
    // Entry and item names have to be written out, as one does not follow from the other:
    // BootsDoublePlay makes GearHeadDoublePlay. The member that holds the item also changes with
    // the catalogue.
    const Case cases[] = {
        {"Gears", "WeaponShowel", "Gear", "GearWeaponShowel", "CreateGear"},
        {"Gears", "BootsDoublePlay", "Gear", "GearHeadDoublePlay", "CreateGear"},
        {"Artifacts", "KnightHpRegen", "Artifact", "ArtifactHpRegen", "CreateArtifact"},
        {"Artifacts", "EventPetCat", "Artifact", "ArtifactPetCat", "CreateArtifact"},
        {"Artifacts", "MetaCurseFpsDown", "Artifact", "CurseFpsDown", "CreateArtifact"},
        {"Cards", "BowAttackSpeed", "Card", "CardAttackSpeed", "CreateCard"},
        {"PetCards", "Bite", "Card", "PetCardBite", "CreatePetCard"},
        {"Potions", "LagPotion", "Artifact", "PotionLag", "CreatePotion"},
        {"Levels", "Jungle", "Level", "LevelJungle", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const Value entry = Entry(c.catalogue, c.entry);
        const Value item = Member(entry, c.field);
        // A row holds in both states. Once the item's constructor exists, the entry must carry the
        // constructor itself and there is no refusal to check; until then it carries the name as
        // text.
        if (ScriptByName(c.item).IsMethod()) {
            EXPECT_TRUE(item.IsMethod());
            continue;
        }
        EXPECT_EQ(Text(item), c.item);
        if (!c.factory) continue;
        const std::string factory = c.factory;
        // ErrorOf hands the error back as text, so a refusal does not end the test. If the item
        // were made after all, the search below would find nothing and fail.
        const std::string error = ErrorOf([&] {
            // The script's name is a template argument and has to be known when compiling, so the
            // text in the row can only choose among written-out calls. CreatePetCard takes one
            // more argument in front, given as noone; the last branch stands for CreatePotion.
            if (factory == "CreatePetCard") Call(script<"CreatePetCard">, noone, entry);
            else if (factory == "CreateGear") Call(script<"CreateGear">, entry);
            else if (factory == "CreateArtifact") Call(script<"CreateArtifact">, entry);
            else if (factory == "CreateCard") Call(script<"CreateCard">, entry);
            else Call(script<"CreatePotion">, entry);
        });
        EXPECT_NE(error.find(std::string("new: ") + c.item + " is not a constructor"), std::string::npos) << error;
    }
}

// The catalogue assets' top-level code: each makes its entry's and its catalogue's constructors
// reachable from the global struct, and builds nothing.
TEST_F(MetaObjectTest, EachCatalogueAssetsTopLevelCodeNamesItsTwoConstructors) {
    using GlobalScript = RValue& (*)(QZObjectBase*, QZObjectBase*, RValue&, int32_t, RValue**);
    struct Case {
        GlobalScript code;
        const char* entry;
        const char* stock;
        const char* count;  // a member the built catalogue holds
        double value;
    };
    const Case cases[] = {
        {meta::zvs_GlobalScript_MetaGearStock, "StructMetaGear", "MetaGearStock", "Id", 116},
        {meta::zvs_GlobalScript_MetaPotionStock, "StructMetaPotion", "MetaPotionStock", "PotionIndex", 16},
        {meta::zvs_GlobalScript_MetaLevelsStock, "StructMetaLevel", "MetaLevelsStock", "LevelIndex", 16},
        {quest::zvs_GlobalScript_MetaQuestsStock, "StructMetaQuest", "MetaQuestsStock", "QuestIndex", 23},
    };
    Obj global(GlobalStruct_Get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stock);
        // Kept to show that neither the top-level code nor the extra catalogue made below replaces
        // the one the meta object uses.
        const Value before = meta[v<"Levels">];
        RValue result;
        result.InitUndefined();
        // Run with the global struct as both self and other and with no arguments. The two
        // constructors are looked for on that struct afterwards.
        c.code(global.ptr, global.ptr, result, 0, nullptr);
        EXPECT_TRUE(Member(Value(global), c.entry).IsMethod());
        const Value made = top->NewFrom(Member(Value(global), c.stock));
        // The count proves that the constructor found by name builds the whole catalogue, not just
        // an empty struct.
        EXPECT_EQ(Member(made, c.count).AsReal(), c.value);
        EXPECT_TRUE(Value(meta[v<"Levels">]) == before);
    }
}

// The store platform's answers: only the one to the meta object's own request, row by row.
TEST_F(MetaObjectTest, LeaderboardAnswersFillTheRowArraysAndNothingElseDoes) {
    // Plays one answer of the platform: fills a map with the request number and the rows as JSON
    // text, makes it the current event map, runs the handler and returns its error text, which is
    // empty when nothing went wrong.
    auto answer = [&](double id, const std::string& entries) {
        const Value map = top->Call(fn<"ds_map_create">);
        top->Call(fn<"ds_map_add">, map, "id", id);
        top->Call(fn<"ds_map_add">, map, "entries", entries.c_str());
        g_DsAsyncEventMap = map.AsInt32();
        const std::string error = ErrorOf([&] { meta::zvs_Object_Meta_Other_69(meta.Object().ptr, meta.Object().ptr); });
        // Taken back before the map is destroyed, so the global never names a map that is gone.
        // The error has already become text, so this cleanup also runs after a failing handler.
        g_DsAsyncEventMap = -1;
        top->Call(fn<"ds_map_destroy">, map);
        return error;
    };
    // Builds the rows as JSON. For a count of 2 and the name "a" they are a0 with score 100, rank
    // 1 and user 7000, then a1 with 99, 2 and 7001. A null data leaves that member out altogether.
    auto rows = [](int count, const char* name, const char* data) {
        std::string text = "{\"entries\":[";
        for (int i = 0; i < count; ++i) {
            if (i) text += ",";
            text += std::string("{\"name\":\"") + name + std::to_string(i) + "\",\"score\":" + std::to_string(100 - i) +
                    ",\"rank\":" + std::to_string(i + 1) + ",\"userID\":" + std::to_string(7000 + i);
            if (data) text += std::string(",\"data\":\"") + data + "\"";
            text += "}";
        }
        return text + "]}";
    };
    auto length = [&](const char* array) { return Catalogue(array).Length(); };
    // Fetches the array anew on each call, so a check sees the object's present array even if the
    // handler put another in its place.
    auto at = [&](const char* array, int32_t i) {
        const Value rows = Catalogue(array);
        return rows[i];
    };
    // No request made: nothing matches.
    EXPECT_EQ(answer(-2, rows(2, "a", nullptr)), "");
    EXPECT_EQ(length("steam_name"), 0);
    // Stands for an open request with number 5. The answer numbered 4 that follows must still be
    // ignored.
    meta[v<"score_get">] = 5;
    EXPECT_EQ(answer(4, rows(2, "a", nullptr)), "");
    EXPECT_EQ(length("steam_name"), 0);
    // Ten rows, then three: the later answer overwrites its own positions only.
    EXPECT_EQ(answer(5, rows(10, "old", "AQMCBBAOAAA=")), "");
    // Three rows after ten: positions 0 to 2 become new0 to new2, positions 3 to 9 stay old, and
    // the length stays 10.
    EXPECT_EQ(answer(5, rows(3, "new", nullptr)), "");
    ASSERT_EQ(length("steam_name"), 10);
    EXPECT_EQ(Text(at("steam_name", 0)), "new0");
    EXPECT_EQ(Text(at("steam_name", 3)), "old3");
    EXPECT_EQ(at("steam_rank", 2).AsInt32(), 3);
    // Position 9 still has the user of the first answer, 7000 + 9.
    EXPECT_EQ(at("steam_userID", 9).AsReal(), 7009);
    struct Field {
        const char* array;
        double value;
    };
    // These five values are not members of the row's JSON, so they have to come out of its data
    // text. Position 9 is read because the answer of three rows, which had no data, did not reach
    // it.
    for (const Field& f : {Field{"steam_win", 1}, Field{"steam_hero", 3}, Field{"steam_lvl", 2}, Field{"steam_floor", 4},
                           Field{"steam_sec", 3600}})
        EXPECT_EQ(at(f.array, 9).AsReal(), f.value) << f.array;
    // No object, data too short or no base64: no change to those, and never an error.
    EXPECT_EQ(answer(5, "[]"), "");
    EXPECT_EQ(Text(at("steam_name", 0)), "new0");
    EXPECT_EQ(answer(5, rows(1, "short", "AQID")), "");
    EXPECT_EQ(answer(5, rows(1, "junk", "!!!")), "");
    // The name is taken over even when the data cannot be used.
    EXPECT_EQ(Text(at("steam_name", 0)), "junk0");
    // Still the value from the answer of ten rows: the three later answers for this position had
    // no data, too little of it or no base64, and each left the field alone.
    EXPECT_EQ(at("steam_hero", 0).AsReal(), 3);
}

}  // namespace meta_object_test
}  // namespace game_test
