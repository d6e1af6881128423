// Text in distance-field fonts on the recording device: which of the three font shaders each pass
// uses, the uniforms written for the font's effects, the drop-shadow pass and what a user shader
// in force changes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runner/datafile/data_file.h"
#include "runner/graphics/font/font_sdf.h"
#include "runner/graphics/render_state_manager.h"
#include "runner/graphics/shader_asset.h"
#include "tests/graphics/font/font_fixture.h"
#include "tests/graphics/graphics_fixture.h"
#include "tools/datafile/font_shaders.h"

namespace font_test {
namespace font_sdf_test {

class FontSDFTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        // The glyph sheet: page 0, 64 x 16.
        ASSERT_EQ(TexturePage_AddDeviceTexture(Texture(), 64, 16), 0);
        FontRecord f = FixedFont("AB", 6, 9);
        f.sdfSpread = 8;
        DataFileBuilder b;
        DataFileBuilder::Header header;
        header.version = 17;
        b.Gen8(header);
        DataFileBuilder::PageEntry entry;
        entry.width = entry.targetWidth = entry.boundingWidth = 64;
        entry.height = entry.targetHeight = entry.boundingHeight = 16;
        f.hasPage = true;
        f.page = b.Tpag({entry})[0];
        WriteFonts(b, {f}, 17);
        std::vector<ShaderChunkRecord> shaders = FontDistanceFieldShaders();
        shaders.push_back(shaders[0]);
        shaders.back().name = "shd_user";
        WriteShaders(b, shaders);
        image_ = b.Build();
        ASSERT_TRUE(frame_test::ReadChunk(image_, "TPAG", TPAG_Load));
        TexturePage_LoadFileEntries();
        const auto [fontAt, fontLength] = frame_test::FindChunk(image_, "FONT");
        ASSERT_TRUE(Font_LoadChunk(image_.data() + fontAt, fontLength));
        const auto [at, length] = frame_test::FindChunk(image_, "SHDR");
        ASSERT_TRUE(Shader_LoadChunk(image_.data() + at, length));
        Font_InitSDFShaders();
        font = Font_FromIndex(0);
        ASSERT_NE(font, nullptr);
        ASSERT_TRUE(font->sdfEnabled);
        Text_SetFont(0);
    }
    void TearDown() override {
        Text_ResetState();
        Font_DeleteAll();
        Shader_ClearTable();
        Font_InitSDFShaders();
        DataFile_Release();
        Texture_DeleteAll();
        GraphicsTest::TearDown();
    }
    // The shadow floats of a uniform of the applied shader.
    std::vector<float> Floats(const char* name, size_t n) {
        std::vector<float> out(n);
        const ShaderRecord* r = Shader_Applied();
        std::memcpy(out.data(), Shader_Device(r->deviceIndex)->UniformData(Shader_GetUniform(r, name)), n * 4);
        return out;
    }
    // The program of each draw since the log was cleared.
    std::vector<uint32_t> Programs() {
        std::vector<uint32_t> out;
        for (const auto& d : device.draws) out.push_back(d.program);
        return out;
    }
    uint32_t ProgramOf(int32_t kind) { return Shader_Device(Font_SDFShader(kind)->deviceIndex)->program; }

    CFontZV* font = nullptr;
    std::vector<uint8_t> image_;
};

TEST_F(FontSDFTest, EachPassUsesItsShaderAndPutsTheDefaultBack) {
    ASSERT_NE(Font_SDFShader(0), nullptr);
    ASSERT_NE(Font_SDFShader(1), nullptr);
    ASSERT_NE(Font_SDFShader(2), nullptr);
    struct Case {
        const char* what;
        bool effects, shadow;
        std::vector<int32_t> kinds;  // the shader of each pass
    };
    const Case cases[] = {
        {"no effects", false, true, {0}},
        {"effects", true, false, {1}},
        {"effects with a drop shadow", true, true, {2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        font->effects.enabled = c.effects;
        font->effects.dropShadowEnable = c.shadow;
        font->effects.dropShadowOffsetX = 3;
        device.ClearLog();
        Text_Draw(10, 10, "AB", -1, -1);
        VertexBuilder_Flush();
        std::vector<uint32_t> expected;
        for (int32_t kind : c.kinds) expected.push_back(ProgramOf(kind));
        EXPECT_EQ(Programs(), expected);
        EXPECT_EQ(Shader_Applied(), nullptr);
        EXPECT_EQ(Font_ActiveSDFKind(), -1);
        if (c.kinds.size() == 2) {
            // The shadow pass is drawn 3 pixels to the right of the normal one.
            float first, second;
            std::memcpy(&first, device.draws[0].vertices.data() + 12, 4);
            std::memcpy(&second, device.draws[1].vertices.data() + 12, 4);
            EXPECT_EQ(first - second, 3);
        }
    }
    // Linear filtering on the shader's stage while a pass draws; the old states afterwards.
    RenderStateManager::SetSamplerState(0, 0, 0);
    Font_BeginSDFDraw(font, false, nullptr);
    EXPECT_EQ(RenderStateManager::GetSamplerState(0, 0), 1u);
    Font_EndSDFDraw();
    EXPECT_EQ(RenderStateManager::GetSamplerState(0, 0), 0u);
}

TEST_F(FontSDFTest, TheEffectUniformsComeFromTheFontsSpreadAndEffects) {
    // spread 8: k = 1/16 and T(d) = 1 - (d / 16 + 0.5), clamped to 0.001 .. 0.9999.
    FontEffects& e = font->effects;
    e.enabled = true;
    e.thickness = 1;
    e.glowEnable = true;
    e.glowStart = 2, e.glowEnd = 20;
    e.glowColour = 0x0000FF, e.glowAlpha = 0.5f;
    e.outlineEnable = true;
    e.outlineDistance = 3;
    e.outlineColour = 0x00FF00;
    e.coreColour = 0xFF0000, e.coreAlpha = 0.25f;
    Font_BeginSDFDraw(font, false, nullptr);
    EXPECT_EQ(Floats("zv_SDF_DrawGlow", 1)[0], 1);
    EXPECT_EQ(Floats("zv_SDF_Glow_MinMax", 2), (std::vector<float>{0.001f, 1 - (3 / 16.0f + 0.5f)}));
    EXPECT_EQ(Floats("zv_SDF_Glow_Col", 4), (std::vector<float>{1, 0, 0, 0.5f}));
    EXPECT_EQ(Floats("zv_SDF_DrawOutline", 1)[0], 1);
    EXPECT_EQ(Floats("zv_SDF_Outline_Thresh", 1)[0], 0.25f);
    EXPECT_EQ(Floats("zv_SDF_Outline_Col", 4), (std::vector<float>{0, 1, 0, 1}));
    EXPECT_EQ(Floats("zv_SDF_Core_Thresh", 1)[0], 1 - (1 / 16.0f + 0.5f));
    EXPECT_EQ(Floats("zv_SDF_Core_Col", 4), (std::vector<float>{0, 0, 1, 0.25f}));
    Font_EndSDFDraw();

    // The shadow: h = softness / 2; the upper bound is not clamped.
    e.dropShadowEnable = true;
    e.dropShadowSoftness = 40;
    e.dropShadowColour = 0x808080;
    Font_BeginSDFDraw(font, true, nullptr);
    EXPECT_EQ(Floats("zv_SDF_Blur_MinMax", 2), (std::vector<float>{0.001f, 1 - ((1 - 20) / 16.0f + 0.5f)}));
    EXPECT_EQ(Floats("zv_SDF_Blur_Col", 4), (std::vector<float>{128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1}));
    Font_EndSDFDraw();
}

TEST_F(FontSDFTest, AUserShaderInForceDrawsTheTextItself) {
    font->effects.enabled = true;
    font->effects.dropShadowEnable = true;
    ShaderRecord* user = Shader_FromIndex(Shader_FindByName("shd_user"));
    Shader_Set(user->index);
    EXPECT_FALSE(Font_NeedsShadowPass(font, nullptr));
    device.ClearLog();
    Text_Draw(10, 10, "AB", -1, -1);
    VertexBuilder_Flush();
    EXPECT_EQ(Programs(), (std::vector<uint32_t>{Shader_Device(user->deviceIndex)->program}));
    EXPECT_EQ(Shader_Applied(), user);
    Shader_Reset();
    // A font without the SDF flag never needs the shadow pass, effects or not.
    font->sdfEnabled = false;
    EXPECT_FALSE(Font_NeedsShadowPass(font, nullptr));
    // Effects handed in replace the font's own.
    font->sdfEnabled = true;
    FontEffects none;
    EXPECT_FALSE(Font_NeedsShadowPass(font, &none));
    EXPECT_TRUE(Font_NeedsShadowPass(font, nullptr));
}

}  // namespace font_sdf_test
}  // namespace font_test
