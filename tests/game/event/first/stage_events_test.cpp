// The events that reshape the current floor: the fights put in as the very next stage (the big
// monkey, the rat, a fight the level chooses, the trash slime, the turtles and their reward
// stage), the next fight taken out, the later fights made events; the floor's row of stage types
// and its list of records always in step.
#include <string>

#include "tests/game/event/first/event_world.h"

namespace game_test {
namespace stage_events_test {

using namespace zvs;

class StageEvents : public EventWorld {
protected:
    // The level's own choices asked for since the last call (the other calls left out).
    std::string LevelCalls() {
        std::string out, calls = Calls();
        for (size_t at = 0, end; (end = calls.find(';', at)) != std::string::npos; at = end + 1)
            if (calls.compare(at, 3, "Set") == 0) out += calls.substr(at, end + 1 - at);
        ClearCalls();
        return out;
    }
};

TEST_F(StageEvents, EachEventReshapesTheFloorAfterTheCurrentStage) {
    struct Case {
        const char* what;
        const char* event;
        std::initializer_list<int32_t> answers;
        std::initializer_list<int32_t> layout;
        int32_t stage;
        const char* floor;
        const char* calls;
    };
    const Case cases[] = {
        {"a fight before the boss", "Gravedigger", {1}, {0, 1, 0, 2}, 1, "0:Old0 1:Old1 0:BigMonkey(30,4,4) 0:Old2 2:Old3", ""},
        {"a fight at the floor's end", "Gravedigger", {1}, {0, 1}, 1, "0:Old0 1:Old1 0:BigMonkey(30,4,4)", ""},
        {"the rat", "GeigerCounter", {1}, {0, 1, 0, 2}, 1, "0:Old0 1:Old1 0:Rat(30,4,2) 0:Old2 2:Old3", ""},
        {"a fight the level chooses", "LittleRat", {2}, {1, 0, 2}, 0, "1:Old0 0:Drawn 0:Old1 2:Old2", "SetEnemies(0);"},
        {"the trash slime", "RadiactiveSlime", {1}, {1, 2}, 0, "1:Old0 0:TrashSlime(30,2,4) 2:Old1", ""},
        {"the turtles and their reward", "Splinter", {0}, {0, 1, 0, 2}, 1,
         "0:Old0 1:Old1 0:Turtle1(25,1,3) 1:SplinterDefeated0 0:Old2 2:Old3", ""},
        {"the turtles before the boss", "Splinter", {0}, {0, 1, 2}, 1, "0:Old0 1:Old1 0:Turtle1(25,1,3) 1:SplinterDefeated0 2:Old2", ""},
        {"the next fight taken out", "Tentacles", {1}, {0, 1, 0, 0, 2}, 1, "0:Old0 1:Old1 0:Old3 2:Old4", ""},
        {"no later fight to take out", "Tentacles", {1}, {0, 1, 1, 2}, 1, "0:Old0 1:Old1 1:Old2 2:Old3", ""},
        {"the later fights made events", "SuperPowerTrue", {1}, {0, 1, 0, 1, 0, 2}, 1, "0:Old0 1:Old1 1:Drawn0 1:Old3 1:Drawn0 2:Old5",
         "SetNeutral(0);SetNeutral(0);"},
        {"no later fight to make an event", "SuperPowerTrue", {1}, {0, 1, 2}, 1, "0:Old0 1:Old1 2:Old2", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Layout(c.layout, c.stage);
        LevelCalls();
        Walk(c.event, c.answers);
        EXPECT_EQ(Floor(), c.floor);
        EXPECT_EQ(LevelCalls(), c.calls);
    }
}

// The reward stage Splinter puts in is SplinterDefeated's first page of the run's table.
TEST_F(StageEvents, TheTurtlesRewardIsTheTablesSplinterDefeated) {
    Layout({1, 2}, 0);
    Walk("Splinter", {0});
    const Value record = Value(Value(Value(33)[v<"Level">])[v<"Events">]).Call(v<"Find">, 2);
    EXPECT_TRUE(Value(record[v<"Neutral">]) == Page("SplinterDefeated", 0));
}

}  // namespace stage_events_test
}  // namespace game_test
