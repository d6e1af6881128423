/*
 * Turns ImGui's draw lists into triangles for the runner's vertex batcher, and keeps the font
 * atlas and the texture they sample. The shared atlas is made once, the built-in font first and
 * the language letters merged into it. At the start of a frame FontTexture makes the texture if
 * there is none or the graphics device has changed, and stores its handle in the current context's
 * atlas. Drawing then walks the commands, flushing the batcher before each change of clip
 * rectangle.
 */
#include "runner/overlay/imgui/imgui_backends.h"

#include <imgui.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runner/file/file_areas.h"
#include "runner/graphics/device.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/graphics/view_2d.h"
#include "runner/script/error/console.h"

namespace imgui_renderer_cpp {

// The letters of the game's languages that ImGui's own font lacks: the Cyrillic block (Russian,
// Ukrainian). The atlas keeps a pointer to the list.
constexpr ImWchar kLanguageGlyphs[] = {0x0400, 0x04FF, 0};

DeviceTexture* g_FontTexture = nullptr;
// The device generation the texture was made on; when the current one differs, the pointer above
// belongs to an earlier device and is replaced.
uint32_t g_FontGeneration = 0;

DeviceTexture* FontTexture() {
    if (g_FontTexture && g_FontGeneration == GR_DeviceGeneration()) return g_FontTexture;
    ImGuiIO& io = ImGui::GetIO();
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    const size_t bytes = size_t(width) * size_t(height) * 4;
    // The pixels stay ImGui's, so the texture adopts a copy of them; if it cannot be created, the
    // copy is still ours and is freed below.
    auto* copy = static_cast<uint8_t*>(std::malloc(bytes));
    if (!copy) return nullptr;
    std::memcpy(copy, pixels, bytes);
    g_FontTexture = GR_Texture_CreateAdopting(copy, width, height);
    if (!g_FontTexture) std::free(copy);
    g_FontGeneration = GR_DeviceGeneration();
    io.Fonts->SetTexID(static_cast<ImTextureID>(g_FontTexture));
    return g_FontTexture;
}

}  // namespace imgui_renderer_cpp

using namespace imgui_renderer_cpp;

void ImGuiRenderer_Init() {
    ImGuiIO& io = ImGui::GetIO();
    io.BackendRendererName = "imgui_impl_zv_gfx";
    // Tells ImGui that a command may carry a vertex offset, so Draw has to add VtxOffset to every
    // index it reads.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
}

bool ImGuiRenderer_LooksLikeFont(const uint8_t* data, size_t size) {
    if (size < 12) return false;
    const uint32_t tag = uint32_t(data[0]) << 24 | uint32_t(data[1]) << 16 | uint32_t(data[2]) << 8 | data[3];
    return tag == 0x00010000u || tag == 0x74727565u /* true */ || tag == 0x4F54544Fu /* OTTO */;
}

// The atlas must already hold a font: the letters are merged into the last one, and
// ConfigData.back() supplies its size.
bool ImGuiRenderer_AddLanguageGlyphs(ImFontAtlas* atlas, const char* path) {
    constexpr const char* kLacking = "Messages and the debug overlay draw no Cyrillic letters:";
    std::vector<uint8_t> data;
    if (!File_ReadWhole(path, data)) {
        DebugConsole.Output("%s the font %s cannot be read (%s)\n", kLacking, path, std::strerror(errno));
        return false;
    }
    if (!ImGuiRenderer_LooksLikeFont(data.data(), data.size())) {
        DebugConsole.Output("%s %s is not a TrueType or OpenType font\n", kLacking, path);
        return false;
    }
    // Merged at the built-in font's size after its letters, which it keeps as they are.
    ImFontConfig config;
    config.MergeMode = true;
    void* copy = IM_ALLOC(data.size());  // the atlas frees it
    std::memcpy(copy, data.data(), data.size());
    atlas->AddFontFromMemoryTTF(copy, int(data.size()), atlas->ConfigData.back().SizePixels, &config, kLanguageGlyphs);
    return true;
}

// Made when the first ImGui context is, so that a game that never shows a form or the overlay
// never reads the font.
ImFontAtlas* ImGuiRenderer_SharedFonts() {
    static ImFontAtlas* atlas = [] {
        auto* fonts = new ImFontAtlas();
        // Comes first because the merge needs a font to join; should the merge fail, the atlas
        // still has this one.
        fonts->AddFontDefault();
        ImGuiRenderer_AddLanguageGlyphs(fonts, RUNNER_LANGUAGE_FONT);
        return fonts;
    }();
    return atlas;
}

void ImGuiRenderer_NewFrame() { FontTexture(); }

// FontTexture compares only device generations, so after an atlas rebuild on the same device it
// makes a new texture only because this pointer was cleared.
void ImGuiRenderer_ForgetFontTexture() { g_FontTexture = nullptr; }

void ImGuiRenderer_Draw(ImDrawData* data) {
    const ImVec2 scale = data->FramebufferScale;
    const float width = data->DisplaySize.x * scale.x;
    const float height = data->DisplaySize.y * scale.y;
    if (width <= 0 || height <= 0) return;
    FontTexture();
    // What the game has batched so far must go out under its own view and viewport, before both
    // are replaced.
    VertexBuilder_Flush();
    const GRView2D saved = Graphics_GetView2D();
    const std::array<int32_t, 4> viewport = Graphics_GetViewport();
    GR_D3D_SetViewport(0, 0, int32_t(width), int32_t(height));
    // Pixels of the window, y downwards, as ImGui lays them out.
    Graphics_SetView2D(0, 0, width, height, 0);
    const ImVec2 origin = data->DisplayPos;
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        const ImDrawVert* vertices = list->VtxBuffer.Data;
        const ImDrawIdx* indices = list->IdxBuffer.Data;
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback) {
                // ImDrawCallback_ResetRenderState is a marker value and not a function, so it must
                // not be called.
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(list, &cmd);
                continue;
            }
            // Clip rectangles come in ImGui units: with origin 0 and scale 2, (10, 20)-(110, 70)
            // becomes a scissor at 20, 40 of 200 by 100 pixels.
            const float x0 = (cmd.ClipRect.x - origin.x) * scale.x, y0 = (cmd.ClipRect.y - origin.y) * scale.y;
            const float x1 = (cmd.ClipRect.z - origin.x) * scale.x, y1 = (cmd.ClipRect.w - origin.y) * scale.y;
            if (x1 <= x0 || y1 <= y0) continue;
            // The previous command's triangles must be drawn before the scissor changes, or they
            // would be cut by this command's rectangle.
            VertexBuilder_Flush();
            GR_D3D_SetScissor(int32_t(x0), int32_t(y0), int32_t(x1 - x0), int32_t(y1 - y0));
            auto* texture = static_cast<DeviceTexture*>(cmd.GetTexID());
            // Indexed triangles written out as a plain list, in runs the batcher can hold.
            constexpr uint32_t kRun = uint32_t(kVertexBuilderMaxVerts / 3 * 3);
            // A run is a multiple of three, so no triangle is split between two: if the batcher
            // held 1000 vertices, 2400 indices would go as 999, 999 and 402.
            for (uint32_t done = 0; done < cmd.ElemCount;) {
                const uint32_t count = std::min(kRun, cmd.ElemCount - done);
                auto* out = static_cast<VertexTextured*>(
                    VertexBuilder_AllocVerts(kPrimTriangleList, texture, kFormatTextured, int32_t(count)));
                // Without vertices done would not advance, so the rest of this command is given up
                // instead of looping forever.
                if (!out) break;
                for (uint32_t i = 0; i < count; ++i) {
                    const ImDrawVert& v = vertices[indices[cmd.IdxOffset + done + i] + cmd.VtxOffset];
                    out[i] = VertexTextured{v.uv.x, v.uv.y, v.col, (v.pos.x - origin.x) * scale.x,
                                            (v.pos.y - origin.y) * scale.y, 0.0f};
                }
                done += count;
            }
        }
    }
    VertexBuilder_Flush();
    GR_D3D_SetScissor(0, 0, int32_t(width), int32_t(height));
    GR_D3D_SetViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    Graphics_SetView2D(saved.x, saved.y, saved.width, saved.height, saved.angle);
}
