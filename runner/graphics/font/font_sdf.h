// Text in distance-field fonts drawn through the data file's three font shaders: the plain one,
// the one with glow, outline and core colours, and the blurred one of the drop shadow.
#pragma once

#include <cstdint>

class CFontZV;
struct FontEffects;
struct ShaderRecord;

// Finds the three shaders by name and their uniforms; a missing one stays none, and text in SDF
// fonts then draws with whatever shader is current. Done again by itself whenever the shader
// table has been read anew since.
void Font_InitSDFShaders();
// The shader of a kind (0 plain, 1 effects, 2 drop shadow), null when the data file has none.
const ShaderRecord* Font_SDFShader(int32_t kind);

// effects null: the font's own. True when text in the font is drawn twice, the drop shadow first.
bool Font_NeedsShadowPass(const CFontZV* font, const FontEffects* effects);
// Before each pass of text in an SDF font: the shader for the pass with its uniforms, linear
// filtering on its base texture's stage. Nothing while a user shader is applied.
void Font_BeginSDFDraw(CFontZV* font, bool shadowPass, const FontEffects* effects);
// After the pass: the sampler states back and no shader.
void Font_EndSDFDraw();
// The kind being drawn, -1 for none.
int32_t Font_ActiveSDFKind();

// Runs draw(x, y) once per pass of a text in the font: the shadow pass at the drop-shadow offset
// first when there is one, each pass bracketed by the SDF shaders for SDF fonts.
template <class Draw>
void Font_DrawPasses(CFontZV* font, const FontEffects* effects, bool sdf, float shadowX, float shadowY, Draw draw) {
    const bool shadow = Font_NeedsShadowPass(font, effects);
    for (int pass = shadow ? 0 : 1; pass < 2; ++pass) {
        if (sdf) Font_BeginSDFDraw(font, pass == 0, effects);
        if (pass == 0)
            draw(shadowX, shadowY);
        else
            draw(0.0f, 0.0f);
        if (sdf) Font_EndSDFDraw();
    }
}
