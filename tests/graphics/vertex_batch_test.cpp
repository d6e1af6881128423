/*
 * Checks how the batch turns vertex runs into device draws. VertexBuilder_AllocVerts reserves
 * vertices under a key of texture, format, primitive kind and render state; except for strips, a
 * run with the key of the one before joins it, and a new key starts another draw.
 * VertexBuilder_Flush sends what is pending to the recording device, so the tests flush before
 * they read the log.
 */
#include "tests/graphics/graphics_fixture.h"

namespace {

using VertexBatchTest = GraphicsTest;

TEST_F(VertexBatchTest, RunsMergeAndBreakWhereTheirKeyChanges) {
    DeviceTexture* a = Texture();
    DeviceTexture* b = Texture();
    struct Case {
        const char* name;
        // A plain function pointer: the lambdas capture nothing, so the test and both textures are
        // passed in.
        void (*between)(VertexBatchTest&, DeviceTexture*, DeviceTexture*);
        size_t draws;
    };
    const Case cases[] = {
        {"same texture", [](VertexBatchTest& t, DeviceTexture* a, DeviceTexture*) { t.Quad(a, 40, 0); }, 1},
        {"texture change", [](VertexBatchTest& t, DeviceTexture*, DeviceTexture* b) { t.Quad(b, 40, 0); }, 2},
        {"blend mode",
         [](VertexBatchTest& t, DeviceTexture* a, DeviceTexture*) {
             RenderStateManager::SetBlendMode(1);
             t.Quad(a, 40, 0);
         },
         2},
        {"format",
         [](VertexBatchTest&, DeviceTexture* a, DeviceTexture*) {
             VertexBuilder_AllocVerts(kPrimTriangleList, a, kFormatColour, 3);
         },
         2},
        {"primitive kind",
         [](VertexBatchTest&, DeviceTexture* a, DeviceTexture*) {
             VertexBuilder_AllocVerts(kPrimLineList, a, kFormatTextured, 2);
         },
         2},
    };
    for (const Case& c : cases) {
        // Undoes the blend mode case, and the flush empties the batch into the log before it is
        // cleared, so no case inherits vertices.
        RenderStateManager::SetBlendMode(0);
        VertexBuilder_Flush();
        device.ClearLog();
        Quad(a, 0, 0);
        c.between(*this, a, b);
        VertexBuilder_Flush();
        EXPECT_EQ(device.draws.size(), c.draws) << c.name;
    }
}

TEST_F(VertexBatchTest, AStateChangeTakesEffectForTheNextBatchOnly) {
    DeviceTexture* t = Texture();
    Quad(t, 0, 0);
    // Both quads share a texture, so only the state change can split them. The first was queued
    // before it and must keep blending.
    RenderStateManager::SetRenderState(12, 0);
    Quad(t, 40, 0);
    VertexBuilder_Flush();
    ASSERT_EQ(device.draws.size(), 2u);
    EXPECT_TRUE(device.draws[0].blend.enable);
    EXPECT_FALSE(device.draws[1].blend.enable);
}

TEST_F(VertexBatchTest, AFanIsDrawnAsAListAndTooShortAFanDrawsNothing) {
    auto* v = static_cast<VertexColour*>(VertexBuilder_AllocVerts(kPrimTriangleFan, nullptr, kFormatColour, 6));
    // x carries the vertex number, so the output shows which vertex went where.
    for (int i = 0; i < 6; ++i) v[i] = {float(i), 0, 0, 0xFFFFFFFF};
    VertexBuilder_Flush();
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.draws[0].type, kPrimTriangleList);
    ASSERT_EQ(device.draws[0].count, 12);
    const auto* out = reinterpret_cast<const VertexColour*>(device.draws[0].vertices.data());
    // Each triangle starts at vertex 0: a fan of n gives 3 x (n - 2) vertices, here 12. Below
    // three there is no triangle.
    const int expected[12] = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(out[i].x, float(expected[i])) << i;
    for (int n : {0, 1, 2}) {
        device.ClearLog();
        VertexBuilder_AllocVerts(kPrimTriangleFan, nullptr, kFormatColour, n);
        VertexBuilder_Flush();
        EXPECT_TRUE(device.draws.empty()) << n;
    }
}

TEST_F(VertexBatchTest, StripsAreNeverMerged) {
    VertexBuilder_AllocVerts(kPrimTriangleStrip, nullptr, kFormatColour, 4);
    VertexBuilder_AllocVerts(kPrimTriangleStrip, nullptr, kFormatColour, 4);
    VertexBuilder_Flush();
    // One strip from both runs would gain triangles across the join.
    EXPECT_EQ(device.draws.size(), 2u);
    EXPECT_EQ(device.draws[1].type, kPrimTriangleStrip);
}

TEST_F(VertexBatchTest, OverflowGrowsTheMemoryForTheRunThatOverflowed) {
    // A full batch that cannot take 2000 more restarts sized for both runs.
    VertexBuilder_AllocVerts(kPrimTriangleList, nullptr, kFormatTextured, 2730);  // 65520 bytes: 64 KiB holds 2730
    // 4730 x 24 = 113520 bytes, so the next power of two is 131072.
    VertexBuilder_AllocVerts(kPrimTriangleList, nullptr, kFormatTextured, 2000);
    EXPECT_EQ(VertexBuilder_Stats().memoryBytes, 131072u);  // (2730 + 2000) * 24 rounded up
    VertexBuilder_Reset();
    VertexBuilder_AllocVerts(kPrimTriangleList, nullptr, kFormatTextured, 16384);  // 393216 -> 524288 bytes
    VertexBuilder_AllocVerts(kPrimTriangleList, nullptr, kFormatTextured, 5462);   // 21846 > capacity 21845
    // 5462 x 24 = 131088 needs less than the memory already held, which is not shrunk.
    EXPECT_EQ(VertexBuilder_Stats().memoryBytes, 524288u);  // past the limit: sized for 5462 alone
    VertexBuilder_Flush();
    // The last draw holds the second run alone, not joined to the 16384 before it.
    EXPECT_EQ(device.draws.back().count, 5462);
}

TEST_F(VertexBatchTest, ReleasedVerticesAreNotDrawn) {
    VertexBuilder_AllocVerts(kPrimTriangleList, nullptr, kFormatColour, 9);
    // 9 reserved less 3 given back leaves two triangles.
    VertexBuilder_ReleaseVerts(3);
    VertexBuilder_Flush();
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.draws[0].count, 6);
}

TEST_F(VertexBatchTest, FormatsChooseTheirShaderPair) {
    struct Case {
        int32_t format;
        bool lighting;
        GRShaderPair pair;
    };
    // Lighting matters only with the normal format: the textured case has it on and still gets the
    // plain textured pair.
    const Case cases[] = {{kFormatColour, false, kPairColour},
                          {kFormatTextured, true, kPairTextured},
                          {kFormatNormal, false, kPairNormalUnlit},
                          {kFormatNormal, true, kPairNormalLit}};
    for (const Case& c : cases) {
        device.ClearLog();
        RenderStateManager::SetLighting(c.lighting);
        VertexBuilder_AllocVerts(kPrimTriangleList, nullptr, c.format, 3);
        VertexBuilder_Flush();
        ASSERT_EQ(device.draws.size(), 1u);
        EXPECT_EQ(device.draws[0].pair, c.pair) << c.format;
    }
}

TEST_F(VertexBatchTest, AnUnknownFormatIsReportedAndDrawsNothing) {
    // Must exist before the calls whose messages it collects.
    platform_test::ConsoleCapture console;
    VertexBuilder_AllocVerts(kPrimTriangleList, nullptr, 0x1000005, 3);
    VertexBuilder_Flush();
    EXPECT_TRUE(device.draws.empty());
    EXPECT_NE(console.Text().find("Invalid vertex format: 0x1000005\n"), std::string::npos);
    EXPECT_NE(console.Text().find("Draw failed due to invalid input layout\n"), std::string::npos);
}

}  // namespace
