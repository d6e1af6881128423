// The mage hero's second cards: attack and speed from the gathered casts, an attack at every
// cast, smoke bombs for casts, doubled meteorites, a handful of Nothing cards, the next summon
// card three times, more casts per cast, a taunting copy of the hero, casts at every attack, and
// the bunch of Nothing cards that holds none.
#include <cmath>

#include "game/card/card_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;
using namespace objects;

namespace mage_cast_summon_cards_cpp {
constexpr int32_t kMeteorDamageIcon = 14;
constexpr int32_t kCastIcon = 32;
constexpr int64_t kAttackFace = 2;
constexpr int64_t kSummonType = 21;
// What the copy's face shows, whatever hero it copies.
constexpr double kCopyAttack = 6;
constexpr double kCopyHp = 30;
Value Casts(const Value& card) { return card[v<"Hero">][v<"Spell">][v<"Meteorite">].Call(v<"Count">); }
Value CastIcon(ScriptFrame& f, int32_t frame) { return spell::kit::Icon(f.Call(fn<"array_create">, 0), frame, kit::kNoFigure); }
}  // namespace mage_cast_summon_cards_cpp

namespace mcs = mage_cast_summon_cards_cpp;

// --- CardAttackUpForCast: as much more attack as the casts gathered, for Time seconds ---

ZVS_CONSTRUCTOR(CardAttackUpForCast) {
    Inherit(script<"StructCard">);
    self[v<"Time">] = 5;
}
ZVS_METHOD(CardAttackUpForCast, AttackUp) { return mcs::Casts(self); }
ZVS_METHOD(CardAttackUpForCast, Stats) { return self[v<"Hero">][v<"Spell">][v<"AttackAdd">].Call(v<"GetDrawVar">, self.Call(v<"AttackUp">)); }
ZVS_METHOD(CardAttackUpForCast, GetNum) { return Value(self[v<"Time">]); }
ZVS_METHOD(CardAttackUpForCast, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Meteorite">].Call(v<"Text">); }
// Fixed at the play; the casts stay.
ZVS_METHOD(CardAttackUpForCast, Play) {
    self[v<"Hero">][v<"Spell">][v<"AttackAdd">].Call(v<"Play">, self.Call(v<"AttackUp">), self[v<"Time">], true);
}

// --- CardSpdUpForCast: Up on the attack time's divisor per cast gathered, for Time seconds ---

ZVS_CONSTRUCTOR(CardSpdUpForCast) {
    Inherit(script<"StructCard">);
    self[v<"Time">] = 3;
    self[v<"Up">] = 0.5;
}
ZVS_METHOD(CardSpdUpForCast, Count) { return mcs::Casts(self); }
ZVS_METHOD(CardSpdUpForCast, SpdUp) { return self.Call(v<"Count">) * self[v<"Up">]; }
ZVS_METHOD(CardSpdUpForCast, Stats) { return self[v<"Hero">][v<"Spell">][v<"AttackSpeedUp">].Call(v<"GetDrawVar">, self.Call(v<"SpdUp">)); }
ZVS_METHOD(CardSpdUpForCast, GetNum) { return kit::Numbers(*this, {Call(script<"get_percent">, self[v<"Up">]), self[v<"Time">]}); }
ZVS_METHOD(CardSpdUpForCast, Play) {
    self[v<"Hero">][v<"Spell">][v<"AttackSpeedUp">].Call(v<"Play">, self.Call(v<"SpdUp">), self[v<"Time">], true);
}

// --- CardAttackBySpellCast: for Time seconds an attack at every cast ---

ZVS_FUNCTION_OF(CardAttackBySpellCastBuff, Activate) {
    self.Call(v<"SubSpellCast">);
    self.Call(v<"SubTime">, self[v<"Creator">][v<"Time">]);
}
ZVS_FUNCTION_OF(CardAttackBySpellCastBuff, SpellCast) { self[v<"Owner">][v<"Spell">][v<"Attack">].Call(v<"Play">); }

ZVS_CONSTRUCTOR(CardAttackBySpellCast) {
    Inherit(script<"StructCard">);
    self[v<"Time">] = 4;
}
ZVS_METHOD(CardAttackBySpellCast, Stats) { return kit::Then(Call(fn<"array_create">, 0), mcs::kAttackFace); }
ZVS_METHOD(CardAttackBySpellCast, GetNum) { return Value(self[v<"Time">]); }
ZVS_METHOD(CardAttackBySpellCast, Play) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Activate">] = Method(m::CardAttackBySpellCastBuff::Activate, buff.Object());
    buff[v<"SpellCast">] = Method(m::CardAttackBySpellCastBuff::SpellCast, buff.Object());
    buff.Call(v<"Init">, self, self.Call(v<"GetHero">));
}

// --- CardSpendCastSummonSmoke: one smoke bomb and one more per Divider casts gathered, then the
// casts spent ---

ZVS_CONSTRUCTOR(CardSpendCastSummonSmoke) {
    Inherit(script<"StructCard">);
    self[v<"Divider">] = 2;
}
ZVS_METHOD(CardSpendCastSummonSmoke, Count) {
    double bombs = 1;
    const Value casts = self[v<"Hero">][v<"Buffs">].Call(v<"FindByName">, "Meteorite");
    if (casts != noone) bombs += std::trunc(std::trunc(Value(casts[v<"Stack">]).AsReal()) / std::trunc(Value(self[v<"Divider">]).AsReal()));
    return bombs;
}
ZVS_METHOD(CardSpendCastSummonSmoke, GetNum) { return kit::Numbers(*this, {Value(1), self[v<"Divider">]}); }
ZVS_METHOD(CardSpendCastSummonSmoke, Stats) { return self[v<"Hero">][v<"Spell">][v<"Summon">].Call(v<"GetDrawVar">, self.Call(v<"Count">)); }
ZVS_METHOD(CardSpendCastSummonSmoke, TextStats) { return Call(script<"GetTextKeyWord">, text<"SmokeBomb">); }
ZVS_METHOD(CardSpendCastSummonSmoke, Play) {
    const Value hero = self[v<"Hero">];
    const int64_t bombs = static_cast<int64_t>(Value(self.Call(v<"Count">)).AsReal());
    for (int64_t i = 0; i < bombs; ++i) hero[v<"Spell">][v<"Summon">].Call(v<"Play">, NewFrom(Value(Global()[v<"MobSmokeBomb">])));
    Value casts = hero[v<"Buffs">].Call(v<"FindByName">, "Meteorite");
    if (casts != noone) casts[v<"Stack">] = 0;
}

// --- CardMeteorDamageUp: meteorites XDamage times as strong until the fight ends ---

ZVS_FUNCTION_OF(CardMeteorDamageUpBuff, Activate) {
    self.Call(v<"SubFightEnd">);
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDraw">);
}
ZVS_FUNCTION_OF(CardMeteorDamageUpBuff, Update) {
    Value meteor = self[v<"Owner">][v<"Stat">][v<"MeteorBoy">];
    meteor[v<"CritDamagePercent">] = meteor[v<"CritDamagePercent">] * self[v<"Creator">][v<"XDamage">];
}
ZVS_FUNCTION_OF(CardMeteorDamageUpBuff, GetDrawVar) { return mcs::CastIcon(*this, mcs::kMeteorDamageIcon); }

ZVS_CONSTRUCTOR(CardMeteorDamageUp) {
    Inherit(script<"StructCard">);
    self[v<"XDamage">] = 2;
}
ZVS_METHOD(CardMeteorDamageUp, Play) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Name">] = "NextMeteorDamageUp";
    buff[v<"Activate">] = Method(m::CardMeteorDamageUpBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::CardMeteorDamageUpBuff::Update, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::CardMeteorDamageUpBuff::GetDrawVar, buff.Object());
    buff.Call(v<"Init">, self, self.Call(v<"GetHero">));
}

// --- CardDrawNothing: Count Nothing cards, one at a time ---

ZVS_CONSTRUCTOR(CardDrawNothing) {
    Inherit(script<"StructCard">);
    self[v<"Count">] = 8;
}
ZVS_METHOD(CardDrawNothing, GetNum) { return Value(self[v<"Count">]); }
ZVS_METHOD(CardDrawNothing, Stats) { return self[v<"Hero">][v<"Spell">][v<"Draw">].Call(v<"GetDrawVar">, self[v<"Count">]); }
ZVS_METHOD(CardDrawNothing, Play) {
    const Value draw = self[v<"Hero">][v<"Spell">][v<"Draw">];
    const int64_t count = static_cast<int64_t>(std::trunc(Value(self[v<"Count">]).AsReal()));
    for (int64_t i = 0; i < count; ++i) draw.Call(v<"PlayCard">, Call(script<"CreateCard">, Value(Meta[v<"Cards">][v<"Nothing">])));
}

// --- CardNextSummonCardTriple: the next summon card played plays PlayX times in all ---

ZVS_FUNCTION_OF(CardNextSummonCardTripleBuff, Activate) { self.Call(v<"SubCardPlay">); }
// Straight to the card's steps: no events, no check, no exhaust. Not timed, not ended by the
// fight: it waits for a summon card.
ZVS_FUNCTION_OF(CardNextSummonCardTripleBuff, CardPlay) {
    const Value card = Arg(0);
    if (!Call(script<"check_val">, card[v<"Type">], kit::Int64(mcs::kSummonType)).AsBool()) return;
    const int64_t replays = static_cast<int64_t>(std::trunc(Value(self[v<"Creator">][v<"PlayX">]).AsReal())) - 1;
    for (int64_t i = 0; i < replays; ++i) {
        card.Call(v<"PrePlay">);
        card.Call(v<"Play">);
    }
    self.Call(v<"End">);
}

ZVS_CONSTRUCTOR(CardNextSummonCardTriple) {
    Inherit(script<"StructCard">);
    self[v<"PlayX">] = 3;
}
ZVS_METHOD(CardNextSummonCardTriple, GetNum) { return Value(self[v<"PlayX">]); }
ZVS_METHOD(CardNextSummonCardTriple, Play) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Activate">] = Method(m::CardNextSummonCardTripleBuff::Activate, buff.Object());
    buff[v<"CardPlay">] = Method(m::CardNextSummonCardTripleBuff::CardPlay, buff.Object());
    buff.Call(v<"Init">, self, self.Call(v<"GetHero">));
}

// --- CardCastUp: for Time seconds every cast counts Up more ---

ZVS_FUNCTION_OF(CardCastUpBuff, Activate) {
    self[v<"Time">] = Value(self[v<"Creator">][v<"Time">]);
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDraw">);
    self.Call(v<"SubTime">, self[v<"Time">]);
}
ZVS_FUNCTION_OF(CardCastUpBuff, Update) { self[v<"Owner">][v<"Stat">][v<"MeteorBoy">][v<"ExtraAdd">] += self[v<"Creator">][v<"Up">]; }
ZVS_FUNCTION_OF(CardCastUpBuff, GetDrawVar) { return mcs::CastIcon(*this, mcs::kCastIcon); }

ZVS_CONSTRUCTOR(CardCastUp) {
    Inherit(script<"StructCard">);
    self[v<"Time">] = 4;
    self[v<"Up">] = 2;
}
ZVS_METHOD(CardCastUp, GetNum) { return kit::Numbers(*this, {self[v<"Up">], self[v<"Time">]}); }
ZVS_METHOD(CardCastUp, Play) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Name">] = "CastUp";
    buff[v<"Type">] = kit::Int64(kit::kBenefit);
    buff[v<"Activate">] = Method(m::CardCastUpBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::CardCastUpBuff::Update, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::CardCastUpBuff::GetDrawVar, buff.Object());
    buff.Call(v<"Init">, self, self.Call(v<"GetHero">));
}

// --- CardSummonCopy: a taunting copy of the chosen hero on its side, in the copy's body ---

ZVS_CONSTRUCTOR(CardSummonCopy) { Inherit(script<"StructCard">); }
ZVS_METHOD(CardSummonCopy, Stats) {
    const Value summon = self[v<"Hero">][v<"Spell">][v<"Summon">];
    return Call(script<"array_add">, summon.Call(v<"GetDrawAttack">, mcs::kCopyAttack), summon.Call(v<"GetDrawHp">, mcs::kCopyHp));
}
// A copy the side had no room for taunts all the same, as the summon's refusal leaves it.
ZVS_METHOD(CardSummonCopy, Play) {
    const Value copy = Call(script<"CreateHero">, Value(Meta[v<"HeroChosen">]));
    Value body = copy[v<"Draw">];
    body[v<"Sprite">] = Call(fn<"asset_get_index">, text<"sHeroCopy">);
    body[v<"SpriteIdle">] = noone;
    self[v<"Hero">][v<"Spell">][v<"Summon">].Call(v<"Play">, copy);
    Call(script<"AddTaunt">, copy);
}

// --- CardAttacksSpellMeteor: for Time seconds every attack of the hero casts as often as one
// meteorite takes ---

ZVS_FUNCTION_OF(CardAttacksSpellMeteorBuff, Activate) {
    self[v<"Time">] = Value(self[v<"Creator">][v<"Time">]);
    self.Call(v<"SubPostAttack">);
    self.Call(v<"SubDraw">);
    self.Call(v<"SubTime">, self[v<"Time">]);
}
ZVS_FUNCTION_OF(CardAttacksSpellMeteorBuff, PostAttack) {
    self[v<"Owner">][v<"Spell">][v<"Meteorite">].Call(v<"Play">, self[v<"Creator">].Call(v<"Cast">));
}
ZVS_FUNCTION_OF(CardAttacksSpellMeteorBuff, GetDrawVar) { return mcs::CastIcon(*this, mcs::kCastIcon); }

ZVS_CONSTRUCTOR(CardAttacksSpellMeteor) {
    Inherit(script<"StructCard">);
    self[v<"Time">] = 3;
}
ZVS_METHOD(CardAttacksSpellMeteor, Cast) { return self[v<"Hero">][v<"Stat">][v<"MeteorBoy">].Call(v<"GetTargetCast">); }
ZVS_METHOD(CardAttacksSpellMeteor, Stats) { return self[v<"Hero">][v<"Spell">][v<"Meteorite">].Call(v<"GetDrawVar">); }
ZVS_METHOD(CardAttacksSpellMeteor, GetNum) { return kit::Numbers(*this, {self[v<"Time">]}); }
ZVS_METHOD(CardAttacksSpellMeteor, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Meteorite">].Call(v<"Text">); }
ZVS_METHOD(CardAttacksSpellMeteor, Play) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Name">] = "AttacksSpellMeteor";
    buff[v<"Type">] = kit::Int64(kit::kBenefit);
    buff[v<"Activate">] = Method(m::CardAttacksSpellMeteorBuff::Activate, buff.Object());
    buff[v<"PostAttack">] = Method(m::CardAttacksSpellMeteorBuff::PostAttack, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::CardAttacksSpellMeteorBuff::GetDrawVar, buff.Object());
    buff.Call(v<"Init">, self, self.Call(v<"GetHero">));
}

// --- CardBunchNothing: plays the Nothing cards it holds (none is ever put there) ---

ZVS_CONSTRUCTOR(CardBunchNothing) {
    Inherit(script<"StructCard">);
    self[v<"array_nothing">] = Call(fn<"array_create">, 0);
}
ZVS_METHOD(CardBunchNothing, GetNum) { return Call(fn<"array_length">, self[v<"array_nothing">]); }
ZVS_METHOD(CardBunchNothing, Play) {
    const Value selector = oHand[v<"Selector">];
    for (Value held : Value(self[v<"array_nothing">]).Elements()) selector.Call(v<"PlayCard">, held);
}

}  // namespace card
