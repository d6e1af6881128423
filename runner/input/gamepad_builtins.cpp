#include "runner/input/gamepad_builtins.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "runner/builtin/builtin_args.h"
#include "runner/input/gamepad_device.h"
#include "runner/input/gamepad_mapping.h"
#include "runner/script/error/console.h"
#include "runner/script/error/error.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/rvalue.h"

GamepadBuiltinServices g_GamepadBuiltinServices;

// A few common controllers; the file and the environment add the rest.
const char* const kBuiltinGamepadMappings =
    "# Windows\n"
    "03000000de280000ff11000000000000,Steam Virtual Gamepad,a:b0,b:b1,back:b6,dpdown:h0.4,dpleft:h0.8,"
    "dpright:h0.2,dpup:h0.1,leftshoulder:b4,leftstick:b8,lefttrigger:a2,leftx:a0,lefty:a1,rightshoulder:b5,"
    "rightstick:b9,righttrigger:a5,rightx:a3,righty:a4,start:b7,x:b2,y:b3,platform:Windows,\n"
    "030000004c050000cc09000000000000,PS4 Controller,a:b1,b:b2,back:b8,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,"
    "dpup:h0.1,guide:b12,leftshoulder:b4,leftstick:b10,lefttrigger:a3,leftx:a0,lefty:a1,rightshoulder:b5,"
    "rightstick:b11,righttrigger:a4,rightx:a2,righty:a5,start:b9,x:b0,y:b3,platform:Windows,\n"
    "030000007e0500000920000000000000,Nintendo Switch Pro Controller,a:b0,b:b1,back:b8,dpdown:h0.4,"
    "dpleft:h0.8,dpright:h0.2,dpup:h0.1,guide:b12,leftshoulder:b4,leftstick:b10,lefttrigger:b6,leftx:a0,"
    "lefty:a1,rightshoulder:b5,rightstick:b11,righttrigger:b7,rightx:a2,righty:a3,start:b9,x:b2,y:b3,"
    "platform:Windows,\n";

namespace gamepad_builtins_cpp {

using builtin_args::Float;
using builtin_args::Int32;
using builtin_args::PaddedArgs;

bool g_missingReported = false;

void RequireStandard() {
    const bool loaded = g_GamepadBuiltinServices.standardLoaded && g_GamepadBuiltinServices.standardLoaded();
    if (loaded || g_missingReported) return;
    g_missingReported = true;
    DebugConsole.Output("!!!!! %s not found. Gamepad support disabled", "xinput1_3.dll");
}

GamepadDevice* Pad(RValue* args) { return Gamepad_Get(Int32(args, 0)); }

#define ROUTINE(name) void name(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args)

ROUTINE(F_GamepadIsSupported) {
    (void)argc, (void)args;
    result.SetReal(g_GamepadBuiltinServices.standardLoaded && g_GamepadBuiltinServices.standardLoaded() ? 1 : 0);
}
ROUTINE(F_GamepadGetDeviceCount) {
    (void)argc, (void)args;
    result.SetReal(Gamepad_Count());
}
ROUTINE(F_GamepadIsConnected) {
    PaddedArgs<1> a(argc, args);
    GamepadDevice* pad = Pad(a.values);
    result.SetReal(pad && pad->connected ? 1 : 0);
}
ROUTINE(F_GamepadGetDescription) {
    PaddedArgs<1> a(argc, args);
    GamepadDevice* pad = Pad(a.values);
    RValue_SetString(&result, pad ? pad->description.c_str() : "");
}
ROUTINE(F_GamepadGetButtonThreshold) {
    PaddedArgs<1> a(argc, args);
    GamepadDevice* pad = Pad(a.values);
    result.SetReal(pad ? pad->threshold : 0);
}
ROUTINE(F_GamepadSetButtonThreshold) {
    PaddedArgs<2> a(argc, args);
    result.SetReal(0);
    GamepadDevice* pad = Pad(a.values);
    if (!pad) return;
    const float value = Float(a.values, 1);
    if (value < 0.0f || value > 1.0f) Script_RuntimeError("Button threshold is outside the accepted range");
    pad->threshold = value;
}
ROUTINE(F_GamepadGetAxisDeadzone) {
    PaddedArgs<1> a(argc, args);
    GamepadDevice* pad = Pad(a.values);
    result.SetReal(pad ? pad->deadZone : 0);
}
ROUTINE(F_GamepadSetAxisDeadzone) {
    PaddedArgs<2> a(argc, args);
    result.SetReal(0);
    GamepadDevice* pad = Pad(a.values);
    if (!pad) return;
    const float value = Float(a.values, 1);
    if (value < 0.0f || value > 1.0f) Script_RuntimeError("Axis dead zone is outside the accepted range");
    pad->deadZone = value;
}
ROUTINE(F_GamepadButtonCount) {
    PaddedArgs<1> a(argc, args);
    GamepadDevice* pad = Pad(a.values);
    result.SetReal(pad ? pad->GetButtonCount() : 0);
}

template <bool (GamepadDevice::*Test)(int32_t) const>
void ButtonTest(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    RequireStandard();
    PaddedArgs<2> a(argc, args);
    result.SetReal(0);
    GamepadDevice* pad = Pad(a.values);
    if (!pad) return;
    result.SetReal((pad->*Test)(Gamepad_MapButtonConstant(Int32(a.values, 0), Int32(a.values, 1))) ? 1 : 0);
}

ROUTINE(F_GamepadButtonValue) {
    RequireStandard();
    PaddedArgs<2> a(argc, args);
    GamepadDevice* pad = Pad(a.values);
    result.SetReal(pad ? pad->GetButtonValue(Gamepad_MapButtonConstant(Int32(a.values, 0), Int32(a.values, 1))) : 0);
}
ROUTINE(F_GamepadAxisCount) {
    PaddedArgs<1> a(argc, args);
    GamepadDevice* pad = Pad(a.values);
    result.SetReal(pad ? pad->GetAxisCount() : 0);
}
ROUTINE(F_GamepadAxisValue) {
    RequireStandard();
    PaddedArgs<2> a(argc, args);
    GamepadDevice* pad = Pad(a.values);
    result.SetReal(pad ? pad->GetAxisValue(Gamepad_MapAxisConstant(Int32(a.values, 0), Int32(a.values, 1))) : 0);
}
ROUTINE(F_GamepadHatValue) {
    RequireStandard();
    PaddedArgs<2> a(argc, args);
    GamepadDevice* pad = Pad(a.values);
    result.SetReal(pad ? pad->GetHatValue(Int32(a.values, 1)) : 0);
}
ROUTINE(F_GamepadHatCount) {
    PaddedArgs<1> a(argc, args);
    GamepadDevice* pad = Pad(a.values);
    result.SetReal(pad ? pad->GetHatCount() : 0);
}
ROUTINE(F_GamepadRemoveMapping) {
    PaddedArgs<1> a(argc, args);
    result.SetReal(0);
    if (GamepadDevice* pad = Pad(a.values)) pad->RemoveMapping();
}
ROUTINE(F_GamepadTestMapping) {
    PaddedArgs<2> a(argc, args);
    result.SetReal(0);
    GamepadDevice* pad = Pad(a.values);
    if (!pad) return;
    const std::string text = Arg_GetString(a.values, 1);
    pad->TestMapping(text.c_str());
}
ROUTINE(F_GamepadGetMapping) {
    PaddedArgs<1> a(argc, args);
    GamepadDevice* pad = Pad(a.values);
    const std::string text = !pad ? "device index out of range" : pad->Mapping() ? pad->GetMappingText() : "no mapping";
    RValue_SetString(&result, text.c_str(), text.size());
}
ROUTINE(F_GamepadGetGuid) {
    PaddedArgs<1> a(argc, args);
    GamepadDevice* pad = Pad(a.values);
    const std::string text = !pad ? "device index out of range" : pad->GetGUID().empty() ? "none" : pad->GetGUID();
    RValue_SetString(&result, text.c_str(), text.size());
}
ROUTINE(F_GamepadSetVibration) {
    RequireStandard();
    PaddedArgs<3> a(argc, args);
    result.SetReal(0);
    if (GamepadDevice* pad = Pad(a.values)) pad->SetVibration(Float(a.values, 1), Float(a.values, 2));
}
ROUTINE(F_GamepadAddMappingFromString) {
    PaddedArgs<1> a(argc, args);
    result.SetReal(0);
    const std::string text = Arg_GetString(a.values, 0);
    Gamepad_AddMapping(text.c_str());
}
ROUTINE(F_GamepadAddMappingFromFile) {
    PaddedArgs<1> a(argc, args);
    const std::string name = Arg_GetString(a.values, 0);
    result.SetReal(Gamepad_AddMappingsFromFile(name.c_str()));
}
ROUTINE(F_GamepadGetHardwareMappings) {
    (void)argc, (void)args;
    const std::string text = Gamepad_MappingsText();
    RValue_SetString(&result, text.c_str(), text.size());
}
ROUTINE(F_GamepadSetColour) {
    RequireStandard();
    PaddedArgs<2> a(argc, args);
    result.SetReal(0);
    (void)Int32(a.values, 0);
    (void)Int32(a.values, 1);
}
// No pad of this platform has options.
const char* OptionName(RValue* args) {
    return args[1].kind == VALUE_STRING ? RValue_StringText(args[1]) : "";
}
ROUTINE(F_GamepadSetOption) {
    RequireStandard();
    PaddedArgs<3> a(argc, args);
    result.SetBool(false);
    DebugConsole.Output("Failed to set option '%s' for gamepad %d.\n", OptionName(a.values), Int32(a.values, 0));
}
ROUTINE(F_GamepadGetOption) {
    RequireStandard();
    PaddedArgs<2> a(argc, args);
    result.SetUndefined();
    DebugConsole.Output("Could not get option '%s' for gamepad %d.\n", OptionName(a.values), Int32(a.values, 0));
}

#undef ROUTINE

}  // namespace gamepad_builtins_cpp

using namespace gamepad_builtins_cpp;

int32_t Gamepad_AddMappingsFromFile(const char* name) {
    std::string text;
    if (!g_GamepadBuiltinServices.readFile || !g_GamepadBuiltinServices.readFile(name, &text)) return 0;
    return Gamepad_ParseMappingDatabase(text.data(), text.size());
}

void Gamepad_RegisterBuiltins() {
    g_missingReported = false;
    Function_Add("gamepad_is_supported", F_GamepadIsSupported, 0, true);
    Function_Add("gamepad_get_device_count", F_GamepadGetDeviceCount, 0, true);
    Function_Add("gamepad_is_connected", F_GamepadIsConnected, 1, true);
    Function_Add("gamepad_get_description", F_GamepadGetDescription, 1, true);
    Function_Add("gamepad_get_button_threshold", F_GamepadGetButtonThreshold, 1, true);
    Function_Add("gamepad_set_button_threshold", F_GamepadSetButtonThreshold, 2, true);
    Function_Add("gamepad_get_axis_deadzone", F_GamepadGetAxisDeadzone, 1, true);
    Function_Add("gamepad_set_axis_deadzone", F_GamepadSetAxisDeadzone, 2, true);
    Function_Add("gamepad_button_count", F_GamepadButtonCount, 1, true);
    Function_Add("gamepad_button_check", ButtonTest<&GamepadDevice::ButtonDown>, 2, true);
    Function_Add("gamepad_button_check_pressed", ButtonTest<&GamepadDevice::ButtonPressed>, 2, true);
    Function_Add("gamepad_button_check_released", ButtonTest<&GamepadDevice::ButtonReleased>, 2, true);
    Function_Add("gamepad_button_value", F_GamepadButtonValue, 2, true);
    Function_Add("gamepad_axis_count", F_GamepadAxisCount, 1, true);
    Function_Add("gamepad_axis_value", F_GamepadAxisValue, 2, true);
    Function_Add("gamepad_hat_value", F_GamepadHatValue, 2, true);
    Function_Add("gamepad_hat_count", F_GamepadHatCount, 1, true);
    Function_Add("gamepad_remove_mapping", F_GamepadRemoveMapping, 1, true);
    Function_Add("gamepad_test_mapping", F_GamepadTestMapping, 2, true);
    Function_Add("gamepad_get_mapping", F_GamepadGetMapping, 1, true);
    Function_Add("gamepad_get_guid", F_GamepadGetGuid, 1, true);
    Function_Add("gamepad_set_vibration", F_GamepadSetVibration, 3, true);
    Function_Add("gamepad_add_hardware_mapping_from_string", F_GamepadAddMappingFromString, 1, true);
    Function_Add("gamepad_add_hardware_mapping_from_file", F_GamepadAddMappingFromFile, 1, true);
    Function_Add("gamepad_get_hardware_mappings", F_GamepadGetHardwareMappings, 0, true);
    Function_Add("gamepad_set_color", F_GamepadSetColour, 2, true);
    Function_Add("gamepad_set_colour", F_GamepadSetColour, 2, true);
    Function_Add("gamepad_set_option", F_GamepadSetOption, 3, true);
    Function_Add("gamepad_get_option", F_GamepadGetOption, 2, true);
    Gamepad_ParseMappingDatabase(kBuiltinGamepadMappings, std::strlen(kBuiltinGamepadMappings));
    Gamepad_AddMappingsFromFile("gamecontrollerdb.txt");
    if (const char* config = std::getenv("SDL_GAMECONTROLLERCONFIG")) Gamepad_AddMapping(config);
}
