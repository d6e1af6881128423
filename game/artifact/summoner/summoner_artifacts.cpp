// The summoner hero's artifacts: a companion at every fight that shields the hero while it taunts
// (its starting one), stronger companions, speed for every summon, follow-up attacks by allies,
// the stats of fallen allies, and a taunting hero whose place passes to an ally when it dies.
#include "game/artifact/artifact_kit.h"

namespace artifact {

using namespace zvs;
using namespace objects;

namespace summoner_artifacts_cpp {
constexpr int32_t kUntilFightEnd = 9998;
constexpr double kStatsUpTime = 15;
constexpr int32_t kStatsUpIcon = 22;
}  // namespace summoner_artifacts_cpp

// --- ArtifactFightStartCompanion: a companion each fight; no damage while an ally taunts ---

ZVS_FUNCTION_OF(ArtifactFightStartCompanionBuff, Activate) {
    self.Call(v<"SubPreGetDamage">);
    self.Call(v<"SubPreFightStart">);
}
// All three are made; the two not chosen are dropped.
ZVS_FUNCTION_OF(ArtifactFightStartCompanionBuff, PreFightStart) {
    const Value global = Global();
    const Value misha = NewFrom(Value(global[v<"MobMisha">]));
    const Value wolf = NewFrom(Value(global[v<"MobWolf">]));
    const Value coffee = NewFrom(Value(global[v<"MobCoffee">]));
    self[v<"Owner">][v<"Spell">][v<"Summon">].Call(v<"Play">, Call(fn<"choose">, misha, wolf, coffee));
}
// A hero that taunts itself is not shielded.
ZVS_FUNCTION_OF(ArtifactFightStartCompanionBuff, PreGetDamage) {
    Value owner = self[v<"Owner">];
    const Value taunting = Fight[v<"BuddiesTaunt">];
    if (Value(owner[v<"Side">]) == Value("Good") && taunting.Call(v<"Length">) > 0 &&
        taunting.Call(v<"Find">, owner) == Value(-1))
        owner[v<"getDamage">] = 0;
}

ZVS_CONSTRUCTOR(ArtifactFightStartCompanion) {
    Inherit(script<"StructArtifact">);
    Value buff = self[v<"ArtifactBuff">];
    ARTIFACT_HANDLER(buff, ArtifactFightStartCompanionBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactFightStartCompanionBuff, PreFightStart);
    ARTIFACT_HANDLER(buff, ArtifactFightStartCompanionBuff, PreGetDamage);
}

// --- ArtifactIncreaseSummonStat: companions 1 + XStat times as strong ---

ZVS_FUNCTION_OF(ArtifactIncreaseSummonStatBuff, Activate) { self.Call(v<"SubSpellSummon">); }
ZVS_FUNCTION_OF(ArtifactIncreaseSummonStatBuff, SpellSummon) {
    const Value summon = Arg(0);
    if (Value(summon[v<"Archetype">]) != Value("Companion")) return;
    const Value factor = self[v<"Creator">][v<"XStat">] + 1;
    const Value stats = summon[v<"Stat">];
    stats[v<"Hp">].Call(v<"Init">, stats[v<"MaxHp">].Call(v<"Get">) * factor);
    stats[v<"Attack">].Call(v<"Set">, stats[v<"Attack">].Call(v<"Get">) * factor);
    stats[v<"AttackTime">].Call(v<"Set">, stats[v<"AttackTime">].Call(v<"Get">) / factor);
}

ZVS_CONSTRUCTOR(ArtifactIncreaseSummonStat) {
    Inherit(script<"StructArtifact">);
    self[v<"XStat">] = 1;
    Value buff = self[v<"ArtifactBuff">];
    ARTIFACT_HANDLER(buff, ArtifactIncreaseSummonStatBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactIncreaseSummonStatBuff, SpellSummon);
}
ZVS_METHOD(ArtifactIncreaseSummonStat, GetNum) { return Call(script<"get_percent">, self[v<"XStat">]); }

// --- ArtifactSpellSummonSpdUp: every summon speeds a random ally up for the fight ---

ZVS_FUNCTION_OF(ArtifactSpellSummonSpdUpBuff, Activate) { self.Call(v<"SubSpellSummon">); }
ZVS_FUNCTION_OF(ArtifactSpellSummonSpdUpBuff, SpellSummon) {
    const Value ally = self[v<"Owner">].Call(v<"GetBuddies">).Call(v<"FindRandom">);
    if (ally == noone) return;
    ally[v<"Spell">][v<"AttackSpeedUp">].Call(v<"Play">, self[v<"Creator">][v<"SpdUp">], summoner_artifacts_cpp::kUntilFightEnd, true);
}

ZVS_CONSTRUCTOR(ArtifactSpellSummonSpdUp) {
    Inherit(script<"StructArtifact">);
    self[v<"SpdUp">] = 0.5;
    Value buff = self[v<"ArtifactBuff">];
    ARTIFACT_HANDLER(buff, ArtifactSpellSummonSpdUpBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactSpellSummonSpdUpBuff, SpellSummon);
}
ZVS_METHOD(ArtifactSpellSummonSpdUp, GetNum) { return Call(script<"get_percent">, self[v<"SpdUp">]); }

// --- ArtifactSummonAttackAttack: each attack of the owner brings one of a random ally ---

ZVS_FUNCTION_OF(ArtifactSummonAttackAttackBuff, Activate) { self.Call(v<"SubPostAttack">); }
ZVS_FUNCTION_OF(ArtifactSummonAttackAttackBuff, PostAttack) {
    const Value others = self[v<"Owner">].Call(v<"GetBuddiesWithoutMe">);
    if (others.Call(v<"Length">) <= 0) return;
    others.Call(v<"FindRandom">)[v<"Spell">][v<"Attack">].Call(v<"Play">);
}

ZVS_CONSTRUCTOR(ArtifactSummonAttackAttack) {
    Inherit(script<"StructArtifact">);
    Value buff = self[v<"ArtifactBuff">];
    ARTIFACT_HANDLER(buff, ArtifactSummonAttackAttackBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactSummonAttackAttackBuff, PostAttack);
}

// --- ArtifactDieSummonGiveStat: a fallen ally's attack and maximum lent for 15 seconds ---

ZVS_FUNCTION_OF(ArtifactStatsUpBuff, Activate) {
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubTime">, summoner_artifacts_cpp::kStatsUpTime);
    self.Call(v<"SubDraw">);
    const Value stats = self[v<"Owner">][v<"Stat">];
    stats[v<"MaxHp">][v<"Extra">] += self[v<"DeadHp">];
    stats[v<"Hp">].Call(v<"Add">, self[v<"DeadHp">]);
}
ZVS_FUNCTION_OF(ArtifactStatsUpBuff, Update) {
    const Value stats = self[v<"Owner">][v<"Stat">];
    stats[v<"MaxHp">][v<"Extra">] += self[v<"DeadHp">];
    stats[v<"Attack">][v<"Extra">] += self[v<"DeadAttack">];
}
// The fight's end leaves it: what is left of its time carries into the next fight.
ZVS_FUNCTION_OF(ArtifactStatsUpBuff, FightEnd) {}
ZVS_FUNCTION_OF(ArtifactStatsUpBuff, TimeEnd) { self.Call(v<"End">); }
ZVS_FUNCTION_OF(ArtifactStatsUpBuff, GetDrawVar) {
    return kit::Numbers(Call(fn<"array_create">, 0), {self[v<"Sprite">], summoner_artifacts_cpp::kStatsUpIcon,
                                                     Call(fn<"string">, "{0}/{1}", self[v<"DeadAttack">], self[v<"DeadHp">])});
}

ZVS_FUNCTION_OF(ArtifactDieSummonGiveStatBuff, Activate) { self.Call(v<"SubDeadInBattle">); }
// An ally of the owner's side killed by someone; the owner's own death counts too.
ZVS_FUNCTION_OF(ArtifactDieSummonGiveStatBuff, DeadInBattle) {
    const Value owner = self[v<"Owner">];
    const Value dead = Arg(0);
    if (Value(dead[v<"Side">]) != Value(owner[v<"Side">]) || Value(dead[v<"killedBy">]) == Value(noone)) return;
    const Value attack = dead[v<"Stat">][v<"Attack">].Call(v<"Get">);
    const Value maxHp = dead[v<"Stat">][v<"MaxHp">].Call(v<"Get">);
    Value buff = New(script<"Buff">);
    buff[v<"DeadHp">] = maxHp;
    buff[v<"DeadAttack">] = attack;
    buff[v<"Name">] = "StatsUp";
    ARTIFACT_HANDLER(buff, ArtifactStatsUpBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactStatsUpBuff, Update);
    ARTIFACT_HANDLER(buff, ArtifactStatsUpBuff, FightEnd);
    ARTIFACT_HANDLER(buff, ArtifactStatsUpBuff, TimeEnd);
    ARTIFACT_HANDLER(buff, ArtifactStatsUpBuff, GetDrawVar);
    buff.Call(v<"Init">, owner);
}

ZVS_CONSTRUCTOR(ArtifactDieSummonGiveStat) {
    Inherit(script<"StructArtifact">);
    Value buff = self[v<"ArtifactBuff">];
    ARTIFACT_HANDLER(buff, ArtifactDieSummonGiveStatBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactDieSummonGiveStatBuff, DeadInBattle);
}

// --- ArtifactTauntHero: the hero taunts; its place passes to an ally at its death ---

ZVS_FUNCTION_OF(ArtifactTauntHeroBuff, Activate) {
    self[v<"Hero">] = Value(self[v<"Owner">]);
    self[v<"CurrentHero">] = Value(self[v<"Hero">]);
    Call(script<"AddTaunt">, self[v<"Hero">]);
    self.Call(v<"SubDie">, self[v<"CurrentHero">]);
    self.Call(v<"SubDeadInBattle">);
}
// A summon standing in dies with the hero dead: the hero stands again at full health. Any other
// death of the one standing passes the place to a random other of its side.
ZVS_FUNCTION_OF(ArtifactTauntHeroBuff, Die) {
    const Value hero = self[v<"Hero">];
    const Value current = self[v<"CurrentHero">];
    if (Value(current[v<"Creator">]) == hero && hero[v<"IsDead">].AsBool()) {
        hero[v<"Spell">][v<"Rebirth">].Call(v<"Play">, hero[v<"Stat">][v<"MaxHp">].Call(v<"Get">));
        self.Call(v<"Unsub">, current[v<"Buffs">][v<"ListDie">]);
        self[v<"CurrentHero">] = hero;
        Fight[v<"Hero">] = hero;
        Call(script<"AddTaunt">, hero);
        self.Call(v<"SubDie">, hero);
        return;
    }
    const Value others = current.Call(v<"GetBuddiesWithoutMe">);
    if (others.Call(v<"Length">) <= 0) return;
    self.Call(v<"Unsub">, current[v<"Buffs">][v<"ListDie">]);
    self[v<"CurrentHero">] = others.Call(v<"FindRandom">);
    Fight[v<"Hero">] = Value(self[v<"CurrentHero">]);
    self.Call(v<"SubDie">, self[v<"CurrentHero">]);
}
// One of the hero's summons dies with the hero dead: the hero comes back and every enemy turns
// on it; who stands in is left as it is.
ZVS_FUNCTION_OF(ArtifactTauntHeroBuff, DeadInBattle) {
    const Value hero = self[v<"Hero">];
    if (Value(Arg(0)[v<"Creator">]) != hero || !hero[v<"IsDead">].AsBool()) return;
    hero[v<"Spell">][v<"Rebirth">].Call(v<"Play">, hero[v<"Stat">][v<"MaxHp">].Call(v<"Get">));
    Fight[v<"Hero">] = hero;
    const Value enemies = hero.Call(v<"GetEnemies">).Call(v<"GetArray">);
    for (Value enemy : enemies.Elements()) enemy.Call(v<"ChooseTarget">, hero);
}

ZVS_CONSTRUCTOR(ArtifactTauntHero) {
    Inherit(script<"StructArtifact">);
    Value buff = self[v<"ArtifactBuff">];
    ARTIFACT_HANDLER(buff, ArtifactTauntHeroBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactTauntHeroBuff, Die);
    ARTIFACT_HANDLER(buff, ArtifactTauntHeroBuff, DeadInBattle);
}

}  // namespace artifact
