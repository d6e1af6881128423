// The neutral utility cards, any hero's: berserk for the fight, a bigger poison, one attack on
// every enemy, the target's buffs stolen, a hex that makes the target a weak, slow frog, a blade
// mail that sends hits back, the dynamite cart's swap to the enemy side, and a kill. None sets
// Targeting: each aims at the hero's target of the moment.
#include "game/card/card_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

namespace neutral_utility_cards_cpp {
// The hex's look: a winter frog in December, January and February, else the frog.
constexpr int32_t kHexSprite = 519;
constexpr int32_t kWinterHexSprite = 881;
constexpr int32_t kWinterMonths[] = {1, 2, 12};
// What the hex leaves of its target: attack 1, at least 5 seconds between attacks.
constexpr double kHexAttack = 1;
constexpr double kHexAttackTime = 5;
constexpr int32_t kBladeMailBuffIcon = 29;
// A card without a target (no fight, no enemy left) does nothing.
bool Aimed(const Value& target) { return target.IsStruct(); }
// [fighter.Draw, "field"]: the change manager's key of a drawing field.
Value DrawKey(ScriptFrame& f, const Value& fighter, const TextLiteral& field) {
    Value key = f.Call(fn<"array_create">, 0);
    key.Push(fighter[v<"Draw">]);
    key.Push(field);
    return key;
}
}  // namespace neutral_utility_cards_cpp

// --- CardNeutralBerserk: berserk until the fight ends ---

ZVS_CONSTRUCTOR(CardNeutralBerserk) { Inherit(script<"StructCard">); }
ZVS_METHOD(CardNeutralBerserk, Stats) { return self[v<"Hero">][v<"Spell">][v<"Berserk">].Call(v<"GetDrawVar">, kit::kNoFigure); }
ZVS_METHOD(CardNeutralBerserk, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Berserk">].Call(v<"Text">); }
ZVS_METHOD(CardNeutralBerserk, Play) { self[v<"Hero">][v<"Spell">][v<"Berserk">].Call(v<"Play">, kit::kUntilFightEnd); }

// --- CardNeutralPoison: the poison card with 8 ---

ZVS_CONSTRUCTOR(CardNeutralPoison) {
    Inherit(script<"CardPoison">);
    self[v<"Poison">] = 8;
}

// --- CardAttackAll: one attack on every enemy, in the fight's order ---

ZVS_CONSTRUCTOR(CardAttackAll) { Inherit(script<"StructCard">); }
ZVS_METHOD(CardAttackAll, Stats) {
    return self[v<"Hero">][v<"Spell">][v<"Attack">].Call(v<"GetDrawVar">, self.Call(v<"GetTarget">), 1);
}
ZVS_METHOD(CardAttackAll, Play) {
    const Value hero = self[v<"Hero">];
    const Value enemies = hero.Call(v<"GetEnemies">).Call(v<"GetArray">);
    for (Value enemy : enemies.Elements()) hero[v<"Spell">][v<"Attack">].Call(v<"Play">, enemy, 1);
}

// --- CardStealSkill: every active buff of the target moved to the hero, started afresh there ---

ZVS_CONSTRUCTOR(CardStealSkill) { Inherit(script<"StructCard">); }
// Its skills and what others put on it alike; each buff's Activate runs again on the hero, so
// its timers and the counters it sets begin anew.
ZVS_METHOD(CardStealSkill, Play) {
    const Value target = self.Call(v<"GetTarget">);
    if (!neutral_utility_cards_cpp::Aimed(target)) return;
    const Value active = target[v<"Buffs">][v<"ListActive">].Call(v<"GetArray">);
    for (Value buff : active.Elements()) {
        buff.Call(v<"Clear">);
        buff.Call(v<"Init">, buff[v<"Creator">], self[v<"Hero">]);
    }
}

// --- CardHex: for Time seconds the target is a frog with attack 1, attacking at most every
// 5 seconds ---

ZVS_FUNCTION_OF(CardHexBuff, Activate) {
    using namespace neutral_utility_cards_cpp;
    self.Call(v<"SubTime">, self[v<"Creator">][v<"Time">]);
    self.Call(v<"SubUpdate">);
    Value winter = Call(fn<"array_create">, 0);
    for (int32_t month : kWinterMonths) winter.Push(month);
    const int32_t sprite = Call(script<"check_val">, winter, Value(g<"current_month">)).AsBool() ? kWinterHexSprite : kHexSprite;
    const Value owner = self[v<"Owner">];
    const Value changes = Global()[v<"ChangeVar">];
    self[v<"OldSprite">] = changes.Call(v<"Set">, DrawKey(*this, owner, text<"Sprite">), sprite);
    self[v<"OldSpriteIdle">] = changes.Call(v<"Set">, DrawKey(*this, owner, text<"SpriteIdle">), noone);
}
// Per update, after the stats' reset: while its multipliers are 1 the attack comes to 1 and the
// time between attacks to at least 5 seconds.
ZVS_FUNCTION_OF(CardHexBuff, Update) {
    using namespace neutral_utility_cards_cpp;
    const Value stat = self[v<"Owner">][v<"Stat">];
    Value attack = stat[v<"Attack">];
    Value attackTime = stat[v<"AttackTime">];
    attack[v<"Extra">] -= attack.Call(v<"Get">) - kHexAttack;
    attackTime[v<"Extra">] += Call(fn<"max">, 0, Value(kHexAttackTime) - attackTime.Call(v<"Get">));
}
// Each hex takes back only its own changes: with two, the other's look stays until it ends too.
ZVS_FUNCTION_OF(CardHexBuff, PreClear) {
    using namespace neutral_utility_cards_cpp;
    const Value owner = self[v<"Owner">];
    const Value changes = Global()[v<"ChangeVar">];
    changes.Call(v<"Back">, DrawKey(*this, owner, text<"Sprite">), self[v<"OldSprite">]);
    changes.Call(v<"Back">, DrawKey(*this, owner, text<"SpriteIdle">), self[v<"OldSpriteIdle">]);
}

ZVS_CONSTRUCTOR(CardHex) {
    Inherit(script<"StructCard">);
    self[v<"Time">] = 5;
}
ZVS_METHOD(CardHex, GetNum) { return Value(self[v<"Time">]); }
// Held by its target alone (the card keeps no hold of it); it ends with its time or the fight.
ZVS_METHOD(CardHex, Play) {
    const Value target = self.Call(v<"GetTarget">);
    if (!neutral_utility_cards_cpp::Aimed(target)) return;
    const Value buff = New(script<"Buff">);
    buff[v<"Type">] = kit::Int64(kit::kDebuff);
    buff[v<"Activate">] = Method(m::CardHexBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::CardHexBuff::Update, buff.Object());
    buff[v<"PreClear">] = Method(m::CardHexBuff::PreClear, buff.Object());
    buff.Call(v<"Init">, self, target);
}

// --- CardBladeMail: for Time seconds every hit the hero takes (neither dodged nor blocked) hits
// its attacker back, in full ---

ZVS_FUNCTION_OF(CardBladeMailBuff, Activate) {
    self.Call(v<"SubTime">, self[v<"Creator">][v<"Time">]);
    self.Call(v<"SubDraw">);
    self.Call(v<"SubGetDamage">);
}
// The hit as it came, before the armour; sent back from no one, so it is never sent back again.
ZVS_FUNCTION_OF(CardBladeMailBuff, GetDamage) {
    const Value owner = self[v<"Owner">];
    const Value attacker = owner[v<"attacker">];
    if (attacker == noone || attacker.IsUndefined() || Value(attacker[v<"IsDead">]).AsBool()) return;
    attacker.Call(v<"GetDamage">, owner[v<"sourceGetDamage">]);
}
ZVS_FUNCTION_OF(CardBladeMailBuff, GetDrawVar) {
    return spell::kit::Icon(Call(fn<"array_create">, 0), neutral_utility_cards_cpp::kBladeMailBuffIcon, kit::kNoFigure);
}

ZVS_CONSTRUCTOR(CardBladeMail) {
    Inherit(script<"StructCard">);
    self[v<"Time">] = 10;
}
ZVS_METHOD(CardBladeMail, GetNum) { return Value(self[v<"Time">]); }
ZVS_METHOD(CardBladeMail, Play) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Name">] = "BladeMail";
    buff[v<"Activate">] = Method(m::CardBladeMailBuff::Activate, buff.Object());
    buff[v<"GetDamage">] = Method(m::CardBladeMailBuff::GetDamage, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::CardBladeMailBuff::GetDrawVar, buff.Object());
    buff.Call(v<"Init">, self, self.Call(v<"GetHero">));
}

// --- CardCartSwapSide: the dynamite cart that made it (its Target) goes over to the enemies,
// taunting them ---

ZVS_CONSTRUCTOR(CardCartSwapSide) { Inherit(script<"StructCard">); }
// Only the cart sets its Target; a card made any other way has no cart to swap.
ZVS_METHOD(CardCartSwapSide, Play) {
    const Value cart = self[v<"Target">];
    if (!neutral_utility_cards_cpp::Aimed(cart)) return;
    cart[v<"Side">] = "Evil";
    Call(script<"RemoveFighter">, cart);
    Call(script<"AddFighter">, cart);
    Call(script<"AddTaunt">, cart);
    Call(script<"ChangeTargets">, cart);
    cart.Call(v<"ChooseTarget">);
}

// --- CardKillAnybody: the target dies at once, without damage ---

ZVS_CONSTRUCTOR(CardKillAnybody) { Inherit(script<"StructCard">); }
ZVS_METHOD(CardKillAnybody, Play) {
    const Value target = self.Call(v<"GetTarget">);
    if (neutral_utility_cards_cpp::Aimed(target)) target.Call(v<"Died">);
}

}  // namespace card
