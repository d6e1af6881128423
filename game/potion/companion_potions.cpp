// Potions that bring fighters to the hero's side: a tank robot that stays with the hero from
// fight to fight, a sheep on each side of every fight, a pet.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace potion {

using namespace zvs;
using namespace objects;

namespace companion_potions_cpp {
constexpr int32_t kRobotHp = 25;
constexpr int32_t kRobotAttack = 4;
constexpr int32_t kSheepHp = 5;
constexpr int32_t kSheepAtTime = 2;
constexpr int32_t kSheepAttack = 1;
}  // namespace companion_potions_cpp

// --- PotionSummonRobot: a tank robot when a level starts (level 1) or at every floor's start
// (level 2); summoned for good, so a fight's end does not kill it ---

ZVS_FUNCTION_OF(PotionSummonRobotBuff, Activate) { self.Call(v<"SubStateEnd">); }
ZVS_FUNCTION_OF(PotionSummonRobotBuff, StateEnd) {
    using namespace companion_potions_cpp;
    if (!(Arg(0) == Value(oControl[v<"State">][v<"Started">]))) return;
    const Value lvl = self[v<"Creator">][v<"Lvl">];
    const bool levelStarts = Value(Global()[v<"ThisLevel">][v<"Floor">]) == Value(0);
    if (!((lvl == Value(1) && levelStarts) || lvl == Value(2))) return;
    const Value robot = New(script<"MobTankRobot">, Struct({{v<"hp">, kRobotHp}, {v<"attack">, kRobotAttack}}));
    const Value hero = self[v<"Owner">];
    hero[v<"Spell">][v<"Summon">].Call(v<"Play">, robot, hero[v<"Side">], false);
}

ZVS_CONSTRUCTOR(PotionSummonRobot) {
    Inherit(script<"StructPotion">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::PotionSummonRobotBuff::Activate, buff.Object());
    buff[v<"StateEnd">] = Method(m::PotionSummonRobotBuff::StateEnd, buff.Object());
    self[v<"ArtifactBuff">] = buff;
}

// --- PotionSheep: at each fight's start a sheep joins the hero's side and one the enemies'; both
// are temporary summons, gone when the fight ends ---

ZVS_FUNCTION_OF(PotionSheepBuff, Activate) { self.Call(v<"SubFightStart">); }
ZVS_FUNCTION_OF(PotionSheepBuff, FightStart) {
    using namespace companion_potions_cpp;
    auto sheep = [&] {
        return New(script<"EnemySheep">,
                   Struct({{v<"hp">, kSheepHp}, {v<"at_time">, kSheepAtTime}, {v<"attack">, kSheepAttack}}));
    };
    const Value hero = Fight[v<"Hero">];
    const Value summon = hero[v<"Spell">][v<"Summon">];
    summon.Call(v<"Play">, sheep());
    summon.Call(v<"Play">, sheep(), hero[v<"Target">][v<"Side">]);
}

ZVS_CONSTRUCTOR(PotionSheep) {
    Inherit(script<"StructPotion">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::PotionSheepBuff::Activate, buff.Object());
    buff[v<"FightStart">] = Method(m::PotionSheepBuff::FightStart, buff.Object());
    self[v<"ArtifactBuff">] = buff;
}

// --- PotionPet: one of the six pet artifacts, each as likely, equipped at once ---

ZVS_FUNCTION_OF(PotionPetBuff, Activate) {
    const Value artifacts = Meta[v<"Artifacts">];
    const Value entry = Call(fn<"choose">, artifacts[v<"EventPetMark">], artifacts[v<"EventPetArmor">],
                             artifacts[v<"EventPetDamageUp">], artifacts[v<"PetguyPetAttackSpeedUp">],
                             artifacts[v<"PetguyPetEthereal">], artifacts[v<"NeutralPetDamageDown">]);
    Call(script<"CreateArtifact">, entry).Call(v<"Equip">);
}

ZVS_CONSTRUCTOR(PotionPet) {
    Inherit(script<"StructPotion">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::PotionPetBuff::Activate, buff.Object());
    self[v<"ArtifactBuff">] = buff;
}

}  // namespace potion
