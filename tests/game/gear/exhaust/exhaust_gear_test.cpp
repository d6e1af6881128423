// The exhaust hero's gear worn by a hero in a fight: exhausted cards brought back, attack and
// armour from stuns and unexhausts, faster attacks for a self-stun, stuns every few hits, and the
// boots that draw cards at the fourth exhaust of a fight and break.
#include <string>
#include <vector>

#include "tests/game/gear/gear_world.h"

namespace gear {
RValue& zvs_GlobalScript_GearExhaustStock(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace gear

namespace exhaust_gear_test {

using namespace zvs;

// A stand-in for a card spell (Draw, Unexhaust): it counts its casts.
ZVS_FUNCTION_OF(ExhaustGearTestSpell, Play) { self[v<"asked">] += 1; }

}  // namespace exhaust_gear_test

namespace game_test {
namespace exhaust_gear_test {

using namespace zvs;
namespace t = ::exhaust_gear_test;

class ExhaustGear : public GearWorld {
protected:
    // The hero's card spell of that name replaced by a stand-in that counts its casts.
    Value Counted(const VarName& spell) {
        Value counter = top->Struct({{v<"asked">, 0}});
        counter[v<"Play">] = top->Method(t::m::ExhaustGearTestSpell::Play, counter.Object());
        Value(hero.Get()[v<"Spell">])[spell] = counter;
        return counter;
    }
    static double Asked(const Value& counter) { return Number(counter[v<"asked">]); }
    void Trigger(const VarName& trigger, const Value& arg = Value(noone)) {
        Value(hero.Get()[v<"Buffs">]).Call(trigger, arg);
    }
    Value Slot(int32_t slot) { return Value(hero.Get()[v<"ListGear">]).Call(v<"Find">, slot); }
    double StunLeft(const Value& fighter) {
        const Value stun = BuffNamed(fighter, "Stun");
        return stun == Value(noone) ? 0 : Number(stun[v<"Time">]);
    }
};

// Every item's numbers by level, its text and badge; the stock's top-level code names them.
TEST_F(ExhaustGear, EachItemTakesItsNumbersFromItsLevel) {
    const ByLevel cases[] = {
        {"GearWeaponUnexhaust", "AttackNumberToProc", {7, 6, 5, 4, 3, 2}},
        {"GearWeaponAttackUpIfStunned", "Attack", {2, 3, 4, 5, 6, 7}},
        {"GearWeaponSpeedUpStunSelf", "SpeedUp", {0.25, 0.5, 1, 2, 4, 8}},
        {"GearWeaponSpeedUpStunSelf", "Stun", {0, 1, 2, 3, 4, 5}},
        {"GearHeadAttackUpForUnexhaust", "AttackUp", {0, 1, 2, 3, 4, 5}},
        {"GearHeadAttackUpForUnexhaust", "Time", {9998, 9998, 9998, 9998, 9998, 9998}},
        {"GearHeadIncreaseStun", "Increase", {1, 2, 3, 4, 5, 6}},
        {"GearHeadArmorUpForStun", "Armor", {4, 6, 8, 10, 12, 14}},
        {"GearBootsUnexhaust", "Count", {1, 2, 3, 4, 5, 6}},
        {"GearBootsGetDamageStun", "HitNumberToProc", {5, 4, 3, 2, 1, 0}},
        {"GearBootsGetDamageStun", "StunTime", {1, 1, 1, 1, 1, 1}},
        {"GearBootsExhaustGiveCards", "ExhaustNumberToProc", {4, 4, 4, 4, 4, 4}},
        {"GearBootsExhaustGiveCards", "DrawCount", {0, 2, 4, 6, 8, 10}},
    };
    ExpectByLevel(cases);
    const ShownRow shown[] = {
        {"GearWeaponUnexhaust", 1, "WeaponUnexhaust1 6 WeaponUnexhaust2", "0/6"},
        {"GearWeaponAttackUpIfStunned", 0, "WeaponAttackUpIfStunned1 2 WeaponAttackUpIfStunned2", "2"},
        {"GearWeaponSpeedUpStunSelf", 1, "WeaponSpeedUpStunSelf1 1 WeaponSpeedUpStunSelf2 50 WeaponSpeedUpStunSelf3", "50%"},
        {"GearHeadAttackUpForUnexhaust", 3, "HeadAttackUpForUnexhaust1 3 HeadAttackUpForUnexhaust2", "3"},
        {"GearHeadIncreaseStun", 1, "HeadIncreaseStun1 2 HeadIncreaseStun2", "2"},
        {"GearHeadArmorUpForStun", 1, "HeadArmorUpForStun1 6 HeadArmorUpForStun2", "6"},
        {"GearBootsUnexhaust", 2, "BootsUnexhaust1 3 BootsUnexhaust2", "3"},
        {"GearBootsGetDamageStun", 1, "BootsGetDamageStun1 4 BootsGetDamageStun2 1 BootsGetDamageStun3", "0/4"},
        {"GearBootsExhaustGiveCards", 1, "BootsExhaustGiveCards1 4 BootsExhaustGiveCards2 2 BootsExhaustGiveCards3", "0/4"},
    };
    ExpectShown(shown);
    for (const char* item : {"GearWeaponUnexhaust", "GearBootsUnexhaust"})
        EXPECT_EQ(Text(Make(item, 1).Call(v<"TextStats">)), Text(Spell(hero.Get(), v<"Unexhaust">).Call(v<"Text">)));
    RunTopLevel(gear::zvs_GlobalScript_GearExhaustStock);
    ExpectNamed({"GearWeaponUnexhaust", "GearWeaponAttackUpIfStunned", "GearWeaponSpeedUpStunSelf",
                 "GearHeadAttackUpForUnexhaust", "GearHeadIncreaseStun", "GearHeadArmorUpForStun",
                 "GearBootsUnexhaust", "GearBootsGetDamageStun", "GearBootsExhaustGiveCards"});
}

// Every sixth attack brings a card back and starts the count again; the count carries over a
// fight's end. Taken off, the weapon stays in its slot but no longer counts.
TEST_F(ExhaustGear, TheUnexhaustWeaponBringsACardBackEveryFewAttacks) {
    const Value unexhausts = Counted(v<"Unexhaust">);
    const Value weapon = Wear("GearWeaponUnexhaust", 1);
    Foe();
    for (int32_t i = 0; i < 3; ++i) hero.Get().Call(v<"Attack">);
    EndFight();
    for (int32_t i = 0; i < 2; ++i) hero.Get().Call(v<"Attack">);
    EXPECT_EQ(Badge(weapon), "5/6");
    EXPECT_EQ(Asked(unexhausts), 0);
    hero.Get().Call(v<"Attack">);
    EXPECT_EQ(Asked(unexhausts), 1);
    EXPECT_EQ(Badge(weapon), "0/6");
    Off(weapon);
    EXPECT_TRUE(Slot(0) == weapon);
    hero.Get().Call(v<"Attack">);
    EXPECT_EQ(Badge(weapon), "0/6");
    const Value boots = Wear("GearBootsUnexhaust", 2);
    Off(boots);
    EXPECT_TRUE(Slot(2) == boots);
    Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerFightStart">);
    EXPECT_EQ(Asked(unexhausts), 1) << "off, the boots bring nothing back";
}

// At every fight start the boots ask for as many cards back as their count.
TEST_F(ExhaustGear, TheUnexhaustBootsBringCardsBackAtFightStart) {
    const Value unexhausts = Counted(v<"Unexhaust">);
    Wear("GearBootsUnexhaust", 2);
    Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerFightStart">);
    EXPECT_EQ(Asked(unexhausts), 3);
}

// More attack, once, while any fighter of the fight carries a stun, the wearer too; a stun of no
// time makes no stun buff and gives nothing.
TEST_F(ExhaustGear, AttackRisesWhileAnyoneIsStunned) {
    struct Case {
        const char* name;
        int32_t stunned;  // enemies stunned
        bool self;
        double seconds;
        double extra;
    };
    const Case cases[] = {
        {"no one", 0, false, 2, 0},   {"one enemy", 1, false, 2, 2}, {"three enemies", 3, false, 2, 2},
        {"the wearer", 0, true, 2, 2}, {"a stun of no time", 1, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Wear("GearWeaponAttackUpIfStunned", 0);
        const Value rats[] = {Foe(), Foe(), Foe()};
        for (int32_t i = 0; i < c.stunned; ++i) Spell(hero.Get(), v<"Bash">).Call(v<"Play">, rats[i], c.seconds);
        if (c.self) Spell(rats[0], v<"Bash">).Call(v<"Play">, hero.Get(), c.seconds);
        Frames(1);
        EXPECT_EQ(Number(StatOf(hero.Get(), v<"Attack">)[v<"Extra">]), c.extra);
    }
}

// Faster attacks while worn; at every fight start the wearer stuns itself (its stun bonus added),
// which restarts its attack timer and is a stun it casts even when it lasts no time.
TEST_F(ExhaustGear, TheFastWeaponStunsItsWearerAtFightStart) {
    struct Case {
        int32_t rarity;
        const char* head;
        double stun, armour;
    };
    const Case cases[] = {
        {2, nullptr, 2, 0},
        {1, "GearHeadIncreaseStun", 3, 0},
        {1, "GearHeadArmorUpForStun", 1, 6},
        {0, "GearHeadArmorUpForStun", 0, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rarity) + " with " + (c.head ? c.head : "nothing"));
        Fresh();
        StatOf(hero.Get(), v<"AttackTime">).Call(v<"Set">, 3);
        const Value weapon = Wear("GearWeaponSpeedUpStunSelf", c.rarity);
        if (c.head) Wear(c.head, 1);
        Foe();
        Frames(1);
        EXPECT_NEAR(Stat(hero.Get(), v<"AttackTime">), 3 / (1 + Number(weapon[v<"SpeedUp">])), 1e-9);
        hero.Get()[v<"attackTime">] = 0.5;
        Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerFightStart">);
        EXPECT_EQ(StunLeft(hero.Get()), c.stun);
        EXPECT_EQ(Number(hero.Get()[v<"attackTime">]), 0);
        EXPECT_EQ(Stat(hero.Get(), v<"Armor">), c.armour);
    }
}

// Every card brought back gives an attack bonus of its own until the fight ends; at level 0 the
// bonuses are still made.
TEST_F(ExhaustGear, CardsBroughtBackGiveAttackForTheFight) {
    Wear("GearHeadAttackUpForUnexhaust", 3);
    Foe();
    for (int32_t i = 0; i < 3; ++i) Trigger(v<"TriggerUnexhaust">);
    EXPECT_EQ(CountNamed(hero.Get(), "AttackUp"), 3);
    Frames(600);
    EXPECT_EQ(Stat(hero.Get(), v<"Attack">), 14);
    EndFight();
    EXPECT_EQ(CountNamed(hero.Get(), "AttackUp"), 0);
    Fresh();
    Wear("GearHeadAttackUpForUnexhaust", 0);
    Trigger(v<"TriggerUnexhaust">);
    EXPECT_EQ(CountNamed(hero.Get(), "AttackUp"), 1);
}

// Every few hits that land, the wearer's own target is stunned for a second (plus its stun
// bonus), not the hitter; dodged and blocked hits do not count; the count carries over a fight's
// end and a re-equip.
TEST_F(ExhaustGear, HitsTakenStunTheWearersTarget) {
    const Value boots = Wear("GearBootsGetDamageStun", 1);
    const Value target = Foe();
    const Value biter = Join("biter", 100, 1, kIdle, "Evil");
    hero.Get().Call(v<"ChooseTarget">, target);
    hero.Get().Call(v<"GetDamage">, 1, biter);
    hero.Get().Call(v<"GetDamage">, 1, biter);
    StatOf(hero.Get(), v<"Block">).Call(v<"Set">, 1);
    hero.Get().Call(v<"GetDamage">, 1, biter);
    StatOf(hero.Get(), v<"Dodge">).Call(v<"Set">, 1);
    hero.Get().Call(v<"GetDamage">, 1, biter);
    StatOf(hero.Get(), v<"Dodge">).Call(v<"Set">, 0);
    EXPECT_EQ(Badge(boots), "2/4");
    EndFight();
    Off(boots);
    boots.Call(v<"Equip">);
    hero.Get().Call(v<"GetDamage">, 1, biter);
    EXPECT_EQ(Badge(boots), "3/4");
    EXPECT_EQ(StunLeft(target), 0);
    hero.Get().Call(v<"GetDamage">, 1, biter);
    EXPECT_EQ(StunLeft(target), 1);
    EXPECT_EQ(StunLeft(biter), 0);
    EXPECT_EQ(Badge(boots), "0/4");

    Fresh();
    Wear("GearBootsGetDamageStun", 4);
    const Value rat = Foe();
    hero.Get().Call(v<"GetDamage">, 1, rat);
    EXPECT_EQ(StunLeft(rat), 1) << "every hit";
}

// The fourth exhaust of a fight draws the boots' cards and puts an empty slot in their place;
// exhausts of an earlier fight do not count; until the clear, each further exhaust draws again.
TEST_F(ExhaustGear, TheBreakingBootsDrawAtTheFourthExhaustOfAFight) {
    const Value draws = Counted(v<"Draw">);
    const Value boots = Wear("GearBootsExhaustGiveCards", 1);
    for (int32_t i = 0; i < 3; ++i) Trigger(v<"TriggerExhaust">);
    EndFight();
    Trigger(v<"TriggerExhaust">);
    EXPECT_EQ(Badge(boots), "1/4");
    for (int32_t i = 0; i < 2; ++i) Trigger(v<"TriggerExhaust">);
    EXPECT_EQ(Asked(draws), 0);
    EXPECT_TRUE(Slot(2) == boots);
    Trigger(v<"TriggerExhaust">);
    EXPECT_EQ(Asked(draws), 2);
    EXPECT_EQ(Text(Slot(2).Call(v<"toString">)), "StructGearTemplate");
    EXPECT_EQ(Value(Slot(2)[v<"Type">]).AsInt32(), 2);
    Trigger(v<"TriggerExhaust">);
    EXPECT_EQ(Asked(draws), 4) << "still heard before the clear";
    ClearPass();
    Trigger(v<"TriggerExhaust">);
    EXPECT_EQ(Asked(draws), 4);

    Fresh();
    const Value none = Counted(v<"Draw">);
    Wear("GearBootsExhaustGiveCards", 0);
    for (int32_t i = 0; i < 4; ++i) Trigger(v<"TriggerExhaust">);
    EXPECT_EQ(Asked(none), 0);
    EXPECT_EQ(Text(Slot(2).Call(v<"toString">)), "StructGearTemplate");
}

}  // namespace exhaust_gear_test
}  // namespace game_test
