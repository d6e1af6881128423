// The overlay's Dear ImGui back ends, our own: the platform side feeds ImGui the runner's input
// state (mouse, buttons, virtual keys) and window size; the renderer draws ImGui's draw data
// through the runner's vertex batcher on whatever graphics device is running.
#pragma once

#include <cstddef>
#include <cstdint>

struct ImDrawData;
struct ImFontAtlas;
struct DeviceTexture;

// Once per ImGui context: names, flags and the key map.
void ImGuiPlatform_Init();
// Before each ImGui frame: display size (window size / scale), frame time, mouse and keys (those of
// the frame's input state, or of a copy taken of it).
struct InputFrameState;
void ImGuiPlatform_NewFrame(float scale, int width, int height, long long frameMicros);
void ImGuiPlatform_NewFrame(float scale, int width, int height, long long frameMicros, const InputFrameState& input);

void ImGuiRenderer_Init();
// The fonts every ImGui context of the runner draws with (the overlay's and the dialog forms'):
// one atlas, one font texture. ImGui's own font, with the letters of the game's other languages
// from the DejaVu Sans the build found, read when the first context is made.
ImFontAtlas* ImGuiRenderer_SharedFonts();
// Merges into the atlas's last font the letters of the game's languages it lacks (Cyrillic), from
// the TrueType file at path. False, with one console line, when the file cannot be read or is no
// font: the atlas keeps the letters it had.
bool ImGuiRenderer_AddLanguageGlyphs(ImFontAtlas* atlas, const char* path);
// Whether bytes begin as a TrueType or OpenType file does: ImGui's font builder stops the program
// on anything else.
bool ImGuiRenderer_LooksLikeFont(const uint8_t* data, size_t size);
// Before each ImGui frame: the font atlas built and its texture made on the current device.
void ImGuiRenderer_NewFrame();
// Draws the frame's data with the framebuffer scale it carries; the game's view and scissor are
// put back afterwards.
void ImGuiRenderer_Draw(ImDrawData* data);
// Drops the font texture (a new device, a rebuilt atlas): made again at the next draw.
void ImGuiRenderer_ForgetFontTexture();
