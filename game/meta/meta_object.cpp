// The meta object (Meta, object 32, persistent, in the first room): what outlives a run. Its
// Create event sets every field and builds the nine catalogues; Game Start loads the save file
// and then the settings; every Room Start refreshes what is derived; every Room End and Game End
// write the save file and the settings. The methods bound here: SetStuff, PostLoad, UpdateStuff,
// ColculateTickets, InitLanguage, SetHero, SetLevel, SetLevelIndex (saving, the save's notices and
// the settings live in meta_save.cpp and meta_settings.cpp).
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace meta {

using namespace zvs;
using namespace objects;

namespace meta_object_cpp {
constexpr int32_t kRoomMenu = 1;
constexpr int32_t kRed = 6697726, kYellow = 3067380, kDark = 4601661;
constexpr int32_t kGamepadDepth = 300;
// The catalogues in the order SetStuff builds them; each may read the ones before it.
struct CatalogueRow {
    const char* member;
    const char* constructor;
};
constexpr CatalogueRow kCatalogues[] = {
    {"Heroes", "MetaHeroStock"},        {"Levels", "MetaLevelsStock"},     {"Gears", "MetaGearStock"},
    {"Artifacts", "MetaArtifactStock"}, {"Cards", "MetaCardStock"},        {"PetCards", "MetaPetCardStock"},
    {"GameplayStuff", "MetaGameplayStock"}, {"Potions", "MetaPotionStock"}, {"Quests", "MetaQuestsStock"},
};
// The fonts a language with its own script loads from the bundle.
struct LanguageFont {
    const char* code;
    const char* file;
    bool bold;
    bool spaces;  // CharSpace
};
constexpr LanguageFont kLanguageFonts[] = {
    {"ZH", "Fonts/Cang_Er_Yu_Yang_Ti-W05china_common.ttf", true, false},
    {"JA", "Fonts/MochiyPopOne-Regularjapan.ttf", false, false},
    {"KO", "Fonts/NotoSansKorean-Bold.otf", false, true},
    {"TH", "Fonts/Mitr-Bold.ttf", false, true},
};
constexpr int32_t kFontDigital = 2, kFontGeneral = 2, kFontDarkSouls = 1;

// The leaderboard rows last downloaded, one array each.
constexpr const char* kLeaderboardRows[] = {"steam_win", "steam_name", "steam_score", "steam_rank", "steam_userID",
                                            "steam_hero", "steam_lvl", "steam_floor", "steam_sec"};
// The progress flags the Create event starts false.
constexpr const char* kFlags[] = {"Trained", "EquipTrained", "TargetTrained", "PlayDark", "PlayedSwamp", "EquipAvailable", "Bestiary", "Potion"};
// SetStuff writes the catalogue members by name, Create the flags: the start-up name check learns
// them here.
const struct CatalogueMembersWritten {
    CatalogueMembersWritten() {
        for (const CatalogueRow& row : kCatalogues) detail::MarkWritten(row.member);
        for (const char* rows : kLeaderboardRows) detail::MarkWritten(rows);
        for (const char* flag : kFlags) detail::MarkWritten(flag);
    }
} kCatalogueMembersWritten;
}  // namespace meta_object_cpp

// SetStuff(): every catalogue anew, each stored before the next is built. A catalogue whose
// constructor is not in this program yet stays noone.
ZVS_FUNCTION_OF(Meta, SetStuff) {
    const Value me(self);
    for (const meta_object_cpp::CatalogueRow& row : meta_object_cpp::kCatalogues) {
        const Value constructor = ScriptByName(row.constructor);
        Call(fn<"variable_instance_set">, me, row.member, constructor.IsMethod() ? NewFrom(constructor) : Value(noone));
    }
}

// PostLoad(): the catalogues brought into line with what the load restored.
ZVS_FUNCTION_OF(Meta, LockQuest) { Arg(0).Call(v<"Locked">); }
ZVS_FUNCTION_OF(Meta, PostLoad) {
    self[v<"Levels">].Call(v<"UpdateTutorial">);
    if (Value(self[v<"Quests">]).IsStruct()) {
        self[v<"Quests">][v<"All">].Call(v<"Foreach">, Method(m::Meta::LockQuest));
        self[v<"Heroes">].Call(v<"SetQuest">);
    }
    self[v<"Heroes">].Call(v<"UpdateCoord">);
}

// ColculateTickets(): the level completions by hero, the tutorial's not counted.
ZVS_FUNCTION_OF(Meta, ColculateTickets) {
    self[v<"Tickets">] = 0;
    const Value levels = self[v<"Levels">][v<"Save">].Call(v<"GetArray">);
    for (int32_t i = 0; i < levels.Length(); ++i) {
        const Value level = levels[i];
        if (Value(level[v<"Name">]) == text<"Tutorial">) continue;
        const Value completed = level[v<"CompletedByHero">];
        for (int32_t h = 0; h < completed.Length(); ++h)
            if (completed[h] == Value(true)) self[v<"Tickets">] += 1;
    }
}

// UpdateStuff(): each room start; the menu room ends a new-game-plus run.
ZVS_FUNCTION_OF(Meta, UpdateStuff) {
    if (Value(self[v<"Cards">]).IsStruct()) self[v<"Cards">].Call(v<"Update">);
    self[v<"Artifacts">].Call(v<"UpdateCurses">);
    self.Call(v<"ColculateTickets">);
    // The room is a reference to a room asset: its number is compared.
    if (g<"room">.AsReal() == meta_object_cpp::kRoomMenu) {
        self[v<"PlusRunStarted">] = false;
        self[v<"PlusLevelCompleted">] = 1;
        self[v<"PlusHeroSelected">] = Value(self[v<"HeroChosen">]);
    }
}

// InitLanguage([lang]): the language code and its fonts; any code but the four with their own
// script uses the game's fonts, and so do those four when their font's file cannot be had (the
// texts then shown are the English ones, written with spaces): else every text would be drawn
// in the runner's small fallback font.
ZVS_FUNCTION_OF(Meta, InitLanguage) {
    using namespace meta_object_cpp;
    Value lang = Arg(0);
    if (lang.IsUndefined()) lang = text<"EN">;
    Global()[v<"TargetLanguage">] = lang;
    self[v<"CharSpace">] = true;
    Global()[v<"FontDigital">] = kFontDigital;
    for (const LanguageFont& font : kLanguageFonts) {
        if (!(lang == Value(font.code))) continue;
        const Value added = Call(fn<"font_add">, font.file, 32, font.bold, false, 32, 128);
        if (added.AsInt32() < 0) break;
        Global()[v<"FontGeneral">] = added;
        Global()[v<"FontDarkSouls">] = added;
        self[v<"CharSpace">] = font.spaces;
        return Value();
    }
    Global()[v<"FontGeneral">] = kFontGeneral;
    Global()[v<"FontDarkSouls">] = kFontDarkSouls;
    return Value();
}

ZVS_FUNCTION_OF(Meta, SetHero) {
    self[v<"HeroChosen">] = Arg(0);
    self[v<"HeroStructChosen">] = self[v<"Heroes">][v<"Save">].Call(v<"Find">, Arg(0));
}
ZVS_FUNCTION_OF(Meta, SetLevel) {
    self[v<"LevelChosen">] = Value(Arg(0)[v<"Index">]);
    self[v<"LevelStructChosen">] = Arg(0);
}
ZVS_FUNCTION_OF(Meta, SetLevelIndex) {
    self[v<"LevelChosen">] = Arg(0);
    self[v<"LevelStructChosen">] = self[v<"Levels">][v<"All">].Call(v<"Find">, Arg(0));
}

ZVS_DECLARE_METHOD(Meta, SaveData);
ZVS_DECLARE_METHOD(Meta, LoadData);
ZVS_DECLARE_METHOD(Meta, SaveSettings);
ZVS_DECLARE_METHOD(Meta, LoadSettings);
ZVS_DECLARE_METHOD(Meta, TellSaveHeld);
ZVS_DECLARE_METHOD(Meta, TellSaveLost);
ZVS_DECLARE_METHOD(Meta, GiveSaveWords);

ZVS_EVENT(Meta, Create, 0) {
    using namespace meta_object_cpp;
    Call(fn<"randomize">);
    self[v<"Version">] = 1;
    // Whether the save is being read, or failed to be and was not set aside (meta_save.cpp).
    self[v<"SaveHeld">] = false;
    // Whether the save folder is read but takes no file, as the runner found it at the start: no
    // save reaches it (meta_save.cpp).
    self[v<"SaveAreaClosed">] = false;
    self[v<"TellSaveHeld">] = Method(m::Meta::TellSaveHeld);
    // What the load cost the player, for the start's notices: the damaged save's new name, why it
    // did not read and what the game goes on from, or that it was gone from beside its backup;
    // the damaged backup's new name and why it did not read, or that no name took it
    // (meta_save.cpp).
    self[v<"SaveSetAsideAs">] = text<"">;
    self[v<"SaveUnreadWhy">] = text<"">;
    self[v<"SaveGoesOnFrom">] = text<"">;
    self[v<"BackupSetAsideAs">] = text<"">;
    self[v<"BackupUnreadWhy">] = text<"">;
    self[v<"BackupHeld">] = false;
    self[v<"SaveMissing">] = false;
    self[v<"TellSaveLost">] = Method(m::Meta::TellSaveLost);
    // The language the runner's notice of a failed write was last given its words in (none yet).
    self[v<"SaveWordsIn">] = text<"">;
    self[v<"GiveSaveWords">] = Method(m::Meta::GiveSaveWords);
    Call(fn<"audio_master_gain">, 0.5);
    Call(fn<"window_set_cursor">, -1);
    Call(fn<"instance_create_layer">, 0, 0, self[v<"layer">], oTime);
    Call(fn<"instance_create_depth">, 0, 0, kGamepadDepth, oGamepad);
    self[v<"SetStuff">] = Method(m::Meta::SetStuff);
    self[v<"PostLoad">] = Method(m::Meta::PostLoad);
    self[v<"UpdateStuff">] = Method(m::Meta::UpdateStuff);
    self[v<"ColculateTickets">] = Method(m::Meta::ColculateTickets);
    self[v<"CardsPick">] = 4;
    self[v<"CardsSorting">] = false;
    self[v<"PlayCardsByNum">] = false;
    self[v<"BulletTime">] = false;
    self[v<"Communism">] = false;
    Global()[v<"GameText">] = Call(fn<"ds_map_create">);
    Global()[v<"GameState">] = Call(fn<"int64">, 0);
    Global()[v<"MenuState">] = Call(fn<"int64">, 0);
    Global()[v<"MsClick">] = New(script<"StructClick">);
    for (const char* member : {"Heroes", "Gears", "Artifacts", "Cards", "PetCards", "GameplayStuff", "Potions", "Levels", "Quests"})
        Call(fn<"variable_instance_set">, Value(self), member, noone);
    self.Call(v<"SetStuff">);
    Global()[v<"Gold">] = 0;
    self[v<"Tickets">] = 0;
    for (const char* flag : meta_object_cpp::kFlags) Call(fn<"variable_instance_set">, Value(self), flag, false);
    self[v<"ShaderOn">] = true;
    self[v<"ShakeOn">] = true;
    self[v<"Autosort">] = Call(fn<"int64">, 1);
    self[v<"MasterValume">] = 1;
    self[v<"MusicValume">] = 1;
    self[v<"SfxValume">] = 1;
    self[v<"Red">] = kRed;
    self[v<"Yellow">] = kYellow;
    self[v<"Dark">] = kDark;
    self[v<"HeroChosen">] = Call(fn<"int64">, 0);
    self[v<"HeroStructChosen">] = noone;
    self[v<"LevelChosen">] = 0;
    self[v<"LevelStructChosen">] = noone;
    self[v<"PotionPull">] = Call(fn<"array_create">, 3, noone);
    Value complete = Call(fn<"array_create">, 0);
    for (int32_t i = 0; i < 3; ++i) complete.Push(Call(fn<"array_create">, 3, false));
    self[v<"LevelComplete">] = complete;
    self[v<"DieTextNum">] = 1;
    self[v<"DieTextCount">] = 10;
    self[v<"ShowWishlist">] = false;
    self[v<"PlusMode">] = false;
    self[v<"PlusOpen">] = false;
    self[v<"PlusRunStarted">] = false;
    self[v<"PlusLevelCompleted">] = 1;
    self[v<"PlusHeroSelected">] = Call(fn<"int64">, 0);
    self[v<"playerName">] = Call(fn<"steam_get_persona_name">);
    self[v<"upload_ID">] = -1;
    self[v<"score_get">] = -1;
    for (const char* rows : kLeaderboardRows)
        Call(fn<"variable_instance_set">, Value(self), rows, Call(fn<"array_create">, 0));
    self[v<"Language">] = New(script<"StructLanguage">);
    self[v<"SaveData">] = Method(m::Meta::SaveData);
    self[v<"LoadData">] = Method(m::Meta::LoadData);
    self[v<"SaveSettings">] = Method(m::Meta::SaveSettings);
    self[v<"LoadSettings">] = Method(m::Meta::LoadSettings);
    self[v<"CharSpace">] = true;
    self[v<"InitLanguage">] = Method(m::Meta::InitLanguage);
    self.Call(v<"InitLanguage">);
    self[v<"SetHero">] = Method(m::Meta::SetHero);
    self[v<"SetLevel">] = Method(m::Meta::SetLevel);
    self[v<"SetLevelIndex">] = Method(m::Meta::SetLevelIndex);
    self.Call(v<"SetLevel">, self[v<"Levels">][v<"Tutorial">]);
}

// Game Start: the save file, what follows from it, then the settings (which win). A save still
// held once it was read is held for the run: the player is told so, once, in the language the
// settings chose; that notice is the run's only one about the save (the runner tells no failed
// write of the settings after it). What else the start cost (a save or backup set aside, a backup
// held, a write that failed) is told after it, once each, the same way: a write that fails before
// the settings chose the language waits for it.
ZVS_EVENT(Meta, Other, 2) {
    // The settings files (meta_settings.cpp): a failed write of one costs the settings alone, and
    // the runner's notice says the progress is saved.
    Call(fn<"save_settings_files">, text<"save_settings.ini">, text<"lag_potion.ini">);
    Call(fn<"save_failure_wait">);
    self.Call(v<"LoadData">);
    self.Call(v<"PostLoad">);
    self.Call(v<"LoadSettings">);
    if (self[v<"SaveHeld">].AsBool()) {
        Call(fn<"save_failure_told">);
        self.Call(v<"TellSaveHeld">, false);
    }
    self.Call(v<"TellSaveLost">);
}
// Game End and Room End: both files written.
ZVS_EVENT(Meta, Other, 3) {
    self.Call(v<"SaveData">);
    self.Call(v<"SaveSettings">);
}
ZVS_EVENT(Meta, Other, 4) { self.Call(v<"UpdateStuff">); }
// Step: the store platform delivers its pending answers (they arrive as async events later); a
// language chosen since the last step gives the runner's notice of a failed write its words.
ZVS_EVENT(Meta, Step, 0) {
    Call(fn<"steam_update">);
    if (!(Global()[v<"TargetLanguage">] == self[v<"SaveWordsIn">])) self.Call(v<"GiveSaveWords">);
}
ZVS_EVENT(Meta, Other, 5) {
    self.Call(v<"SaveData">);
    self.Call(v<"SaveSettings">);
}

}  // namespace meta
