// The own cards of four pets: a timed attack bonus for the hero, a timed attack malus on the
// hero's target, free plays of random cards of the hand, and a bullet drawn from a bag that the
// pet's level fills with better kinds.
#include "game/card/card_kit.h"
#include "game/card/pet/pet_card_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;
using namespace objects;

namespace pet_timed_play_cards_cpp {
constexpr int32_t kMalusFrame = 4;
constexpr int32_t kMalusSprite = 458;
constexpr int32_t kMalusSound = 23;
// The free plays one play of the card may set off, its own picks and those of the free-play cards
// it picks (itself among them) all counted: each pick can set off as many again.
constexpr int32_t kMostFreePlays = 32;
int32_t depth = 0;
int32_t freePlays = 0;
}  // namespace pet_timed_play_cards_cpp

// --- PetCardDamageUp: half the pet's level in attack for Time seconds ---

ZVS_CONSTRUCTOR(PetCardDamageUp) {
    Inherit(script<"StructPetCard">);
    self[v<"Time">] = 3;
}
ZVS_METHOD(PetCardDamageUp, DamageUp) { return pet_kit::Amount(self, 0.5); }
ZVS_METHOD(PetCardDamageUp, Stats) {
    return spell::kit::Face(Call(fn<"array_create">, 0), pet_kit::kAttackUpIcon, self.Call(v<"DamageUp">));
}
ZVS_METHOD(PetCardDamageUp, GetNum) {
    Value values = Call(fn<"array_create">, 0);
    values.Push(self.Call(v<"DamageUp">));
    return values;
}
ZVS_METHOD(PetCardDamageUp, Play) {
    if (!pet_kit::HasPet(self)) return;
    const Value bonus = self.Call(v<"DamageUp">);
    if (bonus > 0) self.Call(v<"GetHero">)[v<"Spell">][v<"AttackAdd">].Call(v<"Play">, bonus, self[v<"Time">], true);
    self[v<"Pet">].Call(v<"Trigger">);
}

// --- PetCardDamageDown: half the pet's level off the hero's target's attack for Time seconds ---

// The malus is taken once, when the buff starts: a later level changes only later plays.
ZVS_FUNCTION_OF(PetCardDamageDownMalus, Activate) {
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubTime">, self[v<"Creator">][v<"Time">]);
    self.Call(v<"SubDraw">);
    self[v<"DamageDown">] = self[v<"Creator">].Call(v<"DamageDown">);
}
ZVS_FUNCTION_OF(PetCardDamageDownMalus, Update) {
    Value attack = self[v<"Owner">][v<"Stat">][v<"Attack">];
    attack[v<"Extra">] -= self[v<"DamageDown">];
}
ZVS_FUNCTION_OF(PetCardDamageDownMalus, GetDrawVar) {
    return spell::kit::Icon(Call(fn<"array_create">, 0), pet_timed_play_cards_cpp::kMalusFrame, spell::kit::kNoFigure);
}

ZVS_CONSTRUCTOR(PetCardDamageDown) {
    Inherit(script<"StructPetCard">);
    self[v<"Time">] = 3;
}
ZVS_METHOD(PetCardDamageDown, DamageDown) { return pet_kit::Amount(self, 0.5); }
ZVS_METHOD(PetCardDamageDown, Stats) {
    return spell::kit::Face(Call(fn<"array_create">, 0), pet_kit::kAttackDownIcon, self.Call(v<"DamageDown">));
}
ZVS_METHOD(PetCardDamageDown, GetNum) {
    Value values = Call(fn<"array_create">, 0);
    values.Push(self.Call(v<"DamageDown">));
    values.Push(self[v<"Time">]);
    return values;
}
// A hero without a target puts the malus on nobody.
ZVS_METHOD(PetCardDamageDown, Play) {
    using namespace pet_timed_play_cards_cpp;
    if (!pet_kit::HasPet(self)) return;
    const Value target = self.Call(v<"GetHeroTarget">);
    if (self.Call(v<"DamageDown">) > 0 && target.IsStruct()) {
        const Value malus = New(script<"Buff">);
        self[v<"CardBuff">] = malus;
        malus[v<"Type">] = kit::Int64(kit::kDebuff);
        malus[v<"Activate">] = Method(m::PetCardDamageDownMalus::Activate, malus.Object());
        malus[v<"Update">] = Method(m::PetCardDamageDownMalus::Update, malus.Object());
        malus[v<"GetDrawVar">] = Method(m::PetCardDamageDownMalus::GetDrawVar, malus.Object());
        malus.Call(v<"Init">, self, target);
        New(script<"StructEffect">, target, kMalusSprite, kMalusSound);
    }
    self[v<"Pet">].Call(v<"Trigger">);
}

// --- PetCardPlayCard: a fifth of the pet's level in random cards of the hand played for free ---

ZVS_CONSTRUCTOR(PetCardPlayCard) { Inherit(script<"StructPetCard">); }
ZVS_METHOD(PetCardPlayCard, CardNum) { return pet_kit::Amount(self, 0.2); }
ZVS_METHOD(PetCardPlayCard, Stats) { return self[v<"Hero">][v<"Spell">][v<"Draw">].Call(v<"GetDrawVar">, self.Call(v<"CardNum">)); }
ZVS_METHOD(PetCardPlayCard, GetNum) { return self.Call(v<"CardNum">); }
// Each pick's own PrePlay and Play, the card staying in the hand; this card may pick itself, so
// the picks of one play and of those it sets off stop at a count.
ZVS_METHOD(PetCardPlayCard, Play) {
    using namespace pet_timed_play_cards_cpp;
    if (!pet_kit::HasPet(self)) return;
    if (depth == 0) freePlays = 0;
    ++depth;
    const int64_t count = Value(self.Call(v<"CardNum">)).AsInt64();
    for (int64_t i = 0; i < count && freePlays < kMostFreePlays; ++i) {
        const Value picked = oHand[v<"Cards">].Call(v<"FindRandom">);
        if (picked == Value(noone)) continue;
        ++freePlays;
        picked.Call(v<"PrePlay">);
        picked.Call(v<"Play">);
    }
    --depth;
    self[v<"Pet">].Call(v<"Trigger">);
}

// --- PetCardBullet: one bullet from a bag of 20 crappy ones and better kinds by the pet's level ---

ZVS_CONSTRUCTOR(PetCardBullet) { Inherit(script<"StructPetCard">); }
ZVS_METHOD(PetCardBullet, BulletChoose) {
    Value bag = Call(fn<"array_create">, 20, 0);
    const auto add = [&](int64_t kind, double count) {
        for (int64_t i = 0; i < static_cast<int64_t>(count); ++i) bag.Push(kind);
    };
    add(1, 10 + pet_kit::Level(self));
    add(2, 5 + 2 * pet_kit::Level(self));
    add(3, 3 * pet_kit::Level(self));
    add(4, std::trunc(pet_kit::Level(self) / 10));
    return Call(script<"choose_in_array">, bag);
}
ZVS_METHOD(PetCardBullet, Stats) { return self[v<"Hero">][v<"Spell">][v<"Bullet">].Call(v<"GetDrawVar">); }
ZVS_METHOD(PetCardBullet, Play) {
    if (!pet_kit::HasPet(self)) return;
    if (pet_kit::Level(self) > 0) self.Call(v<"GetHero">)[v<"Spell">][v<"Bullet">].Call(v<"Play">, self.Call(v<"BulletChoose">));
    self[v<"Pet">].Call(v<"Trigger">);
}

}  // namespace card
