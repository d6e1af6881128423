// Decodes on the job manager's workers: each image comes back through its callback with its
// pixels, or with null and sizes -1 when it cannot be read; nothing is thrown off the main thread.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>

#include "runner/graphics/image_decode.h"
#include "runner/graphics/image_decode_async.h"
#include "runner/script/jobs/job_manager.h"
#include "tests/graphics/image_fixtures.h"

namespace image_decode_async_test {

// What one callback delivered. The null flag is kept apart from the pixels because an empty vector
// alone wouldn't say whether the pointer was null.
struct Result {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> pixels;
    bool null = false;
};

// Guards g_results, which callbacks write while the test's thread waits on g_done.
std::mutex g_mutex;
std::condition_variable g_done;
// Keyed by the user value given with each request, so the order in which decodes finish doesn't
// matter.
std::map<uint64_t, Result> g_results;

// The callback owns the pixels: it copies them and then frees them. On failure the sizes are -1,
// so they must not be used to work out a length, hence the check for null.
void Collect(uint8_t* pixels, int32_t width, int32_t height, uint64_t user) {
    Result r;
    r.width = width;
    r.height = height;
    r.null = pixels == nullptr;
    if (pixels) r.pixels.assign(pixels, pixels + size_t(width) * size_t(height) * 4);
    Image_FreePixels(pixels);
    std::lock_guard<std::mutex> lock(g_mutex);
    g_results[user] = std::move(r);
    g_done.notify_all();
}

class ImageDecodeAsyncTest : public ::testing::Test {
protected:
    // Results are cleared before workers exist, and the manager is handed to the decoders once its
    // workers run.
    void SetUp() override {
        g_results.clear();
        jobs.Init(3);
        jobs.StartWorkers();
        Image_SetJobManager(&jobs);
    }
    // Takes the manager away from the decoders before shutting it down, so nothing can be queued
    // on one that is stopping. The scale is global and would carry over into later tests.
    void TearDown() override {
        Image_SetJobManager(nullptr);
        jobs.Shutdown();
        Image_SetTextureGlobalScale(1);
    }
    // Waits for a number of results, not for particular ones. The time limit turns a lost callback
    // into a failure instead of a hang.
    bool WaitFor(size_t count) {
        std::unique_lock<std::mutex> lock(g_mutex);
        return g_done.wait_for(lock, std::chrono::seconds(20), [&] { return g_results.size() >= count; });
    }
    JobManager jobs;
};

TEST_F(ImageDecodeAsyncTest, EachKindDecodesOnAWorkerAndFailuresComeBackEmpty) {
    using namespace image_fixtures;
    const Bytes png = Png(4, 2, PNG_COLOR_TYPE_RGBA, 8,
                          {{1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4}, {1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4}});
    const Bytes gif = Gif(2, 2, {{10, 20, 30}, {40, 50, 60}}, {0, 0, 2, 2, {0, 1, 1, 0}});
    const Bytes jpeg = Jpeg(8, 8, 1, JCS_GRAYSCALE, Bytes(64, 128));
    // Signature and header take 33 bytes, so 40 still passes for a PNG when queued and fails
    // later, in the decode.
    Bytes truncated(png.begin(), png.begin() + 40);
    const Bytes forgedJpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 2, 3, 4, 5, 6, 7};
    struct Case {
        const char* name;
        const Bytes* data;
        int32_t width, height;
        uint8_t firstRed;
    } cases[] = {
        {"png", &png, 4, 2, 1},
        {"gif", &gif, 2, 2, 10},
        {"jpeg", &jpeg, 8, 8, 128},
        {"truncated png", &truncated, -1, -1, 0},
        {"forged jpeg", &forgedJpeg, -1, -1, 0},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        ASSERT_TRUE(Image_DecodeAsync(cases[i].data->data(), uint32_t(cases[i].data->size()), Collect, i)) << cases[i].name;
    ASSERT_TRUE(WaitFor(std::size(cases)));
    // Read without the lock: every request has reported by now, so nothing writes to the map any
    // more.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const Result& r = g_results[i];
        EXPECT_EQ(r.width, c.width) << c.name;
        EXPECT_EQ(r.height, c.height) << c.name;
        EXPECT_EQ(r.null, c.width < 0) << c.name;
        if (!r.pixels.empty()) {
            EXPECT_NEAR(r.pixels[0], c.firstRed, 2) << c.name;
        }
    }
}

TEST_F(ImageDecodeAsyncTest, PngHalvesByTheTextureScaleAndNothingIsQueuedWithoutWhatItNeeds) {
    using namespace image_fixtures;
    const Bytes png = Png(4, 2, PNG_COLOR_TYPE_RGB, 8, {Bytes(12, 9), Bytes(12, 9)});
    Image_SetTextureGlobalScale(2);
    ASSERT_TRUE(PNG_DecodeAsync(png.data(), uint32_t(png.size()), Collect, 1));
    ASSERT_TRUE(PNG_DecodeAsync(png.data(), uint32_t(png.size()), Collect, 2, false));
    ASSERT_TRUE(WaitFor(2));
    EXPECT_EQ(g_results[1].width, 2);
    EXPECT_EQ(g_results[1].height, 1);
    // The extra false leaves the scale out of it, so the second request keeps its width of 4 while
    // the first is halved to 2 x 1.
    EXPECT_EQ(g_results[2].width, 4);

    const uint8_t junk[8] = {'n', 'o', 't', ' ', 'a', 'n', 'y', '!'};
    // A refusal is known at once from the return value: bytes of no known kind, no data, no
    // callback or no manager.
    EXPECT_FALSE(Image_DecodeAsync(junk, sizeof junk, Collect, 3));
    EXPECT_FALSE(PNG_DecodeAsync(nullptr, 10, Collect, 3));
    EXPECT_FALSE(PNG_DecodeAsync(png.data(), uint32_t(png.size()), nullptr, 3));
    Image_SetJobManager(nullptr);
    EXPECT_FALSE(PNG_DecodeAsync(png.data(), uint32_t(png.size()), Collect, 3));
}

}  // namespace image_decode_async_test
