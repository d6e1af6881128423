// Shader assets drawing on OpenGL through EGL with no display (Mesa's llvmpipe): a shader read
// from a "SHDR" chunk, its uniforms set through the built-ins, compared with a golden PNG in
// tests/graphics/golden (RUNNER_UPDATE_GOLDEN=1 writes it instead).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "runner/datafile/data_file.h"
#include "runner/datafile/texture_page_chunks.h"
#include "runner/graphics/draw_primitives.h"
#include "runner/graphics/gl/egl_context.h"
#include "runner/graphics/gl/gl_device.h"
#include "runner/graphics/graphics_builtin_support.h"
#include "runner/graphics/graphics_depth.h"
#include "runner/graphics/image_decode.h"
#include "runner/graphics/matrix_store.h"
#include "runner/graphics/render_state_manager.h"
#include "runner/graphics/render_target.h"
#include "runner/graphics/shader_asset.h"
#include "runner/graphics/shader_builtins.h"
#include "runner/graphics/state_manager.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"
#include "runner/graphics/textured_quad.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/graphics/view_2d.h"
#include "runner/script/value/ref_string.h"
#include "tests/instance/chunk_image.h"
#include "tests/support/builtin_call.h"
#include "tests/support/gl_golden.h"
#include "tests/support/runtime_harness.h"
#include "tools/datafile/shader_chunks.h"

namespace {

// A shader that transforms by the built-in matrices, moves every vertex by a uniform offset and
// multiplies the texture and vertex colour by a tint and by one of two weights.
ShaderChunkRecord TintShader() {
    ShaderProgramBlob vertex, pixel;
    vertex.buffers = {{"VSConstants", 0, 336}};
    vertex.vars = {{"zv_Matrices", 0, 0, 320, 3, 4, 4, 5}, {"u_offset", 0, 320, 8, 3, 2, 1, 0}};
    vertex.inputs = {{"POSITION", 0}, {"COLOR", 0}, {"TEXCOORD", 0}};
    vertex.code =
        "#version 330 core\n"
        "layout(std140) uniform VSConstants { mat4 zv_Matrices[5]; vec2 u_offset; };\n"
        "layout(location = 0) in vec3 in_Position;\n"
        "layout(location = 1) in vec4 in_Colour;\n"
        "layout(location = 2) in vec2 in_TextureCoord;\n"
        "out vec4 v_colour;\nout vec2 v_uv;\n"
        "void main() {\n"
        "    v_colour = in_Colour;\n    v_uv = in_TextureCoord;\n"
        "    gl_Position = zv_Matrices[4] * vec4(in_Position.xy + u_offset, in_Position.z, 1.0);\n"
        "}\n";
    pixel.buffers = {{"PSConstants", 0, 48}};
    pixel.vars = {{"u_tint", 0, 0, 16, 3, 4, 1, 0}, {"u_weights", 0, 16, 20, 3, 1, 1, 2}};
    pixel.samplers = {{"zv_BaseTexture", 0}};
    pixel.code =
        "#version 330 core\n"
        "layout(std140) uniform PSConstants { vec4 u_tint; float u_weights[2]; };\n"
        "uniform sampler2D zv_BaseTexture;\n"
        "in vec4 v_colour;\nin vec2 v_uv;\nout vec4 result;\n"
        "void main() { result = texture(zv_BaseTexture, v_uv) * v_colour * u_tint * u_weights[1]; }\n";
    ShaderChunkRecord r;
    r.name = "shd_tint";
    r.vertex = vertex.Build();
    r.pixel = pixel.Build();
    r.attributes = {"in_Position", "in_Colour", "in_TextureCoord"};
    return r;
}

class ShaderGLTest : public test_support::GLGolden<64>, public BuiltinCaller {
protected:
    void SetUp() override {
        GLGolden::SetUp();
        if (IsSkipped()) return;
        runtime.emplace(&clock);
        Shader_RegisterFunctions();
    }
    void TearDown() override {
        if (device_) {
            Release();
            Shader_ClearTable();
            DataFile_Release();
        }
        GLGolden::TearDown();
        runtime.reset();
    }
    RValue Array(std::vector<double> values) {
        RValue r;
        r.InitUndefined();
        Value_MakeRealArray(&r, int32_t(values.size()), values.data());
        return Keep(r);
    }
    // A 16 x 16 page in opaque quadrants: red, green, blue and white.
    int32_t MakePage() {
        std::vector<uint8_t> rgba(16 * 16 * 4);
        const uint8_t colours[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const int quadrant = (y >= 8) * 2 + (x >= 8);
                std::copy(colours[quadrant], colours[quadrant] + 4, &rgba[size_t(y * 16 + x) * 4]);
            }
        return PageFromPixels(rgba, 16, 16);
    }

    FakeClock clock;
    std::optional<test_support::RuntimeHarness> runtime;
    std::vector<uint8_t> image_;
};

TEST_F(ShaderGLTest, AShaderAssetDrawsWithTheUniformsTheBuiltinsSet) {
    DataFileBuilder b;
    b.Gen8(DataFileBuilder::Header{});
    WriteShaders(b, {TintShader()});
    image_ = b.Build();
    ASSERT_TRUE(frame_test::ReadChunk(image_, "SHDR", Shader_LoadChunk));
    ASSERT_TRUE(Call("shader_is_compiled", {Num(0)}).real) << Shader_FromIndex(0)->error;
    const int32_t page = MakePage();
    RenderStateManager::SetRenderState(12, 0);

    // Left: the page as it is (tint white, weight 1); right: shifted down 8 pixels, green
    // channel dropped, at half weight.
    Call("shader_set", {Num(0)});
    const double tint = Call("shader_get_uniform", {Num(0), Str("u_tint")}).real;
    const double weights = Call("shader_get_uniform", {Num(0), Str("u_weights")}).real;
    const double offset = Call("shader_get_uniform", {Num(0), Str("u_offset")}).real;
    ASSERT_GE(tint, 0);
    ASSERT_GE(weights, 0);
    ASSERT_GE(offset, 0);
    Call("shader_set_uniform_f", {Num(tint), Num(1), Num(1), Num(1), Num(1)});
    Call("shader_set_uniform_f_array", {Num(weights), Array({0, 1})});
    Call("shader_set_uniform_f", {Num(offset), Num(0), Num(0)});
    ASSERT_TRUE(Texture_DrawExt(page, 0, 0, 4, 4, 1, 1, 0, 0xFFFFFF, 1));
    Call("shader_set_uniform_f", {Num(tint), Num(1), Num(0), Num(1), Num(1)});
    Call("shader_set_uniform_f_array", {Num(weights), Array({0, 0.5})});
    Call("shader_set_uniform_f", {Num(offset), Num(0), Num(8)});
    ASSERT_TRUE(Texture_DrawExt(page, 0, 0, 36, 4, 1, 1, 0, 0xFFFFFF, 1));
    // Then the built-in pair again: a plain blue rectangle.
    Call("shader_reset", {});
    Draw_RectangleColour(4, 44, 59, 59, 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, false);
    const auto pixels = Read();

    const uint8_t* red = Pixel(pixels, 6, 6);
    EXPECT_EQ(red[0], 255);
    EXPECT_EQ(red[1], 0);
    const uint8_t* white = Pixel(pixels, 16, 16);
    EXPECT_EQ(white[1], 255);
    // Moved 8 down by the offset, its top rows left as the clear colour.
    EXPECT_EQ(Pixel(pixels, 40, 6)[0], 0x20);
    const uint8_t* halfWhite = Pixel(pixels, 48, 24);  // white, green dropped, halved
    EXPECT_NEAR(halfWhite[0], 128, 1);
    EXPECT_EQ(halfWhite[1], 0);
    EXPECT_NEAR(halfWhite[2], 128, 1);
    EXPECT_EQ(Pixel(pixels, 30, 50)[2], 255);
    // One step of tolerance: the half weight's rounding may differ between Mesa versions.
    ExpectGolden("shader_uniforms", pixels, 1);
}

TEST_F(ShaderGLTest, EveryShaderOfTheGamesDataFileCompiles) {
    std::ifstream in(GAME_DATA_FILE, std::ios::binary);
    if (!in) GTEST_SKIP() << "the game's data file is not built";
    image_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    ASSERT_TRUE(frame_test::ReadChunk(image_, "SHDR", Shader_LoadChunk));
    ASSERT_GE(Shader_Count(), 4);  // the game's own and the font shaders
    for (int32_t i = 0; i < Shader_Count(); ++i) {
        const ShaderRecord* r = Shader_FromIndex(i);
        EXPECT_FALSE(r->hasError) << r->name << ": " << r->error;
        EXPECT_NE(Shader_Device(r->deviceIndex), nullptr) << r->name;
    }
    EXPECT_GE(Shader_FindByName("__qz_sdf_blur_shader"), 0);
    // The game's uniforms, by the names its code looks up.
    EXPECT_GE(Shader_GetUniform(Shader_FromIndex(Shader_FindByName("shWhite")), "alpha"), 0);
    EXPECT_GE(Shader_GetUniform(Shader_FromIndex(Shader_FindByName("shDrawArea")), "u_borders"), 0);
    // At the indices its code sets them by (absent entries would take no slot).
    EXPECT_EQ(Shader_FindByName("shWhite"), 2);
    EXPECT_EQ(Shader_FindByName("shBloom"), 6);
    EXPECT_EQ(Shader_FindByName("shDrawArea"), 9);
}

}  // namespace
