/*
 * Gives scripts their gamepad functions by turning a slot number into a pad, a button or axis
 * constant into an input index, and then asking the pad. A slot without a pad yields a neutral
 * answer such as 0, an empty string or a short message instead of an error. Functions that read or
 * drive live input first report, once, that the standard-controller interface is missing, and then
 * carry on. Registration also loads the mapping database, in an order that decides which mapping
 * wins for a GUID.
 */
#include "runner/input/gamepad_builtins.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "runner/input/gamepad_device.h"
#include "runner/input/gamepad_mapping.h"
#include "runner/script/error/console.h"
#include "runner/script/error/error.h"
#include "runner/script/memory/memory.h"
#include "runner/script/code/builtin_kit.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/rvalue.h"

// Both services start null: until they are set, gamepads count as unsupported and no mapping file
// is read.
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

// Set once the missing library has been reported, so that checks made every frame don't flood the
// console; registering the built-ins clears it.
bool g_missingReported = false;

// Only warns. The caller goes on, because pads in the other slots may work without the standard
// interface.
void RequireStandard() {
    const bool loaded = g_GamepadBuiltinServices.standardLoaded && g_GamepadBuiltinServices.standardLoaded();
    if (loaded || g_missingReported) return;
    g_missingReported = true;
    DebugConsole.Output("!!!!! %s not found. Gamepad support disabled", "xinput1_3.dll");
}

// Null for a slot outside the array and for a slot that holds no pad, so callers must test the
// result.
GamepadDevice* Pad(const ArgView& a) { return Gamepad_Get(a.Int32(0)); }

BUILTIN(F_GamepadIsSupported) {
    result.SetReal(g_GamepadBuiltinServices.standardLoaded && g_GamepadBuiltinServices.standardLoaded() ? 1 : 0);
}
BUILTIN(F_GamepadGetDeviceCount) { result.SetReal(Gamepad_Count()); }
BUILTIN(F_GamepadIsConnected) {
    GamepadDevice* pad = Pad(ArgView(argc, args));
    result.SetReal(pad && pad->connected ? 1 : 0);
}
BUILTIN(F_GamepadGetDescription) {
    GamepadDevice* pad = Pad(ArgView(argc, args));
    RValue_SetString(&result, pad ? pad->description.c_str() : "");
}
BUILTIN(F_GamepadGetButtonThreshold) {
    GamepadDevice* pad = Pad(ArgView(argc, args));
    result.SetReal(pad ? pad->threshold : 0);
}
// The result is 0 on every path and is set first to cover the early return. Both ends of the
// range, 0 and 1, are accepted. The threshold belongs to the pad object and also outlives a
// disconnect.
BUILTIN(F_GamepadSetButtonThreshold) {
    ArgView a(argc, args);
    result.SetReal(0);
    GamepadDevice* pad = Pad(a);
    if (!pad) return;
    const float value = a.Float(1);
    if (value < 0.0f || value > 1.0f) Script_RuntimeError("Button threshold is outside the accepted range");
    pad->threshold = value;
}
BUILTIN(F_GamepadGetAxisDeadzone) {
    GamepadDevice* pad = Pad(ArgView(argc, args));
    result.SetReal(pad ? pad->deadZone : 0);
}
// Follows the same pattern as the button threshold: an empty slot is ignored, and the bounds 0 and
// 1 themselves are valid.
BUILTIN(F_GamepadSetAxisDeadzone) {
    ArgView a(argc, args);
    result.SetReal(0);
    GamepadDevice* pad = Pad(a);
    if (!pad) return;
    const float value = a.Float(1);
    if (value < 0.0f || value > 1.0f) Script_RuntimeError("Axis dead zone is outside the accepted range");
    pad->deadZone = value;
}
BUILTIN(F_GamepadButtonCount) {
    GamepadDevice* pad = Pad(ArgView(argc, args));
    result.SetReal(pad ? pad->GetButtonCount() : 0);
}

// One body serves the down, pressed and released checks: the member function to call is a template
// argument, chosen in the table below.
template <bool (GamepadDevice::*Test)(int32_t) const>
BUILTIN(F_GamepadButtonTest) {
    RequireStandard();
    ArgView a(argc, args);
    result.SetReal(0);
    GamepadDevice* pad = Pad(a);
    if (!pad) return;
    // The slot goes along with the constant because the two kinds of pad order their buttons
    // differently: 0x8001 is button 12 in slot 0 but button 0 in slot 4.
    result.SetReal((pad->*Test)(Gamepad_MapButtonConstant(a.Int32(0), a.Int32(1))) ? 1 : 0);
}

// Returns the analogue value without applying the threshold, so a half-pulled trigger can read
// 0.5.
BUILTIN(F_GamepadButtonValue) {
    RequireStandard();
    ArgView a(argc, args);
    GamepadDevice* pad = Pad(a);
    result.SetReal(pad ? pad->GetButtonValue(Gamepad_MapButtonConstant(a.Int32(0), a.Int32(1))) : 0);
}
BUILTIN(F_GamepadAxisCount) {
    GamepadDevice* pad = Pad(ArgView(argc, args));
    result.SetReal(pad ? pad->GetAxisCount() : 0);
}
// The mapped index may carry a flag as well as a number: on a standard pad 0x8012 becomes axis 1
// with its sign turned. The pad applies its dead zone afterwards.
BUILTIN(F_GamepadAxisValue) {
    RequireStandard();
    ArgView a(argc, args);
    GamepadDevice* pad = Pad(a);
    result.SetReal(pad ? pad->GetAxisValue(Gamepad_MapAxisConstant(a.Int32(0), a.Int32(1))) : 0);
}
// Hats have no constants, so the index is passed on as given; one out of range reads 0.
BUILTIN(F_GamepadHatValue) {
    RequireStandard();
    ArgView a(argc, args);
    GamepadDevice* pad = Pad(a);
    result.SetReal(pad ? pad->GetHatValue(a.Int32(1)) : 0);
}
BUILTIN(F_GamepadHatCount) {
    GamepadDevice* pad = Pad(ArgView(argc, args));
    result.SetReal(pad ? pad->GetHatCount() : 0);
}
BUILTIN(F_GamepadRemoveMapping) {
    ArgView a(argc, args);
    result.SetReal(0);
    if (GamepadDevice* pad = Pad(a)) pad->RemoveMapping();
}
// The pad drops its present mapping before the text is parsed, so a text that is no mapping leaves
// the pad without one and its inputs in raw order. The database is not changed.
BUILTIN(F_GamepadTestMapping) {
    ArgView a(argc, args);
    result.SetReal(0);
    GamepadDevice* pad = Pad(a);
    if (!pad) return;
    const std::string text = a.String(1);
    pad->TestMapping(text.c_str());
}
// The two messages let a script tell a slot without a pad from a pad without a mapping.
BUILTIN(F_GamepadGetMapping) {
    GamepadDevice* pad = Pad(ArgView(argc, args));
    const std::string text = !pad ? "device index out of range" : pad->Mapping() ? pad->GetMappingText() : "no mapping";
    RValue_SetString(&result, text.c_str(), text.size());
}
BUILTIN(F_GamepadGetGuid) {
    GamepadDevice* pad = Pad(ArgView(argc, args));
    const std::string text = !pad ? "device index out of range" : pad->GetGUID().empty() ? "none" : pad->GetGUID();
    RValue_SetString(&result, text.c_str(), text.size());
}
BUILTIN(F_GamepadSetVibration) {
    RequireStandard();
    ArgView a(argc, args);
    result.SetReal(0);
    if (GamepadDevice* pad = Pad(a)) pad->SetVibration(a.Float(1), a.Float(2));
}
// The result stays 0 whether or not the text was accepted; a refused text shows only on the
// console. Pads that already have a GUID keep their mapping, as the database is searched when a
// GUID is set.
BUILTIN(F_GamepadAddMappingFromString) {
    ArgView a(argc, args);
    result.SetReal(0);
    const std::string text = a.String(0);
    Gamepad_AddMapping(text.c_str());
}
// The result is the number of mappings added, 0 when the file can't be read or its text is refused
// whole.
BUILTIN(F_GamepadAddMappingFromFile) {
    const std::string name = ArgView(argc, args).String(0);
    result.SetReal(Gamepad_AddMappingsFromFile(name.c_str()));
}
// The text lists the whole database, newest mapping first, with records for other platforms
// included.
BUILTIN(F_GamepadGetHardwareMappings) {
    const std::string text = Gamepad_MappingsText();
    RValue_SetString(&result, text.c_str(), text.size());
}
BUILTIN(F_GamepadSetColour) {
    RequireStandard();
    ArgView a(argc, args);
    result.SetReal(0);
    (void)a.Int32(0);
    (void)a.Int32(1);
}
// No pad of this platform has options.
const char* OptionName(const ArgView& a) { return a[1].kind == VALUE_STRING ? RValue_StringText(a[1]) : ""; }
// The result is false for each call, and the value argument is not read. A name that is not a
// string is printed as empty.
BUILTIN(F_GamepadSetOption) {
    RequireStandard();
    ArgView a(argc, args);
    result.SetBool(false);
    DebugConsole.Output("Failed to set option '%s' for gamepad %d.\n", OptionName(a), a.Int32(0));
}
BUILTIN(F_GamepadGetOption) {
    RequireStandard();
    ArgView a(argc, args);
    result.SetUndefined();
    DebugConsole.Output("Could not get option '%s' for gamepad %d.\n", OptionName(a), a.Int32(0));
}

// Each row holds the script name, the function and its argument count. The count has to cover the
// arguments the function reads, as with vibration: slot, left and right make 3. Both spellings of
// colour share one function.
constexpr BuiltinFunctionEntry kGamepadRows[] = {
    {"gamepad_is_supported", F_GamepadIsSupported, 0},
    {"gamepad_get_device_count", F_GamepadGetDeviceCount, 0},
    {"gamepad_is_connected", F_GamepadIsConnected, 1},
    {"gamepad_get_description", F_GamepadGetDescription, 1},
    {"gamepad_get_button_threshold", F_GamepadGetButtonThreshold, 1},
    {"gamepad_set_button_threshold", F_GamepadSetButtonThreshold, 2},
    {"gamepad_get_axis_deadzone", F_GamepadGetAxisDeadzone, 1},
    {"gamepad_set_axis_deadzone", F_GamepadSetAxisDeadzone, 2},
    {"gamepad_button_count", F_GamepadButtonCount, 1},
    {"gamepad_button_check", F_GamepadButtonTest<&GamepadDevice::ButtonDown>, 2},
    {"gamepad_button_check_pressed", F_GamepadButtonTest<&GamepadDevice::ButtonPressed>, 2},
    {"gamepad_button_check_released", F_GamepadButtonTest<&GamepadDevice::ButtonReleased>, 2},
    {"gamepad_button_value", F_GamepadButtonValue, 2},
    {"gamepad_axis_count", F_GamepadAxisCount, 1},
    {"gamepad_axis_value", F_GamepadAxisValue, 2},
    {"gamepad_hat_value", F_GamepadHatValue, 2},
    {"gamepad_hat_count", F_GamepadHatCount, 1},
    {"gamepad_remove_mapping", F_GamepadRemoveMapping, 1},
    {"gamepad_test_mapping", F_GamepadTestMapping, 2},
    {"gamepad_get_mapping", F_GamepadGetMapping, 1},
    {"gamepad_get_guid", F_GamepadGetGuid, 1},
    {"gamepad_set_vibration", F_GamepadSetVibration, 3},
    {"gamepad_add_hardware_mapping_from_string", F_GamepadAddMappingFromString, 1},
    {"gamepad_add_hardware_mapping_from_file", F_GamepadAddMappingFromFile, 1},
    {"gamepad_get_hardware_mappings", F_GamepadGetHardwareMappings, 0},
    {"gamepad_set_color", F_GamepadSetColour, 2},
    {"gamepad_set_colour", F_GamepadSetColour, 2},
    {"gamepad_set_option", F_GamepadSetOption, 3},
    {"gamepad_get_option", F_GamepadGetOption, 2},
};

}  // namespace gamepad_builtins_cpp

using namespace gamepad_builtins_cpp;

// Returns how many mappings the file added. A file that can't be read, a missing read service and
// a lack of memory all give 0.
int32_t Gamepad_AddMappingsFromFile(const char* name) {
    std::string text;
    try {
        // Works with the catch below, so that a large file which doesn't fit in memory costs its
        // mappings and not the game.
        MemoryThrowOnOutOfMemory guard;
        if (!g_GamepadBuiltinServices.readFile || !g_GamepadBuiltinServices.readFile(name, kMappingFileMaxBytes, &text))
            return 0;
    } catch (const std::bad_alloc&) {
        DebugConsole.Output("%s: out of memory while reading its mappings: none of them is added\n", name);
        return 0;
    }
    // Stands outside the try block because the parser handles running out of memory itself,
    // dropping this text's records and leaving the database as it was.
    return Gamepad_ParseMappingDatabase(text.data(), text.size(), name);
}

// Later sources win: new records go to the front of the database and a lookup takes the first
// match for this platform. For one GUID, the environment's mapping therefore beats the file's, and
// the file's beats the built-in one.
void Gamepad_RegisterBuiltins() {
    g_missingReported = false;
    Builtins_Register(kGamepadRows);
    Gamepad_ParseMappingDatabase(kBuiltinGamepadMappings, std::strlen(kBuiltinGamepadMappings));
    Gamepad_AddMappingsFromFile("gamecontrollerdb.txt");
    if (const char* config = std::getenv("SDL_GAMECONTROLLERCONFIG")) Gamepad_AddMapping(config);
}
