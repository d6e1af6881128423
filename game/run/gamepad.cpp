// oGamepad: the game's gamepad layer, one instance for the whole game. It chooses the input mode
// (the global Gamepad: a pad button let go or the left stick pushed takes over, a mouse button
// pressed or let go gives the mouse back), runs every button and stick record's press pulse with
// auto-repeat, merges the d-pad and the stick into directions, picks the control mode (focus
// mode, where the screens move a focus, or cursor mode, where the left stick moves the window's
// pointer), fades the rumble, and keeps the focus machines of the run and the menu
// (gamepad_focus.cpp).
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace run {

using namespace zvs;
using namespace objects;

ZVS_DECLARE_METHOD(oGamepad, MakeFocusMachines);

namespace gamepad_cpp {
constexpr int32_t kRunRoom = 2;
constexpr int32_t kMenuRoom = 1;
constexpr int32_t kFocusMode = 1;
constexpr int32_t kCursorMode = 0;
constexpr double kPointerSpeed = 5;
constexpr double kRumbleFade = 0.1;
constexpr double kDeadZone = 0.25;
constexpr double kButtonThreshold = 0.1;
constexpr int32_t kLeftStickX = 32785;
constexpr int32_t kLeftStickY = 32786;
constexpr int32_t kRightStickX = 32787;
constexpr int32_t kRightStickY = 32788;
constexpr int32_t kAnyMouseButton = -1;
}  // namespace gamepad_cpp

ZVS_FUNCTION_OF(oGamepad, IsIntegrate) {
    return Value(Global()[v<"Gamepad">].AsBool() && self[v<"StateControl">] == gamepad_cpp::kFocusMode);
}
ZVS_FUNCTION_OF(oGamepad, CheckHor) {
    const Value sum = Value(self[v<"RightArrow">].Call(v<"CheckPressed">)) - Value(self[v<"LeftArrow">].Call(v<"CheckPressed">)) +
                      Value(self[v<"Joystick">].Call(v<"CheckHorizontal">));
    return Call(fn<"sign">, sum);
}
ZVS_FUNCTION_OF(oGamepad, CheckVer) {
    const Value sum = Value(self[v<"DownArrow">].Call(v<"CheckPressed">)) - Value(self[v<"UpArrow">].Call(v<"CheckPressed">)) +
                      Value(self[v<"Joystick">].Call(v<"CheckVertical">));
    return Call(fn<"sign">, sum);
}
ZVS_FUNCTION_OF(oGamepad, ArrowHor) {
    return Value(self[v<"RightArrow">].Call(v<"CheckPressed">)) - Value(self[v<"LeftArrow">].Call(v<"CheckPressed">));
}
ZVS_FUNCTION_OF(oGamepad, ArrowVer) {
    return Value(self[v<"DownArrow">].Call(v<"CheckPressed">)) - Value(self[v<"UpArrow">].Call(v<"CheckPressed">));
}
// SetVibration(strength): a rumble that fades by itself; nothing while the mouse is in use.
ZVS_FUNCTION_OF(oGamepad, SetVibration) {
    if (Global()[v<"Gamepad">].AsBool()) self[v<"vibtration">] = Arg(0);
}

ZVS_EVENT(oGamepad, Create, 0) {
    Global()[v<"Gamepad">] = false;
    Global()[v<"Pad">] = 0;
    self[v<"StateControl">] = gamepad_cpp::kCursorMode;
    using namespace m::oGamepad;
    self[v<"IsIntegrate">] = Method(IsIntegrate);
    self[v<"CheckHor">] = Method(CheckHor);
    self[v<"CheckVer">] = Method(CheckVer);
    self[v<"ArrowHor">] = Method(ArrowHor);
    self[v<"ArrowVer">] = Method(ArrowVer);
    self[v<"GpButtonsList">] = New(script<"List">);
    // Each record adds itself to the list; its prompt frame is its place in this order.
    self[v<"SelectButton">] = New(script<"StructGamepadButton">, 32777);
    self[v<"StartButton">] = New(script<"StructGamepadButton">, 32778);
    self[v<"Joystick">] = New(script<"StructGamepadJoystick">);
    self[v<"JoystickR">] = New(script<"StructGamepadJoystick">);
    self[v<"JoystickR">][v<"gp_horizontal">] = gamepad_cpp::kRightStickX;
    self[v<"JoystickR">][v<"gp_vertical">] = gamepad_cpp::kRightStickY;
    self[v<"LeftArrow">] = New(script<"StructGamepadButton">, 32783);
    self[v<"RightArrow">] = New(script<"StructGamepadButton">, 32784);
    self[v<"UpArrow">] = New(script<"StructGamepadButton">, 32781);
    self[v<"DownArrow">] = New(script<"StructGamepadButton">, 32782);
    self[v<"L1">] = New(script<"StructGamepadButton">, 32773);
    self[v<"R1">] = New(script<"StructGamepadButton">, 32774);
    self[v<"L2">] = New(script<"StructGamepadButton">, 32775);
    self[v<"R2">] = New(script<"StructGamepadButton">, 32776);
    self[v<"Cross">] = New(script<"StructGamepadButton">, 32769);
    self[v<"Circle">] = New(script<"StructGamepadButton">, 32770);
    self[v<"Square">] = New(script<"StructGamepadButton">, 32771);
    self[v<"Triangle">] = New(script<"StructGamepadButton">, 32772);
    Call(MakeFocusMachines);
    self[v<"vibtration">] = 0;
    self[v<"SetVibration">] = Method(SetVibration);
}

// Begin step: the screen of each press that begins now noted for the click tester (by the first
// instance alone: a second look in the same step would take each release for a tap), the input
// mode, then every record's pulse while the pad is in use.
ZVS_EVENT(oGamepad, Step, 1) {
    if (Call(fn<"variable_global_exists">, "MsClick").AsBool() && Value(self[v<"id">]) == Call(fn<"instance_find">, oGamepad, 0))
        Value(Global()[v<"MsClick">]).Call(v<"Track">);
    const Value records = Value(self[v<"GpButtonsList">]).Call(v<"GetArray">);
    if (!Global()[v<"Gamepad">].AsBool() && Call(fn<"gamepad_is_connected">, Global()[v<"Pad">]).AsBool()) {
        // Any button let go takes over, wherever its press began.
        for (Value record : records.Elements())
            if (Call(fn<"gamepad_button_check_released">, Global()[v<"Pad">], record[v<"gp_button">]).AsBool()) Global()[v<"Gamepad">] = true;
        if (self[v<"Joystick">].Call(v<"Use">).AsBool()) Global()[v<"Gamepad">] = true;
    }
    // A mouse button's press gives the mouse back at once, so that the press itself counts (a
    // click tested by its press and release); its release, for a press begun before the pad
    // took over.
    if (Global()[v<"Gamepad">].AsBool() && (Call(fn<"mouse_check_button_pressed">, gamepad_cpp::kAnyMouseButton).AsBool() ||
                                            Call(fn<"mouse_check_button_released">, gamepad_cpp::kAnyMouseButton).AsBool()))
        Global()[v<"Gamepad">] = false;
    if (!Global()[v<"Gamepad">].AsBool()) return;
    for (Value record : records.Elements())
        for (Obj button : With(record)) {
            (void)button;
            Call(script<"gamepad_button_pulse">);
        }
}

// Step: the focus and the control mode, the pointer in cursor mode, the rumble.
ZVS_EVENT(oGamepad, Step, 0) {
    using namespace gamepad_cpp;
    if (!Global()[v<"Gamepad">].AsBool()) return;
    const Value room = g<"room">;
    if (room == kRunRoom) {
        const Value focus = self[v<"State">];
        focus.Call(v<"Update">);
        if (Global()[v<"GameState">] == 0) {
            const Value current = focus[v<"Current">];
            if (current == Value(focus[v<"Hand">])) {
                self[v<"StateControl">] = kFocusMode;
            } else if (current == Value(focus[v<"PickCards">]) || current == Value(focus[v<"Neutral">])) {
                if (self[v<"Joystick">].Call(v<"Use">).AsBool()) self[v<"StateControl">] = kCursorMode;
                if (self.Call(v<"ArrowHor">) != 0 || self.Call(v<"ArrowVer">) != 0) self[v<"StateControl">] = kFocusMode;
            } else {
                self[v<"StateControl">] = kCursorMode;
            }
        } else {
            self[v<"StateControl">] = kCursorMode;
        }
    }
    if (room == kMenuRoom) self[v<"StateControl">] = kCursorMode;
    if (self[v<"StateControl">] == kCursorMode) {
        const Value pad = Global()[v<"Pad">];
        const Value x = Value(Call(fn<"window_mouse_get_x">)) + Value(Call(fn<"window_get_width">)) / Value(Screen[v<"Width">]) *
                                                                  Value(Call(fn<"gamepad_axis_value">, pad, kLeftStickX)) * kPointerSpeed;
        const Value y = Value(Call(fn<"window_mouse_get_y">)) + Value(Call(fn<"window_get_height">)) / Value(Screen[v<"Height">]) *
                                                                  Value(Call(fn<"gamepad_axis_value">, pad, kLeftStickY)) * kPointerSpeed;
        Call(fn<"window_mouse_set">, x, y);
    }
    Call(fn<"gamepad_set_vibration">, Global()[v<"Pad">], self[v<"vibtration">], self[v<"vibtration">]);
    self[v<"vibtration">] = Call(script<"approach">, self[v<"vibtration">], kRumbleFade, 0);
}

ZVS_EVENT(oGamepad, Draw, 0) {
    if (Global()[v<"Gamepad">].AsBool() && g<"room"> == gamepad_cpp::kMenuRoom) self[v<"GpMenuState">].Call(v<"Draw">);
}

ZVS_EVENT(oGamepad, Other, 4) {
    const Value focus = self[v<"State">];
    focus.Call(v<"Change">, Value(focus[v<"Noone">]));
    const Value menu = self[v<"GpMenuState">];
    menu.Call(v<"Change">, Value(menu[v<"Menu">]));
}

// A pad found or lost (the runner's system event): the last one named is the pad addressed.
ZVS_EVENT(oGamepad, Other, 75) {
    const Value map = self[v<"async_load">];
    const Value type = Call(fn<"ds_map_find_value">, map, "event_type");
    const Value index = Call(fn<"ds_map_find_value">, map, "pad_index");
    ShowDebugMessage(Value("Event = ") + type);
    ShowDebugMessage(Value("Pad = ") + index.String());
    if (type == text<"gamepad discovered">) {
        Global()[v<"Pad">] = index;
        Call(fn<"gamepad_set_axis_deadzone">, index, gamepad_cpp::kDeadZone);
        Call(fn<"gamepad_set_button_threshold">, index, gamepad_cpp::kButtonThreshold);
    } else if (type == text<"gamepad lost">) {
        Global()[v<"Pad">] = index;
        Global()[v<"Gamepad">] = false;
    }
}

}  // namespace run
