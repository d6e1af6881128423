// The knight's mark, bash, berserk and trick cards: a mark that draws a mark-triggering card
// first, an attack that stuns, armour cards drawn (one more while any enemy is marked), berserk
// for the fight with armour, armour lent for five seconds, and marks that grow with the hero's
// armour.
#include "game/card/card_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

namespace knight_mark_bash_berserk_cards_cpp {
// The armour-trick buff's icon, and the effect on its owner when the armour is taken back.
constexpr int32_t kArmorTrickBuffIcon = 6;
Value Pool(ScriptFrame& f) { return Value(f.Global()[v<"StaffControl">]); }
}  // namespace knight_mark_bash_berserk_cards_cpp

// --- CardMarkAndDraw: a mark-triggering card drawn at the moment of the play, then Mark marks ---

ZVS_CONSTRUCTOR(CardMarkAndDraw) {
    Inherit(script<"StructCard">);
    self[v<"Mark">] = 1;
    self[v<"Targeting">] = kit::Int64(kit::kTargetEnemies);
}
ZVS_METHOD(CardMarkAndDraw, Stats) {
    return kit::Then(self[v<"Hero">][v<"Spell">][v<"Mark">].Call(v<"GetDrawVar">, self[v<"Mark">]), kit::kDrawIcon);
}
ZVS_METHOD(CardMarkAndDraw, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Mark">].Call(v<"Text">); }
ZVS_METHOD(CardMarkAndDraw, Text) { return Call(script<"GetTextCard">, "MarkAndDraw"); }
ZVS_METHOD(CardMarkAndDraw, PrePlay) {
    self[v<"Hero">][v<"Spell">][v<"Draw">].Call(v<"Play">, knight_mark_bash_berserk_cards_cpp::Pool(*this)[v<"CardsTriggerMark">]);
}
ZVS_METHOD(CardMarkAndDraw, Play) {
    self[v<"Hero">][v<"Spell">][v<"Mark">].Call(v<"Play">, self.Call(v<"GetTarget">), self[v<"Mark">]);
}

// --- CardAttackAndBash: one attack, then a stun of Time seconds ---

ZVS_CONSTRUCTOR(CardAttackAndBash) {
    Inherit(script<"StructCard">);
    self[v<"Targeting">] = kit::Int64(kit::kTargetEnemies);
    self[v<"Time">] = 2;
}
ZVS_METHOD(CardAttackAndBash, Stats) {
    const Value spell = self[v<"Hero">][v<"Spell">];
    return Call(script<"array_add">, spell[v<"Attack">].Call(v<"GetDrawVar">, self.Call(v<"GetTarget">)),
                spell[v<"Bash">].Call(v<"GetDrawVar">, self[v<"Time">]));
}
ZVS_METHOD(CardAttackAndBash, Text) { return Call(script<"GetTextCard">, "AttackAndBash", self[v<"Time">]); }
ZVS_METHOD(CardAttackAndBash, Play) {
    const Value spell = self[v<"Hero">][v<"Spell">];
    spell[v<"Attack">].Call(v<"Play">, self.Call(v<"GetTarget">), 1, false);
    spell[v<"Bash">].Call(v<"Play">, self.Call(v<"GetTarget">), self[v<"Time">]);
}

// --- CardDrawArmorCheckMarkDraw: an armour card drawn, two while any enemy is marked ---

namespace knight_mark_bash_berserk_cards_cpp {
// The mark spell's check looks at every enemy, whatever target it is given.
int32_t Draws(ScriptFrame& f) {
    const Value mark = f.self[v<"Hero">][v<"Spell">][v<"Mark">];
    return mark.Call(v<"Check">, f.self.Call(v<"GetTarget">)).AsBool() ? 2 : 1;
}
}  // namespace knight_mark_bash_berserk_cards_cpp

ZVS_CONSTRUCTOR(CardDrawArmorCheckMarkDraw) {
    Inherit(script<"StructCard">);
    self[v<"Targeting">] = kit::Int64(kit::kTargetHeroTarget);
}
ZVS_METHOD(CardDrawArmorCheckMarkDraw, Stats) {
    const int32_t draws = knight_mark_bash_berserk_cards_cpp::Draws(*this);
    const Value face = self[v<"Hero">][v<"Spell">][v<"Draw">].Call(v<"GetDrawVar">, draws);
    return draws == 2 ? face : kit::Then(face, kit::kMarkCheckHint);
}
ZVS_METHOD(CardDrawArmorCheckMarkDraw, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Mark">].Call(v<"Text">); }
ZVS_METHOD(CardDrawArmorCheckMarkDraw, Text) { return Call(script<"GetTextCard">, "DrawArmorCheckMarkDraw"); }
ZVS_METHOD(CardDrawArmorCheckMarkDraw, Play) {
    const Value armorCards = knight_mark_bash_berserk_cards_cpp::Pool(*this)[v<"CardsArmor">];
    for (int32_t i = knight_mark_bash_berserk_cards_cpp::Draws(*this); i > 0; --i)
        self[v<"Hero">][v<"Spell">][v<"Draw">].Call(v<"Play">, armorCards);
}

// --- CardGetBerserk: berserk until the fight ends, and Armor ---

ZVS_CONSTRUCTOR(CardGetBerserk) {
    Inherit(script<"StructCard">);
    self[v<"Targeting">] = kit::Int64(kit::kTargetHero);
    self[v<"Armor">] = 10;
}
ZVS_METHOD(CardGetBerserk, Stats) {
    const Value spell = self[v<"Hero">][v<"Spell">];
    return Call(script<"array_add">, spell[v<"Berserk">].Call(v<"GetDrawVar">, kit::kNoFigure),
                spell[v<"ArmorUp">].Call(v<"GetDrawVar">, self[v<"Armor">]));
}
ZVS_METHOD(CardGetBerserk, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Berserk">].Call(v<"Text">); }
// A new berserk buff every play: the plays add up.
ZVS_METHOD(CardGetBerserk, Play) {
    const Value spell = self[v<"Hero">][v<"Spell">];
    spell[v<"Berserk">].Call(v<"Play">, kit::kUntilFightEnd);
    spell[v<"ArmorUp">].Call(v<"Play">, self[v<"Armor">]);
}

// --- CardArmorTrick: Armor now, and Armor taken back Time seconds later (not when the fight
// ends first) ---

ZVS_FUNCTION_OF(CardArmorTrickBuff, Activate) {
    self[v<"Time">] = Value(self[v<"Creator">][v<"Time">]);
    self[v<"ArmorReduce">] = Value(self[v<"Creator">][v<"Armor">]);
    self.Call(v<"SubDraw">);
    self.Call(v<"SubTime">, self[v<"Time">]);
}
// Exactly what the card lent, whatever the hero gained for it; never below 0.
ZVS_FUNCTION_OF(CardArmorTrickBuff, TimeEnd) {
    const Value owner = self[v<"Owner">];
    owner[v<"Stat">][v<"Armor">].Call(v<"Reduce">, self[v<"ArmorReduce">]);
    New(script<"StructEffect">, owner, Call(fn<"asset_get_index">, text<"sArmorTrickLoss">));
    self.Call(v<"End">);
}
ZVS_FUNCTION_OF(CardArmorTrickBuff, GetDrawVar) {
    return spell::kit::Icon(Call(fn<"array_create">, 0), knight_mark_bash_berserk_cards_cpp::kArmorTrickBuffIcon,
                            self[v<"ArmorReduce">]);
}

ZVS_CONSTRUCTOR(CardArmorTrick) {
    Inherit(script<"StructCard">);
    self[v<"Targeting">] = kit::Int64(kit::kTargetHero);
    self[v<"Armor">] = 20;
    self[v<"Time">] = 5;
}
ZVS_METHOD(CardArmorTrick, Stats) {
    return kit::Then(self[v<"Hero">][v<"Spell">][v<"ArmorUp">].Call(v<"GetDrawVar">, self[v<"Armor">]), kit::kArmorTrickHint);
}
ZVS_METHOD(CardArmorTrick, Text) { return Call(script<"GetTextCard">, "ArmorTrick", self[v<"Time">]); }
ZVS_METHOD(CardArmorTrick, Play) {
    self[v<"Hero">][v<"Spell">][v<"ArmorUp">].Call(v<"Play">, self[v<"Armor">]);
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Name">] = "ArmorTrick";
    buff[v<"Activate">] = Method(m::CardArmorTrickBuff::Activate, buff.Object());
    buff[v<"TimeEnd">] = Method(m::CardArmorTrickBuff::TimeEnd, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::CardArmorTrickBuff::GetDrawVar, buff.Object());
    buff.Call(v<"Init">, self, self.Call(v<"GetTarget">));
}

// --- CardMarkForArmor: one mark, and one more for every Coef whole points of the hero's armour ---

ZVS_CONSTRUCTOR(CardMarkForArmor) {
    Inherit(script<"StructCard">);
    self[v<"Targeting">] = kit::Int64(kit::kTargetEnemies);
    self[v<"Coef">] = 4;
}
// Both whole (cut toward zero) before the division: 11.9 armour is 11, 11 div 4 is 2.
ZVS_METHOD(CardMarkForArmor, Mark) {
    const auto armor = static_cast<int64_t>(self.Call(v<"GetHero">)[v<"Stat">][v<"Armor">].Call(v<"Get">).AsReal());
    const auto coef = static_cast<int64_t>(Value(self[v<"Coef">]).AsReal());
    return Value(double(armor / coef + 1));
}
ZVS_METHOD(CardMarkForArmor, Stats) { return self[v<"Hero">][v<"Spell">][v<"Mark">].Call(v<"GetDrawVar">, self.Call(v<"Mark">)); }
ZVS_METHOD(CardMarkForArmor, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Mark">].Call(v<"Text">); }
ZVS_METHOD(CardMarkForArmor, Text) { return Call(script<"GetTextCard">, "MarkForArmor", self[v<"Coef">]); }
ZVS_METHOD(CardMarkForArmor, Play) {
    self[v<"Hero">][v<"Spell">][v<"Mark">].Call(v<"Play">, self.Call(v<"GetTarget">), self.Call(v<"Mark">));
}

}  // namespace card
