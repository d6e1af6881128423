/*
 * Builds the chunk records of three distance-field text shaders: plain, with glow and outline, and
 * blurred. Each pixel program is put together from a shared GLSL head and its own main, then
 * Record pairs it with the standard vertex program. Where a program has a uniform block, its size
 * and member offsets are also listed by hand and must agree with the GLSL text.
 */
#include "tools/datafile/font_shaders.h"

#include <string>

namespace font_shaders_cpp {

// The distance of a texel is its alpha: 0.5 on the outline, more inside. w is the width of one
// pixel's step, so edges stay one pixel soft at any scale.
const char* kPixelHead =
    "#version 330 core\n"
    "uniform sampler2D zv_BaseTexture;\n"
    "in vec4 v_colour;\nin vec2 v_uv;\nout vec4 result;\n";

ShaderChunkRecord Record(const char* name, ShaderProgramBlob pixel) {
    // This has to match the sampler that kPixelHead declares. pixel is a copy, so the caller's
    // blob is unchanged.
    pixel.samplers = {{"zv_BaseTexture", 0}};
    ShaderChunkRecord r;
    r.name = name;
    r.vertex = ShaderStandardVertexProgram().Build();
    r.pixel = pixel.Build();
    r.attributes = {"in_Position", "in_Colour", "in_TextureCoord"};
    return r;
}

}  // namespace font_shaders_cpp

std::vector<ShaderChunkRecord> FontDistanceFieldShaders() {
    using namespace font_shaders_cpp;
    ShaderProgramBlob plain;
    // smoothstep needs its first edge below the second, so w is kept above 0 where d is flat. With
    // w at 0.1 the edge runs from 0.4 to 0.6, and a d of 0.5 gives half the alpha.
    plain.code = std::string(kPixelHead) +
                 "void main() {\n"
                 "    float d = texture(zv_BaseTexture, v_uv).a;\n"
                 "    float w = max(fwidth(d), 0.0001);\n"
                 "    result = vec4(v_colour.rgb, v_colour.a * smoothstep(0.5 - w, 0.5 + w, d));\n"
                 "}\n";

    ShaderProgramBlob effect;
    effect.buffers = {{"PSConstants", 0, 96}};
    // The offsets follow std140: a vec2 starts at a multiple of 8 and a vec4 at one of 16. So the
    // vec4 after the float at 36 goes to 48, and the last one, at 80, ends the block at 96.
    effect.vars = {{"zv_SDF_DrawGlow", 0, 0, 4, 3, 1, 1, 0},     {"zv_SDF_Glow_MinMax", 0, 8, 8, 3, 2, 1, 0},
                   {"zv_SDF_Glow_Col", 0, 16, 16, 3, 4, 1, 0},   {"zv_SDF_DrawOutline", 0, 32, 4, 3, 1, 1, 0},
                   {"zv_SDF_Outline_Thresh", 0, 36, 4, 3, 1, 1, 0}, {"zv_SDF_Outline_Col", 0, 48, 16, 3, 4, 1, 0},
                   {"zv_SDF_Core_Thresh", 0, 64, 4, 3, 1, 1, 0}, {"zv_SDF_Core_Col", 0, 80, 16, 3, 4, 1, 0}};
    // Painted from back to front: glow, then outline, then core. The switches are floats, hence
    // the comparison with 0.5.
    effect.code = std::string(kPixelHead) +
                  "layout(std140) uniform PSConstants {\n"
                  "    float zv_SDF_DrawGlow; vec2 zv_SDF_Glow_MinMax; vec4 zv_SDF_Glow_Col;\n"
                  "    float zv_SDF_DrawOutline; float zv_SDF_Outline_Thresh; vec4 zv_SDF_Outline_Col;\n"
                  "    float zv_SDF_Core_Thresh; vec4 zv_SDF_Core_Col;\n"
                  "};\n"
                  "void main() {\n"
                  "    float d = texture(zv_BaseTexture, v_uv).a;\n"
                  "    float w = max(fwidth(d), 0.0001);\n"
                  "    vec4 c = vec4(0.0);\n"
                  "    if (zv_SDF_DrawGlow > 0.5)\n"
                  "        c = vec4(zv_SDF_Glow_Col.rgb, zv_SDF_Glow_Col.a *\n"
                  "                 smoothstep(zv_SDF_Glow_MinMax.x, zv_SDF_Glow_MinMax.y, d));\n"
                  "    if (zv_SDF_DrawOutline > 0.5)\n"
                  "        c = mix(c, zv_SDF_Outline_Col,\n"
                  "                smoothstep(zv_SDF_Outline_Thresh - w, zv_SDF_Outline_Thresh + w, d));\n"
                  "    c = mix(c, zv_SDF_Core_Col * v_colour,\n"
                  "            smoothstep(zv_SDF_Core_Thresh - w, zv_SDF_Core_Thresh + w, d));\n"
                  "    result = vec4(c.rgb, c.a * v_colour.a);\n"
                  "}\n";

    ShaderProgramBlob blur;
    blur.buffers = {{"PSConstants", 0, 32}};
    blur.vars = {{"zv_SDF_Blur_MinMax", 0, 0, 8, 3, 2, 1, 0}, {"zv_SDF_Blur_Col", 0, 16, 16, 3, 4, 1, 0}};
    // max keeps the upper edge above the lower one when both limits are equal. Only the alpha of
    // v_colour is used here.
    blur.code = std::string(kPixelHead) +
                "layout(std140) uniform PSConstants { vec2 zv_SDF_Blur_MinMax; vec4 zv_SDF_Blur_Col; };\n"
                "void main() {\n"
                "    float d = texture(zv_BaseTexture, v_uv).a;\n"
                "    float a = smoothstep(zv_SDF_Blur_MinMax.x, max(zv_SDF_Blur_MinMax.y, zv_SDF_Blur_MinMax.x + 0.0001), d);\n"
                "    result = vec4(zv_SDF_Blur_Col.rgb, zv_SDF_Blur_Col.a * a * v_colour.a);\n"
                "}\n";
    return {Record("__qz_sdf_shader", plain), Record("__qz_sdf_effect_shader", effect),
            Record("__qz_sdf_blur_shader", blur)};
}
