// The engineer's last cards: every enemy rigged to blow up at its death for the hero's attack, a
// super bot, a timed attack bonus of one point per ten armour, a few seconds in which every card
// played brings a microbot, and one target rigged to blow up for a fixed Damage.
#include <cmath>

#include "game/card/card_kit.h"
#include "game/card/engineer/engineer_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

namespace engineer_rig_bot_cards_cpp {
constexpr int32_t kBotsFrame = 19;
constexpr int64_t kDamageFace = 2;
}  // namespace engineer_rig_bot_cards_cpp

// --- CardGiveDeathrattleBomb: each enemy, at its death, deals the hero's attack to its side ---

ZVS_FUNCTION_OF(DeathrattleBombBuff, Activate) {
    self.Call(v<"SubDeathrattle">);
    self.Call(v<"SubDraw">);
    self[v<"Target">] = Value(self[v<"Creator">][v<"Hero">]);
}
// The hero's attack as it is at the death; the dead among the side take nothing.
ZVS_FUNCTION_OF(DeathrattleBombBuff, Deathrattle) {
    const Value hero = self[v<"Target">];
    const Value owner = self[v<"Owner">];
    const Value damage = hero[v<"Stat">][v<"Attack">].Call(v<"Get">);
    for (Value fighter : owner.Call(v<"GetBuddies">).Call(v<"GetArray">).Elements()) fighter.Call(v<"GetDamage">, damage, hero);
    engineer::Blast(*this, self, owner);
}
ZVS_FUNCTION_OF(DeathrattleBombBuff, GetDrawVar) {
    return spell::kit::Icon(Call(fn<"array_create">, 0), engineer::kBoomFrame,
                            self[v<"Target">][v<"Stat">][v<"Attack">].Call(v<"Get">), engineer::kBoomIcons);
}

ZVS_CONSTRUCTOR(CardGiveDeathrattleBomb) { Inherit(script<"StructCard">); }
ZVS_METHOD(CardGiveDeathrattleBomb, TextStats) { return Call(script<"GetTextKeyWord">, "EngiBomb", 100); }
// Only the enemies in the fight now: later ones carry nothing.
ZVS_METHOD(CardGiveDeathrattleBomb, Play) {
    for (Value enemy : self.Call(v<"GetHero">).Call(v<"GetEnemies">).Call(v<"GetArray">).Elements()) {
        const Value buff = New(script<"Buff">);
        buff[v<"Name">] = "Boom";
        buff[v<"Activate">] = Method(m::DeathrattleBombBuff::Activate, buff.Object());
        buff[v<"Deathrattle">] = Method(m::DeathrattleBombBuff::Deathrattle, buff.Object());
        buff[v<"GetDrawVar">] = Method(m::DeathrattleBombBuff::GetDrawVar, buff.Object());
        buff.Call(v<"Init">, self, enemy);
    }
}

// --- CardSummonSuperBot: a super bot on the target's side ---

ZVS_CONSTRUCTOR(CardSummonSuperBot) { Inherit(script<"StructCard">); }
ZVS_METHOD(CardSummonSuperBot, TextStats) { return Call(script<"GetTextKeyWord">, "EngiSuperBot"); }
ZVS_METHOD(CardSummonSuperBot, Play) {
    const Value side = engineer::TargetSide(self);
    if (side.IsUndefined()) return;
    self[v<"Hero">][v<"Spell">][v<"Summon">].Call(v<"Play">, New(script<"MobSuperBot">), side);
}

// --- CardAttackUpForArmor: one attack per full ArmorToAttack armour, for Time seconds ---

ZVS_CONSTRUCTOR(CardAttackUpForArmor) {
    Inherit(script<"StructCard">);
    self[v<"ArmorToAttack">] = 10;
    self[v<"Time">] = 10;
}
ZVS_METHOD(CardAttackUpForArmor, AttackUp) {
    const double armor = std::trunc(self[v<"Hero">][v<"Stat">][v<"Armor">].Call(v<"Get">).AsReal());
    const double step = std::trunc(Value(self[v<"ArmorToAttack">]).AsReal());
    return Value(std::trunc(armor / step));
}
ZVS_METHOD(CardAttackUpForArmor, GetNum) { return kit::Numbers(*this, {self[v<"ArmorToAttack">], self[v<"Time">]}); }
ZVS_METHOD(CardAttackUpForArmor, Stats) {
    return self[v<"Hero">][v<"Spell">][v<"AttackAdd">].Call(v<"GetDrawVar">, self.Call(v<"AttackUp">));
}
// Worked out once: armour gained or lost later leaves the bonus as it is.
ZVS_METHOD(CardAttackUpForArmor, Play) {
    self[v<"Hero">][v<"Spell">][v<"AttackAdd">].Call(v<"Play">, self.Call(v<"AttackUp">), self[v<"Time">], true);
}

// --- CardPlayCardSummonBot: for Time seconds, a microbot at every card play ---

ZVS_FUNCTION_OF(PlayCardSummonBotBuff, Activate) {
    self.Call(v<"SubCardPlay">);
    self.Call(v<"SubTime">, self[v<"Creator">][v<"Time">]);
    self.Call(v<"SubDraw">);
}
// On the side of whoever the hero aims at; none while it aims at no one.
ZVS_FUNCTION_OF(PlayCardSummonBotBuff, CardPlay) {
    const Value owner = self[v<"Owner">];
    const Value target = owner[v<"Target">];
    if (!target.IsStruct()) return;
    owner[v<"Spell">][v<"Summon">].Call(v<"Play">, New(script<"MobMicrobot">), target[v<"Side">]);
}
ZVS_FUNCTION_OF(PlayCardSummonBotBuff, GetDrawVar) {
    return spell::kit::Icon(Call(fn<"array_create">, 0), engineer_rig_bot_cards_cpp::kBotsFrame, kit::kNoFigure);
}

ZVS_CONSTRUCTOR(CardPlayCardSummonBot) {
    Inherit(script<"StructCard">);
    self[v<"Time">] = 3;
}
ZVS_METHOD(CardPlayCardSummonBot, GetNum) { return Value(self[v<"Time">]); }
// The buff hears this very play too: the pipeline tells the card-play list after Play.
ZVS_METHOD(CardPlayCardSummonBot, Play) {
    const Value buff = New(script<"Buff">);
    buff[v<"Name">] = "PlayCardSummonBot";
    buff[v<"Type">] = kit::Int64(kit::kBenefit);
    buff[v<"Activate">] = Method(m::PlayCardSummonBotBuff::Activate, buff.Object());
    buff[v<"CardPlay">] = Method(m::PlayCardSummonBotBuff::CardPlay, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::PlayCardSummonBotBuff::GetDrawVar, buff.Object());
    buff.Call(v<"Init">, self, self.Call(v<"GetHero">));
}

// --- CardGiveDeathrattleBoom: the target, at its death, deals Damage to its side ---

ZVS_FUNCTION_OF(DeathrattleBoomBuff, Activate) {
    self.Call(v<"SubDeathrattle">);
    self.Call(v<"SubDraw">);
}
// From no attacker.
ZVS_FUNCTION_OF(DeathrattleBoomBuff, Deathrattle) {
    const Value owner = self[v<"Owner">];
    const Value damage = self[v<"Creator">][v<"Damage">];
    for (Value fighter : owner.Call(v<"GetBuddies">).Call(v<"GetArray">).Elements()) fighter.Call(v<"GetDamage">, damage);
    engineer::Blast(*this, self, owner);
}
ZVS_FUNCTION_OF(DeathrattleBoomBuff, GetDrawVar) {
    return spell::kit::Icon(Call(fn<"array_create">, 0), engineer::kBoomFrame, self[v<"Creator">][v<"Damage">], engineer::kBoomIcons);
}

ZVS_CONSTRUCTOR(CardGiveDeathrattleBoom) {
    Inherit(script<"StructCard">);
    self[v<"Damage">] = 99;
}
ZVS_METHOD(CardGiveDeathrattleBoom, GetNum) { return Value(self[v<"Damage">]); }
ZVS_METHOD(CardGiveDeathrattleBoom, Stats) {
    return kit::Then(Call(fn<"array_create">, 0), engineer_rig_bot_cards_cpp::kDamageFace, self[v<"Damage">]);
}
ZVS_METHOD(CardGiveDeathrattleBoom, Play) {
    const Value target = self.Call(v<"GetTarget">);
    if (!target.IsStruct()) return;
    const Value buff = New(script<"Buff">);
    buff[v<"Name">] = "Boom";
    buff[v<"Activate">] = Method(m::DeathrattleBoomBuff::Activate, buff.Object());
    buff[v<"Deathrattle">] = Method(m::DeathrattleBoomBuff::Deathrattle, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::DeathrattleBoomBuff::GetDrawVar, buff.Object());
    buff.Call(v<"Init">, self, target);
}

}  // namespace card
