// The summoner hero's artifacts, each made from its catalogue entry and held by a hero in a
// fight: shields while allies taunt, stronger companions, speed and follow-up attacks, stats of
// fallen allies, and the taunting hero whose place passes on.
#include <string>

#include "tests/game/artifact/artifact_world.h"

namespace game_test {
namespace summoner_artifacts_test {

using namespace zvs;

constexpr double kIdle = 100;

class SummonerArtifacts : public ArtifactWorld {
protected:
    void SetUp() override {
        SpellWorld::SetUp();
        if (HasFatalFailure()) return;
        SetUpCatalogueAndHero(100, kIdle);
        ClearCalls();
    }
    void Dead(const Value& fighter) {
        const Value listeners = Value(Fight()[v<"ListBuffDeadInBattle">]).Call(v<"GetArray">);
        for (Value buff : listeners.Elements()) buff.Call(v<"DeadInBattle">, fighter);
    }
    Value Ally(const char* name, double hp = 10) {
        Value ally = Join(name, hp, 2, kIdle);
        ally[v<"Creator">] = hero.Get();
        return ally;
    }
};

TEST_F(SummonerArtifacts, EachEntryMakesItsArtifactWithItsNumbersAndText) {
    struct Case {
        const char* member;
        const char* item;
        const char* text;  // after the heading line
    };
    const Case cases[] = {
        {"FightStartCompanion", "ArtifactFightStartCompanion", "FightStartCompanion"},
        {"SpellSummonSpdUp", "ArtifactSpellSummonSpdUp", "SpellSummonSpdUp1 50 SpellSummonSpdUp2"},
        {"IncreaseSummonStat", "ArtifactIncreaseSummonStat", "IncreaseSummonStat1 100 IncreaseSummonStat2"},
        {"SummonAttackAttack", "ArtifactSummonAttackAttack", "SummonAttackAttack"},
        {"DieSummonGiveStat", "ArtifactDieSummonGiveStat", "DieSummonGiveStat"},
        {"TauntHero", "ArtifactTauntHero", "TauntHero"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        ASSERT_TRUE(Value(Entry(c.member)[v<"Artifact">]).IsMethod()) << "no longer refused by name";
        const Value artifact = Make(c.member);
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, artifact, ScriptByName(c.item)).AsBool());
        EXPECT_EQ(Text(artifact.Call(v<"Text">)), std::string("Artifact\n") + c.text);
    }
}

// No damage while another of the hero's side taunts; a hero that taunts itself is not shielded.
TEST_F(SummonerArtifacts, TheHeroTakesNothingWhileAnAllyTaunts) {
    Hold("FightStartCompanion");
    const Value taunting = Fight()[v<"BuddiesTaunt">];
    hero.Get().Call(v<"GetDamage">, 3);
    EXPECT_EQ(Hp(hero.Get()), 97) << "nobody taunts";
    const Value wolf = Ally("wolf");
    taunting.Call(v<"Add">, wolf);
    hero.Get().Call(v<"GetDamage">, 3);
    EXPECT_EQ(Hp(hero.Get()), 97);
    taunting.Call(v<"Add">, hero.Get());
    hero.Get().Call(v<"GetDamage">, 3);
    EXPECT_EQ(Hp(hero.Get()), 94) << "taunting itself";
}

// A companion comes out twice as strong and quick; another summon as the spell made it.
TEST_F(SummonerArtifacts, CompanionsComeOutStronger) {
    Hold("IncreaseSummonStat");
    struct Case {
        const char* archetype;
        double hp, attack, attackTime;
    };
    for (const Case& c : {Case{"Companion", 20, 2, 1.5}, Case{"", 10, 1, 3}}) {
        SCOPED_TRACE(c.archetype);
        Value mob = Fighter("mob", 10, 1, 3);
        mob[v<"Archetype">] = c.archetype;
        Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerSpellSummon">, mob);
        EXPECT_EQ(Hp(mob), c.hp);
        EXPECT_EQ(Stat(mob, v<"MaxHp">), c.hp);
        EXPECT_EQ(Stat(mob, v<"Attack">), c.attack);
        EXPECT_EQ(Stat(mob, v<"AttackTime">), c.attackTime);
    }
}

// Each summon speeds one of the side up; each attack of the hero brings one ally's attack, none
// when the hero is alone.
TEST_F(SummonerArtifacts, SummonsAndAttacksBringAlliesIntoPlay) {
    Hold("SpellSummonSpdUp");
    Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerSpellSummon">, hero.Get());
    EXPECT_EQ(CountNamed(hero.Get(), "SpdUp"), 1) << "alone, the hero is the one";
    Hold("SummonAttackAttack");
    const Value rat = Join("rat", 100, 1, kIdle, "Evil");
    hero.Get().Call(v<"Attack">, rat);
    EXPECT_EQ(Hp(rat), 95);
    const Value wolf = Ally("wolf");
    wolf.Call(v<"ChooseTarget">, rat);
    hero.Get().Call(v<"Attack">, rat);
    EXPECT_EQ(Hp(rat), 88) << "the hero's 5, the wolf's 2";
}

// An ally of the side killed by someone lends its attack and maximum for 15 seconds; an enemy,
// or an ally with no killer, lends nothing.
TEST_F(SummonerArtifacts, FallenAlliesLendTheirStats) {
    Hold("DieSummonGiveStat");
    const Value rat = Join("rat", 100, 1, kIdle, "Evil");
    Value wolf = Ally("wolf", 10);
    Value ratDead = rat;
    ratDead[v<"killedBy">] = hero.Get();
    Dead(ratDead);
    EXPECT_EQ(CountNamed(hero.Get(), "StatsUp"), 0) << "an enemy";
    wolf[v<"killedBy">] = noone;
    Dead(wolf);
    EXPECT_EQ(CountNamed(hero.Get(), "StatsUp"), 0) << "no killer";
    wolf[v<"killedBy">] = rat;
    Dead(wolf);
    const Value stats = BuffNamed(hero.Get(), "StatsUp");
    ASSERT_NE(stats, Value(noone));
    EXPECT_EQ(Shown(stats.Call(v<"GetDrawVar">)), "[728,22,2/10]");
    Frames(1);
    EXPECT_EQ(Stat(hero.Get(), v<"Attack">), 7);
    EXPECT_EQ(Stat(hero.Get(), v<"MaxHp">), 110);
    EndFight();
    EXPECT_NE(BuffNamed(hero.Get(), "StatsUp"), Value(noone)) << "the fight's end leaves it";
    Frames(15 * 60 + 2);
    EXPECT_EQ(BuffNamed(hero.Get(), "StatsUp"), Value(noone));
}

// The hero taunts; its death passes the place to an ally; that summon's death brings the hero
// back at its full maximum, taunting again.
TEST_F(SummonerArtifacts, TheTauntingHerosPlacePassesToAnAlly) {
    Hold("TauntHero");
    const Value taunting = Fight()[v<"BuddiesTaunt">];
    EXPECT_NE(Number(taunting.Call(v<"Find">, hero.Get())), -1);
    Value wolf = Ally("wolf");
    hero.Get().Call(v<"Died">);
    EXPECT_TRUE(Value(Fight()[v<"Hero">]) == wolf);
    wolf.Call(v<"Died">);
    EXPECT_TRUE(Value(Fight()[v<"Hero">]) == hero.Get());
    EXPECT_FALSE(Value(hero.Get()[v<"IsDead">]).AsBool());
    EXPECT_EQ(Hp(hero.Get()), 100);
}

}  // namespace summoner_artifacts_test
}  // namespace game_test
