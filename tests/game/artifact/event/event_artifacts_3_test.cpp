// The event artifacts' last group, each made from its catalogue entry (the big slow one by its
// constructor) and held by a hero in a fight: card plays, meteorites, the Joker's rarity, the
// class defence, confusion and the plus mode's marker.
#include <algorithm>
#include <string>

#include "tests/game/artifact/artifact_world.h"

namespace event_artifacts_3_test {

using namespace zvs;

// A card as the replays see it: its own two steps, counted, and a rarity.
ZVS_FUNCTION_OF(EventTestRareCard, PrePlay) { self[v<"log">] = Value(self[v<"log">]) + Value("pre;"); }
ZVS_FUNCTION_OF(EventTestRareCard, Play) { self[v<"log">] = Value(self[v<"log">]) + Value("play;"); }

}  // namespace event_artifacts_3_test

namespace game_test {
namespace event_artifacts_3_test {

using namespace zvs;
namespace t = ::event_artifacts_3_test;

constexpr double kIdle = 100;

class EventArtifacts3 : public ArtifactWorld {
protected:
    void SetUp() override {
        SpellWorld::SetUp();
        if (HasFatalFailure()) return;
        SetUpCatalogueAndHero(100, kIdle);
        Obj global(GlobalStruct_Get());
        global[v<"TimeCoefficient">] = 1;
        level = top->Struct({{v<"Floor">, 0}});
        global[v<"ThisLevel">] = level.Get();
        rat = Join("rat", 100, 1, kIdle, "Evil");
        hero.Get().Call(v<"ChooseTarget">, rat.Get());
        ClearCalls();
    }
    Value Card(double rarity) {
        Value card = top->Struct({{v<"log">, ""}, {v<"Rarity">, rarity}});
        card[v<"PrePlay">] = top->Method(t::m::EventTestRareCard::PrePlay, card.Object());
        card[v<"Play">] = top->Method(t::m::EventTestRareCard::Play, card.Object());
        return card;
    }
    void CardPlayed(const Value& card) {
        const Value listeners = Value(Fight()[v<"ListBuffCardPlay">]).Call(v<"GetArray">);
        for (Value buff : listeners.Elements()) buff.Call(v<"CardPlay">, card);
    }
    void Dead(const Value& fighter) {
        const Value listeners = Value(Fight()[v<"ListBuffDeadInBattle">]).Call(v<"GetArray">);
        for (Value buff : listeners.Elements()) buff.Call(v<"DeadInBattle">, fighter);
    }
    Rooted level;
    Rooted rat;
};

TEST_F(EventArtifacts3, EachArtifactHasItsNumbersAndText) {
    struct Case {
        const char* member;  // null: made by its constructor
        const char* item;
        const char* text;  // after the heading line
        const char* buff;
    };
    const Case cases[] = {
        {"EventAttackUpForCard", "ArtifactAttackUpForCard", "AttackUpForCard", ""},
        {"EventMeteorLoadBullets", "ArtifactMeteorLoadBullets", "MeteorLoadBullets1 5 MeteorLoadBullets2", ""},
        {"EventLeftCardMultyPlayExhaust", "ArtifactLeftCardMultyPlayExhaust", "LeftCardMultyPlayExhaust1 3 LeftCardMultyPlayExhaust2", ""},
        {"EventAttackForSound", "ArtifactAttackForSound", "AttackForSound", ""},
        {"EventSummonRobot", "ArtifactSummonRobot", "SummonRobot", ""},
        {"EventTakeDamageGiveMana", "ArtifactTakeDamageGiveMana", "TakeDamageGiveMana1 2 TakeDamageGiveMana2 2 TakeDamageGiveMana3", ""},
        {"EventDefenseForCard", "ArtifactDefenseForCard", "DefenseForCard", ""},
        {"EventGetRandomClassCard", "ArtifactGetRandomClassCard", "GetRandomClassCard1 3 GetRandomClassCard2", ""},
        {"EventKillConfusion", "ArtifactKillConfusion", "KillConfusion1 3 KillConfusion2", ""},
        {"C4", "ArtifactC4", "C4", "C4"},
        {nullptr, "ArtifactBigHpSlowAttack", "1 1000 2 300 3", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        Value artifact;
        if (c.member) {
            ASSERT_TRUE(Value(Entry(c.member)[v<"Artifact">]).IsMethod()) << "no longer refused by name";
            artifact = Make(c.member);
        } else {
            artifact = Built(c.item);
        }
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, artifact, ScriptByName(c.item)).AsBool());
        EXPECT_EQ(Text(artifact.Call(v<"Text">)), std::string("Artifact\n") + c.text);
        EXPECT_EQ(Text(Value(artifact[v<"ArtifactBuff">])[v<"Name">]), c.buff);
    }
}

// The Joker's text names its rarity; a card of it acts three times, another once; each fight's
// end draws a rarity anew, and the text follows.
TEST_F(EventArtifacts3, TheJokerTriplesOneRarity) {
    const Value joker = Hold("EventJoker");
    const double rarity = Number(joker[v<"RaritySelect">]);
    EXPECT_EQ(Text(joker.Call(v<"Text">)), "Artifact\nJoker" + std::to_string(int(rarity)));
    const Value chosen = Card(rarity);
    const Value other = Card(rarity == 0 ? 1 : 0);
    CardPlayed(chosen);
    CardPlayed(other);
    EXPECT_EQ(Text(chosen[v<"log">]), "pre;play;pre;play;");
    EXPECT_EQ(Text(other[v<"log">]), "");
    for (int32_t fight = 0; fight < 5; ++fight) {
        EndFight();
        const double drawn = Number(joker[v<"RaritySelect">]);
        EXPECT_TRUE(drawn >= 0 && drawn <= 5 && drawn == int(drawn)) << drawn;
        EXPECT_EQ(Text(joker.Call(v<"Text">)), "Artifact\nJoker" + std::to_string(int(drawn)));
    }
    EXPECT_EQ(Number(Value(Fight()[v<"ListBuffCardPlay">]).Call(v<"Length">)), 1) << "not ended by the fights";
}

// Every card gives +1 attack for the fight.
TEST_F(EventArtifacts3, CardsRaiseAttackForTheFight) {
    Hold("EventAttackUpForCard");
    for (int32_t i = 0; i < 3; ++i) CardPlayed(Card(0));
    EXPECT_EQ(CountNamed(hero.Get(), "AttackUp"), 3);
    EndFight();
    EXPECT_EQ(CountNamed(hero.Get(), "AttackUp"), 0);
}

// A thousand health, three times the attack time, drawn half as large again; nothing undone.
TEST_F(EventArtifacts3, TheBigSlowHero) {
    StatOf(hero.Get(), v<"MaxHp">).Call(v<"Set">, 60);
    StatOf(hero.Get(), v<"Hp">).Call(v<"Set">, 40);
    StatOf(hero.Get(), v<"AttackTime">).Call(v<"Set">, 1);
    const double scale = Number(Value(hero.Get()[v<"Draw">])[v<"Scale">]);
    Value artifact = Built("ArtifactBigHpSlowAttack");
    artifact.Call(v<"Equip">);
    artifact.Call(v<"TakeOff">);
    ClearPass();
    Frames(1);
    EXPECT_EQ(Hp(hero.Get()), 1000);
    EXPECT_EQ(Stat(hero.Get(), v<"MaxHp">), 1000);
    EXPECT_EQ(Stat(hero.Get(), v<"AttackTime">), 3);
    EXPECT_DOUBLE_EQ(Number(Value(hero.Get()[v<"Draw">])[v<"Scale">]), scale * 1.5);
}

// Each meteorite loads five bullets; hits on the hero's side charge meteorites, each meteorite
// gives two blocks; hits on the other side, or of 0, charge nothing.
TEST_F(EventArtifacts3, MeteoritesBulletsAndBlocks) {
    Spy(hero.Get(), "Bullet");
    Spy(hero.Get(), "Block");
    Spy(hero.Get(), "Meteorite");
    Hold("EventMeteorLoadBullets");
    Hold("EventTakeDamageGiveMana");
    Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerSpellMeteorite">, noone);
    const std::string cast = Casts();
    EXPECT_EQ(std::count(cast.begin(), cast.end(), 'B'), 6) << "five bullets and a block";
    EXPECT_NE(cast.find("Block(2);"), std::string::npos);
    const auto hit = [&](double amount, const Value& victim) {
        const Value listeners = Value(Fight()[v<"ListBuffTakeDamage">]).Call(v<"GetArray">);
        for (Value buff : listeners.Elements()) buff.Call(v<"TakeDamage">, amount, victim, noone);
    };
    hit(5, hero.Get());
    EXPECT_EQ(Casts(), "Meteorite(2);");
    hit(0, hero.Get());
    hit(5, rat.Get());
    EXPECT_EQ(Casts(), "");
}

// The chosen hero's class decides the defence each card gives, the floor its amount.
TEST_F(EventArtifacts3, EachClassDefendsInItsOwnWay) {
    for (const char* spell : {"ArmorUp", "Heal", "Dodge", "Block", "Parry", "Summon"}) Spy(hero.Get(), spell);
    Obj global(GlobalStruct_Get());
    global[v<"MobSquirrel">] = ScriptByName("StructFighter");
    Hold("EventDefenseForCard");
    struct Case {
        double hero, floor;
        const char* cast;
    };
    const Case cases[] = {
        {0, 0, "ArmorUp(4);"}, {1, 2, "Heal(12);"}, {2, 6, "Dodge(1);"}, {3, 1, "Block(1);"}, {7, 0, "Summon("},
        {12, 0, "Parry(1);"},  {13, 0, ""},         {0, 9, "ArmorUp(64);"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hero);
        Instance(32)[v<"HeroChosen">] = c.hero;
        Value(level.Get())[v<"Floor">] = c.floor;
        CardPlayed(Card(0));
        EXPECT_EQ(Casts().substr(0, std::string(c.cast).size()), c.cast);
    }
}

// The hero's kill confuses each of the victim's allies for 3 seconds; a kill by another none.
TEST_F(EventArtifacts3, KillsConfuseTheVictimsAllies) {
    Hold("EventKillConfusion");
    const Value bat = Join("bat", 100, 1, kIdle, "Evil");
    const Value ant = Join("ant", 100, 1, kIdle, "Evil");
    Value dead = rat.Get();
    dead[v<"killedBy">] = bat;
    Dead(dead);
    EXPECT_EQ(CountNamed(bat, "Confusion"), 0);
    dead[v<"killedBy">] = hero.Get();
    Dead(dead);
    EXPECT_EQ(CountNamed(bat, "Confusion"), 1);
    EXPECT_EQ(CountNamed(ant, "Confusion"), 1);
    Value confused = bat;
    confused.Call(v<"ChooseTarget">, hero.Get());
    Frames(1);
    EXPECT_EQ(Text(Value(confused[v<"Target">])[v<"Side">]), "Evil") << "turned on its own side";
    Frames(3 * 60 + 1);
    EXPECT_EQ(CountNamed(bat, "Confusion"), 0);
    EXPECT_EQ(Text(Value(confused[v<"Target">])[v<"Side">]), "Good") << "back to its enemies";
}

}  // namespace event_artifacts_3_test
}  // namespace game_test
