// Small services of the operating system the built-ins and start-up ask for: environment
// variables, starting another game, the game-file chooser, the display's refresh rate and a few
// text and number helpers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The value of an environment variable; nullopt when it is not set.
std::optional<std::string> OS_GetEnvironmentVariable(const char* name);

// Starts the program (this runner again for an empty path) on the parameters in a new process that
// shares the runner block and takes the window's input, then does not return: the window's owner
// serves the window until the chain's last game ends, any other runner ends at once. A start that
// fails is said on DebugConsole and returns; so does a null program path (game_change.cpp).
void Runner_GameChange(const char* programPath, const char* parameters, const char* workingDirectory);

// The chooser of a game file when none was named: the desktop's file chooser, or the scripted
// answer of "-dialoganswers"; nullopt when cancelled or when nothing can be shown (dialog_host.cpp).
std::optional<std::string> Dialog_ChooseGameFile();

// The refresh rate of the current display mode; 0 when it cannot be read (no hook installed).
float Display_GetFrequency();
void Display_SetFrequencyHook(float (*frequency)());

// The smallest power of two not below `value` (1 for 0); 0 when none fits in 32 bits.
uint32_t NextPowerOfTwo(uint32_t value);
// A text of the same length holding the low byte of each UTF-16 unit.
std::string Text_NarrowWide(std::u16string_view text);

// The release-mode flag; handed on to the data-structure and vertex-buffer code through the hook.
void Runner_SetReleaseMode(bool release);
bool Runner_GetReleaseMode();
void Runner_SetReleaseModeHook(void (*changed)(bool release));

// No per-vertex conversion is needed on this platform.
constexpr bool Graphics_NeedsVertexConversion() { return false; }
