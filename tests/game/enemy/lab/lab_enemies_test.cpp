// The lab's enemies in a fight: each one's numbers as it is made; the mutants' faster game, hidden
// hand and leaving for a later fight; the bombs' countdowns and what each does when it fires, the
// detonator's mine; the wall of guns' pace; the robots' copied attack and burnt cards; the
// DeathBot9000's returned hits, the SlimeLag's splits and the Omegamuculous's hex; and the area's
// names.
#include <string>
#include <vector>

#include "tests/game/enemy/enemy_world.h"

namespace enemy {
RValue& zvs_GlobalScript_EnemyLab(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace enemy

namespace game_test {
namespace lab_enemies_test {

using namespace zvs;

// The game's frame rate as the runner would give it.
void Sixty(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { result.InitReal(60); }

class LabEnemies : public EnemyWorld {
protected:
    void SetUp() override {
        EnemyWorld::SetUp();
        if (HasFatalFailure()) return;
        Function_Replace("game_get_speed", Sixty);
        Value(26)[v<"YBottom">] = 270;
    }
    Value Bomb(const char* constructor, double time, double attack = 4, double heal = 5) {
        Value params = Params(20, kIdle, attack);
        params[v<"time">] = time;
        params[v<"heal">] = heal;
        return Make(constructor, params);
    }
    static double Coefficient() { return Number(Obj(GlobalStruct_Get())[v<"TimeCoefficient">]); }
    static void SetCoefficient(double c) {
        Obj global(GlobalStruct_Get());
        global[v<"TimeCoefficient">] = c;
    }
};

TEST_F(LabEnemies, EachEnemyIsMadeWithItsOwnNumbers) {
    struct Case {
        const char* constructor;
        Value argument;
        const char* name;
        double sprite, sound, hp, attackTime, attack, spread;
        const char* type;
        const char* rows;
    };
    const Value p = Params(20, 3, 4);
    Value bomb = Params(20, 3, 4);
    bomb[v<"time">] = 2;
    bomb[v<"heal">] = 7;
    Value longFuse = Params(20, 3, 4);
    longFuse[v<"time">] = 5;
    const Case cases[] = {
        {"EnemyMutant1", p, "Mutant1", 1015, 28, 20, 3, 4, 1, "Fighter", "[1093,18,Mutant1]"},
        {"EnemyMutant2", p, "Mutant2", 741, 28, 20, 3, 4, 1, "Fighter", "[1093,19,Mutant2_1 1 Mutant2_2]"},
        {"EnemyMutant3", p, "Mutant3", 1070, 77, 20, 3, 4, 0, "Fighter", "[728,12,Mutant31 5 Mutant32]"},
        {"EnemyRobboTurret", p, "RobboTurret", 794, 77, 20, 3, 4, 0, "Fighter", ""},
        {"EnemyRobboChainsaw", p, "RobboChainsaw", 1092, 77, 20, 3, 5, 0, "Fighter", "[1093,5,RobboChainsaw]"},
        {"EnemyRobboRocket", p, "RobboRocket", 451, 77, 20, 3, 4, 2, "Fighter", "[1093,8,RobboRocket]"},
        {"EnemyFastBomb", bomb, "Bomb", 724, 205, 20, 9999, 4, 0, "Fighter", "[1093,11,Bomb1 2 Bomb2]"},
        {"EnemyDetonatorBomb", bomb, "DetonatorBomb", 386, 205, 20, 9999, 4, 0, "Fighter", "[1093,3,DetonatorBomb]"},
        {"EnemyHealBomb", bomb, "HealBomb", 1241, 205, 20, 9999, 0, 0, "Fighter", "[1093,11,HealBomb1 2 HealBomb2]"},
        {"EnemyRebornBomb", bomb, "RebornBomb", 812, 205, 20, 9999, 0, 0, "Fighter", "[1093,11,RebornBomb1 2 RebornBomb2]"},
        {"EnemyRebornBomb", longFuse, "RebornBomb", 1272, 205, 20, 9999, 0, 0, "Fighter", "[1093,11,RebornBomb1 5 RebornBomb2]"},
        {"EnemyWallOfGuns", Value(), "WallOfGuns", 459, 210, 150, 1.0 / 60, 1, 0, "Boss", "[728,1,WallOfGuns]"},
        {"EnemyDeathBot9000", Value(), "DeathBot9000", 75, 210, 60, 2, 3, 2, "Boss", "[728,7,DeathBot9000]"},
        {"EnemySlimeLag", top->Struct({{v<"hp">, 64}}), "SlimeLag", 680, 77, 64, -1, 1, 0, "Boss", "[1093,2,SlimeLag]"},
        {"EnemyOmegamuculous", Value(), "Omegamuculous", 232, 77, 500, 3, 25, 3, "Boss", "[728,16,Omegamuculous]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.constructor) + " " + std::to_string(c.sprite));
        const Value enemy = Make(c.constructor, c.argument);
        EXPECT_TRUE(enemy.IsInstanceof(script<"EnemyTemplate">));
        EXPECT_EQ(Text(enemy[v<"Name">]), c.name);
        EXPECT_EQ(Number(enemy[v<"Draw">][v<"Sprite">]), c.sprite);
        EXPECT_EQ(Number(enemy[v<"SoundAttack">]), c.sound);
        EXPECT_EQ(Text(enemy[v<"Type">]), c.type);
        EXPECT_EQ(Hp(enemy), c.hp);
        if (c.attackTime > 0) { EXPECT_NEAR(Stat(enemy, v<"AttackTime">), c.attackTime, 1e-9); }
        EXPECT_EQ(Stat(enemy, v<"Attack">), c.attack);
        EXPECT_EQ(StatOf(enemy, v<"Attack">).Call(v<"GetRangeMax">).AsReal(), c.spread);
        EXPECT_EQ(Rows(enemy), c.rows);
    }
    const Value slime = Make("EnemySlimeLag", top->Struct({{v<"hp">, 64}}));
    EXPECT_EQ(Number(slime[v<"reward">]), 0);
    EXPECT_EQ(Number(slime[v<"MaxSlime">]), 6);
    const double pace = Stat(slime, v<"AttackTime">);
    EXPECT_TRUE(pace >= 2 && pace < 4) << pace;
    EXPECT_EQ(Number(Make("EnemyHealBomb", bomb)[v<"AttackBox">][v<"Heal">]), 7);
}

// Once a frame the game runs 1.3 times faster, never beyond 2.5 (two mutants no more than one);
// its death ends that.
TEST_F(LabEnemies, TheFirstMutantSpeedsTheGameUp) {
    const Value one = Joined(Make("EnemyMutant1", Params(20, kIdle, 0)));
    one.Call(v<"PreFightStart">);
    const Value two = Joined(Make("EnemyMutant1", Params(20, kIdle, 0)));
    two.Call(v<"PreFightStart">);
    EXPECT_EQ(Icons(one), "[1093,11,-4]");
    const Value skill = one[v<"Skill">];
    struct Case {
        double before, after;
    };
    for (const Case& c : {Case{1, 1.3}, Case{0.1, 0.13}, Case{2.4, 2.5}, Case{2.5, 2.5}}) {
        SetCoefficient(c.before);
        skill.Call(v<"TimelessUpdate">);
        EXPECT_NEAR(Coefficient(), c.after, 1e-9);
    }
    SetCoefficient(2);
    Value(two[v<"Skill">]).Call(v<"TimelessUpdate">);
    skill.Call(v<"TimelessUpdate">);
    EXPECT_EQ(Coefficient(), 2.5);
    const Value timeless = Fight()[v<"ListBuffTimelessUpdate">];
    EXPECT_NE(timeless.Call(v<"FindIndex">, skill).AsInt32(), -1);
    one.Call(v<"GetDamage">, 100, hero.Get());
    ClearPass();
    EXPECT_EQ(timeless.Call(v<"FindIndex">, skill).AsInt32(), -1);
    SetCoefficient(1);
}

// A card played hides every card of the hand for one second of game time; another played meanwhile
// starts the second again.
TEST_F(LabEnemies, TheSecondMutantHidesTheHandAfterEveryCard) {
    const Value mutant = Joined(Make("EnemyMutant2", Params(20, kIdle, 0)));
    mutant.Call(v<"PreFightStart">);
    const Value skill = mutant[v<"Skill">];
    EXPECT_EQ(Icons(mutant), "[728,21,-4]");
    const Value card = InHand(twin.Get());
    card[v<"Y">] = 0;
    skill.Call(v<"PrePreCardPlay">, card);
    Frames(30);
    EXPECT_EQ(Number(card[v<"Y">]), 370);
    skill.Call(v<"PrePreCardPlay">, card);
    Frames(59);
    EXPECT_TRUE(Value(skill[v<"CardHidden">]).AsBool());
    Frames(1);
    EXPECT_FALSE(Value(skill[v<"CardHidden">]).AsBool());
    card[v<"Y">] = 0;
    Frames(1);
    EXPECT_EQ(Number(card[v<"Y">]), 0) << "let go";
}

// Five seconds in, the third mutant leaves for the first later fight or boss stage of the floor
// (neutral ones skipped), healed by 5, out of this fight; with none later it fights on.
TEST_F(LabEnemies, TheThirdMutantLeavesForALaterFight) {
    struct Case {
        const char* label;
        std::vector<int32_t> types;
        int32_t joins;
    };
    const Case cases[] = {{"next fight", {0, 1, 0, 2}, 2}, {"a boss", {0, 1, 2}, 2}, {"nothing later", {0, 1, 1}, -1}, {"last stage", {0}, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Value row = top->Call(fn<"array_create">, 0);
        Value events = New(script<"List">);
        for (int32_t type : c.types) {
            row.Push(type);
            events.Call(v<"Add">, top->Struct({{v<"Type">, type}, {v<"Enemies">, New(script<"List">)}}));
        }
        Value floors = top->Call(fn<"array_create">, 0);
        floors.Push(row);
        Obj global(GlobalStruct_Get());
        global[v<"ThisLevel">] = top->Struct({{v<"Floor">, 0}, {v<"Stage">, 0}, {v<"StageTypes">, floors}, {v<"Events">, events}});
        const Value mutant = Joined(Make("EnemyMutant3", Params(20, kIdle, 0)));
        mutant.Call(v<"GetDamage">, 10, hero.Get());
        EXPECT_EQ(Icons(mutant), "[1093,11,5.0]");
        Frames(299);
        EXPECT_TRUE(InList(v<"Enemies">, mutant));
        Frames(1);
        if (c.joins < 0) {
            EXPECT_TRUE(InList(v<"Enemies">, mutant));
            EXPECT_EQ(Hp(mutant), 10);
        } else {
            EXPECT_FALSE(InList(v<"Enemies">, mutant));
            EXPECT_FALSE(Dead(mutant));
            EXPECT_EQ(Hp(mutant), 15);
            const Value stage = events.Call(v<"Find">, c.joins);
            EXPECT_NE(Value(stage[v<"Enemies">]).Call(v<"FindIndex">, mutant).AsInt32(), -1);
            EXPECT_EQ(Gold(), 0) << "no reward for leaving";
        }
        Call(script<"RemoveEnemies">);
    }
}

// A bomb of time T fires after 60·T counted frames and acts in the next; it dies once its attack
// animation has run down. The fast one hits each of the other side once, the heal one heals its
// side (itself too), the reborn one raises its side's dead with half their maximum.
TEST_F(LabEnemies, ACountdownBombFiresOnceAndDies) {
    const Value ally = Join("ally", 20, 0, kIdle);
    const Value fast = Joined(Bomb("EnemyFastBomb", 1));
    EXPECT_EQ(Icons(fast), "[1093,11,1]");
    EXPECT_EQ(Text(fast[v<"SkillPassive">][v<"Name">]), "Boom");
    Frames(60);
    EXPECT_EQ(Hp(hero.Get()), 500);
    EXPECT_EQ(Number(fast[v<"SkillPassive">][v<"Time">]), -1);
    Frames(1);
    EXPECT_EQ(Hp(hero.Get()), 496);
    EXPECT_EQ(Hp(ally), 16);
    EXPECT_FALSE(Dead(fast));
    Frames(40);
    EXPECT_TRUE(Dead(fast));
    EXPECT_EQ(Hp(hero.Get()), 496) << "once";

    const Value healed = Join("hurt", 30, 0, kIdle, "Evil");
    healed.Call(v<"GetDamage">, 10, hero.Get());
    const Value heal = Joined(Bomb("EnemyHealBomb", 0.5, 0, 6));
    heal.Call(v<"GetDamage">, 10, hero.Get());
    heal[v<"AttackBox">].Call(v<"Update">);
    EXPECT_EQ(Number(heal[v<"AttackBox">][v<"Index">]), 6);
    EXPECT_EQ(Number(heal[v<"AttackBox">][v<"Number">]), 6);
    Frames(31);
    EXPECT_EQ(Hp(healed), 26);
    EXPECT_EQ(Hp(heal), 16);
    EXPECT_EQ(Hp(hero.Get()), 496);

    const Value fallen = Join("fallen", 40, 0, kIdle, "Evil");
    const Value foe = Join("foe", 40, 0, kIdle);
    fallen.Call(v<"GetDamage">, 100, hero.Get());
    foe.Call(v<"GetDamage">, 100, healed);
    Frames(2);
    Joined(Bomb("EnemyRebornBomb", 0.5));
    Frames(31);
    EXPECT_FALSE(Dead(fallen));
    EXPECT_EQ(Hp(fallen), 20);
    EXPECT_TRUE(Dead(foe)) << "the other side's dead stay";
}

// With a time that sets no countdown the bomb never fires.
TEST_F(LabEnemies, ABombWithoutACountdownNeverFires) {
    for (double time : {-1.0, 9998.0, 9999.0}) {
        SCOPED_TRACE(time);
        const Value bomb = Joined(Bomb("EnemyFastBomb", time));
        Frames(120);
        EXPECT_EQ(Hp(hero.Get()), 500);
        EXPECT_FALSE(Dead(bomb));
        Call(script<"RemoveFighter">, bomb);
    }
}

// The detonator waits while its side has others; the last of its side, it dies into a mine that
// arms within 64 pixels of the hero and blows once within 32; killed before, it leaves none.
TEST_F(LabEnemies, TheDetonatorBecomesAMine) {
    // Its updates called here one by one: the test's fighters all stand at one x.
    const Value other = Join("other", 20, 0, kIdle, "Evil");
    const Value detonator = Joined(Bomb("EnemyDetonatorBomb", 0, 7));
    const Value alone = detonator[v<"SkillDieAlone">];
    alone.Call(v<"Update">);
    EXPECT_FALSE(Dead(detonator));
    Call(script<"RemoveFighter">, other);
    alone.Call(v<"Update">);
    ASSERT_TRUE(Dead(detonator));
    EXPECT_EQ(Number(detonator[v<"Draw">][v<"Sprite">]), 79);
    const Value mine = detonator[v<"SkillMine">];
    EXPECT_FALSE(Value(mine[v<"Boomed">]).AsBool());
    detonator[v<"Target">] = hero.Get();
    struct Step {
        double heroX;
        double subimg;
        bool boomed;
    };
    const double at = 300;
    for (const Step& s : {Step{at - 100, 0, false}, Step{at - 50, 1, false}, Step{at - 20, 1, true}, Step{at - 10, 2, true}}) {
        SCOPED_TRACE(s.heroX);
        detonator[v<"Draw">][v<"X">] = at;
        detonator[v<"Draw">][v<"subimg">] = 0;
        hero.Get()[v<"Draw">][v<"X">] = s.heroX;
        mine.Call(v<"Update">);
        EXPECT_EQ(Number(detonator[v<"Draw">][v<"subimg">]), s.subimg);
        EXPECT_EQ(Value(mine[v<"Boomed">]).AsBool(), s.boomed);
    }
    EXPECT_EQ(Hp(hero.Get()), 493) << "one blast";
    EXPECT_EQ(Number(detonator[v<"Draw">][v<"Sprite">]), 386);

    const Value killed = Joined(Bomb("EnemyDetonatorBomb", 0, 7));
    Join("guard", 20, 0, kIdle, "Evil");
    killed.Call(v<"GetDamage">, 100, hero.Get());
    ClearPass();
    Call(script<"RemoveEnemies">);
    EXPECT_EQ(CountNamed(killed, ""), 0) << "its watch ended with it";
    EXPECT_EQ(Number(killed[v<"Draw">][v<"Sprite">]), 386) << "no mine";
}

// Its attack time is 2 / F from its first update on, its icon the frame rate.
TEST_F(LabEnemies, TheWallOfGunsIsPacedByTheFrameRate) {
    const Value wall = Make("EnemyWallOfGuns", Value());
    EXPECT_NEAR(Stat(wall, v<"AttackTime">), 1.0 / 60, 1e-12);
    EXPECT_EQ(Icons(wall), "[728,1,60]");
    Joined(wall);
    Frames(1);
    EXPECT_NEAR(Stat(wall, v<"AttackTime">), 1.0 / 30, 1e-12);
}

// The chainsaw copies its target's attack and spread every frame; the rocket's every attack burns
// a card of the hand and throws it away.
TEST_F(LabEnemies, TheRobotsUseTheHerosOwn) {
    const Value chainsaw = Joined(Make("EnemyRobboChainsaw", Params(20, kIdle, 0)));
    chainsaw[v<"Target">] = hero.Get();
    hero.Get()[v<"Stat">][v<"Attack">].Call(v<"Set">, 12);
    hero.Get()[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 1);
    Frames(1);
    EXPECT_EQ(Stat(chainsaw, v<"Attack">), 12);
    EXPECT_EQ(StatOf(chainsaw, v<"Attack">).Call(v<"GetRangeMax">).AsReal(), 1);
    EXPECT_EQ(Icons(chainsaw), "[1093,5,12]");
    hero.Get()[v<"Stat">][v<"Attack">].Call(v<"Set">, 0);
    hero.Get()[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 0);
    Frames(1);
    EXPECT_EQ(Stat(chainsaw, v<"Attack">), 0);

    const Value rocket = Joined(Make("EnemyRobboRocket", Params(20, kIdle, 1)));
    EXPECT_EQ(Icons(rocket), "[1093,8,-4]");
    Strike(rocket);
    for (int32_t i = 0; i < 3; ++i) InHand(twin.Get());
    Strike(rocket);
    Step();
    EXPECT_EQ(Length(HandCards()), 2);
}

// A hit of 10 on 4 armour takes 6 and sends 6 to its target; a hit naming nobody sends nothing.
TEST_F(LabEnemies, TheDeathBotPassesItsHitsOn) {
    const Value bot = Joined(Make("EnemyDeathBot9000", Value()));
    bot[v<"Target">] = hero.Get();
    EXPECT_EQ(Icons(bot), "[728,7,-4]");
    bot[v<"Stat">][v<"Armor">].Call(v<"Set">, 4);
    bot.Call(v<"GetDamage">, 10, hero.Get());
    EXPECT_EQ(Hp(bot), 54);
    EXPECT_EQ(Hp(hero.Get()), 494);
    bot.Call(v<"GetDamage">, 10);
    EXPECT_EQ(Hp(hero.Get()), 494);
}

// A hit of 10 on a SlimeLag of 64 splits off one of 54 of 54; both have 5 splits left. A killing
// blow splits nothing but uses one; with none left, nothing.
TEST_F(LabEnemies, TheSlimeLagSplitsAtEveryHit) {
    const Value slime = Joined(Make("EnemySlimeLag", top->Struct({{v<"hp">, 64}})));
    slime.Call(v<"GetDamage">, 10, hero.Get());
    const Value enemies = Fight()[v<"Enemies">];
    ASSERT_EQ(Length(enemies), 2);
    const Value split = enemies.Call(v<"Find">, 1);
    EXPECT_EQ(Hp(split), 54);
    EXPECT_EQ(Stat(split, v<"MaxHp">), 54);
    EXPECT_EQ(Hp(slime), 54);
    EXPECT_EQ(Stat(slime, v<"MaxHp">), 64);
    EXPECT_EQ(Number(slime[v<"MaxSlime">]), 5);
    EXPECT_EQ(Number(split[v<"MaxSlime">]), 5);
    split.Call(v<"GetDamage">, 100, hero.Get());
    EXPECT_EQ(Length(enemies), 2);
    EXPECT_EQ(Number(split[v<"MaxSlime">]), 4);
    slime[v<"MaxSlime">] = 0;
    slime.Call(v<"GetDamage">, 5, hero.Get());
    EXPECT_EQ(Length(enemies), 2);
    EXPECT_EQ(Number(slime[v<"MaxSlime">]), 0);
}

// The hero at 80 of 100, attack 6, 1.5 seconds a blow fights as a sheep of 1 of 1, attack 1, 5
// seconds; after the fight it is as it was, though it was hurt.
TEST_F(LabEnemies, TheOmegamuculousHexesTheHeroForTheFight) {
    const Value stat = hero.Get()[v<"Stat">];
    stat[v<"Hp">].Call(v<"Init">, 100);
    stat[v<"Hp">].Call(v<"Set">, 80);
    stat[v<"Attack">].Call(v<"Set">, 6);
    stat[v<"AttackTime">].Call(v<"Set">, 1.5);
    const Value sprite = hero.Get()[v<"Draw">][v<"Sprite">];
    const Value boss = Joined(Make("EnemyOmegamuculous", Value()));
    boss.Call(v<"PreFightStart">);
    Frames(1);
    EXPECT_EQ(Hp(hero.Get()), 1);
    EXPECT_EQ(Stat(hero.Get(), v<"MaxHp">), 1);
    EXPECT_EQ(Stat(hero.Get(), v<"Attack">), 1);
    EXPECT_EQ(Stat(hero.Get(), v<"AttackTime">), 5);
    EXPECT_EQ(Number(hero.Get()[v<"Draw">][v<"Sprite">]), 1126);
    EXPECT_EQ(Icons(hero.Get()), "") << "no icon";
    EndFight();
    EXPECT_EQ(Hp(hero.Get()), 80);
    EXPECT_TRUE(Value(hero.Get()[v<"Draw">][v<"Sprite">]) == sprite);
    Frames(1);
    EXPECT_EQ(Stat(hero.Get(), v<"MaxHp">), 100);
    EXPECT_EQ(Stat(hero.Get(), v<"Attack">), 6);
    EXPECT_EQ(Stat(hero.Get(), v<"AttackTime">), 1.5);
    // A hero slower than 5 keeps its own pace; a boss joining late hexes nobody.
    stat[v<"AttackTime">].Call(v<"Set">, 6);
    boss.Call(v<"PreFightStart">);
    Frames(1);
    EXPECT_EQ(Stat(hero.Get(), v<"AttackTime">), 6);
    EndFight();
    Joined(Make("EnemyOmegamuculous", Value()));
    Frames(1);
    EXPECT_EQ(Stat(hero.Get(), v<"Attack">), 6);
}

TEST_F(LabEnemies, TheCatalogueScriptNamesEveryConstructor) {
    Obj global(GlobalStruct_Get());
    RValue result;
    result.InitUndefined();
    enemy::zvs_GlobalScript_EnemyLab(global.ptr, global.ptr, result, 0, nullptr);
    Value params = Params(10, 2, 1);
    params[v<"time">] = 1;
    params[v<"heal">] = 1;
    for (const char* name : {"EnemyMutant1", "EnemyMutant2", "EnemyMutant3", "EnemyRobboTurret", "EnemyRobboChainsaw",
                             "EnemyRobboRocket", "EnemyFastBomb", "EnemyDetonatorBomb", "EnemyHealBomb", "EnemyRebornBomb",
                             "EnemyWallOfGuns", "EnemyDeathBot9000", "EnemySlimeLag", "EnemyOmegamuculous"}) {
        SCOPED_TRACE(name);
        const Value named = top->Call(fn<"variable_struct_get">, Value(global), name);
        ASSERT_TRUE(named.IsMethod());
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, top->NewFrom(named, params), ScriptByName(name)).AsBool());
    }
}

}  // namespace lab_enemies_test
}  // namespace game_test
