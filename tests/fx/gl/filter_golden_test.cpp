// Filters on OpenGL through EGL with no display: an effect layer filtering everything drawn
// before it, and a single-layer filter over its own layer only, both through a shader whose
// parameter comes from the effect object.
#include <gtest/gtest.h>

#include "runner/graphics/draw_primitives.h"
#include "runner/graphics/shader.h"
#include "runner/graphics/surface.h"
#include "runner/graphics/textured_quad.h"
#include "tests/fx/fx_fixture.h"
#include "tests/graphics/shader_blob.h"
#include "tests/support/gl_golden.h"

namespace fx_test {
namespace filter_golden_test {

// g_Mix 0 leaves the colours, 1 inverts them; the layer's pixels arrive premultiplied.
constexpr const char* kPixel =
        "#version 330 core\n"
        "layout(std140) uniform PSConstants { float g_Mix; float zv_pPreMultiplyAlpha; };\n"
        "uniform sampler2D zv_BaseTexture;\n"
        "in vec2 uv;\nout vec4 result;\n"
        "void main() {\n"
        "  vec4 c = texture(zv_BaseTexture, uv);\n"
        "  float white = zv_pPreMultiplyAlpha > 0.5 ? c.a : 1.0;\n"
        "  result = vec4(mix(c.rgb, vec3(white) - c.rgb, g_Mix), c.a);\n"
        "}\n";
constexpr const char* kVertex =
        "#version 330 core\n"
        "layout(location = 0) in vec3 inPos;\nlayout(location = 1) in vec4 inColour;\n"
        "layout(location = 2) in vec2 inUV;\nout vec2 uv;\n"
        "void main() { uv = inUV; gl_Position = vec4(inPos.xy, 0.5, 1.0); }\n";

ShaderRecord& InvertShader() {
    static ShaderRecord record;
    return record;
}

class FilterGolden : public test_support::GLGolden<64, FxWorld> {
protected:
    void SetUp() override {
        GLGolden::SetUp();
        if (IsSkipped()) return;
        Graphics_SetViewport(0, 0, kSize, kSize);
        Graphics_SetView2D(0, 0, kSize, kSize, 0);
        Surface_Reset();
        ShaderBlob vertex, pixel;
        vertex.inputs = {{"POSITION", 0}, {"COLOR", 0}, {"TEXCOORD", 0}};
        vertex.code = kVertex;
        pixel.buffers = {{"PSConstants", 0, 16}};
        pixel.vars = {{"g_Mix", 0, 0, 4, 3, 1, 1, 0}, {"zv_pPreMultiplyAlpha", 0, 4, 4, 3, 1, 1, 0}};
        pixel.samplers = {{"zv_BaseTexture", 0}};
        pixel.code = kPixel;
        vs_ = vertex.Build();
        ps_ = pixel.Build();
        ShaderRecord& record = InvertShader();
        record = ShaderRecord{};
        record.name = "invert_shader";
        record.vertexBlob = vs_.data();
        record.vertexBlobSize = vs_.size();
        record.pixelBlob = ps_.data();
        record.pixelBlobSize = ps_.size();
        ASSERT_TRUE(Shader_Compile(record)) << record.error;
        g_FxServices.findShader = [](const char* name) -> const ShaderRecord* {
            return std::string(name) == "invert_shader" ? &InvertShader() : nullptr;
        };
        Define("invert", R"({"name":"invert","type":"filter","parameters":[
            {"name":"g_Mix","type":"float","elements":1,"default":1}]})");
        frame_ = Surface_Create(kSize, kSize, -1, 6);
        ASSERT_TRUE(Surface_PushTarget(0, frame_));
        Draw_Clear(0x202020);
        // What lies below the layer: a red band across the top half.
        Draw_SetColour(0x0000FF);
        Draw_Rectangle(0, 0, 63, 31, false);
    }
    void TearDown() override {
        if (device_) {
            Shader_SetCurrent(nullptr);
            Shader_DeleteAll();
            Surface_Reset();
        }
        GLGolden::TearDown();
    }
    FilterHost* Filter(bool singleLayer) {
        const RValue fx = Call("fx_create", {Str("invert")});
        if (singleLayer) Call("fx_set_single_layer", {fx, Num(1)});
        EffectInstance* instance = EffectInstance_FromValue(fx);
        return instance ? static_cast<FilterHost*>(instance->effectObject) : nullptr;
    }
    // The layer's own content: a green square over the band's lower edge.
    static void LayerContent() {
        Draw_SetColour(0x00FF00);
        Draw_Rectangle(16, 16, 47, 47, false);
    }
    // The frame surface on the window, then the pixels.
    std::vector<uint8_t> Frame() {
        VertexBuilder_Flush();
        Surface_ResetTarget();
        Draw_Clear(0x000000);
        Surface_Draw(frame_, 0, 0);
        return Read();
    }

    std::vector<uint8_t> vs_, ps_;
    int32_t frame_ = -1;
};

TEST_F(FilterGolden, AnEffectLayerFiltersEverythingDrawnBeforeIt) {
    FilterHost* filter = Filter(false);
    ASSERT_NE(filter, nullptr);
    LayerContent();
    filter->BeginLayer(8, 0);  // not single layer: nothing to bracket
    filter->ApplyFilter(8, 0);
    const auto pixels = Frame();
    // Inverted: the band cyan, the square magenta, the background light grey.
    EXPECT_EQ(Pixel(pixels, 4, 4)[0], 0);
    EXPECT_EQ(Pixel(pixels, 4, 4)[2], 255);
    EXPECT_EQ(Pixel(pixels, 32, 40)[1], 0);
    EXPECT_EQ(Pixel(pixels, 4, 60)[0], 0xDF);
    ExpectGolden("effect_layer_filter", pixels, 0);
}

TEST_F(FilterGolden, ASingleLayerFilterTouchesItsLayerAlone) {
    FilterHost* filter = Filter(true);
    ASSERT_NE(filter, nullptr);
    filter->BeginLayer(8, 0);
    // Stage 0 bound again as the state manager has it: the OpenGL device leaves the texture of a
    // surface it has just made bound on stage 0 behind the manager's back, where the colour
    // primitives drawn into that very surface would read it.
    GR_BindTexture(0, StateManager::BoundTexture(0), true);
    LayerContent();
    filter->ApplyFilter(8, 0);
    Draw_SetColour(0xFF0000);  // after the layer: drawn as it is
    Draw_Rectangle(0, 56, 7, 63, false);
    const auto pixels = Frame();
    EXPECT_EQ(Pixel(pixels, 4, 4)[0], 255) << "the band below the layer keeps its colour";
    EXPECT_EQ(Pixel(pixels, 32, 40)[0], 255) << "the square is inverted to magenta";
    EXPECT_EQ(Pixel(pixels, 32, 40)[1], 0);
    EXPECT_EQ(Pixel(pixels, 60, 60)[0], 0x20) << "the empty part of the layer adds nothing";
    EXPECT_EQ(Pixel(pixels, 4, 60)[2], 255);
    ExpectGolden("single_layer_filter", pixels, 0);
}

}  // namespace filter_golden_test
}  // namespace fx_test
