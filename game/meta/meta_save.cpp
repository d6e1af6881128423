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
// only from a save that loaded whole. A save whose read runs out of memory (its bytes' load or
// its decode) is no damaged save: the game ends for want of memory there (the runner's end for
// it), the save held and as it was.
//
// What a save holds is taken only as the game could have written it there: a finite number in
// its field's range, a list no longer than the game makes it of numbers of their kind, ids looked
// up in their catalogue; anything else leaves its field at the default, each told in a console
// line with the value as the file holds it. The writer writes no
// number that is not finite. What a start's load costs the player (a save set aside, a damaged
// backup that cannot be) is told on screen once at the start, as a held save is.
#include <cmath>
#include <iterator>
#include <limits>
#include <new>
#include <optional>
#include <string>

#include "game/meta/read_values.h"
#include "game/meta/saved_limits.h"
#include "game/objects.h"
#include "runner/script/game_api/json_decode_outcome.h"
#include "runner/script/game_api/ascii.h"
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

// What a saved number may be: one the game could have written in its field.
struct Range {
    double low, high;
    bool whole;  // a state, a position or a count of purchases
};
constexpr double kHuge = std::numeric_limits<double>::max();
constexpr Range kFlag{0, 1, true};           // a boolean, read back as 1 or 0
constexpr Range kState{0, 3, true};          // an entry's availability, closed 0 to open 3
constexpr Range kPotionState{kPotionLocked, kPotionUnlocked, true};
constexpr Range kFeatureState{1, 3, true};   // a shop feature: on sale 1 to bought 3
constexpr Range kStage{0, 4, true};          // the cards-pick feature's purchases
constexpr Range kCardsPick{4, kHuge, true};  // the cards a reward offers (at most 8 are used)
constexpr Range kProgress{0, kHuge, false};  // a quest's count, which may pass its goal
constexpr Range kNumber{-kHuge, kHuge, false};  // gold (a curse or a thief can take it below 0)
// The potion slots of the loadout.
constexpr int32_t kPotionSlots = 3;
// The values of a save that are not taken are told a line each up to this many, then counted.
constexpr int32_t kMostToldValues = 10;

// A number the game writes: a finite one as it is; one that is not (a NaN or an infinity an
// operation left in memory) is written as the field's default, so that no save holds one.
bool NonFinite(const Value& value) { return value.IsNumber() && !std::isfinite(value.AsReal()); }
Value Writable(const Value& value, const Value& fallback) { return NonFinite(value) ? fallback : value; }

// An array with each non-finite number replaced by the fallback (the array itself when it holds
// none, so that what is written stays the same).
Value WritableArray(ScriptFrame& f, const Value& array, const Value& fallback) {
    bool clean = true;
    for (int32_t i = 0; i < array.Length() && clean; ++i) clean = !NonFinite(array[i]);
    if (clean) return array;
    Value copy = f.Call(fn<"array_create">, 0);
    for (int32_t i = 0; i < array.Length(); ++i) copy.Push(Writable(array[i], fallback));
    return copy;
}

const zvs::WrittenElsewhere kSaveKeysWritten{"SaveVersion"};

// Whether the save area takes files: there is one, and the runner did not find it closed to
// writes at the start (it is read then, and nothing is written into it).
bool AreaTakesFiles(ScriptFrame& f) {
    if (Value(g<"game_save_id">) == text<"">) return false;
    // "" for an area that can be used, else why not.
    const Value problem = f.Call(fn<"save_area_problem">);
    return problem.IsString() || !(problem[0] == text<"NotWritable">);
}

// The notice of a save area that cannot be used, or over which the progress cannot be cleared.
Value AreaNotice(ScriptFrame& f, const Value& problem, bool clearing);

// The console's name for a file set aside: a save of a newer game is no damaged one.
Value SetAsideWhat(const Value& why, const char* file) {
    const bool newer = why == text<"SaveUnreadNewer">;
    const bool backup = Value(file) == Value(kBackupFile);
    return Value(newer ? (backup ? text<"the backup written by a newer version of the game"> : text<"the save written by a newer version of the game">)
                       : (backup ? text<"the damaged backup"> : text<"the damaged save">));
}
}  // namespace meta_save_cpp

// SaveData(): the whole progress written anew. A number that is not finite is written as its
// field's default (the value an entry is made with): no save holds a NaN or an infinity.
ZVS_FUNCTION_OF(Meta, SaveData) {
    using namespace meta_save_cpp;
    const Value me(self);
    if (self[v<"SaveHeld">].AsBool()) {
        ShowDebugMessage(text<"the save was not read: it is not written over">);
        return;
    }
    // No folder to save in, or one that takes no file: the start said so once.
    if (!meta_save_cpp::AreaTakesFiles(*this)) return;
    const Value root = Call(fn<"ds_list_create">);
    const Value map = Call(fn<"ds_map_create">);
    Call(fn<"ds_list_add">, root, map);
    Call(fn<"ds_list_mark_as_map">, root, Call(fn<"ds_list_size">, root) - 1);
    auto add = [&](const Value& key, const Value& value, const Value& fallback) {
        Call(fn<"ds_map_add">, map, key, Writable(value, fallback));
    };
    auto addList = [&](const Value& key, const Value& array, const Value& fallback) {
        Call(fn<"ds_map_add_list">, map, key, Call(script<"array_to_list">, WritableArray(*this, array, fallback)));
    };
    auto entries = [&](const Value& catalogue, const char* list) {
        return Value(catalogue.IsStruct() ? Call(fn<"variable_struct_get">, catalogue, list).Call(v<"GetArray">)
                                          : Call(fn<"array_create">, 0));
    };
    const Value integer0 = Call(fn<"int64">, 0), integer1 = Call(fn<"int64">, 1), integer2 = Call(fn<"int64">, 2);
    const Value gears = entries(self[v<"Gears">], "All");
    for (int32_t i = 0; i < gears.Length(); ++i)
        add(gears[i][v<"TextType">] + gears[i][v<"Name">] + Value(text<"Available">), gears[i][v<"Available">], integer1);
    const Value heroes = entries(self[v<"Heroes">], "Save");
    for (int32_t i = 0; i < heroes.Length(); ++i)
        add(heroes[i][v<"Name">] + Value(text<"Available">), heroes[i][v<"Available">], integer0);
    const Value artifacts = entries(self[v<"Artifacts">], "All");
    for (int32_t i = 0; i < artifacts.Length(); ++i)
        add(artifacts[i][v<"Name">] + Value(text<"Available">), artifacts[i][v<"Available">], integer2);
    const Value potions = entries(self[v<"Potions">], "All");
    for (int32_t i = 0; i < potions.Length(); ++i) {
        const Value potion = potions[i];
        add(potion[v<"Name">] + Value(text<"Available">), potion[v<"Available">], integer0);
        add(potion[v<"Name">] + Value(text<"Lvl">), potion[v<"Lvl">], Value(1));
        add(potion[v<"Name">] + Value(text<"SelectedLvl">), potion[v<"SelectedLvl">], Value(1));
    }
    const Value levels = entries(self[v<"Levels">], "Save");
    for (int32_t i = 0; i < levels.Length(); ++i) {
        const Value level = levels[i];
        add(level[v<"Name">] + Value(text<"Available">), level[v<"Available">], integer0);
        add(level[v<"Name">] + Value(text<"Completed">), level[v<"Completed">], Value(false));
        const Value key = level[v<"Name">] + Value(text<"CompletedByHero">);
        if (!Call(fn<"ds_map_exists">, map, key).AsBool()) addList(key, level[v<"CompletedByHero">], Value(false));
    }
    const Value quests = entries(self[v<"Quests">], "All");
    for (int32_t i = 0; i < quests.Length(); ++i) {
        const Value quest = quests[i];
        add(quest[v<"Name">] + Value(text<"NumCurrent">), quest[v<"NumCurrent">], Value(0));
        add(quest[v<"Name">] + Value(text<"Completed">), quest[v<"Completed">], Value(false));
        add(quest[v<"Name">] + Value(text<"Awarded">), quest[v<"Awarded">], Value(false));
        add(quest[v<"Name">] + Value(text<"Showed">), quest[v<"Showed">], Value(false));
    }
    const Value features = self[v<"GameplayStuff">];
    for (const char* feature : kFeatures) {
        const Value entry = Call(fn<"variable_struct_get">, features, feature);
        add(Value(feature) + Value(text<"Available">), entry[v<"Available">], integer1);
        if (Value(feature) == text<"CardsPick">) add(text<"CardsPickStage">, entry[v<"Stage">], Value(0));
    }
    add(text<"Gold">, Global()[v<"Gold">], Value(0));
    for (const char* flag : {"Trained", "EquipTrained", "TargetTrained", "PlayDark", "PlayedSwamp", "EquipAvailable", "CardsPick",
                             "CardsSorting", "PlayCardsByNum", "BulletTime", "Communism", "Bestiary", "Potion"})
        add(flag, Call(fn<"variable_instance_get">, me, flag), Value(flag) == text<"CardsPick"> ? Value(4) : Value(false));
    Value pull = Call(fn<"array_create">, 0);
    for (int32_t k = 0; k < kPotionSlots; ++k) {
        const Value slot = self[v<"PotionPull">][k];
        pull.Push(slot == noone ? Value(double(noone)) : Value(slot[v<"Index">]));
    }
    addList(text<"PotionPull">, pull, Value(double(noone)));
    add(text<"HeroChosen">, self[v<"HeroChosen">], integer0);
    add(text<"LevelChosen">, self[v<"LevelChosen">], Value(0));
    // The loadout's ids (one that is no finite number names no entry: it is left out).
    const Value barelyCards = entries(self[v<"Cards">], "BarelyCards");
    Value cardIds = Call(fn<"array_create">, 0);
    for (int32_t i = 0; i < barelyCards.Length(); ++i) {
        ShowDebugMessage(Call(fn<"string">, text<"save: {0}">, barelyCards[i][v<"Id">]));
        if (!NonFinite(barelyCards[i][v<"Id">])) cardIds.Push(barelyCards[i][v<"Id">]);
    }
    addList(text<"BarelyCards">, cardIds, Value());
    for (const char* list : {"BarelyArtifacts", "BarelyGear"}) {
        const Value catalogue = Value(list) == text<"BarelyGear"> ? Value(self[v<"Gears">]) : Value(self[v<"Artifacts">]);
        const Value chosen = entries(catalogue, list);
        Value ids = Call(fn<"array_create">, 0);
        for (int32_t i = 0; i < chosen.Length(); ++i)
            if (!NonFinite(chosen[i][v<"Id">])) ids.Push(chosen[i][v<"Id">]);
        addList(list, ids, Value());
    }
    add(text<"PlusOpen">, self[v<"PlusOpen">], Value(false));
    add(text<"PlusMode">, self[v<"PlusMode">], Value(false));
    add(text<"SaveVersion">, Call(fn<"int64">, kSaveVersion), Value());
    const Value document = Call(fn<"ds_map_create">);
    Call(fn<"ds_map_add_list">, document, text<"ROOT">, root);
    Call(script<"save_string_to_file">, kSaveFile, Call(fn<"json_encode">, document));
    Call(fn<"ds_map_destroy">, document);
}

namespace meta_save_cpp {
using read_values::JsonSpans;

// The save object of a save's JSON text: the first element of its "ROOT" list (the last "ROOT",
// as the read keeps it).
JsonSpans::Span SaveObject(const JsonSpans& spans) {
    const JsonSpans::Span root = spans.Member(spans.Top(), [](std::string_view key) { return JsonSpans::Names(key, "ROOT"); });
    const JsonSpans::Span save = spans.Element(root, 0);
    return save.Found() && spans.Of(save)[0] == '{' ? save : JsonSpans::Span{};
}
// The bytes of the save object's member `key` (of its element `index` when that is not below 0);
// empty when the text has none there.
std::string_view HeldBytes(const JsonSpans& spans, const JsonSpans::Span& save, const Value& key, int32_t index) {
    const std::string_view name = key.Chars() ? key.Chars() : "";
    JsonSpans::Span value = spans.Member(save, [&](std::string_view token) { return JsonSpans::Names(token, name); });
    if (index >= 0) value = spans.Element(value, size_t(index));
    return spans.Of(value);
}

// The JSON words the read takes as the numbers 1 and 0, in any case (json-c's).
bool IsTruth(std::string_view bytes) {
    return Ascii_EqualNoCase(bytes, "true") || Ascii_EqualNoCase(bytes, "false");
}

// A text json_decode did not read as JSON: it is kept whole, as the one key "default".
bool NotJson(ScriptFrame& f, const Value& document, const Value& read) {
    if (!(f.Call(fn<"ds_map_size">, document) == Value(1)) || !f.Call(fn<"ds_map_exists">, document, text<"default">).AsBool() ||
        f.Call(fn<"ds_map_is_list">, document, text<"default">).AsBool() || f.Call(fn<"ds_map_is_map">, document, text<"default">).AsBool())
        return false;
    const Value kept = f.Call(fn<"ds_map_find_value">, document, text<"default">);
    return kept.IsString() && kept == read;
}
}  // namespace meta_save_cpp

// ReadSave(file): the decoded document of a whole save of this version (the caller destroys
// it), or -1 with the reason on the runner's output and, for the player's notice, the text key
// of the reason in SaveUnreadWhy.
ZVS_FUNCTION_OF(Meta, ReadSave) {
    using namespace meta_save_cpp;
    const Value file = Arg(0);
    auto refuse = [&](const char* why, const char* told) {
        ShowDebugMessage(Value(text<"save ">) + file + Value(text<": ">) + Value(why));
        self[v<"SaveUnreadWhy">] = told;
        return Value(-1);
    };
    // A file whose bytes do not fit in what memory is left ends the game in load_file_text.
    const Value loaded = Call(script<"load_file_text">, file);
    if (loaded[0] == text<"">) return refuse("empty or unreadable", "SaveUnreadEmpty");
    if (!loaded[1].AsBool()) return refuse("cut short", "SaveUnreadCut");
    const Value document = Call(fn<"json_decode">, loaded[0]);
    // No map at all: the text would make more than one read may, nests deeper than it may, or the
    // memory ran out while it was read (the runner's line before says which, with the figures).
    // Memory that ran out while it was read says nothing of the save: the game ends for want of
    // memory (the runner's end for it), the save held from LoadData on, never set aside nor
    // written over, and read again at the next start.
    if (document < 0 && json_decode_outcome::RanOutOfMemory()) throw std::bad_alloc();
    if (document < 0) return refuse("too large or nested too deep to read (past the read's bound, or out of memory)", "SaveUnreadTooMuch");
    // Text that is not JSON at all (the runner's line before says where its read stopped).
    if (NotJson(*this, document, loaded[0])) {
        Call(fn<"ds_map_destroy">, document);
        return refuse("not JSON (the line before says where the read stopped)", "SaveUnreadNoSave");
    }
    bool shaped = Call(fn<"ds_map_is_list">, document, text<"ROOT">).AsBool();
    if (shaped) {
        const Value root = Call(fn<"ds_map_find_value">, document, text<"ROOT">);
        shaped = Call(fn<"ds_list_size">, root) >= 1 && Call(fn<"ds_list_is_map">, root, 0).AsBool();
    }
    if (!shaped) {
        Call(fn<"ds_map_destroy">, document);
        return refuse("not a save (no ROOT with a save map)", "SaveUnreadNoSave");
    }
    const Value save = Call(fn<"ds_list_find_value">, Call(fn<"ds_map_find_value">, document, text<"ROOT">), 0);
    // The game writes its version as a whole number, 1 up (a save without one is of version 1); a
    // higher one comes from a newer game. Anything else is no version a game wrote: the save is
    // read as version 1, told with the value as the file holds it (true, which the read takes as
    // 1, is told by its bytes).
    const Value key = text<"SaveVersion">;
    const bool nested = Call(fn<"ds_map_is_list">, save, key).AsBool() || Call(fn<"ds_map_is_map">, save, key).AsBool();
    const Value version = Call(fn<"ds_map_find_value">, save, key);
    if (!nested && version.IsUndefined()) return document;
    const JsonSpans spans(loaded[0].Chars());
    const std::string_view held = HeldBytes(spans, SaveObject(spans), key, -1);
    const bool number = !nested && Call(fn<"is_numeric">, version).AsBool() && !IsTruth(held);
    const double x = number ? version.AsReal() : 0;
    const bool whole = number && std::isfinite(x) && x == std::floor(x) && x >= kSaveVersion;
    if (whole && x > kSaveVersion) {
        Call(fn<"ds_map_destroy">, document);
        return refuse("written by a newer version of the game", "SaveUnreadNewer");
    }
    if (!whole) {
        const Value shown = nested ? Value(Call(fn<"ds_map_is_list">, save, key).AsBool() ? text<"a list"> : text<"a map">)
                            : !held.empty() ? read_values::AsHeld(held)
                                            : read_values::Shown(*this, version);
        ShowDebugMessage(file + Value(text<": SaveVersion was ">) + shown + Value(text<", 1 is used">));
    }
    return document;
}

namespace meta_save_cpp {
bool Fits(ScriptFrame& f, const Value& value, const Range& range) {
    if (!f.Call(fn<"is_numeric">, value).AsBool()) return false;
    const double x = value.AsReal();
    return std::isfinite(x) && x >= range.low && x <= range.high && (!range.whole || x == std::floor(x));
}
}  // namespace meta_save_cpp

// Restore(save map, file): every saved value put back, key by key, each only as the game could
// have written it: a finite number in its field's range (a state the entry can be in, a position
// that names an entry), a list no longer than the game makes it, whose every entry is a number
// of its kind. A value that is not leaves its field as a missing key does (the field's default),
// and an entry that is not is dropped (a completion false, a slot empty, an id left out), told in
// a console line with the key, the value as the file holds it and the value used; a list's
// entries past its length are dropped, said in a line.
ZVS_FUNCTION_OF(Meta, Restore) {
    using namespace meta_save_cpp;
    const Value me(self);
    const Value save = Arg(0);
    const Value file = Arg(1);
    // The save's text, read again only when a line first shows a value as the file holds it.
    Value heldText;
    std::optional<JsonSpans> spans;
    JsonSpans::Span heldSave;
    auto heldBytes = [&](const Value& key, int32_t index) {
        if (!spans) {
            heldText = Value(Call(script<"load_file_text">, file))[0];
            spans.emplace(heldText.IsString() ? heldText.Chars() : "");
            heldSave = SaveObject(*spans);
        }
        return HeldBytes(*spans, heldSave, key, index);
    };
    int32_t told = 0;
    // A line is made only when it is told.
    auto tell = [&](const std::function<Value()>& line) {
        if (++told <= kMostToldValues) ShowDebugMessage(file + Value(text<": ">) + line());
    };
    auto kindOf = [&](bool list) { return Value(list ? text<"a list"> : text<"a map">); };
    // The value under a key (its entry at index, when that is not below 0) as a line shows it: a
    // nested list or map by its kind, anything else by its bytes in the file, or as the read made
    // it when they cannot be found.
    auto heldAs = [&](const Value& key, int32_t index) {
        Value value = Call(fn<"ds_map_find_value">, save, key);
        if (index >= 0) {
            if (Call(fn<"ds_list_is_list">, value, index).AsBool() || Call(fn<"ds_list_is_map">, value, index).AsBool())
                return kindOf(Call(fn<"ds_list_is_list">, value, index).AsBool());
            value = Call(fn<"ds_list_find_value">, value, index);
        } else if (Call(fn<"ds_map_is_list">, save, key).AsBool() || Call(fn<"ds_map_is_map">, save, key).AsBool()) {
            return kindOf(Call(fn<"ds_map_is_list">, save, key).AsBool());
        }
        const std::string_view bytes = heldBytes(key, index);
        return bytes.empty() ? read_values::Shown(*this, value) : read_values::AsHeld(bytes);
    };
    auto number = [&](int32_t i) { return Value(std::to_string(i).c_str()); };
    // The stored value of a key: undefined when missing; a nested list or map stands for itself
    // in no field.
    auto find = [&](const Value& key) {
        if (Call(fn<"ds_map_is_list">, save, key).AsBool() || Call(fn<"ds_map_is_map">, save, key).AsBool()) return Value(text<"">);
        return Value(Call(fn<"ds_map_find_value">, save, key));
    };
    // The stored value when it fits its range; undefined otherwise, told (with what the field
    // keeps, `used`) when there was one.
    auto fit = [&](const Value& key, const Range& range, const Value& used) {
        const Value value = find(key);
        if (value.IsUndefined() || Fits(*this, value, range)) return value;
        tell([&] {
            return key + Value(text<" was ">) + heldAs(key, -1) + Value(text<", ">) + read_values::Shown(*this, used) + Value(text<" is used">);
        });
        return Value();
    };
    // take: a fitting number replaces the field, anything else leaves it.
    auto take = [&](const Value& target, const Value& key, const char* field, const Range& range) {
        const Value value = fit(key, range, Call(fn<"variable_struct_get">, target, field));
        if (!value.IsUndefined()) Call(fn<"variable_struct_set">, target, field, value);
    };
    // take or default: a fitting number, else the default.
    auto orDefault = [&](const Value& key, const Range& range, const Value& fallback) {
        const Value value = fit(key, range, fallback);
        return value.IsUndefined() ? fallback : value;
    };
    // The first `most` values of a stored list (undefined when the key holds none), a nested list
    // or map among them undefined (it is no number: the index the read gave it would pass for
    // one); the rest are dropped unread, said in a line.
    auto storedList = [&](const Value& key, int32_t most) {
        if (!Call(fn<"ds_map_is_list">, save, key).AsBool()) return Value();
        const Value list = Call(fn<"ds_map_find_value">, save, key);
        const int32_t size = Call(fn<"ds_list_size">, list).AsInt32();
        if (size > most)
            tell([&] {
                return key + Value(text<" holds ">) + number(size) + Value(text<" values, more than the ">) + number(most) +
                       Value(text<" the game saves there: the rest are dropped">);
            });
        Value values = Call(fn<"array_create">, 0);
        for (int32_t i = 0; i < size && i < most; ++i) {
            const bool nested = Call(fn<"ds_list_is_list">, list, i).AsBool() || Call(fn<"ds_list_is_map">, list, i).AsBool();
            values.Push(nested ? Value() : Value(Call(fn<"ds_list_find_value">, list, i)));
        }
        return values;
    };
    auto listOf = [&](const Value& catalogue, const char* list) {
        return Value(catalogue.IsStruct() ? Call(fn<"variable_struct_get">, catalogue, list).Call(v<"GetArray">)
                                          : Call(fn<"array_create">, 0));
    };
    const Value gears = listOf(self[v<"Gears">], "All");
    for (int32_t i = 0; i < gears.Length(); ++i)
        take(gears[i], gears[i][v<"TextType">] + gears[i][v<"Name">] + Value(text<"Available">), "Available", kState);
    const Value heroes = listOf(self[v<"Heroes">], "Save");
    for (int32_t i = 0; i < heroes.Length(); ++i) take(heroes[i], heroes[i][v<"Name">] + Value(text<"Available">), "Available", kState);
    // Artifacts only rise: a load never locks what the game has opened since.
    const Value artifacts = listOf(self[v<"Artifacts">], "All");
    for (int32_t i = 0; i < artifacts.Length(); ++i) {
        const Value value = fit(artifacts[i][v<"Name">] + Value(text<"Available">), kState, artifacts[i][v<"Available">]);
        if (!value.IsUndefined()) artifacts[i][v<"Available">] = Call(fn<"max">, value, artifacts[i][v<"Available">]);
    }
    // Potions: levels kept within the prices the potion has (a run reads Price[SelectedLvl - 1]).
    const Value potions = listOf(self[v<"Potions">], "All");
    for (int32_t i = 0; i < potions.Length(); ++i) {
        const Value potion = potions[i];
        const Value name = potion[v<"Name">];
        take(potion, name + Value(text<"Available">), "Available", kPotionState);
        take(potion, name + Value(text<"Lvl">), "Lvl", kNumber);
        take(potion, name + Value(text<"SelectedLvl">), "SelectedLvl", kNumber);
        const int32_t levels = Value(potion[v<"Price">]).Length();
        potion[v<"Lvl">] = Call(fn<"clamp">, Call(fn<"floor">, potion[v<"Lvl">]), 1, levels);
        potion[v<"SelectedLvl">] = Call(fn<"clamp">, Call(fn<"floor">, potion[v<"SelectedLvl">]), 1, Value(potion[v<"Lvl">]));
    }
    // Levels: a completion for each hero the catalogue has, no more (the game writes one a hero).
    // The dark tutorial is one of Save's entries, and taken once: again, it would give the same
    // values and say its lines twice.
    const Value levelCatalogue = self[v<"Levels">];
    Value levels = listOf(levelCatalogue, "Save");
    if (levelCatalogue.IsStruct() && !Call(fn<"array_contains">, levels, levelCatalogue[v<"DarkTutorial">]).AsBool())
        levels.Push(levelCatalogue[v<"DarkTutorial">]);
    const int32_t heroCount = Value(self[v<"Heroes">][v<"All">].Call(v<"Length">)).AsInt32();
    for (int32_t i = 0; i < levels.Length(); ++i) {
        const Value level = levels[i];
        const Value name = level[v<"Name">];
        const Value key = name + Value(text<"CompletedByHero">);
        Value completedByHero = storedList(key, heroCount);
        if (completedByHero.IsUndefined()) {
            completedByHero = level[v<"CompletedByHero">];
        } else {
            for (int32_t h = 0; h < completedByHero.Length(); ++h) {
                if (Fits(*this, completedByHero[h], kFlag)) continue;
                tell([&] {
                    return key + Value(text<"[">) + number(h) + Value(text<"] was ">) + heldAs(key, h) + Value(text<", false is used">);
                });
                completedByHero[h] = false;
            }
        }
        // The two tutorials keep the state their catalogue gives them.
        if (!(name == text<"Tutorial">) && !(name == text<"DarkTutorial">))
            take(level, name + Value(text<"Available">), "Available", kState);
        take(level, name + Value(text<"Completed">), "Completed", kFlag);
        level[v<"CompletedByHero">] = completedByHero;
        Value padded = level[v<"CompletedByHero">];
        while (padded.Length() < heroCount) padded.Push(false);
        level[v<"CompletedByHero">] = padded;
    }
    const Value quests = listOf(self[v<"Quests">], "All");
    for (int32_t i = 0; i < quests.Length(); ++i) {
        const Value quest = quests[i];
        for (const char* field : {"NumCurrent", "Completed", "Awarded", "Showed"}) {
            const Range& range = Value(field) == text<"NumCurrent"> ? kProgress : kFlag;
            Call(fn<"variable_struct_set">, quest, field, orDefault(quest[v<"Name">] + Value(field), range, Value(0)));
        }
    }
    const Value features = self[v<"GameplayStuff">];
    for (const char* feature : kFeatures) {
        const Value entry = Call(fn<"variable_struct_get">, features, feature);
        entry[v<"Available">] = orDefault(Value(feature) + Value(text<"Available">), kFeatureState, Call(fn<"int64">, 1));
        if (Value(feature) == text<"CardsPick">) {
            entry[v<"Stage">] = orDefault(text<"CardsPickStage">, kStage, Value(0));
            entry.Call(v<"Update">);
        }
    }
    auto takeField = [&](const char* key) {
        const Value value = fit(key, kFlag, Call(fn<"variable_instance_get">, me, key));
        if (!value.IsUndefined()) Call(fn<"variable_instance_set">, me, key, value);
    };
    for (const char* flag : kTrainedFlags) takeField(flag);
    const Value cardsPick = fit(text<"CardsPick">, kCardsPick, self[v<"CardsPick">]);
    self[v<"CardsPick">] = Call(fn<"min">, kMostCardsPick, cardsPick.IsUndefined() ? Value(self[v<"CardsPick">]) : cardsPick);
    for (const char* flag : kBoughtFlags) takeField(flag);
    for (const char* flag : {"Bestiary", "Potion"}) Call(fn<"variable_instance_set">, me, flag, orDefault(flag, kFlag, Value(false)));
    // Potion slots: a position that names no potion leaves the slot empty; the loadout has three.
    const Value potionList = self[v<"Potions">][v<"All">];
    const Range slotRange{0, double(potionList.Call(v<"Length">).AsInt32() - 1), true};
    Value slots = storedList(text<"PotionPull">, kPotionSlots);
    const bool stored = !slots.IsUndefined();
    if (!stored) slots = self[v<"PotionPull">];
    Value pull = self[v<"PotionPull">];
    for (int32_t i = 0; i < slots.Length(); ++i) {
        const Value at = slots[i];
        const bool empty = Call(fn<"is_numeric">, at).AsBool() && at == noone;
        const bool fits = !empty && Fits(*this, at, slotRange);
        if (stored && !empty && !fits)
            tell([&] {
                return Value(text<"PotionPull[">) + number(i) + Value(text<"] was ">) + heldAs(text<"PotionPull">, i) + Value(text<", -4 is used">);
            });
        Value potion = fits ? potionList.Call(v<"Find">, at) : Value(noone);
        if (potion.IsUndefined()) potion = noone;
        pull[i] = potion;
    }
    self[v<"PotionPull">] = pull;
    // Gold: any finite number (the writer always stores one).
    const Value gold = fit(text<"Gold">, kNumber, Global()[v<"Gold">]);
    if (!gold.IsUndefined()) Global()[v<"Gold">] = gold;
    // A hero or level number that names nothing chooses the first, not no entry at all.
    const Range heroRange{0, double(heroCount - 1), true};
    self[v<"HeroChosen">] = orDefault(text<"HeroChosen">, heroRange, Call(fn<"int64">, 0));
    self.Call(v<"SetHero">, self[v<"HeroChosen">]);
    if (Value(self[v<"HeroStructChosen">]).IsUndefined()) self.Call(v<"SetHero">, Call(fn<"int64">, 0));
    const Value levelsOffered = Value(self[v<"Levels">][v<"All">]).Call(v<"Length">);
    const Range levelRange{0, levelsOffered.AsReal() - 1, true};
    self[v<"LevelChosen">] = orDefault(text<"LevelChosen">, levelRange, Value(0));
    self.Call(v<"SetLevelIndex">, self[v<"LevelChosen">]);
    if (Value(self[v<"LevelStructChosen">]).IsUndefined()) self.Call(v<"SetLevelIndex">, 0);
    // The loadout lists: each stored id's entry, looked up by its id, in order, each entry once and
    // no more of them than the loadout takes; an id of no entry adds nothing.
    struct Barely {
        const char* key;
        const char* catalogue;
        int32_t most;
    };
    for (const Barely& barely : {Barely{"BarelyCards", "Cards", kMostLoadoutCards}, Barely{"BarelyArtifacts", "Artifacts", kMostLoadoutArtifacts},
                                 Barely{"BarelyGear", "Gears", kMostLoadoutGear}}) {
        const Value catalogue = Call(fn<"variable_instance_get">, me, barely.catalogue);
        const Value ids = storedList(barely.key, barely.most);
        if (!catalogue.IsStruct() || ids.IsUndefined()) continue;
        const Value all = catalogue[v<"All">].Call(v<"GetArray">);
        // Each entry's position by its id (the first entry of an id, as a search would find it).
        const Value positions = Call(fn<"ds_map_create">);
        for (int32_t i = 0; i < all.Length(); ++i) Call(fn<"ds_map_add">, positions, all[i][v<"Id">], i);
        const Value chosen = Call(fn<"variable_struct_get">, catalogue, barely.key);
        int32_t dropped = 0;
        for (int32_t k = 0; k < ids.Length(); ++k) {
            // An id is a number: anything else (a list, a map, a text) names no entry, told alone.
            if (!Call(fn<"is_numeric">, ids[k]).AsBool()) {
                tell([&] {
                    return Value(barely.key) + Value(text<"[">) + number(k) + Value(text<"] was ">) + heldAs(barely.key, k) +
                           Value(text<", not an id: dropped">);
                });
                continue;
            }
            const Value at = Fits(*this, ids[k], kNumber) ? Call(fn<"ds_map_find_value">, positions, ids[k]) : Value();
            if (at.IsUndefined() || at < 0) {
                ++dropped;
                continue;
            }
            chosen.Call(v<"Add">, all[at.AsInt32()]);
            // Taken: the same id again adds nothing.
            Call(fn<"ds_map_replace">, positions, ids[k], -1);
        }
        Call(fn<"ds_map_destroy">, positions);
        if (dropped > 0)
            tell([&] {
                return Value(barely.key) + Value(text<": ">) + number(dropped) +
                       Value(text<" ids that name no entry, or an entry taken before, are dropped">);
            });
    }
    takeField("PlusOpen");
    takeField("PlusMode");
    if (told > kMostToldValues)
        ShowDebugMessage(file + Value(text<": and ">) + Call(fn<"string">, told - kMostToldValues) +
                         Value(text<" more values that the game does not write there, not taken">));
}

namespace meta_save_cpp {
// The n-th name a file the game could not read is set aside under: "<name>.bad", "<name>.bad2" ...
Value SetAsideName(ScriptFrame& f, const char* file, int32_t n) {
    return Value(file) + Value(text<".bad">) + (n > 1 ? f.Call(fn<"string">, n) : Value(text<"">));
}

// Why a file the game could not read could not be set aside either, asked quietly of the folder
// and of the names themselves (what stands under a name, of any kind, takes it from a rename that
// never replaces): "FolderClosed" when the folder takes no new file, "NamesTaken" when every name
// it could take is taken, "NotSetAside" when neither (the system refused the renames for a
// cause of its own). The held file's notices take their words by it.
const char* HeldCause(ScriptFrame& f, const char* file) {
    if (f.Call(fn<"file_name_free">, SetAsideName(f, file, 1)) < 0) return "FolderClosed";
    for (int32_t n = 1; n <= kMostSetAside; ++n)
        if (!(f.Call(fn<"file_name_free">, SetAsideName(f, file, n)) == 0)) return "NotSetAside";
    return "NamesTaken";
}

// The save area's folder as the player's notices name it.
Value SaveFolder(ScriptFrame& f) {
    Value folder = g<"game_save_id">;
    const Value length = f.Call(fn<"string_length">, folder);
    if (length > Value(1) && f.Call(fn<"string_char_at">, folder, length) == Value("/")) folder = f.Call(fn<"string_copy">, folder, 1, length - 1);
    return folder;
}

// A notice's words from the "Game" sheet, its values between its pieces, in the player's language.
Value Words(ScriptFrame& f, const Value& key, std::initializer_list<Value> values) {
    Value array = f.Call(fn<"array_create">, 0);
    for (const Value& value : values) array.Push(value);
    return f.Call(script<"text_with_values">, text<"Game">, key, array, true, false);
}
}  // namespace meta_save_cpp

// LoadData(): the saved progress put back at game start. What the player loses by it (a save set
// aside, a backup that cannot be) is kept for the start's notices (TellSaveLost).
ZVS_FUNCTION_OF(Meta, LoadData) {
    using namespace meta_save_cpp;
    self[v<"SaveAreaClosed">] = !(Value(g<"game_save_id">) == text<"">) && !AreaTakesFiles(*this);
    self[v<"SaveUnreadWhy">] = text<"">;
    self[v<"SaveSetAsideAs">] = text<"">;
    self[v<"SaveGoesOnFrom">] = text<"">;
    self[v<"BackupSetAsideAs">] = text<"">;
    self[v<"BackupUnreadWhy">] = text<"">;
    self[v<"BackupHeld">] = false;
    self[v<"SaveMissing">] = false;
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
    // A backup that does not read (for the reason whose text key is given) is set aside, with a
    // line: the name it took; undefined when no backup was there; "" when no name took it, and so
    // it must not be written over (which the player is told).
    auto setAsideBackup = [&](const Value& why) {
        const Value kept = setAside(kBackupFile);
        if (kept.IsUndefined()) return kept;
        const Value what = SetAsideWhat(why, kBackupFile);
        ShowDebugMessage(kept == text<""> ? what + Value(text<" cannot be set aside: it is not written over">) : what + Value(text<" is kept as ">) + kept);
        self[v<"BackupSetAsideAs">] = kept;
        self[v<"BackupUnreadWhy">] = why;
        self[v<"BackupHeld">] = kept == text<"">;
        return kept;
    };
    Value document = -1;
    // Held until the save is read or set aside: an error on the way writes nothing over it.
    self[v<"SaveHeld">] = true;
    // A save that is there but cannot be opened for reading is as damaged as one that does not read.
    if (Call(fn<"file_exists">, kSaveFile).AsBool()) document = Call(m::Meta::ReadSave, kSaveFile);
    if (document >= 0) {
        Call(m::Meta::Restore, Call(fn<"ds_list_find_value">, Call(fn<"ds_map_find_value">, document, text<"ROOT">), 0), kSaveFile);
        Call(fn<"ds_map_destroy">, document);
        // The save is copied over the backup's name only where the backup reads, or is set aside:
        // a backup the game could not read, nor set aside, at an earlier start is still there.
        Value backup = -1;
        if (Call(fn<"file_exists">, kBackupFile).AsBool()) backup = Call(m::Meta::ReadSave, kBackupFile);
        if (backup >= 0) Call(fn<"ds_map_destroy">, backup);
        if ((backup >= 0 || !(setAsideBackup(self[v<"SaveUnreadWhy">]) == text<"">)) && AreaTakesFiles(*this))
            Call(fn<"file_copy">, kSaveFile, kBackupFile);
        self[v<"SaveHeld">] = false;
        return Value();
    }
    const Value why = self[v<"SaveUnreadWhy">];
    const Value keptSave = setAside(kSaveFile);
    const bool missing = keptSave.IsUndefined();
    const bool backupThere = Call(fn<"file_exists">, kBackupFile).AsBool();
    // A save gone from beside its backup (moved or deleted, or set aside at a start that could not
    // copy the backup over its name) takes with it what was played since that backup was made.
    self[v<"SaveMissing">] = missing && backupThere;
    if (missing) {
        self[v<"SaveHeld">] = false;
    } else if (keptSave == text<"">) {
        ShowDebugMessage(SetAsideWhat(why, kSaveFile) + Value(text<" cannot be set aside: it is not written over">));
    } else {
        self[v<"SaveHeld">] = false;
        ShowDebugMessage(SetAsideWhat(why, kSaveFile) + Value(text<" is kept as ">) + keptSave);
        self[v<"SaveSetAsideAs">] = keptSave;
    }
    // No good save: the backup, the progress of the last load, rather than nothing.
    if (backupThere) document = Call(m::Meta::ReadSave, kBackupFile);
    // What the player is told of the save set aside keeps the save's own reason.
    const Value backupWhy = self[v<"SaveUnreadWhy">];
    self[v<"SaveUnreadWhy">] = why;
    if (document < 0) {
        // A backup that does not read is set aside too, so that the next start's copy of the save
        // over the backup's name loses nothing.
        const bool none = setAsideBackup(backupWhy).IsUndefined();
        self[v<"SaveGoesOnFrom">] = none ? text<"SaveFromNothing"> : text<"SaveFromNothingBackupUnread">;
        ShowDebugMessage(missing ? Value(text<"file is cringe">) : Value(text<"no good backup: the game starts afresh">));
        return Value();
    }
    ShowDebugMessage(missing ? Value(text<"the save is missing: the backup is loaded">) : Value(text<"the backup is loaded">));
    self[v<"SaveGoesOnFrom">] = text<"SaveFromBackup">;
    if (!self[v<"SaveHeld">].AsBool() && AreaTakesFiles(*this)) Call(fn<"file_copy">, kBackupFile, kSaveFile);
    Call(m::Meta::Restore, Call(fn<"ds_list_find_value">, Call(fn<"ds_map_find_value">, document, text<"ROOT">), 0), kBackupFile);
    Call(fn<"ds_map_destroy">, document);
    return Value();
}

// TellSaveHeld([clearing]): the player told on screen, in the runner's message as a save that
// fails is, that the save is held: it could not be read, nor set aside, so nothing writes over it
// in this run. At the game's start: no progress is being saved; clearing: the progress could not
// be cleared (the restart would bring the old save back). The remedy follows the cause, asked of
// the folder and the names: the folder takes no file (and then no settings either), the files
// set aside before fill every name the save could take, or the system refused the rename. A clear
// over a save read from a folder that takes no file is refused as well, told with that folder.
ZVS_FUNCTION_OF(Meta, TellSaveHeld) {
    using namespace meta_save_cpp;
    const Value folder = SaveFolder(*this);
    const bool clearing = Arg(0).AsBool();
    // A clear refused over a save folder that takes no file, the save itself read.
    if (clearing && !self[v<"SaveHeld">].AsBool() && self[v<"SaveAreaClosed">].AsBool()) {
        Call(fn<"show_message_async">, AreaNotice(*this, Call(fn<"save_area_problem">), true));
        return;
    }
    const Value cause = Value(HeldCause(*this, kSaveFile));
    const Value why = cause == text<"NamesTaken">
                          ? Words(*this, text<"SaveHeldNamesTaken">, {folder, SetAsideName(*this, kSaveFile, 1), SetAsideName(*this, kSaveFile, kMostSetAside)})
                          : Words(*this, Value(text<"SaveHeld">) + cause, {folder});
    Value said = Call(script<"GetTextGame">, clearing ? text<"SaveHeldNotCleared"> : text<"SaveHeldNotSaved">) + Value(text<" ">) + why;
    if (!clearing) said = said + Value(text<" ">) + Call(script<"GetTextGame">, text<"SaveHeldUntilThen">);
    Call(fn<"show_message_async">, said);
}

namespace meta_save_cpp {
// The causes of a failed write the runner tells apart, in the order save_failure_words takes
// their words, and what the player can do for each, and for another cause (the system's words).
constexpr const char* kWriteCauses[] = {"SaveWriteNoRoom", "SaveWriteReadOnly", "SaveWriteNotAllowed", "SaveWriteTooLarge", "SaveWriteDiskError"};
constexpr const char* kWriteAdvice[] = {"SaveAdviceNoRoom",   "SaveAdviceReadOnly",  "SaveAdviceNotAllowed",
                                        "SaveAdviceTooLarge", "SaveAdviceDiskError", "SaveAdviceOther"};
constexpr int32_t kCauseCount = int32_t(std::size(kWriteCauses));

// The notice of a failed write up to its reason: that the progress cannot be saved, and in which
// folder the write failed.
Value WriteFailed(ScriptFrame& f, const Value& folder) { return Words(f, text<"SaveWriteFailed">, {folder}) + Value(text<" ">); }
}  // namespace meta_save_cpp

// GiveSaveWords(): the runner's notices of a failed write (the progress's, and the settings' when
// they alone fail) given their words in the player's language, at the start once the settings
// chose it and whenever it changes (the language it was given in is kept in SaveWordsIn). Answers
// the reason of a progress write that failed while the runner waited for the words, which the
// caller tells ("" when none did).
ZVS_FUNCTION_OF(Meta, GiveSaveWords) {
    using namespace meta_save_cpp;
    self[v<"SaveWordsIn">] = Global()[v<"TargetLanguage">];
    auto words = [&](const char* key) { return Call(script<"GetTextGame">, key); };
    const Value folder = SaveFolder(*this);
    return Call(fn<"save_failure_words">, WriteFailed(*this, folder), words("SaveWriteThen"), words(kWriteCauses[0]), words(kWriteCauses[1]),
                words(kWriteCauses[2]), words(kWriteCauses[3]), words(kWriteCauses[4]), words(kWriteAdvice[0]), words(kWriteAdvice[1]),
                words(kWriteAdvice[2]), words(kWriteAdvice[3]), words(kWriteAdvice[4]), words(kWriteAdvice[5]), words("SettingsWriteFailed"),
                Words(*this, text<"SettingsWriteInto">, {folder}), words("SettingsWriteThen"), words("SettingsAdviceNotAllowed"));
}

namespace meta_save_cpp {
// The notice of a save area the runner found unusable at the start (save_area_problem's answer),
// in the player's language: that no progress is saved (or, clearing, cleared), what stands in the
// way, with the folders it concerns, and what to do.
Value AreaNotice(ScriptFrame& f, const Value& problem, bool clearing) {
    auto words = [&](const char* key) { return Value(f.Call(script<"GetTextGame">, key)); };
    const Value fault = problem[0], variable = problem[1], value = problem[2], area = problem[3], at = problem[4];
    // The system's reason in the game's words where it has them, and what to do for it.
    const int32_t cause = Value(problem[5]).AsInt32();
    const bool worded = cause >= 0 && cause < kCauseCount;
    const Value reason = worded ? words(kWriteCauses[cause]) : Value(problem[6]);
    const Value advice = words(kWriteAdvice[worded ? cause : kCauseCount]);
    if (fault == text<"NoFolder">) return words("SaveNoFolder");
    if (fault == text<"TooLong">) return Words(f, text<"SaveAreaTooLong">, {variable, f.Call(fn<"string_byte_length">, value), variable});
    if (fault == text<"NotAFolder">) return Words(f, text<"SaveAreaNotAFolder">, {area, at, variable});
    if (fault == text<"Closed">) return Words(f, text<"SaveAreaClosed">, {area, at, variable});
    if (fault == text<"CannotBeMade">)
        return Words(f, text<"SaveAreaCannotBeMade">, {area, at}) + Value(text<" ">) + reason + advice + Words(f, text<"SaveAreaOrAnother">, {variable});
    if (fault == text<"NotWritable"> && clearing) return Words(f, text<"SaveAreaNotCleared">, {area}) + Value(text<" ">) + reason + advice + words("SaveAreaStartAgain");
    if (fault == text<"NotWritable">)
        return Words(f, text<"SaveAreaNotWritable">, {area}) + Value(text<" ">) + reason + words("SaveAreaNotWritableThen") + advice +
               words("SaveAreaStartAgain");
    return Words(f, text<"SaveAreaUnreachable">, {area, Value(problem[6]), variable});
}
}  // namespace meta_save_cpp

// TellSaveLost(): what the start cost the player, told once on screen at the start as the held
// save is, in the player's language: a save that could not be read and is set aside (why, where
// it is kept, and what the game goes on from: its backup, made at the start before, or nothing);
// a save gone from beside its backup (what the game goes on from); a damaged backup set aside on
// its own (why, where it is kept); a damaged backup that could not
// be set aside either, so that the save is never copied over it and the player plays without a
// backup that works (why, and what to do); a write that failed at the start, in the notice of a
// save or backup set aside when there is one (and then without the word that the last save stays
// as it was: it is set aside); a game with no folder to save in at all. A backup held in a folder
// that takes no file is the held save's case too when that is held: it is told once.
ZVS_FUNCTION_OF(Meta, TellSaveLost) {
    using namespace meta_save_cpp;
    const Value folder = SaveFolder(*this);
    auto words = [&](const Value& key) { return Call(script<"GetTextGame">, key); };
    const Value problem = Call(fn<"save_area_problem">);
    if (folder == text<"">) {
        // Nothing is read or written, and a write refused says nothing more.
        Call(fn<"save_failure_told">);
        Call(fn<"show_message_async">, !problem.IsString() ? AreaNotice(*this, problem, false) : words(text<"SaveNoFolder">));
        return Value();
    }
    // A folder that takes no file is read, and nothing is written into it: told once, in a notice
    // of its own or in that of what else the start cost, unless a held save or backup's notice
    // says it (the folder takes no file, and so no progress nor settings are kept).
    const bool closed = !problem.IsString() && problem[0] == text<"NotWritable">;
    if (closed) Call(fn<"save_failure_told">);
    bool areaTold = !closed || self[v<"SaveHeld">].AsBool() ||
                    (self[v<"BackupHeld">].AsBool() && Value(HeldCause(*this, kBackupFile)) == text<"FolderClosed">);
    auto withArea = [&](const Value& said) {
        if (areaTold) return said;
        areaTold = true;
        return said + Value(text<"\n\n">) + AreaNotice(*this, problem, false);
    };
    const Value failed = self.Call(v<"GiveSaveWords">);
    bool failureTold = failed == text<"">;
    auto failure = [&](const char* then) { return WriteFailed(*this, folder) + failed + words(Value(then)); };
    // The failed write joined to a notice of what else the start cost, in a paragraph of its own.
    auto withFailure = [&](const Value& said, const char* then) {
        if (failureTold) return withArea(said);
        failureTold = true;
        return withArea(said + Value(text<"\n\n">) + failure(then));
    };
    // A save or backup of a newer game is kept for that game, not as damaged.
    auto newer = [&](const Value& why) { return why == text<"SaveUnreadNewer">; };
    const Value keptAs = self[v<"SaveSetAsideAs">];
    const Value backupAs = self[v<"BackupSetAsideAs">];
    const bool backupNewer = newer(self[v<"BackupUnreadWhy">]);
    if (!(keptAs == text<"">)) {
        Value said = words(text<"SaveUnread">) + Value(text<" ">) + words(self[v<"SaveUnreadWhy">]) + Value(text<" ">) +
                     words(self[v<"SaveGoesOnFrom">]) + Value(text<" ">) +
                     Words(*this, newer(self[v<"SaveUnreadWhy">]) ? text<"SaveNewerKeptAs"> : text<"SaveKeptAs">, {folder, keptAs});
        if (!(backupAs == text<"">)) said = said + Value(text<" ">) + Words(*this, text<"BackupKeptAs">, {backupAs});
        Call(fn<"show_message_async">, withFailure(said, "SaveWriteThenSetAside"));
    } else if (self[v<"SaveMissing">].AsBool()) {
        // Gone from beside its backup: the game goes on from the backup, or afresh when that did
        // not read either (kept whole where it was set aside).
        Value said = Words(*this, text<"SaveMissing">, {folder}) + Value(text<" ">);
        if (self[v<"SaveGoesOnFrom">] == text<"SaveFromBackup">) {
            said = said + words(text<"SaveFromBackup">);
        } else {
            said = said + words(backupNewer ? text<"SaveFromNothingNewer"> : text<"SaveFromNothingMissing">);
            if (!(backupAs == text<"">))
                said = said + Value(text<" ">) + Words(*this, backupNewer ? text<"BackupNewerKeptWhole"> : text<"BackupKeptWhole">, {backupAs});
        }
        Call(fn<"show_message_async">, withFailure(said, "SaveWriteThenSetAside"));
    } else if (!(backupAs == text<"">)) {
        // The save read whole; its backup did not, and is set aside (the save is copied over its
        // name, so this is told once).
        const Value said = words(text<"BackupUnread">) + Value(text<" ">) + words(self[v<"BackupUnreadWhy">]) + Value(text<" ">) +
                           Words(*this, backupNewer ? text<"BackupNewerSetAside"> : text<"BackupSetAside">, {folder, backupAs});
        Call(fn<"show_message_async">, withFailure(said, "SaveWriteThen"));
    }
    if (self[v<"BackupHeld">].AsBool()) {
        const Value cause = Value(HeldCause(*this, kBackupFile));
        if (cause == text<"FolderClosed">) {
            if (self[v<"SaveHeld">].AsBool()) return Value();
            // The notice says that no progress is being saved: a write refused after it, or at the
            // start, is said on the console only.
            Call(fn<"save_failure_told">);
            failureTold = true;
        }
        Call(fn<"show_message_async">, cause == text<"NamesTaken"> ? withArea(Words(*this, text<"BackupHeldNamesTaken">,
                                                                                     {folder, SetAsideName(*this, kBackupFile, 1),
                                                                                      SetAsideName(*this, kBackupFile, kMostSetAside)}))
                                                                    : withArea(Words(*this, Value(text<"BackupHeld">) + cause, {folder})));
    }
    if (!failureTold) Call(fn<"show_message_async">, withArea(failure("SaveWriteThen")));
    if (!areaTold) Call(fn<"show_message_async">, AreaNotice(*this, problem, false));
    return Value();
}

}  // namespace meta
