// The draw callback layers, the black veil and the cursor, frame by frame in the screen world:
// which items are updated and drawn in what order when items leave or join during a pass, the
// veil's ease in and fade out and what it draws, and the pointer's frame, scale and hiding.
#include <cmath>

#include "tests/game/screen/screen_world.h"

namespace game_test {
namespace layers_veil_cursor_test {

using namespace zvs;

constexpr int32_t kForeground = objects::oDrawForeground.Index();
constexpr int32_t kBackground = objects::oDrawBackground.Index();
constexpr int32_t kFight = objects::Fight.Index();
constexpr int32_t kVeil = objects::oBlackScreen.Index();
constexpr int32_t kCursor = objects::oCursor.Index();
constexpr int32_t kGamepad = objects::oGamepad.Index();

// An item that writes what happens to it: "<name> update", "<name> draw"; on its update it may
// leave both lists (LeaveAfter updates) or add a new item (Spawn) to the update list.
ZVS_CONSTRUCTOR(LayerTestItem) {
    self[v<"Name">] = Arg(0);
    self[v<"Owner">] = Arg(1);
    self[v<"LeaveAfter">] = -1;
    self[v<"Spawn">] = false;
    self[v<"Updates">] = 0;
}
ZVS_METHOD(LayerTestItem, Note) {
    Global()[v<"LayerLog">] = Global()[v<"LayerLog">] + self[v<"Name">] + Value(" ") + Arg(0) + Value(";");
}
ZVS_METHOD(LayerTestItem, Update) {
    self.Call(v<"Note">, "update");
    self[v<"Updates">] += 1;
    const Value owner = self[v<"Owner">];
    if (self[v<"Updates">] == self[v<"LeaveAfter">]) {
        owner[v<"ListUpdate">].Call(v<"Remove">, self);
        owner[v<"ListDrawGui">].Call(v<"Remove">, self);
    }
    if (self[v<"Spawn">].AsBool()) {
        self[v<"Spawn">] = false;
        owner[v<"ListUpdate">].Call(v<"Add">, New(script<"LayerTestItem">, self[v<"Name">] + Value("+"), owner));
    }
}
ZVS_METHOD(LayerTestItem, Draw) { self.Call(v<"Note">, "draw"); }
ZVS_METHOD(LayerTestItem, DrawGui) { self.Call(v<"Note">, "drawgui"); }

// The fight's current state, whose foreground the foreground layer draws last; the level's
// background, drawn first by the background layer in the run room.
ZVS_FUNCTION_OF(LayerTestFight, DrawForeground) { Global()[v<"LayerLog">] = Global()[v<"LayerLog">] + Value("fight;"); }
ZVS_FUNCTION_OF(LayerTestFight, DrawLevel) { Global()[v<"LayerLog">] = Global()[v<"LayerLog">] + Value("level;"); }
ZVS_EVENT(LayerTestFight, Create, 0) {
    self[v<"State">] = Struct({{v<"Current">, Struct({{v<"DrawForeground">, Method(m::LayerTestFight::DrawForeground)}})}});
    Global()[v<"ThisLevel">] = Struct({{v<"Draw">, Method(m::LayerTestFight::DrawLevel)}});
}
ZVS_EVENT(LayerTestGamepad, Create, 0) { self[v<"StateControl">] = 0; }

class LayersTest : public ScreenWorld {
protected:
    void StartLayers(int32_t room) {
        Object(kForeground, "oDrawForeground",
               {{EVENT_CREATE, 0, "zvs_Object_oDrawForeground_Create_0"},
                {EVENT_STEP, 0, "zvs_Object_oDrawForeground_Step_0"},
                {EVENT_DRAW, 0, "zvs_Object_oDrawForeground_Draw_0"}});
        Object(kBackground, "oDrawBackground",
               {{EVENT_CREATE, 0, "zvs_Object_oDrawBackground_Create_0"},
                {EVENT_STEP, 0, "zvs_Object_oDrawBackground_Step_0"},
                {EVENT_DRAW, 0, "zvs_Object_oDrawBackground_Draw_0"}});
        Object(kFight, "Fight", {{EVENT_CREATE, 0, "zvs_Object_LayerTestFight_Create_0"}});
        StartWith({kFight, kForeground, kBackground}, room);
    }
    Value Add(const char* name, int32_t owner) {
        const Value item = New(script<"LayerTestItem">, name, Value(owner));
        Value(owner)[v<"ListUpdate">].Call(v<"Add">, item);
        Value(owner)[v<"ListDrawGui">].Call(v<"Add">, item);
        return item;
    }
    std::string Frame() {
        SetGlobal(v<"LayerLog">, "");
        RunFrames(1);
        return Text(Value(top->Global()[v<"LayerLog">]));
    }
};

TEST_F(LayersTest, ItemsLeavingOrJoiningDuringAPassAndThePause) {
    StartLayers(1);
    // The foreground layer leaves the font and centred text as defaults for later drawing.
    EXPECT_EQ(Take("draw_set"), (std::vector<std::string>{"draw_set_font 3", "draw_set_halign 1"}));
    Value first = Add("a", kForeground);
    Add("b", kForeground);
    first[v<"LeaveAfter">] = 2;
    EXPECT_EQ(Frame(), "a update;b update;a draw;b draw;fight;");
    // a leaves during its update: b moves down into its place and is passed over this step.
    EXPECT_EQ(Frame(), "a update;b draw;fight;");
    EXPECT_EQ(Frame(), "b update;b draw;fight;");

    // An item added during the pass is updated in the same pass.
    Value c = Add("c", kBackground);
    c[v<"Spawn">] = true;
    // (The background layer is drawn first here: the two stand at one depth in this room.)
    EXPECT_EQ(Frame(), "b update;c update;c+ update;c drawgui;b draw;fight;");

    // Paused, or in a dialogue: frozen but still drawn. (Room 1 is not the run room: no level.)
    for (int32_t state : {1, 2}) {
        SetGlobal(v<"GameState">, state);
        EXPECT_EQ(Frame(), "c drawgui;b draw;fight;");
    }
}

TEST_F(LayersTest, TheBackgroundDrawsTheLevelOnlyInTheRunRoom) {
    StartLayers(2);
    Add("a", kBackground);
    EXPECT_EQ(Frame(), "a update;level;a drawgui;fight;");
    EXPECT_EQ(Value(Value(kBackground)[v<"y">]).AsReal(), 0);
}

class VeilTest : public ScreenWorld {
protected:
    void SetUp() override {
        ScreenWorld::SetUp();
        Object(kVeil, "oBlackScreen",
               {{EVENT_CREATE, 0, "zvs_Object_oBlackScreen_Create_0"},
                {EVENT_STEP, 0, "zvs_Object_oBlackScreen_Step_0"},
                {EVENT_DRAW, 0, "zvs_Object_oBlackScreen_Draw_0"}});
        StartWith({kVeil});
    }
    Value Veil() { return Value(kVeil); }
    double Alpha() { return Value(Veil()[v<"alpha">]).AsReal(); }
};

TEST_F(VeilTest, EasesInTowardsEightyOnePercentAndFadesOutByATenth) {
    RunFrames(1);
    EXPECT_TRUE(Take("draw_").empty()) << "at 0 nothing is drawn";
    Veil()[v<"On">] = true;
    RunFrames(1);
    EXPECT_NEAR(Alpha(), 0.0405, 1e-12);
    // What it draws: the whole unzoomed screen area in black, then white at full alpha again.
    EXPECT_EQ(Take("draw_"), (std::vector<std::string>{"draw_set_alpha 0.0405", "draw_set_colour 0",
                                                       "draw_rectangle 0 0 455 256 0", "draw_set_alpha 1",
                                                       "draw_set_colour 16777215"}));
    RunFrames(9);
    EXPECT_NEAR(Alpha(), 0.81 * (1 - std::pow(19.0 / 20, 10)), 1e-12);
    RunFrames(10);
    EXPECT_NEAR(Alpha(), 0.52, 0.01);
    // Paused: it holds, and is still drawn.
    SetGlobal(v<"GameState">, 1);
    const double held = Alpha();
    Take();
    RunFrames(3);
    EXPECT_EQ(Alpha(), held);
    EXPECT_EQ(Take("draw_rectangle").size(), 3u);
    SetGlobal(v<"GameState">, 0);

    Veil()[v<"alpha">] = 0.81;
    Veil()[v<"On">] = false;
    RunFrames(8);
    EXPECT_NEAR(Alpha(), 0.01, 1e-9);
    // On again during the fade-out: the ease-in resumes from there.
    Veil()[v<"On">] = true;
    RunFrames(1);
    EXPECT_NEAR(Alpha(), 0.01 + 0.8 / 20, 1e-9);
    Veil()[v<"On">] = false;
    RunFrames(1);
    Take();
    RunFrames(1);
    EXPECT_EQ(Alpha(), 0);
    EXPECT_TRUE(Take("draw_rectangle").empty());
}

class CursorTest : public ScreenWorld {
protected:
    void SetUp() override {
        ScreenWorld::SetUp();
        Object(kCursor, "oCursor",
               {{EVENT_CREATE, 0, "zvs_Object_oCursor_Create_0"}, {EVENT_DRAW, 64, "zvs_Object_oCursor_Draw_64"}});
        Object(kGamepad, "oGamepad", {{EVENT_CREATE, 0, "zvs_Object_LayerTestGamepad_Create_0"}});
        StartWith({kGamepad, kCursor});
    }
    std::string Pointer() {
        Take();
        RunFrames(1);
        const std::vector<std::string> drawn = Take("draw_sprite_ext");
        return drawn.empty() ? "" : drawn.back();
    }
};

TEST_F(CursorTest, ThePointerIsScaledToTheCameraAndHiddenWhenTheGamepadSteers) {
    // A 1920 x 1080 window: the GUI is the surface, 4.21875 pixels a room unit on both axes.
    Fake().windowWidth = Fake().guiWidth = 1920;
    Fake().windowHeight = Fake().guiHeight = 1080;
    Fake().mouseGuiX = 300;
    Fake().mouseGuiY = 200;
    RunFrames(1);
    EXPECT_EQ(Pointer(), "draw_sprite_ext 1000 0 300 200 4.21875 4.21875 0 16777215 1");
    Fake().leftHeld = true;
    EXPECT_EQ(Pointer(), "draw_sprite_ext 1000 1 300 200 4.21875 4.21875 0 16777215 1");
    Fake().leftHeld = false;
    EXPECT_EQ(Pointer(), "draw_sprite_ext 1000 0 300 200 4.21875 4.21875 0 16777215 1");
    // Zoomed in to 0.8: 1.25 times larger (the zoom has eased to 0.81 when the frame draws).
    ScreenObject().Call(v<"Zoom">, 0.8);
    EXPECT_EQ(Pointer(), "draw_sprite_ext 1000 0 300 200 5.208333333 5.208333333 0 16777215 1");

    // A gamepad that steers hides it; one in use that does not steer does not.
    SetGlobal(v<"Gamepad">, true);
    Obj{First(kGamepad)}[v<"StateControl">] = 1;
    EXPECT_EQ(Pointer(), "");
    Obj{First(kGamepad)}[v<"StateControl">] = 0;
    EXPECT_NE(Pointer(), "");
    // The hub zooming into a run hides it too.
    SetGlobal(v<"MenuState">, 6);
    EXPECT_EQ(Pointer(), "");
}

}  // namespace layers_veil_cursor_test
}  // namespace game_test
