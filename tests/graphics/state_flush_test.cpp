/*
 * Sets render and sampler states by number, flushes them and compares what the recording device
 * received. The first test goes the whole way through a textured quad to a recorded draw; the
 * others flush the state manager directly. Setting a state marks its group in a dirty mask, and a
 * flush rebuilds marked groups and clears their bits, which the last two tests check through the
 * device's call log.
 */
#include "tests/graphics/graphics_fixture.h"

namespace {

using StateFlushTest = GraphicsTest;

TEST_F(StateFlushTest, BlendDepthAlphaTestAndSamplerStateReachTheDraw) {
    DeviceTexture* texture = Texture();
    RenderStateManager::SetRenderState(34, 3);  // source colour for alpha acts as source alpha
    RenderStateManager::SetRenderState(6, 9);
    // Bit 4 of 0x17 is dropped on the way: the draw's write mask reads 7.
    RenderStateManager::SetRenderState(24, 0x17);
    RenderStateManager::SetRenderState(1, 1);
    RenderStateManager::SetRenderState(9, 99);
    RenderStateManager::SetRenderState(5, 1);
    // The reference is given on a 0 to 255 scale and reaches the shader as a fraction: 51 / 255 =
    // 0.2.
    RenderStateManager::SetRenderState(10, 51);
    RenderStateManager::SetSamplerState(0, 0, 0);
    RenderStateManager::SetSamplerState(0, 2, 0);
    Quad(texture, 0, 0);
    VertexBuilder_Flush();
    ASSERT_EQ(device.draws.size(), 1u);
    const auto& d = device.draws[0];
    EXPECT_EQ(d.blend.srcAlpha, 5);
    EXPECT_EQ(d.blend.src, 9);
    EXPECT_EQ(d.blend.writeMask, 7);
    EXPECT_TRUE(d.depthStencil.depthEnable);
    EXPECT_EQ(d.depthStencil.depthFunc, 8);
    EXPECT_EQ(d.pixelMaterial.alphaTestEnable, 1u);
    EXPECT_FLOAT_EQ(d.pixelMaterial.alphaRef, 0.2f);
    EXPECT_FALSE(d.sampler0.magLinear);
    EXPECT_TRUE(d.sampler0.minLinear);
    EXPECT_TRUE(d.sampler0.wrapU);
    EXPECT_FALSE(d.sampler0.wrapV);
    EXPECT_EQ(d.texture, texture->gpu);
}

TEST_F(StateFlushTest, CullModesMapToFrontAndBack) {
    // Mode 7 stands for a value outside the known modes, which falls back to no culling.
    const std::pair<uint32_t, int32_t> cases[] = {{0, kCullNone}, {1, kCullFront}, {2, kCullBack}, {7, kCullNone}};
    for (auto [mode, cull] : cases) {
        GR_D3D_SetRenderState(8, mode);
        StateManager::Flush(true);
        EXPECT_EQ(device.rasterizer.cull, cull) << mode;
    }
}

TEST_F(StateFlushTest, FogRangeReciprocalIsOneWhenTheRangeIsEmpty) {
    GR_D3D_SetRenderState(17, FloatBits(10));
    GR_D3D_SetRenderState(18, FloatBits(10));
    StateManager::Flush(true);
    EXPECT_EQ(device.vertexMaterial.rcpFogRange, 1.0f);
    // A range of 14 - 10 = 4 gives 1 / 4 = 0.25; the equal ends above would have divided by zero.
    GR_D3D_SetRenderState(18, FloatBits(14));
    StateManager::Flush(true);
    EXPECT_EQ(device.vertexMaterial.rcpFogRange, 0.25f);
}

TEST_F(StateFlushTest, OnlyTheMarkedGroupsAreRebuilt) {
    GR_D3D_SetRenderState(12, 0);
    StateManager::Flush(true);
    EXPECT_EQ(device.calls, (std::vector<std::string>{"blend"}));
    StateManager::Flush(true);
    EXPECT_EQ(device.calls.size(), 1u);
}

TEST_F(StateFlushTest, AUserShaderDrawLeavesTheBuiltInConstantsForTheNextBuiltInDraw) {
    StateManager::DirtyMask() |= kDirtyConstants | kDirtyBlend;
    // With false the constants' bit stays set, so the next flush with true still sends them: four
    // calls on top of the blend one.
    StateManager::Flush(false);
    EXPECT_EQ(device.calls, (std::vector<std::string>{"blend"}));
    EXPECT_EQ(StateManager::DirtyMask(), uint32_t(kDirtyConstants));
    StateManager::Flush(true);
    EXPECT_EQ(device.calls.size(), 5u);
    EXPECT_EQ(StateManager::DirtyMask(), 0u);
}

}  // namespace
