// Gamepad mappings: one line of the game-controller database format (GUID, name, then key:value
// pairs) saying which raw input of a controller plays which role of a standard pad. Parsing
// never reads past the text: a short or malformed line is refused or its bad pairs skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr int32_t kMappingEntries = 29;

enum : uint32_t { kMapUnset = 0, kMapAxis = 1, kMapButton = 2, kMapHat = 3 };
enum : uint32_t { kMapPositiveHalf = 1, kMapNegativeHalf = 2, kMapInverted = 4 };

struct GamepadMappingEntry {
    uint32_t kind = kMapUnset;
    int32_t index = -1;
    uint32_t hatMask = 0;
    uint32_t flags = 0;
};

struct GamepadMapping {
    GamepadMapping* next = nullptr;
    std::string guid;
    std::string name;
    int32_t platform = 0;
    bool inDatabase = false;
    GamepadMappingEntry entries[kMappingEntries];

    std::string ToString() const;
    // Marks (1) the raw inputs that the mapping's entries name; indices outside the array are
    // not marked.
    void MarkAxes(uint8_t* marks, int32_t length) const;
    void MarkButtons(uint8_t* marks, int32_t length) const;
};

// A new record (the caller owns it), or null when the text is no mapping. The first few values
// it cannot parse are said, each on its line, and the rest counted in one line.
GamepadMapping* GamepadMapping_Parse(const char* text);
// Adds the mappings of a database text (a mapping a line, "#" lines skipped) and returns how many.
// The first few lines that are no mapping and values that cannot be parsed are said, the rest
// counted in one line, each of `source` (the file's name). A text that would add more mappings,
// or take more memory, than a controller database needs, or whose reading runs out of memory,
// adds nothing and says so in one line.
int32_t Gamepad_ParseMappingDatabase(const char* text, size_t length, const char* source = nullptr);
bool Gamepad_AddMapping(const char* text);
// The first record for the GUID on this platform, newest first.
GamepadMapping* Gamepad_FindMapping(const uint8_t guid[16]);
std::string Gamepad_GuidText(const uint8_t guid[16]);
// Every database mapping's text and "\n", newest first.
std::string Gamepad_MappingsText();
void Gamepad_ClearMappings();

// The value of entry e read through the mapping from raw values.
float Gamepad_MappedValue(const GamepadMapping& mapping, int32_t entry, const float* axes, int32_t axisCount,
                          const float* buttons, int32_t buttonCount, const int32_t* hats, int32_t hatCount);
