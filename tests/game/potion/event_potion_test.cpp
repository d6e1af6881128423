// The event potion on the run room's level builder and the fixture level of two floors of four
// stages: at a level's start each floor gets a neutral event a level, between its first and last
// stages; a potion taken later, or another state's end, adds nothing.
#include <string>

#include "tests/game/level/level_world.h"

namespace game_test {
namespace event_potion_test {

using namespace zvs;

class EventPotion : public LevelWorld {
protected:
    void SetUp() override {
        LevelWorld::SetUp();
        if (HasFatalFailure()) return;
        Builder().Call(v<"Init">);
        hero = Fighter("hero", 40, 5, 100);
        FightObject()[v<"Hero">] = hero.Get();
        FightObject()[v<"ListBuffStateEnd">] = New(script<"List">);
        Value state = Value(6)[v<"State">];
        state[v<"Started">] = top->Struct({{v<"Name">, "Started"}});
        state[v<"NextFloor">] = top->Struct({{v<"Name">, "NextFloor"}});
        potions = New(script<"MetaPotionStock">);
    }
    Value Drink(int32_t lvl) {
        Value entry = top->Call(fn<"variable_struct_get">, potions.Get(), "EventPotion");
        entry[v<"SelectedLvl">] = lvl;
        const Value potion = Call(script<"CreatePotion">, entry);
        potion.Call(v<"Equip">);
        return potion;
    }
    void StateEnded(const VarName& name) {
        const Value state = Value(Value(6)[v<"State">])[name];
        for (Value buff : Value(FightObject()[v<"ListBuffStateEnd">]).Call(v<"GetArray">).Elements()) buff.Call(v<"StateEnd">, state);
    }
    // Each floor's stage types in order: "0 1 1 0 2 | ...".
    std::string Layout() {
        std::string out;
        for (Value floor : Value(Level()[v<"ArrayEvents">]).Elements()) {
            if (!out.empty()) out += " | ";
            std::string row;
            for (Value stage : floor.Call(v<"GetArray">).Elements()) row += (row.empty() ? "" : " ") + Text(stage[v<"Type">]);
            out += row;
        }
        return out;
    }
    int32_t Stages(int32_t floor) { return Value(Value(Level()[v<"ArrayEvents">])[floor]).Call(v<"Length">).AsInt32(); }

    Rooted hero, potions;
};

// Level 1 adds one event a floor, level 2 two; the floors keep their first and last stages.
TEST_F(EventPotion, EachFloorGetsAnEventALevelAtTheLevelsStart) {
    struct Case {
        int32_t lvl;
        int32_t stages;
    };
    for (const Case& c : {Case{1, 5}, Case{2, 6}}) {
        SCOPED_TRACE(c.lvl);
        Builder().Call(v<"Init">);
        const std::string before = Layout();
        ASSERT_EQ(before, "0 1 0 2 | 0 0 1 2");
        const Value potion = Drink(c.lvl);
        EXPECT_EQ(Layout(), before) << "nothing when drunk";
        Level()[v<"Floor">] = 0;
        StateEnded(v<"Started">);
        for (int32_t floor = 0; floor < 2; ++floor) {
            EXPECT_EQ(Stages(floor), c.stages);
            const Value stages = Value(Level()[v<"ArrayEvents">])[floor];
            EXPECT_EQ(Text(stages.Call(v<"Find">, 0)[v<"Type">]), "0");
            EXPECT_EQ(Text(stages.Call(v<"Find">, c.stages - 1)[v<"Type">]), "2");
            int32_t events = 0;
            for (Value stage : stages.Call(v<"GetArray">).Elements())
                if (Value(stage[v<"Type">]) == Value(1)) ++events;
            EXPECT_EQ(events, 1 + c.lvl);
        }
        potion.Call(v<"TakeOff">);
        Value(FightObject()[v<"ListBuffStateEnd">]).Call(v<"Clear">);
    }
}

// A floor's start later in the level, or another state's end, adds nothing.
TEST_F(EventPotion, OnlyALevelsStartAddsEvents) {
    Drink(2);
    Level()[v<"Floor">] = 1;
    StateEnded(v<"Started">);
    Level()[v<"Floor">] = 0;
    StateEnded(v<"NextFloor">);
    EXPECT_EQ(Layout(), "0 1 0 2 | 0 0 1 2");
}

}  // namespace event_potion_test
}  // namespace game_test
