// The knight's weapons, head gear and boots, each made from its gear catalogue entry at a level
// and worn by a hero in a fight: the numbers of every level, what each does on the events it
// answers, its badge and the numbers of its text.
#include <string>
#include <vector>

#include "tests/game/spell/spell_world.h"

namespace gear {
RValue& zvs_GlobalScript_GearKnightStock(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace gear

namespace knight_gear_test {

using namespace zvs;

// A stand-in for the card spell Draw: it keeps the list it was asked to draw from.
ZVS_FUNCTION_OF(KnightGearTestDraw, Play) {
    self[v<"asked">] += 1;
    self[v<"from">] = Arg(0);
}

// function KnightGearTestBlade() : GearWeaponAttackUp() constructor: a weapon on the attack
// weapon's base that replaces only InitRarity.
ZVS_CONSTRUCTOR(KnightGearTestBlade) { Inherit(script<"GearWeaponAttackUp">); }
ZVS_METHOD(KnightGearTestBlade, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"AttackValue">] = Arg(0) * 5;
}

}  // namespace knight_gear_test

namespace game_test {
namespace knight_gear_test {

using namespace zvs;
namespace t = ::knight_gear_test;

constexpr double kIdle = 100;

class KnightGear : public SpellWorld {
protected:
    void SetUp() override {
        SpellWorld::SetUp();
        if (HasFatalFailure()) return;
        gears = New(script<"MetaGearStock">);
        hero = Hero(40, 5, kIdle);
        Dress(hero.Get());
        ClearPass();
    }
    // The three placeholders every new hero wears.
    void Dress(const Value& fighter) {
        for (int32_t slot = 0; slot < 3; ++slot) {
            Value placeholder = New(script<"StructGearTemplate">, slot);
            placeholder[v<"Hero">] = fighter;
            placeholder.Call(v<"Equip">);
        }
    }
    // The design's item at a level, made by the gear factory from its catalogue entry (for the
    // fight's hero).
    Value Make(const char* member, int32_t rarity) {
        const Value entry = top->Call(fn<"variable_struct_get">, gears.Get(), member);
        return Call(script<"CreateGear">, entry, rarity);
    }
    Value Wear(const char* member, int32_t rarity) {
        const Value item = Make(member, rarity);
        item.Call(v<"Equip">);
        return item;
    }
    static std::string Badge(const Value& item) { return Text(item.Call(v<"Stat">)); }
    static std::string Said(const Value& item) { return Text(item.Call(v<"Text">)); }
    // A fresh enemy, the hero's target.
    Value Foe(double hp = 100, double attack = 1) {
        const Value enemy = Join("rat", hp, attack, kIdle, "Evil");
        hero.Get().Call(v<"ChooseTarget">, enemy);
        return enemy;
    }
    static double Marks(const Value& fighter) {
        const Value mark = BuffNamed(fighter, "Mark");
        return mark == Value(noone) ? 0 : Value(mark[v<"Number">]).AsReal();
    }
    static double AttackNow(const Value& fighter) { return StatOf(fighter, v<"Attack">).Call(v<"Get">).AsReal(); }
    static double Armour(const Value& fighter) { return Stat(fighter, v<"Armor">); }
    void PreFight() { Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerPreFightStart">); }

    Rooted gears;
    Rooted hero;
};

// Every design of the knight's stock: its entry now makes its own item (a real item, of its slot
// and name), whose numbers follow the level by the rule of its design, levels outside the entry's
// range included; the stock's top-level code names all fifteen constructors.
TEST_F(KnightGear, EachEntryMakesItsItemWithTheNumbersOfEveryLevel) {
    struct Case {
        const char* member;
        const char* item;
        const char* field;
        std::vector<double> byLevel;  // levels 0 to 5
    };
    const Case cases[] = {
        {"WeaponAttackUp", "GearWeaponAttackUp", "AttackValue", {0, 1, 2, 3, 4, 8}},
        {"WeaponAttackSpeed", "GearWeaponAttackSpeed", "AttackSpeed", {0, 0.25, 0.5, 0.75, 1, 1.25}},
        {"WeaponArmor", "GearWeaponArmor", "AttackNumberToProc", {5, 4, 3, 2, 1, 0}},
        {"WeaponArmor", "GearWeaponArmor", "Armor", {4, 4, 4, 4, 4, 4}},
        {"WeaponMark", "GearWeaponMark", "AttackNumberToProc", {5, 4, 3, 2, 1, 0}},
        {"WeaponSlowdown", "GearWeaponSlowdown", "slow", {0.1, 0.2, 0.3, 0.4, 0.5, 0.6}},
        {"WeaponSlowdown", "GearWeaponSlowdown", "time", {1, 1, 1, 1, 1, 1}},
        {"HeadBlockAttackTime", "GearHeadBlockAttackTime", "SpeedUp", {0.4, 0.5, 0.6, 0.7, 0.8, 0.9}},
        {"HeadBlockAttackTime", "GearHeadBlockAttackTime", "Time", {3, 3, 3, 3, 3, 3}},
        {"HeadMaxLives", "GearHeadMaxLives", "MaxHpAdd", {10, 20, 30, 40, 50, 60}},
        {"HeadArmorIncrease", "GearHeadArmorIncrease", "ArmorUp", {1, 2, 4, 8, 16, 32}},
        {"HeadCardDrawArmorUp", "GearHeadCardDrawArmorUp", "ArmorUp", {0, 3, 6, 9, 12, 15}},
        {"HeadArmorBerserk", "GearHeadArmorBerserk", "Attack", {0, 1, 2, 3, 4, 5}},
        {"BootsAddAttack", "GearBootsAddAttack", "AttackAdd", {2, 4, 8, 16, 32, 64}},
        {"BootsAddAttack", "GearBootsAddAttack", "Time", {1, 1, 1, 1, 1, 1}},
        {"BootsArmorUp", "GearBootsArmorUp", "ArmorUp", {4, 6, 8, 10, 12, 14}},
        {"BootsAttack", "GearBootsAttack", "AttackCount", {0, 1, 2, 3, 4, 5}},
        {"BootsTimeMark", "GearBootsTimeMark", "Time", {6, 5, 4, 3, 2, 1}},
        {"BootsDraw", "GearBootsDraw", "DrawCardRarity", {-1, 0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.member) + "." + c.field);
        const Value constructor = ScriptByName(c.item);
        ASSERT_TRUE(constructor.IsMethod());
        const Value entry = top->Call(fn<"variable_struct_get">, gears.Get(), c.member);
        EXPECT_TRUE(Value(entry[v<"Gear">]).IsMethod()) << "no longer refused by name";
        for (int32_t level = 0; level <= 5; ++level) {
            const Value item = Make(c.member, level);
            EXPECT_TRUE(top->Call(fn<"is_instanceof">, item, constructor).AsBool());
            EXPECT_EQ(Text(item.Call(v<"toString">)), "StructGear");
            EXPECT_TRUE(Value(item[v<"Type">]) == Value(entry[v<"Type">]));
            EXPECT_EQ(Text(item[v<"TextType">]) + Text(item[v<"Name">]), c.member);
            EXPECT_NEAR(Value(top->Call(fn<"variable_struct_get">, item, c.field)).AsReal(), c.byLevel[level], 1e-12)
                << "level " << level;
        }
    }
    // Time mark: its buff's period and countdown are set by the level too.
    const Value timeMark = Make("BootsTimeMark", 4);
    EXPECT_EQ(Number(timeMark[v<"GearBuff">][v<"set_time">]), 2);
    EXPECT_EQ(Number(timeMark[v<"GearBuff">][v<"Time">]), 2);

    Obj global(GlobalStruct_Get());
    RValue result;
    result.InitUndefined();
    gear::zvs_GlobalScript_GearKnightStock(global.ptr, global.ptr, result, 0, nullptr);
    for (const Case& c : cases) {
        const Value named = top->Call(fn<"variable_struct_get">, Value(global), c.item);
        EXPECT_TRUE(named.IsMethod()) << c.item;
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, top->NewFrom(named), ScriptByName(c.item)).AsBool()) << c.item;
    }
}


// The attack weapon adds its value times the wearer's attack percent in every update while worn,
// and shows that figure (two decimals when it is not whole); it plays its effect when put on.
TEST_F(KnightGear, TheAttackWeaponAddsItsValueScaledByTheAttackPercent) {
    struct Case {
        int32_t rarity;
        double percent;
        double attack;  // (the hero's 5 + the bonus) * the percent, rounded
        const char* badge;
    };
    for (const Case& c : {Case{4, 1, 9, "4"}, Case{5, 1, 13, "8"}, Case{4, 1.1, 10, "4.40"}}) {
        SCOPED_TRACE(c.badge);
        const Value item = Wear("WeaponAttackUp", c.rarity);
        EXPECT_EQ(Effects(hero.Get()).substr(0, 4), "1040");
        Frames(1);
        // The percent of this moment, as a buff of the hero sets it before the item's update.
        Value attack = StatOf(hero.Get(), v<"Attack">);
        attack[v<"Percent">] = c.percent;
        EXPECT_EQ(Badge(item), c.badge);
        EXPECT_EQ(Said(item), std::string("WeaponAttackUp1 ") + c.badge + " WeaponAttackUp2");
        attack[v<"Extra">] = 0;
        Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerUpdate">);
        EXPECT_EQ(AttackNow(hero.Get()), c.attack);
        item.Call(v<"TakeOff">);
        ClearPass();
        Frames(1);
        EXPECT_EQ(AttackNow(hero.Get()), 5) << "the bonus goes with the item";
    }
}

// A weapon built on the attack weapon that sets only its value shows the attack weapon's text
// and badge with its own value, and adds it.
TEST_F(KnightGear, AWeaponOnTheAttackWeaponsBaseWorksFromItsValueAlone) {
    Value blade = New(script<"KnightGearTestBlade">);
    blade[v<"Rarity">] = 2;
    blade[v<"MetaGear">] = top->Struct({{v<"Available">, 3}});
    blade[v<"Hero">] = hero.Get();
    blade[v<"Type">] = 0;
    blade[v<"Name">] = "Blade";
    blade[v<"TextType">] = "Weapon";
    blade.Call(v<"Init">);
    blade.Call(v<"Equip">);
    Frames(1);
    EXPECT_EQ(AttackNow(hero.Get()), 15);
    EXPECT_EQ(Badge(blade), "10");
    EXPECT_EQ(Said(blade), "WeaponAttackUp1 10 WeaponAttackUp2");
    EXPECT_TRUE(blade.IsInstanceof(script<"GearWeaponAttackUp">));
}

// The speed weapon divides the attack time by 1 + its share while worn.
TEST_F(KnightGear, TheSpeedWeaponRaisesTheAttackTimesDivisor) {
    StatOf(hero.Get(), v<"AttackTime">).Call(v<"Set">, 3);
    const Value item = Wear("WeaponAttackSpeed", 2);
    EXPECT_EQ(Effects(hero.Get()).substr(0, 3), "611");
    Frames(1);
    EXPECT_DOUBLE_EQ(Stat(hero.Get(), v<"AttackTime">), 2);
    EXPECT_EQ(Badge(item), "50%");
    EXPECT_EQ(Said(item), "WeaponAttackSpeed1 50 WeaponAttackSpeed2");
    item.Call(v<"TakeOff">);
    ClearPass();
    Frames(1);
    EXPECT_DOUBLE_EQ(Stat(hero.Get(), v<"AttackTime">), 3);
}

// The weapons that act before each attack: armour or a mark every few attacks (the badge counts
// toward the goal), and a slow on the target before every one.
TEST_F(KnightGear, TheCountingWeaponsActOnEveryFewAttacksAndTheSlowOnEach) {
    struct Case {
        const char* member;
        int32_t rarity, attacks;
        double armour, marks, slows;
        const char* badge;
    };
    const Case cases[] = {
        {"WeaponArmor", 3, 1, 0, 0, 0, "1/2"},
        {"WeaponArmor", 3, 2, 4, 0, 0, "0/2"},
        {"WeaponArmor", 3, 6, 12, 0, 0, "0/2"},
        {"WeaponArmor", 1, 3, 0, 0, 0, "3/4"},
        {"WeaponMark", 4, 1, 0, 1, 0, "0/1"},
        {"WeaponMark", 4, 3, 0, 3, 0, "0/1"},
        {"WeaponMark", 1, 4, 0, 1, 0, "0/4"},
        {"WeaponSlowdown", 0, 2, 0, 0, 2, "10%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.member) + " " + std::to_string(c.rarity) + " x" + std::to_string(c.attacks));
        hero = Hero(1000, 1, kIdle);
        Dress(hero.Get());
        const Value item = Wear(c.member, c.rarity);
        const Value rat = Foe(1000);
        for (int32_t i = 0; i < c.attacks; ++i) hero.Get().Call(v<"Attack">);
        EXPECT_EQ(Armour(hero.Get()), c.armour);
        EXPECT_EQ(Marks(rat), c.marks);
        EXPECT_EQ(CountNamed(rat, "SpdDown"), c.slows);
        EXPECT_EQ(Badge(item), c.badge);
    }
    // The slow: its strength and time, without the effect on the target.
    const Value rat = Foe(1000);
    const Value slow = Wear("WeaponSlowdown", 0);
    hero.Get().Call(v<"Attack">);
    const Value buff = BuffNamed(rat, "SpdDown");
    EXPECT_NEAR(Number(buff[v<"AttackCoeff">]), 0.1, 1e-12);
    EXPECT_EQ(Number(buff[v<"SetTime">]), 1);
    EXPECT_EQ(Effects(rat).find("611"), std::string::npos);
    EXPECT_EQ(Shown(slow.Call(v<"GetNum">)), "[10,1]");
    // The texts: the goal, and for armour the gain the wearer would get.
    StatOf(hero.Get(), v<"Armor">)[v<"PercentAdd">] = 2;
    EXPECT_EQ(Said(Make("WeaponArmor", 3)), "WeaponArmor1 2 WeaponArmor2 8 WeaponArmor3");
    EXPECT_EQ(Said(Make("WeaponMark", 2)), "WeaponMark1 3 WeaponMark2");
    EXPECT_EQ(Text(Make("WeaponMark", 2).Call(v<"TextStats">)), Text(Spell(hero.Get(), v<"Mark">).Call(v<"Text">)));
}

// The count lives on the item's buff: a fight's end leaves it, taking the item off and putting it
// on again starts it from 0.
TEST_F(KnightGear, ACountCarriesOverFightsButNotAReEquip) {
    for (const char* member : {"WeaponArmor", "WeaponMark"}) {
        SCOPED_TRACE(member);
        const Value item = Wear(member, 1);
        Foe(1000);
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
    }
}


// The blocking head item: every hit stopped by a block charge, or of positive damage landing on
// armour, gives a speed-up share of its own for 3 seconds of fighting (no effect); a dodged hit
// and one on a wearer with neither block nor armour give nothing.
TEST_F(KnightGear, TheBlockingHeadItemSpeedsUpAfterEveryBlockedHit) {
    struct Case {
        const char* name;
        double block, armour, dodge, damage;
        int32_t speedUps;
    };
    const Case cases[] = {
        {"a hit on armour", 0, 5, 0, 3, 1},
        {"a hit stopped by a block", 1, 0, 0, 3, 1},
        {"a hit of no damage on armour", 0, 5, 0, 0, 0},
        {"a dodged hit", 1, 5, 1, 3, 0},
        {"a hit with neither", 0, 0, 0, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hero = Hero(1000, 1, kIdle);
        Dress(hero.Get());
        const Value item = Wear("HeadBlockAttackTime", 1);
        StatOf(hero.Get(), v<"Block">).Call(v<"Set">, c.block);
        StatOf(hero.Get(), v<"Armor">).Call(v<"Set">, c.armour);
        StatOf(hero.Get(), v<"Dodge">).Call(v<"Set">, c.dodge);
        Effects(hero.Get());
        hero.Get().Call(v<"GetDamage">, c.damage);
        EXPECT_EQ(CountNamed(hero.Get(), "SpdUp"), c.speedUps);
        if (c.speedUps == 0) continue;
        EXPECT_EQ(Effects(hero.Get()).find("611"), std::string::npos);
        StatOf(hero.Get(), v<"Block">).Call(v<"Set">, c.block);
        hero.Get().Call(v<"GetDamage">, c.damage);
        EXPECT_EQ(CountNamed(hero.Get(), "SpdUp"), 2) << "two hits, two shares";
        StatOf(hero.Get(), v<"Dodge">).Call(v<"Set">, 0);
        StatOf(hero.Get(), v<"AttackTime">).Call(v<"Set">, 4);
        Frames(1);
        EXPECT_DOUBLE_EQ(Stat(hero.Get(), v<"AttackTime">), 2) << "1 + 0.5 + 0.5";
        Frames(179);
        EXPECT_EQ(CountNamed(hero.Get(), "SpdUp"), 0) << "3 seconds";
    }
    const Value item = Make("HeadBlockAttackTime", 1);
    EXPECT_EQ(Badge(item), "50%");
    EXPECT_EQ(Shown(item.Call(v<"GetNum">)), "[50,3]");
    EXPECT_EQ(Said(item), "HeadBlockAttackTime1 50 HeadBlockAttackTime2 3 HeadBlockAttackTime3");
    EXPECT_EQ(Text(item.Call(v<"TextStats">)), "Blocking\n");
}

// More maximum health while worn; as much health with every equip, and none taken on taking it
// off beyond the new maximum.
TEST_F(KnightGear, TheHealthHeadItemRaisesTheMaximumAndHealsOnEveryEquip) {
    const Value item = Wear("HeadMaxLives", 2);
    EXPECT_EQ(Hp(hero.Get()), 70) << "40 + 30 at once";
    Frames(2);
    EXPECT_EQ(Stat(hero.Get(), v<"MaxHp">), 70);
    EXPECT_EQ(Hp(hero.Get()), 70);
    EXPECT_EQ(Badge(item), "30");
    EXPECT_EQ(Said(item), "HeadMaxLives1 30 HeadMaxLives2");
    StatOf(hero.Get(), v<"Hp">).Call(v<"Set">, 20);
    item.Call(v<"TakeOff">);
    ClearPass();
    Frames(1);
    EXPECT_EQ(Stat(hero.Get(), v<"MaxHp">), 40);
    EXPECT_EQ(Hp(hero.Get()), 20);
    item.Call(v<"Equip">);
    EXPECT_EQ(Hp(hero.Get()), 50) << "another 30";
}

// Every armour gain is larger by the head item's amount, before the gain's percent; the boots'
// fight-start armour shows what it would give with it (a level-1 head item adds 2).
TEST_F(KnightGear, TheArmourHeadItemEnlargesEveryArmourGain) {
    const Value head = Wear("HeadArmorIncrease", 3);
    EXPECT_EQ(Badge(head), "8");
    EXPECT_EQ(Said(head), "HeadArmorIncrease1 8 HeadArmorIncrease2");
    Frames(1);
    Spell(hero.Get(), v<"ArmorUp">).Call(v<"Play">, 4);
    EXPECT_EQ(Armour(hero.Get()), 12);
    head.Call(v<"TakeOff">);
    ClearPass();
    StatOf(hero.Get(), v<"Armor">).Call(v<"Set">, 0);
    Wear("HeadArmorIncrease", 1);
    const Value boots = Wear("BootsArmorUp", 1);
    Frames(1);
    EXPECT_EQ(Badge(boots), "8");
    EXPECT_EQ(Said(boots), "BootsArmorUp1 8 BootsArmorUp2");
    PreFight();
    EXPECT_EQ(Armour(hero.Get()), 8) << "6 + 2";
}

// Drawing a card with the attack tag (alone or among others) gives armour; any other card none.
TEST_F(KnightGear, TheCardHeadItemGivesArmourForDrawnAttackCards) {
    const Value item = Wear("HeadCardDrawArmorUp", 2);
    EXPECT_EQ(Badge(item), "6");
    EXPECT_EQ(Said(item), "HeadCardDrawArmorUp1 6 HeadCardDrawArmorUp2");
    struct Case {
        Value type;
        double armour;
    };
    Value tags = top->Call(fn<"array_create">, 0);
    tags.Push(3);
    tags.Push(2);
    const Case cases[] = {{Value(2), 6}, {Value(3), 0}, {tags, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Text(c.type));
        StatOf(hero.Get(), v<"Armor">).Call(v<"Set">, 0);
        const Value card = top->Struct({{v<"Type">, c.type}});
        Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerDrawCard">, card);
        EXPECT_EQ(Armour(hero.Get()), c.armour);
    }
}

// Berserk and more attack while the wearer has armour (above 0.5): the phase begins in the first
// update with armour, stays, and ends in the first update without it, which still adds the bonus
// (the bonus is added before the end is seen); each phase is a berserk effect of its own, which
// taking the item off leaves.
TEST_F(KnightGear, TheBerserkHeadItemRunsAPhaseWhileArmourLasts) {
    const Value item = Wear("HeadArmorBerserk", 4);
    struct Step {
        double armour;
        int32_t berserks;  // after the frame and its clear pass
        double attack;
    };
    const Step steps[] = {{0, 0, 5}, {5, 1, 9}, {5, 1, 9}, {0, 0, 9}, {0.4, 0, 5}, {2, 1, 9}};
    int32_t frame = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(frame++);
        StatOf(hero.Get(), v<"Armor">).Call(v<"Set">, s.armour);
        Frames(1);
        EXPECT_EQ(CountNamed(hero.Get(), "Berserk"), s.berserks);
        EXPECT_EQ(AttackNow(hero.Get()), s.attack);
    }
    EXPECT_EQ(Badge(item), "-4") << "no badge";
    EXPECT_EQ(Said(item), "HeadArmorBerserk1 4 HeadArmorBerserk2");
    EXPECT_EQ(Text(item.Call(v<"TextStats">)), Text(Spell(hero.Get(), v<"Berserk">).Call(v<"Text">)));
    item.Call(v<"TakeOff">);
    Frames(2);
    EXPECT_EQ(CountNamed(hero.Get(), "Berserk"), 1) << "the effect is the wearer's";
    EXPECT_EQ(AttackNow(hero.Get()), 5);
}


// The fight-beginning boots act again in every fight while worn: an attack bonus through the
// first second of fighting (with its effect), and armour.
TEST_F(KnightGear, TheFightBeginningBootsActInEveryFight) {
    const Value attack = Wear("BootsAddAttack", 2);
    EXPECT_EQ(Badge(attack), "8");
    EXPECT_EQ(Said(attack), "BootsAddAttack1 8 BootsAddAttack2 1 BootsAddAttack3");
    for (int32_t fight = 0; fight < 2; ++fight) {
        SCOPED_TRACE(fight);
        Effects(hero.Get());
        PreFight();
        EXPECT_EQ(Effects(hero.Get()), "1040");
        Frames(1);
        EXPECT_EQ(AttackNow(hero.Get()), 13);
        Frames(59);
        EXPECT_EQ(AttackNow(hero.Get()), 13) << "within the second";
        Frames(2);
        EXPECT_EQ(AttackNow(hero.Get()), 5);
        EndFight();
    }
    // The bonus asks the item: a changed AttackAdd counts at once.
    PreFight();
    attack[v<"AttackAdd">] = 3;
    Frames(1);
    EXPECT_EQ(AttackNow(hero.Get()), 8);
    EndFight();

    const Value armour = Wear("BootsArmorUp", 1);
    EXPECT_EQ(Badge(armour), "6");
    for (int32_t fight = 1; fight <= 2; ++fight) {
        PreFight();
        EXPECT_EQ(Armour(hero.Get()), 6 * fight);
    }
}

// The attacking boots attack random members of the other side when the fight starts, as many
// times as their count, and leave the wearer's target as it was; with nobody there they make no
// attack.
TEST_F(KnightGear, TheAttackingBootsStrikeRandomEnemiesAtFightStart) {
    const Value item = Wear("BootsAttack", 3);
    EXPECT_EQ(Badge(item), "3");
    EXPECT_EQ(Said(item), "BootsAttack3");
    const Value buddy = Join("squire", 100, 1, kIdle);
    hero.Get().Call(v<"ChooseTarget">, buddy);
    Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerFightStart">);
    EXPECT_TRUE(Value(hero.Get()[v<"Target">]) == buddy) << "nobody to attack";
    EXPECT_EQ(Hp(buddy), 100);

    const Value rat = Join("rat", 1000, 1, kIdle, "Evil");
    hero.Get().Call(v<"ChooseTarget">, buddy);
    Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerFightStart">);
    EXPECT_EQ(Hp(rat), 985) << "three attacks of 5";
    EXPECT_TRUE(Value(hero.Get()[v<"Target">]) == buddy);
    const Value bat = Join("bat", 1000, 1, kIdle, "Evil");
    for (int32_t fight = 0; fight < 10; ++fight) Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerFightStart">);
    EXPECT_EQ(Hp(rat) + Hp(bat), 2000 - 15 - 150) << "thirty more attacks between the two";
    EXPECT_LT(Hp(bat), 1000) << "each attack picks anew";
    EXPECT_LT(Hp(rat), 985);
}

// The marking boots mark the wearer's target after every period of fighting, counted from the
// equip; a fight's end keeps the time left; the game's time scale runs the period faster.
TEST_F(KnightGear, TheMarkingBootsMarkOnATimerThatOutlivesTheFight) {
    const Value rat = Foe(1000);
    const Value item = Wear("BootsTimeMark", 4);
    EXPECT_EQ(Badge(item), "2.0s");
    EXPECT_EQ(Said(item), "BootsTimeMark1 2 BootsTimeMark2");
    EXPECT_EQ(Text(item.Call(v<"TextStats">)), Text(Spell(hero.Get(), v<"Mark">).Call(v<"Text">)));
    Frames(119);
    EXPECT_EQ(Marks(rat), 0);
    EXPECT_EQ(Badge(item), "0.0s");
    Frames(1);
    EXPECT_EQ(Marks(rat), 1);
    EXPECT_EQ(Badge(item), "2.0s");
    Frames(90);
    EXPECT_EQ(Badge(item), "0.5s");
    EndFight();
    EXPECT_EQ(Badge(item), "0.5s") << "the fight's end leaves the countdown";
    EXPECT_EQ(Marks(rat), 0) << "marks last their fight";
    Frames(29);
    EXPECT_EQ(Marks(rat), 0);
    Frames(1);
    EXPECT_EQ(Marks(rat), 1) << "half a second into the next fight";
    Obj{GlobalStruct_Get()}[v<"TimeCoefficient">] = 2;
    Frames(60);
    EXPECT_EQ(Marks(rat), 2) << "2 seconds in 60 frames";
    item.Call(v<"TakeOff">);
    ClearPass();
    item.Call(v<"Equip">);
    EXPECT_EQ(Badge(item), "2.0s") << "a new equip starts a full period";
}

// The drawing boots draw from the run pool's list of their level before every fight (the levels
// outside the four lists from the nearest one); they show no badge.
TEST_F(KnightGear, TheDrawingBootsDrawFromTheListOfTheirLevel) {
    Value pool = top->Struct({});
    const char* lists[] = {"CardsBase", "CardsCommon", "CardsRare", "CardsMythical"};
    for (const char* list : lists) {
        Value named = New(script<"List">);
        named[v<"Name">] = list;
        top->Call(fn<"variable_struct_set">, pool, list, named);
    }
    Obj{GlobalStruct_Get()}[v<"StaffControl">] = pool;
    struct Case {
        int32_t rarity;
        const char* list;
    };
    const Case cases[] = {{1, "CardsBase"}, {2, "CardsCommon"}, {3, "CardsRare"}, {4, "CardsMythical"},
                          {0, "CardsBase"}, {5, "CardsMythical"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rarity);
        hero = Hero();
        Dress(hero.Get());
        Value draw = top->Struct({{v<"asked">, 0}});
        draw[v<"Play">] = top->Method(t::m::KnightGearTestDraw::Play, draw.Object());
        Value spells = hero.Get()[v<"Spell">];
        spells[v<"Draw">] = draw;
        const Value item = Wear("BootsDraw", c.rarity);
        EXPECT_EQ(Badge(item), "-4");
        EXPECT_EQ(Said(item), "BootsDraw" + std::to_string(c.rarity));
        PreFight();
        PreFight();
        EXPECT_EQ(Number(draw[v<"asked">]), 2) << "one card a fight";
        EXPECT_EQ(Text(Value(draw[v<"from">])[v<"Name">]), c.list);
    }
}

}  // namespace knight_gear_test
}  // namespace game_test
