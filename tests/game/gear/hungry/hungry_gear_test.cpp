// The hungry hero's gear worn by a hero in a fight: maims by chance, before fights and made
// stronger, speed-ups for hp lost or healed, attack for self-harm, heal cards twice, drawn cards
// copied for hp, the radiance and the heal before fights.
#include <string>
#include <vector>

#include "tests/game/gear/gear_world.h"

namespace gear {
RValue& zvs_GlobalScript_GearHungryStock(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace gear

namespace game_test {
namespace hungry_gear_test {

using namespace zvs;

// Levels outside the catalogue's that make a chance sure, or nil.
constexpr int32_t kSure = 20;
constexpr int32_t kNever = -2;

class HungryGear : public GearWorld {
protected:
    void PlayCard(const Value& card) {
        for (Value buff : Value(Value(Fight()[v<"ListBuffCardPlay">]).Call(v<"GetArray">)).Elements())
            buff.Call(v<"CardPlay">, card);
    }
    void PreFight() { Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerPreFightStart">); }
};

// Every item's numbers by level, its text and badge; the stock's top-level code names them.
TEST_F(HungryGear, EachItemTakesItsNumbersFromItsLevel) {
    const ByLevel cases[] = {
        {"GearWeaponAttackChanceMaim", "Chance", {0.1, 0.2, 0.3, 0.4, 0.5, 0.6}},
        {"GearWeaponAttackSpeedIfHpChange", "AttackSpeed", {0, 0.5, 1, 1.5, 2, 2.5}},
        {"GearWeaponAttackSpeedIfHpChange", "Time", {3, 3, 3, 3, 3, 3}},
        {"GearWeaponAttackSpeedIfHpChange", "HpChangeTrigger", {10, 10, 10, 10, 10, 10}},
        {"GearWeaponAttackUpDamageSelf", "AttackUp", {3, 4, 5, 6, 7, 8}},
        {"GearWeaponAttackUpDamageSelf", "ChanceToAttackSelf", {0.2, 0.2, 0.2, 0.2, 0.2, 0.2}},
        {"GearWeaponAttackUpDamageSelf", "Damage", {5, 5, 5, 5, 5, 5}},
        {"GearHeadDoubleHealCard", "Chance", {0.2, 0.3, 0.4, 0.5, 1, 0.7}},
        {"GearHeadIncreaseMaim", "MaimAdd", {1, 1, 1, 1, 1, 1}},
        {"GearHeadIncreaseMaim", "Chance", {0.2, 0.4, 0.6, 0.8, 1, 1.2}},
        {"GearHeadDamageSelfDuplicateCard", "ChanceDuplicate", {0.1, 0.2, 0.3, 0.4, 0.5, 0.6}},
        {"GearHeadDamageSelfDuplicateCard", "Damage", {6, 5, 4, 3, 2, 1}},
        {"GearBootsRadiance", "Time", {2, 1.5, 1, 0.5, 0, -0.5}},
        {"GearBootsRadiance", "Damage", {2, 2, 2, 2, 2, 2}},
        {"GearBootsStartApplyMaim", "Maim", {1, 2, 3, 4, 5, 6}},
        {"GearBootsHeal", "Heal", {2, 4, 6, 8, 10, 12}},
    };
    ExpectByLevel(cases);
    EXPECT_NEAR(Number(Make("GearBootsRadiance", 1)[v<"Dps">]), 4.0 / 3, 1e-12);
    const ShownRow shown[] = {
        {"GearWeaponAttackChanceMaim", 1, "WeaponAttackChanceMaim1 20 WeaponAttackChanceMaim2", "20%"},
        {"GearWeaponAttackSpeedIfHpChange", 1,
         "WeaponAttackSpeedIfHpChange1 50 WeaponAttackSpeedIfHpChange2 3 WeaponAttackSpeedIfHpChange3 10 "
         "WeaponAttackSpeedIfHpChange4",
         "50%"},
        {"GearWeaponAttackUpDamageSelf", 1,
         "WeaponAttackUpDamageSelf1 4 WeaponAttackUpDamageSelf2 20 WeaponAttackUpDamageSelf3 5 WeaponAttackUpDamageSelf4", "4"},
        {"GearHeadDoubleHealCard", 4, "HeadDoubleHealCard1 100 HeadDoubleHealCard2", "100%"},
        {"GearHeadIncreaseMaim", 1, "HeadIncreaseMaim1 40 HeadIncreaseMaim2", "40"},
        {"GearHeadDamageSelfDuplicateCard", 2, "HeadDamageSelfDuplicateCard1 30 HeadDamageSelfDuplicateCard2 4 HeadDamageSelfDuplicateCard3",
         "30%"},
        {"GearBootsRadiance", 2, "BootsRadiance1 2 BootsRadiance2", "2"},
        {"GearBootsStartApplyMaim", 1, "BootsStartApplyMaim1 2 BootsStartApplyMaim2", "2"},
        {"GearBootsHeal", 1, "BootsHeal1 4 BootsHeal2", "4"},
    };
    ExpectShown(shown);
    EXPECT_EQ(Text(Make("GearBootsStartApplyMaim", 1).Call(v<"TextStats">)),
              Text(Spell(hero.Get(), v<"Maim">).Call(v<"Text">)));
    RunTopLevel(gear::zvs_GlobalScript_GearHungryStock);
    ExpectNamed({"GearWeaponAttackChanceMaim", "GearWeaponAttackSpeedIfHpChange", "GearWeaponAttackUpDamageSelf",
                 "GearHeadDoubleHealCard", "GearHeadIncreaseMaim", "GearHeadDamageSelfDuplicateCard",
                 "GearBootsRadiance", "GearBootsStartApplyMaim", "GearBootsHeal"});
}

// After an attack, a chance to maim the wearer's own target (whatever the attack struck).
TEST_F(HungryGear, AttacksMayMaimTheTarget) {
    struct Case {
        int32_t rarity;
        double stacks;
    };
    for (const Case& c : {Case{kSure, 1}, Case{kNever, 0}}) {
        SCOPED_TRACE(c.rarity);
        Fresh();
        Wear("GearWeaponAttackChanceMaim", c.rarity);
        const Value struck = Foe();
        const Value target = Foe();
        hero.Get().Call(v<"Attack">, struck);
        EXPECT_EQ(Stacks(target, "Maim"), c.stacks);
        EXPECT_EQ(Stacks(struck, "Maim"), 0);
    }
}

// Every ten points of hp lost or healed give a speed-up of their own; the count starts a step
// full, and the rest carries over.
TEST_F(HungryGear, HpLostOrHealedGivesSpeedUps) {
    const Value item = Wear("GearWeaponAttackSpeedIfHpChange", 1);
    const Value rat = Foe();
    StatOf(hero.Get(), v<"Hp">).Call(v<"Set">, 500);
    struct Step {
        const char* what;
        double amount;
        int32_t speedUps;
    };
    const Step steps[] = {{"hit", 3, 1}, {"heal", 8, 2}, {"hit", 25, 4}, {"hit", 4, 5}, {"hit", 9, 5}, {"hit", 1, 6}};
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.what) + " " + std::to_string(s.amount));
        if (std::string(s.what) == "hit") {
            hero.Get().Call(v<"GetDamage">, s.amount, rat);
        } else {
            Spell(hero.Get(), v<"Heal">).Call(v<"Play">, s.amount);
        }
        EXPECT_EQ(CountNamed(hero.Get(), "SpdUp"), s.speedUps);
    }
    const Value speedUp = BuffNamed(hero.Get(), "SpdUp");
    EXPECT_NEAR(Number(speedUp[v<"AttackCoeff">]), 0.5, 1e-12);
    EXPECT_EQ(Number(speedUp[v<"SetTime">]), 3);
    // Re-equipped, a hit that armour takes whole still gives one.
    Off(item);
    item.Call(v<"Equip">);
    StatOf(hero.Get(), v<"Armor">).Call(v<"Set">, 100);
    hero.Get().Call(v<"GetDamage">, 3, rat);
    EXPECT_EQ(CountNamed(hero.Get(), "SpdUp"), 7);
}

// More attack while worn; after an attack on another fighter a chance to hurt the wearer, never
// after one on itself.
TEST_F(HungryGear, MoreAttackForAttacksThatMayHurtTheWearer) {
    struct Case {
        const char* name;
        double chance;
        bool onItself;
        double hpLost;
    };
    const Case cases[] = {{"hurt", 2, false, 5}, {"lucky", 0, false, 0}, {"on itself", 2, true, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Value item = Wear("GearWeaponAttackUpDamageSelf", 1);
        item[v<"ChanceToAttackSelf">] = c.chance;
        const Value rat = Foe();
        Frames(1);
        EXPECT_EQ(Stat(hero.Get(), v<"Attack">), 9);
        hero.Get().Call(v<"Attack">, c.onItself ? hero.Get() : rat);
        EXPECT_EQ(Hp(hero.Get()), 1000 - c.hpLost);
    }
}

// A heal card played may act once more, through its own steps; other cards never.
TEST_F(HungryGear, HealCardsMayActTwice) {
    Value both = top->Call(fn<"array_create">, 0);
    both.Push(2);
    both.Push(5);
    struct Case {
        const char* name;
        int32_t rarity;
        Value type;
        const char* log;
    };
    const Case cases[] = {{"heal card", 4, Value(5), "Play(TestStrike);"},
                          {"heal among its types", 4, both, "Play(TestStrike);"},
                          {"another card", 4, Value(2), ""},
                          {"no chance", kNever, Value(5), ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        const Value item = Wear("GearHeadDoubleHealCard", c.rarity);
        Value card = Card(strike.Get());
        card[v<"Type">] = c.type;
        Log();
        PlayCard(card);
        EXPECT_EQ(Log(), c.log);
        Off(item);
    }
}

// Every maim the wearer casts (on anyone, itself too) may get a stack more, each rolled alone.
TEST_F(HungryGear, MaimsTheWearerCastsMayGetAStackMore) {
    Wear("GearHeadIncreaseMaim", kSure);
    Wear("GearBootsStartApplyMaim", 1);
    const Value rats[] = {Foe(), Foe()};
    PreFight();
    for (const Value& rat : rats) EXPECT_EQ(Stacks(rat, "Maim"), 3);
    Spell(hero.Get(), v<"Maim">).Call(v<"Play">, hero.Get(), 1);
    EXPECT_EQ(Stacks(hero.Get(), "Maim"), 2);

    Fresh();
    Wear("GearHeadIncreaseMaim", kNever);
    const Value rat = Foe();
    Spell(hero.Get(), v<"Maim">).Call(v<"Play">, rat, 2);
    EXPECT_EQ(Stacks(rat, "Maim"), 2);
}

// A drawn card may be copied into the hand for some hp (hurt first, even when dodged); the copy
// is a fresh card of the entry, not drawn, so not copied again.
TEST_F(HungryGear, DrawnCardsMayBeCopiedForHp) {
    struct Case {
        double chance, dodge;
        double hpLost;
        int32_t copies;
    };
    for (const Case& c : {Case{2, 0, 5, 1}, Case{2, 1, 0, 1}, Case{0, 0, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.chance) + " dodge " + std::to_string(c.dodge));
        Fresh();
        HandCards().Call(v<"Clear">);
        Value item = Wear("GearHeadDamageSelfDuplicateCard", 1);
        item[v<"ChanceDuplicate">] = c.chance;
        StatOf(hero.Get(), v<"Dodge">).Call(v<"Set">, c.dodge);
        Value drawn = InHand(twin.Get());
        drawn[v<"Count">] = 7;
        Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerDrawCard">, drawn);
        EXPECT_EQ(Hp(hero.Get()), 1000 - c.hpLost);
        EXPECT_EQ(HandCards().Call(v<"Length">).AsInt32(), 1 + c.copies);
        if (c.copies == 0) continue;
        const Value copy = HandCards().Call(v<"Find">, 1);
        EXPECT_EQ(Text(copy[v<"Name">]), "TestTwin");
        EXPECT_FALSE(copy == drawn);
        EXPECT_EQ(Number(copy[v<"Count">]), 2) << "from the entry, not the drawn card";
    }
}

// Every period, a hit of its own on every enemy (maim adds to it); the countdown carries over a
// fight's end and restarts with no enemy.
TEST_F(HungryGear, TheRadianceStrikesEveryEnemyEachPeriod) {
    Wear("GearBootsRadiance", 2);
    const Value rats[] = {Foe(100), Foe(100), Foe(100)};
    Spell(hero.Get(), v<"Maim">).Call(v<"Play">, rats[2], 3);
    Frames(59);
    EXPECT_EQ(Hp(rats[0]), 100);
    Frames(2);
    EXPECT_EQ(Hp(rats[0]), 98);
    EXPECT_EQ(Hp(rats[1]), 98);
    EXPECT_EQ(Hp(rats[2]), 95);
    Frames(40);
    EndFight();
    Frames(17);
    EXPECT_EQ(Hp(rats[0]), 98);
    Frames(4);
    EXPECT_EQ(Hp(rats[0]), 96) << "the rest of the period carried over";
    for (const Value& rat : rats) Call(script<"RemoveFighter">, rat);
    Frames(61);
    EXPECT_EQ(Hp(rats[0]), 96);
}

// A heal before every fight, through the heal spell.
TEST_F(HungryGear, TheHealBootsHealBeforeEveryFight) {
    Wear("GearBootsHeal", 1);
    StatOf(hero.Get(), v<"Hp">).Call(v<"Set">, 500);
    PreFight();
    EXPECT_EQ(Hp(hero.Get()), 504);
    StatOf(hero.Get(), v<"Heal">)[v<"PercentAdd">] = 2;
    PreFight();
    EXPECT_EQ(Hp(hero.Get()), 512);
}

}  // namespace hungry_gear_test
}  // namespace game_test
