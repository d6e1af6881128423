// Potions on the run: more neutral events on every floor, a pool of artifacts across the classes,
// gear of every class, even rarity weights, and a change of hero offered. "A level starts" is the
// run leaving its Started state on the level's first floor.
#include <initializer_list>

#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace potion {

using namespace zvs;
using namespace objects;

namespace run_potions_cpp {
constexpr int32_t kNeutralStage = 1;
constexpr double kEvenWeight = 1000;
// The rarities evened out: base to epic; the legendary weight stays the level's.
constexpr int32_t kEvenedRarities = 5;

bool LevelStarts(ScriptFrame& f, const Value& state) {
    return state == Value(oControl[v<"State">][v<"Started">]) &&
           Value(f.Global()[v<"ThisLevel">][v<"Floor">]) == Value(0);
}
}  // namespace run_potions_cpp

// --- PotionEvent: a neutral event a level more on every floor, somewhere between its first and
// last stages ---

ZVS_FUNCTION_OF(PotionEventBuff, Activate) { self.Call(v<"SubStateEnd">); }
ZVS_FUNCTION_OF(PotionEventBuff, StateEnd) {
    if (run_potions_cpp::LevelStarts(*this, Arg(0))) self.Call(v<"AddEvents">);
}
// Each round measures every floor again, the events already added included.
ZVS_FUNCTION_OF(PotionEventBuff, AddEvents) {
    const Value level = Global()[v<"ThisLevel">];
    const int32_t rounds = Value(self[v<"Creator">][v<"Lvl">]).AsInt32();
    for (int32_t round = 0; round < rounds; ++round) {
        for (int32_t floor = 0; floor < Value(level[v<"ArrayEvents">]).Length(); ++floor) {
            const Value stages = Value(Value(level[v<"ArrayEvents">])[floor]).Call(v<"Length">);
            const Value stage = Call(fn<"irandom_range">, 1, stages - 1);
            LevelControl.Call(v<"AddEncounterToLevel">, floor, stage, run_potions_cpp::kNeutralStage,
                              level.Call(v<"SetNeutral">, floor));
        }
    }
}

ZVS_CONSTRUCTOR(PotionEvent) {
    Inherit(script<"StructPotion">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::PotionEventBuff::Activate, buff.Object());
    buff[v<"StateEnd">] = Method(m::PotionEventBuff::StateEnd, buff.Object());
    buff[v<"AddEvents">] = Method(m::PotionEventBuff::AddEvents, buff.Object());
    self[v<"ArtifactBuff">] = buff;
}

// --- PotionChangeArtifactsPull: every class's artifacts out of the pool, and a set of seven from
// several classes in, unlocked or not ---

ZVS_FUNCTION_OF(PotionChangeArtifactsPullBuff, Activate) {
    const Value pool = Global()[v<"StaffControl">];
    const Value artifacts = pool[v<"Artifacts">];
    for (Value entry : artifacts.Call(v<"GetArray">).Elements())
        if (Value(entry[v<"Class">]) != Value(noone)) artifacts.Call(v<"Remove">, entry);
    const Value catalogue = Meta[v<"Artifacts">];
    for (const VarName* member :
         std::initializer_list<const VarName*>{&v<"KnightHpRegen">, &v<"BowDodgeByCard">, &v<"AttackSpeedForHp">,
                                               &v<"GunKillShotHealByDamage">, &v<"PetguyPetSweety">, &v<"CastForCard">,
                                               &v<"FightStartCompanion">})
        pool.Call(v<"AddArtifact">, catalogue[*member]);
}

ZVS_CONSTRUCTOR(PotionChangeArtifactsPull) {
    Inherit(script<"StructPotion">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::PotionChangeArtifactsPullBuff::Activate, buff.Object());
    self[v<"ArtifactBuff">] = buff;
}

// --- PotionEquip: the gear pool refilled with every unlocked gear of every class; the normal pool
// back when the buff is cleared ---

// The rarity lists are emptied with the pool, so the hero's own gear is not there twice.
ZVS_FUNCTION_OF(PotionEquipBuff, Activate) {
    const Value pool = Global()[v<"StaffControl">];
    for (const VarName* list : std::initializer_list<const VarName*>{&v<"Gears">, &v<"GearsBase">, &v<"GearsCommon">, &v<"GearsRare">,
                                                                     &v<"GearsMythical">, &v<"GearsEpic">, &v<"GearsLegendary">})
        Value(pool[*list]).Call(v<"Clear">);
    for (Value entry : Value(Meta[v<"Gears">][v<"All">]).Call(v<"GetArray">).Elements())
        if (Value(entry[v<"Available">]) >= 2) pool.Call(v<"AddGear">, entry);
}
ZVS_FUNCTION_OF(PotionEquipBuff, PostClear) { Global()[v<"StaffControl">].Call(v<"InitGear">); }

ZVS_CONSTRUCTOR(PotionEquip) {
    Inherit(script<"StructPotion">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::PotionEquipBuff::Activate, buff.Object());
    buff[v<"PostClear">] = Method(m::PotionEquipBuff::PostClear, buff.Object());
    self[v<"ArtifactBuff">] = buff;
}

// --- PotionZevivu: the card and gear weights of every rarity but the legendary made equal, now
// and at every level's start ---

// The level's arrays are replaced whole: the level owns them.
ZVS_FUNCTION_OF(PotionZevivuBuff, ChangeChances) {
    const Value level = Global()[v<"ThisLevel">];
    for (const VarName* table : std::initializer_list<const VarName*>{&v<"CardChances">, &v<"GearChances">}) {
        const Value old = level[*table];
        Value weights = Call(fn<"array_create">, 0);
        for (int32_t r = 0; r < old.Length(); ++r) weights.Push(r < run_potions_cpp::kEvenedRarities ? Value(Arg(0)) : old[r]);
        level[*table] = weights;
    }
}
ZVS_FUNCTION_OF(PotionZevivuBuff, Activate) {
    self.Call(v<"ChangeChances">, run_potions_cpp::kEvenWeight);
    self.Call(v<"SubStateEnd">);
}
ZVS_FUNCTION_OF(PotionZevivuBuff, StateEnd) {
    if (run_potions_cpp::LevelStarts(*this, Arg(0))) self.Call(v<"ChangeChances">, run_potions_cpp::kEvenWeight);
}

ZVS_CONSTRUCTOR(PotionZevivu) {
    Inherit(script<"StructPotion">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::PotionZevivuBuff::Activate, buff.Object());
    buff[v<"ChangeChances">] = Method(m::PotionZevivuBuff::ChangeChances, buff.Object());
    buff[v<"StateEnd">] = Method(m::PotionZevivuBuff::StateEnd, buff.Object());
    self[v<"ArtifactBuff">] = buff;
}

// --- PotionChangeHero: a change of hero offered at the end of each floor, set again at every
// level's start ---

ZVS_FUNCTION_OF(PotionChangeHeroBuff, Activate) {
    Global()[v<"ThisLevel">][v<"ChangeHero">] = true;
    self.Call(v<"SubStateEnd">);
}
ZVS_FUNCTION_OF(PotionChangeHeroBuff, StateEnd) {
    if (run_potions_cpp::LevelStarts(*this, Arg(0))) Global()[v<"ThisLevel">][v<"ChangeHero">] = true;
}

ZVS_CONSTRUCTOR(PotionChangeHero) {
    Inherit(script<"StructPotion">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::PotionChangeHeroBuff::Activate, buff.Object());
    buff[v<"StateEnd">] = Method(m::PotionChangeHeroBuff::StateEnd, buff.Object());
    self[v<"ArtifactBuff">] = buff;
}

}  // namespace potion
