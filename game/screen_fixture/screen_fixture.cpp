// oScreenFixture: the screen's pieces together in a room of their own, for a person to look at
// (./play --screen) and for the end-to-end harness (tests/e2e/screen_test.cpp). A script of frames
// shows a floor banner and the stage bar, shakes and zooms, resizes the window twice, darkens the
// room under the keyword panel, places a template button, and opens a dialogue that the player
// clicks through, all lit by the light system; lines on the output say what the screen and the camera are at each turn. The
// objects the pieces read whose own code is not built yet (the meta object, the level, the run state machine, the fight, the break and reward screens) get here the
// members they would give.
#include <cmath>

#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace screen_fixture {

using namespace zvs;
using namespace objects;

namespace fixture {
constexpr int32_t kFontMain = 0;
constexpr int32_t kButtonPlate = 41;
constexpr int32_t kEnd = 480;
constexpr int32_t kBackdrop = 1017;
constexpr int32_t kShotSize = 128;
}  // namespace fixture

ZVS_FUNCTION_OF(oScreenFixture, Yes) { return true; }
ZVS_FUNCTION_OF(oScreenFixture, Nothing) {}
ZVS_FUNCTION_OF(oScreenFixture, LevelName) { return "Jungle"; }
ZVS_FUNCTION_OF(oScreenFixture, ButtonClicked) {
    ShowDebugMessage(Format("frame %d: the button was clicked", self[v<"Frame">].AsInt32()));
}
ZVS_FUNCTION_OF(oScreenFixture, DialogueEnded) {
    ShowDebugMessage(Format("frame %d: the dialogue ended", self[v<"Frame">].AsInt32()));
}

// The screen area, the application surface and the camera's view, on one line.
ZVS_FUNCTION_OF(oScreenFixture, Report) {
    const Value camera = Screen[v<"ThisCamera">];
    const Value what = Arg(0);
    const Value surface = g<"application_surface">;
    ShowDebugMessage(Format("frame %d: %s: screen %.3f x %.0f centre %.3f, window %d x %d, surface %d x %d, view %.3f x %.3f at %.3f, %.3f, mouse %.1f, %.1f",
                            self[v<"Frame">].AsInt32(), what.Chars(), Screen[v<"Width">].AsReal(),
                            Screen[v<"Height">].AsReal(), Screen[v<"CenterX">].AsReal(),
                            Call(fn<"window_get_width">).AsInt32(), Call(fn<"window_get_height">).AsInt32(),
                            Call(fn<"surface_get_width">, surface).AsInt32(), Call(fn<"surface_get_height">, surface).AsInt32(),
                            Call(fn<"camera_get_view_width">, camera).AsReal(), Call(fn<"camera_get_view_height">, camera).AsReal(),
                            Call(fn<"camera_get_view_x">, camera).AsReal(), Call(fn<"camera_get_view_y">, camera).AsReal(),
                            Call(fn<"device_mouse_x">, 0).AsReal(), Call(fn<"device_mouse_y">, 0).AsReal()));
}

// The shake as the room's "ShakeLayer" filter has it: its name and the magnitude last handed to it.
ZVS_FUNCTION_OF(oScreenFixture, ReportShake) {
    const Value fx = Screen[v<"shake_fx">];
    if (!fx.IsStruct()) {
        ShowDebugMessage(Format("frame %d: no shake filter", self[v<"Frame">].AsInt32()));
        return;
    }
    ShowDebugMessage(Format("frame %d: shake: %s magnitude %.3f, %s", self[v<"Frame">].AsInt32(),
                            Call(fn<"fx_get_name">, fx).Chars(),
                            std::fabs(Call(fn<"fx_get_parameter">, fx, "g_Magnitude").AsReal()),
                            Screen[v<"Shake">].AsBool() ? "shaking" : "still"));
}

// A backdrop behind everything, drawn by the background layer: the soft-light placeholder art.
ZVS_FUNCTION_OF(oScreenFixture, DrawBackdrop) { Call(fn<"draw_sprite">, fixture::kBackdrop, 0, 0, 0); }

// Shot(name): the whole lit frame drawn into a 128 x 128 surface and saved as "<name>.png" in
// the save area (the harness compares it with its golden image).
ZVS_FUNCTION_OF(oScreenFixture, Shot) {
    const Value lit = oLightSystem[v<"apl_surface_1">];
    if (!Call(fn<"surface_exists">, lit).AsBool()) return;
    const Value shot = Call(fn<"surface_create">, fixture::kShotSize, fixture::kShotSize);
    Call(fn<"surface_set_target">, shot);
    Call(fn<"draw_clear_alpha">, 0, 1);
    Call(fn<"draw_surface_stretched">, lit, 0, 0, fixture::kShotSize, fixture::kShotSize);
    Call(fn<"surface_reset_target">);
    Call(fn<"surface_save">, shot, Arg(0) + Value(".png"));
    Call(fn<"surface_free">, shot);
}

// The globals the pieces' creation reads; the fixture stands first in its room.
ZVS_EVENT(oScreenFixture, Create, 0) {
    Global()[v<"GameState">] = 0;
    Global()[v<"MenuState">] = 0;
    Global()[v<"Gamepad">] = false;
    Global()[v<"Gold">] = 120;
    Global()[v<"FontGeneral">] = fixture::kFontMain;
    New(script<"StructLanguage">);
    self[v<"Frame">] = 0;
    self[v<"Report">] = Method(m::oScreenFixture::Report);
    self[v<"ReportShake">] = Method(m::oScreenFixture::ReportShake);
    self[v<"Shot">] = Method(m::oScreenFixture::Shot);
    // With "-screenshots" on the command line, pictures of the pieces at chosen frames.
    self[v<"Screenshots">] = false;
    for (int32_t i = 0; i < Call(fn<"parameter_count">); ++i)
        if (Call(fn<"parameter_string">, i) == text<"-screenshots">) self[v<"Screenshots">] = true;
}

// Room start, once every instance is made: the members of the objects not built yet.
ZVS_EVENT(oScreenFixture, Other, 4) {
    // The fight controller, made as the run controller's creation makes it once the meta object
    // is there, for a hero with no starting artifact to make.
    Meta[v<"HeroChosen">] = 11;
    Call(fn<"instance_create_layer">, 0, 0, self[v<"layer">], Fight);
    // The meta object's Create seeded the generator from the clock: every run the same frames.
    Call(fn<"random_set_seed">, 0);
    Meta[v<"ShakeOn">] = true;
    Meta[v<"ShaderOn">] = true;
    Meta[v<"LevelChosen">] = 0;
    Meta[v<"PlusMode">] = false;
    Meta[v<"Communism">] = false;
    Meta[v<"SfxValume">] = 1;
    Meta[v<"BulletTime">] = false;
    Meta[v<"CharSpace">] = true;
    Meta[v<"Red">] = 6697726;
    Meta[v<"Yellow">] = 3067380;
    Global()[v<"MsClick">] = New(script<"StructClick">);
    Value floor;
    floor[0] = 0;
    floor[1] = 1;
    floor[2] = 0;
    floor[3] = 2;
    Value floors;
    floors[0] = floor;
    LevelControl[v<"Level">] = Struct({{v<"Floor">, 0}, {v<"Stage">, 1}, {v<"StageTypes">, floors}});
    Global()[v<"ThisLevel">] = Struct({{v<"toString">, Method(m::oScreenFixture::LevelName)}, {v<"Draw">, Method(m::oScreenFixture::Nothing)}});
    const Value states = Struct({{v<"Idle">, Struct({})}, {v<"Progress">, Struct({})}, {v<"Neutral">, Struct({})},
                                 {v<"Started">, Struct({})}, {v<"ChangeLevel">, Struct({})}, {v<"Lose">, Struct({})},
                                 {v<"GetNewCards">, Struct({})}});
    states[v<"Current">] = states[v<"Idle">];
    oControl[v<"State">] = states;
    oControl[v<"VisualGold">] = 0;
    Fight[v<"Enemies">] = New(script<"List">);
    Fight[v<"Enemies">].Call(v<"Add">, Struct({{v<"Name">, "Slime"}}));
    // The fight stands in a state of no hooks, and takes no target.
    Fight[v<"State">][v<"Current">] = New(script<"StructState">);
    Fight[v<"TargetSelector">] = Struct({{v<"Update">, Method(m::oScreenFixture::Nothing)}, {v<"Draw">, Method(m::oScreenFixture::Nothing)}});
    oCardBreak[v<"Active">] = false;
    oArtifactGiver[v<"Active">] = false;
    oDrawBackground[v<"ListDrawGui">].Call(v<"Add">, Struct({{v<"DrawGui">, Method(m::oScreenFixture::DrawBackdrop)}}));
}

// Draw GUI End, after the light system has laid the lit frame over the screen.
ZVS_EVENT(oScreenFixture, Draw, 75) {
    if (!self[v<"Screenshots">].AsBool()) return;
    const int32_t frame = self[v<"Frame">].AsInt32();
    if (frame == 45) self.Call(v<"Shot">, "screen_banner");
    if (frame == 62) self.Call(v<"Shot">, "screen_shake");
    if (frame == 110) self.Call(v<"Shot">, "screen_light");
    if (frame == 170) self.Call(v<"Shot">, "screen_keywords");
    if (frame == 275) {
        self.Call(v<"Shot">, "screen_dialogue");
        Call(fn<"game_end">);
    }
}

// The script of frames.
ZVS_EVENT(oScreenFixture, Step, 0) {
    self[v<"Frame">] += 1;
    const int32_t frame = self[v<"Frame">].AsInt32();
    const Value control = oControl[v<"State">];
    switch (frame) {
    case 2:
        self.Call(v<"Report">, "start");
        break;
    case 10:
        oBanner[v<"show_type">] = "floor";
        oBanner[v<"stage">] = "start";
        oProgressBar[v<"Stage">] = "Show";
        control[v<"Current">] = control[v<"Progress">];
        break;
    case 60:
        Screen.Call(v<"ScreenShake">, 6);
        Screen.Call(v<"Zoom">, 0.8);
        break;
    case 61:
        self.Call(v<"Report">, "zoomed");
        self.Call(v<"ReportShake">);
        break;
    case 66:
    case 92:
        self.Call(v<"ReportShake">);
        break;
    case 80:
        Call(fn<"window_set_size">, 1280, 1024);
        break;
    case 82:
        self.Call(v<"Report">, "narrow");
        break;
    case 100:
        Call(fn<"window_set_size">, 2560, 1080);
        break;
    case 102:
        self.Call(v<"Report">, "wide");
        break;
    case 120:
        oProgressBar[v<"Stage">] = "Hidden";
        oBlackScreen[v<"On">] = true;
        // The break screen's flag alone (the keyword panel and the dimmed light follow it), on a
        // page it does not have: its own buttons and reward stay out of the picture.
        oCardBreak[v<"State">] = "Veil";
        oCardBreak[v<"Active">] = true;
        break;
    case 200: {
        oBlackScreen[v<"On">] = false;
        oCardBreak[v<"Active">] = false;
        oCardBreak[v<"State">] = "Cards";
        control[v<"Current">] = control[v<"Idle">];
        const Value button = Call(fn<"instance_create_layer">, Screen[v<"CenterX">], Screen[v<"Height">] * 0.8, "Instances", oBtnTemplate);
        for (Obj b : With(button)) {
            b[v<"sprite_index">] = fixture::kButtonPlate;
            b[v<"Type">] = 2;
            b[v<"Text">] = "Next";
            b[v<"_func_light">] = Method(m::oScreenFixture::Yes);
            b[v<"_func_click">] = Method(m::oScreenFixture::ButtonClicked, other);  // on the fixture
        }
        self.Call(v<"Report">, "button");
        break;
    }
    case 240: {
        Value texts;
        texts[0] = "Hello, traveller. This is the screen fixture.";
        texts[1] = "Click once to finish a line, once more to go on.";
        Value frames;
        frames[0] = 8;
        frames[1] = 0;
        oDialogue[v<"x">] = 80;
        oDialogue[v<"y">] = 200;
        oDialogue.Call(v<"ShowDialogue">, texts, frames);
        oDialogue[v<"EndDialogueFunc">] = Method(m::oScreenFixture::DialogueEnded);
        break;
    }
    case 300:
        self.Call(v<"Report">, "after the dialogue");
        break;
    case fixture::kEnd:
        self.Call(v<"Report">, "end");
        Call(fn<"game_end">);
        break;
    default:
        break;
    }
    // The keyword panel's mailbox, written every frame while the break screen is up.
    if (frame >= 120 && frame < 200) oKeyWords[v<"BottomText">] = "Poison: hurts every second. Armour: takes the hit first.";
}

}  // namespace screen_fixture
