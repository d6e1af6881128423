// The frame's composite onto the window's back buffer and the device's rebuild, on recording
// devices.
#include <cstring>
#include <vector>

#include "runner/graphics/device_frame.h"
#include "runner/graphics/matrix.h"
#include "runner/graphics/shader.h"
#include "tests/graphics/graphics_fixture.h"

namespace {

using DeviceFrameTest = GraphicsTest;

TEST_F(DeviceFrameTest, TheCompositeDrawsTheFrameAsOneQuadAndPutsEverythingBack) {
    RenderStateManager::SetBlendMode(1);
    RenderStateManager::ApplyDirty();
    float view[16];
    Graphics_GetMatrix(kMatrixView, view);
    const ShaderRecord shader{};
    Shader_SetCurrent(&shader);

    GR_D3D_CompositeFrame();  // no window: nothing to show it in
    EXPECT_TRUE(device.draws.empty());

    device.windowWidth = 800;
    device.windowHeight = 600;
    device.ClearLog();
    GR_D3D_CompositeFrame();
    ASSERT_EQ(device.draws.size(), 1u);
    const RecordingDevice::DrawRecord& d = device.draws[0];
    EXPECT_EQ(d.type, kPrimTriangleStrip);
    EXPECT_EQ(d.pair, kPairTextured);
    EXPECT_EQ(d.texture, &device.frame);
    EXPECT_EQ(d.target, nullptr);
    EXPECT_FALSE(d.blend.enable);
    EXPECT_EQ(d.blend.writeMask, 15);
    EXPECT_FALSE(d.depthStencil.depthEnable);
    EXPECT_EQ(d.rasterizer.cull, kCullNone);
    EXPECT_EQ(d.pixelMaterial.alphaTestEnable, 0u);
    const GRMatrix identity = Matrix_Identity();
    EXPECT_EQ(0, std::memcmp(d.transforms.worldViewProj, identity.data(), 64));
    EXPECT_EQ(std::vector<int32_t>(d.viewport, d.viewport + 4), (std::vector<int32_t>{0, 0, 800, 600}));
    ASSERT_EQ(d.vertices.size(), 4u * sizeof(VertexTextured));
    const auto* v = reinterpret_cast<const VertexTextured*>(d.vertices.data());
    const float expected[4][4] = {{-1, -1, 0, 1}, {-1, 1, 0, 0}, {1, -1, 1, 1}, {1, 1, 1, 0}};  // x, y, u, v
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].x, expected[i][0]) << i;
        EXPECT_EQ(v[i].y, expected[i][1]) << i;
        EXPECT_EQ(v[i].u, expected[i][2]) << i;
        EXPECT_EQ(v[i].v, expected[i][3]) << i;
        EXPECT_EQ(v[i].colour, 0xFFFFFFFFu) << i;
    }
    // After it: the back buffer left, the matrices, shader and viewport as before, blending on.
    EXPECT_EQ(device.calls.back(), "target back buffer");
    float after[16];
    Graphics_GetMatrix(kMatrixView, after);
    EXPECT_EQ(0, std::memcmp(after, view, 64));
    EXPECT_EQ(Shader_Current(), &shader);
    EXPECT_EQ(std::vector<int32_t>(device.viewport, device.viewport + 4), (std::vector<int32_t>{0, 0, 640, 480}));
    EXPECT_EQ(StateManager::BoundTexture(0), nullptr);
    device.ClearLog();
    Quad(nullptr, 0, 0);
    VertexBuilder_Flush();
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_TRUE(device.draws[0].blend.enable);
    Shader_SetCurrent(nullptr);
}

// The device a rebuild makes: the test's second recording device.
RecordingDevice* g_next = nullptr;
GraphicsDevice* NextDevice(void*) { return g_next; }
GraphicsDevice* NoDevice(void*) { return nullptr; }

TEST_F(DeviceFrameTest, ARebuildRemakesTexturesShadersAndStateOnTheNewDevice) {
    DeviceTexture* texture = Texture(4);
    texture->pixels[0] = 0x12;
    RenderStateManager::SetBlendMode(1);
    Quad(texture, 0, 0);
    VertexBuilder_Flush();
    ASSERT_EQ(device.liveTextures, 1);
    Quad(texture, 40, 0);  // still in the batch when the device goes

    RecordingDevice next;
    g_next = &next;
    ASSERT_TRUE(GR_D3D_RecreateDeviceObjects(NextDevice, nullptr));
    EXPECT_EQ(Graphics_Device(), &next);
    EXPECT_EQ(device.liveTextures, 0);  // the old device's copies let go
    EXPECT_TRUE(next.draws.empty());    // what the batch held was dropped

    Quad(texture, 0, 0);
    VertexBuilder_Flush();
    ASSERT_EQ(next.draws.size(), 1u);
    EXPECT_EQ(next.liveTextures, 1);  // made again from the kept pixels
    ASSERT_FALSE(next.uploads.empty());
    EXPECT_EQ(next.uploads[0].rgba[0], 0x12);
    EXPECT_TRUE(next.draws[0].blend.enable);  // state sent again though unchanged
    EXPECT_EQ(next.draws[0].blend, device.draws[0].blend);
    EXPECT_EQ(0, std::memcmp(next.draws[0].transforms.worldViewProj, device.draws[0].transforms.worldViewProj, 64));

    // No new device: nothing to draw on, and nothing is drawn.
    EXPECT_FALSE(GR_D3D_RecreateDeviceObjects(NoDevice, nullptr));
    EXPECT_EQ(Graphics_Device(), nullptr);
    Quad(texture, 0, 0);
    VertexBuilder_Flush();
    EXPECT_EQ(next.draws.size(), 1u);
    g_next = nullptr;
}

}  // namespace
