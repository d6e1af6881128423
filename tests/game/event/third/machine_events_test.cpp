// The machines: ControlPanel's code (right digits count on, a wrong one starts over at a price, the
// third right one opens the reward, the achievement unlocked once), ChemicalStation's three picks
// by their total, the robot's five fights and its farewell, its attack for three fights, the
// scientist's purge of the pool's common cards and NoHumanity's gear remade.
#include <string>

#include "game/objects.h"
#include "tests/game/event/third/third_world.h"

namespace game_test {
namespace third_machine_events_test {

using namespace zvs;

class ThirdMachineEvents : public ThirdWorld {
protected:
    // The code page with its code set.
    Value Panel(std::initializer_list<int32_t> code) {
        const Value panel = Page("ControlPanel", 1);
        Value digits = top->Call(fn<"array_create">, 0);
        for (int32_t digit : code) digits.Push(digit);
        panel[v<"win_cond">] = digits;
        return panel;
    }
};

// The code 1, 0, 1: each press's step after it, the page's text, the death stacks and the hit it
// costs, and what it set off.
TEST_F(ThirdMachineEvents, TheCodePanelCountsRightDigitsAndPunishesWrongOnes) {
    struct Case {
        int32_t press;  // the answer: 0 for the digit 0, 1 for the digit 1
        const char* step;
        const char* text;
        const char* buffs;
        double hit;
        const char* calls;
    };
    const Value panel = Panel({1, 0, 1});
    const Value hero = Fight()[v<"Hero">];
    EXPECT_EQ(Text(panel[v<"step">]), "0");
    const Case cases[] = {
        {1, "1", "ControlPanel1_Right", "[]", 0, "sound 148;"},
        {1, "0", "ControlPanel1_Error", "[Death1]", 1, "sound 201;"},
        {1, "1", "ControlPanel1_Right", "[Death1]", 0, "sound 148;"},
        {0, "2", "ControlPanel1_Right", "[Death1]", 0, "sound 148;"},
        {0, "0", "ControlPanel1_Error", "[Death2]", 1, "sound 201;"},
        {1, "1", "ControlPanel1_Right", "[Death2]", 0, "sound 148;"},
        {0, "2", "ControlPanel1_Right", "[Death2]", 0, "sound 148;"},
        {1, "0", "ControlPanel1_Right", "[Death2]", 0, "sound 148;show ControlPanel4;unlock CONTROL_PANEL;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + c.step);
        ClearCalls();
        const double hp = Hp(hero);
        EXPECT_EQ(Take(panel, c.press), "Stay Here");
        if (std::string(c.calls).find("show") != std::string::npos) Enter(Page("ControlPanel", 4));
        EXPECT_EQ(Text(panel[v<"step">]), c.step);
        EXPECT_EQ(Text(panel[v<"Text">]), c.text);
        EXPECT_EQ(Buffs(), c.buffs);
        EXPECT_EQ(hp - Hp(hero), c.hit);
        // A hit adds its own sounds and shakes after.
        EXPECT_EQ(Calls().rfind(c.calls, 0), 0u) << Calls();
    }
    EXPECT_EQ(Artifacts(), "EventDamagePerSecond");
    // Leaving the panel and coming back keeps the code; a second reward unlocks nothing more.
    EXPECT_EQ(Take(panel, 2), "ControlPanel0");
    EXPECT_EQ(Text(Value(panel[v<"win_cond">])[0]), "1");
    ClearCalls();
    Enter(Page("ControlPanel", 4));
    EXPECT_EQ(Calls(), "");
    EXPECT_EQ(Artifacts(), "EventDamagePerSecond,EventDamagePerSecond");
}

// The code is three digits of 0 or 1, drawn when the table is built.
TEST_F(ThirdMachineEvents, TheCodeIsDrawnWithTheTable) {
    Picks({1, 0, 1});
    const Value built = New(script<"EventStock">);
    const Value code = Value(Value(built[v<"ControlPanel">])[1])[v<"win_cond">];
    EXPECT_EQ(Shown(code), "[1,0,1]");
}

// Three picks in any order; their total shows its page, and the mixing starts afresh.
TEST_F(ThirdMachineEvents, ThePicksTotalChoosesTheBrew) {
    struct Case {
        std::initializer_list<int32_t> picks;
        const char* shown;
    };
    const Case cases[] = {
        {{0, 0, 0}, "show ChemicalStation3;"},  {{0, 0, 1}, "show ChemicalStation4;"},  {{1, 0, 1}, "show ChemicalStation5;"},
        {{1, 1, 1}, "show ChemicalStation6;"},  {{0, 2, 0}, "show ChemicalStation6;"},  {{2, 1, 0}, "show ChemicalStation7;"},
        {{0, 1, 2}, "show ChemicalStation7;"},  {{1, 2, 1}, "show ChemicalStation8;"},  {{2, 0, 2}, "show ChemicalStation9;"},
        {{2, 2, 1}, "show ChemicalStation10;"}, {{2, 2, 2}, "show ChemicalStation12;"},
    };
    const Value mixing = Page("ChemicalStation", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        ClearCalls();
        for (int32_t pick : c.picks) EXPECT_EQ(Take(mixing, pick), "Stay Here");
        EXPECT_EQ(Calls(), c.shown);
        EXPECT_EQ(Text(mixing[v<"step">]) + Text(mixing[v<"summ">]), "00");
    }
    // Two picks show nothing yet.
    ClearCalls();
    Take(mixing, 2);
    Take(mixing, 2);
    EXPECT_EQ(Calls(), "");
    EXPECT_EQ(Text(mixing[v<"summ">]), "8");
}

// What the result pages give; the weapon comes only with its answer, at rarity 4, in place of the
// weapon worn.
TEST_F(ThirdMachineEvents, TheBrewsResults) {
    struct Case {
        int32_t page;
        const char* hand;
    };
    const Case cases[] = {{3, "SummonDynamite"}, {4, "LittlePepsi"}, {5, "NeutralBerserk"}, {6, "CursedCardPlayHurt,CursedCardPlayHurt,CursedCardPlayHurt"},
                          {7, "SteroidsTwo"},    {8, "NeutralPure"}, {10, "Parasite"},      {11, "Parasite"},
                          {12, "NeutralPoison"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        HandCards().Call(v<"Clear">);
        Enter(Page("ChemicalStation", c.page));
        EXPECT_EQ(HandNames(), c.hand);
    }
    EXPECT_EQ(Text(Value(HandCards().Call(v<"Find">, 0))[v<"Poison">]), "15");
    WearWeapon(2);
    Enter(Page("ChemicalStation", 9));
    EXPECT_EQ(Text(Value(Value(Fight()[v<"Hero">][v<"ListGear">]).Call(v<"Find">, 0))[v<"Rarity">]), "2");
    EXPECT_EQ(Take(Page("ChemicalStation", 9), 1), "End");
    EXPECT_EQ(Take(Page("ChemicalStation", 9), 0), "End");
    const Value weapon = Value(Fight()[v<"Hero">][v<"ListGear">]).Call(v<"Find">, 0);
    EXPECT_EQ(Text(weapon[v<"Name">]) + " " + Text(weapon[v<"Rarity">]), "WeaponAttackUp 4");
}

// Two more attack from the click on, for three fights.
TEST_F(ThirdMachineEvents, TheRobotsStrengthLastsThreeFights) {
    const Value hero = Fight()[v<"Hero">];
    Frames(1);
    const double attack = Stat(hero, v<"Attack">);
    EXPECT_EQ(Take(Page("RobotPhilosopher", 1), 0), "RobotPhilosopher2");
    for (int32_t fight = 1; fight <= 3; ++fight) {
        Frames(1);
        EXPECT_EQ(Stat(hero, v<"Attack">), attack + 2) << fight;
        EndFight();
    }
    Frames(1);
    EXPECT_EQ(Stat(hero, v<"Attack">), attack);
    EXPECT_EQ(Buffs(), "[]");
}

// The robot's count of five fight ends: at the fifth it places its farewell as the next stage and
// leaves; one dead before then places nothing.
TEST_F(ThirdMachineEvents, TheRobotComesBackAfterFiveFights) {
    for (bool survives : {true, false}) {
        SCOPED_TRACE(survives);
        Fresh();
        const Value robot = enemy.Get();
        const Value count = New(script<"Buff">);
        count[v<"Activate">] = top->Call(fn<"method">, count, ScriptByName("anon@Activate@RobotCountdown"));
        count[v<"FightEnd">] = top->Call(fn<"method">, count, ScriptByName("anon@FightEnd@RobotCountdown"));
        count.Call(v<"Init">, robot);
        ClearCalls();
        if (!survives) robot.Call(v<"Died">);
        for (int32_t fight = 1; fight <= 5; ++fight) {
            EXPECT_EQ(Calls(), "") << fight;
            EndFight();
        }
        EXPECT_EQ(Calls(), survives ? "floor +1 RobotPhilosopherAlived0;" : "");
        EXPECT_TRUE(Value(robot[v<"IsDead">]).AsBool());
    }
}

// Five draws, then every common card of the pool exhausted; the drawn cards stay in the hand.
TEST_F(ThirdMachineEvents, TheScientistPurgesTheCommonCards) {
    for (int32_t page : {3, 7}) {
        SCOPED_TRACE(page);
        Fresh();
        HandCards().Call(v<"Clear">);
        const Value commons = Pool()[v<"CardsCommon">];
        const Value a = Entry(script<"CardTestTwin">, "CommonA"), b = Entry(script<"CardTestTwin">, "CommonB");
        for (const Value& entry : {a, b}) {
            Value(Pool()[v<"Cards">]).Call(v<"Add">, entry);
            commons.Call(v<"Add">, entry);
        }
        Enter(Page("ReligiousScientist", page));
        EXPECT_EQ(HandCards().Call(v<"Length">).AsInt32(), 5);
        EXPECT_EQ(commons.Call(v<"Length">).AsInt32(), 0);
        EXPECT_EQ(Names(Pool()[v<"Exhausted">]), "CommonA,CommonB");
        Value(Pool()[v<"Exhausted">]).Call(v<"Clear">);
    }
}

// Each worn item is remade at the last rarity its entry lists, even one already at it; empty
// slots stay empty.
TEST_F(ThirdMachineEvents, NoHumanityRemakesTheWornGearAtItsBestRarity) {
    for (int32_t worn : {-1, 2, 4}) {
        SCOPED_TRACE(worn);
        Fresh();
        if (worn > 0) WearWeapon(worn);
        const Value before = Value(Fight()[v<"Hero">][v<"ListGear">]).Call(v<"Find">, 0);
        Enter(Page("NoHumanity", 1));
        const Value after = Value(Fight()[v<"Hero">][v<"ListGear">]).Call(v<"Find">, 0);
        if (worn < 0) {
            EXPECT_EQ(Gear(), "Template,Template,Template");
            continue;
        }
        EXPECT_EQ(Text(after[v<"Rarity">]), "4");
        EXPECT_FALSE(after == before);
    }
}

}  // namespace third_machine_events_test
}  // namespace game_test
