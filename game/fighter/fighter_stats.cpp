// FighterStats, the fighter's Stat member: one stat of every kind under its fixed name. Each stat
// joins the fighter's per-frame reset as it is made, so the reset runs in this order.
#include "runner/script/game_api/game_api.h"

namespace fighter {

using namespace zvs;

ZVS_CONSTRUCTOR(FighterStats) {
    self[v<"Fighter">] = other;
    self[v<"Hp">] = New(script<"StatLives">);
    self[v<"MaxHp">] = New(script<"StatLivesMax">);
    self[v<"Attack">] = New(script<"StatAttack">);
    self[v<"AttackTime">] = New(script<"StatAttackTime">);
    self[v<"CardTake">] = New(script<"StatCardTake">);
    self[v<"CardNumber">] = New(script<"StatCardNumber">);
    self[v<"CardReroll">] = New(script<"StatCardReroll">);
    self[v<"Crit">] = New(script<"StatCrit">);
    self[v<"Bullet">] = New(script<"StatBullet">);
    self[v<"Lifesteal">] = New(script<"StatLifesteal">);
    self[v<"Armor">] = New(script<"StatArmor">);
    self[v<"Heal">] = New(script<"StatHeal">);
    self[v<"Dodge">] = New(script<"StatDodge">);
    self[v<"Block">] = New(script<"StatBlock">);
    self[v<"Parry">] = New(script<"StatParry">);
    self[v<"Poisonous">] = New(script<"StatPoisonous">);
    self[v<"Rotten">] = New(script<"StatRotten">);
    self[v<"ComboBoy">] = New(script<"StatComboBoy">);
    self[v<"StunBoy">] = New(script<"StatStunBoy">);
    self[v<"MeteorBoy">] = New(script<"StatMeteorBoy">);
    self[v<"SummonBoy">] = New(script<"StatSummonBoy">);
    self[v<"Vulnerability">] = New(script<"StatVulnerability">);
    self[v<"Curse">] = New(script<"StatCurse">);
    self[v<"Parasite">] = New(script<"StatParasite">);
    self[v<"GoldEarn">] = New(script<"StatGoldEarn">);
    self[v<"KillStreak">] = New(script<"StatKillStreak">);
    self[v<"PetBoy">] = New(script<"StatPetBoy">);
    self[v<"Lvl">] = New(script<"StatLvl">);
}

}  // namespace fighter
