// The gear catalogue against its table: 116 designs in Id order, their classes, rarities,
// numbers, prices and starting states, the two naming exceptions, the designs described by
// alternatives, and the item constructors found by name.
#include <set>
#include <string>
#include <vector>

#include "runner/script/registry/function_registry.h"
#include "tests/game/meta/meta_world.h"
#include "tests/support/user_locale.h"

namespace game_test {
namespace gear_catalogue_test {

using namespace zvs;

// The game data as far as the icons go: a sprite of its own for the mark weapon alone.
void FakeAssetIndex(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    const char* name = argc > 0 ? RValue_StringText(args[0]) : nullptr;
    result.InitReal(name && std::string(name) == "sGearWeaponMark" ? 1400 : -1);
}

class GearCatalogueTest : public MetaWorld {
protected:
    void SetUp() override {
        MetaWorld::SetUp();
        // No text sheets: a text is its key.
        Obj global(GlobalStruct_Get());
        global[v<"GameText">] = top->Call(fn<"ds_map_create">);
        global[v<"TargetLanguage">] = "EN";
        gears = New(script<"MetaGearStock">);
    }
    Value Design(const char* member) { return Member(gears, member); }
    static std::vector<double> Numbers(const Value& array) {
        std::vector<double> out;
        for (int32_t i = 0; i < array.Length(); ++i) out.push_back(array[i].AsReal());
        return out;
    }
    Value gears;
};

TEST_F(GearCatalogueTest, EveryDesignIsListedInIdOrderWithItsStartingState) {
    const Value all = gears[v<"All">];
    ASSERT_EQ(all.Call(v<"Length">).AsInt32(), 116);
    EXPECT_EQ(Value(gears[v<"Id">]).AsInt32(), 116);
    EXPECT_EQ(Value(gears[v<"BarelyGear">]).Call(v<"Length">).AsInt32(), 0);
    int priced = 0, free = 0, locked = 0;
    std::set<double> icons;
    std::set<std::string> saveKeys;
    for (int32_t i = 0; i < 116; ++i) {
        const Value entry = all.Call(v<"Find">, i);
        SCOPED_TRACE(Text(entry[v<"Name">]));
        EXPECT_EQ(Value(entry[v<"Id">]).AsInt32(), i);
        // Reached by its member too: slot word and name, but Excalibur, which borrows a name.
        const std::string member = Text(entry[v<"TextType">]) + Text(entry[v<"Name">]);
        if (i == 115) {
            EXPECT_EQ(member, "WeaponAttackUp");
        } else {
            EXPECT_TRUE(Design(member.c_str()) == entry);
        }
        const int32_t available = Value(entry[v<"Available">]).AsInt32();
        const int32_t price = Value(entry[v<"Price">]).AsInt32();
        priced += available == 1;
        free += available == 2;
        locked += available == 0;
        // Priced designs are for sale; free ones are owned, but the locked turtle weapon.
        EXPECT_EQ(available, price > 0 ? 1 : member == "WeaponNinjaTurtle" ? 0 : 2);
        EXPECT_TRUE(icons.insert(Value(entry[v<"Sprite">]).AsReal()).second) << "an icon of its own";
        saveKeys.insert(member + "Available");
    }
    EXPECT_EQ(priced, 70);
    EXPECT_EQ(free, 45);
    EXPECT_EQ(locked, 1);
    // Excalibur and AttackUp share one saved key.
    EXPECT_EQ(saveKeys.size(), 115u);
}

TEST_F(GearCatalogueTest, DesignsCarryTheirTableRows) {
    struct Row {
        const char* member;
        int id;
        std::vector<double> classes;  // one: a number
        std::vector<double> rarities;
        int type;
        int price;
        const char* name;
    };
    const Row rows[] = {
        {"WeaponAttackUp", 0, {0, 5, 7}, {1, 2, 3, 4, 5}, 0, 300, "AttackUp"},
        {"BootsDraw", 14, {0, 4, 5, 7, 6}, {1, 2, 3, 4}, 2, 350, "Draw"},
        {"WeaponAttackChanceMaim", 15, {1}, {0, 1, 2}, 0, 0, "AttackChanceMaim"},
        {"HeadChangeLeftCard", 37, {3, 7}, {2, 4}, 1, 400, "ChangeLeftCard"},
        {"BootsDoublePlay", 41, {3, 8, 7}, {1, 2, 3, 4}, 2, 200, "DoublePlay"},
        {"HeadKillStreakAttackUp", 46, {4, 3, 2, 6}, {1, 2, 3, 4}, 1, 1000, "KillStreakAttackUp"},
        {"BootsDrawAmmo", 50, {4}, {0, 2}, 2, 0, "DrawAmmo"},
        {"WeaponCast", 60, {7}, {0, 1, 2}, 0, 0, "Cast"},
        {"HeadDrawAnySummonCard", 74, {8, 7}, {3}, 1, 15, "DrawAnySummonCard"},
        {"WeaponPetSpell", 78, {6}, {2, 3, 4, 5}, 0, 200, "PetSpell"},
        {"WeaponAttackTurretBuffed", 87, {9}, {0, 1, 2}, 0, 0, "AttackTurretBuffed"},
        {"WeaponDebuffAttackUp", 96, {10}, {0, 1, 2}, 0, 0, "DebuffAttackUp"},
        {"BootsParrySplash", 112, {12}, {2, 3, 4, 5}, 2, 0, "ParrySplash"},
        {"WeaponShowel", 113, {15}, {3}, 0, 0, "Showel"},
        {"WeaponNinjaTurtle", 114, {2, 1}, {1, 2, 3, 4}, 0, 0, "NinjaTurtle"},
        {"WeaponExcalibur", 115, {15}, {2, 5}, 0, 0, "AttackUp"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.member);
        const Value entry = Design(r.member);
        EXPECT_EQ(Value(entry[v<"Id">]).AsInt32(), r.id);
        const Value classes = entry[v<"Class">];
        if (r.classes.size() == 1) {
            EXPECT_EQ(classes.AsReal(), r.classes[0]);
        } else {
            EXPECT_EQ(Numbers(classes), r.classes);
        }
        EXPECT_EQ(Value(entry[v<"MainClass">]).AsReal(), r.classes[0]);
        EXPECT_EQ(Numbers(entry[v<"Rarity">]), r.rarities);
        EXPECT_EQ(Value(entry[v<"Type">]).AsInt32(), r.type);
        EXPECT_EQ(Value(entry[v<"Price">]).AsInt32(), r.price);
        EXPECT_EQ(Text(entry[v<"Name">]), r.name);
    }
}

TEST_F(GearCatalogueTest, GroupsRunByMainClassWeaponsHeadsBoots) {
    struct Group {
        int first, last, mainClass;
    };
    const Group groups[] = {{0, 14, 0},  {15, 23, 1},  {24, 32, 2},   {33, 41, 3},   {42, 50, 4},
                            {51, 59, 5}, {60, 67, 7},  {68, 77, 8},   {78, 86, 6},   {87, 95, 9},
                            {96, 103, 10}, {104, 112, 12}};
    const Value all = gears[v<"All">];
    for (const Group& g : groups) {
        SCOPED_TRACE(g.mainClass);
        int lastType = 0;
        for (int i = g.first; i <= g.last; ++i) {
            const Value entry = all.Call(v<"Find">, i);
            EXPECT_EQ(Value(entry[v<"MainClass">]).AsInt32(), g.mainClass) << i;
            const int type = Value(entry[v<"Type">]).AsInt32();
            EXPECT_GE(type, lastType) << i;
            lastType = type;
        }
    }
}

TEST_F(GearCatalogueTest, DescriptionsTakeTheNumbersOrTheAlternatives) {
    struct Case {
        const char* member;
        const char* text;  // with no sheet each piece is its key
    };
    const Case cases[] = {
        {"WeaponMark", "WeaponMark1 #r1#4#0#/#r2#3#0#/#r3#2#0#/#r4#1#0# WeaponMark2"},
        {"WeaponArmor", "WeaponArmor1 #r1#4#0#/#r2#3#0#/#r3#2#0#/#r4#1#0# WeaponArmor2 #r1#4#0# WeaponArmor3"},
        {"WeaponAttackSpeedIfHpChange",
         "WeaponAttackSpeedIfHpChange1 #r1#50#0#/#r2#100#0#/#r3#150#0#/#r4#200#0# WeaponAttackSpeedIfHpChange2 #r1#3#0# "
         "WeaponAttackSpeedIfHpChange3 #r1#10#0# WeaponAttackSpeedIfHpChange4"},
        {"BootsRadiance", "BootsRadiance1 #r0#1#0#/#r1#1.50#0#/#r2#2#0#/#r3#4#0# BootsRadiance2"},
        {"HeadGetDamageGiveBlock",
         "HeadGetDamageGiveBlock1 #r0#20#0#/#r1#25#0#/#r2#30#0#/#r3#35#0#/#r4#40#0#/#r5#50#0# HeadGetDamageGiveBlock2"},
        {"HeadDrawAnySummonCard", "HeadDrawAnySummonCard"},
        {"WeaponShowel", "WeaponShowel1 #r3#20#0# WeaponShowel2"},
        {"WeaponExcalibur", "WeaponAttackUp1 #r2#4#0#/#r5#10#0# WeaponAttackUp2"},
        {"BootsAttack", "BootsAttack1\nBootsAttack2\nBootsAttack3"},
        {"BootsDraw", "BootsDraw1\nBootsDraw2\nBootsDraw3\nBootsDraw4"},
        {"BootsDrawAmmo", "BootsDrawAmmo0\nBootsDrawAmmo3"},
        {"WeaponNinjaTurtle", "WeaponNinjaTurtle1\nWeaponNinjaTurtle2\nWeaponNinjaTurtle3\nWeaponNinjaTurtle4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        EXPECT_EQ(Text(Design(c.member).Call(v<"Text">)), c.text);
    }
}

// A stock built again after a library set the user's locale for the whole process (a restart
// after the desktop's file chooser) reads its table's fractions with the decimal point.
TEST_F(GearCatalogueTest, AStockBuiltInTheUsersLocaleReadsItsFractions) {
    const test_support::UserLocale german;
    ASSERT_TRUE(german.Taken());
    gears = New(script<"MetaGearStock">);
    EXPECT_EQ(Numbers(Design("BootsRadiance")[v<"Values">]), (std::vector<double>{1, 1.5, 2, 4}));
    EXPECT_EQ(Numbers(Design("HeadIncreaseCombo")[v<"Values">]), (std::vector<double>{0.2, 0.3, 0.4}));
}

TEST_F(GearCatalogueTest, ItemConstructorsAreFoundByNameOrKeptAsTheirNames) {
    struct Case {
        const char* member;
        const char* item;
    };
    const Case cases[] = {
        {"WeaponAttackUp", "GearWeaponAttackUp"},
        {"BootsDoublePlay", "GearHeadDoublePlay"},  // the head item makes the boots design
        {"WeaponExcalibur", "GearWeaponExcalibur"},
        {"WeaponShowel", "GearWeaponShowel"},
    };
    // The constructor where the program has it, else its name (the item factory refuses that,
    // naming it: meta_object_test).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        const Value gear = Design(c.member)[v<"Gear">];
        if (ScriptByName(c.item).IsMethod()) {
            EXPECT_TRUE(gear.IsMethod());
        } else {
            EXPECT_EQ(Text(gear), c.item);
        }
    }
}

TEST_F(GearCatalogueTest, ABuildLeavesNothingOfTheOneBefore) {
    Design("WeaponShowel")[v<"Available">] = 3;
    gears[v<"BarelyGear">].Call(v<"Add">, Design("WeaponShowel"));
    gears = New(script<"MetaGearStock">);
    EXPECT_EQ(Value(Design("WeaponShowel")[v<"Available">]).AsInt32(), 2);
    EXPECT_EQ(Value(gears[v<"BarelyGear">]).Call(v<"Length">).AsInt32(), 0);
    EXPECT_EQ(Value(Design("WeaponShowel")[v<"Id">]).AsInt32(), 113);
}

// A design whose own icon ("sGear" + member) the game data holds takes it; the others keep
// their numbered slots.
TEST_F(GearCatalogueTest, ADesignTakesItsOwnIconWhereTheGameDataHasOne) {
    Function_Replace("asset_get_index", FakeAssetIndex);
    gears = New(script<"MetaGearStock">);
    EXPECT_EQ(Value(Design("WeaponMark")[v<"Sprite">]).AsInt32(), 1400);
    EXPECT_EQ(Value(Design("WeaponArmor")[v<"Sprite">]).AsInt32(), 1103);
}

}  // namespace gear_catalogue_test
}  // namespace game_test
