// The pet hero's artifacts: five that each bring one pet (the first its starting one), pets
// stripped of their own cards for attack and armour, levels for pets when the hero poisons, and
// two with no catalogue entry: more levels per level-up, and an attack for every special pet card.
#include "game/artifact/artifact_kit.h"

namespace artifact {

using namespace zvs;
using namespace objects;

// --- the pet artifacts: one pet each, made once ---

// No buff is started; a second play (a change of hero) makes no second pet.
ZVS_FUNCTION_OF(ArtifactPetguyPet, Play) {
    if (self[v<"PetId">] != noone) return;
    self[v<"PetId">] = NewFrom(Value(self[v<"Pet">]));
    Call(script<"AddPet">, self[v<"PetId">]);
}

#define PETGUY_PET_ARTIFACT(Item, PetType)                            \
    ZVS_CONSTRUCTOR(Item) {                                           \
        Inherit(script<"StructArtifact">);                            \
        self[v<"Pet">] = Value(Global()[v<#PetType>]);                \
        self[v<"PetId">] = noone;                                     \
        self[v<"Play">] = Method(m::ArtifactPetguyPet::Play);         \
    }
PETGUY_PET_ARTIFACT(ArtifactPetSweety, PetSweety)
PETGUY_PET_ARTIFACT(ArtifactPetAttackSpeedUp, PetAttackSpeedUp)
PETGUY_PET_ARTIFACT(ArtifactPetEthereal, PetEthereal)
PETGUY_PET_ARTIFACT(ArtifactPetMark, PetMark)
PETGUY_PET_ARTIFACT(ArtifactPetDodge, PetDodge)
#undef PETGUY_PET_ARTIFACT

// --- ArtifactIncreaseLvlUp: LvlUp more levels from every level-up of a pet ---

ZVS_FUNCTION_OF(ArtifactIncreaseLvlUpBuff, Activate) { self.Call(v<"SubUpdate">); }
ZVS_FUNCTION_OF(ArtifactIncreaseLvlUpBuff, Update) {
    const Value pets = Value(Fight[v<"Pets">]).Call(v<"GetArray">);
    for (Value pet : pets.Elements()) {
        Value lvl = pet[v<"Stat">][v<"Lvl">];
        lvl[v<"ExtraAdd">] += self[v<"Creator">][v<"LvlUp">];
    }
}

ZVS_CONSTRUCTOR(ArtifactIncreaseLvlUp) {
    Inherit(script<"StructArtifact">);
    self[v<"LvlUp">] = 1;
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactIncreaseLvlUpBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactIncreaseLvlUpBuff, Update);
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactIncreaseLvlUp, GetNum) { return self[v<"LvlUp">]; }

// --- ArtifactDeactivatePetsBuffHero: pets keep only their basic cards; pet cards and levels help ---

// Every card but the three basic ones leaves each pet's card list.
ZVS_FUNCTION_OF(ArtifactDeactivatePetsBuffHeroBuff, RemovePetSpells) {
    const Value catalogue = Meta[v<"PetCards">];
    Value basic = Call(fn<"array_create">, 0);
    basic.Push(catalogue[v<"LvlUp">]);
    basic.Push(catalogue[v<"LvlDown">]);
    basic.Push(catalogue[v<"Bite">]);
    const Value pets = Value(Fight[v<"Pets">]).Call(v<"GetArray">);
    for (Value pet : pets.Elements()) {
        const Value cards = pet[v<"Cards">];
        for (int32_t i = cards.Call(v<"Length">).AsInt32() - 1; i >= 0; --i) {
            const Value card = cards.Call(v<"Find">, i);
            if (!Call(script<"check_val">, basic, card).AsBool()) cards.Call(v<"Remove">, card);
        }
    }
}
ZVS_FUNCTION_OF(ArtifactDeactivatePetsBuffHeroBuff, Activate) {
    self.Call(v<"RemovePetSpells">);
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubPreFightStart">);
}
ZVS_FUNCTION_OF(ArtifactDeactivatePetsBuffHeroBuff, Update) {
    self[v<"PetCards">] = 0;
    const Value cards = Value(oHand[v<"Cards">]).Call(v<"GetArray">);
    for (Value card : cards.Elements())
        if (card.IsInstanceof(script<"StructPetCard">)) self[v<"PetCards">] += 1;
    self[v<"Owner">][v<"Stat">][v<"Attack">][v<"Extra">] += self[v<"Creator">][v<"DamageUp">] * self[v<"PetCards">];
}
// Armour for the pets' levels, cast also for a sum of 0.
ZVS_FUNCTION_OF(ArtifactDeactivatePetsBuffHeroBuff, PreFightStart) {
    self.Call(v<"RemovePetSpells">);
    self[v<"Lvl">] = 0;
    const Value pets = Value(Fight[v<"Pets">]).Call(v<"GetArray">);
    for (Value pet : pets.Elements()) self[v<"Lvl">] += pet[v<"Stat">][v<"Lvl">].Call(v<"Get">);
    self[v<"Owner">][v<"Spell">][v<"ArmorUp">].Call(v<"Play">, self[v<"Lvl">]);
}

ZVS_CONSTRUCTOR(ArtifactDeactivatePetsBuffHero) {
    Inherit(script<"StructArtifact">);
    self[v<"DamageUp">] = 4;
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactDeactivatePetsBuffHeroBuff, RemovePetSpells);
    ARTIFACT_HANDLER(buff, ArtifactDeactivatePetsBuffHeroBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactDeactivatePetsBuffHeroBuff, Update);
    ARTIFACT_HANDLER(buff, ArtifactDeactivatePetsBuffHeroBuff, PreFightStart);
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactDeactivatePetsBuffHero, GetNum) { return self[v<"DamageUp">]; }

// --- ArtifactAttackByPetSpell: an attack for every pet card played but the three basic ones ---

ZVS_FUNCTION_OF(ArtifactAttackByPetSpellBuff, Activate) { self.Call(v<"SubPetCardPlay">); }
ZVS_FUNCTION_OF(ArtifactAttackByPetSpellBuff, PetCardPlay) {
    const Value card = Arg(0);
    const Value global = Global();
    for (const Value& basic : {Value(global[v<"PetCardBite">]), Value(global[v<"PetCardLvlUp">]), Value(global[v<"PetCardLvlDown">])})
        if (Call(fn<"is_instanceof">, card, basic).AsBool()) return;
    self[v<"Owner">][v<"Spell">][v<"Attack">].Call(v<"Play">);
}

ZVS_CONSTRUCTOR(ArtifactAttackByPetSpell) {
    Inherit(script<"StructArtifact">);
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactAttackByPetSpellBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactAttackByPetSpellBuff, PetCardPlay);
    self[v<"ArtifactBuff">] = buff;
}

// --- ArtifactLvlUpForPoison: a poison cast levels a random pet up by the target's poison ---

// Back at every fight's end to the level it had before, losing at most what it gave; it never
// ends, so it answers every later fight's end too.
ZVS_FUNCTION_OF(ArtifactPoisonLvlUpBuff, Activate) {
    self[v<"LvlUp">] = Value(self[v<"Creator">][v<"LvlUp">]);
    const Value pet = self[v<"Owner">];
    self[v<"CurrentLvl">] = pet[v<"Stat">][v<"Lvl">].Call(v<"Get">);
    pet[v<"Spell">][v<"LvlUp">].Call(v<"Play">, self[v<"LvlUp">]);
    self.Call(v<"SubFightEnd">);
}
ZVS_FUNCTION_OF(ArtifactPoisonLvlUpBuff, FightEnd) {
    const Value lvl = self[v<"Owner">][v<"Stat">][v<"Lvl">];
    const Value now = lvl.Call(v<"Get">);
    lvl.Call(v<"Set">, Call(fn<"clamp">, self[v<"CurrentLvl">], now - self[v<"LvlUp">], now));
}

ZVS_FUNCTION_OF(ArtifactLvlUpForPoisonBuff, Activate) { self.Call(v<"SubSpellPoison">); }
ZVS_FUNCTION_OF(ArtifactLvlUpForPoisonBuff, SpellPoison) {
    self[v<"LvlUp">] = Value(Arg(0)[v<"Stack">]);
    const Value pets = Fight[v<"Pets">];
    if (!(pets.Call(v<"Length">) > 0)) return;
    const Value pet = pets.Call(v<"FindRandom">);
    Value boost = New(script<"Buff">);
    ARTIFACT_HANDLER(boost, ArtifactPoisonLvlUpBuff, Activate);
    ARTIFACT_HANDLER(boost, ArtifactPoisonLvlUpBuff, FightEnd);
    boost.Call(v<"Init">, self, pet);
}

ZVS_CONSTRUCTOR(ArtifactLvlUpForPoison) {
    Inherit(script<"StructArtifact">);
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactLvlUpForPoisonBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactLvlUpForPoisonBuff, SpellPoison);
    self[v<"ArtifactBuff">] = buff;
}

}  // namespace artifact
