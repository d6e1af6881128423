// The stance hero's gear worn by a hero in a fight: the items that enter a stance when their count
// of attacks, parried hits, hits taken or stances left reaches the goal, the parry helmet, and the
// items that answer stance entries, the time in a stance and parried hits.
#include <string>
#include <vector>

#include "tests/game/gear/gear_world.h"

namespace gear {
RValue& zvs_GlobalScript_GearStance(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
RValue& zvs_GlobalScript_GearStance2(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace gear

namespace stance_gear_test {

using namespace zvs;

// A listener that counts the attacks its owner starts.
ZVS_FUNCTION_OF(StanceGearTestTally, PreAttack) { self[v<"Heard">] += 1; }

}  // namespace stance_gear_test

namespace game_test {
namespace stance_gear_test {

using namespace zvs;
namespace t = ::stance_gear_test;

enum Stance { kAttack = 0, kDefense = 1, kCool = 2, kNone = 3 };

class StanceGear : public GearWorld {
protected:
    double StanceNow() { return Spell(hero.Get(), v<"Stance">).Call(v<"Get">).AsReal(); }
    void Enter(int32_t stance) { Spell(hero.Get(), v<"Stance">).Call(v<"Play">, stance); }
    double Parries() { return Stacks(hero.Get(), "Parry"); }
    // Counts the hero's attacks from now on.
    Value Tally() {
        Value tally = New(script<"Buff">);
        tally[v<"Heard">] = 0;
        tally[v<"PreAttack">] = top->Method(t::m::StanceGearTestTally::PreAttack, tally.Object());
        tally.Call(v<"Init">, hero.Get());
        tally.Call(v<"SubPreAttack">);
        return tally;
    }
};

// Every item's numbers by level (levels outside a catalogue range follow the same rule), its
// stance, its text and badge; the stocks' top-level code names all sixteen constructors.
TEST_F(StanceGear, EachItemTakesItsNumbersFromItsLevel) {
    struct Case {
        const char* item;
        const char* field;
        std::vector<double> byLevel;  // levels 0 to 5
    };
    const Case cases[] = {
        {"GearWeaponAttackEnterAttackStance", "AttackNeed", {5, 4, 3, 2, 1, 0}},
        {"GearWeaponAttackEnterAttackStance", "Stance", {0, 0, 0, 0, 0, 0}},
        {"GearWeaponAttackEnterDefenseStance", "AttackNeed", {5, 4, 3, 2, 1, 0}},
        {"GearWeaponAttackEnterDefenseStance", "Stance", {1, 1, 1, 1, 1, 1}},
        {"GearWeaponAttackEnterCoolioStance", "Stance", {2, 2, 2, 2, 2, 2}},
        {"GearHeadStanceParryEnterDefenseStance", "AttackNeed", {5, 4, 3, 2, 1, 0}},
        {"GearHeadStanceParryEnterDefenseStance", "Stance", {1, 1, 1, 1, 1, 1}},
        {"GearHeadGetDamageEnterCoolioStance", "AttackNeed", {5, 4, 3, 2, 1, 0}},
        {"GearHeadGetDamageEnterCoolioStance", "Stance", {2, 2, 2, 2, 2, 2}},
        {"GearBootsGetDamageEnterDefenseStance", "Stance", {1, 1, 1, 1, 1, 1}},
        {"GearBootsStanceExitEnterCoolioStance", "AttackNeed", {6, 5, 4, 3, 2, 1}},
        {"GearBootsStanceExitEnterCoolioStance", "Stance", {2, 2, 2, 2, 2, 2}},
        {"GearHeadGetParry", "Parry", {1, 2, 3, 4, 5, 6}},
        {"GearWeaponAttackUpForAttackStance", "AttackUp", {1, 2, 3, 4, 5, 6}},
        {"GearWeaponAttackUpForAttackStance", "Time", {3, 3, 3, 3, 3, 3}},
        {"GearWeaponAttackGetParryInCoolioStance", "AttackNeed", {6, 5, 4, 3, 2, 1}},
        {"GearHeadGetParryInDefense", "Parry", {1, 1, 2, 2, 3, 3}},
        {"GearHeadIncreaseCoolioDuration", "DurationUp", {1, 2, 3, 4, 5, 6}},
        {"GearHeadDamageAllStanceChange", "DamagePercent", {0, 0.25, 0.5, 0.75, 1, 1.25}},
        {"GearBootsHealInDefense", "Heal", {2, 4, 6, 8, 10, 12}},
        {"GearBootsParrySplash", "Damage", {1, 2, 3, 4, 5, 8}},
        {"GearBootsDoubleAttackChanceInAttackStance", "Chance", {0, 0.2, 0.4, 0.6, 0.8, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + "." + c.field);
        for (int32_t level = 0; level <= 5; ++level) {
            const Value item = Make(c.item, level);
            EXPECT_TRUE(item.IsInstanceof(script<"StructGear">));
            EXPECT_EQ(Text(item.Call(v<"toString">)), "StructGear");
            EXPECT_NEAR(Value(top->Call(fn<"variable_struct_get">, item, c.field)).AsReal(), c.byLevel[level], 1e-12)
                << "level " << level;
        }
    }
    EXPECT_TRUE(Make("GearBootsStanceExitEnterCoolioStance", 1).IsInstanceof(script<"GearWeaponAttackEnterAttackStance">));

    // Texts (the sheet's keys around the numbers) and badges.
    const ShownRow shown[] = {
        {"GearWeaponAttackEnterAttackStance", 1, "WeaponAttackEnterAttackStance1 4 WeaponAttackEnterAttackStance2", "0/4"},
        {"GearBootsStanceExitEnterCoolioStance", 1, "BootsStanceExitEnterCoolioStance1 5 BootsStanceExitEnterCoolioStance2",
         "0/5"},
        {"GearHeadGetParry", 2, "HeadGetParry1 3 HeadGetParry2", "3"},
        {"GearWeaponAttackUpForAttackStance", 1,
         "WeaponAttackUpForAttackStance1 2 WeaponAttackUpForAttackStance2 3 WeaponAttackUpForAttackStance3", "2"},
        {"GearWeaponAttackGetParryInCoolioStance", 2,
         "WeaponAttackGetParryInCoolioStance1 4 WeaponAttackGetParryInCoolioStance2", "0/4"},
        {"GearHeadGetParryInDefense", 2, "HeadGetParryInDefense1 2 HeadGetParryInDefense2", "2"},
        {"GearHeadIncreaseCoolioDuration", 1, "HeadIncreaseCoolioDuration1 2 HeadIncreaseCoolioDuration2", "2"},
        {"GearHeadDamageAllStanceChange", 3, "HeadDamageAllStanceChange1 75 HeadDamageAllStanceChange2", "75%"},
        {"GearBootsHealInDefense", 0, "BootsHealInDefense1 2 BootsHealInDefense2", "2"},
        {"GearBootsParrySplash", 5, "BootsParrySplash1 8 BootsParrySplash2", "8"},
        {"GearBootsDoubleAttackChanceInAttackStance", 3,
         "BootsDoubleAttackChanceInAttackStance1 60 BootsDoubleAttackChanceInAttackStance2", "60%"},
    };
    ExpectShown(shown);
    EXPECT_EQ(Text(Make("GearWeaponAttackGetParryInCoolioStance", 2).Call(v<"TextStats">)),
              Text(Spell(hero.Get(), v<"Parry">).Call(v<"Text">)));

    RunTopLevel(gear::zvs_GlobalScript_GearStance2);
    RunTopLevel(gear::zvs_GlobalScript_GearStance);
    ExpectNamed({"GearWeaponAttackEnterAttackStance", "GearWeaponAttackEnterDefenseStance", "GearWeaponAttackEnterCoolioStance",
          "GearHeadStanceParryEnterDefenseStance", "GearHeadGetDamageEnterCoolioStance",
          "GearBootsGetDamageEnterDefenseStance", "GearBootsStanceExitEnterCoolioStance", "GearHeadGetParry",
          "GearWeaponAttackUpForAttackStance", "GearWeaponAttackGetParryInCoolioStance", "GearHeadGetParryInDefense",
          "GearHeadIncreaseCoolioDuration", "GearHeadDamageAllStanceChange", "GearBootsHealInDefense",
          "GearBootsParrySplash", "GearBootsDoubleAttackChanceInAttackStance"});
}

// The counting items: each counted event adds one; at the goal the count goes back to 0 and the
// wearer enters the item's stance. Gained parry charges and hits that do not land are not counted.
TEST_F(StanceGear, CountingItemsEnterTheirStanceAtTheGoal) {
    enum Event { kAttacks, kParried, kParryGained, kHitsTaken, kHitsBlocked, kStancesLeft };
    struct Case {
        const char* item;
        int32_t rarity;
        Event event;
        int32_t times;
        double stance;
        const char* badge;
    };
    const Case cases[] = {
        {"GearWeaponAttackEnterAttackStance", 1, kAttacks, 1, kNone, "1/4"},
        {"GearWeaponAttackEnterAttackStance", 1, kAttacks, 3, kNone, "3/4"},
        {"GearWeaponAttackEnterAttackStance", 1, kAttacks, 4, kAttack, "0/4"},
        {"GearWeaponAttackEnterAttackStance", 5, kAttacks, 1, kAttack, "0/0"},
        {"GearWeaponAttackEnterAttackStance", 1, kHitsTaken, 4, kNone, "0/4"},
        {"GearWeaponAttackEnterDefenseStance", 4, kAttacks, 1, kDefense, "0/1"},
        {"GearWeaponAttackEnterCoolioStance", 3, kAttacks, 2, kCool, "0/2"},
        {"GearHeadStanceParryEnterDefenseStance", 3, kParried, 1, kNone, "1/2"},
        {"GearHeadStanceParryEnterDefenseStance", 3, kParried, 2, kDefense, "0/2"},
        {"GearHeadStanceParryEnterDefenseStance", 3, kParryGained, 2, kNone, "0/2"},
        {"GearHeadStanceParryEnterDefenseStance", 3, kAttacks, 2, kNone, "0/2"},
        {"GearHeadGetDamageEnterCoolioStance", 3, kHitsTaken, 2, kCool, "0/2"},
        {"GearHeadGetDamageEnterCoolioStance", 3, kHitsBlocked, 2, kNone, "0/2"},
        {"GearBootsGetDamageEnterDefenseStance", 4, kHitsTaken, 1, kDefense, "0/1"},
        {"GearBootsGetDamageEnterDefenseStance", 4, kAttacks, 1, kNone, "0/1"},
        {"GearBootsStanceExitEnterCoolioStance", 1, kStancesLeft, 4, kNone, "4/5"},
        {"GearBootsStanceExitEnterCoolioStance", 1, kStancesLeft, 5, kCool, "0/5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + std::to_string(c.rarity) + " x" + std::to_string(c.times));
        Fresh();
        const Value item = Wear(c.item, c.rarity);
        const Value rat = Foe();
        for (int32_t i = 0; i < c.times; ++i) switch (c.event) {
            case kAttacks: hero.Get().Call(v<"Attack">); break;
            case kParried:
                Spell(hero.Get(), v<"Parry">).Call(v<"Play">);
                rat.Call(v<"Attack">, hero.Get());
                break;
            case kParryGained: Spell(hero.Get(), v<"Parry">).Call(v<"Play">); break;
            case kHitsTaken: hero.Get().Call(v<"GetDamage">, 1, rat); break;
            case kHitsBlocked:
                StatOf(hero.Get(), v<"Block">).Call(v<"Set">, 1);
                hero.Get().Call(v<"GetDamage">, 1, rat);
                break;
            case kStancesLeft:
                Enter(kAttack);
                Enter(kNone);
                break;
            }
        EXPECT_EQ(StanceNow(), c.stance);
        EXPECT_EQ(Badge(item), c.badge);
    }
}

// Completing a count in the stance already held changes nothing but the count; completing it in
// another stance leaves that one (told first) and enters the item's, inside the attack.
TEST_F(StanceGear, ACompletedCountKeepsTheSameStanceAndSwitchesAnother) {
    struct Case {
        const char* item;
        int32_t from;
        const char* heard;
        double stance;
    };
    const Case cases[] = {
        {"GearWeaponAttackEnterAttackStance", kAttack, "", kAttack},
        {"GearWeaponAttackEnterCoolioStance", kCool, "", kCool},
        {"GearWeaponAttackEnterDefenseStance", kAttack, "SpellStanceEnd(Stance,0);GetBuff(Stance);SpellStance(Stance,1);",
         kDefense},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        Fresh();
        const Value item = Wear(c.item, 4);
        Foe();
        Enter(c.from);
        Frames(30);
        const Value held = BuffNamed(hero.Get(), "Stance");
        const double timeLeft = Number(held[v<"Time">]);
        const Value ear = Ear(hero.Get());
        hero.Get().Call(v<"Attack">);
        // What the attack itself raises afterwards (a defense stance's healing) is not asked.
        const std::string heard = Heard(ear);
        EXPECT_EQ(heard.substr(0, std::string(c.heard).size()), c.heard);
        if (c.heard[0] == '\0') {
            EXPECT_EQ(heard, "");
        }
        EXPECT_EQ(StanceNow(), c.stance);
        EXPECT_EQ(Badge(item), "0/1");
        if (c.heard[0] != '\0') continue;
        EXPECT_TRUE(BuffNamed(hero.Get(), "Stance") == held);
        EXPECT_EQ(Number(held[v<"Time">]), timeLeft) << "the cool stance is not renewed";
    }
}

// The count lives on the buff: it carries over a fight's end, and starts again at every equip.
TEST_F(StanceGear, TheCountCarriesOverFightsButNotAReEquip) {
    const Value item = Wear("GearWeaponAttackEnterAttackStance", 1);
    Foe();
    hero.Get().Call(v<"Attack">);
    hero.Get().Call(v<"Attack">);
    EndFight();
    EXPECT_EQ(Badge(item), "2/4");
    item.Call(v<"TakeOff">);
    ClearPass();
    item.Call(v<"Equip">);
    EXPECT_EQ(Badge(item), "0/4");
    hero.Get().Call(v<"Attack">);
    EXPECT_EQ(Badge(item), "1/4") << "counted once: the old subscription is gone";
    item.Call(v<"TakeOff">);
    ClearPass();
    Enter(kAttack);
    hero.Get().Call(v<"Attack">);
    hero.Get().Call(v<"Attack">);
    EXPECT_EQ(Badge(item), "1/4") << "off, it counts nothing";
}

// A cool stance that runs out counts as a stance left: a goal of one puts the wearer straight back
// into the cool stance, with the expired stance's stun on it.
TEST_F(StanceGear, AnExpiredCoolStanceCountsAsAStanceLeft) {
    Wear("GearBootsStanceExitEnterCoolioStance", 5);
    Foe();
    Enter(kCool);
    const Value first = BuffNamed(hero.Get(), "Stance");
    Frames(121);
    EXPECT_EQ(StanceNow(), kCool);
    EXPECT_FALSE(BuffNamed(hero.Get(), "Stance") == first);
    EXPECT_FALSE(BuffNamed(hero.Get(), "Stun") == Value(noone));
}

// The parry helmet: its charges at every fight's pre-fight stage, after the wearer's parry-gain
// modifiers; none once it is off.
TEST_F(StanceGear, TheParryHelmetGivesChargesBeforeEveryFight) {
    const Value item = Wear("GearHeadGetParry", 2);
    Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerPreFightStart">);
    EXPECT_EQ(Parries(), 3);
    StatOf(hero.Get(), v<"Parry">)[v<"PercentAdd">] = 2;
    Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerPreFightStart">);
    EXPECT_EQ(Parries(), 9) << "3 + 3 doubled";
    item.Call(v<"TakeOff">);
    ClearPass();
    Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerPreFightStart">);
    EXPECT_EQ(Parries(), 9);
}

// The items that answer a stance entry, each for the stance it names (or any): attack for a
// while, parry charges, healing, a longer stance, a share of the attack to every enemy.
TEST_F(StanceGear, EntryItemsAnswerTheStancesTheyName) {
    struct Case {
        const char* item;
        int32_t rarity;
        int32_t stance;
        double attackUps, parries, hp, enemyHp;
    };
    // The hero: attack 5 (7 for the share), hp 20 of 1000; enemies of 100 hp.
    const Case cases[] = {
        {"GearWeaponAttackUpForAttackStance", 1, kAttack, 1, 0, 20, 100},
        {"GearWeaponAttackUpForAttackStance", 1, kDefense, 0, 0, 20, 100},
        {"GearWeaponAttackUpForAttackStance", 1, kCool, 0, 0, 20, 100},
        {"GearHeadGetParryInDefense", 0, kDefense, 0, 1, 20, 100},
        {"GearHeadGetParryInDefense", 1, kDefense, 0, 1, 20, 100},
        {"GearHeadGetParryInDefense", 2, kDefense, 0, 2, 20, 100},
        {"GearHeadGetParryInDefense", 2, kAttack, 0, 0, 20, 100},
        {"GearBootsHealInDefense", 0, kDefense, 0, 0, 22, 100},
        {"GearBootsHealInDefense", 0, kCool, 0, 0, 20, 100},
        {"GearHeadDamageAllStanceChange", 3, kAttack, 0, 0, 20, 95},
        {"GearHeadDamageAllStanceChange", 3, kDefense, 0, 0, 20, 95},
        {"GearHeadDamageAllStanceChange", 2, kCool, 0, 0, 20, 96},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + std::to_string(c.rarity) + " stance " + std::to_string(c.stance));
        Fresh(7);
        StatOf(hero.Get(), v<"Hp">).Call(v<"Set">, 20);
        Wear(c.item, c.rarity);
        const Value rats[] = {Foe(100), Foe(100)};
        Frames(1);
        Enter(c.stance);
        EXPECT_EQ(CountNamed(hero.Get(), "AttackUp"), c.attackUps);
        EXPECT_EQ(Parries(), c.parries);
        EXPECT_EQ(Hp(hero.Get()), c.hp);
        for (const Value& rat : rats) EXPECT_EQ(Hp(rat), c.enemyHp);
    }
}

// Attack-stance entries close together give buffs of their own that add up, each for 3 seconds.
TEST_F(StanceGear, AttackStanceBonusesAddUpAndLastTheirTime) {
    Wear("GearWeaponAttackUpForAttackStance", 1);
    Foe();
    Enter(kAttack);
    Enter(kDefense);
    Enter(kAttack);
    EXPECT_EQ(CountNamed(hero.Get(), "AttackUp"), 2);
    Enter(kNone);
    Frames(1);
    EXPECT_EQ(StatOf(hero.Get(), v<"Attack">).Call(v<"Get">).AsReal(), 9) << "5 + 2 + 2";
    Frames(180);
    EXPECT_EQ(CountNamed(hero.Get(), "AttackUp"), 0);
}

// The longer stance: the cool stance's countdown and its ring's total both grow, and any other
// stance carries the raised numbers too.
TEST_F(StanceGear, TheDurationHelmetLengthensEveryStanceEntered) {
    Wear("GearHeadIncreaseCoolioDuration", 1);
    Foe();
    Enter(kCool);
    Value stance = BuffNamed(hero.Get(), "Stance");
    EXPECT_EQ(Number(stance[v<"Time">]), 4);
    EXPECT_EQ(Number(stance[v<"SetTime">]), 4);
    Frames(180);
    EXPECT_EQ(StanceNow(), kCool) << "still in it after 3 seconds";
    Frames(61);
    EXPECT_EQ(StanceNow(), kNone);
    Enter(kAttack);
    stance = BuffNamed(hero.Get(), "Stance");
    const double before = Number(stance[v<"Time">]);
    Frames(60);
    EXPECT_EQ(Number(stance[v<"SetTime">]), 2);
    EXPECT_EQ(Number(stance[v<"Time">]), before) << "no countdown";
}

// Parries in the cool stance count toward a parry charge; attacks outside it neither count nor
// reset the count, which carries into the next cool stance.
TEST_F(StanceGear, CoolStanceAttacksEarnParryCharges) {
    const Value item = Wear("GearWeaponAttackGetParryInCoolioStance", 2);
    Foe();
    Enter(kCool);
    for (int32_t i = 0; i < 3; ++i) hero.Get().Call(v<"Attack">);
    EXPECT_EQ(Badge(item), "3/4");
    Enter(kNone);
    hero.Get().Call(v<"Attack">);
    Enter(kAttack);
    hero.Get().Call(v<"Attack">);
    EXPECT_EQ(Badge(item), "3/4");
    EXPECT_EQ(Parries(), 0);
    Enter(kCool);
    hero.Get().Call(v<"Attack">);
    EXPECT_EQ(Badge(item), "0/4");
    EXPECT_EQ(Parries(), 1);
}

// Every parried hit: the splash boots strike every enemy from the wearer.
TEST_F(StanceGear, EveryParriedHitSplashesEveryEnemy) {
    struct Case {
        int32_t rarity;
        double damage;
    };
    for (const Case& c : {Case{5, 8}, Case{4, 5}}) {
        SCOPED_TRACE(c.rarity);
        Fresh(0);
        Wear("GearBootsParrySplash", c.rarity);
        const Value biter = Foe(100);
        const Value other = Foe(100);
        Spell(hero.Get(), v<"Parry">).Call(v<"Play">, 2);
        biter.Call(v<"Attack">, hero.Get());
        EXPECT_EQ(Hp(biter), 100 - c.damage);
        EXPECT_EQ(Hp(other), 100 - c.damage);
        EXPECT_TRUE(Value(other[v<"attacker">]) == hero.Get()) << "the wearer strikes";
        hero.Get().Call(v<"GetDamage">, 1);
        EXPECT_EQ(Hp(other), 100 - c.damage) << "a hit with no attacker is not parried";
    }
}

// In the attack stance a chance of one more attack after each attack, never a third; outside it,
// none.
TEST_F(StanceGear, TheDoubleAttackBootsAddAtMostOneAttack) {
    struct Case {
        int32_t rarity;
        int32_t stance;
        double attacks;  // started by two attacks of the wearer
    };
    const Case cases[] = {{5, kAttack, 4}, {5, kDefense, 2}, {5, kNone, 2}, {0, kAttack, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rarity) + " stance " + std::to_string(c.stance));
        Fresh();
        const Value item = Wear("GearBootsDoubleAttackChanceInAttackStance", c.rarity);
        Foe();
        Enter(c.stance);
        const Value tally = Tally();
        hero.Get().Call(v<"Attack">);
        hero.Get().Call(v<"Attack">);
        EXPECT_EQ(Number(tally[v<"Heard">]), c.attacks);
        EXPECT_FALSE(Value(item[v<"GearBuff">][v<"Attacked">]).AsBool());
    }
}

}  // namespace stance_gear_test
}  // namespace game_test
