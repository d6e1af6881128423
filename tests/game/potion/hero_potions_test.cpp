// The potions on the hero, each made from its entry at a level and held by a hero in a fight:
// cards at fight starts, extra lives, more attack, more gold and more rerolls.
#include <string>

#include "tests/game/potion/potion_world.h"

namespace game_test {
namespace hero_potions_test {

using namespace zvs;

class HeroPotions : public PotionWorld {
protected:
    void FightOnStage(int32_t stage) {
        level.Get()[v<"Stage">] = stage;
        FightStart();
    }
};

// Level 1: one card over the run, at the first fight whatever its stage; levels 2 and 3: one and
// two cards at every fight on a floor's first stage; level 0 (built without its entry): none.
TEST_F(HeroPotions, TheCardPotionGivesCardsAtFightStarts) {
    struct Case {
        int32_t lvl;
        int32_t stage;
        int32_t drawn;
    };
    const Case cases[] = {
        {1, 2, 1}, {1, 0, 0}, {1, 1, 0},  // one card, the first fight's
        {2, 0, 1}, {2, 1, 0}, {2, 0, 1},
        {3, 0, 2}, {3, 3, 0}, {3, 0, 2},
    };
    Value potion;
    int32_t lvl = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lvl) + " on stage " + std::to_string(c.stage));
        if (c.lvl != lvl) {
            if (potion.IsStruct()) potion.Call(v<"TakeOff">);
            ClearPass();
            potion = Drink("CardPotion", c.lvl);
            lvl = c.lvl;
        }
        FightOnStage(c.stage);
        EXPECT_EQ(Drawn(), c.drawn);
    }
    potion.Call(v<"TakeOff">);
    ClearPass();
    Value bare = top->NewFrom(ScriptByName("PotionCard"));
    bare[v<"Hero">] = hero.Get();
    bare.Call(v<"Equip">);
    FightOnStage(0);
    EXPECT_EQ(Drawn(), 0);
}

// A hero change gives the level-1 potion's card once more.
TEST_F(HeroPotions, TheFirstLevelCardPotionGivesAgainAfterAHeroChange) {
    const Value potion = Drink("CardPotion", 1);
    FightOnStage(1);
    FightOnStage(0);
    EXPECT_EQ(Drawn(), 1);
    ChangeHero({potion});
    FightOnStage(2);
    FightOnStage(0);
    EXPECT_EQ(Drawn(), 1);
}

// A "Rebirth" buff a level in the hero's row, each giving the maximum health of the moment; the
// potion is played once only; at level 0 there is none, and it is played all the same.
TEST_F(HeroPotions, TheRebornPotionGivesALifeALevel) {
    struct Case {
        int32_t lvl;
        int32_t lives;
    };
    for (const Case& c : {Case{1, 1}, Case{2, 2}, Case{3, 3}}) {
        SCOPED_TRACE(c.lvl);
        Cast();
        const Value potion = Drink("RebornPotion", c.lvl);
        EXPECT_EQ(CountNamed(hero.Get(), "Rebirth"), c.lives);
        EXPECT_TRUE(Value(potion[v<"Activated">]).AsBool());
        potion.Call(v<"Play">);
        EXPECT_EQ(CountNamed(hero.Get(), "Rebirth"), c.lives) << "played once only";
        const Value life = BuffNamed(hero.Get(), "Rebirth");
        EXPECT_TRUE(Value(life[v<"Creator">]) == Value(potion[v<"ArtifactBuff">]));
        EXPECT_EQ(Shown(life.Call(v<"GetDrawVar">)), "[728,12,-4]");
        EXPECT_EQ(Number(life.Call(v<"GetHp">)), 40);
        StatOf(hero.Get(), v<"MaxHp">).Call(v<"Set">, 55);
        EXPECT_EQ(Number(life.Call(v<"GetHp">)), 55);
    }
    Cast();
    Value bare = top->NewFrom(ScriptByName("PotionReborn"));
    bare[v<"Hero">] = hero.Get();
    bare.Call(v<"Equip">);
    EXPECT_EQ(CountNamed(hero.Get(), "Rebirth"), 0);
    EXPECT_TRUE(Value(bare[v<"Activated">]).AsBool());
}

// The bonus is a share of the attack when played, rounded, a quarter a level and the whole at
// level 3; later changes of the attack leave it.
TEST_F(HeroPotions, TheDamagePotionAddsAShareOfTheAttackFixedWhenPlayed) {
    struct Case {
        int32_t lvl;
        double attack, bonus;
    };
    for (const Case& c : {Case{3, 7, 7}, Case{1, 7, 2}, Case{2, 8, 4}, Case{1, 10, 2}, Case{2, 5, 2}}) {
        SCOPED_TRACE(std::to_string(c.lvl) + " on " + std::to_string(c.attack));
        Cast();
        StatOf(hero.Get(), v<"Attack">).Call(v<"Set">, c.attack);
        const Value potion = Drink("DamagePotion", c.lvl);
        EXPECT_EQ(Number(Value(potion[v<"ArtifactBuff">])[v<"DamageUp">]), c.bonus);
        Frames(1);
        EXPECT_EQ(Stat(hero.Get(), v<"Attack">), c.attack + c.bonus);
        StatOf(hero.Get(), v<"Attack">).Call(v<"Set">, 20);
        Frames(1);
        EXPECT_EQ(Stat(hero.Get(), v<"Attack">), 20 + c.bonus);
    }
    Value bare = top->NewFrom(ScriptByName("PotionIncreaseDamage"));
    bare[v<"Hero">] = hero.Get();
    bare.Call(v<"Equip">);
    EXPECT_EQ(Number(Value(bare[v<"ArtifactBuff">])[v<"DamageUp">]), 0);
}

// The gold multiplier is 2 with no other gold item, so an earning of 10 gives 20.
TEST_F(HeroPotions, TheEarnPotionDoublesTheGoldEarned) {
    Obj{GlobalStruct_Get()}[v<"Gold">] = 0;
    Drink("EarnPotion", 1);
    Frames(1);
    EXPECT_EQ(Stat(hero.Get(), v<"GoldEarn">), 2);
    Value(Value(hero.Get()[v<"Spell">])[v<"Earn">]).Call(v<"Play">, 10);
    EXPECT_EQ(Number(Obj(GlobalStruct_Get())[v<"Gold">]), 20);
}

// One more reroll while held; taken off, one fewer, never below 0.
TEST_F(HeroPotions, TheRerollPotionGivesARerollAndTakesItBack) {
    const Value rerolls = StatOf(hero.Get(), v<"CardReroll">);
    const double before = Number(rerolls[v<"Value">]);
    Value potion = Drink("RerollPotion", 1);
    EXPECT_EQ(Number(rerolls[v<"Value">]), before + 1);
    potion.Call(v<"TakeOff">);
    ClearPass();
    EXPECT_EQ(Number(rerolls[v<"Value">]), before);
    potion = Drink("RerollPotion", 1);
    rerolls.Call(v<"Set">, 0);
    potion.Call(v<"TakeOff">);
    ClearPass();
    EXPECT_EQ(Number(rerolls[v<"Value">]), 0);
}

}  // namespace hero_potions_test
}  // namespace game_test
