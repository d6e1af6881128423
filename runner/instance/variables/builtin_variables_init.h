// The built-in variables of instances and of the runner: filling the table in its fixed order
// (a variable's id is its row), the runner-wide state the game-state variables own, and the hooks
// through which the variables read subsystems that are not built yet (null: a neutral answer).
#pragma once

#include <cstdint>
#include <ctime>

struct RValue;
struct RefString;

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

// The runner-wide state of the game-state variables.
struct GameVariablesState {
    int32_t score = 0;
    int32_t lives = -1;
    double health = 100;
    bool showScore = true, showLives = false, showHealth = false;
    bool showScoreSet = false;
    // Counted texts held by reference; null: none.
    RefString* captionScore = nullptr;
    RefString* captionLives = nullptr;
    RefString* captionHealth = nullptr;
    int32_t cursorSprite = -1;
    int32_t transitionKind = 0;
    // Maps handed to the events that run (-1: none).
    int32_t asyncLoadMap = -1, eventDataMap = -1, iapDataMap = -1;
    bool errorOccurred = false;
    RefString* errorLast = nullptr;
    int32_t fontTexturePageSize = 1024;
};
extern GameVariablesState g_GameVariables;
// Runner start: every value above back to its start value ("Health: " as the health caption).
void GameVariables_ResetRunState();
// Game preparation: score 0, lives -1, transition kind 0.
void GameVariables_ResetForGame();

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

// What the variables read of subsystems not built yet. Each null hook gives the neutral answer
// noted beside it.
struct VariableServices {
    // The mouse in room coordinates (null: 0).
    int32_t (*mouseX)() = nullptr;
    int32_t (*mouseY)() = nullptr;
    // The calendar clock broken down (null: the system's local time).
    bool (*calendar)(std::tm* out) = nullptr;
    // Graphics: the application surface id (null: -1), the multisample capability bits (null: 0).
    int32_t (*applicationSurface)() = nullptr;
    int32_t (*displayAA)() = nullptr;
    // A view write marks the render state dirty (null: nothing).
    void (*markRenderStateDirty)() = nullptr;
    // The operating system's version number and the drawing surface size (null: 0).
    int32_t (*osVersion)() = nullptr;
    int32_t (*browserWidth)() = nullptr;
    int32_t (*browserHeight)() = nullptr;
};
extern VariableServices g_VariableServices;
