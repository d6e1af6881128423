// The curses on the enemies, each reaching the enemies of the fight's list: faster attacks, the
// fight start told twice, growth over the first seconds, bullets, revivals and the replayed
// cards; an enemy that joins after the fight's start misses what the start gives.
#include <cmath>
#include <string>

#include "tests/game/curse/curse_world.h"

namespace game_test {
namespace enemy_curses_test {

using namespace zvs;

// An enemy's fight-start methods noting their calls: "pre,start,".
ZVS_FUNCTION_OF(CurseTestEnemy, PreFightStart) { self[v<"started">] = Value(self[v<"started">]) + Value("pre,"); }
ZVS_FUNCTION_OF(CurseTestEnemy, FightStart) { self[v<"started">] = Value(self[v<"started">]) + Value("start,"); }

class EnemyCurses : public CurseWorld {
protected:
    Value Noting(const Value& enemy) {
        Value noted = enemy;
        noted[v<"started">] = "";
        noted[v<"PreFightStart">] = top->Method(m::CurseTestEnemy::PreFightStart, noted.Object());
        noted[v<"FightStart">] = top->Method(m::CurseTestEnemy::FightStart, noted.Object());
        return noted;
    }
    static void InState(const VarName& state) { Value(Value(6)[v<"State">])[v<"Current">] = State(state); }
    Value Grown() { return Value(enemy.Get()[v<"Stat">][v<"MaxHp">][v<"Value">]); }
};

// The attack time divided by 1.5, 2 or 3, made anew every frame, for whoever is an enemy then.
TEST_F(EnemyCurses, TheSpeedCurseDividesTheEnemiesAttackTime) {
    struct Case {
        int32_t lvl;
        double time;
    };
    for (const Case& c : {Case{1, 100 / 1.5}, Case{2, 50}, Case{3, 100 / 3.0}}) {
        SCOPED_TRACE(c.lvl);
        Take("EnemiesSpdUp", c.lvl);
        ClearPass();
        Frames(1);
        EXPECT_NEAR(Stat(enemy.Get(), v<"AttackTime">), c.time, 1e-9);
        EXPECT_EQ(Stat(hero.Get(), v<"AttackTime">), 100) << "the hero's own is left";
    }
    const Value late = Join("bat", 10, 1, 30, "Evil");
    Frames(1);
    EXPECT_NEAR(Stat(late, v<"AttackTime">), 10, 1e-9);
}

// With the hero's fight start each enemy there is told its pre-fight and fight start once more.
TEST_F(EnemyCurses, TheDoubleSkillCurseStartsEveryEnemyAgain) {
    Noting(enemy.Get());
    const Value second = Noting(Join("bat", 10, 1, 100, "Evil"));
    Take("EnemiesDoubleSkill", 1);
    FightStart();
    EXPECT_EQ(Text(enemy.Get()[v<"started">]), "pre,start,");
    EXPECT_EQ(Text(second[v<"started">]), "pre,start,");
}

// For ten seconds of scaled fighting the health and attack grow by the level's share a second,
// compounding each frame; then nothing until the next fight; nothing outside the fighting state.
TEST_F(EnemyCurses, TheGrowthCurseGrowsTheEnemiesForTenSeconds) {
    const Value curse = Take("EnemiesTimeIncreasePower", 3);
    const Value buff = curse[v<"ArtifactBuff">];
    Frames(1);
    EXPECT_NEAR(Number(Grown()), 60 * (1 + 0.1 / 60), 1e-9);
    EXPECT_NEAR(Number(enemy.Get()[v<"Stat">][v<"Attack">][v<"Value">]), 4 * (1 + 0.1 / 60), 1e-9) << "from the blow's whole number";
    Frames(599);
    const double grown = Number(Grown());
    EXPECT_NEAR(grown, 60 * std::pow(1 + 0.1 / 60, 600), 1e-6);
    EXPECT_NEAR(Number(buff[v<"Time">]), 10, 1e-9);
    Frames(60);
    EXPECT_EQ(Number(Grown()), grown) << "ten seconds passed";
    EndFight();
    EXPECT_EQ(Number(buff[v<"Time">]), 0);
    InState(v<"Started">);
    Frames(30);
    EXPECT_EQ(Number(Grown()), grown);
    EXPECT_EQ(Number(buff[v<"Time">]), 0);
    InState(v<"Fighting">);
    Obj{GlobalStruct_Get()}[v<"TimeCoefficient">] = 0.5;
    Frames(1200);
    EXPECT_NEAR(Number(Grown()), grown * std::pow(1 + 0.1 / 60, 1200), 1e-6) << "twice the frames at half speed";
    Frames(10);
    EXPECT_NEAR(Number(Grown()), grown * std::pow(1 + 0.1 / 60, 1200), 1e-6);
}

// Each enemy at the fight's start loads the level's number of bullets, of the four kinds.
TEST_F(EnemyCurses, TheBulletCurseLoadsEveryEnemy) {
    const Value second = Join("bat", 10, 1, 100, "Evil");
    struct Case {
        int32_t lvl, bullets;
    };
    int32_t loaded = 0;
    for (const Case& c : {Case{1, 10}, Case{2, 100}}) {
        SCOPED_TRACE(c.lvl);
        Take("EnemiesLoadBullets", c.lvl);
        ClearPass();
        FightStart();
        loaded += c.bullets;
        EXPECT_EQ(CountNamed(enemy.Get(), "Bullet"), loaded);
        EXPECT_EQ(CountNamed(second, "Bullet"), loaded);
    }
    const Value active = Value(Value(enemy.Get()[v<"Buffs">])[v<"ListActive">]).Call(v<"GetArray">);
    for (Value buff : active.Elements()) {
        if (!(Value(buff[v<"Name">]) == Value("Bullet"))) continue;
        EXPECT_GE(Number(buff[v<"BulletType">]), 0);
        EXPECT_LE(Number(buff[v<"BulletType">]), 3);
    }
    EXPECT_EQ(CountNamed(hero.Get(), "Bullet"), 0);
}

// Every enemy of the fight's start revives the level's number of times with a quarter of its
// maximum health per level step; the next death is final; a later enemy gets no revival.
TEST_F(EnemyCurses, TheRevivalCurseRaisesEveryEnemyAgain) {
    struct Case {
        int32_t lvl, revivals;
        double hp;
    };
    for (const Case& c : {Case{1, 1, 15}, Case{2, 2, 30}, Case{3, 4, 60}}) {
        SCOPED_TRACE(c.lvl);
        Cast();
        const Value curse = Take("EnemiesResurect", c.lvl);
        FightStart();
        const Value late = Join("bat", 10, 1, 100, "Evil");
        EXPECT_EQ(BuffNamed(late, "Rebirth"), Value(noone));
        const Value rebirth = BuffNamed(enemy.Get(), "Rebirth");
        ASSERT_NE(rebirth, Value(noone));
        const Value shown = rebirth.Call(v<"GetDrawVar">);
        EXPECT_EQ(Shown(shown), "[728,12,-4]");
        for (int32_t death = 1; death <= c.revivals; ++death) {
            SCOPED_TRACE(death);
            enemy.Get()[v<"Stat">][v<"Hp">].Call(v<"Set">, 0);
            enemy.Get().Call(v<"Died">);
            EXPECT_FALSE(Value(enemy.Get()[v<"IsDead">]).AsBool());
            EXPECT_EQ(Hp(enemy.Get()), c.hp);
            ClearPass();
        }
        EXPECT_EQ(BuffNamed(enemy.Get(), "Rebirth"), Value(noone)) << "ended with the last revival";
        enemy.Get().Call(v<"Died">);
        EXPECT_TRUE(Value(enemy.Get()[v<"IsDead">]).AsBool());
        curse.Call(v<"TakeOff">);
        ClearPass();
    }
}

// The first cards of each fight, up to the level's number, are played once more by each enemy as
// the card's user, after which the card is the hero's again; counted even with no enemy left.
TEST_F(EnemyCurses, TheReplayCursePlaysThePlayersFirstCardsForEachEnemy) {
    Join("bat", 60, 1, 100, "Evil");
    Take("EnemiesCardPlay", 2);
    struct Case {
        int32_t fight, card;
        const char* plays;
    };
    const Case cases[] = {
        {1, 1, "Play(TestStrike);Play(TestStrike);Play(TestStrike);"},
        {1, 2, "Play(TestStrike);Play(TestStrike);Play(TestStrike);"},
        {1, 3, "Play(TestStrike);Play(TestStrike);Play(TestStrike);"},
        {1, 4, "Play(TestStrike);"},
        {2, 1, "Play(TestStrike);Play(TestStrike);Play(TestStrike);"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fight) + ":" + std::to_string(c.card));
        if (c.fight == 2 && c.card == 1) EndFight();
        const Value card = InHand(strike.Get());
        Log();
        Play(card);
        Step();
        EXPECT_EQ(Log(), c.plays);
        EXPECT_TRUE(Value(card[v<"Hero">]) == hero.Get());
    }
    EndFight();
    for (Value foe : Value(Fight()[v<"Enemies">]).Call(v<"GetArray">).Elements()) Value(Fight()[v<"Enemies">]).Call(v<"Remove">, foe);
    for (int32_t i = 0; i < 3; ++i) Play(InHand(strike.Get()));
    Join("ant", 60, 1, 100, "Evil");
    Log();
    Play(InHand(strike.Get()));
    EXPECT_EQ(Log(), "Play(TestStrike);") << "three counted with no enemy to play them";
}

}  // namespace enemy_curses_test
}  // namespace game_test
