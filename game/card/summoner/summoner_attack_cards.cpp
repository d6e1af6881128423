// The summoner's attack and on-attack cards: an attack that draws a summoning card, the whole
// side attacking at once, a bonus for every fighter's next hit, volleys of the side after each
// attack of the hero, and every fighter's attacks turned into armour for a while.
#include "game/card/card_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

namespace summoner_attack_cards_cpp {
constexpr int64_t kAttackFace = 2;
constexpr int64_t kSummonTag = 21;
constexpr int32_t kAttackBuffIcon = 3;
constexpr int32_t kArmorBuffIcon = 5;
Value Side(const Value& card) { return card[v<"Hero">].Call(v<"GetBuddies">).Call(v<"GetArray">); }
}  // namespace summoner_attack_cards_cpp

// --- CardAttackDrawSummons: one attack, then a summoning card drawn ---

ZVS_CONSTRUCTOR(CardAttackDrawSummons) { Inherit(script<"StructCard">); }
ZVS_METHOD(CardAttackDrawSummons, Stats) {
    const Value spell = self[v<"Hero">][v<"Spell">];
    return Call(script<"array_add">, spell[v<"Attack">].Call(v<"GetDrawVar">, self.Call(v<"GetTarget">)),
                spell[v<"Draw">].Call(v<"GetDrawVar">));
}
ZVS_METHOD(CardAttackDrawSummons, Play) {
    const Value spell = self[v<"Hero">][v<"Spell">];
    spell[v<"Attack">].Call(v<"Play">, self.Call(v<"GetHeroTarget">), 1.0, false);
    spell[v<"Draw">].Call(v<"PlayTag">, kit::Int64(summoner_attack_cards_cpp::kSummonTag));
}

// --- CardAttackUpAllForHit: AttackUp more attack for each fighter's next Times attacks ---

ZVS_FUNCTION_OF(CardAttackUpAllForHitBuff, Activate) {
    self[v<"Times">] = Value(self[v<"Creator">][v<"Times">]);
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubPostAttack">);
    self.Call(v<"SubDraw">);
}
ZVS_FUNCTION_OF(CardAttackUpAllForHitBuff, Update) {
    self[v<"Owner">][v<"Stat">][v<"Attack">][v<"Extra">] += self[v<"Creator">][v<"AttackUp">];
}
ZVS_FUNCTION_OF(CardAttackUpAllForHitBuff, PostAttack) {
    self[v<"Times">] -= 1;
    if (Value(self[v<"Times">]) <= 0) self.Call(v<"End">);
}
ZVS_FUNCTION_OF(CardAttackUpAllForHitBuff, GetDrawVar) {
    return spell::kit::Icon(Call(fn<"array_create">, 0), summoner_attack_cards_cpp::kAttackBuffIcon, self[v<"Times">]);
}

ZVS_CONSTRUCTOR(CardAttackUpAllForHit) {
    Inherit(script<"StructCard">);
    self[v<"Times">] = 1.0;
    self[v<"AttackUp">] = 4.0;
}
ZVS_METHOD(CardAttackUpAllForHit, Stats) {
    return self[v<"Hero">][v<"Spell">][v<"AttackAdd">].Call(v<"GetDrawVar">, self[v<"AttackUp">]);
}
ZVS_METHOD(CardAttackUpAllForHit, GetNum) { return Value(self[v<"AttackUp">]); }
ZVS_METHOD(CardAttackUpAllForHit, Play) {
    for (Value fighter : summoner_attack_cards_cpp::Side(self).Elements()) {
        const Value buff = New(script<"Buff">);
        self[v<"CardBuff">] = buff;
        buff[v<"Name">] = "AttackUp";
        buff[v<"Type">] = kit::Int64(kit::kBenefit);
        buff[v<"Activate">] = Method(m::CardAttackUpAllForHitBuff::Activate, buff.Object());
        buff[v<"Update">] = Method(m::CardAttackUpAllForHitBuff::Update, buff.Object());
        buff[v<"PostAttack">] = Method(m::CardAttackUpAllForHitBuff::PostAttack, buff.Object());
        buff[v<"GetDrawVar">] = Method(m::CardAttackUpAllForHitBuff::GetDrawVar, buff.Object());
        buff.Call(v<"Init">, self, fighter);
    }
}

// --- CardBuddiesAttack: one attack of every fighter of the side on the card's target ---

ZVS_CONSTRUCTOR(CardBuddiesAttack) { Inherit(script<"StructCard">); }
ZVS_METHOD(CardBuddiesAttack, Stats) { return spell::kit::Face(Call(fn<"array_create">, 0), summoner_attack_cards_cpp::kAttackFace, kit::kNoFigure); }
ZVS_METHOD(CardBuddiesAttack, Play) {
    for (Value fighter : summoner_attack_cards_cpp::Side(self).Elements())
        fighter[v<"Spell">][v<"Attack">].Call(v<"Play">, self.Call(v<"GetTarget">), 1.0, false);
}

// --- CardAttackOtherAttack: for Time seconds each attack of the hero sets off a volley ---

ZVS_FUNCTION_OF(CardAttackOtherAttackBuff, Activate) {
    self[v<"Time">] = Value(self[v<"Creator">][v<"Time">]);
    self.Call(v<"SubPostAttack">);
    self.Call(v<"SubDraw">);
    self.Call(v<"SubTime">, self[v<"Time">]);
}
// The side without the hero as it is now, on the hero's target as it is at each blow; the
// volley's blows fire their attackers' buffs, not this one.
ZVS_FUNCTION_OF(CardAttackOtherAttackBuff, PostAttack) {
    const Value owner = self[v<"Owner">];
    for (Value fighter : owner.Call(v<"GetBuddiesWithoutMe">).Call(v<"GetArray">).Elements())
        fighter[v<"Spell">][v<"Attack">].Call(v<"Play">, Value(owner[v<"Target">]), 1.0, false);
}
ZVS_FUNCTION_OF(CardAttackOtherAttackBuff, GetDrawVar) {
    return spell::kit::Icon(Call(fn<"array_create">, 0), summoner_attack_cards_cpp::kAttackBuffIcon, kit::kNoFigure);
}

ZVS_CONSTRUCTOR(CardAttackOtherAttack) {
    Inherit(script<"StructCard">);
    self[v<"Time">] = 4.0;
}
ZVS_METHOD(CardAttackOtherAttack, Stats) { return spell::kit::Face(Call(fn<"array_create">, 0), summoner_attack_cards_cpp::kAttackFace, kit::kNoFigure); }
ZVS_METHOD(CardAttackOtherAttack, GetNum) { return Value(self[v<"Time">]); }
ZVS_METHOD(CardAttackOtherAttack, Play) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Name">] = "AttackOtherAttack";
    buff[v<"Type">] = kit::Int64(kit::kBenefit);
    buff[v<"Activate">] = Method(m::CardAttackOtherAttackBuff::Activate, buff.Object());
    buff[v<"PostAttack">] = Method(m::CardAttackOtherAttackBuff::PostAttack, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::CardAttackOtherAttackBuff::GetDrawVar, buff.Object());
    buff.Call(v<"Init">, self, self.Call(v<"GetHero">));
}

// --- CardSummonAttacksArmorUp: for Time seconds each fighter's attacks give it armour ---

ZVS_FUNCTION_OF(CardSummonAttacksArmorUpBuff, Activate) {
    self[v<"Time">] = Value(self[v<"Creator">][v<"Time">]);
    self.Call(v<"SubPostAttack">);
    self.Call(v<"SubDraw">);
    self.Call(v<"SubTime">, self[v<"Time">]);
}
// The blow's damage before the target's defences.
ZVS_FUNCTION_OF(CardSummonAttacksArmorUpBuff, PostAttack) {
    const Value owner = self[v<"Owner">];
    owner[v<"Spell">][v<"ArmorUp">].Call(v<"Play">, Value(owner[v<"damageDeal">]));
}
ZVS_FUNCTION_OF(CardSummonAttacksArmorUpBuff, GetDrawVar) {
    return spell::kit::Icon(Call(fn<"array_create">, 0), summoner_attack_cards_cpp::kArmorBuffIcon, kit::kNoFigure);
}

ZVS_CONSTRUCTOR(CardSummonAttacksArmorUp) {
    Inherit(script<"StructCard">);
    self[v<"Time">] = 5.0;
}
ZVS_METHOD(CardSummonAttacksArmorUp, GetNum) { return Value(self[v<"Time">]); }
ZVS_METHOD(CardSummonAttacksArmorUp, Play) {
    for (Value fighter : summoner_attack_cards_cpp::Side(self).Elements()) {
        const Value buff = New(script<"Buff">);
        self[v<"CardBuff">] = buff;
        buff[v<"Name">] = "AttacksGetArmor";
        buff[v<"Type">] = kit::Int64(kit::kBenefit);
        buff[v<"Activate">] = Method(m::CardSummonAttacksArmorUpBuff::Activate, buff.Object());
        buff[v<"PostAttack">] = Method(m::CardSummonAttacksArmorUpBuff::PostAttack, buff.Object());
        buff[v<"GetDrawVar">] = Method(m::CardSummonAttacksArmorUpBuff::GetDrawVar, buff.Object());
        buff.Call(v<"Init">, self, fighter);
    }
}

}  // namespace card
