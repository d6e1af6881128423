// The town's enemies in a fight: each one's numbers as it is made; the micro rat's poison, the
// ballista's reset by cards; the barricade's counterattacks, the sheep's aura, the bandit's gift,
// the doggo's bandit and the shepherd's sheep; the minigun gobbo and its ammo box, the amalgam's
// looks, the shotgun guy's death and its talk in the dark town; and the area's names.
#include <set>
#include <string>

#include "tests/game/enemy/enemy_world.h"

namespace enemy {
RValue& zvs_GlobalScript_EnemyTown(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace enemy

namespace game_test {
namespace town_enemies_test {

using namespace zvs;

ZVS_FUNCTION_OF(TownTestLevel, toString) { return Value(self[v<"name">]); }

class TownEnemies : public EnemyWorld {
protected:
    void SetUp() override {
        EnemyWorld::SetUp();
        if (HasFatalFailure()) return;
        InLevel("Town");
    }
    void InLevel(const char* name) {
        Value level = top->Struct({{v<"name">, name}});
        level[v<"toString">] = top->Method(m::TownTestLevel::toString, level.Object());
        Obj global(GlobalStruct_Get());
        global[v<"ThisLevel">] = level;
    }
    Value With(const char* constructor, const char* key, const Value& value, double hp = 30, double atTime = kIdle,
               double attack = 2) {
        Value params = Params(hp, atTime, attack);
        top->Call(fn<"variable_struct_set">, params, key, value);
        return Make(constructor, params);
    }
    int32_t FramesToHit(int32_t limit = 600) {
        const double start = Hp(hero.Get());
        for (int32_t i = 1; i <= limit; ++i) {
            Frames(1);
            if (Hp(hero.Get()) != start) return i;
        }
        return -1;
    }
};

TEST_F(TownEnemies, EachEnemyIsMadeWithItsOwnNumbers) {
    struct Case {
        const char* constructor;
        Value argument;
        const char* name;
        double sprite, sound, hp, attackTime, attack, spread;
        const char* type;
        const char* rows;
    };
    Value rat = Params(20, 2, 9);
    rat[v<"poison">] = 3;
    const Value p = Params(20, 3, 4);
    Value doggo = Params(20, 3, 4);
    doggo[v<"bandit">] = p;
    Value shepherd = Params(20, 3, 4);
    shepherd[v<"sheep">] = p;
    const Case cases[] = {
        {"EnemyMicroTownRat", rat, "MicroRat", 476, 28, 20, 2, 0, 0, "Fighter", "[728,10,Toxic]"},
        {"EnemyBalista", p, "Balista", 875, 28, 20, 3, 4, 0, "Fighter", "[728,21,Balista]"},
        {"EnemyBarricade", p, "Barricade", 257, 28, 20, 9999, 4, 1, "Fighter", "[728,7,Barricade]"},
        {"EnemySheep", p, "Sheep", 1126, 23, 20, 3, 4, 0, "Fighter", "[728,3,Sheep1 1 Sheep2]"},
        {"EnemyDoggo", doggo, "Doggo", 166, 77, 20, 3, 4, 0, "Fighter", "[728,12,Doggo1 8 Doggo2]"},
        {"EnemyShepHerd", shepherd, "ShepHerd", 512, 126, 20, 3, 0, 0, "Fighter", "[1093,2,ShepHerd]"},
        {"EnemyMiniganGobbo", Value(), "MiniganGobbo", 578, 77, 100, 3, 3, 1, "Boss", "[728,1,MiniganGobbo]"},
        {"EnemyAmmoBoxForGobbo", Value(), "AmmoBoxForGobbo", 319, 28, 30, 9999, 0, 0, "Fighter",
         "[728,7,AmmoBoxForGobbo1 50 AmmoBoxForGobbo2]"},
        {"EnemyAmalgam", Value(), "Amalgam", 389, 77, 100, 2, 1, 0, "Fighter", ""},
        {"EnemyShotgunGuy", Value(), "ShotgunGuy", 407, 124, 100, 2.5, 10, 2, "Boss", "[728,1,ShotgunGuy1 200 ShotgunGuy2]"},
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
    // The bandit wears one of two bodies; the sheep runs in its one picture; the nested structs
    // are kept as given.
    std::set<double> bodies;
    for (int32_t i = 0; i < 40; ++i) bodies.insert(Number(Make("EnemyBandit", p)[v<"Draw">][v<"Sprite">]));
    EXPECT_EQ(bodies, (std::set<double>{33, 1286}));
    const Value sheep = Make("EnemySheep", p);
    EXPECT_EQ(Number(sheep[v<"Draw">][v<"SpriteRunStart">]), 1126);
    EXPECT_TRUE(Value(Make("EnemyDoggo", doggo)[v<"BanditStat">]) == p);
    EXPECT_NE(Text(Make("EnemyMicroTownRat", rat).Call(v<"TextStats">)), "");
}

// Its blows poison by 3 and deal nothing, with no attack triggers; its box shows frame 3 and 3.
TEST_F(TownEnemies, TheMicroRatPoisonsInsteadOfHitting) {
    const Value rat = Joined(With("EnemyMicroTownRat", "poison", 3, 20, 2, 0));
    const Value ear = Ear(hero.Get());
    rat[v<"AttackBox">].Call(v<"Update">);
    EXPECT_EQ(Number(rat[v<"AttackBox">][v<"Index">]), 3);
    EXPECT_EQ(Number(rat[v<"AttackBox">][v<"Number">]), 3);
    Strike(rat);
    EXPECT_EQ(Hp(hero.Get()), 500);
    EXPECT_EQ(Number(BuffNamed(hero.Get(), "Poison")[v<"Stack">]), 3);
    EXPECT_EQ(Heard(ear).find("Attack"), std::string::npos) << "no attack event";
    Strike(rat);
    EXPECT_EQ(Number(BuffNamed(hero.Get(), "Poison")[v<"Stack">]), 6);
}

// The ballista fires only after a whole attack time without a card; every card starts it again.
TEST_F(TownEnemies, TheBallistaWaitsForAPauseBetweenCards) {
    const Value balista = Joined(Make("EnemyBalista", Params(20, 2.5, 7)));
    EXPECT_EQ(Icons(balista), "[728,21,-4]");
    EXPECT_EQ(Number(balista[v<"Skill">][v<"Type">]), 2);
    for (int32_t i = 0; i < 4; ++i) {
        Frames(120);
        Play(InHand(twin.Get()));
        Step();
    }
    EXPECT_EQ(Hp(hero.Get()), 500);
    EXPECT_EQ(FramesToHit(), 149) << "the frame after the last card counted already";
}

// One counterattack a tenth of a second, none in the fight's first tenth, also for a killing hit;
// at its own target.
TEST_F(TownEnemies, TheBarricadeHitsBack) {
    const Value barricade = Joined(Make("EnemyBarricade", Params(20, kIdle, 5)));
    barricade[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 0);
    barricade.Call(v<"GetDamage">, 1, hero.Get());
    EXPECT_EQ(Hp(hero.Get()), 500) << "the first tenth";
    Frames(6);
    barricade.Call(v<"GetDamage">, 1, hero.Get());
    Frames(3);
    barricade.Call(v<"GetDamage">, 1, hero.Get());
    EXPECT_EQ(Hp(hero.Get()), 495) << "one of the two";
    Frames(6);
    barricade.Call(v<"GetDamage">, 100, hero.Get());
    EXPECT_EQ(Hp(hero.Get()), 490) << "the killing hit too";
}

// Every fighter of both sides has 1 more attack per sheep alive, gone a frame after it dies.
TEST_F(TownEnemies, TheSheepRaiseEveryonesAttack) {
    const Value one = Joined(Make("EnemySheep", Params(10, kIdle, 2)));
    const Value two = Joined(Make("EnemySheep", Params(10, kIdle, 2)));
    EXPECT_EQ(Icons(one), "[728,3,1]");
    Frames(1);
    EXPECT_EQ(Stat(hero.Get(), v<"Attack">), 2);
    EXPECT_EQ(Stat(one, v<"Attack">), 4);
    two.Call(v<"GetDamage">, 100, hero.Get());
    Frames(2);
    EXPECT_EQ(Stat(hero.Get(), v<"Attack">), 1);
}

// A dying bandit gives each of its side, itself too, its attack of that moment until the fight
// ends.
TEST_F(TownEnemies, TheBanditLeavesItsAttackToItsSide) {
    const Value ally = Join("ally", 50, 3, kIdle, "Evil");
    const Value bandit = Joined(Make("EnemyBandit", Params(10, kIdle, 6)));
    EXPECT_EQ(Icons(bandit), "[1093,7,6]");
    bandit.Call(v<"GetDamage">, 100, hero.Get());
    EXPECT_EQ(CountNamed(ally, "AttackUp"), 1);
    EXPECT_EQ(CountNamed(bandit, "AttackUp"), 1);
    EXPECT_EQ(CountNamed(hero.Get(), "AttackUp"), 0);
    Frames(1);
    EXPECT_EQ(Stat(ally, v<"Attack">), 9);
    EndFight();
    Frames(1);
    EXPECT_EQ(Stat(ally, v<"Attack">), 3);
}

// The doggo calls one bandit from its struct 8 seconds in, its icon counting down from 8.0; dead
// before, it calls none.
TEST_F(TownEnemies, TheDoggoCallsOneBandit) {
    const Value doggo = Joined(With("EnemyDoggo", "bandit", Params(12, kIdle, 3)));
    EXPECT_EQ(Icons(doggo), "[1093,11,8.0]");
    const Value enemies = Fight()[v<"Enemies">];
    Frames(479);
    EXPECT_EQ(Length(enemies), 1);
    Frames(1);
    ASSERT_EQ(Length(enemies), 2);
    const Value bandit = enemies.Call(v<"Find">, 1);
    EXPECT_EQ(Text(bandit[v<"Name">]), "Bandit");
    EXPECT_EQ(Hp(bandit), 12);
    Frames(600);
    EXPECT_EQ(Length(enemies), 2) << "one a fight";
    Call(script<"RemoveEnemies">);
    const Value early = Joined(With("EnemyDoggo", "bandit", Params(12, kIdle, 3)));
    Frames(60);
    early.Call(v<"GetDamage">, 100, hero.Get());
    Frames(600);
    EXPECT_EQ(Length(Fight()[v<"Enemies">]), 0);
}

// Every attack of the shepherd brings a sheep from its struct and no blow.
TEST_F(TownEnemies, TheShepherdBringsSheep) {
    const Value shepherd = Joined(With("EnemyShepHerd", "sheep", Params(9, kIdle, 1), 30, 3, 0));
    shepherd[v<"AttackBox">].Call(v<"Update">);
    EXPECT_EQ(Number(shepherd[v<"AttackBox">][v<"Index">]), 7);
    EXPECT_EQ(Number(shepherd[v<"AttackBox">][v<"Number">]), 1);
    Frames(180);
    const Value enemies = Fight()[v<"Enemies">];
    ASSERT_EQ(Length(enemies), 2);
    EXPECT_EQ(Text(Value(enemies.Call(v<"Find">, 1))[v<"Name">]), "Sheep");
    Frames(180);
    EXPECT_EQ(Length(enemies), 3);
    EXPECT_EQ(Hp(hero.Get()), 500);
}

// The minigun gobbo attacks every 3 / (1 + 4n) seconds beside n ammo boxes; a box dying hurts its
// whole side by 50, and a box left alone dies at once.
TEST_F(TownEnemies, TheMinigunGobboAndItsAmmoBoxes) {
    struct Case {
        int32_t boxes;
        double attackTime;
    };
    for (const Case& c : {Case{0, 3}, Case{1, 0.6}, Case{2, 1.0 / 3}}) {
        SCOPED_TRACE(c.boxes);
        const Value gobbo = Joined(Make("EnemyMiniganGobbo", Value()));
        for (int32_t i = 0; i < c.boxes; ++i) Joined(Make("EnemyAmmoBoxForGobbo", Value()));
        Frames(1);
        EXPECT_NEAR(Stat(gobbo, v<"AttackTime">), c.attackTime, 1e-9);
        Call(script<"RemoveEnemies">);
    }
    const Value gobbo = Joined(Make("EnemyMiniganGobbo", Value()));
    const Value box = Joined(Make("EnemyAmmoBoxForGobbo", Value()));
    EXPECT_EQ(Icons(box), "[1093,7,50]");
    box.Call(v<"GetDamage">, 100, hero.Get());
    EXPECT_EQ(Hp(gobbo), 50);
    Frames(2);
    EXPECT_NEAR(Stat(gobbo, v<"AttackTime">), 3, 1e-9);
    // Alone, the box dies at its first update and hurts nobody else.
    Call(script<"RemoveEnemies">);
    const Value lone = Joined(Make("EnemyAmmoBoxForGobbo", Value()));
    Frames(1);
    EXPECT_TRUE(Dead(lone));
    EXPECT_EQ(Hp(hero.Get()), 500);
}

// The amalgam's looks: its own for a second, then 933 after 0.7 more, 1254 after 0.49, and so on
// down to a fifth of a second, ending on 407.
TEST_F(TownEnemies, TheAmalgamChangesItsLookFasterAndFaster) {
    const Value amalgam = Joined(Make("EnemyAmalgam", Value()));
    amalgam[v<"Stat">][v<"AttackTime">].Call(v<"Set">, kIdle);
    Frames(59);
    EXPECT_EQ(Number(amalgam[v<"Draw">][v<"Sprite">]), 389);
    Frames(1);
    EXPECT_EQ(Number(amalgam[v<"Draw">][v<"Sprite">]), 933);
    Frames(42);
    EXPECT_EQ(Number(amalgam[v<"Draw">][v<"Sprite">]), 1254);
    Frames(60 * 12);
    EXPECT_EQ(Number(amalgam[v<"Draw">][v<"Sprite">]), 407);
}

// His death speeds up every fighter of his side as the list stands then; in the dark town he sets
// the dialogue's places, hero lines at his target and his own over himself.
TEST_F(TownEnemies, TheShotgunGuysDeathAndTalk) {
    const Value ally = Join("ally", 50, 3, 2, "Evil");
    const Value guy = Joined(Make("EnemyShotgunGuy", Value()));
    EXPECT_EQ(Icons(guy), "[1093,7,200%]");
    EXPECT_EQ(Text(Value(kDialogue)[v<"Type">]), "Noone") << "not in the town";
    guy.Call(v<"GetDamage">, 1000, hero.Get());
    EXPECT_EQ(CountNamed(ally, "SpdUp"), 1);
    Frames(1);
    EXPECT_NEAR(Stat(ally, v<"AttackTime">), 2.0 / 3, 1e-9);

    InLevel("DarkTown");
    const Value dark = Make("EnemyShotgunGuy", Value());
    Call(script<"AddFighter">, dark);
    dark[v<"Target">] = hero.Get();
    hero.Get()[v<"Draw">][v<"X">] = 100;
    hero.Get()[v<"Draw">][v<"Y">] = 200;
    dark[v<"Draw">][v<"X">] = 300;
    dark[v<"Draw">][v<"Y">] = 210;
    dark.Call(v<"FightStart">);
    EXPECT_EQ(Text(Value(kDialogue)[v<"Type">]), "Shotgun");
    EXPECT_EQ(Shown(Value(kDialogue)[v<"dialogue_x">]), "[100,100,300,300,100,300,300,100,300,300,100,100,100,100,300,300,300,100]");
    EXPECT_EQ(Shown(Value(kDialogue)[v<"dialogue_y">]), "[120,120,130,130,120,130,130,120,130,130,120,120,120,120,130,130,130,120]");
}

TEST_F(TownEnemies, TheCatalogueScriptNamesEveryConstructor) {
    Obj global(GlobalStruct_Get());
    RValue result;
    result.InitUndefined();
    enemy::zvs_GlobalScript_EnemyTown(global.ptr, global.ptr, result, 0, nullptr);
    Value params = Params(10, 2, 1);
    params[v<"poison">] = 1;
    params[v<"bandit">] = Params(10, 2, 1);
    params[v<"sheep">] = Params(10, 2, 1);
    for (const char* name : {"EnemyMicroTownRat", "EnemyBalista", "EnemyBarricade", "EnemySheep", "EnemyBandit", "EnemyDoggo",
                             "EnemyShepHerd", "EnemyAmalgam", "EnemyMiniganGobbo", "EnemyAmmoBoxForGobbo", "EnemyShotgunGuy"}) {
        SCOPED_TRACE(name);
        const Value named = top->Call(fn<"variable_struct_get">, Value(global), name);
        ASSERT_TRUE(named.IsMethod());
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, top->NewFrom(named, params), ScriptByName(name)).AsBool());
    }
}

}  // namespace town_enemies_test
}  // namespace game_test
