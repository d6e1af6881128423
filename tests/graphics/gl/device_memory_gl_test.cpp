// What the OpenGL device gives back to llvmpipe's driver: textures, targets and the frame let go of
// while the rasteriser's threads still draw with them, just after a present; and what the frames
// presented with no window hold while the rasteriser draws them.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "tests/support/gl_golden.h"
#include "tests/support/time_scale.h"

namespace device_memory_gl_test {

constexpr int kSide = 16;
constexpr int kWidth = 1024, kHeight = 768;
constexpr size_t kObjectBytes = size_t(kWidth) * kHeight * 4;

// The C library's blocks in use, in every thread's heap (the driver's texels among them).
size_t HeapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

class DeviceMemoryGLTest : public test_support::GLGolden<kSide> {
protected:
    void TearDown() override {
        if (device_) {
            device_->SetRenderTarget(nullptr);
            device_->ResizeFrame(kSide, kSide);
        }
        GLGolden::TearDown();
    }
    // The whole frame (or target) of that size cleared, and a quad over it, in one colour or
    // sampling the texture given.
    void Fill(int width, int height, GPUTexture* sampled) {
        device_->SetViewport(0, 0, width, height);
        device_->SetScissor(0, 0, width, height);
        device_->Clear(kClearColour, 0xFF000000u, 1, 0);
        if (sampled) {
            device_->BindTexture(0, sampled);
            const VertexTextured v[4] = {{0, 1, ~0u, -1, -1, 0}, {0, 0, ~0u, -1, 1, 0}, {1, 1, ~0u, 1, -1, 0}, {1, 0, ~0u, 1, 1, 0}};
            device_->Draw(kPrimTriangleStrip, kPairTextured, 24, v, 4);
        } else {
            const VertexColour v[4] = {{-1, -1, 0, 0xFF00FF00u}, {-1, 1, 0, 0xFF00FF00u}, {1, -1, 0, 0xFF00FF00u}, {1, 1, 0, 0xFF00FF00u}};
            device_->Draw(kPrimTriangleStrip, kPairColour, 16, v, 4);
        }
    }
};

TEST_F(DeviceMemoryGLTest, WhatIsLetGoWhileTheFrameIsStillDrawnIsGivenBack) {
    if (test_support::TimeScale() != 1) GTEST_SKIP() << "by design: a sanitizer's allocator keeps freed blocks aside";
    enum Kind { kFrame, kTarget, kSampled };
    struct Case {
        const char* what;
        Kind kind;
    };
    const Case cases[] = {
            {"the frame made again at a resize", kFrame},
            {"a target drawn into, then let go", kTarget},
            {"a texture drawn from, then let go", kSampled},
    };
    const std::vector<uint8_t> texels(kObjectBytes, 0x80);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round: the object made, drawn with, the frame presented, and the object let go
        // while the rasteriser may still draw it. Two rounds first, for what the driver keeps
        // for every frame it draws.
        auto round = [&] {
            GPUTexture* object = nullptr;
            if (c.kind == kFrame) {
                device_->ResizeFrame(kWidth, kHeight);
            } else if (c.kind == kTarget) {
                object = device_->CreateTexture(kWidth, kHeight, 1, true, false);
                device_->SetRenderTarget(object);
                Fill(kWidth, kHeight, nullptr);
                device_->SetRenderTarget(nullptr);
            } else {
                object = device_->CreateTexture(kWidth, kHeight, 1, false, false);
                device_->UpdateTexture(object, 0, 0, 0, kWidth, kHeight, texels.data());
            }
            Fill(kSide, kSide, c.kind == kSampled ? object : nullptr);
            device_->BindTexture(0, nullptr);
            device_->Present();
            if (object) device_->ReleaseTexture(object);
        };
        round();
        round();
        const size_t before = HeapInUse();
        for (int i = 0; i < 60; ++i) round();
        // One may stay while the driver's state still names it; one kept each round is what leaked.
        const double kept = (double(HeapInUse()) - double(before)) / double(kObjectBytes);
        EXPECT_LT(kept, 2.0) << "objects' worth of the driver's memory kept over 60 rounds";
    }
}

// Frames presented as fast as they are made (each 30 quads blended over a 1024 x 768 frame) where
// no swap waits for them: the software rasteriser draws them on its threads behind the present,
// and each one still queued holds its scene and its vertices. They queued up to 64 (here some
// 12 MiB of the C library's blocks; the window nobody sees of an hour's game held 26 to 63 MiB
// more than a shown one, whose swap waits); the present waits for the frame before, so one at
// most is left drawing (0.2 MiB).
TEST_F(DeviceMemoryGLTest, FramesPresentedWhereNoSwapWaitsAreNotLeftQueuedBehindTheRasteriser) {
    if (test_support::TimeScale() != 1) GTEST_SKIP() << "by design: a sanitizer's allocator keeps freed blocks aside";
    struct Case {
        const char* what;
        void (*swap)(void*);
    };
    // An off-screen window's swap (SDL's window where there is no display) does nothing.
    const Case cases[] = {
            {"no window", nullptr},
            {"a window nobody sees, whose swap does nothing", [](void*) {}},
    };
    device_->ResizeFrame(kWidth, kHeight);
    GRBlendDesc blended;
    blended.enable = true;
    blended.src = 5, blended.dest = 6;  // its alpha over what is there
    const auto frame = [&] {
        Fill(kWidth, kHeight, nullptr);
        device_->SetBlendState(blended);
        for (int quad = 0; quad < 30; ++quad) {
            const uint32_t colour = 0x80000000u | uint32_t(quad * 8);
            const VertexColour v[4] = {{-1, -1, 0, colour}, {-1, 1, 0, colour}, {1, -1, 0, colour}, {1, 1, 0, colour}};
            device_->Draw(kPrimTriangleStrip, kPairColour, 16, v, 4);
        }
        device_->SetBlendState(GRBlendDesc{});
        device_->Present();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        device_->SetWindowPresent(c.swap, nullptr, kWidth, kHeight);
        frame();
        frame();
        const size_t before = HeapInUse();
        size_t most = before;
        for (int i = 0; i < 200; ++i) {
            frame();
            most = std::max(most, HeapInUse());
        }
        device_->SetWindowPresent(nullptr, nullptr, 0, 0);
        EXPECT_LT(double(most) - double(before), double(4 << 20)) << "bytes held by the frames queued, at their most";
    }
}

}  // namespace device_memory_gl_test
