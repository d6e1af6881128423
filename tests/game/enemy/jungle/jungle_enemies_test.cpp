// The jungle's enemies in a fight: each one's numbers as it is made; the fire's pace and flame, the
// bomb's fuse, the monkeys' attack loans and bananas; the gobbo's widening spread, the gobbo mk2's
// turns, the cones' slow and stun; the flower's growth, the bulldog's marks, the big bomb's fuse
// against its attack speed; and the area's names.
#include <string>

#include "tests/game/enemy/enemy_world.h"

namespace enemy {
RValue& zvs_GlobalScript_EnemyJungle(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace enemy

namespace game_test {
namespace jungle_enemies_test {

using namespace zvs;

class JungleEnemies : public EnemyWorld {
protected:
    Value With(const char* constructor, const char* key, const Value& value, double hp = 30, double atTime = kIdle, double attack = 2) {
        Value params = Params(hp, atTime, attack);
        top->Call(fn<"variable_struct_set">, params, key, value);
        return Make(constructor, params);
    }
    static void SetCoefficient(double c) {
        Obj global(GlobalStruct_Get());
        global[v<"TimeCoefficient">] = c;
    }
    // The hero's hit points lost to each of the next n blows of the fighter, struck one by one.
    std::string Blows(const Value& fighter, int32_t n) {
        std::string out;
        for (int32_t i = 0; i < n; ++i) {
            const double before = Hp(hero.Get());
            Strike(fighter);
            Frames(1);
            out += (i ? "," : "") + std::to_string(static_cast<int>(before - Hp(hero.Get())));
        }
        return out;
    }
};

TEST_F(JungleEnemies, EachEnemyIsMadeWithItsOwnNumbers) {
    struct Case {
        const char* constructor;
        Value argument;
        const char* name;
        double sprite, sound, hp, attackTime, attack, spread;
        const char* type;
        const char* archetype;
        const char* rows;
    };
    Value p = Params(20, 3, 4);
    p[v<"attack_up">] = 2;
    p[v<"attack_max_range">] = 5;
    p[v<"armor_up">] = 7;
    p[v<"attack_slow">] = 0.5;
    p[v<"time_bash">] = 1;
    Value fuse = Params(40, 3, 4);
    fuse[v<"time">] = 6;
    const Case cases[] = {
        {"EnemyFire", p, "Fire", 349, -4, 20, 3, 4, 0, "Fighter", "", "[728,1,Fire]"},
        {"EnemyBomb", p, "Bomb", 568, 205, 20, 9999, 30, 0, "Fighter", "", "[1093,11,Bomb1 10 Bomb2]"},
        {"EnemyBananaMonkey", p, "BananaMonkey", 1182, 77, 20, 3, 4, 0, "Fighter", "", "[728,3,BananaMonkey]"},
        {"EnemyBigMonkey", p, "BigMonkey", 789, 77, 20, 3, 4, 0, "Fighter", "", "[728,20,BigMonkey]"},
        {"EnemyGobbo", p, "Gobbo", 202, 210, 20, 3, 4, 0, "Fighter", "Gobbo", "[728,3,Gobbo]"},
        {"EnemyGobbo2", p, "Gobbo2", 580, 77, 20, 5, 4, 2, "Fighter", "Gobbo", "[728,5,Gobbo2_11 7 Gobbo2_12][728,6,Gobbo2_2]"},
        {"EnemyCone", p, "Cone", 390, 77, 20, 3, 4, 1, "Fighter", "", ""},
        {"EnemyConeBuff", p, "ConeBuff", 700, 77, 20, 3, 4, 1, "Fighter", "", "[728,2,ConeBuff]"},
        {"EnemyConeGansta", p, "ConeGansta", 653, 77, 20, 3, 4, 2, "Fighter", "", "[728,15,ConeGansta1 25 ConeGansta2]"},
        {"EnemyFlower", p, "Flower", 822, 28, 20, 3, 4, 1, "Fighter", "", "[728,3,Flower1 2 Flower2]"},
        {"EnemyBulldog", p, "Bulldog", 525, 28, 20, 3, 4, 3, "Fighter", "", "[728,9,Bulldog]"},
        {"EnemyCellBowGuy", p, "Cell", 1228, 77, 25, 9999, 0, 0, "Fighter", "", ""},
        {"EnemyBigBomb", Value(), "BigBomb", 990, 205, 70, 9999, 999, 0, "Fighter", "", "[1093,11,BigBomb1 10 BigBomb2]"},
        {"EnemyBigBomb", fuse, "BigBomb", 990, 205, 40, 9999, 999, 0, "Fighter", "", "[1093,11,BigBomb1 6 BigBomb2]"},
        {"EnemyBox", Value(), "Box", 671, 77, 60, 4, 12, 12, "Boss", "", "[728,16,No]"},
        {"EnemyBox", p, "Box", 671, 77, 60, 4, 12, 12, "Boss", "", "[728,16,No]"},
        {"EnemyThePackage", p, "ThePackage", 156, 77, 120, 4, 25, 0, "Boss", "", "[728,16,No]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.constructor) + " " + std::to_string(c.hp));
        const Value enemy = Make(c.constructor, c.argument);
        EXPECT_TRUE(enemy.IsInstanceof(script<"EnemyTemplate">));
        EXPECT_EQ(Text(enemy[v<"Name">]), c.name);
        EXPECT_EQ(Number(enemy[v<"Draw">][v<"Sprite">]), c.sprite);
        EXPECT_EQ(Number(enemy[v<"SoundAttack">]), c.sound);
        EXPECT_EQ(Text(enemy[v<"Type">]), c.type);
        EXPECT_EQ(Text(enemy[v<"Archetype">]), c.archetype);
        EXPECT_EQ(Hp(enemy), c.hp);
        EXPECT_EQ(Stat(enemy, v<"AttackTime">), c.attackTime);
        EXPECT_EQ(Stat(enemy, v<"Attack">), c.attack);
        EXPECT_EQ(StatOf(enemy, v<"Attack">).Call(v<"GetRangeMin">).AsReal(), c.spread);
        EXPECT_EQ(StatOf(enemy, v<"Attack">).Call(v<"GetRangeMax">).AsReal(), c.spread);
        EXPECT_EQ(Rows(enemy), c.rows);
    }
    EXPECT_NE(Text(Make("EnemyBulldog", p).Call(v<"TextStats">)), "");
}

// Each hit point lost divides its attack time a tenth more, healing undoes it; the first hit that
// gets through sets it alight once, a blocked one does not.
TEST_F(JungleEnemies, TheFireSpeedsUpAsItBurnsDown) {
    const Value fire = Joined(Make("EnemyFire", Params(30, 2, 0)));
    EXPECT_EQ(Icons(fire), "[728,1,0]");
    Frames(1);
    EXPECT_EQ(Stat(fire, v<"AttackTime">), 2);
    fire[v<"Spell">][v<"Block">].Call(v<"Play">, 1);
    fire.Call(v<"GetDamage">, 10, hero.Get());
    EXPECT_EQ(Effects(fire).find("957"), std::string::npos) << "blocked";
    struct Step {
        double damage, heal, attackTime;
        const char* icon;
    };
    for (const Step& s : {Step{10, 0, 1, "[728,1,100]"}, Step{10, 0, 2.0 / 3, "[728,1,200]"}, Step{0, 5, 0.8, "[728,1,150]"}}) {
        SCOPED_TRACE(s.icon);
        if (s.damage > 0) fire.Call(v<"GetDamage">, s.damage, hero.Get());
        if (s.heal > 0) fire[v<"Spell">][v<"Heal">].Call(v<"Play">, s.heal);
        Frames(1);
        EXPECT_NEAR(Stat(fire, v<"AttackTime">), s.attackTime, 1e-9);
        EXPECT_EQ(Icons(fire), s.icon);
    }
    EXPECT_EQ(Text(fire[v<"Skill">][v<"Name">]), "SpdUp");
    EXPECT_EQ(Number(fire[v<"Skill">][v<"Type">]), 1);
    const Value flame = fire[v<"Skill">][v<"Effect">];
    ASSERT_NE(flame, Value(noone));
    EXPECT_NE(Effects(fire).find("957"), std::string::npos);
}

// Whatever it is given, the jungle bomb blows 30 on each of the other side ten seconds in, once.
TEST_F(JungleEnemies, TheJungleBombBlowsTenSecondsIn) {
    const Value ally = Join("ally", 100, 0, kIdle);
    const Value bomb = Joined(Make("EnemyBomb", Params(20, 1, 5)));
    EXPECT_EQ(Icons(bomb), "[1093,11,10]");
    EXPECT_EQ(Text(bomb[v<"SkillPassive">][v<"Name">]), "Boom");
    Frames(600);
    EXPECT_EQ(Hp(hero.Get()), 500);
    Frames(1);
    EXPECT_EQ(Hp(hero.Get()), 470);
    EXPECT_EQ(Hp(ally), 70);
    Frames(60);
    EXPECT_TRUE(Dead(bomb));
    EXPECT_EQ(Hp(hero.Get()), 470);
}

// Before each of its blows its target gets a 4-second bonus of its own: three blows, three bonuses
// at once; a bonus of 0 still comes.
TEST_F(JungleEnemies, TheBananaMonkeyLendsItsTargetAttack) {
    struct Case {
        double attackUp;
        double heroAttack;
    };
    for (const Case& c : {Case{3, 9}, Case{0, 0}}) {
        SCOPED_TRACE(c.attackUp);
        const Value monkey = Joined(With("EnemyBananaMonkey", "attack_up", c.attackUp, 30, 1, 1));
        EXPECT_EQ(Icons(monkey), "[728,3," + std::to_string(static_cast<int>(c.attackUp)) + "]");
        EXPECT_EQ(Number(monkey[v<"Skill">][v<"Type">]), 2);
        Frames(181);
        EXPECT_EQ(CountNamed(hero.Get(), "AttackUp"), 3);
        EXPECT_EQ(Stat(hero.Get(), v<"Attack">), c.heroAttack);
        Frames(240);
        EXPECT_EQ(CountNamed(hero.Get(), "AttackUp"), 4) << "the first ones ran out";
        Call(script<"RemoveEnemies">);
        Frames(300);
    }
}

// However it dies, two bananas come to the hand; a fight that ends with it alive gives none.
TEST_F(JungleEnemies, TheBigMonkeyLeavesTwoBananas) {
    Value cards = Meta()[v<"Cards">];
    cards[v<"NeutralBanana">] = Entry(script<"CardTestTwin">, "TestBanana");
    const Value monkey = Joined(Make("EnemyBigMonkey", Params(30, kIdle, 1)));
    EXPECT_EQ(Icons(monkey), "[1093,7,-4]");
    EndFight();
    EXPECT_EQ(Names(HandCards()), "");
    monkey[v<"Spell">][v<"Poison">].Call(v<"Play">, monkey, 100);
    Frames(120);
    ASSERT_TRUE(Dead(monkey));
    EXPECT_EQ(Names(HandCards()), "TestBanana,TestBanana");
}

// The first two blows are plain; after the n-th the spread is min(n - 1, the limit), and the icon
// counts the blows up to it.
TEST_F(JungleEnemies, TheGobboWidensItsSpread) {
    const Value gobbo = Joined(With("EnemyGobbo", "attack_max_range", 2, 30, kIdle, 5));
    EXPECT_EQ(Icons(gobbo), "[728,3,0]");
    EXPECT_EQ(Blows(gobbo, 2), "5,5");
    EXPECT_EQ(Icons(gobbo), "[728,3,2]");
    for (int32_t i = 0; i < 40; ++i) {
        const double before = Hp(hero.Get());
        Strike(gobbo);
        Frames(1);
        const double dealt = before - Hp(hero.Get());
        EXPECT_TRUE(dealt >= 5 && dealt <= 7) << dealt;
    }
    EXPECT_EQ(Icons(gobbo), "[728,3,2]");
    EXPECT_EQ(StatOf(gobbo, v<"Attack">).Call(v<"GetRangeMin">).AsReal(), 0) << "never below the plain blow";
    const Value flat = Joined(With("EnemyGobbo", "attack_max_range", 0, 30, kIdle, 5));
    EXPECT_EQ(Blows(flat, 4), "5,5,5,5");
    EXPECT_EQ(Icons(flat), "[728,3,0]");
}

// Armour, blow, armour, blow ...: an armour turn hits nobody; the box shows the next turn.
TEST_F(JungleEnemies, TheGobbo2AlternatesArmourAndBlows) {
    const Value gobbo = Joined(With("EnemyGobbo2", "armor_up", 6, 30, kIdle, 4));
    gobbo[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 0);
    const Value box = gobbo[v<"AttackBox">];
    struct Turn {
        double index, number, armour, heroHp;
    };
    const Turn turns[] = {{2, 6, 6, 500}, {1, 4, 6, 496}, {2, 6, 12, 496}};
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.armour);
        box.Call(v<"Update">);
        EXPECT_EQ(Number(box[v<"Index">]), t.index);
        EXPECT_EQ(Number(box[v<"Number">]), t.number);
        Strike(gobbo);
        EXPECT_EQ(Stat(gobbo, v<"Armor">), t.armour);
        EXPECT_EQ(Hp(hero.Get()), t.heroHp);
    }
    const Value bare = Joined(With("EnemyGobbo2", "armor_up", 0, 30, kIdle, 4));
    Strike(bare);
    EXPECT_EQ(Stat(bare, v<"Armor">), 0);
    EXPECT_EQ(Hp(hero.Get()), 496) << "the turn is spent";
}

// Each blow of the slowing cone adds its own slow; the gangsta cone's stun comes at its chance, not
// through an immunity.
TEST_F(JungleEnemies, TheConesSlowAndStun) {
    const Value slow = Joined(With("EnemyConeBuff", "attack_slow", 0.5, 30, kIdle, 1));
    EXPECT_EQ(Icons(slow), "");
    Strike(slow);
    Strike(slow);
    EXPECT_EQ(CountNamed(hero.Get(), "SpdDown"), 2);
    Frames(1);
    EXPECT_NEAR(Stat(hero.Get(), v<"AttackTime">), kIdle * 2, 1e-9);
    Frames(180);
    EXPECT_EQ(CountNamed(hero.Get(), "SpdDown"), 0) << "three seconds each";
    Call(script<"RemoveEnemies">);

    struct Case {
        const char* label;
        double chance;
        bool immune;
        int32_t stuns;
    };
    for (const Case& c : {Case{"sure", 1, false, 1}, Case{"never", 0, false, 0}, Case{"immune", 1, true, 0}}) {
        SCOPED_TRACE(c.label);
        const Value cone = Joined(With("EnemyConeGansta", "time_bash", 2, 30, kIdle, 1));
        cone[v<"Chance">] = c.chance;
        const Value immunity = c.immune ? GoodBuff(hero.Get(), "BashImunne") : Value();
        Strike(cone);
        EXPECT_EQ(CountNamed(hero.Get(), "Stun"), c.stuns);
        if (c.immune) immunity.Call(v<"End">);
        Frames(180);
        Call(script<"RemoveEnemies">);
    }
}

// Every card played raises its attack by its gain for the fight; its icon shows the sum.
TEST_F(JungleEnemies, TheFlowerGrowsWithEveryCard) {
    const Value flower = Joined(With("EnemyFlower", "attack_up", 3, 30, kIdle, 2));
    const Value other = Joined(With("EnemyFlower", "attack_up", 1, 30, kIdle, 2));
    EXPECT_EQ(Icons(flower), "[728,3,0]");
    EXPECT_EQ(Text(flower[v<"Skill">][v<"Name">]), "AttackUp");
    for (int32_t i = 0; i < 2; ++i) {
        Play(InHand(twin.Get()));
        Step();
    }
    EXPECT_EQ(Stat(flower, v<"Attack">), 8);
    EXPECT_EQ(Stat(other, v<"Attack">), 4);
    EXPECT_EQ(Icons(flower), "[728,3,6]");
    EXPECT_NE(Effects(flower).find("1040"), std::string::npos);
}

// Every blow adds a mark to what it hits, a new target its own.
TEST_F(JungleEnemies, TheBulldogMarksWhatItHits) {
    const Value dog = Joined(Make("EnemyBulldog", Params(30, kIdle, 1)));
    const Value other = Join("other", 100, 0, kIdle);
    Strike(dog);
    Strike(dog);
    EXPECT_EQ(Number(BuffNamed(hero.Get(), "Mark")[v<"Number">]), 2);
    dog[v<"Target">] = other;
    Strike(dog);
    EXPECT_EQ(Number(BuffNamed(other, "Mark")[v<"Number">]), 1);
    EXPECT_EQ(Number(BuffNamed(hero.Get(), "Mark")[v<"Number">]), 2);
}

// The fuse loses ((1 / c) k - 1) / 60 more a frame while its attack-time percentage c is below 1,
// k the game speed: twice as fast at c 0.5, backwards at k 0.3.
TEST_F(JungleEnemies, TheBigBombsFuseFollowsItsAttackSpeed) {
    const Value bomb = Joined(Make("EnemyBigBomb", Value()));
    const Value skill = bomb[v<"SkillPassive">];
    EXPECT_EQ(Icons(bomb), "[1093,11,10]");
    struct Case {
        double divisor, k, change;
    };
    for (const Case& c : {Case{2, 1, -1.0 / 60}, Case{1, 1, 0}, Case{0.5, 1, 0}, Case{2, 0.3, 0.4 / 60}}) {
        SCOPED_TRACE(std::to_string(c.divisor) + " " + std::to_string(c.k));
        SetCoefficient(c.k);
        bomb[v<"Stat">][v<"AttackTime">][v<"PercentDown">] = c.divisor;
        const double before = Number(skill[v<"Time">]);
        skill.Call(v<"PostUpdate">);
        EXPECT_NEAR(Number(skill[v<"Time">]) - before, c.change, 1e-12);
    }
    SetCoefficient(1);
}

// Hastened to half its attack time it blows after five seconds, 999 on each of the other side,
// and is dead at once; its damage flash stays off.
TEST_F(JungleEnemies, TheBigBombBlowsAndDiesAtOnce) {
    hero.Get()[v<"Stat">][v<"Hp">].Call(v<"Init">, 5000);
    const Value bomb = Joined(Make("EnemyBigBomb", Value()));
    bomb[v<"Spell">][v<"AttackSpeedUp">].Call(v<"Play">, 1, 60, false);
    Frames(300);
    EXPECT_EQ(Hp(hero.Get()), 5000);
    Frames(1);
    EXPECT_EQ(Hp(hero.Get()), 4001);
    EXPECT_TRUE(Dead(bomb));
    Frames(60);
    EXPECT_EQ(Number(bomb[v<"Draw">][v<"subimg_damaged">]), 0);
    EXPECT_EQ(Hp(hero.Get()), 4001);

    Call(script<"RemoveEnemies">);
    const Value lone = Make("EnemyBigBomb", top->Struct({{v<"hp">, 10}, {v<"time">, 0}}));
    lone[v<"Side">] = "Good";
    Call(script<"AddFighter">, lone);
    Frames(2);
    EXPECT_TRUE(Dead(lone)) << "nobody on the other side";
}

// A stun that holds its attack progress at 0 once the fuse has fired: hastened, the fuse fires
// again every frame and it blows once the stun is over; at its own pace that one firing is lost.
TEST_F(JungleEnemies, ABigBombStunnedAfterItsFuseFired) {
    hero.Get()[v<"Stat">][v<"Hp">].Call(v<"Init">, 5000);
    struct Case {
        bool hastened, blows;
    };
    for (const Case& c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.hastened);
        const Value bomb = Joined(Make("EnemyBigBomb", top->Struct({{v<"hp">, 10}, {v<"time">, 1}})));
        if (c.hastened) bomb[v<"Spell">][v<"AttackSpeedUp">].Call(v<"Play">, 1, 60, false);
        const Value skill = bomb[v<"SkillPassive">];
        for (int32_t i = 0; i < 120 && Number(skill[v<"Time">]) != -1; ++i) Frames(1);
        ASSERT_EQ(Number(skill[v<"Time">]), -1);
        hero.Get()[v<"Spell">][v<"Bash">].Call(v<"Play">, bomb, 0.5);
        Frames(20);
        EXPECT_EQ(Hp(hero.Get()), 5000) << "held by the stun";
        Frames(100);
        EXPECT_EQ(Hp(hero.Get()) < 5000, c.blows);
        EXPECT_EQ(Dead(bomb), c.blows);
        hero.Get()[v<"Stat">][v<"Hp">].Call(v<"Init">, 5000);
        Call(script<"RemoveEnemies">);
    }
}

TEST_F(JungleEnemies, TheCatalogueScriptNamesEveryConstructor) {
    Obj global(GlobalStruct_Get());
    RValue result;
    result.InitUndefined();
    enemy::zvs_GlobalScript_EnemyJungle(global.ptr, global.ptr, result, 0, nullptr);
    Value params = Params(10, 2, 1);
    for (const char* key : {"attack_up", "attack_max_range", "armor_up", "attack_slow", "time_bash", "time"})
        top->Call(fn<"variable_struct_set">, params, key, 1);
    for (const char* name : {"EnemyFire", "EnemyBomb", "EnemyBananaMonkey", "EnemyBigMonkey", "EnemyGobbo", "EnemyGobbo2", "EnemyCone",
                             "EnemyConeBuff", "EnemyConeGansta", "EnemyFlower", "EnemyBulldog", "EnemyCellBowGuy", "EnemyBigBomb", "EnemyBox",
                             "EnemyThePackage"}) {
        SCOPED_TRACE(name);
        const Value named = top->Call(fn<"variable_struct_get">, Value(global), name);
        ASSERT_TRUE(named.IsMethod());
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, top->NewFrom(named, params), ScriptByName(name)).AsBool());
    }
}

}  // namespace jungle_enemies_test
}  // namespace game_test
