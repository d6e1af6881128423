// A drawing world on the recording device: every graphics global back at its start, the render
// state manager initialised and a 2D view of 640 x 480 set.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "runner/graphics/matrix_store.h"
#include "runner/graphics/recording/recording_device.h"
#include "runner/graphics/render_state_manager.h"
#include "runner/graphics/render_target.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/state_manager.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/graphics/view_2d.h"
#include "tests/support/platform_test_support.h"

class GraphicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Graphics_SetDevice(&device);
        GR_Texture_DeleteAllRecords();
        GR_RenderTargets_Reset();
        StateManager::Reset();
        GR_D3D_SetVersion2Features(false);
        MatrixStore_Reset();
        View2D_Reset();
        VertexBuilder_Reset();
        RenderStateManager::Reset();
        RenderStateManager::SetDefaults(true);
        Graphics_SetBackBufferSize(640, 480);
        Graphics_SetScreenSize(640, 480);
        // Batch memory grown beforehand, as after a few frames, so that runs merge from the start.
        VertexBuilder_AllocVerts(kPrimTriangleList, nullptr, kFormatNormal, 1000);
        VertexBuilder_ReleaseVerts(1000);
        VertexBuilder_Flush();
        StateManager::Flush(true);
        device.ClearLog();
    }
    void TearDown() override {
        VertexBuilder_Reset();
        GR_Texture_DeleteAllRecords();
        GR_RenderTargets_Reset();
        StateManager::Reset();
        Graphics_SetDevice(nullptr);
    }

public:
    // A quad of two triangles in the textured format, at (x, y) with side 32.
    void Quad(DeviceTexture* texture, float x, float y, uint32_t colour = 0xFFFFFFFF) {
        auto* v = static_cast<VertexTextured*>(VertexBuilder_AllocVerts(kPrimTriangleList, texture, kFormatTextured, 6));
        const float xs[6] = {x, x + 32, x, x + 32, x + 32, x};
        const float ys[6] = {y, y, y + 32, y, y + 32, y + 32};
        for (int i = 0; i < 6; ++i) v[i] = {0, 0, colour, xs[i], ys[i], 0};
    }
    DeviceTexture* Texture(int size = 4) { return GR_Texture_Create(size, size, 0, 0, kTexFormatRGBA8); }

    RecordingDevice device;
};

inline uint32_t FloatBits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}
