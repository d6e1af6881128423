// The run state machine (oControl) through its states' own code: the run's start, the lose path,
// the floor end through the hero change and the path choice, the New Game Plus level change and
// the floor and level swaps. The game's oControl among stand-ins that record what is asked of
// them ("break;", "fight Run;", "init Next;" ...): the fight controller (its phases by name, a
// state-end buff that names the state ending, a level-win buff, the hero's gold spell), the
// level builder and the level (ThisLevel: floor, stage, drawn floor, the hero-change and path
// flags; the stage types that NextStage walks through, the floor-end answers), the hand, the
// banner, the dimming, the progress bar, the five screens, the music, the meta object (the
// chosen level's entry "Test level", the Tower's, the catalogue of three for New Game Plus), the
// view (455 x 256) and the time object. Score uploads are recorded with the buffer's first bytes.
#include <cstdio>
#include <string>
#include <vector>

#include "runner/buffer/byte_buffer.h"
#include "tests/game/test_world.h"

namespace game_test {
namespace run_control_test {

using namespace zvs;

std::string g_calls;
bool g_endStages = false, g_endFloor = false;
std::vector<int> g_stageTypes;  // the types of the stages NextStage moves to, in turn

std::string TextOf(const Value& value) {
    const Value text = value.String();
    return text.Chars() ? text.Chars() : "";
}
void Note(const std::string& call) { g_calls += call + ";"; }
Value oControlMachine() { return Value(6)[v<"State">]; }

const char* const kFightPhases[] = {"?", "Started", "Run", "PreFight", "Dead", "NextFloor"};
const char* const kRunStates[] = {"StartGame",  "Started",    "Fighting", "Progress",  "Banner",      "GetNewCards", "GetNewArtifact",
                                  "ChangeHero", "ChangePath", "Neutral",  "NextFloor", "ChangeLevel", "Lose",        "WinLevel"};

// --- the fight controller ---
ZVS_FUNCTION_OF(CtlFight, Phase) { Note(std::string("fight ") + kFightPhases[Value(self[v<"Tag">]).AsInt32()]); }
ZVS_FUNCTION_OF(CtlFight, GameStart) { Note("fight.GameStart"); }
ZVS_FUNCTION_OF(CtlFight, StateEnd) {
    for (const char* name : kRunStates)
        if (Value(Call(fn<"variable_struct_get">, oControlMachine(), name)) == Value(Arg(0))) Note(std::string("ends ") + name);
}
ZVS_FUNCTION_OF(CtlFight, LevelWin) { Note("levelwin"); }
ZVS_FUNCTION_OF(CtlFight, Earn) { Note("earn " + TextOf(Arg(0))); }
ZVS_EVENT(CtlFight, Create, 0) {
    const Value machine = New(script<"StructStateMachine">);
    for (int32_t tag = 1; tag <= 5; ++tag) {
        const Value state = New(script<"StructState">, tag);
        state[v<"Start">] = Method(m::CtlFight::Phase, state.Object());
        Call(fn<"variable_struct_set">, machine, kFightPhases[tag], state);
    }
    machine[v<"Current">] = machine[v<"Run">];
    self[v<"State">] = machine;
    self[v<"GameStart">] = Method(m::CtlFight::GameStart);
    self[v<"draw_start">] = Struct({{v<"start_index">, 0}, {v<"endHeroFrame">, 10}});
    self[v<"SpriteHeroBreakIn">] = 5;
    const Value ending = Struct({{v<"StateEnd">, Value()}});
    ending[v<"StateEnd">] = Method(m::CtlFight::StateEnd, ending.Object());
    self[v<"ListBuffStateEnd">] = New(script<"List">);
    Value(self[v<"ListBuffStateEnd">]).Call(v<"Add">, ending);
    const Value win = Struct({{v<"LevelWin">, Method(m::CtlFight::LevelWin)}});
    self[v<"ListBuffLevelWin">] = New(script<"List">);
    Value(self[v<"ListBuffLevelWin">]).Call(v<"Add">, win);
    self[v<"Enemies">] = New(script<"List">);
    Value(self[v<"Enemies">]).Call(v<"Add">, Struct({{v<"Draw">, Struct({{v<"XOffset">, 0}})}}));
    self[v<"Hero">] = Struct({{v<"Spell">, Struct({{v<"Earn">, Struct({{v<"Play">, Method(m::CtlFight::Earn)}})}})}});
}

// --- the level builder and the level ---
ZVS_FUNCTION_OF(CtlLevel, PageName) { return Value("the event"); }
ZVS_FUNCTION_OF(CtlLevel, NextStage) {
    const Value level = self[v<"Level">];
    level[v<"Stage">] += 1;
    if (!g_stageTypes.empty()) {
        self[v<"CurrentEvent">][v<"Type">] = g_stageTypes.front();
        g_stageTypes.erase(g_stageTypes.begin());
    }
    Note("NextStage");
}
ZVS_FUNCTION_OF(CtlLevel, CheckEndStages) { return Value(g_endStages); }
ZVS_FUNCTION_OF(CtlLevel, CheckEndFloor) { return Value(g_endFloor); }
ZVS_FUNCTION_OF(CtlLevel, FloorUp) {
    self[v<"Floor">] += 1;
    self[v<"Stage">] = -1;
    Note("FloorUp");
}
ZVS_FUNCTION_OF(CtlLevel, Name) { return self[v<"Title">]; }
// A level as the builder makes one: floor 0, before its first stage.
template <class F>
Value MakeLevel(F& f, const char* title) {
    const Value level = f.Struct({{v<"Title">, title}, {v<"Floor">, 0}, {v<"Stage">, -1}, {v<"DrawFloor">, 0},
                                  {v<"ChangeHero">, false}, {v<"ChangePath">, false}});
    level[v<"FloorUp">] = f.Method(m::CtlLevel::FloorUp, level.Object());
    level[v<"toString">] = f.Method(m::CtlLevel::Name, level.Object());
    return level;
}
ZVS_FUNCTION_OF(CtlLevel, Init) {
    Note("init " + TextOf(Arg(0)));
    self[v<"Level">] = MakeLevel(*this, TextOf(Arg(0)).c_str());
    Global()[v<"ThisLevel">] = self[v<"Level">];
}
ZVS_EVENT(CtlLevel, Create, 0) {
    self[v<"Level">] = MakeLevel(*this, "Test level");
    Global()[v<"ThisLevel">] = self[v<"Level">];
    // The stage's event: a page, named "the event" when said.
    const Value page = Struct({});
    page[v<"toString">] = Method(m::CtlLevel::PageName, page.Object());
    self[v<"CurrentEvent">] = Struct({{v<"Type">, 0}, {v<"Neutral">, page}});
    self[v<"NextStage">] = Method(m::CtlLevel::NextStage);
    self[v<"CheckEndStages">] = Method(m::CtlLevel::CheckEndStages);
    self[v<"CheckEndFloor">] = Method(m::CtlLevel::CheckEndFloor);
    self[v<"Init">] = Method(m::CtlLevel::Init);
}

// --- the screens and the run room's other objects ---
ZVS_FUNCTION_OF(CtlScreens, HandStart) { Note("hand.StartGame"); }
ZVS_EVENT(CtlHand, Create, 0) {
    self[v<"CardShow">] = "Yes";
    self[v<"CanSelect">] = false;
    self[v<"CanUse">] = true;
    self[v<"StartGame">] = Method(m::CtlScreens::HandStart);
}
ZVS_EVENT(CtlBanner, Create, 0) {
    self[v<"show_type">] = "";
    self[v<"stage">] = noone;
}
ZVS_EVENT(CtlDim, Create, 0) { self[v<"On">] = false; }
ZVS_EVENT(CtlBar, Create, 0) { self[v<"Stage">] = "Hidden"; }
ZVS_FUNCTION_OF(CtlScreens, Activate) { Note(TextOf(self[v<"Says">])); }
ZVS_FUNCTION_OF(CtlScreens, NeutralActivate) { Note("neutral " + TextOf(Arg(0))); }
ZVS_FUNCTION_OF(CtlScreens, SetNewHero) { Note("new hero"); }
template <class F>
void Screen(F& f, const char* says) {
    f.self[v<"Says">] = says;
    f.self[v<"Activate">] = f.Method(m::CtlScreens::Activate);
}
ZVS_EVENT(CtlArtifacts, Create, 0) {
    Screen(*this, "artifacts");
    self[v<"CurseMode">] = false;
}
ZVS_EVENT(CtlBreak, Create, 0) { Screen(*this, "break"); }
ZVS_EVENT(CtlHero, Create, 0) {
    Screen(*this, "hero screen");
    self[v<"CurrentHero">] = true;
    self[v<"SetNewHero">] = Method(m::CtlScreens::SetNewHero);
}
ZVS_EVENT(CtlPath, Create, 0) { Screen(*this, "path screen"); }
ZVS_EVENT(CtlNeutral, Create, 0) { self[v<"Activate">] = Method(m::CtlScreens::NeutralActivate); }
ZVS_FUNCTION_OF(CtlScreens, Music) { Note("music"); }
ZVS_FUNCTION_OF(CtlScreens, Refill) { Note("artifacts refilled"); }
ZVS_EVENT(CtlMusic, Create, 0) { self[v<"InitGameMusic">] = Method(m::CtlScreens::Music); }
ZVS_EVENT(CtlLose, Create, 0) { Note("lose screen on " + TextOf(Call(fn<"layer_get_name">, self[v<"layer">]))); }
ZVS_EVENT(CtlWin, Create, 0) { Note("win screen on " + TextOf(Call(fn<"layer_get_name">, self[v<"layer">]))); }
ZVS_EVENT(CtlView, Create, 0) {
    self[v<"Width">] = 455;
    self[v<"Height">] = 256;
}
// The run room's layers, and the run controller on one of them (it makes the fight controller
// and the level builder on its own layer).
ZVS_EVENT(CtlRoom, Create, 0) {
    for (const char* layer : {"CardBloom", "ButtonsUI", "UI", "Instances"}) Call(fn<"layer_create">, 0, layer);
    Call(fn<"instance_create_layer">, 0, 0, "Instances", 6);
}
ZVS_EVENT(CtlTime, Create, 0) { self[v<"Time">] = 0; }
ZVS_EVENT(CtlBackground, Create, 0) { self[v<"x">] = 0; }

// --- the meta object ---
ZVS_FUNCTION_OF(CtlMeta, SetLevel) {
    self[v<"LevelStructChosen">] = Arg(0);
    self[v<"LevelChosen">] = Arg(0)[v<"Index">];
    Note("SetLevel " + TextOf(Arg(0)[v<"Name">]));
}
ZVS_FUNCTION_OF(CtlMeta, Tickets) { Note("tickets"); }
ZVS_FUNCTION_OF(CtlMeta, Save) { Note("save"); }
ZVS_FUNCTION_OF(CtlMeta, CheckOpen) { Note("CheckOpen"); }
ZVS_FUNCTION_OF(CtlMeta, ByHeroGet) { return Value(Call(fn<"variable_struct_exists">, self[v<"ByHero">], Arg(0).String())); }
ZVS_FUNCTION_OF(CtlMeta, ByHeroSet) { Call(fn<"variable_struct_set">, self[v<"ByHero">], Arg(0).String(), Arg(1)); }
ZVS_EVENT(CtlMeta, Create, 0) {
    const Value all = New(script<"List">);
    int32_t index = 0;
    for (const char* name : {"Test level", "Next", "Tower"}) {
        const Value entry = Struct({{v<"Name">, name}, {v<"Level">, name}, {v<"Index">, index++}, {v<"Completed">, false},
                                    {v<"Reward">, 50}, {v<"ByHero">, Struct({})}});
        entry[v<"CompletedByHeroGet">] = Method(m::CtlMeta::ByHeroGet, entry.Object());
        entry[v<"CompletedByHeroSet">] = Method(m::CtlMeta::ByHeroSet, entry.Object());
        all.Call(v<"Add">, entry);
    }
    self[v<"Levels">] = Struct({{v<"All">, all}, {v<"Tower">, all.Call(v<"Find">, 2)}, {v<"CheckOpen">, Method(m::CtlMeta::CheckOpen)}});
    self[v<"LevelStructChosen">] = all.Call(v<"Find">, 0);
    self[v<"LevelChosen">] = 0;
    self[v<"PlusMode">] = false;
    self[v<"PlusRunStarted">] = false;
    self[v<"PlusHeroSelected">] = -1;
    self[v<"PlusLevelCompleted">] = 0;
    self[v<"HeroChosen">] = 7;
    self[v<"upload_ID">] = -1;
    self[v<"SetLevel">] = Method(m::CtlMeta::SetLevel);
    self[v<"ColculateTickets">] = Method(m::CtlMeta::Tickets);
    self[v<"SaveData">] = Method(m::CtlMeta::Save);
    Global()[v<"Gold">] = 0;
    // Empty catalogues: the run's pool starts empty.
    self[v<"Cards">] = Struct({{v<"All">, New(script<"List">)}});
    self[v<"Gears">] = Struct({{v<"All">, New(script<"List">)}});
    self[v<"Artifacts">] = Struct({{v<"All">, New(script<"List">)}, {v<"CurseAll">, New(script<"List">)}});
}

namespace {
void Frames(RValue& r, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { r.InitReal(8); }
// The upload: board, score and the record's first eight bytes.
void Upload(RValue& r, QZObjectBase*, QZObjectBase*, int32_t, RValue* a) {
    char text[96];
    const uint8_t* b = Buffer_Get(int32_t(a[2].AsReal()))->data;
    std::snprintf(text, sizeof text, "upload %s %.0f %u %u %u %u %u", Value(a[0]).Chars(), a[1].AsReal(), b[0], b[1], b[2], b[3],
                  unsigned(b[4] | b[5] << 8 | b[6] << 16 | b[7] << 24));
    Note(text);
    r.InitReal(42);
}
}  // namespace

class RunControlTest : public TestWorld {
protected:
    static constexpr int32_t kMaker = 300;
    void SetUp() override {
        TestWorld::SetUp();
        g_calls.clear();
        g_endStages = g_endFloor = false;
        g_stageTypes.clear();
        Function_Replace("sprite_get_number", Frames);
        Function_Replace("steam_upload_score_buffer", Upload);
        Object(32, "Meta", {{EVENT_CREATE, 0, "zvs_Object_CtlMeta_Create_0"}});
        Object(26, "Screen", {{EVENT_CREATE, 0, "zvs_Object_CtlView_Create_0"}});
        Object(29, "oTime", {{EVENT_CREATE, 0, "zvs_Object_CtlTime_Create_0"}});
        Object(30, "oBloom", {});
        Object(11, "oDrawBackground", {{EVENT_CREATE, 0, "zvs_Object_CtlBackground_Create_0"}});
        Object(2, "Fight", {{EVENT_CREATE, 0, "zvs_Object_CtlFight_Create_0"}});
        Object(33, "LevelControl", {{EVENT_CREATE, 0, "zvs_Object_CtlLevel_Create_0"}});
        Object(4, "oHand", {{EVENT_CREATE, 0, "zvs_Object_CtlHand_Create_0"}});
        Object(51, "oBanner", {{EVENT_CREATE, 0, "zvs_Object_CtlBanner_Create_0"}});
        Object(49, "oBlackScreen", {{EVENT_CREATE, 0, "zvs_Object_CtlDim_Create_0"}});
        Object(50, "oProgressBar", {{EVENT_CREATE, 0, "zvs_Object_CtlBar_Create_0"}});
        Object(14, "oArtifactGiver", {{EVENT_CREATE, 0, "zvs_Object_CtlArtifacts_Create_0"}});
        Object(61, "oCardBreak", {{EVENT_CREATE, 0, "zvs_Object_CtlBreak_Create_0"}});
        Object(16, "oChangeHero", {{EVENT_CREATE, 0, "zvs_Object_CtlHero_Create_0"}});
        Object(17, "oChangePath", {{EVENT_CREATE, 0, "zvs_Object_CtlPath_Create_0"}});
        Object(35, "oNeutral", {{EVENT_CREATE, 0, "zvs_Object_CtlNeutral_Create_0"}});
        Object(3, "oMusic", {{EVENT_CREATE, 0, "zvs_Object_CtlMusic_Create_0"}});
        Object(46, "oLose", {{EVENT_CREATE, 0, "zvs_Object_CtlLose_Create_0"}});
        Object(62, "oWin", {{EVENT_CREATE, 0, "zvs_Object_CtlWin_Create_0"}});
        Object(6, "oControl",
               {{EVENT_CREATE, 0, "zvs_Object_oControl_Create_0"},
                {EVENT_STEP, STEP_NORMAL, "zvs_Object_oControl_Step_0"},
                {EVENT_OTHER, 4, "zvs_Object_oControl_Other_4"}});
        Object(kMaker, "RoomMaker", {{EVENT_CREATE, 0, "zvs_Object_CtlRoom_Create_0"}});
        Room(2, "rRun", {32, 26, 29, 11, 4, 51, 49, 50, 14, 61, 16, 17, 35, 3, kMaker});
        Start();
        // The pool's refill at a level change, seen.
        Obj{GlobalStruct_Get()}[v<"StaffControl">][v<"InitArtifact">] = top->Method(m::CtlScreens::Refill);
    }

    static Value Control() { return Value(6); }
    static Value Machine() { return Control()[v<"State">]; }
    static Value Level() { return Value(Obj(GlobalStruct_Get())[v<"ThisLevel">]); }
    static Value MetaObject() { return Value(32); }
    // The run state's name ("?" when none matches).
    std::string Current() const {
        const Value current = Machine()[v<"Current">];
        for (const char* name : kRunStates)
            if (Value(top->Call(fn<"variable_struct_get">, Machine(), name)) == current) return name;
        return "?";
    }
    // The calls recorded since the last look, and a fresh record.
    static std::string Calls() {
        std::string calls;
        calls.swap(g_calls);
        return calls;
    }
    // The machine changed to the named state, its Start and the Stop before it run.
    void ChangeTo(const char* name) { Machine().Call(v<"Change">, Value(top->Call(fn<"variable_struct_get">, Machine(), name))); }
    // The level built afresh (floor 0, before its first stage), the record cleared.
    static Value FreshLevel() {
        Value(33).Call(v<"Init">, "Test level");
        Calls();
        return Level();
    }
};

// From the room's start on, with the record cleared.
class RunCourseTest : public RunControlTest {
protected:
    void SetUp() override {
        RunControlTest::SetUp();
        Calls();
    }
};

TEST_F(RunControlTest, TheRoomsStartRunsStartGameIntoTheEntranceAtOnce) {
    EXPECT_EQ(Current(), "Started");
    EXPECT_EQ(Calls(), "fight.GameStart;ends StartGame;fight Started;");
    EXPECT_EQ(Value(Machine()[v<"Previous">]), Value(Machine()[v<"StartGame">]));
}

TEST_F(RunCourseTest, TheHeroFallsInAFight) {
    // The entrance ends: the first stage of the chosen level is a fight, no banner.
    Value(2)[v<"draw_start">][v<"start_index">] = 10;
    RunFrames(1);
    EXPECT_EQ(Current(), "Fighting");
    EXPECT_EQ(Calls(), "ends Started;hand.StartGame;NextStage;fight PreFight;");
    // The fight controller finds the hero dead and nothing saves him.
    const Value fight = Value(2)[v<"State">];
    fight.Call(v<"Change">, Value(fight[v<"Dead">]));
    Calls();
    Control().Call(v<"LoseLevel">);
    EXPECT_EQ(Current(), "Lose");
    // Fighting's Stop leaves a dead hero's fight as it is; no upload outside New Game Plus.
    EXPECT_EQ(Calls(), "ends Fighting;lose screen on ButtonsUI;");
    EXPECT_EQ(Value(fight[v<"Current">]), Value(fight[v<"Dead">]));
    EXPECT_EQ(Text(Value(4)[v<"CardShow">]), "No");
    EXPECT_FALSE(Value(4)[v<"CanUse">].AsBool());
    // The lose state ends the course: NextState and the steps change nothing.
    Control().Call(v<"NextState">);
    RunFrames(3);
    EXPECT_EQ(Current(), "Lose");
    EXPECT_EQ(Calls(), "");
}

TEST_F(RunCourseTest, ALostNewGamePlusRunUploadsItsStanding) {
    MetaObject()[v<"PlusMode">] = true;
    MetaObject()[v<"PlusLevelCompleted">] = 3;
    Level()[v<"Floor">] = 1;
    Value(29)[v<"Time">] = 100 * 60 + 59.5;  // 100 whole seconds
    ChangeTo("Fighting");
    Calls();
    Control().Call(v<"LoseLevel">);
    // 3 x 100000 + 1 x 10000 + (9999 - 100); not won, hero 7, 3 levels, floor 1, 100 s.
    EXPECT_EQ(Calls(), "ends Fighting;fight Run;lose screen on ButtonsUI;upload NGP 319899 0 7 3 1 100;");
    EXPECT_EQ(MetaObject()[v<"upload_ID">].AsInt32(), 42);
}

// A floor's end by the boss: the artifact reward, then the hero change and the path choice as
// the level asks, the card reward, and the floor change.
TEST_F(RunCourseTest, AFloorsEndPassesTheHeroChangeAndThePathChoiceTheLevelAsksFor) {
    struct Case {
        const char* name;
        bool changeHero, changePath;
        const char* course;  // the states after the artifact reward, to the floor change
    };
    const Case cases[] = {
        {"neither", false, false, "GetNewCards NextFloor"},
        {"a hero change", true, false, "ChangeHero GetNewCards NextFloor"},
        {"a path choice", false, true, "ChangePath GetNewCards NextFloor"},
        {"both", true, true, "ChangeHero ChangePath GetNewCards NextFloor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value level = FreshLevel();
        level[v<"ChangeHero">] = c.changeHero;
        level[v<"ChangePath">] = c.changePath;
        Value(33)[v<"CurrentEvent">][v<"Type">] = 2;
        g_endStages = true;
        ChangeTo("Fighting");
        Control().Call(v<"NextState">);
        ASSERT_EQ(Current(), "GetNewArtifact");
        EXPECT_FALSE(Value(14)[v<"CurseMode">].AsBool());
        std::string course;
        while (Current() != "NextFloor" && course.size() < 200) {
            Control()[v<"State">][v<"Current">].Call(v<"Event">);
            course += (course.empty() ? "" : " ") + Current();
        }
        EXPECT_EQ(course, c.course);
        // The level went to its next floor, its first stage, once.
        EXPECT_EQ(Value(level[v<"Floor">]).AsInt32(), 1);
        EXPECT_EQ(Value(level[v<"Stage">]).AsInt32(), 0);
        const std::string calls = Calls();
        EXPECT_NE(calls.find("FloorUp;NextStage;"), std::string::npos) << calls;
        EXPECT_EQ(calls.find("hero screen") != std::string::npos, c.changeHero) << calls;
        EXPECT_EQ(calls.find("path screen") != std::string::npos, c.changePath) << calls;
        // Every screen state dims the scene and hides the hand; the card reward shows it partly.
        EXPECT_EQ(Text(Value(4)[v<"CardShow">]), "No");  // the floor swap moves it away
    }
}

TEST_F(RunCourseTest, TheHeroChangeScreenSetsUpItsStateAndTheSwapPutsTheNewHeroInPlace) {
    Level()[v<"ChangeHero">] = true;
    ChangeTo("ChangeHero");
    EXPECT_EQ(Calls(), "ends Started;hand.StartGame;NextStage;hero screen;");  // Started's Stop, then the screen
    EXPECT_TRUE(Value(49)[v<"On">].AsBool());
    EXPECT_EQ(Text(Value(4)[v<"CardShow">]), "No");
    // The player picked another hero: it takes over at the floor swap's switch, out of sight.
    Value(16)[v<"CurrentHero">] = false;
    ChangeTo("NextFloor");
    EXPECT_FALSE(Value(49)[v<"On">].AsBool());
    EXPECT_EQ(Calls(), "ends ChangeHero;fight NextFloor;");
    while (Text(Control()[v<"swapStage">]) == "Missing") RunFrames(1);
    EXPECT_EQ(Calls(), "new hero;");
    EXPECT_EQ(Value(Level()[v<"DrawFloor">]).AsInt32(), 1);
    EXPECT_EQ(Value(11)[v<"x">].AsInt32(), 252 + 6 * 8);
    // Kept the hero, or a level without the hero change: nobody is put in place.
    for (bool keep : {true, false}) {
        Value(16)[v<"CurrentHero">] = keep;
        Level()[v<"ChangeHero">] = keep;
        ChangeTo("NextFloor");
        while (Text(Control()[v<"swapStage">]) == "Missing") RunFrames(1);
        EXPECT_EQ(Calls().find("new hero"), std::string::npos);
    }
}

// The swaps: 30 frames of pause, the scene out of sight along the curve, switched, and back; the
// Tower's floors go down. Each row: the frame of the switch, the offset just before it and set
// at it, the frame the swap ends, and what the switch did.
TEST_F(RunCourseTest, TheSwapsPauseMoveSwitchAndEnd) {
    struct Case {
        const char* name;
        const char* state;
        bool tower;
        const char* switched;
    };
    const Case cases[] = {
        {"the next floor", "NextFloor", false, ""},
        {"the next floor of the Tower", "NextFloor", true, ""},
        {"a level change", "ChangeLevel", false, "init Next;music;artifacts refilled;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MetaObject()[v<"LevelStructChosen">] = Value(MetaObject()[v<"Levels">][v<"All">]).Call(v<"Find">, c.tower ? 2 : 0);
        Control()[v<"new_level">] = "Next";
        Control()[v<"xOffset">] = 0;
        const int32_t floorDrawn = Value(Level()[v<"DrawFloor">]).AsInt32();
        ChangeTo(c.state);
        Calls();
        std::vector<double> offsets;
        int frames = 0, switchedAt = -1;
        std::string atSwitch;
        while (Current() == c.state && frames < 1000) {
            RunFrames(1);
            ++frames;
            offsets.push_back(Value(Control()[v<"yOffset">]).AsReal());
            if (switchedAt < 0 && Text(Control()[v<"swapStage">]) == "Appearance") {
                switchedAt = frames;
                atSwitch = Calls();
            }
        }
        ASSERT_EQ(Current(), "Started");
        // The pause: nothing moves for 30 frames.
        for (int i = 0; i < 30; ++i) EXPECT_EQ(offsets[size_t(i)], 0) << "frame " << i + 1;
        EXPECT_NE(offsets[30], 0);
        // Out of sight past the view's height, then the switch sets the offset to the height.
        ASSERT_GT(switchedAt, 31);
        EXPECT_LT(std::abs(offsets[size_t(switchedAt - 2)]), 256);
        if (c.tower) {
            EXPECT_GT(offsets[size_t(switchedAt - 2)], 0);
            EXPECT_EQ(offsets[size_t(switchedAt - 1)], 256);
            EXPECT_LT(offsets[size_t(switchedAt)], -200);  // recomputed on the far side
        } else {
            EXPECT_LT(offsets[size_t(switchedAt - 2)], 0);
            EXPECT_EQ(offsets[size_t(switchedAt - 1)], 256);
        }
        EXPECT_EQ(atSwitch, c.switched);
        EXPECT_EQ(offsets.back(), 0);
        EXPECT_EQ(Text(Control()[v<"swapStage">]), "No");
        // The next floor's room is drawn; a level change leaves that to the new level.
        const bool floorSwap = std::string(c.state) == "NextFloor";
        EXPECT_EQ(Value(Level()[v<"DrawFloor">]).AsInt32(), floorSwap ? floorDrawn + 1 : 0);
        EXPECT_EQ(Value(Control()[v<"new_level">]), floorSwap ? Value("Next") : Value(noone));
    }
}

// The last floor's end in New Game Plus: the curse, then the catalogue's next level in place of
// this one, its music and the pool's artifacts following; the standing is uploaded once the
// change has started, counting the level just completed.
TEST_F(RunCourseTest, ANewGamePlusLevelsEndChangesToTheCataloguesNextLevel) {
    MetaObject()[v<"PlusMode">] = true;
    Value(33)[v<"CurrentEvent">][v<"Type">] = 2;
    g_endStages = g_endFloor = true;
    ChangeTo("Fighting");
    Calls();
    Control().Call(v<"NextState">);
    EXPECT_EQ(Current(), "GetNewArtifact");
    EXPECT_TRUE(Value(14)[v<"CurseMode">].AsBool());
    EXPECT_EQ(Calls(), "ends Fighting;fight Run;artifacts;");
    Machine()[v<"Current">].Call(v<"Event">);
    EXPECT_EQ(Current(), "ChangeLevel");
    EXPECT_EQ(Calls(), "SetLevel Next;ends GetNewArtifact;fight NextFloor;upload NGP 109999 0 7 1 0 0;");
    EXPECT_TRUE(MetaObject()[v<"PlusRunStarted">].AsBool());
    EXPECT_EQ(MetaObject()[v<"PlusHeroSelected">].AsInt32(), 7);
    EXPECT_EQ(MetaObject()[v<"PlusLevelCompleted">].AsInt32(), 1);
    EXPECT_EQ(Text(Control()[v<"new_level">]), "Next");
    while (Current() == "ChangeLevel") RunFrames(1);
    EXPECT_EQ(Calls(), "init Next;music;artifacts refilled;ends ChangeLevel;fight Started;");
    EXPECT_EQ(Text(Level()[v<"Title">]), "Next");
    EXPECT_EQ(Value(Control()[v<"new_level">]), Value(noone));
}

// A neutral event's level change keeps the chosen level: the new level's first entrance shows
// the "level" banner, and the fight goes back to running under it.
TEST_F(RunCourseTest, ALevelReachedInTheRunShowsItsBannerAfterTheEntrance) {
    Control()[v<"new_level">] = "Next";
    ChangeTo("ChangeLevel");
    while (Current() == "ChangeLevel") RunFrames(1);
    EXPECT_EQ(Text(MetaObject()[v<"LevelStructChosen">][v<"Name">]), "Test level");
    Calls();
    Value(2)[v<"draw_start">][v<"start_index">] = 10;
    RunFrames(1);
    EXPECT_EQ(Current(), "Banner");
    EXPECT_EQ(Text(Value(51)[v<"show_type">]), "level");
    EXPECT_EQ(Value(Control()[v<"nextState">]), Value(Machine()[v<"Fighting">]));
    EXPECT_EQ(Calls(), "ends Started;hand.StartGame;NextStage;fight Run;");
    // The enemies wait off the view's right edge while the banner plays.
    const Value enemy = Value(Value(2)[v<"Enemies">]).Call(v<"Find">, 0);
    EXPECT_DOUBLE_EQ(Value(enemy[v<"Draw">][v<"XOffset">]).AsReal(), 455 * 1.1);
    // The banner done: the stage's fight.
    Value(51)[v<"stage">] = noone;
    RunFrames(1);
    EXPECT_EQ(Current(), "Fighting");
}

// The level's last boss won: the win screen and the level completed, or, in New Game Plus on a
// level before the last (15), the curse and the next level instead.
TEST_F(RunCourseTest, TheLevelsEndWinsOrGoesOnInNewGamePlus) {
    struct Case {
        const char* name;
        bool plus;
        int level;
        const char* state;
        const char* calls;
    };
    const Case cases[] = {
        {"a plain run", false, 0, "WinLevel",
         "ends Fighting;fight Run;win screen on UI;CheckOpen;earn 50;tickets;save;levelwin;"},
        {"New Game Plus before its last level", true, 3, "GetNewArtifact", "ends Fighting;fight Run;artifacts;"},
        {"New Game Plus's last level", true, 15, "WinLevel",
         "ends Fighting;fight Run;win screen on UI;upload NGP 10009999 1 7 0 0 0;CheckOpen;earn 50;tickets;save;levelwin;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MetaObject()[v<"PlusMode">] = c.plus;
        MetaObject()[v<"LevelChosen">] = c.level;
        MetaObject()[v<"LevelStructChosen">][v<"Completed">] = false;
        MetaObject()[v<"LevelStructChosen">][v<"ByHero">] = top->Struct({});
        Value(14)[v<"CurseMode">] = false;
        Value(33)[v<"CurrentEvent">][v<"Type">] = 2;
        g_endStages = g_endFloor = true;
        ChangeTo("Fighting");
        Calls();
        Control().Call(v<"NextState">);
        EXPECT_EQ(Current(), c.state);
        EXPECT_EQ(Calls(), c.calls);
        EXPECT_EQ(Value(14)[v<"CurseMode">].AsBool(), c.plus && c.level != 15);
    }
    // The win reached otherwise (the developer panel, an event) in New Game Plus before its last
    // level: the curse and the next level, no win screen and no completion.
    // The state-end buff hears of both changes, the one nested in WinLevel's Start too.
    MetaObject()[v<"LevelChosen">] = 3;
    Value(14)[v<"CurseMode">] = false;
    ChangeTo("Fighting");
    Calls();
    Control().Call(v<"WinLevel">);
    EXPECT_EQ(Current(), "GetNewArtifact");
    EXPECT_TRUE(Value(14)[v<"CurseMode">].AsBool());
    EXPECT_EQ(Calls(), "ends Fighting;fight Run;ends WinLevel;artifacts;");
    // Completed again by the same hero: no reward, no opening; the rest again.
    Control().Call(v<"CompleteLevel">);
    EXPECT_EQ(Calls(), "tickets;save;levelwin;");
    // Another hero's first win of the level pays its reward.
    MetaObject()[v<"HeroChosen">] = 8;
    Control().Call(v<"CompleteLevel">);
    EXPECT_EQ(Calls(), "earn 50;tickets;save;levelwin;");
}

// The step to the next stage: the bar shown, the stage taken, the state after it chosen by the
// stage; the phase counts on the time scale and stands while the game is held.
TEST_F(RunCourseTest, ProgressTakesTheNextStageAndWaitsOnTheTimeScale) {
    struct Case {
        const char* name;
        int stage;                 // the type of the stage Progress moves to
        double coefficient;        // the time scale
        double gameState;
        int hiddenAt, changedAt;   // the update that hides the bar and the one that leaves (0: none in 400)
        const char* then;
    };
    const Case cases[] = {
        {"a fight next", 0, 1, 0, 142, 162, "GetNewCards"},
        {"an event next", 1, 1, 0, 142, 162, "Neutral"},
        {"slowed time", 0, 0.5, 0, 282, 322, "GetNewCards"},
        {"time stopped", 0, 0, 0, 0, 0, "Progress"},
        {"the game held", 0, 1, 1, 0, 0, "Progress"},
        {"a stage of no known type keeps the state stored before", 7, 1, 0, 142, 162, "ChangePath"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Obj global(GlobalStruct_Get());
        global[v<"TimeCoefficient">] = c.coefficient;
        Control()[v<"nextState">] = Machine()[v<"ChangePath">];
        g_stageTypes = {c.stage};
        ChangeTo("Fighting");
        Control().Call(v<"NextState">);
        ASSERT_EQ(Current(), "Progress");
        EXPECT_EQ(Text(Value(50)[v<"Stage">]), "Show");
        global[v<"GameState">] = c.gameState;
        int hiddenAt = 0, changedAt = 0;
        for (int update = 1; update <= 400 && changedAt == 0; ++update) {
            RunFrames(1);
            if (hiddenAt == 0 && Text(Value(50)[v<"Stage">]) == "Hidden") hiddenAt = update;
            if (Current() != "Progress") changedAt = update;
        }
        // NextState from outside changes nothing while the phase runs.
        if (Current() == "Progress") Control().Call(v<"NextState">);
        EXPECT_EQ(Current(), c.then);
        EXPECT_EQ(changedAt, c.changedAt);
        EXPECT_EQ(hiddenAt, c.hiddenAt);
        global[v<"GameState">] = 0;
    }
    // A boss next: its banner at once, over the dimmed scene, the bar hidden again, and the card
    // reward after it.
    Obj{GlobalStruct_Get()}[v<"TimeCoefficient">] = 1;
    g_stageTypes = {2};
    ChangeTo("Fighting");
    Control().Call(v<"NextState">);
    EXPECT_EQ(Current(), "Banner");
    EXPECT_EQ(Text(Value(51)[v<"show_type">]), "boss");
    EXPECT_EQ(Text(Value(50)[v<"Stage">]), "Hidden");
    EXPECT_TRUE(Value(49)[v<"On">].AsBool());
    EXPECT_EQ(Value(Control()[v<"nextState">]), Value(Machine()[v<"GetNewCards">]));
}

}  // namespace run_control_test
}  // namespace game_test
