// The pet hero's cards that act through buffs: an attack bonus that follows the count of cards
// played this fight while it lasts, and a timed buff that poisons every enemy at each blocked hit.
#include "game/card/card_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

// --- CardAttackUpForCardPlay: for Time seconds, as much more attack as cards played this fight ---

// Counts from the card's making on, in every fight; pet cards tell their own list, not the fight's.
ZVS_FUNCTION_OF(CardAttackUpForCardPlayCounter, Activate) {
    self.Call(v<"SubCardPlay">);
    self.Call(v<"SubPetCardPlay">);
    self.Call(v<"SubFightEnd">);
}
ZVS_FUNCTION_OF(CardAttackUpForCardPlayCounter, CardPlay) { self[v<"Creator">][v<"AttackAdd">] += 1; }
ZVS_FUNCTION_OF(CardAttackUpForCardPlayCounter, PetCardPlay) { self[v<"Creator">][v<"AttackAdd">] += 1; }
// The count starts again; the counter itself stays for the next fight.
ZVS_FUNCTION_OF(CardAttackUpForCardPlayCounter, FightEnd) { self[v<"Creator">][v<"AttackAdd">] = 0; }

ZVS_CONSTRUCTOR(CardAttackUpForCardPlay) {
    Inherit(script<"StructCard">);
    self[v<"Time">] = 6;
    self[v<"AttackAdd">] = 0;
}
ZVS_METHOD(CardAttackUpForCardPlay, AttackUp) { return Value(self[v<"AttackAdd">]); }
// No figure: the amount is whatever the count is while the bonus lasts.
ZVS_METHOD(CardAttackUpForCardPlay, Stats) {
    Value face = Call(fn<"array_create">, 0);
    face.Push(Value(3));
    face.Push(Value(noone));
    return face;
}
ZVS_METHOD(CardAttackUpForCardPlay, GetNum) { return Value(self[v<"Time">]); }
ZVS_METHOD(CardAttackUpForCardPlay, Init) {
    const Value buff = New(script<"Buff">);
    self[v<"PassiveCardBuff">] = buff;
    buff[v<"Activate">] = Method(m::CardAttackUpForCardPlayCounter::Activate, buff.Object());
    buff[v<"CardPlay">] = Method(m::CardAttackUpForCardPlayCounter::CardPlay, buff.Object());
    buff[v<"PetCardPlay">] = Method(m::CardAttackUpForCardPlayCounter::PetCardPlay, buff.Object());
    buff[v<"FightEnd">] = Method(m::CardAttackUpForCardPlayCounter::FightEnd, buff.Object());
    buff.Call(v<"Init">, self, self.Call(v<"GetHero">));
}
// The bonus is the method itself, asked every frame, so plays during the bonus raise it at once.
ZVS_METHOD(CardAttackUpForCardPlay, Play) {
    self[v<"Hero">][v<"Spell">][v<"AttackAdd">].Call(v<"Play">, self[v<"AttackUp">], self[v<"Time">], true);
}

// --- CardBlockApplyPoison: for Time seconds every blocked hit poisons each enemy by Poison ---

ZVS_FUNCTION_OF(CardBlockApplyPoisonBuff, Activate) {
    self.Call(v<"SubBlockDamage">);
    self.Call(v<"SubTime">, self[v<"Creator">][v<"Time">]);
    self.Call(v<"SubDraw">);
}
// The amount is the card's at each block, through the hero's poison for each enemy.
ZVS_FUNCTION_OF(CardBlockApplyPoisonBuff, BlockDamage) {
    const Value owner = self[v<"Owner">];
    const Value poison = owner[v<"Spell">][v<"Poison">];
    const Value enemies = owner.Call(v<"GetEnemies">);
    for (Value enemy : Value(enemies.Call(v<"GetArray">)).Elements()) poison.Call(v<"Play">, enemy, self[v<"Creator">][v<"Poison">]);
}

ZVS_CONSTRUCTOR(CardBlockApplyPoison) {
    Inherit(script<"StructCard">);
    self[v<"Time">] = 6;
    self[v<"Poison">] = 2;
}
ZVS_METHOD(CardBlockApplyPoison, GetNum) { return kit::Numbers(*this, {self[v<"Poison">], self[v<"Time">]}); }
ZVS_METHOD(CardBlockApplyPoison, Stats) { return self[v<"Hero">][v<"Spell">][v<"Poison">].Call(v<"GetDrawVar">, self[v<"Poison">]); }
ZVS_METHOD(CardBlockApplyPoison, Play) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Activate">] = Method(m::CardBlockApplyPoisonBuff::Activate, buff.Object());
    buff[v<"BlockDamage">] = Method(m::CardBlockApplyPoisonBuff::BlockDamage, buff.Object());
    buff.Call(v<"Init">, self, self.Call(v<"GetHero">));
}

}  // namespace card
