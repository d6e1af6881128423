/*
 * Puts one of three distance-field shaders in place for a pass of text and takes it away
 * afterwards. Font_BeginSDFDraw picks the shader from the effects, turns their distances into
 * field thresholds for the uniforms and saves two sampler states, which Font_EndSDFDraw puts back.
 * What is kept between the two lives in globals, so passes do not nest. Shaders are held as table
 * indices together with the generation they were found in, and Refresh looks them up again once
 * that generation has changed.
 */
#include "runner/graphics/font/font_sdf.h"

#include <algorithm>

#include "runner/graphics/font/font.h"
#include "runner/graphics/font/font_freetype.h"
#include "runner/graphics/render_state_manager.h"
#include "runner/graphics/shader_asset.h"
#include "runner/script/error/console.h"

namespace font_sdf_cpp {

struct SDFShaders {
    // Table indices, not records: a later "SHDR" chunk frees the records (this is found again
    // after every load).
    int32_t shader[3] = {-1, -1, -1};
    int32_t drawGlow = -1, glowMinMax = -1, glowCol = -1, drawOutline = -1, outlineThresh = -1, outlineCol = -1,
            coreThresh = -1, coreCol = -1;
    int32_t blurMinMax = -1, blurCol = -1;
};
SDFShaders g_sdf;
int32_t g_activeKind = -1;
uint32_t g_savedSampler[2] = {};
uint32_t g_generation = 0;  // of the shader table the handles were found in

// The handles again when the shader table changed since they were found.
void Refresh() {
    if (g_generation != Shader_TableGeneration()) Font_InitSDFShaders();
}
int32_t g_savedStage = -1;

// The lowest byte becomes the first component and the top byte is ignored, as opacity comes
// separately in alpha: 0xFF8000 with alpha 1 gives about (0, 0.502, 1, 1).
void Colour(int32_t handle, uint32_t colour, float alpha) {
    const double v[4] = {double(colour & 0xFF) / 255.0, double((colour >> 8) & 0xFF) / 255.0,
                         double((colour >> 16) & 0xFF) / 255.0, double(alpha)};
    Shader_SetUniformFloats(handle, 4, v);
}

void One(int32_t handle, double v) { Shader_SetUniformFloats(handle, 1, &v); }

void Two(int32_t handle, double a, double b) {
    const double v[2] = {a, b};
    Shader_SetUniformFloats(handle, 2, v);
}

}  // namespace font_sdf_cpp

void Font_InitSDFShaders() {
    using namespace font_sdf_cpp;
    g_sdf = SDFShaders{};
    g_activeKind = -1;
    // Recorded even when a shader turns out to be missing, so a failed search is not repeated
    // until the table changes.
    g_generation = Shader_TableGeneration();
    const char* const names[3] = {"__qz_sdf_shader", "__qz_sdf_effect_shader", "__qz_sdf_blur_shader"};
    for (int k = 0; k < 3; ++k) g_sdf.shader[k] = Shader_FindByName(names[k]);
    if (const ShaderRecord* e = Shader_FromIndex(g_sdf.shader[1])) {
        g_sdf.drawGlow = Shader_GetUniform(e, "zv_SDF_DrawGlow");
        g_sdf.glowMinMax = Shader_GetUniform(e, "zv_SDF_Glow_MinMax");
        g_sdf.glowCol = Shader_GetUniform(e, "zv_SDF_Glow_Col");
        g_sdf.drawOutline = Shader_GetUniform(e, "zv_SDF_DrawOutline");
        g_sdf.outlineThresh = Shader_GetUniform(e, "zv_SDF_Outline_Thresh");
        g_sdf.outlineCol = Shader_GetUniform(e, "zv_SDF_Outline_Col");
        g_sdf.coreThresh = Shader_GetUniform(e, "zv_SDF_Core_Thresh");
        g_sdf.coreCol = Shader_GetUniform(e, "zv_SDF_Core_Col");
    }
    if (const ShaderRecord* b = Shader_FromIndex(g_sdf.shader[2])) {
        g_sdf.blurMinMax = Shader_GetUniform(b, "zv_SDF_Blur_MinMax");
        g_sdf.blurCol = Shader_GetUniform(b, "zv_SDF_Blur_Col");
    }
}

const ShaderRecord* Font_SDFShader(int32_t kind) {
    using namespace font_sdf_cpp;
    Refresh();
    return kind >= 0 && kind < 3 ? Shader_FromIndex(g_sdf.shader[kind]) : nullptr;
}

int32_t Font_ActiveSDFKind() {
    using namespace font_sdf_cpp;
    return g_activeKind;
}

bool Font_NeedsShadowPass(const CFontZV* font, const FontEffects* effects) {
    if (!font) return false;
    const FontEffects& e = effects ? *effects : font->effects;
    return !Shader_Applied() && font->sdfEnabled && e.enabled && e.dropShadowEnable;
}

void Font_BeginSDFDraw(CFontZV* font, bool shadowPass, const FontEffects* effects) {
    using namespace font_sdf_cpp;
    if (!font) return;
    if (font->cache && font->sdfSpread != Font_DefaultSpread() && !Font_SetFreeTypeSpread(font->sdfSpread))
        DebugConsole.Output("Could not set spread value of %d for SDF rendering of font %s\n", font->sdfSpread,
                            font->name.empty() ? "unknown" : font->name.c_str());
    const FontEffects& e = effects ? *effects : font->effects;
    if (Shader_Applied()) return;
    Refresh();
    // A shadow pass whose effects have no drop shadow falls back to kind 1.
    const int32_t kind = !e.enabled ? 0 : (shadowPass && e.dropShadowEnable) ? 2 : 1;
    ShaderRecord* shader = Shader_FromIndex(g_sdf.shader[kind]);
    // With no pass running and no shader found, g_activeKind stays -1, which makes the matching
    // Font_EndSDFDraw do nothing.
    if (!shader || g_activeKind >= 0) return;
    Shader_SetPending(shader);
    Shader_Apply();
    // T turns a distance from the outline into a field value: the outline is 0.5 and greater
    // distances give lower values. With spread 8, k is 1/16, so distance 0 gives 0.5, 4 gives 0.25
    // and 8 gives 0, which is clamped to 0.001. The max keeps a spread of 0 from dividing by zero.
    const float k = 1.0f / (2.0f * float(std::max(font->sdfSpread, 1)));
    auto T = [k](float d) { return double(std::clamp(1.0f - (d * k + 0.5f), 0.001f, 0.9999f)); };
    if (kind == 1) {
        One(g_sdf.drawGlow, e.glowEnable ? 1 : 0);
        // The end distance goes first because the farther one has the lower threshold: start 0 and
        // end 4 at spread 8 and thickness 0 give (0.25, 0.5).
        Two(g_sdf.glowMinMax, T(e.thickness + e.glowEnd), T(e.thickness + e.glowStart));
        Colour(g_sdf.glowCol, e.glowColour, e.glowAlpha);
        One(g_sdf.drawOutline, e.outlineEnable ? 1 : 0);
        One(g_sdf.outlineThresh, T(e.thickness + e.outlineDistance));
        Colour(g_sdf.outlineCol, e.outlineColour, e.outlineAlpha);
        One(g_sdf.coreThresh, T(e.thickness));
        Colour(g_sdf.coreCol, e.coreColour, e.coreAlpha);
    } else if (kind == 2) {
        // Softness is split evenly around the thickness: 4 at spread 8 and thickness 0 gives 0.375
        // and 0.625. The upper value is not clamped, so a large softness can take it past 1.
        const float h = e.dropShadowSoftness / 2;
        Two(g_sdf.blurMinMax, T(e.thickness + h), double(1.0f - ((e.thickness - h) * k + 0.5f)));
        Colour(g_sdf.blurCol, e.dropShadowColour, e.dropShadowAlpha);
    }
    g_savedStage = std::max(shader->baseTextureStage, 0);
    for (int i = 0; i < 2; ++i) {
        g_savedSampler[i] = RenderStateManager::GetSamplerState(g_savedStage, i);
        RenderStateManager::SetSamplerState(g_savedStage, i, 1);
    }
    // Set last, once the shader and both saved states are in place, since this is what tells
    // Font_EndSDFDraw that there is something to undo.
    g_activeKind = kind;
}

void Font_EndSDFDraw() {
    using namespace font_sdf_cpp;
    if (g_activeKind < 0) return;
    for (int i = 0; i < 2; ++i) RenderStateManager::SetSamplerState(g_savedStage, i, g_savedSampler[i]);
    Shader_SetPending(nullptr);
    Shader_Apply();
    g_activeKind = -1;
}
