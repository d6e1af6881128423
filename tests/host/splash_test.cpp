#include "runner/host/splash.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "runner/platform/sanitizers.h"
#include "tests/graphics/image_fixtures.h"
#include "tests/support/address_space.h"
#include "tests/support/platform_test_support.h"
#include "runner/script/error/console.h"
#include "runner/host/host_state.h"
#include "runner/file/platform_paths.h"
#include "runner/file/save_location.h"
#include "runner/platform/timing.h"
#include "runner/graphics/matrix_store.h"
#include "runner/graphics/png_write.h"
#include "runner/graphics/recording/recording_device.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/graphics/view_2d.h"

namespace {

using platform_test::TempFolder;

TEST(SplashFitTest, KeepsTheImageAspectCentred) {
    struct Case {
        const char* name;
        int32_t W, H, w, h;
        SplashRect rect;
    } cases[] = {
        {"same aspect", 800, 600, 400, 300, {0, 0, 800, 600}},
        {"wider display: side margins", 1600, 600, 400, 300, {400, 0, 1200, 600}},
        {"taller display: top and bottom margins", 800, 1200, 400, 300, {0, 300, 800, 900}},
        {"image larger than the buffer", 100, 100, 1000, 500, {0, 25, 100, 75}},
        {"zero image height", 800, 600, 10, 0, {0, 0, 800, 600}},
        {"zero buffer height", 800, 0, 10, 10, {0, 0, 800, 0}},
    };
    for (const Case& c : cases) {
        const SplashRect r = Splash_Fit(c.W, c.H, c.w, c.h);
        EXPECT_FLOAT_EQ(r.left, c.rect.left) << c.name;
        EXPECT_FLOAT_EQ(r.top, c.rect.top) << c.name;
        EXPECT_FLOAT_EQ(r.right, c.rect.right) << c.name;
        EXPECT_FLOAT_EQ(r.bottom, c.rect.bottom) << c.name;
        // Equal margins on both sides.
        EXPECT_FLOAT_EQ(r.left, static_cast<float>(c.W) - r.right) << c.name;
        EXPECT_FLOAT_EQ(r.top, static_cast<float>(c.H) - r.bottom) << c.name;
    }
}


std::vector<int64_t>& Sleeps() {
    static std::vector<int64_t> sleeps;
    return sleeps;
}

// The splash drawn on the recording device over a 400 x 100 back buffer.
class SplashDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedGameFile = g_GameFilePath;
        g_GameFilePath = bundle.Dir() + "data.win";
        PlatformPaths_Reset();
        LoadSave_Reset();
        Sleeps().clear();
        Timing_SetSleepFunction([](int64_t us) { Sleeps().push_back(us); });
        Graphics_SetDevice(&device);
        Graphics_SetBackBufferSize(400, 100);
    }
    void TearDown() override {
        Splash_Draw(-1);
        VertexBuilder_Reset();
        Graphics_SetDevice(nullptr);
        Graphics_SetBackBufferSize(0, 0);
        MatrixStore_Reset();
        Timing_SetSleepFunction(nullptr);
        g_GameFilePath = savedGameFile;
        LoadSave_Reset();
        PlatformPaths_Reset();
    }
    // A real PNG of the size, one colour.
    void WriteSplash(int32_t width, int32_t height) {
        const std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4, 0x80);
        std::string png;
        ASSERT_TRUE(PNG_EncodeRGBA(pixels.data(), width, height, png));
        bundle.Write("splash.png", png);
    }
    // Two splash frames in a fresh copy of this program under a limit on the address space of 64
    // MiB past what it holds: nothing is drawn, and the console says `said` alone.
    void DrawsNothingUnderALimitSaying(const std::string& said) {
        const std::string style = GTEST_FLAG_GET(death_test_style);
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(
            {
                std::string log;
                static std::string* into = &log;
                Console_SetLogHook([](const char* text) { *into += text; });
                test_support::LimitAddressSpace(size_t(64) << 20);
                for (int32_t frame = 0; frame < 2; ++frame) Splash_Draw(frame);
                const bool told = log == said;
                std::_Exit(device.draws.empty() && told ? 0 : told ? 2 : 1);
            },
            ::testing::ExitedWithCode(0), "");
        GTEST_FLAG_SET(death_test_style, style);
    }
    TempFolder bundle;
    std::string savedGameFile;
    RecordingDevice device;
};

TEST_F(SplashDrawTest, NothingWithoutASplashFile) {
    EXPECT_FALSE(Splash_IsAvailable());
    const int32_t before = Splash_FrameCount();
    Splash_Draw(0);
    EXPECT_TRUE(device.draws.empty());
    EXPECT_EQ(device.liveTextures, 0);
    EXPECT_EQ(Splash_FrameCount(), before);
}

TEST_F(SplashDrawTest, FramesShareOneTextureAndPauseBetween) {
    WriteSplash(200, 100);
    ASSERT_TRUE(Splash_IsAvailable());
    const int32_t before = Splash_FrameCount();
    for (int32_t frame = 0; frame < 5; ++frame) Splash_Draw(frame);
    ASSERT_EQ(device.draws.size(), 5u);
    EXPECT_EQ(device.liveTextures, 1);
    EXPECT_EQ(Splash_FrameCount() - before, 5);
    EXPECT_EQ(Sleeps().size() + (before == 0 ? 1u : 0u), 5u);
    for (int64_t us : Sleeps()) EXPECT_EQ(us, 500000);

    // A 2:1 image on a 4:1 buffer: 100 pixels of margin each side, full height, as one textured
    // strip; with no view or world transform the projection alone maps the corners to the
    // buffer's clip space, so the fitted rectangle spans x -0.5 .. 0.5 and the whole height.
    const RecordingDevice::DrawRecord& draw = device.draws.back();
    EXPECT_EQ(draw.type, kPrimTriangleStrip);
    ASSERT_EQ(draw.count, 4);
    ASSERT_NE(draw.texture, nullptr);
    EXPECT_EQ(draw.texture->width, 200);
    EXPECT_EQ(draw.texture->height, 100);
    const auto* v = reinterpret_cast<const VertexTextured*>(draw.vertices.data());
    const float* m = draw.transforms.worldViewProj;
    auto clipX = [&](const VertexTextured& p) { return p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12]; };
    auto clipY = [&](const VertexTextured& p) { return p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13]; };
    EXPECT_FLOAT_EQ(clipX(v[0]), -0.5f);
    EXPECT_FLOAT_EQ(clipY(v[0]), 1.0f);  // the top row of the image at the top of the buffer
    EXPECT_FLOAT_EQ(clipX(v[3]), 0.5f);
    EXPECT_FLOAT_EQ(clipY(v[3]), -1.0f);
    EXPECT_EQ(v[0].u, 0.0f);
    EXPECT_EQ(v[3].v, 1.0f);
    EXPECT_EQ(v[0].colour, 0xFFFFFFFFu);

    Splash_Draw(-1);
    EXPECT_EQ(device.liveTextures, 0);
    Splash_Draw(-1);  // released twice: nothing more to free
    EXPECT_EQ(device.liveTextures, 0);
}

TEST_F(SplashDrawTest, AFileThatIsNoImageDrawsNothing) {
    bundle.Write("splash.png", "not really a png");
    for (int32_t frame = 0; frame < 2; ++frame) Splash_Draw(frame);
    EXPECT_TRUE(device.draws.empty());
}

// A "splash.png" of a gigabyte (sparse: nothing is written) is no splash: one line, nothing drawn,
// and nothing of it read (here in a fresh copy of this program under a limit on the address
// space of 64 MiB past what it holds; the file was read whole three times over).
TEST_F(SplashDrawTest, AFilePastASplashsSizeIsNotReadAndDrawsNothing) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers' shadow memory leaves no address-space limit to set";
#else
    const std::string path = bundle.Write("splash.png", "");
    ASSERT_EQ(::truncate(path.c_str(), (off_t(1) << 30) - 1), 0);
    DrawsNothingUnderALimitSaying("Ignoring " + path + ": it is 1073741823 bytes, more than the 67108864 a splash image may have\n");
#endif
}

// A "splash.png" of a few KB whose pixels are more than the largest screen shows (8192 x 4097, 128
// MiB of pixels) is not decoded: one line, nothing drawn (here in a fresh copy of this program
// under a limit on the address space of 64 MiB past what it holds; 16384 x 16384 took 1.6 GB at
// every windowed start).
TEST_F(SplashDrawTest, AnImageOfMorePixelsThanAScreenShowsIsNotDecodedAndDrawsNothing) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers' shadow memory leaves no address-space limit to set";
#else
    const image_fixtures::Bytes png = image_fixtures::PngOfOneColour(8192, 4097);
    bundle.Write("splash.png", std::string(png.begin(), png.end()));
    DrawsNothingUnderALimitSaying("Ignoring splash.png: it is an image of 8192 x 4097 pixels, more than the 33554432 a splash image "
                                  "may have\n");
#endif
}

}  // namespace
