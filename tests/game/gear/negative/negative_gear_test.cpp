// The negative-status hero's gear worn by a hero in a fight: attack and healing for the negative
// statuses it receives, poison turned into damage after attacks, statuses spread over every
// fighter at fight start or every few cards, and a card pick bought with maximum hp.
#include <functional>
#include <string>
#include <vector>

#include "tests/game/gear/gear_world.h"

namespace gear {
RValue& zvs_GlobalScript_GearNegative(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace gear

namespace game_test {
namespace negative_gear_test {

using namespace zvs;

class NegativeGear : public GearWorld {
protected:
    void PlayCard() {
        const Value listeners = Value(Fight()[v<"ListBuffCardPlay">]).Call(v<"GetArray">);
        const Value card = top->Struct({{v<"Name">, "card"}});
        for (Value buff : listeners.Elements()) buff.Call(v<"CardPlay">, card);
    }
    void FightStarts() { Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerFightStart">); }
};

// Every item's numbers by level, its text and badge; the stock's top-level code names them.
TEST_F(NegativeGear, EachItemTakesItsNumbersFromItsLevel) {
    const ByLevel cases[] = {
        {"GearWeaponDebuffAttackUp", "AttackUp", {1, 2, 3, 4, 5, 6}},
        {"GearWeaponDebuffAttackUp", "Time", {3, 3, 3, 3, 3, 3}},
        {"GearWeaponPoisonDamage", "PercentDamage", {0, 0.25, 0.5, 0.75, 1, 1.25}},
        {"GearHeadPoisonAll", "Poison", {1, 2, 3, 4, 5, 6}},
        {"GearHeadAccurateAll", "Accurate", {0, 1, 2, 3, 4, 5}},
        {"GearHeadReuceHpAddCardTake", "CardAdd", {1, 1, 1, 1, 1, 1}},
        {"GearHeadReuceHpAddCardTake", "ReduceHp", {45, 40, 35, 30, 25, 20}},
        {"GearBootsMaimAll", "Maim", {0, 1, 2, 3, 4, 5}},
        {"GearBootsCardPlayPoisonAll", "CardGoal", {3, 3, 3, 3, 3, 3}},
        {"GearBootsCardPlayPoisonAll", "Poison", {2, 3, 4, 5, 6, 7}},
        {"GearBootsHealForDebuff", "Heal", {0, 1, 2, 3, 4, 5}},
    };
    ExpectByLevel(cases);
    const ShownRow shown[] = {
        {"GearWeaponDebuffAttackUp", 2, "WeaponDebuffAttackUp1 3 WeaponDebuffAttackUp2 3 WeaponDebuffAttackUp3", "3"},
        {"GearWeaponPoisonDamage", 3, "WeaponPoisonDamage1 75 WeaponPoisonDamage2", "75%"},
        {"GearHeadPoisonAll", 0, "HeadPoisonAll1 1 HeadPoisonAll2", "1"},
        {"GearHeadAccurateAll", 2, "HeadAccurateAll1 2 HeadAccurateAll2", "2"},
        {"GearHeadReuceHpAddCardTake", 1, "HeadReuceHpAddCardTake1 40 HeadReuceHpAddCardTake2", "40"},
        {"GearBootsMaimAll", 3, "BootsMaimAll1 3 BootsMaimAll2", "3"},
        {"GearBootsCardPlayPoisonAll", 1, "BootsCardPlayPoisonAll1 3 BootsCardPlayPoisonAll2 3 BootsCardPlayPoisonAll3",
         "0/3"},
        {"GearBootsHealForDebuff", 4, "BootsHealForDebuff1 4 BootsHealForDebuff2", "4"},
    };
    ExpectShown(shown);
    RunTopLevel(gear::zvs_GlobalScript_GearNegative);
    ExpectNamed({"GearWeaponDebuffAttackUp", "GearWeaponPoisonDamage", "GearHeadPoisonAll", "GearHeadAccurateAll",
                 "GearHeadReuceHpAddCardTake", "GearBootsMaimAll", "GearBootsCardPlayPoisonAll",
                 "GearBootsHealForDebuff"});
}

// Negative statuses, new or added to, give an attack bonus of their own each (for 3 seconds) and
// a heal; buffs of any other kind, gear buffs among them, give nothing.
TEST_F(NegativeGear, NegativeStatusesReceivedGiveAttackAndHealing) {
    struct Case {
        const char* name;
        std::function<void(const Value& hero, const Value& rat)> give;
        int32_t statuses;
    };
    const Case cases[] = {
        {"poisoned", [](const Value& h, const Value& r) { Spell(r, v<"Poison">).Call(v<"Play">, h, 2); }, 1},
        {"poisoned twice",
         [](const Value& h, const Value& r) {
             Spell(r, v<"Poison">).Call(v<"Play">, h, 2);
             Spell(r, v<"Poison">).Call(v<"Play">, h, 2);
         },
         2},
        {"marked", [](const Value& h, const Value& r) { Spell(r, v<"Mark">).Call(v<"Play">, h, 1); }, 1},
        {"a block", [](const Value& h, const Value&) { Spell(h, v<"Block">).Call(v<"Play">, 1); }, 0},
        {"combo", [](const Value& h, const Value&) { Spell(h, v<"Combo">).Call(v<"Play">, 1); }, 0},
        {"a speed-up", [](const Value& h, const Value&) { Spell(h, v<"AttackSpeedUp">).Call(v<"Play">, 0.5, 3, false); },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh(5, 1000);
        StatOf(hero.Get(), v<"Hp">).Call(v<"Set">, 500);
        Wear("GearWeaponDebuffAttackUp", 2);
        Wear("GearBootsHealForDebuff", 4);
        EXPECT_EQ(CountNamed(hero.Get(), "AttackUp"), 0) << "putting on gear is no status";
        const Value rat = Foe();
        c.give(hero.Get(), rat);
        EXPECT_EQ(CountNamed(hero.Get(), "AttackUp"), c.statuses);
        EXPECT_EQ(Hp(hero.Get()), 500 + 4 * c.statuses);
        if (c.statuses == 0) continue;
        EXPECT_EQ(Number(BuffNamed(hero.Get(), "AttackUp")[v<"SetTime">]), 3);
        StatOf(hero.Get(), v<"Armor">).Call(v<"Set">, 1000);
        Frames(1);
        EXPECT_EQ(Stat(hero.Get(), v<"Attack">), 5 + 3 * c.statuses);
    }
}

// After each attack, even a blocked one, a hit of its own of the target's poison stacks times the
// share, rounded half to even, with no attacker; the stacks stay; no poison, no hit.
TEST_F(NegativeGear, PoisonOnTheTargetTurnsIntoAHitAfterEveryAttack) {
    struct Case {
        int32_t rarity;
        double stacks, blocks, extra;
    };
    const Case cases[] = {{3, 7, 0, 5}, {1, 2, 0, 0}, {1, 6, 0, 2}, {0, 7, 0, 0}, {3, 0, 0, 0}, {3, 7, 1, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rarity) + " on " + std::to_string(c.stacks) + " stacks");
        Fresh(0);
        Wear("GearWeaponPoisonDamage", c.rarity);
        const Value rat = Foe(100);
        if (c.stacks > 0) Spell(hero.Get(), v<"Poison">).Call(v<"Play">, rat, c.stacks);
        StatOf(rat, v<"Block">).Call(v<"Set">, c.blocks);
        hero.Get().Call(v<"Attack">);
        EXPECT_EQ(Hp(rat), 100 - c.extra);
        EXPECT_EQ(Stacks(rat, "Poison"), c.stacks);
        if (c.stacks > 0) {
            EXPECT_TRUE(Value(rat[v<"attacker">]) == Value(noone)) << "the last hit has no attacker";
        }
    }
}

// At every fight start the wearer casts its status on every fighter of the fight, itself too;
// its own poison is a status it receives.
TEST_F(NegativeGear, FightStartStatusesReachEveryFighter) {
    struct Case {
        const char* item;
        int32_t rarity;
        const char* status;
        double stacks;
    };
    const Case cases[] = {
        {"GearHeadPoisonAll", 0, "Poison", 1},
        {"GearHeadAccurateAll", 2, "Accurate", 2},
        {"GearBootsMaimAll", 3, "Maim", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        Fresh();
        Wear(c.item, c.rarity);
        const Value rats[] = {Foe(), Foe()};
        const Value pup = Join("pup", 10, 0, kIdle, "Good");
        FightStarts();
        for (const Value& fighter : {hero.Get(), rats[0], rats[1], pup}) EXPECT_EQ(Stacks(fighter, c.status), c.stacks);
    }
    Fresh();
    Wear("GearHeadPoisonAll", 0);
    Wear("GearWeaponDebuffAttackUp", 0);
    Foe();
    FightStarts();
    EXPECT_EQ(CountNamed(hero.Get(), "AttackUp"), 1);
}

// Every third card played poisons every fighter; the count carries over a fight's end and a
// re-equip.
TEST_F(NegativeGear, EveryThirdCardPoisonsEveryFighter) {
    const Value boots = Wear("GearBootsCardPlayPoisonAll", 1);
    const Value rat = Foe();
    PlayCard();
    PlayCard();
    EXPECT_EQ(Badge(boots), "2/3");
    EXPECT_EQ(Stacks(rat, "Poison"), 0);
    EndFight();
    Off(boots);
    boots.Call(v<"Equip">);
    EXPECT_EQ(Badge(boots), "2/3");
    PlayCard();
    EXPECT_EQ(Badge(boots), "0/3");
    EXPECT_EQ(Stacks(rat, "Poison"), 3);
    EXPECT_EQ(Stacks(hero.Get(), "Poison"), 3);
}

// One more card per pick while worn, for a maximum hp lower by the item's cut but never below 1;
// the hp follows the maximum in the same update.
TEST_F(NegativeGear, ACardPickIsBoughtWithMaximumHp) {
    struct Case {
        double maxHp, after;
    };
    for (const Case& c : {Case{100, 55}, Case{30, 1}}) {
        SCOPED_TRACE(c.maxHp);
        Fresh(5, c.maxHp);
        const double take = Stat(hero.Get(), v<"CardTake">);
        const Value item = Wear("GearHeadReuceHpAddCardTake", 0);
        Foe();
        Frames(1);
        EXPECT_EQ(Stat(hero.Get(), v<"MaxHp">), c.after);
        EXPECT_EQ(Hp(hero.Get()), c.after);
        EXPECT_EQ(Stat(hero.Get(), v<"CardTake">), take + 1);
        Off(item);
        Frames(1);
        EXPECT_EQ(Stat(hero.Get(), v<"MaxHp">), c.maxHp);
        EXPECT_EQ(Stat(hero.Get(), v<"CardTake">), take);
    }
}

}  // namespace negative_gear_test
}  // namespace game_test
