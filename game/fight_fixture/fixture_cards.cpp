// The fight fixture's deck: two small cards of each kind (fixtures, not catalogue cards), built on
// the card bases as catalogue cards are, its pet and the listener that says what happens to
// cards. The kinds: plain cards (FixtureStrike hits the hero's target, FixtureDraw deals two more
// cards), exhausting ones (FixtureSpark hits and is exhausted, FixtureFlare heals and is
// exhausted for the run), ethereal ones (FixtureMist hits, FixtureHaze heals; one left in the hand
// at a fight's end is discarded), and pet cards (FixtureBite, the pet's blow; FixtureTreat, a heal).
// The fixture's room is not the run room, where a drawn item takes the fight's hero: the cards
// take it themselves.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace fight_fixture {

using namespace zvs;
using namespace objects;

namespace fixture_cards {
constexpr int32_t kHeal = 3;
constexpr int32_t kDrawn = 2;
// The card faces' icons: attack, heal, cards drawn.
constexpr int32_t kAttackIcon = 2;
constexpr int32_t kHealIcon = 18;
constexpr int32_t kDrawIcon = 9;

Value Face(ScriptFrame& f, int32_t icon, const Value& number) {
    Value pairs = f.Call(fn<"array_create">, 0);
    pairs.Push(icon);
    pairs.Push(number);
    return pairs;
}
}  // namespace fixture_cards

// function FixtureCard() : StructCard() constructor
ZVS_CONSTRUCTOR(FixtureCard) {
    Inherit(script<"StructCard">);
    self[v<"Hero">] = Fight[v<"Hero">];
}

// function FixtureStrike() : FixtureCard() constructor: one blow of the hero at its target.
ZVS_CONSTRUCTOR(FixtureStrike) {
    Inherit(script<"FixtureCard">);
    self[v<"Targeting">] = 2;
}
ZVS_METHOD(FixtureStrike, Stats) { return fixture_cards::Face(*this, fixture_cards::kAttackIcon, 1); }
ZVS_METHOD(FixtureStrike, Play) { self[v<"Hero">][v<"Spell">][v<"Attack">].Call(v<"Play">, self.Call(v<"GetTarget">), 1, false); }

// function FixtureDraw() : FixtureCard() constructor: two cards dealt from the run's pool.
ZVS_CONSTRUCTOR(FixtureDraw) { Inherit(script<"FixtureCard">); }
ZVS_METHOD(FixtureDraw, Stats) { return fixture_cards::Face(*this, fixture_cards::kDrawIcon, fixture_cards::kDrawn); }
ZVS_METHOD(FixtureDraw, Play) {
    for (int32_t i = 0; i < fixture_cards::kDrawn; ++i) self[v<"Hero">][v<"Spell">][v<"Draw">].Call(v<"Play">);
}

// function FixtureHeal() : FixtureCard() constructor: the hero heals.
ZVS_CONSTRUCTOR(FixtureHeal) { Inherit(script<"FixtureCard">); }
ZVS_METHOD(FixtureHeal, Stats) { return fixture_cards::Face(*this, fixture_cards::kHealIcon, fixture_cards::kHeal); }
ZVS_METHOD(FixtureHeal, Play) { self[v<"Hero">][v<"Spell">][v<"Heal">].Call(v<"Play">, fixture_cards::kHeal); }

// function FixtureSpark() : FixtureStrike() constructor
ZVS_CONSTRUCTOR(FixtureSpark) { Inherit(script<"FixtureStrike">); }
ZVS_METHOD(FixtureSpark, Init) { self.Call(v<"SubExhaust">); }

// function FixtureFlare() : FixtureHeal() constructor
ZVS_CONSTRUCTOR(FixtureFlare) { Inherit(script<"FixtureHeal">); }
ZVS_METHOD(FixtureFlare, Init) {
    self[v<"Hyperexhaust">] = true;
    self.Call(v<"SubExhaust">);
}

// function FixtureMist() : FixtureStrike() constructor
ZVS_CONSTRUCTOR(FixtureMist) { Inherit(script<"FixtureStrike">); }
ZVS_METHOD(FixtureMist, Init) { self.Call(v<"SubEthereal">); }

// function FixtureHaze() : FixtureHeal() constructor
ZVS_CONSTRUCTOR(FixtureHaze) { Inherit(script<"FixtureHeal">); }
ZVS_METHOD(FixtureHaze, Init) { self.Call(v<"SubEthereal">); }

// function FixturePetCard() : StructPetCard() constructor
ZVS_CONSTRUCTOR(FixturePetCard) {
    Inherit(script<"StructPetCard">);
    self[v<"Hero">] = Fight[v<"Hero">];
}

// function FixtureBite() : FixturePetCard() constructor: the pet's blow at the hero's target.
ZVS_CONSTRUCTOR(FixtureBite) { Inherit(script<"FixturePetCard">); }
ZVS_METHOD(FixtureBite, Play) { self[v<"Pet">][v<"Spell">][v<"Attack">].Call(v<"Play">, self.Call(v<"GetHeroTarget">), 1, false); }

// function FixtureTreat() : FixturePetCard() constructor
ZVS_CONSTRUCTOR(FixtureTreat) { Inherit(script<"FixturePetCard">); }
ZVS_METHOD(FixtureTreat, Play) { self.Call(v<"GetHero">)[v<"Spell">][v<"Heal">].Call(v<"Play">, fixture_cards::kHeal); }

// function FixturePet() : StructFighter() constructor: its deck is set by the fixture.
ZVS_CONSTRUCTOR(FixturePet) {
    Inherit(script<"StructFighter">);
    self[v<"Name">] = "Pup";
    self[v<"Type">] = "Pet";
    self[v<"Side">] = "Good";
    self[v<"Cards">] = New(script<"List">);
    const Value stat = self[v<"Stat">];
    stat[v<"Hp">].Call(v<"Init">, 12);
    stat[v<"Attack">].Call(v<"Set">, 1);
    stat[v<"AttackTime">].Call(v<"Set">, 2);
}

// The listener: on the hero (draws, exhausts, pet cards) and on the fight's card lists (plays,
// discards), each said on the runner's output.
ZVS_FUNCTION_OF(FixtureListener, Activate) {
    self.Call(v<"SubDrawCard">);
    self.Call(v<"SubSpellExhaust">);
    self.Call(v<"SubPetCardPlay">);
    self.Call(v<"SubCardPlay">);
    self.Call(v<"SubCardDiscard">);
}
ZVS_FUNCTION_OF(FixtureListener, DrawCard) { Call(script<"FixtureSay">, Value("drew ") + Value(Arg(0)[v<"Name">])); }
ZVS_FUNCTION_OF(FixtureListener, SpellExhaust) { Call(script<"FixtureSay">, Value("exhausted ") + Value(Arg(0)[v<"Name">])); }
ZVS_FUNCTION_OF(FixtureListener, PetCardPlay) { Call(script<"FixtureSay">, Value("played ") + Value(Arg(0)[v<"Name">])); }
ZVS_FUNCTION_OF(FixtureListener, CardPlay) { Call(script<"FixtureSay">, Value("played ") + Value(Arg(0)[v<"Name">])); }
ZVS_FUNCTION_OF(FixtureListener, CardDiscard) { Call(script<"FixtureSay">, Value("discarded ") + Value(Arg(0)[v<"Name">])); }

// FixtureDeck(): the deck's entries into the run's pool (the drawing card at the base rarity, so the
// opening hand deals it, the others common), the plain strike as the neutral attack, the pet with its two cards beside the
// hero, and the listener on the hero.
ZVS_SCRIPT(FixtureDeck) {
    auto entry = [&](const ScriptName& card, const char* name, int32_t rarity) {
        return Struct({{v<"Card">, Method(card, Obj())}, {v<"Name">, name}, {v<"Rarity">, rarity}, {v<"Sprite">, 0},
                       {v<"Index">, 0}, {v<"Type">, 0}, {v<"Id">, name}});
    };
    const Value pool = Global()[v<"StaffControl">];
    const Value strike = entry(script<"FixtureStrike">, "Strike", 1);
    for (const Value& e : {strike, entry(script<"FixtureDraw">, "Draw", 0), entry(script<"FixtureSpark">, "Spark", 1),
                           entry(script<"FixtureFlare">, "Flare", 1), entry(script<"FixtureMist">, "Mist", 1),
                           entry(script<"FixtureHaze">, "Haze", 1)})
        pool.Call(v<"AddCard">, e);
    Meta[v<"Cards">][v<"NeutralAttack">] = strike;
    Meta[v<"PetCards">] = Struct({{v<"Bite">, Struct({{v<"Damage">, 1}})}});
    Global()[v<"StructPet">] = Method(script<"FixturePet">, Obj());
    const Value pet = New(script<"FixturePet">);
    Value(pet[v<"Cards">]).Call(v<"Add">, entry(script<"FixtureBite">, "Bite", 1), entry(script<"FixtureTreat">, "Treat", 1));
    Call(script<"AddPet">, pet);
    const Value listener = New(script<"Buff">);
    for (Obj b : With(listener)) {
        b[v<"Name">] = "FixtureListener";
        b[v<"Activate">] = Method(m::FixtureListener::Activate, b);
        b[v<"DrawCard">] = Method(m::FixtureListener::DrawCard, b);
        b[v<"SpellExhaust">] = Method(m::FixtureListener::SpellExhaust, b);
        b[v<"PetCardPlay">] = Method(m::FixtureListener::PetCardPlay, b);
        b[v<"CardPlay">] = Method(m::FixtureListener::CardPlay, b);
        b[v<"CardDiscard">] = Method(m::FixtureListener::CardDiscard, b);
    }
    listener.Call(v<"Init">, Value(Fight[v<"Hero">]));
    return Value();
}

}  // namespace fight_fixture
