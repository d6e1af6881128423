// oMenuFixture: the game's own rooms with a watcher beside the meta object in the first room, for
// the end-to-end harness (tests/e2e/menu_test.cpp). It says on the output, frame by frame, each
// change of the room, of MenuState and of GameState, and with "-menu-shots" saves pictures of the
// main menu, the pause menu and the lose screen once each has settled, the game ending after the
// run room's picture. In the run room it stands
// in for the run, which is not built yet: the run controller's stand-in leaves the state a
// finished run leaves and makes the end screen that run's end makes ("-menu-lose": the hero died
// on the third stage of the second floor; "-menu-win": a level won, a ticket and 90 gold earned;
// "-menu-ending": the final level won); the quest control's stand-in closes its review at once,
// the killed-by panel's stand-in shows nobody, and in the menu room the hub's stand-in is the
// plain hub (its shop closed), as the hub's lesson reads it.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace menu_fixture {

using namespace zvs;
using namespace objects;

namespace fixture {
constexpr int32_t kShotSize = 128;
constexpr int32_t kRunRoom = 2;
constexpr int32_t kSettle = 60;
}  // namespace fixture

// Shot(name): the frame as lit, or the room's drawing without lights, in a 128 x 128 picture
// "<name>.png" in the save area.
ZVS_FUNCTION_OF(oMenuFixture, Shot) {
    Value frame = Call(fn<"instance_exists">, oLightSystem).AsBool() ? Value(oLightSystem[v<"apl_surface_1">]) : Value(-1);
    if (!Call(fn<"surface_exists">, frame).AsBool()) frame = g<"application_surface">;
    const Value shot = Call(fn<"surface_create">, fixture::kShotSize, fixture::kShotSize);
    Call(fn<"surface_set_target">, shot);
    Call(fn<"draw_clear_alpha">, 0, 1);
    Call(fn<"draw_surface_stretched">, frame, 0, 0, fixture::kShotSize, fixture::kShotSize);
    Call(fn<"surface_reset_target">);
    Call(fn<"surface_save">, shot, Arg(0) + Value(".png"));
    Call(fn<"surface_free">, shot);
    ShowDebugMessage(Format("frame %d: shot %s", self[v<"Frame">].AsInt32(), Value(Arg(0)).Chars()));
    // Each drawn run ends on its run room's picture: the game ends there instead of idling on.
    if (Value(g<"room">) == fixture::kRunRoom) Call(fn<"game_end">);
}

ZVS_EVENT(oMenuFixture, Create, 0) {
    self[v<"Frame">] = 0;
    self[v<"Seen">] = "";
    self[v<"Shots">] = false;
    self[v<"Mode">] = "";
    self[v<"MenuSince">] = -1;
    self[v<"PauseSince">] = -1;
    self[v<"LoseSince">] = -1;
    for (int32_t i = 0; i < Call(fn<"parameter_count">); ++i) {
        const Value p = Call(fn<"parameter_string">, i);
        if (p == text<"-menu-shots">) self[v<"Shots">] = true;
        if (p == text<"-menu-lose">) self[v<"Mode">] = "lose";
        if (p == text<"-menu-win">) self[v<"Mode">] = "win";
        if (p == text<"-menu-ending">) self[v<"Mode">] = "ending";
    }
    Global()[v<"FixtureMode">] = Value(self[v<"Mode">]);
    self[v<"Shot">] = Method(m::oMenuFixture::Shot);
}

// Begin Step: the frame's number and what changed since the last.
ZVS_EVENT(oMenuFixture, Step, 1) {
    self[v<"Frame">] += 1;
    const Value seen = Format("room %d menu %d game %d", Value(g<"room">).AsInt32(), Global()[v<"MenuState">].AsInt32(),
                              Global()[v<"GameState">].AsInt32());
    if (seen != self[v<"Seen">]) {
        ShowDebugMessage(Format("frame %d: %s, mouse %.0f, %.0f", self[v<"Frame">].AsInt32(), seen.Chars(),
                                Call(fn<"device_mouse_x">, 0).AsReal(), Call(fn<"device_mouse_y">, 0).AsReal()));
        self[v<"Seen">] = seen;
    }
}

// Draw GUI End: the pictures, once each screen has rested 60 frames (again at each return).
ZVS_EVENT(oMenuFixture, Draw, 75) {
    const int32_t frame = self[v<"Frame">].AsInt32();
    const auto settle = [&](const VarName& since, bool showing, const char* name) {
        if (!showing) {
            self[since] = -1;
            return;
        }
        if (Value(self[since]) == -1) self[since] = frame;
        if (Value(self[since]) == frame - fixture::kSettle && self[v<"Shots">].AsBool()) self.Call(v<"Shot">, name);
        if (Value(self[since]) == frame - fixture::kSettle) ShowDebugMessage(Format("frame %d: %s settled", frame, name));
    };
    settle(v<"MenuSince">, Value(g<"room">) == 1 && Global()[v<"MenuState">] == 1, "main_menu");
    if (Value(self[v<"MenuSince">]) != -1 && Value(self[v<"MenuSince">]) == frame - fixture::kSettle) {
        // Where the main menu's buttons rest, and the height of a line of the menus' font.
        const Value xs = oMenu[v<"btn_x">], ys = oMenu[v<"btn_y">], ws = oMenu[v<"btn_widths">];
        Call(fn<"draw_set_font">, Global()[v<"FontGeneral">]);
        ShowDebugMessage(Format("main menu: buttons at %.1f %.1f %.1f %.1f, y %.1f, width %.1f; line %.1f", xs[0].AsReal(),
                                xs[1].AsReal(), xs[2].AsReal(), xs[3].AsReal(), ys[0].AsReal(), ws[0].AsReal(),
                                Call(fn<"string_height">, "M").AsReal()));
    }
    settle(v<"PauseSince">, Value(g<"room">) == 2 && Global()[v<"GameState">] == 1, "pause_menu");
    settle(v<"LoseSince">, Call(fn<"instance_exists">, oLose).AsBool() && Value(oLose[v<"stage">]) == 3, "lose_screen");
    if (Value(self[v<"LoseSince">]) != -1 && Value(self[v<"LoseSince">]) == frame - fixture::kSettle) {
        const Value back = oLose[v<"btn_back">];
        ShowDebugMessage(Format("lose: back at %.1f %.1f", back[v<"X">].AsReal(), back[v<"Y">].AsReal()));
    }
}

// --- stand-ins of the run's objects ---

ZVS_FUNCTION_OF(MenuFixtureControl, EndPlusRun) { ShowDebugMessage("the run's score upload was asked"); }
ZVS_FUNCTION_OF(MenuFixtureQuests, Activate) { self.Call(v<"End">); }
// End(): the review closed, the end screen moves on, as the quest control's closing does.
ZVS_FUNCTION_OF(MenuFixtureQuests, End) {
    if (Value(g<"room">) != fixture::kRunRoom) return;
    if (Call(fn<"instance_exists">, oLose).AsBool()) oLose[v<"stage">] += 1;
    if (Call(fn<"instance_exists">, oWin).AsBool()) oWin[v<"State">] += 1;
}

// The hub's stand-in: the plain hub.
ZVS_EVENT(MenuFixtureHub, Create, 0) { self[v<"State">] = 0; }

ZVS_EVENT(MenuFixtureQuests, Create, 0) {
    self[v<"Activate">] = Method(m::MenuFixtureQuests::Activate);
    self[v<"End">] = Method(m::MenuFixtureQuests::End);
}

// The run controller's stand-in: the state a finished run leaves, then the end screen.
constexpr int32_t kArtifactlessHero = 11;
ZVS_EVENT(MenuFixtureControl, Create, 0) {
    Global()[v<"GameState">] = Call(fn<"int64">, 0);
    self[v<"EndPlusRun">] = Method(m::MenuFixtureControl::EndPlusRun);
    self[v<"VisualGold">] = 10;
    Value floor;
    for (int32_t i = 0; i < 5; ++i) floor[i] = i == 4 ? 2 : (i == 1 ? 1 : 0);
    Value floors;
    floors[0] = floor;
    floors[1] = floor;
    const Value level = Struct({{v<"StageTypes">, floors}, {v<"Floor">, 1}, {v<"Stage">, 2}, {v<"ChangeHero">, false}});
    // After the level builder's creation, which builds a level of its own.
    const Value levelControl = Call(fn<"instance_create_depth">, 0, 0, 0, LevelControl);
    levelControl[v<"Level">] = level;
    Global()[v<"ThisLevel">] = level;
    // The fight controller makes the chosen hero: the bomb guy starts with no artifact, while the
    // other heroes' first artifacts are not written yet.
    Meta[v<"HeroChosen">] = kArtifactlessHero;
    Call(fn<"instance_create_depth">, 0, 0, 0, Fight);
    // The run controller keeps the bloom object the drawn items subscribe their glow to.
    Global()[v<"BloomCard">] = Call(fn<"instance_create_depth">, 0, 0, 0, oBloom);
    const Value mode = Global()[v<"FixtureMode">];
    // The run's state as the end screens' panels read it: lost, or nowhere in particular.
    self[v<"State">] = Struct({{v<"Lose">, 1}, {v<"Current">, mode == text<"lose"> ? 1 : 0}});
    if (mode == text<"lose">) {
        Call(fn<"instance_create_layer">, 0, 0, "ButtonsUI", oLose);
        self.Call(v<"EndPlusRun">);
    }
    if (mode == text<"win"> || mode == text<"ending">) {
        Meta.Call(v<"SetLevel">, mode == text<"win"> ? Value(Meta[v<"Levels">][v<"Jungle">]) : Value(Meta[v<"Levels">][v<"MeatPit">]));
        Global()[v<"Gold">] = 100;
        Call(fn<"instance_create_layer">, 0, 0, "UI", oWin);
        // The level completed after the screen's creation: a ticket more.
        Meta[v<"Tickets">] += 1;
    }
}

}  // namespace menu_fixture
