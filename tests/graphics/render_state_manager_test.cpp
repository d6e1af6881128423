/*
 * Checks the layer above the device's state block, which holds the wanted value of each numbered
 * slot and tracks which of them still have to be sent. Values set between draws stay here until a
 * draw or ApplyAll passes them down, so a change that is undone in time costs nothing. PushState
 * and PopState save and bring back the whole set on a stack of limited depth, with textures
 * restored only on request. The recording device's call list and bound textures show what actually
 * got through.
 */
#include "tests/graphics/graphics_fixture.h"

namespace {

using RenderStateManagerTest = GraphicsTest;

// Slot 12 starts at 1 and sampler kind 8 at 16, so the second call of each pair returns to the
// value already sent and must clear the dirty mark. The two quads share a texture and go out as
// one draw of 2 * 6 = 12 vertices.
TEST_F(RenderStateManagerTest, AValueSetAndSetBackBetweenDrawsSendsNothing) {
    RenderStateManager::SetRenderState(12, 0);
    EXPECT_NE(RenderStateManager::AnyDirty(), 0u);
    RenderStateManager::SetRenderState(12, 1);
    EXPECT_EQ(RenderStateManager::AnyDirty(), 0u);
    RenderStateManager::SetSamplerState(5, 8, 3);
    RenderStateManager::SetSamplerState(5, 8, 16);
    EXPECT_EQ(RenderStateManager::AnyDirty(), 0u);
    DeviceTexture* t = Texture();
    Quad(t, 0, 0);
    Quad(t, 40, 0);
    VertexBuilder_Flush();
    EXPECT_EQ(device.calls, (std::vector<std::string>{"texture 4x4", "update texture", "samplers 1", "draw 4 x12"}));
}

// The depth stops at 31, so pushes 32 and 33 each log a message. The first pop then gives 31, the
// value saved by the last push that raised the depth, and the 31st gives 1.
TEST_F(RenderStateManagerTest, ThirtyThreePushesAndPops) {
    platform_test::ConsoleCapture console;
    for (uint32_t i = 1; i <= 33; ++i) {
        RenderStateManager::SetRenderState(0, i);
        RenderStateManager::PushState();
    }
    EXPECT_EQ(RenderStateManager::StackDepth(), 31);
    EXPECT_EQ(console.Text(), "GPU state stack has run out of space\nGPU state stack has run out of space\n");
    // Entry 31 holds what push 33 saved, but no pop reaches it.
    for (uint32_t pop = 1; pop <= 31; ++pop) {
        RenderStateManager::PopState(false);
        EXPECT_EQ(RenderStateManager::GetRenderState(0), 32 - pop) << "pop " << pop;
    }
    platform_test::CapturedConsole().clear();
    RenderStateManager::SetRenderState(0, 77);
    // A pop at the bottom logs its message but still loads the lowest entry: slot 0 goes from 77
    // back to 1 while the depth stays 0.
    RenderStateManager::PopState(false);
    RenderStateManager::PopState(false);
    EXPECT_EQ(RenderStateManager::GetRenderState(0), 1u);
    EXPECT_EQ(RenderStateManager::StackDepth(), 0);
    EXPECT_EQ(console.Text(),
              "Attempting to drop below bottom of GPU state stack\nAttempting to drop below bottom of GPU state stack\n");
}

// The first push saves a and the second saves b. Only the last pop asks for textures, and it must
// put a back both on the device and in the manager's own record.
TEST_F(RenderStateManagerTest, PopRestoresTexturesOnlyWhenAsked) {
    DeviceTexture* a = Texture();
    DeviceTexture* b = Texture();
    GR_SetTexture(0, a);
    RenderStateManager::PushState();
    GR_SetTexture(0, b);
    RenderStateManager::PushState();
    RenderStateManager::PopState(false);
    EXPECT_EQ(device.bound[0], b->gpu);
    RenderStateManager::PopState(true);
    EXPECT_EQ(device.bound[0], a->gpu);
    EXPECT_EQ(RenderStateManager::GetTexture(0), a);
}

TEST_F(RenderStateManagerTest, AForgottenTextureInTheStackIsNotBoundAgain) {
    DeviceTexture* a = Texture();
    GR_SetTexture(1, a);
    RenderStateManager::PushState();
    // Forgetting has to clear the saved entries as well as the current slot. Otherwise the pop
    // below would bind a texture that its owner has already given up.
    RenderStateManager::ForgetTexture(a);
    EXPECT_EQ(RenderStateManager::GetTexture(1), nullptr);
    RenderStateManager::PopState(true);
    EXPECT_EQ(device.bound[1], nullptr);  // no white texture in this world
}

TEST_F(RenderStateManagerTest, PeekPrevStateReadsTheEntryBelowTheTop) {
    platform_test::ConsoleCapture console;
    EXPECT_EQ(RenderStateManager::PeekPrevState(6), 0u);
    EXPECT_EQ(console.Text(), "RenderStateManager::PeekPrevState() - state stack is empty so nothing to read\n");
    RenderStateManager::SetRenderState(6, 3);
    RenderStateManager::PushState();
    RenderStateManager::SetRenderState(6, 4);
    // The current value is 4; the peek returns the 3 that the push saved and leaves the stack as
    // it is. Slot 40 does not exist and reads 0 even with an entry present.
    EXPECT_EQ(RenderStateManager::PeekPrevState(6), 3u);
    EXPECT_EQ(RenderStateManager::PeekPrevState(40), 0u);
    RenderStateManager::PopState(false);
}

TEST_F(RenderStateManagerTest, BlendModesSetColourAndAlphaFactors) {
    // Each row is mode, source factor, destination factor. Slots 6 and 7 take the pair for colour,
    // and 34 and 35 take the same pair for alpha. The unknown mode 9 ends up with mode 0's
    // factors.
    const uint32_t cases[][3] = {{0, 5, 6}, {1, 5, 2}, {2, 5, 4}, {3, 1, 4}, {9, 5, 6}};
    for (const auto& c : cases) {
        RenderStateManager::SetBlendMode(int32_t(c[0]));
        EXPECT_EQ(RenderStateManager::GetRenderState(6), c[1]) << c[0];
        EXPECT_EQ(RenderStateManager::GetRenderState(7), c[2]) << c[0];
        EXPECT_EQ(RenderStateManager::GetRenderState(34), c[1]) << c[0];
        EXPECT_EQ(RenderStateManager::GetRenderState(35), c[2]) << c[0];
    }
}

TEST_F(RenderStateManagerTest, OutOfRangeSlotsReadZeroAndInterpolationFollowsStageZero) {
    // The last slot is 35, so this write is dropped and the read gives 0.
    RenderStateManager::SetRenderState(36, 5);
    EXPECT_EQ(RenderStateManager::GetRenderState(36), 0u);
    EXPECT_EQ(RenderStateManager::GetSamplerState(8, 0), 0u);
    EXPECT_EQ(RenderStateManager::GetSamplerState(0, 10), 0u);
    EXPECT_TRUE(Graphics_GetInterpolation());
    RenderStateManager::SetAllTexFilter(false);
    EXPECT_FALSE(Graphics_GetInterpolation());
    EXPECT_EQ(RenderStateManager::GetSamplerState(7, 1), 0u);
}

TEST_F(RenderStateManagerTest, ApplyAllSendsEveryStateToTheDeviceLayer) {
    RenderStateManager::SetRenderState(8, 2);
    // This call goes round the manager, whose own record still says 2. ApplyAll must therefore
    // send its values whatever the device layer holds.
    GR_D3D_SetRenderState(8, 0);  // the device layer lost it
    RenderStateManager::ApplyAll();
    EXPECT_EQ(StateManager::Block().cullmode, 2);
    EXPECT_EQ(RenderStateManager::AnyDirty(), 0u);
}

TEST_F(RenderStateManagerTest, WriteStateBlockWritesSlotsOneToThirtyFive) {
    // 35 slots of 4 bytes make 140. Slot 0 is left out, so slot n starts at (n - 1) * 4, and the
    // low byte comes first: 0x01020304 begins with 4.
    uint8_t out[140];
    RenderStateManager::SetRenderState(1, 0x01020304);
    EXPECT_EQ(Graphics_WriteStateBlock(out), 35);
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(out[3], 1);
    EXPECT_EQ(out[4 * 34], 6);  // slot 35
}

}  // namespace
