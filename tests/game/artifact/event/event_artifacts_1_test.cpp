// The event artifacts' first group, each made from its catalogue entry and held by a hero in a
// fight: hits cancelled and sent back, the floor's events removed, slower radiation, replays,
// cards for no card picks, pets, and damage every second.
#include <string>

#include "tests/game/artifact/artifact_world.h"

namespace event_artifacts_1_test {

using namespace zvs;

// A card as the replays see it: its own two steps, counted.
ZVS_FUNCTION_OF(EventTestCard, PrePlay) { self[v<"log">] = Value(self[v<"log">]) + Value("pre;"); }
ZVS_FUNCTION_OF(EventTestCard, Play) { self[v<"log">] = Value(self[v<"log">]) + Value("play;"); }
// A pet type, a plain fighter.
ZVS_CONSTRUCTOR(EventTestPet) {
    Inherit(script<"StructFighter">);
    self[v<"Name">] = "pet";
    self[v<"Type">] = "Pet";
}

}  // namespace event_artifacts_1_test

namespace game_test {
namespace event_artifacts_1_test {

using namespace zvs;
namespace t = ::event_artifacts_1_test;

constexpr double kIdle = 100;

class EventArtifacts1 : public ArtifactWorld {
protected:
    void SetUp() override {
        SpellWorld::SetUp();
        if (HasFatalFailure()) return;
        SetUpCatalogueAndHero(100, kIdle);
        Obj{GlobalStruct_Get()}[v<"TimeCoefficient">] = 1;
        rat = Join("rat", 100, 1, kIdle, "Evil");
        hero.Get().Call(v<"ChooseTarget">, rat.Get());
        ClearCalls();
    }
    Value TestCard() {
        Value card = top->Struct({{v<"log">, ""}});
        card[v<"PrePlay">] = top->Method(t::m::EventTestCard::PrePlay, card.Object());
        card[v<"Play">] = top->Method(t::m::EventTestCard::Play, card.Object());
        return card;
    }
    void CardPlayed(const Value& card) {
        const Value listeners = Value(Fight()[v<"ListBuffCardPlay">]).Call(v<"GetArray">);
        for (Value buff : listeners.Elements()) buff.Call(v<"CardPlay">, card);
    }
    // An instance of an object the fight world does not make (the level builder, the hand).
    void Place(int32_t index, const char* name) {
        Object(index, name, {});
        ASSERT_TRUE(Object_Link());
        Object_BuildEventLists();
        top->Call(fn<"instance_create_depth">, 0, 0, 0, index);
    }
    Rooted rat;
};

TEST_F(EventArtifacts1, EachEntryMakesItsArtifactWithItsNumbersAndText) {
    struct Case {
        const char* member;
        const char* item;
        const char* text;  // after the heading line
        const char* buff;
    };
    const Case cases[] = {
        {"EventChanceToBlockDamage", "ArtifactChanceToBlockDamage", "ChanceToBlockDamage1 25 ChanceToBlockDamage2", ""},
        {"EventDeleteEvents", "ArtifactDeleteEvents", "DeleteEvents", ""},
        {"EventRadiationProtection", "ArtifactRadiationProtection", "RadiationProtection", "RadiationProtection"},
        {"EventBandits", "ArtifactBandits", "Bandits", ""},
        {"EventDamageReflection", "ArtifactDamageReflection", "DamageReflection", ""},
        {"EventCardBack", "ArtifactCardBack", "CardBack1 50 CardBack2", ""},
        {"EventTripleCardPlay", "ArtifactTripleCardPlay", "TripleCardPlay1 10 TripleCardPlay2 2 TripleCardPlay3", ""},
        {"EventBlockCardGetting", "ArtifactBlockCardGetting", "BlockCardGetting1 5 BlockCardGetting2", ""},
        {"EventPetDamageUp", "ArtifactPetDamageUp", "PetDamageUp", ""},
        {"NeutralPetDamageDown", "ArtifactPetDamageDown", "PetDamageDown", ""},
        {"EventPetCat", "ArtifactPetCat", "PetCrit", ""},
        {"EventGetCard", "ArtifactGetCard", "GetCard", ""},
        {"EventDamagePerSecond", "ArtifactDamagePerSecond", "DamagePerSecond", ""},
        {"EventTripleOrNonePlayCard", "ArtifactTripleOrNonePlayCard", "TripleOrNonePlayCard1 50 TripleOrNonePlayCard2", ""},
        {"EventChanceReflect", "ArtifactChanceReflect", "ChanceReflect1 20 ChanceReflect2", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        ASSERT_TRUE(Value(Entry(c.member)[v<"Artifact">]).IsMethod()) << "no longer refused by name";
        const Value artifact = Make(c.member);
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, artifact, ScriptByName(c.item)).AsBool());
        EXPECT_EQ(Text(artifact.Call(v<"Text">)), std::string("Artifact\n") + c.text);
        EXPECT_EQ(Text(Value(artifact[v<"ArtifactBuff">])[v<"Name">]), c.buff);
    }
}

// A hit on the hero: cancelled on the block chance, sent back by the reflection, sent back and
// cancelled on the reflect chance; a hit with no attacker is sent nowhere.
TEST_F(EventArtifacts1, HitsAreCancelledAndSentBack) {
    Function_Replace("random", FakeRandom);
    struct Case {
        const char* member;
        double roll;
        bool byRat;
        double heroHp, ratHp;
    };
    const Case cases[] = {
        {"EventChanceToBlockDamage", 0.1, true, 100, 100},
        {"EventChanceToBlockDamage", 0.3, true, 97, 100},
        {"EventDamageReflection", 0.9, true, 97, 97},
        {"EventDamageReflection", 0.9, false, 97, 100},
        {"EventChanceReflect", 0.1, true, 100, 97},
        {"EventChanceReflect", 0.1, false, 100, 100},
        {"EventChanceReflect", 0.3, true, 97, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.member) + " " + std::to_string(c.roll));
        hero = Hero(100, 5, kIdle);
        rat = Join("rat", 100, 1, kIdle, "Evil");
        Hold(c.member);
        Roll(c.roll);
        if (c.byRat) hero.Get().Call(v<"GetDamage">, 3, rat.Get());
        else hero.Get().Call(v<"GetDamage">, 3);
        EXPECT_EQ(Hp(hero.Get()), c.heroHp);
        EXPECT_EQ(Hp(rat.Get()), c.ratHp);
    }
}

// The neutral events after the current stage of this floor go with their encounters; fights,
// bosses, earlier stages and later floors stay.
TEST_F(EventArtifacts1, TheFloorsOtherEventsAreRemoved) {
    Place(33, "LevelControl");
    struct Case {
        double stage;
        const char* types;
        const char* events;
    };
    for (const Case& c : {Case{0, "[0,0,2]", "[10,13,15]"}, Case{1, "[0,1,0,2]", "[10,11,13,15]"}, Case{5, "[0,1,1,0,1,2]", "[10,11,12,13,14,15]"}}) {
        SCOPED_TRACE(c.stage);
        Value floor = top->Call(fn<"array_create">, 0);
        for (double type : {0, 1, 1, 0, 1, 2}) floor.Push(type);
        Value later = top->Call(fn<"array_create">, 0);
        later.Push(1);
        Value types = top->Call(fn<"array_create">, 0);
        types.Push(floor);
        types.Push(later);
        const Value events = New(script<"List">);
        for (double e = 10; e < 16; ++e) events.Call(v<"Add">, e);
        const Value level = top->Struct({{v<"StageTypes">, types}, {v<"Floor">, 0}, {v<"Stage">, c.stage}, {v<"Events">, events}});
        Instance(33)[v<"Level">] = level;
        Make("EventDeleteEvents").Call(v<"Equip">);
        EXPECT_EQ(Shown(floor), c.types);
        EXPECT_EQ(Shown(events.Call(v<"GetArray">)), c.events);
        EXPECT_EQ(Shown(later), "[1]");
    }
}

// The radiation held when it is played hurts half as fast; none held, nothing changes.
TEST_F(EventArtifacts1, RadiationHeldIsSlowed) {
    Hold("EventRadiationProtection");
    Value radiation = NamedBuff(hero.Get(), "Radiation");
    radiation[v<"RadiationTiming">] = 75000;
    Hold("EventRadiationProtection");
    EXPECT_EQ(Number(radiation[v<"RadiationTiming">]), 150000);
}

// A chance that a card acts twice in all; each card three times or, on the chance, not at all.
TEST_F(EventArtifacts1, CardsArePlayedAgain) {
    Function_Replace("random", FakeRandom);
    Hold("EventTripleCardPlay");
    const Value card = TestCard();
    struct Case {
        double roll;
        const char* log;
    };
    for (const Case& c : {Case{0.05, "pre;play;"}, Case{0.5, ""}}) {
        SCOPED_TRACE(c.roll);
        Value fresh = card;
        fresh[v<"log">] = "";
        Roll(c.roll);
        CardPlayed(card);
        EXPECT_EQ(Text(card[v<"log">]), c.log);
    }
}

// No card picks; five cards from the pool into the hand at every fight's end, fight after fight.
TEST_F(EventArtifacts1, CardsAtEveryFightsEndForNoPicks) {
    Place(4, "oHand");
    Value hand = Instance(4);
    const Value dealt = New(script<"List">);
    hand[v<"dealt">] = dealt;
    hand[v<"AddToHand">] = Value(dealt[v<"Add">]);
    // The pool's GetCard stands in as a list's Length: each card it gives is a 0.
    Value pool = PoolStandIn();
    pool[v<"GetCard">] = Value(Value(pool[v<"Artifacts">])[v<"Length">]);
    Hold("EventBlockCardGetting");
    EXPECT_EQ(Stat(hero.Get(), v<"CardTake">), 0);
    EndFight();
    EXPECT_EQ(Number(dealt.Call(v<"Length">)), 5);
    EndFight();
    EXPECT_EQ(Number(dealt.Call(v<"Length">)), 10);
}

// Each pet artifact makes its pet once.
TEST_F(EventArtifacts1, EachPetArtifactMakesOnePet) {
    const Value pets = Fight()[v<"Pets">];
    for (const char* member : {"EventPetDamageUp", "NeutralPetDamageDown", "EventPetCat"}) {
        SCOPED_TRACE(member);
        pets.Call(v<"Clear">);
        Value artifact = Make(member);
        artifact[v<"Pet">] = ScriptByName("EventTestPet");
        artifact.Call(v<"Equip">);
        artifact.Call(v<"Equip">);
        EXPECT_EQ(Number(pets.Call(v<"Length">)), 1);
    }
}

// A card before every fight; 3 damage to every enemy each second, across fights.
TEST_F(EventArtifacts1, ACardBeforeEachFightAndDamageEachSecond) {
    Spy(hero.Get(), "Draw");
    Hold("EventGetCard");
    Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerPreFightStart">);
    EXPECT_EQ(Casts(), "Draw();");
    Hold("EventDamagePerSecond");
    const Value bat = Join("bat", 100, 1, kIdle, "Evil");
    Frames(61);
    EXPECT_EQ(Hp(rat.Get()), 97);
    EXPECT_EQ(Hp(bat), 97);
    EndFight();
    Frames(60);
    EXPECT_EQ(Hp(rat.Get()), 94) << "not ended by the fight";
}

// A card cancelled on the chance is not replayed; one that plays acts three times in all.
TEST_F(EventArtifacts1, ThreeTimesOrNotAtAll) {
    Function_Replace("random", FakeRandom);
    Hold("EventTripleOrNonePlayCard");
    Place(4, "oHand");
    Value selector = top->Struct({{v<"DisablePlay">, false}});
    Instance(4)[v<"Selector">] = selector;
    const Value card = TestCard();
    const auto prePre = [&] {
        const Value listeners = Value(Fight()[v<"ListBuffPrePreCardPlay">]).Call(v<"GetArray">);
        for (Value buff : listeners.Elements()) buff.Call(v<"PrePreCardPlay">, card);
    };
    Roll(0.1);
    prePre();
    EXPECT_TRUE(Value(selector[v<"DisablePlay">]).AsBool());
    selector[v<"DisablePlay">] = false;
    Roll(0.9);
    prePre();
    EXPECT_FALSE(Value(selector[v<"DisablePlay">]).AsBool());
    CardPlayed(card);
    EXPECT_EQ(Text(card[v<"log">]), "pre;play;pre;play;");
}

}  // namespace event_artifacts_1_test
}  // namespace game_test
