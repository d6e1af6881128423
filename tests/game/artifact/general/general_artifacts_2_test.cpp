// The general artifacts' second group, each made from its artifact catalogue entry (the two that
// have none by their constructors) and held by a hero in a fight: its numbers and text, and what
// it does on the events it answers, fight after fight.
#include <string>

#include "tests/game/artifact/artifact_world.h"

namespace general_artifacts_2_test {

using namespace zvs;

// A card as the extra plays see it: its own two steps, counted.
ZVS_FUNCTION_OF(ArtifactTestCard, PrePlay) { self[v<"log">] = Value(self[v<"log">]) + Value("pre;"); }
ZVS_FUNCTION_OF(ArtifactTestCard, Play) { self[v<"log">] = Value(self[v<"log">]) + Value("play;"); }
// A pet type, a plain fighter.
ZVS_CONSTRUCTOR(ArtifactTestPet) {
    Inherit(script<"StructFighter">);
    self[v<"Name">] = "pet";
    self[v<"Type">] = "Pet";
}
// The store platform: asked and set, noted on the casts log; held when test_achieved says so.
void FakeGetAchievement(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    Obj global(GlobalStruct_Get());
    global[v<"artifact_casts">] = Value(global[v<"artifact_casts">]) + Value("get ") + Value(argc > 0 ? RValue_StringText(args[0]) : "") + Value(";");
    result.InitReal(Value(global[v<"test_achieved">]).AsBool() ? 1 : 0);
}
void FakeSetAchievement(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    Obj global(GlobalStruct_Get());
    global[v<"artifact_casts">] = Value(global[v<"artifact_casts">]) + Value("set ") + Value(argc > 0 ? RValue_StringText(args[0]) : "") + Value(";");
    result.InitReal(0);
}

}  // namespace general_artifacts_2_test

namespace game_test {
namespace general_artifacts_2_test {

using namespace zvs;
namespace t = ::general_artifacts_2_test;

constexpr double kIdle = 100;

class GeneralArtifacts2 : public ArtifactWorld {
protected:
    void SetUp() override {
        SpellWorld::SetUp();
        if (HasFatalFailure()) return;
        SetUpCatalogueAndHero(100, kIdle);
        ClearCalls();
    }
    Value TestCard() {
        Value card = top->Struct({{v<"log">, ""}});
        card[v<"PrePlay">] = top->Method(t::m::ArtifactTestCard::PrePlay, card.Object());
        card[v<"Play">] = top->Method(t::m::ArtifactTestCard::Play, card.Object());
        return card;
    }
    void CardPlayed(const Value& card) {
        const Value listeners = Value(Fight()[v<"ListBuffCardPlay">]).Call(v<"GetArray">);
        for (Value buff : listeners.Elements()) buff.Call(v<"CardPlay">, card);
    }
    void PreFight() { Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerPreFightStart">); }
    Value Rat(double hp = 100) { return Join("rat", hp, 1, kIdle, "Evil"); }
};

// Each entry makes its own artifact: the type, the text with its numbers; the two with no entry
// by their constructors.
TEST_F(GeneralArtifacts2, EachEntryMakesItsArtifactWithItsNumbersAndText) {
    struct Case {
        const char* member;  // null: made by its constructor
        const char* item;
        const char* text;  // after the heading line
    };
    const Case cases[] = {
        {"GetDamageDraw", "ArtifactGetDamageDraw", "GetDamageDraw1 20 GetDamageDraw2"},
        {"EventPetArmor", "ArtifactPetArmor", "PetArmor"},
        {"PetguyPetArmor", "ArtifactPetArmor", "PetArmor"},
        {nullptr, "ArtifactPetPlayCard", ""},
        {"NeutralPetPetLvlUp", "ArtifactPetPetlvlUp", "PetPetlvlUp"},
        {"MythCardsDrawLess", "ArtifactMythCardsDrawLess", "MythCardsDrawLess"},
        {"GetDamageArmorMextFight", "ArtifactGetDamageArmorMextFight", "GetDamageArmorMextFight"},
        {"DoublePlayCardStunSelf", "ArtifactDoublePlayCardStunSelf",
         "DoublePlayCardStunSelf1 3 DoublePlayCardStunSelf2 3 DoublePlayCardStunSelf3"},
        {"AttacksSplash", "ArtifactAttacksSplash", "AttacksSplash"},
        {"PlayLeftCard", "ArtifactPlayLeftCard", "PlayLeftCard"},
        {"FightStartDefendBuff", "ArtifactFightStartDefendBuff", "FightStartDefendBuff"},
        {"AttackSpeedUntilGetDamage", "ArtifactAttackSpeedUntilGetDamage",
         "AttackSpeedUntilGetDamage1 200 AttackSpeedUntilGetDamage2"},
        {"Reroll", "ArtifactReroll", "Reroll1 3 Reroll2"},
        {"FirstPartAttackUp", "ArtifactFirstPartAttackUp", "FirstPartAttackUp1 1 FirstPartAttackUp2"},
        {"SecondPartAttackUp", "ArtifactSecondPartAttackUp", "SecondPartAttackUp1 12 SecondPartAttackUp2"},
        {"Blaster", "ArtifactBlaster", "BlasterWithArms1 3 BlasterWithArms2"},
        {nullptr, "ArtifactOneshotGobbo", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const Value constructor = ScriptByName(c.item);
        ASSERT_TRUE(constructor.IsMethod());
        Value artifact;
        if (c.member) {
            const Value entry = Entry(c.member);
            ASSERT_TRUE(Value(entry[v<"Artifact">]).IsMethod()) << "no longer refused by name";
            artifact = Make(c.member);
            EXPECT_TRUE(Value(artifact[v<"Name">]) == Value(entry[v<"Name">]));
            EXPECT_EQ(Text(artifact.Call(v<"Text">)), std::string("Artifact\n") + c.text);
        } else {
            artifact = Built(c.item);
        }
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, artifact, constructor).AsBool());
        EXPECT_TRUE(artifact.IsInstanceof(script<"StructArtifact">));
        EXPECT_EQ(Text(artifact.Call(v<"TextStats">)), "");
        EXPECT_EQ(Number(artifact.Call(v<"Stat">)), noone);
    }
}

// A hit that costs health draws a card when the chance comes up; a hit armour soaks whole
// rolls nothing, and a dodged one never reaches it.
TEST_F(GeneralArtifacts2, TheDrawArtifactDrawsForHitsThatCostHealth) {
    Function_Replace("random", FakeRandom);
    Spy(hero.Get(), "Draw");
    Hold("GetDamageDraw");
    struct Case {
        const char* what;
        double armor, roll;
        const char* drawn;
    };
    const Case cases[] = {
        {"below the chance", 0, 0.19, "Draw();"},
        {"at the chance", 0, 0.2, ""},
        {"soaked by armour", 10, 0.0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StatOf(hero.Get(), v<"Armor">).Call(v<"Set">, c.armor);
        Roll(c.roll);
        hero.Get().Call(v<"GetDamage">, 3);
        EXPECT_EQ(Casts(), c.drawn);
    }
}

// The pet artifacts make their pet once: a second equip (a change of hero) makes none.
TEST_F(GeneralArtifacts2, ThePetArtifactsMakeTheirPetOnce) {
    const Value pets = Fight()[v<"Pets">];
    const Value pet = top->Method(script<"ArtifactTestPet">, Obj());
    for (const char* item : {"ArtifactPetArmor", "ArtifactPetPlayCard", "ArtifactPetPetlvlUp"}) {
        SCOPED_TRACE(item);
        pets.Call(v<"Clear">);
        Value artifact = Built(item);
        artifact[v<"Pet">] = pet;
        artifact.Call(v<"Equip">);
        artifact.Call(v<"TakeOff">);
        artifact.Call(v<"Equip">);
        EXPECT_EQ(Number(pets.Call(v<"Length">)), 1);
        EXPECT_TRUE(pets.Call(v<"Find">, 0) == Value(artifact[v<"PetId">]));
        EXPECT_EQ(Number(Value(Value(hero.Get()[v<"Buffs">])[v<"ListActive">]).Call(v<"Length">)), 0) << "no buff";
    }
}

// Every base, common and rare card of the pool hard-exhausted by the fight's hero, one card
// fewer to pick; taken off, the pick comes back (not the cards) and the artifact stays listed.
// A card the pool keeps out of step with its list cannot hold the loop up.
TEST_F(GeneralArtifacts2, TheMythArtifactStripsThePoolForASmallerPick) {
    Value pool = PoolStandIn();
    Value take = StatOf(hero.Get(), v<"CardTake">);
    take.Call(v<"Set">, 3);
    Spy(hero.Get(), "Exhaust");
    Value exhaust = Spell(hero.Get(), v<"Exhaust">);
    exhaust[v<"Exhaust">] = Value(exhaust[v<"Play">]);
    for (const VarName* list : std::initializer_list<const VarName*>{&v<"CardsBase">, &v<"CardsCommon">, &v<"CardsRare">})
        Value(pool[*list]).Call(v<"Add">, top->Struct({{v<"Name">, "c"}}));
    Value(pool[v<"CardsRare">]).Call(v<"Add">, top->Struct({{v<"Name">, "r"}}));
    const Value artifact = Hold("MythCardsDrawLess");
    EXPECT_EQ(Casts(), "Exhaust(c,1);Exhaust(c,1);Exhaust(c,1);Exhaust(c,1);") << "each list's length, its first card";
    EXPECT_EQ(Number(take.Call(v<"Get">)), 2);
    artifact.Call(v<"TakeOff">);
    EXPECT_EQ(Number(take.Call(v<"Get">)), 3);
    EXPECT_EQ(Number(Value(hero.Get()[v<"ListArtifacts">]).Call(v<"Length">)), 1);
    take.Call(v<"Set">, 0);
    artifact.Call(v<"Play">);
    EXPECT_EQ(Number(take.Call(v<"Get">)), 0);
    artifact.Call(v<"TakeOff">);
    EXPECT_EQ(Number(take.Call(v<"Get">)), 1);
}

// The health a fight cost comes back as armour at the next pre-fight: hits of 7 and 5 give 12;
// a fight without damage gives nothing.
TEST_F(GeneralArtifacts2, TheArmourArtifactReturnsTheLastFightsDamage) {
    Hold("GetDamageArmorMextFight");
    PreFight();
    EXPECT_EQ(Stat(hero.Get(), v<"Armor">), 0) << "the first fight brings nothing";
    hero.Get().Call(v<"GetDamage">, 7);
    hero.Get().Call(v<"GetDamage">, 5);
    EndFight();
    PreFight();
    EXPECT_EQ(Stat(hero.Get(), v<"Armor">), 12);
    StatOf(hero.Get(), v<"Armor">).Call(v<"Set">, 0);
    EndFight();
    PreFight();
    EXPECT_EQ(Stat(hero.Get(), v<"Armor">), 0);
}

// Every card acts twice; the third, across fights, then stuns the owner for 3 seconds.
TEST_F(GeneralArtifacts2, TheDoublePlayArtifactStunsItsOwnerEveryThirdCard) {
    Spy(hero.Get(), "Bash");
    Hold("DoublePlayCardStunSelf");
    const Value card = TestCard();
    struct Step {
        const char* stun;
    };
    const Step steps[] = {{""}, {""}, {"Bash(hero,3);"}, {""}};
    int32_t i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(i);
        if (i++ == 2) EndFight();
        Value fresh = card;
        fresh[v<"log">] = "";
        CardPlayed(card);
        EXPECT_EQ(Text(card[v<"log">]), "pre;play;");
        EXPECT_EQ(Casts(), s.stun);
    }
}

// Each attack also hits every other fighter of the other side, through its own damage road;
// the target takes it once.
TEST_F(GeneralArtifacts2, TheSplashArtifactHitsTheRestOfTheOtherSide) {
    Hold("AttacksSplash");
    const Value rat = Rat();
    hero.Get().Call(v<"ChooseTarget">, rat);
    hero.Get().Call(v<"Attack">, rat);
    EXPECT_EQ(Hp(rat), 95) << "alone, nothing more";
    const Value bat = Join("bat", 100, 1, kIdle, "Evil");
    const Value ant = Join("ant", 3, 1, kIdle, "Evil");
    StatOf(bat, v<"Armor">).Call(v<"Set">, 2);
    hero.Get().Call(v<"Attack">, rat);
    EXPECT_EQ(Hp(rat), 90);
    EXPECT_EQ(Hp(bat), 97) << "its armour counts";
    EXPECT_TRUE(Value(ant[v<"IsDead">]).AsBool()) << "a splash can kill";
}

// The owner's attacks three times as often until the first hit costs it health; fast again
// from the next fight. A hit soaked by armour does not count.
TEST_F(GeneralArtifacts2, TheSpeedArtifactLastsUntilTheFirstHurt) {
    StatOf(hero.Get(), v<"AttackTime">).Call(v<"Set">, 3);
    Hold("AttackSpeedUntilGetDamage");
    const auto attackTime = [&] {
        Frames(1);
        return Stat(hero.Get(), v<"AttackTime">);
    };
    EXPECT_DOUBLE_EQ(attackTime(), 1);
    StatOf(hero.Get(), v<"Armor">).Call(v<"Set">, 10);
    hero.Get().Call(v<"GetDamage">, 3);
    EXPECT_DOUBLE_EQ(attackTime(), 1) << "soaked whole";
    StatOf(hero.Get(), v<"Armor">).Call(v<"Set">, 0);
    hero.Get().Call(v<"GetDamage">, 3);
    EXPECT_DOUBLE_EQ(attackTime(), 3);
    EndFight();
    EXPECT_DOUBLE_EQ(attackTime(), 1);
}

// Three more rerolls while held; taken off, three fewer, never below 0.
TEST_F(GeneralArtifacts2, TheRerollArtifactLendsThreeRerolls) {
    Value reroll = StatOf(hero.Get(), v<"CardReroll">);
    struct Case {
        double before, held, after;
    };
    for (const Case& c : {Case{1, 4, 1}, Case{0, 3, 0}}) {
        SCOPED_TRACE(c.before);
        reroll.Call(v<"Set">, c.before);
        const Value artifact = Hold("Reroll");
        EXPECT_EQ(Number(reroll.Call(v<"Get">)), c.held);
        if (c.before == 0) reroll.Call(v<"Set">, 1);
        artifact.Call(v<"TakeOff">);
        EXPECT_EQ(Number(reroll.Call(v<"Get">)), c.after);
    }
}

// The set: the first part adds the second to the run's pool at every equip; the second asks the
// store for its achievement and sets it only when not held; the bonuses add up.
TEST_F(GeneralArtifacts2, TheAttackSetBringsItsSecondPartAndTheAchievement) {
    Function_Replace("steam_get_achievement", t::FakeGetAchievement);
    Function_Replace("steam_set_achievement", t::FakeSetAchievement);
    Obj global(GlobalStruct_Get());
    global[v<"test_achieved">] = false;
    const Value pool = PoolStandIn();
    const Value pieces = pool[v<"Artifacts">];
    const Value first = Hold("FirstPartAttackUp");
    first.Call(v<"TakeOff">);
    ClearPass();
    first.Call(v<"Equip">);
    EXPECT_EQ(Number(pieces.Call(v<"Length">)), 2) << "a change of hero adds it again";
    EXPECT_TRUE(pieces.Call(v<"Find">, 0) == Entry("SecondPartAttackUp"));
    Frames(1);
    EXPECT_EQ(Stat(hero.Get(), v<"Attack">), 6);
    Hold("SecondPartAttackUp");
    EXPECT_EQ(Casts(), "get SWORD_ARTIFACT;set SWORD_ARTIFACT;");
    Frames(1);
    EXPECT_EQ(Stat(hero.Get(), v<"Attack">), 18);
    global[v<"test_achieved">] = true;
    Hold("SecondPartAttackUp");
    EXPECT_EQ(Casts(), "get SWORD_ARTIFACT;");
}

// Every 3 seconds of fight a random bullet and a full attack on a random enemy; the time left
// carries over a fight's end.
TEST_F(GeneralArtifacts2, TheBlasterShootsOnItsTimer) {
    Spy(hero.Get(), "Bullet");
    Spy(hero.Get(), "Attack");
    const Value artifact = Hold("Blaster");
    Rat();
    const Value buff = artifact[v<"ArtifactBuff">];
    Frames(179);
    EXPECT_EQ(Casts(), "");
    Frames(1);
    const std::string shot = Casts();
    EXPECT_NE(shot.find("Bullet("), std::string::npos);
    EXPECT_NE(shot.find("Attack(rat);"), std::string::npos);
    EXPECT_NEAR(Number(buff[v<"Time">]), 3, 1e-9);
    Frames(60);
    EndFight();
    EXPECT_NEAR(Number(buff[v<"Time">]), 2, 1e-6) << "not ended by the fight";
}

// A goblin dies at the first blow aimed at it, which then deals it nothing; others take the blow.
TEST_F(GeneralArtifacts2, TheGoblinBaneKillsGoblinsOutright) {
    Built("ArtifactOneshotGobbo").Call(v<"Equip">);
    Value gobbo = Rat(1000);
    gobbo[v<"Archetype">] = "Gobbo";
    hero.Get().Call(v<"Attack">, gobbo);
    EXPECT_TRUE(Value(gobbo[v<"IsDead">]).AsBool());
    const Value rat = Join("bat", 1000, 1, kIdle, "Evil");
    hero.Get().Call(v<"Attack">, rat);
    EXPECT_EQ(Hp(rat), 995);
}

}  // namespace general_artifacts_2_test
}  // namespace game_test
