// The text sheets loaded into GameText, and the lookups over them in the player's language.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "game/meta/language_codes.h"
#include "tests/game/files_world.h"
#include "tests/support/platform_test_support.h"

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
        // A row cut short has no text in the later columns: English is shown.
        {"RU", "short", "only"},
        {"RU", "digits", "007"},
        {"EN", "empty", ""},
        {"EN", "", ""},
        {"EN", "missing", "missing"},
        // A language the sheet has no column for reads English, never the keys.
        {"DE", "hello", "Hello"},
        {"ZZ", "empty", ""},
        {"RU", "empty", ""},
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

// Sheets of many languages or many rows give at most 64 languages and 65,536 texts: the first
// columns and rows, whole, with a line said for what was left out (each shape made well over a
// hundred thousand map entries, a hundred bytes each, from a byte of the sheet each).
TEST_F(Localisation, ASheetGivesItsFirstLanguagesAndRowsUpToItsBound) {
    struct Case {
        const char* what;
        int32_t languages, rows;
        int32_t keptLanguages, keptRows;
        const char* said;  // empty: nothing
    } cases[] = {
        {"the game's shape", 2, 1000, 2, 1000, ""},
        {"wide", 100, 1000, 64, 1000,
         "Texts/game_text - SheetMaster.csv: 100 language columns, more than the 64 a text sheet may have: only the first 64 are read\n"},
        {"tall", 2, 40000, 2, 32768,
         "Texts/game_text - SheetMaster.csv: 40000 rows of 2 languages, more than the 65536 texts a text sheet may have: only the "
         "first 32768 rows are read\n"},
        {"both", 70, 5000, 64, 1024,
         "Texts/game_text - SheetMaster.csv: 70 language columns, more than the 64 a text sheet may have: only the first 64 are "
         "read\nTexts/game_text - SheetMaster.csv: 5000 rows of 64 languages, more than the 65536 texts a text sheet may have: "
         "only the first 1024 rows are read\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string csv = "Game";
        for (int32_t l = 0; l < c.languages; ++l) csv += l == 0 ? ",EN" : ",L" + std::to_string(l);
        csv += "\n";
        for (int32_t r = 0; r < c.rows; ++r) {
            csv += "k" + std::to_string(r);
            for (int32_t l = 0; l < c.languages; ++l) csv += ",t" + std::to_string(l);
            csv += "\n";
        }
        Sheet("game_text", csv);
        platform_test::ConsoleCapture console;
        Load();
        std::string said;
        for (size_t at = 0; (at = console.Text().find("Texts/game_text", at)) != std::string::npos;) {
            const size_t end = console.Text().find('\n', at) + 1;
            said += console.Text().substr(at, end - at);
            at = end;
        }
        EXPECT_EQ(said, c.said);
        // What the sheet made: the kept languages, each holding every kept row.
        const Value sheet = top->Call(fn<"ds_map_find_value">, top->Global()[v<"GameText">], "Game");
        EXPECT_EQ(top->Call(fn<"ds_map_size">, sheet).AsInt32(), c.keptLanguages);
        for (int32_t l = 0; l < c.languages; ++l) {
            const std::string code = l == 0 ? std::string("EN") : "L" + std::to_string(l);
            const Value language = top->Call(fn<"ds_map_find_value">, sheet, code.c_str());
            if (l >= c.keptLanguages) {
                EXPECT_TRUE(language.IsUndefined()) << l;
                continue;
            }
            ASSERT_FALSE(language.IsUndefined()) << l;
            EXPECT_EQ(top->Call(fn<"ds_map_size">, language).AsInt32(), c.keptRows) << l;
        }
        const std::string last = "k" + std::to_string(c.keptRows - 1), past = "k" + std::to_string(c.keptRows);
        Language("EN");
        EXPECT_EQ(Get("Game", last.c_str()), "t0");
        EXPECT_EQ(Get("Game", past.c_str()), past) << "a row left out shows its key";
    }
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

// A thing the "Game" and "Names" sheets both name (one key, one English text) shows, in either
// sheet's lookup, the text the player's language has in either; a sheet's own text comes first,
// and a key whose English differs between them names two things.
TEST_F(Localisation, AThingNamedInTwoSheetsShowsTheNameThePlayersLanguageHasInEither) {
    Sheet("game_text",
          "Game,EN,RU\n"
          "KnightGuy,Knight,\n"
          "MageGuy,Mage,Mag\n"
          "BowGuy,Archer,Luchnik\n"
          "Toxic,Toxic,\n"
          "Alone,Alone,\n"
          "Nobody,Nobody,\n");
    Sheet("names_text",
          "Names,EN,RU\n"
          "KnightGuy,Knight,Rytsar\n"
          "MageGuy,Mage,\n"
          "BowGuy,Archer,Strelok\n"
          "Toxic,Poisonous,Yadovity\n"
          "Nobody,Nobody,\n");
    Load();
    struct Case {
        const char* language;
        const char* key;
        const char* game;   // GetTextGame's
        const char* names;  // GetTextName's
    };
    const Case cases[] = {
        {"RU", "KnightGuy", "Rytsar", "Rytsar"},
        {"RU", "MageGuy", "Mag", "Mag"},
        {"RU", "BowGuy", "Luchnik", "Strelok"},
        {"RU", "Toxic", "Toxic", "Yadovity"},
        {"RU", "Alone", "Alone", "Alone"},
        {"RU", "Nobody", "Nobody", "Nobody"},
        {"EN", "KnightGuy", "Knight", "Knight"},
        {"EN", "Toxic", "Toxic", "Poisonous"},
        {"DE", "KnightGuy", "Knight", "Knight"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.key);
        Language(c.language);
        EXPECT_EQ(Text(Call(script<"GetTextGame">, c.key)), c.game);
        EXPECT_EQ(Text(Call(script<"GetTextName">, c.key)), c.names);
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
    EXPECT_EQ(Text(Call(script<"GetTextKeyWord">, "Stun")), "Stunned\n") << "English where Russian has none";
    EXPECT_EQ(Text(Call(script<"GetTextKeyWord">, "Nope")), "Nope\n");
    EXPECT_EQ(Text(Call(script<"GetTextKeyWord">, "Burn", 2)), "Burns 2 a turn\n") << "a short row's missing cells hold no text";
    EXPECT_EQ(Text(Call(script<"GetTextArtifact">, "Ring")), "Artifact\nA ring") << "English, heading and all";
    EXPECT_EQ(Text(Call(script<"GetTextArtifact">, "Bell", 3)), "Artifact\nRings 3 times");
    EXPECT_EQ(Text(Call(script<"GetTextArtifact">, "Nope")), "Artefakt\nNope");
    EXPECT_EQ(Text(Call(script<"GetTextGear">, "Weapon", "AttackUp")), "Sharp");
    EXPECT_EQ(Text(Call(script<"GetTextGear">, "Weapon", "Hit", 2)), "Hits 2 more");
    Language("EN");
    EXPECT_EQ(Text(Call(script<"GetTextKeyWord">, "Burn", 2)), "Burns 2 a turn\n");
    EXPECT_EQ(Text(Call(script<"GetTextGear">, "Weapon", "AttackUp")), "Sharp");
    EXPECT_EQ(Text(Call(script<"GetTextGear">, "Weapon", "Hit", 2)), "Hits 2 more");
    EXPECT_EQ(Text(Call(script<"GetTextGear">, "Shield", "Hit", 2)), "ShieldHit1 2 ShieldHit2");
}

// The sheets read straight by key (the dialogues' bubbles, the buffs' hover texts) show English
// where the player's language has no text, as every other sheet does.
TEST_F(Lookups, SheetsReadByKeyShowEnglishWhereTheLanguageHasNone) {
    Sheet("dialogue_text", "Dialogue,EN,RU\nHello,Hello!,Privet!\nHelp1,Welcome,\nQuiet,,\nCut,Cut short\n");
    Sheet("buffs_text", "Buffs,EN,RU\nStun,Cannot attack,\n");
    Load("RU");
    struct Case {
        const char* language;
        const char* sheet;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"RU", "Dialogue", "Hello", "Privet!"}, {"RU", "Dialogue", "Help1", "Welcome"}, {"RU", "Dialogue", "Cut", "Cut short"},
        {"RU", "Dialogue", "Quiet", ""},         {"EN", "Dialogue", "Help1", "Welcome"}, {"RU", "Buffs", "Stun", "Cannot attack"},
        {"DE", "Buffs", "Stun", "Cannot attack"}, {"RU", "Buffs", "Gone", "Gone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.sheet + " " + c.key);
        Language(c.language);
        EXPECT_EQ(Get(c.sheet, c.key), c.expected);
        EXPECT_EQ(Text(top->Global()[v<"TargetLanguage">]), c.language);
    }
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

// The game's own sheets (content/Texts), each read as the game reads it: a key is asked alone of
// every sheet, and a numbered key's pieces are built by the sheet's piece reader with marks for
// the values, so that each piece shown stands between two marks.
class GameSheets : public Localisation {
protected:
    void SetUp() override {
        Localisation::SetUp();
        for (const auto& file : std::filesystem::directory_iterator(std::string(CONTENT_DIR) + "/Texts")) {
            std::ifstream in(file.path(), std::ios::binary);
            BundleFile("Texts/" + file.path().filename().string(), std::string(std::istreambuf_iterator<char>(in), {}));
        }
        Load();
    }
    // The keys of a sheet's English column with their texts.
    std::map<std::string, std::string> English(const char* sheet) {
        std::map<std::string, std::string> texts;
        const Value column =
            top->Call(fn<"ds_map_find_value">, top->Call(fn<"ds_map_find_value">, top->Global()[v<"GameText">], sheet), "EN");
        for (Value key = top->Call(fn<"ds_map_find_first">, column); !key.IsUndefined();
             key = top->Call(fn<"ds_map_find_next">, column, key))
            texts[Text(key)] = Text(top->Call(fn<"ds_map_find_value">, column, key));
        return texts;
    }
    // A numbered text built by its reader with the marks "<1>" ... "<n>" as its n values (gear
    // reads its key as a name and a kind: the kind is left empty).
    Value Built(const ScriptName& reader, const std::string& base, int32_t n) {
        const auto m = [](int32_t k) { return Value(("<" + std::to_string(k) + ">").c_str()); };
        const bool gear = &reader == &script<"GetTextGear">;
        const Value b = base.c_str();
        switch (n) {
            case 1: return gear ? Call(reader, b, "", m(1)) : Call(reader, b, m(1));
            case 2: return gear ? Call(reader, b, "", m(1), m(2)) : Call(reader, b, m(1), m(2));
            case 3: return gear ? Call(reader, b, "", m(1), m(2), m(3)) : Call(reader, b, m(1), m(2), m(3));
            default: return gear ? Call(reader, b, "", m(1), m(2), m(3), m(4)) : Call(reader, b, m(1), m(2), m(3), m(4));
        }
    }
    // The pieces of a built text, cut at the marks "<1>", "<2>" ... and trimmed of spaces.
    static std::vector<std::string> Pieces(std::string built, int32_t values) {
        std::vector<std::string> pieces;
        for (int32_t k = 1; k <= values + 1; ++k) {
            const std::string mark = "<" + std::to_string(k) + ">";
            const size_t at = k <= values ? built.find(mark) : built.size();
            if (at == std::string::npos) return {};
            std::string piece = built.substr(0, at);
            built = at < built.size() ? built.substr(at + mark.size()) : "";
            while (!piece.empty() && piece.front() == ' ') piece.erase(0, 1);
            while (!piece.empty() && (piece.back() == ' ' || piece.back() == '\n')) piece.pop_back();
            pieces.push_back(piece);
        }
        return pieces;
    }
};

// No player reads a blank where the game has a text: in every language the list offers, every key
// the English column fills shows a text, asked alone or built as the pieces of a numbered text.
TEST_F(GameSheets, NoKeyTheEnglishColumnFillsIsShownEmptyInAnyOfferedLanguage) {
    // Each sheet with the reader the game asks a key alone of (GetText itself where none is
    // named) and, where it has one, its piece reader; the artifacts' readers put their heading
    // and a line end before the text.
    struct Reader {
        const char* sheet;
        const ScriptName* single;
        const ScriptName* pieces;
        const char* heading;
    };
    const Reader readers[] = {
        {"Game", &script<"GetTextGame">, nullptr, ""},
        {"Names", &script<"GetTextName">, nullptr, ""},
        {"Neutrals", &script<"GetTextNeutral">, nullptr, ""},
        {"Dialogue", nullptr, nullptr, ""},
        {"Buffs", nullptr, nullptr, ""},
        {"Cards", &script<"GetTextCard">, &script<"GetTextCard">, ""},
        {"Ability", &script<"GetTextAbility">, &script<"GetTextAbility">, ""},
        {"Quest", &script<"GetTextQuest">, &script<"GetTextQuest">, ""},
        {"Artifacts", &script<"GetTextArtifact">, &script<"GetTextArtifact">, "\n"},
        {"Key Words", &script<"GetTextKeyWord">, &script<"GetTextKeyWord">, ""},
        {"Gear", &script<"GetTextGear">, &script<"GetTextGear">, ""},
    };
    for (const Reader& reader : readers) {
        const std::map<std::string, std::string> english = English(reader.sheet);
        ASSERT_FALSE(english.empty()) << reader.sheet;
        for (int32_t l = 0; l < meta::kOfferedLanguages; ++l) {
            const char* language = meta::kLanguageCodes[l];
            Language(language);
            // What is shown empty: a key, or a numbered text's piece ("key piece k").
            std::vector<std::string> blank;
            for (const auto& [key, text] : english) {
                if (text.empty()) continue;
                std::string shown;
                if (!reader.single) shown = Get(reader.sheet, key.c_str());
                else if (reader.single == &script<"GetTextGear">) shown = Text(Call(*reader.single, key.c_str(), ""));
                else shown = Text(Call(*reader.single, key.c_str()));
                if (*reader.heading) shown = shown.substr(shown.find(reader.heading) + 1);
                if (Pieces(shown, 0).front().empty()) blank.push_back(key);
                // A first piece: its text built with a mark for each value.
                if (!reader.pieces || key.size() < 2 || key.back() != '1' || english.count(key.substr(0, key.size() - 1) + "2") == 0)
                    continue;
                const std::string base = key.substr(0, key.size() - 1);
                int32_t values = 1;
                while (english.count(base + std::to_string(values + 2))) ++values;
                ASSERT_LE(values, 4) << reader.sheet << " " << base << ": a text of more values than the check builds";
                std::string built = Text(Built(*reader.pieces, base, values));
                if (*reader.heading) built = built.substr(built.find(reader.heading) + 1);
                const std::vector<std::string> pieces = Pieces(built, values);
                ASSERT_EQ(pieces.size(), size_t(values + 1)) << reader.sheet << " " << language << " " << base << ": " << built;
                for (int32_t k = 0; k <= values; ++k)
                    if (!english.at(base + std::to_string(k + 1)).empty() && pieces[size_t(k)].empty())
                        blank.push_back(base + " piece " + std::to_string(k + 1) + " of \"" + built + "\"");
            }
            std::string some;
            for (size_t i = 0; i < blank.size() && i < 5; ++i) some += "\n  " + blank[i];
            EXPECT_TRUE(blank.empty()) << reader.sheet << " in " << language << ": " << blank.size() << " shown empty, such as" << some;
        }
    }
    Language("EN");
}

// Whatever the game's two sheets of names both name (a hero, in "Game" for the hub and the end
// screens and in "Names" for the fight) is called the same in both, in every language the list
// offers.
TEST_F(GameSheets, AThingBothSheetsOfNamesNameIsCalledTheSameInEveryOfferedLanguage) {
    const std::map<std::string, std::string> game = English("Game"), names = English("Names");
    int32_t shared = 0;
    for (int32_t l = 0; l < meta::kOfferedLanguages; ++l) {
        Language(meta::kLanguageCodes[l]);
        for (const auto& [key, text] : game) {
            const auto other = names.find(key);
            if (text.empty() || other == names.end() || other->second != text) continue;
            ++shared;
            EXPECT_EQ(Text(Call(script<"GetTextGame">, key.c_str())), Text(Call(script<"GetTextName">, key.c_str())))
                << key << " in " << meta::kLanguageCodes[l];
        }
    }
    EXPECT_GT(shared, 0) << "the heroes stand in both sheets";
    Language("EN");
}

}  // namespace localisation_test
}  // namespace game_test
