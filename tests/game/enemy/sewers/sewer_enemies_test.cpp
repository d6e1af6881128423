// The sewers' enemies in a fight: each one's numbers as it is made; the attacks that poison or
// irradiate instead of hitting; the rat doubling radiation; the bum's and the trash's gold; the
// trash slime shaking off poison; the mushrooms' answers to hits; the turtle chain; the golem's
// poison read from its target's radiation; and the area's names.
#include <string>

#include "tests/game/enemy/enemy_world.h"

namespace enemy {
RValue& zvs_GlobalScript_EnemySewers(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace enemy

namespace game_test {
namespace sewer_enemies_test {

using namespace zvs;

class SewerEnemies : public EnemyWorld {
protected:
    // Made with the common struct, every key of the area's own at 1 and one of them as given.
    Value With(const char* constructor, double hp, double atTime, double attack, const char* key = nullptr, double value = 0) {
        Value params = Params(hp, atTime, attack);
        for (const char* own : {"poison", "radiation", "steal", "gold", "attack_up"}) top->Call(fn<"variable_struct_set">, params, own, 1);
        if (key) top->Call(fn<"variable_struct_set">, params, key, value);
        return Make(constructor, params);
    }
    Value Exact(const Value& enemy) {
        enemy[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 0);
        return Joined(enemy);
    }
    static double Stacks(const Value& fighter, const char* name) {
        const Value buff = BuffNamed(fighter, name);
        return buff == noone ? 0 : Number(buff[v<"Stack">]);
    }
    void Irradiate(const Value& fighter, double stacks) {
        Spell(hero.Get(), v<"Radiation">).Call(v<"Play">, fighter, stacks);
    }
    static void SetGold(double gold) {
        Obj global(GlobalStruct_Get());
        global[v<"Gold">] = gold;
    }
    static void Box(const Value& enemy) { Value(enemy[v<"AttackBox">]).Call(v<"Update">); }
    static std::string BoxShown(const Value& enemy) {
        const Value box = enemy[v<"AttackBox">];
        return Value(box[v<"Index">]).String().Chars() + std::string(",") + Value(box[v<"Number">]).String().Chars();
    }
};

TEST_F(SewerEnemies, EachEnemyIsMadeWithItsOwnNumbers) {
    struct Case {
        const char* constructor;
        const char* key;
        double value;
        const char* name;
        double sprite, sound, hp, attackTime, attack, spread;
        const char* rows;
    };
    const Case cases[] = {
        {"EnemyToxic", "poison", 2, "Toxic", 521, 77, 25, 1.5, 0, 0, "[728,10,Toxic]"},
        {"EnemyMicroRat", "radiation", 1, "MicroRat", 476, 28, 25, 1.5, 0, 0, "[728,25,MicroRat]"},
        {"EnemyRat", nullptr, 0, "Rat", 730, 28, 25, 1.5, 4, 0, "[728,25,Rat]"},
        {"EnemyBum", "steal", 5, "Bum", 389, 77, 25, 1.5, 4, 0, "[1093,13,Bum1 5 Bum2]"},
        {"EnemyTrash", "gold", 3, "Trash", 949, 77, 25, 1.5, 4, 0, "[1093,14,Trash1 3 Trash2]"},
        {"EnemyTrashSlime", nullptr, 0, "TrashSlime", 902, 77, 25, 1.5, 4, 2, "[1093,0,TrashSlime]"},
        {"EnemyMushroomAxe", "attack_up", 1, "MushroomAxe", 933, 28, 25, 1.5, 4, 1, "[728,3,MushroomAxe1 1 MushroomAxe2]"},
        {"EnemyMushroomHammer", "poison", 2, "MushroomHammer", 1128, 77, 25, 1.5, 4, 1,
         "[728,10,MushroomHammer1 2 MushroomHammer2]"},
        {"EnemyMushroomGun", nullptr, 0, "MushroomGun", 1254, 77, 25, 1.5, 4, 0, "[728,7,MushroomGun]"},
        {"EnemySplinter", nullptr, 0, "RatTeacher", 293, 28, 25, 1.5, 4, 0, ""},
        {"EnemyTurtle1", nullptr, 0, "Turtle", 1269, 28, 25, 1.5, 4, 1, ""},
        {"EnemyTurtle2", nullptr, 0, "Turtle", 398, 28, 25, 1.5, 4, 1, ""},
        {"EnemyTurtle3", nullptr, 0, "Turtle", 961, 28, 25, 1.5, 4, 1, ""},
        {"EnemyTurtle4", nullptr, 0, "Turtle", 13, 28, 25, 1.5, 4, 1, ""},
        {"EnemyNukeBomb", nullptr, 0, "NukeBomb", 758, 77, 75, 1, 0, 0, "[728,25,NukeBomb]"},
        {"EnemyTrashGolem", nullptr, 0, "TrashGolem", 898, 77, 200, 4, 0, 0, "[728,10,TrashGolem]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.constructor);
        const Value enemy = With(c.constructor, 25, 1.5, 4, c.key, c.value);
        EXPECT_TRUE(enemy.IsInstanceof(script<"EnemyTemplate">));
        EXPECT_EQ(Text(enemy[v<"Name">]), c.name);
        EXPECT_EQ(Number(enemy[v<"Draw">][v<"Sprite">]), c.sprite);
        EXPECT_EQ(Number(enemy[v<"SoundAttack">]), c.sound);
        EXPECT_EQ(Text(enemy[v<"Type">]), "Fighter");
        EXPECT_EQ(Hp(enemy), c.hp);
        EXPECT_EQ(Stat(enemy, v<"AttackTime">), c.attackTime);
        EXPECT_EQ(Stat(enemy, v<"Attack">), c.attack);
        EXPECT_EQ(StatOf(enemy, v<"Attack">).Call(v<"GetRangeMax">).AsReal(), c.spread);
        EXPECT_EQ(Rows(enemy), c.rows);
    }
    EXPECT_TRUE(Value(Make("EnemyTurtle3", Params(25, 1, 3))[v<"TurtleStat">])[v<"hp">] == Value(25));
    for (const char* name : {"EnemyToxic", "EnemyMicroRat", "EnemyRat", "EnemyMushroomHammer", "EnemyNukeBomb", "EnemyTrashGolem"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(Text(With(name, 25, 1, 1, "poison", 1).Call(v<"TextStats">)), "");
    }
}

// Their skills at fight start: kind 1, the tooltip key and the icon over the enemy; the toxic, the
// micro rat, the teacher, the last turtle and the bosses have none.
TEST_F(SewerEnemies, EachSkillHasItsNameAndIcon) {
    struct Case {
        const char* constructor;
        const char* skill;
        const char* icons;
    };
    const Case cases[] = {
        {"EnemyRat", "Rat", "[728,25,-4]"},
        {"EnemyBum", "Bum", "[1093,13,-4]"},
        {"EnemyTrash", "Trash", "[1093,14,-4]"},
        {"EnemyTrashSlime", "PoisonImmune", "[1093,0,-4]"},
        {"EnemyMushroomAxe", "MushroomAxe", "[728,3,-4]"},
        {"EnemyMushroomHammer", "MushroomHammer", "[728,10,-4]"},
        {"EnemyMushroomGun", "AttackWhenTakeDamage", "[728,7,-4]"},
        {"EnemyTurtle1", "", ""},
        {"EnemyTurtle2", "", ""},
        {"EnemyTurtle3", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.constructor);
        const Value enemy = Joined(With(c.constructor, 25, kIdle, 1, "poison", 1));
        const Value skill = enemy[v<"Skill">];
        EXPECT_EQ(Text(skill[v<"Name">]), c.skill);
        EXPECT_EQ(Number(skill[v<"Type">]), 1);
        EXPECT_TRUE(skill[v<"Owner">] == enemy);
        EXPECT_EQ(Icons(enemy), c.icons);
        Call(script<"RemoveEnemies">);
    }
    for (const char* name : {"EnemyToxic", "EnemyMicroRat", "EnemySplinter", "EnemyTurtle4", "EnemyNukeBomb", "EnemyTrashGolem"}) {
        SCOPED_TRACE(name);
        const Value enemy = Joined(With(name, 25, kIdle, 1, "poison", 1));
        EXPECT_TRUE(Value(enemy[v<"Skill">])[v<"Owner">] == noone);
        Call(script<"RemoveEnemies">);
    }
}

// Their blows deal nothing and raise no attack event: the toxic poisons, the micro rat and the
// nuke bomb irradiate; their boxes show the amount.
TEST_F(SewerEnemies, SomeAttacksAfflictInsteadOfHitting) {
    struct Case {
        const char* constructor;
        const char* key;
        double amount;
        const char* box;
        const char* buff;
    };
    const Case cases[] = {
        {"EnemyToxic", "poison", 2, "3,2", "Poison"},
        {"EnemyMicroRat", "radiation", 1, "4,1", "Radiation"},
        {"EnemyNukeBomb", nullptr, 0, "4,1", "Radiation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.constructor);
        const Value enemy = Joined(With(c.constructor, 25, kIdle, 7, c.key, c.amount));
        const Value ear = Ear(hero.Get());
        Box(enemy);
        EXPECT_EQ(BoxShown(enemy), c.box);
        const double once = std::stod(std::string(c.box).substr(2));
        Strike(enemy);
        Strike(enemy);
        EXPECT_EQ(Hp(hero.Get()), 500);
        EXPECT_EQ(Stacks(hero.Get(), c.buff), 2 * once);
        EXPECT_EQ(Heard(ear).find("Attack"), std::string::npos);
        BuffNamed(hero.Get(), c.buff).Call(v<"End">);
        Frames(1);
        Call(script<"RemoveEnemies">);
    }
    // The bomb's own timer: one dose a second.
    const Value bomb = Joined(Make("EnemyNukeBomb", Value()));
    Frames(185);
    EXPECT_EQ(Stacks(hero.Get(), "Radiation"), 3);
}

// Each blow of the rat doubles the radiation already there, nothing where there is none.
TEST_F(SewerEnemies, TheRatDoublesRadiation) {
    const Value rat = Exact(Make("EnemyRat", Params(40, kIdle, 1)));
    Strike(rat);
    EXPECT_EQ(BuffNamed(hero.Get(), "Radiation"), noone);
    Irradiate(hero.Get(), 3);
    const double base = Stacks(hero.Get(), "Radiation");
    Strike(rat);
    EXPECT_EQ(Stacks(hero.Get(), "Radiation"), 2 * base);
    Strike(rat);
    EXPECT_EQ(Stacks(hero.Get(), "Radiation"), 4 * base);
    EXPECT_EQ(Hp(hero.Get()), 497);
}

// The bum takes its steal at every blow, below nothing if need be; the trash pays for every hit
// that lands, armour or not, but not for dodged ones; without their skills, nothing.
TEST_F(SewerEnemies, TheBumAndTheTrashMoveGold) {
    SetGold(7);
    const Value bum = Exact(With("EnemyBum", 20, kIdle, 1, "steal", 5));
    Strike(bum);
    EXPECT_EQ(Gold(), 2);
    Strike(bum);
    EXPECT_EQ(Gold(), -3);
    const Value idle = Exact(With("EnemyBum", 20, kIdle, 1, "steal", 0));
    Strike(idle);
    EXPECT_EQ(Gold(), -3);
    Value(bum[v<"Skill">]).Call(v<"End">);
    Frames(1);
    Strike(bum);
    EXPECT_EQ(Gold(), -3) << "its benefit cleared";

    SetGold(0);
    const Value trash = Joined(With("EnemyTrash", 200, kIdle, 1, "gold", 3));
    trash.Call(v<"GetDamage">, 1, hero.Get());
    trash.Call(v<"GetDamage">, 1, hero.Get());
    EXPECT_EQ(Gold(), 6) << "two hits in one frame";
    trash[v<"Stat">][v<"Armor">].Call(v<"Set">, 50);
    trash.Call(v<"GetDamage">, 5, hero.Get());
    EXPECT_EQ(Gold(), 9) << "armour took it all";
    trash[v<"Stat">][v<"Dodge">].Call(v<"Set">, 1);
    trash.Call(v<"GetDamage">, 5, hero.Get());
    EXPECT_EQ(Gold(), 9) << "dodged";
}

// Poison on the trash slime is gone at its next update, on either side.
TEST_F(SewerEnemies, TheTrashSlimeShakesOffPoison) {
    for (const char* side : {"Evil", "Good"}) {
        SCOPED_TRACE(side);
        const Value slime = Make("EnemyTrashSlime", Params(30, kIdle, 4));
        slime[v<"Side">] = side;
        Call(script<"AddFighter">, slime);
        Spell(hero.Get(), v<"Poison">).Call(v<"Play">, slime, 5);
        ASSERT_NE(BuffNamed(slime, "Poison"), noone);
        Frames(2);
        EXPECT_EQ(BuffNamed(slime, "Poison"), noone);
        Call(script<"RemoveFighter">, slime);
    }
}

// Landed hits make the axe stronger for good, each by its own bonus; dodged ones do nothing. Any
// hit on the hammer poisons the hammer's target.
TEST_F(SewerEnemies, TheAxeAndTheHammerAnswerHits) {
    const Value axe = Exact(With("EnemyMushroomAxe", 100, kIdle, 2, "attack_up", 1));
    for (int32_t i = 0; i < 3; ++i) axe.Call(v<"GetDamage">, 1, hero.Get());
    axe[v<"Stat">][v<"Dodge">].Call(v<"Set">, 1);
    axe.Call(v<"GetDamage">, 1, hero.Get());
    Frames(1);
    EXPECT_EQ(Stat(axe, v<"Attack">), 5);
    EXPECT_EQ(CountNamed(axe, "AttackUp"), 3);
    Frames(600);
    EXPECT_EQ(Stat(axe, v<"Attack">), 5) << "until the fight ends";
    Call(script<"RemoveEnemies">);

    const Value hammer = Exact(With("EnemyMushroomHammer", 100, kIdle, 2, "poison", 2));
    const Value summon = Join("summon", 30, 1, kIdle, "Good");
    hammer.Call(v<"GetDamage">, 1, summon);
    EXPECT_EQ(Stacks(hero.Get(), "Poison"), 2);
    EXPECT_EQ(Stacks(summon, "Poison"), 0);
}

// Hits on the gun within a tenth of a second bring one counterattack, none in the fight's first
// tenth; its own rhythm is untouched.
TEST_F(SewerEnemies, TheMushroomGunHitsBack) {
    const Value gun = Exact(Make("EnemyMushroomGun", Params(100, kIdle, 5)));
    gun.Call(v<"GetDamage">, 1, hero.Get());
    EXPECT_EQ(Hp(hero.Get()), 500) << "the first tenth";
    Frames(6);
    gun[v<"attackTime">] = 0.5;
    gun.Call(v<"GetDamage">, 1, hero.Get());
    Frames(3);
    gun.Call(v<"GetDamage">, 1, hero.Get());
    EXPECT_EQ(Hp(hero.Get()), 495);
    EXPECT_NEAR(Number(gun[v<"attackTime">]), 0.5, 1e-3);
}

// The turtle's forms follow one another at full health from the first form's struct until the
// fourth, which brings none.
TEST_F(SewerEnemies, TheTurtleComesBackThreeTimes) {
    Joined(Make("EnemyTurtle1", Params(25, kIdle, 3)));
    const Value enemies = Fight()[v<"Enemies">];
    for (const double sprite : {398.0, 961.0, 13.0}) {
        SCOPED_TRACE(sprite);
        const Value dying = enemies.Call(v<"Last">);
        dying.Call(v<"GetDamage">, 60, hero.Get());
        ASSERT_EQ(Length(enemies), 2);
        const Value next = enemies.Call(v<"Last">);
        EXPECT_EQ(Number(next[v<"Draw">][v<"Sprite">]), sprite);
        EXPECT_EQ(Hp(next), 25);
        EXPECT_EQ(Stat(next, v<"Attack">), 3);
        EXPECT_EQ(Text(next[v<"Side">]), "Evil");
        Frames(1);
        ASSERT_EQ(Length(enemies), 1);
    }
    Value(enemies.Call(v<"Last">)).Call(v<"GetDamage">, 60, hero.Get());
    Frames(1);
    EXPECT_EQ(Length(enemies), 0);
}

// The golem's box reads its target's radiation each frame and its blow poisons by that much, 0
// when there is none.
TEST_F(SewerEnemies, TheTrashGolemPoisonsByRadiation) {
    const Value golem = Joined(Make("EnemyTrashGolem", Value()));
    golem[v<"Stat">][v<"AttackTime">].Call(v<"Set">, kIdle);
    Frames(1);
    EXPECT_EQ(BoxShown(golem), "3,0");
    Strike(golem);
    EXPECT_EQ(Stacks(hero.Get(), "Poison"), 0);
    Irradiate(hero.Get(), 5);
    const double dose = Stacks(hero.Get(), "Radiation");
    Frames(1);
    EXPECT_EQ(BoxShown(golem), "3," + std::to_string(int(dose)));
    Strike(golem);
    EXPECT_EQ(Stacks(hero.Get(), "Poison"), dose);
    EXPECT_EQ(Hp(hero.Get()), 500);
}

TEST_F(SewerEnemies, TheCatalogueScriptNamesEveryConstructor) {
    Obj global(GlobalStruct_Get());
    RValue result;
    result.InitUndefined();
    enemy::zvs_GlobalScript_EnemySewers(global.ptr, global.ptr, result, 0, nullptr);
    Value params = Params(10, 2, 1);
    for (const char* key : {"poison", "radiation", "steal", "gold", "attack_up"}) top->Call(fn<"variable_struct_set">, params, key, 1);
    for (const char* name : {"EnemyToxic", "EnemyMicroRat", "EnemyRat", "EnemyBum", "EnemyTrash", "EnemyTrashSlime",
                             "EnemyMushroomAxe", "EnemyMushroomHammer", "EnemyMushroomGun", "EnemySplinter", "EnemyTurtle1",
                             "EnemyTurtle2", "EnemyTurtle3", "EnemyTurtle4", "EnemyNukeBomb", "EnemyTrashGolem"}) {
        SCOPED_TRACE(name);
        const Value named = top->Call(fn<"variable_struct_get">, Value(global), name);
        ASSERT_TRUE(named.IsMethod());
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, top->NewFrom(named, params), ScriptByName(name)).AsBool());
    }
}

}  // namespace sewer_enemies_test
}  // namespace game_test
