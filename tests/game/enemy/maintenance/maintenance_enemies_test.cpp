// The maintenance area's enemies in a fight: each one's numbers as it is made; the cocoon's
// slimes and their poison; the maintenance guy's bullets; the armed shotgun's copies; the common
// box's card; the capsule's animals; the mimics' transformation; and the area's names.
#include <string>
#include <vector>

#include "tests/game/enemy/enemy_world.h"

namespace enemy {
RValue& zvs_GlobalScript_EnemyMaintenance(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace enemy

namespace game_test {
namespace maintenance_enemies_test {

using namespace zvs;

class MaintenanceEnemies : public EnemyWorld {
protected:
    // The enemies that joined since the given one (its side's list after it), in order.
    static std::vector<Value> After(const Value& first) {
        std::vector<Value> out;
        bool seen = false;
        for (Value f : Value(Fight()[v<"Enemies">]).Call(v<"GetArray">).Elements()) {
            if (seen) out.push_back(f);
            if (f == first) seen = true;
        }
        return out;
    }
    static double Poison(const Value& fighter) {
        const Value buff = BuffNamed(fighter, "Poison");
        return buff == noone ? 0 : Number(buff[v<"Stack">]);
    }
};

TEST_F(MaintenanceEnemies, EachEnemyIsMadeWithItsOwnNumbers) {
    struct Case {
        const char* constructor;
        Value argument;
        const char* name;
        double sprite, sound, hp, attackTime, attack, spread;
        const char* type;
        const char* rows;
    };
    Value p = Params(20, 3, 4);
    p[v<"lvl">] = 2;
    const Case cases[] = {
        {"EnemyKotleta", p, "Cocoon", 705, 77, 20, 3, 4, 1, "Fighter", "[1093,2,Cocoon]"},
        {"EnemyPoisonSlime", p, "PoisonSlime", 152, 77, 1, 3, 4, 0, "Fighter", "[1093,7,PoisonSlime]"},
        {"EnemyMaintenanceGuy", p, "MaintenanceGuy", 486, 77, 20, 3, 4, 1, "Fighter", "[1093,20,MaintenanceGuy]"},
        {"EnemyArmedShotgun", p, "ArmedShotgun", 582, 77, 20, 3, 4, 1, "Fighter", "[1093,2,ArmedShotgun]"},
        {"EnemyCommonBox", p, "CommonBox", 682, 210, 20, 3, 4, 4, "Fighter", "[728,19,CommonBox]"},
        {"EnemyMutatedCapsule", p, "MutatedCapsule", 1282, 77, 20, 3, 4, 1, "Fighter", "[1093,2,Capsule]"},
        {"EnemyBoxMimic", Value(), "Box", 682, 210, 50, 3, 0, 0, "Boss", "[728,16,No]"},
        {"EnemyThePackageMimic", Value(), "ThePackage", 722, 210, 100, 3, 0, 0, "Boss", "[728,16,No]"},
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
    EXPECT_EQ(Number(Make("EnemyArmedShotgun", p)[v<"MaxGun">]), 4);
    EXPECT_EQ(Number(Make("EnemyMutatedCapsule", p)[v<"SummonLvl">]), 2);
}

// Every hit that gets through, the killing one too, gives off a slime of 1 hit point, attack 2 and
// 1 to 3 seconds; a dodged hit none. A slime's death poisons its target by its own attack then.
TEST_F(MaintenanceEnemies, TheCocoonGivesOffPoisonSlimes) {
    const Value cocoon = Joined(Make("EnemyKotleta", Params(10, kIdle, 1)));
    EXPECT_EQ(Icons(cocoon), "[1093,2,-4]");
    for (int32_t i = 0; i < 3; ++i) cocoon.Call(v<"GetDamage">, 2, hero.Get());
    Spell(cocoon, v<"Dodge">).Call(v<"Play">, 5);
    cocoon.Call(v<"GetDamage">, 2, hero.Get());
    std::vector<Value> slimes = After(cocoon);
    ASSERT_EQ(slimes.size(), 3u);
    for (const Value& slime : slimes) {
        EXPECT_EQ(Text(slime[v<"Name">]), "PoisonSlime");
        EXPECT_EQ(Hp(slime), 1);
        EXPECT_EQ(Stat(slime, v<"Attack">), 2);
        const double pace = Stat(slime, v<"AttackTime">);
        EXPECT_TRUE(pace >= 1 && pace < 3) << pace;
        EXPECT_EQ(Icons(slime), "[728,10,2]");
    }
    Value(cocoon[v<"Buffs">]).Call(v<"FindByName">, "Dodge").Call(v<"End">);
    ClearPass();
    cocoon.Call(v<"GetDamage">, 100, hero.Get());
    EXPECT_TRUE(Dead(cocoon));
    EXPECT_EQ(After(cocoon).size(), 4u) << "the killing hit too";

    const Value slime = slimes[0];
    slime[v<"Target">] = hero.Get();
    slime[v<"Stat">][v<"Attack">].Call(v<"Set">, 5);
    slime.Call(v<"GetDamage">, 1, hero.Get());
    EXPECT_EQ(Poison(hero.Get()), 5);
}

// The guy loads one bullet into every fighter of its side as it joins and after every attack.
TEST_F(MaintenanceEnemies, TheMaintenanceGuyLoadsItsWholeSide) {
    const Value a = Join("a", 30, 0, kIdle, "Evil");
    const Value b = Join("b", 30, 0, kIdle, "Evil");
    const Value guy = Joined(Make("EnemyMaintenanceGuy", Params(30, kIdle, 1)));
    for (const Value& f : {a, b, guy}) EXPECT_EQ(CountNamed(f, "Bullet"), 1);
    Strike(guy);
    for (const Value& f : {a, b, guy}) EXPECT_EQ(CountNamed(f, "Bullet"), 2);
    EXPECT_EQ(CountNamed(hero.Get(), "Bullet"), 0);
}

// Each attack while the counter lasts brings a copy with the shotgun's hit points of that moment
// and the counter as it stands; the last copy, with 0, never copies itself.
TEST_F(MaintenanceEnemies, TheArmedShotgunCopiesItselfWhileItsCounterLasts) {
    const Value gun = Joined(Make("EnemyArmedShotgun", Params(30, 2, 1)));
    gun.Call(v<"GetDamage">, 12, hero.Get());
    for (int32_t i = 0; i < 5; ++i) Strike(gun);
    const std::vector<Value> copies = After(gun);
    ASSERT_EQ(copies.size(), 4u);
    std::string counters;
    for (const Value& copy : copies) {
        counters += std::to_string(Value(copy[v<"MaxGun">]).AsInt32());
        EXPECT_EQ(Hp(copy), 18);
        EXPECT_EQ(Stat(copy, v<"MaxHp">), 18);
        EXPECT_EQ(Stat(copy, v<"AttackTime">), 2);
    }
    EXPECT_EQ(counters, "3210");
    const Value last = copies.back();
    Strike(last);
    EXPECT_EQ(After(gun).size(), 4u);
    Strike(copies[0]);
    EXPECT_EQ(Number(After(gun).back()[v<"MaxGun">]), 2);
}

// The box deals the hero one card when it dies, none while it lives; its skill counts as harm.
TEST_F(MaintenanceEnemies, TheCommonBoxGivesACardWhenItDies) {
    const Value box = Joined(Make("EnemyCommonBox", Params(10, kIdle, 1)));
    EXPECT_EQ(Number(box[v<"Skill">][v<"Type">]), 2);
    const int32_t before = Length(HandCards());
    Frames(5);
    EXPECT_EQ(Length(HandCards()), before);
    box.Call(v<"GetDamage">, 100, hero.Get());
    EXPECT_EQ(Length(HandCards()), before + 1);
}

// The capsule lets out two animals, each a dog, parrot or snake grown by its level: at level 2 a
// dog of 16 to 24 even hit points every 0.5 s, parrots and snakes of 20 to 30 even hit points and
// attack 4, 6 or 8, the parrots with a half chance; the dog's pace never divides by less than 1.
TEST_F(MaintenanceEnemies, TheCapsuleReleasesTwoAnimalsOfItsLevel) {
    for (int32_t round = 0; round < 12; ++round) {
        const Value capsule = Joined(Make("EnemyMutatedCapsule", [&] {
            Value p = Params(10, kIdle, 1);
            p[v<"lvl">] = 2;
            return p;
        }()));
        capsule.Call(v<"GetDamage">, 100, hero.Get());
        const std::vector<Value> animals = After(capsule);
        ASSERT_EQ(animals.size(), 2u);
        for (const Value& animal : animals) {
            const std::string name = Text(animal[v<"Name">]);
            const double hp = Hp(animal);
            SCOPED_TRACE(name + " " + std::to_string(hp));
            EXPECT_EQ(static_cast<int64_t>(hp) % 2, 0);
            if (name == "MutatedDog") {
                EXPECT_TRUE(hp >= 16 && hp <= 24);
                EXPECT_EQ(Stat(animal, v<"AttackTime">), 0.5);
                EXPECT_EQ(Stat(animal, v<"Attack">), 1);
            } else {
                EXPECT_TRUE(name == "MutatedParrot" || name == "MutatedSnake");
                EXPECT_TRUE(hp >= 20 && hp <= 30);
                const double attack = Stat(animal, v<"Attack">);
                EXPECT_TRUE(attack == 4 || attack == 6 || attack == 8) << attack;
                if (name == "MutatedParrot") {
                    EXPECT_EQ(Number(animal[v<"Chance">]), 0.5);
                }
                if (name == "MutatedSnake") {
                    EXPECT_EQ(Number(animal[v<"DodgeTime">]), 0.5);
                }
            }
            EXPECT_FALSE(Value(animal[v<"Skill">][v<"Owner">]) == Value(noone)) << "its skill built on arrival";
        }
        Call(script<"RemoveEnemies">);
    }
    Value half = Params(10, kIdle, 1);
    half[v<"lvl">] = 0.5;
    for (int32_t round = 0; round < 8; ++round) {
        const Value capsule = Joined(Make("EnemyMutatedCapsule", half));
        capsule.Call(v<"GetDamage">, 100, hero.Get());
        for (const Value& animal : After(capsule))
            if (Text(animal[v<"Name">]) == "MutatedDog") {
                EXPECT_EQ(Stat(animal, v<"AttackTime">), 1);
            }
        Call(script<"RemoveEnemies">);
    }
}

// From the fighting on, each mimic transforms for as many frames as its animation's steps take to
// pass its frame count: untouchable, back at a grown maximum every frame, its attack growing; the
// box mimic makes no attack meanwhile, the package mimic may. Then its true body, hits land.
TEST_F(MaintenanceEnemies, TheMimicsTransformUntouchableAndGrowing) {
    struct Case {
        const char* constructor;
        double animation, body, hp, hpStep, attackStep;
        bool attacksWhileTransforming;
    };
    const Case cases[] = {
        {"EnemyBoxMimic", 740, 1270, 50, 2, 0.2, false},
        {"EnemyThePackageMimic", 426, 679, 100, 5, 0.5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.constructor);
        const double speed = top->Call(fn<"sprite_get_speed">, c.animation).AsReal();
        const double count = top->Call(fn<"sprite_get_number">, c.animation).AsReal();
        ASSERT_GT(speed, 0);
        // The first count of steps whose sum passes the frame count (reaching it is not enough).
        int32_t frames = 1;
        while (frames * speed / 60 <= count + 1e-9) ++frames;
        const Value mimic = Make(c.constructor, Value());
        mimic[v<"Stat">][v<"AttackTime">].Call(v<"Set">, 0.25);
        Joined(mimic);
        const Value skill = mimic[v<"Skill">];
        const Value gui = Value(7)[v<"ListDrawGui">];
        EXPECT_EQ(Number(mimic[v<"Draw">][v<"Sprite">]), 151);
        EXPECT_NE(gui.Call(v<"FindIndex">, skill).AsInt32(), -1);
        EXPECT_EQ(Icons(mimic), "");
        const double lost = 500 - Hp(hero.Get());
        Frames(frames - 1);
        EXPECT_TRUE(Value(skill[v<"Trans">]).AsBool());
        mimic.Call(v<"GetDamage">, 1000, hero.Get());
        EXPECT_EQ(Hp(mimic), c.hp + c.hpStep * (frames - 1));
        EXPECT_EQ(c.attacksWhileTransforming, 500 - Hp(hero.Get()) > lost);
        Step();
        EXPECT_FALSE(Value(skill[v<"Trans">]).AsBool());
        EXPECT_EQ(Hp(mimic), c.hp + c.hpStep * frames);
        EXPECT_EQ(Stat(mimic, v<"Attack">), top->Call(fn<"round">, c.attackStep * frames).AsReal());
        EXPECT_EQ(Number(mimic[v<"Draw">][v<"Sprite">]), c.body);
        EXPECT_EQ(gui.Call(v<"FindIndex">, skill).AsInt32(), -1);
        mimic.Call(v<"GetDamage">, 10, hero.Get());
        EXPECT_EQ(Hp(mimic), c.hp + c.hpStep * frames - 10);
        Call(script<"RemoveEnemies">);
    }
}

TEST_F(MaintenanceEnemies, TheAreaNamesItsConstructors) {
    Obj global(GlobalStruct_Get());
    RValue result;
    result.InitUndefined();
    enemy::zvs_GlobalScript_EnemyMaintenance(global.ptr, global.ptr, result, 0, nullptr);
    for (const char* name : {"EnemyKotleta", "EnemyPoisonSlime", "EnemyMaintenanceGuy", "EnemyArmedShotgun", "EnemyCommonBox",
                             "EnemyMutatedCapsule", "EnemyBoxMimic", "EnemyThePackageMimic"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(top->Call(fn<"variable_struct_get">, Value(global), name).IsMethod());
    }
}

}  // namespace maintenance_enemies_test
}  // namespace game_test
