// The save file "save_data_release.sav": the player's progress as JSON text and one zero byte,
// {"ROOT":[{flat save map}]}, rewritten whole by SaveData (through the runner's atomic file
// write: a crash leaves the old file or the new one) and read back by LoadData at game start.
// A save that is empty, cut short, not a save, written by a newer version of the game, or that
// cannot be opened for reading is never taken and never lost: it is set aside as
// "save_data_release.sav.bad" (renamed, so that even a file too large to read is kept whole; a
// later one takes "save_data_release.sav.bad2", and so on), and the game goes on from the backup
// "save_data_backup.sav" (the last save that loaded whole) or, without one, from a fresh start,
// with a line on the runner's output either way. A backup that does not read is set aside the
// same way ("save_data_backup.sav.bad" ...), so that the next start's copy of the save over the
// backup's name loses nothing; before that copy each start reads what stands under the backup's
// name, and a backup that does not read is set aside then, or, when no name takes it, not written
// over at all.
//
// A save the game failed to read, for any cause, is never written over in that session: from the
// start of LoadData until the save was read or set aside, SaveData writes nothing (the meta
// object's SaveHeld). A start that fails in the middle of the read (a fatal error, whose game
// end saves) leaves the save as it was, and the next start reads it again; the backup is made
// only from a save that loaded whole.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace meta {

using namespace zvs;
using namespace objects;

namespace meta_save_cpp {
constexpr const char* kSaveFile = "save_data_release.sav";
constexpr const char* kBackupFile = "save_data_backup.sav";
// A file set aside takes "<name>.bad", or when that is taken "<name>.bad2", "<name>.bad3" ... up
// to this many; past them it is held, never written over.
constexpr int32_t kMostSetAside = 100;
// The save's format. Saves without the key are of version 1; a higher one comes from a newer
// game, whose keys this one may misread.
constexpr int32_t kSaveVersion = 1;
constexpr int32_t kMostCardsPick = 8;
// The gameplay features with their saved keys, in order.
constexpr const char* kFeatures[] = {"EquipAvailable", "CardsPick", "CardsSorting", "PlayCardsByNum", "BulletTime", "Communism"};
// The meta object's flags saved under their own names, in order (keys 15 to 27 less CardsPick).
constexpr const char* kTrainedFlags[] = {"Trained", "EquipTrained", "TargetTrained", "PlayDark", "PlayedSwamp", "EquipAvailable"};
constexpr const char* kBoughtFlags[] = {"CardsSorting", "PlayCardsByNum", "BulletTime", "Communism"};

const zvs::WrittenElsewhere kSaveKeysWritten{"SaveVersion"};
}  // namespace meta_save_cpp

// SaveData(): the whole progress written anew.
ZVS_FUNCTION_OF(Meta, SaveData) {
    using namespace meta_save_cpp;
    const Value me(self);
    if (self[v<"SaveHeld">].AsBool()) {
        ShowDebugMessage(text<"the save was not read: it is not written over">);
        return;
    }
    const Value root = Call(fn<"ds_list_create">);
    const Value map = Call(fn<"ds_map_create">);
    Call(fn<"ds_list_add">, root, map);
    Call(fn<"ds_list_mark_as_map">, root, Call(fn<"ds_list_size">, root) - 1);
    auto add = [&](const Value& key, const Value& value) { Call(fn<"ds_map_add">, map, key, value); };
    auto addList = [&](const Value& key, const Value& array) {
        Call(fn<"ds_map_add_list">, map, key, Call(script<"array_to_list">, array));
    };
    auto entries = [&](const Value& catalogue, const char* list) {
        return Value(catalogue.IsStruct() ? Call(fn<"variable_struct_get">, catalogue, list).Call(v<"GetArray">)
                                          : Call(fn<"array_create">, 0));
    };
    const Value gears = entries(self[v<"Gears">], "All");
    for (int32_t i = 0; i < gears.Length(); ++i)
        add(gears[i][v<"TextType">] + gears[i][v<"Name">] + Value(text<"Available">), gears[i][v<"Available">]);
    const Value heroes = entries(self[v<"Heroes">], "Save");
    for (int32_t i = 0; i < heroes.Length(); ++i) add(heroes[i][v<"Name">] + Value(text<"Available">), heroes[i][v<"Available">]);
    const Value artifacts = entries(self[v<"Artifacts">], "All");
    for (int32_t i = 0; i < artifacts.Length(); ++i)
        add(artifacts[i][v<"Name">] + Value(text<"Available">), artifacts[i][v<"Available">]);
    const Value potions = entries(self[v<"Potions">], "All");
    for (int32_t i = 0; i < potions.Length(); ++i) {
        const Value potion = potions[i];
        add(potion[v<"Name">] + Value(text<"Available">), potion[v<"Available">]);
        add(potion[v<"Name">] + Value(text<"Lvl">), potion[v<"Lvl">]);
        add(potion[v<"Name">] + Value(text<"SelectedLvl">), potion[v<"SelectedLvl">]);
    }
    const Value levels = entries(self[v<"Levels">], "Save");
    for (int32_t i = 0; i < levels.Length(); ++i) {
        const Value level = levels[i];
        add(level[v<"Name">] + Value(text<"Available">), level[v<"Available">]);
        add(level[v<"Name">] + Value(text<"Completed">), level[v<"Completed">]);
        const Value key = level[v<"Name">] + Value(text<"CompletedByHero">);
        if (!Call(fn<"ds_map_exists">, map, key).AsBool()) addList(key, level[v<"CompletedByHero">]);
    }
    const Value quests = entries(self[v<"Quests">], "All");
    for (int32_t i = 0; i < quests.Length(); ++i) {
        const Value quest = quests[i];
        add(quest[v<"Name">] + Value(text<"NumCurrent">), quest[v<"NumCurrent">]);
        add(quest[v<"Name">] + Value(text<"Completed">), quest[v<"Completed">]);
        add(quest[v<"Name">] + Value(text<"Awarded">), quest[v<"Awarded">]);
        add(quest[v<"Name">] + Value(text<"Showed">), quest[v<"Showed">]);
    }
    const Value features = self[v<"GameplayStuff">];
    for (const char* feature : kFeatures) {
        const Value entry = Call(fn<"variable_struct_get">, features, feature);
        add(Value(feature) + Value(text<"Available">), entry[v<"Available">]);
        if (Value(feature) == text<"CardsPick">) add(text<"CardsPickStage">, entry[v<"Stage">]);
    }
    add(text<"Gold">, Global()[v<"Gold">]);
    for (const char* flag : {"Trained", "EquipTrained", "TargetTrained", "PlayDark", "PlayedSwamp", "EquipAvailable", "CardsPick",
                             "CardsSorting", "PlayCardsByNum", "BulletTime", "Communism", "Bestiary", "Potion"})
        add(flag, Call(fn<"variable_instance_get">, me, flag));
    Value pull = Call(fn<"array_create">, 0);
    for (int32_t k = 0; k < 3; ++k) {
        const Value slot = self[v<"PotionPull">][k];
        pull.Push(slot == noone ? Value(double(noone)) : Value(slot[v<"Index">]));
    }
    addList(text<"PotionPull">, pull);
    add(text<"HeroChosen">, self[v<"HeroChosen">]);
    add(text<"LevelChosen">, self[v<"LevelChosen">]);
    const Value barelyCards = entries(self[v<"Cards">], "BarelyCards");
    Value cardIds = Call(fn<"array_create">, 0);
    for (int32_t i = 0; i < barelyCards.Length(); ++i) {
        ShowDebugMessage(Call(fn<"string">, text<"save: {0}">, barelyCards[i][v<"Id">]));
        cardIds.Push(barelyCards[i][v<"Id">]);
    }
    addList(text<"BarelyCards">, cardIds);
    for (const char* list : {"BarelyArtifacts", "BarelyGear"}) {
        const Value catalogue = Value(list) == text<"BarelyGear"> ? Value(self[v<"Gears">]) : Value(self[v<"Artifacts">]);
        const Value chosen = entries(catalogue, list);
        Value ids = Call(fn<"array_create">, 0);
        for (int32_t i = 0; i < chosen.Length(); ++i) ids.Push(chosen[i][v<"Id">]);
        addList(list, ids);
    }
    add(text<"PlusOpen">, self[v<"PlusOpen">]);
    add(text<"PlusMode">, self[v<"PlusMode">]);
    add(text<"SaveVersion">, Call(fn<"int64">, kSaveVersion));
    const Value document = Call(fn<"ds_map_create">);
    Call(fn<"ds_map_add_list">, document, text<"ROOT">, root);
    Call(script<"save_string_to_file">, kSaveFile, Call(fn<"json_encode">, document));
    Call(fn<"ds_map_destroy">, document);
}

// ReadSave(file): the decoded document of a whole save of this version (the caller destroys
// it), or -1 with the reason on the runner's output.
ZVS_FUNCTION_OF(Meta, ReadSave) {
    using namespace meta_save_cpp;
    const Value file = Arg(0);
    auto refuse = [&](const char* why) {
        ShowDebugMessage(Value(text<"save ">) + file + Value(text<": ">) + Value(why));
        return Value(-1);
    };
    const Value loaded = Call(script<"load_file_text">, file);
    if (loaded[0] == text<"">) return refuse("empty or unreadable");
    if (!loaded[1].AsBool()) return refuse("cut short");
    const Value document = Call(fn<"json_decode">, loaded[0]);
    // No map at all: the text would make more than one read may, or the memory ran out while it
    // was read (the runner's line before says which).
    if (document < 0) return refuse("too large to read (past the read's bound, or out of memory)");
    bool shaped = Call(fn<"ds_map_is_list">, document, text<"ROOT">).AsBool();
    if (shaped) {
        const Value root = Call(fn<"ds_map_find_value">, document, text<"ROOT">);
        shaped = Call(fn<"ds_list_size">, root) >= 1 && Call(fn<"ds_list_is_map">, root, 0).AsBool();
    }
    if (!shaped) {
        Call(fn<"ds_map_destroy">, document);
        return refuse("not a save (no ROOT with a save map)");
    }
    const Value save = Call(fn<"ds_list_find_value">, Call(fn<"ds_map_find_value">, document, text<"ROOT">), 0);
    const Value version = Call(fn<"ds_map_find_value">, save, text<"SaveVersion">);
    if (Call(fn<"is_numeric">, version).AsBool() && version > kSaveVersion) {
        Call(fn<"ds_map_destroy">, document);
        return refuse("written by a newer version of the game");
    }
    return document;
}

// Restore(save map): every saved value put back, key by key (see the file's comment for which
// check each passes).
ZVS_FUNCTION_OF(Meta, Restore) {
    using namespace meta_save_cpp;
    const Value me(self);
    const Value save = Arg(0);
    auto find = [&](const Value& key) { return Call(fn<"ds_map_find_value">, save, key); };
    auto numeric = [&](const Value& value) { return Call(fn<"is_numeric">, value).AsBool(); };
    auto storedList = [&](const Value& key) {
        return Call(fn<"ds_map_is_list">, save, key).AsBool() ? Call(script<"list_to_array">, find(key)) : Value();
    };
    auto listOf = [&](const Value& catalogue, const char* list) {
        return Value(catalogue.IsStruct() ? Call(fn<"variable_struct_get">, catalogue, list).Call(v<"GetArray">)
                                          : Call(fn<"array_create">, 0));
    };
    // take: a number replaces the field, anything else leaves it.
    auto take = [&](const Value& target, const Value& key, const char* field) {
        const Value value = find(key);
        if (numeric(value)) Call(fn<"variable_struct_set">, target, field, value);
    };
    const Value gears = listOf(self[v<"Gears">], "All");
    for (int32_t i = 0; i < gears.Length(); ++i)
        take(gears[i], gears[i][v<"TextType">] + gears[i][v<"Name">] + Value(text<"Available">), "Available");
    const Value heroes = listOf(self[v<"Heroes">], "Save");
    for (int32_t i = 0; i < heroes.Length(); ++i) take(heroes[i], heroes[i][v<"Name">] + Value(text<"Available">), "Available");
    // Artifacts only rise: a load never locks what the game has opened since.
    const Value artifacts = listOf(self[v<"Artifacts">], "All");
    for (int32_t i = 0; i < artifacts.Length(); ++i) {
        const Value value = find(artifacts[i][v<"Name">] + Value(text<"Available">));
        if (numeric(value)) artifacts[i][v<"Available">] = Call(fn<"max">, value, artifacts[i][v<"Available">]);
    }
    // Potions: levels kept within the prices the potion has (a run reads Price[SelectedLvl - 1]).
    const Value potions = listOf(self[v<"Potions">], "All");
    for (int32_t i = 0; i < potions.Length(); ++i) {
        const Value potion = potions[i];
        const Value name = potion[v<"Name">];
        take(potion, name + Value(text<"Available">), "Available");
        take(potion, name + Value(text<"Lvl">), "Lvl");
        take(potion, name + Value(text<"SelectedLvl">), "SelectedLvl");
        const int32_t levels = Value(potion[v<"Price">]).Length();
        potion[v<"Lvl">] = Call(fn<"clamp">, Call(fn<"floor">, potion[v<"Lvl">]), 1, levels);
        potion[v<"SelectedLvl">] = Call(fn<"clamp">, Call(fn<"floor">, potion[v<"SelectedLvl">]), 1, Value(potion[v<"Lvl">]));
    }
    const Value levelCatalogue = self[v<"Levels">];
    Value levels = listOf(levelCatalogue, "Save");
    if (levelCatalogue.IsStruct()) levels.Push(levelCatalogue[v<"DarkTutorial">]);
    const int32_t heroCount = Value(self[v<"Heroes">][v<"All">].Call(v<"Length">)).AsInt32();
    for (int32_t i = 0; i < levels.Length(); ++i) {
        const Value level = levels[i];
        const Value name = level[v<"Name">];
        Value completedByHero = storedList(name + Value(text<"CompletedByHero">));
        if (completedByHero.IsUndefined()) completedByHero = level[v<"CompletedByHero">];
        // The two tutorials keep the state their catalogue gives them.
        if (!(name == text<"Tutorial">) && !(name == text<"DarkTutorial">)) take(level, name + Value(text<"Available">), "Available");
        take(level, name + Value(text<"Completed">), "Completed");
        if (completedByHero.Kind() == VALUE_ARRAY) level[v<"CompletedByHero">] = completedByHero;
        Value padded = level[v<"CompletedByHero">];
        while (padded.Length() < heroCount) padded.Push(false);
        level[v<"CompletedByHero">] = padded;
    }
    const Value quests = listOf(self[v<"Quests">], "All");
    for (int32_t i = 0; i < quests.Length(); ++i) {
        const Value quest = quests[i];
        for (const char* field : {"NumCurrent", "Completed", "Awarded", "Showed"}) {
            const Value value = find(quest[v<"Name">] + Value(field));
            Call(fn<"variable_struct_set">, quest, field, numeric(value) ? value : Value(0));
        }
    }
    const Value features = self[v<"GameplayStuff">];
    for (const char* feature : kFeatures) {
        const Value entry = Call(fn<"variable_struct_get">, features, feature);
        const Value value = find(Value(feature) + Value(text<"Available">));
        entry[v<"Available">] = numeric(value) ? value : Call(fn<"int64">, 1);
        if (Value(feature) == text<"CardsPick">) {
            const Value stage = find(text<"CardsPickStage">);
            entry[v<"Stage">] = numeric(stage) ? stage : Value(0);
            entry.Call(v<"Update">);
        }
    }
    auto takeField = [&](const char* key) {
        const Value value = find(key);
        if (numeric(value)) Call(fn<"variable_instance_set">, me, key, value);
    };
    for (const char* flag : kTrainedFlags) takeField(flag);
    const Value cardsPick = find(text<"CardsPick">);
    self[v<"CardsPick">] = Call(fn<"min">, kMostCardsPick, numeric(cardsPick) ? cardsPick : Value(self[v<"CardsPick">]));
    for (const char* flag : kBoughtFlags) takeField(flag);
    for (const char* flag : {"Bestiary", "Potion"}) {
        const Value value = find(flag);
        Call(fn<"variable_instance_set">, me, flag, numeric(value) ? value : Value(false));
    }
    // Potion slots: a position that names no potion leaves the slot empty.
    Value slots = storedList(text<"PotionPull">);
    if (slots.IsUndefined()) slots = self[v<"PotionPull">];
    Value pull = self[v<"PotionPull">];
    const Value potionList = self[v<"Potions">][v<"All">];
    const Value potionCount = potionList.Call(v<"Length">);
    for (int32_t i = 0; i < slots.Length(); ++i) {
        const Value at = numeric(slots[i]) ? slots[i] : Value(noone);
        Value potion = at >= 0 && at < potionCount ? potionList.Call(v<"Find">, at) : Value(noone);
        if (potion.IsUndefined()) potion = noone;
        pull[i] = potion;
    }
    self[v<"PotionPull">] = pull;
    // Gold: a number only (the writer always stores one).
    const Value gold = find(text<"Gold">);
    if (numeric(gold)) Global()[v<"Gold">] = gold;
    const Value hero = find(text<"HeroChosen">);
    self[v<"HeroChosen">] = numeric(hero) ? hero : Call(fn<"int64">, 0);
    self.Call(v<"SetHero">, self[v<"HeroChosen">]);
    // A hero or level number that names nothing chooses the first, not no entry at all.
    if (Value(self[v<"HeroStructChosen">]).IsUndefined()) self.Call(v<"SetHero">, Call(fn<"int64">, 0));
    const Value level = find(text<"LevelChosen">);
    self[v<"LevelChosen">] = numeric(level) ? level : Value(0);
    self.Call(v<"SetLevelIndex">, self[v<"LevelChosen">]);
    if (Value(self[v<"LevelStructChosen">]).IsUndefined()) self.Call(v<"SetLevelIndex">, 0);
    // The loadout lists: each stored id's entry, in order; an id of no entry adds nothing.
    struct Barely {
        const char* key;
        const char* catalogue;
    };
    for (const Barely& barely : {Barely{"BarelyCards", "Cards"}, Barely{"BarelyArtifacts", "Artifacts"}, Barely{"BarelyGear", "Gears"}}) {
        const Value catalogue = Call(fn<"variable_instance_get">, me, barely.catalogue);
        Value ids = storedList(barely.key);
        if (!catalogue.IsStruct() || ids.IsUndefined()) continue;
        const Value all = catalogue[v<"All">].Call(v<"GetArray">);
        const Value chosen = Call(fn<"variable_struct_get">, catalogue, barely.key);
        for (int32_t k = 0; k < ids.Length(); ++k)
            for (int32_t i = 0; i < all.Length(); ++i)
                if (Value(all[i][v<"Id">]) == ids[k]) {
                    chosen.Call(v<"Add">, all[i]);
                    break;
                }
    }
    takeField("PlusOpen");
    takeField("PlusMode");
}

namespace meta_save_cpp {
// The n-th name a file the game could not read is set aside under: "<name>.bad", "<name>.bad2" ...
Value SetAsideName(ScriptFrame& f, const char* file, int32_t n) {
    return Value(file) + Value(text<".bad">) + (n > 1 ? f.Call(fn<"string">, n) : Value(text<"">));
}

// Whether something stands under every name the file could be set aside under: its set-aside
// files fill the folder (rather than a folder that takes no file). A folder is asked for first:
// file_exists says on the console that one is no file.
bool SetAsideNamesTaken(ScriptFrame& f, const char* file) {
    for (int32_t n = 1; n <= kMostSetAside; ++n) {
        const Value name = SetAsideName(f, file, n);
        if (!f.Call(fn<"directory_exists">, name).AsBool() && !f.Call(fn<"file_exists">, name).AsBool()) return false;
    }
    return true;
}
}  // namespace meta_save_cpp

// LoadData(): the saved progress put back at game start.
ZVS_FUNCTION_OF(Meta, LoadData) {
    using namespace meta_save_cpp;
    // A file the game could not read is renamed to the first of its set-aside names that is free
    // (a rename never replaces a file): the name it took; undefined when nothing was there; "" when
    // no name took it (it is then never written over in this session).
    auto setAside = [&](const char* file) {
        for (int32_t n = 1; n <= kMostSetAside; ++n) {
            const Value name = SetAsideName(*this, file, n);
            const Value renamed = Call(fn<"file_rename">, file, name);
            if (renamed.IsUndefined()) return Value();
            if (renamed.AsBool()) return name;
        }
        return Value(text<"">);
    };
    // A backup that does not read is set aside, with a line; false when it could not be, and so
    // must not be written over.
    auto setAsideBackup = [&]() {
        const Value kept = setAside(kBackupFile);
        if (kept.IsUndefined()) return true;
        ShowDebugMessage(kept == text<""> ? Value(text<"the damaged backup cannot be set aside: it is not written over">)
                                          : Value(text<"the damaged backup is kept as ">) + kept);
        return !(kept == text<"">);
    };
    Value document = -1;
    // Held until the save is read or set aside: an error on the way writes nothing over it.
    self[v<"SaveHeld">] = true;
    // A save that is there but cannot be opened for reading is as damaged as one that does not read.
    if (Call(fn<"file_exists">, kSaveFile).AsBool()) document = Call(m::Meta::ReadSave, kSaveFile);
    if (document >= 0) {
        Call(m::Meta::Restore, Call(fn<"ds_list_find_value">, Call(fn<"ds_map_find_value">, document, text<"ROOT">), 0));
        Call(fn<"ds_map_destroy">, document);
        // The save is copied over the backup's name only where the backup reads, or is set aside:
        // a backup the game could not read, nor set aside, at an earlier start is still there.
        Value backup = -1;
        if (Call(fn<"file_exists">, kBackupFile).AsBool()) backup = Call(m::Meta::ReadSave, kBackupFile);
        if (backup >= 0) Call(fn<"ds_map_destroy">, backup);
        if (backup >= 0 || setAsideBackup()) Call(fn<"file_copy">, kSaveFile, kBackupFile);
        self[v<"SaveHeld">] = false;
        return Value();
    }
    const Value keptSave = setAside(kSaveFile);
    const bool missing = keptSave.IsUndefined();
    if (missing) {
        self[v<"SaveHeld">] = false;
    } else if (keptSave == text<"">) {
        ShowDebugMessage(text<"the damaged save cannot be set aside: it is not written over">);
    } else {
        self[v<"SaveHeld">] = false;
        ShowDebugMessage(Value(text<"the damaged save is kept as ">) + keptSave);
    }
    // No good save: the backup, the progress of the last load, rather than nothing.
    if (Call(fn<"file_exists">, kBackupFile).AsBool()) document = Call(m::Meta::ReadSave, kBackupFile);
    if (document < 0) {
        // A backup that does not read is set aside too, so that the next start's copy of the save
        // over the backup's name loses nothing.
        setAsideBackup();
        ShowDebugMessage(missing ? Value(text<"file is cringe">) : Value(text<"no good backup: the game starts afresh">));
        return Value();
    }
    ShowDebugMessage(missing ? Value(text<"the save is missing: the backup is loaded">) : Value(text<"the backup is loaded">));
    if (!self[v<"SaveHeld">].AsBool()) Call(fn<"file_copy">, kBackupFile, kSaveFile);
    Call(m::Meta::Restore, Call(fn<"ds_list_find_value">, Call(fn<"ds_map_find_value">, document, text<"ROOT">), 0));
    Call(fn<"ds_map_destroy">, document);
    return Value();
}
// TellSaveHeld([clearing]): the player told on screen, in the runner's message as a save that
// fails is, that the save is held: it could not be read, nor set aside, so nothing writes over it
// in this run. At the game's start: no progress is being saved; clearing: the progress could not
// be cleared (the restart would bring the old save back). The remedy follows the cause: the
// files set aside before fill every name the save could take, or the folder takes no file (and
// then no settings either).
ZVS_FUNCTION_OF(Meta, TellSaveHeld) {
    using namespace meta_save_cpp;
    Value folder = g<"game_save_id">;
    const Value length = Call(fn<"string_length">, folder);
    if (length > Value(1) && Call(fn<"string_char_at">, folder, length) == Value("/")) folder = Call(fn<"string_copy">, folder, 1, length - 1);
    const bool clearing = Arg(0).AsBool();
    auto textOf = [&](const char* key, std::initializer_list<Value> values) {
        Value array = Call(fn<"array_create">, 0);
        for (const Value& value : values) array.Push(value);
        return Call(script<"text_with_values">, text<"Game">, key, array, true, false);
    };
    const Value why = SetAsideNamesTaken(*this, kSaveFile)
                          ? textOf("SaveHeldNamesTaken", {folder, SetAsideName(*this, kSaveFile, 1), SetAsideName(*this, kSaveFile, kMostSetAside)})
                          : textOf("SaveHeldFolderClosed", {folder});
    Value said = Call(script<"GetTextGame">, clearing ? text<"SaveHeldNotCleared"> : text<"SaveHeldNotSaved">) + Value(text<" ">) + why;
    if (!clearing) said = said + Value(text<" ">) + Call(script<"GetTextGame">, text<"SaveHeldUntilThen">);
    Call(fn<"show_message_async">, said);
}

}  // namespace meta
