// MushroomsEverywhere: four draws; an artifact of the pool lent until a run state ends on a later
// floor; or a lasting artifact and three mushroom gunners fought right after the event.
#include <string>

#include "game/objects.h"
#include "tests/game/event/late/late_world.h"

namespace game_test {
namespace mushroom_events_test {

using namespace zvs;

class MushroomEvents : public LateEventWorld {
protected:
    void SetUp() override {
        LateEventWorld::SetUp();
        if (HasFatalFailure()) return;
        Fight()[v<"ListBuffStateEnd">] = New(script<"List">);
    }
    // A run state ends: the state-end buffs hear of it.
    void StateEnds() {
        for (Value buff : Value(Value(Fight()[v<"ListBuffStateEnd">]).Call(v<"GetArray">)).Elements()) buff.Call(v<"StateEnd">, noone);
    }
};

TEST_F(MushroomEvents, EachAnswersGift) {
    struct Case {
        int32_t answer;
        const char* hand;
        const char* artifacts;
        const char* buffs;
        bool fight;
    };
    const Case cases[] = {
        {0, "Plain,Plain,Plain,Plain", "", "[]", false},
        {1, "", "PoolRing", "[GiveArtefacts]", false},
        {2, "", "EventMarkGetCrit", "[]", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        Fresh();
        Floors({1, 0, 2}, 0, {0, 2});
        EXPECT_EQ(Walk("MushroomsEverywhere", {c.answer, 0}), "MushroomsEverywhere" + std::to_string(c.answer + 1) + " > End");
        EXPECT_EQ(Names(HandCards()), c.hand);
        EXPECT_EQ(Artifacts(), c.artifacts);
        EXPECT_EQ(HeroBuffs(), c.buffs);
        if (!c.fight) {
            EXPECT_EQ(Floor(), "1:Old0 0:Old1 2:Old2");
        }
    }
}

// The gunners come right after the event's stage, each with hit points 35 to 45, an attack
// time from 1.5 up to 2.5 and attack 2, drawn each on its own.
TEST_F(MushroomEvents, TheGunnersFightRightAfter) {
    bool differ = false;
    for (int32_t round = 0; round < 20; ++round) {
        Floors({0, 1, 2}, 1);
        Walk("MushroomsEverywhere", {2, 0});
        const Value level = objects::LevelControl[v<"Level">];
        EXPECT_EQ(Text(Value(Value(level[v<"StageTypes">])[0])[2]), "0");
        const Value record = Value(level[v<"Events">]).Call(v<"Find">, 2);
        const Value enemies = Value(record[v<"Enemies">]).Call(v<"GetArray">);
        ASSERT_EQ(enemies.Length(), 3);
        for (Value enemy : enemies.Elements()) {
            EXPECT_EQ(Text(enemy[v<"Name">]), "MushroomGun");
            const Value params = enemy[v<"Params">];
            const double hp = Value(params[v<"hp">]).AsReal(), time = Value(params[v<"at_time">]).AsReal();
            EXPECT_TRUE(hp >= 35 && hp <= 45 && hp == static_cast<int32_t>(hp)) << hp;
            EXPECT_TRUE(time >= 1.5 && time < 2.5) << time;
            EXPECT_EQ(Value(params[v<"attack">]).AsReal(), 2);
        }
        differ = differ || Text(Value(enemies[0])[v<"Params">][v<"hp">]) != Text(Value(enemies[1])[v<"Params">][v<"hp">]);
        EXPECT_EQ(Text(Value(level[v<"Events">]).Call(v<"Find">, 3)[v<"Label">]), "Old2");
    }
    EXPECT_TRUE(differ) << "the gunners all drew the same hit points";
}

// The lent artifact outlasts any number of state ends on its floor and goes at the first on a
// later floor, with its buff.
TEST_F(MushroomEvents, TheLentArtifactLeavesOnTheNextFloor) {
    OnFloor(0);
    Walk("MushroomsEverywhere", {1, 0});
    for (int32_t i = 0; i < 3; ++i) StateEnds();
    EXPECT_EQ(Artifacts(), "PoolRing");
    OnFloor(1);
    EXPECT_EQ(Artifacts(), "PoolRing") << "the floor changes, no state has ended yet";
    StateEnds();
    ClearPass();
    EXPECT_EQ(Artifacts(), "");
    EXPECT_EQ(HeroBuffs(), "[]");
    // Its entry stays in the pool.
    EXPECT_EQ(Value(Pool()[v<"Artifacts">]).Call(v<"Length">).AsInt32(), 1);
}

// With nothing in the pool nothing is lent.
TEST_F(MushroomEvents, AnEmptyPoolLendsNothing) {
    Pool()[v<"Artifacts">] = New(script<"List">);
    Walk("MushroomsEverywhere", {1, 0});
    EXPECT_EQ(Artifacts(), "");
    EXPECT_EQ(HeroBuffs(), "[]");
}

}  // namespace mushroom_events_test
}  // namespace game_test
