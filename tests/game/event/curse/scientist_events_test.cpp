// The curse scientist: the coin between foe and ally, their stats by floor, the foe's artifact at
// its death; two potions among the available kinds but the lag potion; the floor's boss doubled
// and the next artifact choice's item copied once.
#include <string>

#include "game/objects.h"
#include "tests/game/event/curse/curse_world.h"

namespace game_test {
namespace scientist_events_test {

using namespace zvs;

class ScientistEvents : public CurseEventWorld {
protected:
    Value Stage(int32_t i) { return Value(Value(objects::LevelControl[v<"Level">])[v<"Events">]).Call(v<"Find">, i); }
    std::string Params(const Value& fighter) {
        const Value p = fighter[v<"Params">];
        return Text(p[v<"hp">]) + "," + Text(p[v<"at_time">]) + "," + Text(p[v<"attack">]) + "," + Text(p[v<"dodge">]) + "," +
               Text(p[v<"load_bullet">]);
    }
    Value Ally() {
        for (Value fighter : Value(Fight()[v<"Buddies">].Call(v<"GetArray">)).Elements())
            if (Text(fighter[v<"Name">]) == "CursedScientist") return fighter;
        return Value(noone);
    }
};

// The coin is tossed each time; below one half the scientist turns foe.
TEST_F(ScientistEvents, TheCoinChoosesFoeOrAlly) {
    for (const auto& [roll, walk] : {std::pair{0.2, "CurseScientist1 > End"}, std::pair{0.7, "CurseScientist2 > End"}}) {
        SCOPED_TRACE(walk);
        Fresh();
        Floors({1, 0, 2}, 0);
        Rolls({roll});
        EXPECT_EQ(Walk("CurseScientist", {0, 0}), walk);
    }
}

TEST_F(ScientistEvents, TheirStatsByFloor) {
    struct Case {
        int32_t floor;
        const char* foe;
        const char* ally;
    };
    const Case cases[] = {
        {0, "100,2.50,4,1,2", "50,3,2,1,2"},
        {3, "5000,2.50,32,1,2", "1000,3,16,1,2"},
        {6, "150000,2.50,256,1,2", "25000,3,128,1,2"},
        {8, "150000,2.50,256,1,2", "25000,3,128,1,2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.floor);
        Fresh();
        Floors({1, 0, 2}, 0);
        OnFloor(c.floor);
        Enter(Page("CurseScientist", 1));
        EXPECT_EQ(Text(Stage(1)[v<"Type">]), "0");
        EXPECT_EQ(Params(Value(Stage(1)[v<"Enemies">]).Call(v<"Find">, 0)), c.foe);
        Enter(Page("CurseScientist", 2));
        const Value ally = Ally();
        ASSERT_FALSE(ally == Value(noone));
        EXPECT_EQ(Params(ally), c.ally);
        EXPECT_NE(Value(Fight()[v<"BuddiesTaunt">]).Call(v<"Find">, ally), Value(-1));
        EXPECT_EQ(Allies(), "CursedScientist");
    }
}

TEST_F(ScientistEvents, TheFoesDeathGivesItsArtifact) {
    Enter(Page("CurseScientist", 1));
    EXPECT_EQ(Artifacts(), "");
    Value(Value(Stage(1)[v<"Enemies">]).Call(v<"Find">, 0)).Call(v<"Died">);
    ClearPass();
    EXPECT_EQ(Artifacts(), "EventAttacksLoadBullet");
}

// Each potion drawn among the kinds made available, never the lag potion; none to draw, none given.
TEST_F(ScientistEvents, TwoPotionsButNeverTheLagPotion) {
    struct Case {
        std::initializer_list<const char*> available;
        std::initializer_list<int32_t> picks;
        const char* given;
    };
    const Case cases[] = {
        {{"Red", "Blue", "Lag"}, {1, 0}, "Blue1,Red2"},
        {{"Red", "Lag"}, {0, 0}, "Red2,Red2"},
        {{"Lag"}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        Fresh();
        Potions(c.available);
        Picks(c.picks);
        EXPECT_EQ(Walk("CurseScientist", {1, 0, 0}), "CurseScientist3 > CurseScientist4 > End");
        EXPECT_EQ(Artifacts(), c.given);
    }
}

// The boss of the floor's last stage doubled (hit points to twice the maximum, attack, speed); a
// last stage that is no boss is left alone. Either way the next artifact choice's end copies the
// item held last, once.
TEST_F(ScientistEvents, TheBossDoubledAndTheNextArtifactCopied) {
    for (const bool boss : {true, false}) {
        SCOPED_TRACE(boss);
        Fresh();
        Floors({1, 0, 2}, 0);
        const Value rat = top->NewFrom(Value(Obj(GlobalStruct_Get())[v<"EnemyCursedScientist">]),
                                       top->Struct({{v<"hp">, 30}, {v<"at_time">, 2}, {v<"attack">, 6}}));
        const Value last = Stage(2);
        last[v<"Type">] = boss ? 2 : 0;
        last[v<"Enemies">] = New(script<"List">);
        Value(last[v<"Enemies">]).Call(v<"Add">, rat);
        EXPECT_EQ(Walk("CurseScientist", {1, 1, 0}), "CurseScientist3 > CurseScientist5 > End");
        EXPECT_EQ(Stat(rat, v<"MaxHp">), boss ? 60 : 30);
        EXPECT_EQ(Hp(rat), boss ? 60 : 30);
        EXPECT_EQ(Stat(rat, v<"Attack">), boss ? 12 : 6);
        EXPECT_EQ(Stat(rat, v<"AttackTime">), boss ? 1 : 2);
        const Value reward = top->Struct({{v<"Name">, "GetNewArtifact"}}), fighting = top->Struct({{v<"Name">, "Fighting"}});
        Value state = objects::oControl[v<"State">];
        state[v<"GetNewArtifact">] = reward;
        Carry("PoolA");
        Carry("PoolB");
        for (const Value& ended : {fighting, reward, reward}) {
            for (Value buff : Value(Fight()[v<"ListBuffStateEnd">].Call(v<"GetArray">)).Elements()) buff.Call(v<"StateEnd">, ended);
            ClearPass();
        }
        EXPECT_EQ(Artifacts(), "PoolA,PoolB,PoolB");
    }
}

}  // namespace scientist_events_test
}  // namespace game_test
