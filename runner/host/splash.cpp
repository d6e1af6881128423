#include "runner/host/splash.h"

#include <vector>

#include "runner/file/save_location.h"
#include "runner/host/scheduler.h"
#include "runner/script/memory/memory.h"

SplashHooks g_SplashHooks;

namespace {

struct SplashState {
    std::vector<uint8_t> image;
    bool imageRead = false;
    void* texture = nullptr;
    int32_t width = 0, height = 0;
    int32_t frames = 0;
};

SplashState& State() {
    static SplashState state;
    return state;
}

constexpr const char* kSplashFile = "splash.png";

constexpr int64_t kSplashFramePause = 500000;

}  // namespace

SplashRect Splash_Fit(int32_t bufferWidth, int32_t bufferHeight, int32_t imageWidth, int32_t imageHeight) {
    const float W = static_cast<float>(bufferWidth);
    const float H = static_cast<float>(bufferHeight);
    SplashRect rect{0.0f, 0.0f, W, H};
    if (imageHeight == 0 || bufferHeight == 0) return rect;
    const float r = W / H;
    const float a = static_cast<float>(imageWidth) / static_cast<float>(imageHeight);
    if (r > a) {
        const float margin = (1.0f - a / r) / 2.0f * W;
        rect.left = margin;
        rect.right = W - margin;
    } else if (r < a) {
        const float margin = (1.0f - r / a) / 2.0f * H;
        rect.top = margin;
        rect.bottom = H - margin;
    }
    return rect;
}

bool Splash_IsAvailable() { return LoadSave_BundleFileExists(kSplashFile); }

void Splash_Draw(int32_t frame) {
    SplashState& state = State();
    if (frame < 0) {
        if (state.texture && g_SplashHooks.freeTexture) g_SplashHooks.freeTexture(state.texture);
        state.texture = nullptr;
        state.image.clear();
        state.image.shrink_to_fit();
        state.imageRead = false;
        return;
    }
    if (!Splash_IsAvailable()) return;
    if (state.frames > 0) Timing_Sleep(kSplashFramePause, false);
    if (!state.imageRead) {
        size_t size = 0;
        if (uint8_t* block = LoadSave_ReadBundleFile(kSplashFile, &size)) {
            state.image.assign(block, block + size);
            MemoryManager::Free(block);
        }
        state.imageRead = true;
    }
    if (!state.texture && g_SplashHooks.createTexture)
        state.texture = g_SplashHooks.createTexture(state.image.data(), state.image.size(), &state.width, &state.height);

    int32_t W = 0, H = 0;
    if (state.texture && g_SplashHooks.backBufferSize && g_SplashHooks.backBufferSize(&W, &H) &&
        g_SplashHooks.drawQuad) {
        const SplashRect rect = Splash_Fit(W, H, state.width, state.height);
        // The projection is centred on the origin with y downwards: shift pixels by half the buffer.
        const float ox = static_cast<float>(W) / 2.0f, oy = static_cast<float>(H) / 2.0f;
        const float l = rect.left - ox, r = rect.right - ox, t = rect.top - oy, b = rect.bottom - oy;
        constexpr float z = kViewNear;
        constexpr uint32_t white = 0xFFFFFFFFu;
        const SplashVertex quad[4] = {
            {l, t, z, white, 0.0f, 0.0f}, {r, t, z, white, 1.0f, 0.0f},
            {l, b, z, white, 0.0f, 1.0f}, {r, b, z, white, 1.0f, 1.0f}};
        g_SplashHooks.drawQuad(state.texture, quad, Matrix_OrthoLH(static_cast<float>(W), -static_cast<float>(H),
                                                                   kViewNear, kViewFar));
    }
    ++state.frames;
}

int32_t Splash_FrameCount() { return State().frames; }
