// The dodge hero's gear worn by a hero in a fight: poison and crits every few attacks, speed-ups
// from crits and card plays, poison from dodges and crits, stronger crits, and dodging or crit
// charges at fight start.
#include <string>
#include <vector>

#include "tests/game/gear/gear_world.h"

namespace gear {
RValue& zvs_GlobalScript_GearDodgeStock(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace gear

namespace game_test {
namespace dodge_gear_test {

using namespace zvs;

class DodgeGear : public GearWorld {
protected:
    void PlayCard() {
        const Value card = top->Struct({{v<"Name">, "card"}});
        for (Value buff : Value(Value(Fight()[v<"ListBuffCardPlay">]).Call(v<"GetArray">)).Elements())
            buff.Call(v<"CardPlay">, card);
    }
    void FightStarts() { Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerFightStart">); }
    bool Critical() { return Value(hero.Get()[v<"attack_crit">]).AsBool(); }
    Value Slot(int32_t slot) { return Value(hero.Get()[v<"ListGear">]).Call(v<"Find">, slot); }
};

// Every item's numbers by level, its text and badge; the stock's top-level code names them.
TEST_F(DodgeGear, EachItemTakesItsNumbersFromItsLevel) {
    const ByLevel cases[] = {
        {"GearWeaponPoison", "Poison", {1, 2, 3, 4, 5, 6}},
        {"GearWeaponPoison", "AttackNeed", {3, 3, 3, 3, 3, 3}},
        {"GearWeaponCrit", "AttackNumberToProc", {5, 4, 3, 2, 1, 0}},
        {"GearWeaponSpeedUpByCrit", "SpeedUp", {0.4, 0.4, 0.4, 0.4, 0.4, 0.4}},
        {"GearWeaponSpeedUpByCrit", "MaxStack", {0, 2, 4, 6, 8, 10}},
        {"GearHeadCardPlaySpeedUp", "SpeedUp", {0.5, 0.75, 1, 1.25, 1.5, 1.75}},
        {"GearHeadCardPlaySpeedUp", "Time", {2, 2, 2, 2, 2, 2}},
        {"GearHeadDodgeProcPoison", "Poison", {0, 1, 2, 3, 4, 5}},
        {"GearHeadIncreaseCritDamage", "Increase", {0.25, 0.5, 1, 2, 4, 2}},
        {"GearBootsDodge", "DodgeTime", {2, 3, 4, 5, 6, 7}},
        {"GearBootsCrit", "Crit", {1, 2, 3, 4, 5, 6}},
        {"GearBootsCritApplyPoison", "Poison", {0, 1, 2, 3, 4, 5}},
    };
    ExpectByLevel(cases);
    const ShownRow shown[] = {
        {"GearWeaponPoison", 1, "WeaponPoison1 3 WeaponPoison2 2 WeaponPoison3", "0/3"},
        {"GearWeaponCrit", 1, "WeaponCrit1 4 WeaponCrit2", "0/4"},
        {"GearWeaponSpeedUpByCrit", 1, "WeaponSpeedUpByCrit1 40 WeaponSpeedUpByCrit2 2 WeaponSpeedUpByCrit3", "2"},
        {"GearHeadCardPlaySpeedUp", 1, "HeadCardPlaySpeedUp1 75 HeadCardPlaySpeedUp2 2 HeadCardPlaySpeedUp3", "75%"},
        {"GearHeadDodgeProcPoison", 3, "HeadDodgeProcPoison1 3 HeadDodgeProcPoison2", "3"},
        {"GearHeadIncreaseCritDamage", 1, "HeadIncreaseCritDamage1 50 HeadIncreaseCritDamage2", "50%"},
        {"GearHeadIncreaseCritDamage", 5, "HeadIncreaseCritDamage1 200 HeadIncreaseCritDamage2", "200%"},
        {"GearBootsDodge", 1, "BootsDodge1 3 BootsDodge2", "3.0s"},
        {"GearBootsCrit", 2, "BootsCrit1 3 BootsCrit2", "3"},
        {"GearBootsCritApplyPoison", 2, "BootsCritApplyPoison1 2 BootsCritApplyPoison2", "2"},
    };
    ExpectShown(shown);
    // Amounts shown after the wearer's gain modifiers.
    StatOf(hero.Get(), v<"Poisonous">)[v<"PercentAdd">] = 2;
    StatOf(hero.Get(), v<"Dodge">)[v<"PercentAdd">] = 2;
    EXPECT_EQ(Badge(Make("GearHeadDodgeProcPoison", 3)), "6");
    EXPECT_EQ(Said(Make("GearBootsDodge", 1)), "BootsDodge1 6 BootsDodge2");
    EXPECT_EQ(Badge(Make("GearBootsDodge", 1)), "6.0s");
    struct Keyword {
        const char* item;
        const VarName& spell;
    };
    for (const Keyword& k : {Keyword{"GearWeaponPoison", v<"Poison">}, Keyword{"GearWeaponCrit", v<"Crit">},
                             Keyword{"GearHeadDodgeProcPoison", v<"Poison">}, Keyword{"GearHeadIncreaseCritDamage", v<"Crit">},
                             Keyword{"GearBootsDodge", v<"Dodge">}, Keyword{"GearBootsCrit", v<"Crit">}})
        EXPECT_EQ(Text(Make(k.item, 1).Call(v<"TextStats">)), Text(Spell(hero.Get(), k.spell).Call(v<"Text">))) << k.item;
    RunTopLevel(gear::zvs_GlobalScript_GearDodgeStock);
    ExpectNamed({"GearWeaponPoison", "GearWeaponCrit", "GearWeaponSpeedUpByCrit", "GearHeadCardPlaySpeedUp",
                 "GearHeadDodgeProcPoison", "GearHeadIncreaseCritDamage", "GearBootsDodge", "GearBootsCrit",
                 "GearBootsCritApplyPoison"});
}

// The counting weapons: poison on the target every third attack, a crit on every few (the very
// attack that fills the count); counts carry over a fight's end and restart at a re-equip.
TEST_F(DodgeGear, CountingWeaponsPoisonAndCritEveryFewAttacks) {
    struct Case {
        const char* item;
        int32_t rarity, attacks;
        double poison;
        bool critical;
        const char* badge;
    };
    const Case cases[] = {
        {"GearWeaponPoison", 0, 2, 0, false, "2/3"}, {"GearWeaponPoison", 0, 3, 1, false, "0/3"},
        {"GearWeaponPoison", 2, 6, 6, false, "0/3"}, {"GearWeaponCrit", 1, 3, 0, false, "3/4"},
        {"GearWeaponCrit", 1, 4, 0, true, "0/4"},    {"GearWeaponCrit", 4, 1, 0, true, "0/1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + std::to_string(c.rarity) + " x" + std::to_string(c.attacks));
        Fresh();
        const Value item = Wear(c.item, c.rarity);
        const Value rat = Foe();
        for (int32_t i = 0; i < c.attacks; ++i) hero.Get().Call(v<"Attack">);
        EXPECT_EQ(Stacks(rat, "Poison"), c.poison);
        EXPECT_EQ(Critical(), c.critical);
        EXPECT_EQ(Badge(item), c.badge);
    }
    const Value item = Wear("GearWeaponPoison", 0);
    const Value rat = Foe();
    hero.Get().Call(v<"Attack">);
    hero.Get().Call(v<"Attack">);
    EndFight();
    hero.Get().Call(v<"Attack">);
    EXPECT_EQ(Stacks(rat, "Poison"), 1) << "two attacks in one fight and one in the next";
    hero.Get().Call(v<"Attack">);
    Off(item);
    item.Call(v<"Equip">);
    EXPECT_EQ(Badge(item), "0/3");
}

// Each critical attack speeds the wearer up for 10 seconds, up to the cap in a fight.
TEST_F(DodgeGear, CriticalAttacksSpeedUpUpToACapPerFight) {
    const Value item = Wear("GearWeaponSpeedUpByCrit", 1);
    Foe();
    auto crit = [&] {
        StatOf(hero.Get(), v<"Crit">).Call(v<"Set">, 1);
        hero.Get().Call(v<"Attack">);
    };
    hero.Get().Call(v<"Attack">);
    EXPECT_EQ(CountNamed(hero.Get(), "SpdUp"), 0) << "not a critical attack";
    crit();
    crit();
    crit();
    EXPECT_EQ(CountNamed(hero.Get(), "SpdUp"), 2);
    const Value speedUp = BuffNamed(hero.Get(), "SpdUp");
    EXPECT_NEAR(Number(speedUp[v<"AttackCoeff">]), 0.4, 1e-12);
    EXPECT_EQ(Number(speedUp[v<"SetTime">]), 10);
    EXPECT_EQ(Badge(item), "2");
    EndFight();
    crit();
    EXPECT_EQ(CountNamed(hero.Get(), "SpdUp"), 1) << "a new fight, a new cap";
}

// Every card played gives a speed-up of its own for 2 seconds.
TEST_F(DodgeGear, CardPlaysGiveShortSpeedUps) {
    Wear("GearHeadCardPlaySpeedUp", 1);
    Foe();
    PlayCard();
    PlayCard();
    EXPECT_EQ(CountNamed(hero.Get(), "SpdUp"), 2);
    EXPECT_NEAR(Number(BuffNamed(hero.Get(), "SpdUp")[v<"AttackCoeff">]), 0.75, 1e-12);
    Frames(121);
    EXPECT_EQ(CountNamed(hero.Get(), "SpdUp"), 0);
}

// A dodged hit poisons its source (not the wearer's target); a dodged hit with no source none.
TEST_F(DodgeGear, DodgedHitsPoisonTheirSource) {
    Wear("GearHeadDodgeProcPoison", 3);
    const Value target = Foe();
    const Value biter = Join("biter", 100, 1, kIdle, "Evil");
    hero.Get().Call(v<"ChooseTarget">, target);
    StatOf(hero.Get(), v<"Dodge">).Call(v<"Set">, 1);
    hero.Get().Call(v<"GetDamage">, 5, biter);
    EXPECT_EQ(Stacks(biter, "Poison"), 3);
    EXPECT_EQ(Stacks(target, "Poison"), 0);
    hero.Get().Call(v<"GetDamage">, 5);
    EXPECT_EQ(Stacks(biter, "Poison"), 3);
    EXPECT_EQ(Stacks(target, "Poison"), 0);
}

// Crit charges count more while the helmet is worn; off (and cleared) they count as before, and
// the helmet stays in its slot.
TEST_F(DodgeGear, TheCritHelmetStrengthensCriticalHits) {
    Fresh(4);
    const Value item = Wear("GearHeadIncreaseCritDamage", 1);
    const Value rat = Foe();
    Frames(1);
    StatOf(hero.Get(), v<"Crit">).Call(v<"Set">, 1);
    hero.Get().Call(v<"Attack">);
    EXPECT_EQ(Hp(rat), 1000 - 4 * 2.5) << "1 + 1 * 1.5";
    Off(item);
    EXPECT_TRUE(Slot(1) == item);
    Frames(1);
    StatOf(hero.Get(), v<"Crit">).Call(v<"Set">, 1);
    hero.Get().Call(v<"Attack">);
    EXPECT_EQ(Hp(rat), 1000 - 10 - 8);
}

// Fight start: dodging (lengthening a dodge already there), or crit charges that the next attack
// spends; taken off, these boots stay in their slot, the poison boots leave a placeholder.
TEST_F(DodgeGear, FightStartBootsGiveDodgeOrCritCharges) {
    const Value dodge = Wear("GearBootsDodge", 1);
    FightStarts();
    EXPECT_EQ(Number(BuffNamed(hero.Get(), "Dodge")[v<"Time">]), 3);
    FightStarts();
    EXPECT_EQ(Number(BuffNamed(hero.Get(), "Dodge")[v<"Time">]), 6) << "lengthened";
    Off(dodge);
    EXPECT_TRUE(Slot(2) == dodge);

    Fresh();
    Wear("GearBootsCrit", 2);
    Foe();
    FightStarts();
    EXPECT_EQ(Stat(hero.Get(), v<"Crit">), 3);
    hero.Get().Call(v<"Attack">);
    EXPECT_TRUE(Critical());
    EXPECT_EQ(Stat(hero.Get(), v<"Crit">), 0);

    Fresh();
    const Value poison = Wear("GearBootsCritApplyPoison", 2);
    Off(poison);
    EXPECT_EQ(Text(Slot(2).Call(v<"toString">)), "StructGearTemplate");
}

// A critical attack poisons every opposing fighter; a plain one none.
TEST_F(DodgeGear, CriticalAttacksPoisonEveryEnemy) {
    Wear("GearBootsCritApplyPoison", 2);
    const Value rats[] = {Foe(), Foe(), Foe()};
    hero.Get().Call(v<"Attack">);
    for (const Value& rat : rats) EXPECT_EQ(Stacks(rat, "Poison"), 0);
    StatOf(hero.Get(), v<"Crit">).Call(v<"Set">, 1);
    hero.Get().Call(v<"Attack">);
    for (const Value& rat : rats) EXPECT_EQ(Stacks(rat, "Poison"), 2);
}

}  // namespace dodge_gear_test
}  // namespace game_test
