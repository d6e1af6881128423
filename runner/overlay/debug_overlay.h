// The debug overlay: the runner's tool layer drawn over the game with Dear ImGui. A main menu bar
// and tool windows (FPS with the frame's timing markers, the log with its command line), shown
// while bit 30 of the open mask is set. While it is closed it costs a frame two clock reads (the
// "Total" marker that gives fps_real) and nothing of ImGui: ImGui is made the first time the
// overlay opens.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The mask bits of g_DebugOverlay's open and collapsed (minimised) masks, which the command line,
// "options.ini" and the overlay built-ins set.
constexpr uint32_t kOverlayShown = 0x40000000u;
constexpr uint32_t kOverlayFps = 0x2u;
constexpr uint32_t kOverlayLog = 0x4u;
constexpr uint32_t kOverlayAudio = 0x10u;
constexpr uint32_t kOverlayViews = 0x100u;

// What the overlay needs of the window and input, filled by the host.
struct OverlayServices {
    void (*windowSize)(int32_t* width, int32_t* height) = nullptr;
    int64_t (*frameDeltaMicros)() = nullptr;
    // The game's version text for the menu bar (" - v1.2.3.4 Name"), empty before a game loads.
    std::string (*gameVersionText)() = nullptr;
};
extern OverlayServices g_OverlayServices;

struct TimingMarker {
    int64_t start = 0, end = 0;
    uint32_t colour = 0;  // 0xAABBGGRR
    const char* name = "";
};

// The frame hooks: at scene begin and at scene end, before presenting.
void DebugOverlay_NewFrame();
void DebugOverlay_EndFrame();
void DebugOverlay_Shutdown();
void DebugOverlay_PushTimingMarker(uint32_t colour, const char* name);
void DebugOverlay_PopTimingMarker();
// A typed character for the overlay's text fields.
void DebugOverlay_AddInputCharacter(uint32_t character);
// Shows or hides the overlay (bit 30), opening the FPS and log windows the first time.
void DebugOverlay_Toggle();
bool DebugOverlay_IsShown();
bool DebugOverlay_IsInitialised();
// 1,000,000 / the last frame's "Total" marker.
float DebugOverlay_FpsReal();
const std::vector<TimingMarker>& DebugOverlay_Markers();
int64_t DebugOverlay_FrameStart();
// The vertex batches drawn since the frame began.
int32_t DebugOverlay_FrameBatches();
float DebugOverlay_Scale();
void DebugOverlay_SetScale(float scale);
float DebugOverlay_Alpha();
void DebugOverlay_SetAlpha(float alpha);

// --- the log and its command line ---
// The debug console's output hook: appends to the log (at most 10,240 characters, whole lines
// dropped from the front).
// The overlay's log: appended to from any thread (the console's log hook), its text a copy taken
// under the same lock.
void DebugLog_Append(const char* text);
std::string DebugLog_Text();
void DebugLog_Clear();
// Splits a command line into arguments: white space separates, double quotes group (and are
// dropped from a token that begins and ends with one).
std::vector<std::string> DebugConsole_SplitArgs(const std::string& line);
// Runs one command: a built-in function or script by name with the other arguments converted,
// or a built-in variable's value. The output text (also printed unless quiet).
std::string DebugConsole_RunCommand(const std::vector<std::string>& args, bool quiet);
// The command line's completion candidates for a word, in the order they are offered.
std::vector<std::string> DebugConsole_Candidates(const std::string& word);
