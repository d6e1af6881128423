// StructClick: the one "did the player confirm" test for the whole game. While the global
// Gamepad is false only the left mouse button counts; while it is true only the gamepad does,
// filtered by a navigation state tag and a condition. One shared instance lives in MsClick.
// A release confirms only on the screen its press began on: a card dragged when a fight ends,
// or a button held while a dialogue opens, is let go on another screen, which must not take it
// as a click. A screen that opens in steps (a page dropping in) says when it takes input: a press
// begun before that, on what the player could not yet see, confirms nothing there either (an
// offer whose items fly in says it of each item, by the number of its presses: PressOf). The gamepad layer has the press of each input noted at the start of
// every step, each with its number.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace ui {

using namespace zvs;
using namespace objects;

namespace click {
// The three kinds of test general_click folds: held, went down this step, came up this step.
constexpr int32_t kHeld = 0;
constexpr int32_t kPressed = 1;
constexpr int32_t kReleased = 2;
constexpr int32_t kRunRoom = 2;
constexpr int32_t kMouseLeft = 1;  // the key of the mouse's press; pad buttons go by their codes

// The screen the player is on: the room, the game's hold (pause, dialogue, settings ...) and,
// in the run room, the run's state (its screens between fights), elsewhere the menu's state.
template <class F>
Value ScreenNow(F& f) {
    const Value room = g<"room">;
    Value sub = 0;
    if (room == Value(kRunRoom)) {
        if (f.Call(fn<"instance_exists">, oControl).AsBool()) {
            const Value current = oControl[v<"State">][v<"Current">];
            if (current.IsStruct()) sub = current[v<"Tag">];
        }
    } else if (f.Call(fn<"variable_global_exists">, "MenuState").AsBool()) {
        sub = f.Global()[v<"MenuState">];
    }
    const Value hold = f.Call(fn<"variable_global_exists">, "GameState").AsBool() ? Value(f.Global()[v<"GameState">]) : Value(0);
    return Format("%d %d %d", room.AsInt32(), hold.AsInt32(), sub.AsInt32());
}

// The key of the confirm input in the tester's records: the mouse's left button, or the pad's
// Cross while the pad is in use.
template <class F>
Value ConfirmKey(F& f) {
    return f.Global()[v<"Gamepad">].AsBool() ? Value(oGamepad[v<"Cross">][v<"gp_button">]).String() : Value(kMouseLeft).String();
}

// A member of a record by the input's key, or `none` when the record has no such member.
template <class F>
Value Noted(F& f, const Value& record, const Value& key, const Value& none) {
    return f.Call(fn<"variable_struct_exists">, record, key).AsBool() ? f.Call(fn<"variable_struct_get">, record, key) : none;
}
}  // namespace click

// PressScreens: the screen each input's latest press began on; PressHeld: each input held at the
// latest step; Taps: each input tapped this step, pressed and let go within it; LetGo: each input
// whose press ended this step with no release (Track's); PressNumbers:
// the number of each input's latest press (all by the input's key, Track's), counted over every
// input in Presses. OpenScreen takes input from the presses numbered above OpenMark (none while
// it is below 0: the screen is still coming in).
ZVS_CONSTRUCTOR(StructClick) {
    self[v<"PressScreens">] = Struct({});
    self[v<"PressHeld">] = Struct({});
    self[v<"Taps">] = Struct({});
    self[v<"LetGo">] = Struct({});
    self[v<"PressNumbers">] = Struct({});
    self[v<"Presses">] = 0;
    self[v<"OpenScreen">] = "";
    self[v<"OpenMark">] = 0;
}

// CheckCross / PressedCross / ReleasedCross(tag, condition): the tests with the gamepad object's
// confirm button, read from it at each call while the pad is in use (the mouse alone needs
// nothing of the gamepad layer).
ZVS_FUNCTION_OF(StructClick, Cross) { return Global()[v<"Gamepad">].AsBool() ? Value(oGamepad[v<"Cross">]) : Value(noone); }
ZVS_METHOD(StructClick, CheckCross) { return self.Call(v<"Check">, Call(m::StructClick::Cross), Arg(0), Arg(1)); }
ZVS_METHOD(StructClick, PressedCross) { return self.Call(v<"Pressed">, Call(m::StructClick::Cross), Arg(0), Arg(1)); }
ZVS_METHOD(StructClick, ReleasedCross) { return self.Call(v<"Released">, Call(m::StructClick::Cross), Arg(0), Arg(1)); }

// Check / Pressed / Released(button, tag, condition): only the button's gp_button is read (and
// only of a button: the mouse's tests take none).
ZVS_FUNCTION_OF(StructClick, Code) { return Arg(0).IsStruct() ? Value(Arg(0)[v<"gp_button">]) : Value(noone); }
ZVS_METHOD(StructClick, Check) {
    return self.Call(v<"general_click">, click::kHeld, click::kHeld, Call(m::StructClick::Code, Arg(0)), Arg(1), Arg(2));
}
ZVS_METHOD(StructClick, Pressed) {
    return self.Call(v<"general_click">, click::kPressed, click::kPressed, Call(m::StructClick::Code, Arg(0)), Arg(1), Arg(2));
}
ZVS_METHOD(StructClick, Released) {
    return self.Call(v<"general_click">, click::kReleased, click::kReleased, Call(m::StructClick::Code, Arg(0)), Arg(1), Arg(2));
}

// general_click(mouse test, gamepad test, code, tag, condition): the tests are named by kind
// (0 held, 1 pressed, 2 released). The mouse answers first and ignores the tag and condition;
// the gamepad result is narrowed by the navigation state's tag (the menu machine outside the run
// room) and then by the condition, each asked only while the result still stands.
// A release is a confirm only on the screen its press began on.
ZVS_METHOD(StructClick, general_click) {
    const bool gamepad = Global()[v<"Gamepad">].AsBool();
    if (!gamepad) {
        Value mouse;
        switch (Arg(0).AsInt32()) {
            case click::kPressed: mouse = Call(fn<"mouse_check_button_pressed">, 1); break;
            case click::kReleased:
                mouse = Call(fn<"mouse_check_button_released">, 1).AsBool() && self.Call(v<"PressedHere">, click::kMouseLeft).AsBool();
                break;
            default: mouse = Call(fn<"mouse_check_button">, 1); break;
        }
        return Value(mouse.AsBool());
    }
    const Value pad = Global()[v<"Pad">];
    const Value code = Arg(2);
    Value result;
    switch (Arg(1).AsInt32()) {
        case click::kPressed: result = Call(fn<"gamepad_button_check_pressed">, pad, code); break;
        case click::kReleased:
            result = Call(fn<"gamepad_button_check_released">, pad, code).AsBool() && self.Call(v<"PressedHere">, code).AsBool();
            break;
        default: result = Call(fn<"gamepad_button_check">, pad, code); break;
    }
    bool passed = result.AsBool();
    const Value tag = Arg(3);
    if (!tag.IsUndefined() && tag != noone && passed) {
        const Value machine = Value(g<"room">) != Value(click::kRunRoom) ? Value(oGamepad[v<"GpMenuState">]) : Value(oGamepad[v<"State">]);
        passed = machine.Call(v<"Is">, tag).AsBool();
    }
    const Value condition = Arg(4);
    if (!condition.IsUndefined() && condition != noone && passed) passed = Invoke(condition).AsBool();
    return Value(passed);
}

// PressedOrTappedCross(tag, condition): the confirm input went down this step, or was tapped in
// it (its release alone came): where a press arms a button that its release then fires, a quick
// click or a touchpad's tap, both within one step, arms it too.
ZVS_METHOD(StructClick, PressedOrTappedCross) {
    if (self.Call(v<"PressedCross">, Arg(0), Arg(1)).AsBool()) return Value(true);
    if (!click::Noted(*this, self[v<"Taps">], click::ConfirmKey(*this), false).AsBool()) return Value(false);
    return self.Call(v<"ReleasedCross">, Arg(0), Arg(1));
}

// PressOn(holder, control) / ReleasedOn(holder, control): the one rule of a control that acts on
// a click, asked each step while the pointer is on the control (or the pad's navigation has
// chosen it). PressOn: the confirm input went down (or was tapped) now; the press is noted in the
// holder (a struct: its ClickedBy, the press's number, and ClickedOn, the control, when the holder
// keeps several). ReleasedOn: the confirm input came up on this screen and its press is the one
// noted there for this control: a press begun on another control or on nothing confirms nothing.
// A navigation tag, when given, narrows the pad's input as the confirm tests do.
ZVS_METHOD(StructClick, PressOn) {
    if (!self.Call(v<"PressedOrTappedCross">, Arg(2)).AsBool()) return Value(false);
    Value holder = Arg(0);
    holder[v<"ClickedBy">] = self.Call(v<"ConfirmPress">);
    if (!Value(Arg(1)).IsUndefined()) holder[v<"ClickedOn">] = Arg(1);
    return Value(true);
}
ZVS_METHOD(StructClick, ReleasedOn) {
    if (!self.Call(v<"ReleasedCross">, Arg(2)).AsBool()) return Value(false);
    const Value holder = Arg(0);
    if (click::Noted(*this, holder, "ClickedBy", noone) != self.Call(v<"ConfirmPress">)) return Value(false);
    return Value(Value(Arg(1)).IsUndefined() || click::Noted(*this, holder, "ClickedOn", noone) == Value(Arg(1)));
}
// ClickOn(holder, control, tag): both in one, for a control that shows nothing of its press.
ZVS_METHOD(StructClick, ClickOn) {
    self.Call(v<"PressOn">, Arg(0), Arg(1), Arg(2));
    return self.Call(v<"ReleasedOn">, Arg(0), Arg(1), Arg(2));
}

// ReleasedAnywhere(): the confirm input came up this step, wherever its press began, or its press
// ended with no release (the window lost the focus while it was held): what ends a hold (a
// pressed button, a dragged card or slider), which a release on another screen ends too.
ZVS_METHOD(StructClick, ReleasedAnywhere) {
    if (click::Noted(*this, self[v<"LetGo">], click::ConfirmKey(*this), false).AsBool()) return Value(true);
    if (!Global()[v<"Gamepad">].AsBool()) return Call(fn<"mouse_check_button_released">, 1);
    return Call(fn<"gamepad_button_check_released">, Global()[v<"Pad">], Value(oGamepad[v<"Cross">][v<"gp_button">]));
}

// Track(): at the start of a step, the screen each press of this step begins on: the mouse's left
// button and every button the gamepad layer keeps. A press and its release within one step (a
// quick tap) come as a release alone, of an input not held at the last step: it began here, and
// it is this step's tap. An input held at the last step and up now with no release was let go
// by the window (its focus went): its press is over (LetGo, this step), and no release of it
// comes.
ZVS_METHOD(StructClick, Track) {
    const Value screens = self[v<"PressScreens">];
    const Value held = self[v<"PressHeld">];
    const Value taps = self[v<"Taps">];
    const Value letGo = self[v<"LetGo">];
    const auto track = [&](const Value& code, bool pressed, bool released, bool down) {
        const Value key = code.String();
        const bool wasHeld = Call(fn<"variable_struct_exists">, held, key).AsBool() && Call(fn<"variable_struct_get">, held, key).AsBool();
        const bool tap = !pressed && released && !wasHeld;
        Call(fn<"variable_struct_set">, letGo, key, wasHeld && !down && !pressed && !released);
        if (pressed || tap) {
            Call(fn<"variable_struct_set">, screens, key, click::ScreenNow(*this));
            self[v<"Presses">] += 1;
            Call(fn<"variable_struct_set">, self[v<"PressNumbers">], key, self[v<"Presses">]);
        }
        Call(fn<"variable_struct_set">, held, key, down);
        Call(fn<"variable_struct_set">, taps, key, tap);
    };
    track(click::kMouseLeft, Call(fn<"mouse_check_button_pressed">, 1).AsBool(), Call(fn<"mouse_check_button_released">, 1).AsBool(),
          Call(fn<"mouse_check_button">, 1).AsBool());
    const Value pad = Global()[v<"Pad">];
    if (!Call(fn<"instance_exists">, oGamepad).AsBool() || !Call(fn<"variable_instance_exists">, oGamepad, "GpButtonsList").AsBool() ||
        !Call(fn<"gamepad_is_connected">, pad).AsBool())
        return Value();
    for (Value button : Value(oGamepad[v<"GpButtonsList">]).Call(v<"GetArray">).Elements()) {
        const Value code = button[v<"gp_button">];
        if (code == Value(noone)) continue;
        track(code, Call(fn<"gamepad_button_check_pressed">, pad, code).AsBool(), Call(fn<"gamepad_button_check_released">, pad, code).AsBool(),
              Call(fn<"gamepad_button_check">, pad, code).AsBool());
    }
    return Value();
}

// PressedHere(code): the press of that input (1 the mouse's left button, else a pad button's code)
// began on the screen shown now, and after that screen took input if it has said so (Opened); a
// press never noted (no gamepad layer to note it) counts as here.
ZVS_METHOD(StructClick, PressedHere) {
    const Value key = Arg(0).String();
    const Value screens = self[v<"PressScreens">];
    if (!Call(fn<"variable_struct_exists">, screens, key).AsBool()) return Value(true);
    const Value now = click::ScreenNow(*this);
    if (Call(fn<"variable_struct_get">, screens, key) != now) return Value(false);
    if (now != Value(self[v<"OpenScreen">])) return Value(true);
    const Value mark = self[v<"OpenMark">];
    return Value(mark >= Value(0) && self.Call(v<"PressOf">, Arg(0)) > mark);
}

// Opening(): the screen shown now is still coming in, and no release confirms on it; Opened():
// it takes input from here on, a press begun before confirming nothing on it (said once, as the
// opening ends).
ZVS_METHOD(StructClick, Opening) {
    self[v<"OpenScreen">] = click::ScreenNow(*this);
    self[v<"OpenMark">] = -1;
}
ZVS_METHOD(StructClick, Opened) {
    self[v<"OpenScreen">] = click::ScreenNow(*this);
    self[v<"OpenMark">] = self[v<"Presses">];
}

// PressOf(code): the number of that input's latest press, 0 when none was noted; ConfirmPress():
// the confirm input's. What a press made (an item it took hold of) tells its own release by.
ZVS_METHOD(StructClick, PressOf) { return click::Noted(*this, self[v<"PressNumbers">], Arg(0).String(), 0); }
ZVS_METHOD(StructClick, ConfirmPress) { return click::Noted(*this, self[v<"PressNumbers">], click::ConfirmKey(*this), 0); }

}  // namespace ui
