// The gun hero's artifacts: a heal for every kill (its starting one), the kill count on the icon,
// a bullet for every card, crappy bullets turned good, a treasure chest on a timer, the unique
// bullet cards in the run's pool, and a dynamite card for a kill.
#include "game/artifact/artifact_kit.h"

namespace artifact {

using namespace zvs;
using namespace objects;

namespace gun_artifacts_cpp {
constexpr int32_t kCrappyBullet = 0;
constexpr double kFightEndShare = 0.75;
// The summon's appearance.
constexpr int32_t kSummonSprite = 378;
constexpr int32_t kSummonSound = 81;
}  // namespace gun_artifacts_cpp

// --- ArtifactKillShotHealByDamage: a kill heals by the fallen fighter's attack ---

ZVS_FUNCTION_OF(ArtifactKillShotHealByDamageBuff, Activate) { self.Call(v<"SubDeadInBattle">); }
ZVS_FUNCTION_OF(ArtifactKillShotHealByDamageBuff, DeadInBattle) {
    const Value owner = self[v<"Owner">];
    const Value dead = Arg(0);
    if (Value(dead[v<"killedBy">]) == owner) owner[v<"Spell">][v<"Heal">].Call(v<"Play">, dead[v<"Stat">][v<"Attack">].Call(v<"Get">));
}

ZVS_CONSTRUCTOR(ArtifactKillShotHealByDamage) {
    Inherit(script<"StructArtifact">);
    Value buff = self[v<"ArtifactBuff">];
    ARTIFACT_HANDLER(buff, ArtifactKillShotHealByDamageBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactKillShotHealByDamageBuff, DeadInBattle);
}

// --- ArtifactShowKillStreak: the hero's kill count, on the icon and in the text ---

ZVS_CONSTRUCTOR(ArtifactShowKillStreak) { Inherit(script<"StructArtifact">); }
ZVS_METHOD(ArtifactShowKillStreak, GetNum) { return self[v<"Hero">][v<"Stat">][v<"KillStreak">].Call(v<"Get">); }
ZVS_METHOD(ArtifactShowKillStreak, Stat) { return self[v<"Hero">][v<"Stat">][v<"KillStreak">].Call(v<"Get">); }

// --- ArtifactCrappyBulletByCard: a crappy bullet for every card played ---

ZVS_FUNCTION_OF(ArtifactCrappyBulletByCardBuff, Activate) { self.Call(v<"SubCardPlay">); }
ZVS_FUNCTION_OF(ArtifactCrappyBulletByCardBuff, CardPlay) { self[v<"Owner">][v<"Spell">][v<"Bullet">].Call(v<"Play">); }

ZVS_CONSTRUCTOR(ArtifactCrappyBulletByCard) {
    Inherit(script<"StructArtifact">);
    Value buff = self[v<"ArtifactBuff">];
    ARTIFACT_HANDLER(buff, ArtifactCrappyBulletByCardBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactCrappyBulletByCardBuff, CardPlay);
}

// --- ArtifactCrappyIntoGoodBullet: a ChanceToProc to turn each crappy bullet loaded good ---

ZVS_FUNCTION_OF(ArtifactCrappyIntoGoodBulletBuff, Activate) { self.Call(v<"SubSpellBullet">); }
// A crit or a fast bullet two times in five each, a stun bullet once; never silver.
ZVS_FUNCTION_OF(ArtifactCrappyIntoGoodBulletBuff, SpellBullet) {
    Value bullet = Arg(0);
    if (Value(bullet[v<"BulletType">]) != Value(gun_artifacts_cpp::kCrappyBullet)) return;
    if (!Call(script<"check_chance">, self[v<"Creator">][v<"ChanceToProc">]).AsBool()) return;
    bullet[v<"BulletType">] = Call(fn<"choose">, 1, 1, 2, 2, 3);
}

ZVS_CONSTRUCTOR(ArtifactCrappyIntoGoodBullet) {
    Inherit(script<"StructArtifact">);
    self[v<"ChanceToProc">] = 0.5;
    Value buff = self[v<"ArtifactBuff">];
    ARTIFACT_HANDLER(buff, ArtifactCrappyIntoGoodBulletBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactCrappyIntoGoodBulletBuff, SpellBullet);
}
ZVS_METHOD(ArtifactCrappyIntoGoodBullet, GetNum) { return Call(script<"get_percent">, self[v<"ChanceToProc">]); }

// --- ArtifactSummonTreasureChest: a chest among the enemies every 10 to 20 seconds of fight ---

ZVS_FUNCTION_OF(ArtifactSummonTreasureChestBuff, Activate) { self.Call(v<"SubTime">, self[v<"Creator">][v<"TimeMin">]); }
// With no target the chest has no side to stand on: the timer starts again without it.
ZVS_FUNCTION_OF(ArtifactSummonTreasureChestBuff, TimeEnd) {
    const Value item = self[v<"Creator">];
    const Value target = self[v<"Owner">][v<"Target">];
    if (!Call(script<"check_noone">, target).AsBool()) {
        Value chest = NewFrom(Value(Global()[v<"MobTreasureChest">]));
        chest[v<"Side">] = Value(target[v<"Side">]);
        chest[v<"TimeLife">] = Value(item[v<"ChestTimeLife">]);
        Call(script<"AddFighter">, chest);
        New(script<"StructEffect">, chest, gun_artifacts_cpp::kSummonSprite, gun_artifacts_cpp::kSummonSound);
    }
    self[v<"SetTime">] = Call(fn<"irandom_range">, item[v<"TimeMin">], item[v<"TimeMax">]);
    self[v<"Time">] = Value(self[v<"SetTime">]);
}
// Not ended: three quarters of the time left carry into the next fight.
ZVS_FUNCTION_OF(ArtifactSummonTreasureChestBuff, FightEnd) { self[v<"Time">] *= gun_artifacts_cpp::kFightEndShare; }

ZVS_CONSTRUCTOR(ArtifactSummonTreasureChest) {
    Inherit(script<"StructArtifact">);
    self[v<"TimeMin">] = 10;
    self[v<"TimeMax">] = 20;
    self[v<"ChestTimeLife">] = 5;
    self[v<"Card">] = 3;
    Value buff = self[v<"ArtifactBuff">];
    ARTIFACT_HANDLER(buff, ArtifactSummonTreasureChestBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactSummonTreasureChestBuff, TimeEnd);
    ARTIFACT_HANDLER(buff, ArtifactSummonTreasureChestBuff, FightEnd);
}
ZVS_METHOD(ArtifactSummonTreasureChest, GetNum) {
    return kit::Numbers(Call(fn<"array_create">, 0), {self[v<"ChestTimeLife">], self[v<"Card">]});
}

// --- ArtifactShuffleBulletBuffInDeck: the four unique bullet cards into the run's pool ---

// Added at every activation; taken off, they stay.
ZVS_FUNCTION_OF(ArtifactShuffleBulletBuffInDeckBuff, Activate) {
    const Value pool = Global()[v<"StaffControl">];
    const Value cards = Meta[v<"Cards">];
    pool.Call(v<"AddCard">, cards[v<"CrappyBuffUniq">]);
    pool.Call(v<"AddCard">, cards[v<"CritBuffUniq">]);
    pool.Call(v<"AddCard">, cards[v<"FastBuffUniq">]);
    pool.Call(v<"AddCard">, cards[v<"StunBuffUniq">]);
}

ZVS_CONSTRUCTOR(ArtifactShuffleBulletBuffInDeck) {
    Inherit(script<"StructArtifact">);
    Value buff = self[v<"ArtifactBuff">];
    ARTIFACT_HANDLER(buff, ArtifactShuffleBulletBuffInDeckBuff, Activate);
}

// --- ArtifactDynamiteForKill: a ChanceToProc of a dynamite card for every kill ---

ZVS_FUNCTION_OF(ArtifactDynamiteForKillBuff, Activate) { self.Call(v<"SubDeadInBattle">); }
ZVS_FUNCTION_OF(ArtifactDynamiteForKillBuff, DeadInBattle) {
    const Value owner = self[v<"Owner">];
    if (Value(Arg(0)[v<"killedBy">]) != owner) return;
    if (!Call(script<"check_chance">, self[v<"Creator">][v<"ChanceToProc">]).AsBool()) return;
    owner[v<"Spell">][v<"Draw">].Call(v<"PlayCard">, Call(script<"CreateCard">, Meta[v<"Cards">][v<"SummonDynamite">], Value()));
}

ZVS_CONSTRUCTOR(ArtifactDynamiteForKill) {
    Inherit(script<"StructArtifact">);
    self[v<"ChanceToProc">] = 0.25;
    Value buff = self[v<"ArtifactBuff">];
    ARTIFACT_HANDLER(buff, ArtifactDynamiteForKillBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactDynamiteForKillBuff, DeadInBattle);
}
ZVS_METHOD(ArtifactDynamiteForKill, GetNum) { return Call(script<"get_percent">, self[v<"ChanceToProc">]); }

}  // namespace artifact
