// The curse little goblin: three draws to walk on; the goblin fight next, its hit points and
// speed by the floor; its death's reward, once.
#include <string>

#include "game/objects.h"
#include "tests/game/event/curse/curse_world.h"

namespace game_test {
namespace goblin_events_test {

using namespace zvs;

class GoblinEvents : public CurseEventWorld {
protected:
    Value Goblin() { return Value(Value(Value(Value(objects::LevelControl[v<"Level">])[v<"Events">]).Call(v<"Find">, 1))[v<"Enemies">]).Call(v<"Find">, 0); }
};

TEST_F(GoblinEvents, WalkingOnDrawsThreeCards) {
    EXPECT_EQ(Walk("CurseLittleGoblin", {1}), "End");
    EXPECT_EQ(Names(HandCards()), "Plain,Plain,Plain");
    EXPECT_EQ(Floor(), "1:Old0 0:Old1 2:Old2");
}

// Floors past the tables take their last entries.
TEST_F(GoblinEvents, TheGoblinByFloor) {
    struct Case {
        int32_t floor;
        const char* stages;
    };
    const Case cases[] = {
        {0, "1:Old0 0:Gobbo(70,1,1) 0:Old1 2:Old2"},         {1, "1:Old0 0:Gobbo(250,0.75,1) 0:Old1 2:Old2"},
        {5, "1:Old0 0:Gobbo(50000,0.01,1) 0:Old1 2:Old2"},   {6, "1:Old0 0:Gobbo(150000,0.01,1) 0:Old1 2:Old2"},
        {9, "1:Old0 0:Gobbo(150000,0.01,1) 0:Old1 2:Old2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.floor);
        Floors({1, 0, 2}, 0);
        OnFloor(c.floor);
        EXPECT_EQ(Walk("CurseLittleGoblin", {0, 0}), "CurseLittleGoblin1 > End");
        EXPECT_EQ(Floor(), c.stages);
        EXPECT_EQ(Text(Goblin()[v<"Params">][v<"attack_max_range">]), "1000");
        EXPECT_EQ(Names(HandCards()), "");
    }
}

TEST_F(GoblinEvents, TheGoblinsDeathPaysOnce) {
    Walk("CurseLittleGoblin", {0});
    const Value goblin = Goblin();
    EXPECT_EQ(Artifacts(), "");
    goblin.Call(v<"Died">);
    ClearPass();
    EXPECT_EQ(HandEntries(), "NeutralSummonGoblin,NeutralSummonGoblin,NeutralSummonGoblin");
    EXPECT_EQ(Artifacts(), "EventGoblinSkill");
}

}  // namespace goblin_events_test
}  // namespace game_test
