// The gift events: what each way through NoCards, NoEvent, LittleGoblin, BananaBarbel and Lootbox
// deals into the hand and costs the hero; Lootbox's boxes by the chosen hero; GetBuff's heal and
// its two boons that count their fights; BananaBarbel's attack that outlasts every fight.
#include <string>

#include "tests/game/event/first/event_world.h"

namespace game_test {
namespace gift_events_test {

using namespace zvs;

class GiftEvents : public EventWorld {};

TEST_F(GiftEvents, EachWayThroughDealsItsCardsAndCostsItsHits) {
    struct Case {
        const char* event;
        std::initializer_list<int32_t> answers;
        const char* path;
        const char* hand;
        double hpLost;
    };
    const Case cases[] = {
        {"NoCards", {0}, "End", "Plain,Plain", 0},
        {"NoEvent", {0}, "End", "Plain,Plain", 0},
        {"LittleGoblin", {1}, "End", "Attack", 0},
        {"LittleGoblin", {0, 0}, "LittleGoblin1 > End", "AttackDouble,AttackDouble,AttackDouble", 10},
        {"BananaBarbel", {1, 0}, "BananaBarbel2 > End", "AttackUp,AttackUp,AttackUp", 0},
        {"Lootbox", {1, 0}, "Lootbox2 > End", "Attack,Attack,Attack", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.event) + " " + c.path);
        Fresh();
        const double hp = Hp(Fight()[v<"Hero">]);
        EXPECT_EQ(Walk(c.event, c.answers), c.path);
        EXPECT_EQ(Names(HandCards()), c.hand);
        EXPECT_EQ(hp - Hp(Fight()[v<"Hero">]), c.hpLost);
    }
}

// The goblin's hit is an ordinary one: armour takes it first, and the cards come all the same.
TEST_F(GiftEvents, TheGoblinsHitMeetsTheHerosDefences) {
    const Value hero = Fight()[v<"Hero">];
    Spell(hero, v<"ArmorUp">).Call(v<"Play">, 10);
    const double hp = Hp(hero);
    EXPECT_EQ(Walk("LittleGoblin", {0}), "LittleGoblin1");
    EXPECT_EQ(Hp(hero), hp);
    EXPECT_EQ(HandCards().Call(v<"Length">).AsInt32(), 3);
}

// The defensive and the own-kind box by the chosen hero (a hero neither box names gets two plain
// draws); the attack box is the same for all.
TEST_F(GiftEvents, LootboxsBoxesFollowTheChosenHero) {
    struct Case {
        int32_t hero;
        const char* defence;
        const char* ownKind;
    };
    const Case cases[] = {
        {0, "Armor,Armor,Armor", "Tag6,Tag6,Tag6"},      {1, "Tag5,Tag5,Tag5", "Tag17,Tag17,Tag17"},
        {2, "Dodge,Dodge,Dodge", "Tag10,Tag10,Tag10"},   {3, "Tag13,Tag13,Tag13", "Tag11,Tag11,Tag11"},
        {4, "Tag5,Tag5,Tag5", "Tag8,Tag8,Tag8"},         {5, "Armor,Armor,Armor", "Tag15,Tag15,Tag15"},
        {6, "Armor,Armor,Armor", "Tag10,Tag10,Tag10"},   {7, "Tag21,Tag21,Tag21", "Tag20,Tag20,Tag20"},
        {8, "Tag21,Tag21,Tag21", "Plain,Plain"},         {9, "Armor,Armor,Armor", "Tag23,Tag23,Tag23"},
        {10, "Tag13,Tag13,Tag13", "Tag10,Tag10,Tag10"},  {11, "Plain,Plain", "Plain,Plain"},
        {14, "Plain,Plain", "Plain,Plain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hero);
        Meta()[v<"HeroChosen">] = c.hero;
        for (const auto& [answer, hand] : {std::pair{0, c.defence}, std::pair{2, c.ownKind}, std::pair{1, "Attack,Attack,Attack"}}) {
            HandCards().Call(v<"Clear">);
            Walk("Lootbox", {answer});
            EXPECT_EQ(Names(HandCards()), hand) << "answer " << answer;
        }
    }
}

// Page 1 heals by the full maximum; a fallen hero is not healed.
TEST_F(GiftEvents, GetBuffsHealFillsTheHeroUpUnlessHeIsDown) {
    const Value hero = Fight()[v<"Hero">];
    const double full = Stat(hero, v<"MaxHp">);
    for (const double from : {1.0, full / 2}) {
        Value(hero[v<"Stat">][v<"Hp">]).Call(v<"Set">, from);
        Enter(Page("GetBuff", 1));
        EXPECT_EQ(Hp(hero), full) << from;
    }
    Value(hero[v<"Stat">][v<"Hp">]).Call(v<"Set">, 0);
    Enter(Page("GetBuff", 1));
    EXPECT_EQ(Hp(hero), 0);
}

// Each timed boon holds its spell's buff for its fights, its icon counting them down, and ends
// it with itself at the last one.
TEST_F(GiftEvents, GetBuffsBoonsLastTheirFightsAndTakeTheirSpellsWithThem) {
    struct Case {
        int32_t page;
        const char* name;
        int32_t fights;
        int32_t icon;
        const char* held;
    };
    const Case cases[] = {{2, "SpdUp", 3, 1, "[SpdUp,SpdUp]"}, {3, "AttackUp", 5, 3, "[AttackUp,AttackUp]"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        const Value hero = Fight()[v<"Hero">];
        const double attack = Stat(hero, v<"Attack">), time = Stat(hero, v<"AttackTime">);
        Enter(Page("GetBuff", c.page));
        EXPECT_EQ(HeroBuffs(), c.held);
        const Value boon = BuffNamed(hero, c.name);
        for (int32_t left = c.fights; left > 0; --left) {
            EXPECT_EQ(Shown(boon.Call(v<"GetDrawVar">)), "[728," + std::to_string(c.icon) + "," + std::to_string(left) + "]");
            Frames(1);
            if (c.page == 2) {
                EXPECT_LT(Stat(hero, v<"AttackTime">), time);
            } else {
                EXPECT_EQ(Stat(hero, v<"Attack">), attack + 1);
            }
            EndFight();
        }
        EXPECT_EQ(HeroBuffs(), "[]");
        Frames(1);
        EXPECT_EQ(Stat(hero, v<"AttackTime">), time);
        EXPECT_EQ(Stat(hero, v<"Attack">), attack);
    }
}

// Met twice, the attack boons add up, each on its own count.
TEST_F(GiftEvents, TwoAttackBoonsAddUpAndCountApart) {
    const Value hero = Fight()[v<"Hero">];
    const double attack = Stat(hero, v<"Attack">);
    Enter(Page("GetBuff", 3));
    EndFight();
    Enter(Page("GetBuff", 3));
    Frames(1);
    EXPECT_EQ(Stat(hero, v<"Attack">), attack + 2);
    for (int32_t i = 0; i < 4; ++i) EndFight();
    Frames(1);
    EXPECT_EQ(Stat(hero, v<"Attack">), attack + 1);
    EndFight();
    Frames(1);
    EXPECT_EQ(Stat(hero, v<"Attack">), attack);
}

// BananaBarbel's attack is shown, and no fight's end takes it.
TEST_F(GiftEvents, TheBananaAttackOutlastsEveryFight) {
    const Value hero = Fight()[v<"Hero">];
    const double attack = Stat(hero, v<"Attack">);
    Walk("BananaBarbel", {0});
    Enter(Page("BananaBarbel", 1));
    for (int32_t i = 0; i < 6; ++i) EndFight();
    Frames(1);
    EXPECT_EQ(HeroBuffs(), "[AttackUp,AttackUp]");
    EXPECT_EQ(Stat(hero, v<"Attack">), attack + 2);
    EXPECT_EQ(Value(Value(hero[v<"Buffs">])[v<"ListDraw">]).Call(v<"Length">).AsInt32(), 2);
}

}  // namespace gift_events_test
}  // namespace game_test
