/*
 * Checks the device layer's block of render and sampler states, where numbered kinds are stored in
 * named fields and each change sets bits in a mask of dirty groups. GR_D3D_SetRenderState and
 * GR_D3D_SetSamplerState write the block, save and restore copy it as a whole, and
 * StateManager::Flush passes what is marked to the device. The tests usually zero the mask just
 * before the call they examine, so that only its own marks remain. Block and mask are shared
 * through static calls, which makes the order of those steps matter.
 */
#include "tests/graphics/graphics_fixture.h"


namespace {

// StateManager's state outlives a single test, so it is reset on both sides: each test begins from
// the start values and leaves none of its own behind.
class RenderStateBlockTest : public ::testing::Test {
protected:
    void SetUp() override { StateManager::Reset(); }
    void TearDown() override { StateManager::Reset(); }
};

// With nothing saved, restore falls back to the start values. The mask 0x3ffe is bits 1 to 13; bit
// 0 stays clear. The separate lighting copy has to follow the block, or the two would disagree
// after a restore.
TEST_F(RenderStateBlockTest, RestoreWithoutSaveGivesStartValuesAndMarksEveryGroup) {
    GR_D3D_SetRenderState(6, 2);
    GR_D3D_SetRenderState(21, 0);
    StateManager::DirtyMask() = 0;
    GR_D3D_RestoreRenderState();
    EXPECT_EQ(StateManager::Block().srcblend, 5);
    EXPECT_TRUE(StateManager::Block().lightingenable);
    EXPECT_TRUE(StateManager::LightingCopy());
    EXPECT_EQ(StateManager::DirtyMask(), 0x3ffeu);
}

// There is one save slot and no stack: the second save replaces 3 with 4. Restoring does not use
// the save up, so a later restore gives 4 again.
TEST_F(RenderStateBlockTest, RestoreBringsBackTheLastSaveEveryTime) {
    GR_D3D_SetRenderState(7, 3);
    GR_D3D_SaveRenderState();
    GR_D3D_SetRenderState(7, 4);
    GR_D3D_SaveRenderState();
    GR_D3D_SetRenderState(7, 9);
    GR_D3D_RestoreRenderState();
    EXPECT_EQ(StateManager::Block().destblend, 4);
    GR_D3D_SetRenderState(7, 9);
    GR_D3D_RestoreRenderState();
    EXPECT_EQ(StateManager::Block().destblend, 4);
}

// Restore marks without comparing values. 0xff0 is bits 4 to 11, one for each of the eight sampler
// stages.
TEST_F(RenderStateBlockTest, SaveThenRestoreWithNoChangeStillMarksAllSamplersAndGroups) {
    GR_D3D_SaveRenderState();
    StateManager::DirtyMask() = 0;
    GR_D3D_RestoreRenderState();
    EXPECT_EQ(StateManager::DirtyMask() & 0xff0u, 0xff0u);
    EXPECT_EQ(StateManager::DirtyMask(), 0x3ffeu);
}

TEST_F(RenderStateBlockTest, RenderStateKindsReachTheirFieldsAndGroups) {
    struct Case {
        uint32_t kind, value, dirty;
        bool (*check)(const D3DStateBlock&);
    };
    // Kind 1 changes two fields at once, and kind 13 marks two groups (0x1000 and 0x2000). Kind 17
    // takes the bit pattern of a float, not a converted integer. The 0x1ff for kind 31 shows that
    // the mask is stored without being cut to eight bits.
    const Case cases[] = {
        {1, 1, 0x4, [](const D3DStateBlock& b) { return b.ztestenable && b.zwriteenable; }},
        {2, 1, 0x8, [](const D3DStateBlock& b) { return b.fillmode == 1; }},
        {5, 7, 0x1000, [](const D3DStateBlock& b) { return b.alphatestenable; }},
        {13, 1, 0x3000, [](const D3DStateBlock& b) { return b.fogenable; }},
        {17, FloatBits(2.5f), 0x2000, [](const D3DStateBlock& b) { return b.fogstart == 2.5f; }},
        {24, 0x13, 0x2, [](const D3DStateBlock& b) { return b.colorwriteenable == 0x13; }},
        {31, 0x1ff, 0x4, [](const D3DStateBlock& b) { return b.stencilreadmask == 0x1ffu; }},
        {35, 10, 0x2, [](const D3DStateBlock& b) { return b.destblendalpha == 10; }},
    };
    for (const Case& c : cases) {
        StateManager::Reset();
        StateManager::DirtyMask() = 0;
        GR_D3D_SetRenderState(c.kind, c.value);
        EXPECT_EQ(StateManager::DirtyMask(), c.dirty) << "kind " << c.kind;
        EXPECT_TRUE(c.check(StateManager::Block())) << "kind " << c.kind;
    }
    // Kinds without a field must be ignored entirely. Comparing the whole block catches a write to
    // any field, not just the expected ones.
    for (uint32_t spare : {0u, 3u, 11u, 14u, 16u, 19u, 20u, 22u, 23u, 33u, 36u, 1000u}) {
        StateManager::DirtyMask() = 0;
        const D3DStateBlock before = StateManager::Block();
        GR_D3D_SetRenderState(spare, 1);
        EXPECT_EQ(StateManager::DirtyMask(), 0u) << "kind " << spare;
        EXPECT_EQ(std::memcmp(&before, &StateManager::Block(), sizeof before), 0) << "kind " << spare;
    }
}

// With the second feature set on, kind 1 leaves depth writes alone; with it off, the same call
// switches both. The flag ends off, as the kind 1 case in the table above needs it.
TEST_F(RenderStateBlockTest, DepthTestSwitchesDepthWritesOnlyBeforeTheSecondFeatureSet) {
    GR_D3D_SetVersion2Features(true);
    GR_D3D_SetRenderState(1, 1);
    EXPECT_FALSE(StateManager::Block().zwriteenable);
    GR_D3D_SetVersion2Features(false);
    GR_D3D_SetRenderState(1, 1);
    EXPECT_TRUE(StateManager::Block().zwriteenable);
}

TEST_F(RenderStateBlockTest, SamplerOutsideStagesOrKindsChangesNothing) {
    RecordingDevice device;
    Graphics_SetDevice(&device);
    DeviceTexture texture;
    // Every stage gets a texture because an empty stage would not be marked in any case, and the
    // unchanged mask would then prove nothing about the range checks. Binding sets sampler bits
    // itself, so the mask is zeroed afterwards.
    for (int s = 0; s < 8; ++s) StateManager::SetBoundTexture(s, &texture);
    const D3DStateBlock before = StateManager::Block();
    StateManager::DirtyMask() = 0;
    GR_D3D_SetSamplerState(8, 0, 0);
    GR_D3D_SetSamplerState(-1, 0, 0);
    GR_D3D_SetSamplerState(0, 9, 0);
    EXPECT_EQ(StateManager::DirtyMask(), 0u);
    EXPECT_EQ(std::memcmp(&before, &StateManager::Block(), sizeof before), 0);
    // The same value twice on a bound stage marks it both times.
    GR_D3D_SetSamplerState(3, 0, 1);
    EXPECT_EQ(StateManager::DirtyMask(), 0x10u << 3);
    StateManager::DirtyMask() = 0;
    GR_D3D_SetSamplerState(3, 0, 1);
    EXPECT_EQ(StateManager::DirtyMask(), 0x10u << 3);
    // The device is a local object, so the global pointer to it must be dropped before the test
    // returns.
    Graphics_SetDevice(nullptr);
}

// A sampler value set on an empty stage is stored at once but not marked. Binding a texture later
// sets the stage's bit, 0x10 << 2 = 0x40, and only then does the flush carry the stored wrap mode
// to the device.
TEST_F(RenderStateBlockTest, SamplerOnAnEmptyStageWaitsForATexture) {
    RecordingDevice device;
    Graphics_SetDevice(&device);
    StateManager::DirtyMask() = 0;
    GR_D3D_SetSamplerState(2, 2, 0);  // wrap U
    EXPECT_EQ(StateManager::DirtyMask(), 0u);
    EXPECT_EQ(StateManager::Block().addressu[2], 0);
    DeviceTexture texture;
    StateManager::SetBoundTexture(2, &texture);
    EXPECT_EQ(StateManager::DirtyMask(), 0x10u << 2);
    StateManager::Flush(true);
    ASSERT_EQ(device.calls.back(), "samplers 3");
    EXPECT_TRUE(device.samplers[2].wrapU);
    Graphics_SetDevice(nullptr);
}

// Depth, blend and cull fields return to fixed values, while colour write 3, alpha test, fog and
// the sampler filter keep what was set here. Lighting comes back on, in its copy too. All groups
// are marked even though only some fields are written.
TEST_F(RenderStateBlockTest, DefaultRenderStateTouchesOnlyItsFields) {
    GR_D3D_SetRenderState(4, 1);
    GR_D3D_SetRenderState(9, 2);
    GR_D3D_SetRenderState(24, 3);
    GR_D3D_SetRenderState(5, 1);
    GR_D3D_SetRenderState(13, 1);
    GR_D3D_SetRenderState(25, 1);
    GR_D3D_SetRenderState(21, 0);
    GR_D3D_SetSamplerState(0, 0, 0);
    StateManager::DirtyMask() = 0;
    GR_D3D_SetDefaultRenderState();
    const D3DStateBlock& b = StateManager::Block();
    EXPECT_EQ(b.srcblend, 2);
    EXPECT_EQ(b.destblendalpha, 1);
    EXPECT_FALSE(b.blendenable);
    EXPECT_TRUE(b.ztestenable);
    EXPECT_EQ(b.cullmode, 0);
    EXPECT_TRUE(b.zwriteenable);
    EXPECT_EQ(b.zfunc, 2);
    EXPECT_EQ(b.colorwriteenable, 3);
    EXPECT_TRUE(b.alphatestenable);
    EXPECT_TRUE(b.fogenable);
    EXPECT_TRUE(b.stencilenable);
    EXPECT_EQ(b.magfilter[0], 0);
    EXPECT_TRUE(StateManager::LightingCopy());
    EXPECT_EQ(StateManager::DirtyMask(), 0x3ffeu);
}

TEST(StateMapsTest, CodesMapAsTheTablesSay) {
    struct Case {
        int32_t code, blend, alpha, comparison, stencil;
    };
    // Codes a map does not know fall back to 1 for both blend maps and for stencil, and to 8 for
    // comparison; -5 shows that negative codes do too. The alpha map parts from the blend map at
    // 3, 4, 9 and 10, giving 5, 6, 7 and 8.
    const Case cases[] = {
        {0, 1, 1, 8, 1},   {1, 1, 1, 1, 1},   {2, 2, 2, 2, 2},     {3, 3, 5, 3, 3},   {4, 4, 6, 4, 4},
        {7, 7, 7, 7, 7},   {8, 8, 8, 8, 8},   {9, 9, 7, 8, 1},     {10, 10, 8, 8, 1}, {11, 11, 11, 8, 1},
        {12, 1, 1, 8, 1},  {14, 14, 14, 8, 1}, {15, 15, 15, 8, 1}, {-5, 1, 1, 8, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StateManager::MapBlend(c.code), c.blend) << c.code;
        EXPECT_EQ(StateManager::MapAlphaBlend(c.code), c.alpha) << c.code;
        EXPECT_EQ(StateManager::MapComparison(c.code), c.comparison) << c.code;
        EXPECT_EQ(StateManager::MapStencilOp(c.code), c.stencil) << c.code;
    }
}

}  // namespace
