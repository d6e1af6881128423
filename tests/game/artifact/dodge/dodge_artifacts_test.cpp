// The dodge hero's artifacts, each made from its catalogue entry and held by a hero in a fight:
// dodge and crits for cards, attack for dodged hits, berserk while dodging, longer dodges and
// stronger poison.
#include <string>

#include "tests/game/artifact/artifact_world.h"

namespace game_test {
namespace dodge_artifacts_test {

using namespace zvs;

constexpr double kIdle = 100;

class DodgeArtifacts : public ArtifactWorld {
protected:
    void SetUp() override {
        SpellWorld::SetUp();
        if (HasFatalFailure()) return;
        SetUpCatalogueAndHero(100, kIdle);
        Obj{GlobalStruct_Get()}[v<"TimeCoefficient">] = 1;
        ClearCalls();
    }
    void CardPlayed() {
        const Value card = top->Struct({});
        const Value listeners = Value(Fight()[v<"ListBuffCardPlay">]).Call(v<"GetArray">);
        for (Value buff : listeners.Elements()) buff.Call(v<"CardPlay">, card);
    }
};

TEST_F(DodgeArtifacts, EachEntryMakesItsArtifactWithItsNumbersAndText) {
    struct Case {
        const char* member;
        const char* item;
        const char* text;  // after the heading line
        const char* catalogue;
    };
    const Case cases[] = {
        {"BowDodgeByCard", "ArtifactDodgeByCard", "DodgeByCard1 1 DodgeByCard2", "[1]"},
        {"BowCritByCard", "ArtifactCritByCard", "CritByCard", "[]"},
        {"BowAttackUpForDodgeProc", "ArtifactAttackUpForDodgeProc", "AttackUpForDodgeProc1 1 AttackUpForDodgeProc2", "[1]"},
        {"BowBerserkWhenDodging", "ArtifactBerserkWhenDodging", "BerserkWhenDodging", "[]"},
        {"BowIncreaseDodge", "ArtifactIncreaseDodge", "IncreaseDodge1 1 IncreaseDodge2", "[1]"},
        {"BowIncreasePoison", "ArtifactIncreasePoison", "IncreasePoison1 2 IncreasePoison2", "[2]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const Value entry = Entry(c.member);
        ASSERT_TRUE(Value(entry[v<"Artifact">]).IsMethod()) << "no longer refused by name";
        const Value artifact = Make(c.member);
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, artifact, ScriptByName(c.item)).AsBool());
        EXPECT_EQ(Text(artifact.Call(v<"Text">)), std::string("Artifact\n") + c.text);
        EXPECT_EQ(Shown(entry[v<"TextNumber">]), c.catalogue);
    }
}

// A second of dodge per card, two with the longer dodges, added to a running dodge; a TimeDodge
// set before the equip is the one used.
TEST_F(DodgeArtifacts, CardsGiveDodge) {
    struct Case {
        double timeDodge;
        bool longer;
        double gained;
    };
    for (const Case& c : {Case{1, false, 1}, Case{0.5, false, 0.5}, Case{1, true, 2}}) {
        SCOPED_TRACE(c.gained);
        hero = Hero(100, 5, kIdle);
        Value artifact = Make("BowDodgeByCard");
        artifact[v<"TimeDodge">] = c.timeDodge;
        artifact.Call(v<"Equip">);
        if (c.longer) Hold("BowIncreaseDodge");
        Frames(1);
        CardPlayed();
        const Value dodge = BuffNamed(hero.Get(), "Dodge");
        ASSERT_NE(dodge, Value(noone));
        EXPECT_NEAR(Number(dodge[v<"Time">]), c.gained, 1e-9);
        CardPlayed();
        EXPECT_NEAR(Number(dodge[v<"Time">]), 2 * c.gained, 1e-9) << "the running dodge extended";
        EXPECT_EQ(CountNamed(hero.Get(), "Dodge"), 1);
    }
}

// A crit charge for every card played.
TEST_F(DodgeArtifacts, CardsGiveCrits) {
    Spy(hero.Get(), "Crit");
    Hold("BowCritByCard");
    CardPlayed();
    CardPlayed();
    EXPECT_EQ(Casts(), "Crit(1);Crit(1);");
}

// Every dodged hit adds a point of attack for the rest of the fight.
TEST_F(DodgeArtifacts, DodgedHitsRaiseAttackForTheFight) {
    Hold("BowAttackUpForDodgeProc");
    Spell(hero.Get(), v<"Dodge">).Call(v<"Play">, 60);
    for (int32_t i = 0; i < 3; ++i) hero.Get().Call(v<"GetDamage">, 3);
    Frames(1);
    EXPECT_EQ(Stat(hero.Get(), v<"Attack">), 8);
    EndFight();
    Frames(1);
    EXPECT_EQ(Stat(hero.Get(), v<"Attack">), 5);
}

// Berserk from the first frame of a dodge to its end; the next dodge a new berserk.
TEST_F(DodgeArtifacts, BerserkWhileDodging) {
    Hold("BowBerserkWhenDodging");
    Frames(1);
    EXPECT_EQ(BuffNamed(hero.Get(), "Berserk"), Value(noone));
    Spell(hero.Get(), v<"Dodge">).Call(v<"Play">, 0.5);
    Frames(1);
    const Value first = BuffNamed(hero.Get(), "Berserk");
    EXPECT_NE(first, Value(noone));
    Frames(60);
    EXPECT_EQ(BuffNamed(hero.Get(), "Berserk"), Value(noone)) << "the dodge ran out";
    Spell(hero.Get(), v<"Dodge">).Call(v<"Play">, 0.5);
    Frames(1);
    EXPECT_NE(BuffNamed(hero.Get(), "Berserk"), Value(noone));
}

// Every poison the hero applies two stronger.
TEST_F(DodgeArtifacts, PoisonIsStronger) {
    Hold("BowIncreasePoison");
    const Value rat = Join("rat", 100, 1, kIdle, "Evil");
    Frames(1);
    Spell(hero.Get(), v<"Poison">).Call(v<"Play">, rat, 1);
    EXPECT_EQ(Number(BuffNamed(rat, "Poison")[v<"Stack">]), 3);
}

}  // namespace dodge_artifacts_test
}  // namespace game_test
