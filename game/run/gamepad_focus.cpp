// The gamepad's focus machines: which area of the screen the pad drives. State serves the run
// room: the focus follows the run state machine (the reward and choice screens take it whole)
// and a few edge signals of the areas (down past the card reward's last card, right past its last
// column or the hand's last card, left out of the brief panel, down past the event's last
// answer). GpMenuState serves the menu room, where it only draws the pad prompts.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace run {

using namespace zvs;
using namespace objects;

namespace gamepad_focus_cpp {
// The run states the focus follows (their tags in the run state machine).
constexpr int32_t kGetNewCards = 6;
constexpr int32_t kGetNewArtifact = 7;
constexpr int32_t kChangeHero = 8;
constexpr int32_t kChangePath = 9;
constexpr int32_t kNeutral = 10;
constexpr int32_t kLose = 13;
constexpr int32_t kWinLevel = 14;
constexpr int32_t kRunRoom = 2;
constexpr double kPromptScale = 0.25;
constexpr int32_t kAlignLeft = 0;
constexpr int32_t kAlignMiddle = 1;

bool RunIs(int32_t tag) { return Value(oControl[v<"State">].Call(v<"Is">, tag)).AsBool(); }
}  // namespace gamepad_focus_cpp

namespace gamepad_focus_cpp {
template <class F>
void To(F& f, const VarName& state) {
    const Value focus = f.self[v<"State">];
    focus.Call(v<"Change">, Value(focus[state]));
}
}  // namespace gamepad_focus_cpp

ZVS_FUNCTION_OF(oGamepad, FocusNooneUpdate) {
    if (g<"room"> == gamepad_focus_cpp::kRunRoom) gamepad_focus_cpp::To(*this, v<"Hand">);
}

// Each check that holds moves the focus at once: of two in one step the later wins.
ZVS_FUNCTION_OF(oGamepad, FocusHandUpdate) {
    using namespace gamepad_focus_cpp;
    const Value vertical = self.Call(v<"CheckVer">);
    if (vertical != 0) self[v<"HiddenCards">] = vertical;
    if (RunIs(kGetNewCards)) {
        if (self.Call(v<"CheckVer">) == -1) To(*this, v<"PickCards">);
        const Value last = Value(oHand[v<"Cards">].Call(v<"Length">)) - 1;
        if (Value(oHand[v<"Selector">][v<"PointedI">]) >= last && self.Call(v<"CheckHor">) == 1) To(*this, v<"Brief">);
    }
    if (RunIs(kNeutral) && self.Call(v<"CheckVer">) == -1) To(*this, v<"Neutral">);
    if (RunIs(kGetNewArtifact)) To(*this, v<"PickArtifact">);
    if (RunIs(kChangeHero)) To(*this, v<"ChangeHero">);
    if (RunIs(kChangePath)) To(*this, v<"ChangePath">);
    if (RunIs(kWinLevel)) To(*this, v<"Win">);
    if (RunIs(kLose)) To(*this, v<"Lose">);
}

// The card reward: back to the hand below its last card or once the break screen closes; right
// past its last column to the brief panel. With no card reward on screen the hand takes it.
ZVS_FUNCTION_OF(oGamepad, FocusPickCardsUpdate) {
    using namespace gamepad_focus_cpp;
    if (!Call(fn<"instance_exists">, oCardGiver).AsBool() || Value(oCardGiver[v<"GpDown">]).AsBool() || !RunIs(kGetNewCards)) {
        To(*this, v<"Hand">);
    } else if (Value(oCardGiver[v<"GpRight">]).AsBool()) {
        To(*this, v<"Brief">);
    }
}

// The brief panel: left returns to where the focus came from.
ZVS_FUNCTION_OF(oGamepad, FocusBriefUpdate) {
    using namespace gamepad_focus_cpp;
    const Value focus = self[v<"State">];
    if (self.Call(v<"CheckHor">) == -1) {
        const Value previous = focus[v<"Previous">];
        focus.Call(v<"Change">, previous == noone ? Value(focus[v<"PickCards">]) : previous);
    }
    if (!RunIs(kGetNewCards)) To(*this, v<"Hand">);
}

ZVS_FUNCTION_OF(oGamepad, FocusNeutralUpdate) {
    using namespace gamepad_focus_cpp;
    if (!RunIs(kNeutral)) {
        To(*this, v<"Hand">);
        return;
    }
    const Value last = Value(oNeutral[v<"btnNum">]) - 1;
    if (Value(oNeutral[v<"btnSel">]) >= last && self.Call(v<"CheckVer">) == 1) To(*this, v<"Hand">);
}

ZVS_FUNCTION_OF(oGamepad, FocusPickArtifactUpdate) {
    if (!gamepad_focus_cpp::RunIs(gamepad_focus_cpp::kGetNewArtifact)) gamepad_focus_cpp::To(*this, v<"Hand">);
}
ZVS_FUNCTION_OF(oGamepad, FocusBtnGetArtifactUpdate) {
    using namespace gamepad_focus_cpp;
    if (self.Call(v<"CheckHor">) == -1) To(*this, v<"PickArtifact">);
    if (!RunIs(kGetNewArtifact)) To(*this, v<"Hand">);
}
ZVS_FUNCTION_OF(oGamepad, FocusChangeHeroUpdate) {
    if (!gamepad_focus_cpp::RunIs(gamepad_focus_cpp::kChangeHero)) gamepad_focus_cpp::To(*this, v<"Hand">);
}
ZVS_FUNCTION_OF(oGamepad, FocusChangePathUpdate) {
    if (!gamepad_focus_cpp::RunIs(gamepad_focus_cpp::kChangePath)) gamepad_focus_cpp::To(*this, v<"Hand">);
}

// The menu's prompts: the Cross glyph and "press" text in the bottom right corner, and the
// Triangle glyph beside the language picker's flag.
ZVS_FUNCTION_OF(oGamepad, FocusMenuDraw) {
    using namespace gamepad_focus_cpp;
    const Value cross = self[v<"Cross">], triangle = self[v<"Triangle">];
    const Value shown = Call(script<"GetTextGame">, "GP_Press");
    const Value w = Call(script<"string_width_sext">, shown, kPromptScale);
    const Value h = Call(fn<"sprite_get_height">, cross[v<"Sprite">]);
    Call(fn<"draw_set_halign">, kAlignLeft);
    Call(fn<"draw_set_valign">, kAlignMiddle);
    const Value width = Screen[v<"Width">], height = Screen[v<"Height">];
    const Value y = height - h / Value(2) - 4;
    Call(script<"draw_text_transex">, width - w - 8, y, shown, -1, width, kPromptScale);
    Call(fn<"draw_sprite">, cross[v<"Sprite">], cross[v<"Index">], width - w - 12 - h / Value(2), y);
    for (Obj picker : With(oLanguage))
        Call(fn<"draw_sprite">, triangle[v<"Sprite">], triangle[v<"Index">],
             Value(picker[v<"x">]) - Value(picker[v<"flag_width">]) / Value(2) - Value(triangle[v<"SpriteSize">]) / Value(2) - 4,
             picker[v<"y">]);
}

// The two machines, as the layer's creation makes them: eleven run states in tag order, the
// menu's one; each entered at once.
ZVS_FUNCTION_OF(oGamepad, MakeFocusMachines) {
    using namespace m::oGamepad;
    const Value focus = New(script<"StructStateMachine">);
    auto state = [&](int32_t tag, const ScriptName* update) {
        const Value made = New(script<"StructState">, tag);
        if (update) made[v<"Update">] = Method(*update);
        return made;
    };
    focus[v<"Noone">] = state(0, &FocusNooneUpdate);
    focus[v<"Hand">] = state(1, &FocusHandUpdate);
    focus[v<"PickCards">] = state(2, &FocusPickCardsUpdate);
    focus[v<"Brief">] = state(3, &FocusBriefUpdate);
    focus[v<"Neutral">] = state(4, &FocusNeutralUpdate);
    focus[v<"PickArtifact">] = state(5, &FocusPickArtifactUpdate);
    focus[v<"BtnGetArtifact">] = state(6, &FocusBtnGetArtifactUpdate);
    focus[v<"ChangeHero">] = state(7, &FocusChangeHeroUpdate);
    focus[v<"ChangePath">] = state(8, &FocusChangePathUpdate);
    focus[v<"Win">] = state(9, nullptr);
    focus[v<"Lose">] = state(10, nullptr);
    self[v<"State">] = focus;
    focus.Call(v<"Change">, Value(focus[v<"Noone">]));
    self[v<"HiddenCards">] = false;
    const Value menu = New(script<"StructStateMachine">);
    const Value menuState = New(script<"StructState">, 0);
    menuState[v<"Draw">] = Method(FocusMenuDraw);
    menu[v<"Menu">] = menuState;
    self[v<"GpMenuState">] = menu;
    menu.Call(v<"Change">, menuState);
}

}  // namespace run
