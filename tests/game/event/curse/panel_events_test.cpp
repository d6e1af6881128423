// The curse control panel: the code's right digits count on and the third opens the potion copy;
// every wrong one starts over and irradiates the hero by 1 to 3; the code is drawn with the table
// and kept; the copy of a held potion.
#include <string>

#include "game/objects.h"
#include "tests/game/event/curse/curse_world.h"

namespace game_test {
namespace panel_events_test {

using namespace zvs;

class PanelEvents : public CurseEventWorld {
protected:
    Value Panel(std::initializer_list<int32_t> code) {
        const Value panel = Page("CurseControlPanel", 1);
        Value digits = top->Call(fn<"array_create">, 0);
        for (int32_t digit : code) digits.Push(digit);
        panel[v<"win_cond">] = digits;
        return panel;
    }
};

TEST_F(PanelEvents, TheWaysThroughThePanel) {
    struct Case {
        std::initializer_list<int32_t> answers;
        const char* walk;
        const char* hand;
    };
    const Case cases[] = {
        {{2}, "End", ""},
        {{1, 1, 1, 0, 0}, "CurseControlPanel2 > CurseControlPanel0 > CurseControlPanel2 > CurseControlPanel3 > End",
         "NeutralPoison,LittlePepsi,NeutralBanana"},
        {{0, 2, 0}, "CurseControlPanel1 > CurseControlPanel0 > CurseControlPanel1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.walk);
        Fresh();
        Picks({3, 0, 2});
        EXPECT_EQ(Walk("CurseControlPanel", c.answers), c.walk);
        EXPECT_EQ(HandEntries(), c.hand);
        EXPECT_EQ(Radiation(), -1) << "no press, no radiation";
    }
    EXPECT_EQ(Offered(Page("CurseControlPanel", 1)), "ControlPanel1_A1,ControlPanel1_A2,ControlPanel1_A3");
}

// The code 1, 0, 1: each press's step after it, the page's text, the hero's radiation and the
// sound; the third right digit in a row shows the reward page.
TEST_F(PanelEvents, RightDigitsCountOnAndWrongOnesIrradiate) {
    struct Case {
        int32_t press;
        int32_t dose;  // the radiation a wrong press draws
        const char* step;
        const char* text;
        double radiation;
        const char* calls;
    };
    const Value panel = Panel({1, 0, 1});
    const Case cases[] = {
        {0, 2, "0", "ControlPanel1_Error", 2, "sound 201;"}, {1, 0, "1", "ControlPanel1_Right", 2, "sound 148;"},
        {1, 3, "0", "ControlPanel1_Error", 5, "sound 201;"}, {1, 0, "1", "ControlPanel1_Right", 5, "sound 148;"},
        {0, 0, "2", "ControlPanel1_Right", 5, "sound 148;"}, {0, 1, "0", "ControlPanel1_Error", 6, "sound 201;"},
        {1, 0, "1", "ControlPanel1_Right", 6, "sound 148;"}, {0, 0, "2", "ControlPanel1_Right", 6, "sound 148;"},
        {1, 0, "0", "ControlPanel1_Right", 6, "sound 148;show CurseControlPanel4;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + c.step);
        ClearCalls();
        Picks({c.dose});
        EXPECT_EQ(Take(panel, c.press), "Stay Here");
        EXPECT_EQ(Text(panel[v<"step">]), c.step);
        EXPECT_EQ(Text(panel[v<"Text">]), c.text);
        EXPECT_EQ(Radiation(), c.radiation);
        EXPECT_EQ(Calls().rfind(c.calls, 0), 0u) << Calls();
    }
    // Leaving for the first page keeps the code and the count.
    Take(panel, 1);
    EXPECT_EQ(Take(panel, 2), "CurseControlPanel0");
    EXPECT_EQ(Text(panel[v<"step">]), "1");
    EXPECT_EQ(Shown(panel[v<"win_cond">]), "[1,0,1]");
}

// The plain panel draws its code first, then this one.
TEST_F(PanelEvents, TheCodeIsDrawnWithTheTable) {
    Picks({0, 0, 0, 1, 0, 1});
    const Value built = New(script<"EventStock">);
    EXPECT_EQ(Shown(Value(Value(built[v<"CurseControlPanel">])[1])[v<"win_cond">]), "[1,0,1]");
}

// One held potion copied, picked among those held, at its entry's level; none without a potion.
TEST_F(PanelEvents, TheRewardCopiesAHeldPotion) {
    struct Case {
        std::initializer_list<const char*> held;
        int32_t pick;
        const char* after;
    };
    const Case cases[] = {
        {{}, 0, ""},
        {{"Red"}, 0, "Red2,Red2"},
        {{"Red", "Blue"}, 1, "Red2,Blue1,Blue1"},
        {{"Red", "Blue"}, 0, "Red2,Blue1,Red2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        Fresh();
        Carry("EventCurseCactus");
        for (const char* potion : c.held) Drink(potion);
        Picks({c.pick});
        Enter(Page("CurseControlPanel", 4));
        const std::string expected = std::string("EventCurseCactus") + (std::string(c.after).empty() ? "" : ",") + c.after;
        EXPECT_EQ(Artifacts(), expected);
    }
}

}  // namespace panel_events_test
}  // namespace game_test
