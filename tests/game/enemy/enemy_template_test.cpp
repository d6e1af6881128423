// The enemy template and the training chest: the evil side, the reward of the level chosen when
// the enemy is made, the height in the row, and a skill placeholder never initialised.
#include <set>

#include "tests/game/level/level_world.h"

namespace game_test {

using namespace zvs;

class EnemyTemplateTest : public LevelWorld {};

TEST_F(EnemyTemplateTest, EnemiesStandAtEveryHeightFrom160To176AndNoOther) {
    std::set<int> heights;
    for (int32_t i = 0; i < 400; ++i) {
        const Value enemy = New(script<"EnemyTutorialChest">, 1);
        const double y = Value(enemy[v<"y">]).AsReal();
        heights.insert(int(y));
        EXPECT_EQ(Value(enemy[v<"Draw">][v<"YDraw">]).AsReal(), y);
    }
    std::set<int> expected;
    for (int y = 160; y <= 176; ++y) expected.insert(y);
    EXPECT_EQ(heights, expected);
}

TEST_F(EnemyTemplateTest, AnEnemyKeepsTheRewardOfTheLevelChosenWhenItWasMade) {
    const Value early = New(script<"EnemyTutorialChest">, 1);
    MetaObject()[v<"LevelStructChosen">][v<"GoldForEnemy">] = 12;
    const Value late = New(script<"EnemyTutorialChest">, 1);
    EXPECT_EQ(Text(early[v<"reward">]), "7");
    EXPECT_EQ(Text(late[v<"reward">]), "12");
}

TEST_F(EnemyTemplateTest, TheTrainingChestIsAWeakEvilTargetWithoutASkill) {
    const Value chest = New(script<"EnemyTutorialChest">, 1);
    const Value stat = chest[v<"Stat">];
    EXPECT_EQ(Text(stat[v<"Hp">].Call(v<"Get">)), "5");
    EXPECT_EQ(Text(stat[v<"AttackTime">].Call(v<"Get">)), "2.50");
    EXPECT_EQ(Text(stat[v<"Attack">].Call(v<"Get">)), "5");
    EXPECT_EQ(Text(chest[v<"Draw">][v<"SpriteHeight">]), "72");
    EXPECT_EQ(Text(chest[v<"Name">]), "Tutorial Chest");
    EXPECT_EQ(Text(chest[v<"Side">]), "Evil");
    EXPECT_TRUE(Value(chest[v<"Lvl">]).IsUndefined());
    EXPECT_TRUE(chest.IsInstanceof(script<"EnemyTemplate">));
    EXPECT_TRUE(chest.IsInstanceof(script<"StructFighter">));
    // The placeholder skill belongs to nobody: it was never set up, so it hears no event.
    const Value skill = chest[v<"Skill">];
    EXPECT_TRUE(skill.IsInstanceof(script<"Buff">));
    EXPECT_EQ(Text(skill[v<"Owner">]), "-4");
    EXPECT_EQ(Text(chest[v<"x">]), "0");
    EXPECT_EQ(Text(New(script<"EnemyTutorialChest">, 3)[v<"Stat">][v<"Hp">].Call(v<"Get">)), "15");
}

}  // namespace game_test
