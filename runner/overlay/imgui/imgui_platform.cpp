#include "runner/overlay/imgui/imgui_backends.h"

#include <imgui.h>

#include "runner/input/input_state.h"

namespace imgui_platform_cpp {

// The runner's keys are the desktop system's virtual-key codes.
struct KeyPair {
    ImGuiKey key;
    int vk;
};
constexpr KeyPair kKeys[] = {
    {ImGuiKey_Tab, 0x09},       {ImGuiKey_LeftArrow, 0x25}, {ImGuiKey_RightArrow, 0x27}, {ImGuiKey_UpArrow, 0x26},
    {ImGuiKey_DownArrow, 0x28}, {ImGuiKey_PageUp, 0x21},    {ImGuiKey_PageDown, 0x22},   {ImGuiKey_Home, 0x24},
    {ImGuiKey_End, 0x23},       {ImGuiKey_Insert, 0x2D},    {ImGuiKey_Delete, 0x2E},     {ImGuiKey_Backspace, 0x08},
    {ImGuiKey_Space, 0x20},     {ImGuiKey_Enter, 0x0D},     {ImGuiKey_Escape, 0x1B},     {ImGuiKey_KeyPadEnter, 0x0D},
    {ImGuiKey_A, 'A'},          {ImGuiKey_C, 'C'},          {ImGuiKey_V, 'V'},           {ImGuiKey_X, 'X'},
    {ImGuiKey_Y, 'Y'},          {ImGuiKey_Z, 'Z'},
};

}  // namespace imgui_platform_cpp

using namespace imgui_platform_cpp;

void ImGuiPlatform_Init() {
    ImGuiIO& io = ImGui::GetIO();
    io.BackendPlatformName = "imgui_impl_ZV";
    io.BackendFlags |= ImGuiBackendFlags_HasMouseCursors;
    for (const KeyPair& k : kKeys) io.KeyMap[k.key] = k.vk;
    // The overlay's settings are not written beside the game.
    io.IniFilename = nullptr;
}

void ImGuiPlatform_NewFrame(float scale, int width, int height, long long delta) {
    ImGuiPlatform_NewFrame(scale, width, height, delta, g_IOState);
}

void ImGuiPlatform_NewFrame(float scale, int width, int height, long long delta, const InputFrameState& in) {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(float(width) / scale, float(height) / scale);
    io.DeltaTime = delta > 0 ? float(double(delta) / 1000000.0) : 1.0f / 60.0f;
    io.MousePos = ImVec2(float(in.mouseX) / scale, float(in.mouseY) / scale);
    // A button pressed and let go within one frame (a quick click, xdotool's: the frame's state
    // then has its release alone) counts as down for that frame, as a key's tap does: ImGui sees
    // the press now and the release in the next frame. A release after a press ImGui saw is a
    // release.
    for (int i = 0; i < 3; ++i) {
        const bool tapped = in.buttonReleased[0][i] != 0 && !io.MouseDown[i];
        io.MouseDown[i] = in.buttonDown[0][i] != 0 || in.buttonPressed[0][i] != 0 || tapped;
    }
    bool anyHeld = false;
    for (int vk = 0; vk < 256; ++vk) {
        // A key pressed and let go within one frame counts as down for it: ImGui sees the tap.
        const bool held = in.keyDown[vk] || in.keyPressed[vk];
        io.KeysDown[vk] = held;
        anyHeld = anyHeld || held;
    }
    // The modifiers follow the keys only in frames where some key is held.
    if (anyHeld) {
        io.KeyCtrl = in.keyDown[17] != 0;
        io.KeyShift = in.keyDown[16] != 0;
        io.KeyAlt = in.keyDown[18] != 0;
        io.KeySuper = in.keyDown[91] || in.keyDown[92];
    }
}
