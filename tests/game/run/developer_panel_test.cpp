// The developer panel (oDebug): live only while its developer switch is on (the overlay's command
// line sets it) or while the developer-console event holds the game, never on a player's key; the
// run room's buttons and their effects, the typed modes read from the key let go and the
// character typed last, the held keys on the hero, the listed entries; the menu room's buttons;
// the run room's map of card groups, gone with the panel. The game's oDebug, with keys through the
// runner's real input state, among stand-ins that record what they are asked ("win;", "remove
// c;" ...): the run state machine, the fight controller's hero (its target, stats and artifacts),
// the hand, the run's pool (card groups, artifacts, gear), the meta object's catalogues and the
// view (455 wide).
#include <cstdio>
#include <string>

#include "runner/input/input_state.h"
#include "tests/game/test_world.h"

namespace game_test {
namespace developer_panel_test {

using namespace zvs;

std::string g_calls;
void Note(const std::string& call) { g_calls += call + ";"; }
std::string TextOf(const Value& value) {
    const Value text = value.String();
    return text.Chars() ? text.Chars() : "";
}

ZVS_FUNCTION_OF(PanelStandIns, Says) { Note(TextOf(self[v<"Says">])); }
ZVS_FUNCTION_OF(PanelStandIns, Remove) { Note("remove " + TextOf(Arg(0))); }
ZVS_FUNCTION_OF(PanelStandIns, Hp) { Note("hp " + TextOf(Arg(0))); }
// A struct whose method of that name says what it is.
template <class F>
Value Saying(F& f, const VarName& method, const char* says) {
    const Value made = f.Struct({{v<"Says">, says}});
    made[method] = f.Method(m::PanelStandIns::Says, made.Object());
    return made;
}
template <class F>
Value Entries(F& f, std::initializer_list<const char*> names) {
    const Value list = f.New(script<"List">);
    for (const char* name : names) list.Call(v<"Add">, f.Struct({{v<"Name">, name}, {v<"Available">, 0}}));
    return list;
}

ZVS_EVENT(PanelControl, Create, 0) {
    self[v<"WinLevel">] = Saying(*this, v<"WinLevel">, "win")[v<"WinLevel">];
    const Value machine = New(script<"StructStateMachine">);
    const Value floorEnd = New(script<"StructState">, 7);
    floorEnd[v<"Start">] = Saying(*this, v<"Start">, "floor end")[v<"Start">];
    machine[v<"GetNewArtifact">] = floorEnd;
    self[v<"State">] = machine;
}
ZVS_EVENT(PanelFight, Create, 0) {
    const Value hero = Saying(*this, v<"Died">, "hero died");
    hero[v<"Target">] = Saying(*this, v<"Died">, "target died");
    const Value hp = Struct({});
    hp[v<"Init">] = Method(m::PanelStandIns::Hp);
    hero[v<"Stat">] = Struct({{v<"Attack">, Struct({{v<"Value">, 10}})}, {v<"Hp">, hp}});
    hero[v<"ListArtifacts">] = New(script<"List">);
    self[v<"Hero">] = hero;
}
ZVS_EVENT(PanelHand, Create, 0) {
    self[v<"Cards">] = New(script<"List">);
    Value(self[v<"Cards">]).Call(v<"Add">, "a", "b", "c");
    self[v<"RemoveCard">] = Method(m::PanelStandIns::Remove);
}
ZVS_EVENT(PanelMeta, Create, 0) {
    self[v<"Heroes">] = Struct({{v<"All">, Entries(*this, {"Knight", "Archer"})}});
    self[v<"Levels">] = Struct({{v<"All">, Entries(*this, {"Pit", "Tower"})}});
    self[v<"Potions">] = Struct({{v<"All">, Entries(*this, {"Red", "Blue"})}});
    self[v<"Yellow">] = 65535;
    self[v<"CharSpace">] = false;
    Global()[v<"Gold">] = 5;
    Global()[v<"GameState">] = 0;
    // The run's pool, before the panel's room start reads it.
    const Value pool = Struct({});
    pool[v<"CardsBase">] = Entries(*this, {"Jab", "Guard"});
    pool[v<"CardsCommon">] = Entries(*this, {"Slash"});
    for (const char* group : {"CardsRare", "CardsMythical", "CardsEpic", "CardsLegendary"})
        Call(fn<"variable_struct_set">, pool, group, Entries(*this, {}));
    pool[v<"Artifacts">] = Entries(*this, {"Charm", "Ring"});
    pool[v<"Gears">] = Entries(*this, {"Helmet"});
    Global()[v<"StaffControl">] = pool;
}
ZVS_EVENT(PanelView, Create, 0) {
    self[v<"Width">] = 455;
    self[v<"CenterX">] = 227.5;
}

namespace {
std::string g_lines;
void Line(RValue& r, QZObjectBase*, QZObjectBase*, int32_t, RValue* a) {
    char text[96];
    std::snprintf(text, sizeof text, "%g %g %s;", a[0].AsReal(), a[1].AsReal(), TextOf(Value(a[2])).c_str());
    g_lines += text;
    r.InitUndefined();
}
}  // namespace

class DeveloperPanelTest : public TestWorld {
protected:
    static constexpr int32_t kF9 = 120, kUp = 38, kDown = 40, kKeyD = 68, kKeyH = 72, kShift = 16;

    virtual int32_t FirstRoom() const { return 2; }
    void SetUp() override {
        TestWorld::SetUp();
        IO_Init();
        g_calls.clear();
        g_lines.clear();
        Function_Replace("draw_text_transformed", Line);
        // The buttons draw through the UI kit; only the listed lines are watched here.
        Obj global(GlobalStruct_Get());
        global[v<"GameText">] = top->Call(fn<"ds_map_create">);
        global[v<"TargetLanguage">] = "EN";
        global[v<"FontGeneral">] = -1;
        Object(32, "Meta", {{EVENT_CREATE, 0, "zvs_Object_PanelMeta_Create_0"}});
        Object(26, "Screen", {{EVENT_CREATE, 0, "zvs_Object_PanelView_Create_0"}});
        Object(6, "oControl", {{EVENT_CREATE, 0, "zvs_Object_PanelControl_Create_0"}});
        Object(2, "Fight", {{EVENT_CREATE, 0, "zvs_Object_PanelFight_Create_0"}});
        Object(4, "oHand", {{EVENT_CREATE, 0, "zvs_Object_PanelHand_Create_0"}});
        Object(8, "oDebug",
               {{EVENT_CREATE, 0, "zvs_Object_oDebug_Create_0"},
                {EVENT_STEP, STEP_NORMAL, "zvs_Object_oDebug_Step_0"},
                {EVENT_DRAW, 0, "zvs_Object_oDebug_Draw_0"},
                {EVENT_OTHER, 4, "zvs_Object_oDebug_Other_4"},
                {EVENT_CLEANUP, 0, "zvs_Object_oDebug_CleanUp_0"}});
        Room(FirstRoom(), FirstRoom() == 2 ? "rRun" : "rMenu", {32, 26, 6, 2, 4, 8});
        Start();
        // The pointer's clicks, as the buttons read them; no pad.
        global[v<"Gamepad">] = false;
        global[v<"Pad">] = 0;
        global[v<"MsClick">] = top->New(script<"StructClick">);
    }
    void TearDown() override {
        IO_Shutdown();
        TestWorld::TearDown();
    }
    static Value Panel() { return Value(8); }
    static Value Hero() { return Value(2)[v<"Hero">]; }
    static std::string Calls() {
        std::string calls;
        calls.swap(g_calls);
        return calls;
    }
    // A key pressed (typing its character, if any) and let go: a frame each.
    void Type(int32_t code, int32_t character = 0) {
        Input_HandleKeyDown(code, false);
        if (character) Input_HandleChar(character);
        RunFrames(1);
        Input_HandleKeyUp(code);
        RunFrames(1);
    }
    void Live() {
        Obj{GlobalStruct_Get()}[v<"GameState">] = 5;
        RunFrames(1);
    }
    static std::string Selected() {
        const Value list = Panel()[v<"SelectedCards">];
        return TextOf(Value(list.Call(v<"Find">, 0))[v<"Name">]);
    }
};

TEST_F(DeveloperPanelTest, ThePanelIsLiveWhileSwitchedOnOrHeldByItsEventAndNoPlayersKeyOpensIt) {
    RunFrames(1);
    const Value first = Value(Panel()[v<"array_debug_btn">])[0];
    EXPECT_TRUE(Value(first[v<"X">]).IsUndefined() || Value(first[v<"X">]) != 80) << "idle: not laid out";
    // No key a player presses opens it: the function keys and the letters it reads when live.
    for (int32_t key : {kF9, 112, 123, kKeyD, kKeyH, kUp}) Type(key);
    EXPECT_FALSE(Panel()[v<"Debug">].AsBool());
    EXPECT_TRUE(Value(first[v<"X">]).IsUndefined() || Value(first[v<"X">]) != 80) << "still idle";
    // The developer switch, as the overlay's command line sets it ("variable_instance_set oDebug
    // Debug true"), and off again.
    top->Call(fn<"variable_instance_set">, Panel(), "Debug", true);
    RunFrames(1);
    EXPECT_EQ(Value(first[v<"X">]).AsReal(), 80);
    top->Call(fn<"variable_instance_set">, Panel(), "Debug", false);
    first[v<"X">] = 0;
    RunFrames(1);
    EXPECT_EQ(Value(first[v<"X">]).AsReal(), 0) << "idle again";
    // Held by the developer-console event; the panel never gives the game back.
    Live();
    EXPECT_EQ(Obj{GlobalStruct_Get()}[v<"GameState">].AsInt32(), 5);
    EXPECT_EQ(Value(first[v<"X">]).AsReal(), 80);
}

TEST_F(DeveloperPanelTest, TheRunRoomsButtonsStandInAColumnAndDoWhatTheySay) {
    Live();
    struct Case {
        const char* label;
        const char* calls;
        const char* mode;
    };
    const Case cases[] = {
        {"Win Level", "win;", "Noone"},
        {"Complete Floor", "floor end;", "Noone"},
        {"Kill Enemy", "target died;", "Noone"},
        {"Add card", "", "Card"},
        {"Delete rightmost card", "remove c;", "Card"},
        {"Add artefact", "", "Artifact"},
        {"Delete artefact", "", "DeleteArtifact"},
        {"Add equip", "", "Gear"},
    };
    const Value buttons = Panel()[v<"array_debug_btn">];
    ASSERT_EQ(buttons.Length(), 8);
    for (int32_t i = 0; i < 8; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.label);
        const Value button = buttons[i];
        EXPECT_EQ(Value(button[v<"X">]).AsReal(), 80);
        EXPECT_EQ(Value(button[v<"Y">]).AsReal(), 32 + 16 * i);
        button.Call(v<"ClickFunc">);
        EXPECT_EQ(Calls(), c.calls);
        EXPECT_EQ(Text(Panel()[v<"PanelMode">]), c.mode);
    }
    // No target: nobody to kill. An empty hand: nothing to delete.
    Hero()[v<"Target">] = noone;
    Value(buttons[2]).Call(v<"ClickFunc">);
    Value(Value(4)[v<"Cards">]).Call(v<"Clear">);
    Value(buttons[4]).Call(v<"ClickFunc">);
    EXPECT_EQ(Calls(), "");
}

TEST_F(DeveloperPanelTest, CardModeChangesTheGroupByItsLetterAndListsIt) {
    Live();
    Panel()[v<"PanelMode">] = "Card";
    EXPECT_EQ(Selected(), "Jab");
    g_lines.clear();
    RunFrames(1);
    EXPECT_EQ(g_lines,
              "365 16 1. Jab;365 32 2. Guard;227.5 16 q. base;227.5 32 w. common;227.5 48 e. rare;227.5 64 r. mythical;"
              "227.5 80 t. epic;227.5 96 y. lehendary;");
    Type('W', 'w');
    EXPECT_EQ(Selected(), "Slash");
    // An upper-case letter is no group's; a key that types nothing repeats the last character.
    Type('Q', 'Q');
    EXPECT_EQ(Selected(), "Slash");
    Type('Q', 'q');
    EXPECT_EQ(Selected(), "Jab");
    Panel()[v<"SelectedCards">] = Value(Obj{GlobalStruct_Get()}[v<"StaffControl">][v<"CardsCommon">]);
    Type(kShift);
    EXPECT_EQ(Selected(), "Jab");
}

TEST_F(DeveloperPanelTest, DeleteArtifactTakesOffTheHerosArtifactByItsNumber) {
    const Value artifact = New(script<"StructArtifact">);
    artifact[v<"Name">] = "Worn";
    artifact[v<"TakeOff">] = Saying(*top, v<"TakeOff">, "taken off")[v<"TakeOff">];
    Value(Hero()[v<"ListArtifacts">]).Call(v<"Add">, artifact, top->Struct({{v<"Name">, "Plain"}}));
    Live();
    Panel()[v<"PanelMode">] = "DeleteArtifact";
    g_lines.clear();
    RunFrames(1);
    EXPECT_EQ(g_lines, "365 16 1. Worn;365 32 2. Plain;");
    Type('3', '3');  // past the end: nothing
    EXPECT_EQ(Calls(), "");
    Type('2', '2');  // not an artifact: nothing
    EXPECT_EQ(Calls(), "");
    Type('1', '1');
    EXPECT_EQ(Calls(), "taken off;");
    EXPECT_EQ(Value(Hero()[v<"ListArtifacts">]).Call(v<"Length">).AsInt32(), 1);
    // Only "1" to "9" pick: a letter does nothing here.
    Type('A', 'a');
    EXPECT_EQ(Calls(), "");
}

TEST_F(DeveloperPanelTest, HeldKeysWorkOnTheHeroEveryFrame) {
    Live();
    Input_HandleKeyDown(kUp, false);
    RunFrames(60);
    Input_HandleKeyUp(kUp);
    RunFrames(1);
    EXPECT_EQ(Value(Hero()[v<"Stat">][v<"Attack">][v<"Value">]).AsInt32(), 70);
    Input_HandleKeyDown(kDown, false);
    RunFrames(5);
    Input_HandleKeyUp(kDown);
    Input_HandleKeyDown(kKeyH, false);
    Input_HandleKeyDown(kKeyD, false);
    RunFrames(2);
    Input_HandleKeyUp(kKeyH);
    Input_HandleKeyUp(kKeyD);
    RunFrames(1);
    EXPECT_EQ(Value(Hero()[v<"Stat">][v<"Attack">][v<"Value">]).AsInt32(), 65);
    EXPECT_EQ(Calls(), "hero died;hp 100000;hero died;hp 100000;");
}

// The run room's map of card groups goes with the panel (as the room's end destroys it), and the
// pool's lists it named stay; the menu room's panel has no map and goes as quietly.
TEST_F(DeveloperPanelTest, TheMapOfCardGroupsGoesWithThePanel) {
    ExpectGoesWith(Panel(), Panel()[v<"letters">], 1);
    const Value pool = Obj{GlobalStruct_Get()}[v<"StaffControl">];
    EXPECT_EQ(Value(pool[v<"CardsBase">]).Call(v<"Length">).AsInt32(), 2);
}

class MenuPanelTest : public DeveloperPanelTest {
protected:
    int32_t FirstRoom() const override { return 1; }
};

TEST_F(MenuPanelTest, TheMenuRoomsButtonsOpenEveryEntryAndAddGold) {
    Live();
    const Value buttons = Panel()[v<"menu_array_btn">];
    ASSERT_EQ(buttons.Length(), 4);
    EXPECT_EQ(Value(Value(buttons[3])[v<"Y">]).AsReal(), 32 + 48);
    for (Value button : buttons.Elements()) button.Call(v<"ClickFunc">);
    const Value meta = Value(32);
    auto available = [&](const VarName& catalogue) {
        std::string all;
        for (Value entry : Value(Value(meta[catalogue][v<"All">]).Call(v<"GetArray">)).Elements())
            all += TextOf(entry[v<"Available">]) + " ";
        return all;
    };
    EXPECT_EQ(available(v<"Heroes">), "3 3 ");
    EXPECT_EQ(available(v<"Levels">), "3 3 ");
    EXPECT_EQ(available(v<"Potions">), "1 1 ");
    EXPECT_EQ(Obj{GlobalStruct_Get()}[v<"Gold">].AsInt32(), 10005);
    // The run room's part is absent here: no run buttons laid out, no held keys, no lists.
    EXPECT_TRUE(Value(Value(Value(Panel()[v<"array_debug_btn">])[0])[v<"X">]).IsUndefined() ||
                Value(Value(Value(Panel()[v<"array_debug_btn">])[0])[v<"X">]) != 80);
    Panel()[v<"PanelMode">] = "Artifact";
    g_lines.clear();
    Input_HandleKeyDown(kUp, false);
    RunFrames(3);
    EXPECT_EQ(g_lines, "");
    EXPECT_EQ(Value(Hero()[v<"Stat">][v<"Attack">][v<"Value">]).AsInt32(), 10);
}

TEST_F(MenuPanelTest, ThePanelGoesWithNoMapToDestroy) {
    EXPECT_EQ(ErrorOf([&] { top->Call(fn<"instance_destroy">, Panel()); }), "");
    RunFrames(1);
    EXPECT_EQ(First(8), nullptr);
}

}  // namespace developer_panel_test
}  // namespace game_test
