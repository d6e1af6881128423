// The additions of card_world.h to SpellWorld.
#include "tests/game/card/card_world.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "runner/script/registry/function_registry.h"

namespace card_world {

using namespace zvs;

namespace {
// Appends to the global log of the card tests.
void Note(const Value& what) {
    // The log lives in a global, so any handler can append to it whatever its self is. It must
    // already be a string: SetUp sets it to "" before the first note.
    Obj global(GlobalStruct_Get());
    global[v<"card_log">] = Value(global[v<"card_log">]) + what;
}
// A struct is logged by its Name, anything else as its own value, so a handler can pass on its
// argument without checking its kind.
Value NameOf(const Value& thing) { return thing.IsStruct() ? Value(thing[v<"Name">]) : thing; }

// The card sprites by name (see card_world.h), the gear's as FightWorld answers them.
void FakeAssetIndex(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    // Without an argument the name stays null, which both loops below test before comparing, and
    // the answer is -1.
    const char* name = argc > 0 ? RValue_StringText(args[0]) : nullptr;
    // The order matters: the handle is 900 plus the position, so sCardShirt is 900,
    // sCardShirtCurse 901 and sCardUniq 906. FakeSpriteFrames relies on the first two.
    const char* cards[] = {"sCardShirt", "sCardShirtCurse", "sCardRarityFrame", "sCardTypeBadge",
                           "sCardExhaust", "sCardEthereal", "sCardUniq"};
    const char* gear[] = {"sGearShirt", "sGearSlotWeapon", "sGearSlotHead", "sGearSlotBoots"};
    // The answer for a name in neither table, as asset_get_index gives for an unknown asset; a
    // match below overwrites it.
    result.InitReal(-1);
    for (int i = 0; name && i < 7; ++i)
        if (std::strcmp(name, cards[i]) == 0) result.InitReal(900 + i);
    for (int i = 0; name && i < 4; ++i)
        if (std::strcmp(name, gear[i]) == 0) result.InitReal(950 + i);
}
// The card backs hold 24 frames (four rows of six rarities), the gear's shirt 36, others 6.
void FakeSpriteFrames(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    const double sprite = argc > 0 ? args[0].AsReal() : -1;
    // 900 and 901 are the two card shirts and 950 is sGearShirt, as numbered in FakeAssetIndex.
    // Reordering the arrays there would give the frame counts to the wrong sprites.
    result.InitReal(sprite == 900 || sprite == 901 ? 24 : sprite == 950 ? 36 : 6);
}
// The white shader's alpha as set: "alpha <handle> <value>;".
std::string& UniformsText() {
    // Built at first use and kept for the whole process, so text left by one test would reach the
    // next if SetUp did not clear it.
    static std::string set;
    return set;
}
void FakeUniform(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    char line[64];
    // Handle 3 with value 0.5 adds "alpha 3 0.5;". A missing argument is written as 0, and
    // snprintf cuts a longer line to the buffer.
    std::snprintf(line, sizeof line, "alpha %g %g;", argc > 0 ? args[0].AsReal() : 0, argc > 1 ? args[1].AsReal() : 0);
    UniformsText() += line;
    result.InitUndefined();
}
}  // namespace

// --- the listener ---
#define CARD_WORLD_HEARS(Event)                                                                   \
    ZVS_FUNCTION_OF(CardTestListener, Event) {                                                    \
        Note(Value(self[v<"label">]) + Value(#Event "(") + NameOf(Arg(0)).String() + Value(");")); \
    }
CARD_WORLD_HEARS(PrePreCardPlay)
CARD_WORLD_HEARS(PreCardPlay)
CARD_WORLD_HEARS(CardPlay)
CARD_WORLD_HEARS(CardDiscard)
CARD_WORLD_HEARS(PetCardPlay)
CARD_WORLD_HEARS(DrawCard)
CARD_WORLD_HEARS(SpellExhaust)
CARD_WORLD_HEARS(SpellUnexhaust)
CARD_WORLD_HEARS(SpellSummon)
#undef CARD_WORLD_HEARS
ZVS_FUNCTION_OF(CardTestListener, Activate) {
    // Each call here needs a handler made by the macro above and bound in CardWorld::Listener; a
    // new event has to be added in all three places.
    self.Call(v<"SubPrePreCardPlay">);
    self.Call(v<"SubPreCardPlay">);
    self.Call(v<"SubCardPlay">);
    self.Call(v<"SubCardDiscard">);
    self.Call(v<"SubPetCardPlay">);
    self.Call(v<"SubDrawCard">);
    self.Call(v<"SubSpellExhaust">);
    self.Call(v<"SubSpellUnexhaust">);
    self.Call(v<"SubSpellSummon">);
}

// --- the hand's stand-in ---

// The selector: PlayCard(card) through the selector's steps, Discard(card) of every copy.
ZVS_FUNCTION_OF(CardTestSelector, PlayCard) {
    const Value card = Arg(0);
    // 4 is the hand's object index, the same as kHand below. The selector is a plain struct bound
    // to itself, so it has to reach the hand by this number.
    const Value hand = Value(4);
    // A card already played in this step is passed over before any listener hears of it. The
    // hand's end step clears the list, after which the card can be played again.
    if (Value(hand[v<"RemoveCards">]).Call(v<"Find">, card) != Value(-1)) return;
    // Recorded before anyone can stop or refuse the play, so a stopped or refused card also leaves
    // the hand at the end step.
    Value(hand[v<"RemoveCards">]).Call(v<"Add">, card);
    New(script<"StructCardPlayAnimation">, card, Value(card[v<"Exhaust">]).AsBool() ? 793 : 589);
    const Value listeners = Value(Value(2)[v<"ListBuffPrePreCardPlay">]).Call(v<"GetArray">);
    for (Value buff : listeners.Elements()) buff.Call(v<"PrePreCardPlay">, card);
    // Read after the loop, so a listener that sets DisablePlay stops the card but does not keep
    // the later listeners from being told.
    if (!Value(self[v<"DisablePlay">]).AsBool()) {
        // Runs also when the hand may not play yet: the pre-card-play listeners hear of the card
        // at once, and only PlayCard is put off until the end step finds CanPlay true.
        card.Call(v<"PrePlayCard">);
        if (Value(hand[v<"CanPlay">]).AsBool()) card.Call(v<"PlayCard">);
        else Value(hand[v<"ListPrePlay">]).Call(v<"Add">, card);
    }
    // Reset whether or not the play was stopped, so one stop does not carry over to the next card.
    self[v<"DisablePlay">] = false;
}
ZVS_FUNCTION_OF(CardTestSelector, Discard) {
    const Value card = Arg(0);
    const Value hand = Value(4);
    // Separate from RemoveCards because the end step treats the two differently: a played card
    // loses one copy, a discarded one goes whatever its Number.
    Value(hand[v<"RemoveCardsAll">]).Call(v<"Add">, card);
    const Value discarded = hand[v<"Discarded">];
    // Discarding the same card twice in a step still lists it once here.
    if (discarded.Call(v<"Find">, card) == Value(-1)) discarded.Call(v<"Add">, card);
}

ZVS_FUNCTION_OF(CardTestHand, AddToHand) {
    const Value card = Arg(0);
    // No card is handed back unchanged, so the undefined that GetCard gives for an empty pool can
    // be passed straight in.
    if (card == noone || card.IsUndefined()) return Value(card);
    // Equal cards are not merged here; a test that wants several copies sets Number on the card
    // itself.
    Value(self[v<"Cards">]).Call(v<"Add">, card);
    return card;
}
ZVS_FUNCTION_OF(CardTestHand, AddPetCardToHand) {
    const Value card = Arg(0);
    if (card == noone || card.IsUndefined()) return;
    Note(Value("Dealt(") + NameOf(card).String() + Value(");"));
    // Without a position the card goes to the front of the hand, index 0.
    Value(self[v<"Cards">]).Call(v<"Insert">, Arg(1).IsUndefined() ? Value(0) : Value(Arg(1)), card);
}
ZVS_FUNCTION_OF(CardTestHand, GetCards) { return Value(self[v<"Cards">]); }

ZVS_EVENT(CardTestHand, Create, 0) {
    self[v<"Cards">] = New(script<"List">);
    self[v<"RemoveCards">] = New(script<"List">);
    self[v<"RemoveCardsAll">] = New(script<"List">);
    self[v<"Discarded">] = New(script<"List">);
    self[v<"ListPrePlay">] = New(script<"List">);
    // Plays take effect at once by default; a test sets this false to make cards wait in
    // ListPrePlay.
    self[v<"CanPlay">] = true;
    const Value selector = Struct({{v<"DisablePlay">, false}});
    // Bound to the selector, so that self in PlayCard is the struct holding DisablePlay, not the
    // hand.
    selector[v<"PlayCard">] = Method(m::CardTestSelector::PlayCard, selector.Object());
    selector[v<"Discard">] = Method(m::CardTestSelector::Discard, selector.Object());
    self[v<"Selector">] = selector;
    self[v<"AddToHand">] = Method(m::CardTestHand::AddToHand);
    self[v<"AddPetCardToHand">] = Method(m::CardTestHand::AddPetCardToHand);
    self[v<"GetCards">] = Method(m::CardTestHand::GetCards);
}

// End step: one copy of each played card and every copy of each discarded one leave the hand;
// then the first waiting card is played, while the hand may play.
ZVS_EVENT(CardTestHand, Step, 2) {
    const Value cards = self[v<"Cards">];
    const Value played = self[v<"RemoveCards">];
    // Walks the played cards rather than the hand, so cards can be removed from the hand inside
    // the loop.
    for (Value card : Value(played.Call(v<"GetArray">)).Elements()) {
        // With Number 2, one play leaves 1 and the card stays in the hand; with Number 1 it
        // reaches 0 and the card goes.
        card[v<"Number">] -= 1;
        if (Value(card[v<"Number">]) <= 0) cards.Call(v<"Remove">, card);
    }
    played.Call(v<"Clear">);
    const Value discarded = self[v<"RemoveCardsAll">];
    // Number is not looked at: a discarded card with three copies leaves in one go.
    for (Value card : Value(discarded.Call(v<"GetArray">)).Elements()) cards.Call(v<"Remove">, card);
    discarded.Call(v<"Clear">);
    const Value waiting = self[v<"ListPrePlay">];
    // At most one waiting card is played a step, in the order they were queued. These cards left
    // the hand in an earlier pass or just above, so waiting does not keep them in it.
    if (Value(self[v<"CanPlay">]).AsBool() && waiting.Call(v<"Length">) > 0) {
        const Value card = waiting.Call(v<"Find">, 0);
        // PlayCard alone: PrePlayCard already ran when the selector queued the card, and calling
        // it again would tell the pre-card-play listeners twice.
        card.Call(v<"PlayCard">);
        waiting.Call(v<"Remove">, card);
    }
}

// --- the pool's stand-in ---
ZVS_FUNCTION_OF(CardTestPool, AddCard) { Value(self[v<"Cards">]).Call(v<"Add">, Arg(0)); }
ZVS_FUNCTION_OF(CardTestPool, RemoveCard) { Value(self[v<"Cards">]).Call(v<"Remove">, Arg(0)); }
ZVS_FUNCTION_OF(CardTestPool, GetCard) {
    // Always the first entry of the given list, or of the pool when no list is given, so a test
    // decides the drawn card by the order of the entries.
    const Value list = Arg(0).IsUndefined() ? Value(self[v<"Cards">]) : Value(Arg(0));
    if (!(list.Call(v<"Length">) > 0)) return Value();
    // GetCard itself takes nothing out of the list; an entry leaves the pool when the card does
    // so, as a unique card's Init or an exhaust.
    return Call(script<"CreateCard">, list.Call(v<"Find">, 0));
}
ZVS_FUNCTION_OF(CardTestPool, GetTagCard) {
    const Value tagged = New(script<"List">);
    for (Value entry : Value(Value(self[v<"Cards">]).Call(v<"GetArray">)).Elements())
        if (Call(script<"check_val">, entry[v<"Type">], Arg(0)).AsBool()) tagged.Call(v<"Add">, entry);
    // The list is passed even when no entry matched. An empty list then gives undefined, whereas
    // passing none would draw from the whole pool.
    return self.Call(v<"GetCard">, tagged);
}
ZVS_FUNCTION_OF(CardTestPool, GetPetCard) {
    const Value pet = Arg(0);
    // The first card of the pet's own deck, which is the bite for a pet made by CardWorld::Pet.
    return Call(script<"CreatePetCard">, pet, Value(pet[v<"Cards">]).Call(v<"Find">, 0));
}
ZVS_CONSTRUCTOR(CardTestPool) {
    self[v<"Cards">] = New(script<"List">);
    self[v<"Exhausted">] = New(script<"List">);
    self[v<"HyperExhausted">] = New(script<"List">);
    self[v<"AddCard">] = Method(m::CardTestPool::AddCard);
    self[v<"RemoveCard">] = Method(m::CardTestPool::RemoveCard);
    self[v<"GetCard">] = Method(m::CardTestPool::GetCard);
    self[v<"GetTagCard">] = Method(m::CardTestPool::GetTagCard);
    self[v<"GetPetCard">] = Method(m::CardTestPool::GetPetCard);
}

// --- the test cards ---

// function CardTestStrike() : StructCard() constructor
ZVS_CONSTRUCTOR(CardTestStrike) {
    Inherit(script<"StructCard">);
    // With the hero's attack of 5 from Cast, one play deals 2 x 5 = 10 and takes the enemy from 60
    // to 50.
    self[v<"Count">] = 2;
    self[v<"Targeting">] = 2;
}
ZVS_METHOD(CardTestStrike, Stats) {
    // Uses the same target and Count as Play, so the face shows the number for the attack that
    // would be made.
    return self[v<"Hero">][v<"Spell">][v<"Attack">].Call(v<"GetDrawVar">, self.Call(v<"GetTarget">), self[v<"Count">]);
}
ZVS_METHOD(CardTestStrike, GetNum) {
    Value numbers = Call(fn<"array_create">, 0);
    numbers.Push(self[v<"Count">]);
    return numbers;
}
ZVS_METHOD(CardTestStrike, Play) {
    // Noted before the attack, so anything the hit logs comes after the play itself.
    Note(Value("Play(") + Value(self[v<"Name">]) + Value(");"));
    self[v<"Hero">][v<"Spell">][v<"Attack">].Call(v<"Play">, self.Call(v<"GetTarget">), self[v<"Count">], false);
}

// function CardTestTwin() : CardTestStrike() constructor
ZVS_CONSTRUCTOR(CardTestTwin) { Inherit(script<"CardTestStrike">); }

// The ward's buff: Creator the card, Owner the hero.
ZVS_FUNCTION_OF(CardTestWardBuff, Activate) {
    // Time is copied once, at the start, while Update reads the card's Armor afresh each time it
    // runs.
    self[v<"Time">] = self[v<"Creator">][v<"Time">];
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubTime">, self[v<"Time">]);
}
ZVS_FUNCTION_OF(CardTestWardBuff, Update) {
    Value armor = self[v<"Owner">][v<"Stat">][v<"Armor">];
    // Added rather than set, to keep what other buffs put into Extra. Nothing here takes the 3
    // back; the armor is gone once the buff has ended and no longer updates.
    armor[v<"Extra">] += self[v<"Creator">][v<"Armor">];
}
ZVS_FUNCTION_OF(CardTestWardBuff, TimeEnd) {
    // Lets the card be played again: CanPlay compares this field with noone.
    self[v<"Creator">][v<"CardBuff">] = noone;
    self.Call(v<"End">);
}

// function CardTestWard() : StructCard() constructor
ZVS_CONSTRUCTOR(CardTestWard) {
    Inherit(script<"StructCard">);
    self[v<"Armor">] = 3;
    // In seconds. The timed-buff test still sees the armor after 110 further frames and no longer
    // after 125.
    self[v<"Time">] = 2;
    self[v<"Targeting">] = 0;
    // Must be set here, or CanPlay would refuse the very first play.
    self[v<"CardBuff">] = noone;
}
ZVS_METHOD(CardTestWard, Stats) {
    Value pairs = Call(fn<"array_create">, 0);
    // A flat array of pairs, each a number followed by its value: [7, 3, 1, 2] with the fields as
    // constructed.
    for (const Value& x : {Value(7), Value(self[v<"Armor">]), Value(1), Value(self[v<"Time">])}) pairs.Push(x);
    return pairs;
}
ZVS_METHOD(CardTestWard, GetNum) {
    Value numbers = Call(fn<"array_create">, 0);
    // The order is that of the numbers in the card's text: armor first, then time, so [3, 2].
    numbers.Push(self[v<"Armor">]);
    numbers.Push(self[v<"Time">]);
    return numbers;
}
// Needs the card's entry to be set already, since SubUniq takes that entry out of the pool; called
// earlier it marks the card but removes nothing.
ZVS_METHOD(CardTestWard, Init) { self.Call(v<"SubUniq">); }
ZVS_METHOD(CardTestWard, CanPlay) { return Value(self[v<"CardBuff">] == noone); }
ZVS_METHOD(CardTestWard, Play) {
    Note(Value("Play(") + Value(self[v<"Name">]) + Value(");"));
    // From here on CanPlay refuses, until TimeEnd puts noone back.
    self[v<"CardBuff">] = New(script<"Buff">);
    const Value buff = self[v<"CardBuff">];
    for (Obj b : With(buff)) {
        b[v<"Name">] = "TestWard";
        b[v<"Type">] = 1;
        // Each function is bound to the buff, so self there is the buff, and the card is reached
        // through Creator.
        b[v<"Activate">] = Method(m::CardTestWardBuff::Activate, b);
        b[v<"Update">] = Method(m::CardTestWardBuff::Update, b);
        b[v<"TimeEnd">] = Method(m::CardTestWardBuff::TimeEnd, b);
    }
    // Comes last because Activate needs the handlers in place and reads Time from the Creator
    // given here. The buff keeps the card as Creator, so it works on after the card has left the
    // hand.
    buff.Call(v<"Init">, self, self.Call(v<"GetHero">));
}

// function PetCardTestBite() : StructPetCard() constructor
ZVS_CONSTRUCTOR(PetCardTestBite) { Inherit(script<"StructPetCard">); }
ZVS_METHOD(PetCardTestBite, Play) {
    Note(Value("Play(") + Value(self[v<"Name">]) + Value(");"));
    // The pet's own attack is used, against the hero's target, so the damage follows the pet's
    // Attack and not the hero's.
    self[v<"Pet">][v<"Spell">][v<"Attack">].Call(v<"Play">, self.Call(v<"GetHeroTarget">), 1, false);
}

// function PetCardTestTreat() : StructPetCard() constructor
ZVS_CONSTRUCTOR(PetCardTestTreat) {
    Inherit(script<"StructPetCard">);
    self[v<"Heal">] = 4;
}
ZVS_METHOD(PetCardTestTreat, Play) {
    Note(Value("Play(") + Value(self[v<"Name">]) + Value(");"));
    self.Call(v<"GetHero">)[v<"Spell">][v<"Heal">].Call(v<"Play">, self[v<"Heal">]);
}

// function CardTestPet() : StructFighter() constructor: its deck and its own card are set by the
// world.
ZVS_CONSTRUCTOR(CardTestPet) {
    Inherit(script<"StructFighter">);
    self[v<"Name">] = "Pup";
    self[v<"Type">] = "Pet";
    self[v<"Cards">] = New(script<"List">);
    // No own card until CardWorld::Pet sets the bite.
    self[v<"PetCard">] = noone;
}

// A face's pairs given by the test.
ZVS_FUNCTION_OF(CardTestStats, Stats) { return Value(self[v<"test_stats">]); }

// --- the test mobs ---

// function MobTestGrunt() : SummonTemplate() constructor
ZVS_CONSTRUCTOR(MobTestGrunt) {
    Inherit(script<"SummonTemplate">);
    self[v<"Name">] = "Grunt";
    const Value stat = self[v<"Stat">];
    stat[v<"Hp">].Call(v<"Init">, 10);
    stat[v<"AttackTime">].Call(v<"Set">, 2);
    stat[v<"Attack">].Call(v<"Set">, 3);
}

ZVS_FUNCTION_OF(MobTestRattle, Activate) { self.Call(v<"SubDeathrattle">); }
ZVS_FUNCTION_OF(MobTestRattle, Deathrattle) {
    Note(Value("Rattle(") + Value(self[v<"Owner">][v<"Name">]) + Value(");"));
}
// function MobTestRattler() : SummonTemplate() constructor
ZVS_CONSTRUCTOR(MobTestRattler) {
    Inherit(script<"SummonTemplate">);
    self[v<"Name">] = "Rattler";
    self[v<"Stat">][v<"Hp">].Call(v<"Init">, 4);
    self[v<"SkillDeathrattle">] = New(script<"Buff">);
    const Value rattle = self[v<"SkillDeathrattle">];
    rattle[v<"Activate">] = Method(m::MobTestRattle::Activate, rattle.Object());
    rattle[v<"Deathrattle">] = Method(m::MobTestRattle::Deathrattle, rattle.Object());
    // After both handlers are bound, with the mob as Owner; its Name is what the rattle logs, as
    // "Rattle(Rattler);".
    rattle.Call(v<"Init">, self);
}

}  // namespace card_world

namespace game_test {

using namespace zvs;

namespace {
// Must stay equal to the 4 written out in the selector's functions, which find the hand by it.
constexpr int32_t kHand = 4;
}  // namespace

void CardWorld::SetUp() {
    SpellWorld::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be checked
    // here before building on a broken world.
    if (HasFatalFailure()) return;
    Function_Replace("asset_get_index", card_world::FakeAssetIndex);
    Function_Replace("sprite_get_number", card_world::FakeSpriteFrames);
    Function_Replace("shader_set_uniform_f", card_world::FakeUniform);
    Obj global(GlobalStruct_Get());
    global[v<"card_log">] = "";
    // The text is static and outlives the fixture, so leftovers of an earlier test are dropped
    // here.
    card_world::UniformsText().clear();
    global[v<"StaffControl">] = New(script<"CardTestPool">);
    global[v<"StructPet">] = top->Method(script<"CardTestPet">, Obj());
    Object(kHand, "oHand",
           {{EVENT_CREATE, 0, "zvs_Object_CardTestHand_Create_0"}, {EVENT_STEP, STEP_END, "zvs_Object_CardTestHand_Step_2"}});
    // The hand's events are linked and the event lists rebuilt before the instance is made below,
    // as its Create event sets up the lists and the selector.
    ASSERT_TRUE(Object_Link());
    Object_BuildEventLists();
    top->Call(fn<"instance_create_depth">, 0, 0, 0, kHand);

    strike = Entry(script<"CardTestStrike">, "TestStrike", 0);
    twin = Entry(script<"CardTestTwin">, "TestTwin");
    ward = Entry(script<"CardTestWard">, "TestWard", 2, 4);
    bite = Entry(script<"PetCardTestBite">, "PetTestBite", 1, 0);
    treat = Entry(script<"PetCardTestTreat">, "PetTestTreat", 1, 0);
    // The meta object's cards: the neutral attack, and a test card for each curse.
    Value cards = top->Struct({{v<"NeutralAttack">, strike.Get()}});
    for (const VarName* curse : std::initializer_list<const VarName*>{&v<"CursedCardPlayHurt">, &v<"CursedOneHp">,
                                                                      &v<"CursedVulnerability">, &v<"CursedPoison">,
                                                                      &v<"CursedCombo">, &v<"CursedDiscard">}) {
        std::string name = curse->link.name;
        // The field's own name serves as the entry's name, so a log or a list tells the curses
        // apart although all of them are made by CardTestTwin.
        cards[*curse] = Entry(script<"CardTestTwin">, name.c_str(), 3, 0);
    }
    Meta()[v<"Cards">] = cards;
    Meta()[v<"HeroChosen">] = 0;
    Meta()[v<"Autosort">] = 0;
}

void CardWorld::Cast() {
    // Not part of SetUp: the tests call it themselves, and before Listener, which attaches its
    // buff to the fight's hero.
    hero = Hero(40, 5, 100);
    enemy = Join("rat", 60, 4, 100, "Evil");
    hero.Get()[v<"Target">] = enemy.Get();
}

Value CardWorld::Entry(const ScriptName& card, const char* name, int32_t rarity, const Value& type) {
    // Shared by all tests of the process, so no two entries get the same Id; the values depend on
    // which tests ran before.
    static int32_t id = 0;
    return top->Struct({{v<"Card">, top->Method(card, Obj())},
                        {v<"Name">, name},
                        {v<"Rarity">, rarity},
                        {v<"Sprite">, 40},
                        {v<"Index">, 3},
                        {v<"Type">, type},
                        {v<"Id">, ++id}});
}

// Runs the card's Init by default, so making a ward this way also takes its entry out of the pool.
Value CardWorld::Card(const Value& entry) { return top->Call(script<"CreateCard">, entry); }

Value CardWorld::Pet() {
    Value pet = New(script<"CardTestPet">);
    Value stat = pet[v<"Stat">];
    stat[v<"Hp">].Call(v<"Init">, 10);
    stat[v<"Attack">].Call(v<"Set">, 3);
    stat[v<"AttackTime">].Call(v<"Set">, 100);
    // The order decides what GetPetCard deals: the bite, being first.
    Value(pet[v<"Cards">]).Call(v<"Add">, bite.Get(), treat.Get());
    pet[v<"PetCard">] = bite.Get();
    Value(Fight()[v<"Pets">]).Call(v<"Add">, pet);
    return pet;
}

Value CardWorld::PetCard(const Value& entry, const Value& pet) { return top->Call(script<"CreatePetCard">, pet, entry); }

Value CardWorld::InHand(const Value& entry) {
    const Value card = Card(entry);
    // Goes straight into the list, past AddToHand, so nothing is logged for it.
    HandCards().Call(v<"Add">, card);
    return card;
}

// The card leaves the hand at the next end step, not here, so a test has to step before it looks
// at the hand.
void CardWorld::Play(const Value& card) { Value(Hand()[v<"Selector">]).Call(v<"PlayCard">, card); }

Value CardWorld::Listener(const char* label) {
    Value listener = New(script<"Buff">);
    // The label "late" gives lines such as "late:CardPlay(TestStrike);"; an empty one adds no
    // colon.
    listener[v<"label">] = (std::string(label).empty() ? std::string() : std::string(label) + ":").c_str();
    listener[v<"Name">] = "listener";
#define CARD_WORLD_BIND(Event) listener[v<#Event>] = top->Method(card_world::m::CardTestListener::Event, listener.Object());
    CARD_WORLD_BIND(Activate)
    CARD_WORLD_BIND(PrePreCardPlay)
    CARD_WORLD_BIND(PreCardPlay)
    CARD_WORLD_BIND(CardPlay)
    CARD_WORLD_BIND(CardDiscard)
    CARD_WORLD_BIND(PetCardPlay)
    CARD_WORLD_BIND(DrawCard)
    CARD_WORLD_BIND(SpellExhaust)
    CARD_WORLD_BIND(SpellUnexhaust)
    CARD_WORLD_BIND(SpellSummon)
#undef CARD_WORLD_BIND
    listener.Call(v<"Init">, Value(Fight()[v<"Hero">]));
    return listener;
}

std::string CardWorld::Log() {
    Obj global(GlobalStruct_Get());
    const std::string log = Text(global[v<"card_log">]);
    // Reading empties the log, so each call returns what was noted since the last one; tests also
    // call it just to drop the lines of their setup.
    global[v<"card_log">] = "";
    return log;
}

Value CardWorld::ShowingStats(const Value& card, const Value& pairs) {
    Value shown = card;
    // Replaces Stats on this one card, not on its constructor; the card passed in is itself
    // changed, and later cards of the same entry keep their own.
    shown[v<"Stats">] = top->Method(card_world::m::CardTestStats::Stats, shown.Object());
    shown[v<"test_stats">] = pairs;
    return shown;
}

Value CardWorld::Array(std::initializer_list<Value> items) {
    Value array = top->Call(fn<"array_create">, 0);
    for (const Value& item : items) array.Push(item);
    return array;
}

std::string CardWorld::Uniforms() {
    std::string set;
    // The swap leaves the shared text empty, so the next call returns only later uniforms.
    set.swap(card_world::UniformsText());
    return set;
}

std::string CardWorld::Names(const Value& list) {
    std::string out;
    const Value items = list.Call(v<"GetArray">);
    // Joined in list order without spaces, as "TestStrike,TestWard"; an empty list gives "".
    for (int32_t i = 0; i < items.Length(); ++i) out += (i ? "," : "") + Text(Value(items[i])[v<"Name">]);
    return out;
}

}  // namespace game_test
