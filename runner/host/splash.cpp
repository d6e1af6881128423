#include "runner/host/splash.h"

#include <sys/stat.h>

#include <new>
#include <string>
#include <vector>

#include "runner/file/file_areas.h"
#include "runner/file/save_location.h"
#include "runner/graphics/matrix_store.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/graphics/view_2d.h"
#include "runner/host/scheduler.h"
#include "runner/script/error/console.h"

namespace {

struct SplashState {
    std::vector<uint8_t> image;
    bool imageRead = false;
    DeviceTexture* texture = nullptr;
    bool textureTried = false;
    int32_t frames = 0;
};

SplashState& State() {
    static SplashState state;
    return state;
}

constexpr const char* kSplashFile = "splash.png";

constexpr int64_t kSplashFramePause = 500000;

// A splash is one picture the size of a screen at most: some tens of MB as a PNG of no
// compression at all. A larger file is no splash, and is not read.
constexpr uint64_t kSplashMaxBytes = uint64_t(64) << 20;

// The file's bytes into `image` (left empty when there are none to draw), read once and in place.
void ReadImage(std::vector<uint8_t>* image) {
    std::string path;
    LoadSave_BundlePath(path, kSplashFile);
    struct stat info;
    if (path.empty()) return;
    if (::stat(path.c_str(), &info) == 0 && uint64_t(info.st_size) > kSplashMaxBytes) {
        DebugConsole.Output("Ignoring %s: it is %llu bytes, more than the %llu a splash image may have\n", path.c_str(),
                            static_cast<unsigned long long>(info.st_size), static_cast<unsigned long long>(kSplashMaxBytes));
        return;
    }
    try {
        File_ReadWhole(path, *image);
    } catch (const std::bad_alloc&) {
        *image = std::vector<uint8_t>();
        DebugConsole.Output("Ignoring %s: it is %llu bytes, more than the memory can take now\n", path.c_str(),
                            static_cast<unsigned long long>(info.st_size));
    }
}

// The most pixels a splash may have: it is drawn fitted into the back buffer, and the largest
// screen (7680 x 4320) shows fewer. A few hundred KB of PNG can claim 16384 x 16384, a gigabyte
// of pixels decoded at every windowed start.
constexpr int64_t kSplashMostPixels = int64_t(1) << 25;

// The image as a texture of its own (not a page: nothing else draws it); null when the file is
// no image the decoders read, or one of more pixels than a splash may have (said).
DeviceTexture* MakeTexture(const std::vector<uint8_t>& png) {
    if (png.empty()) return nullptr;
    TextureImageInfo info;
    // Only the image's header is read here: its pixels are decoded when it is first drawn.
    DeviceTexture* texture = Texture_DecodeImage(png.data(), uint32_t(png.size()), &info, kTexFormatRGBA8, true, true);
    if (texture && texture->format != 0 && int64_t(texture->width) * texture->height > kSplashMostPixels) {
        DebugConsole.Output("Ignoring %s: it is an image of %d x %d pixels, more than the %lld a splash image may have\n",
                            kSplashFile, texture->width, texture->height, static_cast<long long>(kSplashMostPixels));
        GR_Texture_Delete(texture);
        return nullptr;
    }
    if (texture && texture->format == 0) {
        GR_Texture_Delete(texture);
        texture = nullptr;
    }
    return texture;
}

// A triangle strip over the rectangle, the whole texture, white and opaque, under a projection of
// the back buffer (y downwards) with no view or world transform.
void DrawQuad(DeviceTexture* texture, const SplashRect& rect, int32_t W, int32_t H) {
    // The projection is centred on the origin: pixels shift by half the buffer.
    const float ox = static_cast<float>(W) / 2.0f, oy = static_cast<float>(H) / 2.0f;
    const float l = rect.left - ox, r = rect.right - ox, t = rect.top - oy, b = rect.bottom - oy;
    constexpr float z = kViewNear;
    constexpr uint32_t white = 0xFFFFFFFFu;
    constexpr Matrix4 identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const Matrix4 projection = Matrix_OrthoLH(static_cast<float>(W), -static_cast<float>(H), kViewNear, kViewFar);
    Graphics_SetMatrices(identity.data(), identity.data(), projection.data());
    auto* v = static_cast<VertexTextured*>(VertexBuilder_AllocVerts(kPrimTriangleStrip, texture, kFormatTextured, 4));
    if (!v) return;
    v[0] = {0.0f, 0.0f, white, l, t, z};
    v[1] = {1.0f, 0.0f, white, r, t, z};
    v[2] = {0.0f, 1.0f, white, l, b, z};
    v[3] = {1.0f, 1.0f, white, r, b, z};
    VertexBuilder_Flush();
}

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
        if (state.texture) GR_Texture_Delete(state.texture);
        state.texture = nullptr;
        state.textureTried = false;
        state.image.clear();
        state.image.shrink_to_fit();
        state.imageRead = false;
        return;
    }
    if (!Splash_IsAvailable()) return;
    if (state.frames > 0) Timing_Sleep(kSplashFramePause, false);
    if (!state.imageRead) {
        state.imageRead = true;
        ReadImage(&state.image);
    }
    if (!state.textureTried) {
        state.texture = MakeTexture(state.image);
        state.textureTried = true;
    }
    const int32_t W = Graphics_GetBackBufferWidth(), H = Graphics_GetBackBufferHeight();
    if (state.texture && W > 0 && H > 0)
        DrawQuad(state.texture, Splash_Fit(W, H, state.texture->width, state.texture->height), W, H);
    ++state.frames;
}

int32_t Splash_FrameCount() { return State().frames; }
