#include "runner/host/splash.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/platform_test_support.h"
#include "runner/host/host_state.h"
#include "runner/file/platform_paths.h"
#include "runner/file/save_location.h"
#include "runner/platform/timing.h"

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

struct Backend {
    int created = 0, freed = 0, draws = 0;
    size_t pngSize = 0;
    SplashVertex quad[4]{};
    Matrix4 projection{};
    std::vector<int64_t> sleeps;
};
Backend& Seen() {
    static Backend backend;
    return backend;
}

class SplashDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedGameFile = g_GameFilePath;
        g_GameFilePath = bundle.Dir() + "data.win";
        PlatformPaths_Reset();
        LoadSave_Reset();
        Seen() = {};
        g_SplashHooks.backBufferSize = [](int32_t* w, int32_t* h) {
            *w = 400;
            *h = 100;
            return true;
        };
        g_SplashHooks.createTexture = [](const uint8_t*, size_t size, int32_t* w, int32_t* h) -> void* {
            ++Seen().created;
            Seen().pngSize = size;
            *w = 200;
            *h = 100;
            return &Seen();
        };
        g_SplashHooks.freeTexture = [](void*) { ++Seen().freed; };
        g_SplashHooks.drawQuad = [](void*, const SplashVertex v[4], const Matrix4& projection) {
            ++Seen().draws;
            std::copy(v, v + 4, Seen().quad);
            Seen().projection = projection;
        };
        Timing_SetSleepFunction([](int64_t us) { Seen().sleeps.push_back(us); });
    }
    void TearDown() override {
        Splash_Draw(-1);
        Timing_SetSleepFunction(nullptr);
        g_SplashHooks = {};
        g_GameFilePath = savedGameFile;
        LoadSave_Reset();
        PlatformPaths_Reset();
    }
    TempFolder bundle;
    std::string savedGameFile;
};

TEST_F(SplashDrawTest, NothingWithoutASplashFile) {
    EXPECT_FALSE(Splash_IsAvailable());
    const int32_t before = Splash_FrameCount();
    Splash_Draw(0);
    EXPECT_EQ(Seen().draws, 0);
    EXPECT_EQ(Seen().created, 0);
    EXPECT_EQ(Splash_FrameCount(), before);
}

TEST_F(SplashDrawTest, FramesShareOneTextureAndPauseBetween) {
    bundle.Write("splash.png", "not really a png");
    ASSERT_TRUE(Splash_IsAvailable());
    const int32_t before = Splash_FrameCount();
    for (int32_t frame = 0; frame < 5; ++frame) Splash_Draw(frame);
    EXPECT_EQ(Seen().created, 1);
    EXPECT_EQ(Seen().pngSize, 16u);
    EXPECT_EQ(Seen().draws, 5);
    EXPECT_EQ(Splash_FrameCount() - before, 5);
    EXPECT_EQ(Seen().sleeps.size() + (before == 0 ? 1u : 0u), 5u);
    for (int64_t us : Seen().sleeps) EXPECT_EQ(us, 500000);

    // A 2:1 image on a 4:1 buffer: 100 pixels of margin each side, full height; pixels are
    // centred on the origin for the projection, y downwards.
    const SplashVertex& topLeft = Seen().quad[0];
    const SplashVertex& bottomRight = Seen().quad[3];
    EXPECT_FLOAT_EQ(topLeft.x, -100.0f);
    EXPECT_FLOAT_EQ(topLeft.y, -50.0f);
    EXPECT_FLOAT_EQ(bottomRight.x, 100.0f);
    EXPECT_FLOAT_EQ(bottomRight.y, 50.0f);
    EXPECT_EQ(topLeft.u, 0.0f);
    EXPECT_EQ(bottomRight.v, 1.0f);
    EXPECT_EQ(topLeft.colour, 0xFFFFFFFFu);
    EXPECT_EQ(Seen().projection, Matrix_OrthoLH(400, -100, kViewNear, kViewFar));

    Splash_Draw(-1);
    EXPECT_EQ(Seen().freed, 1);
    Splash_Draw(-1);  // released twice: nothing more to free
    EXPECT_EQ(Seen().freed, 1);
}

}  // namespace
