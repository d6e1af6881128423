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

}  // namespace knight_gear_test
}  // namespace game_test
