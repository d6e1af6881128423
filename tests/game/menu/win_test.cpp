// The win screen in the menus' world, over the run room with stand-ins for the run controller
// (its shown gold and the New Game Plus upload) and the quest panel (closing at once or when the
// test says): darkening, KO and title, the gold counted up (a reward already shown, a large one
// cut off by time), the quest panel, the Next button and where it leads, the flying ticket, the
// gold hidden in the shared-gold mode, the final level's fade to the ending, and the held game.
#include <algorithm>
#include <cstdio>

#include "tests/game/menu/menu_world.h"

namespace game_test {
namespace win_test {

using namespace zvs;

constexpr int32_t kWin = objects::oWin.Index();
constexpr int32_t kControl = objects::oControl.Index();
constexpr int32_t kQuests = objects::oQuestControl.Index();
constexpr int32_t kClick = 148;
constexpr int32_t kRunRoom = 2;

ZVS_SCRIPT(win_test_note) { Global()[v<"Log">] = Global()[v<"Log">] + Arg(0) + Value(";"); }

ZVS_FUNCTION_OF(MenuTestWinControl, EndPlusRun) { Call(script<"win_test_note">, "EndPlusRun"); }
ZVS_EVENT(MenuTestWinControl, Create, 0) {
    self[v<"VisualGold">] = 0;
    self[v<"EndPlusRun">] = Method(m::MenuTestWinControl::EndPlusRun);
}
// The quest panel: closes within Activate when PanelAtOnce says so, else when the test calls End.
ZVS_FUNCTION_OF(MenuTestWinQuests, End) {
    if (Value(g<"room">) == kRunRoom && Call(fn<"instance_exists">, objects::oWin).AsBool()) objects::oWin[v<"State">] += 1;
}
ZVS_FUNCTION_OF(MenuTestWinQuests, Activate) {
    Call(script<"win_test_note">, "Activate");
    if (Value(Global()[v<"PanelAtOnce">]).AsBool()) self.Call(v<"End">);
}
ZVS_EVENT(MenuTestWinQuests, Create, 0) {
    Global()[v<"PanelAtOnce">] = true;
    self[v<"Activate">] = Method(m::MenuTestWinQuests::Activate);
    self[v<"End">] = Method(m::MenuTestWinQuests::End);
}

class WinTest : public MenuWorld {
protected:
    void SetUp() override {
        MenuWorld::SetUp();
        Object(kWin, "oWin", {{EVENT_CREATE, 0, "zvs_Object_oWin_Create_0"}, {EVENT_STEP, 0, "zvs_Object_oWin_Step_0"},
                              {EVENT_DRAW, 0, "zvs_Object_oWin_Draw_0"}});
        Object(kControl, "oControl", {{EVENT_CREATE, 0, "zvs_Object_MenuTestWinControl_Create_0"}});
        Object(kQuests, "oQuestControl", {{EVENT_CREATE, 0, "zvs_Object_MenuTestWinQuests_Create_0"}});
        SetGlobal(v<"Log">, "");
        SetGlobal(v<"MenuState">, 7);
        SetGlobal(v<"Gold">, 100);
        StartWith({kControl, kQuests}, kRunRoom);
        Value meta = MetaObject();
        meta[v<"Tickets">] = 4;
        meta[v<"HeroChosen">] = 2;
        meta[v<"Communism">] = false;
        meta[v<"LevelChosen">] = 3;
        meta[v<"Yellow">] = 3067380;
        meta[v<"Dark">] = 4601661;
        meta[v<"Levels">] = top->Struct({{v<"MeatPit">, "meat pit"}});
        meta[v<"LevelStructChosen">] = "swamp";
        top->Call(fn<"layer_create">, 100, "UI");
        Fake().spriteSpeed = 30;  // the KO animation: half a frame a step
        PointAt(100, 100);
        Sounds();
        Take();
    }
    // The level-won state's creation of the screen.
    Value Win() { return top->Call(fn<"instance_create_layer">, 0, 0, "UI", kWin); }
    double State() { return Value(Of(kWin)[v<"State">]).AsReal(); }
    double Field(const VarName& name) { return Value(Of(kWin)[name]).AsReal(); }
    double Shown() { return Value(Of(kControl)[v<"VisualGold">]).AsReal(); }
    std::string Log() {
        const std::string log = Text(Value(top->Global()[v<"Log">]));
        SetGlobal(v<"Log">, "");
        return log;
    }
    int32_t StepsTo(double state, int32_t limit = 400) {
        int32_t steps = 0;
        while (State() != state && steps < limit) {
            RunFrames(1);
            ++steps;
        }
        return steps;
    }
    static bool Drew(const std::vector<std::string>& calls, const std::string& prefix) {
        for (const std::string& call : calls)
            if (call.rfind(prefix, 0) == 0) return true;
        return false;
    }
    static bool DrewText(const std::vector<std::string>& calls, const std::string& text) {
        for (const std::string& call : calls)
            if (call.rfind("draw_text_transformed", 0) == 0 && call.find(" " + text + " ") != std::string::npos) return true;
        return false;
    }
};

// The veil reaches 0.75 in 15 steps (the KO sound), the KO animation plays at its speed, and the
// title comes once its frame passes 6, or with the count when it has no more than 7 frames.
TEST_F(WinTest, TheViewDarkensTheKoPlaysAndTheTitleFollowsItsSeventhFrame) {
    struct Case {
        int32_t frames;
        int32_t koSteps;
        int32_t titleFrom;  // the step of the KO animation from which "Victory" shows
    };
    for (const Case& c : {Case{4, 6, 6}, Case{10, 18, 13}}) {
        SCOPED_TRACE(c.frames);
        Fake().spriteFrames = c.frames;
        const Value win = Win();
        RunFrames(14);
        EXPECT_EQ(State(), 0);
        EXPECT_EQ(Sounds(), "");
        EXPECT_FALSE(Drew(Take(), "draw_sprite " + std::to_string(Asset("sWinKO")) + " "));
        // The KO's first step comes in the step the veil is full.
        for (int32_t k = 1; k <= c.koSteps; ++k) {
            RunFrames(1);
            const std::vector<std::string> calls = Take();
            if (k == 1) {
                EXPECT_EQ(Sounds(), std::to_string(Asset("snd_win_ko")) + ";");
                EXPECT_NEAR(Field(v<"dark_alpha">), 0.75, 1e-9);
            }
            EXPECT_EQ(DrewText(calls, "Victory"), k >= c.titleFrom) << k;
            EXPECT_EQ(State(), k < c.koSteps ? 1 : 2) << k;
        }
        EXPECT_EQ(Field(v<"ko_index">), c.frames - 1);
        top->Call(fn<"instance_destroy">, win);
        RunFrames(1);
        Log();
    }
}

// The shown gold counts up from 15 steps into the count, a sixtieth of the gap a step taken up to
// a whole number, while the icon pulses from 1.2 back to 1; the panel opens at 90% of the gold, or
// in the 101st step of the count however far it got. Gold already shown ends the count in its
// first step, unmoved and without a pulse. A panel with nothing to show closes at once and the
// count stays where it stood; an open panel lets it go on.
TEST_F(WinTest, TheGoldCountsUpToNinetyPercentOrForAHundredStepsAndAShownRewardEndsAtOnce) {
    struct Case {
        const char* what;
        double gold, shown;
        bool panelAtOnce;
        double countSteps;  // the step of the count in which the panel opens
        bool pulsed;
    };
    const Case cases[] = {
        {"gold already shown", 100, 95, true, 1, false},
        {"no gold at all", 0, 0, true, 1, false},
        {"a reward nearly shown", 100, 89, true, 16, true},
        {"a large reward", 100000, 0, true, 101, true},
        {"a reward nearly shown, then a review", 100, 89, false, 16, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetGlobal(v<"Gold">, c.gold);
        Value(Obj{First(kControl)})[v<"VisualGold">] = c.shown;
        const Value win = Win();
        SetGlobal(v<"PanelAtOnce">, c.panelAtOnce);
        double maxScale = 0;
        for (int32_t steps = 0; State() < 3 && steps < 500; ++steps) {
            RunFrames(1);
            maxScale = std::max(maxScale, Field(v<"gold_scale">));
        }
        EXPECT_EQ(Field(v<"time">), c.countSteps);
        EXPECT_EQ(maxScale > 1, c.pulsed);
        EXPECT_EQ(Log(), "Activate;");
        if (c.countSteps == 1) {
            EXPECT_EQ(Shown(), c.shown);
        }
        if (c.countSteps == 101) {
            EXPECT_LT(Shown(), c.gold * 0.9);
        }
        const double at = Shown(), scale = Field(v<"gold_scale">);
        RunFrames(300);
        EXPECT_EQ(State(), c.panelAtOnce ? 4 : 3);
        EXPECT_EQ(Shown(), c.panelAtOnce ? at : c.gold);
        EXPECT_EQ(Field(v<"gold_scale">), scale) << "the icon stops where it was";
        top->Call(fn<"instance_destroy">, win);
        RunFrames(1);
    }
}

// Only once the panel closes does Next come up (to three quarters of the view) and take a click:
// the tutorial leads to the hub, any other level to the map.
TEST_F(WinTest, NextComesWithThePanelsCloseAndLeadsToTheMapOrAfterTheTutorialToTheHub) {
    for (const double level : {3.0, 0.0}) {
        SCOPED_TRACE(level);
        MetaObject()[v<"LevelChosen">] = level;
        SetGlobal(v<"PanelAtOnce">, false);
        const Value win = Win();
        StepsTo(3);
        const Value next = Of(kWin)[v<"btn_next">];
        const double x = Value(next[v<"X">]).AsReal(), y = Value(next[v<"Y">]).AsReal();
        EXPECT_EQ(y, 384);
        ClickAt(x, y);
        Take();
        RunFrames(1);
        const std::vector<std::string> calls = Take();
        EXPECT_FALSE(Drew(calls, "room_goto"));
        EXPECT_FALSE(DrewText(calls, "Next"));
        objects::oQuestControl.Call(v<"End">);
        RunFrames(100);
        EXPECT_EQ(State(), 4);
        EXPECT_NEAR(Value(next[v<"Y">]).AsReal(), 192, 0.01);
        Take();
        Sounds();
        ClickAt(Value(next[v<"X">]).AsReal(), Value(next[v<"Y">]).AsReal());
        EXPECT_EQ(Take("room_goto"), std::vector<std::string>{"room_goto 1"});
        EXPECT_EQ(GlobalReal(v<"MenuState">), level == 0 ? 4 : 5);
        EXPECT_EQ(Sounds(), std::to_string(kClick) + ";");
        top->Call(fn<"instance_destroy">, win);
        RunFrames(1);
        Log();
    }
}

// The ticket count shown starts from before the level's completion; a rise sends one ticket flying
// from the bottom-left corner, and the counter takes the new total when the ticket lands on its
// row, wherever it is across. Held, the ticket flies on. No rise, no ticket.
TEST_F(WinTest, ARiseInTicketsSendsOneFlyingTicketThatKeepsFlyingWhileTheGameIsHeld) {
    for (const double rise : {0.0, 3.0}) {
        SCOPED_TRACE(rise);
        MetaObject()[v<"Tickets">] = 4;
        const Value win = Win();
        MetaObject()[v<"Tickets">] = 4 + rise;
        StepsTo(2);
        SetGlobal(v<"GameState">, 1);
        const std::string ticket = "draw_sprite_ext " + std::to_string(Asset("sWinTicket")) + " 2 ";
        int32_t frames = 0;
        double landedX = -1;
        for (; Field(v<"visualTicket">) < 4 + rise && frames < 200; ++frames) {
            Take();
            RunFrames(1);
            int32_t tickets = 0;
            for (const std::string& call : Take()) tickets += call.rfind(ticket, 0) == 0;
            EXPECT_EQ(tickets, 2) << "the counter's and the flying one";
            landedX = Field(v<"add_ticket_x">);
        }
        EXPECT_EQ(Field(v<"visualTicket">), 4 + rise);
        EXPECT_EQ(State(), 2) << "held";
        if (rise > 0) {
            EXPECT_GT(frames, 10);
            EXPECT_EQ(Field(v<"add_ticket_y">), 8) << "the counter's row";
            EXPECT_NE(landedX, 0);
        } else {
            EXPECT_EQ(frames, 0);
        }
        Take();
        RunFrames(1);
        int32_t tickets = 0;
        for (const std::string& call : Take()) tickets += call.rfind(ticket, 0) == 0;
        EXPECT_EQ(tickets, 1);
        SetGlobal(v<"GameState">, 0);
        top->Call(fn<"instance_destroy">, win);
        RunFrames(1);
        Log();
    }
}

// In the shared-gold mode neither the gold icon nor its count is drawn; the tickets stay where
// they stand beside them.
TEST_F(WinTest, InTheSharedGoldModeTheGoldIsNotDrawnAndTheTicketsStayPut) {
    std::vector<std::string> placed;
    for (const bool shared : {false, true}) {
        MetaObject()[v<"Communism">] = shared;
        Value(Obj{First(kControl)})[v<"VisualGold">] = 100;
        const Value win = Win();
        StepsTo(4);
        Take();
        RunFrames(1);
        const std::vector<std::string> calls = Take();
        EXPECT_EQ(Drew(calls, "draw_sprite_ext " + std::to_string(Asset("sWinGold")) + " "), !shared);
        EXPECT_EQ(DrewText(calls, "100"), !shared);
        for (const std::string& call : calls)
            if (call.rfind("draw_sprite_ext " + std::to_string(Asset("sWinTicket")) + " ", 0) == 0) placed.push_back(call);
        top->Call(fn<"instance_destroy">, win);
        RunFrames(1);
    }
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0], placed[1]);
}

// After the final level: only the veil, rising 0.02 a step; the ending room in the 100th step;
// the New Game Plus upload asked at once.
TEST_F(WinTest, TheFinalLevelOnlyFadesToBlackAndOpensTheEndingRoom) {
    MetaObject()[v<"LevelStructChosen">] = "meat pit";
    const Value win = Win();
    EXPECT_EQ(State(), -1);
    EXPECT_EQ(Log(), "EndPlusRun;");
    RunFrames(99);
    std::vector<std::string> calls = Take();
    EXPECT_FALSE(Drew(calls, "room_goto"));
    for (const std::string& call : calls) {
        EXPECT_NE(call.rfind("draw_sprite", 0), 0u) << call;
        EXPECT_NE(call.rfind("draw_text", 0), 0u) << call;
    }
    RunFrames(1);
    EXPECT_EQ(Take("room_goto"), std::vector<std::string>{"room_goto 3"});
    EXPECT_EQ(Log(), "");
}

}  // namespace win_test
}  // namespace game_test
