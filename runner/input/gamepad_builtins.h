// The gamepad_* built-ins over the pad array, and the start-up loading of the mapping database.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct GamepadBuiltinServices {
    // Whether the standard-controller interface is available (null: no).
    bool (*standardLoaded)() = nullptr;
    // The whole file from the save area, else the bundle, as text (false when missing, or when it
    // holds more than `limit` bytes: then said).
    bool (*readFile)(const char* name, size_t limit, std::string* out) = nullptr;
};
// The most a mapping file read by name may hold, whatever its name: the bound of
// "gamecontrollerdb.txt", a database of several times the lines a real one holds.
constexpr size_t kMappingFileMaxBytes = size_t(8) << 20;
extern GamepadBuiltinServices g_GamepadBuiltinServices;

// Registers the 29 built-ins, then loads the built-in mappings, "gamecontrollerdb.txt" and the
// "SDL_GAMECONTROLLERCONFIG" value.
void Gamepad_RegisterBuiltins();
int32_t Gamepad_AddMappingsFromFile(const char* name);
// The mapping lines the runner carries itself.
extern const char* const kBuiltinGamepadMappings;
