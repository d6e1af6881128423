// The stance hero's random-stance, stance-buff and gear-upgrade cards: a random other stance,
// a random stance at every card played for a while, parry after each attack for a while, every
// stance entered afterwards twice as strong, and each worn gear remade at its highest rarity.
#include "game/card/card_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

namespace stance_random_buff_gear_cards_cpp {
constexpr int64_t kNoStance = 3;
constexpr int32_t kChangeBuffIcon = 19;
constexpr int32_t kParryBuffIcon = 7;
constexpr int32_t kDoubleBuffIcon = 22;
constexpr int64_t kFaceTicks = 60;
constexpr int64_t kOrdinaryStances = 3;
// One of the three ordinary stances other than the current one; from no stance or the secret
// stance any of the three (the secret stance's code lies past the choices' end).
void RandomStance(ScriptFrame& f, const Value& fighter) {
    const Value stance = fighter[v<"Spell">][v<"Stance">];
    Value choices = f.Call(fn<"array_create">, 0);
    for (int64_t s = 0; s < kOrdinaryStances; ++s) choices.Push(Value(static_cast<double>(s)));
    const Value cur = stance.Call(v<"Get">);
    if (cur.AsInt64() != kNoStance) f.Call(fn<"array_delete">, choices, cur, 1);
    stance.Call(v<"Play">, f.Call(script<"choose_in_array">, choices));
}
// The stance the face shows now, one per second of the game clock.
Value FaceStance() { return kit::Int64((objects::oTime[v<"Time">].AsInt64() / kFaceTicks) % kOrdinaryStances); }
Value BuffIcon(ScriptFrame& f, int32_t icon) { return spell::kit::Icon(f.Call(fn<"array_create">, 0), icon, kit::kNoFigure); }
}  // namespace stance_random_buff_gear_cards_cpp

// --- CardRandomStance: a random other stance ---

ZVS_CONSTRUCTOR(CardRandomStance) { Inherit(script<"StructCard">); }
ZVS_METHOD(CardRandomStance, Stats) {
    return self[v<"Hero">][v<"Spell">][v<"Stance">].Call(v<"GetDrawVar">, stance_random_buff_gear_cards_cpp::FaceStance());
}
ZVS_METHOD(CardRandomStance, TextStats) {
    return self[v<"Hero">][v<"Spell">][v<"Stance">].Call(v<"Text">, stance_random_buff_gear_cards_cpp::FaceStance());
}
ZVS_METHOD(CardRandomStance, Play) { stance_random_buff_gear_cards_cpp::RandomStance(*this, self[v<"Hero">]); }

// --- CardChangeStanceByCardPlay: for Time seconds a random stance at every card played ---

ZVS_FUNCTION_OF(CardChangeStanceByCardPlayBuff, Activate) {
    self.Call(v<"SubCardPlay">);
    self.Call(v<"SubDraw">);
    self.Call(v<"SubTime">, self[v<"Creator">][v<"Time">]);
}
ZVS_FUNCTION_OF(CardChangeStanceByCardPlayBuff, CardPlay) { stance_random_buff_gear_cards_cpp::RandomStance(*this, self[v<"Owner">]); }
ZVS_FUNCTION_OF(CardChangeStanceByCardPlayBuff, GetDrawVar) {
    return stance_random_buff_gear_cards_cpp::BuffIcon(*this, stance_random_buff_gear_cards_cpp::kChangeBuffIcon);
}

ZVS_CONSTRUCTOR(CardChangeStanceByCardPlay) {
    Inherit(script<"StructCard">);
    self[v<"Time">] = 4.0;
}
ZVS_METHOD(CardChangeStanceByCardPlay, GetNum) { return Value(self[v<"Time">]); }
// Made before the pipeline reports the play, so the card's own play already changes the stance.
ZVS_METHOD(CardChangeStanceByCardPlay, Play) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Name">] = "ChangeStanceByCardPlay";
    buff[v<"Activate">] = Method(m::CardChangeStanceByCardPlayBuff::Activate, buff.Object());
    buff[v<"CardPlay">] = Method(m::CardChangeStanceByCardPlayBuff::CardPlay, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::CardChangeStanceByCardPlayBuff::GetDrawVar, buff.Object());
    buff.Call(v<"Init">, self, self[v<"Hero">]);
}

// --- CardAttacksGetParry: for Time seconds one parry after each attack of the hero ---

ZVS_FUNCTION_OF(CardAttacksGetParryBuff, Activate) {
    self[v<"Time">] = Value(self[v<"Creator">][v<"Time">]);
    self.Call(v<"SubPostAttack">);
    self.Call(v<"SubDraw">);
    self.Call(v<"SubTime">, self[v<"Time">]);
}
ZVS_FUNCTION_OF(CardAttacksGetParryBuff, PostAttack) { self[v<"Owner">][v<"Spell">][v<"Parry">].Call(v<"Play">); }
ZVS_FUNCTION_OF(CardAttacksGetParryBuff, GetDrawVar) {
    return stance_random_buff_gear_cards_cpp::BuffIcon(*this, stance_random_buff_gear_cards_cpp::kParryBuffIcon);
}

ZVS_CONSTRUCTOR(CardAttacksGetParry) {
    Inherit(script<"StructCard">);
    self[v<"Time">] = 4.0;
}
ZVS_METHOD(CardAttacksGetParry, GetNum) { return Value(self[v<"Time">]); }
ZVS_METHOD(CardAttacksGetParry, Stats) { return self[v<"Hero">][v<"Spell">][v<"Parry">].Call(v<"GetDrawVar">, 1.0); }
ZVS_METHOD(CardAttacksGetParry, Play) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Name">] = "AttacksGetParry";
    buff[v<"Type">] = kit::Int64(kit::kBenefit);
    buff[v<"Activate">] = Method(m::CardAttacksGetParryBuff::Activate, buff.Object());
    buff[v<"PostAttack">] = Method(m::CardAttacksGetParryBuff::PostAttack, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::CardAttacksGetParryBuff::GetDrawVar, buff.Object());
    buff.Call(v<"Init">, self, self.Call(v<"GetHero">));
}

// --- CardDoubleStancePower: every stance entered for the rest of the fight twice as strong ---

ZVS_FUNCTION_OF(CardDoubleStancePowerBuff, Activate) {
    self.Call(v<"SubDraw">);
    self.Call(v<"SubFightEnd">);
    self.Call(v<"SubSpellStance">);
}
ZVS_FUNCTION_OF(CardDoubleStancePowerBuff, SpellStance) {
    Value stanceBuff = Arg(0);
    stanceBuff[v<"Power">] = stanceBuff[v<"Power">] * Value(2.0);
}
ZVS_FUNCTION_OF(CardDoubleStancePowerBuff, GetDrawVar) {
    return stance_random_buff_gear_cards_cpp::BuffIcon(*this, stance_random_buff_gear_cards_cpp::kDoubleBuffIcon);
}

ZVS_CONSTRUCTOR(CardDoubleStancePower) { Inherit(script<"StructCard">); }
ZVS_METHOD(CardDoubleStancePower, Play) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Name">] = "DoubleStancePower";
    buff[v<"Activate">] = Method(m::CardDoubleStancePowerBuff::Activate, buff.Object());
    buff[v<"SpellStance">] = Method(m::CardDoubleStancePowerBuff::SpellStance, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::CardDoubleStancePowerBuff::GetDrawVar, buff.Object());
    buff.Call(v<"Init">, self, self[v<"Hero">]);
}

// --- CardEquipGradeExhaust: each worn gear remade at its entry's highest rarity; exhausts ---

ZVS_CONSTRUCTOR(CardEquipGradeExhaust) {
    Inherit(script<"StructCard">);
    self.Call(v<"SubExhaust">);
}
// A snapshot first: each Equip rewrites the slot being walked.
ZVS_METHOD(CardEquipGradeExhaust, Play) {
    const Value gear = objects::Fight[v<"Hero">][v<"ListGear">];
    Value worn = Call(fn<"array_create">, 0);
    for (int32_t i = 0; i < gear.Call(v<"Length">).AsInt32(); ++i) worn.Push(gear.Call(v<"Find">, i));
    for (Value g : worn.Elements()) {
        if (g.IsInstanceof(script<"StructGearTemplate">)) continue;
        const Value entry = g[v<"MetaGear">];
        const Value rarities = entry[v<"Rarity">];
        const Value top = rarities[rarities.Length() - 1];
        Call(script<"CreateGear">, entry, top).Call(v<"Equip">);
    }
}

}  // namespace card
