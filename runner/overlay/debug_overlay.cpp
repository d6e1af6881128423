#include "runner/overlay/debug_overlay.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "runner/graphics/device.h"
#include "runner/audio/audio_interface.h"
#include "runner/graphics/texture_group.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/overlay/debug_text.h"
#include "runner/overlay/dialog_forms.h"
#include "runner/overlay/debug_view.h"
#include "runner/overlay/debug_windows.h"
#include "runner/overlay/imgui/imgui_backends.h"
#include "runner/builtin/misc_builtins.h"
#include "runner/platform/number_text.h"
#include "runner/platform/timing.h"

OverlayServices g_OverlayServices;

namespace debug_overlay_cpp {

constexpr size_t kMaxMarkers = 1024;
constexpr uint32_t kTotalColour = 0xff000080u;
constexpr uint32_t kAudioSyncReadout = 0x20u;
constexpr uint32_t kTextureGroupReadout = 0x80u;

struct OverlayState {
    bool initialised = false;
    bool frameBegun = false;
    int32_t imguiFramesBegun = 0;
    float fpsReal = 0;
    int64_t frameStart = 0;
    int64_t batchesAtStart = 0;  // the batcher's draw count as the frame began
    std::vector<TimingMarker> markers;
    std::vector<size_t> open;  // the stack of open markers
    std::vector<ZVDebugWindowBase*> windows;
};

OverlayState& State() {
    static auto* state = new OverlayState();
    return *state;
}

uint32_t& OpenMask() { return g_DebugOverlay.openMask; }

// ImGui is made the first time the overlay is shown: a game that never opens it pays nothing.
void Init() {
    OverlayState& s = State();
    if (s.initialised) return;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext(ImGuiRenderer_SharedFonts());
    ImGui::StyleColorsDark();
    ImGuiPlatform_Init();
    ImGuiRenderer_Init();
    s.windows = DebugWindows_Create();
    s.markers.reserve(kMaxMarkers);
    s.initialised = true;
}

void BeginImGuiFrame(float scale) {
    int32_t width = 0, height = 0;
    if (g_OverlayServices.windowSize) g_OverlayServices.windowSize(&width, &height);
    const int64_t delta = g_OverlayServices.frameDeltaMicros ? g_OverlayServices.frameDeltaMicros() : 0;
    ImGuiPlatform_NewFrame(scale, width, height, delta);
}

void MenuBar() {
    OverlayState& s = State();
    if (!ImGui::BeginMainMenuBar()) return;
    if (ImGui::BeginMenu("Debug")) {
        for (ZVDebugWindowBase* w : s.windows) ImGui::MenuItem(w->name, nullptr, &w->open);
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Views")) {
        for (const auto& view : DebugView_Views()) ImGui::MenuItem(view->label.c_str(), nullptr, &view->visible);
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("System")) {
        if (ImGui::BeginMenu("Scale")) {
            const float scales[] = {0.5f, 1, 2, 3, 4};
            const char* names[] = {"x0.5", "x1", "x2", "x3", "x4"};
            for (int i = 0; i < 5; ++i) {
                const bool checked = i == 0 ? g_DebugOverlay.scale <= 0.5f : g_DebugOverlay.scale == scales[i];
                if (ImGui::MenuItem(names[i], nullptr, checked)) g_DebugOverlay.scale = scales[i];
            }
            ImGui::EndMenu();
        }
        if (ImGui::BeginMenu("Alpha")) {
            const float alphas[] = {0.5f, 0.8f, 1.0f};
            const char* names[] = {"0.5", "0.8", "1.0"};
            for (int i = 0; i < 3; ++i)
                if (ImGui::MenuItem(names[i], nullptr, g_DebugOverlay.alpha == alphas[i])) g_DebugOverlay.alpha = alphas[i];
            ImGui::EndMenu();
        }
        ImGui::EndMenu();
    }
    ImGui::SameLine();
    ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX() + 20.0f, ImGui::GetWindowWidth() - 400.0f));
    std::string version = "Zorvane v2023.11.1.160";
    if (g_OverlayServices.gameVersionText) version += g_OverlayServices.gameVersionText();
    ImGui::TextUnformatted(version.c_str());
    ImGui::EndMainMenuBar();
}

}  // namespace debug_overlay_cpp

using namespace debug_overlay_cpp;

void DebugOverlay_NewFrame() {
    OverlayState& s = State();
    s.frameBegun = true;
    s.markers.clear();
    s.open.clear();
    s.frameStart = Timing_Time();
    s.batchesAtStart = VertexBuilder_Stats().batches;
    if (s.initialised && s.imguiFramesBegun == 0 && (OpenMask() & kOverlayShown) && Graphics_Device()) {
        BeginImGuiFrame(g_DebugOverlay.scale);
        DebugView_ApplyFontRequests();
        ImGuiRenderer_NewFrame();
        ImGui::NewFrame();
        ++s.imguiFramesBegun;
    }
    // "Total" starts with the frame: one clock read serves both.
    s.markers.push_back({s.frameStart, s.frameStart, kTotalColour, "Total"});
    s.open.push_back(0);
}

void DebugOverlay_PushTimingMarker(uint32_t colour, const char* name) {
    OverlayState& s = State();
    if (!s.frameBegun) DebugOverlay_NewFrame();
    if (s.markers.size() >= kMaxMarkers) return;
    const int64_t now = Timing_Time();
    s.markers.push_back({now, now, colour, name});
    s.open.push_back(s.markers.size() - 1);
}

void DebugOverlay_PopTimingMarker() {
    OverlayState& s = State();
    if (s.open.empty()) return;
    s.markers[s.open.back()].end = Timing_Time();
    s.open.pop_back();
}

void DebugOverlay_EndFrame() {
    OverlayState& s = State();
    if (!s.frameBegun) DebugOverlay_NewFrame();
    DebugOverlay_PopTimingMarker();
    const TimingMarker& total = s.markers.front();
    const int64_t length = total.end - total.start;
    s.fpsReal = length > 0 ? float(1000000.0 / double(length)) : 0.0f;
    // The overlay lives on the graphics device: without one (headless, before the device
    // starts) nothing is drawn.
    if ((OpenMask() & kOverlayShown) && Graphics_Device()) {
        // ImGui writes its widgets' numbers with the C library's printf and reads what is typed
        // into them with its scanf: both in the "C" locale, whatever one a library set.
        const NumberText_CScope numbers;
        // The first frame shown makes ImGui and begins its frame here.
        if (!s.initialised) Init();
        if (s.imguiFramesBegun == 0) {
            BeginImGuiFrame(g_DebugOverlay.scale);
            DebugView_ApplyFontRequests();
            ImGuiRenderer_NewFrame();
            ImGui::NewFrame();
            ++s.imguiFramesBegun;
        }
        ImGui::GetIO().DisplayFramebufferScale = ImVec2(g_DebugOverlay.scale, g_DebugOverlay.scale);
        for (ZVDebugWindowBase* w : s.windows) w->IsOpen();
        MenuBar();
        for (ZVDebugWindowBase* w : s.windows) {
            if (!w->open) continue;
            w->BeginWindow();
            w->DrawContents();
        }
        ImGui::Render();
        ImGuiRenderer_Draw(ImGui::GetDrawData());
        s.imguiFramesBegun = 0;
        for (ZVDebugWindowBase* w : s.windows) w->SyncOpenState();
    } else if (s.initialised) {
        DebugWindows_OverlayHidden();
    }
    // A dialog's form stands above the overlay, shown or not.
    DialogForm_DrawAsync();
    // The older read-outs, drawn in the debug font whether or not the overlay is shown.
    if ((OpenMask() & (kAudioSyncReadout | kTextureGroupReadout)) && Graphics_Device()) {
        DebugOverlay_BeginDraw();
        if (OpenMask() & kAudioSyncReadout) Audio_DrawSyncDebug();
        if (OpenMask() & kTextureGroupReadout) TextureGroup_DrawDebugInfo();
        DebugOverlay_EndDraw();
    }
    s.frameBegun = false;
}

void DebugOverlay_Shutdown() {}

void DebugOverlay_AddInputCharacter(uint32_t character) {
    // A dialog's form on screen takes what is typed.
    if (DialogForm_AddCharacter(character)) return;
    if (!State().initialised || !(OpenMask() & kOverlayShown)) return;
    ImGui::GetIO().AddInputCharacter(character);
}

void DebugOverlay_Toggle() {
    uint32_t& mask = OpenMask();
    if (mask & kOverlayShown) {
        mask &= ~kOverlayShown;
        return;
    }
    if ((mask & (kOverlayFps | kOverlayLog | kOverlayAudio | kOverlayViews)) == 0) mask |= kOverlayFps | kOverlayLog;
    mask |= kOverlayShown;
}

bool DebugOverlay_IsShown() { return OpenMask() & kOverlayShown; }
bool DebugOverlay_IsInitialised() { return State().initialised; }
float DebugOverlay_FpsReal() { return State().fpsReal; }
const std::vector<TimingMarker>& DebugOverlay_Markers() { return State().markers; }
int64_t DebugOverlay_FrameStart() { return State().frameStart; }
int32_t DebugOverlay_FrameBatches() { return int32_t(VertexBuilder_Stats().batches - State().batchesAtStart); }
float DebugOverlay_Scale() { return g_DebugOverlay.scale; }
void DebugOverlay_SetScale(float scale) { g_DebugOverlay.scale = std::clamp(scale, 0.5f, 4.0f); }
float DebugOverlay_Alpha() { return g_DebugOverlay.alpha; }
void DebugOverlay_SetAlpha(float alpha) { g_DebugOverlay.alpha = std::clamp(alpha, 0.0f, 1.0f); }
