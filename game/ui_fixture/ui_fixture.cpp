// oUiFixture: a small screen of the UI kit in a room of its own, for a person to try (./play --ui)
// and for the end-to-end harness (tests/e2e/ui_test.cpp): the text button "Back", an icon button,
// the text button "Play" that turns disabled at frame 100 (a press held across it is
// cancelled), and a list of twenty rows in a scroll region clipped to its area with its bar. The
// fixture moves a focus over the three buttons with the gamepad layer's arrows (or the left
// stick) once the layer has switched to gamepad mode, the confirm button acting on the focused one. What happens is said on the output, one
// line a change: "frame <n>: <what>". "-ui-frames <n>" ends the game after n frames;
// "-ui-shot <n>" (any number of times) saves the application surface as drawn by frame n into
// "ui_<n>.png" in the save area.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace ui_fixture {

using namespace zvs;
using namespace objects;

namespace fixture {
constexpr int32_t kFontMain = 0;
constexpr int32_t kYellow = 3067380;
constexpr int32_t kWhite = 16777215;
constexpr int32_t kBackIcon = 99;
// "Play" is disabled from this frame on.
constexpr int32_t kPlayDisabledFrom = 100;
// The list: twenty rows of 16 pixels in a 140-pixel window from (200, 110), its bar beside it.
constexpr int32_t kRows = 20;
constexpr int32_t kRowHeight = 16;
constexpr int32_t kListLeft = 200, kListTop = 110, kListRight = 420, kListBottom = 250;
constexpr int32_t kTrackLeft = 430, kTrackRight = 440;
}  // namespace fixture

ZVS_FUNCTION_OF(oUiFixture, Say) {
    ShowDebugMessage(Format("frame %d: %s", self[v<"Frame">].AsInt32(), Value(Arg(0)).String().Chars()));
}
ZVS_FUNCTION_OF(oUiFixture, BackClicked) { Call(m::oUiFixture::Say, "Back clicked"); }
ZVS_FUNCTION_OF(oUiFixture, IconClicked) { Call(m::oUiFixture::Say, "icon clicked"); }
ZVS_FUNCTION_OF(oUiFixture, PlayClicked) { Call(m::oUiFixture::Say, "Play clicked"); }
ZVS_FUNCTION_OF(oUiFixture, PlayCancelled) { Call(m::oUiFixture::Say, "Play cancelled"); }
ZVS_FUNCTION_OF(oUiFixture, PlayEnabled) { return Value(self[v<"Frame">] < Value(fixture::kPlayDisabledFrom)); }

ZVS_EVENT(oUiFixture, Create, 0) {
    Global()[v<"GameState">] = 0;
    Global()[v<"Gamepad">] = false;
    Global()[v<"Pad">] = 0;
    Global()[v<"FontGeneral">] = fixture::kFontMain;
    Global()[v<"MsClick">] = New(script<"StructClick">);
    New(script<"StructLanguage">);
    // What the meta object and the screen give the kit, as their own creation will.
    Meta[v<"Yellow">] = fixture::kYellow;
    Screen[v<"Width">] = g<"room_width">;
    Screen[v<"Height">] = g<"room_height">;
    self[v<"Frame">] = 0;
    self[v<"PadConnected">] = false;
    self[v<"EndFrame">] = -1;
    self[v<"Shots">] = Call(fn<"array_create">, 0);
    for (int32_t i = 0; i + 1 < Call(fn<"parameter_count">); ++i) {
        const Value option = Call(fn<"parameter_string">, i);
        if (option == text<"-ui-frames">) self[v<"EndFrame">] = Call(fn<"real">, Call(fn<"parameter_string">, i + 1));
        if (option == text<"-ui-shot">) Call(fn<"array_push">, self[v<"Shots">], Call(fn<"real">, Call(fn<"parameter_string">, i + 1)));
    }

    // The gamepad layer's records the focus moves by.
    self[v<"Joystick">] = oGamepad[v<"Joystick">];
    self[v<"UpArrow">] = oGamepad[v<"UpArrow">];
    self[v<"DownArrow">] = oGamepad[v<"DownArrow">];
    self[v<"WasPad">] = false;

    const Value back = New(script<"StructButton">, "Back", 1, Method(m::oUiFixture::BackClicked));
    back.Call(v<"SetPose">, 80, 40);
    const Value icon = New(script<"StructIconBtn">, fixture::kBackIcon);
    icon[v<"X">] = 80;
    icon[v<"Y">] = 90;
    icon[v<"Indexed">] = true;
    icon[v<"ClickFunc">] = Method(m::oUiFixture::IconClicked);
    const Value play = New(script<"StructButton">, "Play", 1, Method(m::oUiFixture::PlayClicked));
    play.Call(v<"SetPose">, 80, 140);
    play[v<"Enable">] = Method(m::oUiFixture::PlayEnabled);
    play[v<"CancelFunc">] = Method(m::oUiFixture::PlayCancelled);
    self[v<"Blocks">] = Call(fn<"array_create">, 0);
    Call(fn<"array_push">, self[v<"Blocks">], back, icon, play);
    self[v<"BlockNames">] = Call(fn<"array_create">, 0);
    Call(fn<"array_push">, self[v<"BlockNames">], "Back", "icon", "Play");
    self[v<"Focus">] = 0;

    const Value scroll = New(script<"StructScroll">);
    scroll.Call(v<"SetSlider">, fixture::kTrackLeft, fixture::kListTop, fixture::kTrackRight, fixture::kListBottom);
    self[v<"Scroll">] = scroll;
    self[v<"Resting">] = 0;
}

// The shots, the pad's connection and the mouse's presses said; the gamepad mode said when the
// layer switches to it.
ZVS_EVENT(oUiFixture, Step, 1) {
    // The surface as the previous frame drew it.
    const Value shots = self[v<"Shots">];
    for (int32_t i = 0; i < shots.Length(); ++i)
        if (Value(shots[i]) == self[v<"Frame">])
            Call(fn<"surface_save">, Value(g<"application_surface">), Format("ui_%d.png", self[v<"Frame">].AsInt32()));
    self[v<"Frame">] += 1;
    const Value connected = Call(fn<"gamepad_is_connected">, Global()[v<"Pad">]);
    if (connected.AsBool() != self[v<"PadConnected">].AsBool()) {
        self[v<"PadConnected">] = connected.AsBool();
        Call(m::oUiFixture::Say, connected.AsBool() ? "pad connected" : "pad lost");
    }
    if (Call(fn<"mouse_check_button_pressed">, 1).AsBool())
        Call(m::oUiFixture::Say, Format("pressed at %d,%d", Value(g<"mouse_x">).AsInt32(), Value(g<"mouse_y">).AsInt32()));
    // The layer's begin step (before this one) has chosen the input mode.
    const bool pad = Global()[v<"Gamepad">].AsBool();
    if (pad && !self[v<"WasPad">].AsBool()) Call(m::oUiFixture::Say, "gamepad mode");
    self[v<"WasPad">] = pad;
}

ZVS_EVENT(oUiFixture, Step, 0) {
    // In gamepad mode the focused block answers the pad alone (its mouse step would take the
    // confirm button's release as the mouse's); the others keep their own steps.
    const Value blocks = self[v<"Blocks">];
    const bool gamepad = Global()[v<"Gamepad">].AsBool();
    for (int32_t i = 0; i < blocks.Length(); ++i)
        if (!gamepad || i != self[v<"Focus">].AsInt32()) Value(blocks[i]).Call(v<"Update">);
    if (gamepad) {
        const Value move = self[v<"DownArrow">].Call(v<"CheckPressed">) - self[v<"UpArrow">].Call(v<"CheckPressed">) +
                           self[v<"Joystick">].Call(v<"CheckVertical">);
        if (move != Value(0)) {
            const Value focus = Call(fn<"clamp">, self[v<"Focus">] + move, 0, blocks.Length() - 1);
            if (focus != self[v<"Focus">]) {
                self[v<"Focus">] = focus;
                Call(m::oUiFixture::Say, Value("focus on ") + Value(self[v<"BlockNames">][focus.AsInt32()]));
            }
        }
        Value(blocks[self[v<"Focus">].AsInt32()]).Call(v<"UpdateClickGamepad">);
    }
    // The list's bottom is reported as laid out at the offset the step began with (preY): the
    // region then has the list's true height. Reported at the new offset, a drag's jump would
    // count as list height for a step, and the thumb's range with it would run away.
    const Value scroll = self[v<"Scroll">];
    scroll.Call(v<"Update">);
    scroll.Call(v<"SetHeight">, scroll[v<"preY">] + Value(fixture::kRows * fixture::kRowHeight),
                fixture::kListBottom - fixture::kListTop);
    const Value resting = Call(fn<"round">, scroll[v<"Y">]);
    if (scroll[v<"spd">] == Value(0) && Call(fn<"abs">, scroll[v<"Y">] - scroll[v<"preY">]) < Value(0.05) &&
        resting != self[v<"Resting">]) {
        self[v<"Resting">] = resting;
        Call(m::oUiFixture::Say, Format("list rests at %d", resting.AsInt32()));
    }
    if (self[v<"Frame">] == self[v<"EndFrame">]) Call(fn<"game_end">);
}

ZVS_EVENT(oUiFixture, Draw, 0) {
    Call(fn<"draw_set_font">, fixture::kFontMain);
    const Value blocks = self[v<"Blocks">];
    for (int32_t i = 0; i < blocks.Length(); ++i) Value(blocks[i]).Call(v<"Draw">);
    if (Global()[v<"Gamepad">].AsBool()) {
        const Value focused = blocks[self[v<"Focus">].AsInt32()];
        Call(fn<"draw_rectangle_colour">, focused.Call(v<"GetLeft">) - Value(3), focused.Call(v<"GetTop">) - Value(3),
             focused.Call(v<"GetRight">) + Value(3), focused.Call(v<"GetBottom">) + Value(3), fixture::kYellow, fixture::kYellow,
             fixture::kYellow, fixture::kYellow, true);
    }
    const Value scroll = self[v<"Scroll">];
    // The game's fonts are rasterised large for the scaled-down text the game draws: a label is
    // scaled to stand inside its row, clear of the next row's background.
    const Value labelScale = Value(fixture::kRowHeight - 4) / Call(fn<"string_height">, "Row");
    Call(script<"shader_set_draw_area">, fixture::kListLeft, fixture::kListTop, fixture::kListRight, fixture::kListBottom);
    for (int32_t row = 0; row < fixture::kRows; ++row) {
        const Value y = scroll[v<"Y">] + Value(fixture::kListTop + row * fixture::kRowHeight);
        Call(fn<"draw_rectangle_colour">, fixture::kListLeft, y, fixture::kListRight, y + Value(fixture::kRowHeight - 2),
             row % 2 ? 0x503020 : 0x302050, row % 2 ? 0x503020 : 0x302050, 0x202020, 0x202020, false);
        Call(fn<"draw_text_transformed_color">, fixture::kListLeft + 6, y + Value(2), Format("Row %d", row + 1), labelScale, labelScale, 0,
             fixture::kWhite, fixture::kWhite, fixture::kWhite, fixture::kWhite, 1);
    }
    Call(fn<"shader_reset">);
    scroll.Call(v<"Draw">);
}

}  // namespace ui_fixture
