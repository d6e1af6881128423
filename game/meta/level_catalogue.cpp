// The level catalogue: the seventeen levels a run can be played in, with their rewards, the gold
// of their enemies, the map's markers, and the rules that open them as the player completes
// more; from eight completions the dark tutorial takes the tutorial's place on the map. Each
// level's constructor is found by name (its name until the level is written).
#include <string>

#include "game/meta/catalogue_rows.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace meta {

using namespace zvs;
using namespace objects;

namespace level_catalogue_cpp {
constexpr int32_t kOpen = 3;
constexpr int32_t kFeatureSprite = 1028;
constexpr int32_t kDarkTutorialSwap = 8;
}  // namespace level_catalogue_cpp

ZVS_DECLARE_METHOD(StructMetaLevel, DefaultCheckOpen);

// function StructMetaLevel(_level, _name, _prediction_earn) constructor
ZVS_CONSTRUCTOR(StructMetaLevel) {
    const Obj factory = other;
    self[v<"Factory">] = Value(factory);
    self[v<"Level">] = Arg(0);
    self[v<"Name">] = Arg(1);
    self[v<"Index">] = Value(factory[v<"LevelIndex">]);
    self[v<"Description">] = Arg(1) + Value(text<"Description">);
    self[v<"Reward">] = Value(25) + Value(self[v<"Index">]) * 25;
    self[v<"GoldForEnemy">] = Value(factory[v<"GoldForEnemy">]);
    self[v<"Available">] = Call(fn<"int64">, 0);
    self[v<"Completed">] = false;
    const int32_t heroes = Meta[v<"Heroes">][v<"All">].Call(v<"Length">).AsInt32();
    self[v<"CompletedByHero">] = Call(fn<"array_create">, heroes, false);
    BindMethods();
    self[v<"Features">] = Call(fn<"array_create">, 0);
    self[v<"PredictionEarn">] = Arg(2);
    factory[v<"All">].Call(v<"Add">, Value(self));
    factory[v<"Save">].Call(v<"Add">, Value(self));
    factory[v<"LevelIndex">] += 1;
    self[v<"CheckOpen">] = Method(m::StructMetaLevel::DefaultCheckOpen);
}

// The position a hero number names: clamped into the array, then cut to a whole number.
namespace level_catalogue_cpp {
int32_t HeroSlot(const Value& array, const Value& hero) {
    const double last = double(array.Length() - 1);
    double at = hero.AsReal();
    if (at > last) at = last;
    if (at < 0) at = 0;
    return int32_t(at);
}
}  // namespace level_catalogue_cpp

ZVS_METHOD(StructMetaLevel, CompletedByHeroSet) {
    Value completed = self[v<"CompletedByHero">];
    completed[level_catalogue_cpp::HeroSlot(completed, Arg(0))] = Arg(1);
    self[v<"CompletedByHero">] = completed;
}
ZVS_METHOD(StructMetaLevel, CompletedByHeroGet) {
    const Value completed = self[v<"CompletedByHero">];
    return completed[level_catalogue_cpp::HeroSlot(completed, Arg(0))];
}
// The default rule: open once the completions reach one below the level's number.
ZVS_FUNCTION_OF(StructMetaLevel, DefaultCheckOpen) {
    return Value(self[v<"Index">] <= Value(self[v<"Factory">][v<"CompletedNum">]) + 1);
}

// The replacements, bound to the catalogue.
ZVS_FUNCTION_OF(MetaLevelsStock, GraveyardCheckOpen) {
    return Value(self[v<"Graveyard">][v<"Index">] <= Value(self[v<"CompletedNum">]));
}
ZVS_FUNCTION_OF(MetaLevelsStock, BigCagesCheckOpen) {
    return Value(self[v<"BigCages">][v<"Index">] <= Value(self[v<"CompletedNum">]) + 1 &&
                 Value(self[v<"DarkTutorial">][v<"Completed">]).AsBool());
}
ZVS_FUNCTION_OF(MetaLevelsStock, MaintenanceCheckOpen) {
    return Value(self[v<"Maintenance">][v<"Index">] <= Value(self[v<"CompletedNum">]) + 1 &&
                 Value(self[v<"DarkTutorial">][v<"Completed">]).AsBool());
}

namespace level_catalogue_cpp {
struct LevelRow {
    const char* name;  // the constructor is "Level" + name
    int32_t predictionEarn;
    int32_t goldStepBefore;  // added to the catalogue's GoldForEnemy before the entry
    const char* features;    // the catalogue's feature members, "," between
};
constexpr LevelRow kLevels[] = {
    {"Tutorial", 0, 0, ""},          {"DarkTutorial", 40, 0, ""},   {"Jungle", 8, 1, ""},
    {"Graveyard", 15, 0, ""},        {"Sewers", 16, 1, "radiation"}, {"Town", 30, 0, ""},
    {"Church", 30, 0, "change_hero"}, {"Dungeon", 60, 0, ""},       {"Nursery", 30, 0, "pets"},
    {"BigCages", 50, 1, "change_path"}, {"Maintenance", 100, 0, ""}, {"Lab", 180, 0, ""},
    {"Bridge", 150, 0, "change_hero,change_path"}, {"Tower", 150, 0, ""}, {"Swamp", 300, 2, ""},
    {"Rocks", 300, 0, ""},           {"MeatPit", 300, 0, "more_arts"},
};
struct FeatureRow {
    const char* member;
    const char* name;
};
constexpr FeatureRow kFeatures[] = {{"radiation", "RadiationDescribe"},
                                    {"pets", "PetsDescribe"},
                                    {"change_hero", "ChangeHeroDescribe"},
                                    {"change_path", "ChangePathDescribe"},
                                    {"more_arts", "MoreArtifactsDescribe"}};

const struct LevelMembersWritten {
    LevelMembersWritten() {
        for (const LevelRow& row : kLevels) detail::MarkWritten(row.name);
        for (const FeatureRow& row : kFeatures) detail::MarkWritten(row.member);
    }
} kLevelMembersWritten;
}  // namespace level_catalogue_cpp

// function MetaLevelsStock() constructor
ZVS_CONSTRUCTOR(MetaLevelsStock) {
    using namespace level_catalogue_cpp;
    const Value me(self);
    self[v<"All">] = New(script<"List">);
    self[v<"Save">] = New(script<"List">);
    self[v<"LevelIndex">] = 0;
    self[v<"CompletedNum">] = 0;
    self[v<"GoldForEnemy">] = 0;
    // The map's markers: drawable items where the UI kit has them, shared by every level.
    const Value drawable = ScriptByName("StructDraw");
    for (int32_t k = 0; k < 5; ++k) {
        Value item = drawable.IsMethod() ? NewFrom(drawable) : Struct({});
        item[v<"Sprite">] = kFeatureSprite;
        item[v<"Index">] = k;
        item[v<"TextFunc">] = ScriptByName("GetTextGame");
        item[v<"Name">] = kFeatures[k].name;
        Call(fn<"variable_struct_set">, me, kFeatures[k].member, item);
    }
    for (const LevelRow& row : kLevels) {
        self[v<"GoldForEnemy">] += row.goldStepBefore;
        const std::string name = row.name;
        const Value entry = New(script<"StructMetaLevel">, catalogue_rows::ItemConstructor(("Level" + name).c_str()),
                                row.name, row.predictionEarn);
        Call(fn<"variable_struct_set">, me, row.name, entry);
        if (row.features[0]) entry[v<"Features">] = catalogue_rows::Members(*this, me, row.features);
        if (name == "Tutorial") {
            entry[v<"Available">] = Call(fn<"int64">, kOpen);
            entry[v<"Reward">] = 1;
        } else if (name == "DarkTutorial") {
            entry[v<"Available">] = Call(fn<"int64">, kOpen);
            entry[v<"GoldForEnemy">] = 2;
            // Jungle takes its number again; the map offers it only in the tutorial's place.
            self[v<"LevelIndex">] -= 1;
            self[v<"All">].Call(v<"Remove">, entry);
        } else if (name == "Graveyard") {
            entry[v<"CheckOpen">] = Method(m::MetaLevelsStock::GraveyardCheckOpen);
        } else if (name == "BigCages") {
            entry[v<"CheckOpen">] = Method(m::MetaLevelsStock::BigCagesCheckOpen);
        } else if (name == "Maintenance") {
            entry[v<"CheckOpen">] = Method(m::MetaLevelsStock::MaintenanceCheckOpen);
        } else if (name == "MeatPit") {
            entry[v<"Reward">] = 1000;
        }
    }
    BindMethods();
}

namespace level_catalogue_cpp {
// CompletedNum: the completed entries of All.
void CountCompleted(Obj stock) {
    stock[v<"CompletedNum">] = 0;
    const Value all = stock[v<"All">].Call(v<"GetArray">);
    for (int32_t i = 0; i < all.Length(); ++i)
        if (Value(all[i][v<"Completed">]).AsBool()) stock[v<"CompletedNum">] += 1;
}
}  // namespace level_catalogue_cpp

// CheckOpen(): opens every level of All whose rule now holds, saving once for each.
ZVS_METHOD(MetaLevelsStock, CheckOpen) {
    using namespace level_catalogue_cpp;
    CountCompleted(self);
    const Value all = self[v<"All">].Call(v<"GetArray">);
    for (int32_t i = 0; i < all.Length(); ++i) {
        const Value entry = all[i];
        if (entry.Call(v<"CheckOpen">).AsBool() && !(Value(entry[v<"Available">]) == kOpen)) {
            entry[v<"Available">] = Call(fn<"int64">, kOpen);
            Meta.Call(v<"SaveData">);
        }
    }
}

// UpdateTutorial(): from eight completions the dark tutorial stands first on the map.
ZVS_METHOD(MetaLevelsStock, UpdateTutorial) {
    using namespace level_catalogue_cpp;
    CountCompleted(self);
    if (self[v<"CompletedNum">] >= kDarkTutorialSwap) self[v<"All">].Call(v<"Write">, 0, self[v<"DarkTutorial">]);
}

// Count(): the open levels of All.
ZVS_METHOD(MetaLevelsStock, Count) {
    self[v<"count_levels">] = 0;
    const Value all = self[v<"All">].Call(v<"GetArray">);
    for (int32_t i = 0; i < all.Length(); ++i)
        if (Value(all[i][v<"Available">]) == level_catalogue_cpp::kOpen) self[v<"count_levels">] += 1;
    return Value(self[v<"count_levels">]);
}

}  // namespace meta

namespace meta {

// The asset's top-level code, run once at start-up: the entry's and the catalogue's
// constructors reachable by name from the global struct (the meta object builds the catalogue).
ZVS_GLOBAL_SCRIPT(MetaLevelsStock) {
    Global()[zvs::v<"StructMetaLevel">] = Method(zvs::script<"StructMetaLevel">, zvs::Obj());
    Global()[zvs::v<"MetaLevelsStock">] = Method(zvs::script<"MetaLevelsStock">, zvs::Obj());
}

}  // namespace meta
