/*
 * Draws text and filled rectangles by writing vertices straight into the vertex batcher, with the
 * built-in font sheet as the text's texture. Drawing and measuring both go through one glyph
 * lookup, which supplies the advances. The begin and end calls form a counted bracket: the
 * outermost pair saves and restores the game's view, viewport and render state, so every begin
 * needs its end. The font texture is made lazily and tied to a device generation. At the end, the
 * same functions are handed to the audio and texture group read-outs as callbacks.
 */
#include "runner/overlay/debug_text.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "runner/audio/audio_interface.h"
#include "runner/graphics/device.h"
#include "runner/graphics/font/default_font.h"
#include "runner/graphics/render_state_manager.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_group.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/graphics/view_2d.h"
#include "runner/overlay/debug_overlay.h"

namespace debug_text_cpp {

// Usable only while the generation stored beside it equals the device's; after a change the next
// draw makes a new texture.
DeviceTexture* g_DebugFont = nullptr;
uint32_t g_DebugFontGeneration = 0;

DeviceTexture* DebugFontTexture() {
    if (g_DebugFont && g_DebugFontGeneration == GR_DeviceGeneration()) return g_DebugFont;
    const std::vector<uint8_t> texels = DefaultFont_Texels();
    // The texture adopts this buffer, so it must be a heap block of its own: the vector's memory
    // ends with the function. Only a failed creation leaves the block to be freed here.
    auto* copy = static_cast<uint8_t*>(std::malloc(texels.size()));
    if (!copy) return nullptr;
    std::memcpy(copy, texels.data(), texels.size());
    g_DebugFont = GR_Texture_CreateAdopting(copy, kDefaultFontSheetWidth, kDefaultFontSheetHeight);
    if (!g_DebugFont) std::free(copy);
    g_DebugFontGeneration = GR_DeviceGeneration();
    return g_DebugFont;
}

// The sheet has the printable ASCII characters; any other byte shows as a question mark.
const DefaultFontGlyph& DebugGlyph(unsigned char c) {
    // The sheet starts at the space: "A" (65) is glyph 33, and byte 200 becomes "?" (63), glyph
    // 31.
    if (c < 32 || c > 127) c = '?';
    return DefaultFont_Glyph(int32_t(c) - 32);
}

// Filled by the outermost begin and read back by its matching end.
struct Saved {
    GRView2D view;
    std::array<int32_t, 4> viewport;
};
Saved g_Saved;
int32_t g_Depth = 0;

}  // namespace debug_text_cpp

using namespace debug_text_cpp;

void DebugOverlay_BeginDraw() {
    if (g_Depth++ > 0) return;
    // Vertices the game has batched must go out under the game's own state, before any of it
    // changes.
    VertexBuilder_Flush();
    RenderStateManager::PushState();
    g_Saved = {Graphics_GetView2D(), Graphics_GetViewport()};
    int32_t width = 0, height = 0;
    if (g_OverlayServices.windowSize) g_OverlayServices.windowSize(&width, &height);
    // Without a usable window size the current viewport's size stands in.
    if (width <= 0 || height <= 0) width = g_Saved.viewport[2], height = g_Saved.viewport[3];
    GR_D3D_SetViewport(0, 0, width, height);
    Graphics_SetView2D(0, 0, float(width), float(height), 0);
    // Whatever the game left set: depth test (slot 1), culling (8), 13 and 21 off, blending (12) on.
    for (int32_t slot : {1, 8, 13, 21}) RenderStateManager::SetRenderState(slot, 0);
    RenderStateManager::SetRenderState(12, 1);
}

void DebugOverlay_EndDraw() {
    // An end without a begin does nothing, and an inner end only counts down.
    if (g_Depth == 0 || --g_Depth > 0) return;
    // The read-outs' vertices are drawn while the window view still holds; restoring first would
    // place them in the game's view.
    VertexBuilder_Flush();
    GR_D3D_SetViewport(g_Saved.viewport[0], g_Saved.viewport[1], g_Saved.viewport[2], g_Saved.viewport[3]);
    Graphics_SetView2D(g_Saved.view.x, g_Saved.view.y, g_Saved.view.width, g_Saved.view.height, g_Saved.view.angle);
    RenderStateManager::PopState(true);
}

float Debug_DrawTextRaw(float x, float y, float xScale, float yScale, uint32_t colour, const char* text,
                        int32_t maxCharacters) {
    if (!text) return 0;
    size_t n = std::strlen(text);
    if (maxCharacters >= 0 && size_t(maxCharacters) < n) n = size_t(maxCharacters);
    // Without a device or font nothing is drawn, but the pen still advances, so the returned width
    // stays the same.
    DeviceTexture* font = Graphics_Device() ? DebugFontTexture() : nullptr;
    const float left = float(int32_t(x));
    const float top = float(int32_t(y));
    float pen = left;
    for (size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\t') {
            const float from = pen - left;
            // Tab stops count from the text's left edge: 70 pixels in goes to 128, while a pen
            // exactly on 64 stays there.
            pen = left + float((int32_t(from) + 63) / 64 * 64);
            continue;
        }
        const DefaultFontGlyph& g = DebugGlyph(c);
        if (c != ' ' && font && g.w > 0 && g.h > 0) {
            auto* v = static_cast<VertexTextured*>(VertexBuilder_AllocVerts(kPrimTriangleList, font, kFormatTextured, 6));
            if (v) {
                const float x0 = pen + float(g.offset) * xScale, x1 = x0 + float(g.w) * xScale;
                const float y0 = top, y1 = top + float(g.h) * yScale;
                const float u0 = float(g.x) / kDefaultFontSheetWidth, u1 = float(g.x + g.w) / kDefaultFontSheetWidth;
                const float v0 = float(g.y) / kDefaultFontSheetHeight, v1 = float(g.y + g.h) / kDefaultFontSheetHeight;
                // Two triangles sharing the diagonal from top right to bottom left.
                v[0] = {u0, v0, colour, x0, y0, 0.7f};
                v[1] = {u1, v0, colour, x1, y0, 0.7f};
                v[2] = {u0, v1, colour, x0, y1, 0.7f};
                v[3] = {u1, v0, colour, x1, y0, 0.7f};
                v[4] = {u1, v1, colour, x1, y1, 0.7f};
                v[5] = {u0, v1, colour, x0, y1, 0.7f};
            }
        }
        pen += float(g.shift) * xScale;
    }
    return pen - left;
}

float Debug_DrawOutlinedText(float x, float y, uint32_t outline, uint32_t colour, const char* text) {
    const float offsets[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    // The four diagonal copies go first so that the text proper covers them; the 2 added to the
    // width is one outline pixel on either side.
    for (const auto& o : offsets) Debug_DrawTextRaw(x + o[0], y + o[1], 1, 1, outline, text, -1);
    return Debug_DrawTextRaw(x, y, 1, 1, colour, text, -1) + 2;
}

void Debug_DrawRect(float x, float y, float width, float height, uint32_t colour) {
    if (!Graphics_Device()) return;
    auto* v = static_cast<VertexColour*>(VertexBuilder_AllocVerts(kPrimTriangleList, nullptr, kFormatColour, 6));
    if (!v) return;
    v[0] = {x, y + height, 0, colour};
    v[1] = {x, y, 0, colour};
    v[2] = {x + width, y + height, 0, colour};
    v[3] = {x + width, y + height, 0, colour};
    v[4] = {x, y, 0, colour};
    v[5] = {x + width, y, 0, colour};
}

float Debug_TextWidth(const char* text, int32_t maxCharacters) {
    if (!text) return 0;
    float width = 0;
    for (int32_t i = 0; text[i] && (maxCharacters < 0 || i < maxCharacters); ++i)
        width += float(DebugGlyph(static_cast<unsigned char>(text[i])).shift);
    return width;
}

float Debug_LineHeight() { return float(DebugGlyph('@').h + 2); }

void DebugText_InstallReadouts() {
    // Drops the returned width, as these callbacks return nothing.
    auto text = [](float x, float y, uint32_t outline, uint32_t colour, const char* line) {
        Debug_DrawOutlinedText(x, y, outline, colour, line);
    };
    g_AudioHostServices.debugText = text;
    g_AudioHostServices.debugRect = Debug_DrawRect;
    g_AudioHostServices.debugLineHeight = Debug_LineHeight;
    g_TextureGroupDebugServices.text = text;
    g_TextureGroupDebugServices.textWidth = [](const char* line) { return Debug_TextWidth(line, -1); };
    g_TextureGroupDebugServices.lineHeight = Debug_LineHeight;
}
