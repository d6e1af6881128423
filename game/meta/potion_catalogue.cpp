// The potion catalogue: sixteen potions with a price per level, the level reached, the level
// chosen for the next run and whether the potion is unlocked. Each potion item's constructor is
// found by name (its name until the potion is written).
#include "game/meta/catalogue_rows.h"
#include "runner/script/game_api/game_api.h"

namespace meta {

using namespace zvs;

// function StructMetaPotion(_artifact, _name, _sprite, _price) constructor
ZVS_CONSTRUCTOR(StructMetaPotion) {
    const Obj factory = other;
    self[v<"Factory">] = Value(factory);
    self[v<"Artifact">] = Arg(0);
    self[v<"Name">] = Arg(1);
    self[v<"Description">] = Arg(1) + Value(text<"Description">);
    if (Arg(3).Kind() == VALUE_ARRAY) {
        self[v<"Price">] = Arg(3);
    } else {
        Value price = Call(fn<"array_create">, 0);
        price.Push(Arg(3));
        self[v<"Price">] = price;
    }
    self[v<"Lvl">] = 1;
    self[v<"SelectedLvl">] = 1;
    self[v<"Sprite">] = Arg(2);
    self[v<"Index">] = Value(factory[v<"PotionIndex">]);
    self[v<"Available">] = Call(fn<"int64">, 0);
    factory[v<"All">].Call(v<"Add">, Value(self));
    factory[v<"PotionIndex">] += 1;
}

namespace potion_catalogue_cpp {
struct PotionRow {
    const char* name;
    const char* item;
    int32_t sprite;
    const char* prices;  // one number: a single level
};
constexpr PotionRow kPotions[] = {
    {"CardPotion", "PotionCard", 1049, "5,30,50"},
    {"RebornPotion", "PotionReborn", 720, "25,80,200"},
    {"DamagePotion", "PotionIncreaseDamage", 1220, "50,100,250"},
    {"EventPotion", "PotionEvent", 169, "100,250"},
    {"EarnPotion", "PotionIncreaseEarn", 392, "100"},
    {"BulletTimePotion", "PotionBulletTimeStopGame", 478, "50"},
    {"ChangeArtifactsPullPotion", "PotionChangeArtifactsPull", 678, "100"},
    {"RerollPotion", "PotionReroll", 663, "25"},
    {"RoboPotion", "PotionSummonRobot", 300, "70,200"},
    {"SheepPotion", "PotionSheep", 971, "25"},
    {"ZevivuPotion", "PotionZevivu", 906, "500"},
    {"EquipPotion", "PotionEquip", 649, "200"},
    {"PetPotion", "PotionPet", 652, "250"},
    {"TimeSpeedPotion", "PotionTimeSpeed", 164, "50"},
    {"ChangeHeroPotion", "PotionChangeHero", 1162, "400"},
    {"LagPotion", "PotionLag", 84, "1"},
};
const struct PotionMembersWritten {
    PotionMembersWritten() {
        for (const PotionRow& row : kPotions) detail::MarkWritten(row.name);
    }
} kPotionMembersWritten;
}  // namespace potion_catalogue_cpp

// function MetaPotionStock() constructor
ZVS_CONSTRUCTOR(MetaPotionStock) {
    using namespace potion_catalogue_cpp;
    self[v<"All">] = New(script<"List">);
    self[v<"PotionIndex">] = 0;
    for (const PotionRow& row : kPotions) {
        const Value prices = catalogue_rows::Numbers(row.prices);
        const Value entry = New(script<"StructMetaPotion">, catalogue_rows::ItemConstructor(row.item), row.name, row.sprite,
                                prices.Length() == 1 ? prices[0] : prices);
        Call(fn<"variable_struct_set">, Value(self), row.name, entry);
    }
}

}  // namespace meta

namespace meta {

// The asset's top-level code, run once at start-up: the entry's and the catalogue's
// constructors reachable by name from the global struct (the meta object builds the catalogue).
ZVS_GLOBAL_SCRIPT(MetaPotionStock) {
    Global()[zvs::v<"StructMetaPotion">] = Method(zvs::script<"StructMetaPotion">, zvs::Obj());
    Global()[zvs::v<"MetaPotionStock">] = Method(zvs::script<"MetaPotionStock">, zvs::Obj());
}

}  // namespace meta
