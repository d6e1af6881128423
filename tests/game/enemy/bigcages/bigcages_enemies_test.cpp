// The big cages' enemies in a fight: each one's numbers as it is made; the snake's dodge after a
// hit gets through, the dog's marks, the parrot's combo; the darknesses' shuffle, call, slow and
// haste; the steel spikes' single damage, answers and fall; the meat slime forms' dodges, poison
// and answers; and the area's names.
#include <string>

#include "tests/game/enemy/enemy_world.h"

namespace enemy {
RValue& zvs_GlobalScript_EnemyBigCages(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace enemy

namespace game_test {
namespace bigcages_enemies_test {

using namespace zvs;

class BigCagesEnemies : public EnemyWorld {
protected:
    Value With(const char* constructor, const char* key, const Value& value, double hp = 30, double atTime = kIdle,
               double attack = 3) {
        Value params = Params(hp, atTime, attack);
        top->Call(fn<"variable_struct_set">, params, key, value);
        return Make(constructor, params);
    }
    // A fighter of the enemies' side that never attacks.
    Value Rack() { return Join("rack", 30, 0, kIdle, "Evil"); }
    static double DodgeLeft(const Value& fighter) {
        const Value dodge = BuffNamed(fighter, "Dodge");
        return dodge == noone ? 0 : Number(dodge[v<"Time">]);
    }
    static double Stacks(const Value& fighter, const char* name, const VarName& count = v<"Stack">) {
        const Value buff = BuffNamed(fighter, name);
        return buff == noone ? 0 : Number(buff[count]);
    }
    double Lost() { return 500 - Hp(hero.Get()); }
};

TEST_F(BigCagesEnemies, EachEnemyIsMadeWithItsOwnNumbers) {
    struct Case {
        const char* constructor;
        Value argument;
        const char* name;
        double sprite, sound, hp, attackTime, attack, spread;
        const char* type;
        const char* rows;
    };
    Value all = Params(20, 3, 4);
    all[v<"dodge">] = 0.5;
    all[v<"chance">] = 0.25;
    all[v<"spd_up">] = 0.5;
    const Case cases[] = {
        {"EnemyMutatedSnake", all, "MutatedSnake", 796, 28, 20, 3, 4, 1, "Fighter", "[728,17,MutatedSnake1 0.50 MutatedSnake2]"},
        {"EnemyMutatedDog", all, "MutatedDog", 558, 28, 20, 3, 4, 0, "Fighter", "[728,9,Bulldog]"},
        {"EnemyMutatedParrot", all, "MutatedParrot", 1276, 28, 20, 3, 4, 1, "Fighter", "[728,26,MutatedParrot1 25 MutatedParrot2]"},
        {"EnemyDarkness1", all, "Darkness1", 911, 28, 20, 3, 4, 1, "Fighter", "[728,0,Darkness1]"},
        {"EnemyDarkness2", all, "Darkness2", 1175, 28, 20, 3, 4, 1, "Fighter", "[728,0,Darkness2]"},
        {"EnemyDarkness3", all, "Darkness3", 1294, 28, 20, 3, 4, 1, "Fighter", "[728,0,Darkness3_1 25 Darkness3_2]"},
        {"EnemyDarkness4", all, "Darkness4", 878, 77, 20, 3, 4, 1, "Fighter", "[728,0,Darkness41 50 Darkness42][1093,7,DieAlone]"},
        {"EnemySteelSpikes", all, "SteelSpikes", 628, 28, 20, 9999, 4, 1, "Fighter",
         "[728,7,Barricade][728,5,SteelSpikes1 1 SteelSpikes2][1093,7,DieAlone]"},
        {"EnemyMeatSlime", all, "MeatSlime", 1140, 77, 100, 3, 10, 2, "Boss", "[728,16,No]"},
        {"EnemyMeatSlime1", Value(), "MeatSlime", 1176, 77, 200, 3, 10, 2, "Boss", "[728,17,MeatSlime11 1 MeatSlime12]"},
        {"EnemyMeatSlime2", Value(), "MeatSlime", 820, 77, 200, 3, 10, 2, "Boss", "[728,10,MeatSlime21 3 MeatSlime22]"},
        {"EnemyMeatSlime1_1", Value(), "MeatSlime", 636, 77, 400, 3, 10, 2, "Boss", "[728,17,MeatSlime11 1 MeatSlime12][728,3,MeatSlime3]"},
        {"EnemyMeatSlime1_2", Value(), "MeatSlime", 358, 77, 400, 3, 10, 2, "Boss", "[728,17,MeatSlime11 1 MeatSlime12][728,19,MeatSlime4]"},
        {"EnemyMeatSlime2_1", Value(), "MeatSlime", 571, 77, 400, 3, 10, 2, "Boss", "[728,10,MeatSlime21 3 MeatSlime22][728,7,MeatSlime3]"},
        {"EnemyMeatSlime2_2", Value(), "MeatSlime", 926, 77, 400, 3, 10, 2, "Boss", "[728,10,MeatSlime21 3 MeatSlime22][728,19,MeatSlime4]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.constructor);
        const Value enemy = Make(c.constructor, c.argument);
        EXPECT_TRUE(enemy.IsInstanceof(script<"EnemyTemplate">));
        EXPECT_EQ(Text(enemy[v<"Name">]), c.name);
        EXPECT_EQ(Number(enemy[v<"Draw">][v<"Sprite">]), c.sprite);
        EXPECT_EQ(Number(enemy[v<"SoundAttack">]), c.sound);
        EXPECT_EQ(Text(enemy[v<"Type">]), c.type);
        EXPECT_EQ(Hp(enemy), c.hp);
        EXPECT_EQ(Stat(enemy, v<"AttackTime">), c.attackTime);
        EXPECT_EQ(Stat(enemy, v<"Attack">), c.attack);
        EXPECT_EQ(StatOf(enemy, v<"Attack">).Call(v<"GetRangeMax">).AsReal(), c.spread);
        EXPECT_EQ(Rows(enemy), c.rows);
    }
    // The animals explain the keyword of their skill; the others keep the empty default.
    EXPECT_NE(Text(Make("EnemyMutatedSnake", all).Call(v<"TextStats">)), "");
    EXPECT_NE(Text(Make("EnemyMutatedDog", all).Call(v<"TextStats">)), "");
    EXPECT_EQ(Text(Make("EnemyDarkness2", all).Call(v<"TextStats">)), "");
    EXPECT_FALSE(top->Call(fn<"variable_struct_exists">, Make("EnemyMutatedDog", all), "DodgeTime").AsBool()) << "the dog reads no other key";
}

// A hit that gets through makes the snake dodge for its seconds from its next update; two hits
// before that update give one dodge, a hit during the dodge neither lands nor lengthens it.
TEST_F(BigCagesEnemies, TheSnakeDodgesAfterAHitGetsThrough) {
    const Value snake = Joined(With("EnemyMutatedSnake", "dodge", 2));
    EXPECT_EQ(Icons(snake), "[728,17,-4]");
    snake.Call(v<"GetDamage">, 4, hero.Get());
    snake.Call(v<"GetDamage">, 4, hero.Get());
    EXPECT_EQ(Hp(snake), 22);
    EXPECT_EQ(DodgeLeft(snake), 0) << "not before its update";
    Step();
    const double left = DodgeLeft(snake);
    EXPECT_NEAR(left, 2, 0.05);
    snake.Call(v<"GetDamage">, 4, hero.Get());
    Step();
    EXPECT_EQ(Hp(snake), 22);
    EXPECT_LT(DodgeLeft(snake), left);
    EXPECT_EQ(Number(snake[v<"Skill">][v<"Type">]), 1);
}

// The dog marks the fighter it attacks once an attack; the parrot gains combo by its chance, one
// draw per attack.
TEST_F(BigCagesEnemies, TheDogMarksAndTheParrotCombos) {
    const Value dog = Joined(Make("EnemyMutatedDog", Params(30, kIdle, 1)));
    EXPECT_EQ(Icons(dog), "");
    Strike(dog);
    Strike(dog);
    EXPECT_EQ(Stacks(hero.Get(), "Mark", v<"Number">), 2);
    struct Case {
        double chance, combos;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 1}}) {
        SCOPED_TRACE(c.chance);
        const Value parrot = Joined(With("EnemyMutatedParrot", "chance", c.chance, 30, kIdle, 1));
        EXPECT_EQ(Icons(parrot), "[728,26,-4]");
        Strike(parrot);
        EXPECT_EQ(Stacks(parrot, "Combo"), c.combos);
    }
}

// Taken over, the snake's skill makes its new owner dodge for the snake's seconds.
TEST_F(BigCagesEnemies, ATakenSnakeSkillWorksForTheHero) {
    const Value snake = Joined(With("EnemyMutatedSnake", "dodge", 1.5));
    const Value skill = snake[v<"Skill">];
    skill.Call(v<"Clear">);
    skill.Call(v<"Init">, snake, hero.Get());
    hero.Get().Call(v<"GetDamage">, 4, snake);
    Step();
    EXPECT_NEAR(DodgeLeft(hero.Get()), 1.5, 0.05);
    EXPECT_EQ(DodgeLeft(snake), 0);
}

// While the pointer is on the first darkness its side is put in a new order; pointing elsewhere,
// or at it once it is dead, changes nothing.
TEST_F(BigCagesEnemies, TheFirstDarknessShufflesItsSideWhilePointedAt) {
    for (const char* name : {"r0", "r1", "r2", "r3", "r4"}) Join(name, 30, 0, kIdle, "Evil");
    const Value selector = top->Struct({{v<"Pointed">, noone}});
    Fight()[v<"TargetSelector">] = selector;
    const Value dark = Joined(Make("EnemyDarkness1", Params(30, kIdle, 1)));
    dark.Call(v<"PreFightStart">);
    EXPECT_EQ(Icons(dark), "[728,0,-4]");
    const Value skill = dark[v<"Skill">];
    const auto order = [&] { return Names(Fight()[v<"Enemies">]); };
    const std::string before = order();
    selector[v<"Pointed">] = hero.Get();
    skill.Call(v<"TimelessUpdate">);
    EXPECT_EQ(order(), before);
    selector[v<"Pointed">] = dark;
    bool moved = false;
    for (int32_t i = 0; i < 10 && !moved; ++i) {
        skill.Call(v<"TimelessUpdate">);
        moved = order() != before;
    }
    EXPECT_TRUE(moved);
    const Value timeless = Fight()[v<"ListBuffTimelessUpdate">];
    dark.Call(v<"GetDamage">, 100, hero.Get());
    ClearPass();
    EXPECT_EQ(timeless.Call(v<"FindIndex">, skill).AsInt32(), -1);
}

// After each attack of the second darkness the whole player's side aims at it.
TEST_F(BigCagesEnemies, TheSecondDarknessDrawsThePlayersSide) {
    const Value ally = Join("ally", 30, 0, kIdle);
    const Value rack = Rack();
    const Value dark = Joined(Make("EnemyDarkness2", Params(30, kIdle, 1)));
    hero.Get().Call(v<"ChooseTarget">, rack);
    ally.Call(v<"ChooseTarget">, rack);
    Strike(dark);
    EXPECT_TRUE(Value(hero.Get()[v<"Target">]) == dark);
    EXPECT_TRUE(Value(ally[v<"Target">]) == dark);
    EXPECT_EQ(Effects(dark), "306");
}

// Every card played slows the third darkness's target by a quarter more until the fight ends;
// with no target yet a card slows no one; once the darkness is dead cards change nothing, and
// the slows stay.
TEST_F(BigCagesEnemies, TheThirdDarknessSlowsItsTargetWithEveryCard) {
    const Value dark = Joined(Make("EnemyDarkness3", Params(30, kIdle, 1)));
    const Value aim = dark[v<"Target">];
    dark[v<"Target">] = noone;
    Value(dark[v<"Skill">]).Call(v<"CardPlay">, InHand(twin.Get()));
    EXPECT_EQ(CountNamed(hero.Get(), "SpdDown"), 0) << "no one to slow before its first aim";
    dark[v<"Target">] = aim;
    ASSERT_TRUE(aim == hero.Get());
    for (int32_t i = 0; i < 3; ++i) {
        Play(InHand(twin.Get()));
        Step();
    }
    EXPECT_NEAR(Stat(hero.Get(), v<"AttackTime">), kIdle * 1.75, 1e-9);
    dark.Call(v<"GetDamage">, 100, hero.Get());
    Frames(2);
    Play(InHand(twin.Get()));
    Step();
    EXPECT_NEAR(Stat(hero.Get(), v<"AttackTime">), kIdle * 1.75, 1e-9);
}

// The fourth darkness attacks 1 + spd_up times as fast exactly while the hero aims at it, and
// dies on its first update alone on its side.
TEST_F(BigCagesEnemies, TheFourthDarknessHastesWhileAimedAtAndDiesAlone) {
    const Value rack = Rack();
    const Value dark = Joined(With("EnemyDarkness4", "spd_up", 0.5, 30, 3, 1));
    Step();
    EXPECT_NEAR(Stat(dark, v<"AttackTime">), 2, 1e-9);
    hero.Get().Call(v<"ChooseTarget">, rack);
    Step();
    EXPECT_NEAR(Stat(dark, v<"AttackTime">), 3, 1e-9);
    EXPECT_FALSE(Dead(dark));
    rack.Call(v<"GetDamage">, 100, hero.Get());
    Frames(2);
    EXPECT_TRUE(Dead(dark));
}

// Every hit on the steel spikes takes 1, whatever its strength; a hit that gets through is
// answered with one attack a frame; a dodged one is not.
TEST_F(BigCagesEnemies, TheSteelSpikesTakeOneAndStrikeBackOncePerFrame) {
    Rack();
    const Value spikes = Joined(Make("EnemySteelSpikes", Params(10, 1, 3)));
    EXPECT_EQ(Icons(spikes), "[728,7,-4]");
    for (double damage : {1.0, 50.0, 1000.0}) spikes.Call(v<"GetDamage">, damage, hero.Get());
    EXPECT_EQ(Hp(spikes), 7);
    EXPECT_GE(Lost(), 2);
    EXPECT_LE(Lost(), 4) << "one answer for three hits";
    Step();
    const double once = Lost();
    Spell(spikes, v<"Dodge">).Call(v<"Play">, 5);
    spikes.Call(v<"GetDamage">, 5, hero.Get());
    EXPECT_EQ(Lost(), once);
    EXPECT_EQ(Hp(spikes), 7);
}

// Steel spikes fall once nothing but steel spikes is left on their side, all in the same frame.
TEST_F(BigCagesEnemies, SteelSpikesLeftTogetherFallTogether) {
    const Value rack = Rack();
    const Value one = Joined(Make("EnemySteelSpikes", Params(10, 1, 0)));
    const Value two = Joined(Make("EnemySteelSpikes", Params(10, 1, 0)));
    Frames(3);
    EXPECT_FALSE(Dead(one));
    rack.Call(v<"GetDamage">, 100, hero.Get());
    Frames(2);
    EXPECT_TRUE(Dead(one));
    EXPECT_TRUE(Dead(two));
}

// The slime's answering skills: the dodging form dodges from the update after an attack made
// while no dodge ran (several in a step give one); the poisoning form poisons its target, also
// with its answers; a strike-back form answers once a step for hits that get through, a card
// form once a step for the cards played.
TEST_F(BigCagesEnemies, TheMeatSlimeFormsAnswerAsTheirPathsSay) {
    const Value base = Joined(Make("EnemyMeatSlime", Value()));
    EXPECT_EQ(Icons(base), "");
    Call(script<"RemoveEnemies">);

    const Value dodger = Joined(Make("EnemyMeatSlime1", Value()));
    EXPECT_EQ(Icons(dodger), "[728,17,-4]");
    Strike(dodger);
    Strike(dodger);
    Step();
    EXPECT_NEAR(DodgeLeft(dodger), 1, 0.05);
    Strike(dodger);
    Step();
    EXPECT_LT(DodgeLeft(dodger), 1);
    Call(script<"RemoveEnemies">);

    struct Case {
        const char* constructor;
        const char* icons;
        bool byHits;
        double poisonPerAnswer;
    };
    const Case cases[] = {
        {"EnemyMeatSlime2_1", "[728,10,-4][728,7,-4]", true, 3},
        {"EnemyMeatSlime2_2", "[728,10,-4][728,19,-4]", false, 3},
        {"EnemyMeatSlime1_1", "[728,17,-4][728,7,-4]", true, 0},
        {"EnemyMeatSlime1_2", "[728,17,-4][728,19,-4]", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.constructor);
        const double start = Lost();
        const double poisoned = Stacks(hero.Get(), "Poison");
        const Value slime = Joined(Make(c.constructor, Value()));
        EXPECT_EQ(Icons(slime), c.icons);
        const auto answer = [&] {
            if (c.byHits) {
                slime.Call(v<"GetDamage">, 1, hero.Get());
            } else {
                Play(InHand(twin.Get()));
            }
        };
        answer();
        answer();
        EXPECT_GE(Lost() - start, 8);
        EXPECT_LE(Lost() - start, 12) << "one answer in a step";
        EXPECT_EQ(Stacks(hero.Get(), "Poison") - poisoned, c.poisonPerAnswer);
        Step();
        if (c.poisonPerAnswer == 0) {
            EXPECT_NEAR(DodgeLeft(slime), 1, 0.05) << "the answer was an attack";
        }
        if (c.poisonPerAnswer > 0 || !c.byHits) {
            answer();
            EXPECT_GE(Lost() - start, 16) << "a later step answers again";
        }
        Call(script<"RemoveEnemies">);
    }
}

// A dodged or blocked hit gives no answer.
TEST_F(BigCagesEnemies, AHitThatDoesNotGetThroughIsNotAnswered) {
    const Value slime = Joined(Make("EnemyMeatSlime2_1", Value()));
    Spell(slime, v<"Dodge">).Call(v<"Play">, 5);
    slime.Call(v<"GetDamage">, 5, hero.Get());
    EXPECT_EQ(Lost(), 0);
}

TEST_F(BigCagesEnemies, TheAreaNamesItsConstructors) {
    Obj global(GlobalStruct_Get());
    RValue result;
    result.InitUndefined();
    enemy::zvs_GlobalScript_EnemyBigCages(global.ptr, global.ptr, result, 0, nullptr);
    for (const char* name : {"EnemyMutatedSnake", "EnemyMutatedDog", "EnemyMutatedParrot", "EnemyDarkness1", "EnemyDarkness2",
                             "EnemyDarkness3", "EnemyDarkness4", "EnemySteelSpikes", "EnemyMeatSlime", "EnemyMeatSlime1",
                             "EnemyMeatSlime2", "EnemyMeatSlime1_1", "EnemyMeatSlime1_2", "EnemyMeatSlime2_1", "EnemyMeatSlime2_2"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(top->Call(fn<"variable_struct_get">, Value(global), name).IsMethod());
    }
}

}  // namespace bigcages_enemies_test
}  // namespace game_test
