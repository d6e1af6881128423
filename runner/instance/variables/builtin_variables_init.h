// The built-in variables of instances and of the runner: filling the table in its fixed order
// (a variable's id is its row), the runner-wide state the game-state variables read and write
// (game_state.h), and the hooks through which the variables read subsystems above them (null: a
// neutral answer).
#pragma once

#include <cstdint>
#include <ctime>

#include "runner/instance/game_state.h"

struct RValue;

// Fills the built-in variable table: every instance variable, then the global ones and the rows
// of the system, rollback and wallpaper families. Start-up calls it once, before the game file.
void Variable_BuiltIn_Init();
void Variable_BuiltIn_RegisterInstance();
// Marks the instance-variable boundary, then registers the global rows.
void Variable_BuiltIn_RegisterGlobals();
// The rows other subsystems own, in their least forms.
void OS_RegisterVariables();
void Rollback_RegisterVariables();
void Wallpaper_RegisterVariables();

// The input state the input variables read and write until the input layer lands, with its
// rules: buttons 1 to 5 only, keys below 256, the last character sign-extended from a byte, at
// most 1024 typed code points.
namespace input_state {
int32_t MouseButton();
void SetMouseButton(int32_t button);
int32_t MouseLastButton();
void SetMouseLastButton(int32_t button);
int32_t CurrentKey();
void SetCurrentKey(int32_t key);
int32_t LastKey();
void SetLastKey(int32_t key);
int32_t LastChar();
void SetLastChar(uint8_t byte);
// UTF-8 in and out; null empties the buffer.
void SetKeyboardString(const char* text);
const char* KeyboardString();
void Reset();
}  // namespace input_state

// What the variables read of the host, and of what is not built yet. Each null hook gives the
// neutral answer noted beside it.
struct VariableServices {
    // The host: the operating system's version number (null: 0).
    int32_t (*osVersion)() = nullptr;
    // The calendar clock broken down; a test's fixed clock (null: the system's local time).
    bool (*calendar)(std::tm* out) = nullptr;
    // Graphics: the multisample capability bits, the marking of the render state after a view
    // write, and the drawing surface's size (null: 0, nothing, 0).
    int32_t (*displayAA)() = nullptr;
    void (*markRenderStateDirty)() = nullptr;
    int32_t (*browserWidth)() = nullptr;
    int32_t (*browserHeight)() = nullptr;
    // The live-wallpaper module: the configuration and the subscription data as structs; false
    // (result unset) while there is none (null: always none).
    bool (*wallpaperConfig)(RValue* result) = nullptr;
    bool (*wallpaperSubscriptionData)(RValue* result) = nullptr;
    // The rollback module: variable 0 to 5 of its family (current frame, confirmed frame, event
    // id, event parameter, game running, API server); null: no game (0, -1, 0, null, false,
    // "https://").
    bool (*rollbackVariable)(int32_t which, RValue* result) = nullptr;
};
extern VariableServices g_VariableServices;
