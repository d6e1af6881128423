// The quest pop-ups at a run's end: the quests tracked from the run room's start, the column of
// panels for those that progressed (completed first), each counter's climb, the completed
// quest's flash and award with its banners shown before the next panel, the slide out and the
// calling screen moved on; and the hub's awards. Real quest records over stand-ins for the meta
// object (its catalogue and saves), the screen (455 x 256), the unlock banners (a queue the test
// empties, as the player would), the win and lose screens (their phase counters) and the
// sprites (every quest icon 20 x 30, four frames).
#include <cstdio>
#include <string>
#include <vector>

#include "tests/game/test_world.h"

namespace game_test {
namespace quest_popups_test {

using namespace zvs;

struct QuestRow {
    const char* name;
    double goal, progress;  // the progress at the run room's start
    bool shown = true, active = true, awarded = false;
};
std::vector<QuestRow> g_rows;
int g_saves = 0, g_bannerCalls = 0;
std::string g_log;  // the quests' hooks as they run: "track A;", "hub B;"
std::string TextOf(const Value& value) {
    const Value text = value.String();
    return text.Chars() ? text.Chars() : "";
}

ZVS_FUNCTION_OF(PopupMeta, Save) { ++g_saves; }
ZVS_FUNCTION_OF(PopupMeta, No) { return Value(false); }
ZVS_FUNCTION_OF(PopupMeta, Track) { g_log += "track " + TextOf(self[v<"Name">]) + ";"; }
ZVS_FUNCTION_OF(PopupMeta, Hub) { g_log += "hub " + TextOf(self[v<"Name">]) + ";"; }
// The catalogue: a quest record for each row, in order, as the quest catalogue makes them.
ZVS_EVENT(PopupMeta, Create, 0) {
    self[v<"SaveData">] = Method(m::PopupMeta::Save);
    self[v<"CharSpace">] = false;
    self[v<"All">] = New(script<"List">);
    self[v<"QuestIndex">] = 0;
    self[v<"QuestSprite">] = 81;
    for (const QuestRow& row : g_rows) {
        const Value quest = New(script<"StructMetaQuest">, row.name, row.goal);
        quest[v<"NumCurrent">] = row.progress;
        quest[v<"Awarded">] = row.awarded;
        if (!row.shown) quest[v<"ShowFunc">] = Method(m::PopupMeta::No);
        if (!row.active) quest[v<"ActivateCheckFunc">] = Method(m::PopupMeta::No);
        quest[v<"CompleteFunc">] = Method(m::PopupMeta::Track, quest.Object());
        quest[v<"HubFunc">] = Method(m::PopupMeta::Hub, quest.Object());
    }
    self[v<"Quests">] = Struct({{v<"All">, self[v<"All">]}});
}
ZVS_EVENT(PopupScreen, Create, 0) {
    self[v<"Width">] = 455;
    self[v<"Height">] = 256;
    self[v<"CenterX">] = 227.5;
}
ZVS_FUNCTION_OF(PopupUnlocks, Activate) { ++g_bannerCalls; }
ZVS_EVENT(PopupUnlocks, Create, 0) {
    self[v<"Unlocks">] = New(script<"List">);
    self[v<"Activate">] = Method(m::PopupUnlocks::Activate);
}
ZVS_EVENT(PopupWin, Create, 0) { self[v<"State">] = 3; }

namespace {
void Sprite(RValue& r, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { r.InitReal(30); }
void SpriteWidth(RValue& r, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { r.InitReal(20); }
void Frames(RValue& r, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { r.InitReal(4); }
std::string g_drawn;
void Note(const char* format, double a, double b, double c, double d, double e) {
    char text[96];
    std::snprintf(text, sizeof text, format, a, b, c, d, e);
    g_drawn += text;
}
// The fill and the flash: their sprite and box ("fill 1206 x 242 w 31.8;").
void Stretched(RValue& r, QZObjectBase*, QZObjectBase*, int32_t, RValue* a) {
    if (a[0].AsReal() == 1206) Note("fill %g x %g w %.1f;", a[0].AsReal(), a[2].AsReal(), a[4].AsReal(), 0, 0);
    r.InitUndefined();
}
void StretchedExt(RValue& r, QZObjectBase*, QZObjectBase*, int32_t, RValue* a) {
    Note("flash %g alpha %.2f;", a[0].AsReal(), a[7].AsReal(), 0, 0, 0);
    r.InitUndefined();
}
// The counter, drawn at its own scale (the outlined texts are drawn at 0.3).
void Counter(RValue& r, QZObjectBase*, QZObjectBase*, int32_t, RValue* a) {
    const Value text(a[2]);
    if (a[3].AsReal() == 0.2) g_drawn += "counter " + TextOf(text) + ";";
    r.InitUndefined();
}
void Nothing(RValue& r, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { r.InitUndefined(); }
}  // namespace

class QuestPopupTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        g_saves = g_bannerCalls = 0;
        g_log.clear();
        g_drawn.clear();
        Function_Replace("sprite_get_height", Sprite);
        Function_Replace("sprite_get_width", SpriteWidth);
        Function_Replace("sprite_get_number", Frames);
        Function_Replace("draw_sprite_stretched", Stretched);
        Function_Replace("draw_sprite_stretched_ext", StretchedExt);
        Function_Replace("draw_text_transformed_color", Counter);
        Function_Replace("draw_sprite_ext", Nothing);
        // No text sheets: a quest's text is its key.
        Obj global(GlobalStruct_Get());
        global[v<"GameText">] = top->Call(fn<"ds_map_create">);
        global[v<"TargetLanguage">] = "EN";
        global[v<"FontGeneral">] = -1;
        // All but the win screen live through every room, as the game's do.
        Object(32, "Meta", {{EVENT_CREATE, 0, "zvs_Object_PopupMeta_Create_0"}})->flags |= OBJECT_PERSISTENT;
        Object(26, "Screen", {{EVENT_CREATE, 0, "zvs_Object_PopupScreen_Create_0"}})->flags |= OBJECT_PERSISTENT;
        Object(45, "oUnlocks", {{EVENT_CREATE, 0, "zvs_Object_PopupUnlocks_Create_0"}})->flags |= OBJECT_PERSISTENT;
        Object(62, "oWin", {{EVENT_CREATE, 0, "zvs_Object_PopupWin_Create_0"}});
        Object(63, "oQuestControl",
               {{EVENT_CREATE, 0, "zvs_Object_oQuestControl_Create_0"},
                {EVENT_STEP, STEP_NORMAL, "zvs_Object_oQuestControl_Step_0"},
                {EVENT_DRAW, 0, "zvs_Object_oQuestControl_Draw_0"},
                {EVENT_OTHER, 4, "zvs_Object_oQuestControl_Other_4"}})
            ->flags |= OBJECT_PERSISTENT;
        Room(2, "rRun", {32, 26, 45, 62, 63});
        Room(1, "rHub", {});
        Start();
    }
    static Value Popups() { return Value(63); }
    static Value Win() { return Value(62); }
    static Value Quest(int i) { return Value(Value(32)[v<"All">]).Call(v<"Find">, i); }
    static Value Unlocks() { return Value(45)[v<"Unlocks">]; }
    // The names of a list's quests (of panels, when they are panels).
    static std::string Names(const Value& list) {
        std::string names;
        for (Value item : Value(list.Call(v<"GetArray">)).Elements()) {
            const Value quest = item.IsInstanceof(script<"StructBlock">) ? Value(item[v<"Content">]) : item;
            names += (names.empty() ? "" : " ") + Text(quest[v<"Name">]);
        }
        return names;
    }
    // The quest's progress in the run, completing it at its goal as the record does.
    static void Progress(int i, double to) {
        const Value quest = Quest(i);
        quest[v<"NumCurrent">] = to;
        if (to >= Value(quest[v<"NumGoal">]).AsReal()) quest[v<"Completed">] = true;
    }
    // Steps until the condition holds (at most `limit`); the number of steps taken.
    template <class Condition>
    int StepsUntil(Condition done, int limit = 1000) {
        int steps = 0;
        while (!done() && steps < limit) {
            RunFrames(1);
            ++steps;
        }
        return steps;
    }
    static int State() { return Value(Popups()[v<"State">]).AsInt32(); }
    static int Target() { return Value(Popups()[v<"TargetProgress">]).AsInt32(); }
};

// Three rows the run room's start filters: shown, active and not yet awarded.
class TrackedQuestTest : public QuestPopupTest {
protected:
    void SetUp() override {
        g_rows = {{"Shown", 10, 2}, {"Hidden", 10, 2, false}, {"Inactive", 10, 2, true, false},
                   {"Awarded", 10, 2, true, true, true}, {"Other", 5, 0}};
        QuestPopupTest::SetUp();
    }
};

TEST_F(TrackedQuestTest, TheRunRoomTracksTheShownActiveUnawardedQuestsFromTheirProgress) {
    EXPECT_EQ(Names(Popups()[v<"QuestList">]), "Shown Other");
    EXPECT_EQ(g_log, "track Shown;track Other;");
    EXPECT_EQ(Value(Quest(0)[v<"num_current_start">]).AsReal(), 2);
    // Another room's start leaves the list; End there only stops the pop-up.
    top->Call(fn<"room_goto">, 1);
    RunFrames(1);
    EXPECT_EQ(Names(Popups()[v<"QuestList">]), "Shown Other");
    Popups()[v<"Active">] = true;
    Popups().Call(v<"End">);
    EXPECT_FALSE(Popups()[v<"Active">].AsBool());
    // The hub's pass: each shown quest's hub hook and goal check; a completed quest not yet
    // awarded is awarded, its banner queued and shown.
    Quest(4)[v<"NumCurrent">] = 5;
    g_log.clear();
    Popups().Call(v<"UpdateQuests">);
    EXPECT_EQ(g_log, "hub Shown;hub Inactive;hub Awarded;hub Other;");
    EXPECT_TRUE(Quest(4)[v<"Awarded">].AsBool());
    EXPECT_FALSE(Quest(0)[v<"Awarded">].AsBool());
    EXPECT_EQ(Unlocks().Call(v<"Length">).AsInt32(), 1);
    EXPECT_EQ(g_bannerCalls, 1);
}

TEST_F(TrackedQuestTest, WithoutProgressThePopupEndsAtOnceAndTheScreenMovesOn) {
    // "Other" was completed, but not in this run: no panel, and no award from the pop-up.
    Quest(4)[v<"Completed">] = true;
    Popups().Call(v<"Activate">);
    EXPECT_FALSE(Popups()[v<"Active">].AsBool());
    EXPECT_EQ(Win()[v<"State">].AsInt32(), 4);
    EXPECT_EQ(Names(Popups()[v<"AwardList">]), "Other");
    RunFrames(5);
    EXPECT_FALSE(Quest(4)[v<"Awarded">].AsBool());
    EXPECT_EQ(g_drawn, "");
}

// A quest that only progressed, then one completed in the run; the completed comes first.
class PopupTimelineTest : public QuestPopupTest {
protected:
    void SetUp() override {
        g_rows = {{"Climbed", 10, 2}, {"Done", 10, 5}};
        QuestPopupTest::SetUp();
        Progress(0, 6);
        Progress(1, 10);
    }
};

TEST_F(PopupTimelineTest, PanelsCountUpTheCompletedFlashesAndIsAwardedThenTheColumnLeaves) {
    Popups().Call(v<"Activate">);
    EXPECT_EQ(Names(Popups()[v<"ProgressList">]), "Done Climbed");
    EXPECT_EQ(Value(Popups()[v<"blockX">]).AsReal(), -455);
    // Slide in: the column's centre eases to the screen's centre.
    const int in = StepsUntil([] { return State() == 1; });
    EXPECT_GT(in, 10);
    EXPECT_EQ(Value(Popups()[v<"blockX">]).AsReal(), 228);
    // The completed quest's counter climbs from 5 to 10 by a twentieth of the distance left,
    // rounded up: 6 in the step the column arrived, then 7, 8, 9, 10.
    const Value done = Quest(1);
    EXPECT_EQ(Value(done[v<"num_current_start">]).AsReal(), 6);
    const int climb = StepsUntil([&] { return Value(done[v<"num_current_start">]).AsReal() >= 10; });
    EXPECT_EQ(climb, 4);
    EXPECT_TRUE(Popups()[v<"questCompleting">].AsBool());
    EXPECT_EQ(Names(Popups()[v<"AwardList">]), "");
    // The effect grows for 40 steps more, then the quest is awarded and its banner shown.
    const int effect = StepsUntil([&] { return done[v<"Awarded">].AsBool(); });
    EXPECT_EQ(effect, 40);
    EXPECT_EQ(Unlocks().Call(v<"Length">).AsInt32(), 1);
    EXPECT_EQ(g_bannerCalls, 1);
    EXPECT_FALSE(Popups()[v<"questCompleting">].AsBool());
    // The banner waits for the player: the next panel does not move while it is queued.
    RunFrames(30);
    EXPECT_EQ(Target(), 0);
    EXPECT_EQ(g_bannerCalls, 31);
    Unlocks().Call(v<"Clear">);
    // Then the panel stays 11 steps and the next one starts; it only climbs, no award.
    EXPECT_EQ(StepsUntil([] { return Target() == 1; }), 11);
    const Value climbed = Quest(0);
    const int count = StepsUntil([&] { return Value(climbed[v<"num_current_start">]).AsReal() >= 6; });
    EXPECT_EQ(count, 4);
    // 11 steps at its value, counting the one the counter caught up in.
    EXPECT_EQ(StepsUntil([] { return Target() == 2; }), 10);
    EXPECT_FALSE(climbed[v<"Awarded">].AsBool());
    EXPECT_EQ(g_bannerCalls, 31);
    // After the last panel the column stays 91 steps, slides out and the screen moves on.
    EXPECT_EQ(StepsUntil([] { return State() == 2; }), 91);
    StepsUntil([] { return State() == 3; });
    EXPECT_GE(Value(Popups()[v<"blockX">]).AsReal(), 637);
    RunFrames(1);
    EXPECT_FALSE(Popups()[v<"Active">].AsBool());
    EXPECT_EQ(Win()[v<"State">].AsInt32(), 4);
    EXPECT_EQ(g_saves, 1);  // the award's
}

TEST_F(PopupTimelineTest, EachPanelDrawsItsFillCounterAndTheFlashWhileItCompletes) {
    Popups().Call(v<"Activate">);
    RunFrames(1);
    // The column a tenth of the way in (its centre at -386); panels 227.5 wide with icons 20:
    // the fill spans the text area (203.5 from x -475.75) times the counter's share of the goal.
    EXPECT_EQ(g_drawn, "fill 1206 x -475.75 w 101.8;counter 5/10;fill 1206 x -475.75 w 40.7;counter 2/10;");
    // The flash over the completing panel only, from the step its counter caught up.
    while (!Popups()[v<"questCompleting">].AsBool()) {
        g_drawn.clear();
        RunFrames(1);
    }
    EXPECT_NE(g_drawn.find("counter 10/10;flash 592 alpha 0.05;fill"), std::string::npos) << g_drawn;
    EXPECT_EQ(g_drawn.find("flash", g_drawn.find("fill", g_drawn.find("flash") + 1)), std::string::npos) << g_drawn;
}

// More panels than the screen holds: each finished panel scrolls the column up by its height
// and the gap.
class TallColumnTest : public QuestPopupTest {
protected:
    void SetUp() override {
        g_rows.clear();
        for (const char* name : {"A", "B", "C", "D", "E", "F", "G", "H"}) g_rows.push_back({name, 100, 0});
        QuestPopupTest::SetUp();
        for (int i = 0; i < 8; ++i) Progress(i, 1);
    }
};

TEST_F(TallColumnTest, TheColumnScrollsUpByAPanelAsEachFinishesBelowTheScreen) {
    Popups().Call(v<"Activate">);
    StepsUntil([] { return State() == 1; });
    // Eight panels of 30 with gaps of 8 from 51.2 reach past the screen's 256.
    EXPECT_GT(Value(Popups()[v<"block_bottom">]).AsReal(), 256);
    std::vector<double> tops;
    for (int panel = 1; panel <= 4; ++panel) {
        StepsUntil([&] { return Target() == panel; });
        tops.push_back(Value(Popups()[v<"blockY">]).AsReal());
    }
    // From a fifth of the screen's height, 51.2, up by 30 + 8 three times; then the column's
    // bottom (8 x 38 below its top) is on the screen and it stays.
    const double expected[] = {13.2, -24.8, -62.8, -62.8};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(tops[size_t(i)], expected[i], 1e-9) << "after panel " << i;
}

}  // namespace quest_popups_test
}  // namespace game_test
