// The potion base: every written entry makes its potion at the level chosen on the entry, named
// for that level's text and drawn without a number; a potion taken off and equipped again (as a
// hero change does) acts again on the new hero, once on each of its lists.
#include <string>

#include "tests/game/potion/potion_world.h"

namespace potion {
RValue& zvs_GlobalScript_PotionStock(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace potion

namespace game_test {
namespace potion_test {

using namespace zvs;

class PotionBase : public PotionWorld {};

// Each level of each potion: its level, its icon frame, its game text's key, no number on the
// icon, and its constructor bound under its own name.
TEST_F(PotionBase, EachEntryMakesItsPotionAtTheChosenLevel) {
    struct Case {
        const char* key;
        const char* item;
        int32_t levels;
    };
    const Case cases[] = {
        {"CardPotion", "PotionCard", 3},
        {"RebornPotion", "PotionReborn", 3},
        {"DamagePotion", "PotionIncreaseDamage", 3},
        {"EventPotion", "PotionEvent", 2},
        {"EarnPotion", "PotionIncreaseEarn", 1},
        {"BulletTimePotion", "PotionBulletTimeStopGame", 1},
        {"ChangeArtifactsPullPotion", "PotionChangeArtifactsPull", 1},
        {"RerollPotion", "PotionReroll", 1},
        {"RoboPotion", "PotionSummonRobot", 2},
        {"ZevivuPotion", "PotionZevivu", 1},
        {"EquipPotion", "PotionEquip", 1},
        {"TimeSpeedPotion", "PotionTimeSpeed", 1},
        {"ChangeHeroPotion", "PotionChangeHero", 1},
        {"LagPotion", "PotionLag", 1},
    };
    Obj global(GlobalStruct_Get());
    RValue result;
    result.InitUndefined();
    potion::zvs_GlobalScript_PotionStock(global.ptr, global.ptr, result, 0, nullptr);
    for (const Case& c : cases) {
        const Value constructor = ScriptByName(c.item);
        ASSERT_TRUE(constructor.IsMethod()) << c.item;
        EXPECT_TRUE(top->Call(fn<"variable_struct_get">, Value(global), c.item).IsMethod()) << c.item;
        EXPECT_EQ(Value(PotionEntry(c.key)[v<"Price">]).Length(), c.levels);
        for (int32_t lvl = 1; lvl <= c.levels; ++lvl) {
            SCOPED_TRACE(std::string(c.key) + " " + std::to_string(lvl));
            const Value potion = Brew(c.key, lvl);
            EXPECT_TRUE(top->Call(fn<"is_instanceof">, potion, constructor).AsBool());
            EXPECT_TRUE(potion.IsInstanceof(script<"StructPotion">));
            EXPECT_TRUE(potion.IsInstanceof(script<"StructArtifact">));
            EXPECT_EQ(Number(potion[v<"Lvl">]), lvl);
            EXPECT_EQ(Number(potion[v<"Index">]), lvl - 1);
            const std::string key = std::string(c.key) + "Description" + std::to_string(lvl);
            EXPECT_EQ(Text(potion[v<"Name">]), key);
            EXPECT_EQ(Text(potion.Call(v<"Text">)), key) << "a game text, no number filled in";
            EXPECT_EQ(Number(potion.Call(v<"Stat">)), noone);
            EXPECT_FALSE(Value(potion[v<"Activated">]).AsBool());
        }
    }
    const Value bare = top->NewFrom(ScriptByName("PotionCard"));
    EXPECT_EQ(Number(bare[v<"Lvl">]), 0);
}

// Taken off and equipped again on a new hero: each buff is on none of its lists twice, active once
// on the new hero and owned by it, and the potion is in the new hero's artifacts.
TEST_F(PotionBase, EquippedAgainOnANewHeroEachPotionActsOnceMore) {
    const Value card = Drink("CardPotion", 1);
    const Value damage = Drink("DamagePotion", 2);
    const Value earn = Drink("EarnPotion", 1);
    const Value reroll = Drink("RerollPotion", 1);
    const Value speed = Drink("TimeSpeedPotion", 1);
    ChangeHero({card, damage, earn, reroll, speed});
    const std::string held = Held();
    EXPECT_EQ(held, "CardPotionDescription1,DamagePotionDescription2,EarnPotionDescription1,RerollPotionDescription1,"
                    "TimeSpeedPotionDescription1");
    for (const Value& potion : {card, damage, earn, reroll, speed}) {
        SCOPED_TRACE(Text(potion[v<"Name">]));
        const Value buff = potion[v<"ArtifactBuff">];
        EXPECT_TRUE(Value(buff[v<"Owner">]) == hero.Get());
        const Value lists = Value(buff[v<"ClearList">]).Call(v<"GetArray">);
        for (Value list : lists.Elements()) {
            int32_t times = 0;
            for (Value member : list.Call(v<"GetArray">).Elements())
                if (member == buff) ++times;
            EXPECT_LE(times, 1);
        }
        const Value active = Value(Value(hero.Get()[v<"Buffs">])[v<"ListActive">]).Call(v<"GetArray">);
        int32_t activeTimes = 0;
        for (Value member : active.Elements())
            if (member == buff) ++activeTimes;
        EXPECT_EQ(activeTimes, 1);
    }
}

}  // namespace potion_test
}  // namespace game_test
