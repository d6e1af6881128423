// The gamepad_* built-ins over the pad array, and the start-up loading of the mapping database.
#pragma once

#include <cstdint>
#include <string>

struct GamepadBuiltinServices {
    // Whether the standard-controller interface is available (null: no).
    bool (*standardLoaded)() = nullptr;
    // The whole file from the save area, else the bundle, as text (false when missing).
    bool (*readFile)(const char* name, std::string* out) = nullptr;
};
extern GamepadBuiltinServices g_GamepadBuiltinServices;

// Registers the 29 built-ins, then loads the built-in mappings, "gamecontrollerdb.txt" and the
// "SDL_GAMECONTROLLERCONFIG" value.
void Gamepad_RegisterBuiltins();
int32_t Gamepad_AddMappingsFromFile(const char* name);
// The mapping lines the runner carries itself.
extern const char* const kBuiltinGamepadMappings;
