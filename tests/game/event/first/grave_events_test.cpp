// The graveyard's events: what each way through Gravedigger, Mausoleum, WhatToDoWithEnemies,
// GravediggerSearch and RussianRoulette gives (cards, gold, an artifact, a weapon, a stun);
// RussianRoulette's even draw and the spare life its hit comes with.
#include <string>

#include "tests/game/event/first/event_world.h"

namespace game_test {
namespace grave_events_test {

using namespace zvs;

class GraveEvents : public EventWorld {};

TEST_F(GraveEvents, EachWayThroughGivesItsReward) {
    struct Case {
        const char* event;
        std::initializer_list<int32_t> answers;
        const char* path;
        const char* hand;
        double gold;
        const char* artifacts;
        const char* weapon;
        const char* buffs;
    };
    const Case cases[] = {
        {"Gravedigger", {0, 0}, "Gravedigger1 > End", "Defend,Defend,Defend", 0, "", "Template", "[Stun]"},
        {"Gravedigger", {1, 0}, "Gravedigger2 > End", "", 0, "", "WeaponShowel", "[]"},
        {"Mausoleum", {0, 0}, "Mausoleum1 > End", "", 0, "FirstPartAttackUp", "Template", "[]"},
        {"Mausoleum", {1, 0}, "Mausoleum2 > End", "", 50, "", "Template", "[]"},
        {"WhatToDoWithEnemies", {0, 0}, "WhatToDoWithEnemies1 > End", "AttackTriple", 0, "", "Template", "[]"},
        {"WhatToDoWithEnemies", {1, 0}, "WhatToDoWithEnemies2 > End", "Pure", 0, "", "Template", "[]"},
        {"WhatToDoWithEnemies", {2, 0}, "WhatToDoWithEnemies3 > End", "SummonBat", 0, "", "Template", "[]"},
        {"GravediggerSearch", {0}, "End", "", 40, "", "Template", "[]"},
        {"GravediggerSearch", {1}, "End", "Plain,Plain,Plain", 0, "", "Template", "[]"},
        {"GravediggerSearch", {2}, "End", "", 0, "", "WeaponShowel", "[]"},
        {"RussianRoulette", {1, 0}, "RussianRoulette3 > End", "Plain,Plain", 0, "", "Template", "[]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.event) + " " + c.path);
        Fresh();
        SetGold(0);
        EXPECT_EQ(Walk(c.event, c.answers), c.path);
        EXPECT_EQ(Names(HandCards()), c.hand);
        EXPECT_EQ(Gold(), c.gold);
        EXPECT_EQ(Artifacts(), c.artifacts);
        EXPECT_EQ(Text(Value(Fight()[v<"Hero">][v<"ListGear">]).Call(v<"Find">, 0)[v<"Name">]), c.weapon);
        EXPECT_EQ(HeroBuffs(), c.buffs);
    }
}

// The shovel comes at its entry's one rarity and replaces the weapon held; a second one replaces
// the first. Mausoleum's artifact is given again to a hero who holds it.
TEST_F(GraveEvents, TheShovelReplacesTheWeaponAndTheArtifactComesAgain) {
    const Value gear = Fight()[v<"Hero">][v<"ListGear">];
    Walk("GravediggerSearch", {2});
    const Value first = gear.Call(v<"Find">, 0);
    EXPECT_EQ(Text(first[v<"Rarity">]), "3");
    Walk("GravediggerSearch", {2});
    EXPECT_FALSE(Value(gear.Call(v<"Find">, 0)) == first);
    EXPECT_EQ(Gear(), "WeaponShowel,Template,Template");
    Walk("Mausoleum", {0});
    Walk("Mausoleum", {0});
    EXPECT_EQ(Artifacts(), "FirstPartAttackUp,FirstPartAttackUp");
}

// The trigger leads to the hit or to the artifact, each about half the time, drawn anew each time.
TEST_F(GraveEvents, TheRouletteIsAnEvenDraw) {
    int32_t hits = 0, blanks = 0;
    const Value first = Page("RussianRoulette", 0);
    for (int32_t i = 0; i < 400; ++i) {
        const Value answer = Value(first[v<"Answers">])[0];
        const std::string to = Text(Value(answer.Call(v<"GotoFunc">))[v<"Text">]);
        hits += to == "RussianRoulette1";
        blanks += to == "RussianRoulette2";
    }
    EXPECT_EQ(hits + blanks, 400);
    EXPECT_GT(hits, 150);
    EXPECT_GT(blanks, 150);
    Enter(Page("RussianRoulette", 2));
    EXPECT_EQ(Artifacts(), "EventChanceToBlockDamage");
}

// The hit comes with a spare life already held, shown with the revival icon; it revives at the
// maximum hit points of the moment it is used. Each hit brings its own; the table keeps the last.
TEST_F(GraveEvents, TheRoulettesHitComesWithASpareLife) {
    const Value hero = Fight()[v<"Hero">];
    const double hp = Hp(hero);
    Enter(Page("RussianRoulette", 1));
    EXPECT_EQ(hp - Hp(hero), 20);
    EXPECT_EQ(HeroBuffs(), "[Rebirth]");
    const Value life = BuffNamed(hero, "Rebirth");
    EXPECT_TRUE(Value(table.Get()[v<"RebirthBuff">]) == life);
    EXPECT_EQ(Shown(life.Call(v<"GetDrawVar">)), "[728,12,-4]");
    Value(hero[v<"Stat">][v<"MaxHp">]).Call(v<"Set">, 90);
    EXPECT_EQ(Number(life.Call(v<"GetHp">)), Stat(hero, v<"MaxHp">));
    Enter(Page("RussianRoulette", 1));
    EXPECT_EQ(CountNamed(hero, "Rebirth"), 2);
    EXPECT_FALSE(Value(table.Get()[v<"RebirthBuff">]) == life);
}

}  // namespace grave_events_test
}  // namespace game_test
