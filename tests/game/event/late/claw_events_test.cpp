// The claw machine: its tries at 20 gold each, the machine's fight by floor with its prize staged
// behind it, and the prize: the bullet pet's artifact and every pet levelled by the floor.
#include <string>
#include <tuple>
#include <vector>

#include "game/objects.h"
#include "tests/game/event/late/late_world.h"

namespace game_test {
namespace claw_events_test {

using namespace zvs;

class ClawEvents : public LateEventWorld {
protected:
};

TEST_F(ClawEvents, ATryCostsTwentyGoldAndIsOfferedWhileItLasts) {
    for (const auto& [gold, first, fourth] :
         {std::tuple{19.0, "ClawMachine0_A1,ClawMachine0_A2", "KeepRunning"},
          std::tuple{20.0, "ClawMachine0_A1,ClawMachine0_A2,ClawMachine0_A3", "ClawMachine0_A3,KeepRunning"}}) {
        SetGold(gold);
        EXPECT_EQ(Offered(Page("ClawMachine", 0)), first) << gold;
        EXPECT_EQ(Offered(Page("ClawMachine", 4)), fourth) << gold;
    }
    // Each try lands on the pet or the miss, both seen; each costs 20, a miss's retry too.
    bool won = false, missed = false;
    for (int32_t i = 0; i < 100 && !(won && missed); ++i) {
        Fresh();
        SetGold(40);
        const int32_t pets = Pets();
        const std::string to = Take(Page("ClawMachine", 0), 2);
        EXPECT_EQ(Gold(), 20);
        if (to == "ClawMachine3") {
            won = true;
            EXPECT_EQ(Pets(), pets + 1);
        } else {
            missed = true;
            EXPECT_EQ(to, "ClawMachine4");
            EXPECT_EQ(Pets(), pets);
            Take(Page("ClawMachine", 4), 0);
            EXPECT_EQ(Gold(), 0);
        }
    }
    EXPECT_TRUE(won && missed);
}

TEST_F(ClawEvents, TheDrawsAndTheMachinesFight) {
    EXPECT_EQ(Walk("ClawMachine", {0, 0}), "ClawMachine1 > End");
    EXPECT_EQ(Names(HandCards()), "Plain,Plain,Plain");
    struct Case {
        int32_t floor;
        double hp, attackTime;
    };
    const Case cases[] = {{0, 50, 1}, {1, 150, 0.75}, {2, 500, 0.5}, {3, 2000, 0.25}, {4, 2000, 0.1}, {5, 2000, 0.1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.floor);
        Layout({1, 0, 2}, 0);
        // The level's rows up to this floor, this floor's the current one.
        const Value level = objects::LevelControl[v<"Level">];
        Value rows = top->Call(fn<"array_create">, 0);
        for (int32_t i = 0; i <= c.floor; ++i) rows.Push(Value(Value(level[v<"StageTypes">])[0]));
        level[v<"StageTypes">] = rows;
        OnFloor(c.floor);
        EXPECT_EQ(Walk("ClawMachine", {1, 0}), "ClawMachine2 > End");
        EXPECT_EQ(Shown(Value(level[v<"StageTypes">])[c.floor]), "[1,0,1,0,2]");
        const Value events = level[v<"Events">];
        EXPECT_EQ(Text(Value(events.Call(v<"Find">, 2)[v<"Neutral">])[v<"Text">]), "ClawMachineWin0");
        const Value enemies = Value(events.Call(v<"Find">, 1)[v<"Enemies">]).Call(v<"GetArray">);
        ASSERT_EQ(enemies.Length(), 1);
        const Value params = Value(enemies[0])[v<"Params">];
        EXPECT_EQ(Text(Value(enemies[0])[v<"Name">]), "ClawMachine");
        EXPECT_EQ(Value(params[v<"hp">]).AsReal(), c.hp);
        EXPECT_EQ(Value(params[v<"at_time">]).AsReal(), c.attackTime);
        EXPECT_EQ(Value(params[v<"attack">]).AsReal(), 1);
        EXPECT_EQ(Value(params[v<"chance">]).AsReal(), 0.2);
        EXPECT_EQ(Value(params[v<"lvl">]).AsReal(), c.floor + 1);
    }
    // A second visit stages a second pair.
    Layout({1, 0, 2}, 0);
    OnFloor(0);
    Walk("ClawMachine", {1, 0});
    Walk("ClawMachine", {1, 0});
    EXPECT_EQ(Floor(), "1:Old0 0:ClawMachine(50,1,1) 1:ClawMachineWin0 0:ClawMachine(50,1,1) 1:ClawMachineWin0 0:Old1 2:Old2");
}

// The prize levels every pet by the floor's amount: none on the first floor.
TEST_F(ClawEvents, ThePrizeLevelsEveryPetByTheFloor) {
    for (const auto& [floor, levels] : {std::pair{0, 0.0}, std::pair{1, 10.0}, std::pair{2, 25.0}, std::pair{3, 50.0}}) {
        SCOPED_TRACE(floor);
        Fresh();
        OnFloor(floor);
        Take(Page("ClawMachine", 0), 2);
        std::vector<double> before;
        for (Value pet : Value(Value(Fight()[v<"Pets">]).Call(v<"GetArray">)).Elements()) before.push_back(Stat(pet, v<"Lvl">));
        Enter(Page("ClawMachineWin", 0));
        EXPECT_EQ(Artifacts(), "GivePetBullet");
        size_t i = 0;
        for (Value pet : Value(Value(Fight()[v<"Pets">]).Call(v<"GetArray">)).Elements()) {
            if (i < before.size()) {
                EXPECT_EQ(Stat(pet, v<"Lvl">), before[i] + levels);
            }
            ++i;
        }
        EXPECT_EQ(Offered(Page("ClawMachineWin", 0)), "KeepRunning");
    }
}

}  // namespace claw_events_test
}  // namespace game_test
