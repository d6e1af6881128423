// The OpenGL device the drawing benchmarks draw on: EGL with no display (Mesa's llvmpipe).
#pragma once

#include <benchmark/benchmark.h>

#include <memory>

#include "runner/graphics/gl/egl_context.h"
#include "runner/graphics/gl/gl_device.h"
#include "runner/graphics/matrix_store.h"
#include "runner/graphics/render_state_manager.h"
#include "runner/graphics/render_target.h"
#include "runner/graphics/state_manager.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/graphics/view_2d.h"

// A width x height device on the context; null, with the benchmark skipped, when there is none.
inline std::unique_ptr<GLDevice> BenchGL_Create(benchmark::State& state, EGLHeadlessContext& context, int width,
                                                int height) {
    if (!context.Create()) {
        state.SkipWithError("no OpenGL through EGL");
        return nullptr;
    }
    auto device = GLDevice::Create(width, height);
    if (!device) state.SkipWithError("no OpenGL device");
    return device;
}

// Makes the device current with every graphics state reset: a new device each run gets every
// state and matrix sent to it again, as a game's first frame does.
inline void BenchGL_Reset(GLDevice* device, int width, int height) {
    Graphics_SetDevice(device);
    GR_NewDeviceGeneration();
    StateManager::Reset();
    MatrixStore_Reset();
    View2D_Reset();
    VertexBuilder_Reset();
    RenderStateManager::Init();
    RenderStateManager::SetDefaults(false);
    Graphics_SetBackBufferSize(width, height);
    Graphics_SetScreenSize(width, height);
    GR_CreateWhiteTexture();
    GR_SetRenderTarget(0, nullptr);
}
