// The weapons that events hand out, worn by a hero in a fight: the shovel's resting stun, the
// turtle weapon's trick by level, and Excalibur's bigger attack bonus.
#include <string>
#include <vector>

#include "tests/game/gear/gear_world.h"

namespace gear {
RValue& zvs_GlobalScript_GearEventStock(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace gear

namespace game_test {
namespace event_gear_test {

using namespace zvs;

class EventGear : public GearWorld {
protected:
    double StunLeft(const Value& fighter) {
        const Value stun = BuffNamed(fighter, "Stun");
        return stun == Value(noone) ? 0 : Number(stun[v<"Time">]);
    }
    Value FromEntry(const char* member, const Value& rarity) {
        return Call(script<"CreateGear">, top->Call(fn<"variable_struct_get">, gears.Get(), member), rarity);
    }
};

// The numbers, texts and badges; the shovel made without a level takes its entry's only one;
// the stock's top-level code names the three.
TEST_F(EventGear, EachItemTakesItsNumbers) {
    const ByLevel cases[] = {
        {"GearWeaponShowel", "ChanceToStun", {0.2, 0.2, 0.2, 0.2, 0.2, 0.2}},
        {"GearWeaponShowel", "Stun", {1, 1, 1, 1, 1, 1}},
        {"GearWeaponNinjaTurtle", "Stun", {1, 1, 1, 1, 1, 1}},
        {"GearWeaponNinjaTurtle", "ChanceToCrit", {0.3, 0.3, 0.3, 0.3, 0.3, 0.3}},
        {"GearWeaponNinjaTurtle", "ChanceToDodge", {0.2, 0.2, 0.2, 0.2, 0.2, 0.2}},
        {"GearWeaponNinjaTurtle", "AttackSpeedUp", {1.5, 1.5, 1.5, 1.5, 1.5, 1.5}},
        {"GearWeaponExcalibur", "AttackValue", {0, 2, 4, 6, 8, 10}},
    };
    ExpectByLevel(cases);
    const Value shovel = FromEntry("WeaponShowel", Value());
    EXPECT_EQ(Number(shovel[v<"Rarity">]), 3);
    EXPECT_EQ(Said(shovel), "WeaponShowel1 20 WeaponShowel2");
    EXPECT_EQ(Badge(shovel), "20%");
    for (int32_t level = 1; level <= 4; ++level) {
        const Value turtle = Make("GearWeaponNinjaTurtle", level);
        EXPECT_EQ(Said(turtle), "WeaponNinjaTurtle" + std::to_string(level));
        EXPECT_EQ(Badge(turtle), "-4");
    }
    const Value excalibur = Make("GearWeaponExcalibur", 5);
    EXPECT_TRUE(excalibur.IsInstanceof(script<"GearWeaponAttackUp">));
    EXPECT_EQ(Said(excalibur), "WeaponAttackUp1 10 WeaponAttackUp2");
    EXPECT_EQ(Badge(excalibur), "10");
    RunTopLevel(gear::zvs_GlobalScript_GearEventStock);
    ExpectNamed({"GearWeaponShowel", "GearWeaponNinjaTurtle", "GearWeaponExcalibur"});
}

// The shovel can stun at the first attack after it is put on, then rests for 2 seconds of
// fighting; the rest pauses over a fight's end.
TEST_F(EventGear, TheShovelStunsThenRests) {
    Value shovel = FromEntry("WeaponShowel", 3);
    shovel.Call(v<"Equip">);
    shovel[v<"ChanceToStun">] = 2;
    const Value rat = Foe();
    hero.Get().Call(v<"Attack">);
    EXPECT_EQ(StunLeft(rat), 1);
    Frames(70);
    hero.Get().Call(v<"Attack">);
    EXPECT_EQ(StunLeft(rat), 0) << "resting";
    Frames(20);
    EndFight();
    Frames(25);
    hero.Get().Call(v<"Attack">);
    EXPECT_EQ(StunLeft(rat), 0) << "the rest carried over";
    Frames(6);
    hero.Get().Call(v<"Attack">);
    EXPECT_EQ(StunLeft(rat), 1);
}

// The turtle weapon's trick by its level; at a level outside 1 to 4 it does nothing.
TEST_F(EventGear, TheTurtleWeaponsLevelPicksItsTrick) {
    struct Case {
        int32_t rarity;
        double firstStun, secondStun, stunAfterFightStart;
        bool critical, dodged;
        double attackTime;
    };
    const Case cases[] = {
        {1, 1, 0, 1, false, false, 5},
        {2, 0, 0, 0, true, false, 5},
        {3, 0, 0, 0, false, true, 5},
        {4, 0, 0, 0, false, false, 2},
        {5, 0, 0, 0, false, false, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rarity);
        Fresh();
        StatOf(hero.Get(), v<"AttackTime">).Call(v<"Set">, 5);
        Value turtle = Make("GearWeaponNinjaTurtle", c.rarity);
        turtle[v<"ChanceToCrit">] = 2;
        turtle[v<"ChanceToDodge">] = 2;
        turtle.Call(v<"Equip">);
        const Value first = Foe();
        hero.Get().Call(v<"Attack">);
        EXPECT_EQ(StunLeft(first), c.firstStun);
        EXPECT_EQ(Value(hero.Get()[v<"attack_crit">]).AsBool(), c.critical);
        const Value second = Foe();
        hero.Get().Call(v<"Attack">);
        EXPECT_EQ(StunLeft(second), c.secondStun);
        Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerFightStart">);
        const Value third = Foe();
        hero.Get().Call(v<"Attack">);
        EXPECT_EQ(StunLeft(third), c.stunAfterFightStart);
        hero.Get().Call(v<"GetDamage">, 10, third);
        EXPECT_EQ(Hp(hero.Get()), c.dodged ? 1000 : 990);
        Frames(1);
        EXPECT_NEAR(Stat(hero.Get(), v<"AttackTime">), c.attackTime, 1e-9);
    }
}

// A hero already dodging gets no new quick dodge from the turtle weapon.
TEST_F(EventGear, TheTurtleWeaponAddsNoDodgeToARunningOne) {
    Value turtle = Make("GearWeaponNinjaTurtle", 3);
    turtle[v<"ChanceToDodge">] = 2;
    turtle.Call(v<"Equip">);
    const Value rat = Foe();
    Spell(hero.Get(), v<"Dodge">).Call(v<"Play">, 3);
    Frames(1);
    hero.Get().Call(v<"GetDamage">, 10, rat);
    EXPECT_NEAR(Number(BuffNamed(hero.Get(), "Dodge")[v<"Time">]), 3 - 1.0 / 60, 1e-9);
}

// Excalibur adds twice its level to the attack.
TEST_F(EventGear, ExcaliburAddsTwiceItsLevel) {
    struct Case {
        int32_t rarity;
        double attack;
    };
    for (const Case& c : {Case{2, 9}, Case{5, 15}}) {
        SCOPED_TRACE(c.rarity);
        Fresh();
        FromEntry("WeaponExcalibur", c.rarity).Call(v<"Equip">);
        Foe();
        Frames(1);
        EXPECT_EQ(Stat(hero.Get(), v<"Attack">), c.attack);
    }
}

}  // namespace event_gear_test
}  // namespace game_test
