// The nursery's enemies in a fight: each one's numbers as it is made; the pet hunters against the
// fight's pets (the cat's speed, the parrot's borrowed card, the snake's level theft, the
// scientist's stripping, the capsule's hatchlings); the server's countdown; the ogre caging pets
// and a broken cage giving one back; the sacrifices raising their fallen; and the area's names.
#include <set>
#include <string>

#include "tests/game/enemy/enemy_world.h"

namespace enemy {
RValue& zvs_GlobalScript_EnemyNursery(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace enemy

namespace game_test {
namespace nursery_enemies_test {

using namespace zvs;

class NurseryEnemies : public EnemyWorld {
protected:
    Value Cat(double atTime, double spdUp) {
        Value params = Params(40, atTime, 0);
        params[v<"spd_up">] = spdUp;
        return New(script<"EnemyCat">, params);
    }
    Value Snake(double lvlDown) {
        Value params = Params(40, kIdle, 1);
        params[v<"lvl_down">] = lvlDown;
        return New(script<"EnemySnake">, params);
    }
    Value Capsule(double lvl) {
        Value params = Params(1, kIdle, 1);
        params[v<"lvl">] = lvl;
        return New(script<"EnemyCapsule">, params);
    }
    Value Server(double time) {
        Value params = Params(40, kIdle, 1);
        params[v<"time">] = time;
        return New(script<"EnemyServer">, params);
    }
    // Frames until the fighter's next attack lands on the hero (counting this one).
    int32_t FramesToHit(int32_t limit = 600) {
        const double start = Hp(hero.Get());
        for (int32_t i = 1; i <= limit; ++i) {
            Frames(1);
            if (Hp(hero.Get()) != start) return i;
        }
        return -1;
    }
    static void Speed(double coefficient) {
        Obj global(GlobalStruct_Get());
        global[v<"TimeCoefficient">] = coefficient;
    }
    static double PetLvl(const Value& pet) { return Stat(pet, v<"Lvl">); }
};

// Each as it is made: name, body, sound, stats and spread, the kind, the members taken from its
// struct and its ability rows (the texts here are their keys, with the values between them).
TEST_F(NurseryEnemies, EachEnemyIsMadeWithItsOwnNumbers) {
    struct Case {
        const char* label;
        Value made;
        const char* name;
        double sprite, sound, hp, attackTime, attack, spread;
        const char* type;
        const char* rows;
    };
    Value cage = New(script<"EnemyPetCage">, Pet());
    const Case cases[] = {
        {"cat", Cat(3, 0.5), "Cat", 850, 28, 40, 3, 0, 1, "Fighter", "[728,1,Cat]"},
        {"parrot", New(script<"EnemyParrot">, Params(12, 2, 3)), "Parrot", 750, 28, 12, 2, 3, 1, "Fighter", "[728,23,Parrot]"},
        {"snake", Snake(2), "Snake", 379, 28, 40, kIdle, 1, 0, "Fighter", "[728,23,Snake1 2 Snake2]"},
        {"scientist", New(script<"EnemyScientist">, Params(9, 1.5, 2)), "Scientist", 410, 28, 9, 1.5, 2, 1, "Fighter",
         "[728,1,Scientist]"},
        {"capsule", Capsule(2), "Capsule", 316, 77, 1, kIdle, 1, 1, "Fighter", "[1093,2,Capsule]"},
        {"server", Server(10), "Server", 265, 77, 40, kIdle, 1, 0, "Fighter", "[1093,11,Server1 10 Server2]"},
        {"ogre", New(script<"EnemyOgreCage">, Params(1, 1, 1)), "OgreCage", 145, 77, 150, 2.5, 12, 0, "Boss",
         "[1093,15,OgreCage]"},
        {"cage", cage, "PetCage", 29, 28, 10, 9999, 0, 1, "Fighter", ""},
        {"sacrifice", New(script<"EnemySacrifice">), "Sacrifice", 895, 77, 200, -1, 5, 2, "Boss", "[728,12,Sacrifice]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Value enemy = c.made;
        EXPECT_TRUE(enemy.IsInstanceof(script<"EnemyTemplate">));
        EXPECT_EQ(Text(enemy[v<"Name">]), c.name);
        EXPECT_EQ(Number(enemy[v<"Draw">][v<"Sprite">]), c.sprite);
        EXPECT_EQ(Number(enemy[v<"SoundAttack">]), c.sound);
        EXPECT_EQ(Text(enemy[v<"Side">]), "Evil");
        EXPECT_EQ(Text(enemy[v<"Type">]), c.type);
        EXPECT_TRUE(Value(enemy[v<"Lvl">]).IsUndefined());
        EXPECT_EQ(Hp(enemy), c.hp);
        EXPECT_EQ(Stat(enemy, v<"MaxHp">), c.hp);
        if (c.attackTime > 0) { EXPECT_EQ(Stat(enemy, v<"AttackTime">), c.attackTime); }
        EXPECT_EQ(Stat(enemy, v<"Attack">), c.attack);
        EXPECT_EQ(StatOf(enemy, v<"Attack">).Call(v<"GetRangeMax">).AsReal(), c.spread);
        EXPECT_EQ(Rows(enemy), c.rows);
    }
    EXPECT_EQ(Number(cases[0].made[v<"SpdUp">]), 0.5);
    EXPECT_EQ(Number(cases[2].made[v<"LvlDown">]), 2);
    EXPECT_EQ(Number(cases[4].made[v<"SummonLvl">]), 2);
    EXPECT_EQ(Number(cases[5].made[v<"Time">]), 10);
    EXPECT_TRUE(Value(cage[v<"Pet">]).IsStruct());
    // The sacrifice's pace is drawn once, from 1.5 up to 2.5 seconds.
    for (int32_t i = 0; i < 50; ++i) {
        const double pace = Stat(New(script<"EnemySacrifice">), v<"AttackTime">);
        ASSERT_TRUE(pace >= 1.5 && pace < 2.5) << pace;
    }
}

// The cat with at_time 3 and spd_up 0.5: every 3 seconds with no pets, 1.5 with two, 2 from the
// frame after one of the two leaves.
TEST_F(NurseryEnemies, TheCatQuickensForEveryPetInTheFight) {
    const Value cat = Joined(Cat(3, 0.5));
    cat[v<"Stat">][v<"Attack">].Call(v<"Set">, 1);
    cat[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 0);
    EXPECT_EQ(Number(cat[v<"Skill">][v<"Type">]), 1);
    EXPECT_EQ(FramesToHit(), 180);
    const Value one = Pet();
    Pet();
    Frames(1);
    EXPECT_NEAR(Stat(cat, v<"AttackTime">), 1.5, 1e-9);
    EXPECT_EQ(FramesToHit(), 89) << "one frame of the 90 gone already";
    Fight()[v<"Pets">].Call(v<"Remove">, one);
    Frames(1);
    EXPECT_NEAR(Stat(cat, v<"AttackTime">), 2, 1e-9);
    EXPECT_EQ(FramesToHit(), 119);
}

// After each blow the parrot plays a random pet's own card with itself as the hero: the bite lands
// on the parrot's target (the hero) from the pet, no card event hears it and the hand stays as it
// was; with no pet nothing follows the blow.
TEST_F(NurseryEnemies, TheParrotPlaysAPetsCardAsItsOwn) {
    const Value parrot = Joined(New(script<"EnemyParrot">, Params(30, kIdle, 0)));
    parrot[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 0);
    Listener();
    Log();
    Strike(parrot);
    EXPECT_EQ(Log(), "") << "no pet: nothing more";
    const Value pet = Pet();
    const double before = Hp(hero.Get());
    Strike(parrot);
    EXPECT_EQ(Log(), "Play(PetTestBite);");
    EXPECT_EQ(Hp(hero.Get()), before - 3) << "the pet's bite on the parrot's target";
    EXPECT_EQ(Length(HandCards()), 0);
    EXPECT_EQ(Text(pet[v<"Name">]), "Pup");
}

// Each blow takes LvlDown levels from a random pet (the only one here), none while the hero holds
// "CantReducePetLvl"; with no pet nothing happens.
TEST_F(NurseryEnemies, TheSnakeTakesLevelsFromARandomPet) {
    const Value snake = Joined(Snake(2));
    Strike(snake);
    const Value pet = Pet();
    pet[v<"Stat">][v<"Lvl">].Call(v<"Set">, 5);
    Strike(snake);
    EXPECT_EQ(PetLvl(pet), 3);
    EXPECT_NE(Effects(pet).find("528"), std::string::npos);
    GoodBuff(hero.Get(), "CantReducePetLvl");
    Strike(snake);
    EXPECT_EQ(PetLvl(pet), 3);
}

// One blow strips every positive effect from the fighter hit (skills of Type 1 too) and leaves the
// neutral and harmful ones.
TEST_F(NurseryEnemies, TheScientistStripsTheGoodEffectsOffWhomItHits) {
    const Value scientist = Joined(New(script<"EnemyScientist">, Params(30, kIdle, 0)));
    GoodBuff(hero.Get(), "One");
    GoodBuff(hero.Get(), "Two");
    GoodBuff(hero.Get(), "Plain", 0);
    scientist[v<"Spell">][v<"Poison">].Call(v<"Play">, hero.Get(), 3);
    ASSERT_NE(BuffNamed(hero.Get(), "Poison"), Value(noone));
    Strike(scientist);
    EXPECT_EQ(CountNamed(hero.Get(), "One"), 0);
    EXPECT_EQ(CountNamed(hero.Get(), "Two"), 0);
    EXPECT_EQ(CountNamed(hero.Get(), "Plain"), 1);
    EXPECT_NE(BuffNamed(hero.Get(), "Poison"), Value(noone));
}

// A breaking capsule leaves two hunters on its side, each a cat, a parrot or a snake with health
// 8 to 12 and attack 2 to 4 times its level, already fighting with their skills.
TEST_F(NurseryEnemies, ABrokenCapsuleLeavesTwoSmallHunters) {
    struct Case {
        double lvl;
        std::set<double> hps, attacks;
    };
    const Case cases[] = {
        {1, {8, 9, 10, 11, 12}, {2, 3, 4}},
        {2, {16, 18, 20, 22, 24}, {4, 6, 8}},
    };
    std::set<std::string> kinds;
    for (const Case& c : cases) {
        for (int32_t round = 0; round < 12; ++round) {
            SCOPED_TRACE(std::to_string(c.lvl) + " " + std::to_string(round));
            const Value capsule = Joined(Capsule(c.lvl));
            const int32_t before = Length(Fight()[v<"Enemies">]);
            capsule.Call(v<"GetDamage">, 10, hero.Get());
            ASSERT_TRUE(Dead(capsule));
            const Value enemies = Fight()[v<"Enemies">];
            ASSERT_EQ(Length(enemies), before + 2);
            for (int32_t i = before; i < before + 2; ++i) {
                const Value hatchling = enemies.Call(v<"Find">, i);
                kinds.insert(Text(hatchling[v<"Name">]));
                EXPECT_EQ(c.hps.count(Hp(hatchling)), 1u) << Hp(hatchling);
                EXPECT_EQ(c.attacks.count(Stat(hatchling, v<"Attack">)), 1u) << Stat(hatchling, v<"Attack">);
                EXPECT_TRUE(Value(hatchling[v<"Skill">][v<"Owner">]) == hatchling) << "its skill set going";
                EXPECT_TRUE(Value(hatchling[v<"Creator">]) == capsule) << "summoned by the capsule";
            }
            capsule.Call(v<"Died">);
            EXPECT_EQ(Length(Fight()[v<"Enemies">]), before + 2) << "a death is told once";
            Call(script<"RemoveEnemies">);
            Frames(1);
        }
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"Cat", "Parrot", "Snake"}));
}

// The server with time 10 dies ten seconds into the fight (five at double speed), its icon
// counting down from 10.0, and pays its gold.
TEST_F(NurseryEnemies, TheServerShutsDownWhenItsTimeIsUp) {
    struct Case {
        double speed;
        int32_t frames;
    };
    for (const Case& c : {Case{1, 600}, Case{2, 300}}) {
        SCOPED_TRACE(c.speed);
        Speed(c.speed);
        const Value server = Joined(Server(10));
        const Value skill = server[v<"Skill">];
        EXPECT_EQ(Text(skill[v<"Name">]), "Server");
        EXPECT_EQ(Number(skill[v<"Type">]), 2);
        EXPECT_EQ(Icons(server), "[1093,11,10.0]");
        Frames(c.frames - 1);
        EXPECT_FALSE(Dead(server));
        Frames(1);
        EXPECT_TRUE(Dead(server));
        Frames(1);
        EXPECT_FALSE(InList(v<"Enemies">, server));
        Speed(1);
    }
    EXPECT_EQ(Gold(), 2 * kGold);
}

// Two pets: the ogre's first blow cages the first and its second the second; the pets leave the
// fight's pets and drawing, their cards leave the hand, two cages stand on the ogre's side; its
// third blow is a plain one. Breaking a cage brings its pet back with its level-up card.
TEST_F(NurseryEnemies, TheOgreCagesThePetsOneByOne) {
    const Value ogre = Joined(New(script<"EnemyOgreCage">));
    ogre[v<"Stat">][v<"Attack">].Call(v<"Set">, 1);
    const Value skill = ogre[v<"Skill">];
    EXPECT_EQ(Text(skill[v<"Name">]), "OgreCage");
    EXPECT_EQ(Icons(ogre), "[1093,15,-4]");
    const Value first = Pet(), second = Pet();
    Call(script<"AddFighterDraw">, first);
    Call(script<"AddFighterDraw">, second);
    HandCards().Call(v<"Add">, PetCard(bite.Get(), first));
    HandCards().Call(v<"Add">, PetCard(treat.Get(), second));
    HandCards().Call(v<"Add">, Card(twin.Get()));
    const int32_t side = Length(Fight()[v<"Enemies">]);
    Strike(ogre);
    EXPECT_TRUE(Value(skill[v<"Pet">]) == first);
    EXPECT_FALSE(InList(v<"Pets">, first));
    EXPECT_TRUE(InList(v<"Pets">, second));
    Strike(ogre);
    EXPECT_TRUE(Value(skill[v<"Pet">]) == second);
    EXPECT_EQ(Length(Fight()[v<"Pets">]), 0);
    Step();
    EXPECT_EQ(Names(HandCards()), "TestTwin") << "the caged pets' cards are gone";
    const Value enemies = Fight()[v<"Enemies">];
    ASSERT_EQ(Length(enemies), side + 2);
    const Value cage = enemies.Call(v<"Find">, side);
    EXPECT_EQ(Text(cage[v<"Name">]), "PetCage");
    EXPECT_TRUE(Value(cage[v<"Pet">]) == first);
    const Value drawn = Fight()[v<"draw_fighters">];
    EXPECT_EQ(top->Call(fn<"array_get_index">, drawn, first).AsInt32(), -1);
    const double before = Hp(hero.Get());
    Strike(ogre);
    EXPECT_EQ(Hp(hero.Get()), before - 1) << "no pet left: a plain blow";
    EXPECT_EQ(Length(enemies), side + 2);

    cage.Call(v<"GetDamage">, 10, hero.Get());
    EXPECT_TRUE(InList(v<"Pets">, first));
    EXPECT_GE(top->Call(fn<"array_get_index">, Value(Fight()[v<"draw_fighters">]), first).AsInt32(), 0);
    EXPECT_EQ(Names(HandCards()), "TestTwin,PetTestBite") << "its deck's first card";
    EXPECT_TRUE(Value(HandCards().Call(v<"Find">, 1)[v<"Pet">]) == first);
}

// A group of three: when one falls each other switches its attack box to the charge (frame 7,
// number 0) with 7 seconds to go; the first to fire raises it with half its maximum health, and
// both go back to hitting on the next frame with a fresh pace. Alone, a sacrifice only hits.
TEST_F(NurseryEnemies, SacrificesRaiseTheirFallen) {
    const Value a = Joined(New(script<"EnemySacrifice">));
    const Value b = Joined(New(script<"EnemySacrifice">));
    const Value c = Joined(New(script<"EnemySacrifice">));
    Frames(1);
    for (const Value& s : {a, b}) {
        EXPECT_EQ(Number(s[v<"AttackBox">][v<"Index">]), 1);
        EXPECT_EQ(Text(s[v<"AttackBox">][v<"Mod">]), "Attack");
    }
    c.Call(v<"GetDamage">, 1000, hero.Get());
    Frames(2);
    ASSERT_TRUE(InList(v<"Deads">, c));
    for (const Value& s : {a, b}) {
        const Value box = s[v<"AttackBox">];
        EXPECT_EQ(Text(box[v<"Mod">]), "Reborn");
        EXPECT_TRUE(Value(box[v<"TargetReborn">]) == c);
        EXPECT_EQ(Number(box[v<"Index">]), 7);
        EXPECT_EQ(Number(box[v<"Number">]), 0);
        EXPECT_EQ(Stat(s, v<"AttackTime">), 7);
    }
    const double heroHp = Hp(hero.Get());
    Frames(7 * 60 - 3);
    EXPECT_TRUE(Dead(c));
    Frames(3);
    EXPECT_FALSE(Dead(c));
    EXPECT_EQ(Hp(c), 100);
    Frames(1);
    for (const Value& s : {a, b}) {
        EXPECT_EQ(Text(s[v<"AttackBox">][v<"Mod">]), "Attack");
        const double pace = Stat(s, v<"AttackTime">);
        EXPECT_TRUE(pace >= 1.5 && pace < 2.5) << pace;
    }
    EXPECT_EQ(Hp(hero.Get()), heroHp) << "the charge deals no damage";
}

TEST_F(NurseryEnemies, ALoneSacrificeOnlyHits) {
    const Value lone = Joined(New(script<"EnemySacrifice">));
    std::set<double> dealt;
    for (int32_t i = 0; i < 60; ++i) {
        const double before = Hp(hero.Get());
        Strike(lone);
        dealt.insert(before - Hp(hero.Get()));
    }
    EXPECT_EQ(dealt, (std::set<double>{3, 4, 5, 6, 7}));
    Frames(600);
    EXPECT_EQ(Text(lone[v<"AttackBox">][v<"Mod">]), "Attack");
}

// The area's top-level code names all nine constructors.
TEST_F(NurseryEnemies, TheCatalogueScriptNamesEveryConstructor) {
    Obj global(GlobalStruct_Get());
    RValue result;
    result.InitUndefined();
    enemy::zvs_GlobalScript_EnemyNursery(global.ptr, global.ptr, result, 0, nullptr);
    for (const char* name : {"EnemyCat", "EnemyParrot", "EnemySnake", "EnemyScientist", "EnemyCapsule", "EnemyServer",
                             "EnemyOgreCage", "EnemyPetCage", "EnemySacrifice"}) {
        SCOPED_TRACE(name);
        const Value named = top->Call(fn<"variable_struct_get">, Value(global), name);
        ASSERT_TRUE(named.IsMethod());
        Value params = Params(10, 2, 1);
        params[v<"spd_up">] = 0;
        params[v<"lvl_down">] = 1;
        params[v<"lvl">] = 1;
        params[v<"time">] = 1;
        const Value made = top->NewFrom(named, params);
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, made, ScriptByName(name)).AsBool());
    }
    EXPECT_NE(ErrorOf([&] { New(script<"EnemyServer">, Params(10, 2, 1)); }), "") << "no time";
}

}  // namespace nursery_enemies_test
}  // namespace game_test
