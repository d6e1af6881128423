// The story and tower pages with more to them than a gift: NoDoors' footsteps that hurt until the
// level is won, IsItReal's drift that outlives a fight's end, BoundlessEmptiness' gear given up,
// Memories' floor rewound, the tower's reward counts, TowerFour's attack taken as the page opens and TowerFive's poison.
#include <string>

#include "game/objects.h"
#include "tests/game/event/third/third_world.h"

namespace game_test {
namespace story_tower_test {

using namespace zvs;

}  // namespace story_tower_test
}  // namespace game_test

namespace story_tower_test_doubles {

using namespace zvs;

void Note(const std::string& what) {
    Obj global(GlobalStruct_Get());
    global[v<"test_calls">] = Value(global[v<"test_calls">]) + Value((what + ";").c_str());
}

// The level builder's Init: a new level of three floors (stage lists "L0" to "L2", each floor's
// events [9]) made the current one.
ZVS_FUNCTION_OF(StoryTestBuilder, Init) {
    Note("init");
    Value floors = Call(fn<"array_create">, 0);
    Value ids = Call(fn<"array_create">, 0);
    for (const char* name : {"L0", "L1", "L2"}) {
        const Value list = New(script<"List">);
        list.Call(v<"Add">, Struct({{v<"Name">, name}}));
        floors.Push(list);
        Value one = Call(fn<"array_create">, 0);
        one.Push(9);
        ids.Push(one);
    }
    Global()[v<"ThisLevel">] = Struct({{v<"Floor">, 0}, {v<"DrawFloor">, 0}, {v<"ArrayEvents">, floors}, {v<"Events">, noone}, {v<"events_array">, ids}});
}
ZVS_FUNCTION_OF(StoryTestMachine, Change) { Note(std::string("change ") + Value(Arg(0)).String().Chars()); }

}  // namespace story_tower_test_doubles

namespace game_test {
namespace story_tower_test {

class StoryTower : public ThirdWorld {
protected:
    // The last buff the hero gained.
    Value Newest() {
        const Value active = Value(Fight()[v<"Hero">][v<"Buffs">][v<"ListActive">]).Call(v<"GetArray">);
        return active[active.Length() - 1];
    }
};

// A 24-frame run: the frames 4 and 9 hurt once each however long they last, and again only after
// another frame; standing hurts never and forgets nothing.
TEST_F(StoryTower, FootstepsHurtWhileRunning) {
    const Value hero = Fight()[v<"Hero">];
    Enter(Page("NoDoors", 4));
    const Value steps = Newest();
    const Value draw = hero[v<"Draw">];
    draw[v<"SpriteRun">] = 900;
    struct Case {
        const char* state;
        double index;
        double hurt;
    };
    const Case cases[] = {{"Run", 3.6, 1}, {"Run", 4.2, 0}, {"Run", 5, 0}, {"Run", 9, 1},  {"Idle", 4, 0},
                          {"Run", 9.3, 0}, {"Run", 28, 0}, {"Run", 26, 0}, {"Run", 28, 1}, {"Run", 7, 0}, {"Idle", 9, 0}, {"Run", 33, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.state) + " " + std::to_string(c.index));
        draw[v<"State">] = c.state;
        draw[v<"run_index">] = c.index;
        const double hp = Hp(hero);
        steps.Call(v<"Update">);
        EXPECT_EQ(hp - Hp(hero), c.hurt);
    }
    EndFight();
    EXPECT_EQ(Buffs(), "[-]");
    steps.Call(v<"LevelWin">);
    ClearPass();
    EXPECT_EQ(Buffs(), "[]");
}

// The hp offset wanders but never below nothing; the attack's goes either way; a fight's end
// leaves the buff, its five seconds shown.
TEST_F(StoryTower, TheDriftWandersAndOutlivesTheFight) {
    Enter(Page("IsItReal", 3));
    const Value drift = Newest();
    EXPECT_EQ(Shown(drift.Call(v<"GetDrawVar">)), "[728,0,5]");
    // Each update draws the attack's, the hp's and the attack time's steps, in that order.
    Rolls({0.0, 0.0, 0.5, 0.0, 0.25, 0.5});
    drift.Call(v<"Update">);
    drift.Call(v<"Update">);
    EXPECT_EQ(Text(drift[v<"change_attack">]), "-2");
    EXPECT_EQ(Text(drift[v<"change_hp">]), "0");
    Rolls({1.0, 1.0, 0.5});
    drift.Call(v<"Update">);
    EXPECT_EQ(Text(drift[v<"change_attack">]), "-1");
    EXPECT_EQ(Text(drift[v<"change_hp">]), "1");
    EndFight();
    EXPECT_EQ(Buffs(), "[-]");
}

// Every slot left empty, what it held lost, and an artifact of the pool put on.
TEST_F(StoryTower, TheEmptinessTakesTheGearForAnArtifact) {
    WearWeapon(2);
    EXPECT_EQ(Gear(), "WeaponAttackUp,Template,Template");
    EXPECT_EQ(Take(Page("BoundlessEmptiness", 1), 2), "End");
    EXPECT_EQ(Gear(), "Template,Template,Template");
    EXPECT_EQ(Artifacts(), "PoisonUp");
}

// The level built anew and the run sent on to its next floor, one floor back from where it was
// (never before the first), the third floor's events those of the voices and the robots.
TEST_F(StoryTower, MemoriesRewindTheFloor) {
    objects::LevelControl[v<"Init">] = top->Method(story_tower_test_doubles::m::StoryTestBuilder::Init);
    const Value machine = top->Struct({{v<"NextFloor">, "NextFloor"}});
    machine[v<"Change">] = top->Method(story_tower_test_doubles::m::StoryTestMachine::Change);
    objects::oControl[v<"State">] = machine;
    struct Case {
        int32_t was;
        const char* floor;
        const char* events;
    };
    for (const Case& c : {Case{2, "1", "L1"}, Case{1, "0", "L0"}, Case{0, "0", "L0"}}) {
        SCOPED_TRACE(c.was);
        Obj global(GlobalStruct_Get());
        const Value was = global[v<"ThisLevel">];
        was[v<"Floor">] = c.was;
        ClearCalls();
        EXPECT_EQ(Take(Page("Memories", 3), 0), "End");
        EXPECT_EQ(Calls(), "init;change NextFloor;");
        const Value level = global[v<"ThisLevel">];
        EXPECT_EQ(Text(level[v<"Floor">]), c.floor);
        EXPECT_EQ(Text(level[v<"DrawFloor">]), c.floor);
        EXPECT_EQ(Names(level[v<"Events">]), c.events);
        EXPECT_EQ(Shown(Value(level[v<"events_array">])[2]), "[61,76,77,78]");
        EXPECT_EQ(Shown(Value(level[v<"events_array">])[1]), "[9]");
    }
}

// The other way out kills the hero at full health.
TEST_F(StoryTower, MemoriesCanKill) {
    EXPECT_EQ(Take(Page("Memories", 2), 0), "End");
    EXPECT_TRUE(Value(Fight()[v<"Hero">][v<"IsDead">]).AsBool());
}

// The tower's gifts for the card rewards to come, as counts on the hero that stay.
TEST_F(StoryTower, TheTowersRewardCounts) {
    struct Case {
        const char* event;
        int32_t page;
        double rerolls;
        double takes;
    };
    const Case cases[] = {{"TowerOne", 2, 0, 1}, {"TowerTwo", 2, 1, 0}, {"TowerTwo", 3, 0, 1}, {"TowerFree", 2, 1, 0},
                          {"TowerFree", 3, 0, 1}, {"TowerFour", 1, 1, 0}, {"TowerFour", 2, 0, 1}, {"TowerFive", 1, 1, 0},
                          {"TowerFive", 2, 0, 1}};
    const Value hero = Fight()[v<"Hero">];
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.event) + std::to_string(c.page));
        const double rerolls = Stat(hero, v<"CardReroll">), takes = Stat(hero, v<"CardTake">);
        Enter(Page(c.event, c.page));
        Frames(1);
        EXPECT_EQ(Stat(hero, v<"CardReroll">) - rerolls, c.rerolls);
        EXPECT_EQ(Stat(hero, v<"CardTake">) - takes, c.takes);
    }
}

// The attack added once more is the hero's as the page opens, and goes at the fight's end.
TEST_F(StoryTower, TowerFourDoublesTheAttackOfTheMoment) {
    const Value hero = Fight()[v<"Hero">];
    Frames(1);
    const double attack = Stat(hero, v<"Attack">);
    Enter(Page("TowerFour", 3));
    Frames(1);
    EXPECT_EQ(Stat(hero, v<"Attack">), 2 * attack);
    EndFight();
    Frames(1);
    EXPECT_EQ(Stat(hero, v<"Attack">), attack);
}

// The tower's poison card carries 50; a card of the same entry made otherwise keeps its own 8.
TEST_F(StoryTower, TowerFivesPoisonIsFifty) {
    Enter(Page("TowerFive", 3));
    EXPECT_EQ(HandNames(), "NeutralPoison");
    EXPECT_EQ(Text(Value(HandCards().Call(v<"Find">, 0))[v<"Poison">]), "50");
    EXPECT_EQ(Text(Make("NeutralPoison")[v<"Poison">]), "8");
}

}  // namespace story_tower_test
}  // namespace game_test
