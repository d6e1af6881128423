// The text sheets loaded into GameText, and the lookups over them in the player's language.
#include <string>

#include "tests/game/files_world.h"

namespace game_test {
namespace localisation_test {

using namespace zvs;

class Localisation : public FilesWorld {
protected:
    void Sheet(const std::string& file, const std::string& csv) { BundleFile("Texts/" + file + " - SheetMaster.csv", csv); }
    void Load(const char* language = "EN") {
        top->Global()[v<"GameText">] = top->Call(fn<"ds_map_create">);
        New(script<"StructLanguage">);
        top->Global()[v<"TargetLanguage">] = language;
    }
    void Language(const char* code) { top->Global()[v<"TargetLanguage">] = code; }
    std::string Get(const char* sheet, const char* key) { return Text(Call(script<"GetText">, sheet, key)); }
};

TEST_F(Localisation, SheetsFollowTheCsvRules) {
    Sheet("game_text",
          "Game,EN,RU\n"
          "hello,Hello,Privet\r\n"
          "\n"
          "quoted,\"one, two\nthree \"\"four\"\"\",x\r"
          "twice,first,1\n"
          "twice,second,2\n"
          "short,only\n"
          "digits,42,007\n"
          "empty,,\n"
          ",,\n");
    Load();
    struct Case {
        const char* language;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"EN", "hello", "Hello"},
        {"RU", "hello", "Privet"},
        {"EN", "quoted", "one, two\nthree \"four\""},
        {"EN", "twice", "second"},
        {"RU", "twice", "2"},
        {"RU", "short", "0"},
        {"RU", "digits", "007"},
        {"EN", "empty", ""},
        {"EN", "", ""},
        {"EN", "missing", "missing"},
        // A language the sheet has no column for reads English, never the keys.
        {"DE", "hello", "Hello"},
        {"ZZ", "empty", ""},
        {"ZZ", "missing", "missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.key);
        Language(c.language);
        EXPECT_EQ(Get("Game", c.key), c.expected);
    }
    Language("EN");
    EXPECT_EQ(Get("Nowhere", "hello"), "hello");
    EXPECT_TRUE(Call(script<"GetText">, "Game").IsUndefined()) << "no key given";
    // A digits cell is text all the same.
    EXPECT_TRUE(Call(script<"GetText">, "Game", "digits").IsString());
}

TEST_F(Localisation, FirstColumnAndFirstSheetOfAName) {
    Sheet("game_text", "Game,EN,EN\nk,left,right\n");
    Sheet("cards_text", "Game,EN\nk,from the second file\nc,only here\n");
    Sheet("buffs_text", "\xEF\xBB\xBF" "Buffs,EN\nStun,Stunned\n");
    Load();
    EXPECT_EQ(Get("Game", "k"), "left");
    EXPECT_EQ(Get("Game", "c"), "c");
    // A sheet saved with a byte-order mark keeps its sheet.
    EXPECT_EQ(Get("Buffs", "Stun"), "Stunned");
    // Missing files are skipped; the sheets they would hold show their keys.
    EXPECT_EQ(Get("Quest", "q"), "q");
}

TEST_F(Localisation, MissingGameTextIsMadeAndTheLanguageStartsEnglish) {
    Sheet("names_text", "Names,EN\nhero,Knight\n");
    New(script<"StructLanguage">);
    EXPECT_EQ(Text(Call(script<"GetTextName">, "hero")), "Knight");
}

class Lookups : public Localisation {
protected:
    void SetUp() override {
        Localisation::SetUp();
        Sheet("game_text", "Game,EN,RU\nplay,Play,Igrat\nquit,Quit,\n");
        Sheet("names_text", "Names,EN,RU\nhero,Knight,\n");
        Sheet("neutral_events_text", "Neutrals,EN,RU\nwell,Well,\n");
        Sheet("cards_text",
              "Cards,EN,RU\n"
              "Strike,Strike,\n"
              "Deal1,Deal,Nanesti\nDeal2,damage,uron\n"
              "Heal1,Heal,\nHeal2,HP,\n"
              "Both1,Gain,\nBoth2,and,\nBoth3,armour,\n"
              "Mix1,,Dobav\nMix2,x,\n"
              "Crit1,Crit X,\nCrit2,%,\n"
              "Multi1,+,\nMulti2,.,\n"
              "Open1,,\nOpen2,left,\n");
        Sheet("ability_text", "Ability,EN\nRage1,Rage for\nRage2,s\n");
        Sheet("quest_text", "Quest,EN\nWin1,Win\nWin2,fights\n");
        Sheet("keyword_text", "Key Words,EN,RU\nStun,Stunned,\nBurn1,Burns\nBurn2,a turn\n");
        Sheet("artifacts_text",
              "Artifacts,EN,RU\nArtifact,Artifact,Artefakt\nRing,A ring,\nBell1,Rings,\nBell2,times,\n");
        Sheet("gear_text", "Gear,EN,RU\nWeaponAttackUp,Sharp,\nWeaponHit1,Hits,\nWeaponHit2,more,\n");
        Load();
    }
};

TEST_F(Lookups, SingleKeysFallBackToEnglishWhenEmpty) {
    struct Case {
        const char* language;
        const ScriptName& function;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"RU", script<"GetTextGame">, "play", "Igrat"},
        {"RU", script<"GetTextGame">, "quit", "Quit"},
        {"EN", script<"GetTextGame">, "quit", "Quit"},
        {"RU", script<"GetTextEnemy">, "quit", "Quit"},
        {"RU", script<"GetTextName">, "hero", "Knight"},
        {"RU", script<"GetTextNeutral">, "well", "Well"},
        {"RU", script<"GetTextCard">, "Strike", "Strike"},
        {"RU", script<"GetTextGame">, "absent", "absent"},
        {"DE", script<"GetTextGame">, "play", "Play"},
        {"ZZ", script<"GetTextName">, "hero", "Knight"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.key);
        Language(c.language);
        EXPECT_EQ(Text(Call(c.function, c.key)), c.expected);
        EXPECT_EQ(Text(top->Global()[v<"TargetLanguage">]), c.language) << "the language is put back";
    }
}

TEST_F(Lookups, NumberedPiecesPlaceTheValuesWithTheirSpacing) {
    struct Case {
        const char* language;
        const ScriptName& function;
        const char* key;
        Value a, b;
        const char* expected;
    };
    const Case cases[] = {
        {"EN", script<"GetTextCard">, "Deal", 6, Value(), "Deal 6 damage"},
        {"RU", script<"GetTextCard">, "Deal", 6, Value(), "Nanesti 6 uron"},
        {"RU", script<"GetTextCard">, "Heal", 3, Value(), "Heal 3 HP"},
        {"EN", script<"GetTextCard">, "Both", 2, 5, "Gain 2 and 5 armour"},
        {"RU", script<"GetTextCard">, "Mix", 1, Value(), "Dobav 1 "},
        {"EN", script<"GetTextCard">, "Crit", 2, Value(), "Crit X2%"},
        {"EN", script<"GetTextCard">, "Multi", 2, Value(), "+2."},
        {"EN", script<"GetTextCard">, "Open", "#r1#4#", Value(), "#r1#4# left"},
        {"EN", script<"GetTextCard">, "Gone", 4, Value(), "Gone1 4 Gone2"},
        {"EN", script<"GetTextAbility">, "Rage", 2.5, Value(), "Rage for 2.50 s"},
        {"EN", script<"GetTextQuest">, "Win", 3, Value(), "Win 3 fights"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.key);
        Language(c.language);
        const Value text = c.b.IsUndefined() ? Call(c.function, c.key, c.a) : Call(c.function, c.key, c.a, c.b);
        EXPECT_EQ(Text(text), c.expected);
        EXPECT_EQ(Text(top->Global()[v<"TargetLanguage">]), c.language);
    }
}

TEST_F(Lookups, KeyWordsArtifactsAndGear) {
    Language("RU");
    EXPECT_EQ(Text(Call(script<"GetTextKeyWord">, "Stun")), "\n") << "key words stay empty";
    EXPECT_EQ(Text(Call(script<"GetTextKeyWord">, "Nope")), "Nope\n");
    EXPECT_EQ(Text(Call(script<"GetTextKeyWord">, "Burn", 2)), "0 2 0\n") << "a short row's missing cells hold 0";
    EXPECT_EQ(Text(Call(script<"GetTextArtifact">, "Ring")), "Artifact\nA ring") << "English, heading and all";
    EXPECT_EQ(Text(Call(script<"GetTextArtifact">, "Bell", 3)), "Artifact\nRings 3 times");
    EXPECT_EQ(Text(Call(script<"GetTextArtifact">, "Nope")), "Artefakt\nNope");
    EXPECT_EQ(Text(Call(script<"GetTextGear">, "Weapon", "AttackUp")), "");
    EXPECT_EQ(Text(Call(script<"GetTextGear">, "Weapon", "Hit", 2)), "2 ") << "gear never falls back";
    Language("EN");
    EXPECT_EQ(Text(Call(script<"GetTextKeyWord">, "Burn", 2)), "Burns 2 a turn\n");
    EXPECT_EQ(Text(Call(script<"GetTextGear">, "Weapon", "AttackUp")), "Sharp");
    EXPECT_EQ(Text(Call(script<"GetTextGear">, "Weapon", "Hit", 2)), "Hits 2 more");
    EXPECT_EQ(Text(Call(script<"GetTextGear">, "Shield", "Hit", 2)), "ShieldHit1 2 ShieldHit2");
}

TEST_F(Lookups, SpacesAroundValues) {
    struct Case {
        const ScriptName& function;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {script<"add_space_end">, "Deal", "Deal "}, {script<"add_space_end">, "x,", "x,"},
        {script<"add_space_end">, "Crit X", "Crit X"}, {script<"add_space_end">, "+", "+"},
        {script<"add_space_end">, "", ""},          {script<"add_space_begin">, "dmg", " dmg"},
        {script<"add_space_begin">, "%", "%"},      {script<"add_space_begin">, ".", "."},
        {script<"add_space_begin">, "", " "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Text(Call(c.function, c.text)), c.expected);
    }
}

}  // namespace localisation_test
}  // namespace game_test
