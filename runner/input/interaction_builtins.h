// The interaction family of built-ins: keyboard and mouse queries over the frame state, input
// clears, the key map, the modal and asynchronous dialogs, the high-score table and a few entries
// that do nothing on this platform; beside them the device-mouse queries of the ten devices.
#pragma once

#include <cstdint>
#include <string>

#include "runner/script/code/builtin_kit.h"

// What the family needs of the host; a null hook reads as cancelled, none or 0.
struct InteractionServices {
    void (*messageBox)(const char* caption, const char* text) = nullptr;
    bool (*question)(const char* caption, const char* text) = nullptr;
    int32_t (*messageAsync)(const char* text) = nullptr;
    int32_t (*questionAsync)(const char* text) = nullptr;
    // The input dialog: true with the entered text, false when cancelled.
    bool (*getString)(const char* caption, const char* prompt, const char* defaultText, std::string* out) = nullptr;
    int32_t (*getStringAsync)(const char* caption, const char* prompt, const char* defaultText) = nullptr;
    int32_t (*getLoginAsync)(const char* user, const char* password) = nullptr;
    // File dialogs: true with the chosen path.
    bool (*openFileName)(const char* filter, const char* name, const char* directory, const char* title,
                         std::string* out) = nullptr;
    bool (*saveFileName)(const char* filter, const char* name, const char* directory, const char* title,
                         std::string* out) = nullptr;
    // Lets the file built-ins reach a path the user chose (save: the save-area list).
    void (*allowPath)(const char* path, bool save) = nullptr;
    void (*highscoreClear)() = nullptr;
    void (*highscoreAdd)(const char* name, int32_t score) = nullptr;
    int32_t (*highscoreValue)(int32_t place) = nullptr;
    const char* (*highscoreName)(int32_t place) = nullptr;
    void (*drawText)(float x, float y, const char* text) = nullptr;
    float (*textWidth)(const char* text) = nullptr;
    // The room position of a mouse device.
    int32_t (*deviceMouseX)(int32_t device) = nullptr;
    int32_t (*deviceMouseY)(int32_t device) = nullptr;
    bool (*numLockOn)() = nullptr;
    // The game header's major version (the virtual-keyboard entries and gestures need above 1).
    int32_t (*headerMajorVersion)() = nullptr;
    void (*registerGestures)() = nullptr;
};
extern InteractionServices g_InteractionServices;

// The caption of every dialog here, and the window's title: "Made with Zorvane" from registration
// on, until the window takes the game's display name or a script sets another (the window's
// caption routines, which read and replace this text).
const std::string& Interaction_Caption();
void Interaction_SetCaption(const char* caption);
bool Interaction_DoubleClickEnabled();

// Registers the family in its fixed order (the registrar of the "Interaction.." step).
void Interaction_RegisterFunctions();
// The device-mouse queries, registered by the device family.
BUILTIN(F_DeviceMouseCheckButton);
BUILTIN(F_DeviceMouseCheckButtonPressed);
BUILTIN(F_DeviceMouseCheckButtonReleased);
BUILTIN(F_DeviceMouseX);
BUILTIN(F_DeviceMouseY);
