// The tower's enemies in a fight: each one's numbers as it is made; the reviver and the hexer;
// the living armour's jumps, the ghost's returns, death's cuts; the golems' bonus and splits,
// the magic book's illusions, the mega mirror's thefts, the frog; and the area's names.
#include <ctime>
#include <string>

#include "tests/game/enemy/enemy_world.h"

namespace enemy {
RValue& zvs_GlobalScript_EnemyTower(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace enemy

namespace game_test {
namespace tower_enemies_test {

using namespace zvs;

// The winter look in January, February and December, by the local date as the game reads it.
double MonthSprite() {
    const std::time_t now = std::time(nullptr);
    const int month = std::localtime(&now)->tm_mon + 1;
    return month == 1 || month == 2 || month == 12 ? 881 : 519;
}

// The hand's removal of a single card, for the stand-in hand.
ZVS_FUNCTION_OF(TowerTestHand, RemoveCard) { Value(Value(4)[v<"Cards">]).Call(v<"Remove">, Arg(0)); }

class TowerEnemies : public EnemyWorld {
protected:
    Value With(const char* constructor, const char* key, const Value& value, double hp = 30, double atTime = kIdle,
               double attack = 1) {
        Value params = Params(hp, atTime, attack);
        top->Call(fn<"variable_struct_set">, params, key, value);
        return Make(constructor, params);
    }
    static void Speed(double coefficient) {
        Obj global(GlobalStruct_Get());
        global[v<"TimeCoefficient">] = coefficient;
    }
    // Frames with the fight controller's timeless pass, which the test fight leaves out.
    void TimelessFrames(int32_t n) {
        for (int32_t i = 0; i < n; ++i) {
            Frames(1);
            for (Value buff : Value(Fight()[v<"ListBuffTimelessUpdate">]).Call(v<"GetArray">).Elements()) buff.Call(v<"TimelessUpdate">);
        }
    }
    static double Armor(const Value& fighter) { return Stat(fighter, v<"Armor">); }
    static int32_t Alive(const char* name) {
        int32_t n = 0;
        for (Value f : Value(Fight()[v<"Enemies">]).Call(v<"GetArray">).Elements())
            if (Text(f[v<"Name">]) == name && !Dead(f)) ++n;
        return n;
    }
    static Value Last(const char* name) {
        Value last = noone;
        for (Value f : Value(Fight()[v<"Enemies">]).Call(v<"GetArray">).Elements())
            if (Text(f[v<"Name">]) == name) last = f;
        return last;
    }
};

TEST_F(TowerEnemies, EachEnemyIsMadeWithItsOwnNumbers) {
    struct Case {
        const char* constructor;
        Value argument;
        const char* name;
        double sprite, sound, hp, attackTime, attack, spread;
        const char* type;
        const char* rows;
    };
    Value p = Params(20, 3, 4);
    p[v<"hex">] = 2;
    p[v<"time_reborn">] = 120;
    const Case cases[] = {
        {"EnemyGobboReborn", p, "GobboReborn", 57, 126, 20, 3, 0, 0, "Fighter", "[728,12,GobboReborn]"},
        {"EnemyGobboHex", p, "GobboHex", 643, 126, 20, 3, 0, 0, "Fighter", "[1093,17,GobboHex]"},
        {"EnemyLivingArmor", Value(), "LivingArmor", 60, 77, 25, 1.5, 15, 2, "Boss", "[1093,1,LivingArmor1 999 LivingArmor2 1 LivingArmor3]"},
        {"EnemyGhost", p, "Ghost", 1058, -4, 20, 3, 4, 0, "Boss", "[728,12,Ghost1 2 Ghost2]"},
        {"EnemyDeath", Value(), "Death", 733, 28, 300, 1, 3, 0, "Boss", "[1093,7,Death1 10 Death2]"},
        {"EnemyStoneGolem1", Value(), "StoneGolem", 891, 77, 100, -1, 4, 2, "Boss", "[1093,2,StoneGolem]"},
        {"EnemyStoneGolem2", Value(), "StoneGolem", 1202, 77, 50, -1, 4, 2, "Boss", "[1093,2,StoneGolem]"},
        {"EnemyStoneGolem3", Value(), "StoneGolem", 1083, 77, 25, -1, 4, 2, "Boss", "[1093,2,StoneGolem]"},
        {"EnemyMagicBook", Value(), "MagicBook", 374, 77, 2500, 2.5, 20, 5, "Boss", "[1093,2,MagicBook][1093,2,MagicBookIllusion]"},
        {"EnemyMagicBookIllusion", top->Struct({{v<"hp">, 70}}), "MagicBook", 374, 77, 70, 2.5, 25, 5, "Boss", ""},
        {"EnemyMegaMirror", Value(), "MegaMirror", 148, 28, 5000, 3, 15, 0, "Boss", "[1093,4,MegaMirror]"},
        {"EnemyFrog", Value(), "Frog", MonthSprite(), 77, 1, 1, 1, 0, "Boss", "[728,16,No]"},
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
        if (c.attackTime > 0) {
            EXPECT_EQ(Stat(enemy, v<"AttackTime">), c.attackTime);
        } else {
            const double pace = Stat(enemy, v<"AttackTime">);
            EXPECT_TRUE(pace >= 2 && pace < 3) << pace;
        }
        EXPECT_EQ(Stat(enemy, v<"Attack">), c.attack);
        EXPECT_EQ(StatOf(enemy, v<"Attack">).Call(v<"GetRangeMax">).AsReal(), c.spread);
        EXPECT_EQ(Rows(enemy), c.rows);
    }
    EXPECT_EQ(Number(Make("EnemyMegaMirror", Value())[v<"SoundGetDamage">]), 96);
    EXPECT_EQ(Text(Make("EnemyGobboHex", p)[v<"Archetype">]), "Gobbo");
    EXPECT_EQ(Number(Make("EnemyGobboHex", p)[v<"AttackBox">][v<"TimeHex">]), 2);
    // A ghost of its own: 60 hit points, 2 to 3 seconds, attack 2 to 4, back 3 seconds after.
    for (int32_t i = 0; i < 20; ++i) {
        const Value ghost = Make("EnemyGhost", Value());
        EXPECT_EQ(Hp(ghost), 60);
        const double pace = Stat(ghost, v<"AttackTime">);
        EXPECT_TRUE(pace >= 2 && pace < 3) << pace;
        const double attack = Stat(ghost, v<"Attack">);
        EXPECT_TRUE(attack >= 2 && attack <= 4 && attack == static_cast<int64_t>(attack)) << attack;
        EXPECT_EQ(Number(ghost[v<"TimeFrame">]), 180);
        EXPECT_EQ(Rows(ghost), "[728,12,Ghost1 3 Ghost2]");
    }
}

// With no fighter of its side dead its attack is held at the start; once one lies dead it comes
// back one full attack time later with half its maximum, the last to die first.
TEST_F(TowerEnemies, TheReviverBringsBackTheLastOfItsSideToFall) {
    const Value reborn = Joined(With("EnemyGobboReborn", "hp", 30, 30, 1));
    const Value a = Join("a", 25, 0, kIdle, "Evil");
    const Value b = Join("b", 40, 0, kIdle, "Evil");
    const Value ally = Join("ally", 30, 0, kIdle);
    Frames(120);
    EXPECT_LT(Number(reborn[v<"attackTime">]), 0.02) << "held at its start";
    EXPECT_EQ(Hp(hero.Get()), 500);
    b.Call(v<"GetDamage">, 100, hero.Get());
    Frames(1);
    a.Call(v<"GetDamage">, 100, hero.Get());
    ally.Call(v<"GetDamage">, 100, reborn);
    Frames(1);
    const Value box = reborn[v<"AttackBox">];
    EXPECT_TRUE(Value(box[v<"TargetReborn">]) == a);
    EXPECT_EQ(Number(box[v<"Index">]), 7);
    Frames(60);
    EXPECT_FALSE(Dead(a));
    EXPECT_EQ(Hp(a), 12.5);
    EXPECT_TRUE(Dead(b));
    Frames(60);
    EXPECT_FALSE(Dead(b));
    EXPECT_TRUE(Dead(ally)) << "never one of the other side";
}

// Each attack lays a hex of its own: its target looks hexed, attacks for 1 and at least every 5
// seconds until it runs out; the look comes back only when the last hex has ended.
TEST_F(TowerEnemies, TheHexerWeakensItsTarget) {
    const Value hexer = Joined(With("EnemyGobboHex", "hex", 2));
    const Value box = hexer[v<"AttackBox">];
    const Value fast = Join("fast", 30, 10, 2);
    const Value slow = Join("slow", 30, 10, 7);
    const double own = Number(fast[v<"Draw">][v<"Sprite">]);
    hexer[v<"Target">] = slow;
    box.Call(v<"Attack">);
    hexer[v<"Target">] = fast;
    box.Call(v<"Attack">);
    Frames(30);
    box.Call(v<"Attack">);
    Step();
    EXPECT_EQ(Hp(fast), 30) << "no damage";
    EXPECT_EQ(Number(fast[v<"Draw">][v<"Sprite">]), MonthSprite());
    EXPECT_EQ(Number(fast[v<"Draw">][v<"SpriteIdle">]), -4);
    EXPECT_EQ(Stat(fast, v<"Attack">), 1);
    EXPECT_EQ(Stat(fast, v<"AttackTime">), 5);
    EXPECT_EQ(Stat(slow, v<"AttackTime">), 7);
    Frames(90);
    EXPECT_EQ(Number(fast[v<"Draw">][v<"Sprite">]), MonthSprite()) << "the second hex still holds";
    Frames(31);
    EXPECT_EQ(Number(fast[v<"Draw">][v<"Sprite">]), own);
    EXPECT_EQ(Stat(fast, v<"AttackTime">), 2);
}

// 999 armour before the fighting; every card and every second it jumps, whole, to a random
// opponent of whoever holds it.
TEST_F(TowerEnemies, TheLivingArmourJumpsBetweenTheSides) {
    const Value armour = Joined(Make("EnemyLivingArmor", Value()));
    armour.Call(v<"PreFightStart">);
    EXPECT_EQ(Armor(armour), 999);
    EXPECT_EQ(Icons(armour), "[728,5,-4]");
    Play(InHand(twin.Get()));
    Step();
    EXPECT_EQ(Armor(armour), 0);
    EXPECT_EQ(Armor(hero.Get()), 999);
    EXPECT_TRUE(Value(armour[v<"Skill">][v<"Owner">]) == hero.Get());
    Frames(60);
    EXPECT_EQ(Armor(hero.Get()), 0);
    EXPECT_EQ(Armor(armour), 999) << "the only enemy";
}

// A dead ghost comes back after its wait, counted in steps times the game speed, with half its
// maximum; the next time a third, after a wait 1.1 times longer.
TEST_F(TowerEnemies, TheGhostComesBackWeakerAndLater) {
    Join("rack", 30, 0, kIdle, "Evil");
    struct Case {
        double speed;
        int32_t steps;
    };
    for (const Case& c : {Case{1, 180}, Case{2, 90}}) {
        SCOPED_TRACE(c.speed);
        Speed(c.speed);
        const Value ghost = Joined(Make("EnemyGhost", Value()));
        EXPECT_EQ(Number(ghost[v<"Type">]), 1);
        ghost.Call(v<"GetDamage">, 1000, hero.Get());
        TimelessFrames(c.steps - 1);
        EXPECT_TRUE(Dead(ghost));
        TimelessFrames(1);
        EXPECT_FALSE(Dead(ghost));
        EXPECT_EQ(Hp(ghost), 30);
        EXPECT_NEAR(Number(ghost[v<"TimeFrame">]), 198, 1e-9);
        EXPECT_EQ(Rows(ghost), "[728,12,Ghost1 3 Ghost2]") << "the text keeps the first wait";
        ghost.Call(v<"GetDamage">, 1000, hero.Get());
        TimelessFrames(static_cast<int32_t>(198 / c.speed) + 1);
        EXPECT_FALSE(Dead(ghost));
        EXPECT_EQ(Hp(ghost), 20);
        Call(script<"RemoveEnemies">);
        Join("rack", 30, 0, kIdle, "Evil");
    }
    Speed(1);
}

// Before each attack death takes a tenth of its target's present maximum.
TEST_F(TowerEnemies, DeathCutsItsTargetsMaximum) {
    const Value target = Join("target", 100, 0, kIdle);
    const Value death = Joined(Make("EnemyDeath", Value()));
    death[v<"Target">] = target;
    EXPECT_EQ(Icons(death), "[1093,7,10%]");
    Strike(death);
    EXPECT_NEAR(Stat(target, v<"MaxHp">), 90, 1e-9);
    death[v<"Target">] = target;
    Strike(death);
    EXPECT_NEAR(Stat(target, v<"MaxHp">), 81, 1e-9);
}

// A golem's death adds to every fighter of its side its own attack; the first two stages split
// into two of the next, which this death's bonus does not reach.
TEST_F(TowerEnemies, TheStoneGolemsDoubleTheirSideAndSplit) {
    const Value one = Joined(Make("EnemyStoneGolem1", Value()));
    const Value other = Joined(Make("EnemyStoneGolem1", Value()));
    one.Call(v<"GetDamage">, 1000, hero.Get());
    Step();
    EXPECT_EQ(Stat(other, v<"Attack">), 8);
    EXPECT_EQ(Alive("StoneGolem"), 3);
    const Value second = Last("StoneGolem");
    EXPECT_EQ(Hp(second), 50);
    EXPECT_EQ(Stat(second, v<"Attack">), 4);
    second.Call(v<"GetDamage">, 1000, hero.Get());
    Step();
    EXPECT_EQ(Stat(other, v<"Attack">), 16);
    EXPECT_EQ(Alive("StoneGolem"), 4);
    const Value third = Last("StoneGolem");
    EXPECT_EQ(Hp(third), 25);
    third.Call(v<"GetDamage">, 1000, hero.Get());
    Step();
    EXPECT_EQ(Alive("StoneGolem"), 3) << "the last stage leaves nothing";
}

// A hit the book survives, once its 0.1 s have passed, brings one to three illusions with what it
// has left; a hit in the pause or a killing one none. An illusion dies the moment it is aimed at.
TEST_F(TowerEnemies, TheMagicBookAnswersWithIllusions) {
    const Value book = Joined(Make("EnemyMagicBook", Value()));
    book.Call(v<"GetDamage">, 100, hero.Get());
    EXPECT_EQ(Alive("MagicBook"), 1) << "within its first 0.1 s";
    Frames(7);
    book.Call(v<"GetDamage">, 100, hero.Get());
    const int32_t shown = Alive("MagicBook");
    EXPECT_TRUE(shown >= 2 && shown <= 4) << shown;
    Value illusion = noone;
    for (Value f : Value(Fight()[v<"Enemies">]).Call(v<"GetArray">).Elements())
        if (f.IsInstanceof(script<"EnemyMagicBookIllusion">)) illusion = f;
    ASSERT_FALSE(illusion == Value(noone));
    EXPECT_EQ(Hp(illusion), 2300);
    EXPECT_EQ(Rows(illusion), "");
    book.Call(v<"GetDamage">, 100, hero.Get());
    EXPECT_EQ(Alive("MagicBook"), shown) << "the pause after a summoning";
    hero.Get().Call(v<"ChooseTarget">, illusion);
    Step();
    EXPECT_TRUE(Dead(illusion));
    EXPECT_EQ(Hp(illusion), 2300);
    Frames(7);
    book[v<"Stat">][v<"Hp">].Call(v<"Set">, 50);
    book.Call(v<"GetDamage">, 50, hero.Get());
    EXPECT_EQ(Alive("MagicBook"), shown - 2) << "the book and one illusion gone, the killing hit brings none";
}

// The mirror takes the hand's last card after 60 updates, then ever sooner; the card is lifted
// for a second and played through the mirror.
TEST_F(TowerEnemies, TheMegaMirrorTakesTheHandsLastCard) {
    Hand()[v<"RemoveCard">] = top->Method(m::TowerTestHand::RemoveCard);
    const Value mirror = Joined(Make("EnemyMegaMirror", Value()));
    mirror.Call(v<"PreFightStart">);
    EXPECT_EQ(Icons(mirror), "[1093,4,-4]");
    InHand(twin.Get());
    const Value last = InHand(twin.Get());
    const int32_t held = Length(HandCards());
    const Value skill = mirror[v<"Skill">];
    Frames(60);
    EXPECT_EQ(Length(HandCards()), held);
    Step();
    EXPECT_EQ(Length(HandCards()), held - 1);
    EXPECT_EQ(HandCards().Call(v<"FindIndex">, last).AsInt32(), -1);
    EXPECT_TRUE(Value(last[v<"Hero">]) == mirror);
    EXPECT_EQ(Number(skill[v<"TimeGoal">]), 54);
    const Value gui = Value(7)[v<"ListDrawGui">];
    EXPECT_EQ(Length(gui), 1) << "the card shown above the hand";
    Frames(58);
    EXPECT_EQ(Hp(hero.Get()), 500);
    Frames(3);
    EXPECT_LT(Hp(hero.Get()), 500) << "its blows, struck by the mirror at the mirror's target";
    // The next periods: each lasts the goal set before it, the hand empty or not.
    std::string goals;
    for (int32_t i = 0; i < 5; ++i) {
        const Value goal = skill[v<"TimeGoal">];
        int32_t steps = 0;
        while (Value(skill[v<"TimeGoal">]) == goal && steps < 100) {
            Step();
            ++steps;
        }
        goals += std::to_string(Value(skill[v<"TimeGoal">]).AsInt32()) + " ";
        if (i > 0) {
            EXPECT_EQ(steps, goal.AsInt32());
        }
    }
    EXPECT_EQ(goals, "44 40 36 32 29 ") << "each period the goal before it, the hand empty or not";
}

TEST_F(TowerEnemies, TheAreaNamesItsConstructors) {
    Obj global(GlobalStruct_Get());
    RValue result;
    result.InitUndefined();
    enemy::zvs_GlobalScript_EnemyTower(global.ptr, global.ptr, result, 0, nullptr);
    for (const char* name : {"EnemyGobboReborn", "EnemyGobboHex", "EnemyLivingArmor", "EnemyGhost", "EnemyDeath", "EnemyStoneGolem1",
                             "EnemyStoneGolem2", "EnemyStoneGolem3", "EnemyMagicBook", "EnemyMagicBookIllusion", "EnemyMegaMirror",
                             "EnemyFrog"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(top->Call(fn<"variable_struct_get">, Value(global), name).IsMethod());
    }
}

}  // namespace tower_enemies_test
}  // namespace game_test
