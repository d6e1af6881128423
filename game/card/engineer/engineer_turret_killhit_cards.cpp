// The engineer's cards that build on Accurate and on its machines: an armour-gain bonus that
// grows with the Accurate stacks on the enemies, a turret, a plain armour card, an attack whose
// kill blows up over the target's side, and Accurate on the hero for three microbots.
#include <cmath>

#include "game/card/card_kit.h"
#include "game/card/engineer/engineer_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

namespace engineer_turret_killhit_cards_cpp {
constexpr int64_t kArmorBonusFace = 11;
constexpr int32_t kArmorBonusFrame = 5;
constexpr int64_t kSelfAccurateFace = 33;
}  // namespace engineer_turret_killhit_cards_cpp

// --- CardArmorUpIncreaseByAccurate: ArmorByAccurate more on every armour gain per enemy stack ---

ZVS_FUNCTION_OF(IncreaseArmorUpByBuff, Activate) {
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDraw">);
    self.Call(v<"SubFightEnd">);
    self[v<"Value">] = self[v<"Creator">].Call(v<"IncreaseArmor">);
}
// Asked every frame: the bonus follows the stacks as they come and go.
ZVS_FUNCTION_OF(IncreaseArmorUpByBuff, Update) {
    self[v<"Value">] = self[v<"Creator">].Call(v<"IncreaseArmor">);
    self[v<"Owner">][v<"Stat">][v<"Armor">][v<"ExtraAdd">] += Value(self[v<"Value">]);
}
ZVS_FUNCTION_OF(IncreaseArmorUpByBuff, GetDrawVar) {
    return spell::kit::Icon(Call(fn<"array_create">, 0), engineer_turret_killhit_cards_cpp::kArmorBonusFrame, self[v<"Value">]);
}

ZVS_CONSTRUCTOR(CardArmorUpIncreaseByAccurate) {
    Inherit(script<"StructCard">);
    self[v<"ArmorByAccurate">] = 2;
}
ZVS_METHOD(CardArmorUpIncreaseByAccurate, IncreaseArmor) {
    return self[v<"Hero">][v<"Spell">][v<"Accurate">].Call(v<"Count">) * Value(self[v<"ArmorByAccurate">]);
}
ZVS_METHOD(CardArmorUpIncreaseByAccurate, GetNum) { return Value(self[v<"ArmorByAccurate">]); }
ZVS_METHOD(CardArmorUpIncreaseByAccurate, Stats) {
    return kit::Then(Call(fn<"array_create">, 0), engineer_turret_killhit_cards_cpp::kArmorBonusFace, self.Call(v<"IncreaseArmor">));
}
ZVS_METHOD(CardArmorUpIncreaseByAccurate, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Accurate">].Call(v<"Text">); }
ZVS_METHOD(CardArmorUpIncreaseByAccurate, Play) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Name">] = "IncreaseArmorUpBy";
    buff[v<"Activate">] = Method(m::IncreaseArmorUpByBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::IncreaseArmorUpByBuff::Update, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::IncreaseArmorUpByBuff::GetDrawVar, buff.Object());
    buff.Call(v<"Init">, self, self[v<"Hero">]);
}

// --- CardSummonEngineerTurret: a turret on the target's side ---

ZVS_CONSTRUCTOR(CardSummonEngineerTurret) { Inherit(script<"StructCard">); }
ZVS_METHOD(CardSummonEngineerTurret, TextStats) { return Call(script<"GetTextKeyWord">, "EngiTurret"); }
ZVS_METHOD(CardSummonEngineerTurret, Play) {
    const Value side = engineer::TargetSide(self);
    if (side.IsUndefined()) return;
    self[v<"Hero">][v<"Spell">][v<"Summon">].Call(v<"Play">, New(script<"MobEngineerTurret">), side);
}

// --- CardEngineerArmor: the base armour card with more armour ---

ZVS_CONSTRUCTOR(CardEngineerArmor) {
    Inherit(script<"CardBaseArmor">);
    self[v<"Armor">] = 15;
}

// --- CardAttackBoomIfKillhit: one attack; a kill deals DamageX times the attack to the target's side ---

ZVS_FUNCTION_OF(AttackBoomIfKillhitBuff, Activate) {
    self.Call(v<"SubPostAttack">);
    self[v<"Hero">] = Value(self[v<"Creator">][v<"Hero">]);
}
// The damage is the hero's attack at the kill. An attack refused before this step leaves the
// buff waiting for the next one.
ZVS_FUNCTION_OF(AttackBoomIfKillhitBuff, PostAttack) {
    const Value target = Arg(0);
    self[v<"Target">] = target;
    const Value hero = self[v<"Hero">];
    if (Value(target[v<"IsDead">]).AsBool()) {
        const Value damage = hero[v<"Stat">][v<"Attack">].Call(v<"Get">) * Value(self[v<"Creator">][v<"DamageX">]);
        for (Value fighter : target.Call(v<"GetBuddies">).Call(v<"GetArray">).Elements()) fighter.Call(v<"GetDamage">, damage, hero);
    }
    engineer::Blast(*this, self, target);
    self.Call(v<"End">);
}

ZVS_CONSTRUCTOR(CardAttackBoomIfKillhit) {
    Inherit(script<"StructCard">);
    self[v<"DamageX">] = 2;
}
ZVS_METHOD(CardAttackBoomIfKillhit, Stats) { return self[v<"Hero">][v<"Spell">][v<"Attack">].Call(v<"GetDrawVar">); }
ZVS_METHOD(CardAttackBoomIfKillhit, GetNum) { return Value(self[v<"DamageX">]); }
// The buff is in place before the blow, which tells it once the damage is done.
ZVS_METHOD(CardAttackBoomIfKillhit, Play) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Type">] = kit::Int64(kit::kBenefit);
    buff[v<"Activate">] = Method(m::AttackBoomIfKillhitBuff::Activate, buff.Object());
    buff[v<"PostAttack">] = Method(m::AttackBoomIfKillhitBuff::PostAttack, buff.Object());
    buff.Call(v<"Init">, self, self.Call(v<"GetHero">));
    const Value target = self.Call(v<"GetTarget">);
    if (target.IsStruct()) self[v<"Hero">][v<"Spell">][v<"Attack">].Call(v<"Play">, target, 1, false);
}

// --- CardAccurateSelfSummonMicrobots: Accurate stacks on the hero, CountBots microbots ---

ZVS_CONSTRUCTOR(CardAccurateSelfSummonMicrobots) {
    Inherit(script<"StructCard">);
    self[v<"Accurate">] = 2;
    self[v<"CountBots">] = 3;
}
ZVS_METHOD(CardAccurateSelfSummonMicrobots, GetNum) { return kit::Numbers(*this, {self[v<"Accurate">], self[v<"CountBots">]}); }
ZVS_METHOD(CardAccurateSelfSummonMicrobots, Stats) {
    return kit::Then(self[v<"Hero">][v<"Spell">][v<"Summon">].Call(v<"GetDrawVar">, self[v<"CountBots">]),
                     engineer_turret_killhit_cards_cpp::kSelfAccurateFace, self[v<"Accurate">]);
}
ZVS_METHOD(CardAccurateSelfSummonMicrobots, TextStats) { return Call(script<"GetTextKeyWord">, "Microbot"); }
// The stacks come even when the side is too full to take a bot.
ZVS_METHOD(CardAccurateSelfSummonMicrobots, Play) {
    const Value hero = self[v<"Hero">];
    hero[v<"Spell">][v<"Accurate">].Call(v<"Play">, hero, self[v<"Accurate">]);
    const auto count = static_cast<int64_t>(std::trunc(Value(self[v<"CountBots">]).AsReal()));
    for (int64_t i = 0; i < count; ++i) {
        const Value side = engineer::TargetSide(self);
        if (side.IsUndefined()) return;
        hero[v<"Spell">][v<"Summon">].Call(v<"Play">, New(script<"MobMicrobot">), side);
    }
}

}  // namespace card
