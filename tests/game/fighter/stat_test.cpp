// The stat type and its kinds: the frame's neutral modifiers, rounding halves to even, the
// hit-point clamp, armour absorption, the one-frame floor of the attack time, and the block of
// 28 stats every fighter carries.
#include <string>

#include "tests/game/fighter/fight_world.h"

namespace game_test {
namespace stat_test {

using namespace zvs;

using Stats = FightWorld;

// Reads the stat through its own script getter, so modifiers, floors and rounding are applied;
// tests that want the stored number read the Value field instead.
double Get(const Value& stat) { return stat.Call(v<"Get">).AsReal(); }

TEST_F(Stats, ANewFighterHoldsEveryKindAtItsStartingValueInResetOrder) {
    Value fighter = New(script<"StructFighter">);
    const Value stats = fighter[v<"ListUpdateStat">];
    struct Case {
        int index;
        const VarName* member;
        const char* kind;
        double get;
    };
    // Each index is a position in ListUpdateStat, so the table pins the order as well as the
    // kinds. AttackTime expects 1/60 because its getter never answers less than one frame.
    const Case cases[] = {
        {0, &v<"Hp">, "StatLives", 0},        {1, &v<"MaxHp">, "StatLivesMax", 1},     {3, &v<"AttackTime">, "StatAttackTime", 1.0 / 60},
        {4, &v<"CardTake">, "StatCardTake", 3}, {5, &v<"CardNumber">, "StatCardNumber", 4}, {17, &v<"ComboBoy">, "StatComboBoy", 1},
        {21, &v<"Vulnerability">, "StatVulnerability", 1}, {24, &v<"GoldEarn">, "StatGoldEarn", 1}, {27, &v<"Lvl">, "StatLvl", 0},
    };
    // Fatal on purpose: the rows look up positions as high as 27, which exist only if the list
    // holds 28 entries.
    ASSERT_EQ(stats.Call(v<"Length">).AsReal(), 28);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const Value stat = stats.Call(v<"Find">, c.index);
        EXPECT_STREQ(stat.ClassName(), c.kind);
        // The list entry and the fighter's named member must compare equal, so a reset that walks
        // the list reaches the stats that the rest of the fight reads.
        EXPECT_TRUE(stat == Value(fighter[v<"Stat">])[*c.member].Read());
        EXPECT_DOUBLE_EQ(Get(stat), c.get);
    }
    EXPECT_EQ(StatOf(fighter, v<"Armor">)[v<"MaxArmor">].AsReal(), 1);
    // Each fighter has stats of its own.
    Value other = New(script<"StructFighter">);
    StatOf(fighter, v<"Attack">).Call(v<"Set">, 9);
    EXPECT_EQ(Get(StatOf(other, v<"Attack">)), 0);
}

TEST_F(Stats, ModifiersLastOneFrameAndValueStays) {
    Value fighter = New(script<"StructFighter">);
    Value stat = StatOf(fighter, v<"Heal">);
    // With neutral modifiers the amount comes back unchanged, the baseline for the 12 expected
    // further down.
    EXPECT_EQ(stat.Call(v<"ColculateAdd">, 4).AsReal(), 4);
    stat.Call(v<"Set">, 10);
    stat[v<"Extra">] = 2;
    stat[v<"PercentUp">] = 1.5;
    stat[v<"PercentDown">] = 1.2;
    // (10 + 2) * 1.5 / 1.2 = 15: the extra is added before the percentages scale the sum.
    // GetSource stops after the addition and answers 12.
    EXPECT_DOUBLE_EQ(Get(stat), 15);
    EXPECT_EQ(stat.Call(v<"GetSource">).AsReal(), 12);
    stat[v<"ExtraAdd">] = 1;
    stat[v<"PercentAdd">] = 2;
    // Amounts being added have modifiers of their own: (5 + 1) * 2 = 12. The Extra and PercentUp
    // set above play no part.
    EXPECT_EQ(stat.Call(v<"ColculateAdd">, 5).AsReal(), 12);
    // PreUpdate starts a new frame and puts the modifiers back to neutral, while the 10 given to
    // Set survives it.
    fighter.Call(v<"PreUpdate">);
    EXPECT_EQ(Get(stat), 10);
    EXPECT_EQ(stat.Call(v<"ColculateAdd">, 5).AsReal(), 5);
    // Change and Reduce floor at 0, Set does not; the base Add answers nothing.
    struct Case {
        const char* name;
        const VarName* call;
        double argument;
        double value;
    };
    // Every row starts from 3: Change by -5 and Reduce by 5 would both reach -2 and stop at 0, Set
    // stores -2 as given, and Add reaches 7.
    const Case cases[] = {{"Change", &v<"Change">, -5, 0}, {"Reduce", &v<"Reduce">, 5, 0}, {"Set", &v<"Set">, -2, -2}, {"Add", &v<"Add">, 4, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stat.Call(v<"Set">, 3);
        const Value result = stat.Call(*c.call, c.argument);
        EXPECT_EQ(Value(stat[v<"Value">]).AsReal(), c.value);
        // The base Add returns undefined, whereas the hit-point kind's Add returns the amount
        // really applied, so callers can't rely on a result from every kind.
        if (std::string(c.name) == "Add") {
            EXPECT_TRUE(result.IsUndefined());
        }
    }
}

TEST_F(Stats, HitPointsStayBetweenZeroAndTheMaximum) {
    Value fighter = New(script<"StructFighter">);
    Value hp = StatOf(fighter, v<"Hp">);
    Value max = StatOf(fighter, v<"MaxHp">);
    // Init fills both numbers: the maximum becomes 30 along with the current hit points.
    hp.Call(v<"Init">, 30);
    EXPECT_EQ(Text(hp.Call(v<"GetDrawParameter">)), "30/30");
    hp.Call(v<"Set">, 25);
    // Add answers the change that remained after clamping: 25 + 10 stops at 30, so 5. Likewise -40
    // from 25 stops at 0 and answers -25.
    EXPECT_EQ(hp.Call(v<"Add">, 10).AsReal(), 5);
    EXPECT_EQ(Get(hp), 30);
    hp.Call(v<"Set">, 25);
    EXPECT_EQ(hp.Call(v<"Add">, -40).AsReal(), -25);
    EXPECT_EQ(Get(hp), 0);
    hp.Call(v<"Set">, 25);
    hp.Call(v<"Reduce">, 40);
    EXPECT_EQ(Get(hp), 0);
    // The lost counter takes the full 40 asked for, though only 25 hit points were there to lose.
    EXPECT_EQ(Value(hp[v<"lost">]).AsReal(), 40);
    hp.Call(v<"Set">, 25);
    // Lowering the maximum pulls the hit points down at once, from 25 to 20; raising it again to
    // 40 gives nothing back. A maximum of 0 reads as 1, and the hit points follow it to 1.
    max.Call(v<"Set">, 20);
    EXPECT_EQ(Get(hp), 20);
    max.Call(v<"Set">, 40);
    EXPECT_EQ(Get(hp), 20);
    max.Call(v<"Set">, 0);
    EXPECT_EQ(Get(max), 1);
    EXPECT_EQ(Get(hp), 1);
    max.Call(v<"Set">, 30.2);
    hp.Call(v<"Set">, 17.6);
    // Both numbers lose their fraction instead of being rounded: 17.6 shows as 17, where rounding
    // would give 18.
    EXPECT_EQ(Text(hp.Call(v<"GetDrawParameter">)), "17/30");
    // A maximum raised only for a frame takes the hit points down with it the next frame.
    max.Call(v<"Set">, 30);
    // The extra lifts the limit to 30 + 10, so the oversized Add stops at 40 and not at 30.
    max[v<"Extra">] = 10;
    hp.Call(v<"Add">, 100);
    EXPECT_EQ(Get(hp), 40);
    fighter.Call(v<"PreUpdate">);
    fighter.Call(v<"Update">);
    EXPECT_EQ(Get(hp), 30);
}

TEST_F(Stats, ArmourAbsorbsWithItsStoredValueAndKeepsItsFullMark) {
    Value fighter = New(script<"StructFighter">);
    Value armour = StatOf(fighter, v<"Armor">);
    struct Case {
        double armour, pending, passed, left;
    };
    // Pending 8 against armour 5 passes 3 and empties the armour; pending 3 is swallowed and
    // leaves 2. A negative pending amount becomes 0 and must not add to the armour.
    const Case cases[] = {{5, 8, 3, 0}, {5, 3, 0, 2}, {0, 4, 4, 0}, {5, -3, 0, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pending);
        armour.Call(v<"Set">, c.armour);
        // Written after Set so that the row starts with a mark of 9 whatever Set did to it;
        // ArmorDamaged must then leave it alone.
        armour[v<"MaxArmor">] = 9;
        fighter[v<"getDamage">] = c.pending;
        armour.Call(v<"ArmorDamaged">);
        EXPECT_EQ(Value(fighter[v<"getDamage">]).AsReal(), c.passed);
        EXPECT_EQ(Value(armour[v<"Value">]).AsReal(), c.left);
        EXPECT_EQ(Value(armour[v<"MaxArmor">]).AsReal(), 9);
    }
    armour.Call(v<"Set">, 0);
    armour.Call(v<"Change">, 4);
    // Outside of damage the mark follows the value: it drops from 9 to 4 here, and Reduce by 1
    // takes both to 3.
    EXPECT_EQ(Value(armour[v<"MaxArmor">]).AsReal(), 4);
    armour.Call(v<"Reduce">, 1);
    EXPECT_EQ(Value(armour[v<"Value">]).AsReal(), 3);
    EXPECT_EQ(Value(armour[v<"MaxArmor">]).AsReal(), 3);
    // The bar's text shows the stored value, not the frame's modified one.
    armour[v<"Extra">] = 5;
    EXPECT_EQ(Text(armour.Call(v<"GetDrawParameter">)), "3");
}

TEST_F(Stats, AttackDamageRoundsHalvesToEvenWithSpreadAndCritical) {
    Value fighter = New(script<"StructFighter">);
    Value attack = StatOf(fighter, v<"Attack">);
    Value crit = StatOf(fighter, v<"Crit">);
    struct Case {
        double value, percentUp, nextRange, crit;
        bool useRange;
        double damage;
    };
    // With the spread used, the roll is added before the critical: (10 - 2) * 1.5 = 12. Without
    // it, 10 * 1.5 = 15. An attack of 0 stays 0 even with a roll of 3.
    const Case cases[] = {
        {7, 1.5, 0, 0, false, 10},  // 10.5 -> 10
        {5, 1.5, 0, 0, false, 8},   // 7.5 -> 8
        {10, 1, -2, 0.5, true, 12}, {10, 1, -2, 0.5, false, 15}, {0, 1, 3, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Clears the previous row's percentage first; the row's own modifiers have to be set after
        // this call or they would be wiped.
        fighter.Call(v<"PreUpdate">);
        attack.Call(v<"Set">, c.value);
        attack[v<"PercentUp">] = c.percentUp;
        attack[v<"NextRange">] = c.nextRange;
        crit.Call(v<"Set">, c.crit);
        EXPECT_EQ(attack.Call(v<"Get">, c.useRange).AsReal(), c.damage);
    }
    // The target's vulnerability rounds a second time.
    crit.Call(v<"Set">, 0);
    fighter.Call(v<"PreUpdate">);
    Value target = New(script<"StructFighter">);
    fighter[v<"Target">] = target;
    StatOf(target, v<"Vulnerability">).Call(v<"Set">, 1.5);
    attack.Call(v<"Set">, 5);
    // 5 * 1.5 = 7.5 goes up to 8, while the 3 below gives 4.5 and goes down to 4: halves settle on
    // the even neighbour in both directions.
    EXPECT_EQ(attack.Call(v<"GetCalculated">).AsReal(), 8);
    attack.Call(v<"Set">, 3);
    EXPECT_EQ(attack.Call(v<"GetCalculated">).AsReal(), 4);
}

TEST_F(Stats, SpreadTextAndRangeDefaults) {
    Value fighter = New(script<"StructFighter">);
    Value attack = StatOf(fighter, v<"Attack">);
    struct Case {
        double base, min, max;
        bool maxGiven;
        double rangeMax;
        const char* text;
    };
    // A maximum left out or negative takes the minimum's size, so 10 with 2 shows 8-12, but an
    // explicit 0 is kept and shows 8-10. The low end stops at 0: 1 - 3 shows as 0. Without any
    // spread a single number is shown.
    const Case cases[] = {
        {10, 2, 0, false, 2, "8-12"}, {1, 3, 0, false, 3, "0-4"}, {10, 2, 0, true, 0, "8-10"},
        {10, 2, -4, true, 2, "8-12"}, {0, 0, 5, true, 5, "0-5"},  {6, 0, 0, true, 0, "6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        attack.Call(v<"Set">, c.base);
        // Leaving the argument out and passing 0 mean different things to SetRange, hence two
        // separate calls.
        if (c.maxGiven)
            attack.Call(v<"SetRange">, c.min, c.max);
        else
            attack.Call(v<"SetRange">, c.min);
        EXPECT_EQ(Value(attack[v<"RangeMax">]).AsReal(), c.rangeMax);
        EXPECT_EQ(Text(attack.Call(v<"GetDrawParameter">)), c.text);
    }
    // Rolls stay within the spread, both ends reached; no spread rolls 0.
    attack.Call(v<"SetRange">, 1, 3);
    // One flag for each whole roll from -1 to 3, stored at roll + 1. The fatal range checks in the
    // loop also keep that index inside the array.
    bool seen[5] = {};
    for (int i = 0; i < 200; ++i) {
        attack.Call(v<"SetRandomDamage">);
        const double roll = Value(attack[v<"NextRange">]).AsReal();
        ASSERT_GE(roll, -1);
        ASSERT_LE(roll, 3);
        seen[int(roll) + 1] = true;
    }
    for (bool s : seen) EXPECT_TRUE(s);
    attack.Call(v<"SetRange">, 0, 0);
    attack.Call(v<"SetRandomDamage">);
    EXPECT_EQ(Value(attack[v<"NextRange">]).AsReal(), 0);
    // The frame's extra spread goes with the frame.
    attack[v<"RangeExtraMax">] = 4;
    EXPECT_EQ(attack.Call(v<"GetRangeMax">).AsReal(), 4);
    fighter.Call(v<"PreUpdate">);
    EXPECT_EQ(attack.Call(v<"GetRangeMax">).AsReal(), 0);
}

TEST_F(Stats, AttackTimeNeverReadsBelowOneFrame) {
    Value fighter = New(script<"StructFighter">);
    Value time = StatOf(fighter, v<"AttackTime">);
    struct Case {
        double value, percentDown, get;
        const char* text;
    };
    // 9999 never attacks, and reads as no time whatever scales it (a slowed bomb's is 19998).
    const Case cases[] = {{0.01, 1, 1.0 / 60, "0.0s"}, {2, 2, 1, "1.0s"},          {1.5, 1, 1.5, "1.5s"},
                          {9999, 1, 9999, "0.0s"},     {9999, 0.5, 19998, "0.0s"}, {9999, 2, 4999.5, "0.0s"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        time.Call(v<"Set">, c.value);
        // The percentage divides the time: 2 / 2 = 1, and 9999 / 0.5 = 19998. Each row writes both
        // inputs, so no frame reset is needed in between.
        time[v<"PercentDown">] = c.percentDown;
        EXPECT_DOUBLE_EQ(Get(time), c.get);
        EXPECT_EQ(Text(time.Call(v<"GetDrawParameter">)), c.text);
    }
}

TEST_F(Stats, KindsWithTheirOwnNumbers) {
    Value fighter = New(script<"StructFighter">);
    Value poison = StatOf(fighter, v<"Poisonous">);
    EXPECT_EQ(poison.Call(v<"GetTime">).AsReal(), 1.5);
    poison[v<"TimePercent">] = 2;
    EXPECT_EQ(poison.Call(v<"GetTime">).AsReal(), 3);
    Value meteor = StatOf(fighter, v<"MeteorBoy">);
    EXPECT_EQ(meteor.Call(v<"GetCrit">).AsReal(), 3);
    EXPECT_EQ(meteor.Call(v<"GetTargetCast">).AsReal(), 10);
    // These two are not read back at once; they are there so that the checks after PreUpdate prove
    // the reset to 3 and 10.
    meteor[v<"CritDamageExtra">] = 1;
    meteor[v<"TargetPercent">] = 2;
    Value summon = StatOf(fighter, v<"SummonBoy">);
    summon[v<"ExtraHp">] = 5;
    summon[v<"PercentHp">] = 2;
    summon[v<"Extra">] = 7;
    // (20 + 5) * 2 = 50. The general Extra of 7 does not enter into a summon's hit points.
    EXPECT_EQ(summon.Call(v<"CalculateHp">, 20).AsReal(), 50);
    Value pet = StatOf(fighter, v<"PetBoy">);
    pet[v<"DamageDeal">] = -5;
    // 3 - 5 would be negative and is held at 0.
    EXPECT_EQ(pet.Call(v<"GetDamageDeal">, 3).AsReal(), 0);
    pet[v<"DamageDeal">] = 2;
    pet[v<"DamageDealExtra">] = 1;
    // 3 + 2 + 1 = 6. After PreUpdate the same call gives 5, because DamageDealExtra lasts one
    // frame and DamageDeal stays.
    EXPECT_EQ(pet.Call(v<"GetDamageDeal">, 3).AsReal(), 6);
    fighter.Call(v<"PreUpdate">);
    EXPECT_EQ(poison.Call(v<"GetTime">).AsReal(), 1.5);
    EXPECT_EQ(meteor.Call(v<"GetCrit">).AsReal(), 3);
    EXPECT_EQ(meteor.Call(v<"GetTargetCast">).AsReal(), 10);
    EXPECT_EQ(summon.Call(v<"CalculateHp">, 20).AsReal(), 20);
    // The summon kind resets only its own numbers.
    EXPECT_EQ(Value(summon[v<"Extra">]).AsReal(), 7);
    EXPECT_EQ(pet.Call(v<"GetDamageDeal">, 3).AsReal(), 5);
    // The meta state's card count is read when a fighter is made, not later.
    Instance(32)[v<"CardsPick">] = 6;
    Value later = New(script<"StructFighter">);
    EXPECT_EQ(Get(StatOf(later, v<"CardNumber">)), 6);
    EXPECT_EQ(Get(StatOf(fighter, v<"CardNumber">)), 4);
}

TEST_F(Stats, BulletsFireNewestFirstAndLeaveTheMagazineBeforeFiring) {
    Value fighter = New(script<"StructFighter">);
    Value bullets = StatOf(fighter, v<"Bullet">);
    EXPECT_EQ(Get(bullets), 0);
    // An empty magazine answers noone, and unloading it must do no harm.
    EXPECT_EQ(bullets.Call(v<"GetFirst">).AsReal(), noone);
    bullets.Call(v<"Unload">);
    Value a = New(script<"DoubleRecorder">);
    Value b = New(script<"DoubleRecorder">);
    Value c = New(script<"DoubleRecorder">);
    bullets.Call(v<"Add">, a);
    bullets.Call(v<"Add">, b);
    EXPECT_TRUE(bullets.Call(v<"GetFirst">) == b);
    bullets.Call(v<"Shot">);
    // Firing logs a shot and no end, and the next GetFirst already answers the older bullet, so
    // Shot removes what it fires.
    EXPECT_EQ(Text(b[v<"log">]), "shot;");
    EXPECT_TRUE(bullets.Call(v<"GetFirst">) == a);
    // Given a bullet, Unload ends that one: it logs an end without ever having been shot.
    bullets.Call(v<"Unload">, a);
    EXPECT_EQ(Text(a[v<"log">]), "end;");
    EXPECT_EQ(Get(bullets), 0);
    // Unloading everything ends each bullet, newest first; -4 means everything too.
    for (const Value& bullet : {a, b, c}) bullet[v<"log">] = "";
    for (const Value& bullet : {a, b, c}) bullets.Call(v<"Add">, bullet);
    bullets.Call(v<"Unload">, noone);
    EXPECT_EQ(Get(bullets), 0);
    // The logs were emptied before reloading, so an exact match proves that each bullet was ended
    // once and none was fired.
    for (const Value& bullet : {a, b, c}) EXPECT_EQ(Text(bullet[v<"log">]), "end;");
}

}  // namespace stat_test
}  // namespace game_test
