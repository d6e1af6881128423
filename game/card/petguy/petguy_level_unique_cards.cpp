// The pet hero's cards on the pets' levels, and its unique card: poison as strong as the highest
// pet level, a few seconds in which no pet loses a level, half the run's pool exhausted for the
// artifact that brings the dodge pet, and LvlUp levels for every pet.
#include "game/card/card_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;
using namespace objects;

namespace petguy_level_unique_cards_cpp {
Value SpellOf(const Value& card, const VarName& spell) { return card[v<"Hero">][v<"Spell">][spell]; }
Value PetsNow() { return Value(Fight[v<"Pets">]).Call(v<"GetArray">); }
}  // namespace petguy_level_unique_cards_cpp

namespace plu = petguy_level_unique_cards_cpp;

// --- CardPoisonForPetLvl: as much poison on the target as the highest pet level ---

ZVS_CONSTRUCTOR(CardPoisonForPetLvl) {
    Inherit(script<"StructCard">);
    self[v<"Count">] = 0.0;
}
ZVS_METHOD(CardPoisonForPetLvl, CountPoison) {
    self[v<"Count">] = 0;
    for (Value pet : plu::PetsNow().Elements()) {
        const Value level = pet[v<"Stat">][v<"Lvl">].Call(v<"Get">);
        if (level > Value(self[v<"Count">])) self[v<"Count">] = level;
    }
    return Value(self[v<"Count">]);
}
ZVS_METHOD(CardPoisonForPetLvl, Stats) { return plu::SpellOf(self, v<"Poison">).Call(v<"GetDrawVar">, self.Call(v<"CountPoison">)); }
ZVS_METHOD(CardPoisonForPetLvl, Play) {
    const Value target = self.Call(v<"GetTarget">);
    plu::SpellOf(self, v<"Poison">).Call(v<"Play">, target, self.Call(v<"CountPoison">));
}

// --- CardCantReducePetLvl: for Time seconds no pet loses a level ---

// Works by its name alone: the level-down spell looks for it on the fight's hero.
ZVS_FUNCTION_OF(CardCantReducePetLvlWard, Activate) { self.Call(v<"SubTime">, self[v<"Creator">][v<"Time">]); }

ZVS_CONSTRUCTOR(CardCantReducePetLvl) {
    Inherit(script<"StructCard">);
    self[v<"Time">] = 4.0;
}
ZVS_METHOD(CardCantReducePetLvl, GetNum) { return Value(self[v<"Time">]); }
ZVS_METHOD(CardCantReducePetLvl, Play) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Name">] = "CantReducePetLvl";
    buff[v<"Activate">] = Method(m::CardCantReducePetLvlWard::Activate, buff.Object());
    buff.Call(v<"Init">, self, self.Call(v<"GetHero">));
}

// --- CardAddPetUnique: unique; half the run's pool exhausted, then the dodge pet's artifact ---

ZVS_CONSTRUCTOR(CardAddPetUnique) { Inherit(script<"StructCard">); }
// Its entry leaves the pool as the card is made, so no second copy is dealt this run.
ZVS_METHOD(CardAddPetUnique, Init) { self.Call(v<"SubUniq">); }
// Each exhaust picks again from the pool as it now stands: as many different entries go.
ZVS_METHOD(CardAddPetUnique, Play) {
    const Value pool = Value(Global()[v<"StaffControl">])[v<"Cards">];
    const int64_t exhausts = static_cast<int64_t>(Value(pool.Call(v<"Length">)).AsReal()) / 2;
    const Value exhaust = plu::SpellOf(self, v<"Exhaust">);
    for (int64_t i = 0; i < exhausts; ++i) exhaust.Call(v<"Exhaust">, pool.Call(v<"FindRandom">), false);
    Call(script<"CreateArtifact">, Value(Meta[v<"Artifacts">][v<"PetguyPetDodge">])).Call(v<"Equip">);
}

// --- CardAllPetLvlUp: LvlUp levels for every pet of the fight ---

ZVS_CONSTRUCTOR(CardAllPetLvlUp) {
    Inherit(script<"StructCard">);
    self[v<"LvlUp">] = 10.0;
}
ZVS_METHOD(CardAllPetLvlUp, GetNum) { return Value(self[v<"LvlUp">]); }
ZVS_METHOD(CardAllPetLvlUp, Stats) { return plu::SpellOf(self, v<"LvlUp">).Call(v<"GetDrawVar">, self[v<"LvlUp">]); }
ZVS_METHOD(CardAllPetLvlUp, Play) {
    for (Value pet : plu::PetsNow().Elements()) pet[v<"Spell">][v<"LvlUp">].Call(v<"Play">, self[v<"LvlUp">]);
}

}  // namespace card
